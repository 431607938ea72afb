// FutureSkink: its type, the bat's block and burning, the tail and the
// scared flights, its swing, and the super states it changes.
#include "game/enemies/future/FutureSkink.h"

#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "framework/PXMath.h"
#include "framework/PropFlags.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/Tools.h"

namespace {

// Runs the skink on two layers of states. Idle, patrol, alert, flinch and death work directly,
// while the attack and "other" super states hand over to a row of subStates; otherSubState names
// that row and must be set before SetState(STATE_OTHER). Boomerang and bite messages choose
// between blocking, burning, flinching and dying, with bBatLost remembered between hits. States
// steer by lending the base class a pointer to a target member and setting a speed, and the
// sub-states stop the movement again on exit. After each update, smoke and flames are spawned at
// the bat's world position.
const float kSkinkRadius = 45.0f;
const float kDamp = 4.0f;
const float kMeleeDamp = 3.0f;
const float kChaseSpeed = 260.0f;
const float kFleeSpeed = 280.0f;
const float kPatrolSpeed = 40.0f;
const float kPatrolAnimSpeed = 1.1f;
const float kPatrolTime = 12.0f;
const float kAlertTurnRate = 6.0f;
const float kBlockTurnRate = 10.0f;
const float kChaseGraceTime = 0.5f;
const float kSwingNoticeCooldown = 6.0f;
const float kTailFlightTime = 10.0f;
const float kBatFlightTime = 30.0f;
// Negative because the flinch aims at knockBackSource: a negative speed along that line drives the
// skink away from the biter.
const float kBiteKnockBack = -900.0f;
const float kKillKnockBack = -1200.0f;
const float kPi = 3.14159265f;
const s32 kAbilityFire = 0x08;
const s32 kAbilityChrono = 0x80;
const QEVector3 kSmokeRise = QEVector(0.0f, 40.0f, 0.0f);
const QEVector3 kFlameRise = QEVector(0.0f, 100.0f, 0.0f);
const float kFlameScale = 1.5f;

} // namespace

// Radians: 0.523599 is 30 degrees, and the next two are 120 and 180, so it turns harder in a chase
// and hardest in flight.
const float FutureSkink::PATROL_ROTSPEED = 0.523599f;
const float FutureSkink::CHASE_ROTSPEED = 2.0944f;
const float FutureSkink::RUNSCARED_ROTSPEED = 3.14159265f;
const float FutureSkink::SMOKE_INTERVAL = 0.2f;
const float FutureSkink::FIRE_DELAY = 0.2f;
const float FutureSkink::FIRE_INTERVAL = 0.04f;

// Indexed by Slot, so the order must follow that enum. Slots may share a name: the three idles are
// all "idle01", and the pause after a swing uses the same animation as the attack idle.
const char* const FutureSkinkAnims::kNames[FutureSkinkAnims::COUNT] = {
    "idle01", "idle01", "idle01", "Walk", "Run", "Flinch", "death01", "runscared", "Alert", "Block", "attackidle01",
    "Attack", "attackidle01", "BatBurn",
};
// The order must match AnimEvent. InitEvents gets only the pointer and no length, so the closing
// null has to stay.
const char* FutureSkinkDescriptor::animEventNames[FutureSkinkDescriptor::EVENT_COUNT + 1] = {
    "AttackSwing", "Attack", nullptr,
};
const char* const FutureSkink::kSubObjectNames[FutureSkink::SUB_COUNT] = {"m_100_tail", "m_100_bat",
                                                                          "m_100_CrispyBat"};

// ---------------------------------------------------------------- type

void FutureSkinkAnims::Resolve(QEAnimScript* script) {
    for (int i = 0; i < COUNT; i++) {
        anims[i] = script ? script->GetAnim(kNames[i]) : nullptr;
    }
}

QEAnim* FutureSkinkAnims::GetRandomIdle() const { return Get(IDLE0 + QERand_Int(0, 3)); }

void FutureSkinkDescriptor::Init() {
    EnemyDescriptor::Init();
    // Resolving without a script sets each slot to null, so Get gives null and not a stray pointer
    // until LoadDone has the real script.
    animations.Resolve(nullptr);
}

void FutureSkinkDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    animations.Resolve(pAnimScript);
    if (pAnimScript) {
        pAnimScript->InitEvents(animEventNames);
    }
    // Set after the base class has finished loading, so that the fixed radius is the one that
    // stays.
    colObjDesc.radius = kSkinkRadius;
    collisionRadius = kSkinkRadius;
}

// ---------------------------------------------------------------- set-up

typedef void (Enemy::*Handler)();
// The state machine stores Enemy member pointers, so each skink handler is cast down to that type.
// This holds only while the table is run on a FutureSkink, as LoadDone does by passing this.
#define FS(fn) static_cast<Handler>(&FutureSkink::fn)
// Each row is enter, exit, update, and its index is the SubState value. A new sub-state needs its
// row at the same place as its enum entry, or SetSkinkSubState would start the wrong handlers.
const PXStateMachine<Enemy>::State FutureSkink::subStates[FutureSkink::NUM_SUB_STATES] = {
    {FS(Other_LostTailEnter), FS(StopExit), FS(Other_LostTailUpdate)},
    {FS(Other_BlockEnter), FS(StopExit), FS(Other_BlockUpdate)},
    {FS(Other_BatOnFireEnter), FS(Other_BatOnFireExit), FS(Other_BatOnFireUpdate)},
    {FS(Other_LostBatEnter), FS(StopExit), FS(Other_LostBatUpdate)},
    {FS(Attack_ChaseEnter), FS(StopExit), FS(Attack_ChaseUpdate)},
    {FS(Attack_MeleeEnter), FS(StopExit), FS(Attack_MeleeUpdate)},
    {FS(Attack_PostMeleeEnter), FS(StopExit), FS(Attack_PostMeleeUpdate)},
};
#undef FS

void FutureSkink::Init() {
    Enemy::Init();
    otherSubState = -1;
    bBatLost = false;
    blockTarget = batPos = QEVector(0.0f, 0.0f, 0.0f);
    smokeTimer = fireTimer = 0.0f;
    // -1 means the model lacks the part; Reset looks up the real indices.
    for (s32& s : subObjects) {
        s = -1;
    }
    pSmoke = pFire = nullptr;
}

void FutureSkink::LoadDone() {
    Enemy::LoadDone();
    // In place of the enemy's one-row table.
    subStateMachine.Init(subStates, this, nullptr);
    // The scene is given the addresses of the pointers and fills them in later. Until then both
    // are null, which is why the effects code tests them before each use.
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CreatePropDeferred("BlackSmokePS", &pSmoke);
        scene->CreatePropDeferred("FireParticleSystem", &pFire);
    }
}

void FutureSkink::Deinit() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // A creation still pending would write into this object through the stored address, so
        // both are cancelled before the skink is taken down.
        scene->CancelPropDeferred(&pSmoke);
        scene->CancelPropDeferred(&pFire);
    }
    subStateMachine.Deinit();
    Enemy::Deinit();
}

// Both particle systems keep their own identity matrices: smoke and flames
// are spawned at world positions, which a system drawn through the skink's
// matrix would move a second time.
void FutureSkink::Reset() {
    Enemy::Reset();
    // The bat's reference point serves twice: as meleeRefPoint of the swing and as the place where
    // smoke and flames start.
    meleeRefPoint = pModel ? pModel->GetRefPointIndex("R_Bat01") : -1;
    for (int i = 0; i < SUB_COUNT; i++) {
        subObjects[i] = pModel ? pModel->GetSubObjectIndex(kSubObjectNames[i]) : -1;
    }
    // Undoes what an earlier flight left behind: the tail and whole bat are shown again and the
    // charred one is hidden, and clearing bBatLost below lets the skink block once more.
    ShowSubObject(SUB_TAIL, true);
    ShowSubObject(SUB_BAT, true);
    ShowSubObject(SUB_CRISPY_BAT, false);
    otherSubState = -1;
    bBatLost = false;
    blockTarget = QEVector(0.0f, 0.0f, 0.0f);
    smokeTimer = fireTimer = 0.0f;
    SetState(STATE_IDLE, true);
}

