// The UI elements: button colours and events, button groups with a
// disabled entry, text strings and colour packing, image geometry through
// the pipeline's vertex tap, and references.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/render/material/Material.h"
#include "engine/render/View.h"
#include "framework/ui/UIControls.h"
#include "framework/support/UIProbe.h"
#include "platform/gx/GxTestUtil.h"

namespace {

using Log = std::vector<std::string>;

// The buttons' events reach "log" through the root's children.
const char* kGroup = R"(
top {
    UIScreen {
        id = S
        UIButtonGroup {
            id = g
            OnSelectionChanged {
                target = log
                message = Activate
            }
            UIButton {
                id = b0
                OnSelection {
                    target = log
                    message = Select
                }
                OnDeselection {
                    target = log
                    message = Deselect
                }
                OnActivate {
                    target = log
                    message = Deactive
                }
            }
            UIButton {
                id = b1
            }
            UIButton {
                id = b2
                bEnabled = 0
            }
            UIButton {
                id = b3
            }
        }
    }
    UIProbe {
        id = log
    }
}
)";

class UIElementsTest : public UITest {
protected:
    // The casts are unchecked and rest on kGroup's layout, S below the root and g below S, so call
    // this only after that text has loaded.
    UIButtonGroup* Group() { return (UIButtonGroup*)((UIContainer*)system->FindChild("S"))->FindChild("g"); }
    int Send(UIObject* o, int id, intptr_t arg = 0) {
        UIMessage m(id, arg);
        return o->Message(&m);
    }
    // Keeps only the messages received by the probe whose id is log and cuts the first four
    // characters: "log:msg 6" becomes "msg 6", while "log:update" is dropped. TakeLog empties the
    // log, so each call sees only what came after the previous one.
    Log Messages() {
        Log out;
        for (const std::string& l : TakeLog()) {
            if (l.rfind("log:msg", 0) == 0) {
                out.push_back(l.substr(4));
            }
        }
        return out;
    }
};

} // namespace

TEST_F(UIElementsTest, GroupStepsOverADisabledEntryAndWrapsBothWays) {
    ASSERT_TRUE(LoadSystem("group.ui", kGroup));
    UIButtonGroup* g = Group();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->GetSelection(), -1);
    // Entry 2 is disabled, so a step from 1 goes past it to 3 and a step back from 3 goes to 1. A
    // step from 3 runs off the end to 0, and one back from 0 lands on 3.
    const struct {
        int from;
        int message;
        int expected;
    } cases[] = {
        {1, UIMSG_SELECT_NEXT, 3},     {3, UIMSG_SELECT_NEXT, 0}, {0, UIMSG_SELECT_PREVIOUS, 3},
        {3, UIMSG_SELECT_PREVIOUS, 1}, {0, UIMSG_SELECT_NEXT, 1},
    };
    for (const auto& tc : cases) {
        ASSERT_TRUE(g->SetSelection(tc.from));
        TakeLog();
        EXPECT_EQ(Send(g, tc.message), 1);
        EXPECT_EQ(g->GetSelection(), tc.expected) << tc.from << " " << tc.message;
        Log m = Messages();
        ASSERT_FALSE(m.empty());
        // Only the last message is compared because b0's own events come before it when b0 is left
        // or entered: the step from 3 to 0 logs msg 8 first.
        EXPECT_EQ(m.back(), "msg 6"); // OnSelectionChanged
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(g->GetChild(i)->bSelected, i == tc.expected ? 1 : 0) << i;
        }
    }
    // SetSelection of the disabled entry fails and keeps the selection.
    EXPECT_FALSE(g->SetSelection(2));
    EXPECT_FALSE(g->SetSelection(4));
    EXPECT_EQ(Send(g, UIMSG_SET_SELECTION, 2), 0);
    // The last case above went from 0 to 1, so entry 1 is what the three refused calls must leave
    // in place.
    EXPECT_EQ(g->GetSelection(), 1);
    EXPECT_EQ(Send(g, UIMSG_SET_SELECTION, 3), 1);
    EXPECT_EQ(g->GetSelection(), 3);
    // A disabled group ignores both steps.
    g->SendMessage(UIMSG_DISABLE);
    TakeLog();
    EXPECT_EQ(Send(g, UIMSG_SELECT_NEXT), 0);
    EXPECT_EQ(Send(g, UIMSG_SELECT_PREVIOUS), 0);
    EXPECT_EQ(g->GetSelection(), 3);
    EXPECT_EQ(Messages(), Log{});
}

