// Barracuda: its type, the hold under the surface, the blocked-way test,
// the boomerang lock-on rule and its super states and attack sub-states.
#include "game/enemies/water/Barracuda.h"

#include <cmath>
#include <initializer_list>

#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "framework/PXWaterVolume.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterServices.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/records/RadizuStone.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

const int kBite = 1;
const int kAbilityAir = 0x20;
const int kAbilityUnderWater = 0x40000;
const float kTween = 0.2f;
const float kPatrolSpeed = 100.0f;
const float kChaseSpeed = 300.0f;
const float kMeleeSpeed = 500.0f;
const float kFirstWander = 500.0f;
const float kNextWander = 1500.0f;
// The reach limits are kept squared, to be compared with MagSquared without a square root.
const float kWanderReachSq = 75.0f * 75.0f;
const float kOtherReachSq = 50.0f * 50.0f;
const float kOtherBack = 200.0f;
// About 1.05 units of travel. At the patrol speed of 100 a second and 60 frames a second, a free
// swimmer covers 1.67 units a frame, 2.78 squared, and so stays above it. The test depends on the
// frame rate: near 95 frames a second even free swimming falls to this limit.
const float kCrawlSq = 1.1f; // squared distance a frame
const float kCrawlLimit = 1.0f;
const float kMinDepth = 100.0f;
const float kSurfaceMargin = 20.0f;
const float kBlockedInterval = 0.5f;
const float kBlockedAhead = 35.0f;
const float kBlockedRadius = 40.0f;
const float kPatrolCooldown = 5.0f;
const float kLungeCooldown = 8.0f;
const float kDeathTime = 3.0f;

} // namespace

const float Barracuda::PATROL_ROTSPEED = 0.698132f;
// Three and a half times the patrol rate, because in this state the target point starts out
// directly behind the fish.
const float Barracuda::OTHER_ROTSPEED = 2.44346f;
const float Barracuda::CHASE_ROTSPEED = 2.0944f;

// LoadDone pairs these names with the anims slots by index, so their order must match the
// descriptor's animation constants.
const char* const BarracudaDescriptor::kAnimNames[BarracudaDescriptor::ANIM_COUNT] = {
    "swim01", "attackSwim", "flinch", "alert", "death",
};

// ---------------------------------------------------------------- descriptor

void BarracudaDescriptor::Init() {
    EnemyDescriptor::Init();
    for (QEAnim*& a : anims) {
        a = nullptr;
    }
    bHeroInWater = false;
}

void BarracudaDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    for (int i = 0; i < ANIM_COUNT; i++) {
        anims[i] = pAnimScript ? pAnimScript->GetAnim(kAnimNames[i]) : nullptr;
    }
    // Set after the base has loaded, so these values win over whatever it put there. Without
    // gravity the fish holds its depth and needs no upward push to stay afloat.
    movementDesc.gravity = 0.0f;
    bUseQuickHeadDetection = false;
    bHeroInWater = false;
}

void BarracudaDescriptor::Update() {
    EnemyDescriptor::Update();
    // With no hero interface the hero counts as out of the water.
    bHeroInWater = gb.pHeroInterface && gb.pHeroInterface->IsInWater();
}

// ---------------------------------------------------------------- set-up

const PXStateMachine<Barracuda>::State Barracuda::subStates[Barracuda::NUM_SUB_STATES] = {
    {&Barracuda::Attack_ChaseEnter, &Barracuda::Attack_ChaseExit, &Barracuda::Attack_ChaseUpdate},
    {&Barracuda::Attack_MeleeEnter, &Barracuda::Attack_ChaseExit, &Barracuda::Attack_MeleeUpdate},
};

void Barracuda::Init() {
    Enemy::Init();
    blockedTimer = 0.0f;
    stuckTime = 0.0f;
    surfaceHeight = 0.0f;
    subStateTime = 0.0f;
    prevPos = QEVector(0.0f, 0.0f, 0.0f);
    tailSphere = CharacterRefPoint();
    headSphere = CharacterRefPoint();
    // Attack_Chase and Attack_Melee are indexes into this table, so its rows must keep the order
    // of those constants. Both rows share one exit, which stops the movement.
    barracudaStates.Init(subStates, this, nullptr);
}

