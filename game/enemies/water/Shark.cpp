// Shark: its type, the nose-swept movement, the surface hold, the water
// check and its super states and sub-states.
#include "game/enemies/water/Shark.h"

#include <cmath>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXMath.h"
#include "framework/PXWaterVolume.h"
#include "framework/PropFlags.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/PropMessages.h"

namespace {

const int kBite = 1;
const int kMechPunch = 4;
const int kSwallow = 5;
const float kTween = 0.2f;
const float kPatrolSpeed = 300.0f;
const float kChaseSpeed = 600.0f;
const float kLungeLength = 1000.0f;
const float kMaxAttackYOffset = 1.0e6f; // far past any level
const float kKnockClamp = 600.0f;
const float kStuckSpeed = 75.0f;
const float kStuckLimit = 0.25f;
const float kTurnAroundLimit = 5.0f;
const float kTurnAroundReachSq = 50.0f * 50.0f;
const float kNoticeDelay = 2.0f;
// Grace at the start of a chase, measured on subStateTime: a target beyond startAttackRange ends
// the chase only after half a second. Losing sight of it or leaving its region ends the chase at
// once.
const float kChaseGrace = 0.5f;
const float kLungeCooldown = 8.0f;
const float kDeathTime = 3.0f;
const float kSurfaceProbe = 175.0f;    // 1.75 body radii above the next position
const float kSurfacePush = -100.0f;    // downward steering near the surface
const float kNoseAhead = 370.0f;
const float kNoseBelow = 50.0f;

bool InWaterAt(const QEVector3& p) { return PXWaterVolume::IsWithin(p, nullptr, nullptr); }

} // namespace

const float Shark::PATROL_ROTSPEED = 0.698132f;
const float Shark::CHASE_ROTSPEED = 2.0944f;
const float Shark::kBodyRadius = 100.0f;

// Entry order must follow the Anim enum, since LoadLine uses one index for both this table and
// animNames.
const char* const SharkDescriptor::kAnimKeys[SharkDescriptor::ANIM_COUNT] = {
    "animSwim", "animFlinchA", "animFlinchB", "animTurn", "animMelee", "animDeath",
};

// ---------------------------------------------------------------- descriptor

void SharkDescriptor::Init() {
    EnemyDescriptor::Init();
    for (int i = 0; i < ANIM_COUNT; i++) {
        animNames[i] = nullptr;
        anims[i] = nullptr;
    }
    attackYOffset = 150.0f;
    // Emptied here because LoadDone fills the set only when there is a model; without one the
    // sphere loops in Shark run over a count of zero.
    refSpheres.count = 0;
    refSpheres.entries = nullptr;
    noseColObjDesc.Init();
}

bool SharkDescriptor::LoadLine(QEIniLine* line) {
    if (EnemyDescriptor::LoadLine(line)) {
        return true;
    }
    for (int i = 0; i < ANIM_COUNT; i++) {
        if (line->IsField(kAnimKeys[i])) {
            line->AsString(0, &animNames[i]);
            return true;
        }
    }
    if (line->IsField("AttackyOffset")) {
        // A height past the world's size puts the chase point where the
        // squared distance overflows and the swim turns NaN: refused.
        f32 v = attackYOffset;
        if (line->AsFloat(0, &v) && std::isfinite(v) && std::fabs(v) <= kMaxAttackYOffset) {
            attackYOffset = v;
        } else {
            OSReport("SharkDescriptor: \"AttackyOffset\" without a usable height; kept %g\n", attackYOffset);
        }
        return true;
    }
    return false;
}

void SharkDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    for (int i = 0; i < ANIM_COUNT; i++) {
        // A missing script or an unset name gives null, which PlaySharkAnim takes to mean no
        // change of clip.
        anims[i] = pAnimScript && animNames[i] ? pAnimScript->GetAnim(animNames[i]) : nullptr;
    }
    // From here on the body's values are written after the base class has finished, so they
    // replace whatever it derived or the ini supplied for them.
    colObjDesc.radius = Shark::kBodyRadius;
    colObjDesc.heightOffset = 10.0f;
    collisionRadius = Shark::kBodyRadius;
    collisionOffsetY = 10.0f;
    movementDesc.gravity = 0.0f;
    fallDeathHeight = 0.0f;
    bUseQuickHeadDetection = false;
    if (pModel) {
        refSpheres.Init(pModel, 2.0f * Shark::kBodyRadius);
    }
    noseColObjDesc.Init();
    // With a body radius of 100 the nose sphere gets a radius of 40 and a height offset of 100.
    noseColObjDesc.radius = 0.4f * Shark::kBodyRadius;
    noseColObjDesc.heightOffset = Shark::kBodyRadius;
    noseColObjDesc.maxIterations = 3;
    noseColObjDesc.wall.approachLimit = -0.7f;
}

void SharkDescriptor::Deinit() {
    EnemyDescriptor::Deinit();
    refSpheres.Deinit();
}

// ---------------------------------------------------------------- set-up

const PXStateMachine<Shark>::State Shark::subStates[Shark::NUM_SUB_STATES] = {
    {&Shark::Attack_ChaseEnter, &Shark::Attack_ChaseExit, &Shark::Attack_ChaseUpdate},
    {&Shark::Attack_MeleeEnter, &Shark::Attack_MeleeExit, &Shark::Attack_MeleeUpdate},
    {&Shark::TurnAroundEnter, nullptr, &Shark::TurnAroundUpdate},
};

void Shark::Init() {
    Enemy::Init();
    patrolReverseTimer = 0.0f;
    lungePoint = chasePoint = prevPos = nosePoint = QEVector(0.0f, 0.0f, 0.0f);
    for (QEVector3& c : sphereCentres) {
        c = QEVector(0.0f, 0.0f, 0.0f);
    }
    depth = 100.0f;
    bStartedInWater = true;
    lastSurface = 0.0f;
    stuckTime = 0.0f;
    subStateTime = 0.0f;
    // States are requested by their SubState value, so the rows of subStates have to stay in that
    // enum's order.
    sharkStates.Init(subStates, this, nullptr);
}

void Shark::LoadDone() {
    Enemy::LoadDone();
    WarnOnDeathUnsent("Shark", "by this species");
    SetNosePos();
    noseCollision.Init(&GetDescriptor()->noseColObjDesc, nosePoint, false, &collisionInfo, false, false, 0, this,
                       false);
}

void Shark::Deinit() {
    Enemy::Deinit();
    sharkStates.Deinit();
    noseCollision.Deinit();
}

void Shark::Reset() {
    Enemy::Reset();
    meleeRefPoint = pModel ? pModel->GetRefPointIndex("r_attack") : -1;
    patrolReverseTimer = 0.0f;
    lungePoint = QEVector(0.0f, 0.0f, 0.0f);
    // Entering patrol draws a fresh patrolReverseTimer, so the zero written above does not cause
    // an immediate reversal.
    SetState(STATE_PATROL, true);
    // Sets the rules for the hunt. A shark that starts in water ignores targets outside it and
    // drops a chase once it is out of the water itself; one that starts dry is bound by neither
    // check.
    bStartedInWater = InWaterAt(GetPos());
    waypointPath.bLooped = true;
    stuckTime = 0.0f;
}

void Shark::SetNosePos() {
    if (!pLocalToWorld) {
        nosePoint = QEVector(0.0f, 0.0f, 0.0f);
        return;
    }
    // Forward is the negative Z axis, hence the subtraction. An unrotated shark at the origin gets
    // its nose at (0, -50, -370).
    nosePoint = GetPos() - *pLocalToWorld->ZAxis3() * kNoseAhead - *pLocalToWorld->YAxis3() * kNoseBelow;
}

