// The bat's type, patrol, circling and swoop, its drop when hit and its
// spinning death.
#include "game/enemies/small/Bat.h"

#include <cmath>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXMath.h"
#include "game/flow/level/PropCreation.h"

namespace {
const float kPatrolSpeed = 180.0f;
const float kCircleSpeed = 240.0f;
const float kSwoopSpeed = 260.0f;
const float kSwoopTurn = 4.0f;
const float kSwoopReachSq = 900.0f; // 30 units
const float kSwoopIgnore = 8.0f;
const float kDropGravity = -392.0f;
// One full turn a second, in radians.
const float kDeathSpin = 6.2831853f;
const float kCircleRadius = 160.0f;
const float kCircleHeight = 40.0f;
} // namespace

const float Bat::PATROL_ROTSPEED = 1.5707963f;
const float Bat::CHASE_ROTSPEED = 3.14159265f;
// The circle point goes round in 4 s, so the 10 s of CIRCLE_TIME make two and a half rounds. On a
// radius of 160 it moves at about 251 units a second, slightly faster than the bat's 240, so the
// bat trails it.
const float Bat::ALERTTARGET_ROTSPEED = 1.5707963f;
const float Bat::CIRCLE_TIME = 10.0f;
const float Bat::SWOOP_TIME = 5.0f;
const float Bat::DYING_TIME = 5.0f;

const char* const BatDescriptor::kAnimNames[ANIM_COUNT] = {
    "flap", "flapfast", "glide", "flinch", "StartDying", "Dying", "EndDying",
};

void BatDescriptor::Init() {
    EnemyDescriptor::Init();
    for (QEAnim*& a : anims) {
        a = nullptr;
    }
}

void BatDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    for (int i = 0; i < ANIM_COUNT; i++) {
        // Without an animation script the slots stay null; IsAnim checks for a current clip first,
        // so null never matches null.
        anims[i] = pAnimScript ? pAnimScript->GetAnim(kAnimNames[i]) : nullptr;
    }
    colObjDesc.radius = 28.0f;
    collisionRadius = 24.0f;
    movementDesc.gravity = 0.0f;
    bUseQuickHeadDetection = false;
}

typedef void (Enemy::*Handler)();
#define BT(fn) static_cast<Handler>(&Bat::fn)
// Indexed by SubState, each row being enter, exit, update. The casts hold only because this table
// is run on a Bat.
const PXStateMachine<Enemy>::State Bat::subStates[Bat::NUM_SUB_STATES] = {
    {BT(Attack_ChaseEnter), BT(Attack_ChaseExit), BT(Attack_ChaseUpdate)},
    {BT(Attack_MeleeEnter), BT(Attack_MeleeExit), BT(Attack_MeleeUpdate)},
};
#undef BT

void Bat::Clear() {
    directionTimer = 0.0f;
    swoopTarget = circlePoint = QEVector(0.0f, 0.0f, 0.0f);
    circleAngle = 0.0f;
}

void Bat::Init() {
    Enemy::Init();
    Clear();
}

void Bat::LoadDone() {
    Enemy::LoadDone();
    // After the base's, which puts its own table on the machine.
    subStateMachine.Init(subStates, this, nullptr);
    WarnOnDeathUnsent("Bat", "when it dies");
}

void Bat::Deinit() {
    Enemy::Deinit();
    subStateMachine.Deinit();
}

void Bat::Reset() {
    Enemy::Reset();
    Clear();
    // Comes after Clear, which would otherwise zero the direction timer that PatrolEnter picks.
    SetState(STATE_PATROL, true);
}

void Bat::SetupCollisionSphere() {
    SetupHeadCollisionSphere();
    CharacterDescriptor* d = GetDescriptor();
    QECollisionManager* manager = gQE.GetCollisionManager();
    if (!manager || !pLocalToWorld) {
        return;
    }
    const QEVector4 one = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    manager->AddSphere(pLocalToWorld->Translation3(), d->collisionRadius, d->collisionOffsetY, one,
                       QECOLLISION_MODE_DYNAMIC, &collisionInfo, (unsigned)d->materialID);
}

