/*
 * Flies an enemy through the air on top of Enemy, whose states, targeting and movement it reuses:
 * the handlers here mostly choose speed, turn modes and target, and decide when to change state.
 * Patrol leads to alert once a target is noticed; the attack state runs its own small machine of
 * chase and shoot, and both steps hand back to patrol. STATE_OTHER serves as the escape, entered
 * from a stalled patrol or from a chase that came too close. State handlers raise and drop
 * bMovingSound, which Update passes to the fader. The projectiles are requested in LoadDone and
 * the requests must be cancelled in Deinit.
 */
#include "game/enemies/air/FlyingEnemy.h"

#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/sound/PXSound.h"
#include "game/flow/services/GameServices.h"
#include "game/props/hits/Projectile.h"

namespace {

// The place in this list is the event's number: "Attack" is 0 and has to stay there to match
// EVENT_ATTACK. The null ends the list.
const char* kEvents[] = {"Attack", nullptr};
const float kBlend = 0.15f;

bool Positive(int sound) { return sound > 0; }

} // namespace

// ---------------------------------------------------------------- type

void FlyingEnemyDescriptor::Init() {
    EnemyDescriptor::Init();
    attackDelay = 1.0f;
    chaseMoveSpeed = 600.0f;
    chaseRotSpeed = 80.0f;
    projectileName[0] = 0;
    shootRef = -1;
    sndMoving = sndDeathDive = 0;
}

bool FlyingEnemyDescriptor::LoadLine(QEIniLine* line) {
    if (EnemyDescriptor::LoadLine(line)) {
        return true;
    }
    const char* name = nullptr;
    if (line->LoadString("projectileName", &name)) {
        // Keeps at most 31 characters. strncpy writes no terminator when it cuts a name short, so
        // the next line adds it.
        strncpy(projectileName, name ? name : "", NAME_LENGTH - 1);
        projectileName[NAME_LENGTH - 1] = 0;
        return true;
    }
    return line->LoadFloat("attackDelay", &attackDelay) || line->LoadFloat("chaseMoveSpeed", &chaseMoveSpeed) ||
           line->LoadFloat("chaseRotSpeed", &chaseRotSpeed) || PXSound_LoadLine(line, "sndMoving", &sndMoving) ||
           PXSound_LoadLine(line, "sndDeathDive", &sndDeathDive);
}

void FlyingEnemyDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    if (pAnimScript) {
        pAnimScript->InitEvents(kEvents);
    }
    // These follow the base's LoadDone so that they have the last word. The zero gravity is also
    // the value DeathExit puts back.
    colObjDesc.radius = collisionRadius;
    movementDesc.gravity = 0.0f;
    bUseQuickHeadDetection = false;
    int index = -1;
    // Stays -1 without a model or the point; FireProjectile then shoots from the body.
    shootRef = pModel && pModel->RefPointExists("r_shoot", &index) ? index : -1;
}

// ---------------------------------------------------------------- set-up

typedef void (Enemy::*Handler)();
// The table is typed on Enemy, so each FlyingEnemy handler is cast to an Enemy member. That holds
// only while the object it is called on really is a FlyingEnemy.
#define FE(fn) static_cast<Handler>(&FlyingEnemy::fn)
// Rows follow the SubState enum, and each row reads enter, exit, update, with exit in the middle.
const PXStateMachine<Enemy>::State FlyingEnemy::FEsubStates[FlyingEnemy::NUM_SUB_STATES] = {
    {FE(Attack_ChaseEnter), FE(Attack_ChaseExit), FE(Attack_ChaseUpdate)},
    {FE(Attack_ShootEnter), FE(Attack_ShootExit), FE(Attack_ShootUpdate)},
};
#undef FE

void FlyingEnemy::Init() {
    Enemy::Init();
    escapeTarget = QEVector(0.0f, 0.0f, 0.0f);
    bUseLineOfSight = true;
    bMovingSound = false;
    movingSound.Init(0.25f, 0.25f);
    stuckTimer = 0.0f;
    // Null marks a slot with no projectile; FreeProjectile passes over it.
    for (Projectile*& p : projectiles) {
        p = nullptr;
    }
}

