// The mech afloat and diving: the WaterSurface and UnderWater states, the
// steering under water and the entry splash.
#include <math.h>

#include "engine/collision/QECollision.h"
#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "framework/PXWaterVolume.h"
#include "game/actors/CharacterServices.h"
#include "game/camera/PXCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/mech/Radizu.h"

namespace {

// Moves the mech in water by steering its velocity directly, with gravity switched off while it is
// afloat or submerged. On the surface it alternates between resting and swimming and is held at
// swimWaterDepth. A dive sinks it, then lets it drift or stroke under the driver's steering until
// it comes near the surface and rises. Both states run on subMode, whose set-up is done on the
// first pass after bSubModeEntered is raised, so the two must be written together. The splash code
// works apart from the states, from the previous and current positions and the falling speed.
enum {
    SUBMODE_SURFACE_IDLE = 7,
    SUBMODE_SURFACE_SWIM = 8,
    SUBMODE_DIVE_IN = 9,
    SUBMODE_DRIFT = 10,
    SUBMODE_STROKE = 11,
    SUBMODE_SURFACING = 12,
};

constexpr int kMaxStrokeLevel = 2; // UNDERWATER_MAX_SPEED_LEVEL
constexpr float kStrokeSpeed = 1200.0f;
// The dive settles below kSurfacingDepth on purpose: at 210 the drift that follows does not meet
// its under-130 test, so the mech does not surface at once.
constexpr float kDiveDepth = 210.0f;
constexpr float kDiveRay = 100.0f;
constexpr float kSurfacingDepth = 130.0f;
constexpr float kSplashDepth = 20.0f;
constexpr int kSplashSound = 9;
constexpr float kPi = 3.14159265f;

// Never returns 0, so a stroke begun from rest still has level 1 and a speed to build up to.
int ClampLevel(int v) { return v < 1 ? 1 : (v > kMaxStrokeLevel ? kMaxStrokeLevel : v); }

} // namespace

// ---------------------------------------------------------------- WaterSurface

void Radizu::WaterSurfaceEnter() {
    if (bUseRadizuCameraDistances) {
        SendCamera(1179);
    }
    bOnGround = false;
    // Height is governed by the damped vertical velocity in WaterSurfaceUpdate, which gravity
    // would fight. WaterSurfaceExit has to restore it.
    gravity = 0.0f;
    subMode = SUBMODE_SURFACE_IDLE;
    bSubModeEntered = true;
    SendCamera(1121);
}

void Radizu::WaterSurfaceUpdate() {
    RadizuDescriptor* d = GetDesc();
    const float dt = gUpdateTimeDelta;
    if (subMode == SUBMODE_SURFACE_IDLE) {
        if (bSubModeEntered) {
            bSubModeEntered = false;
            SetAnimRadizu(d->anims.anims[RadizuAnims::SURFACE_IDLE], 0.4f, d->surfaceIdleSpeed, true);
            Stop();
            SendCamera(1121);
        }
        if (StickMoved()) {
            subMode = SUBMODE_SURFACE_SWIM;
            bSubModeEntered = true;
        }
    } else {
        if (bSubModeEntered) {
            bSubModeEntered = false;
            SetDesiredVelocityVertical(0.0f, kStopAccel);
            SendCamera(1122);
        }
        if (StickMoved()) {
            const float scale = GetSpeedScale() * ExtraSpeedScale();
            // Called on each update so that the playback rate follows the current speed scale,
            // which also scales the velocity below.
            SetAnimRadizu(d->anims.anims[RadizuAnims::SURFACE_SWIM], 0.4f, d->surfaceSwimSpeed * scale, false);
            const float yaw = GetJoyYaw();
            // The stick's yaw reversed, as on the ground; the mech turns to face it.
            const QEVector3 dir = -PXMath_GetDirection(yaw);
            YawTowards(dir, 12.0f);
            SetDesiredVelocityHoriz(dir * (360.0f * d->moveSpeedScale * scale), 2000.0f);
        } else {
            subMode = SUBMODE_SURFACE_IDLE;
            bSubModeEntered = true;
        }
    }
    float depth = 0.0f;
    const bool bInWater = InWaterDepth(&depth);
    if (bInWater) {
        // The offset is zero when depth equals swimWaterDepth, so the mech bobs to that depth and
        // rests there. Out of water the vertical velocity is left alone and the Fall transition
        // below takes over.
        const float vy = PXMath_CriticalDamp(0.0f, depth - d->swimWaterDepth, velocity.y, 9.0f, dt);
        SetDesiredVelocityVertical(vy, kStopAccel);
    }
    // Levels the roll against straight up, since there is no floor normal to follow while afloat.
    UpdateRollAccordingToFloorNormal(QEVector(0.0f, 1.0f, 0.0f), d->maxGroundRoll, 9.0f);
    bool bDive = false;
    if (d->bCanSwimUnderWater && Pressed(ZU_BITE)) {
        const QEVector3 pos = GetPos();
        QECollisionResult r;
        r.Init();
        // Diving needs clear space: anything the ray meets within 100 units below refuses it, so
        // the mech does not dive into a shallow bed.
        bDive = !QECollision_RayCollide(pos, pos - QEVector(0.0f, kDiveRay, 0.0f), &r, (QECollisionMode)1, 512);
    }
    // The 5 unit margin stops flicker between swimming and walking. With a swimWaterDepth of 100,
    // swimming starts above 100 but walking resumes only below 95, and only with a floor
    // underfoot.
    TryChangeState(collision.HasHitFloor() && bInWater && depth < d->swimWaterDepth - 5.0f, STATE_MOVE, -1) ||
        TryChangeState(bDive, STATE_UNDER_WATER, -1) || TryChangeState(!bInWater, STATE_FALL, -1) ||
        JumpTransition() || FinishTransition();
}

