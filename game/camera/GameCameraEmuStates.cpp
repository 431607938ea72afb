// The overlay state machine, its table, and the player-control overlays:
// the player's own turning and tilting, auto-centring, and the distance
// changed by stick or triggers.
#include "game/camera/GameCamera2.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "engine/core/QEString.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "game/camera/GameCameraTools.h"

namespace {

typedef GameCamera2 C;

// The rate the released stick's memory coasts down at, and where it is cut.
const float kStickMemoryRate = 9.1f;
const float kStickMemoryCut = 0.05f;
// Pitch margins of the player's tilt (away from straight up and down).
const float kPitchMargin = 0.19634955f; // 11.25 degrees
const float kSteepPitchMargin = 0.25f * QE_PI;
// Auto-centre: the wait after it is switched on, its spring and top speed.
const float kAutoCenterDelay = 1.5f;
const float kAutoCenterOmega = 1.2f;
const float kAutoCenterMaxSpeed = 0.5f;
// Distance by stick: the share of the reference speed, the steps the
// spline's length is measured in.
const float kDeltaTimeRate = 0.333f;
const int kSplineLengthSteps = 50;

const GameCameraEmuStateDescriptor gEmuStates[GameCameraEmuStateMachine::ROW_COUNT] = {
    {"PlayerAdjust", GC2EMU_PLAYER_ADJUST, MSG_GC2_PLAYER_ADJUST_ON, MSG_GC2_PLAYER_ADJUST_OFF, nullptr,
     &C::PlayerAdjustExit, &C::PlayerAdjustUpdate, 0},
    {"HoldCurrentDirection", GC2EMU_HOLD_CURRENT_DIRECTION, MSG_GC2_HOLD_CURRENT_DIRECTION_ON,
     MSG_GC2_HOLD_CURRENT_DIRECTION_OFF, nullptr, nullptr, &C::HoldCurrentDirectionUpdate, 0},
    {"HoldGivenDirection", GC2EMU_HOLD_GIVEN_DIRECTION, MSG_GC2_HOLD_GIVEN_DIRECTION_ON,
     MSG_GC2_HOLD_GIVEN_DIRECTION_OFF, &C::HoldGivenDirectionEnter, nullptr, &C::HoldGivenDirectionUpdate, 0},
    {"SmoothToDirection", GC2EMU_SMOOTH_TO_DIRECTION, MSG_GC2_SMOOTH_TO_DIRECTION_ON, MSG_GC2_SMOOTH_TO_DIRECTION_OFF,
     nullptr, nullptr, &C::SmoothToDirectionUpdate, 0},
    {"AutoCenter", GC2EMU_AUTO_CENTER, MSG_GC2_AUTO_CENTER_ON, MSG_GC2_AUTO_CENTER_OFF, &C::AutoCenterEnter, nullptr,
     &C::AutoCenterUpdate, 0},
    {"Glide", GC2EMU_GLIDE, MSG_GC2_GLIDE_ON, MSG_GC2_GLIDE_OFF, &C::GlideEnter, &C::GlideExit, &C::GlideUpdate,
     GC2EMU_SPLINE_OVERRIDE | GC2EMU_VOLUME_OVERRIDE},
    {"Launch", GC2EMU_LAUNCH, MSG_GC2_LAUNCH_ON, MSG_GC2_LAUNCH_OFF, &C::LaunchEnter, &C::LaunchExit, &C::LaunchUpdate,
     0},
    {"SmoothBehindHero", GC2EMU_SMOOTH_BEHIND_HERO, MSG_GC2_SMOOTH_BEHIND_HERO_ON, MSG_GC2_SMOOTH_BEHIND_HERO_OFF,
     nullptr, nullptr, &C::SmoothBehindHeroUpdate, GC2EMU_SPLINE_OVERRIDE | GC2EMU_VOLUME_OVERRIDE},
    {"Climb", GC2EMU_CLIMB, MSG_GC2_CLIMB_ON, MSG_GC2_CLIMB_OFF, &C::ClimbEnter, &C::ClimbExit, &C::ClimbUpdate, 0},
    {"PitchOffset", GC2EMU_PITCH_OFFSET, MSG_GC2_PITCH_OFFSET_ON, MSG_GC2_PITCH_OFFSET_OFF, &C::PitchOffsetEnter,
     &C::PitchOffsetExit, &C::PitchOffsetUpdate, 0},
    {"ClimbTreeOverride", GC2EMU_CLIMB_TREE_OVERRIDE, MSG_GC2_CLIMB_TREE_ON, MSG_GC2_CLIMB_TREE_OFF,
     &C::ClimbTreeOverrideEnter, &C::ClimbTreeOverrideExit, &C::ClimbTreeOverrideUpdate, 0},
    {"SplineOverride", GC2EMU_SPLINE_OVERRIDE, MSG_GC2_SPLINE_OVERRIDE_ON, MSG_GC2_SPLINE_OVERRIDE_OFF,
     &C::SplineOverrideEnter, &C::SplineOverrideExit, &C::SplineOverrideUpdate, GC2EMU_AUTO_CENTER},
    {"Helicopter", GC2EMU_HELICOPTER, MSG_GC2_HELICOPTER_ON, MSG_GC2_HELICOPTER_OFF, &C::HelicopterEnter,
     &C::HelicopterExit, &C::HelicopterUpdate, 0},
    {"JetRadizu", GC2EMU_JET_RADIZU, MSG_GC2_JET_RADIZU_ON, MSG_GC2_JET_RADIZU_OFF, &C::JetRadizuEnter,
     &C::JetRadizuExit, &C::JetRadizuUpdate, 0},
    {"ShadowRadizuShoot", GC2EMU_SHADOW_RADIZU_SHOOT, MSG_GC2_SHADOW_RADIZU_SHOOT_ON, MSG_GC2_SHADOW_RADIZU_SHOOT_OFF,
     &C::ShadowRadizuShootEnter, &C::ShadowRadizuShootExit, &C::ShadowRadizuShootUpdate,
     GC2EMU_SPLINE_OVERRIDE | GC2EMU_VOLUME_OVERRIDE},
    {"LandVehicle", GC2EMU_LAND_VEHICLE, MSG_GC2_LAND_VEHICLE_ON, MSG_GC2_LAND_VEHICLE_OFF, &C::LandVehicleEnter,
     &C::LandVehicleExit, &C::LandVehicleUpdate, 0},
    {"AirVehicle", GC2EMU_AIR_VEHICLE, MSG_GC2_AIR_VEHICLE_ON, MSG_GC2_AIR_VEHICLE_OFF, &C::AirVehicleEnter,
     &C::AirVehicleExit, &C::AirVehicleUpdate, 0},
    {"VolumeOverride", GC2EMU_VOLUME_OVERRIDE, MSG_GC2_VOLUME_OVERRIDE_ON, MSG_GC2_VOLUME_OVERRIDE_OFF,
     &C::VolumeOverrideEnter, &C::VolumeOverrideExit, &C::VolumeOverrideUpdate, GC2EMU_AUTO_CENTER},
    // Bit 0: never active, and its ids 0 are never taken for overlay ids.
    {nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0},
};

} // namespace

