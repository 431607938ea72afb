// RoboCrab: its type, its rider, the drop ship's messages, blocks and
// taser damage, the explosion at its death, and its states.
#include "game/enemies/future/RoboCrab.h"

#include <cmath>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXMath.h"
#include "framework/PropFlags.h"
#include "game/actors/PropCreator.h"
#include "game/enemies/troopers/FutureFrill.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/Tools.h"
#include "game/props/base/PropEffects.h"
#include "game/props/base/PropMessages.h"

namespace {

// Drives a crab with a trooper hidden inside: boomerangs and bites only make it block, taser bolts
// wear down its health, and when its death ends in an explosion the rider is spawned in its place.
// A drop ship can place it asleep and unseen, then send it through fall, landing and patrol.
// Message serves the ship's requests first and hits after them. The super states cover roaming and
// the enemyType variants, while subStates holds the steps of attack and "other", the latter chosen
// through otherSubState. Steering keeps pointers to targets such as roamTarget and followTarget,
// so updating the member is enough to redirect the crab.
const float kCrabRadius = 100.0f;
const float kSphereRadius = 30.0f;
const float kRoamRadius = 500.0f;
const float kRetargetTime = 4.0f;
const float kPatrolTime = 10.0f;
const float kPatrolSpeed = 140.0f;
const float kRunSpeed = 400.0f;
const float kLungeSpeed = 600.0f;
// Compared with squared distances: the square root of 30000 is about 173 units.
const float kStopNearSq = 30000.0f;
const float kClimbNearSq = 122500.0f; // 350 units
const float kClimbHeight = 100.0f;
const float kChaseGraceTime = 0.5f;
const float kWallGiveUp = 1.0f;
const float kGiveUpCooldown = 5.0f;
const float kPinchCooldown = 3.0f;
const int kWallFramesLimit = 60; // frames, not seconds, as the game counts them
const float kAppearDistance = 500.0f;
// 50 units, squared.
const float kAppearArrivedSq = 2500.0f;
const float kAppearTurnRate = 9.0f;
const float kDeathTime = 3.0f;
const float kDeathAnimSpeed = 1.2f;
const float kExplosionScale = 0.4f;
const float kDamp = 4.0f;
const float kGravity = -980.0f;
const float kFollowMin = 200.0f;
const float kFollowMax = 300.0f;
const int kFloorRayFlags = 512;
const int kOpalsOn = 147;
const int kOpalsOff = 148;
const int kExplosion = 2;
const int kBiteTargetRequest = 78;

} // namespace

// Radians: 60 degrees on patrol and 120 in a chase.
const float RoboCrab::PATROL_ROTSPEED = 1.0472f;
const float RoboCrab::CHASE_ROTSPEED = 2.0944f;
const char* const RoboCrab::kRiderClass = "FutureFrill";
const char* const RoboCrab::kTaserType = "TaserBolt";

// Looked up by index in LoadDone, so the order must match the descriptor's animation enum. The
// event names below follow the same rule, and their closing null marks the end of the list.
const char* const RoboCrabDescriptor::kAnimNames[RoboCrabDescriptor::ANIM_COUNT] = {
    "walk", "run", "idle01", "idle02", "attackidle", "attack", "flinch", "alert", "death", "block", "closed",
    "falling", "Landing", "Opening",
};
const char* RoboCrabDescriptor::animEventNames[RoboCrabDescriptor::EVENT_COUNT + 1] = {
    "attackImpact", "frillstand", "FallImpact", nullptr,
};

// ---------------------------------------------------------------- descriptor

void RoboCrabDescriptor::Init() {
    EnemyDescriptor::Init();
    // Cleared here so that no stray pointer can be played before LoadDone has looked up the
    // script.
    for (QEAnim*& a : anims) {
        a = nullptr;
    }
}

void RoboCrabDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    for (int i = 0; i < ANIM_COUNT; i++) {
        anims[i] = pAnimScript ? pAnimScript->GetAnim(kAnimNames[i]) : nullptr;
    }
    if (pAnimScript) {
        pAnimScript->InitEvents(animEventNames);
    }
    colObjDesc.radius = kCrabRadius;
    collisionRadius = kCrabRadius;
}

// ---------------------------------------------------------------- set-up

