// Croc: its type, the two kinds' media, the float and the ground tilt, and
// its super states and attack sub-states.
#include "game/enemies/water/Croc.h"

#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "framework/PXWaterVolume.h"
#include "framework/PropFlags.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

const float kTween = 0.15f;
const float kBodyRadius = 100.0f;
const float kBodyOffset = 64.0f; // the radius less 36
const float kPatrolSpeed = 60.0f;
const float kChaseSpeed = 220.0f;
const float kMeleeSpeed = 600.0f;
// EnemyPreUpdate steers the water kind toward this depth below the surface each frame, from either
// side.
const float kFloatDepth = 1.0f;
const float kSplashDrop = 36.0f;
const float kSplashScale = 2.0f;
const u32 kSplashInWater = 0x200;
const float kChaseGrace = 0.5f;
const float kGiveUpCooldown = 5.0f;
const float kBiteCooldown = 8.0f;
const float kAirDeathTime = 1.2f;
// The floor ray starts 10 above the position, so a floor level with the croc's origin is still
// crossed, and it ends 100 below.
const float kFloorRayUp = 10.0f;
const float kFloorRayDown = 100.0f;
const int kFloorRayFlags = 0x200;
const int kIdleLoopsPerRoll = 3;

typedef void (Enemy::*Handler)();
// The table is typed for Enemy because the base's sub-state machine runs it, so Croc's handlers
// are cast to the base's member pointer type. The language allows the cast, but a call through it
// is defined only on an object that really is a Croc: don't hand this table to another species.
#define CROC(fn) static_cast<Handler>(&Croc::fn)

} // namespace

// In radians a second: a half turn takes about 4.5 s on patrol and half that in the chase.
const float Croc::PATROL_ROTSPEED = 0.698132f;
const float Croc::CHASE_ROTSPEED = 1.39626f;

// The order must match enum Anim, because LoadDone fills anims by the same index that Get reads. A
// new clip needs its enum value and its name at the same place.
const char* const CrocDescriptor::kAnimNames[CrocDescriptor::ANIM_COUNT] = {
    "IdleGround", "Swim", "Walk", "SwimTurn", "spinLeft180", "Flinch01", "FlinchGround", "attack_water_munch",
    "Death01",
};
// Indexed by AnimEvent. The extra slot holds a closing null, as InitEvents is given no count.
const char* CrocDescriptor::animEvents[CrocDescriptor::EVENT_COUNT + 1] = {"splash", nullptr};

// One row per SubState in enum order, each as enter, exit, update. Both rows share one exit, so
// leaving either sub-state stops the movement.
const PXStateMachine<Enemy>::State Croc::attackStates[Croc::NUM_SUB_STATES] = {
    {CROC(Attack_ChaseEnter), CROC(Attack_DefaultExit), CROC(Attack_ChaseUpdate)},
    {CROC(Attack_MeleeEnter), CROC(Attack_DefaultExit), CROC(Attack_MeleeUpdate)},
};
#undef CROC

// ---------------------------------------------------------------- descriptor

void CrocDescriptor::Init() {
    // The base goes first so that the croc's own body size and head detection setting have the
    // last word.
    EnemyDescriptor::Init();
    colObjDesc.radius = kBodyRadius;
    colObjDesc.heightOffset = kBodyOffset;
    bUseQuickHeadDetection = false;
    for (QEAnim*& a : anims) {
        a = nullptr;
    }
}

void CrocDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    for (int i = 0; i < ANIM_COUNT; i++) {
        // A missing script or clip leaves null here. PlayCrocAnim then does nothing and the clip
        // that was running goes on.
        anims[i] = pAnimScript ? pAnimScript->GetAnim(kAnimNames[i]) : nullptr;
    }
    if (pAnimScript) {
        pAnimScript->InitEvents(animEvents);
    }
}

// ---------------------------------------------------------------- set-up

void Croc::Init() {
    Enemy::Init();
    // Set before any line is read, so a croc without the key stays a land one.
    kind = KIND_LAND;
    idleLoops = 0;
    floorNormal = QEVector(0.0f, 0.0f, 0.0f);
    subStateTime = 0.0f;
    for (CharacterRefPoint& s : spheres) {
        s = CharacterRefPoint();
    }
}

