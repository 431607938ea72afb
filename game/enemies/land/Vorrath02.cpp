// Vorrath02: the two-part large melee, the charged orb, and its own idle
// and attack choice.
#include "game/enemies/land/Vorrath02.h"

#include <cmath>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "game/flow/level/PropCreation.h"
#include "game/props/hits/Projectile.h"

namespace {

// Message ids for the orb: 268 goes out when the charge begins, 267 when the attack is left with
// the orb still charging. A fired orb gets no 267 from this code.
const int kFunctionOn = 268;
const int kFunctionOff = 267;
const float kChargeFadeTime = 2.5f;
const float kMaxHandedVolume = 255.0f;
const float kOffScreenAimBox = 200.0f;
const int kStationaryOrbChance = 10;
const float kTiltLimit = 100.0f;
const float kTiltRate = 0.5f;
const float kSmoothTurnShare = 5.0f;

// Gives null when the script or the name is missing, so a clip whose key is absent from the type's
// data stays null. The melee and orb updates test the fail, mid and end clips for that.
QEAnim* AnimNamed(QEAnimScript* script, const char* name) { return script && name ? script->GetAnim(name) : nullptr; }

} // namespace

const char* const Vorrath02Descriptor::kOrbName = "FX026_VorrathOrb";

// ---------------------------------------------------------------- descriptor

void Vorrath02Descriptor::Init() {
    LandEnemyDescriptor::Init();
    meleeLargeSucessName = meleeLargeFailName = rangedAttackMidName = rangedAttackEndName = nullptr;
    meleeLargeSucess = meleeLargeFail = rangedAttackMidAnim = rangedAttackEndAnim = nullptr;
    largeMoveSucess_Distance = largeMoveFail_Distance = 0.0f;
    largeMoveSucess_FrameStart = largeMoveSucess_FrameEnd = 0;
    largeMoveFail_FrameStart = largeMoveFail_FrameEnd = 0;
    largeAttackRange = 0.0f;
    rangeAttackSound = PXSOUND_NO_SOUND;
}

// The base class looks first, so a key that it takes never reaches the tables below. True means
// the line was consumed.
bool Vorrath02Descriptor::LoadLine(QEIniLine* line) {
    if (LandEnemyDescriptor::LoadLine(line)) {
        return true;
    }
    const struct {
        const char* key;
        const char** out;
    } names[] = {{"meleeLargeSucess", &meleeLargeSucessName},
                 {"meleeLargeFail", &meleeLargeFailName},
                 {"rangedAttackMidAnim", &rangedAttackMidName},
                 {"rangedAttackEndAnim", &rangedAttackEndName}};
    for (const auto& n : names) {
        if (line->IsField(n.key)) {
            line->AsString(0, n.out);
            return true;
        }
    }
    const struct {
        const char* key;
        f32* out;
    } floats[] = {{"largeMoveSucess_Distance", &largeMoveSucess_Distance},
                  {"largeMoveFail_Distance", &largeMoveFail_Distance},
                  {"largeAttackRange", &largeAttackRange}};
    for (const auto& f : floats) {
        if (line->IsField(f.key)) {
            line->AsFloat(0, f.out);
            return true;
        }
    }
    const struct {
        const char* key;
        s32* out;
    } ints[] = {{"largeMoveSucess_FrameStart", &largeMoveSucess_FrameStart},
                {"largeMoveSucess_FrameEnd", &largeMoveSucess_FrameEnd},
                {"largeMoveFail_FrameStart", &largeMoveFail_FrameStart},
                {"largeMoveFail_FrameEnd", &largeMoveFail_FrameEnd}};
    for (const auto& i : ints) {
        if (line->IsField(i.key)) {
            // v starts from the current value, so if AsInt leaves it alone the field keeps what it
            // had.
            int v = *i.out;
            line->AsInt(0, &v);
            *i.out = v;
            return true;
        }
    }
    // The line counts as consumed even when the sound can't be loaded. rangeAttackSound then keeps
    // its value, which is PXSOUND_NO_SOUND from Init unless an earlier line set it.
    if (line->IsField("rangeAttackSound")) {
        int id = PXSOUND_NO_SOUND;
        if (PXSound_LoadLine(line, "rangeAttackSound", &id)) {
            rangeAttackSound = id;
        }
        return true;
    }
    return false;
}

