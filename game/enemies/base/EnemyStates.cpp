// The base behaviour of the nineteen super states: idling, patrolling,
// noticing and alerting, flinching and stuns, blocks, juggles, knock-downs
// with the rag doll's hand-back to animation, sleep and waking, the death
// with its rewards and broadcasts, and the respawn out of view. Species
// override single handlers; Attack, Run, Wait and Other are theirs.
#include <cmath>

#include "engine/collision/QECharacterDynamics.h"
#include "engine/collision/QECollision.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/enemies/base/Enemy.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/pickups/CollectableSpawner.h"
#include "game/props/base/PropEffects.h"

namespace {

// Carries the enemy from state to state through Enter, Update and Exit handlers that hand over
// with SetState. The usual path runs from Idle or Patrol through Alert to Attack, while hits lead
// through Flinch back to Idle and death leads to Respawn or deactivation. The handlers share
// stateTime, attackRequest and the knock-back fields. Flinch and Death copy knockBackSpeed on
// entry, so it has to be set before the change of state.
const float kBlend = 0.15f;
const float kSleepBlend = 1.5f;
const float kDamp = 4.0f;
const float kOpalScatter = 100.0f;
const float kBroadcastRadius = 1000.0f;
const float kDeathTime = 3.0f;
const float kRagDollRestSpeed = 5.0f;
const float kStunTime = 1.5f;
const float kBurnTime = 1.2f;
const float kBlockHoldTime = 0.5f;
const float kRespawnRetry = 0.2f;
const float kLowHeroHealth = 0.25f;
const float kJuggleGravity = -340.0f;
const float kJuggleGravityCap = -980.0f;
const float kJuggleKickMax = 520.0f;
const int kBurnSound = 19;
const int kJuggleHitSound = 10;
const int kCameraPullOut = MSG_GC2_DISTANCE_HOLD_PUSH;
const int kCameraPullBack = MSG_GC2_DISTANCE_HOLD_POP;
const int kOpalSpawner = 0;
const int kHealthSpawner = 4;

// The float one step beyond -430 (the game's value, not -430 itself).
const float kJuggleHitGravity = std::nextafter(-430.0f, -1000.0f);

// The game's argument order: low, value, high.
float Clamp(float lo, float v, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

void CameraSimple(int id) {
    if (GameCameraBase* camera = gb.GetCamera()) {
        QESimpleMessage m;
        m.id = id;
        m.data = 0;
        camera->Message(&m);
    }
}

} // namespace

// ---------------------------------------------------------------- helpers

bool Enemy::Noticing() const {
    // bActive lasts until UpdateAlways clears it at the end of the frame, so this answers for a
    // target offered since then.
    return noticeCooldown <= 0.0f && attackRequest.bActive && attackRequest.bNoticeable;
}

bool Enemy::SeesRequest(bool bFlat) {
    const EnemyAttackRequestInfo& r = attackRequest;
    const float distSq = bFlat ? r.flatDistSq : r.distSq;
    // The sight test comes last, so the ray or cone is worked out just for a target already in
    // region and range. alertRange is squared, like both distances.
    return Noticing() && r.bInRegion && distSq < GetDescriptor()->alertRange &&
           IsThisVisible(r.targetPos, GetDescriptor()->bUseVisibleAngle, true);
}

void Enemy::PlayBaseAnim(int slot, float blend, float speed) {
    // An empty slot leaves the current animation running, and AnimFinished then speaks of that
    // one.
    if (QEAnim* anim = GetDescriptor()->baseAnims.Get(slot)) {
        SetAnim(anim, blend, speed, true);
    }
}

bool Enemy::IsBaseAnim(int slot) const {
    QEAnim* anim = GetDescriptor()->baseAnims.Get(slot);
    // The null test keeps an empty slot from matching an enemy that has no current animation.
    return anim && GetCurrentAnim() == anim;
}

void Enemy::SpawnCollectables(int spawner, const QEVector3& at, int count) {
    if (count <= 0) {
        return;
    }
    if (QEProp* p = gb.pSpawners[spawner]) {
        static_cast<CollectableSpawner*>(p)->Spawn(at, count, kOpalScatter, -1, nullptr);
    }
}

void Enemy::SpawnOpals(const QEVector3& at, int count) { SpawnCollectables(kOpalSpawner, at, count); }

void Enemy::CameraNextTarget() {
    if (GameCameraBase* camera = gb.GetCamera()) {
        LockOnPropNextPropMessage m;
        m.Init(this);
        camera->Message(&m);
    }
}

void Enemy::PlaySound(int sound) {
    if (sound > 0) {
        QEVector3 at = GetPos();
        PXSound_Play3d(sound, &at);
    }
}

QEVector3 Enemy::PosOf(const QEProp* prop, const QEVector3& otherwise) {
    // A prop without a matrix has no position to read, so the caller's fallback is returned.
    return prop && prop->pLocalToWorld ? *prop->pLocalToWorld->Translation3() : otherwise;
}

QEVector3 Enemy::HeroPosOr(const QEVector3& otherwise) {
    return gb.pHeroInterface && gb.pHeroInterface->GetProp() ? gb.pHeroInterface->GetPos() : otherwise;
}

void Enemy::KillCount() {
    if (GameData* data = GetGameData()) {
        data->IncEnemyKills(1);
    }
}

// ---------------------------------------------------------------- Idle

void Enemy::IdleEnter() {
    PlayBaseAnim(EnemyBaseAnims::IDLE, kBlend, 1.0f);
    StopMovement();
    // A wait left above zero would keep HandleAttackRequest refusing offers and Draw from showing
    // the enemy.
    respawnWait = 0.0f;
    if (flags & PROPFLAG_COLLIDE_ON) {
        EnableCollision();
    }
    if (bSleepingEnemy) {
        // The countdown restarts at each entry, so timeToSleep must pass within one unbroken stay
        // in Idle.
        sleepTimer = timeToSleep;
    }
}

void Enemy::IdleUpdate() {
    if (SeesRequest(false)) {
        SetState(STATE_ALERT, true);
        return;
    }
    IdleRest();
}

void Enemy::IdleRest() {
    if (AnimFinished()) {
        // The roll is made once per finished animation, not per frame: a patrolChance of 25 with a
        // four second idle gives one chance in four every four seconds.
        if (patrolChance != 0 && Tools_RollPercent(patrolChance)) {
            SetState(STATE_PATROL, true);
            return;
        }
        PlayBaseAnim(EnemyBaseAnims::IDLE, kBlend, 1.0f);
    }
    if (bSleepingEnemy) {
        sleepTimer -= gUpdateTimeDelta;
        if (sleepTimer <= 0.0f) {
            sleepTimer = 0.0f;
            SetState(STATE_SLEEP, true);
        }
    }
}

void Enemy::IdleExit() { StopMovement(); }

// ---------------------------------------------------------------- Patrol

void Enemy::PatrolEnter() {
    EnemyDescriptor* d = GetDescriptor();
    PlayBaseAnim(EnemyBaseAnims::WALK, kBlend, d->animPatrolSpeed);
    // The target is held by address, so rewriting splinePoint in UpdateSplinePos moves the goal
    // without setting it again.
    SetTargetPosPtr(&splinePoint);
    moveSpeed = d->patrolMoveSpeed;
    moveMode = CHARACTER_MOVE_YAW;
    yawMode = CHARACTER_TURN_LINEAR;
    turnRateLinear = d->patrolRotSpeed;
}

void Enemy::PatrolUpdate() {
    UpdateSplinePos(nullptr);
    EnemyDescriptor* d = GetDescriptor();
    // With no path or a single node the goal stands still, so reaching it ends the patrol. Longer
    // paths go on until a target is seen.
    if (waypointPath.spline.numNodes < 2) {
        const QEVector3 to = splinePoint - GetPos();
        if (to.MagSquared() < d->collisionRadius * d->collisionRadius) {
            SetState(STATE_IDLE, true);
            return;
        }
    }
    // Patrol measures range on the flat, so a target far above or below can still raise the alert;
    // Idle counts the height.
    if (SeesRequest(true)) {
        SetState(STATE_ALERT, true);
    }
}

void Enemy::PatrolExit() { StopMovement(); }

// ---------------------------------------------------------------- Alert

void Enemy::AlertEnter() {
    PlayBaseAnim(EnemyBaseAnims::ALERT, kBlend, 1.0f);
    SetTargetPosPtr(&attackRequest.targetPos);
    yawMode = GetDescriptor()->bFaceDuringAlert ? CHARACTER_TURN_SMOOTH : CHARACTER_TURN_NONE;
}

void Enemy::AlertUpdate() {
    if (AnimFinished()) {
        // Sight is not tested again here; any active request leads to the attack.
        SetState(attackRequest.bActive ? STATE_ATTACK : STATE_IDLE, true);
    }
}

void Enemy::AlertExit() { StopMovement(); }

// ---------------------------------------------------------------- Attack

void Enemy::AttackEnter() {
    const LevelInfo* level = Level::GetCurrentLevel();
    // The decision is remembered because the target may change before the exit, and each push of
    // the camera needs its matching pop.
    bCameraPulledOut = level && level->bEnemiesPullCameraOut && attack.pAttackTarget && attack.pAttackTarget == gb.pHero;
    if (bCameraPulledOut) {
        CameraSimple(kCameraPullOut);
    }
    if (attack.pAttackTarget) {
        // HandleAttackRequest joins the list just within alert range; this joins it at whatever
        // distance the attack begins.
        gAttackManager.AddAttackerToAttackList(this, attack.pAttackTarget);
    }
}

void Enemy::AttackUpdate() {}

void Enemy::AttackExit() {
    LeaveAttackList();
    if (bCameraPulledOut) {
        CameraSimple(kCameraPullBack);
    }
    StopMovement();
}

// ---------------------------------------------------------------- Flinch

void Enemy::FlinchEnter() {
    PlayBaseAnim(EnemyBaseAnims::FLINCH, kBlend, 1.0f);
    SetTargetPosPtr(&knockBackSource);
    // The push starts at knockBackSpeed and FlinchUpdate damps it away, so a stale value here
    // would give the wrong shove.
    moveSpeed = knockBackSpeed;
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    yawMode = CHARACTER_TURN_SMOOTH;
}

void Enemy::FlinchUpdate() {
    const float dt = gUpdateTimeDelta;
    moveSpeed = PXMath_Dampen(moveSpeed, kDamp, dt);
    // An upward velocity is cut off while a fall is left to run.
    if (movement.velocity.y > 0.0f) {
        movement.velocity.y = 0.0f;
    }
    movement.rotation.x = PXMath_Dampen(movement.rotation.x, 6.0f, dt);
    if (AnimFinished()) {
        // Clearing the cooldown lets Idle notice the target at once.
        noticeCooldown = 0.0f;
        SetState(STATE_IDLE, true);
    }
}

void Enemy::FlinchExit() {
    StopMovement();
    // DeathEnter uses this as its launch speed, so a leftover value would throw the body up in a
    // later death.
    knockUpSpeed = 0.0f;
}

// ---------------------------------------------------------------- Stunned

void Enemy::StunnedEnter() {
    // flashTimer doubles as the stun's clock. UpdateAlways runs it down in unscaled time, so
    // slowed chrono time does not lengthen the stun.
    flashTimer = kStunTime;
    flags |= ENEMY_PROPFLAG_FLASH;
    PlayBaseAnim(EnemyBaseAnims::FLINCH, kBlend, 1.0f);
    StopMovement();
}

void Enemy::StunnedUpdate() {
    if (flashTimer > 0.0f) {
        return;
    }
    if (bDieAfterStun) {
        QEMessage still = {3};
        // The rag doll is dealt with before the change of state, because DeathEnter looks at
        // RagDollActive to choose between body and animation.
        CheckRagDoll(&still);
        SetState(STATE_DEATH, false);
    } else {
        knockBackSpeed = GetDescriptor()->rangKnockBackSpd;
        SetState(STATE_FLINCH, true);
    }
}

void Enemy::StunnedExit() { StopMovement(); }

// ---------------------------------------------------------------- Death

void Enemy::DeathEnter() {
    EnemyDescriptor* d = GetDescriptor();
    healthBarTime = 0.0f;
    // chronoTime may still be running, but a scale of one lets the death play at normal speed.
    chronoTimeScale = 1.0f;
    ActivateChronoParticle(false);
    // This must come before the choice of animation, which is skipped once a rag doll is active.
    if (!RagDollActive() && d->HasFlag(CHARACTER_FLAG_RAGDOLL)) {
        QEMessage died = {JUST_DIED_MESSAGE};
        CheckRagDoll(&died);
    }
    QEAnim* deathAnim = d->baseAnims.Get(EnemyBaseAnims::DEATH);
    if (!RagDollActive() && deathAnim) {
        SetAnim(deathAnim, kBlend, 1.0f, true);
    } else if (!PXSound_IsVoicePlaying(deathVoice) && d->sndDeath > 0) {
        QEVector3 at = GetPos();
        deathVoice = PXSound_Play3d(d->sndDeath, &at);
    }
    BaseHeroInterface* hero = gb.pHeroInterface;
    // The maximum is tested first so that an unset health does not count as low. With a maximum of
    // 80 the hero must be at 20 or less before the chance is rolled.
    if (hero && gb.closeCombat.mode && hero->GetMaxHealth() > 0 &&
        (float)hero->GetCurrentHealth() <= kLowHeroHealth * (float)hero->GetMaxHealth() &&
        Tools_RollPercent(d->spawnHealthChance)) {
        SpawnCollectables(kHealthSpawner, GetPos(), 1);
    }
    SetTargetPosPtr(&knockBackSource);
    moveSpeed = knockBackSpeed;
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    yawMode = CHARACTER_TURN_SMOOTH;
    movement.velocity.y = knockUpSpeed;
    ShatterIceCrystal();
    ActivateAmbientSound(false);
    DisableCollision();
    bCollisionWasOn = 0;
    CameraNextTarget();
    if (bSpawnsOpals) {
        // An active rag doll has left the enemy's own position behind, so the opals fall at
        // currentPos, the doll's root.
        SpawnOpals(RagDollActive() ? currentPos.ToVector3() : GetPos(), d->numOpals);
    }
    if (gHudServices.OpalHudEnemyKilled) {
        gHudServices.OpalHudEnemyKilled();
    }
    JustDiedMessage died;
    died.Init(GetPos(), nullptr);
    gb.enemyList.SendMessage(&died, PROP_Enemy, GetPos(), kBroadcastRadius);
    if (gCritterServices.CritterSystemSendMessage) {
        CSObstacleMSG gone;
        gone.pObstacle = this;
        // UpdateAlways stops reporting the obstacle in the death state, so this message withdraws
        // it.
        gone.bPresent = false;
        BoundingVolume* box = pModel ? pModel->GetBoundingVolume(-1) : nullptr;
        gCritterServices.CritterSystemSendMessage(&gone, GetPos(), box ? box->min.w : 0.0f);
    }
    LeaveAttackList();
}

bool Enemy::DeathPlayedOut() {
    if (RagDollActive()) {
        return stateTime > kDeathTime || (stateTime >= kDeathTime && pRagDoll->GetAverageSpeed() < kRagDollRestSpeed);
    }
    // Without a rag doll the body must be down and its animation over, but three seconds end the
    // death even in the air.
    return (StandsOnFloor() && AnimFinished()) || stateTime >= kDeathTime;
}

void Enemy::DeathUpdate() {
    moveSpeed = PXMath_Dampen(moveSpeed, kDamp, gUpdateTimeDelta);
    if (!DeathPlayedOut()) {
        return;
    }
    SpawnGhost();
    if (RagDollActive()) {
        DisableCollision();
        ReleaseRagDoll();
    }
    // Listeners are told before the enemy is respawned or deactivated, so they still find it in
    // its death state.
    onDeath.Send(this);
    RespawnOrDeactivate();
}

void Enemy::RespawnOrDeactivate() {
    if (respawnTime > 0.0f) {
        // The wait is set before the change because RespawnUpdate counts it down, and while it is
        // positive Draw shows nothing.
        respawnWait = respawnTime;
        SetState(STATE_RESPAWN, true);
    } else {
        Deactivate();
    }
}

void Enemy::DeathExit() {
    // BurntUpdate also calls this directly, without having entered the death state, so it must not
    // rely on DeathEnter.
    chronoTime = 0.0f;
    ActivateChronoParticle(false);
    StopMovement();
    knockUpSpeed = 0.0f;
}

// ---------------------------------------------------------------- Run, Wait, Other

void Enemy::RunEnter() {}
void Enemy::RunUpdate() {}
// The exits still call StopMovement, so a species that overrides just Enter or Update keeps that.
void Enemy::RunExit() { StopMovement(); }
void Enemy::WaitEnter() {}
void Enemy::WaitUpdate() {}
void Enemy::WaitExit() { StopMovement(); }
void Enemy::OtherEnter() {}
void Enemy::OtherUpdate() {}
void Enemy::OtherExit() { StopMovement(); }

// ---------------------------------------------------------------- Sleep, WakeUp

void Enemy::SleepEnter() {
    EnableCollision();
    StopMovement();
    PlayBaseAnim(EnemyBaseAnims::SLEEP, kSleepBlend, 1.0f);
}

// Sleep needs neither sight nor the region: a noticeable target near
// enough by flat distance that can be heard wakes it.
void Enemy::SleepUpdate() {
    // While the waking animation is current the test is skipped, so the wake-up is not started a
    // second time.
    if (IsBaseAnim(EnemyBaseAnims::WAKE_UP)) {
        return;
    }
    if (Noticing() && attackRequest.flatDistSq < GetDescriptor()->alertRange && attackRequest.bWake) {
        SetState(STATE_WAKE_UP, true);
    }
}

void Enemy::SleepExit() {}

void Enemy::WakeUpEnter() { PlayBaseAnim(EnemyBaseAnims::WAKE_UP, kBlend, 1.0f); }

void Enemy::WakeUpUpdate() {
    if (AnimFinished()) {
        SetState(STATE_ALERT, true);
    }
}

void Enemy::WakeUpExit() {}

// ---------------------------------------------------------------- Respawn

void Enemy::RespawnEnter() {
    DisableCollision();
    QEVector3 rot = movement.startRotation.ToVector3();
    // The move to the start happens at once, while the enemy is hidden, so that RespawnUpdate
    // tests the place where it will appear.
    TeleportPos(movement.startPosition.ToVector3(), &rot);
    ActivateAmbientSound(false);
    TellCameraDead(true);
    LeaveAttackList();
}

// Out of view (not drawn this frame) and clear of everything at its
// centre, it comes back; otherwise it tries again a fifth of a second on.
void Enemy::RespawnUpdate() {
    respawnWait -= gUpdateTimeDelta;
    if (respawnWait > 0.0f) {
        return;
    }
    QECollisionResult result;
    result.Init();
    const bool bClear = QECollision_SphereCollide(GetCentre(), GetDescriptor()->collisionRadius, &result, 1,
                                                  QECOLLISION_MODE_DYNAMIC, 0) == 0;
    // bDrawn comes from the latest Draw, since UpdateAlways clears it at the end of each updated
    // frame.
    if (!bDrawn && bClear) {
        Reset();
    } else {
        // A wait above zero also keeps Draw from showing the enemy between tries.
        respawnWait = kRespawnRetry;
    }
}

void Enemy::RespawnExit() {
    respawnWait = 0.0f;
    TellCameraDead(false);
    Activate();
}

// ---------------------------------------------------------------- Burnt

void Enemy::BurntEnter() {
    PlayBaseAnim(EnemyBaseAnims::FLINCH, kBlend, 1.0f);
    StopMovement();
    // stateTime is the burn's clock. The burnt branch of Update advances it itself, because that
    // branch skips UpdateNormalFrame.
    stateTime = 0.0f;
    PlaySound(kBurnSound);
    if (!gb.closeCombat.mode) {
        CameraNextTarget();
    }
}

// A burn death pays the opals and sends OnDeath, but counts no kill and
// broadcasts nothing.
void Enemy::BurntUpdate() {
    if (stateTime <= kBurnTime) {
        return;
    }
    EnemyDescriptor* d = GetDescriptor();
    if (IsDead()) {
        DisableCollision();
        if (bSpawnsOpals) {
            SpawnOpals(GetPos(), d->numOpals);
        }
        if (gHudServices.OpalHudEnemyKilled) {
            gHudServices.OpalHudEnemyKilled();
        }
        SpawnGhost();
        onDeath.Send(this);
        // The death state is not entered on this path, so its clean-up is called by hand before
        // the enemy goes on.
        DeathExit();
        RespawnOrDeactivate();
        return;
    }
    if (!gb.closeCombat.mode) {
        TellCameraDead(false);
    }
    knockBackSpeed = d->rangKnockBackSpd;
    SetState(STATE_FLINCH, true);
}

void Enemy::BurntExit() {
    EnemyDescriptor* d = GetDescriptor();
    // Soot is left on every exit, whether the enemy died or survived the burn.
    if (gPropEffectServices.SpawnSoot) {
        gPropEffectServices.SpawnSoot(gb.pSootSpawner, GetPos() + QEVector(0.0f, d->collisionOffsetY, 0.0f),
                                      d->sootScale);
    }
}

// ---------------------------------------------------------------- Block

void Enemy::BlockEnter() {
    stateTime = 0.0f;
    SetTargetPosPtr(&attackRequest.targetPos);
    yawMode = CHARACTER_TURN_SMOOTH;
    PlayBaseAnim(EnemyBaseAnims::BLOCK_IN, kBlend, 1.0f);
    // False means that the half second hold is running; true means that it is over and BLOCK_OUT
    // has been started.
    bBlockHeld = false;
    PlaySound(GetDescriptor()->sndBlock);
}

void Enemy::BlockUpdate() {
    if (!bBlockHeld) {
        if (stateTime > kBlockHoldTime) {
            bBlockHeld = true;
            PlayBaseAnim(EnemyBaseAnims::BLOCK_OUT, kBlend, 1.0f);
        }
        // Returning here leaves AnimFinished to later frames, when it can speak of BLOCK_OUT.
        return;
    }
    if (AnimFinished()) {
        // A target in sight leads straight back to the attack; otherwise Alert decides between
        // Attack and Idle.
        SetState(SeesRequest(false) ? STATE_ATTACK : STATE_ALERT, true);
    }
}

void Enemy::BlockExit() { StopMovement(); }

void Enemy::StartBlock() { SetState(STATE_BLOCK, bBlockHeld); }

// ---------------------------------------------------------------- KnockDown

void Enemy::KnockDownEnter() {
    LeaveAttackList();
    TellCameraDead(true);
    blendStartPos = GetPos();
}

void Enemy::KnockDownUpdate() {
    // A body slower than 5 may begin its hand-back after two seconds; from five seconds on it runs
    // whatever the speed.
    const bool bRested = RagDollActive() && pRagDoll->GetAverageSpeed() < kRagDollRestSpeed && stateTime >= 2.0f;
    if (stateTime < 5.0f && !bRested) {
        return;
    }
    UpdateRagdollBackToAnimation();
    // Ten seconds end the state even if the idle animation has not finished.
    if (AnimFinished() || stateTime > 10.0f) {
        SettleCollisionAtPos();
        stateFlags &= (u8)~CHARACTER_STATE_RAGDOLL_ACTIVE;
        SetState(STATE_IDLE, true);
    }
}

void Enemy::KnockDownExit() {
    QEVector3 at = GetPos();
    collision.Teleport(at, 10.0f, 1);
    // The teleport may not end exactly at the requested point, so the position is read back from
    // the collision object.
    SetPosition(collision.GetPos());
    if (StandsOnFloor()) {
        if (const QECollisionResult* floor = collision.floor.LastResult()) {
            UpdatePitchAndRollAccordingToFloorNormal(floor->normal, 0.5f, 9.0f);
        }
    } else {
        // In the air there is no floor to lean on, so the tilt left by the fall is cleared.
        movement.rotation.x = movement.rotation.z = 0.0f;
    }
    // Clearing the flag here as well covers an exit before the hand-back has begun.
    stateFlags &= (u8)~CHARACTER_STATE_RAGDOLL_ACTIVE;
    TellCameraDead(false);
}

// The collision object at the position, settled by one step, and the
// position taken back from it.
void Enemy::SettleCollisionAtPos() {
    collision.Move(GetPos());
    QEVector3 up = QEVector(0.0f, 1.0f, 0.0f);
    collision.Update(&up, 0.0f);
    SetPosition(collision.GetPos());
    // The slide in UpdateRagdollBackToAnimation must start from the settled position, not from the
    // one before the step.
    blendStartPos = GetPos();
}

void Enemy::SetPosition(const QEVector3& at) {
    // Only the position is replaced; the fourth component keeps its value.
    movement.position = QEVector(at, movement.position.w);
    if (pLocalToWorld) {
        pLocalToWorld->SetTranslation(at);
        if (pModel) {
            pModel->SetLocalToWorldDirty();
        }
    }
}

// Every frame of the hand-back: the idle animation blends in over half a
// second while the position slides from where the body lay to the rag
// doll's root.
void Enemy::UpdateRagdollBackToAnimation() {
    const QEVector3 root = currentPos.ToVector3();
    // This block runs on the first frame of the hand-back, and the idle animation then being
    // current keeps it from running again.
    if (!IsBaseAnim(EnemyBaseAnims::IDLE)) {
        PlayBaseAnim(EnemyBaseAnims::IDLE, 0.5f, 1.0f);
        SettleCollisionAtPos();
        stateFlags &= (u8)~CHARACTER_STATE_RAGDOLL_ACTIVE;
    }
    float blend = animScript ? animScript->GetCurrentTweenAmount() : 1.0f;
    // The slide runs one frame ahead of the blend: a tween of 0.4 and a 0.05 second frame give
    // 0.5, halfway to the root. Without a script the body goes there at once.
    float t = blend + gUpdateTimeDelta / 0.5f;
    t = t > 1.0f ? 1.0f : t;
    SetPosition(blendStartPos + (root - blendStartPos) * t);
}

// ---------------------------------------------------------------- Juggle

void Enemy::JuggleEnter() {
    bJuggleHit = false;
    moveSpeed = 0.0f;
    movement.gravity = kJuggleGravity;
    PlayBaseAnim(EnemyBaseAnims::JUGGLE_IN, kBlend, 1.0f);
}

// The gravity below overrides the -340 of the entry and the -430 of a hit
// on the very next frame, and then grows by -60 a second for as long as the
// juggle lasts: the kicks were tuned against this, so it stays as the game
// has it.
void Enemy::JuggleUpdate() {
    EnemyDescriptor* d = GetDescriptor();
    const float dt = gUpdateTimeDelta;
    const float g = movement.gravity - 60.0f * dt;
    // The stronger pull wins: -340 over a 0.05 second frame gives -343, so -980 is taken, and the
    // next frame gives -983, which stands.
    movement.gravity = g < kJuggleGravityCap ? g : kJuggleGravityCap;
    if (bJuggleHit) {
        const float vy = movement.velocity.y;
        // The kick is added to the present speed and capped at 520: -200 with a roll of 300 gives
        // 100, while 400 with the same roll gives 520.
        movement.velocity.y = Clamp(vy, vy + QERand_Float(100.0f, kJuggleKickMax), kJuggleKickMax);
        PlayBaseAnim(EnemyBaseAnims::JUGGLE_FLINCH, kBlend, 1.0f);
        movement.gravity = kJuggleHitGravity;
        PlaySound(d->sndHitByHero > 0 ? d->sndHitByHero : kJuggleHitSound);
        // Clearing the flag makes each hit count for one kick.
        bJuggleHit = false;
    }
    // The loop is let through before it finishes, so that a landing is noticed on any frame.
    if (!AnimFinished() && !IsBaseAnim(EnemyBaseAnims::JUGGLE_LOOP)) {
        return;
    }
    if (IsBaseAnim(EnemyBaseAnims::JUGGLE_IN) || IsBaseAnim(EnemyBaseAnims::JUGGLE_FLINCH)) {
        PlayBaseAnim(EnemyBaseAnims::JUGGLE_LOOP, kBlend, 1.0f);
    } else if (IsBaseAnim(EnemyBaseAnims::JUGGLE_LOOP)) {
        if (StandsOnFloor()) {
            PlayBaseAnim(EnemyBaseAnims::JUGGLE_OUT, kBlend, 1.0f);
        }
    } else if (StandsOnFloor()) {
        // An enemy killed in the air dies here, after landing and playing out JUGGLE_OUT.
        if (IsDead()) {
            SetState(STATE_DEATH, false);
        } else {
            SetState(STATE_ALERT, true);
        }
    }
}

void Enemy::JuggleExit() {
    // Without this the juggle's much stronger pull would stay on in later states.
    movement.gravity = GetDescriptor()->movementDesc.gravity;
    StopMovement();
}

// ---------------------------------------------------------------- Grabbed

void Enemy::GrabbedEnter() {
    StopMovement();
    yawMode = CHARACTER_TURN_SMOOTH;
    DisableCollision();
    PlayBaseAnim(EnemyBaseAnims::IDLE, kBlend, 1.0f);
}

void Enemy::GrabbedExit() {
    // A dead enemy keeps its collision off when it is let go.
    if (!IsDead()) {
        EnableCollision();
    }
    pTargetPos = nullptr;
}
