// The mech-fought boss's sixteen states and its wall run.
#include <math.h>

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/vederar/BubbleShield.h"
#include "game/bosses/vederar/Vederar.h"
#include "game/flow/services/GameGlobals.h"

namespace {

typedef PXStateMachine<Character>::State Row;
typedef void (Character::*CharacterFn)();
typedef VederarDescriptor D;

constexpr float kDegrees = 3.14159265f / 180.0f;

// Converts a Vederar method to the base-class pointer type the table holds. Calling it is valid
// only on an object that really is a Vederar, which holds because Init gives the machine this
// object.
CharacterFn C(void (Vederar::*fn)()) { return static_cast<CharacterFn>(fn); }

// The row number is the State value, so rows must keep the enum's order. Each row holds enter,
// exit and update; only the air attack needs an exit.
const Row kStates[Vederar::NUM_STATES] = {
    {C(&Vederar::IdleEnter), nullptr, C(&Vederar::IdleUpdate)},
    {C(&Vederar::MoveToTargetEnter), nullptr, C(&Vederar::MoveToTargetUpdate)},
    {C(&Vederar::MeleeIdleEnter), nullptr, C(&Vederar::MeleeIdleUpdate)},
    {C(&Vederar::SideStepEnter), nullptr, C(&Vederar::SideStepUpdate)},
    {C(&Vederar::PunchEnter), nullptr, C(&Vederar::PunchUpdate)},
    {C(&Vederar::BlockEnter), nullptr, C(&Vederar::BlockUpdate)},
    {C(&Vederar::MoveToWallEnter), nullptr, C(&Vederar::MoveToWallUpdate)},
    {C(&Vederar::FloorToWallEnter), nullptr, C(&Vederar::FloorToWallUpdate)},
    {C(&Vederar::AlongWallEnter), nullptr, C(&Vederar::AlongWallUpdate)},
    {C(&Vederar::LaunchEnter), nullptr, C(&Vederar::LaunchUpdate)},
    {C(&Vederar::AirAttackEnter), C(&Vederar::AirAttackExit), C(&Vederar::AirAttackUpdate)},
    {C(&Vederar::FlipEnter), nullptr, C(&Vederar::FlipUpdate)},
    {C(&Vederar::SkidEnter), nullptr, C(&Vederar::SkidUpdate)},
    {C(&Vederar::CoolDownEnter), nullptr, C(&Vederar::CoolDownUpdate)},
    {C(&Vederar::KnockBackEnter), nullptr, C(&Vederar::KnockBackUpdate)},
    {C(&Vederar::TauntEnter), nullptr, C(&Vederar::TauntUpdate)},
};

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

QEVector3 Unit(const QEVector3& v) {
    const float len = sqrtf(v.Dot());
    // A vector of almost no length gives zero, so its dot products are zero and the facing tests
    // that use it fail instead of dividing by zero.
    return len > 0.0001f ? v * (1.0f / len) : QEVector(0.0f, 0.0f, 0.0f);
}

} // namespace

const PXStateMachine<Character>::State* Vederar_States() { return kStates; }

// About 1.047 and 0.524 radians a second.
float Vederar::CHASE_ROTSPEED = 60.0f * kDegrees;
float Vederar::WALL_ROTSPEED = 30.0f * kDegrees;

// ---------------------------------------------------------------- helpers

void Vederar::Anim(int anim) { SetAnim(GetDesc()->anims[anim], 0.15f, 1.0f, true); }

// Without an anim script no event fires: a side step then gets no speed and a punch never checks
// for a hit.
bool Vederar::AnimEvent(int event) const { return animScript && animScript->CheckEvent(event); }

void Vederar::FootEffects() {
    AddFootEffect(RefPos(D::REF_FOOT_L), 1.0f);
    AddFootEffect(RefPos(D::REF_FOOT_R), 1.0f);
}

