// LandEnemy's Attack super state: the attack choice and the nine
// sub-states (chase, the three strikes, idle, move-around, turn, and the
// flight of an enemy thrown out by another with its landing).
#include <cmath>

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXMath.h"
#include "game/enemies/land/LandEnemy.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

// Both limits are compared with wallTime, which the chase and the move-around set to zero on
// entry. The move-around's shorter limit ends it before LostTarget's two seconds can.
const float kGiveUpWallTime = 2.0f;
const float kMoveAroundWallTime = 0.8f;
const float kRangedCooldown = 2.0f;
const float kMoveAroundSide = 200.0f;
const float kGoalReachedSq = 10000.0f; // 100 units
const float kDampRate = 3.0f;

} // namespace

typedef PXStateMachine<LandEnemy>::State Row;
// Each row is enter, exit, update, in that order.
const Row LandEnemy::subStates[LandEnemy::NUM_SUB_STATES] = {
    {&LandEnemy::Attack_ChaseEnter, &LandEnemy::Attack_ChaseExit, &LandEnemy::Attack_ChaseUpdate},
    {&LandEnemy::Attack_MeleeEnter, &LandEnemy::Attack_MeleeExit, &LandEnemy::Attack_MeleeUpdate},
    {&LandEnemy::Attack_MeleeLargeEnter, &LandEnemy::Attack_MeleeLargeExit, &LandEnemy::Attack_MeleeLargeUpdate},
    {&LandEnemy::Attack_RangedEnter, &LandEnemy::Attack_RangedExit, &LandEnemy::Attack_RangedUpdate},
    {&LandEnemy::Attack_IdleEnter, &LandEnemy::Attack_IdleExit, &LandEnemy::Attack_IdleUpdate},
    {&LandEnemy::Attack_MoveAroundEnter, &LandEnemy::Attack_MoveAroundExit, &LandEnemy::Attack_MoveAroundUpdate},
    {&LandEnemy::Attack_TurnToTargetEnter, &LandEnemy::Attack_TurnToTargetExit,
     &LandEnemy::Attack_TurnToTargetUpdate},
    {&LandEnemy::Attack_SpawnFromEnemyEnter, &LandEnemy::Attack_SpawnFromEnemyExit,
     &LandEnemy::Attack_SpawnFromEnemyUpdate},
    {&LandEnemy::Attack_SpawnEnemyLandEnter, &LandEnemy::Attack_SpawnEnemyLandExit,
     &LandEnemy::Attack_SpawnEnemyLandUpdate},
};

// ---------------------------------------------------------------- shared terms

bool LandEnemy::LostTarget() {
    const EnemyAttackRequestInfo& r = attackRequest;
    // Any one failed condition loses the target. The range is compared with a squared distance, so
    // it must be a squared value as well, and a distance equal to it already counts as lost.
    return !r.bActive || !r.bInRegion || !(r.flatDistSq < GetDescriptor()->remainAlertRange) ||
           !IsThisVisible(r.targetPos, GetDescriptor()->bUseVisibleAngle, true) || wallTime > kGiveUpWallTime;
}

bool LandEnemy::AttackEventActive() const { return EventActive(LandEnemyDescriptor::EVENT_ATTACK); }

int LandEnemy::AnimFrame() const {
    QEAnim* anim = GetCurrentAnim();
    // Counted from the clip's own start, as the lunge windows are: script frame 125 in a clip that
    // starts at 120 gives 5. Without a clip the result is -1.
    return anim ? animScript->GetCurrentFrame() - anim->start : -1;
}

void LandEnemy::DampenSpeed() { moveSpeed = PXMath_Dampen(moveSpeed, kDampRate, gUpdateTimeDelta); }

void LandEnemy::EndAttack() {
    // Starts the pause that Attack_IdleUpdate waits out before it chooses the next attack; set
    // before the sub-state changes so that it holds whether the enemy turns or idles.
    noticeCooldown = GetDescriptor()->attackDelay;
    bLungeAllowed = true;
    if (ShouldJumpTurn()) {
        SetLandSubState(Attack_TurnToTarget, false);
    } else {
        SetLandSubState(Attack_Idle, true);
    }
}

