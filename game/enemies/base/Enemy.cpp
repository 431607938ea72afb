// The enemy's life cycle, its two state machines, its collision spheres
// and reference positions, and its message gate. The frame update and
// drawing are in EnemyUpdate.cpp, paths, region, sight and attacks in
// EnemySenses.cpp.
#include "game/enemies/base/Enemy.h"

#include "game/enemies/base/Enemies.h"

#include <cstdio>
#include "game/enemies/troopers/FutureFrill.h"
#include "game/enemies/troopers/WeaponShooter.h"

#include "engine/collision/QECollisionManager.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/sound/PXSound.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/Tools.h"
#include "game/props/mission/EnemySpawner.h"
#include "game/flow/services/GameServices.h"
#include "platform/os.h"

// Carries an enemy from Init through placement keys, resolving and repeated resets to Deinit, and
// sends its state changes through one table whose rows point at virtual handlers. Init writes the
// defaults first, so placement keys can override them before LoadDone and Resolve read them.
// Reset, Spawn, Activate and Deactivate then move the enemy in and out of play, and all of them
// have to keep the state machine, the collision switches, the camera's dead list and the attack
// manager's ring in step. The position getters work down a list of sources and end at a centre
// cached by game time.
const float Enemy::RUZEZIDIR_ROT_SPEED = 31.4159f;
const float Enemy::MINDIST_CLOSECOMBAT_TOKNOCKBACK = 250000.0f;

namespace {

typedef PXStateMachine<Character>::State SuperRow;
typedef void (Character::*CharacterFn)();

// The super states call the enemy's virtual handlers: a species changes a
// state by overriding its handler and keeps the table.
CharacterFn C(void (Enemy::*fn)()) { return static_cast<CharacterFn>(fn); }

// Rows are indexed by SuperState, so their order must match the enum, and each holds enter, exit,
// update. The all-null first row makes STATE_NONE inert. The handlers are cast to Character
// members, which holds only because the machine is run on an Enemy; calling through a pointer to a
// virtual member still reaches the species' override.
const SuperRow kSuperStates[Enemy::NUM_SUPER_STATES] = {
    {nullptr, nullptr, nullptr},
    {C(&Enemy::IdleEnter), C(&Enemy::IdleExit), C(&Enemy::IdleUpdate)},
    {C(&Enemy::PatrolEnter), C(&Enemy::PatrolExit), C(&Enemy::PatrolUpdate)},
    {C(&Enemy::AlertEnter), C(&Enemy::AlertExit), C(&Enemy::AlertUpdate)},
    {C(&Enemy::AttackEnter), C(&Enemy::AttackExit), C(&Enemy::AttackUpdate)},
    {C(&Enemy::FlinchEnter), C(&Enemy::FlinchExit), C(&Enemy::FlinchUpdate)},
    {C(&Enemy::StunnedEnter), C(&Enemy::StunnedExit), C(&Enemy::StunnedUpdate)},
    {C(&Enemy::DeathEnter), C(&Enemy::DeathExit), C(&Enemy::DeathUpdate)},
    {C(&Enemy::RunEnter), C(&Enemy::RunExit), C(&Enemy::RunUpdate)},
    {C(&Enemy::WaitEnter), C(&Enemy::WaitExit), C(&Enemy::WaitUpdate)},
    {C(&Enemy::SleepEnter), C(&Enemy::SleepExit), C(&Enemy::SleepUpdate)},
    {C(&Enemy::WakeUpEnter), C(&Enemy::WakeUpExit), C(&Enemy::WakeUpUpdate)},
    {C(&Enemy::RespawnEnter), C(&Enemy::RespawnExit), C(&Enemy::RespawnUpdate)},
    {C(&Enemy::BurntEnter), C(&Enemy::BurntExit), C(&Enemy::BurntUpdate)},
    {C(&Enemy::BlockEnter), C(&Enemy::BlockExit), C(&Enemy::BlockUpdate)},
    {C(&Enemy::KnockDownEnter), C(&Enemy::KnockDownExit), C(&Enemy::KnockDownUpdate)},
    {C(&Enemy::JuggleEnter), C(&Enemy::JuggleExit), C(&Enemy::JuggleUpdate)},
    {C(&Enemy::GrabbedEnter), C(&Enemy::GrabbedExit), nullptr},
    {C(&Enemy::OtherEnter), C(&Enemy::OtherExit), C(&Enemy::OtherUpdate)},
};

// The base's sub-states: one that does nothing.
const PXStateMachine<Enemy>::State kSubStates[1] = {{nullptr, nullptr, nullptr}};

const char* const kTargetRefPoint = "r_AttackTarget";

} // namespace