typedef void (Enemy::*Handler)();
// Casts a crab handler to the Enemy member pointer the state machine stores; valid because the
// table is only run on a RoboCrab.
#define RC(fn) static_cast<Handler>(&RoboCrab::fn)
// Rows are enter, exit, update, indexed by the sub-state value, so rows and enum must be changed
// together. Sleep, fall and burning-free steps such as block differ mainly in their exits: sleep
// and fall have settings of their own to undo, the others only stop moving.
const PXStateMachine<Enemy>::State RoboCrab::subStates[RoboCrab::NUM_SUB_STATES] = {
    {RC(Attack_ChaseEnter), RC(StopExit), RC(Attack_ChaseUpdate)},
    {RC(Attack_MeleeEnter), RC(StopExit), RC(Attack_MeleeUpdate)},
    {RC(Attack_WaitEnter), RC(StopExit), RC(Attack_WaitUpdate)},
    {RC(Other_SleepEnter), RC(Other_SleepExit), RC(Other_SleepUpdate)},
    {RC(Other_FallEnter), RC(Other_FallExit), RC(Other_FallUpdate)},
    {RC(Other_LandEnter), RC(StopExit), RC(Other_LandUpdate)},
    {RC(Other_BlockEnter), RC(StopExit), RC(Other_BlockUpdate)},
    {RC(Other_SuddenAppearanceEnter), RC(StopExit), RC(Other_SuddenAppearanceUpdate)},
};
#undef RC

void RoboCrab::Init() {
    Enemy::Init();
    for (CharacterRefPoint& p : refPoints) {
        p = CharacterRefPoint();
    }
    entryMode = ENTRY_NORMAL;
    floorNormal = QEVector(0.0f, 1.0f, 0.0f);
    homePos = roamTarget = followTarget = QEVector(0.0f, 0.0f, 0.0f);
    retargetTimer = 0.0f;
    otherSubState = -1;
    clawRefs[0] = clawRefs[1] = -1;
    pRider = nullptr;
    pIgnoredCollision = nullptr;
    pTaserDescriptor = nullptr;
    moveSound.Init(0.25f, 0.25f);
}

void RoboCrab::LoadDone() {
    Enemy::LoadDone();
    // In place of the enemy's one-row table.
    subStateMachine.Init(subStates, this, nullptr);
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // pRider is filled in later through its address, so it may still be null; code that uses
        // the rider asks GetRider and tests the result.
        scene->CreatePropDeferred(kRiderClass, &pRider);
    }
    // The rider drops the opals; the crab itself never does.
    bSpawnsOpals = false;
    SetupShadowList();
}

void RoboCrab::Resolve() {
    Enemy::Resolve();
    clawRefs[0] = pModel ? pModel->GetRefPointIndex("R_009_attack_L") : -1;
    clawRefs[1] = pModel ? pModel->GetRefPointIndex("R_009_attack_R") : -1;
    QESceneManager* scene = QESceneManager::GetInstance();
    pTaserDescriptor = scene ? scene->FindDescriptor(kTaserType) : nullptr;
    if (Enemy* rider = GetRider()) {
        // The rider exists from the start but is parked until DeathUpdate spawns it.
        rider->Deactivate();
        rider->Disable();
        QEMessage noOpals = {kOpalsOff};
        rider->Message(&noOpals);
        // The crab's own death event is handed to the rider, so it can follow the rider's end and
        // not merely the loss of the crab.
        rider->SetDeathEvent(onDeath);
    }
}

void RoboCrab::Deinit() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // A pending creation would still write to pRider, so it is cancelled before the crab is
        // taken down.
        scene->CancelPropDeferred(&pRider);
    }
    Enemy::Deinit();
    subStateMachine.Deinit();
    moveSound.Reset();
}

void RoboCrab::Reset() {
    Enemy::Reset();
    floorNormal = QEVector(0.0f, 1.0f, 0.0f);
    // Patrol targets are drawn around homePos. Landing and the sudden appearance move it later; a
    // reset puts it back to the start position.
    homePos = movement.startPosition.ToVector3();
    roamTarget = QEVector(0.0f, 0.0f, 0.0f);
    // The other types wait for their cue even when a creator made them. entryMode is not cleared
    // here, so a type 0 crab from a creator goes back to sleep on each reset, while a placed one
    // idles.
    if (enemyType != 0) {
        SetState(STATE_WAIT, true);
    } else if (entryMode == ENTRY_CREATED) {
        Sleep();
    } else {
        SetState(STATE_IDLE, true);
    }
}

void RoboCrab::Draw() { Enemy::Draw(); }

void RoboCrab::SetupShadowList() {
    // The shadows borrow the collision reference points, which EnemyPostUpdate moves with the
    // model each frame.
    shadowCount = REF_COUNT;
    pShadowList = refPoints;
}