QEVector3 Bat::GetAlertTargetPos(const QEVector3& centre, float angle) {
    // Angle 0 gives the offset (0, 40, -160) and a quarter turn gives (160, 40, 0).
    return centre + QEVector(kCircleRadius * std::sin(angle), kCircleHeight, -kCircleRadius * std::cos(angle));
}

// ---------------------------------------------------------------- super states

void Bat::PatrolEnter() {
    PlayAnim(BatDescriptor::FLAP);
    SetTargetPosPtr(&splinePoint);
    moveSpeed = kPatrolSpeed;
    moveMode = CHARACTER_MOVE_YAW_PITCH;
    yawMode = pitchMode = CHARACTER_TURN_LINEAR;
    turnRateLinear = PATROL_ROTSPEED;
    directionTimer = QERand_Float(10.0f, 30.0f);
}

void Bat::PatrolUpdate() {
    UpdateSplinePos(&moveSpeed);
    const EnemyAttackRequestInfo& r = attackRequest;
    // Only a hero below it is seen.
    if (noticeCooldown <= 0.0f && r.bActive && r.bInRegion && r.distSq < GetDescriptor()->startAttackRange &&
        r.targetPos.y < GetPos().y && IsThisVisible(r.targetPos, false, true)) {
        SetState(STATE_ATTACK, true);
        return;
    }
    UpdateLoopReversal(&directionTimer, 10.0f, 30.0f);
}

void Bat::PatrolExit() {
    StopMovement();
    movement.velocity.y = 0.0f;
}

void Bat::Drop() {
    const float dt = gUpdateTimeDelta;
    moveSpeed = PXMath_Dampen(moveSpeed, 4.0f, dt);
    // The type has no gravity of its own, so the fall is added by hand: half a second of dropping
    // gains 196 units a second downward.
    movement.velocity.y += kDropGravity * dt;
    movement.rotation.x = PXMath_SmoothToAngle(movement.rotation.x, 0.0f, 6.0f, dt);
}

void Bat::FlinchEnter() {
    PlayAnim(BatDescriptor::FLINCH);
    SetTargetPosPtr(&knockBackSource);
    moveSpeed = knockBackSpeed;
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    yawMode = CHARACTER_TURN_SMOOTH;
}

void Bat::FlinchUpdate() {
    Drop();
    if (AnimFinished()) {
        SetState(STATE_PATROL, true);
    }
}

void Bat::FlinchExit() {
    StopMovement();
    // Clears the fall speed gathered in Drop, so that it is not carried into the next state.
    movement.velocity.y = 0.0f;
    // A hit cancels the wait left by a swoop, so the bat may attack again as soon as the patrol
    // sees the hero.
    noticeCooldown = 0.0f;
}

void Bat::DeathEnter() {
    Enemy::DeathEnter();
    PlayAnim(BatDescriptor::START_DYING);
}

void Bat::DeathUpdate() {
    Drop();
    // The clip being played marks the phase of the death. The last branch takes whatever is
    // neither of the first two clips, and ends the bat once the animation has finished.
    if (IsAnim(BatDescriptor::START_DYING)) {
        if (AnimFinished()) {
            // Steering is switched off here because the next phase writes the yaw directly for the
            // spin.
            yawMode = CHARACTER_TURN_NONE;
            PlayAnim(BatDescriptor::DYING);
        }
    } else if (IsAnim(BatDescriptor::DYING)) {
        movement.rotation.y = PXMath_NormaliseAngle(movement.rotation.y + kDeathSpin * gUpdateTimeDelta);
        // The clock is not restarted between clips, so the 5 s include the StartDying clip. The
        // limit ends a fall that never meets a floor.
        if (collision.HasHitFloor() || stateTime > DYING_TIME) {
            PlayAnim(BatDescriptor::END_DYING);
        }
    } else if (AnimFinished()) {
        SpawnGhost();
        Deactivate();
    }
}