// Keeps two positions: wallPoint jumps from one path point to the next, while wallTarget, which
// the boss steers by, eases after it so that the turn is gradual. The reach is how near the boss
// must come before the next point is taken, at most one per call.
void Vederar::StepWallRun(float reach) {
    wallTarget = PXMath_Smooth(wallTarget, wallPoint, 4.0f, gUpdateTimeDelta);
    if (!wallPath || (GetPos() - wallPoint).Dot() > reach * reach) {
        return;
    }
    // Wraps at the end of the path: with 12 points, index 11 is followed by 0.
    const int next = (wallIterator.GetCurrentIndex() + 1) % wallPath->GetNumPoints();
    wallIterator.SetTo(wallPath, next);
    wallPoint = wallIterator.GetCurrentPos();
}

// ---------------------------------------------------------------- states

void Vederar::IdleEnter() {
    Anim(D::ANIM_IDLE);
    if (shield) {
        shield->TurnOff();
    }
    StopMovement();
}

void Vederar::IdleUpdate() {
    if (AnimFinished()) {
        Anim(D::ANIM_IDLE);
    }
}

void Vederar::MoveToTargetEnter() {
    Anim(D::ANIM_RUN);
    heroTarget = HeroPos();
    // The character keeps a pointer, not a copy, so the target must be a member that outlives this
    // call. The update refreshes its value while the chase lasts.
    SetTargetPosPtr(&heroTarget);
    moveSpeed = CHASE_SPEED;
    moveMode = CHARACTER_MOVE_YAW;
    turnRateLinear = CHASE_ROTSPEED;
    yawMode = CHARACTER_TURN_SMOOTH;
    blockChance = 60;
    sideStepChance = 85;
}

void Vederar::MoveToTargetUpdate() {
    heroTarget = HeroPos();
    // Squared distance, so the punch starts within 300 units, height included.
    if ((heroTarget - GetPos()).Dot() < 300.0f * 300.0f) {
        SetState(STATE_MELEE_PUNCH);
    }
}

void Vederar::MeleeIdleEnter() {
    Anim(D::ANIM_MELEE_IDLE);
    StopMovement();
    if (shield) {
        shield->TurnOff();
    }
    // The opening after a missed punch: for two seconds the bubble is off and the chances are low,
    // then a new tactic is chosen.
    stateTimer = 2.0f;
    blockChance = 10;
    sideStepChance = 0;
}

void Vederar::MeleeIdleUpdate() {
    if (AnimFinished()) {
        Anim(D::ANIM_MELEE_IDLE);
    }
    stateTimer -= gb.savedFrameTime;
    if (stateTimer <= 0.0f) {
        SelectState();
    }
}

void Vederar::SideStepEnter() {
    heroTarget = HeroPos();
    const QEVector3 toHero = heroTarget - GetPos();
    // The hero's side is the sign of the dot product with the boss's X axis. A positive result
    // plays the left step and later gives +800 along that axis, so the animation and the sign of
    // the speed must be changed together.
    bSideStepLeft = pLocalToWorld && toHero.Dot(*pLocalToWorld->XAxis3()) > 0.0f;
    Anim(bSideStepLeft ? D::ANIM_SIDE_STEP_L : D::ANIM_SIDE_STEP_R);
    moveSpeed = 0.0f;
    SetTargetPosPtr(&heroTarget);
    moveMode = CHARACTER_MOVE_X_AXIS;
}

void Vederar::SideStepUpdate() {
    heroTarget = HeroPos();
    if (AnimEvent(D::EVENT_SIDE_STEP)) {
        // The speed stays zero until this event, so the boss does not slide before the animation
        // pushes off.
        moveSpeed = bSideStepLeft ? 800.0f : -800.0f;
    }
    if (AnimEvent(D::EVENT_LAND)) {
        moveSpeed = PXMath_Dampen(moveSpeed, 12.0f, gUpdateTimeDelta);
        FootEffects();
    }
    if (AnimFinished()) {
        StopMovement();
        SelectState();
    }
}