bool FlyingEnemy::LoadLine(QEIniLine* line) {
    return Enemy::LoadLine(line) || line->LoadBool("bUseLineOfSight", &bUseLineOfSight);
}

void FlyingEnemy::InitSubFSM() { subStateMachine.Init(FEsubStates, this, nullptr); }

void FlyingEnemy::LoadDone() {
    Enemy::LoadDone();
    const FlyingEnemyDescriptor* d = GetDescriptor();
    QESceneManager* scene = QESceneManager::GetInstance();
    if (d->projectileName[0] && scene) {
        for (Projectile*& p : projectiles) {
            // The request takes the address of the slot, so the slots may not move while one is
            // pending. Deinit cancels by the same addresses, before the object goes.
            scene->CreatePropDeferred(d->projectileName, (QEProp**)&p);
        }
    }
    InitSubFSM();
    // It does not fall while alive.
    movement.gravity = 0.0f;
}

void FlyingEnemy::Deinit() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        for (Projectile*& p : projectiles) {
            scene->CancelPropDeferred((QEProp**)&p);
        }
    }
    Enemy::Deinit();
    movingSound.Reset();
    subStateMachine.Deinit();
}

void FlyingEnemy::Reset() {
    Enemy::Reset();
    bMovingSound = false;
    escapeTarget = QEVector(0.0f, 0.0f, 0.0f);
    stuckTimer = 0.0f;
}

void FlyingEnemy::Message(QEMessage* message) {
    if (message->id == -4) {
        movingSound.Reset();
    }
    Enemy::Message(message);
}

// ---------------------------------------------------------------- every frame

void FlyingEnemy::Update() {
    // Taken before the base update, so that the difference below is the distance covered in this
    // frame.
    const QEVector3 before = GetPos();
    Enemy::Update();
    const FlyingEnemyDescriptor* d = GetDescriptor();
    if (Positive(d->sndMoving)) {
        // Called with the flag down as well as up, so that the fader can also bring the sound to
        // an end.
        movingSound.Update(d->sndMoving, true, bMovingSound, this, nullptr, 0, -1);
    }
    const float dt = gUpdateTimeDelta;
    if (GetState() == STATE_PATROL) {
        // A quarter of the patrol step counts as stuck: at speed 400 and 1/60 s that is about 1.67
        // units. With a zero time step nothing is below the limit, and the timer goes back to 0.
        const float least = 0.25f * d->patrolMoveSpeed * dt;
        if ((GetPos() - before).MagSquared() < least * least) {
            stuckTimer += dt;
            if (stuckTimer >= kStuckTime) {
                stuckTimer = 0.0f;
                SetState(STATE_OTHER, false);
            }
            // Leaves the timer running. Every other way through reaches the reset at the end, so
            // only an unbroken second of slow patrol frames starts the escape.
            return;
        }
    }
    stuckTimer = 0.0f;
}

void FlyingEnemy::EnemyPostUpdate() {
    Enemy::EnemyPostUpdate();
    const int s = GetState();
    if (s != STATE_DEATH && s != STATE_RESPAWN && s != STATE_NONE && gHudServices.HudAddBlip) {
        gHudServices.HudAddBlip(GetPos(), BLIP_TYPE);
    }
}

// ---------------------------------------------------------------- patrol and run

void FlyingEnemy::PatrolEnter() {
    Enemy::PatrolEnter();
    bMovingSound = true;
    moveMode = CHARACTER_MOVE_YAW_PITCH;
    pitchMode = CHARACTER_TURN_SMOOTH;
}

void FlyingEnemy::PatrolUpdate() {
    UpdateSplinePos(&moveSpeed);
    const FlyingEnemyDescriptor* d = GetDescriptor();
    // With fewer than two nodes there is no path to follow, only a point to hold: within
    // collisionRadius of it the enemy goes idle.
    if (waypointPath.spline.numNodes < 2) {
        const QEVector3 to = splinePoint - GetPos();
        if (to.MagSquared() < d->collisionRadius * d->collisionRadius) {
            SetState(STATE_IDLE, true);
            return;
        }
    }
    // The base's timer stops at 0, so "exactly 0" and "at most 0" agree;
    // at most 0 does not depend on that.
    const EnemyAttackRequestInfo& r = attackRequest;
    // distSq is compared with alertRange directly, so the range is held squared: 1500 units is
    // 2,250,000. The visibility test comes last and runs only when the cheaper ones have passed.
    if (countdownTimer <= 0.0f && stateTime > 1.0f && r.bActive && r.bInRegion && r.bNoticeable &&
        r.distSq < d->alertRange && IsThisVisible(r.targetPos, d->bUseVisibleAngle, true)) {
        SetState(STATE_ALERT, false);
    }
}

