// The mech's states: parked (Appear, Disappear, Sleep), boarding and
// leaving (Start, Finish) and the ridden ones (Idle, Move, Jump, Fall,
// FirstPerson), with the transition tests they share.
#include <math.h>

#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "engine/collision/QECollision.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/Zu.h"
#include "game/mech/Radizu.h"
#include "game/mech/RadizuWeaponSelectScreen.h"

namespace {

// Drives the mech through its life as enter, update and exit steps per state: it fades in, sleeps
// until boarded, is ridden, and ends in Sleep, Death or a fade-out that returns it to its start
// position. Each update first sets the motion it wants, then tests its transitions. The ridden
// states chain those tests with ||, so the first that fires ends the chain and its order is the
// priority. State handed from one state to the next lives in members such as bGlideRequested,
// subMode and turnRate, and exits undo what enters or updates changed in gravity, damping and
// collision.
constexpr float kPi = 3.14159265f;

// The Disappear causes besides zero health.
bool MustVanish(Radizu* m) {
    float depth = 0.0f;
    if (m->InWaterDepth(&depth) && depth > 50.0f) {
        return true;
    }
    // SleepUpdate zeroes stateTime on updates with a valid floor before it calls here, so the 1.5
    // limit measures time spent without a floor, not time spent parked.
    return m->stateTime >= 1.5f || m->TouchingLava() || m->TestFloorID(0x2000000);
}

} // namespace

// ---------------------------------------------------------------- parked

void Radizu::AppearEnter() {
    bOnGround = false;
    fade = 0.0f;
    SetAnimRadizu(GetDesc()->anims.anims[RadizuAnims::PARKED], 0.0f, 1.0f, true);
}

void Radizu::AppearUpdate() {
    Stop();
    SetOnGroundFromFloor();
    // A quarter sine wave makes the fade quick at first and slow at the end: at 0.6 it is already
    // sin(45 degrees), about 0.71. Past 1.2 the sine would drop again, so the block below pins the
    // fade to 1.
    const float f = sinf(0.5f * kPi * secondTimer / 1.2f);
    fade = f < 1.0f ? f : 1.0f;
    if (secondTimer >= 1.2f) {
        fade = 1.0f;
        SetState(STATE_SLEEP, true);
    }
}

void Radizu::DisappearEnter() {
    bOnGround = false;
    fade = 1.0f;
    SetAnimRadizu(GetDesc()->anims.anims[RadizuAnims::PARKED], 0.2f, 1.0f, true);
}

void Radizu::DisappearUpdate() {
    Stop();
    SetOnGroundFromFloor();
    // The same curve turned over: halfway, at 0.3, fade is already down to about 0.29.
    const float f = 1.0f - sinf(0.5f * kPi * secondTimer / 0.6f);
    fade = f > 0.0f ? f : 0.0f;
    if (secondTimer >= 0.6f) {
        // The move home waits until the mech has faded out, so the jump is not seen. The reference
        // points are updated after the teleport, so that they match the new position.
        ResetStatus();
        TeleportPos(movement.startPosition.ToVector3(), nullptr);
        UpdateRefPoints();
        SetState(STATE_APPEAR, true);
    }
}

void Radizu::SleepEnter() {
    bOnGround = false;
    if (flags & PROPFLAG_COLLIDE_ON) {
        EnableCollision();
    }
    // Push-out stays off for as long as the mech is parked; SleepExit turns it back on for the
    // states that move.
    collision.SetPerformPushOut(false);
    SetAnimRadizu(GetDesc()->anims.anims[RadizuAnims::PARKED], 0.2f, 1.0f, true);
    bHeroNear = false;
    if (gb.pHeroInterface && CanZuEnterRadizu()) {
        const QEVector3 d = gb.pHeroInterface->GetPos() - GetPos();
        // Compares squared lengths, which spares a square root; SleepUpdate uses the same test.
        if (d.Dot() < kNearRadius * kNearRadius) {
            ShowMarker(true);
        }
    }
}

void Radizu::SleepExit() {
    collision.SetPerformPushOut(true);
    if (bHeroNear) {
        ShowMarker(false);
    }
}