bool Croc::LoadLine(QEIniLine* line) {
    // The base sees each line first; a key it takes never gets as far as the test below. True
    // means the line was used.
    if (Enemy::LoadLine(line)) {
        return true;
    }
    if (line->IsField("croctype")) {
        // The number is stored unchecked. IsWaterCroc compares it with 1 alone, so a 5 behaves
        // like 0.
        line->AsInt(0, &kind);
        return true;
    }
    return false;
}

void Croc::LoadDone() {
    Enemy::LoadDone();
    WarnOnDeathUnsent("Croc", "by this species");
    // The order counts: SetupShadowList passes on only the first four, so "r_sphere_04" stands
    // last to collide without being in the shadow list. Entry 0 gets the smaller radius.
    static const char* const kNames[NUM_SPHERES] = {"r_sphere_02", "r_sphere_03", "r_sphere_05", "r_sphere_06",
                                                    "r_sphere_04"};
    for (int i = 0; i < NUM_SPHERES; i++) {
        spheres[i].nodeIndex = pModel ? pModel->GetRefPointIndex(kNames[i]) : -1;
        spheres[i].radius = i == 0 ? 20.0f : 30.0f;
        spheres[i].position = GetPos();
    }
    SetupShadowList();
}

void Croc::OnPropSwapIn() {
    Enemy::OnPropSwapIn();
    // Looking and targeting share one index. When it is -1, GetTargetRefPos falls back to a point
    // 25 above the model's centre, or above the position if there is no model.
    lookRefPoint = targetRefPoint = pModel ? pModel->GetRefPointIndex("r_AttackTarget") : -1;
    meleeRefPoint = pModel ? pModel->GetRefPointIndex("r_sphere_06") : -1;
}

void Croc::Reset() {
    Enemy::Reset();
    idleLoops = 0;
    // Init leaves a zero vector, which has no direction. Straight up gives the tilt a usable
    // normal before the first floor test.
    floorNormal = QEVector(0.0f, 1.0f, 0.0f);
    subStateMachine.Init(attackStates, this, nullptr);
    subStateMachine.SetState(this, Attack_Chase, false);
    // The water kind starts on patrol because the idle state has only a ground clip. PatrolUpdate
    // keeps to the same rule and sends only the land kind to idle.
    SetState(IsWaterCroc() ? STATE_PATROL : STATE_IDLE, true);
}

void Croc::Deinit() {
    Enemy::Deinit();
    subStateMachine.Deinit();
}

void Croc::SetupCollisionSphere() {
    SetupHeadCollisionSphere();
    QECollisionManager* manager = gQE.GetCollisionManager();
    if (!manager) {
        return;
    }
    const QEVector4 yellow = QEVector(1.0f, 1.0f, 0.0f, 1.0f);
    for (CharacterRefPoint& s : spheres) {
        // The manager is handed the address of each centre, and EnemyPostUpdate writes new centres
        // to that same place, so the array must not move while the spheres are registered.
        manager->AddSphere(&s.position, s.radius, 0.0f, yellow, QECOLLISION_MODE_DYNAMIC, &collisionInfo, 0);
    }
}

void Croc::SetupShadowList() {
    shadowCount = NUM_SHADOW_SPHERES;
    // Points into this object's own array; nothing is allocated here.
    pShadowList = spheres;
}

QEVector3 Croc::GetTargetRefPos() {
    if (pModel && targetRefPoint >= 0) {
        return pModel->GetRefPointWorldPosition(targetRefPoint);
    }
    return (pModel ? pModel->GetWorldCentre() : GetPos()) + QEVector(0.0f, 25.0f, 0.0f);
}

void Croc::Message(QEMessage* message) {
    if (message->id == AttackRequestMsg::MSG_ID && (flags & PROPFLAG_UPDATING)) {
        QELevelChunk* chunk = gQE.GetWorkingChunk();
        // Without a working chunk the question is asked for id -1. A request refused here never
        // reaches the base. A croc without PROPFLAG_UPDATING skips this test and passes the
        // request on.
        if (!gQE.IsEnabled(this, chunk ? chunk->id : -1)) {
            return;
        }
    }
    Enemy::Message(message);
}

// ---------------------------------------------------------------- frame

