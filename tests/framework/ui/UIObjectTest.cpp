// The UI object model: screen files (file order, unknown types and keys,
// include with its mask and depth limit, missing and damaged files), the
// type registry and ui_cast, id paths, the child list, attributes, the
// render context, tween, the string table and the base messages.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/material/Material.h"
#include "engine/render/material/Texture.h"
#include "framework/support/UIProbe.h"

namespace {

using Log = std::vector<std::string>;

std::vector<std::string> ChildIds(const UIContainer* c) {
    std::vector<std::string> out;
    for (UIObject* o = c->GetChildList(); o; o = o->pNext) {
        out.push_back(UIProbe_Name(o));
    }
    return out;
}

// The object of the id anywhere below the container.
UIObject* FindById(UIContainer* c, const char* id) {
    for (UIObject* o = c->GetChildList(); o; o = o->pNext) {
        if (UIProbe_Name(o) == id) {
            return o;
        }
        if (UIContainer* inner = ui_cast<UIContainer*>(o)) {
            if (UIObject* found = FindById(inner, id)) {
                return found;
            }
        }
    }
    return nullptr;
}

class UIObjectTest : public UITest {};

} // namespace

TEST_F(UIObjectTest, ScreenFileBuildsChildrenInFileOrderWithIncludeAndSkipsUnknownLines) {
    UIDisc_Serve("second.ui", R"(
top {
    UIProbe {
        id = second
    }
    @menu UIProbe {
        id = masked
    }
}
)");
    UISystem* s = LoadSystem("first.ui", R"(
top {
    id = sys
    UIProbe {
        id = first
        bogus = 1
    }
    include = second.ui
    Unknown {
        UIProbe {
            id = lost
        }
    }
    UIProbe {
        id = third
    }
}
)");
    ASSERT_TRUE(s);
    EXPECT_STREQ(s->id, "sys");
    EXPECT_EQ(ChildIds(s), (Log{"first", "second", "third"}));
    EXPECT_EQ(s->GetChildCount(), 3);
    // Each object reads all its lines before it joins its parent, then
    // LoadDone runs with the parent set; Resolve follows in list order.
    EXPECT_EQ(TakeLog(), (Log{"first:line id", "first:line bogus", "first:done+parent", "second:line id",
                              "second:done+parent", "third:line id", "third:done+parent", "first:resolve",
                              "second:resolve", "third:resolve"}));
}

TEST_F(UIObjectTest, IncludeReadsTheIncludedFileWithTheIncludingMask) {
    UIDisc_Serve("second.ui", "top {\n @menu UIProbe {\n id = masked\n }\n}\n");
    UISystem* s = LoadSystem("first.ui", "top {\n include = second.ui\n}\n", "menu");
    ASSERT_TRUE(s);
    EXPECT_EQ(ChildIds(s), (Log{"masked"}));
}

TEST_F(UIObjectTest, AFileIncludingItselfStopsAtTheDepthLimit) {
    UISystem* s = LoadSystem("loop.ui", "top {\n UIProbe {\n id = p\n }\n include = loop.ui\n}\n");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetChildCount(), UI_MAX_INCLUDE_DEPTH);
}

// Objects nested past the limit are left out and the load goes on: the
// probe at the top loads, the one below a hundred containers does not.
TEST_F(UIObjectTest, ObjectsNestedPastTheLimitAreLeftOut) {
    std::string text = "top {\n UIProbe {\n id = near\n }\n";
    for (int i = 0; i < 100; i++) {
        text += "UIContainer {\n";
    }
    text += "UIProbe {\n id = deep\n }\n";
    for (int i = 0; i < 100; i++) {
        text += "}\n";
    }
    text += "}\n";
    UISystem* s = LoadSystem("deep.ui", text);
    ASSERT_TRUE(s);
    EXPECT_NE(FindById(s, "near"), nullptr);
    EXPECT_EQ(FindById(s, "deep"), nullptr);
    EXPECT_EQ(s->GetChildCount(), 2) << "the probe and the outermost container";
}

