// What the option and extras pages' tests share: a UI system of their own
// loaded from a screen file served from memory, the sound layer's engine
// calls recorded, a cutscene double for the main cutscene system, and the
// progress record's settings put back after each test.
#pragma once

#include <string>
#include <vector>

#include "MenusFixture.h"
#include "framework/sound/PXSound.h"
#include "framework/support/Pads.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameServices.h"

class CutsceneDouble : public CutsceneSystemBase {
public:
    void Init() override {}
    void Deinit() override {}
    void Update() override {}
    void Draw() override {}
    bool IsPlaying() override { return bPlaying; }
    bool IsRunning() override { return bPlaying; }
    int GetState() override { return bPlaying ? 5 : 0; }
    int GetMode() override { return mode; }

    bool bPlaying = false;
    int mode = 0;
};

class OptionsTest : public MenusTest {
public:
    static std::vector<std::string>& EngineCalls();
    static CutsceneDouble cutscene;

protected:
    void SetUp() override;
    void TearDown() override;

    // The system built from the screen file; false when it did not load.
    bool Build(const char* screenFile);
    static void Step();
    // The screen made current on an empty stack, entered and updated once.
    void Open(const char* id);
    // One frame with the buttons held (and the stick's x), then one at rest.
    void Press(u16 buttons);
    void Hold(u16 buttons, int frames, s8 stickX = 0);
    UIScreen* Top() const { return pSystem->GetCurrentScreen(); }
    template <class T>
    T* Screen(const char* id) const {
        return ui_cast<T*>(pSystem->FindChild(id));
    }
    int Count(int sound) const;
    // The English file with these lines after text 0 ("N=317 text" puts a
    // text at 317), made the current language.
    void WriteStrings(const std::string& lines);

    static UISystem* pSystem;
    PXSoundEngine savedEngine;
    GameSettings savedSettings;
    CameraData savedCamera;
    CutsceneSystemBase* (*savedCutscene)() = nullptr;
};