const GameCameraEmuStateDescriptor* GameCamera2::GetEmuStateTable(int* rowCount) {
    if (rowCount) {
        *rowCount = GameCameraEmuStateMachine::ROW_COUNT;
    }
    return gEmuStates;
}

// ================================================================ machine

void GameCameraEmuStateMachine::Init(GameCamera2* camera, const GameCameraEmuStateDescriptor* descriptors,
                                     int count) {
    pDescriptors = descriptors;
    rowCount = descriptors && count > 0 ? count : 0;
    activeMask = disabledMask = 0;
    names[0] = '\0';
    ClearData(camera);
}

void GameCameraEmuStateMachine::ClearData(GameCamera2* camera) {
    for (int i = 0; i < rowCount; i++) {
        if (IsStateActive(&pDescriptors[i], false)) {
            DeactivateState(&pDescriptors[i], camera);
        }
    }
}

bool GameCameraEmuStateMachine::IsStateActive(const GameCameraEmuStateDescriptor* row, bool checkDisabled) const {
    if (!row || !(activeMask & row->bit)) {
        return false;
    }
    return !checkDisabled || !(disabledMask & row->bit);
}

bool GameCameraEmuStateMachine::IsStateActive(u32 bit, bool checkDisabled) const {
    return IsStateActive(GetDescriptor(bit), checkDisabled);
}

