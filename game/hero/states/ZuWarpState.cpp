/*
 * Flies the hero along a spline by setting his velocity anew each frame, under a small machine of
 * three sub-states. Enter takes the path from the start message and picks the first sub-state; a
 * launch message or the shared timer then moves the machine on. The finished sub-state has no
 * callbacks and serves as the mark on which Transition sends the hero into the fall. What a
 * sub-state takes from the hero, such as attackability or the collision filter, it gives back in
 * its own exit.
 */
#include "game/hero/states/ZuWarpState.h"

#include "engine/core/System_GC.h"
#include "framework/PXSpline.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuUtils.h"
#include "game/hero/states/ZuAirTools.h"

const float ZuWarpState::kFlightTime = 1.5f;
const float ZuWarpState::kHoldLimit = 60.0f;
const u32 ZuWarpState::kThroughEverything = 0x7fffffffu;

namespace {

enum { ANIM_RELAX_IDLE = 1, ANIM_FALL = 16, ANIM_SHOOT_UP = 64 };
const float kAtOnce = 540000.0f;
const float kHeldInvincibility = 4.0f;
const float kMinSpeedSq = 10.0f;

QEVector3 Zero() { return QEVector(0.0f, 0.0f, 0.0f); }

// Without a path the answer is the world origin, so callers that teleport or steer by it need
// pPath set.
QEVector3 PathAt(const PXSpline* path, float t) {
    return path ? path->GetMeasure(t, &PXSpline_PositionMixer) : Zero();
}

} // namespace

