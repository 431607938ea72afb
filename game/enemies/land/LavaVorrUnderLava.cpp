// The swimmers: the liquid-bound sighting, the three-dimensional chase,
// the sinking outside the liquid, and the two melees.
#include "game/enemies/land/LavaVorrUnderLava.h"

#include <cmath>

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "framework/PXWaterVolume.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

// Fits the swimmers into the ground enemy's two-level state machine, replacing some super-state
// updates and, through a table of handlers, the chase and melee sub-states. Idle, alert and chase
// each ask whether the hero is in the liquid, so a fight starts and goes on only while he is.
// Steering in melee is done by writing the movement velocity, and both kinds of swimmer then share
// one routine for the blow and the end of the clip. Outside every liquid volume the sinking
// overrides whatever velocity the states have set.
const float kDampRate = 3.0f;
const float kColRadius = 150.0f;

} // namespace

const float LavaVorr_UnderLava::kSinkSpeed = 100.0f;
const float LavaVorr_UnderLava::kLungeSpeed = 50.0f;
const float LavaVorr_UnderLava::kMeleeRotSpeed = 30.0f;

// ---------------------------------------------------------------- descriptor

void LavaVorr_UnderLavaDescriptor::LoadDone() {
    // The base goes first, so that the fixed values below have the last word over what it sets.
    LandEnemyDescriptor::LoadDone();
    // A swimmer floats and is as big as its body in every direction.
    movementDesc.gravity = 0.0f;
    // The radius is kept in two places, here and in the descriptor's own field; change both
    // together or they disagree.
    colObjDesc.radius = kColRadius;
    collisionRadius = kColRadius;
    collisionOffsetY = 0.0f;
}

// ---------------------------------------------------------------- set-up

typedef void (LandEnemy::*Handler)();
// C++ does not convert a derived class's member pointer to the base's type by itself, hence the
// cast. It is valid only while the table runs on an object that really is of the named class.
#define SWIM(fn) static_cast<Handler>(&LavaVorr_UnderLava::fn)
// Seven rows; the spawn flight of the ground enemy is never entered (the
// last two rows do nothing).
const PXStateMachine<LandEnemy>::State LavaVorr_UnderLava::underLavaSubStates[NUM_SUB_STATES] = {
    {SWIM(Attack_ChaseEnter), &LandEnemy::Attack_ChaseExit, SWIM(Attack_ChaseUpdate)},
    {SWIM(Attack_MeleeEnter), SWIM(Attack_MeleeExit), SWIM(Attack_MeleeUpdate)},
    {&LandEnemy::Attack_MeleeLargeEnter, &LandEnemy::Attack_MeleeLargeExit, &LandEnemy::Attack_MeleeLargeUpdate},
    {&LandEnemy::Attack_RangedEnter, &LandEnemy::Attack_RangedExit, &LandEnemy::Attack_RangedUpdate},
    {&LandEnemy::Attack_IdleEnter, &LandEnemy::Attack_IdleExit, &LandEnemy::Attack_IdleUpdate},
    {&LandEnemy::Attack_MoveAroundEnter, &LandEnemy::Attack_MoveAroundExit, &LandEnemy::Attack_MoveAroundUpdate},
    {&LandEnemy::Attack_TurnToTargetEnter, &LandEnemy::Attack_TurnToTargetExit,
     &LandEnemy::Attack_TurnToTargetUpdate},
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr},
};
#define WATER(fn) static_cast<Handler>(&Vorrath_UnderWater::fn)
// Differs from the table above in the melee update alone, so a change to any other row has to be
// made in both. Rows stand in the order of the sub-state values.
const PXStateMachine<LandEnemy>::State Vorrath_UnderWater::underWaterSubStates[NUM_SUB_STATES] = {
    {SWIM(Attack_ChaseEnter), &LandEnemy::Attack_ChaseExit, SWIM(Attack_ChaseUpdate)},
    {SWIM(Attack_MeleeEnter), SWIM(Attack_MeleeExit), WATER(Attack_MeleeUpdate)},
    {&LandEnemy::Attack_MeleeLargeEnter, &LandEnemy::Attack_MeleeLargeExit, &LandEnemy::Attack_MeleeLargeUpdate},
    {&LandEnemy::Attack_RangedEnter, &LandEnemy::Attack_RangedExit, &LandEnemy::Attack_RangedUpdate},
    {&LandEnemy::Attack_IdleEnter, &LandEnemy::Attack_IdleExit, &LandEnemy::Attack_IdleUpdate},
    {&LandEnemy::Attack_MoveAroundEnter, &LandEnemy::Attack_MoveAroundExit, &LandEnemy::Attack_MoveAroundUpdate},
    {&LandEnemy::Attack_TurnToTargetEnter, &LandEnemy::Attack_TurnToTargetExit,
     &LandEnemy::Attack_TurnToTargetUpdate},
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr},
};
#undef WATER
#undef SWIM