void GameCameraEmuStateMachine::ActivateState(const GameCameraEmuStateDescriptor* row, GameCamera2* camera) {
    if (!row) {
        return;
    }
    if (IsStateActive(row, false)) {
        PXCameraDebug::LogWarning(
            Str_Printf("The emu state %s is already active. Can't Activate. Returning", row->name ? row->name : ""));
        return;
    }
    activeMask |= row->bit;
    SetDisabledStates();
    // A state switched on under one that disables it starts without an
    // Enter, and later resumes its updates without one either.
    if (row->enter && camera && IsStateActive(row, true)) {
        (camera->*row->enter)();
    }
}

void GameCameraEmuStateMachine::DeactivateState(const GameCameraEmuStateDescriptor* row, GameCamera2* camera) {
    if (!row) {
        return;
    }
    if (!IsStateActive(row, false)) {
        PXCameraDebug::LogWarning(
            Str_Printf("The emu state %s is not active. Can't Deactivate. Returning", row->name ? row->name : ""));
        return;
    }
    if (row->exit && camera && IsStateActive(row, true)) {
        (camera->*row->exit)();
    }
    activeMask &= ~row->bit;
    SetDisabledStates();
}

void GameCameraEmuStateMachine::SetDisabledStates() {
    u32 mask = 0;
    for (int i = 0; i < rowCount; i++) {
        if (IsStateActive(&pDescriptors[i], false)) {
            mask |= pDescriptors[i].disableMask;
        }
    }
    disabledMask = mask;
}

void GameCameraEmuStateMachine::UpdateStates(GameCamera2* camera) {
    if (!camera) {
        return;
    }
    for (int i = 0; i < rowCount; i++) {
        const GameCameraEmuStateDescriptor* row = &pDescriptors[i];
        if (row->update && IsStateActive(row, true)) {
            (camera->*row->update)();
        }
    }
}

bool GameCameraEmuStateMachine::HandleGameCameraMessage(GameCamera2* camera, int id) {
    // All activate ids before any deactivate id: a table may give one id both
    // roles in different rows.
    for (int i = 0; i < rowCount; i++) {
        if (pDescriptors[i].bit && pDescriptors[i].activateId == id) {
            ActivateState(&pDescriptors[i], camera);
            return true;
        }
    }
    for (int i = 0; i < rowCount; i++) {
        if (pDescriptors[i].bit && pDescriptors[i].deactivateId == id) {
            DeactivateState(&pDescriptors[i], camera);
            return true;
        }
    }
    return false;
}

bool GameCameraEmuStateMachine::IsEmuStateMessage(int id) const {
    for (int i = 0; i < rowCount; i++) {
        if (pDescriptors[i].bit && (pDescriptors[i].activateId == id || pDescriptors[i].deactivateId == id)) {
            return true;
        }
    }
    return false;
}

int GameCameraEmuStateMachine::GetActiveStateCount() const {
    int n = 0;
    for (int i = 0; i < rowCount; i++) {
        n += IsStateActive(&pDescriptors[i], false) ? 1 : 0;
    }
    return n;
}

const char* GameCameraEmuStateMachine::GetActiveStateNames() {
    static const char kPrefix[] = "EmuState_";
    const size_t prefixLength = sizeof(kPrefix) - 1;
    names[0] = '\0';
    size_t used = 0;
    for (int i = 0; i < rowCount; i++) {
        const GameCameraEmuStateDescriptor* row = &pDescriptors[i];
        if (!IsStateActive(row, false)) {
            continue;
        }
        const char* name = row->name ? row->name : "";
        if (strncmp(name, kPrefix, prefixLength) == 0) {
            name += prefixLength;
        }
        // A list longer than the buffer is cut short, never overrun.
        const int n = snprintf(names + used, sizeof(names) - used, used ? " %s" : "%s", name);
        if (n < 0) {
            break;
        }
        used += (size_t)n;
        if (used >= sizeof(names) - 1) {
            break;
        }
    }
    return names[0] ? names : "(none)";
}

const GameCameraEmuStateDescriptor* GameCameraEmuStateMachine::GetDescriptor(u32 bit) const {
    for (int i = 0; i < rowCount; i++) {
        if (pDescriptors[i].bit == bit) {
            return &pDescriptors[i];
        }
    }
    return nullptr;
}