void LandEnemy::StandBy(bool bForceIdle) {
    // An enemy that is not the main attacker and stands outside the start range circles the hero;
    // the others turn if they face away, or else idle.
    if (!IsMainAttacker() && attackRequest.flatDistSq > GetDescriptor()->startAttackRange) {
        SetLandSubState(Attack_MoveAround, bForceIdle);
    } else if (ShouldJumpTurn()) {
        SetLandSubState(Attack_TurnToTarget, false);
    } else if (bForceIdle) {
        SetLandSubState(Attack_Idle, true);
    } else {
        // Reached when the idle sub-state itself asks for another round: only a new clip is
        // started, and the sub-state is not entered again, so stateTime runs on.
        PlayAnim(GetDescriptor()->anims.SelectIdle(GetDescriptor(), GetDescriptor()->idleCount));
    }
}

void LandEnemy::ChooseMelee() {
    // Tools_RollPercent(0) still succeeds once in a hundred, so a type
    // without a large melee enters it now and then, as the game does.
    if (OnScreen() && Tools_RollPercent(GetDescriptor()->largeMeleeChance)) {
        SetLandSubState(Attack_MeleeLarge, true);
    } else {
        SetLandSubState(Attack_Melee, true);
    }
}

void LandEnemy::SendAttackIntent() {
    // Nothing is sent without a target. The message lives on this function's stack, so the
    // receiver can use it only during the call.
    if (QEProp* target = attack.pAttackTarget) {
        AttackIntentMessage m;
        m.Init(GetPos(), true, 0);
        target->Message(&m);
    }
}

// ---------------------------------------------------------------- Attack

void LandEnemy::AttackEnter() {
    // Runs on entering the super state and also again from the idle and turn sub-states, which
    // call it to make a fresh choice. The order matters: a pending flight comes first, even if
    // attacking is not allowed, then standing by, the ranged attack, melee, and the chase as the
    // fallback.
    Enemy::AttackEnter();
    rangedCooldown = 0.0f;
    LandEnemyDescriptor* d = GetDescriptor();
    if (bSpawnPending) {
        SetLandSubState(Attack_SpawnFromEnemy, false);
        return;
    }
    if (!MayAttack()) {
        StandBy(true);
        return;
    }
    // The test for 0 is needed because a roll with a chance of 0 can still succeed.
    if (d->baseAnims.Get(EnemyBaseAnims::RANGED) && d->rangedChance != 0 && Tools_RollPercent(d->rangedChance) &&
        InStartAttackRange() && OnScreen()) {
        // If it is not facing the hero it turns instead, and the end of the turn comes back to
        // AttackEnter, where the ranged attack has to win its roll anew.
        SetLandSubState(Facing() ? Attack_Ranged : Attack_TurnToTarget, true);
    } else if (InMeleeStart()) {
        ChooseMelee();
    } else {
        SetLandSubState(Attack_Chase, true);
    }
}

void LandEnemy::AttackUpdate() { subFSM.Update(this); }

void LandEnemy::AttackExit() {
    Enemy::AttackExit();
    subFSM.Exit(this);
}

// ---------------------------------------------------------------- Chase

void LandEnemy::Attack_ChaseEnter() {
    LandEnemyDescriptor* d = GetDescriptor();
    PlayAnim(d->baseAnims.Get(EnemyBaseAnims::RUN));
    // Passes the address of the request's position, so the target can follow the hero as the
    // request changes.
    SetTargetPosPtr(&attackRequest.targetPos);
    // Copied on entry: the speed messages change chaseSpeed alone, so one that arrives during a
    // chase shows when the chase is next entered.
    moveSpeed = chaseSpeed;
    moveMode = CHARACTER_MOVE_YAW;
    turnRateLinear = d->chaseRotSpeed;
    yawMode = CHARACTER_TURN_LINEAR;
    // Lets the first update within range roll for the ranged attack at once.
    rangedCooldown = 0.0f;
    wallTime = 0.0f;
}

