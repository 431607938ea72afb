/*
 * Builds a UI system from a screen file held in memory, drives it by pad frames, and swaps shared
 * game state for test values. SetUp saves the settings, camera, sound engine and cutscene hook
 * before tests can change them, and TearDown destroys the system and then puts them back. The
 * system and the cutscene double are static because the update step and the hook are plain
 * functions without an object. Build has to succeed before Open, Press or Hold, which step that
 * system.
 */
#include "OptionsFixture.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/files/FileSys.h"
#include "engine/core/files/Translation.h"
#include "framework/ui/UIControls.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/hud/UIGroups.h"
#include "game/menus/pause/OptionsScreens.h"

UISystem* OptionsTest::pSystem = nullptr;
CutsceneDouble OptionsTest::cutscene;

std::vector<std::string>& OptionsTest::EngineCalls() {
    static std::vector<std::string> calls;
    return calls;
}

namespace {

CutsceneSystemBase* MainCutscene() { return &OptionsTest::cutscene; }

void Record(const char* format, double a, double b = 0.0) {
    char text[64];
    snprintf(text, sizeof text, format, a, b);
    OptionsTest::EngineCalls().push_back(text);
}

} // namespace

void OptionsTest::SetUp() {
    MenusTest::SetUp();
    UIObjectDescriptor::Register(&RadialButtonGroup::descriptor);
    UIObjectDescriptor::Register(&NoisyButtonGroup::descriptor);
    OptionsScreens_RegisterTypes();
    gGMState.currState = GAMESTATE_FRONT_END;
    savedSettings = *GetGameData()->GetGameSettings();
    savedCamera = *GetGameData()->GetCameraData();
    savedEngine = PXSound_GetEngine();
    // Starts from a copy of the current engine, so two entries are replaced and the rest stay as
    // they were.
    PXSoundEngine engine = savedEngine;
    engine.MusicPause = [](bool bPause) { EngineCalls().push_back(bPause ? "music paused" : "music resumed"); };
    engine.SetMasterVolume = [](f32 sound, f32 music) { Record("volumes %.2f %.2f", sound, music); };
    PXSound_SetEngine(&engine);
    EngineCalls().clear();
    cutscene = CutsceneDouble();
    savedCutscene = gCutsceneServices.GetMainSystem;
    gCutsceneServices.GetMainSystem = MainCutscene;
    pSystem = nullptr;
}

void OptionsTest::TearDown() {
    // Also covers a Build that created the system but could not load its file.
    if (pSystem) {
        pSystem->Destroy();
        pSystem = nullptr;
    }
    gCutsceneServices.GetMainSystem = savedCutscene;
    PXSound_SetEngine(&savedEngine);
    *GetGameData()->GetGameSettings() = savedSettings;
    *GetGameData()->GetCameraData() = savedCamera;
    MenusTest::TearDown();
}

bool OptionsTest::Build(const char* screenFile) {
    UIDisc_Serve("options.ui", screenFile);
    pSystem = (UISystem*)NoisySystem::descriptor.CreateInstance();
    if (!pSystem || !pSystem->Load("options.ui", nullptr)) {
        return false;
    }
    pSystem->Resolve();
    pSystem->LoadResources();
    return true;
}

void OptionsTest::Step() { pSystem->Update(); }

void OptionsTest::Open(const char* id) {
    pSystem->ChangeScreen(id);
    Frame(Step);
}

// The closing frame at rest releases the buttons, so two calls with the same button make two
// presses and not one long one.
void OptionsTest::Press(u16 buttons) {
    PadState p;
    p.buttons = buttons;
    Frame(Step, 0, &p);
    Frame(Step);
}

// Ends without a rest frame: the buttons stay down until a later frame releases them.
void OptionsTest::Hold(u16 buttons, int frames, s8 stickX) {
    PadState p;
    p.buttons = buttons;
    p.x = stickX;
    for (int i = 0; i < frames; i++) {
        Frame(Step, 0, &p);
    }
}

// The counter gives every call its own archive name. Both modules are restarted, translation down
// first and up last, because it reads its texts through the file system.
void OptionsTest::WriteStrings(const std::string& lines) {
    const std::string archive = "Strings" + std::to_string(archives++) + ".rkv";
    WriteArchive(archive, {MakeText(gLanguageInfo[TRANSLATION_ENGLISH].fileName, "TXT_0 zero\r\n" + lines)});
    Translation_DeInitModule();
    FileSys_DeInitModule();
    FileSys_InitModule();
    ASSERT_TRUE(FileSys_RegisterArchive(archive.c_str(), false));
    Translation_InitModule();
    Translation_SetLanguage(TRANSLATION_ENGLISH);
}

int OptionsTest::Count(int sound) const { return (int)std::count(Sounds().begin(), Sounds().end(), sound); }