// With b1 and b3 switched off as well as b2, b0 is the only entry left. A step then returns 0 and
// leaves b0 alone; selecting it again would log msg 9 and msg 8.
TEST_F(UIElementsTest, StepsStopWhenNoOtherEntryCanBeSelected) {
    ASSERT_TRUE(LoadSystem("group.ui", kGroup));
    UIButtonGroup* g = Group();
    for (int i : {1, 3}) {
        g->GetChild(i)->bEnabled = 0;
    }
    ASSERT_TRUE(g->SetSelection(0));
    TakeLog();
    EXPECT_EQ(Send(g, UIMSG_SELECT_NEXT), 0);
    EXPECT_EQ(Send(g, UIMSG_SELECT_PREVIOUS), 0);
    EXPECT_EQ(g->GetSelection(), 0);
    EXPECT_EQ(Messages(), Log{});
}

TEST_F(UIElementsTest, ResetSelectsItsArgumentOrEntryZeroAndButtonsFireTheirEvents) {
    ASSERT_TRUE(LoadSystem("group.ui", kGroup));
    UIButtonGroup* g = Group();
    TakeLog();
    g->SendMessage(UIMSG_RESET); // no argument: entry 0
    EXPECT_EQ(g->GetSelection(), 0);
    EXPECT_EQ(Messages(), (Log{"msg 8"})); // b0's OnSelection
    // b3 has no events of its own, so only b0's part of the change is logged. Msg 6 is absent too:
    // unlike a step, RESET does not send OnSelectionChanged.
    Send(g, UIMSG_RESET, 3);
    EXPECT_EQ(g->GetSelection(), 3);
    EXPECT_EQ(Messages(), (Log{"msg 9"})); // b0's OnDeselection
    g->SetSelection(0);
    TakeLog();
    EXPECT_EQ(Send(g, UIMSG_ACTIVATE), 1); // to the selected entry
    EXPECT_EQ(Messages(), (Log{"msg 7"}));
    // Reselecting the current entry deselects and selects it again.
    g->SetSelection(0);
    EXPECT_EQ(Messages(), (Log{"msg 9", "msg 8"}));
}

TEST_F(UIElementsTest, ButtonColoursFollowEnabledAndSelectedWithAlphaKept) {
    ASSERT_TRUE(LoadSystem("group.ui", kGroup));
    UIButtonGroup* g = Group();
    g->SetSelection(1);
    for (int i = 0; i < 4; i++) {
        // An alpha other than 1 goes in before Update, so a colour written with its own alpha
        // would fail the last check.
        g->GetChild(i)->attributes.colour.w = 0.5f;
    }
    g->Update();
    const struct {
        int entry;
        f32 r, gr, b;
    } cases[] = {{0, 1, 1, 1}, {1, 1, 0.5f, 0.25f}, {2, 0.5f, 0.5f, 0.5f}};
    for (const auto& tc : cases) {
        const Attributes& a = g->GetChild(tc.entry)->attributes;
        // Without this flag a RenderContext ignores the colour, and the new values would have no
        // effect on a draw.
        EXPECT_TRUE(a.flags & UIATTR_COLOUR);
        EXPECT_FLOAT_EQ(a.colour.x, tc.r) << tc.entry;
        EXPECT_FLOAT_EQ(a.colour.y, tc.gr) << tc.entry;
        EXPECT_FLOAT_EQ(a.colour.z, tc.b) << tc.entry;
        EXPECT_FLOAT_EQ(a.colour.w, 0.5f) << tc.entry;
    }
}