void Barracuda::LoadDone() {
    Enemy::LoadDone();
    WarnOnDeathUnsent("Barracuda", "by this species");
    CharacterRefPoint* spheres[2] = {&tailSphere, &headSphere};
    const char* names[2] = {"R_A075_Sphere05", "R_A075_Sphere03"};
    for (int i = 0; i < 2; i++) {
        // A missing model or point gives index -1 and radius 0. SetupCollisionSphere then adds no
        // sphere for it, and EnemyPostUpdate keeps its position on the body.
        const int index = pModel ? pModel->GetRefPointIndex(names[i]) : -1;
        spheres[i]->nodeIndex = index;
        spheres[i]->radius = index >= 0 ? pModel->GetRefPointRadius(index) : 0.0f;
        spheres[i]->position = GetPos();
    }
    stuckTime = 0.0f;
}

void Barracuda::Resolve() {
    Enemy::Resolve();
    // The surface is sampled once, at the starting position, and the per-frame limits use this
    // stored height. DeepEnough asks the water volume again each time instead. A fish placed
    // outside any water keeps 0 as its surface.
    surfaceHeight = 0.0f;
    float surface = 0.0f;
    if (PXWaterVolume::IsWithin(GetPos(), &surface, nullptr)) {
        surfaceHeight = surface;
    }
}

void Barracuda::Reset() {
    Enemy::Reset();
    SetState(STATE_PATROL, true);
}

void Barracuda::Deinit() {
    Enemy::Deinit();
    barracudaStates.Deinit();
}

void Barracuda::SetupCollisionSphere() {
    Enemy::SetupCollisionSphere();
    QECollisionManager* manager = gQE.GetCollisionManager();
    if (!manager) {
        return;
    }
    const QEVector4 one = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    // These come on top of the base's collision, one for each point the model really has.
    for (CharacterRefPoint* s : {&tailSphere, &headSphere}) {
        if (s->nodeIndex >= 0) {
            manager->AddSphere(&s->position, s->radius, 0.0f, one, QECOLLISION_MODE_DYNAMIC, &collisionInfo, 0);
        }
    }
}

// An empty list: the fish casts no shadow through it.
void Barracuda::SetupShadowList() {
    shadowCount = 0;
    pShadowList = nullptr;
}

void Barracuda::SpawnGhost() {
    if (gCharacterServices.EmitGhost) {
        gCharacterServices.EmitGhost(headSphere.position, 1.0f, QEVector(1.0f, 1.0f, 1.0f, 1.0f));
    }
    // The sound plays even when no ghost effect is hooked up. It comes from the body, while the
    // effect starts at the head.
    QEVector3 at = GetPos();
    PXSound_Play3d(GHOST_SOUND, &at);
}

// False outside water, and the limit itself is not enough: with the surface at 300, a fish at 200
// is 100 deep and fails, while one at 199 passes.
bool Barracuda::DeepEnough() {
    float surface = 0.0f;
    const QEVector3 at = GetPos();
    return PXWaterVolume::IsWithin(at, &surface, nullptr) && surface - at.y > kMinDepth;
}

// False means either a clear way or that no test was due: the collision query runs once per 0.5 s
// of calls, the first time at once. The test sphere sits 35 units ahead of the head with radius
// 40, so it reaches 75 ahead and still covers the head itself. Only static collision counts, so
// the hero or another enemy does not block the way.
bool Barracuda::IsWayBlocked() {
    blockedTimer -= gUpdateTimeDelta;
    if (blockedTimer > 0.0f) {
        return false;
    }
    blockedTimer = kBlockedInterval;
    const QEVector3 forward = pLocalToWorld ? -*pLocalToWorld->ZAxis3() : QEVector(0.0f, 0.0f, -1.0f);
    QECollisionResult hit;
    return QECollision_SphereCollide(headSphere.position + forward * kBlockedAhead, kBlockedRadius, &hit, 1,
                                     QECOLLISION_MODE_STATIC, 0) > 0;
}

// ---------------------------------------------------------------- messages