const GameCameraEmuStateDescriptor* GameCameraEmuStateMachine::GetDescriptorAtIndex(int i) const {
    return i >= 0 && i < rowCount ? &pDescriptors[i] : nullptr;
}

// ================================================================ camera side

void GameCamera2::EmuStatesMessage(QEMessage* msg) {
    if (!msg || !pEmuStates || !pStateRequests || !pEmuStates->IsEmuStateMessage(msg->id)) {
        return;
    }
    // Once a frame: a second switch of the same state would only be refused
    // (already active) or undo the first.
    if (pStateRequests->IsRequestAlreadyStored(msg->id)) {
        PXCameraDebug::LogWarning(Str_Printf("The emuState message %d is already stored. Not storing again", msg->id));
        return;
    }
    // A full queue refuses the id (and logs it); the count is left alone.
    pStateRequests->Add(msg->id);
}

void GameCamera2::EmuStatesUpdate() {
    if (pEmuStates && (GetMainUserFlags() & GC2USER_ALLOW_STATE_EMU)) {
        pEmuStates->UpdateStates(this);
    }
}

bool GameCamera2::PlayerRotatedCamera() {
    if (bPlayerRotated) {
        return true;
    }
    const float r = nearHeroRadius;
    return (pHeroData->GetPos() - lastStickUsePos).Dot() <= r * r;
}

bool GameCamera2::PlayerAdjustedDeltaTime() {
    const float r = nearHeroRadius;
    return (pHeroData->GetPos() - lastDistanceChangePos).Dot() <= r * r;
}

// ---------------------------------------------------------------- player adjust

void GameCamera2::PlayerAdjustUpdate() {
    const float dt = gUpdateTimeDelta;
    CameraData* settings = GameCamera_Settings();
    // The camera runs the reference distance a second along its circle: the
    // radians of this frame, held at pi a second close in (a zero delta is as
    // close in as it gets).
    const float limit = QE_PI * dt;
    const float length = pDelta->GetCurrentDeltaVector().Magnitude();
    float s = length > 0.0f ? GetDescriptor()->playerAdjustReferenceDistance / length * dt : limit;

    const PXInput* input = GetInput();
    float x = 0.0f, y = 0.0f;
    if (input) {
        if (controlAxisBits & 1) {
            x = WallSlideGetScaledJoyX(input->rightStickX);
        }
        y = input->rightStickY;
    }
    if (x != 0.0f || y != 0.0f) {
        rotateReference = lastStickUsePos = pHeroData->GetPos();
        if (controlAxisBits & 2) {
            bPlayerRotated = 1;
        }
    }
    // A released stick lets the turn coast down instead of stopping dead.
    if (x == 0.0f) {
        stickMemory = PXMath_Dampen(stickMemory, kStickMemoryRate, dt);
        if (fabsf(stickMemory) <= kStickMemoryCut) {
            stickMemory = 0.0f;
        }
        x = stickMemory;
    } else {
        stickMemory = x;
    }

    if (WallSlideIsCloseToHero()) {
        s = limit;
    }
    const float turn = GameCamera_Clamp(x * s * settings->GetPlayerRotateYawMultiplier(), -limit, limit);
    if (turn != 0.0f) {
        yawDelta += turn;
        if (controlAxisBits & 2) {
            statusBits2 |= GC2STATUS2_STICK_MOVED_CAMERA;
        }
    }

    PXCameraDeltaAdjustTarget& adjust = pDelta->GetAdjustTarget();
    bool bAdjustSet = false;
    if ((controlAxisBits & 2) && y != 0.0f && GetDeltaJoyY() == 0.0f) {
        if (GetFloorCR() && y < 0.0f) {
            // On the floor the camera cannot go lower: the look-at point rises
            // instead, unless it is held against a wall.
            if (!(statusBits2 & GC2STATUS2_WALL_SLIDE_CUSTOM_DELTA) && !GetWallCR()) {
                adjust.Set(-y * (adjust.maximum - adjust.minimum), false);
                bAdjustSet = true;
            }
        } else if (adjust.GetCurrent() < 10.0f) {
            const float margin = bSteepPitch ? kSteepPitchMargin : kPitchMargin;
            const float pitch = GetSafePitch(y * s * settings->GetPlayerRotatePitchMultiplier() + GetPitch(), margin);
            pDelta->UseDynamicSpline(true, pitch, 0.0f);
        }
    }
    if (!bAdjustSet) {
        adjust.Set(0.0f, false);
    }
    if ((controlAxisBits & 2) && PlayerRotatedCamera()) {
        ClearFloorPitchPermission();
    }
}

