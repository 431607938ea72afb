// The overlay states of what the hero rides or operates: a helicopter ride
// with a fixed view direction, the jet mech's glide and bomb drop, aiming
// the mech's gun, land vehicles and aircraft. The mech and the vehicles
// switch them on and off and send their data every frame; the camera keeps
// it in storage for the frame.
#include "game/camera/GameCamera2.h"

#include <math.h>

#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "game/camera/GameCameraTools.h"

namespace {

const float kDegrees45 = 0.25f * QE_PI;
// The jet mech: the wait in jet flight before the glide, the pitch rate.
const float kJetGlideWait = 0.2f;
const float kJetPitchRate = 2.0f;
// Aiming: the turn toward the aim, the pitch rate, and the look-at point's
// range while aiming (the default's is 0..150).
const float kShootYawRate = 7.0f;
const float kShootPitchRate = 5.0f;
const float kShootAdjustTargetMax = 250.0f;
const float kDefaultAdjustTargetMax = 150.0f;
// While a vehicle runs, a stick use holds the camera back until the hero
// has gone this far from where it was.
const float kVehicleNearHeroRadius = 50.0f;
// The land vehicle: how long a change of direction must last, and the
// forward speed that ends a reverse.
const float kReverseHoldTime = 0.3f;
const float kForwardSpeed = 100.0f;
const float kAirVehicleTurnRate = 1.0f;

} // namespace

// ---------------------------------------------------------------- helicopter

void GameCamera2::HelicopterEnter() {
    const HelicopterCameraEnterMessage* m = pMessageStorage->Get<HelicopterCameraEnterMessage>(MSG_GC2_HELICOPTER_ON);
    helicopterDirection = m ? m->value : QEVector3{};
    SetForceDirection(helicopterDirection);
    activeUserFlags &= ~(u32)PXCAMUSER_VISIBLE_TARGET;
}

void GameCamera2::HelicopterUpdate() {
    // A state earlier in the table that forced its own direction keeps it.
    if (!forceDirection.IsZero()) {
        return;
    }
    activeUserFlags &= ~(u32)(PXCAMUSER_VISIBLE_TARGET | PXCAMUSER_SNAP_TO_SAFETY);
    ClearFloorPitchPermission();
    SetForceDirection(helicopterDirection);
}

void GameCamera2::HelicopterExit() {
    // Only what the main state has: a state without them keeps without.
    activeUserFlags |= GetMainUserFlags() & (u32)(PXCAMUSER_VISIBLE_TARGET | PXCAMUSER_SNAP_TO_SAFETY);
}

// ---------------------------------------------------------------- jet mech

void GameCamera2::JetRadizuEnter() {
    bJetRadizuGlide = 0;
    jetRadizuGlideTimer = -1.0f;
    bJetRadizuBombing = 0;
}

void GameCamera2::JetRadizuExit() {
    // Only a glide or a bomb drop took the pitch away from the ideal one.
    if (bJetRadizuGlide || bJetRadizuBombing) {
        pDelta->UseDynamicSpline(true, pDelta->GetIdealPitch(), kJetPitchRate);
    }
    JetRadizuEnter();
}

void GameCamera2::JetRadizuUpdate() {
    if (!pHeroData->IsInAir()) {
        JetRadizuExit();
        return;
    }
    const JetRadizuCameraUpdateDataMessage* m =
        pMessageStorage->Get<JetRadizuCameraUpdateDataMessage>(MSG_GC2_JET_RADIZU_UPDATE);
    const u8 flags = m ? m->value : 0;
    if (!(flags & GC2JET_FLIGHT)) {
        jetRadizuGlideTimer = -1.0f;
        bJetRadizuGlide = 0;
    } else if (jetRadizuGlideTimer == -1.0f) {
        jetRadizuGlideTimer = kJetGlideWait;
        bJetRadizuGlide = 0;
    }
    bJetRadizuBombing = (flags & GC2JET_BOMB_DROP) ? 1 : 0;
    if (jetRadizuGlideTimer > 0.0f) {
        const float dt = gUpdateTimeDelta;
        jetRadizuGlideTimer = jetRadizuGlideTimer > dt ? jetRadizuGlideTimer - dt : 0.0f;
        if (jetRadizuGlideTimer == 0.0f) {
            bJetRadizuGlide = 1;
        }
    }
    if (bJetRadizuGlide) {
        GlideSetYawOffset();
    }
    const float pitch = bJetRadizuBombing ? GC_JETRADIZU_DROP_BOMB_PITCH
                        : bJetRadizuGlide ? kDegrees45
                                          : pDelta->GetIdealPitch();
    pDelta->UseDynamicSpline(true, pitch, kJetPitchRate);
    ClearFloorPitchPermission();
}

// ---------------------------------------------------------------- mech aim

void GameCamera2::ShadowRadizuShootEnter() {
    PXCameraDeltaAdjustTarget& adjust = pDelta->GetAdjustTarget();
    adjust.minimum = 0.0f;
    adjust.maximum = kShootAdjustTargetMax;
}

void GameCamera2::ShadowRadizuShootExit() {
    PXCameraDeltaAdjustTarget& adjust = pDelta->GetAdjustTarget();
    adjust.minimum = 0.0f;
    adjust.maximum = kDefaultAdjustTargetMax;
}

void GameCamera2::ShadowRadizuShootUpdate() {
    const ShadowRadizuShootCameraUpdateDataMessage* m =
        pMessageStorage->Get<ShadowRadizuShootCameraUpdateDataMessage>(MSG_GC2_SHADOW_RADIZU_SHOOT_UPDATE);
    if (!m) {
        return;
    }
    ClearFloorPitchPermission();
    yawDelta += GetSmoothedAngleOffset(GetYaw() + QE_PI, PXMath_GetYaw(m->value) + QE_PI, kShootYawRate);
    ShadowRadizuShootSetPitch(PXMath_GetPitch(m->value));
}