void RoboCrab::SetupCollisionSphere() {
    Enemy::SetupCollisionSphere();
    static const char* const kSpheres[REF_COUNT] = {"r_A024_sphere01", "r_A024_sphere02", "r_A024_sphere03"};
    for (int i = 0; i < REF_COUNT; i++) {
        const int index = pModel ? pModel->GetRefPointIndex(kSpheres[i]) : -1;
        refPoints[i].nodeIndex = index;
        // Point 0 is the body and takes the type's radius of 100; the other two are small spheres
        // of 30.
        refPoints[i].radius = i == 0 ? GetDescriptor()->colObjDesc.radius : kSphereRadius;
        refPoints[i].position = index >= 0 ? pModel->GetRefPointWorldPosition(index) : GetPos();
    }
    QECollisionManager* manager = gQE.GetCollisionManager();
    if (!manager) {
        return;
    }
    const QEVector4 yellow = QEVector(1.0f, 1.0f, 0.0f, 1.0f);
    // Starts at 1, so the body is not added here. The manager receives the address of each
    // position, so the spheres follow when EnemyPostUpdate writes new values, and refPoints must
    // stay where it is. A point missing from the model gets no sphere.
    for (int i = 1; i < REF_COUNT; i++) {
        if (refPoints[i].nodeIndex >= 0) {
            manager->AddSphere(&refPoints[i].position, kSphereRadius, 0.0f, yellow, QECOLLISION_MODE_DYNAMIC,
                               &collisionInfo, (unsigned)GetDescriptor()->materialID);
        }
    }
}

void RoboCrab::UpdateMovement() {
    // Set from the drop until the fall ends, so the crab can fall clear of the ship. The helper
    // covers this call alone, which leaves the ship solid for everything else.
    QECollisionTempDisableHelper ignore(pIgnoredCollision, false);
    Enemy::UpdateMovement();
}

void RoboCrab::EnemyFirstUpdate() {
    if (Enemy* rider = GetRider()) {
        // Parks the rider once more, in case something has woken it since Resolve.
        rider->Deactivate();
        rider->Disable();
    }
}

void RoboCrab::UpdateFloorNormal() {
    const QEVector3 up = QEVector(0.0f, 1.0f, 0.0f);
    // A dying or falling crab is kept upright, since the slope below has no meaning for it.
    if (GetState() == STATE_DEATH || (GetState() == STATE_OTHER && GetSubState() == Other_Fall)) {
        floorNormal = up;
        return;
    }
    if (collision.HasHitFloor()) {
        if (const QECollisionResult* floor = collision.floor.LastResult()) {
            floorNormal = floor->normal;
            return;
        }
    }
    // Without floor contact this frame, a ray from 10 units above to 100 below looks for static
    // ground. If it finds none, the crab stands upright.
    const QEVector3 at = GetPos();
    QECollisionResult hit;
    hit.Init();
    floorNormal = QECollision_RayCollide(at + QEVector(0.0f, 10.0f, 0.0f), at - QEVector(0.0f, 100.0f, 0.0f), &hit,
                                         QECOLLISION_MODE_STATIC, kFloorRayFlags)
                      ? hit.normal
                      : up;
}

void RoboCrab::EnemyPostUpdate() {
    Enemy::EnemyPostUpdate();
    // A sleeping crab is unseen and may be carried about, so it is not fitted to the ground.
    if (!IsSleeping()) {
        UpdateFloorNormal();
        UpdatePitchAndRollAccordingToFloorNormal(floorNormal, 0.5f, 9.0f);
    }
    // Done after the tilt, so that spheres, shadows and the later explosion use this frame's
    // position.
    for (CharacterRefPoint& p : refPoints) {
        p.position = pModel && p.nodeIndex >= 0 ? pModel->GetRefPointWorldPosition(p.nodeIndex) : GetPos();
    }
    QEVector3 at = GetPos();
    const bool bRunning = GetCurrentAnim() && GetCurrentAnim() == GetDescriptor()->Get(RoboCrabDescriptor::RUN);
    moveSound.Update(SND_MOVE, true, bRunning, this, &at, 0, -1);
}

QEVector3 RoboCrab::FindRandomTargetPos() {
    const float angle = QERand_Float(-3.14159265f, 3.14159265f);
    // A ring 250 to 500 units around homePos, so a target is never right under the crab's home.
    // With angle 0 and a factor of 0.8 the result is homePos plus 400 along z, at the same height.
    const float length = kRoamRadius * QERand_Float(0.5f, 1.0f);
    return homePos + QEVector(std::sin(angle) * length, 0.0f, std::cos(angle) * length);
}

bool RoboCrab::IsDead() const {
    const Enemy* rider = GetRider();
    // The crab alone being gone is not enough: while its rider still lives, this is false and the
    // drop ship may not reuse the pair.
    return GetState() == STATE_NONE && (!rider || rider->GetState() == STATE_NONE);
}

void RoboCrab::Sleep() {
    otherSubState = Other_Sleep;
    SetState(STATE_OTHER, true);
}

void RoboCrab::Respawn() {
    health = GetDescriptor()->maxHealth;
    Activate();
    Sleep();
}