void Barracuda::Message(QEMessage* message) {
    // While the prop is not updating, the enemy handling and the special cases below are both
    // bypassed.
    if (!(flags & PROPFLAG_UPDATING)) {
        Character::Message(message);
        return;
    }
    switch (message->id) {
    case MSG_TARGET_REQUEST_BITE:
    case kBite:
        // Swallowed without an answer, so the fish neither offers itself as a bite target nor
        // reacts to a bite.
        return;
    case MSG_TARGET_REQUEST_RANG: {
        if (GetState() == STATE_DEATH) {
            // A dying fish leaves the request to the base class.
            break;
        }
        TargetRequestMsg* m = (TargetRequestMsg*)message;
        RadizuStoneCollection* stones = gHeroServices.GetCurrentRangStones ? gHeroServices.GetCurrentRangStones()
                                                                           : nullptr;
        // The under-water ability is enough at any level, while the air ability needs level 2 or
        // more. With only air at level 1, or with no stones at all, the fish cannot be locked on
        // to.
        const bool bCanLock = stones && (stones->HasAbility(kAbilityUnderWater) ||
                                         (stones->HasAbility(kAbilityAir) && stones->GetLevel(kAbilityAir) > 1));
        // No node is added once the list holds ten. The request ends here whether or not one was
        // added, so the base class does not answer it as well.
        if (m->bFlag && bCanLock && m->answers.added < 10) {
            TargetRequestMsg::TargetNode node;
            node.pos = node.pos2 = headSphere.position;
            node.pProp = this;
            node.flags[0] = node.flags[1] = node.flags[3] = 0;
            node.flags[2] = 1;
            m->answers.Add(node);
        }
        return;
    }
    default:
        break;
    }
    Enemy::Message(message);
}

// ---------------------------------------------------------------- frame

void Barracuda::EnemyPreUpdate() {
    Enemy::EnemyPreUpdate();
    // Taken before this frame's movement, so PatrolUpdate can measure how far the fish got.
    prevPos = GetPos();
    // The chase target is held 20 units under the surface, so a hero at the top does not draw the
    // fish out. With the surface at 300, a target at 310 becomes 280.
    if (attackRequest.bActive && attackRequest.targetPos.y > surfaceHeight - kSurfaceMargin) {
        attackRequest.targetPos.y = surfaceHeight - kSurfaceMargin;
    }
    // Two limits at work: with the surface at 300, a head at 290 only loses its upward speed and
    // acceleration, while one at 301 also breaks off to patrol. A dying fish keeps its state but
    // is still stopped from rising.
    if (headSphere.position.y > surfaceHeight - kSurfaceMargin) {
        if (GetState() != STATE_DEATH && headSphere.position.y > surfaceHeight) {
            SetState(STATE_PATROL, false);
        }
        if (movement.acceleration.y > 0.0f) {
            movement.acceleration.y = 0.0f;
        }
        if (movement.velocity.y > 0.0f) {
            movement.velocity.y = 0.0f;
        }
    }
}

void Barracuda::EnemyPostUpdate() {
    Enemy::EnemyPostUpdate();
    // A model without the points keeps the spheres on the position.
    for (CharacterRefPoint* s : {&tailSphere, &headSphere}) {
        s->position = pModel && s->nodeIndex >= 0 ? pModel->GetRefPointWorldPosition(s->nodeIndex) : GetPos();
    }
    // Tested only after the spheres have moved, because the test starts from the head sphere.
    // Death is checked first so that a wall cannot bring a dying fish back to patrol.
    if (GetState() != STATE_DEATH && IsWayBlocked()) {
        SetState(STATE_PATROL, true);
    }
}

// ---------------------------------------------------------------- helpers

void Barracuda::PlayBarracudaAnim(int anim, float speed, bool bRestart) {
    QEAnim* a = GetDescriptor()->Get(anim);
    if (a && (bRestart || GetCurrentAnim() != a)) {
        SetAnim(a, kTween, speed, true);
    }
}

// Yaw and pitch both turn at the same linear rate and the movement follows both, so the fish
// climbs or dives toward its target.
void Barracuda::Swim3D(float speed, float turnRate) {
    moveSpeed = speed;
    moveMode = CHARACTER_MOVE_YAW_PITCH;
    yawMode = pitchMode = CHARACTER_TURN_LINEAR;
    turnRateLinear = turnRate;
}

void Barracuda::SetBarracudaSubState(int state, bool force) {
    // Cleared before the change, so the new sub-state's enter method already sees zero.
    subStateTime = 0.0f;
    barracudaStates.SetState(this, state, force);
}

// The cooldown must have run down to exactly zero, and the hero must be active, inside the region,
// in range, in the water and visible. startAttackRange is compared directly with a squared
// distance. True means the decision roll has been made, and both callers then leave their update
// at once.
bool Barracuda::Notice(bool bPatrol) {
    const EnemyAttackRequestInfo& r = attackRequest;
    if (noticeCooldown != 0.0f || !r.bActive || !r.bInRegion || r.flatDistSq >= GetDescriptor()->startAttackRange ||
        !HeroInWater() || !IsThisVisible(r.targetPos, true, true)) {
        return false;
    }
    // Patrol must also have lasted more than a second and be deep enough; the Other state skips
    // both conditions.
    if (bPatrol && (stateTime <= 1.0f || !DeepEnough())) {
        return false;
    }
    DecisionRoll(true);
    return true;
}

