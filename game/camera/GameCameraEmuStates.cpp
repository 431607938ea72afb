// The overlay state machine, its table, and the player-control overlays.
#include "game/camera/GameCamera2.h"

// (stubs: to be built)
namespace {
GameCameraEmuStateDescriptor gEmuStates[GameCameraEmuStateMachine::ROW_COUNT];
} // namespace

const GameCameraEmuStateDescriptor* GameCamera2::GetEmuStateTable(int* rowCount) {
    if (rowCount) {
        *rowCount = GameCameraEmuStateMachine::ROW_COUNT;
    }
    return gEmuStates;
}

void GameCameraEmuStateMachine::Init(GameCamera2* camera, const GameCameraEmuStateDescriptor* descriptors,
                                     int count) {
    pDescriptors = descriptors;
    rowCount = count;
    activeMask = disabledMask = 0;
    ClearData(camera);
}
void GameCameraEmuStateMachine::ClearData(GameCamera2*) {}
bool GameCameraEmuStateMachine::HandleGameCameraMessage(GameCamera2*, int) { return false; }
const char* GameCameraEmuStateMachine::GetActiveStateNames() { return "(none)"; }

void GameCamera2::EmuStatesMessage(QEMessage*) {}
void GameCamera2::EmuStatesUpdate() {}
void GameCamera2::PlayerAdjustUpdate() {}
void GameCamera2::PlayerAdjustExit() {}
void GameCamera2::AutoCenterEnter() {}
void GameCamera2::AutoCenterUpdate() {}
bool GameCamera2::PlayerAdjustedDeltaTime() { return false; }
bool GameCamera2::PlayerRotatedCamera() { return PXCamera::PlayerRotatedCamera(); }
void GameCamera2::DeltaUpdate() { PXCamera::DeltaUpdate(); }
float GameCamera2::GetDeltaJoyY() { return PXCamera::GetDeltaJoyY(); }
float GameCamera2::GetDefaultDeltaTime() { return PXCamera::GetDefaultDeltaTime(); }
const char* GameCamera2::GetGameStateName() { return pEmuStates ? pEmuStates->GetActiveStateNames() : nullptr; }