TEST_F(UIElementsTest, TextShowsTheTranslationUnlessALaterLiteralCancelsIt) {
    const char* strings[] = {"zero", "one", "two"};
    const char** savedArray = gpTranslation_StringArray;
    const int savedCount = gNmbrOfStrings;
    gpTranslation_StringArray = strings;
    gNmbrOfStrings = 3;
    ASSERT_TRUE(LoadSystem("text.ui", R"(
top {
    UIText {
        id = both
        text = literal
        stringId = 2
    }
    UIText {
        id = later
        stringId = 1
        text = literal
    }
    UIText {
        id = none
    }
}
)"));
    EXPECT_STREQ(((UIText*)system->FindChild("both"))->GetString(), "two");
    EXPECT_STREQ(((UIText*)system->FindChild("later"))->GetString(), "literal");
    // The later text line puts stringId back to -1, so the literal shows. In "both" no text line
    // follows stringId, and the translation wins.
    EXPECT_EQ(((UIText*)system->FindChild("later"))->stringId, -1);
    EXPECT_EQ(((UIText*)system->FindChild("none"))->GetString(), nullptr);
    gpTranslation_StringArray = savedArray;
    gNmbrOfStrings = savedCount;

    // 1.0 packs to 0x80, with red in the lowest byte and alpha in the highest: 0.5, 0.25, 0 and 1
    // become 0x40, 0x20, 0x00 and 0x80. A red of 2.5 would be 320 and stops at 255.
    const struct {
        QEVector4 colour;
        u32 packed;
    } cases[] = {
        {{1, 1, 1, 1}, 0x80808080u},
        {{0.5f, 0.25f, 0, 1}, 0x80002040u},
        {{2.5f, 0, 0, -1}, 0x000000FFu}, // clamped at 255 and at 0
    };
    for (const auto& tc : cases) {
        EXPECT_EQ(UIText::PackColour(tc.colour), tc.packed);
    }
}

namespace {

// Drawing tests: an ortho view and the vertex tap.
class UIDrawTest : public UIElementsTest {
protected:
    void SetUp() override {
        UIElementsTest::SetUp();
        gxtest::Reset();
        QE_InvalidateVDMode();
        Material::pCurrent = nullptr;
        view.Init();
        view.Use();
        view.SetOrtho(true);
        gxtest::SeenVertices().clear();
        plat::GX_SetVertexTap(gxtest::RecordVertices);
    }
    void TearDown() override {
        plat::GX_SetVertexTap(nullptr);
        view.SetOrtho(false);
        // view is a member and ends with the fixture, so the static pointer to the current view is
        // cleared before that.
        View::pCurrentView = nullptr;
        Material::pCurrent = nullptr;
        UIElementsTest::TearDown();
    }
    // The vertices drawn so far, carried through their position matrix.
    std::vector<QEVector3> Drawn() {
        // GXDrawDone waits until the graphics processor has worked through what was sent, so the
        // tap has recorded every vertex before the list is read.
        GXDrawDone();
        std::vector<QEVector3> out;
        for (const auto& s : gxtest::SeenVertices()) {
            // The matrix comes from the state as it is now, not as it was at the draw, so call
            // Drawn after each single draw, before another object can load the same slot.
            const f32(*m)[4] = &plat::GX_State().posMtx[s.v.pnMtx];
            QEVector3 p;
            p.x = m[0][0] * s.v.pos[0] + m[0][1] * s.v.pos[1] + m[0][2] * s.v.pos[2] + m[0][3];
            p.y = m[1][0] * s.v.pos[0] + m[1][1] * s.v.pos[1] + m[1][2] * s.v.pos[2] + m[1][3];
            p.z = m[2][0] * s.v.pos[0] + m[2][1] * s.v.pos[1] + m[2][2] * s.v.pos[2] + m[2][3];
            out.push_back(p);
        }
        gxtest::SeenVertices().clear();
        return out;
    }
    View view;
};

} // namespace

TEST_F(UIDrawTest, ImageCornersFollowAlignmentSizeAndParents) {
    ASSERT_TRUE(LoadSystem("image.ui", R"(
top {
    UIImage {
        id = centred
        position = 320 256 0
        width = 100
        height = 50
        alignment = middle centre
        UVs = 0.25 0 0.75 1
    }
    UIImage {
        id = plain
        position = 10 20 0
        width = 30
        height = 40
    }
    UIContainer {
        id = box
        position = 100 100 0
        UIImage {
            id = inner
            position = 5 5 0
            width = 10
            height = 10
            alignment = bottom right
        }
    }
}
)"));
    RenderContext ctx;
    // The position marks the point that the alignment names. With middle centre, 320 256 is the
    // middle of 100 by 50, giving 270 to 370 and 231 to 281. For inner the bottom right corner is
    // at 100 + 5 = 105, and a size of 10 puts the opposite one at 95.
    const struct {
        const char* id;
        f32 x0, y0, x1, y1;
    } cases[] = {
        {"centred", 270, 231, 370, 281},
        {"plain", 10, 20, 40, 60},
        {"inner", 95, 95, 105, 105},
    };
    for (const auto& tc : cases) {
        UIObject* o = system->FindChild(tc.id);
        if (!o) {
            UIContainer* box = (UIContainer*)system->FindChild("box");
            o = box->FindChild(tc.id);
            // inner is not a direct child of the root, so it is drawn here on its own. Without a
            // context made from the box's attributes, the box's position of 100 100 would be left
            // out.
            RenderContext outer(ctx, box->attributes);
            o->Draw(outer);
        } else {
            o->Draw(ctx);
        }
        std::vector<QEVector3> v = Drawn();
        ASSERT_EQ(v.size(), 4u) << tc.id;
        // The corners arrive as top left, top right, bottom left, bottom right.
        const f32 expected[4][2] = {{tc.x0, tc.y0}, {tc.x1, tc.y0}, {tc.x0, tc.y1}, {tc.x1, tc.y1}};
        for (int i = 0; i < 4; i++) {
            EXPECT_NEAR(v[i].x, expected[i][0], 1e-3f) << tc.id << " corner " << i;
            EXPECT_NEAR(v[i].y, expected[i][1], 1e-3f) << tc.id << " corner " << i;
        }
    }
    // The texture coordinates of the centred image's corners.
    system->FindChild("centred")->Draw(ctx);
    GXDrawDone();
    // Drawn keeps positions only, so the texture coordinates are read from the recorded vertices.
    // UVs lists one corner and then the opposite one: 0.25 0 belongs to vertex 0 and 0.75 1 to
    // vertex 3.
    const auto& seen = gxtest::SeenVertices();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FLOAT_EQ(seen[0].v.tex[0][0], 0.25f);
    EXPECT_FLOAT_EQ(seen[3].v.tex[0][0], 0.75f);
    EXPECT_FLOAT_EQ(seen[3].v.tex[0][1], 1.0f);
}

TEST_F(UIDrawTest, AReferenceDrawsItsTargetAtItsPlaceAndItselfOnce) {
    ASSERT_TRUE(LoadSystem("ref.ui", R"(
top {
    UIImage {
        id = img
        width = 10
        height = 10
    }
    UIReference {
        id = copy
        target = img
        position = 50 0 0
    }
    UIReference {
        id = self
        target = this
    }
    UIReference {
        id = loopA
        target = loopB
    }
    UIReference {
        id = loopB
        target = loopA
    }
}
)"));
    RenderContext ctx;
    system->FindChild("copy")->Draw(ctx);
    std::vector<QEVector3> v = Drawn();
    ASSERT_EQ(v.size(), 4u);
    // img has no position of its own, so the reference's 50 is the left edge and the width of 10
    // puts the right edge at 60.
    EXPECT_NEAR(v[0].x, 50.0f, 1e-3f);
    EXPECT_NEAR(v[3].x, 60.0f, 1e-3f);
    // Self and mutual references end at the guard without drawing anything.
    for (const char* id : {"self", "loopA"}) {
        system->FindChild(id)->Draw(ctx);
        EXPECT_TRUE(Drawn().empty()) << id;
        // The guard must be down again after the draw, since a reference still marked as drawing
        // would be skipped the next time.
        EXPECT_EQ(((UIReference*)system->FindChild(id))->bDrawing, 0) << id;
    }
}

TEST_F(UIDrawTest, HiddenChildrenAndTextsWithoutSizeOrFontDrawNothing) {
    ASSERT_TRUE(LoadSystem("hidden.ui", R"(
top {
    UIContainer {
        id = box
        UIImage {
            width = 10
            height = 10
            bVisible = 0
        }
        UIText {
            text = hello
            font = nosuchfont
            width = 0
            height = 20
        }
    }
}
)"));
    RenderContext ctx;
    // The image has a size and is held back by bVisible alone; the text has a width of 0 and names
    // a font that is not there.
    system->FindChild("box")->Draw(ctx);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(UIElementsTest, GlyphSubstitutionCutsTextsAt511Characters) {
    const std::string longText(600, 'a');
    ASSERT_TRUE(LoadSystem("long.ui", "top {\n UIText {\n id = t\n text = " + longText + "\n }\n}\n"));
    UIText* t = (UIText*)system->FindChild("t");
    char buffer[UIText::REMAP_BUFFER];
    // Filled with x so that strlen finds an end only where PrepareString has written one.
    memset(buffer, 'x', sizeof buffer);
    UIText::bRemap = false;
    EXPECT_EQ(strlen(t->PrepareString(buffer)), 600u); // drawn as it stands
    UIText::bRemap = true;
    PXInput* saved = PXInput::pCurrentInput;
    PXInput::pCurrentInput = UIInput(-1);
    const char* s = t->PrepareString(buffer);
    EXPECT_EQ(s, buffer);
    EXPECT_EQ(strlen(s), 511u);
    PXInput::pCurrentInput = nullptr; // without an input the text is only copied
    EXPECT_EQ(strlen(t->PrepareString(buffer)), 511u);
    PXInput::pCurrentInput = saved;
    UIText::bRemap = false;
}