void Radizu::SleepUpdate() {
    Stop();
    // Must come before the MustVanish test below, which reads stateTime; otherwise a mech resting
    // on good ground would vanish after 1.5.
    if (OnValidFloor()) {
        stateTime = 0.0f;
        bOnGround = true;
    }
    if (health <= 0.0f || MustVanish(this)) {
        SetState(STATE_DISAPPEAR, true);
        return;
    }
    bool bNear = false;
    if (BaseHeroInterface* hero = gb.pHeroInterface) {
        const QEVector3 d = hero->GetPos() - GetPos();
        bNear = d.Dot() < kNearRadius * kNearRadius && CanZuEnterRadizu();
    }
    // The marker is touched only when nearness differs from bHeroNear, not on each update.
    if (bNear != bHeroNear) {
        ShowMarker(bNear);
    }
}

// ---------------------------------------------------------------- boarding

void Radizu::StartEnter() {
    ResetStatus();
    EnableCollision();
    SetOnGroundFromFloor();
    fade = 1.0f;
    SwitchToRadizu();
    RadizuAnims& a = GetDesc()->anims;
    // A quick start skips the boarding animation: the idle is set with no blend, and StartUpdate
    // moves on to Idle at its first update without waiting for an animation to end.
    if (bQuickStart) {
        SetAnimRadizu(a.anims[RadizuAnims::IDLE], 0.0f, 1.0f, true);
    } else {
        SetAnimRadizu(a.anims[RadizuAnims::BOARD], 0.2f, 1.0f, true);
    }
    SendEvent(onStart);
    pPunchTarget = nullptr;
    RadizuWeaponHud_SetModels(GetDesc()->pWeapons, GetDesc()->GetWeaponCount());
}

void Radizu::StartUpdate() {
    Stop();
    SetOnGroundFromFloor();
    if (AnimFinished() || bQuickStart) {
        SetState(STATE_IDLE, true);
    }
}

void Radizu::StartExit() {
    if (pDriver) {
        QEMessage detach;
        detach.id = MSG_PLATFORM_DETACH;
        pDriver->Message(&detach);
    }
}

void Radizu::FinishEnter() {
    SetOnGroundFromFloor();
    SetAnimRadizu(GetDesc()->anims.anims[RadizuAnims::LEAVE], 0.2f, 1.5f, true);
}

void Radizu::FinishUpdate() {
    Stop();
    SetOnGroundFromFloor();
    if (!AnimFinished()) {
        return;
    }
    // With a driver aboard, the end of the leave animation leads to Death or Sleep depending on
    // bDieOnFinish. Without one it leads to Start, and FinishExit then does nothing.
    if (pDriver) {
        SetState(bDieOnFinish ? STATE_DEATH : STATE_SLEEP, true);
    } else {
        SetState(STATE_START, true);
    }
}

void Radizu::FinishExit() {
    if (!pDriver) {
        return;
    }
    // The dying mech reports onEnd and does not call SwitchFromRadizu here; only the surviving one
    // hands control back at this point.
    if (bDieOnFinish) {
        SendEvent(onEnd);
    } else {
        SwitchFromRadizu(true);
    }
}

// ---------------------------------------------------------------- ridden

void Radizu::IdleEnter() {
    bOnGround = true;
    SendCamera(1075);
    RadizuAnims& a = GetDesc()->anims;
    // Straight after boarding the idle is fixed and unblended, which continues the pose a quick
    // start has already set. From other states a random idle is blended in.
    if (stateMachine.GetLastState() == STATE_START) {
        SetAnimRadizu(a.anims[RadizuAnims::IDLE], 0.0f, 1.0f, true);
    } else {
        SetAnimRadizu(a.GetRandomIdle(), 0.2f, 1.0f, true);
    }
    if (!GetPlatform()) {
        SendCamera(1121);
    } else {
        SendCamera(1077);
        SendCamera(1164);
    }
}

void Radizu::IdleExit() { SendCamera(1122); }