void RoboCrab::PlayAnim(int anim, float blend, float speed) { SetAnim(GetDescriptor()->Get(anim), blend, speed, true); }

void RoboCrab::RandomIdle() { PlayAnim(QERand_Int(0, 2) == 0 ? RoboCrabDescriptor::IDLE01 : RoboCrabDescriptor::IDLE02); }

bool RoboCrab::Notice(bool bFlat, bool bCooldown) {
    const EnemyAttackRequestInfo& r = attackRequest;
    const float distSq = bFlat ? r.flatDistSq : r.distSq;
    // Cooldown and distance are tested before the costlier line of sight. Idle measures in three
    // dimensions, patrol and wait on the flat, and wait also ignores the cooldown.
    return (!bCooldown || noticeCooldown <= 0.0f) && r.bActive && distSq < GetDescriptor()->alertRange &&
           SeesTarget(true);
}

// ---------------------------------------------------------------- messages

bool RoboCrab::DropShipMessage(QEMessage* message) {
    // True means the message is used up, even when the crab was in no state to obey it.
    switch (message->id) {
    case TOOLS_MSG_PROP_CREATOR_RESOLVE:
        entryMode = ENTRY_CREATED;
        return true;
    case SetPosAndRotMessage::ID: {
        const SetPosAndRotMessage* m = (const SetPosAndRotMessage*)message;
        // Respawn ends in sleep, so a dead crab then passes the test below and is placed in the
        // same message. One that is awake keeps its position.
        if (IsDead()) {
            Respawn();
        }
        if (IsSleeping()) {
            SetPosition(m->position);
            movement.rotation = QEVector(m->rotation, 0.0f);
            UpdateModel();
        }
        return true;
    }
    case CanPropBeDroppedMessage::ID:
        ((CanPropBeDroppedMessage*)message)->bCanDrop = IsSleeping() || IsDead();
        return true;
    case DropFromDropShipMessage::ID:
        if (IsSleeping()) {
            // Must be set before the fall begins, or the first movement could collide with the
            // ship. Other_FallExit clears it.
            pIgnoredCollision = ((DropFromDropShipMessage*)message)->pCollision;
            const QEVector3 at = GetPos();
            TeleportPos(at, nullptr);
            // The ship may have carried the crab far from where it started, so its region is built
            // around the drop point.
            SetupEnemyRegion(at);
            otherSubState = Other_Fall;
            SetState(STATE_OTHER, true);
        }
        return true;
    default:
        return false;
    }
}

void RoboCrab::BlockHit(const QEVector3& from) {
    knockBackSource = from;
    // Blocks stand their ground: the crab turns to the hit without being pushed back, and no
    // health is taken.
    knockBackSpeed = 0.0f;
    otherSubState = Other_Block;
    // Forced, so that every hit plays the block again.
    SetState(STATE_OTHER, true);
}

void RoboCrab::TaserHit(QEMessage* message) {
    const HitByProjectileMessage* m = (const HitByProjectileMessage*)message;
    // Only taser bolts count; the type was found once at Resolve.
    if (!m->pProjectile || !pTaserDescriptor || m->pProjectile->pDescriptor != pTaserDescriptor) {
        return;
    }
    health -= TASER_DAMAGE;
    if (health <= 0) {
        bDieAfterStun = false;
        // A health of exactly zero is already fatal. The knock-back is 0, so it dies where it
        // stands.
        DieInPlace(0.0f);
    }
}

void RoboCrab::Message(QEMessage* message) {
    // Comes before the state checks because the ship talks mostly to crabs that are asleep or
    // dead, which would be ruled out below.
    if (DropShipMessage(message)) {
        return;
    }
    const int state = GetState();
    const bool bUpdating = (flags & PROPFLAG_UPDATING) != 0;
    // Hits do not count while dying, dead or asleep. Boomerangs and bites then go to the base
    // class, whereas projectiles are dropped altogether.
    const bool bOut = state == STATE_DEATH || IsDead() || IsSleeping();
    switch (message->id) {
    case kOpalsOn:
    case kOpalsOff:
        // Opal switches concern the rider alone, as the crab spawns none; without a rider they are
        // lost.
        if (Enemy* rider = GetRider()) {
            rider->Message(message);
        }
        return;
    case MSG_BOOMERANG:
        if (bUpdating && !bOut) {
            BlockHit(HeroPosOr(BehindSelf()));
            return;
        }
        break;
    case MSG_IVE_BITTEN_YOU:
        if (bUpdating && !bOut && state != STATE_RESPAWN) {
            IveBittenYouMsg* m = (IveBittenYouMsg*)message;
            m->bBitten = 1;
            BlockHit(PosOf((QEProp*)m->biter, HeroPosOr(BehindSelf())));
            return;
        }
        break;
    case kExplosion:
        if (IsDead() || IsSleeping()) {
            return;
        }
        break;
    case kBiteTargetRequest:
        // An updating crab leaves the request unanswered, so it does not offer itself as a bite
        // target.
        if (bUpdating) {
            return;
        }
        break;
    case PROPFLAG_MSG_FUNCTION_ON:
        // "FunctionOn" is the cue for a waiting crab: type 1 runs along its path, type 3 bursts
        // in. In other states or types the base class handles it.
        if (state == STATE_WAIT && enemyType == 1) {
            SetState(STATE_RUN, true);
            return;
        }
        if (state == STATE_WAIT && enemyType == 3) {
            otherSubState = Other_SuddenAppearance;
            Activate();
            // The crab must be active and updating before its new state starts, or the run would
            // not be carried out.
            flags |= PROPFLAG_UPDATING;
            SetState(STATE_OTHER, true);
            return;
        }
        break;
    case MSG_HIT_BY_PROJECTILE:
        if (!bOut && !GetDescriptor()->bImmortal) {
            TaserHit(message);
        }
        return;
    default:
        break;
    }
    Enemy::Message(message);
}