void Croc::EnemyPreUpdate() {
    Enemy::EnemyPreUpdate();
    if (!IsWaterCroc()) {
        return;
    }
    float depth = 0.0f;
    if (InWater(&depth)) {
        // The float below sets the vertical speed itself, so gravity must not pull on it as well.
        movement.gravity = 0.0f;
        // The float is a speed that reaches the depth in one step: a step
        // of 0 (time-slowed at the strongest level) must not divide.
        const float dt = gUpdateTimeDelta;
        if (dt > 0.0f) {
            // At depth 4 with a step of 0.1 the speed is (4 - 1) / 0.1 = 30 upward, which covers
            // the missing 3 in that step. At depth 0.5 it is -5, so the croc sinks back instead.
            movement.velocity.y = (depth - kFloatDepth) / dt;
        }
    } else {
        // Needed on leaving the water: gravity would otherwise stay at the 0 set above and the
        // croc would hang in the air.
        movement.gravity = GetDescriptor()->movementDesc.gravity;
    }
}

void Croc::EnemyPostUpdate() {
    Enemy::EnemyPostUpdate();
    if (!IsWaterCroc()) {
        UpdateFloorNormal();
        UpdatePitchAndRollAccordingToFloorNormal(floorNormal, 0.5f, 9.0f);
    }
    for (CharacterRefPoint& s : spheres) {
        s.position = pModel && s.nodeIndex >= 0 ? pModel->GetRefPointWorldPosition(s.nodeIndex) : GetPos();
    }
}

void Croc::UpdateFloorNormal() {
    // A real contact is preferred, since it costs no ray. The ray serves frames without one, such
    // as a small hop off the ground.
    if (collision.HasHitFloor()) {
        floorNormal = collision.floor.LastResult()->normal;
        return;
    }
    const QEVector3 at = GetPos();
    QECollisionResult hit;
    if (QECollision_RayCollide(at + QEVector(0.0f, kFloorRayUp, 0.0f), at - QEVector(0.0f, kFloorRayDown, 0.0f), &hit,
                               QECOLLISION_MODE_STATIC, kFloorRayFlags)) {
        floorNormal = hit.normal;
    } else {
        // With no ground within reach the croc levels out rather than keep the tilt of the last
        // slope.
        floorNormal = QEVector(0.0f, 1.0f, 0.0f);
    }
}

// ---------------------------------------------------------------- helpers

void Croc::PlayCrocAnim(int anim, float speed) {
    if (QEAnim* a = GetDescriptor()->Get(anim)) {
        SetAnim(a, kTween, speed, true);
    }
}

bool Croc::HeroInMedium() const {
    // A missing hero interface counts as a hero out of water, so the result is then false for the
    // water kind and true for the land kind.
    const bool bHeroInWater = gb.pHeroInterface && gb.pHeroInterface->IsInWater();
    return IsWaterCroc() ? bHeroInWater : !bHeroInWater;
}

bool Croc::Notice(bool bMedium) {
    const EnemyAttackRequestInfo& r = attackRequest;
    // The flags and the distance come first, so the sight test runs only for a target that passes
    // them. The cooldown must be exactly 0.
    if (noticeCooldown != 0.0f || !r.bActive || !r.bInRegion || r.flatDistSq >= GetDescriptor()->startAttackRange ||
        !IsThisVisible(r.targetPos, true, true)) {
        return false;
    }
    // The medium is judged by where the target stands.
    if (bMedium && PXWaterVolume::IsWithin(r.targetPos, nullptr, nullptr) != IsWaterCroc()) {
        return false;
    }
    // Callers return at once on true, so nothing later in their update can override what the roll
    // decided.
    DecisionRoll(true);
    return true;
}

// ---------------------------------------------------------------- super states

void Croc::IdleEnter() { PlayCrocAnim(CrocDescriptor::IDLE_GROUND, 1.0f); }

void Croc::IdleUpdate() {
    // The sighting is tested every frame, even in mid-clip, and without the medium. If it leads a
    // land croc after a hero in the water, the chase's HeroInMedium test sends it back to patrol.
    if (Notice(false) || !AnimFinished()) {
        return;
    }
    idleLoops++;
    // Loops 3, 6, 9 and so on may start a patrol, if there is a path. The count is not cleared on
    // entering idle, so it runs on over several visits until Reset.
    if (idleLoops % kIdleLoopsPerRoll == 0 && HasWaypoints() && QERand_Int(0, 2) == 0) {
        SetState(STATE_PATROL, true);
    } else {
        PlayCrocAnim(CrocDescriptor::IDLE_GROUND, 1.0f);
    }
}

