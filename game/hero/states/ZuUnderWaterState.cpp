/*
 * Runs the swim as a small state machine: a dive leads to idling or swimming, the two pass into
 * each other with the jump button, and coming near the surface starts a rise that hands over to
 * the surface state. The sub-state updates pick the next sub-state, while Transition handles
 * leaving for other hero states. Idle and Swim only set swimSpeed; MoveUnderWater turns it, the
 * stick and the last frame's movement into rotation and velocity. It measures that movement
 * against prevPos, which it rewrites on each call.
 */
#include "game/hero/states/ZuUnderWaterState.h"

#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/effects/particles/FootParticles.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/ZuUtils.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/states/ZuAirTools.h"
#include "game/hero/states/ZuWaterSurfaceState.h"

const float ZuUnderWaterState::kMaxSwimSpeed = 1200.0f;
const float ZuUnderWaterState::kMaxPitch = 1.3f;

namespace {

enum { ANIM_SWIM_IDLE = 24, ANIM_DIVE_ONE = 25, ANIM_DIVE_TWO = 26, ANIM_SWIM_SLOW = 27, ANIM_SWIM_FAST = 28,
       ANIM_FALL_DIVE = 89 };
// Used as an acceleration: at 60 frames a second it allows a change of 9000 per frame, far above
// the 1200 top speed, so the asked velocity is reached in one step.
const float kAtOnce = 540000.0f;
const float kBlend = 0.17f;
const float kPi = 3.14159265f;
const float kSinkSpeed = -180.0f;
const float kSinkAccel = 3600.0f;
// Three depths work together: surfacing starts at depths under 85, steers for 46 and hands over
// under 50. The hold depth has to stay below the hand-over depth, or the rise would settle before
// reaching it.
const float kSurfaceNear = 85.0f;
const float kSurfaceHandOver = 50.0f;
const float kSurfaceHold = 46.0f;
const float kStrokeHold = 0.33f;
const float kIdleSpeed = 30.0f;
const float kTargetScope = 0.5f;
const float kDustSpeedSq = 15000.0f;
const float kDustBurstSpeedSq = 250000.0f;
const float kDustReach = 64.0f;
const float kDustDepth = 250.0f;
const u32 kDustMaterial = 16;

void TellRangs(Zu* zu, int id) {
    QEMessage m;
    m.id = id;
    zu->rangManager.Message(&m);
}

} // namespace

// Indexed by the SUB_ values, so the rows must keep the enum's order. Each row gives enter, exit
// and update; the fourth slot stays null because the updates switch sub-states themselves.
ImmediateFSM<ZuUnderWaterState>::State ZuUnderWaterState::states[5] = {
    {&ZuUnderWaterState::DiveEnter, &ZuUnderWaterState::DiveExit, &ZuUnderWaterState::DiveUpdate, nullptr},
    {&ZuUnderWaterState::FastDiveEnter, nullptr, &ZuUnderWaterState::FastDiveUpdate, nullptr},
    {&ZuUnderWaterState::IdleEnter, &ZuUnderWaterState::IdleExit, &ZuUnderWaterState::IdleUpdate, nullptr},
    {&ZuUnderWaterState::SwimEnter, &ZuUnderWaterState::SwimExit, &ZuUnderWaterState::SwimUpdate, nullptr},
    {&ZuUnderWaterState::SurfaceEnter, &ZuUnderWaterState::SurfaceExit, &ZuUnderWaterState::SurfaceUpdate,
     nullptr},
};

float ZuUnderWaterState::TurnFactor(float speed) {
    const float f = 1.0f + 2.0f * (kMaxSwimSpeed - speed) / kMaxSwimSpeed;
    return f > 1.0f ? f : 1.0f;
}

float ZuUnderWaterState::Depth() {
    float depth = 0.0f;
    return pZu->InWater(&depth, nullptr) ? depth : 0.0f;
}

void ZuUnderWaterState::Bubbles(int rate, int count) {
    pZu->bubbleRate = rate;
    pZu->bubbleCount = count;
}

void ZuUnderWaterState::Enter(QEMessage* msg) {
    Zu* zu = pZu;
    // Cleared before the sub-state starts, since IdleEnter gives throwing back.
    zu->abilities &= ~(u32)(ZU_ABILITY_THROW | ZU_ABILITY_GROUND_GLUE | ZU_ABILITY_RANG_SELECT | ZU_ABILITY_LEAN);
    zu->gravity = 0.0f;
    TellRangs(zu, MSG_RANG_UNDER_WATER);
    const int id = msg ? msg->id : 0;
    const int sub = id == ZUSTATE_MSG_FAST_DIVE ? SUB_FAST_DIVE
                    : id == ZUSTATE_MSG_UNDER_WATER_IDLE ? SUB_IDLE : SUB_DIVE;
    leanRate = 0.0f;
    subStates.Init(states, sub, this);
    ZuWater_SwimAnims(zu);
    savedTargetScope = zu->GetRangTargetScope();
    zu->SetRangTargetScope(kTargetScope);
}

