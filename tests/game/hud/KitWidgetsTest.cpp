// The kit on the demo disc, as a screen shows it: the "Forward" prompt
// measures its tag and text in the demo's font_arial, and the demo screen
// holding one of each kit widget (a pie between two pictures) matches its
// golden picture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/DiscFixture.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/files/Translation.h"
#include "engine/render/FontModules.h"
#include "engine/render/View.h"
#include "framework/input/Controls.h"
#include "framework/ui/UIElements.h"
#include "game/flow/records/GameData.h"
#include "game/hud/ControlTextBox.h"
#include "game/hud/Hud.h"
#include "game/hud/HudMeters.h"
#include "game/hud/UIGroups.h"
#include "game/hud/UIModels.h"
#include "game/hud/UIShapes.h"
#include "game/hud/UITools.h"
#include "support/Golden.h"

namespace {

class KitWidgets : public DiscFixture {
protected:
    void SetUp() override {
        DiscFixture::SetUp();
        bDemoDisc = true;
        Start();
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
        savedChars = gQEDefaults.maxDrawStringChars;
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 0.02f;
        FontModules_Start(320);
        Translation_InitModule();
        Translation_SetLanguage(TRANSLATION_ENGLISH);
        Controls_InitModule();
        UIObject_MenuStringsInit(32 * 1024);
        UIText::bRemap = true; // button tags become the pad's glyphs, as in the game
        Hud_RegisterTypes();
        system = (UISystem*)UISystem::descriptor.CreateInstance();
        ASSERT_TRUE(system->Load("KitWidgets.ui", nullptr));
        system->Resolve();
        system->LoadResources();
        system->SendMessage(UIMSG_RESET);
        screen = (UIContainer*)system->FindChild("KitWidgets");
        ASSERT_TRUE(screen);
    }
    void TearDown() override {
        if (system) {
            system->Destroy();
        }
        UIObject_MenuStringsDeinit();
        UIText::bRemap = false;
        Controls_Deinit();
        FontModules_Stop();
        Translation_DeInitModule();
        gQEDefaults.maxDrawStringChars = savedChars;
        gUpdateTimeDelta = savedDt;
        View::pCurrentView = nullptr;
        DiscFixture::TearDown();
    }
    template <class T>
    T* Find(const char* id, UIContainer* in = nullptr) {
        return ui_cast<T*>((in ? in : screen)->FindChild(id));
    }
    UISystem* system = nullptr;
    UIContainer* screen = nullptr;
    u32 savedChars = 0;
    f32 savedDt = 0.0f;
};

} // namespace

TEST_F(KitWidgets, TheForwardPromptMeasuresItsTagAndText) {
    PromptGroup* bar = Find<PromptGroup>("prompts");
    ASSERT_TRUE(bar);
    PromptText* forward = Find<PromptText>("Forward", bar);
    PromptText* circle = Find<PromptText>("Circle", bar);
    ASSERT_TRUE(forward && circle && forward->pFont);
    EXPECT_EQ(forward->buttonIndex, 1);
    EXPECT_STREQ(Translation_GetString(17), "Move the stick");
    // Its width after Reset, before the bar adds its gap: 20 + the string.
    forward->SendMessage(UIMSG_RESET);
    EXPECT_FLOAT_EQ(forward->attributes.width, 20.0f + forward->pFont->CalcLength("<btn=cross> Move the stick"));
    // Without a string id the tag alone.
    circle->SendMessage(UIMSG_RESET);
    EXPECT_FLOAT_EQ(circle->attributes.width, 20.0f + circle->pFont->CalcLength("<btn=circle>"));
    // The bar laid out: each prompt's box takes its share of the gaps, so
    // that the boxes touch and the row is centred, half a gap in from each
    // end.
    bar->Reset();
    float edge = 0.0f;
    int n = 0;
    for (UIObject* c = bar->pChildren; c; c = c->pNext, n++) {
        const float left = c->attributes.position.x - c->attributes.width * 0.5f;
        if (n > 0) {
            EXPECT_NEAR(left, edge, 1e-3f) << n;
        } else {
            edge = left;
            EXPECT_GT(left, -bar->attributes.width * 0.5f);
        }
        edge = c->attributes.position.x + c->attributes.width * 0.5f;
    }
    EXPECT_EQ(n, 3);
    const float first = forward->attributes.position.x - forward->attributes.width * 0.5f;
    EXPECT_NEAR(edge, -first, 1e-3f);
}

TEST_F(KitWidgets, OneOfEachWidgetMatchesTheGoldenPicture) {
    GameData* data = GetGameData();
    const int savedOpals = data->header.opalCount;
    data->header.opalCount = 1234;
    ThrobButton* throb = Find<ThrobButton>("throb");
    OptionButton* option = Find<OptionButton>("option");
    ASSERT_TRUE(throb && option);
    throb->SendMessage(UIMSG_SELECT);
    option->SendMessage(UIMSG_SELECT);
    for (int i = 0; i < 8; i++) {
        screen->Update();
    }
    Find<ProgressBar>("progress")->SetProgress(0.6f);
    Find<UIPie>("pie")->fraction = 0.625f;

    Golden_ClearEfb(GXColor{0, 0, 0, 255});
    View view;
    view.Init();
    view.Use();
    view.SetOrtho(true);
    RenderContext ctx;
    screen->Draw(ctx);
    view.SetOrtho(false);
    Golden_ExpectEfbPicture("hud_kit_widgets.png");
    data->header.opalCount = savedOpals;
}

