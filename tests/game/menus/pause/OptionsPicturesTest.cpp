// The demo disc's option and credits pages as a player sees them: the
// sound page with its bars part way, and the credits scrolled in over the
// cave wall, each matching its golden picture.
#include <gtest/gtest.h>

#include "engine/core/DiscFixture.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/sound/Sound.h"
#include "engine/core/files/Translation.h"
#include "engine/render/FontModules.h"
#include "engine/render/View.h"
#include "framework/input/Controls.h"
#include "framework/ui/UIElements.h"
#include "game/flow/records/GameData.h"
#include "game/hud/Hud.h"
#include "game/hud/UIGroups.h"
#include "game/hud/UITools.h"
#include "game/menus/frontend/Credits.h"
#include "game/menus/pause/OptionsScreens.h"
#include "support/Golden.h"

namespace {

class OptionsPictures : public DiscFixture {
protected:
    void SetUp() override {
        DiscFixture::SetUp();
        bDemoDisc = true;
        Start();
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
        savedChars = gQEDefaults.maxDrawStringChars;
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 0.1f;
        savedSettings = *GetGameData()->GetGameSettings();
        // A stereo console, whatever an earlier test's loaded save chose.
        savedAudioMode = Sound_GetSystemAudioMode();
        Sound_SetSystemAudioMode(1);
        FontModules_Start(2048);
        Translation_InitModule();
        Translation_SetLanguage(TRANSLATION_ENGLISH);
        Controls_InitModule();
        UIObject_MenuStringsInit(32 * 1024);
        UIText::bRemap = true; // button tags become the pad's glyphs, as in the game
        Hud_RegisterTypes();
        UIObjectDescriptor::Register(&NoisyButtonGroup::descriptor);
        OptionsScreens_RegisterTypes();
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
        *GetGameData()->GetGameSettings() = savedSettings;
        Sound_SetSystemAudioMode(savedAudioMode);
        gQEDefaults.maxDrawStringChars = savedChars;
        gUpdateTimeDelta = savedDt;
        View::pCurrentView = nullptr;
        DiscFixture::TearDown();
    }
    UIScreen* Load(const char* file, const char* screen) {
        system = (UISystem*)NoisySystem::descriptor.CreateInstance();
        if (!system->Load(file, nullptr)) {
            return nullptr;
        }
        system->Resolve();
        system->LoadResources();
        system->ChangeScreen(screen);
        system->Update();
        return system->GetCurrentScreen();
    }
    void Expect(const char* golden) {
        Golden_ClearEfb(GXColor{0, 0, 0, 255});
        View view;
        view.Init();
        view.Use();
        view.SetOrtho(true);
        RenderContext ctx;
        system->Draw(ctx);
        view.SetOrtho(false);
        Golden_ExpectEfbPicture(golden);
    }

    UISystem* system = nullptr;
    GameSettings savedSettings;
    int savedAudioMode = 0;
    u32 savedChars = 0;
    f32 savedDt = 0.0f;
};

TEST_F(OptionsPictures, TheSoundPageShowsItsBarsAndChoices) {
    GameSettings* s = GetGameData()->GetGameSettings();
    s->musicVolume = 0.5f;
    s->soundVolume = 0.75f;
    s->audioMode = 1;
    SoundOptionsScreen* page = ui_cast<SoundOptionsScreen*>(Load("OptionsScreens.ui", "SoundOptions"));
    ASSERT_TRUE(page);
    page->buttons->SetSelection(SoundOptionsScreen::ROW_SFX);
    for (int i = 0; i < 8; i++) {
        system->Update(); // the selected row's throb grows in
    }
    Expect("options_sound.png");
}

TEST_F(OptionsPictures, TheCreditsScrollOverTheCaveWall) {
    CreditsScreen* page = ui_cast<CreditsScreen*>(Load("CreditsScreen.ui", "Scr_Credits"));
    ASSERT_TRUE(page);
    for (int i = 0; i < 80; i++) {
        system->Update(); // 8 s: 320 units up
    }
    // Rock art in every spot of the upper segment, bare spots below (the
    // random picks are the wall test's business).
    for (int j = 0; j < CreditsScreen::SPOTS; j++) {
        page->segments[0].art[j] = page->rockArt[j];
        page->segments[1].art[j] = nullptr;
    }
    Expect("credits_scroll.png");
}

} // namespace