void Croc::PatrolEnter() {
    if (IsWaterCroc()) {
        PlayCrocAnim(CrocDescriptor::SWIM, 1.0f);
    } else {
        PlayCrocAnim(CrocDescriptor::WALK, 0.3f);
    }
    // The address is given, so the point that UpdateSplinePos moves along the path is followed
    // without setting the target again.
    SetTargetPosPtr(&splinePoint);
    moveSpeed = kPatrolSpeed;
    moveMode = CHARACTER_MOVE_YAW;
    yawMode = CHARACTER_TURN_LINEAR;
    turnRateLinear = PATROL_ROTSPEED;
    // Gives 5 to 15 s, so that crocs placed together don't all stop at once.
    countdownTimer = 10.0f * QERand_Float(0.5f, 1.5f);
}

void Croc::PatrolUpdate() {
    UpdateSplinePos(nullptr);
    if (Notice(true)) {
        return;
    }
    // Both must hold, so the walk clip is never cut short by the timer. The water kind has no time
    // limit on its patrol.
    if (!IsWaterCroc() && AnimFinished() && countdownTimer <= 0.0f) {
        SetState(STATE_IDLE, true);
    }
}

void Croc::AlertEnter() {
    if (IsWaterCroc()) {
        PlayCrocAnim(CrocDescriptor::SWIM_TURN, 1.0f);
    } else {
        PlayCrocAnim(CrocDescriptor::SPIN_LEFT_180, 1.5f);
    }
    SetTargetPosPtr(&attackRequest.targetPos);
    yawMode = CHARACTER_TURN_SMOOTH;
}

void Croc::AlertUpdate() {
    if (AnimFinished()) {
        SetState(STATE_ATTACK, true);
    }
}

void Croc::AttackEnter() {
    Enemy::AttackEnter();
    // The sub-state machine outlives the attack state and may still stand at the bite of the last
    // attack, so each attack is put back to the chase.
    SetSubState(Attack_Chase, true);
}

void Croc::AttackUpdate() {
    // Added before the sub-state runs, so its handler sees a time that includes this frame. The
    // enter handlers set it back to 0.
    subStateTime += gUpdateTimeDelta;
    subStateMachine.Update(this);
}

void Croc::AttackExit() {
    Enemy::AttackExit();
    // Runs Attack_DefaultExit, so the speed of a chase or bite ends with the attack.
    subStateMachine.Exit(this);
}

void Croc::FlinchEnter() {
    PlayCrocAnim(IsWaterCroc() ? CrocDescriptor::FLINCH_WATER : CrocDescriptor::FLINCH_GROUND, 1.0f);
    SetTargetPosPtr(&knockBackSource);
    moveSpeed = knockBackSpeed;
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    yawMode = CHARACTER_TURN_SMOOTH;
}

void Croc::FlinchUpdate() {
    moveSpeed = PXMath_Dampen(moveSpeed, 4.0f, gUpdateTimeDelta);
    if (AnimFinished()) {
        // Clears even the 8 s left by a bite: a croc that was hit may notice the hero on its first
        // patrol frame.
        noticeCooldown = 0.0f;
        SetState(STATE_PATROL, true);
    }
}

void Croc::DeathEnter() {
    Enemy::DeathEnter();
    PlayCrocAnim(CrocDescriptor::DEATH, 1.0f);
}

