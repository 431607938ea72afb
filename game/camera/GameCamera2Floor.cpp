// The gameplay camera's floor pitch, wall slide, snaps and water handling.
#include "game/camera/GameCamera2.h"

// (stubs: to be built)
DisableWaterVolumesHelper::DisableWaterVolumesHelper(PXCamera* camera) : pCamera(camera), switchedOff(0) {}
DisableWaterVolumesHelper::~DisableWaterVolumesHelper() {}

void GameCamera2::UpdateSnaps() { snapRequests = 0; }
bool GameCamera2::SnapAboveWater() { return false; }
bool GameCamera2::SnapUnderWater() { return false; }
bool GameCamera2::TrySnapUnderWater(float, float) { return false; }
void GameCamera2::AdjustPitchWithFloorUpdate() {}
void GameCamera2::AdjustPitchWithFloorUpdateFall() {}
bool GameCamera2::AdjustPitchWithFloorForPos(const QEVector3&) { return false; }
void GameCamera2::AdjustPitchWithFloorExit() {}
bool GameCamera2::WallSlideTryEarlyExit() { return false; }
bool GameCamera2::WallSlideTryReturnToNormalDelta() { return false; }
void GameCamera2::WallSlideUpdateEnd() {}
bool GameCamera2::WallSlideIsCloseToHero() { return false; }
bool GameCamera2::IsUnderwater() { return false; }
void GameCamera2::VisibleTargetUpdate() { PXCamera::VisibleTargetUpdate(); }
void GameCamera2::SnapToSafetySetNextMode() { PXCamera::SnapToSafetySetNextMode(); }
void GameCamera2::WallSlideUpdate(const QEVector3& desired) { PXCamera::WallSlideUpdate(desired); }