TEST_F(UIObjectTest, MissingOrDamagedFileFailsAndLeavesTheObjectUnchanged) {
    UIDisc_ServeBytes("bad.ui", std::string("BNI1 this is no image at all", 28));
    UISystem* s = (UISystem*)UISystem::descriptor.CreateInstance();
    system = s;
    for (const char* name : {"missing.ui", "bad.ui", (const char*)nullptr}) {
        EXPECT_FALSE(s->Load(name, nullptr)) << (name ? name : "null");
        EXPECT_EQ(s->GetChildCount(), 0);
        EXPECT_EQ(s->id, nullptr);
        EXPECT_EQ(s->attributes.flags, 0);
    }
}

TEST_F(UIObjectTest, RegistryListsATypeOnceAndCastsTestTheType) {
    int before = 0;
    for (UIObjectDescriptor* d = UIObjectDescriptor::list; d; d = d->next) {
        before++;
    }
    UISystem_RegisterTypes();
    UIObjectDescriptor::Register(&UIProbe::descriptor);
    int after = 0;
    for (UIObjectDescriptor* d = UIObjectDescriptor::list; d; d = d->next) {
        after++;
    }
    EXPECT_EQ(before, after);
    EXPECT_EQ(UIObjectDescriptor::list, &UIContainer::descriptor); // first registered
    EXPECT_EQ(UIObjectDescriptor::FindByName("uivideoscreen"), &UIVideoScreen::descriptor);
    EXPECT_EQ(UIObjectDescriptor::FindByName("UISystem"), nullptr); // not registered

    UIObject* video = UIVideoScreen::descriptor.CreateInstance();
    UIObject* text = UIText::descriptor.CreateInstance();
    EXPECT_EQ(ui_cast<UIScreen*>(video), video);
    EXPECT_EQ(ui_cast<UIContainer*>(video), video);
    EXPECT_EQ(ui_cast<UIButton*>(video), nullptr);
    EXPECT_EQ(ui_cast<UIContainer*>(text), nullptr);
    EXPECT_EQ(ui_cast<UIText*>((UIObject*)nullptr), nullptr);
    UIButton* out = (UIButton*)text;
    ui_cast_ptr(out, video); // a failed cast leaves out as it was
    EXPECT_EQ(out, (UIButton*)text);
    video->Destroy();
    text->Destroy();
}

TEST_F(UIObjectTest, IdPathsLookAmongSiblingsThenOwnChildrenThenTheRoot) {
    UISystem* s = LoadSystem("paths.ui", R"(
top {
    UIContainer {
        id = s1
        UIProbe {
            id = a
        }
        UIProbe {
            id = dup
        }
        UIProbe {
            id = DUP
            bVisible = 0
        }
        UIContainer {
            id = c
            UIProbe {
                id = inner
            }
        }
    }
    UIContainer {
        id = s2
        UIProbe {
            id = b
        }
    }
}
)");
    ASSERT_TRUE(s);
    UIContainer* s1 = (UIContainer*)s->FindChild("S1");
    ASSERT_TRUE(s1);
    UIObject* a = s1->FindChild("a");
    UIContainer* c = (UIContainer*)s1->FindChild("c");
    ASSERT_TRUE(a && c);
    EXPECT_EQ(a->Find("system"), s);
    EXPECT_EQ(a->Find("THIS"), a);
    EXPECT_EQ(a->Find("parent"), s1);
    EXPECT_EQ(a->Find("dup"), s1->GetChild(1)); // the earlier of two equal ids
    EXPECT_EQ(s1->GetChild(1)->bVisible, 1);
    EXPECT_EQ(a->Find("s2"), s->FindChild("s2"));   // the root's children
    EXPECT_EQ(a->Find("inner"), nullptr);           // not reached from a sibling
    EXPECT_EQ(c->Find("inner"), c->GetChild(0));    // a container's own children
    EXPECT_EQ(a->Find("b"), nullptr);               // no multi-level search
    EXPECT_EQ(a->Find(nullptr), nullptr);
    EXPECT_EQ(s->GetRoot(), s);
    EXPECT_EQ(c->GetChild(0)->GetRoot(), s);
}

// A screen that lends its child a picture and takes it back in its
// FreeResources, as the game's screens do with models and materials they
// do not own.
class LendingContainer : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();
    void FreeResources() override {
        frees++;
        childrenAtFree = GetChildCount();
        if (UIImage* image = ui_cast<UIImage*>(GetChild(0))) {
            image->pMaterial = nullptr; // lent, not the image's to destroy
        }
        UIContainer::FreeResources();
    }
    static int frees;
    static int childrenAtFree;
};
UI_DEFINE_DESCRIPTOR(LendingContainer, "LendingContainer", &UIContainer::descriptor);
int LendingContainer::frees = 0;
int LendingContainer::childrenAtFree = -1;