// ---------------------------------------------------------------- lifecycle

void Enemy::Init() {
    Character::Init();
    EnemyDescriptor* d = GetDescriptor();
    centre = QEVector(0.0f, 0.0f, 0.0f);
    // A negative time marks the centre as never computed, so the first GetCentre works it out even
    // at game time 0.
    centreTime = -1.0f;
    // The sub-state machine has no table until LoadDone gives it one, so sub-states must not be
    // set before then.
    subStateMachine.Init(nullptr, this, nullptr);
    stateMachine.Init(kSuperStates, this, nullptr);
    bStateLock = false;
    sleepTimer = 0.0f;
    health = d->maxHealth;
    deathVoice = 0;
    noticeCooldown = countdownTimer = 0.0f;
    patrolChance = d->patrolChance;
    knockBackSpeed = knockUpSpeed = 0.0f;
    bFirstUpdatePending = true;
    punchCooldown = 0.0f;
    bJuggleHit = bDrawn = bDieAfterStun = false;
    wallFrames = floorFrames = 0;
    wallTime = floorTime = 0.0f;
    enemyType = 0;
    leaderID = -1;
    pLeader = nullptr;
    knockBackSource = QEVector(0.0f, 0.0f, 0.0f);
    // Minus one means no such point on the model; the position getters then fall back to the
    // centre.
    lookRefPoint = targetRefPoint = meleeRefPoint = -1;
    attackRequest.Init();
    bRegionEnabled = true;
    // The descriptor's radius is only the default: an "EnemyRegionRadius" key in the placement
    // replaces it before Resolve builds the region.
    regionRadius = d->EnemyRegionRadius;
    pRegionPath = nullptr;
    region.pSegment = nullptr;
    region.pPoints = nullptr;
    region.count = 0;
    region.InitBoundaryRect();
    flashTimer = 0.0f;
    bFlicker = false;
    spinTimer = 0.0f;
    sinkCount = lashOpals = 0;
    bSpawnsOpals = true;
    bShatterOnLanding = bCameraPulledOut = bBlockHeld = false;
    waypointPath.Init();
    splinePoint = QEVector(0.0f, 0.0f, 0.0f);
    bReversing = false;
    invPathLength = pathParameter = 0.0f;
    bSleepingEnemy = false;
    timeToSleep = 0.0f;
    biteCooldown = 0.0f;
    headCollision = QECollisionInfo();
    headCollision.enabled = 1;
    headCollision.prop = this;
    headPos = QEVector(0.0f, 0.0f, 0.0f);
    respawnWait = respawnTime = 0.0f;
    spinSound.Init(0.2f, 0.2f);
    heroHitSoundTime.Init();
    onDeath.Clear();
    spawnerID = 0;
    pSpawner = nullptr;
    bAwaitsCall = false;
    timeShareSlot = 0;
    bSeen = false;
    bodyPoint = CharacterRefPoint();
    hitCount = 1;
    fallDistance = 0.0f;
    bFellTooFar = false;
    healthBarTime = 0.0f;
    blendStartPos = QEVector(0.0f, 0.0f, 0.0f);
    attack.Clear();
    spareFloats[0] = spareFloats[1] = 0.0f;
    stateTime = runningTime = 0.0f;
    prevY = 0.0f;
    bDrawDuringCutscenes = 1;
    // This flag sits in the descriptor, not in the enemy, so clearing it applies to every enemy
    // that shares the descriptor.
    d->characterFlags &= ~(u32)CHARACTER_FLAG_GLUE_TO_GROUND;
}