// The rows are indexed by Sub, so their order must follow the enum.
ImmediateFSM<ZuWarpState>::State ZuWarpState::states[NUM_SUBS] = {
    {&ZuWarpState::HeldEnter, &ZuWarpState::HeldExit, &ZuWarpState::HeldUpdate, nullptr},
    {&ZuWarpState::LaunchedEnter, &ZuWarpState::LaunchedExit, &ZuWarpState::LaunchedUpdate, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

void ZuWarpState::Init(Zu* zu) {
    ZuState::Init(zu);
    warpMachine = ImmediateFSM<ZuWarpState>();
    pPath = nullptr;
    timer.Init();
    flightTime = 1.0f;
    savedCollisionFilter = 0;
}

void ZuWarpState::Enter(QEMessage* msg) {
    Zu* zu = pZu;
    WarpStartMessage* warp = msg_cast<WarpStartMessage>(msg);
    pPath = warp ? warp->pPath : nullptr;
    zu->abilities &= ~(u32)(ZU_ABILITY_THROW | ZU_ABILITY_GROUND_GLUE);
    zu->gravity = 0.0f;
    ZuAir_Camera(zu, MSG_GC2_HOLD_CURRENT_DIRECTION_ON);
    flightTime = kFlightTime;
    if (!pPath) {
        // The hero's handling refuses a flower without a path; entered so
        // anyway, the warp ends at once where the hero is.
        warpMachine.Init(states, SUB_FINISHED, this);
    } else {
        // The hero is put at the path's start before the machine starts, so either sub-state
        // begins from there. A holdTime of zero skips the wait and flies at once.
        zu->Teleport(PathAt(pPath, 0.0f), 30);
        warpMachine.Init(states, warp && warp->holdTime > 0.0f ? SUB_HELD : SUB_LAUNCHED, this);
    }
    zu->bWarping = 1;
}

void ZuWarpState::Exit() {
    ZuAir_Camera(pZu, MSG_GC2_HOLD_CURRENT_DIRECTION_OFF);
    warpMachine.Deinit(this);
    // LaunchedExit reads the path's end for its teleport, so the pointer has to outlive the
    // machine.
    pPath = nullptr;
    pZu->bWarping = 0;
}

void ZuWarpState::Transition() {
    // While the machine is not finished the condition is false and no fall is tried, which leaves
    // the water check to run on each such frame.
    if (!pZu->TryChangeState(warpMachine.GetState() == SUB_FINISHED, Zu::STATE_FALL, nullptr, false)) {
        pZu->AirToWaterTransition();
    }
}

void ZuWarpState::Message(QEMessage* msg) {
    if (msg->id == WarpStartMessage::ID_LAUNCH) {
        // A launch counts only while held. Taken during the flight it would enter the sub-state
        // again and restart the timer.
        if (warpMachine.GetState() == SUB_HELD) {
            warpMachine.SetState(this, SUB_LAUNCHED);
        }
    } else if (msg->id == WarpStartMessage::ID_HIDE) {
        pZu->Hide();
    } else {
        ZuState::Message(msg);
    }
}

// ------------------------------------------------------------ Held

void ZuWarpState::HeldEnter() {
    Zu* zu = pZu;
    zu->SetAnim(ANIM_RELAX_IDLE, 0.1f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    zu->SetDesiredVelocity(Zero(), kAtOnce);
    zu->abilities &= ~(u32)ZU_ABILITY_ATTACKABLE;
    zu->invincibleUntil.endTime = gb.gameTime + kHeldInvincibility;
    timer.endTime = gb.gameTime + kHoldLimit;
}

void ZuWarpState::HeldUpdate() {
    pZu->SetDesiredVelocity(Zero(), kAtOnce);
    if (gb.gameTime >= timer.endTime) {
        // The flower never launched: the hero gives up and falls.
        warpMachine.SetState(this, SUB_FINISHED);
    }
}

void ZuWarpState::HeldExit() {
    Zu* zu = pZu;
    // Undoes the hide message, which can arrive while the hero waits in the flower.
    zu->Show();
    zu->abilities |= ZU_ABILITY_ATTACKABLE;
    zu->invincibleUntil.endTime = gb.gameTime;
}

// ------------------------------------------------------------ Launched

void ZuWarpState::LaunchedEnter() {
    Zu* zu = pZu;
    zu->SetWarpFlowerLaunch();
    zu->SetAnim(ANIM_SHOOT_UP, 0.02f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    zu->SetDesiredVelocity(Zero(), kAtOnce);
    timer.endTime = gb.gameTime + flightTime;
    ZuAir_Camera(zu, MSG_GC2_HOLD_CURRENT_DIRECTION_ON);
    // The old filter is kept for LaunchedExit to put back; the flight's own filter must not
    // outlast it.
    savedCollisionFilter = zu->SetCollisionFilter(kThroughEverything);
}

void ZuWarpState::LaunchedUpdate() {
    Zu* zu = pZu;
    const float t = timer.GetNormalised(gb.gameTime, flightTime);
    // The speed that closes the gap to the path's current point within one frame: 6 units behind
    // at a 1/60 s step asks for 360 units a second. Any drift is thus corrected on the next frame.
    const QEVector3 v = (PathAt(pPath, t) - zu->GetPos()) * (1.0f / Zu::SafeDt());
    // The limit is on the square, so speeds up to about 3.2 units a second are not applied and the
    // former desired velocity stands.
    if (v.Dot(v) > kMinSpeedSq) {
        zu->SetDesiredVelocity(v, kAtOnce);
    }
    zu->bodyRotation.YawTowards(v, (float)ZU_ROTATION_AT_ONCE);
    // Past the middle of the flight, 0.75 s in, the pose changes to the fall the hero will land
    // in.
    if (t > 0.5f) {
        zu->SetAnim(ANIM_FALL, 0.13f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    }
    zu->DisplayGeneralParticles();
    if (gb.gameTime >= timer.endTime) {
        warpMachine.SetState(this, SUB_FINISHED);
    }
}

void ZuWarpState::LaunchedExit() {
    Zu* zu = pZu;
    zu->SetWarpFlowerLand();
    // Kept: 134 cancels every later landing until the hero's data is
    // cleared (its next reset), not just this one.
    if (!zu->bCancelWarpLanding) {
        zu->Teleport(PathAt(pPath, 1.0f), 30);
        // The flight's last speed would carry the hero on past the end
        // in this frame's move: the fall starts from rest there.
        zu->SetDesiredVelocity(Zero(), kAtOnce);
    }
    ZuAir_Camera(zu, MSG_GC2_HOLD_CURRENT_DIRECTION_OFF);
    zu->SetCollisionFilter(savedCollisionFilter);
}