// Destroyed without a FreeResources first, a container frees while its
// children are there, once: the lent picture survives and no child is
// touched after it is gone (the sanitizer build sees that).
TEST_F(UIObjectTest, ADestroyedContainerFreesOnceWhileItsChildrenAreThere) {
    LendingContainer::frees = 0;
    LendingContainer::childrenAtFree = -1;
    LendingContainer* c = (LendingContainer*)LendingContainer::descriptor.CreateInstance();
    UIImage* image = (UIImage*)UIImage::descriptor.CreateInstance();
    c->Add(image);
    Material* lent = Material::CreateFromRawData("lent", nullptr, TEXTURE_RAW_RGBA8, 4, 4);
    ASSERT_TRUE(lent);
    image->pMaterial = lent;
    c->Destroy();
    EXPECT_EQ(LendingContainer::frees, 1);
    EXPECT_EQ(LendingContainer::childrenAtFree, 1) << "freed before the children go";
    EXPECT_EQ(Material::Find("lent"), lent) << "the lent picture is still there";
    lent->Destroy();
}

TEST_F(UIObjectTest, ChildListInsertRemoveAndIndex) {
    UIContainer* c = (UIContainer*)UIContainer::descriptor.CreateInstance();
    UIObject* o[3];
    for (UIObject*& x : o) {
        x = UIProbe::descriptor.CreateInstance();
    }
    o[0]->id = UIStringTable_Add("zero");
    o[1]->id = UIStringTable_Add("one");
    o[2]->id = UIStringTable_Add("two");
    c->AddBefore(nullptr, o[0]); // end
    c->Add(o[1]);                // front
    c->AddBefore(o[0], o[2]);    // before zero
    EXPECT_EQ(ChildIds(c), (Log{"one", "two", "zero"}));
    EXPECT_EQ(c->GetChild(-1), nullptr);
    EXPECT_EQ(c->GetChild(c->GetChildCount()), nullptr);
    EXPECT_EQ(c->IndexOf(o[0]), 2);
    UIObject* stranger = UIProbe::descriptor.CreateInstance();
    EXPECT_EQ(c->IndexOf(stranger), -1);
    c->Remove(stranger); // ignored
    c->Remove(o[2]);
    EXPECT_EQ(ChildIds(c), (Log{"one", "zero"}));
    EXPECT_EQ(o[2]->pParent, nullptr);
    EXPECT_EQ(o[2]->pNext, nullptr);
    EXPECT_EQ(c->GetChildCount(), 2);
    o[2]->Destroy();
    stranger->Destroy();
    c->Destroy(); // destroys the remaining two
}

TEST_F(UIObjectTest, AttributeLinesSetTheirFieldsAndFlags) {
    const struct {
        const char* lines;
        u16 flags;
        int alignment;
    } cases[] = {
        {"alignment = bottom right", UIATTR_ALIGNMENT, UIALIGN_BOTTOM | UIALIGN_RIGHT},
        {"alignment = right bottom", UIATTR_ALIGNMENT, UIALIGN_BOTTOM | UIALIGN_RIGHT},
        {"alignment = CENTRE", UIATTR_ALIGNMENT, UIALIGN_CENTRE},
        {"alignment = 5", UIATTR_ALIGNMENT, 5},
        {"alignment = middle bogus", UIATTR_ALIGNMENT, UIALIGN_MIDDLE},
        {"width = 10", UIATTR_SIZE, 0},
        {"colour = 0.5 0.25 1 0.75\n scale = 2", UIATTR_COLOUR | UIATTR_SCALE, 0},
        {"position = 1 2 3\n rotation = 0.1 0.2 0.3\n height = 4", UIATTR_POSITION | UIATTR_ROTATION | UIATTR_SIZE, 0},
    };
    for (const auto& tc : cases) {
        UIProbe_Log().clear();
        UISystem* s = LoadSystem("attr.ui", std::string("top {\n UIProbe {\n ") + tc.lines + "\n }\n}\n");
        ASSERT_TRUE(s);
        const Attributes& a = s->GetChild(0)->attributes;
        EXPECT_EQ(a.flags, tc.flags) << tc.lines;
        EXPECT_EQ(a.alignment, tc.alignment) << tc.lines;
        system->Destroy();
        system = nullptr;
    }
    UISystem* s = LoadSystem("attr.ui", "top {\n UIProbe {\n colour = 0.5 0.25 1 0.75\n position = 1 2 3\n "
                                        "rotation = 0.1 0.2 0.3\n scale = 2\n width = 10\n height = 4\n }\n}\n");
    ASSERT_TRUE(s);
    const Attributes& a = s->GetChild(0)->attributes;
    EXPECT_FLOAT_EQ(a.colour.y, 0.25f);
    EXPECT_FLOAT_EQ(a.colour.w, 0.75f);
    EXPECT_FLOAT_EQ(a.position.z, 3.0f);
    EXPECT_FLOAT_EQ(a.rotation.x, 0.1f);
    EXPECT_FLOAT_EQ(a.scale, 2.0f);
    EXPECT_FLOAT_EQ(a.width, 10.0f);
    EXPECT_FLOAT_EQ(a.height, 4.0f);
}