void LandEnemy::Attack_ChaseUpdate() {
    LandEnemyDescriptor* d = GetDescriptor();
    if (LostTarget()) {
        SetState(STATE_PATROL, true);
        return;
    }
    if (d->baseAnims.Get(EnemyBaseAnims::RANGED) && InStartAttackRange() && rangedCooldown == 0.0f) {
        // The cool-down starts whatever the roll: with a chance of 0 the
        // chase still spends this frame without a melee test.
        rangedCooldown = kRangedCooldown;
        // A failed roll leaves the chase running, and for the next two seconds the updates go on
        // to the melee test below. A successful one still needs the enemy on screen and facing the
        // hero; otherwise it turns first.
        if (d->rangedChance != 0 && Tools_RollPercent(d->rangedChance)) {
            SetLandSubState(OnScreen() && Facing() ? Attack_Ranged : Attack_TurnToTarget, true);
        }
        return;
    }
    if (InMeleeStart()) {
        ChooseMelee();
    }
}

void LandEnemy::Attack_ChaseExit() {
    StopMovement();
    movement.velocity.y = 0.0f;
}

// ---------------------------------------------------------------- Melee, MeleeLarge, Ranged

void LandEnemy::StrikeUpdate(const LandEnemyAttackPattern& pattern, bool bBlockable) {
    // Shared by the three strikes. The lunge is driven by the clip's frame and the damage by its
    // attack event, and the end of the clip closes the strike. bLungeAllowed is cleared by a hit
    // here or by the collision message when the enemy touches the hero, so that it does not go on
    // pushing into him.
    if (bLungeAllowed && pattern.HasLunge()) {
        const int frame = AnimFrame();
        // Both ends count: a window of 5 to 8 drives the lunge on four frames. Frame -1, when no
        // clip plays, lies before any window that starts at 0 or later.
        if (frame >= pattern.lungeFirstFrame && frame <= pattern.lungeLastFrame) {
            // Along the facing, flat: the fall's own speed is kept.
            const QEVector3 v = GetDir() * pattern.lungeSpeed;
            movement.velocity.x = v.x;
            movement.velocity.z = v.z;
        }
    }
    DampenSpeed();
    if (AttackEventActive() && CheckMeleeHitHero(pattern.hitPointCount, (int*)pattern.hitPoints)) {
        bLungeAllowed = false;
        HurtHero(1.0f, false, bBlockable);
    }
    // Comes last because EndAttack leaves this sub-state, and a hit on the clip's final frame must
    // still be dealt.
    if (AnimFinished()) {
        EndAttack();
    }
}

void LandEnemy::Attack_MeleeEnter() {
    PlayAnim(GetDescriptor()->baseAnims.Get(EnemyBaseAnims::MELEE));
    SendAttackIntent();
    bLungeAllowed = true;
    meleeRefPoint = -1;
}

void LandEnemy::Attack_MeleeUpdate() {
    CheckSwingEvents();
    LandEnemyDescriptor* d = GetDescriptor();
    StrikeUpdate(d->attackPatternMelee, d->bMeleeBlockable);
}

void LandEnemy::Attack_MeleeExit() {
    StopMovement();
    movement.velocity.y = 0.0f;
}

void LandEnemy::Attack_MeleeLargeEnter() {
    PlayLand(LandEnemyAnims::MELEE_LARGE);
    SendAttackIntent();
    bLungeAllowed = true;
    meleeRefPoint = -1;
}

void LandEnemy::Attack_MeleeLargeUpdate() {
    CheckSwingEvents();
    // The large melee can't be blocked, whatever the type; the other two strikes take this from
    // the descriptor.
    StrikeUpdate(GetDescriptor()->attackPatternMeleeLarge, false);
}

void LandEnemy::Attack_MeleeLargeExit() { StopMovement(); }

void LandEnemy::Attack_RangedEnter() {
    PlayAnim(GetDescriptor()->baseAnims.Get(EnemyBaseAnims::RANGED));
    SendAttackIntent();
    bLungeAllowed = true;
    meleeRefPoint = -1;
}

void LandEnemy::Attack_RangedUpdate() {
    LandEnemyDescriptor* d = GetDescriptor();
    // Despite the name, no projectile is made here: it is the same lunge and hit-point strike with
    // its own pattern. DropBear replaces it with a leap.
    StrikeUpdate(d->attackPatternRanged, d->bRangedBlockable);
}