void Vorrath02Descriptor::LoadDone() {
    LandEnemyDescriptor::LoadDone();
    meleeLargeSucess = AnimNamed(pAnimScript, meleeLargeSucessName);
    meleeLargeFail = AnimNamed(pAnimScript, meleeLargeFailName);
    rangedAttackMidAnim = AnimNamed(pAnimScript, rangedAttackMidName);
    rangedAttackEndAnim = AnimNamed(pAnimScript, rangedAttackEndName);
    // Squared so that AttackEnter can compare it with flatDistSq without a square root: 300
    // becomes 90000, and a target 250 away (62500) is in range. A second call on the same
    // descriptor would square it again.
    largeAttackRange *= largeAttackRange;
}

// For example, 50 units over frames 10 to 20 give 50 / 10 = 5. An empty or reversed window gives
// 0, which also keeps the division away from zero.
float Vorrath02Descriptor::FollowUpSpeed(float distance, int first, int last) {
    // The follow-ups' lunges lack the pattern's x 30: their value is taken
    // over the window's frame count as the game takes it (units a frame).
    return last > first ? distance / (float)(last - first) : 0.0f;
}

// ---------------------------------------------------------------- set-up

typedef PXStateMachine<LandEnemy>::State Row;
typedef void (LandEnemy::*Handler)();
#define VORRATH(fn) static_cast<Handler>(&Vorrath02::fn)
// Each row is enter, exit, update, in that order, and the rows must keep the order of LandEnemy's
// sub-states. This class's handlers are cast to base-class member pointers, which C++ allows as
// long as the object they are called on really is a Vorrath02; InitSubFSM passes this, so it is.
const Row Vorrath02::vorrathSubStates[LandEnemy::NUM_SUB_STATES] = {
    {&LandEnemy::Attack_ChaseEnter, &LandEnemy::Attack_ChaseExit, &LandEnemy::Attack_ChaseUpdate},
    {&LandEnemy::Attack_MeleeEnter, &LandEnemy::Attack_MeleeExit, &LandEnemy::Attack_MeleeUpdate},
    {VORRATH(Attack_MeleeLargeEnter), &LandEnemy::Attack_MeleeLargeExit, VORRATH(Attack_MeleeLargeUpdate)},
    {VORRATH(Attack_RangedEnter), VORRATH(Attack_RangedExit), VORRATH(Attack_RangedUpdate)},
    {&LandEnemy::Attack_IdleEnter, &LandEnemy::Attack_IdleExit, &LandEnemy::Attack_IdleUpdate},
    {&LandEnemy::Attack_MoveAroundEnter, &LandEnemy::Attack_MoveAroundExit, &LandEnemy::Attack_MoveAroundUpdate},
    {&LandEnemy::Attack_TurnToTargetEnter, &LandEnemy::Attack_TurnToTargetExit,
     &LandEnemy::Attack_TurnToTargetUpdate},
    {nullptr, nullptr, nullptr}, // never thrown out by another enemy
    {nullptr, nullptr, nullptr},
};
#undef VORRATH

void Vorrath02::InitSubFSM() { subFSM.Init(vorrathSubStates, this, nullptr); }

void Vorrath02::Init() {
    LandEnemy::Init();
    InitSubFSM();
    lungeDistance = lungeSpeed = 0.0f;
    lungeFirstFrame = lungeLastFrame = 0;
    bOrbCharging = false;
    chargeSound = 0;
    chargeVolume = 0.0f;
    pOrb = nullptr;
    orbRefPoint = -1;
    meleeRefPoint = -1;
}

// Creation is deferred and fills pOrb through the address given, so pOrb can still be null after
// this returns. Each use of GetOrb in the methods below tests for that.
void Vorrath02::LoadDone() {
    LandEnemy::LoadDone();
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CreatePropDeferred(Vorrath02Descriptor::kOrbName, &pOrb);
    }
}

// The four lunge fields are working values that the large melee overwrites for its follow-ups.
// This puts back the first strike's values from the pattern: at Resolve, at Reset and when the
// large melee has played out.
void Vorrath02::TakeLargeLunge() {
    const LandEnemyAttackPattern& p = GetDescriptor()->attackPatternMeleeLarge;
    lungeDistance = p.lungeDistance;
    lungeSpeed = p.lungeSpeed;
    lungeFirstFrame = p.lungeFirstFrame;
    lungeLastFrame = p.lungeLastFrame;
}

void Vorrath02::Resolve() {
    LandEnemy::Resolve();
    TakeLargeLunge();
    const char* orbNode = GetDescriptor()->attackPatternRanged.hitPointNames[0];
    // -1 means there is no model or no node name; OrbPoint then falls back to the enemy's own
    // position.
    orbRefPoint = pModel && orbNode ? pModel->GetRefPointIndex(orbNode) : -1;
    if (Projectile* orb = GetOrb()) {
        orb->SetOwnerCollision(&collisionInfo);
    }
    yawMode = CHARACTER_TURN_SMOOTH;
    turnRateSmooth = GetDescriptor()->turnToRotSpeed / kSmoothTurnShare;
}