void Radizu::IdleUpdate() {
    SetDesiredVelocity(QEVector(0.0f, 0.0f, 0.0f), kStopAccel);
    if (AnimFinished()) {
        SetAnimRadizu(GetDesc()->anims.GetRandomIdle(), 0.2f, 1.0f, true);
    }
    // Finish comes last, so zero health is acted on only in an update where no earlier test fires.
    // FirstPersonTransition returns false while its delay runs, so Finish is still reached then.
    TryChangeState(StickMoved(), STATE_MOVE, -1) || JumpTransition() || FallTransition() || WaterTransition() ||
        FirstPersonTransition() || FinishTransition();
}

void Radizu::MoveEnter() {
    bOnGround = true;
    gear = GetMoveState(0.0f);
    SetMoveAnimAndSpeed();
}

void Radizu::MoveUpdate() {
    const int g = GetMoveState(0.005f);
    // A negative result keeps the current gear. The animation and speed are set again only on a
    // real change, not on each update.
    if (g != gear && g >= 0) {
        gear = g;
        SetMoveAnimAndSpeed();
    }
    const QEVector3 dir = CalcTurnDir(GetDesc()->groundTurnRate);
    YawTowards(dir, 900.0f);
    SetDesiredVelocityHoriz(dir * (currentMoveSpeed * ExtraSpeedScale()), kStopAccel);
    if (collision.HasHitFloor()) {
        // Assigned rather than accumulated, so the downward speed stays at one update's worth of
        // gravity: at 60 updates a second that is -45. Walking off an edge therefore starts the
        // fall slowly.
        velocity.y = -2700.0f * gUpdateTimeDelta; // held to the ground
    }
    TryChangeState(!StickMoved(), STATE_IDLE, -1) || JumpTransition() || FallTransition() || WaterTransition() ||
        FirstPersonTransition() || FinishTransition();
}

float Radizu_JumpSpeed(const RadizuDescriptor* d, bool bFromWater) {
    // This is v = sqrt(2gh) with g = 2700 and h = 240 times jumpScale. At scale 1 it gives about
    // 1138; from water 0.8 of that, about 911, which reaches 0.64 of the height, roughly 154 units
    // if nothing else slows the mech.
    const float v = sqrtf(5400.0f * 2.4f * 100.0f * d->jumpScale);
    return bFromWater ? 0.8f * v : v;
}

void Radizu::JumpEnter() {
    RadizuDescriptor* d = GetDesc();
    bOnGround = false;
    airControlDamping = 0.5f;
    // The jump begins with its own turn rate; JumpUpdate eases it towards airTurnRate while the
    // stick is held, and Fall then uses airTurnRate directly.
    turnRate = d->jumpTurnRate;
    SetDesiredVelocityVertical(Radizu_JumpSpeed(d, stateMachine.GetLastState() == STATE_WATER_SURFACE), kStopAccel);
    SetAnimRadizu(d->anims.anims[RadizuAnims::JUMP], 0.2f, 1.0f, true);
    QEVector3 at = GetPos();
    PXSound_Play3d(469, &at);
}

// The air steering of Jump and Fall: speed is the horizontal factor.
static void SteerInAir(Radizu* m, float speed) {
    RadizuDescriptor* d = m->GetDesc();
    const QEVector3 dir = m->CalcTurnDir(m->turnRate);
    m->YawTowards(dir, 900.0f);
    PXInput* in = m->GetInput();
    // With no input the stick counts as zero, so the wanted horizontal velocity is zero as well.
    const float stick = in ? in->leftStickMagnitude : 0.0f;
    m->SetDesiredVelocityHoriz(dir * (speed * d->moveSpeedScale * stick * m->GetSpeedScale() * m->ExtraSpeedScale()),
                               Radizu::kStopAccel);
}

void Radizu::JumpUpdate() {
    RadizuDescriptor* d = GetDesc();
    if (d->bGlideAllowed && Pressed(ZU_JUMP)) {
        // The request is remembered because FallEnter makes the choice of sub-mode, and the press
        // itself may no longer be reported by then.
        bGlideRequested = true;
        SetState(STATE_FALL, true);
        return;
    }
    if (StickMoved()) {
        turnRate = PXMath_Smooth(turnRate, d->airTurnRate, 6.0f, gUpdateTimeDelta);
    }
    SteerInAir(this, 600.0f);
    // Zeroing the rise here also satisfies the next test, so hitting a roof starts the fall in the
    // same update. Water is not tested in this state, so a jump from the surface is not caught
    // again while rising.
    if (collision.HasHitRoof()) {
        velocity.y = 0.0f;
    }
    if (velocity.y <= 0.0f) {
        SetState(STATE_FALL, true);
        return;
    }
    FinishTransition();
}