void Radizu::WaterSurfaceExit() {
    // JumpEnter does not set gravity itself, so without this a jump from the surface would never
    // come down.
    gravity = 2700.0f;
    SendCamera(1122);
}

// ---------------------------------------------------------------- UnderWater

void Radizu::UnderWaterEnter() {
    bOnGround = false;
    bHurtInDeepWater = false;
    gravity = 0.0f;
    strokeLevel = 0;
    strokeReleaseTimer = 0.0f;
    // A state argument of zero or more picks the starting sub-mode, for example 10 for drift. The
    // transitions in this code pass -1, which starts with the dive.
    subMode = stateArgument >= 0 ? stateArgument : SUBMODE_DIVE_IN;
    bSubModeEntered = true;
    SendCamera(1142);
    if (bUseRadizuCameraDistances) {
        SendCamera(1193);
    }
}

void Radizu::ProcessUnderWater() {
    RadizuDescriptor* d = GetDesc();
    const float dt = gUpdateTimeDelta;
    PXInput* in = GetInput();
    const float sx = in ? in->leftStickX : 0.0f, sy = in ? in->leftStickY : 0.0f;
    // Full stick turns the target by half a circle per second, and the pitch target by 60 degrees
    // per second within minPitch and maxPitch. The rotation only eases towards these targets, so
    // the mech lags behind the stick.
    yawTarget = PXMath_NormaliseAngle(yawTarget - dt * kPi * sx);
    float p = pitchTarget + dt * (kPi / 3.0f) * sy;
    pitchTarget = p < d->minPitch ? d->minPitch : (p > d->maxPitch ? d->maxPitch : p);
    movement.rotation.z = PXMath_SmoothToAngle(movement.rotation.z, 0.0f, 6.0f, dt);
    movement.rotation.y = PXMath_SmoothToAngle(movement.rotation.y, yawTarget, 6.0f, dt);
    movement.rotation.x = PXMath_SmoothToAngle(movement.rotation.x, pitchTarget, 6.0f, dt);
    // The heading comes from the eased rotation, not from the targets, so the mech travels the way
    // it visibly points.
    const float yaw = movement.rotation.y, pitch = movement.rotation.x;
    // Where the mech's matrix faces: a positive pitch (the dive's) heads down.
    const QEVector3 dir = PXMath_GetDirection(yaw, pitch);
    SetDesiredVelocity(dir * (swimSpeed * GetSpeedScale() * ExtraSpeedScale()), kStopAccel);
}