void FutureSkink::ShowSubObject(int which, bool bShow) {
    // Parts missing from the model are skipped, so callers need not test for them.
    if (pModel && subObjects[which] >= 0) {
        pModel->EnableSubObject(SUBOBJECT_MESH, subObjects[which], bShow, SUBOBJECT_FLAG_HIDDEN);
    }
}

bool FutureSkink::IsSubObjectShown(int which) const {
    return pModel && subObjects[which] >= 0 && pModel->IsSubObjectEnabled(SUBOBJECT_MESH, subObjects[which]);
}

void FutureSkink::PlayAnim(int slot, float blend, float speed) {
    SetAnim(GetDescriptor()->animations.Get(slot), blend, speed, true);
}

// This species notices with the attack range, without a view cone.
bool FutureSkink::Notice() {
    const EnemyAttackRequestInfo& r = attackRequest;
    // The cheap tests come first and the line of sight last. On true, DecisionRoll has already
    // been asked for the next state, so a caller must return at once and not go on with its old
    // state.
    if (noticeCooldown <= 0.0f && r.bActive && r.bInRegion && r.flatDistSq < GetDescriptor()->startAttackRange &&
        IsThisVisible(r.targetPos, false, true)) {
        DecisionRoll(true);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- messages

void FutureSkink::Boomerang(QEMessage* message) {
    const QEVector3 hero = HeroPosOr(BehindSelf());
    // With the bat gone there is nothing to block with, so the hit is counted as a kill and pushes
    // the skink away from the hero.
    if (bBatLost) {
        knockBackSource = hero;
        KillCount();
        knockBackSpeed = kKillKnockBack;
        SetState(STATE_DEATH, false);
        return;
    }
    // Kept in a member, since Other_BlockEnter lends its address to the steering; a local would be
    // gone by the next frame.
    blockTarget = hero;
    if (RangKindHas(message, kAbilityFire)) {
        // Set as soon as the bat catches fire, not when the flight starts. Smoke therefore begins
        // during the block animation, and a second boomerang in that time already kills.
        bBatLost = true;
        otherSubState = Other_BatOnFire;
    } else {
        otherSubState = Other_Block;
    }
    SetState(STATE_OTHER, true);
}

void FutureSkink::Bite(QEMessage* message) {
    IveBittenYouMsg* m = (IveBittenYouMsg*)message;
    ShatterIceCrystal();
    spinTimer = 0.0f;
    knockBackSource = PosOf((QEProp*)m->biter, HeroPosOr(BehindSelf()));
    SpawnChomp();
    // Tells the biter that the bite landed. It is set for both outcomes, the flinch and the death.
    m->bBitten = 1;
    // A first bite with the bat intact costs only the tail: flinch, then flight. A bite during
    // that flight, or at any time after a fire boomerang, takes the fatal branch.
    if (GetSubState() != Other_LostTail && !bBatLost) {
        knockBackSpeed = kBiteKnockBack;
        SetState(STATE_FLINCH, true);
    } else {
        KillCount();
        knockBackSpeed = kKillKnockBack;
        SetState(STATE_DEATH, false);
    }
}

void FutureSkink::Message(QEMessage* message) {
    // Only an updating skink reacts in its own way; otherwise the message goes straight to the
    // base class. A boomerang is swallowed during death, and a bite during death or respawn is
    // dropped without setting bBitten.
    if (flags & PROPFLAG_UPDATING) {
        const int state = GetState();
        if (message->id == MSG_BOOMERANG) {
            if (state == STATE_DEATH) {
                return;
            }
            const BoomerangMessage* m = (const BoomerangMessage*)message;
            // A chrono boomerang goes to the enemy's handling.
            if (m->pBoomerang && !RangKindHas(message, kAbilityChrono)) {
                Boomerang(message);
                return;
            }
        } else if (message->id == MSG_IVE_BITTEN_YOU) {
            if (state != STATE_DEATH && state != STATE_RESPAWN) {
                Bite(message);
            }
            return;
        }
    }
    Enemy::Message(message);
}

void FutureSkink::EnemyPostUpdate() {
    if (!bBatLost) {
        return;
    }
    // Without a model or the bat's reference point, the effects start at the skink's own position.
    batPos = pModel && meleeRefPoint >= 0 ? pModel->GetRefPointWorldPosition(meleeRefPoint) : GetPos();
    const float dt = gUpdateTimeDelta;
    // A long frame gives several puffs at once.
    smokeTimer += dt;
    while (smokeTimer > SMOKE_INTERVAL) {
        if (pSmoke) {
            static_cast<BlackSmokePS*>(pSmoke)->SpawnParticle(batPos, kSmokeRise, 1.0f);
        }
        // The remainder is carried over to keep the rate even: a timer at 0.5 gives two puffs
        // (0.5, 0.3) and leaves 0.1 for the next frame. It is also taken off when pSmoke is null,
        // or the loop would not end.
        smokeTimer -= SMOKE_INTERVAL;
    }
    if (GetState() != STATE_OTHER || GetSubState() != Other_BatOnFire) {
        return;
    }
    // The first flames after 0.2 s, then about one every 0.04 s.
    fireTimer += dt;
    while (fireTimer > FIRE_DELAY) {
        QEParticle* p = pFire ? static_cast<QEParticleSystem*>(pFire)->CreateParticle() : nullptr;
        if (p) {
            p->position = batPos;
            p->rotation = QERand_Float(-kPi, kPi);
            QEParticleSystem::ParticleData* d = QEParticleSystem::Data(p);
            d->velocity = kFlameRise;
            d->spin = 0.0f;
            d->scaleMultiplier = kFlameScale;
        }
        // Taking off the interval and not the delay keeps the timer close to its threshold. At
        // 0.25 the loop makes two flames (0.25, 0.21) and leaves 0.17, so the next one is due
        // after little more than 0.03 s.
        fireTimer -= FIRE_INTERVAL;
    }
}

// ---------------------------------------------------------------- super states

void FutureSkink::IdleEnter() { SetAnim(GetDescriptor()->animations.GetRandomIdle(), 0.25f, 1.0f, true); }

void FutureSkink::IdleUpdate() {
    if (Notice()) {
        return;
    }
    if (AnimFinished()) {
        // Without waypoints there is no path to patrol, so the skink goes on idling.
        if (HasWaypoints() && QERand_Int(0, 2) == 0) {
            SetState(STATE_PATROL, true);
        } else {
            SetAnim(GetDescriptor()->animations.GetRandomIdle(), 0.25f, 1.0f, true);
        }
    }
}

void FutureSkink::PatrolEnter() {
    PlayAnim(FutureSkinkAnims::WALK, 0.25f, kPatrolAnimSpeed);
    SetTargetPosPtr(&splinePoint);
    moveSpeed = kPatrolSpeed;
    turnRateLinear = PATROL_ROTSPEED;
    moveMode = CHARACTER_MOVE_YAW;
    yawMode = CHARACTER_TURN_LINEAR;
    // Between 6 and 18 seconds, so that skinks started together drift apart.
    countdownTimer = kPatrolTime * QERand_Float(0.5f, 1.5f);
}

void FutureSkink::PatrolUpdate() {
    // Moves splinePoint along the path. The steering holds its address from PatrolEnter, so the
    // target needs no setting again.
    UpdateSplinePos(nullptr);
    if (Notice()) {
        return;
    }
    countdownTimer -= gUpdateTimeDelta;
    if (countdownTimer <= 0.0f) {
        countdownTimer = 0.0f;
        SetState(STATE_IDLE, true);
    }
}

void FutureSkink::AlertEnter() {
    PlayAnim(FutureSkinkAnims::ALERT);
    SetTargetPosPtr(&attackRequest.targetPos);
    turnRateSmooth = kAlertTurnRate;
    yawMode = CHARACTER_TURN_SMOOTH;
}

void FutureSkink::AlertUpdate() {
    if (AnimFinished()) {
        SetState(STATE_ATTACK, true);
    }
}

void FutureSkink::FlinchEnter() {
    PlayAnim(FutureSkinkAnims::FLINCH);
    SetTargetPosPtr(&knockBackSource);
    moveSpeed = knockBackSpeed;
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    yawMode = CHARACTER_TURN_SMOOTH;
}

void FutureSkink::FlinchUpdate() {
    moveSpeed = PXMath_Dampen(moveSpeed, kDamp, gUpdateTimeDelta);
    if (AnimFinished()) {
        noticeCooldown = 0.0f;
        // The tail flight is the sole way out of a flinch here, so whatever sends the skink to
        // flinch also costs it the tail.
        otherSubState = Other_LostTail;
        SetState(STATE_OTHER, true);
    }
}

void FutureSkink::DeathEnter() {
    Enemy::DeathEnter();
    PlayAnim(FutureSkinkAnims::DEATH);
}

void FutureSkink::DeathUpdate() { Enemy::DeathUpdate(); }

void FutureSkink::AttackEnter() {
    Enemy::AttackEnter();
    SetSkinkSubState(Attack_Chase);
}

void FutureSkink::AttackUpdate() { subStateMachine.Update(this); }

void FutureSkink::AttackExit() {
    Enemy::AttackExit();
    subStateMachine.Exit(this);
}

// Also runs when "other" is entered from "other", which is how one sub-state follows another with
// a fresh clock.
void FutureSkink::OtherEnter() { SetSkinkSubState(otherSubState); }

void FutureSkink::OtherUpdate() { subStateMachine.Update(this); }

void FutureSkink::OtherExit() { subStateMachine.Exit(this); }

// ---------------------------------------------------------------- attack

void FutureSkink::StopExit() { StopMovement(); }

void FutureSkink::Attack_ChaseEnter() {
    PlayAnim(FutureSkinkAnims::RUN);
    SetTargetPosPtr(&attackRequest.targetPos);
    moveSpeed = kChaseSpeed;
    turnRateLinear = CHASE_ROTSPEED;
    moveMode = CHARACTER_MOVE_YAW;
    yawMode = CHARACTER_TURN_LINEAR;
}

void FutureSkink::Attack_ChaseUpdate() {
    const EnemyAttackRequestInfo& r = attackRequest;
    FutureSkinkDescriptor* d = GetDescriptor();
    // Giving up is considered only once the run animation has finished. Distance alone counts
    // after a further condition, 0.5 s in the state, so a hero at the edge of the range does not
    // end a chase that has just begun; a lost target or a blocked view needs no such wait.
    if (AnimFinished() && (!r.bActive || !r.bInRegion ||
                           (r.flatDistSq >= d->startAttackRange && stateTime > kChaseGraceTime) ||
                           !IsThisVisible(r.targetPos, false, true))) {
        SetState(STATE_PATROL, true);
        return;
    }
    if (r.flatDistSq < d->StartMeleeRangeSq(&attackRequest)) {
        // Sight is checked here without time sharing, so the swing is not started on an older
        // answer.
        if (IsThisVisible(r.targetPos, false, false)) {
            SetSkinkSubState(Attack_Melee);
        } else {
            SetState(STATE_PATROL, true);
        }
    }
}

void FutureSkink::Attack_MeleeEnter() {
    PlayAnim(FutureSkinkAnims::ATTACK);
    SetTargetPosPtr(&attackRequest.targetPos);
    moveSpeed = kChaseSpeed;
    moveMode = CHARACTER_MOVE_YAW;
    yawMode = CHARACTER_TURN_SMOOTH;
}

void FutureSkink::Attack_MeleeUpdate() {
    moveSpeed = PXMath_Dampen(moveSpeed, kMeleeDamp, gUpdateTimeDelta);
    // The blow is tested on every frame of the swing, not on one of its
    // events (the game's way; the hero's invulnerability limits repeats).
    if (CheckMeleeHitHero(1, nullptr)) {
        HurtHero(1.0f, false, true);
    }
    if (AnimFinished()) {
        SetSkinkSubState(Attack_PostMelee);
    }
}

void FutureSkink::Attack_PostMeleeEnter() { PlayAnim(FutureSkinkAnims::POST_ATTACK); }

void FutureSkink::Attack_PostMeleeUpdate() {
    if (AnimFinished()) {
        // Notice refuses while the cooldown is above zero, so the skink patrols for a while after
        // a swing and does not attack again at once.
        noticeCooldown = kSwingNoticeCooldown;
        SetState(STATE_PATROL, true);
    }
}

// ---------------------------------------------------------------- other

void FutureSkink::Other_BlockEnter() {
    PlayAnim(FutureSkinkAnims::BLOCK);
    SetTargetPosPtr(&blockTarget);
    turnRateSmooth = kBlockTurnRate;
    yawMode = CHARACTER_TURN_SMOOTH;
}

void FutureSkink::Other_BlockUpdate() {
    if (AnimFinished()) {
        noticeCooldown = 0.0f;
        SetState(STATE_IDLE, true);
    }
}

void FutureSkink::Other_BatOnFireEnter() {
    // Burning starts with the same turn and block animation as an ordinary hit. The ambient sound
    // switched on here is paired with the one switched off in the exit.
    Other_BlockEnter();
    fireTimer = 0.0f;
    ActivateAmbientSound(true);
}

void FutureSkink::Other_BatOnFireUpdate() {
    if (!AnimFinished()) {
        return;
    }
    // "Block", then "BatBurn", then the flight.
    if (IsAnim(FutureSkinkAnims::BLOCK) && GetDescriptor()->animations.Get(FutureSkinkAnims::BAT_BURN)) {
        PlayAnim(FutureSkinkAnims::BAT_BURN);
        return;
    }
    otherSubState = Other_LostBat;
    // Goes through the super state and not SetSkinkSubState, because Other_LostBatUpdate measures
    // its 30 s by stateTime, which a plain sub-state change would leave running.
    SetState(STATE_OTHER, true);
}

void FutureSkink::Other_BatOnFireExit() {
    ActivateAmbientSound(false);
    StopMovement();
}

void FutureSkink::StartFlight(int anim) {
    PlayAnim(anim);
    SetTargetPosPtr(&splinePoint);
    moveSpeed = kFleeSpeed;
    turnRateLinear = RUNSCARED_ROTSPEED;
    moveMode = CHARACTER_MOVE_YAW;
    yawMode = CHARACTER_TURN_LINEAR;
}

void FutureSkink::Other_LostBatEnter() {
    StartFlight(FutureSkinkAnims::RUN_SCARED);
    ShowSubObject(SUB_BAT, false);
    ShowSubObject(SUB_CRISPY_BAT, true);
}

void FutureSkink::Other_LostBatUpdate() {
    // Given moveSpeed's address, unlike the patrol, which passes null and keeps its speed fixed.
    UpdateSplinePos(&moveSpeed);
    if (stateTime >= kBatFlightTime) {
        // The bat comes back, but stays lost: it smokes and one hit kills.
        ShowSubObject(SUB_BAT, true);
        ShowSubObject(SUB_CRISPY_BAT, false);
        SetState(STATE_PATROL, true);
    }
}

void FutureSkink::Other_LostTailEnter() {
    StartFlight(FutureSkinkAnims::RUN_SCARED);
    ShowSubObject(SUB_TAIL, false);
}

// The tail stays hidden after the flight until Reset (the bat of the other
// flight reappears): left as the game has it.
void FutureSkink::Other_LostTailUpdate() {
    UpdateSplinePos(&moveSpeed);
    // Ten seconds from entering "other"; FlinchUpdate came in through SetState, so the clock
    // started with this flight.
    if (stateTime >= kTailFlightTime) {
        SetState(STATE_PATROL, true);
    }
}

QEPropDescriptor* FutureSkink_CreateDescriptor() {
    return ExDescriptorCreatorHelper<FutureSkink, FutureSkinkDescriptor>::Create();
}
QEProp* FutureSkink_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<FutureSkink, FutureSkinkDescriptor>::Create(descriptor);
}