void ZuUnderWaterState::Exit() {
    Zu* zu = pZu;
    zu->SetRangTargetScope(savedTargetScope);
    zu->nodeRotation.ResetPYR();
    TellRangs(zu, MSG_RANG_LEFT_WATER);
    subStates.Deinit(this);
}

void ZuUnderWaterState::Transition() {
    Zu* zu = pZu;
    if (CollectMeMsg* claim = zu->PendingClaim()) {
        zu->TryChangeState(true, Zu::STATE_CLAIM, claim, false);
        return;
    }
    float depth = 0.0f;
    const bool bIn = zu->InWater(&depth, nullptr);
    // Depth alone is not enough for the hand-over: a dive begun at the surface is shallow too, and
    // without the sub-state test it would be sent straight back.
    if (zu->TryChangeState(!bIn, Zu::STATE_IDLE, nullptr, false) ||
        zu->TryChangeState(depth < kSurfaceHandOver && GetSub() == SUB_SURFACE, Zu::STATE_WATER_SURFACE, nullptr,
                           false)) {
        return;
    }
    if (GetSub() != SUB_DIVE && GetSub() != SUB_FAST_DIVE) {
        zu->AnyToFirstPersonTransition();
    }
}

// ------------------------------------------------------------ Dive

void ZuUnderWaterState::DiveEnter() {
    pZu->abilities &= ~(u32)ZU_ABILITY_FIRST_PERSON;
    pZu->SetAnim(ANIM_DIVE_ONE, kBlend, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    pZu->SetDesiredVelocity(QEVector(0.0f, 0.0f, 0.0f), kAtOnce);
    Bubbles(2, 3);
}

void ZuUnderWaterState::DiveExit() { pZu->abilities |= ZU_ABILITY_FIRST_PERSON; }

void ZuUnderWaterState::DiveUpdate() {
    Zu* zu = pZu;
    const bool bFinished = zu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY);
    // Until the second clip is playing, the hero stays at the zero velocity set on entry, and the
    // return keeps the first clip's end from ending the dive. Where the second clip doesn't exist,
    // the hero sinks during the first and idles when that ends.
    if (!zu->IsCurrentAnim(ANIM_DIVE_TWO, Zu::ANIM_SCRIPT_WHOLE_BODY) && zu->GetQEAnim(ANIM_DIVE_TWO)) {
        if (bFinished || !zu->GetQEAnim(ANIM_DIVE_ONE)) {
            zu->SetAnim(ANIM_DIVE_TWO, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
        }
        return;
    }
    zu->SetDesiredVelocityVectical(kSinkSpeed, kSinkAccel);
    if (bFinished) {
        subStates.SetState(this, SUB_IDLE);
    }
}

// ------------------------------------------------------------ FastDive

void ZuUnderWaterState::FastDiveEnter() {
    Zu* zu = pZu;
    zu->SetAnim(ANIM_FALL_DIVE, 0.02f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    const QEVector3 forward = zu->pLocalToWorld ? -*zu->pLocalToWorld->ZAxis3() : QEVector(0.0f, 0.0f, -1.0f);
    zu->SetDesiredVelocity(zu->velocity + forward * 120.0f, kAtOnce);
    Bubbles(0, 10);
    // Half a second in which shallow depth is ignored; a plunge starts at the surface and would
    // otherwise turn into surfacing at once. A finished clip can still lead to Swim earlier.
    fastDiveTimer = 0.5f;
    if (PXInput* in = zu->GetInput()) {
        in->RumblePlay(0.6f, 0.2f, 0.17f, 0, 4.0f);
    }
}

void ZuUnderWaterState::FastDiveUpdate() {
    Zu* zu = pZu;
    const float dt = gUpdateTimeDelta;
    zu->SetDesiredVelocityVectical(PXMath_Dampen(zu->velocity.y, 7.2f, dt), kAtOnce);
    fastDiveTimer -= dt;
    zu->bubbleTimer = Min(zu->bubbleTimer, 0.05f);
    if (fastDiveTimer <= 0.0f && Depth() < kSurfaceNear) {
        subStates.SetState(this, SUB_SURFACE);
    } else if (zu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY)) {
        subStates.SetState(this, SUB_SWIM);
    }
}

// ------------------------------------------------------------ Idle

void ZuUnderWaterState::IdleEnter() {
    Zu* zu = pZu;
    zu->abilities |= ZU_ABILITY_THROW | ZU_ABILITY_FIRST_PERSON;
    zu->SetAnim(ANIM_SWIM_IDLE, kBlend, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    Bubbles(50, 3);
    swimSpeed = zu->velocity.Magnitude();
    ZuAir_Camera(zu, MSG_GC2_CONTROL_AXIS_Y_ON);
}

void ZuUnderWaterState::IdleExit() { ZuAir_Camera(pZu, MSG_GC2_CONTROL_AXIS_Y_OFF); }

void ZuUnderWaterState::IdleUpdate() {
    Zu* zu = pZu;
    swimSpeed = PXMath_Dampen(swimSpeed, 2.4f, gUpdateTimeDelta);
    MoveUnderWater();
    zu->nodeRotation.RotateTowards(0.0f, zu->nodeRotation.pyr.y, 0.0f, 2.0f);
    if (ZuAir_Held(zu, ZU_JUMP)) {
        subStates.SetState(this, SUB_SWIM);
    } else if (Depth() < kSurfaceNear) {
        subStates.SetState(this, SUB_SURFACE);
    }
}

// ------------------------------------------------------------ Swim

void ZuUnderWaterState::SwimEnter() {
    Zu* zu = pZu;
    zu->abilities |= ZU_ABILITY_THROW | ZU_ABILITY_FIRST_PERSON;
    swimSpeed = zu->velocity.Magnitude();
    // Strokes carry on from the speed at entry: 600 gives 2 and the slow clip, 720 gives 3 and the
    // fast one. At least 1 is kept so that a held button has a speed to aim for.
    strokes = Clamp(1, (int)(5.0f * swimSpeed / kMaxSwimSpeed), 5);
    zu->SetAnim(strokes < 3 ? ANIM_SWIM_SLOW : ANIM_SWIM_FAST, kBlend, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    strokeTimer = 0.0f;
    Bubbles(15, 3);
    prevPos = zu->GetPos();
}

void ZuUnderWaterState::SwimExit() {
    leanRate = 0.0f;
    prevPos = pZu->GetPos();
}

void ZuUnderWaterState::SwimUpdate() {
    Zu* zu = pZu;
    const float dt = gUpdateTimeDelta;
    if (ZuAir_Pressed(zu, ZU_JUMP) && strokes < 5) {
        if (++strokes == 3) {
            zu->SetAnim(ANIM_SWIM_FAST, kBlend, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
        }
    }
    const bool bHeld = ZuAir_Held(zu, ZU_JUMP);
    if (bHeld) {
        // Each stroke is worth 240 of target speed, so 3 strokes aim for 720.
        swimSpeed = PXMath_Smooth(swimSpeed, kMaxSwimSpeed * (float)strokes / 5.0f, 6.0f, dt);
        strokeTimer = 0.0f;
    } else {
        strokeTimer += dt;
        // Gaps of up to 0.33 s between presses keep the speed and the strokes. After that the
        // count follows the real velocity, rounded to the nearest stroke: 600 gives 3, 350 gives
        // 1, and the next press builds on that.
        if (strokeTimer > kStrokeHold) {
            swimSpeed = PXMath_Dampen(swimSpeed, 2.4f, dt);
            strokes = (int)(5.0f * zu->velocity.Magnitude() / kMaxSwimSpeed + 0.5f);
            if (strokes < 3 && !zu->IsCurrentAnim(ANIM_SWIM_SLOW, Zu::ANIM_SCRIPT_WHOLE_BODY)) {
                zu->SetAnim(ANIM_SWIM_SLOW, kBlend, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
            }
        }
    }
    MoveUnderWater();
    if (!bHeld && swimSpeed < kIdleSpeed) {
        subStates.SetState(this, SUB_IDLE);
    } else if (Depth() < kSurfaceNear) {
        subStates.SetState(this, SUB_SURFACE);
    }
}

// ------------------------------------------------------------ Surface

void ZuUnderWaterState::SurfaceEnter() {
    pZu->abilities &= ~(u32)(ZU_ABILITY_THROW | ZU_ABILITY_FIRST_PERSON);
    Bubbles(15, 1);
    prevPos = pZu->GetPos();
}

void ZuUnderWaterState::SurfaceExit() {
    pZu->nodeRotation.ResetPYR();
    prevPos = pZu->GetPos();
}

void ZuUnderWaterState::SurfaceUpdate() {
    Zu* zu = pZu;
    const float dt = Zu::SafeDt();
    const float d = Depth() - kSurfaceHold;
    QEVector3 v;
    v.x = PXMath_Dampen(zu->velocity.x, 3.0f, dt);
    // Turns the share of the gap closed this frame into a velocity: a gap of 30 damped to 27 in
    // 1/60 s asks for 180 upward. A hero above the hold depth has a negative gap and is pushed
    // down. The division is why dt comes from SafeDt.
    v.y = (d - PXMath_Dampen(d, 8.0f, dt)) / dt;
    v.z = PXMath_Dampen(zu->velocity.z, 3.0f, dt);
    zu->SetDesiredVelocity(v, kAtOnce);
    zu->nodeRotation.RotateTowards(0.0f, 0.0f, 0.0f, 6.0f);
}

// ------------------------------------------------------------ steering

void ZuUnderWaterState::MoveUnderWater() {
    Zu* zu = pZu;
    const float dt = gUpdateTimeDelta;
    PXInput* in = zu->GetInput();
    const float stickX = in ? in->leftStickX : 0.0f;
    const float stickY = in ? in->leftStickY : 0.0f;
    const float speed = zu->velocity.Magnitude();
    const float f = TurnFactor(speed);
    const float yawRate = 1.5f * f * -stickX;
    const float pitchInput = 0.9f * f * stickY;
    float pitch = zu->nodeRotation.pyr.x;
    // Angles past pi are made negative, 6.0 becoming -0.28, or the clamp below would turn a slight
    // climb into a full dive.
    if (pitch > kPi) {
        pitch -= 2.0f * kPi;
    }
    const QEVector3 pos = zu->GetPos();
    const QEVector3 movement = pos - prevPos;
    prevPos = pos;
    // Under one unit of movement gives no reliable direction, so the pitch is compared with itself
    // and nothing corrects it.
    const float movePitch = movement.MagSquared() > 1.0f ? PXMath_GetPitch(movement) : pitch;
    const float s = Min(speed / 480.0f, 1.0f);
    // Positive pitch points down, so this is a hero moving less steeply down than it faces, as
    // along a floor. Its pitch is drawn toward the real path, more strongly as speed rises to 480.
    if (movePitch < pitch) {
        pitch = PXMath_Smooth(pitch, movePitch, 3.0f * s, dt);
    }
    // Pitching against what the movement does (an obstruction) is resisted.
    const float resist = Clamp(0.0f, 5.0f * s * (pitch - movePitch), 1.0f);
    // From a speed of 480 up, a difference of 0.1 halves the stick's effect and 0.2 cancels it.
    pitch = Clamp(-kMaxPitch, pitch + (1.0f - resist) * pitchInput * dt, kMaxPitch);
    const float difference = PXMath_GetSmallestAngle(zu->nodeRotation.pyr.y, 0.75f * stickX);
    // leanRate carries the damper's speed between frames, easing the lean toward 0.75 at full
    // stick.
    leanRate = PXMath_CriticalDamp(0.0f, difference, leanRate, 9.0f, dt);
    const float lean = zu->nodeRotation.pyr.y + leanRate * dt;
    zu->nodeRotation.pyr = QEVector(pitch, lean, 0.0f);
    zu->nodeRotation.SetPYR(zu->nodeRotation.pyr);
    zu->bodyRotation.YawTowards(zu->GetYaw() + yawRate * dt, (float)ZU_ROTATION_AT_ONCE);
    QEVector3 dir = zu->pLocalToWorld ? -*zu->pLocalToWorld->ZAxis3() : QEVector(0.0f, 0.0f, -1.0f);
    // Replacing the vertical part changes the length, hence the normalising. With a level forward
    // axis, full downward pitch gives -0.96 against 1 across, a path about 44 degrees down.
    dir.y = -std::sin(pitch);
    if (dir.MagSquared() > 0.0f) {
        dir = Normalise(dir);
    }
    zu->SetDesiredVelocity(dir * swimSpeed, kAtOnce);
    zu->AddUnderwaterDust();
}

// Needs a speed above about 122, ground within 64 below and water deeper than 250. The speed test
// comes first and spares slow frames the ray cast.
void Zu::AddUnderwaterDust() {
    if (velocity.MagSquared() <= kDustSpeedSq) {
        return;
    }
    const QEVector3 from = GetPos();
    QECollisionResult hit;
    if (!QECollision_RayCollide(from, from - QEVector(0.0f, kDustReach, 0.0f), &hit, QECOLLISION_MODE_STATIC,
                                0x200)) {
        return;
    }
    float depth = 0.0f;
    FootParticleSystem* feet = (FootParticleSystem*)gb.pFootParticles;
    if (!feet || !InWater(&depth, nullptr) || depth <= kDustDepth) {
        return;
    }
    const int count = velocity.MagSquared() > kDustBurstSpeedSq ? 2 : 1;
    const float size = 1.0f - ((from.y - hit.pos.y) / kDustReach) * QERand_Float(0.5f, 1.2f);
    feet->EmitStep(count, size, hit.pos, velocity, groundColour, kDustMaterial, false, false, false);
}