void Bat::DeathExit() {
    StopMovement();
    movement.velocity.y = 0.0f;
}

void Bat::AttackEnter() {
    Enemy::AttackEnter();
    SetSubState(Attack_Chase, true);
}

void Bat::AttackUpdate() { subStateMachine.Update(this); }

void Bat::AttackExit() {
    Enemy::AttackExit();
    // Runs the exit of the current sub-state. This matters when a swoop is broken off, since
    // Attack_MeleeExit is what turns the collision back on.
    subStateMachine.Exit(this);
}

// ---------------------------------------------------------------- attack

void Bat::Attack_ChaseEnter() {
    circleAngle = 0.0f;
    circlePoint = GetAlertTargetPos(attackRequest.targetPos, 0.0f);
    // The target is given by address: Attack_ChaseUpdate only rewrites circlePoint, and the bat
    // steers to the new place.
    SetTargetPosPtr(&circlePoint);
    moveSpeed = kCircleSpeed;
    moveMode = CHARACTER_MOVE_YAW_PITCH;
    yawMode = pitchMode = CHARACTER_TURN_LINEAR;
    turnRateLinear = CHASE_ROTSPEED;
    PlayAnim(BatDescriptor::FLAP);
    stateTime = 0.0f;
}

void Bat::Attack_ChaseUpdate() {
    circleAngle = PXMath_NormaliseAngle(circleAngle + ALERTTARGET_ROTSPEED * gUpdateTimeDelta);
    const EnemyAttackRequestInfo& r = attackRequest;
    circlePoint = GetAlertTargetPos(r.targetPos, circleAngle);
    if (!(r.bActive && r.bInRegion && r.flatDistSq < GetDescriptor()->startAttackRange &&
          IsThisVisible(r.targetPos, false, true))) {
        SetState(STATE_PATROL, true);
        // Leaving here keeps the swoop from being started after the attack state has been left.
        return;
    }
    if (stateTime > CIRCLE_TIME) {
        SetSubState(Attack_Melee, true);
    }
}

void Bat::Attack_ChaseExit() {
    StopMovement();
    movement.velocity.y = 0.0f;
}

void Bat::Attack_MeleeEnter() {
    // A copy taken once, so the hero can step out of the way. At 260 units a second the 5 s limit
    // allows a flight of about 1300 units.
    swoopTarget = attackRequest.targetPos;
    SetTargetPosPtr(&swoopTarget);
    moveSpeed = kSwoopSpeed;
    moveMode = CHARACTER_MOVE_YAW_PITCH;
    turnRateSmooth = kSwoopTurn;
    yawMode = pitchMode = CHARACTER_TURN_SMOOTH;
    PlayAnim(BatDescriptor::GLIDE);
    // Circling and swoop share one clock. Without the restart the 10 s spent circling would
    // already exceed SWOOP_TIME and end the swoop on its first update.
    stateTime = 0.0f;
    // Through the world to the spot, as the game flies it: it may end the
    // swoop inside geometry.
    DisableCollision();
}

void Bat::Attack_MeleeUpdate() {
    // Contact does not end the swoop; only the time limit or reaching the spot does, so this test
    // is made on each update until then.
    if (CheckMeleeHitHero(1, nullptr)) {
        HurtHero(1.0f, false, true);
    }
    if (stateTime > SWOOP_TIME || (GetPos() - swoopTarget).MagSquared() < kSwoopReachSq) {
        noticeCooldown = kSwoopIgnore;
        SetState(STATE_PATROL, true);
    }
}

void Bat::Attack_MeleeExit() {
    StopMovement();
    movement.velocity.y = 0.0f;
    EnableCollision();
}

QEPropDescriptor* Bat_CreateDescriptor() { return ExDescriptorCreatorHelper<Bat, BatDescriptor>::Create(); }
QEProp* Bat_Create(QEPropDescriptor* descriptor) { return ExPropCreatorHelper<Bat, BatDescriptor>::Create(descriptor); }