TEST_F(UIObjectTest, ContextAppliesScaleRotationPositionInsideTheParentAndMultipliesColour) {
    Attributes parent;
    parent.SetIdentity();
    parent.position = {100.0f, 50.0f, 0.0f, 1.0f};
    parent.colour = {0.5f, 0.5f, 1.0f, 1.0f};
    parent.flags = UIATTR_POSITION | UIATTR_COLOUR;
    Attributes child;
    child.SetIdentity();
    child.position = {10.0f, 20.0f, 0.0f, 1.0f};
    child.rotation = {0.0f, 0.0f, (f32)M_PI / 2, 0.0f};
    child.scale = 2.0f;
    child.colour = {0.5f, 1.0f, 1.0f, 0.5f};
    child.flags = UIATTR_POSITION | UIATTR_ROTATION | UIATTR_SCALE | UIATTR_COLOUR;
    RenderContext root;
    RenderContext p(root, parent);
    RenderContext c(p, child);
    // (1, 0, 0): scaled to (2, 0, 0), rolled a quarter turn, moved by the
    // child's then the parent's position.
    QEVector3 out = ApplyMatrix({1.0f, 0.0f, 0.0f, 1.0f}, &c.matrix);
    Matrix roll;
    roll.SetIdentity();
    roll.SetRotationRoll((f32)M_PI / 2);
    QEVector3 turned = ApplyMatrix({2.0f, 0.0f, 0.0f, 1.0f}, &roll);
    EXPECT_NEAR(out.x, 110.0f + turned.x, 1e-4f);
    EXPECT_NEAR(out.y, 70.0f + turned.y, 1e-4f);
    EXPECT_NEAR(std::fabs(turned.y), 2.0f, 1e-4f); // the roll really turned it
    EXPECT_FLOAT_EQ(c.colour.x, 0.25f);
    EXPECT_FLOAT_EQ(c.colour.w, 0.5f);
    // Fields without their flag do not enter the context.
    Attributes none;
    none.SetIdentity();
    none.position = {5.0f, 5.0f, 5.0f, 1.0f};
    none.colour = {0.0f, 0.0f, 0.0f, 0.0f};
    RenderContext same(p, none);
    EXPECT_EQ(memcmp(same.matrix.m, p.matrix.m, sizeof p.matrix.m), 0);
    EXPECT_FLOAT_EQ(same.colour.x, 0.5f);
}

TEST_F(UIObjectTest, TweenBlendsOnlyFieldsSetInBothAndTakesTheSecondFlags) {
    Attributes a, b, out;
    a.SetIdentity();
    b.SetIdentity();
    out.SetIdentity();
    a.position = {0.0f, 0.0f, 0.0f, 1.0f};
    b.position = {100.0f, 40.0f, 0.0f, 1.0f};
    a.flags = UIATTR_POSITION;
    b.colour = {1.0f, 0.0f, 0.0f, 1.0f};
    b.alignment = 10;
    b.flags = UIATTR_POSITION | UIATTR_COLOUR | UIATTR_ALIGNMENT;
    out.colour = {0.2f, 0.2f, 0.2f, 0.2f};
    out.Tween(&a, &b, 0.25f);
    EXPECT_FLOAT_EQ(out.position.x, 25.0f);
    EXPECT_FLOAT_EQ(out.position.y, 10.0f);
    EXPECT_FLOAT_EQ(out.colour.x, 0.2f); // only b gives a colour: unchanged
    EXPECT_TRUE(out.flags & UIATTR_COLOUR);
    EXPECT_EQ(out.alignment, 0); // never tweened
}