void Radizu::JumpExit() { airControlDamping = 0.0f; }

void Radizu::FallEnter() {
    RadizuDescriptor* d = GetDesc();
    bOnGround = false;
    airControlDamping = 0.5f;
    // Each sub-mode does its set-up on its first pass through FallUpdate. Whoever changes subMode
    // must raise this flag too, or the animation, gravity and terminal speed of the old sub-mode
    // stay in force.
    bSubModeEntered = true;
    subMode = d->bGlideAllowed && (Pressed(ZU_JUMP) || bGlideRequested) ? SUBMODE_GLIDING : SUBMODE_FALLING;
    bGlideRequested = false;
}

void Radizu::FallUpdate() {
    RadizuDescriptor* d = GetDesc();
    const bool bTouching = collision.floor.HitID(3) || collision.wall.HitID(3);
    if (subMode == SUBMODE_FALLING) {
        if (bSubModeEntered) {
            bSubModeEntered = false;
            SetAnimRadizu(d->anims.anims[RadizuAnims::FALL], 0.2f, 1.0f, true);
            gravity = 2700.0f;
            SetTerminalVelocity(kTerminalSpeed);
        }
        turnRate = d->airTurnRate;
        SteerInAir(this, 600.0f);
        if (!bTouching && d->bGlideAllowed && Pressed(ZU_JUMP)) {
            subMode = SUBMODE_GLIDING;
            bSubModeEntered = true;
        }
    } else {
        if (bSubModeEntered) {
            bSubModeEntered = false;
            if (d->bGlideCamera) {
                SendCamera(1090);
            }
            // Gravity is higher than the 2700 of a plain fall, so what slows a glide is the
            // terminal velocity set next, not weaker gravity.
            gravity = 3240.0f;
            SetTerminalVelocity(d->glideTerminalSpeed);
            const QEVector3 pos = GetPos();
            QECollisionResult r;
            // The ray is cast once, as the glide begins: ground within 150 units below selects the
            // low animation, which is then kept however the height changes.
            const bool bLow =
                QECollision_RayCollide(pos, pos - QEVector(0.0f, 150.0f, 0.0f), &r, (QECollisionMode)1, 800);
            SetAnimRadizu(d->anims.anims[bLow ? RadizuAnims::GLIDE_LOW : RadizuAnims::GLIDE], 0.2f, 1.0f, false);
        }
        turnRate = d->airTurnRate;
        SteerInAir(this, 420.0f);
        // A glide lasts only while jump is held. This also applies to one requested in JumpUpdate,
        // so a quick tap drops back to falling.
        if (bTouching || !Held(ZU_JUMP)) {
            subMode = SUBMODE_FALLING;
            bSubModeEntered = true;
            gravity = 2700.0f;
            SetTerminalVelocity(kTerminalSpeed);
            if (d->bGlideCamera) {
                SendCamera(1091);
            }
        }
    }
    const bool bFloor = OnValidFloor();
    TryChangeState(bFloor && StickMoved(), STATE_MOVE, -1) || TryChangeState(bFloor && !StickMoved(), STATE_IDLE, -1) ||
        WaterTransition() || FinishTransition();
}

void Radizu::FallExit() {
    RadizuDescriptor* d = GetDesc();
    airControlDamping = 0.0f;
    // Landing or entering water can cut a glide short, so the plain fall's gravity and terminal
    // speed are restored here whatever the sub-mode was.
    gravity = 2700.0f;
    terminalSpeed = kTerminalSpeed;
    AddFootEffectOnLand(true);
    SendCamera(1091);
    // Requires a floor hit, so leaving the fall into water does not play the landing sound.
    if (collision.HasHitFloor() && d->sndLand != PXSOUND_NO_SOUND) {
        QEVector3 at = GetPos();
        PXSound_Play3d(d->sndLand, &at);
    }
}