void Radizu::UnderWaterUpdate() {
    RadizuDescriptor* d = GetDesc();
    RadizuAnims& a = d->anims;
    const float dt = gUpdateTimeDelta;
    if (PXCamera* cam = GetCamera()) {
        // Sent again for as long as the camera does not report being under water, so the message
        // in UnderWaterEnter need not take effect at once.
        if (!cam->IsUnderwater()) {
            SendCamera(1142);
        }
    }
    float depth = 0.0f;
    const bool bInWater = InWaterDepth(&depth);
    const bool bFree = !collision.HasHitFloor() && !collision.HasHitWall();
    // The true speed, which seeds swimSpeed when a drift or stroke begins, so that changing
    // sub-mode causes no jolt.
    const float speed = sqrtf(velocity.ToVector3().Dot());
    switch (subMode) {
    case SUBMODE_DIVE_IN:
        if (bSubModeEntered) {
            bSubModeEntered = false;
            SetAnimRadizu(a.anims[RadizuAnims::DIVE_START], 0.6f, 1.0f, true);
            SetDesiredVelocity(QEVector(0.0f, 0.0f, 0.0f), kStopAccel);
            // The yaw target starts at the present heading, so steering does not swing the mech
            // round when it begins. The pitch target is 8 degrees, nose down.
            yawTarget = movement.rotation.y;
            pitchTarget = 0.13962634f;
            bDiveLoop = false;
        }
        // The dive plays two animations in turn, and the mech sinks and tips only during the
        // second. The end of that animation starts the drift, whether or not the depth has been
        // reached; the stick has no effect until then.
        if (!bDiveLoop) {
            if (AnimFinished()) {
                SetAnimRadizu(a.anims[RadizuAnims::DIVE_LOOP], 0.0f, 1.0f, true);
                bDiveLoop = true;
            }
        } else {
            const float vy = PXMath_CriticalDamp(0.0f, depth - kDiveDepth, velocity.y, 9.0f, dt);
            SetDesiredVelocityVertical(vy, kStopAccel);
            movement.rotation.x = PXMath_Smooth(movement.rotation.x, pitchTarget, 6.0f, dt);
            if (AnimFinished()) {
                subMode = SUBMODE_DRIFT;
                bSubModeEntered = true;
            }
        }
        break;
    case SUBMODE_DRIFT:
        if (bSubModeEntered) {
            bSubModeEntered = false;
            SetAnimRadizu(a.anims[RadizuAnims::UNDERWATER_DRIFT], 0.6f, 1.0f, true);
            swimSpeed = speed;
        }
        swimSpeed = PXMath_Dampen(swimSpeed, 2.4f, dt);
        ProcessUnderWater();
        // Tested before the stroke, so near the surface rising wins over a held jump button.
        // Contact with a floor or wall prevents it.
        if (bInWater && depth < kSurfacingDepth && bFree) {
            subMode = SUBMODE_SURFACING;
            bSubModeEntered = true;
        } else if (Held(ZU_JUMP)) {
            subMode = SUBMODE_STROKE;
            bSubModeEntered = true;
        }
        break;
    case SUBMODE_STROKE: {
        if (bSubModeEntered) {
            bSubModeEntered = false;
            swimSpeed = speed;
            // The level is matched to the speed already held: 900 gives 1.5, cut to 1, while 1200
            // gives 2.
            strokeLevel = ClampLevel((int)(2.0f * swimSpeed / kStrokeSpeed));
        }
        if (Pressed(ZU_JUMP)) {
            strokeLevel = strokeLevel + 1 < kMaxStrokeLevel ? strokeLevel + 1 : kMaxStrokeLevel;
        }
        SetAnimRadizu(a.anims[strokeLevel >= 2 ? RadizuAnims::STROKE_FAST : RadizuAnims::STROKE_SLOW], 0.6f, 1.0f,
                      false);
        if (Held(ZU_JUMP)) {
            // Level 1 aims for 600 and level 2 for the full 1200.
            swimSpeed = PXMath_Smooth(swimSpeed, kStrokeSpeed * (float)strokeLevel * 0.5f, 6.0f, dt);
            strokeReleaseTimer = 0.0f;
        } else {
            strokeReleaseTimer += dt;
            // Speed is kept for 0.33 after release, so quick repeated presses do not lose pace.
            // After that the level follows the falling speed, rounded: 900 gives 2, 500 gives 1
            // and 200 gives 0, from which the next press starts again at 1.
            if (strokeReleaseTimer > 0.33f) {
                swimSpeed = PXMath_Dampen(swimSpeed, 2.4f, dt);
                strokeLevel = (int)(0.5f + 2.0f * speed / kStrokeSpeed);
            }
        }
        const QEVector3 moved = GetPos() - rememberedPos.ToVector3();
        const float len = sqrtf(moved.Dot());
        if (len > 1.0f) {
            const float flat = sqrtf(moved.x * moved.x + moved.z * moved.z);
            const float pitch = atan2f(moved.y, flat);
            if (pitch < pitchTarget) {
                pitchTarget = PXMath_Smooth(pitchTarget, pitch, 3.0f, dt);
            }
        }
        ProcessUnderWater();
        if (bInWater && depth < kSurfacingDepth && bFree) {
            subMode = SUBMODE_SURFACING;
            bSubModeEntered = true;
        } else if (!Held(ZU_JUMP) && swimSpeed < 30.0f) {
            subMode = SUBMODE_DRIFT;
            bSubModeEntered = true;
        }
        break;
    }
    case SUBMODE_SURFACING:
        if (bSubModeEntered) {
            bSubModeEntered = false;
            SetAnimRadizu(a.anims[RadizuAnims::SURFACE_IDLE], 0.6f, 1.0f, true);
            SetDesiredVelocity(QEVector(0.0f, 0.0f, 0.0f), kStopAccel);
        }
        if (collision.HasHitFloor()) {
            SetDesiredVelocity(QEVector(0.0f, -100.0f, 0.0f), kStopAccel);
            subMode = SUBMODE_DIVE_IN;
            bSubModeEntered = true;
        } else {
            // Aims for half of swimWaterDepth, although the change to WaterSurface comes as soon
            // as depth is below the whole of it. The damping slows near its goal, so a goal beyond
            // the threshold makes sure it is crossed.
            const float vy = PXMath_CriticalDamp(0.0f, depth - 0.5f * d->swimWaterDepth, velocity.y, 9.0f, dt);
            SetDesiredVelocityVertical(vy, kStopAccel);
        }
        break;
    // Catches a sub-mode that does not belong to this state, such as one passed in through
    // stateArgument, and starts the dive instead.
    default:
        subMode = SUBMODE_DIVE_IN;
        bSubModeEntered = true;
        break;
    }
    // Being shallow is not enough to reach the surface state: the mech must be in the surfacing
    // sub-mode. There is no jump test, as that button strokes here.
    TryChangeState(bInWater && depth < d->swimWaterDepth && subMode == SUBMODE_SURFACING, STATE_WATER_SURFACE, -1) ||
        TryChangeState(!bInWater, STATE_FALL, -1) || FinishTransition();
}