bool Enemy::LoadLine(QEIniLine* line) {
    // The first reader to accept a line ends the search: the character, then the waypoint path,
    // then the enemy's own keys, and last the "OnDeath" list. A key known to an earlier reader
    // therefore never reaches a later one.
    if (Character::LoadLine(line) || waypointPath.LoadLine(line)) {
        return true;
    }
    if (line->LoadInt("enemyType", &enemyType) || line->LoadInt("leaderID", &leaderID) ||
        line->LoadBool("bSpawnsOpals", &bSpawnsOpals) || line->LoadInt("spawnerID", &spawnerID) ||
        line->LoadBool("bSleepingEnemy", &bSleepingEnemy) || line->LoadFloat("timeToSleep", &timeToSleep) ||
        line->LoadFloat("respawnTime", &respawnTime) || line->LoadFloat("EnemyRegionRadius", &regionRadius)) {
        return true;
    }
    // A key without its value is still this enemy's.
    static const char* const kKeys[] = {"enemyType", "leaderID", "bSpawnsOpals", "spawnerID", "bSleepingEnemy",
                                        "timeToSleep", "respawnTime", "EnemyRegionRadius"};
    for (const char* key : kKeys) {
        if (line->IsField(key)) {
            return true;
        }
    }
    return onDeath.LoadLine(line, "OnDeath");
}

void Enemy::LoadDone() {
    Character::LoadDone();
    waypointPath.LoadDone();
    EnemyDescriptor* d = GetDescriptor();
    // Patrolling needs at least two nodes to walk between. With a descriptor chance of 30, a path
    // of one node gives 0 and a path of two keeps 30. The path's own LoadDone has to come first.
    patrolChance = waypointPath.spline.numNodes < 2 ? 0 : d->patrolChance;
    sleepTimer = timeToSleep;
    subStateMachine.Init(kSubStates, this, nullptr);
    SetSubState(0, true);
    timeShareSlot = d->TakeTimeShareSlot();
    // The body sphere is optional: without a node name, a model or a matching reference point,
    // bodyPoint keeps its default and its radius is not set. SetupCollisionSphere looks at
    // nodeIndex to decide whether to add the sphere.
    if (d->pCollisionBodyNode && pModel) {
        const int index = pModel->GetRefPointIndex(d->pCollisionBodyNode);
        if (index >= 0) {
            bodyPoint.nodeIndex = index;
            bodyPoint.radius = pModel->GetRefPointRadius(index);
            bodyPoint.position = GetPos();
        }
    }
}

void Enemy::Resolve() {
    Character::Resolve();
    SetupEnemyRegion(movement.startPosition.ToVector3());
    // Zero and the default -1 both mean no leader. The cast to Enemy is unchecked, so the
    // descriptor's search mask is tested first; an id that names another kind of prop leaves
    // pLeader null.
    if (leaderID > 0) {
        QEProp* p = QESceneManager::PropResolver_GetTable() ? QESceneManager::PropResolver_Resolve(leaderID) : nullptr;
        pLeader = p && p->pDescriptor && (p->pDescriptor->searchMask & PROP_Enemy) ? (Enemy*)p : nullptr;
    }
    if (spawnerID != 0) {
        // The spawner brings the enemy in; until then it waits, switched
        // off. An id naming no spawner leaves it waiting for good.
        QEProp* p = QESceneManager::PropResolver_GetTable() ? QESceneManager::PropResolver_Resolve(spawnerID) : nullptr;
        EnemySpawner* spawner = EnemySpawner::Find(p);
        pSpawner = spawner;
        if (spawner) {
            spawner->AddSpawnItem(this);
        } else {
            OSReport("Enemy: spawnerID %d names no spawner; the enemy stays deactivated\n", (int)spawnerID);
        }
        Deactivate();
    }
}

void Enemy::OnPropSwapIn() {
    Character::OnPropSwapIn();
    const float length = waypointPath.spline.totalLength;
    // A path without length would divide by zero, so the inverse is left as it was, 0 after Init.
    // A length of 200 gives 0.005.
    if (length > 0.0f) {
        invPathLength = 1.0f / length;
    }
    if (pModel) {
        // Looking and being targeted share one reference point. The melee point is not set here,
        // so GetMeleePos answers with the centre unless something else sets it.
        lookRefPoint = targetRefPoint = pModel->GetRefPointIndex(kTargetRefPoint);
    }
}