void FlyingEnemy::PatrolExit() {
    Enemy::PatrolExit();
    bMovingSound = false;
}

void FlyingEnemy::RunEnter() {
    Enemy::RunEnter();
    bMovingSound = true;
}

void FlyingEnemy::RunExit() {
    Enemy::RunExit();
    bMovingSound = false;
}

// ---------------------------------------------------------------- escape

void FlyingEnemy::OtherEnter() {
    bMovingSound = true;
    // Behind and above it: it turns round and climbs away from the wall.
    escapeTarget = GetPos() + *pLocalToWorld->ZAxis3() * kEscapeBack + *pLocalToWorld->YAxis3() * kEscapeUp;
    // The target is held by address, which is why the point lives in a member and not in a local.
    SetTargetPosPtr(&escapeTarget);
    moveMode = CHARACTER_MOVE_YAW_PITCH;
    yawMode = pitchMode = CHARACTER_TURN_SMOOTH;
    // It turns on the spot first; OtherUpdate gives it speed once it faces the target.
    moveSpeed = 0.0f;
    turnRateSmooth = 0.25f * GetDescriptor()->chaseRotSpeed;
}

void FlyingEnemy::OtherUpdate() {
    const QEVector3 to = escapeTarget - GetPos();
    const float distSq = to.MagSquared();
    // It faces along its negative Z, so a dot product under -0.95 means the target lies within
    // about 18 degrees of straight ahead. The distance test keeps a zero vector out of Normalise.
    if (distSq > 0.0f && pLocalToWorld->ZAxis3()->Dot(Normalise(to)) < -0.95f) {
        moveSpeed = GetDescriptor()->chaseMoveSpeed;
    }
    // The target starts about 1005 units away. The time limit ends an escape that is blocked and
    // never gets within 100 units.
    if (stateTime > kEscapeTime || distSq < kEscapeArrive * kEscapeArrive) {
        SetState(STATE_PATROL, false);
    }
}

void FlyingEnemy::OtherExit() { bMovingSound = false; }

// ---------------------------------------------------------------- attack

void FlyingEnemy::AttackEnter() {
    Enemy::AttackEnter();
    if (IsMainAttacker() || CanAssistAttack()) {
        SetSubState(Attack_Chase, true);
    }
}

void FlyingEnemy::AttackUpdate() { subStateMachine.Update(this); }

void FlyingEnemy::AttackExit() { subStateMachine.Exit(this); }

void FlyingEnemy::Attack_ChaseEnter() {
    const FlyingEnemyDescriptor* d = GetDescriptor();
    SetTargetPosPtr(&attackRequest.targetPos);
    bMovingSound = true;
    moveSpeed = d->chaseMoveSpeed;
    moveMode = CHARACTER_MOVE_TARGET_3D;
    turnRateSmooth = 0.25f * d->chaseRotSpeed;
    yawMode = pitchMode = CHARACTER_TURN_SMOOTH;
    wallTime = 0.0f;
}

void FlyingEnemy::Attack_ChaseUpdate() {
    const FlyingEnemyDescriptor* d = GetDescriptor();
    const EnemyAttackRequestInfo& r = attackRequest;
    SetTargetPosPtr(&attackRequest.targetPos);
    bMovingSound = true;
    // The order decides: a lost target ends the chase before any range is looked at, and backing
    // off comes before shooting. With startAttackRange at 1,000,000 (1000 units squared), it backs
    // off at 150,000 or less, which is about 387 units.
    if (!r.bActive || !r.bInRegion || r.distSq >= d->remainAlertRange ||
        !IsThisVisible(r.targetPos, bUseLineOfSight, true) || wallTime > kWallGiveUp) {
        SetState(STATE_PATROL, false);
    } else if (r.distSq <= kBackOff * d->startAttackRange) {
        SetState(STATE_OTHER, false);
    } else if (bDrawn && r.distSq <= d->startAttackRange && countdownTimer <= 0.0f) {
        // Off screen it holds its fire.
        countdownTimer = d->attackDelay;
        SetSubState(Attack_Shoot, false);
    }
}

