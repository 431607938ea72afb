// The toad's type, its super states and its three attack sub-states.
#include "game/enemies/small/Toad.h"

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXMath.h"
#include "game/flow/level/PropCreation.h"

namespace {
const float kBlend = 0.2f;
const float kIdleBlend = 0.15f;
const float kChaseSpeed = 320.0f;
const float kPatrolSpeed = 105.0f;
// Seconds put into noticeCooldown after a strike; Notices refuses until they have run out.
const float kAttackIgnore = 8.0f;
} // namespace

// Radians: 0.698132 is 40 degrees, and the chase rate below is 120 degrees.
const float Toad::PATROL_ROTSPEED = 0.698132f;
const float Toad::CHASE_ROTSPEED = 2.0944f;

// In Anim order: LoadLine stores the value of key i as the name of clip i.
const char* const ToadDescriptor::kAnimKeys[ANIM_COUNT] = {
    "animWalk", "animRun", "animIdle", "animAlert", "animMelee", "animRanged", "animDeath", "animFlinch",
};
// Positions match AnimEvent, and the null ends the list.
const char* ToadDescriptor::animEvents[EVENT_COUNT + 1] = {"Attack", "Land", nullptr};

void ToadDescriptor::Init() {
    EnemyDescriptor::Init();
    for (int i = 0; i < ANIM_COUNT; i++) {
        animNames[i] = nullptr;
        anims[i] = nullptr;
    }
    meleeRefName = rangedRefName = nullptr;
    meleeRefIndex = rangedRefIndex = -1;
}

bool ToadDescriptor::LoadLine(QEIniLine* line) {
    // The base gets the line first, so a key it accepts never reaches the toad's own. True means
    // the line has been used.
    if (EnemyDescriptor::LoadLine(line)) {
        return true;
    }
    for (int i = 0; i < ANIM_COUNT; i++) {
        if (line->IsField(kAnimKeys[i])) {
            // Only a pointer to the text is kept, so the ini's text must stay in memory until
            // LoadDone has looked the clip up.
            line->AsString(0, &animNames[i]);
            return true;
        }
    }
    if (line->IsField("pMeleeRefNode")) {
        line->AsString(0, &meleeRefName);
        return true;
    }
    if (line->IsField("pRangedRefNode")) {
        line->AsString(0, &rangedRefName);
        return true;
    }
    return false;
}

void ToadDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    for (int i = 0; i < ANIM_COUNT; i++) {
        anims[i] = pAnimScript && animNames[i] ? pAnimScript->GetAnim(animNames[i]) : nullptr;
    }
    int index = -1;
    meleeRefIndex = pModel && meleeRefName && pModel->RefPointExists(meleeRefName, &index) ? index : -1;
    // The index is shared by both lookups and cleared again, so the ranged point cannot inherit
    // the melee one.
    index = -1;
    rangedRefIndex = pModel && rangedRefName && pModel->RefPointExists(rangedRefName, &index) ? index : -1;
    if (pAnimScript) {
        pAnimScript->InitEvents(animEvents);
    }
}

typedef void (Enemy::*Handler)();
#define TD(fn) static_cast<Handler>(&Toad::fn)
// Each row is enter, exit, update, in SubState order. The casts to Enemy member pointers hold only
// while the machine's owner is a Toad.
const PXStateMachine<Enemy>::State Toad::subStates[Toad::NUM_SUB_STATES] = {
    {TD(Attack_ChaseEnter), TD(Attack_Exit), TD(Attack_ChaseUpdate)},
    {TD(Attack_MeleeEnter), TD(Attack_Exit), TD(Attack_MeleeUpdate)},
    {TD(Attack_RangedEnter), TD(Attack_Exit), TD(Attack_RangedUpdate)},
};
#undef TD

void Toad::Init() {
    Enemy::Init();
    directionTimer = 0.0f;
}

void Toad::LoadDone() {
    Enemy::LoadDone();
    // After the base's, which puts its own table on the machine.
    subStateMachine.Init(subStates, this, nullptr);
}

void Toad::Reset() {
    Enemy::Reset();
    SetState(STATE_IDLE, true);
}

void Toad::EnemyPostUpdate() {
    if (EventActive(ToadDescriptor::EVENT_LAND)) {
        AddFootEffect(false, 0.0f, 1.2f);
    }
}