// ---------------------------------------------------------------- super states

void RoboCrab::IdleEnter() {
    Enemy::IdleEnter();
    RandomIdle();
}

void RoboCrab::IdleUpdate() {
    if (Notice(false, true)) {
        DecisionRoll(true);
        return;
    }
    if (AnimFinished()) {
        // Patrol needs an active attack request as well as the draw; otherwise another idle
        // follows.
        if (attackRequest.bActive && QERand_Int(0, 3) < 2) {
            SetState(STATE_PATROL, true);
        } else {
            RandomIdle();
        }
    }
}

void RoboCrab::PatrolEnter() {
    PlayAnim(RoboCrabDescriptor::WALK);
    retargetTimer = kRetargetTime;
    roamTarget = FindRandomTargetPos();
    SetTargetPosPtr(&roamTarget);
    moveSpeed = kPatrolSpeed;
    turnRateLinear = PATROL_ROTSPEED;
    moveMode = CHARACTER_MOVE_YAW;
    yawMode = CHARACTER_TURN_LINEAR;
    // Between 5 and 15 seconds. With a patrol of 10 s and no walls in the way, new targets are
    // drawn at about 4 and 8 s.
    countdownTimer = kPatrolTime * QERand_Float(0.5f, 1.5f);
}

void RoboCrab::PatrolUpdate() {
    if (Notice(true, true)) {
        DecisionRoll(true);
        return;
    }
    // Pressed against a wall for more than 60 frames, the crab picks another target without
    // waiting for the timer.
    if (wallFrames > kWallFramesLimit) {
        wallFrames = 0;
        roamTarget = FindRandomTargetPos();
    }
    retargetTimer -= gUpdateTimeDelta;
    if (retargetTimer <= 0.0f) {
        retargetTimer = kRetargetTime;
        roamTarget = FindRandomTargetPos();
    }
    countdownTimer -= gUpdateTimeDelta;
    if (countdownTimer <= 0.0f) {
        countdownTimer = 0.0f;
        SetState(STATE_IDLE, true);
    }
}

void RoboCrab::AlertEnter() {
    PlayAnim(RoboCrabDescriptor::ALERT);
    SetTargetPosPtr(&attackRequest.targetPos);
    yawMode = CHARACTER_TURN_SMOOTH;
}

void RoboCrab::AlertUpdate() {
    if (!AnimFinished()) {
        return;
    }
    const EnemyAttackRequestInfo& r = attackRequest;
    RoboCrabDescriptor* d = GetDescriptor();
    if (r.bActive && SeesTarget(false)) {
        // Decided anew at each end of an animation. A close target within the region is attacked;
        // one that is merely in the wider range keeps the crab watching with another attack idle;
        // a lost or distant one falls through to patrol.
        if (r.bInRegion && r.flatDistSq < d->startAttackRange) {
            SetState(STATE_ATTACK, true);
            return;
        }
        if (r.flatDistSq < d->remainAlertRange) {
            PlayAnim(RoboCrabDescriptor::ATTACK_IDLE);
            return;
        }
    }
    SetState(STATE_PATROL, true);
}

void RoboCrab::FlinchEnter() {
    PlayAnim(RoboCrabDescriptor::FLINCH);
    SetTargetPosPtr(&knockBackSource);
    moveSpeed = knockBackSpeed;
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    yawMode = CHARACTER_TURN_SMOOTH;
}