void GameCamera2::ShadowRadizuShootSetPitch(float pitch) {
    const float goal = pitch + GC_SHADOW_RADIZU_SHOOT_ADJUST_PITCH;
    PXCameraDeltaAdjustTarget& adjust = pDelta->GetAdjustTarget();
    if (GetFloorCR()) {
        // The camera cannot sink into the floor to look up along the aim:
        // the look-at point rises by what the pitch would have moved it.
        const QEVector3 position = GetPosition();
        const QEVector3 target = GetUpdatedTarget() - QEVector3{0.0f, adjust.GetCurrent(), 0.0f, 0.0f};
        const float h = GetXZMag(position, target);
        const float c = PXMath_GetPitch(target - position);
        const float lift = 2.0f * (h * cosf(c) - h * cosf(goal));
        if (lift > 0.0f) {
            adjust.Set(lift, false);
            return;
        }
        adjust.Set(0.0f, false);
    }
    pDelta->UseDynamicSpline(true, goal, kShootPitchRate);
}

// ---------------------------------------------------------------- land vehicle

void GameCamera2::LandVehicleEnter() {
    SimpleMessage(MSG_CAMERA_DRAG_DISABLE);
    nearHeroRadius = kVehicleNearHeroRadius;
    bLandVehicleReversing = bLandVehicleReverseCandidate = 0;
    landVehicleReverseTimer = 0.0f;
}

void GameCamera2::LandVehicleExit() {
    SimpleMessage(MSG_CAMERA_DRAG_ENABLE);
    nearHeroRadius = GetDescriptor()->nearHeroRadius;
}

void GameCamera2::LandVehicleUpdate() {
    if (PlayerRotatedCamera()) {
        return;
    }
    const float dt = gUpdateTimeDelta;
    const float yaw = GetYaw();
    const float h = PXMath_GetYaw(pHeroData->GetDir());
    float turn;
    if (!LandVehicleIsReversing()) {
        turn = GetSmoothedAngleOffset(yaw + QE_PI, h + QE_PI, GC_LAND_VEHICLE_VELOCITY_DAMPEN_FACTOR);
        // Never more than the largest offset from straight behind.
        const float a = PXMath_GetSmallestAngle(h + QE_PI, yaw + QE_PI + yawDelta + turn);
        if (a < -GC_LAND_VEHICLE_MAX_YAW_OFFSET || a > GC_LAND_VEHICLE_MAX_YAW_OFFSET) {
            const float edge = GameCamera_Clamp(a, -GC_LAND_VEHICLE_MAX_YAW_OFFSET, GC_LAND_VEHICLE_MAX_YAW_OFFSET);
            turn = -PXMath_GetSmallestAngle(h + QE_PI + edge, yaw + QE_PI);
        }
    } else {
        // Round to look the way the vehicle is going.
        turn = GetSmoothedAngleOffset(yaw + QE_PI, h, GC_LAND_VEHICLE_VELOCITY_DAMPEN_FACTOR);
    }
    const float limit = GC_LAND_VEHICLE_MAX_YAW_OFFSET_SPEED * dt;
    yawDelta += GameCamera_Clamp(turn, -limit, limit);
}

bool GameCamera2::LandVehicleIsReversing() {
    const float dt = gUpdateTimeDelta;
    const LandVehicleCameraUpdateDataMessage* m =
        pMessageStorage->Get<LandVehicleCameraUpdateDataMessage>(MSG_GC2_LAND_VEHICLE_UPDATE);
    const bool reversing = m && m->bReversing;
    const float hold = kReverseHoldTime + dt;
    if (!bLandVehicleReverseCandidate && reversing) {
        bLandVehicleReverseCandidate = 1;
        landVehicleReverseTimer = hold;
    } else if (bLandVehicleReverseCandidate && !reversing) {
        QEVector3 moved = pHeroData->GetPos() - pHeroData->GetPrevPos();
        moved.y = 0.0f;
        QEVector3 facing = pHeroData->GetDir();
        facing.y = 0.0f;
        if (moved.Dot() > (kForwardSpeed * dt) * (kForwardSpeed * dt) && moved.Dot(facing) > 0.0f) {
            bLandVehicleReverseCandidate = 0;
            landVehicleReverseTimer = hold;
        }
    }
    if (landVehicleReverseTimer > 0.0f) {
        landVehicleReverseTimer = landVehicleReverseTimer > dt ? landVehicleReverseTimer - dt : 0.0f;
        if (landVehicleReverseTimer == 0.0f) {
            bLandVehicleReversing = bLandVehicleReverseCandidate;
        }
    }
    return bLandVehicleReversing != 0;
}

// ---------------------------------------------------------------- air vehicle

void GameCamera2::AirVehicleEnter() {
    nearHeroRadius = kVehicleNearHeroRadius;
    airVehicleTurnRate = kAirVehicleTurnRate;
}

void GameCamera2::AirVehicleUpdate() {
    if (PlayerRotatedCamera()) {
        return;
    }
    const AirVehicleCameraUpdateDataMessage* m =
        pMessageStorage->Get<AirVehicleCameraUpdateDataMessage>(MSG_GC2_AIR_VEHICLE_UPDATE);
    airVehicleTurnRate = m ? m->value : kAirVehicleTurnRate;
    yawDelta += GetSmoothedAngleOffset(GetYaw() + QE_PI, PXMath_GetYaw(pHeroData->GetDir()) + QE_PI,
                                       airVehicleTurnRate);
}