void Vorrath02::Reset() {
    LandEnemy::Reset();
    StopChargeSound();
    chargeVolume = 0.0f;
    bOrbCharging = false;
    TakeLargeLunge();
}

QEVector3 Vorrath02::OrbPoint() {
    return pModel && orbRefPoint >= 0 ? pModel->GetRefPointWorldPosition(orbRefPoint) : GetPos();
}

// The voice may have run out by itself, so it is stopped only while playing, but the handle is
// cleared either way. The fade in Attack_RangedUpdate reads 0 as no voice.
void Vorrath02::StopChargeSound() {
    if (chargeSound && PXSound_IsVoicePlaying(chargeSound)) {
        PXSound_Stop(&chargeSound);
    }
    chargeSound = 0;
}

void Vorrath02::EnemyPostUpdate() {
    LandEnemy::EnemyPostUpdate();
    // The reference point moves with the enemy and its clip, so a charging orb is put back on it
    // at every update. Position and matrix are both written so that the two agree.
    if (bOrbCharging) {
        if (Projectile* orb = GetOrb()) {
            const QEVector3 at = OrbPoint();
            orb->SetPos(at);
            if (orb->pLocalToWorld) {
                orb->pLocalToWorld->SetTranslation(at);
            }
        }
    }
    if (collision.HasHitFloor() && GetState() != STATE_OTHER) {
        if (const QECollisionResult* floor = collision.floor.LastResult()) {
            UpdatePitchAndRollAccordingToFloorNormal(floor->normal, kTiltLimit, kTiltRate);
        }
    }
}

// ---------------------------------------------------------------- idle and the attack choice