void FlyingEnemy::Attack_ChaseExit() { bMovingSound = false; }

void FlyingEnemy::Attack_ShootEnter() {
    const FlyingEnemyDescriptor* d = GetDescriptor();
    bMovingSound = false;
    SetTargetPosPtr(&attackRequest.targetPos);
    PlayBaseAnim(EnemyBaseAnims::RANGED, kBlend, 1.0f);
    countdownTimer = d->attackDelay;
    // It hovers while shooting but goes on turning towards the target.
    moveSpeed = 0.0f;
    moveMode = CHARACTER_MOVE_TARGET_3D;
    turnRateSmooth = 0.25f * d->chaseRotSpeed;
    yawMode = CHARACTER_TURN_SMOOTH;
}

void FlyingEnemy::Attack_ShootUpdate() {
    // One projectile leaves for each frame in which the event reads active; a ragdoll fires none.
    if (!RagDollActive() && EventActive(EVENT_ATTACK)) {
        FireProjectile();
    }
    if (AnimFinished()) {
        SetState(STATE_PATROL, false);
    }
}

void FlyingEnemy::Attack_ShootExit() { SetTargetPosPtr(&attackRequest.targetPos); }

// With all three in flight the shot is dropped; nothing is queued.
Projectile* FlyingEnemy::FreeProjectile() const {
    for (Projectile* p : projectiles) {
        if (p && p->state != PROJECTILE_FIRE) {
            return p;
        }
    }
    return nullptr;
}

void FlyingEnemy::FireProjectile() {
    Projectile* p = FreeProjectile();
    if (!p) {
        return;
    }
    const FlyingEnemyDescriptor* d = GetDescriptor();
    const QEVector3 from = pModel && d->shootRef >= 0 ? pModel->GetRefPointWorldPosition(d->shootRef)
                                                      : GetPos() + QEVector(0.0f, d->collisionOffsetY, 0.0f);
    p->SetPos(from);
    // It aims ahead of the moving target.
    p->StartFireAtTargetWithVel(attackRequest.targetPos, attackRequest.targetVel, true);
}

// ---------------------------------------------------------------- death dive

void FlyingEnemy::DeathEnter() {
    bMovingSound = false;
    const FlyingEnemyDescriptor* d = GetDescriptor();
    if (Positive(d->sndDeathDive)) {
        QEVector3 at = GetPos();
        PXSound_Play3d(SND_DEATH_DIVE, &at);
    }
    Enemy::DeathEnter();
    // Set after the base has entered the state, to replace the zero gravity of flight.
    movement.gravity = kDeathGravity;
}

void FlyingEnemy::DeathUpdate() {
    const float dt = gUpdateTimeDelta;
    // Slows by (1 - 2dt) squared per frame: at 1/60 s the speed keeps about 0.934 of itself, and
    // under 2 percent is left after a second. The clamp stops a step over half a second from
    // turning the speed negative.
    const float k = 0.5f * 4.0f * dt;
    const float keep = 1.0f - (k < 1.0f ? k : 1.0f);
    moveSpeed *= keep * keep;
    // Normally waits for both the floor and the end of the animation; after kDiveTime it ends
    // wherever it is, so a fall into nothing still finishes.
    if (!((collision.HasHitFloor() && AnimFinished()) || stateTime >= kDiveTime)) {
        return;
    }
    SpawnGhost();
    onDeath.Send(this);
    // Comes last, because it takes the enemy out of this state; the ghost and the events need it
    // as it died.
    RespawnOrDeactivate();
}

void FlyingEnemy::DeathExit() {
    Enemy::DeathExit();
    movement.gravity = GetDescriptor()->movementDesc.gravity;
}
