// The loading screen of a journey to start a mission ("MissionLoading.ui",
// its "BaseScreen"): while the area loads, the mission's briefing (or, once
// the mission has been completed, its second block) shows in the screen's
// own message box, "BlueBox", which takes no answer and stays open until
// the screen goes. The loader hands it the mission (LoadLevel_Activate);
// the base ends the screen on a select press once loading has finished.
// Main thread only.
#pragma once

#include "game/flow/records/ControlTextParameters.h"
#include "game/flow/states/LoadingScreen.h"

class ControlTextBox;

class MissionLoadScreen : public PausedLoadingScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { RESPONSE_NONE = 4 }; // the box takes no answer

    void Init() override;
    void Deinit() override;
    void LoadResources() override;
    // The icon goes here, after the box's picture has let go of it.
    void FreeResources() override;
    void OnEnter() override;
    void OnExit() override;
    void Update() override;

    ControlTextParameters boxParams;
    ControlTextBox* briefingBox;
    s32 missionNumber;

    static const char* pIconName;

private:
    // The mission's block over boxParams, kept as this screen shows it.
    void TakeMissionTexts();
};

// Before the loader builds its screen systems.
void MissionLoadScreen_Register();