void Radizu::UnderWaterExit() {
    bHurtInDeepWater = false;
    // A destroyed mech is stopped and keeps the zero gravity set on entry, so it does not drop
    // away under full gravity. A living one gets its normal gravity back for the next state.
    if (health <= 0.0f) {
        airControlDamping = 0.95f;
        Stop();
    } else {
        gravity = 2700.0f;
    }
    if (PXCamera* cam = GetCamera()) {
        if (cam->IsUnderwater()) {
            SendCamera(1141);
        }
    }
}

// ---------------------------------------------------------------- splash

float Radizu::SplashSize(float verticalSpeed) {
    // Only falling counts, and speeds beyond 1000 are treated as 1000. A fall at 600 gives 0.45
    // and the largest splash is 0.75.
    float v = verticalSpeed < -1000.0f ? -1000.0f : (verticalSpeed > 0.0f ? 0.0f : verticalSpeed);
    // The rule as the game has it: exactly -300 still splashes (0.225).
    if (v > -300.0f) {
        v = 0.0f;
    }
    return v / -2000.0f * 1.5f;
}

void Radizu::SpawnSplash(const QEVector3& previousPos) {
    float depth = 0.0f, surface = 0.0f;
    if (!bSplashOn || !InWaterDepth(&depth) || depth <= kSplashDepth) {
        return;
    }
    int waterType = 0;
    if (!PXWaterVolume::IsWithin(previousPos, &surface, nullptr)) {
        surface = GetPos().y + depth;
    } else if (surface - previousPos.y > kSplashDepth) {
        return; // it was already that deep
    }
    const float size = SplashSize(velocity.y);
    if (size == 0.0f) {
        return;
    }
    const QEVector3 pos = GetPos();
    // Asks again at the present position, because the splash is placed there and the water's type
    // is not yet known.
    PXWaterVolume::IsWithin(pos, &surface, &waterType);
    if (waterType & 1) {
        return;
    }
    // The visual effect is an optional service; the sound below plays without it.
    if (gCharacterServices.SpawnWaterSplash) {
        gCharacterServices.SpawnWaterSplash(QEVector(pos.x, surface, pos.z), size, 0.7f);
    }
    QEVector3 at = pos;
    // The size doubles as the volume: 0.45 becomes 114 out of 255, and the largest splash 191.
    const float vol = size < 0.0f ? 0.0f : (size > 1.0f ? 1.0f : size);
    PXSound_Play3d(kSplashSound, &at, 0, (int)(vol * 255.0f));
}