// The ranges are squared. Take a hero 400 units away along the ground and 300 below, with
// alertRange 200000: the flat distance gives 160000 and a patrolling toad notices him, while the
// 3-D one gives 250000 and an idle toad does not. Unlike the spider's sight test, this one
// includes the cooldown.
bool Toad::Notices(bool bFlat) {
    const EnemyAttackRequestInfo& r = attackRequest;
    const float d = bFlat ? r.flatDistSq : r.distSq;
    return noticeCooldown <= 0.0f && r.bActive && r.bInRegion && d < GetDescriptor()->alertRange &&
           IsThisVisible(r.targetPos, GetDescriptor()->bUseVisibleAngle, true);
}

// ---------------------------------------------------------------- super states

void Toad::IdleEnter() {
    PlayAnim(ToadDescriptor::IDLE, kIdleBlend);
    StopMovement();
    EnableCollision();
}

void Toad::IdleUpdate() {
    if (Notices(false)) {
        DecisionRoll();
        return;
    }
    if (AnimFinished()) {
        // Any draw but 0 repeats the idle clip; the choice comes up only when a clip has ended.
        if (QERand_Int(0, 2) != 0) {
            PlayAnim(ToadDescriptor::IDLE, kIdleBlend);
        } else {
            if (!HasWaypoints()) {
                // A toad without a path still goes on patrol, so it needs a goal: the place where
                // it started.
                splinePoint = movement.startPosition.ToVector3();
            }
            SetState(STATE_PATROL, true);
        }
    }
}

void Toad::PatrolEnter() {
    PlayAnim(ToadDescriptor::WALK, kBlend);
    SetTargetPosPtr(&splinePoint);
    moveSpeed = kPatrolSpeed;
    turnRateLinear = PATROL_ROTSPEED;
    moveMode = CHARACTER_MOVE_YAW;
    yawMode = CHARACTER_TURN_LINEAR;
    // The first wait before turning back is 30 to 60; PatrolUpdate passes 10 and 30 for the later
    // ones.
    directionTimer = QERand_Float(30.0f, 60.0f);
}

void Toad::PatrolUpdate() {
    UpdateSplinePos(&moveSpeed);
    if (Notices(true)) {
        DecisionRoll();
        return;
    }
    UpdateLoopReversal(&directionTimer, 10.0f, 30.0f);
}

void Toad::PatrolExit() {
    StopMovement();
    // Cleared as well so that no upward or downward speed from a hop is carried into the next
    // state.
    movement.velocity.y = 0.0f;
}

void Toad::AlertEnter() {
    PlayAnim(ToadDescriptor::ALERT, kBlend);
    // Gives a point to face and a turn mode but no move speed: the toad turns to the hero while
    // the clip plays.
    SetTargetPosPtr(&attackRequest.targetPos);
    yawMode = CHARACTER_TURN_SMOOTH;
}

void Toad::AlertUpdate() {
    if (AnimFinished()) {
        // There is no second look at the hero here. If he has gone meanwhile and AttackEnter picks
        // the chase, its first update returns to patrol.
        SetState(STATE_ATTACK, false);
    }
}

void Toad::FlinchEnter() {
    // No blend: the flinch cuts in at once.
    PlayAnim(ToadDescriptor::FLINCH, 0.0f);
    SetTargetPosPtr(&knockBackSource);
    moveSpeed = knockBackSpeed;
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    yawMode = CHARACTER_TURN_SMOOTH;
}

void Toad::FlinchUpdate() {
    const float dt = gUpdateTimeDelta;
    moveSpeed = PXMath_Dampen(moveSpeed, 4.0f, dt);
    // The vertical speed is held at zero on each update and the pitch eased back to level, so the
    // toad slides flat while the knock-back fades.
    movement.velocity.y = 0.0f;
    movement.rotation.x = PXMath_SmoothToAngle(movement.rotation.x, 0.0f, 6.0f, dt);
    if (AnimFinished()) {
        // A hit cancels what is left of the 8 s after an attack, so a hurt toad can notice the
        // hero again on patrol.
        noticeCooldown = 0.0f;
        SetState(STATE_PATROL, true);
    }
}

void Toad::FlinchExit() {
    StopMovement();
    movement.velocity.y = 0.0f;
}

void Toad::DeathEnter() {
    PlayAnim(ToadDescriptor::DEATH, kBlend);
    Enemy::DeathEnter();
}

