// The demo's resident loading screen from the build's demo disc:
// "LoadLevel.ui" gives a "LoadLevelScreen" of type LoadingScreen with the
// demo's paragraph and the translated "Loading..." line; it fades in from
// black, its coloured run too, and once faded in it matches its golden
// picture (QE_UPDATE_GOLDEN=1 rewrites it).
#include "game/flow/states/LoadLevel.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "DemoLevelRun.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/render/model/ModelModules.h"
#include "engine/render/QEFont.h"
#include "engine/render/View.h"
#include "framework/ui/UIElements.h"
#include "game/demo/DemoText.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/LoadingScreen.h"
#include "game/menus/frontend/FrontEnd.h"
#include "platform/gx.h"
#include "support/Golden.h"

namespace {

class DemoLoadingScreen : public DiscFixture {
protected:
    void SetUp() override {
        DiscFixture::SetUp();
        bDemoDisc = true;
        Start();
        GXInit(nullptr, 0);
        System_SetFixedGraphicsState();
        QE_InvalidateVDMode();
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
        savedChars = gQEDefaults.maxDrawStringChars;
        gQEDefaults.maxDrawStringChars = 320;
        ModelModules_Start();
        QEFont::InitModule();
        Translation_InitModule();
        Translation_SetLanguage(Translation_GetDefaultLanguage());
        gUpdateTimeDelta = 1.0f / 60.0f;
    }
    void TearDown() override {
        LoadLevel_FreeResources();
        QEFont::DeinitModule();
        ModelModules_Stop();
        Translation_DeInitModule();
        gQEDefaults.maxDrawStringChars = savedChars;
        View::pCurrentView = nullptr;
        DiscFixture::TearDown();
    }
    u32 savedChars = 0;
};

// The brightest colour channel of the picture.
int Brightest() {
    int most = 0;
    for (int y = 0; y < 448; y++) {
        for (int x = 0; x < 512; x++) {
            u32 c = 0;
            GXPeekARGB((u16)x, (u16)y, &c);
            for (int shift = 0; shift < 24; shift += 8) {
                most = std::max(most, (int)((c >> shift) & 0xFF));
            }
        }
    }
    return most;
}

} // namespace

TEST_F(DemoLoadingScreen, TheResidentScreenShowsTheDemoTextFadesInAndMatchesItsPicture) {
    LoadLevel_LoadResources();
    UISystem* system = gLoadLevel.pResidentLSSystem;
    ASSERT_NE(system, nullptr);
    LoadingScreen* screen = ui_cast<LoadingScreen*>(system->FindChild("LoadLevelScreen"));
    ASSERT_NE(screen, nullptr) << "a LoadingScreen named LoadLevelScreen";
    UIText* text = ui_cast<UIText*>(screen->FindChild("loading"));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetString(), "Loading...");
    EXPECT_NE(text->pFont, nullptr);
    UIText* paragraph = ui_cast<UIText*>(screen->FindChild("paragraph"));
    ASSERT_NE(paragraph, nullptr);
    EXPECT_STREQ(paragraph->GetString(), gDemoTextParagraph) << "the front end's paragraph, tags and accents";
    ASSERT_NE(paragraph->pFont, nullptr);
    EXPECT_NE(QEFont::Find("demoserif"), nullptr) << "the paragraph's serif run has its font";

    // The front end's load shows it (state 2 leaves the menu strings alone).
    gGMState.currState = GAMESTATE_LOAD_FRONT_END;
    LoadLevel_Init();
    ASSERT_EQ(gLoadLevel.pLoadingScreenSystem, system);
    // Entered black, a third of a second (20 steps) to full: every glyph,
    // the paragraph's coloured run among them, follows the fade.
    auto draw = [] {
        DemoPicture_Clear();
        LoadLevel_Draw();
        GXDrawDone();
        return Brightest();
    };
    EXPECT_EQ(draw(), 0) << "black as it enters";
    for (int f = 0; f < 10; f++) {
        system->Update();
    }
    const int half = draw();
    for (int f = 0; f < 10; f++) {
        system->Update();
    }
    EXPECT_EQ(screen->attributes.colour.x, 1.0f) << "faded in";
    const int full = draw();
    EXPECT_GT(full, 200);
    EXPECT_NEAR(half, full / 2, 3) << "half way";
    EXPECT_GT(DemoPicture_LitPixels(100, 220), 2000) << "the paragraph";
    EXPECT_GT(DemoPicture_LitPixels(275, 300), 100) << "the line";
    Golden_ExpectEfbPicture("demo_loading.png");
    LoadLevel_Deinit();
    gGMState.currState = -1;
}

// The front end's error box is made with the resident loading screens, its
// font loaded from the demo disc, once however often they are loaded, and
// taken down with them.
TEST_F(DemoLoadingScreen, TheErrorBoxIsMadeOnceWithTheResidentScreensAndGoesWithThem) {
    const MenuServices saved = gMenuServices;
    Menus_Install();
    LoadLevel_LoadResources();
    LoadLevel_LoadResources();
    ASSERT_EQ(errorMessage.GetChildCount(), 2);
    ASSERT_NE(errorMessage.text, nullptr);
    EXPECT_NE(errorMessage.text->pFont, nullptr) << "its resources loaded";
    LoadLevel_FreeResources();
    EXPECT_EQ(errorMessage.GetChildCount(), 0);
    gMenuServices = saved;
}