void Enemy::Reset() {
    Character::Reset();
    EnemyDescriptor* d = GetDescriptor();
    health = d->maxHealth;
    noticeCooldown = countdownTimer = knockBackSpeed = knockUpSpeed = punchCooldown = biteCooldown = 0.0f;
    flashTimer = spinTimer = healthBarTime = respawnWait = fallDistance = pathParameter = 0.0f;
    bDrawn = bDieAfterStun = bBlockHeld = bShatterOnLanding = bCameraPulledOut = bJuggleHit = false;
    attackRequest.bActive = bSeen = bReversing = bFellTooFar = bFlicker = false;
    wallFrames = floorFrames = sinkCount = lashOpals = 0;
    wallTime = floorTime = 0.0f;
    stateTime = 0.0f;
    // Stopping the voice and clearing the rag doll bit end what a death may have left running.
    // With the bit clear, the look and target positions come from the model again rather than from
    // currentPos.
    PXSound_Stop(&deathVoice);
    LeaveAttackList();
    stateFlags &= (u8)~CHARACTER_STATE_RAGDOLL_ACTIVE;
    // The path parameter and direction were cleared above, so this puts the spline position back
    // at the start of the path.
    UpdateSplinePos(nullptr);
    d->timeShareCounter = 0;
    prevY = GetPos().y;
    if (bSleepingEnemy) {
        SetState(STATE_SLEEP, true);
    } else {
        SetState(STATE_IDLE, true);
        if (animScript && animScript->GetCurrentAnim()) {
            // A random starting point keeps enemies that are reset together from idling in step: a
            // roll of 0.25 on a clip of length 40 starts it at 10.
            animScript->SetCurrentFrame(QERand_Float(0.0f, 1.0f) * animScript->GetLength(), true);
        }
    }
    bFirstUpdatePending = true;
    d->characterFlags &= ~(u32)CHARACTER_FLAG_GLUE_TO_GROUND;
    // The character's reset switched it on again: a spawner's enemy waits
    // for its spawn (which switches it on after this reset), a called one
    // for its call.
    if (spawnerID != 0 || bAwaitsCall) {
        // This has to follow the state choice above, because Deactivate forces STATE_NONE over
        // Idle or Sleep.
        Deactivate();
    }
}

void Enemy::Deinit() {
    Character::Deinit();
    // The camera's dead list and the attack manager both deal in pointers to this enemy, so it is
    // taken out of both before it goes away.
    TellCameraDead(false);
    waypointPath.Deinit();
    spinSound.Reset();
    LeaveAttackList();
}

void Enemy::Enable() {
    // Deactivate leaves the machine in STATE_NONE, so a finished death shows only in the last
    // state. Such an enemy, one still dying or respawning, and one waiting out its respawn time
    // all ignore Enable, while one switched off from Idle comes back.
    const bool bDeadForGood = GetState() == STATE_NONE && stateMachine.GetLastState() == STATE_DEATH;
    if (bDeadForGood || GetState() == STATE_RESPAWN || GetState() == STATE_DEATH || respawnWait > 0.0f) {
        return;
    }
    Character::Enable();
}

void Enemy::Activate() {
    Character::Activate();
    // The base version is named outright because Enemy::Enable would refuse an enemy that has
    // died, and activation must work for those too, as when a spawner brings one back.
    PXProp::Enable();
    TellCameraDead(respawnWait > 0.0f);
    // Collision stays off for a prop whose collide flag is off and for an enemy still hidden until
    // its respawn.
    if (!(flags & PROPFLAG_COLLIDE_ON) || respawnWait > 0.0f) {
        DisableCollision();
    }
}

void Enemy::Deactivate() {
    Character::Deactivate();
    LeaveAttackList();
    SetState(STATE_NONE, true);
}

void Enemy::TellCameraDead(bool bAdd) {
    GameCameraBase* camera = gb.GetCamera();
    if (!camera) {
        return;
    }
    LockOnPropSetOnDeadListMessage m;
    m.Init(this, bAdd);
    camera->Message(&m);
}