void RoboCrab::FlinchUpdate() {
    moveSpeed = PXMath_Dampen(moveSpeed, kDamp, gUpdateTimeDelta);
    if (AnimFinished()) {
        // Cleared so that an earlier cooldown does not keep the crab from noticing the one who hit
        // it.
        noticeCooldown = 0.0f;
        DecisionRoll(true);
    }
}

void RoboCrab::DeathEnter() {
    Enemy::DeathEnter();
    // After the base class's own death handling, so that collision is on while the death animation
    // plays.
    EnableCollision();
    PlayAnim(RoboCrabDescriptor::DEATH, 0.2f, kDeathAnimSpeed);
    // The shell must be free to leave the ground during the animation; DeathExit sets the flag
    // again.
    GetDescriptor()->characterFlags &= ~(u32)CHARACTER_FLAG_GLUE_TO_GROUND;
}

void RoboCrab::DeathUpdate() {
    if (EventActive(RoboCrabDescriptor::EVENT_FALL_IMPACT)) {
        AddFootEffect(false, 0.0f, 1.5f);
    }
    moveSpeed = PXMath_Dampen(moveSpeed, kDamp, gUpdateTimeDelta);
    // Ends with the animation or after 3 s, whichever comes first, so a missing or long animation
    // cannot keep the rider from appearing.
    if (!AnimFinished() && stateTime < kDeathTime) {
        return;
    }
    if (gPropEffectServices.SpawnExplosion && gb.pExplosionDesc) {
        ExplosionInit request;
        request.Init(refPoints[0].position, this, SND_EXPLODE, true);
        request.scale = kExplosionScale;
        gPropEffectServices.SpawnExplosion(gb.pExplosionDesc, request);
    }
    // Copied before Deactivate, since the rider is to appear at the place and facing the crab had
    // while active.
    const QEVector3 at = GetPos();
    const QEVector3 rot = movement.rotation.ToVector3();
    Deactivate();
    if (Enemy* rider = GetRider()) {
        // Parked by Resolve, so it has to be enabled before it can be spawned.
        rider->Enable();
        rider->Spawn(at, rot, STATE_IDLE);
    }
}

void RoboCrab::DeathExit() {
    Enemy::DeathExit();
    GetDescriptor()->characterFlags |= (u32)CHARACTER_FLAG_GLUE_TO_GROUND;
}

void RoboCrab::AttackEnter() {
    Enemy::AttackEnter();
    SetSubState(Attack_Chase, true);
}

void RoboCrab::AttackUpdate() { subStateMachine.Update(this); }

void RoboCrab::AttackExit() {
    Enemy::AttackExit();
    subStateMachine.Exit(this);
}

void RoboCrab::RunEnter() {
    PlayAnim(RoboCrabDescriptor::RUN);
    moveSpeed = kRunSpeed;
    turnRateLinear = CHASE_ROTSPEED;
    moveMode = CHARACTER_MOVE_YAW;
    yawMode = CHARACTER_TURN_LINEAR;
    if (enemyType == 1) {
        pathParameter = 0.0f;
        // Type 1 first heads for the start of its path, or stays at its own position if it has
        // none; RunUpdate then returns it to idle.
        splinePoint = HasWaypoints() ? waypointPath.spline.nodes[0].GetPosition() : GetPos();
        SetTargetPosPtr(&splinePoint);
    } else if (enemyType == 2 && pLeader) {
        followTarget = pLeader->GetPos();
        SetTargetPosPtr(&followTarget);
        // Zero makes the first RunUpdate draw an offset at once.
        countdownTimer = 0.0f;
    } else {
        StopMovement();
    }
}

void RoboCrab::RunUpdate() {
    const EnemyAttackRequestInfo& r = attackRequest;
    // An attack takes precedence over path and leader. Otherwise type 1 runs until the path
    // parameter reaches 1, its end, and type 2 follows.
    if (r.bActive && r.bInRegion && r.flatDistSq < GetDescriptor()->startAttackRange && SeesTarget(true)) {
        SetState(STATE_ATTACK, true);
    } else if (enemyType == 1 && HasWaypoints()) {
        UpdateSplinePos(nullptr);
        if (pathParameter >= 1.0f) {
            SetState(STATE_IDLE, true);
        }
    } else if (enemyType == 2 && pLeader) {
        followTarget = pLeader->GetPos();
        countdownTimer -= gUpdateTimeDelta;
        if (countdownTimer <= 0.0f) {
            countdownTimer = QERand_Float(0.8f, 1.2f);
            // A new offset of 200 to 300 units about once a second keeps the follower near the
            // leader but not on top of it.
            targetOffset = GetRandomVectorXZ(kFollowMin, kFollowMax);
        }
        const int leader = pLeader->GetState();
        // A follower carries on while its leader runs or fights and goes idle when the leader does
        // anything else.
        if (leader != STATE_RUN && leader != STATE_ATTACK) {
            SetState(STATE_IDLE, true);
        }
    } else {
        SetState(STATE_IDLE, true);
    }
}