void Shark::SetupCollisionSphere() {
    SetupHeadCollisionSphere();
    QECollisionManager* manager = gQE.GetCollisionManager();
    const RefSphereManager& spheres = GetDescriptor()->refSpheres;
    if (!manager) {
        return;
    }
    const QEVector4 one = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    for (int i = 0; i < spheres.count && i < SharkDescriptor::MAX_SPHERES; i++) {
        // The manager is given the address of this element, so the array must stay in place while
        // the spheres are registered. The body position is just a starting value; EnemyPostUpdate
        // moves each centre to its reference point on the model.
        sphereCentres[i] = GetPos();
        manager->AddSphere(&sphereCentres[i], spheres.entries[i].radius, 0.0f, one, QECOLLISION_MODE_ALL,
                           &collisionInfo, 0);
    }
}

void Shark::EnemyPostUpdate() {
    const RefSphereManager& spheres = GetDescriptor()->refSpheres;
    if (!pModel) {
        return;
    }
    for (int i = 0; i < spheres.count && i < SharkDescriptor::MAX_SPHERES; i++) {
        sphereCentres[i] = pModel->GetRefPointWorldPosition(spheres.entries[i].refPoint);
    }
}

// ---------------------------------------------------------------- messages

void Shark::Message(QEMessage* message) {
    // While not updating, the shark bypasses both its own filter and the enemy's handling and uses
    // the plain character's.
    if (!(flags & PROPFLAG_UPDATING)) {
        Character::Message(message);
        return;
    }
    switch (message->id) {
    case MSG_TARGET_REQUEST_BITE:
    case kBite:
    case kMechPunch:
    case kSwallow:
        return;
    case MSG_HIT_BY_PROJECTILE: {
        ExplodeMsg blast;
        // The blast goes back through this method with the projectile as its source, so it meets
        // the same filter as an explosion from elsewhere.
        blast.pSource = ((HitByProjectileMessage*)message)->pProjectile;
        blast.bHurtEnemies = 1;
        Message(&blast);
        break;
    }
    default:
        break;
    }
    Enemy::Message(message);
}

// ---------------------------------------------------------------- frame

void Shark::Update() {
    if (!(flags & PROPFLAG_UPDATING) || HeldByCutscene()) {
        return;
    }
    // Cleared each frame so that no fall builds up while the shark swims downward.
    fallDistance = 0.0f;
    // Must be taken before the enemy's update, because CheckWaterDepth compares it with the
    // position afterwards to see how far the shark really got.
    prevPos = GetPos();
    Enemy::Update();
    CheckWaterDepth();
}

void Shark::UpdateMovement() {
    const float dt = gUpdateTimeDelta;
    // The nose sweep turns its result into a velocity by the step: a step of
    // 0 (a time-slowed shark at the strongest level) must not divide.
    if (dt <= 0.0f || !pLocalToWorld) {
        return;
    }
    // Looks 175 above where this step would take the body, so the climb is stopped before the back
    // breaks the surface.
    const QEVector3 probe =
        GetPos() + movement.velocity.ToVector3() * dt + *pLocalToWorld->YAxis3() * kSurfaceProbe;
    float surface = 0.0f;
    if (PXWaterVolume::IsWithin(probe, &surface, nullptr)) {
        lastSurface = surface;
        movement.acceleration.y = 0.0f;
    } else {
        // The probe is out of the water: upward speed is cut, and a push of -100 is applied unless
        // something already accelerates the shark downward. lastSurface keeps the last height
        // found, so depth can still be worked out.
        if (movement.velocity.y > 0.0f) {
            movement.velocity.y = 0.0f;
        }
        if (movement.acceleration.y >= 0.0f) {
            movement.acceleration.y = kSurfacePush;
        }
    }
    movement.gravity = 0.0f;
    SetNosePos();
    // The sphere is put back on the body's nose each frame, so that an earlier blocked sweep or a
    // turn of the body leaves no offset between them.
    noseCollision.Move(nosePoint);
    QEVector3 move = (movement.velocity.ToVector3() + movement.acceleration.ToVector3() * dt) * dt;
    noseCollision.Update(&move, 0.0f);
    const QEVector3 reached = noseCollision.GetPos();
    // Turns the distance the nose really covered back into a velocity for the body. At 300 units a
    // second and a step of 1/60 the nose asks for 5 units; if a wall stops it after 2, the body
    // goes on with 120 units a second.
    movement.velocity.ToVector3() = (reached - nosePoint) * (1.0f / dt);
    nosePoint = reached;
    // The acceleration is already part of the swept velocity; left standing, it could be applied a
    // second time by the character's movement.
    movement.acceleration.ToVector3() = QEVector(0.0f, 0.0f, 0.0f);
    Character::UpdateMovement();
    depth = lastSurface - GetPos().y;
}