void Enemy::LeaveAttackList() {
    // The manager unlinks the enemy through the ring record in attack, so the record may be
    // cleared only afterwards; clearing it first would lose the links to its neighbours.
    gAttackManager.RemoveAttackerFromAttackList(this);
    attack.Clear();
}

// ---------------------------------------------------------------- states

void Enemy::SetState(int state, bool force) {
    // The lock beats force: even the forced changes made by Reset, Spawn and Deactivate are
    // dropped while it is set, and stateTime runs on.
    if (bStateLock) {
        return;
    }
    // The clock restarts even when the machine then ignores an unforced request for the state it
    // is already in.
    stateTime = 0.0f;
    stateMachine.SetState(this, state, force);
}

void Enemy::SetSubState(int state, bool force) {
    // Sub-states share stateTime with the super states, so a sub-state change restarts the clock
    // for both. The state lock is not consulted here.
    stateTime = 0.0f;
    subStateMachine.SetState(this, state, force);
}

void Enemy::Spawn(const QEVector3& position, const QEVector3& direction, int state) {
    QEVector3 rot = direction;
    TeleportPos(position, &rot);
    // The chase region built around the placement's start in Resolve is rebuilt around the spawn
    // point; otherwise the enemy would be bound to its old place. The state is set last, once the
    // enemy is active and still.
    SetupEnemyRegion(position);
    Activate();
    movement.velocity = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    SetState(state, true);
}

// ---------------------------------------------------------------- collision

void Enemy::TeleportPos(const QEVector3& pos, QEVector3* rot) {
    const u8 bProp = collisionInfo.enabled;
    const u8 bHead = headCollision.enabled;
    DisableCollision();
    Character::TeleportPos(pos, rot);
    // The saved values are written back directly instead of through EnableCollision, which would
    // also switch on a sphere that was off before the move.
    collisionInfo.enabled = bProp;
    headCollision.enabled = bHead;
    // Fall distance is measured from prevY, so without this a teleport from height 900 to 100
    // would look like a drop of 800.
    prevY = GetPos().y;
}

void Enemy::DisableCollision() {
    Character::DisableCollision();
    headCollision.enabled = 0;
}

void Enemy::EnableCollision() {
    Character::EnableCollision();
    headCollision.enabled = 1;
}

void Enemy::SetupCollisionSphere() {
    Character::SetupCollisionSphere();
    SetupHeadCollisionSphere();
    QECollisionManager* manager = gQE.GetCollisionManager();
    if (bodyPoint.nodeIndex >= 0 && manager) {
        const QEVector4 one = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
        // The body sphere reports through the prop's own collisionInfo, while the head has a
        // separate record, so the two can be switched and told apart.
        manager->AddSphere(&bodyPoint.position, bodyPoint.radius, 0.0f, one, QECOLLISION_MODE_DYNAMIC, &collisionInfo,
                           0);
    }
}

void Enemy::SetupHeadCollisionSphere() {
    EnemyDescriptor* d = GetDescriptor();
    QECollisionManager* manager = gQE.GetCollisionManager();
    // A valid head node is required even with quick head detection, which changes only how headPos
    // is found, not whether the sphere exists.
    if (!pModel || !d->pHeadNodeName || d->headNode < 0 || !manager) {
        return;
    }
    UpdateHeadCollisionSphere();
    const QEVector4 one = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    manager->AddSphere(&headPos, d->headRadius, 0.0f, one, QECOLLISION_MODE_DYNAMIC, &headCollision, 0);
}

void Enemy::UpdateHeadCollisionSphere() {
    EnemyDescriptor* d = GetDescriptor();
    // The quick way skips the skeleton: at height 100 with quickHeadHeight 180 the head is put at
    // 280, whatever the pose. With neither the quick way nor a usable node, headPos keeps its last
    // value.
    if (d->bUseQuickHeadDetection) {
        headPos = GetPos() + QEVector(0.0f, (float)d->quickHeadHeight, 0.0f);
    } else if (pModel && d->headNode >= 0) {
        headPos = pModel->GetNodeWorldPosition(d->headNode);
    }
}

// ---------------------------------------------------------------- positions