void Vederar::PunchEnter() {
    heroTarget = HeroPos();
    // Rolls of 76 to 99 pick the second punch, 24 in 100.
    Anim(QERand_Int(0, 100) > 75 ? D::ANIM_PUNCH02 : D::ANIM_PUNCH);
    StopMovement();
    SetTargetPosPtr(&heroTarget);
    moveMode = CHARACTER_MOVE_YAW;
    turnRateLinear = CHASE_ROTSPEED;
    yawMode = CHARACTER_TURN_SMOOTH;
    bPunchLanded = false;
}

void Vederar::PunchUpdate() {
    heroTarget = HeroPos();
    if (AnimEvent(D::EVENT_FORWARD_STEP)) {
        // The lunge builds toward 600 only while the step event is active; on other frames the
        // speed dies away.
        moveSpeed = PXMath_Smooth(moveSpeed, CHASE_SPEED, 6.0f, gUpdateTimeDelta);
    } else {
        moveSpeed = PXMath_Dampen(moveSpeed, 8.0f, gUpdateTimeDelta);
    }
    // Checked before the end of the animation, so a hit on the last frame still leads to the
    // taunt.
    if (AnimEvent(D::EVENT_ATTACK)) {
        CheckHitHero();
    }
    if (AnimFinished()) {
        SetState(bPunchLanded ? STATE_TAUNT : STATE_MELEE_IDLE);
    }
}

void Vederar::BlockEnter() {
    Anim(D::ANIM_BLOCK_IN);
    StopMovement();
    heroTarget = HeroPos();
    SetTargetPosPtr(&heroTarget);
    yawMode = CHARACTER_TURN_SMOOTH;
    stateTimer = 1.0f;
    blockPhase = 0;
}

void Vederar::BlockUpdate() {
    stateTimer -= gb.savedFrameTime;
    // Three parts run in turn: the way in, a hold of half a second, the way out. The else-if chain
    // allows one change per update, so the finish of one animation cannot end two parts at once.
    if (blockPhase == 0 && AnimFinished()) {
        stateTimer = 0.5f;
        blockPhase = 1;
        Anim(D::ANIM_BLOCK_LOOP);
    } else if (blockPhase == 1 && stateTimer < 0.0f) {
        blockPhase = 2;
        Anim(D::ANIM_BLOCK_OUT);
    } else if (blockPhase == 2 && AnimFinished()) {
        SelectState();
    }
}

void Vederar::MoveToWallEnter() {
    Anim(D::ANIM_RUN);
    if (wallPath) {
        PXPathPoint* nearest = wallPath->GetNearestPoint(GetPos());
        // The run joins the path at the nearest point, or at the first one if none is found.
        wallIterator.SetTo(wallPath, nearest ? wallPath->GetIndexOf(nearest) : 0);
        // Both start at the same place, so the easing does not begin from a position left by an
        // earlier run or leap.
        wallPoint = wallTarget = wallIterator.GetCurrentPos();
    } else {
        wallPoint = wallTarget = GetPos();
    }
    // This pointer also serves the next two states, which set no target of their own.
    SetTargetPosPtr(&wallTarget);
    moveSpeed = CHASE_SPEED;
    moveMode = CHARACTER_MOVE_YAW;
    turnRateLinear = WALL_ROTSPEED;
    yawMode = CHARACTER_TURN_SMOOTH;
}

void Vederar::MoveToWallUpdate() {
    moveSpeed = Clamp(moveSpeed + 100.0f * gUpdateTimeDelta, CHASE_SPEED, WALLRUN_MAXSPEED);
    StepWallRun(500.0f);
    // Goes on once the boss faces the target closely enough; for unit vectors 0.8 is an angle of
    // about 37 degrees.
    if (pLocalToWorld && GetDir().Dot(Unit(wallTarget - GetPos())) > 0.8f) {
        SetState(STATE_FLOOR_TO_WALL);
    }
}