void RoboCrab::WaitEnter() { RandomIdle(); }

void RoboCrab::WaitUpdate() {
    if (AnimFinished()) {
        RandomIdle();
    }
    // A crab of type 3 waits for "FunctionOn" whatever it sees.
    if (enemyType != 3 && Notice(true, false)) {
        DecisionRoll(true);
        return;
    }
    // Followers take their cue from the leader's state and need no message of their own.
    if (enemyType == 2 && pLeader && pLeader->GetState() == STATE_RUN) {
        SetState(STATE_RUN, true);
    }
}

void RoboCrab::OtherEnter() { SetSubState(otherSubState, true); }

void RoboCrab::OtherUpdate() { subStateMachine.Update(this); }

void RoboCrab::OtherExit() { subStateMachine.Exit(this); }

// ---------------------------------------------------------------- attack

void RoboCrab::StopExit() { StopMovement(); }

void RoboCrab::Attack_ChaseEnter() {
    PlayAnim(RoboCrabDescriptor::RUN);
    SetTargetPosPtr(&attackRequest.targetPos);
    moveSpeed = kRunSpeed;
    turnRateLinear = CHASE_ROTSPEED;
    moveMode = CHARACTER_MOVE_YAW;
    yawMode = CHARACTER_TURN_LINEAR;
    wallTime = 0.0f;
}

void RoboCrab::Attack_ChaseUpdate() {
    const EnemyAttackRequestInfo& r = attackRequest;
    RoboCrabDescriptor* d = GetDescriptor();
    // Distance ends a chase only after 0.5 s in the state; a lost target or blocked view ends it
    // as soon as the run animation has finished. Either way the cooldown of 5 keeps patrol from
    // noticing the hero again at once.
    if (AnimFinished() && (!r.bActive || !r.bInRegion ||
                           (r.flatDistSq >= d->startAttackRange && stateTime > kChaseGraceTime) || !SeesTarget(false))) {
        noticeCooldown = kGiveUpCooldown;
        SetState(STATE_PATROL, true);
        return;
    }
    if (wallTime > kWallGiveUp) {
        wallTime = 0.0f;
        noticeCooldown = kGiveUpCooldown;
        SetState(STATE_PATROL, true);
        return;
    }
    if (r.flatDistSq < d->StartMeleeRangeSq(&attackRequest)) {
        // When the request says no hits are allowed, the crab stands by in the wait state and does
        // not lunge.
        SetSubState(r.bNoHits ? Attack_Wait : Attack_Melee, true);
    }
}

void RoboCrab::Attack_MeleeEnter() {
    PlayAnim(RoboCrabDescriptor::ATTACK);
    // No target during the lunge: it keeps its heading, so the hero can step aside.
    SetTargetPosPtr(nullptr);
    moveSpeed = kLungeSpeed;
    moveMode = CHARACTER_MOVE_YAW;
}

void RoboCrab::Attack_MeleeUpdate() {
    const EnemyAttackRequestInfo& r = attackRequest;
    // Within about 173 units it stops dead, sideways velocity included, so the lunge does not
    // carry it through the hero.
    if (r.bActive && r.flatDistSq < kStopNearSq) {
        moveSpeed = 0.0f;
        movement.velocity.x = movement.velocity.z = 0.0f;
    } else {
        moveSpeed = PXMath_Dampen(moveSpeed, kDamp, gUpdateTimeDelta);
    }
    if (EventActive(RoboCrabDescriptor::EVENT_ATTACK_IMPACT)) {
        // Both claws may strike in one impact.
        for (int claw : clawRefs) {
            // CheckMeleeHitHero takes no claw, so the point to test is set before each call.
            meleeRefPoint = claw;
            if (CheckMeleeHitHero(1, nullptr)) {
                HurtHero(1.0f, false, true);
            }
        }
    }
    if (AnimFinished()) {
        // A target on something above or below it, close by, is given up.
        if (r.flatDistSq < kClimbNearSq && std::fabs(r.targetPos.y - GetPos().y) > kClimbHeight) {
            noticeCooldown = kPinchCooldown;
            SetState(STATE_PATROL, true);
        } else {
            SetSubState(Attack_Wait, true);
        }
    }
}

void RoboCrab::Attack_WaitEnter() { PlayAnim(RoboCrabDescriptor::ATTACK_IDLE); }

void RoboCrab::Attack_WaitUpdate() {
    if (!AnimFinished()) {
        return;
    }
    if (attackRequest.bActive && !attackRequest.bNoHits) {
        DecisionRoll(true);
    } else {
        noticeCooldown = kPinchCooldown;
        SetState(STATE_PATROL, true);
    }
}