// The menu widgets' demo screen: the marker under the second entry, the
// ring's pointer on its third button, the box, the ellipse, the edged
// picture, the frame and a three-quarter arc.
TEST_F(KitWidgets, MenuWidgetsMatchTheGoldenPicture) {
    UIObjectDescriptor::Register(&AlphaEdgedImage::descriptor); // created by code in the game
    UISystem* menus = (UISystem*)UISystem::descriptor.CreateInstance();
    ASSERT_TRUE(menus->Load("MenuWidgets.ui", nullptr));
    menus->Resolve();
    menus->LoadResources();
    menus->SendMessage(UIMSG_RESET);
    UIContainer* menu = (UIContainer*)menus->FindChild("MenuWidgets");
    ASSERT_TRUE(menu);
    MarkerButtonGroup* list = ui_cast<MarkerButtonGroup*>(menu->FindChild("list"));
    RadialButtonGroup* ring = ui_cast<RadialButtonGroup*>(menu->FindChild("ring"));
    ImageArc* arc = ui_cast<ImageArc*>(menu->FindChild("arc"));
    ASSERT_TRUE(list && ring && arc);
    arc->thickness = 16.0f;
    arc->arcAngle = 4.712389f;
    UIMessage one(UIMSG_RESET, 1);
    list->Message(&one);
    UIMessage two(UIMSG_RESET, 2);
    ring->Message(&two);
    // The clamp: the long entry's marker is no wider than its box.
    UIMessage three(UIMSG_RESET, 3);
    list->Message(&three);
    Attributes target;
    list->GetTargetAttributes(&target);
    UIButton* last = (UIButton*)list->GetChild(3);
    EXPECT_FLOAT_EQ(target.width, 200.0f * last->attributes.scale);
    list->Message(&one);
    list->GetTargetAttributes(&target);
    EXPECT_LT(target.width, 200.0f * list->GetChild(1)->attributes.scale) << "a short entry's text is measured";
    for (int i = 0; i < 8; i++) {
        menu->Update();
    }

    Golden_ClearEfb(GXColor{0, 0, 0, 255});
    View view;
    view.Init();
    view.Use();
    view.SetOrtho(true);
    RenderContext ctx;
    menu->Draw(ctx);
    view.SetOrtho(false);
    Golden_ExpectEfbPicture("hud_menu_widgets.png");
    menus->Destroy();
}

// A localised video names the language of its loading: English here.
TEST_F(KitWidgets, LocalizedVideoTakesTheLanguageCodeOfItsLoading) {
    LocalizedVideoScreen* video = (LocalizedVideoScreen*)LocalizedVideoScreen::descriptor.CreateInstance();
    video->videoName = UIStringTable_Add("intro");
    video->LoadDone();
    const std::string expected = std::string("intro_") + Translation_GetLanguageCode(TRANSLATION_ENGLISH);
    EXPECT_STREQ(video->GetVideoName(), expected.c_str());
    Translation_SetLanguage(TRANSLATION_FRENCH);
    EXPECT_STREQ(video->GetVideoName(), expected.c_str()) << "a later change leaves it";
    video->Destroy();
    Translation_SetLanguage(TRANSLATION_ENGLISH);
}

// The open message box on the demo disc: a yes/no question with its
// heading and body over the background panel, the second answer chosen.
TEST_F(KitWidgets, OpenMessageBoxMatchesTheGoldenPicture) {
    EXPECT_STREQ(Translation_GetString(44), "Yes");
    EXPECT_STREQ(Translation_GetString(58), "Loading...");
    controlTextBox.Init();
    ASSERT_TRUE(controlTextBox.background->pModel) << "fe_30_bg";
    ControlTextParameters params;
    params.Init();
    params.stringId[0] = 46;
    params.stringId[1] = 47;
    params.responseType = ControlTextParameters::RESPONSE_YES_NO;
    controlTextBox.SetParameters(&params);
    controlTextBox.Activate(nullptr, nullptr, nullptr);
    for (int i = 0; i < 120 && controlTextBox.state != ControlTextBox::STATE_WAITING; i++) {
        controlTextBox.Update();
    }
    ASSERT_EQ(controlTextBox.state, ControlTextBox::STATE_WAITING);
    controlTextBox.buttons->SendMessage(UIMSG_SELECT_NEXT);
    for (int i = 0; i < 10; i++) {
        controlTextBox.Update();
    }
    Golden_ClearEfb(GXColor{30, 60, 40, 255});
    controlTextBox.Draw();
    Golden_ExpectEfbPicture("hud_message_box.png");
    controlTextBox.Deinit();
}