void Vorrath02::IdleUpdate() {
    const EnemyAttackRequestInfo& r = attackRequest;
    // noticeCooldown must have run down to exactly 0; the large melee and the orb set it to
    // attackDelay. A stationary enemy also reacts to a target outside its region. distSq is a
    // squared distance, so alertRange has to be in squared units here. The sight test stands last
    // and runs only when the plain comparisons have passed.
    if (noticeCooldown == 0.0f && r.bActive && (r.bInRegion || Stationary()) &&
        r.distSq < GetDescriptor()->alertRange && IsThisVisible(r.targetPos, true, true)) {
        DecisionRoll(true);
        return;
    }
    if (AnimFinished()) {
        // The chance is tested before the roll because a roll of 0 percent can still succeed, and
        // a stationary guard would then now and then walk off on patrol.
        if (patrolChance > 0 && Tools_RollPercent(patrolChance)) {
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

// Starts from Enemy's version, not LandEnemy's, because the sub-state is chosen here. The tests
// run in order of preference: permission to attack, the orb, the large melee from its own range, a
// melee at close range, and the chase when nothing else fits. A branch that has chosen returns at
// once, so a later test can't replace its choice.
void Vorrath02::AttackEnter() {
    Enemy::AttackEnter();
    rangedCooldown = 0.0f;
    Vorrath02Descriptor* d = GetDescriptor();
    if (!MayAttack()) {
        if (Stationary()) {
            SetLandSubState(Tools_RollPercent(kStationaryOrbChance) ? Attack_Ranged : Attack_Idle, true);
        } else {
            StandBy(true);
        }
        return;
    }
    // A type without a ranged clip skips the orb. A stationary enemy fires without a facing test
    // at a target outside its region; at one inside the region but beyond melee reach it fires if
    // facing it and turns first if not; within reach it goes on to the melee tests. A moving enemy
    // needs a successful roll and must be on screen.
    if (d->baseAnims.Get(EnemyBaseAnims::RANGED)) {
        if (Stationary()) {
            if (!attackRequest.bInRegion) {
                SetLandSubState(Attack_Ranged, true);
                return;
            }
            if (!InMeleeStart()) {
                SetLandSubState(Facing() ? Attack_Ranged : Attack_TurnToTarget, true);
                return;
            }
        } else if (d->rangedChance != 0 && Tools_RollPercent(d->rangedChance) && OnScreen()) {
            SetLandSubState(Facing() ? Attack_Ranged : Attack_TurnToTarget, true);
            return;
        }
    }
    // When the enemy faces the target but is off screen, nothing is chosen here and the
    // close-range test below decides.
    if (d->anims.Get(LandEnemyAnims::MELEE_LARGE) && d->largeMeleeChance != 0 &&
        attackRequest.flatDistSq <= d->largeAttackRange && Tools_RollPercent(d->largeMeleeChance)) {
        if (!Facing()) {
            SetLandSubState(Attack_TurnToTarget, true);
            return;
        }
        if (OnScreen()) {
            SetLandSubState(Attack_MeleeLarge, true);
            return;
        }
    }
    if (InMeleeStart()) {
        // Tools_RollPercent(0) succeeds once in a hundred, as the game's.
        SetLandSubState(Tools_RollPercent(d->largeMeleeChance) ? Attack_MeleeLarge : Attack_Melee, true);
    } else {
        SetLandSubState(Attack_Chase, true);
    }
}

// ---------------------------------------------------------------- large melee

void Vorrath02::Attack_MeleeLargeEnter() {
    LandEnemy::Attack_MeleeLargeEnter();
    lungeSpeed = GetDescriptor()->attackPatternMeleeLarge.lungeSpeed;
}

// Plays the large clip and then a follow-up within one sub-state. The lunge code at the top serves
// each clip in turn, because starting a follow-up also swaps the four lunge fields for its own.
void Vorrath02::Attack_MeleeLargeUpdate() {
    CheckSwingEvents();
    Vorrath02Descriptor* d = GetDescriptor();
    // A distance of 0 switches the lunge off. Both end frames belong to the window, and the
    // vertical velocity is left alone so that the lunge doesn't disturb a fall.
    if (lungeDistance != 0.0f) {
        const int frame = AnimFrame();
        if (frame >= lungeFirstFrame && frame <= lungeLastFrame) {
            const QEVector3 v = GetDir() * lungeSpeed;
            movement.velocity.x = v.x;
            movement.velocity.z = v.z;
        }
    }
    DampenSpeed();
    const LandEnemyAttackPattern& p = d->attackPatternMeleeLarge;
    if (AttackEventActive() && CheckMeleeHitHero(p.hitPointCount, (int*)p.hitPoints)) {
        HurtHero(1.0f, false, false);
        PlayAnim(d->meleeLargeSucess);
        // From here the frame window is counted in the follow-up clip. With a distance of 60 and
        // frames 5 to 15 the speed becomes 60 / 10 = 6.
        lungeDistance = d->largeMoveSucess_Distance;
        lungeFirstFrame = d->largeMoveSucess_FrameStart;
        lungeLastFrame = d->largeMoveSucess_FrameEnd;
        lungeSpeed = Vorrath02Descriptor::FollowUpSpeed(lungeDistance, lungeFirstFrame, lungeLastFrame);
    }
    // A hit has already switched to the success clip, so the large clip reaching its end means
    // that the strike missed. The return keeps the ending below for a clip that has nothing left
    // to follow it.
    QEAnim* large = d->anims.Get(LandEnemyAnims::MELEE_LARGE);
    // Without a fail clip the miss would restart nothing and wait for ever
    // on the ended large clip: it ends as a played-out follow-up instead.
    if (AnimFinished() && large && GetCurrentAnim() == large && d->meleeLargeFail) {
        PlayAnim(d->meleeLargeFail);
        lungeDistance = d->largeMoveFail_Distance;
        lungeFirstFrame = d->largeMoveFail_FrameStart;
        lungeLastFrame = d->largeMoveFail_FrameEnd;
        lungeSpeed = Vorrath02Descriptor::FollowUpSpeed(lungeDistance, lungeFirstFrame, lungeLastFrame);
        return;
    }
    if (AnimFinished()) {
        noticeCooldown = d->attackDelay;
        // The fields still hold the follow-up's lunge, so the first strike's must be put back
        // before the next large melee.
        TakeLargeLunge();
        if (ShouldJumpTurn()) {
            SetLandSubState(Attack_TurnToTarget, false);
        } else {
            SetLandSubState(Attack_Idle, true);
        }
    }
}

// ---------------------------------------------------------------- orb

void Vorrath02::Attack_RangedEnter() {
    LandEnemy::Attack_RangedEnter();
    Vorrath02Descriptor* d = GetDescriptor();
    yawMode = CHARACTER_TURN_SMOOTH;
    turnRateSmooth = d->turnToRotSpeed / kSmoothTurnShare;
    chargeVolume = 0.0f;
    // Any earlier voice is stopped first, since its handle is about to be overwritten. The new one
    // starts silent and Attack_RangedUpdate raises it.
    StopChargeSound();
    QEVector3 at = GetPos();
    chargeSound = PXSound_Play3d(d->rangeAttackSound, &at);
    if (chargeSound) {
        PXSound_SetVolume(chargeSound, 0.0f);
    }
}

void Vorrath02::FireOrb() {
    Projectile* orb = GetOrb();
    const QEVector3 start = OrbPoint();
    QEVector3 aim = attackRequest.targetPos;
    if (!OnScreen()) {
        // Off screen the game aims at a random point of a 400-unit box
        // about the world's origin, not about the target: the shot misses.
        aim = QERand_Box(kOffScreenAimBox);
    } else if (attack.pAttackTarget && attack.pAttackTarget->pModel) {
        aim = attack.pAttackTarget->pModel->GetWorldCentre();
    }
    QEVector3 dir = aim - start;
    const float length = std::sqrt(dir.Dot(dir));
    // Scales the direction to length 1 before the speed is applied: an offset of (300, 0, 400) has
    // length 500 and becomes (0.6, 0, 0.8). When aim and start coincide there is no direction to
    // scale, so the enemy's own facing is used.
    dir = length > 0.0f ? dir * (1.0f / length) : GetDir();
    StopChargeSound();
    if (orb) {
        orb->StartFire(start, dir * orb->GetDescriptor()->speedXZ, true, true);
    }
    noticeCooldown = GetDescriptor()->attackDelay;
    // Cleared here so that Attack_RangedExit doesn't disable the orb while it flies.
    bOrbCharging = false;
    StopMovement();
}

// The clip's attack event drives the orb: its start begins the charge and its end fires. The clips
// are chained separately below, so without an orb the attack still plays through and fires
// nothing.
void Vorrath02::Attack_RangedUpdate() {
    Vorrath02Descriptor* d = GetDescriptor();
    DampenSpeed();
    const bool bEvent = AttackEventActive();
    Projectile* orb = GetOrb();
    if (!bOrbCharging && bEvent && orb) {
        orb->Enable();
        orb->StartIdle();
        QEMessage on = {};
        on.id = kFunctionOn;
        orb->Message(&on);
        bOrbCharging = true;
    }
    if (chargeSound && PXSound_IsVoicePlaying(chargeSound)) {
        // No cap on the growth: past 1 the sound layer clamps what it is
        // handed, so nothing wraps; past 255 nothing more is handed.
        chargeVolume += gUpdateTimeDelta / kChargeFadeTime;
        if (chargeVolume <= kMaxHandedVolume) {
            PXSound_SetVolume(chargeSound, chargeVolume);
        }
    }
    if (bOrbCharging && !bEvent) {
        FireOrb();
    }
    if (!AnimFinished()) {
        return;
    }
    // The clips in turn; a missing one counts as played out, so that a
    // type without the mid or end clip is not held on the ended one.
    QEAnim* current = GetCurrentAnim();
    QEAnim* next = nullptr;
    if (current && current == d->baseAnims.Get(EnemyBaseAnims::RANGED)) {
        next = d->rangedAttackMidAnim ? d->rangedAttackMidAnim : d->rangedAttackEndAnim;
        // Hands over the address of the request's own target position, so later changes to it are
        // seen without another call.
        SetTargetPosPtr(&attackRequest.targetPos);
    } else if (current && current == d->rangedAttackMidAnim) {
        next = d->rangedAttackEndAnim;
    }
    // Two keys may name the same clip. If the mid clip is also the ranged clip, next equals
    // current and the attack ends here instead of restarting that clip for ever.
    if (next && next != current) {
        PlayAnim(next);
        return;
    }
    if (ShouldJumpTurn()) {
        SetLandSubState(Attack_TurnToTarget, false);
    } else {
        SetLandSubState(Attack_Idle, true);
    }
}

void Vorrath02::Attack_RangedExit() {
    LandEnemy::Attack_RangedExit();
    StopChargeSound();
    // Still set only when the attack was broken off before firing. The orb is then told to stop
    // and is disabled, as nothing else here would end the charge.
    if (bOrbCharging) {
        bOrbCharging = false;
        if (Projectile* orb = GetOrb()) {
            QEMessage off = {};
            off.id = kFunctionOff;
            orb->Message(&off);
            orb->Disable();
        }
    }
}

QEPropDescriptor* Vorrath02_CreateDescriptor() {
    return ExDescriptorCreatorHelper<Vorrath02, Vorrath02Descriptor>::Create();
}

QEProp* Vorrath02_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<Vorrath02, Vorrath02Descriptor>::Create(descriptor);
}
