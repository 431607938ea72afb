// The demo's resident loading screen from the build's demo disc:
// "LoadLevel.ui" gives a "LoadLevelScreen" of type LoadingScreen with the
// translated "Loading..." line, and once faded in it matches its golden
// picture (QE_UPDATE_GOLDEN=1 rewrites it).
#include "game/flow/LoadLevel.h"

#include <gtest/gtest.h>

#include "DemoLevelRun.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/FileSys.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/core/Translation.h"
#include "engine/render/ModelModules.h"
#include "engine/render/QEFont.h"
#include "engine/render/View.h"
#include "framework/UIElements.h"
#include "game/flow/GameStateMachine.h"
#include "game/flow/LoadingScreen.h"
#include "platform/gx.h"
#include "support/Golden.h"

namespace {

// Puts the graphics state, the demo archive, models, fonts and translation on top of DiscFixture,
// so that the test can load and draw real UI. What it changes in globals is put back in TearDown.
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
        // The limit is a global shared with other tests in the process, so the old value is kept
        // for TearDown; the new one is in place before the font module starts.
        savedChars = gQEDefaults.maxDrawStringChars;
        gQEDefaults.maxDrawStringChars = 320;
        ModelModules_Start();
        QEFont::InitModule();
        Translation_InitModule();
        Translation_SetLanguage(Translation_GetDefaultLanguage());
        // A fixed step keeps the fade the same on every run: the test's 20 updates make a third of
        // a second.
        gUpdateTimeDelta = 1.0f / 60.0f;
    }
    void TearDown() override {
        // The screen's text holds a font pointer, so its resources go before the font and model
        // modules.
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

} // namespace

TEST_F(DemoLoadingScreen, TheResidentScreenShowsTheLoadingLineAndMatchesItsPicture) {
    LoadLevel_LoadResources();
    UISystem* system = gLoadLevel.pResidentLSSystem;
    ASSERT_NE(system, nullptr);
    LoadingScreen* screen = ui_cast<LoadingScreen*>(system->FindChild("LoadLevelScreen"));
    ASSERT_NE(screen, nullptr) << "a LoadingScreen named LoadLevelScreen";
    UIText* text = ui_cast<UIText*>(screen->FindChild("loading"));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetString(), "Loading...");
    EXPECT_NE(text->pFont, nullptr);

    // The front end's load shows it (state 2 leaves the menu strings alone).
    gGMState.currState = GAMESTATE_LOAD_FRONT_END;
    LoadLevel_Init();
    // The resident system itself is shown, not a second copy, so the pointers found above stay
    // good for the checks below.
    ASSERT_EQ(gLoadLevel.pLoadingScreenSystem, system);
    for (int f = 0; f < 20; f++) {
        system->Update();
    }
    EXPECT_EQ(screen->attributes.colour.x, 1.0f) << "faded in";
    DemoPicture_Clear();
    LoadLevel_Draw();
    // Waits until the GPU has finished drawing; the pixel count and the picture below read the
    // result.
    GXDrawDone();
    EXPECT_GT(DemoPicture_LitPixels(200, 260), 100) << "the line";
    Golden_ExpectEfbPicture("demo_loading.png");
    LoadLevel_Deinit();
    gGMState.currState = -1;
}
