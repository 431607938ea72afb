// FutureFrill: the Attack super state and its ground sub-states: the
// chase, the wind-up, the two-handed melee and backing off between blows.
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "game/enemies/troopers/FutureFrill.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"

namespace {

const float kChaseSpeed = 320.0f;
// Negative because Attack_WaitEnter aims the movement at the target's place: a speed below zero
// carries the trooper away from it.
const float kBackOffSpeed = -90.0f;
const float kBackOffMargin = 130.0f;
const float kWindUp = 0.4f;
const float kWallGiveUp = 1.0f;
const float kWallCooldown = 5.0f;

} // namespace

bool FutureFrill::Visible() {
    const bool bCone = (attackRequest.bHero && attackRequest.bVehicle) || (!attackRequest.bHero && !attackRequest.bRadizu);
    return IsThisVisible(attackRequest.targetPos, bCone, true);
}

bool FutureFrill::KeepAttacking() {
    // flatDistSq is a squared distance, so startAttackRange has to hold a squared range too. Up to
    // a stateTime of 0.5 only the range test is waived; the request, region, sight and turn must
    // still hold. Visible() comes after the cheap tests, so it is skipped when they fail.
    return attackRequest.bActive && attackRequest.bInRegion &&
           (attackRequest.flatDistSq < GetDescriptor()->startAttackRange || stateTime <= 0.5f) && Visible() &&
           IsMainAttacker();
}

bool FutureFrill::InMeleeStart() {
    return attackRequest.flatDistSq < GetDescriptor()->StartMeleeRangeSq(&attackRequest);
}

void FutureFrill::AttackEnter() {
    Enemy::AttackEnter();
    subStateMachine.Init(attackStates, this, nullptr);
    subStateMachine.SetState(this, Attack_Chase, true);
}

void FutureFrill::AttackUpdate() { subStateMachine.Update(this); }

void FutureFrill::AttackExit() {
    Enemy::AttackExit();
    // The sub-state is left while attackStates is still bound; the Init with null must follow, as
    // it takes the table away.
    subStateMachine.SetState(this, -1, true);
    subStateMachine.Init(nullptr, this, nullptr);
}

void FutureFrill::Attack_ChaseEnter() {
    PlayBaseAnim(EnemyBaseAnims::RUN, 0.15f, 1.0f);
    // A pointer to the live request, so the chase follows the target as targetPos is updated.
    SetTargetPosPtr(&attackRequest.targetPos);
    moveSpeed = kChaseSpeed;
    moveMode = 1;
    turnRateLinear = CHASE_ROTSPEED;
    yawMode = 1;
    wallTime = 0.0f;
    bJumpAllowed = QERand_Int(0, 2) == 0;
}

void FutureFrill::Attack_ChaseUpdate() {
    if (!KeepAttacking()) {
        DecisionRoll(true);
    } else if (wallTime > kWallGiveUp) {
        wallTime = 0.0f;
        // Notice() needs the cooldown to have run out; without this the patrol could turn straight
        // back to the same wall.
        noticeCooldown = kWallCooldown;
        SetState(STATE_PATROL, true);
    } else if (InMeleeStart()) {
        // The leap onto the mech comes before this once the mech exists.
        SetSubState(Attack_PreMelee, true);
    }
}

void FutureFrill::Attack_ChaseExit() { StopMovement(); }

void FutureFrill::Attack_PreMeleeEnter() {
    PlayAnim(FutureFrillDescriptor::ATTACK_IDLE01);
    SetTargetPosPtr(&attackRequest.targetPos);
    yawMode = 2;
    stateTimer = 0.0f;
}

void FutureFrill::Attack_PreMeleeUpdate() {
    stateTimer += gUpdateTimeDelta;
    // With steps of 0.15 the timer reads 0.15, 0.30, 0.45, so the third update ends the wind-up.
    // Range and sight are not tested here: a blow once begun is carried through.
    if (stateTimer > kWindUp) {
        SetSubState(attackRequest.bNoHits ? Attack_Wait : Attack_Melee, true);
    }
}

void FutureFrill::Attack_PreMeleeExit() { StopMovement(); }

void FutureFrill::Attack_MeleeEnter() {
    const FutureFrillDescriptor* d = GetDescriptor();
    if (QERand_Int(0, 2) == 0) {
        PlayAnim(FutureFrillDescriptor::MELEE01);
        // Swing and reference point are chosen together: MELEE01 goes with the right point,
        // MELEE02 with the left.
        meleeRefPoint = d->meleeRightRefPt;
    } else {
        PlayAnim(FutureFrillDescriptor::MELEE02);
        meleeRefPoint = d->meleeLeftRefPt;
    }
    // The blow is announced on entry, before the first hit test, so the target has time to react.
    if (attack.pAttackTarget) {
        AttackIntentMessage intent;
        intent.Init(GetPos(), true, 0);
        attack.pAttackTarget->Message(&intent);
    }
}

void FutureFrill::Attack_MeleeUpdate() {
    // Every frame in reach: the hero's own hurt handling limits repeats.
    if (CheckMeleeHitHero(1, nullptr)) {
        HurtHero(1.0f, false, QERand_Int(0, 5) != 0);
    }
    if (!AnimFinished()) {
        return;
    }
    if (attackRequest.bNoHits) {
        SetSubState(Attack_Wait, true);
    } else if (!InMeleeStart()) {
        SetSubState(Attack_Chase, true);
    } else {
        SetSubState(QERand_Int(0, 2) == 0 ? Attack_Melee : Attack_Wait, true);
    }
}

void FutureFrill::Attack_MeleeExit() { StopMovement(); }

void FutureFrill::Attack_WaitEnter() {
    PlayAnim(FutureFrillDescriptor::ATTACK_IDLE01);
    backOffPoint = attackRequest.targetPos;
    backOffRadius = kBackOffMargin + attackRequest.targetRadius;
    moveTarget = backOffPoint;
    SetTargetPosPtr(&moveTarget);
    moveSpeed = kBackOffSpeed;
    moveMode = 2;
    yawMode = 2;
}

void FutureFrill::Attack_WaitUpdate() {
    if (!KeepAttacking()) {
        DecisionRoll(true);
        return;
    }
    const QEVector3 d = GetPos() - backOffPoint;
    // With a targetRadius of 40 the radius is 170, so the trooper halts once the squared distance
    // passes 28900. The speed is not raised again during this wait; it stands until the animation
    // ends.
    if (d.x * d.x + d.y * d.y + d.z * d.z > backOffRadius * backOffRadius) {
        moveSpeed = 0.0f;
    }
    if (!AnimFinished()) {
        return;
    }
    if (attackRequest.bNoHits) {
        SetSubState(Attack_Wait, true);
    } else {
        SetSubState(InMeleeStart() ? Attack_Melee : Attack_Chase, true);
    }
}

void FutureFrill::Attack_WaitExit() { StopMovement(); }