void Shark::CheckWaterDepth() {
    const int state = GetState();
    if (state == STATE_NONE || state == STATE_DEATH || state == STATE_STUNNED || state == STATE_RESPAWN) {
        return;
    }
    const float dt = gUpdateTimeDelta;
    const QEVector3 moved = GetPos() - prevPos;
    // Per frame, as the game tunes it: below 75 units a second of this step.
    if (moved.MagSquared() < (kStuckSpeed * dt) * (kStuckSpeed * dt) && state != STATE_ALERT) {
        stuckTime += dt;
    } else {
        stuckTime = 0.0f;
    }
    // Little depth alone is not enough: within 200 of the surface the shark must also touch the
    // floor or have its nose against a wall.
    const bool bShallow = depth <= 2.0f * kBodyRadius && (collision.HasHitFloor() || noseCollision.HasHitWall());
    if (bShallow || stuckTime > kStuckLimit) {
        SetState(STATE_OTHER, false);
    }
}

// ---------------------------------------------------------------- helpers

void Shark::PlaySharkAnim(int anim, float speed) {
    // Without the clip, the animation already running is left as it is.
    if (QEAnim* a = GetDescriptor()->Get(anim)) {
        SetAnim(a, kTween, speed, true);
    }
}

// The turn rate is used only for linear turning; with smooth turning the argument is ignored and
// turnRateLinear keeps its former value.
void Shark::Swim3D(float speed, float turnRate, bool bLinear) {
    moveSpeed = speed;
    moveMode = CHARACTER_MOVE_YAW_PITCH;
    yawMode = pitchMode = bLinear ? CHARACTER_TURN_LINEAR : CHARACTER_TURN_SMOOTH;
    if (bLinear) {
        turnRateLinear = turnRate;
    }
}

void Shark::SetSharkSubState(int state, bool force) {
    // Restarted on each request, even for the sub-state already running, so chase grace counts
    // from the latest request.
    subStateTime = 0.0f;
    sharkStates.SetState(this, state, force);
}

void Shark::Noticed() { DecisionRoll(true); }

// ---------------------------------------------------------------- super states

void Shark::IdleEnter() { SetState(STATE_PATROL, true); }

void Shark::PatrolEnter() {
    PlaySharkAnim(SharkDescriptor::SWIM, 2.0f);
    // Patrol follows splinePoint, which PatrolUpdate moves along the path each frame.
    SetTargetPosPtr(&splinePoint);
    Swim3D(kPatrolSpeed, PATROL_ROTSPEED, true);
    patrolReverseTimer = QERand_Float(30.0f, 60.0f);
}

void Shark::PatrolUpdate() {
    UpdateSplinePos(nullptr);
    const EnemyAttackRequestInfo& r = attackRequest;
    // Noticing needs two seconds of patrol, an expired cooldown and a visible target in region and
    // range. If only the water rule fails, the shark keeps patrolling, but its reversal timer
    // stands still for that frame.
    if (stateTime > kNoticeDelay && noticeCooldown == 0.0f && r.bActive && r.bInRegion &&
        r.flatDistSq < GetDescriptor()->startAttackRange && IsThisVisible(r.targetPos, true, true)) {
        if (!bStartedInWater || InWaterAt(r.targetPos)) {
            Noticed();
        }
        return;
    }
    if (waypointPath.bLooped) {
        patrolReverseTimer -= gUpdateTimeDelta;
        if (patrolReverseTimer <= 0.0f) {
            bReversing = !bReversing;
            // The first reversal comes 30 to 60 seconds after entering patrol, later ones 10 to 30
            // seconds apart.
            patrolReverseTimer = QERand_Float(10.0f, 30.0f);
        }
    }
}