void LavaVorr_UnderLava::InitSubFSM() { subFSM.Init(underLavaSubStates, this, nullptr); }
void Vorrath_UnderWater::InitSubFSM() { subFSM.Init(underWaterSubStates, this, nullptr); }

void LavaVorr_UnderLava::Init() {
    LandEnemy::Init();
    // A virtual call: the underwater swimmer has no Init of its own and gets its own table through
    // this line.
    InitSubFSM();
}

// Passes over the ground enemy's reader, so a key that only LandEnemy::LoadLine knows is not taken
// for a swimmer.
bool LavaVorr_UnderLava::LoadLine(QEIniLine* line) { return Enemy::LoadLine(line); }

// Without a hero the answer is false, which prevents a sighting and sends a chasing swimmer back
// to patrol.
bool LavaVorr_UnderLava::HeroInLiquid() { return gb.pHeroInterface && gb.pHeroInterface->IsInWater(); }

void LavaVorr_UnderLava::Message(QEMessage* message) {
    if (message->id == MSG_FIRE) {
        return;
    }
    LandEnemy::Message(message);
}

void LavaVorr_UnderLava::UpdateMovement() {
    LandEnemy::UpdateMovement();
    // Tested after the base's movement and again on each update, so the sinking lasts until the
    // position is back inside a volume. The constant is positive; the minus sign turns it
    // downward.
    if (!PXWaterVolume::IsWithin(GetPos(), nullptr, nullptr)) {
        StopMovement();
        movement.velocity.y = -kSinkSpeed;
    }
}

// ---------------------------------------------------------------- super states

void LavaVorr_UnderLava::IdleUpdate() {
    const EnemyAttackRequestInfo& r = attackRequest;
    // The exact comparison with 0 needs a cooldown that stops at 0 instead of passing below it.
    // The visibility test is reached only for an active request in the region and in range.
    if (noticeCooldown == 0.0f && r.bActive && r.bInRegion && r.distSq < GetDescriptor()->alertRange &&
        IsThisVisible(r.targetPos, GetDescriptor()->bUseVisibleAngle, true) && HeroInLiquid()) {
        // The roll may change the state, so the resting part of idle is left out for this frame.
        DecisionRoll(true);
        return;
    }
    IdleRest();
}

void LavaVorr_UnderLava::PatrolUpdate() { Enemy::PatrolUpdate(); }

void LavaVorr_UnderLava::AlertUpdate() {
    if (AnimFinished()) {
        // Decided only when the clip is over: a hero who climbs out during the alert sends the
        // swimmer back to idle.
        SetState(attackRequest.bActive && HeroInLiquid() ? STATE_ATTACK : STATE_IDLE, true);
    }
}

// ---------------------------------------------------------------- Chase

void LavaVorr_UnderLava::Attack_ChaseEnter() {
    LandEnemy::Attack_ChaseEnter();
    // Set after the base's entry, so that the three-dimensional mode is the one that stays.
    moveMode = CHARACTER_MOVE_TARGET_3D;
}

void LavaVorr_UnderLava::Attack_ChaseUpdate() {
    LandEnemy::Attack_ChaseUpdate();
    // Comes after the ground chase and so overrules it: even if that has just picked a melee, a
    // hero out of the liquid means patrol.
    if (!HeroInLiquid()) {
        SetState(STATE_PATROL, true);
    }
}

// ---------------------------------------------------------------- Melee

void LavaVorr_UnderLava::Attack_MeleeEnter() { LandEnemy::Attack_MeleeEnter(); }

