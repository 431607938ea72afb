// LandEnemy: set-up, the frame, its messages and the facing tests; the
// Attack super state and its sub-states are in LandEnemyAttack.cpp.
#include "game/enemies/land/LandEnemy.h"

#include "engine/core/System_GC.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXMath.h"
#include "game/actors/CollisionObject.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameGlobals.h"

// Units per second along the straight line to the landing point: a flight of 900 units gets a rate
// of 600 / 900, so it lasts 1.5 seconds.
const float LandEnemy::kSpawnFlightSpeed = 600.0f;
const float LandEnemy::kIncreasedSpeed = 1.8f;
const float LandEnemy::kBlend = 0.15f;
const float LandEnemy::kFacingAngle = 0.314159f; // pi / 10

void LandEnemy::Init() {
    Enemy::Init();
    // Virtual, so a species can install its own table of sub-states here, as DropBear does with
    // its ten rows.
    InitSubFSM();
    rangedCooldown = 0.0f;
    bLungeAllowed = true;
    flightParam = 0.0f;
    flightRate = 0.0f;
    // Room for three nodes, which is what a thrown-out enemy's flight adds: start, raised middle
    // and landing point.
    flightCurve.Init(3, false);
    bSpawnPending = false;
    bMovementSuspended = false;
    goalPos = QEVector(0.0f, 0.0f, 0.0f);
    chaseSpeed = GetDescriptor()->chaseMoveSpeed;
}

void LandEnemy::InitSubFSM() { subFSM.Init(subStates, this, nullptr); }

void LandEnemy::LoadDone() {
    Enemy::LoadDone();
    chaseSpeed = GetDescriptor()->chaseMoveSpeed;
}

void LandEnemy::Deinit() {
    Enemy::Deinit();
    flightCurve.Deinit();
}

void LandEnemy::Reset() {
    Enemy::Reset();
    flightParam = 0.0f;
    rangedCooldown = 0.0f;
    bSpawnPending = false;
    bLungeAllowed = true;
}

void LandEnemy::Update() {
    Enemy::Update();
    rangedCooldown -= gUpdateTimeDelta;
    // Held at exactly 0 because the chase tests the cool-down with == 0.0f; a remainder such as
    // -0.006 would keep the ranged attack from being rolled again.
    if (rangedCooldown < 0.0f) {
        rangedCooldown = 0.0f;
    }
}

void LandEnemy::Draw() { Enemy::Draw(); }

void LandEnemy::UpdateMovement() {
    // While a thrown-out enemy flies, its sub-state writes the position itself, so the normal
    // movement must not run against it.
    if (!bMovementSuspended) {
        Enemy::UpdateMovement();
    }
}

void LandEnemy::Message(QEMessage* message) {
    switch (message->id) {
    case CollisionObjectCollideMsg::ID: {
        // Told by the mover that touched it: a lunge into the hero stops.
        CollisionObjectCollideMsg* m = (CollisionObjectCollideMsg*)message;
        QEProp* hero = gb.GetZu();
        if (hero && m->object && m->object->GetOwner() == hero) {
            bLungeAllowed = false;
        }
        break;
    }
    case SpawnFromEnemyMessage::ID: {
        const SpawnFromEnemyMessage* m = (const SpawnFromEnemyMessage*)message;
        TeleportPos(m->startPos, nullptr);
        // The goal and the flag are set before the state change because AttackEnter reads the flag
        // to choose the flight, and the flight builds its curve from the current position to
        // goalPos.
        goalPos = m->landPos;
        bSpawnPending = true;
        SetState(STATE_ATTACK, true);
        break;
    }
    case MSG_INCREASE_SPEED:
        chaseSpeed = kIncreasedSpeed * GetDescriptor()->chaseMoveSpeed;
        break;
    case MSG_NORMAL_SPEED:
        chaseSpeed = GetDescriptor()->chaseMoveSpeed;
        break;
    default:
        break;
    }
    // The base class gets every message too, after the cases above have acted on it.
    Enemy::Message(message);
}

bool LandEnemy::FacingTarget(float maxAngle) {
    if (!pLocalToWorld) {
        // Without a matrix the answer is "not facing", which makes ShouldJumpTurn true when a turn
        // clip and an active request exist.
        return false;
    }
    const float heading = PXMath_GetYaw(-*pLocalToWorld->ZAxis3());
    const float bearing = PXMath_GetYaw(attackRequest.targetPos - GetPos());
    const float off = PXMath_GetSmallestAngle(heading, bearing);
    // The difference is signed, so its size is compared: with kFacingAngle (18 degrees), 10
    // degrees off to either side passes and 20 fails.
    return (off < 0.0f ? -off : off) < maxAngle;
}

bool LandEnemy::ShouldJumpTurn() {
    // A type without a turn clip never takes the turning sub-state from here; its callers fall
    // through to idling instead.
    return GetDescriptor()->anims.Get(LandEnemyAnims::TURN) && attackRequest.bActive && !FacingTarget(kFacingAngle);
}

QEPropDescriptor* LandEnemy_CreateDescriptor() {
    return ExDescriptorCreatorHelper<LandEnemy, LandEnemyDescriptor>::Create();
}

QEProp* LandEnemy_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<LandEnemy, LandEnemyDescriptor>::Create(descriptor);
}
