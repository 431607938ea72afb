/*
 * Puts one mission's text into a message box while an area loads, and lends that box a parameter
 * block and an icon that the screen itself owns. LoadResources makes the icon, finds the box and
 * hands it boxParams; OnEnter then reads the mission number from gLoadLevel and fills the block.
 * FreeResources and Deinit take the loans back before the lent things are destroyed, so their
 * order matters. The box pointer may be null, and the screen then runs without a briefing.
 */
#include "game/menus/frontend/MissionLoadScreen.h"

#include <string.h>

#include "engine/render/material/Material.h"
#include "game/flow/records/GameData.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/Tools.h"
#include "game/flow/states/LoadLevel.h"
#include "game/hud/ControlTextBox.h"

UI_DEFINE_DESCRIPTOR(MissionLoadScreen, "MissionLoadScreen", &PausedLoadingScreen::descriptor);

const char* MissionLoadScreen::pIconName = "fe_30_sciencefacts";

void MissionLoadScreen_Register() { UIObjectDescriptor::Register(&MissionLoadScreen::descriptor); }

void MissionLoadScreen::Init() {
    PausedLoadingScreen::Init();
    bWaitForLoad = 1;
    boxParams.Init();
    boxParams.responseType = RESPONSE_NONE;
    briefingBox = nullptr;
    missionNumber = 0;
}

void MissionLoadScreen::Deinit() {
    // Only this screen's own block is taken back; a box that has since been given other parameters
    // keeps them. This comes before boxParams.Deinit, or the box would point at a block already
    // torn down.
    if (briefingBox && briefingBox->params == &boxParams) {
        briefingBox->params = nullptr; // the box may outlive this screen's block
    }
    // The icon is the screen's: it goes with the resources, not here.
    boxParams.avatar = nullptr;
    boxParams.Deinit();
    briefingBox = nullptr;
    PausedLoadingScreen::Deinit();
}

void MissionLoadScreen::LoadResources() {
    PausedLoadingScreen::LoadResources();
    // A second load with no free in between keeps the icon it has, as creating another would lose
    // the only pointer to the first.
    if (!boxParams.avatar) {
        boxParams.avatar = Material::Create(pIconName);
    }
    briefingBox = nullptr;
    if (UIContainer* base = ui_cast<UIContainer*>(pBaseScreen)) {
        briefingBox = ui_cast<ControlTextBox*>(base->FindChild("BlueBox"));
    }
    if (briefingBox) {
        briefingBox->SetParameters(&boxParams);
        briefingBox->SetBoxSize(400.0f, 370.0f);
        briefingBox->SetContainerPosition(0.0f, -10.0f);
    }
}

void MissionLoadScreen::FreeResources() {
    if (briefingBox && briefingBox->avatarImage) {
        briefingBox->avatarImage->pMaterial = nullptr; // lent: the box's picture would destroy it
    }
    PausedLoadingScreen::FreeResources();
    if (boxParams.avatar) {
        boxParams.avatar->Destroy();
        boxParams.avatar = nullptr;
    }
}

void MissionLoadScreen::TakeMissionTexts() {
    MissionData* missions = GetMissionData();
    Mission* m = missions && missionNumber > 0 ? missions->FindMission(missionNumber) : nullptr;
    if (!m) {
        return; // no mission: the box keeps its empty texts
    }
    // Any completionCount but zero picks the secondary text. Fields are copied one by one, so the
    // mission's own avatar and response type do not reach the box.
    const ControlTextParameters& from = m->completionCount ? m->secondaryParams : m->briefingParams;
    Material* icon = boxParams.avatar;
    memcpy(boxParams.stringId, from.stringId, sizeof boxParams.stringId);
    memcpy(boxParams.musicTrack, from.musicTrack, sizeof boxParams.musicTrack);
    boxParams.bPlayGameMusicOnExit = from.bPlayGameMusicOnExit;
    boxParams.responseType = RESPONSE_NONE;
    boxParams.bShowAction = false;
    boxParams.avatar = icon;
}

void MissionLoadScreen::OnEnter() {
    PausedLoadingScreen::OnEnter();
    missionNumber = gLoadLevel.missionNumber;
    if (briefingBox) {
        briefingBox->Activate(nullptr, nullptr, nullptr);
        briefingBox->HideLoadingText();
    }
    if (missionNumber > 0) {
        TakeMissionTexts();
        if (briefingBox) {
            // Handed over again now that the block holds the mission's texts.
            briefingBox->SetParameters(&boxParams);
        }
    }
}

void MissionLoadScreen::OnExit() {
    if (briefingBox) {
        briefingBox->Close(false); // the briefing goes with its screen
    }
    PausedLoadingScreen::OnExit();
}

void MissionLoadScreen::Update() {
    if (briefingBox) {
        GameData* data = GetGameData();
        Tools_EnableWideScreen(&briefingBox->view, data && data->GetGameSettings()->bWideScreen);
    }
    PausedLoadingScreen::Update();
}