void Shark::PatrolExit() {
    StopMovement();
    movement.velocity.y = 0.0f;
}

void Shark::AlertEnter() {
    PlaySharkAnim(SharkDescriptor::TURN, 1.0f);
    // Patrol's exit has stopped the shark, so it turns toward the target without swimming until
    // the clip ends.
    SetTargetPosPtr(&attackRequest.targetPos);
    yawMode = CHARACTER_TURN_SMOOTH;
}

void Shark::AlertUpdate() {
    if (AnimFinished()) {
        SetState(STATE_ATTACK, true);
    }
}

void Shark::AttackEnter() {
    Enemy::AttackEnter();
    SetSharkSubState(Attack_Chase, true);
}

void Shark::AttackUpdate() {
    subStateTime += gUpdateTimeDelta;
    sharkStates.Update(this);
}

void Shark::AttackExit() {
    Enemy::AttackExit();
    // Runs the current sub-state's exit too, so a chase or lunge cut short by another state still
    // stops its movement.
    sharkStates.Exit(this);
}

void Shark::FlinchEnter() {
    PlaySharkAnim(QERand_Int(0, 2) == 0 ? SharkDescriptor::FLINCH_A : SharkDescriptor::FLINCH_B, 1.0f);
    SetTargetPosPtr(&knockBackSource);
    // Limits the knock-back in both directions: 900 becomes 600 and -900 becomes -600. The sign is
    // kept, and the speed acts along the line to knockBackSource.
    moveSpeed = std::fmax(-kKnockClamp, std::fmin(kKnockClamp, knockBackSpeed));
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    yawMode = CHARACTER_TURN_SMOOTH;
}

void Shark::FlinchUpdate() {
    const float dt = gUpdateTimeDelta;
    moveSpeed = PXMath_Dampen(moveSpeed, 4.0f, dt);
    movement.velocity.y = 0.0f;
    // Levels the pitch, which a dive or climb may have left tilted, while the vertical speed is
    // held at zero.
    movement.rotation.x = PXMath_SmoothToAngle(movement.rotation.x, 0.0f, 6.0f, dt);
    if (AnimFinished()) {
        // A hit cancels the pause after a lunge, so only patrol's two-second notice delay remains
        // before the shark can attack again.
        noticeCooldown = 0.0f;
        SetState(STATE_PATROL, true);
    }
}

void Shark::FlinchExit() {
    StopMovement();
    movement.velocity.y = 0.0f;
}

void Shark::DeathEnter() {
    Enemy::DeathEnter();
    PlaySharkAnim(SharkDescriptor::DEATH, 2.0f);
}

// The death ends without the enemy's death update, so no "OnDeath" is
// sent (a placement listing one is warned about at load).
void Shark::DeathUpdate() {
    moveSpeed = PXMath_Dampen(moveSpeed, 4.0f, gUpdateTimeDelta);
    // The three-second cap ends the death even if the clip does not report its end.
    if (AnimFinished() || stateTime >= kDeathTime) {
        SpawnGhost();
        RespawnOrDeactivate();
    }
}

void Shark::OtherEnter() {
    SetSharkSubState(TurnAround, false);
    stuckTime = 0.0f;
}

void Shark::OtherUpdate() {
    subStateTime += gUpdateTimeDelta;
    sharkStates.Update(this);
    // Held at zero so that the slow start of a turn does not count as being stuck. CheckWaterDepth
    // runs after this and adds one step at most.
    stuckTime = 0.0f;
}

void Shark::OtherExit() { sharkStates.Exit(this); }

// ---------------------------------------------------------------- sub-states