TEST_F(UIObjectTest, StringTableInternsAndTakesBackOnlyItsOwnStrings) {
    const char* x = UIStringTable_Add("Title");
    const char* y = UIStringTable_Add("TITLE");
    EXPECT_EQ(x, y);
    EXPECT_EQ(UIStringTable_Add(nullptr), nullptr);
    EXPECT_EQ(menuStrings.GetCount(), 2);
    char local[] = "Title";
    EXPECT_FALSE(UIStringTable_Remove(local));
    EXPECT_FALSE(UIStringTable_Remove(nullptr));
    EXPECT_TRUE(UIStringTable_Remove(x));
    EXPECT_EQ(menuStrings.GetCount(), 1);
    // Objects give their names back when destroyed.
    UISystem* s = LoadSystem("names.ui", "top {\n UIText {\n id = t\n font = f\n text = hello\n }\n}\n");
    ASSERT_TRUE(s);
    EXPECT_GT(menuStrings.GetCount(), 1);
    system->Destroy();
    system = nullptr;
    EXPECT_EQ(menuStrings.GetCount(), 1);
}

TEST_F(UIObjectTest, ATextShowingTheCallersStringGivesItsOwnBackOnceAndNeverTheCallers) {
    UISystem* s = LoadSystem("use.ui", "top {\n UIText {\n id = t\n text = loaded\n }\n}\n");
    ASSERT_TRUE(s);
    UIText* t = ui_cast<UIText*>(FindById(s, "t"));
    ASSERT_TRUE(t);
    const int loaded = menuStrings.GetCount();
    // A screen pointing its text at a buffer of its own: the loaded string
    // goes back at once, and the buffer is not the table's to take.
    char buffer[8] = "1/4";
    t->UseText(buffer);
    EXPECT_EQ(menuStrings.GetCount(), loaded - 1);
    EXPECT_STREQ(t->GetString(), "1/4");
    // A string another object holds in the table is not given back for it.
    const char* shared = UIStringTable_Add("shared");
    t->UseText(shared);
    t->CopyText("copied");
    EXPECT_EQ(menuStrings.GetCount(), loaded + 1);
    system->Destroy();
    system = nullptr;
    EXPECT_EQ(menuStrings.GetCount(), 1); // "shared" alone
    EXPECT_TRUE(UIStringTable_Remove(shared));
}

TEST_F(UIObjectTest, MessagesShowHideAffectOnlyTheAddresseeAndResetReachesEveryDescendant) {
    UISystem* s = LoadSystem("msg.ui", R"(
top {
    UIContainer {
        id = outer
        UIContainer {
            id = mid
            UIProbe {
                id = deep
            }
        }
        UIProbe {
            id = near
        }
    }
}
)");
    ASSERT_TRUE(s);
    UIContainer* outer = (UIContainer*)s->FindChild("outer");
    UIContainer* mid = (UIContainer*)outer->FindChild("mid");
    TakeLog();
    EXPECT_EQ(outer->SendMessage(UIMSG_HIDE), 0);
    EXPECT_EQ(outer->bVisible, 0);
    EXPECT_EQ(mid->bVisible, 1);
    EXPECT_EQ(TakeLog(), Log{});
    outer->SendMessage(UIMSG_DISABLE);
    EXPECT_EQ(outer->bEnabled, 0);
    outer->SendMessage(UIMSG_ENABLE);
    EXPECT_EQ(outer->bEnabled, 1);
    outer->SendMessage(UIMSG_RESET);
    EXPECT_EQ(TakeLog(), (Log{"deep:msg 1", "near:msg 1"}));
    // A hidden container draws nothing below it; Update still reaches all.
    RenderContext ctx;
    outer->Draw(ctx);
    EXPECT_EQ(TakeLog(), (Log{"deep:draw", "near:draw"})); // its own Draw is not gated
    s->Draw(ctx); // no current screen: nothing
    static_cast<UIContainer*>(s)->UIContainer::Draw(ctx);
    EXPECT_EQ(TakeLog(), Log{});
    s->UIContainer::Update();
    EXPECT_EQ(TakeLog(), (Log{"deep:update", "near:update"}));
}