// Picks the opening move by squared flat distance. Say the melee range is 10000 and
// startAttackRange 90000: at 80 units (6400) it strikes close, at 250 (62500) it lashes if its
// type has a ranged clip, and at 350 (122500) it chases. A type without that clip chases at 250
// too.
void Toad::AttackEnter() {
    Enemy::AttackEnter();
    const float d = attackRequest.flatDistSq;
    if (d < GetDescriptor()->StartMeleeRangeSq(&attackRequest)) {
        SetSubState(Attack_Melee, true);
    } else if (GetDescriptor()->Get(ToadDescriptor::RANGED) && d <= GetDescriptor()->startAttackRange) {
        SetSubState(Attack_Ranged, true);
    } else {
        SetSubState(Attack_Chase, true);
    }
}

void Toad::AttackUpdate() { subStateMachine.Update(this); }

void Toad::AttackExit() {
    Enemy::AttackExit();
    subStateMachine.Exit(this);
}

// ---------------------------------------------------------------- attack

void Toad::Attack_Exit() {
    StopMovement();
    movement.velocity.y = 0.0f;
}

void Toad::Attack_ChaseEnter() {
    PlayAnim(ToadDescriptor::RUN, kBlend);
    SetTargetPosPtr(&attackRequest.targetPos);
    moveSpeed = kChaseSpeed;
    turnRateLinear = CHASE_ROTSPEED;
    moveMode = CHARACTER_MOVE_YAW;
    yawMode = CHARACTER_TURN_LINEAR;
}

void Toad::Attack_ChaseUpdate() {
    const EnemyAttackRequestInfo& r = attackRequest;
    // Easier to satisfy than Notices: it uses remainAlertRange and passes false for the view
    // angle, so a hero who was noticed can circle round the toad without being lost for that.
    if (!(r.bActive && r.bInRegion && r.flatDistSq < GetDescriptor()->remainAlertRange &&
          IsThisVisible(r.targetPos, false, true))) {
        SetState(STATE_PATROL, true);
        return;
    }
    // Here the lash is tested before the close attack, the other way round from AttackEnter, so
    // where both ranges are met a running toad lashes.
    if (GetDescriptor()->Get(ToadDescriptor::RANGED) && r.flatDistSq <= GetDescriptor()->startAttackRange) {
        SetSubState(Attack_Ranged, true);
    } else if (r.flatDistSq < GetDescriptor()->StartMeleeRangeSq(&attackRequest)) {
        SetSubState(Attack_Melee, true);
    }
}

void Toad::Attack_MeleeEnter() {
    // Played at double speed, so the "Attack" event also comes in half the time.
    PlayAnim(ToadDescriptor::MELEE, kBlend, 2.0f);
    // Both attacks share this one field, so each must set it on entry; otherwise a lash would keep
    // the point of the last close attack.
    meleeRefPoint = GetDescriptor()->meleeRefIndex;
}

void Toad::Attack_RangedEnter() {
    PlayAnim(ToadDescriptor::RANGED, kBlend, 2.0f);
    meleeRefPoint = GetDescriptor()->rangedRefIndex;
}

// Shared by both attacks, which differ only in the state that follows. Any speed left over fades,
// the hero is hurt when the event is active and the hit test agrees, and the end of the clip
// starts the ignore time before leaving.
void Toad::StrikeUpdate(int endState) {
    moveSpeed = PXMath_Dampen(moveSpeed, 3.0f, gUpdateTimeDelta);
    if (EventActive(ToadDescriptor::EVENT_ATTACK) && CheckMeleeHitHero(1, nullptr)) {
        HurtHero(1.0f, false, true);
    }
    if (AnimFinished()) {
        noticeCooldown = kAttackIgnore;
        SetState(endState, true);
    }
}

// After a close attack the toad walks on along its path; after a lash it goes to idle.
void Toad::Attack_MeleeUpdate() { StrikeUpdate(STATE_PATROL); }

void Toad::Attack_RangedUpdate() { StrikeUpdate(STATE_IDLE); }

QEPropDescriptor* Toad_CreateDescriptor() { return ExDescriptorCreatorHelper<Toad, ToadDescriptor>::Create(); }
QEProp* Toad_Create(QEPropDescriptor* descriptor) { return ExPropCreatorHelper<Toad, ToadDescriptor>::Create(descriptor); }