void Radizu::FirstPersonEnter() {
    RadizuDescriptor* d = GetDesc();
    bOnGround = true;
    SetAnimRadizu(d->anims.anims[RadizuAnims::IDLE], 0.0f, 1.0f, true);
    PXCamera* cam = GetCamera();
    if (cam) {
        // The camera's yaw is taken before the message below is filled, so the view opens in the
        // direction the mech is turned to. Pitch and roll are cleared to keep the mech upright.
        movement.rotation.y = cam->GetYaw();
    }
    movement.rotation.x = movement.rotation.z = 0.0f;
    if (cam) {
        FirstPersonEnterMessage enter;
        enter.Init(movement.rotation.y, 0.0f, 0.0f);
        enter.zoomLevel = d->firstPersonZoom;
        enter.fieldOfView = d->firstPersonAngle;
        cam->Message(&enter);
    }
    SendCamera(1164);
    bDrawBody = false;
}

void Radizu::FirstPersonUpdate() {
    SetDesiredVelocity(QEVector(0.0f, 0.0f, 0.0f), kStopAccel);
    if (AnimFinished()) {
        SetAnimRadizu(GetDesc()->anims.anims[RadizuAnims::IDLE], 0.0f, 1.0f, true);
    }
    if (PXCamera* cam = GetCamera()) {
        movement.rotation.y = cam->GetYaw();
    }
    movement.rotation.x = movement.rotation.z = 0.0f;
    // Jump, move and fall are not tested here; releasing the button returns to Idle, which tests
    // them.
    TryChangeState(!Held(ZU_FIRSTPERSON), STATE_IDLE, -1) || WaterTransition() || FinishTransition();
}

void Radizu::FirstPersonExit() {
    if (PXCamera* cam = GetCamera()) {
        movement.rotation.y = cam->GetYaw();
    }
    SendCamera(1068);
    SendCamera(1137);
    bFirstPersonPending = false;
    firstPersonTimer = 0.0f;
    bDrawBody = true;
}

// ---------------------------------------------------------------- transitions

bool Radizu::JumpTransition() { return TryChangeState(Pressed(ZU_JUMP), STATE_JUMP, -1); }

// Two updates without a floor are tolerated, so small gaps and bumps do not start a fall.
bool Radizu::FallTransition() { return TryChangeState(framesWithoutFloor >= 3, STATE_FALL, -1); }

bool Radizu::WaterTransition() {
    float depth = 0.0f;
    if (!InWaterDepth(&depth) || depth <= GetDesc()->swimWaterDepth) {
        return false;
    }
    if (!GetDesc()->bCanSwimSurface) {
        // A mech that cannot swim is finished by deep water. This goes to Finish directly, without
        // the bCanExitFromRadizu check that FinishTransition makes.
        health = 0.0f;
        return TryChangeState(true, STATE_FINISH, -1);
    }
    bSafeCandidate = false;
    stateArgument = -1;
    SetState(STATE_WATER_SURFACE, true);
    return true;
}

bool Radizu::FinishTransition() {
    if (health > 0.0f) {
        return false;
    }
    // If leaving is allowed, the mech plays its leave animation first; otherwise it goes straight
    // to Death. Health may have gone below zero, so it is set to exactly zero.
    if (bCanExitFromRadizu) {
        health = 0.0f;
        return TryChangeState(true, STATE_FINISH, -1);
    }
    return TryChangeState(true, STATE_DEATH, -1);
}

bool Radizu::FirstPersonTransition() {
    if (GameCameraBase* cam = gb.pCamera) {
        if (cam->IsDebugCameraActive()) {
            return false;
        }
    }
    // First person needs a hold of 0.2: pressed at gameTime 10.0, it starts at the first update
    // from 10.2 on. Letting go earlier falls through to the end and cancels the request.
    if (Pressed(ZU_FIRSTPERSON)) {
        firstPersonTimer = gb.gameTime + 0.2f;
        bFirstPersonPending = true;
        SendCamera(1137);
        return false;
    }
    if (bFirstPersonPending && Held(ZU_FIRSTPERSON)) {
        if (gb.gameTime >= firstPersonTimer) {
            bFirstPersonPending = false;
            return TryChangeState(true, STATE_FIRST_PERSON, -1);
        }
        return false;
    }
    bFirstPersonPending = false;
    return false;
}