void Vederar::FloorToWallEnter() {
    Anim(D::ANIM_FLOOR_TO_WALL);
    moveMode = CHARACTER_MOVE_YAW;
    turnRateLinear = CHASE_ROTSPEED;
    yawMode = CHARACTER_TURN_SMOOTH;
}

void Vederar::FloorToWallUpdate() {
    moveSpeed = Clamp(moveSpeed + 600.0f * gUpdateTimeDelta, CHASE_SPEED, WALLRUN_MAXSPEED);
    StepWallRun(500.0f);
    if (AnimFinished()) {
        SetState(STATE_MOVE_ALONG_WALL);
    }
}

void Vederar::AlongWallEnter() {
    Anim(D::ANIM_WALL_RUN);
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    turnRateLinear = CHASE_ROTSPEED;
    yawMode = CHARACTER_TURN_SMOOTH;
    stateTimer = 1.0f;
    subclassFloats[0] = 0.0f;
}

void Vederar::AlongWallUpdate() {
    // From 600 the top speed of 1600 is reached in one second.
    moveSpeed = Clamp(moveSpeed + 1000.0f * gUpdateTimeDelta, CHASE_SPEED, WALLRUN_MAXSPEED);
    // Seconds spent on the wall; past 15 the leap is forced even if the hero never lines up.
    subclassFloats[0] += gb.savedFrameTime;
    StepWallRun(300.0f);
    const QEVector3 pos = GetPos();
    const QEVector3 toHero = HeroPos() - pos, toCentre = centrePoint - pos;
    // The leap passes through the centre, so the hero must be nearer than the centre and within
    // about 8 degrees of that line. With the centre 2000 away, a hero 1500 away in line is
    // attacked; one beyond the centre is not.
    if (toHero.Dot() < toCentre.Dot() && Unit(toCentre).Dot(Unit(toHero)) >= 0.99f) {
        SetState(STATE_LAUNCH);
    } else if (subclassFloats[0] > WALLRUN_MAX_TIME) {
        bForcedLaunch = true;
        SetState(STATE_LAUNCH);
    }
}

void Vederar::LaunchEnter() {
    Anim(D::ANIM_LAUNCH);
    StopMovement();
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    const QEVector3 pos = GetPos();
    // From (1000, 0, 0) with the centre at the origin, the target is (-300, 0, 0). The wall target
    // is reused, as the path no longer steers it, and the air attack flies to the same spot.
    wallTarget = pos + (centrePoint - pos) * 1.3f; // across the arena, beyond its centre
    SetTargetPosPtr(&wallTarget);
}

void Vederar::LaunchUpdate() {
    if (AnimEvent(D::EVENT_LAUNCH)) {
        // Stays at rest through the wind-up; the event gives the full speed at once.
        moveSpeed = AIRATTACK_SPEED;
    }
    if (AnimFinished()) {
        SetState(STATE_AIR_ATTACK);
    }
}

void Vederar::AirAttackEnter() {
    Anim(D::ANIM_MID_AIR);
    if (GetDesc()->spinSound > 0) {
        QEVector3 at = GetPos();
        spinVoice = PXSound_Play3d(GetDesc()->spinSound, &at);
    }
    // Shown for the flight only; FlipEnter hides them again.
    EnableAttackObjects(true);
    bPunchLanded = false; // the leap strikes once, as a punch does
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    SetTargetPosPtr(&wallTarget);
    if (shield) {
        // The bubble goes out, yet a punch in flight still does no harm, because PunchOutcome goes
        // by the state and not by the bubble.
        shield->TurnOff();
    }
}

void Vederar::AirAttackUpdate() {
    SetTargetPosPtr(&wallTarget);
    // Side-on to the way it flies: the boss spins across the arena.
    const QEVector3 to = wallTarget - GetPos();
    // A quarter turn added to the heading toward the target.
    const float sideways = Boss_YawOf(to) + 0.5f * 3.14159265f;
    movement.rotation.y = PXMath_SmoothToAngle(movement.rotation.y, sideways, turnRateSmooth, gUpdateTimeDelta);
    if (AnimEvent(D::EVENT_ATTACK)) {
        CheckHitHero();
    }
    // Height is ignored, so the flip starts within 600 units across the floor whatever the boss's
    // altitude.
    if (to.x * to.x + to.z * to.z < 600.0f * 600.0f) {
        SetState(STATE_FLIP);
    }
}

