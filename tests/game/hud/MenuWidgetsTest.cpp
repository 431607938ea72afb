// The sounding button groups and UI system, the bordered shapes and the
// image widgets: the sounds each plays (through the menu sound hook), the
// ring's layout and stick, the marker's target and colour, and the
// vertices the shapes draw, captured through the pipeline's vertex tap.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "HudFixture.h"
#include "engine/core/Input_GC.h"
#include "framework/ui/UIControls.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/hud/UIGroups.h"
#include "game/hud/UIShapes.h"
#include "game/hud/UITools.h"
#include "platform/pad.h"

namespace {
// Feeds scripted commands and stick positions to menu groups and a UI system, and draws shapes and
// images on their own, then checks the sounds, attributes and vertices that result. MenuWidgets
// hooks the menu sounds into one shared list and writes presses straight into the input tracker,
// so a test clears both before the step it judges. MenuShapes builds on it with DrawOne, which
// turns one object's drawing into a list of positions, texture coordinates and alphas. Root
// objects go into a list that TearDown destroys; children are reached through their parent. This
// raw stick value comes out near 0.6 of the travel after the pad's shaping, which the stick test
// confirms before relying on it.
const int STICK_SIX_TENTHS = 41;

// The hook is a plain function with no context argument, so the list has to be reachable without
// the fixture. It outlives a test, which is why SetUp empties it.
std::vector<int>& Sounds() {
    static std::vector<int> sounds;
    return sounds;
}
void RecordSound(int id, float) { Sounds().push_back(id); }

class MenuWidgets : public HudUITest {
protected:
    void SetUp() override {
        HudUITest::SetUp();
        Sounds().clear();
        gUISoundHook = RecordSound;
        UIControls_Setup();
        UIControls_SetDevice(INPUT_PAD0);
        tracker = UIInput(-1);
        tracker->pMapping = &FrontEndControlsMapping;
        tracker->ClearData();
    }
    // The hook goes first, so destroying the widgets can't add sounds and no later test is left
    // with this recorder. The widgets are destroyed before the base fixture shuts down.
    void TearDown() override {
        gUISoundHook = nullptr;
        for (UIObject* o : loose) {
            o->Destroy();
        }
        tracker->ClearData();
        HudUITest::TearDown();
    }
    // The caller must hand the new object to a parent or to the loose list, or nothing destroys
    // it.
    template <class T>
    T* Make() {
        T* o = (T*)T::descriptor.CreateInstance();
        return o;
    }
    // A group of n throb buttons, each holding a text; disabled as given.
    template <class G>
    G* MakeGroup(int n, const std::vector<int>& disabled = {}) {
        G* g = Make<G>();
        for (int i = 0; i < n; i++) {
            ThrobButton* b = Make<ThrobButton>();
            UIText* t = Make<UIText>();
            t->attributes.width = 120.0f;
            t->attributes.height = 20.0f;
            b->AddBefore(nullptr, t);
            g->AddBefore(nullptr, b);
        }
        // Indices refer to the finished group, so this runs after the buttons are added; each must
        // be below n.
        for (int i : disabled) {
            g->GetChild(i)->bEnabled = 0;
        }
        // The fixture destroys the group from here on; a test that also destroyed it would do so
        // twice.
        loose.push_back(g);
        return g;
    }
    // One frame of a command: pressed this frame only.
    void Press(int slot) {
        // A zero last frame and a one in this frame make a fresh press and not a held control.
        // Call it after ClearData, which would wipe it.
        tracker->prevControls[slot] = 0.0f;
        tracker->controls[slot] = 1.0f;
    }
    std::vector<UIObject*> loose;
    UIInputTracker* tracker = nullptr;
};

// ------------------------------------------------------------ groups

TEST_F(MenuWidgets, NoisyGroupSoundsOnlyARealMoveAndActivate) {
    // Only button 0 can be selected at first, so a move in either direction returns 0 and stays
    // silent. Once button 2 is enabled, the next move skips the disabled button 1.
    NoisyButtonGroup* g = MakeGroup<NoisyButtonGroup>(3, {1, 2});
    UIMessage reset(UIMSG_RESET, 0);
    g->Message(&reset);
    EXPECT_EQ(g->SendMessage(UIMSG_SELECT_NEXT), 0) << "no other enabled button";
    EXPECT_EQ(g->SendMessage(UIMSG_SELECT_PREVIOUS), 0);
    EXPECT_TRUE(Sounds().empty());
    g->GetChild(2)->bEnabled = 1;
    EXPECT_EQ(g->SendMessage(UIMSG_SELECT_NEXT), 1);
    EXPECT_EQ(g->GetSelection(), 2);
    g->SendMessage(UIMSG_ACTIVATE);
    EXPECT_EQ(Sounds(), (std::vector<int>{UISOUND_MOVE, UISOUND_SELECT}));
}

TEST_F(MenuWidgets, RadialRingLaysEightButtonsOnItsEllipse) {
    RadialButtonGroup* g = MakeGroup<RadialButtonGroup>(8);
    g->attributes.width = 400.0f;
    g->attributes.height = 200.0f;
    g->SetPositions();
    EXPECT_EQ(g->visibleCount, 8);
    const struct {
        int i;
        float x, y;
    } cases[] = {{0, 0, -100}, {2, 200, 0}, {4, 0, 100}, {6, -200, 0}};
    // Button i of 8 lies i * 45 degrees clockwise from the top, at half the width and height: x =
    // 200 * sin, y = -100 * cos, with y growing downwards. Button 2, at 90 degrees, lands on (200,
    // 0).
    for (const auto& c : cases) {
        const QEVector3& p = g->GetChild(c.i)->attributes.position;
        EXPECT_NEAR(p.x, c.x, 1e-3f) << c.i;
        EXPECT_NEAR(p.y, c.y, 1e-3f) << c.i;
    }
    // A hidden button takes no place on the ring.
    g->GetChild(0)->bVisible = 0;
    g->SetPositions();
    EXPECT_EQ(g->visibleCount, 7);
    // The places are shared among the seven visible buttons, so button 1 moves up into the first
    // place at the top.
    EXPECT_NEAR(g->GetChild(1)->attributes.position.y, -100.0f, 1e-3f);
}

TEST_F(MenuWidgets, RadialStickPicksASectorOnlyPastItsThreshold) {
    // Clears pad states left by another test before the input module starts.
    PADTest_Clear();
    Input_InitModule();
    RadialButtonGroup* g = MakeGroup<RadialButtonGroup>(4);
    g->attributes.width = g->attributes.height = 200.0f;
    g->SetPositions();
    UIMessage reset(UIMSG_RESET, 0);
    g->Message(&reset);
    // The pad's circle and dead zone shape the raw value (radius 56, dead
    // zone 15, doubled).
    const s8 kSixTenths = STICK_SIX_TENTHS;
    struct Case {
        s8 stickX;
        bool bRight;
        int selection;
        const char* what;
    };
    // The cases depend on their order, since each starts from the selection the last one left: 0,
    // 0, 1, 1, 3. Four buttons put 0 at the top, 1 right, 2 at the bottom and 3 left.
    const Case cases[] = {
        {kSixTenths, false, 0, "0.6 of the way is ignored"},
        {kSixTenths, true, 1, "then the right control steps"},
        {127, false, 1, "full right is button 1: no change"},
        {-128, false, 3, "full left is button 3"},
    };
    for (const Case& c : cases) {
        PADStatus s = {};
        s.stickX = c.stickX;
        PADTest_SetStatus(0, s);
        Input_Update(true);
        Input_Update(true);
        if (c.stickX == kSixTenths) {
            // The state runs from 0 to 255 with its centre at 127.5, so 0.6 of the travel reads as
            // about 204.
            const float x = (Input_GetButtonState(INPUT_PAD0, 17, nullptr) - 127.5f) / 127.5f;
            ASSERT_NEAR(x, 0.6f, 0.02f) << "the pad's shaping gives 0.6 of the travel";
        }
        // Cleared after the pad updates, so the tracker holds no command but the one pressed
        // below.
        tracker->ClearData();
        if (c.bRight) {
            Press(FE_RIGHT);
        }
        Sounds().clear();
        const int before = g->GetSelection();
        g->Update();
        EXPECT_EQ(g->GetSelection(), c.selection) << c.what;
        // A sound is due exactly when the selection changes: full right while button 1 is already
        // chosen stays silent.
        EXPECT_EQ(Sounds().size(), before != c.selection ? 1u : 0u) << c.what;
    }
    PADTest_Clear();
}

TEST_F(MenuWidgets, RadialDisabledChoiceRefusesWithTheBackSoundInRed) {
    RadialButtonGroup* g = MakeGroup<RadialButtonGroup>(4, {2});
    g->attributes.width = g->attributes.height = 200.0f;
    // The disabled button can be selected so that the marker can show it in the disabled colour;
    // the refusal comes only on activation.
    UIMessage choose(UIMSG_SET_SELECTION, 2);
    EXPECT_EQ(g->Message(&choose), 1) << "a disabled button may be chosen";
    UIMessage reset(UIMSG_RESET, 2);
    g->Message(&reset);
    EXPECT_TRUE(g->marker.bVisible);
    EXPECT_EQ(g->marker.attributes.colour.x, RADIAL_V_DISABLED_COLOR.x);
    EXPECT_EQ(g->marker.attributes.colour.w, RADIAL_V_DISABLED_COLOR.w);
    // Button 2 of 4 is half a turn round, hence -pi; the marker has a further fixed offset of
    // -pi/8, which makes -202.5 degrees.
    EXPECT_NEAR(g->marker.attributes.rotation.z, -3.14159265f - 3.14159265f * 0.125f, 1e-5f);
    // Drops anything played while selecting, so the list holds just the sound of the refusal.
    Sounds().clear();
    EXPECT_EQ(g->SendMessage(UIMSG_ACTIVATE), 0);
    EXPECT_EQ(Sounds(), std::vector<int>{UISOUND_BACK});
}

TEST_F(MenuWidgets, RadialRingWithoutVisibleButtonsSkipsTheStick) {
    RadialButtonGroup* g = MakeGroup<RadialButtonGroup>(2);
    g->GetChild(0)->bVisible = g->GetChild(1)->bVisible = 0;
    UIMessage reset(UIMSG_RESET, 0);
    g->Message(&reset);
    EXPECT_FALSE(g->marker.bVisible);
    Press(FE_RIGHT);
    g->Update();
    // A full turn shared among zero visible buttons would be a division by zero; the angle must
    // not become infinite or NaN even when a direction is pressed.
    EXPECT_TRUE(std::isfinite(g->marker.attributes.rotation.z));
    EXPECT_FALSE(g->marker.bVisible);
}

TEST_F(MenuWidgets, MarkerSitsUnderTheTextClampedToItsBoxInTheStateColour) {
    // The state is a global shared with other tests, so it is put back once the colours are
    // checked.
    const int saved = gGMState.currState;
    const struct {
        int state;
        float red, green;
    } colours[] = {{1, 1.0f, 0.0f}, {3, 1.0f, 0.0f}, {4, 0.0f, 0.75f}, {0, 0.0f, 0.75f}};
    for (const auto& c : colours) {
        // Set before the group is made: the colour is read right after creation, with no message
        // or update in between.
        gGMState.currState = c.state;
        MarkerButtonGroup* g = MakeGroup<MarkerButtonGroup>(1);
        EXPECT_EQ(g->marker.attributes.colour.x, c.red) << c.state;
        EXPECT_EQ(g->marker.attributes.colour.y, c.green) << c.state;
    }
    gGMState.currState = saved;

    MarkerButtonGroup* g = MakeGroup<MarkerButtonGroup>(2);
    ThrobButton* b = (ThrobButton*)g->GetChild(1);
    b->attributes.position = {0.0f, 40.0f, 0.0f, 1.0f};
    b->attributes.flags |= UIATTR_POSITION | UIATTR_SCALE;
    UIText* t = (UIText*)b->pChildren;
    t->UseText("a text far longer than its box can hold at any size");
    UIMessage reset(UIMSG_RESET, 1);
    g->Message(&reset);
    // No font measures it here: the box's width stands, as for a text
    // longer than its box.
    const float scale = b->attributes.scale; // grown as the selection
    EXPECT_FLOAT_EQ(g->marker.attributes.width, 120.0f * scale);
    EXPECT_FLOAT_EQ(g->marker.attributes.height, 20.0f * scale);
    // Left- and top-aligned: the point at the text's middle, 5 in.
    EXPECT_FLOAT_EQ(g->marker.attributes.position.x, 55.0f * scale);
    // The button's own y of 40 is not scaled, but the offset inside it is: half the text's height,
    // 20 / 2 = 10. In x the offset is 120 / 2 - 5 = 55, scaled likewise.
    EXPECT_FLOAT_EQ(g->marker.attributes.position.y, 40.0f + 10.0f * scale);
    // A lost selection shrinks it away over the frames.
    b->bVisible = 0;
    // One update after the button is hidden takes half the width away, from 120 to 60 before
    // scaling.
    g->Update();
    EXPECT_FLOAT_EQ(g->marker.attributes.width, 60.0f * scale);
}

TEST_F(MenuWidgets, SystemPlaysBackOnlyForAChangeOrPopFromTheBackControl) {
    // The loader has to know the type before it meets the name NoisySystem in the text, so
    // registration comes before LoadSystem.
    UIObjectDescriptor::Register(&NoisySystem::descriptor);
    UISystem* s = LoadSystem("noisy.ui", "top {\n NoisySystem {\n id = sys\n "
                                         "UIScreen {\n id = a\n }\n UIScreen {\n"
                                         " id = b\n }\n }\n}\n");
    ASSERT_TRUE(s);
    NoisySystem* sys = ui_cast<NoisySystem*>(s->FindChild("sys"));
    ASSERT_TRUE(sys);
    // Both conditions must hold, the kind of message and a pressed cancel control. A push under
    // cancel and a change under select each meet just one and stay silent.
    const struct {
        int message;
        int slot;
        bool bSound;
    } cases[] = {
        {UIMSG_CHANGE_SCREEN, FE_CANCEL, true},
        {UIMSG_POP_SCREEN, FE_CANCEL, true},
        {UIMSG_PUSH_SCREEN, FE_CANCEL, false},
        {UIMSG_CHANGE_SCREEN, FE_SELECT, false},
    };
    for (const auto& c : cases) {
        tracker->ClearData();
        Press(c.slot);
        Sounds().clear();
        UIMessage m(c.message, 0);
        sys->Message(&m);
        EXPECT_EQ(Sounds().size(), c.bSound ? 1u : 0u) << c.message << " " << c.slot;
    }
}

// ------------------------------------------------------------ shapes

struct Extent {
    // Starts inside out, so the first point sets all four sides. With no points it stays that way
    // and the width comes out hugely negative.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    void Add(const QEVector3& p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
};

class MenuShapes : public MenuWidgets {
protected:
    struct Vertex {
        QEVector3 pos;
        float u, v, alpha; // alpha 0 to 1
    };
    // Draws one object directly, without its parent; a parent's effect has to come in through ctx.
    // An object that draws nothing gives an empty list.
    std::vector<Vertex> DrawOne(UIObject* o, const RenderContext& ctx = RenderContext()) {
        StartDrawing();
        o->Draw(ctx);
        // Waits for the drawing to finish before the captured vertices are read.
        GXDrawDone();
        std::vector<float> alphas;
        for (const auto& s : gxtest::SeenVertices()) {
            alphas.push_back(s.v.clr[0][3] / 255.0f);
        }
        const auto drawn = TakeDrawn();
        std::vector<Vertex> out;
        for (size_t i = 0; i < drawn.size(); i++) {
            // Alpha comes from the raw capture and the rest from TakeDrawn, joined by index, so
            // both lists must hold the same vertices in the same order.
            out.push_back({drawn[i].pos, drawn[i].u, drawn[i].v, alphas[i]});
        }
        StopDrawing();
        return out;
    }
    // Takes the half-open range from, to; an end past the list is cut to its size, so the default
    // covers everything.
    static Extent Of(const std::vector<Vertex>& vs, size_t from = 0, size_t to = ~0u) {
        Extent e;
        for (size_t i = from; i < vs.size() && i < to; i++) {
            e.Add(vs[i].pos);
        }
        return e;
    }
};

TEST_F(MenuShapes, BoxCoversItsBorderAndGlowWithCurvedCorners) {
    BorderedBox* box = Make<BorderedBox>();
    loose.push_back(box);
    box->attributes.width = 100.0f;
    box->attributes.height = 50.0f;
    auto vs = DrawOne(box);
    // Four vertices of fill, then a strip of 42 each for border and glow. A strip is 21 inner and
    // outer pairs: 5 for each of the 4 corners and one more to close the ring.
    ASSERT_EQ(vs.size(), 4u + 42u + 42u);
    const Extent all = Of(vs);
    // Border and glow are 6 wide each and lie outside the rectangle on both sides: 100 + 2 * 12 =
    // 124.
    EXPECT_NEAR(all.x1 - all.x0, 124.0f, 1e-3f);
    EXPECT_NEAR(all.y1 - all.y0, 74.0f, 1e-3f);
    // Corner radii: the border's outer points lie 6 from their corner, the
    // glow's 12; the first pair is the top-left corner pointing left.
    EXPECT_NEAR(vs[4 + 1].pos.x, -6.0f, 1e-3f);
    // Five pairs cover a 90 degree corner in steps of 22.5 degrees, or pi/8. The second outer
    // point is therefore at about (-5.54, -2.30).
    EXPECT_NEAR(vs[4 + 3].pos.x, -6.0f * cosf(3.14159265f / 8.0f), 1e-3f);
    EXPECT_NEAR(vs[4 + 3].pos.y, -6.0f * sinf(3.14159265f / 8.0f), 1e-3f);
    EXPECT_NEAR(vs[46 + 1].pos.x, -12.0f, 1e-3f);
    EXPECT_NEAR(vs[46 + 41].pos.x, vs[46 + 1].pos.x, 1e-3f) << "the ring closes";

    // Without a border the glow starts at the rectangle: a quarter disc
    // of radius glowWidth about each corner.
    box->borderWidth = 0.0f;
    vs = DrawOne(box);
    // A border of zero width leaves out its whole strip, so the glow's pairs now begin at index 4.
    ASSERT_EQ(vs.size(), 4u + 42u);
    for (int k = 0; k < 5; k++) {
        const Vertex& inner = vs[4 + 2 * k];
        const Vertex& outer = vs[4 + 2 * k + 1];
        EXPECT_NEAR(inner.pos.x, 0.0f, 1e-4f);
        EXPECT_NEAR(inner.pos.y, 0.0f, 1e-4f);
        EXPECT_NEAR(hypotf(outer.pos.x, outer.pos.y), 6.0f, 1e-3f) << k;
    }
}

TEST_F(MenuShapes, BoxFadesWithItsParentWhileTheEllipseKeepsItsAlpha) {
    UIContainer* parent = Make<UIContainer>();
    // Only the parent goes on the list; the box and the ellipse become its children below and must
    // not be listed too.
    loose.push_back(parent);
    parent->attributes.colour = {1.0f, 1.0f, 1.0f, 0.5f};
    parent->attributes.flags |= UIATTR_COLOUR;
    BorderedBox* box = Make<BorderedBox>();
    BorderedElipse* ellipse = Make<BorderedElipse>();
    box->attributes.width = box->attributes.height = 40.0f;
    ellipse->attributes.width = ellipse->attributes.height = 40.0f;
    parent->AddBefore(nullptr, box);
    // Built by hand from the parent's attributes, as the parent's own Draw is not run here.
    const RenderContext inParent(RenderContext(), parent->attributes);
    auto vs = DrawOne(box, inParent);
    ASSERT_FALSE(vs.empty());
    // Alpha passes through a byte, where 0.25 * 255 = 63.75 can't be held exactly, hence the loose
    // tolerance.
    EXPECT_NEAR(vs[0].alpha, 0.25f, 0.01f);
    parent->AddBefore(nullptr, ellipse);
    vs = DrawOne(ellipse, inParent);
    ASSERT_EQ(vs.size(), 3u * 130u);
    EXPECT_NEAR(vs[0].alpha, 0.5f, 0.01f);
}

TEST_F(MenuShapes, EllipseCentredOnItsPositionUnlessAligned) {
    BorderedElipse* e = Make<BorderedElipse>();
    loose.push_back(e);
    e->attributes.position = {300.0f, 200.0f, 0.0f, 1.0f};
    e->attributes.width = 100.0f;
    e->attributes.height = 50.0f;
    e->attributes.flags |= UIATTR_POSITION;
    auto vs = DrawOne(e);
    ASSERT_EQ(vs.size(), 390u);
    // The first of three strips of 130 vertices is the fill. Its centre is (300, 200), so half of
    // 100 by 50 gives 250 to 350 and 175 to 225.
    Extent fill = Of(vs, 0, 130);
    EXPECT_NEAR(fill.x0, 250.0f, 1e-3f);
    EXPECT_NEAR(fill.x1, 350.0f, 1e-3f);
    EXPECT_NEAR(fill.y0, 175.0f, 1e-3f);
    EXPECT_NEAR(fill.y1, 225.0f, 1e-3f);
    EXPECT_NEAR(vs[1].pos.x, 250.0f, 1e-3f) << "the ring starts at the left point";
    Extent edge = Of(vs, 260, 390);
    EXPECT_NEAR(edge.x1 - edge.x0, 124.0f, 1e-3f) << "the border lies outside";
    e->attributes.alignment = UIALIGN_LEFT | UIALIGN_TOP;
    e->attributes.flags |= UIATTR_ALIGNMENT;
    fill = Of(DrawOne(e), 0, 130);
    // With left and top alignment the same position is the top-left corner and no longer the
    // centre.
    EXPECT_NEAR(fill.x0, 300.0f, 1e-3f);
    EXPECT_NEAR(fill.y0, 200.0f, 1e-3f);
}

// ------------------------------------------------------------ images

TEST_F(MenuShapes, EdgedImageIsOpaqueOnlyInsideItsEdges) {
    AlphaEdgedImage* img = Make<AlphaEdgedImage>();
    loose.push_back(img);
    img->attributes.width = 100.0f;
    img->attributes.height = 50.0f;
    const auto vs = DrawOne(img);
    ASSERT_EQ(vs.size(), 24u);
    for (const Vertex& v : vs) {
        // The edge is 5 wide, so the opaque points are the corners of the inner rectangle, 5 to 95
        // by 5 to 45. Points on the outline have alpha 0, and blending between the two gives the
        // soft edge.
        const bool bInside = (v.pos.x == 5.0f || v.pos.x == 95.0f) && (v.pos.y == 5.0f || v.pos.y == 45.0f);
        EXPECT_EQ(v.alpha, bInside ? 1.0f : 0.0f) << v.pos.x << " " << v.pos.y;
    }
    EXPECT_NEAR(vs[2].u, 0.05f, 1e-6f) << "u steps by the edge's share";
    // A size of zero draws nothing; the edge's share, 5 / 100 = 0.05 above, would have a zero
    // divisor here.
    img->attributes.height = 0.0f;
    EXPECT_TRUE(DrawOne(img).empty());
}

TEST_F(MenuShapes, FrameOfASixteenTexelCornerAndItsMaterialRestored) {
    ImageBox* frame = Make<ImageBox>();
    loose.push_back(frame);
    frame->attributes.width = 100.0f;
    frame->attributes.height = 60.0f;
    Material shared = {};
    shared.alphaRef = 0.5f;
    shared.flags = MATERIAL_FLAG_DEFAULT_AREF;
    frame->pMaterial = &shared;
    frame->frameSize = 16.0f;
    const auto vs = DrawOne(frame);
    // The material lives on this function's stack, so the frame must let go of it before the
    // function returns and TearDown destroys the frame.
    frame->pMaterial = nullptr;
    // Four sides of six vertices each, three pairs from the outline inwards: top from 0, right
    // from 6, and the last side ends at 23.
    ASSERT_EQ(vs.size(), 24u);
    // A material may serve several widgets, so whatever the frame changes in it for its own
    // drawing must be undone, both the reference value and the flag.
    EXPECT_EQ(shared.alphaRef, 0.5f);
    EXPECT_TRUE(shared.flags & MATERIAL_FLAG_DEFAULT_AREF);
    // Top side: the corner square then the stretched rest; the right side
    // starts at the top-right corner, its depth pointing left.
    EXPECT_NEAR(vs[3].pos.x, 16.0f, 1e-4f);
    EXPECT_NEAR(vs[3].pos.y, 16.0f, 1e-4f);
    EXPECT_NEAR(vs[5].pos.x, 84.0f, 1e-4f);
    EXPECT_NEAR(vs[6].pos.x, 100.0f, 1e-4f);
    EXPECT_NEAR(vs[7].pos.x, 84.0f, 1e-4f);
    EXPECT_NEAR(vs[7].pos.y, 0.0f, 1e-4f);
    const Extent all = Of(vs);
    EXPECT_NEAR(all.x1 - all.x0, 100.0f, 1e-4f);
    EXPECT_NEAR(all.y1 - all.y0, 60.0f, 1e-4f);
    EXPECT_NEAR(vs[23].pos.x, 16.0f, 1e-4f) << "the left side ends at the top-left corner";
    EXPECT_NEAR(vs[23].pos.y, 16.0f, 1e-4f);
}

TEST_F(MenuShapes, ArcSegmentsAndRadii) {
    // Half a turn is 64 steps and one more. A strip of n segments needs n + 1 pairs, so pi gives 2
    // * 66 vertices and a full turn 2 * 130.
    EXPECT_EQ(ImageArc::SegmentCount(3.14159265f), 65);
    EXPECT_EQ(ImageArc::SegmentCount(0.0f), 0);
    ImageArc* arc = Make<ImageArc>();
    loose.push_back(arc);
    arc->attributes.width = arc->attributes.height = 100.0f;
    arc->thickness = 10.0f;
    arc->arcAngle = 3.14159265f;
    EXPECT_EQ(DrawOne(arc).size(), 2u * (65u + 1u));
    arc->attributes.alignment = UIALIGN_MIDDLE;
    arc->attributes.flags |= UIATTR_ALIGNMENT;
    arc->arcAngle = 2.0f * 3.14159265f;
    const auto vs = DrawOne(arc);
    ASSERT_EQ(vs.size(), 2u * (128u + 1u + 1u));
    for (size_t i = 0; i < vs.size(); i++) {
        // The thickness of 10 straddles the radius of 50: even vertices are the inner edge at 45,
        // odd ones the outer at 55.
        EXPECT_NEAR(hypotf(vs[i].pos.x, vs[i].pos.y), i % 2 ? 55.0f : 45.0f, 1e-3f) << i;
    }
    EXPECT_NEAR(vs[0].pos.y, -45.0f, 1e-3f) << "from the top";
    EXPECT_EQ(vs[0].v, 1.0f);
    EXPECT_EQ(vs[1].v, 0.0f);
    // Centred, the arc is centred on the top.
    arc->attributes.alignment = UIALIGN_MIDDLE | UIALIGN_CENTRE;
    arc->arcAngle = 1.0f;
    const auto centred = DrawOne(arc);
    // The last pair starts at size - 2, so this compares the two inner ends. One radian reaches
    // 0.5 to each side of the top, which puts them at x of about -21.6 and 21.6 and the same y.
    EXPECT_NEAR(centred.front().pos.x, -centred[centred.size() - 2].pos.x, 1e-3f);
    EXPECT_NEAR(centred.front().pos.y, centred[centred.size() - 2].pos.y, 1e-3f);
    EXPECT_LT(centred.front().pos.x, 0.0f) << "from the left of the top, clockwise";
    // Right-aligned, the arc ends at the top.
    arc->attributes.alignment = UIALIGN_MIDDLE | UIALIGN_RIGHT;
    arc->arcAngle = 1.0f;
    const auto right = DrawOne(arc);
    EXPECT_NEAR(right[right.size() - 2].pos.x, 0.0f, 1e-3f);
    EXPECT_NEAR(right[right.size() - 2].pos.y, -45.0f, 1e-3f);
    // No angle means no segments, and not even a single closing pair may be drawn.
    arc->arcAngle = 0.0f;
    EXPECT_TRUE(DrawOne(arc).empty());
}

} // namespace