const QEVector3& Enemy::GetCentre() {
    // The first call at a given game time computes the centre and later calls at that time return
    // it unchanged, even if the enemy has moved in between. The result is a reference to the
    // cached field, so copy it if it must outlast the next update.
    if (centreTime < gb.gameTime || centreTime < 0.0f) {
        centreTime = gb.gameTime;
        EnemyDescriptor* d = GetDescriptor();
        if (d->bUseCharOffsetCentre || !pModel) {
            centre = GetPos() + QEVector(0.0f, d->collisionOffsetY, 0.0f);
        } else {
            centre = pModel->GetWorldCentre();
        }
    }
    return centre;
}

QEVector3 Enemy::GetLookRefPos() {
    // The order matters: a rag doll drives the body away from the animated model, so its position
    // wins over the head and the reference point. In quick mode headPos is only as fresh as the
    // last UpdateHeadCollisionSphere.
    if (RagDollActive()) {
        return currentPos.ToVector3();
    }
    if (GetDescriptor()->bUseQuickHeadDetection) {
        return headPos;
    }
    if (pModel && lookRefPoint >= 0) {
        return pModel->GetRefPointWorldPosition(lookRefPoint);
    }
    return GetCentre();
}

QEVector3 Enemy::GetTargetRefPos() {
    if (RagDollActive()) {
        return currentPos.ToVector3();
    }
    if (GetDescriptor()->bUseQuickHeadDetection) {
        return headPos;
    }
    if (pModel && targetRefPoint >= 0) {
        return pModel->GetRefPointWorldPosition(targetRefPoint);
    }
    return GetCentre();
}

QEVector3 Enemy::GetMeleePos() {
    if (pModel && meleeRefPoint >= 0) {
        return pModel->GetRefPointWorldPosition(meleeRefPoint);
    }
    return GetCentre();
}

// ---------------------------------------------------------------- services

namespace {
// The manager gets the enemy's own record, not a copy, so its changes to links and target land
// directly in the enemy.
EnemyAttackData* AttackDataOf(Enemy* enemy) { return &enemy->attack; }
QEVector3 PosOf(Enemy* enemy) { return enemy->GetPos(); }
f32 AttackWidthOf(Enemy* enemy) {
    EnemyDescriptor* d = enemy->GetDescriptor();
    // A collision radius of 50 and a multiplier of 1.5 take up 75 units of a line target.
    return d->collisionRadius * d->attackSpaceMultiplier;
}
} // namespace

void Enemies_Install() {
    gAttackerServices.GetAttackData = AttackDataOf;
    gAttackerServices.GetPos = PosOf;
    gAttackerServices.GetAttackWidth = AttackWidthOf;
    // The cast is unchecked, so this service may be handed nothing but a WeaponShooter.
    gEnemyServices.ShooterExitSwappedState = [](QEProp* shooter) { ((WeaponShooter*)shooter)->ExitSwappedState(); };
    gPropServices.WeaponShooterNewFrame = WeaponShooter_NewFrame;
}

bool Enemy::EventActive(int event) const { return animScript && !RagDollActive() && animScript->CheckEvent(event); }

void Enemy::UpdateLoopReversal(float* timer, float lo, float hi) {
    if (!waypointPath.bLooped) {
        return;
    }
    *timer -= gUpdateTimeDelta;
    // Overshoot is dropped, not carried over: a timer of 0.01 less a step of 0.03 flips the
    // direction and starts a whole new interval.
    if (*timer <= 0.0f) {
        bReversing = !bReversing;
        *timer = QERand_Float(lo, hi);
    }
}

void Enemy::DecisionRoll(bool bForceAlert) {
    if (Tools_RollDifficultyAlert()) {
        // Unforced, an enemy already in Alert stays there without entering it again, though its
        // state time restarts; Attack is always entered afresh.
        SetState(STATE_ALERT, bForceAlert);
    } else {
        SetState(STATE_ATTACK, true);
    }
}

void Enemy::WarnOnDeathUnsent(const char* className, const char* when) {
    EventBlock* events = nullptr;
    if (onDeath.GetEvents(&events) > 0) {
        OSReport("%s %d: \"OnDeath\" is not sent %s\n", className, id, when);
    }
}