// The random direction is flat, so the goal lies at the starting height, exactly the given
// distance from the start and not from where the fish is now.
void Barracuda::WanderFromStart(float distance) {
    splinePoint = movement.startPosition.ToVector3() + QERand_UnitVectorXZ() * distance;
}

// ---------------------------------------------------------------- super states

// Kept as the game has it: every entry (the blocked-way test re-enters
// Patrol every 0.5 s along a wall) restarts a 5 s notice cooldown, so one
// patrolling along a wall rarely notices the hero.
void Barracuda::PatrolEnter() {
    PlayBarracudaAnim(BarracudaDescriptor::SWIM, 1.0f);
    SetTargetPosPtr(&splinePoint);
    noticeCooldown = kPatrolCooldown;
    Swim3D(kPatrolSpeed, PATROL_ROTSPEED);
    // With waypoints, UpdateSplinePos supplies the goal instead. Without them the first goal is
    // 500 units from the start and later ones 1500.
    if (!HasWaypoints()) {
        WanderFromStart(kFirstWander);
    }
}

void Barracuda::PatrolUpdate() {
    if (HasWaypoints()) {
        UpdateSplinePos(nullptr);
    } else if ((splinePoint - GetPos()).MagSquared() < kWanderReachSq) {
        WanderFromStart(kNextWander);
    }
    if (Notice(true)) {
        return;
    }
    // Per frame, as the game tunes it: about a unit a frame is a crawl.
    if ((GetPos() - prevPos).MagSquared() < kCrawlSq) {
        // Slow frames add up even when faster ones come between them; entering Other sets the sum
        // back to zero. Past one second in total, the fish turns away from whatever holds it.
        stuckTime += gUpdateTimeDelta;
        if (stuckTime > kCrawlLimit) {
            SetState(STATE_OTHER, true);
        }
    }
}

void Barracuda::PatrolExit() {
    StopMovement();
    movement.velocity.y = 0.0f;
}

void Barracuda::AlertEnter() {
    PlayBarracudaAnim(BarracudaDescriptor::ALERT, 1.0f);
    SetTargetPosPtr(&attackRequest.targetPos);
    yawMode = CHARACTER_TURN_SMOOTH;
}

// Runs in two steps: the alert animation plays out and gives way to swimming, then the choice is
// made once the state is older than 1.5 s. A 1 s animation is thus followed by half a second of
// swimming, while a 2 s one is followed by the choice on the next update. Without an alert
// animation only the timer counts.
void Barracuda::AlertUpdate() {
    BarracudaDescriptor* d = GetDescriptor();
    QEAnim* alert = d->Get(BarracudaDescriptor::ALERT);
    if (alert && GetCurrentAnim() == alert) {
        if (AnimFinished()) {
            PlayBarracudaAnim(BarracudaDescriptor::SWIM, 1.0f);
        }
    } else if (stateTime > 1.5f) {
        SetState(HeroInWater() && DeepEnough() ? STATE_ATTACK : STATE_PATROL, true);
    }
}

void Barracuda::AttackEnter() {
    Enemy::AttackEnter();
    // Forced, so an attack starts with the chase even if the last one ended in the melee
    // sub-state.
    SetBarracudaSubState(Attack_Chase, true);
}

void Barracuda::AttackUpdate() {
    // Checked before the sub-state runs, so a hero leaving the water or a fish in the shallows
    // ends both chase and lunge.
    if (!HeroInWater() || !DeepEnough()) {
        SetState(STATE_PATROL, true);
        return;
    }
    subStateTime += gUpdateTimeDelta;
    barracudaStates.Update(this);
}

void Barracuda::AttackExit() {
    Enemy::AttackExit();
    // Lets the running sub-state's exit stop the movement when the attack is cut short from
    // outside.
    barracudaStates.Exit(this);
}

void Barracuda::FlinchEnter() {
    PlayBarracudaAnim(BarracudaDescriptor::FLINCH, 1.0f);
    // The fish turns toward the source of the knock while it is carried along at the knock-back
    // speed.
    SetTargetPosPtr(&knockBackSource);
    moveSpeed = knockBackSpeed;
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    yawMode = CHARACTER_TURN_SMOOTH;
}

void Barracuda::FlinchUpdate() {
    const float dt = gUpdateTimeDelta;
    // The push dies away smoothly while the pitch left over from swimming eases back to level.
    moveSpeed = PXMath_Dampen(moveSpeed, 4.0f, dt);
    movement.velocity.y = 0.0f;
    movement.rotation.x = PXMath_SmoothToAngle(movement.rotation.x, 0.0f, 6.0f, dt);
    if (AnimFinished()) {
        noticeCooldown = 0.0f;
        SetState(STATE_PATROL, true);
    }
}