// ---------------------------------------------------------------- other

void RoboCrab::Other_SleepEnter() {
    PlayAnim(RoboCrabDescriptor::CLOSED);
    // Sleep hides the crab, takes away its collision and gravity and unglues it from the ground,
    // so it hangs where the ship puts it. The exit restores all but the glue flag.
    flags &= ~(u32)PROPFLAG_VISIBLE;
    DisableCollision();
    movement.gravity = 0.0f;
    GetDescriptor()->characterFlags &= ~(u32)CHARACTER_FLAG_GLUE_TO_GROUND;
}

// Repeated each frame, so collision stays off even if something else turns it on.
void RoboCrab::Other_SleepUpdate() { DisableCollision(); }

void RoboCrab::Other_SleepExit() {
    flags |= PROPFLAG_VISIBLE;
    EnableCollision();
    movement.gravity = kGravity;
}

void RoboCrab::Other_FallEnter() {
    PlayAnim(RoboCrabDescriptor::FALLING);
    GetDescriptor()->characterFlags &= ~(u32)CHARACTER_FLAG_GLUE_TO_GROUND;
}

void RoboCrab::Other_FallUpdate() {
    if (collision.HasHitFloor()) {
        // The landing place becomes the start position, from which a later reset takes homePos.
        movement.startPosition = QEVector(GetPos(), 1.0f);
        // A sub-state change within "other", which runs Other_FallExit: the speed is cleared and
        // the ship's collision is no longer ignored.
        SetSubState(Other_Land, true);
    }
}

void RoboCrab::Other_FallExit() {
    StopMovement();
    movement.velocity.y = 0.0f;
    pIgnoredCollision = nullptr;
}

void RoboCrab::Other_LandEnter() {
    PlayAnim(RoboCrabDescriptor::LANDING);
    // Patrols now roam around the landing place, not the spot where the ship picked the crab up.
    homePos = GetPos();
}

void RoboCrab::Other_LandUpdate() {
    if (!AnimFinished()) {
        return;
    }
    QEAnim* opening = GetDescriptor()->Get(RoboCrabDescriptor::OPENING);
    // Landing, then opening, then patrol, told apart by the current animation. Without an opening
    // animation the crab goes straight to patrol.
    if (opening && GetCurrentAnim() != opening) {
        PlayAnim(RoboCrabDescriptor::OPENING);
    } else {
        SetState(STATE_PATROL, true);
    }
}

void RoboCrab::Other_BlockEnter() {
    PlayAnim(RoboCrabDescriptor::BLOCK);
    SetTargetPosPtr(&knockBackSource);
    moveSpeed = knockBackSpeed;
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    yawMode = CHARACTER_TURN_SMOOTH;
}

void RoboCrab::Other_BlockUpdate() {
    moveSpeed = PXMath_Dampen(moveSpeed, kDamp, gUpdateTimeDelta);
    if (AnimFinished()) {
        noticeCooldown = 0.0f;
        DecisionRoll(true);
    }
}

void RoboCrab::Other_SuddenAppearanceEnter() {
    if (HasWaypoints()) {
        roamTarget = waypointPath.spline.nodes[0].GetPosition();
    } else {
        roamTarget = GetPos() + PXMath_GetDirection(movement.rotation.y) * kAppearDistance;
    }
    // Makes the arrival point the centre of later patrols, not the hiding place.
    homePos = roamTarget;
    SetTargetPosPtr(&roamTarget);
    moveSpeed = kRunSpeed;
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    yawMode = CHARACTER_TURN_SMOOTH;
    turnRateSmooth = kAppearTurnRate;
    PlayAnim(RoboCrabDescriptor::RUN);
}

void RoboCrab::Other_SuddenAppearanceUpdate() {
    if (collision.HasHitWall()) {
        // Breakables in its way burst.
        const QECollisionResult* wall = collision.wall.LastResult();
        // The wall result may carry no collision info or no prop, as with plain level geometry, so
        // each link is tested before the message is sent.
        QEProp* hit = wall && wall->info ? wall->info->prop : nullptr;
        if (hit && hit != this) {
            EventMessage::SendTo(hit, MSG_SHATTER, this);
        }
    }
    // Measured in three dimensions, so a target more than 50 units above or below is not reached
    // even when the crab stands level with it on the map.
    if ((roamTarget - GetPos()).MagSquared() < kAppearArrivedSq) {
        SetState(STATE_IDLE, true);
    }
}

QEPropDescriptor* RoboCrab_CreateDescriptor() { return ExDescriptorCreatorHelper<RoboCrab, RoboCrabDescriptor>::Create(); }
QEProp* RoboCrab_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<RoboCrab, RoboCrabDescriptor>::Create(descriptor);
}