void Shark::Attack_ChaseEnter() {
    PlaySharkAnim(SharkDescriptor::SWIM, 4.0f);
    // A member, not a local, because the movement is handed its address; Attack_ChaseUpdate only
    // rewrites the value to keep the shark on a moving target.
    chasePoint = attackRequest.targetPos + QEVector(0.0f, GetDescriptor()->attackYOffset, 0.0f);
    SetTargetPosPtr(&chasePoint);
    Swim3D(kChaseSpeed, CHASE_ROTSPEED, true);
}

void Shark::Attack_ChaseExit() {
    StopMovement();
    movement.velocity.y = 0.0f;
}

void Shark::Attack_ChaseUpdate() {
    SharkDescriptor* d = GetDescriptor();
    const EnemyAttackRequestInfo& r = attackRequest;
    if (!r.bActive || !r.bInRegion || (r.flatDistSq >= d->startAttackRange && subStateTime > kChaseGrace) ||
        !IsThisVisible(r.targetPos, true, true) || (bStartedInWater && !InWaterAt(GetPos()))) {
        SetState(STATE_PATROL, true);
        // Patrol has been requested, so the melee check below must not run as well.
        return;
    }
    chasePoint = r.targetPos + QEVector(0.0f, d->attackYOffset, 0.0f);
    if (r.flatDistSq < d->StartMeleeRangeSq(&attackRequest)) {
        SetSharkSubState(Attack_Melee, true);
    }
}

void Shark::Attack_MeleeEnter() {
    PlaySharkAnim(SharkDescriptor::MELEE, 2.0f);
    const QEVector3 aim = attackRequest.targetPos + QEVector(0.0f, GetDescriptor()->attackYOffset, 0.0f);
    QEVector3 to = aim - GetPos();
    const float length = std::sqrt(to.MagSquared());
    // If the shark is exactly at the aim point there is no direction to normalise, and it lunges
    // straight ahead instead of dividing by zero.
    to = length > 0.0f ? to * (1.0f / length) : -(pLocalToWorld ? *pLocalToWorld->ZAxis3() : QEVector(0, 0, 1));
    // The point is fixed at entry and lies 1000 from the shark however near the hero is. At a
    // distance of 200 the line runs 800 past the aim point, so the lunge carries through it and
    // does not follow a hero who dodges.
    lungePoint = GetPos() + to * kLungeLength;
    SetTargetPosPtr(&lungePoint);
    Swim3D(kChaseSpeed, 0.0f, false);
}

void Shark::Attack_MeleeExit() {
    StopMovement();
    movement.velocity.y = 0.0f;
}

void Shark::Attack_MeleeUpdate() {
    // The lunge starts at chase speed and slows down all the way, with nothing speeding it up
    // again.
    moveSpeed = PXMath_Dampen(moveSpeed, 3.0f, gUpdateTimeDelta);
    if (CheckMeleeHitHero(0, nullptr)) {
        HurtHero(1.0f, false, true);
    }
    if (AnimFinished()) {
        // Gives the hero eight seconds before patrol can notice him again, whether or not the bite
        // landed.
        noticeCooldown = kLungeCooldown;
        SetState(STATE_PATROL, true);
    }
}

void Shark::TurnAroundEnter() {
    PlaySharkAnim(SharkDescriptor::SWIM, 2.0f);
    // The reversed direction is kept on return to patrol, which leads the shark away from the
    // place where it was blocked.
    bReversing = !bReversing;
    SetTargetPosPtr(&splinePoint);
    Swim3D(kPatrolSpeed, PATROL_ROTSPEED, true);
}

void Shark::TurnAroundUpdate() {
    UpdateSplinePos(nullptr);
    // Ends within 50 units of the path point, or after five seconds if that point can't be
    // reached. stateTime is the super state's clock, which started along with this sub-state.
    if ((splinePoint - GetPos()).MagSquared() < kTurnAroundReachSq || stateTime > kTurnAroundLimit) {
        SetState(STATE_PATROL, true);
    }
}

QEPropDescriptor* Shark_CreateDescriptor() { return ExDescriptorCreatorHelper<Shark, SharkDescriptor>::Create(); }
QEProp* Shark_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<Shark, SharkDescriptor>::Create(descriptor);
}