void Barracuda::FlinchExit() {
    StopMovement();
    movement.velocity.y = 0.0f;
}

void Barracuda::DeathEnter() {
    Enemy::DeathEnter();
    // Comes after the base's enter, so the fish's own death animation is the last one set.
    PlayBarracudaAnim(BarracudaDescriptor::DEATH, 1.0f);
}

// Ends without the enemy's death update: no "OnDeath" (warned about at
// load) and never a respawn.
void Barracuda::DeathUpdate() {
    const float dt = gUpdateTimeDelta;
    movement.velocity.y = 0.0f;
    movement.rotation.x = PXMath_SmoothToAngle(movement.rotation.x, 0.0f, 6.0f, dt);
    moveSpeed = PXMath_Dampen(moveSpeed, 4.0f, dt);
    // Whichever comes first, so a long animation cannot hold the body for more than three seconds.
    // The ghost is released before the fish is switched off.
    if (AnimFinished() || stateTime >= kDeathTime) {
        SpawnGhost();
        Deactivate();
    }
}

void Barracuda::OtherEnter() {
    PlayBarracudaAnim(BarracudaDescriptor::SWIM, 1.0f);
    // Forward is minus Z, as in the blocked-way test, so plus Z points behind the fish. The goal
    // is 200 units that way and counts as reached within 50, after about 150 units of swimming
    // back.
    const QEVector3 back = pLocalToWorld ? *pLocalToWorld->ZAxis3() : QEVector(0.0f, 0.0f, 1.0f);
    splinePoint = GetPos() + back * kOtherBack;
    SetTargetPosPtr(&splinePoint);
    Swim3D(kPatrolSpeed, OTHER_ROTSPEED);
    stuckTime = 0.0f;
}

void Barracuda::OtherUpdate() {
    if (Notice(false)) {
        return;
    }
    if ((splinePoint - GetPos()).MagSquared() < kOtherReachSq) {
        SetState(STATE_PATROL, true);
    }
}

// ---------------------------------------------------------------- sub-states

void Barracuda::Attack_ChaseEnter() {
    PlayBarracudaAnim(BarracudaDescriptor::ATTACK_SWIM, 1.0f);
    SetTargetPosPtr(&attackRequest.targetPos);
    Swim3D(kChaseSpeed, CHASE_ROTSPEED);
}

void Barracuda::Attack_ChaseExit() {
    StopMovement();
    movement.velocity.y = 0.0f;
}

void Barracuda::Attack_ChaseUpdate() {
    const EnemyAttackRequestInfo& r = attackRequest;
    BarracudaDescriptor* d = GetDescriptor();
    // For the first half second the hero may be out of range without ending the chase, which lets
    // the fish get under way. The other conditions can end it on any update.
    if (!r.bActive || !r.bInRegion || (r.flatDistSq >= d->startAttackRange && subStateTime > 0.5f) ||
        !HeroInWater() || !IsThisVisible(r.targetPos, false, true)) {
        SetState(STATE_PATROL, true);
    } else if (r.flatDistSq < d->StartMeleeRangeSq(&attackRequest)) {
        SetBarracudaSubState(Attack_Melee, true);
    }
}

void Barracuda::Attack_MeleeEnter() {
    PlayBarracudaAnim(BarracudaDescriptor::ATTACK_SWIM, 2.5f, false);
    SetTargetPosPtr(&attackRequest.targetPos);
    moveSpeed = kMeleeSpeed;
    moveMode = CHARACTER_MOVE_YAW_PITCH;
    subStateTime = 0.0f;
}

void Barracuda::Attack_MeleeUpdate() {
    // Tested on each update of the lunge, and a hit does not cut it short. At 500 units a second
    // for one second, the lunge covers at most about 500 units.
    if (CheckMeleeHitHero(0, nullptr)) {
        HurtHero(1.0f, false, true);
    }
    if (subStateTime >= 1.0f) {
        noticeCooldown = kLungeCooldown;
        SetState(STATE_PATROL, true);
    }
}

QEPropDescriptor* Barracuda_CreateDescriptor() {
    return ExDescriptorCreatorHelper<Barracuda, BarracudaDescriptor>::Create();
}
QEProp* Barracuda_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<Barracuda, BarracudaDescriptor>::Create(descriptor);
}