// Ends without the enemy's death update: no "OnDeath" (warned about at
// load), no respawn.
void Croc::DeathUpdate() {
    QEAnimScript* script = GetAnimScript();
    if (script && script->CheckEvent(CrocDescriptor::EVENT_SPLASH) && !RagDollActive()) {
        QEVector3 splash = GetPos() - QEVector(0.0f, kSplashDrop, 0.0f);
        AddFootEffect(splash, kSplashScale);
        // The water flag is judged at the splash point, 36 below the croc, and not at the croc
        // itself.
        PXSound_Play3d(SPLASH_SOUND, &splash, InWater(splash, nullptr) ? kSplashInWater : 0u);
    }
    moveSpeed = PXMath_Dampen(moveSpeed, 3.0f, gUpdateTimeDelta);
    // A body on the floor plays its clip to the end. One that floats or falls has no floor contact
    // and ends after 1.2 s, whatever the clip does.
    const bool bDone = collision.HasHitFloor() ? AnimFinished() : stateTime >= kAirDeathTime;
    if (bDone) {
        SpawnGhost();
        Deactivate();
    }
}

// ---------------------------------------------------------------- sub-states

void Croc::Attack_ChaseEnter() {
    if (IsWaterCroc()) {
        PlayCrocAnim(CrocDescriptor::SWIM, 2.0f);
    } else {
        PlayCrocAnim(CrocDescriptor::WALK, 1.1f);
    }
    SetTargetPosPtr(&attackRequest.targetPos);
    moveSpeed = kChaseSpeed;
    moveMode = CHARACTER_MOVE_YAW;
    yawMode = CHARACTER_TURN_LINEAR;
    turnRateLinear = CHASE_ROTSPEED;
    subStateTime = 0.0f;
}

void Croc::Attack_ChaseUpdate() {
    const EnemyAttackRequestInfo& r = attackRequest;
    CrocDescriptor* d = GetDescriptor();
    // The chase is judged only as each chase clip ends.
    if (AnimFinished() &&
        (!r.bActive || !r.bInRegion || (r.flatDistSq >= d->startAttackRange && subStateTime > kChaseGrace) ||
         !IsThisVisible(r.targetPos, false, true) || !HeroInMedium())) {
        // Distance alone can't end the chase in its first 0.5 s; the other reasons can, at the end
        // of a clip. No cooldown is set, so the patrol may notice the hero again at once.
        SetState(STATE_PATROL, true);
        return;
    }
    // Wall contacts are counted per frame, as the game tunes them.
    if (wallFrames > WALL_GIVE_UP_FRAMES) {
        // Cleared so that the next chase gets its full 60 frames and doesn't give up on its first
        // contact.
        wallFrames = 0;
        // Notice refuses until this has run down, which keeps the croc from heading straight back
        // to the same wall.
        noticeCooldown = kGiveUpCooldown;
        SetState(STATE_PATROL, true);
        return;
    }
    // Tested every frame, unlike the medium of the hero above, so a water croc doesn't chase on
    // over land until its clip ends.
    if (IsWaterCroc() && !InWater(nullptr)) {
        noticeCooldown = kGiveUpCooldown;
        SetState(STATE_PATROL, true);
        return;
    }
    // Reached only while the chase holds. The returns above matter: falling through would start a
    // bite in an attack state that was just left.
    if (r.flatDistSq < d->StartMeleeRangeSq(&attackRequest)) {
        SetSubState(Attack_Melee, true);
    }
}

void Croc::Attack_MeleeEnter() {
    PlayCrocAnim(CrocDescriptor::MUNCH, 1.0f);
    SetTargetPosPtr(&attackRequest.targetPos);
    moveSpeed = kMeleeSpeed;
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    yawMode = CHARACTER_TURN_SMOOTH;
    subStateTime = 0.0f;
}

void Croc::Attack_MeleeUpdate() {
    moveSpeed = PXMath_Dampen(moveSpeed, 6.0f, gUpdateTimeDelta);
    // Only a crocodile drawn last frame bites: none hurts from out of view.
    if (bDrawn && CheckMeleeHitHero(0, nullptr)) {
        HurtHero(1.0f, false, true);
    }
    if (AnimFinished()) {
        // The long pause follows every finished bite, whether it hit or not.
        noticeCooldown = kBiteCooldown;
        SetState(STATE_PATROL, true);
    }
}

void Croc::Attack_DefaultExit() { StopMovement(); }

QEPropDescriptor* Croc_CreateDescriptor() { return ExDescriptorCreatorHelper<Croc, CrocDescriptor>::Create(); }
// The descriptor must come from Croc_CreateDescriptor, as GetDescriptor casts it without a check.
QEProp* Croc_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<Croc, CrocDescriptor>::Create(descriptor);
}