void GameCamera2::PlayerAdjustExit() {
    stickMemory = 0.0f;
    pDelta->GetAdjustTarget().Set(0.0f, false);
    pDelta->UseIdealSpline(5.0f);
}

// ---------------------------------------------------------------- auto-centre

void GameCamera2::AutoCenterEnter() {
    autoCenterSwingSpeed = 0.0f;
    autoCenterDelay = kAutoCenterDelay;
    bAutoCenterVisibleTargetLatch = bVisibleTargetActive ? 1 : 0;
    bAutoCenterPlayerRotatedLatch = PlayerRotatedCamera() ? 1 : 0;
}

void GameCamera2::AutoCenterUpdate() {
    // Once the player has turned the camera, or the camera had to swing round
    // an obstacle, it is left where it is until auto-centre starts again.
    if (bVisibleTargetActive) {
        bAutoCenterVisibleTargetLatch = 1;
    }
    if (PlayerRotatedCamera()) {
        bAutoCenterPlayerRotatedLatch = 1;
    }
    if (!GameCamera_Settings()->GetEnableAutoCenter() || bAutoCenterVisibleTargetLatch ||
        bAutoCenterPlayerRotatedLatch || GetCurrentLockOnProp()) {
        return;
    }
    const float dt = gUpdateTimeDelta;
    if (autoCenterDelay > 0.0f) {
        autoCenterDelay = autoCenterDelay > dt ? autoCenterDelay - dt : 0.0f;
    }
    if (autoCenterDelay > 0.0f) {
        return;
    }
    const float heroYaw = PXMath_GetYaw(pHeroData->GetDir());
    autoCenterSwingSpeed = GameCamera_Clamp(
        GetSwingVelocity(GetYaw() + QE_PI, heroYaw + QE_PI, autoCenterSwingSpeed, kAutoCenterOmega),
        -kAutoCenterMaxSpeed, kAutoCenterMaxSpeed);
    yawDelta += autoCenterSwingSpeed * dt;
}

// ---------------------------------------------------------------- distance

float GameCamera2::GetDeltaJoyY() {
    if (!pDelta || pDelta->GetIdealSpline().GetStages().bClampTimeMovement) {
        return 0.0f;
    }
    const PXInput* input = GetInput();
    if (!input) {
        return 0.0f;
    }
    if ((deltaTimeAdjustBits & 2) && input->rightStickY != 0.0f) {
        return input->rightStickY;
    }
    if (deltaTimeAdjustBits & 1) {
        // The first two mapped controls: closer, then further.
        if (input->controls[ZU_UP] >= PXINPUT_PRESS_THRESHOLD) {
            return 1.0f;
        }
        if (input->controls[ZU_DOWN] >= PXINPUT_PRESS_THRESHOLD) {
            return -1.0f;
        }
    }
    return 0.0f;
}

void GameCamera2::DeltaUpdate() {
    const float j = GetDeltaJoyY();
    deltaJoyY = j;
    if (j != 0.0f) {
        lastDistanceChangePos = pHeroData->GetPos();
        // The reference speed along the spline, in time: a spline of no
        // length has nowhere to move.
        const float length = pDelta->GetCurrentSpline().GetLength(kSplineLengthSteps);
        if (length > 0.0f) {
            const float move = -j * GetDescriptor()->playerAdjustReferenceDistance *
                               GameCamera_Settings()->GetRotateSpeed() * gUpdateTimeDelta;
            pDelta->SetTime(pDelta->GetTime() + kDeltaTimeRate * move / length, 0.0f);
        }
    }
    // Then the framework's step, which reads the same input through
    // GetDeltaJoyY and moves the time by it once more.
    PXCamera::DeltaUpdate();
}

float GameCamera2::GetDefaultDeltaTime() { return GameCamera_Settings()->GetCameraSplineTime(); }

const char* GameCamera2::GetGameStateName() { return pEmuStates ? pEmuStates->GetActiveStateNames() : "(none)"; }