void LandEnemy::Attack_RangedExit() {
    StopMovement();
    movement.velocity.y = 0.0f;
}

// ---------------------------------------------------------------- Idle

void LandEnemy::Attack_IdleEnter() {
    stateTime = 0.0f;
    PlayAnim(GetDescriptor()->anims.SelectIdle(GetDescriptor(), GetDescriptor()->idleCount));
    DampenSpeed();
    yawMode = CHARACTER_TURN_NONE;
    SetTargetPosPtr(&attackRequest.targetPos);
}

void LandEnemy::Attack_IdleUpdate() {
    // The pause starts again whether or not an attack was allowed, so a refused enemy asks once
    // per attackDelay and not every frame.
    if (noticeCooldown <= 0.0f) {
        if (MayAttack()) {
            AttackEnter(); // through the slot, so that a species' choice applies
        }
        noticeCooldown = GetDescriptor()->attackDelay;
    }
    // AttackEnter may just have moved to another sub-state; without this check, StandBy could
    // replace the attack chosen a moment ago.
    if (GetLandSubState() == Attack_Idle && AnimFinished()) {
        StandBy(false);
    }
}

void LandEnemy::Attack_IdleExit() { StopMovement(); }

// ---------------------------------------------------------------- MoveAround

void LandEnemy::Attack_MoveAroundEnter() {
    PlayAnim(GetDescriptor()->baseAnims.Get(EnemyBaseAnims::WALK));
    moveMode = CHARACTER_MOVE_YAW;
    yawMode = CHARACTER_TURN_SMOOTH;
    if (BaseHeroInterface* hero = gb.pHeroInterface) {
        const QEVector3 heroPos = hero->GetPos();
        Matrix* m = hero->GetLTW();
        const QEVector3 x = m ? *m->XAxis3() : QEVector(1.0f, 0.0f, 0.0f);
        const QEVector3 z = m ? *m->ZAxis3() : QEVector(0.0f, 0.0f, 1.0f);
        const QEVector3 d = heroPos - GetPos();
        const float r = QERand_Float(-0.5f, 0.5f);
        // d points from the enemy to the hero, so a positive dot product means the enemy is on the
        // hero's negative X side, and the goal is put on that same side. With the hero at the
        // origin, unrotated, the enemy at (-500, 0, 0) and r = 0.25, the goal is (-200, 0, -50).
        // The random part shifts it by up to 100 units along the hero's Z axis.
        const float side = d.Dot(x) > 0.0f ? -1.0f : 1.0f;
        goalPos = heroPos + (x * side - z * r) * kMoveAroundSide;
    } else {
        // Without a hero the goal is the enemy's own position, which the next update finds already
        // reached.
        goalPos = GetPos();
    }
    SetTargetPosPtr(&goalPos);
    moveSpeed = GetDescriptor()->patrolMoveSpeed;
    wallTime = 0.0f;
}

void LandEnemy::Attack_MoveAroundUpdate() {
    if (LostTarget()) {
        SetState(STATE_PATROL, true);
        return;
    }
    const QEVector3 p = GetPos();
    const float dx = goalPos.x - p.x;
    const float dz = goalPos.z - p.z;
    // Height is ignored. Offsets of 60 and 80 give exactly 10000, which is not yet near enough.
    // The time limit ends the walk if the goal can't be reached.
    if (dx * dx + dz * dz < kGoalReachedSq || wallTime > kMoveAroundWallTime) {
        if (ShouldJumpTurn()) {
            SetLandSubState(Attack_TurnToTarget, false);
        } else {
            SetLandSubState(Attack_Idle, true);
        }
    }
}

void LandEnemy::Attack_MoveAroundExit() { StopMovement(); }

// ---------------------------------------------------------------- TurnToTarget

void LandEnemy::Attack_TurnToTargetEnter() {
    PlayLand(LandEnemyAnims::TURN);
    moveSpeed = 0.0f;
}