// Stopping the sound on exit covers any way out of the leap, including a hero's death in
// mid-flight.
void Vederar::AirAttackExit() { PXSound_Stop(&spinVoice); }

void Vederar::FlipEnter() {
    Anim(D::ANIM_FLIP);
    EnableAttackObjects(false);
}

void Vederar::FlipUpdate() {
    // Slows from 1800 by 1000 a second but holds at 600, which takes 1.2 seconds, so the boss
    // still has speed for the skid.
    moveSpeed = Clamp(moveSpeed - 1000.0f * gUpdateTimeDelta, CHASE_SPEED, AIRATTACK_SPEED);
    if (AnimFinished()) {
        SetState(STATE_SKID);
    }
}

void Vederar::SkidEnter() { Anim(D::ANIM_SKID); }

void Vederar::SkidUpdate() {
    if (AnimEvent(D::EVENT_LAND)) {
        // Braking applies only on frames where the landing event is active; StopMovement ends
        // whatever speed is left.
        moveSpeed = PXMath_Dampen(moveSpeed, 6.0f, gUpdateTimeDelta);
        FootEffects();
    }
    if (AnimFinished()) {
        StopMovement();
        // A leap the wall run's time limit forced skips the cool-down.
        if (bForcedLaunch) {
            SelectState();
        } else {
            SetState(STATE_COOL_DOWN);
        }
    }
}

void Vederar::CoolDownEnter() {
    Anim(D::ANIM_COOL_DOWN);
    StopMovement();
    if (shield) {
        shield->TurnOff();
    }
    // Rolls of 0 still block and side-step here.
    blockChance = 0;
    sideStepChance = 0;
}

void Vederar::CoolDownUpdate() {
    if (AnimFinished()) {
        SelectState();
    }
}

void Vederar::KnockBackEnter() {
    // The reaction follows the state the punch interrupted: cool-down has its own animation, the
    // other open states share the melee one.
    Anim(stateMachine.GetLastState() == STATE_COOL_DOWN ? D::ANIM_COOL_DOWN_KNOCK_BACK : D::ANIM_MELEE_KNOCK_BACK);
    moveSpeed = -500.0f; // backwards, away from the hero
    heroTarget = HeroPos();
    SetTargetPosPtr(&heroTarget);
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    yawMode = CHARACTER_TURN_SMOOTH;
}

void Vederar::KnockBackUpdate() {
    const float dt = gUpdateTimeDelta;
    moveSpeed = PXMath_Dampen(moveSpeed, 6.0f, dt);
    // Cleared on each update so the slide gains no height, while the pitch eases back to level.
    movement.velocity.y = 0.0f;
    movement.rotation.x = PXMath_Smooth(movement.rotation.x, 0.0f, 6.0f, dt);
    if (AnimFinished()) {
        // The last hit has already set health to zero, so the boss goes to idle here instead of
        // choosing another tactic.
        if (health > 0) {
            SelectState();
        } else {
            SetState(STATE_IDLE);
        }
    }
}

void Vederar::TauntEnter() {
    Anim(D::ANIM_TAUNT);
    StopMovement();
    heroTarget = HeroPos();
    SetTargetPosPtr(&heroTarget);
    turnRateLinear = CHASE_ROTSPEED;
    yawMode = CHARACTER_TURN_SMOOTH;
    // Follows a punch that landed. With both at 90, few punches get through, and a blockable
    // intent is blocked 91 times in 100.
    blockChance = 90;
    sideStepChance = 90;
}

void Vederar::TauntUpdate() {
    heroTarget = HeroPos();
    if (AnimFinished()) {
        SelectState();
    }
}