void LavaVorr_UnderLava::MeleeBlowAndEnd() {
    LandEnemyDescriptor* d = GetDescriptor();
    const LandEnemyAttackPattern& pattern = d->attackPatternMelee;
    // Dampens only moveSpeed; the lunge lives in movement.velocity, which the callers write before
    // they come here.
    moveSpeed = PXMath_Dampen(moveSpeed, kDampRate, gUpdateTimeDelta);
    if (AttackEventActive() && CheckMeleeHitHero(pattern.hitPointCount, (int*)pattern.hitPoints)) {
        HurtHero(1.0f, false, d->bMeleeBlockable);
    }
    if (AnimFinished()) {
        // Idle makes no new sighting until this delay has run down to 0.
        noticeCooldown = d->attackDelay;
        SetLandSubState(Attack_Idle, true);
    }
}

void LavaVorr_UnderLava::Attack_MeleeUpdate() {
    SetTargetPosPtr(&attackRequest.targetPos);
    turnRateLinear = kMeleeRotSpeed;
    yawMode = CHARACTER_TURN_LINEAR;
    // The lunge follows the hero where he is now, not where he was sighted.
    QEVector3 to = HeroPosOr(attackRequest.targetPos) - GetPos();
    // Scaling by speed over length keeps the lunge at 50 whatever the distance. A hero 3 to the
    // side and 4 above gives length 5 and factor 10, so the velocity is (30, 40, 0). At length 0
    // there is no direction to divide out, and the velocity is left as it was.
    const float length = std::sqrt(to.Dot(to));
    if (length > 0.0f) {
        to = to * (kLungeSpeed / length);
        movement.velocity.x = to.x;
        movement.velocity.y = to.y;
        movement.velocity.z = to.z;
    }
    MeleeBlowAndEnd();
}

void LavaVorr_UnderLava::Attack_MeleeExit() {
    StopMovement();
    // With gravity at 0 nothing pulls a leftover climb or dive back, so the vertical part is
    // cleared explicitly.
    movement.velocity.y = 0.0f;
    turnRateLinear = kMeleeRotSpeed;
    yawMode = CHARACTER_TURN_LINEAR;
}

void Vorrath_UnderWater::Attack_MeleeUpdate() {
    const LandEnemyAttackPattern& pattern = GetDescriptor()->attackPatternMelee;
    const int frame = AnimFrame();
    // Both ends of the window count: frames 10 to 20 make eleven lunging frames. The time test
    // avoids a division by zero in a frame with no elapsed time. A lungeSpeed of 5 with a frame
    // time of 0.02 gives a velocity of 250, which over that frame is 5 units again.
    if (pattern.HasLunge() && frame >= pattern.lungeFirstFrame && frame <= pattern.lungeLastFrame &&
        gUpdateTimeDelta > 0.0f) {
        // Kept as tuned: the pattern's speed is taken as a step per frame and
        // turned into a speed by the frame time. The collision object sweeps
        // the move, so even a long step cannot pass through a wall.
        const QEVector3 v = GetDir() * (pattern.lungeSpeed / gUpdateTimeDelta);
        movement.velocity.x = v.x;
        movement.velocity.y = v.y;
        movement.velocity.z = v.z;
    }
    // Every "Attack" event may hit: the hero's invincibility after a hurt
    // is what spaces the blows.
    MeleeBlowAndEnd();
}

// The helper ties the class to its descriptor type. GetDescriptor casts without a check, so a prop
// must be created from the descriptor made for its own class.
QEPropDescriptor* LavaVorr_UnderLava_CreateDescriptor() {
    return ExDescriptorCreatorHelper<LavaVorr_UnderLava, LavaVorr_UnderLavaDescriptor>::Create();
}
QEProp* LavaVorr_UnderLava_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<LavaVorr_UnderLava, LavaVorr_UnderLavaDescriptor>::Create(descriptor);
}
QEPropDescriptor* Vorrath_UnderWater_CreateDescriptor() {
    return ExDescriptorCreatorHelper<Vorrath_UnderWater, Vorrath_UnderWaterDescriptor>::Create();
}
QEProp* Vorrath_UnderWater_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<Vorrath_UnderWater, Vorrath_UnderWaterDescriptor>::Create(descriptor);
}