void LandEnemy::Attack_TurnToTargetUpdate() {
    SetTargetPosPtr(&attackRequest.targetPos);
    // The body is turned only once the clip's turn event is active, so that the rotation matches
    // the animation.
    if (EventActive(LandEnemyDescriptor::EVENT_TURN)) {
        yawMode = CHARACTER_TURN_LINEAR;
        turnRateLinear = GetDescriptor()->turnToRotSpeed;
    }
    if (AnimFinished()) {
        if (MayAttack()) {
            // The choice is made afresh and may be another turn if the hero has moved out of
            // facing meanwhile.
            AttackEnter();
        } else {
            SetLandSubState(Attack_Idle, false);
        }
    }
}

void LandEnemy::Attack_TurnToTargetExit() { StopMovement(); }

// ---------------------------------------------------------------- SpawnFromEnemy, SpawnEnemyLand

void LandEnemy::Attack_SpawnFromEnemyEnter() {
    LandEnemyDescriptor* d = GetDescriptor();
    PlayLand(LandEnemyAnims::SPAWN);
    SetTargetPosPtr(&goalPos);
    // Collision, gravity and normal movement are all switched off for the flight, and
    // Attack_SpawnFromEnemyExit restores them; anything more changed here needs undoing there.
    DisableCollision();
    flightParam = 0.0f;
    // Cleared at once so that the next AttackEnter makes a normal choice instead of flying again.
    bSpawnPending = false;
    const QEVector3 p = GetPos();
    const QEVector3 v = goalPos - p;
    const float length = std::sqrt(v.Dot(v));
    flightCurve.numNodes = 0;
    if (length > 0.0f) {
        const QEVector3 u = v * (1.0f / length);
        flightCurve.AddNode(p);
        // The middle node is raised by a third of the distance: a level flight of 900 units passes
        // about 300 above its halfway point.
        flightCurve.AddNode(p + u * (0.5f * length) + QEVector(0.0f, length / 3.0f, 0.0f));
        flightCurve.AddNode(goalPos);
        flightCurve.Smooth();
        flightRate = kSpawnFlightSpeed / length;
    } else {
        // No direction and no rate to fly at: it has landed already.
        flightRate = 0.0f;
        // The next update then goes straight to the landing, before it would read a position from
        // a curve without nodes. It also avoids dividing by a zero length.
        flightParam = 1.0f;
    }
    movement.gravity = 0.0f;
    moveSpeed = 0.0f;
    moveMode = CHARACTER_MOVE_NONE;
    turnRateLinear = d->chaseRotSpeed;
    yawMode = CHARACTER_TURN_LINEAR;
    bMovementSuspended = true;
}

void LandEnemy::Attack_SpawnFromEnemyUpdate() {
    flightParam += gUpdateTimeDelta * flightRate;
    // Tested before the position is written, so the curve is never read at 1 or beyond, and the
    // enemy stays where the previous frame put it.
    if (flightParam >= 1.0f) {
        SetLandSubState(Attack_SpawnEnemyLand, false);
        return;
    }
    const QEVector3 at = flightCurve.GetPosition(flightParam);
    // The matrix and the movement's own position are written together so that they agree when
    // normal movement resumes; w is carried over unchanged.
    pLocalToWorld->SetTranslation(at);
    movement.position = QEVector(at, movement.position.w);
}

void LandEnemy::Attack_SpawnFromEnemyExit() {
    EnableCollision();
    movement.gravity = GetDescriptor()->movementDesc.gravity;
    StopMovement();
    bMovementSuspended = false;
    // The collision is moved to where the flight ended, since the updates wrote the position
    // without it.
    collision.Teleport(GetPos(), 0.0f, 1);
}

void LandEnemy::Attack_SpawnEnemyLandEnter() {
    PlayLand(LandEnemyAnims::SPAWN_LAND);
    SetTargetPosPtr(&attackRequest.targetPos);
    moveSpeed = 0.0f;
    yawMode = CHARACTER_TURN_LINEAR;
    turnRateLinear = GetDescriptor()->patrolRotSpeed;
}

void LandEnemy::Attack_SpawnEnemyLandUpdate() {
    if (AnimFinished()) {
        // The landing leads to the idle super state and not back to an attack choice, so the enemy
        // has to notice the hero in the usual way.
        SetState(STATE_IDLE, true);
    }
}

void LandEnemy::Attack_SpawnEnemyLandExit() { StopMovement(); }
