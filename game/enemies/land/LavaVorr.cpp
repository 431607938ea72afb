// LavaVorr: its type's keys, the walking or running chase with its checks,
// the fire breath, the long-range rocks and the fire effects.
#include "game/enemies/land/LavaVorr.h"

#include <cstdio>
#include <initializer_list>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/actors/HurtMessage.h"
#include "game/actors/ToolsShape.h"
#include "game/effects/particles/LiquidFX.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// Compared with wallTime in CheckChaseToPatrol: a chase held up for longer than this many seconds
// goes back to patrol.
const float kGiveUpWallTime = 2.0f;
// The two intervals space the dice rolls for the breath and for the rocks. They are charged when a
// roll is made, whether or not it succeeds.
const float kShortCheckInterval = 1.0f;
const float kLongCheckInterval = 20.0f;
const float kBreathRadius = 50.0f;
// Speed of the flames shown at the head during the long-range loop. The rocks take theirs from
// longRangeAttackProjectileVel.
const float kLongFlameSpeed = 400.0f;
const float kHeadDrop = 15.0f;
const float kHeadAhead = 10.0f;
const float kGroundPush = 980.0f;
// LoadDone stores the index of name i in refPoints[i], so the order here must match the REF_
// constants used to read that array.
const char* const kRefPointNames[LavaVorr::NUM_REF_POINTS] = {"r_A319_AttackHead", "r_A319_Foot_R", "r_A319_Foot_L",
                                                              "r_A319_AttackHand_R"};

float R(float a, float b) { return QERand_Float(a, b); }
// Takes a low and a high bound for x, then y, then z, and draws each axis on its own. Callers
// often multiply the result by one more R(), which scales the three axes together.
QEVector3 R3(float ax, float bx, float ay, float by, float az, float bz) {
    return QEVector(R(ax, bx), R(ay, by), R(az, bz));
}

struct FloatKey {
    const char* key;
    f32 LavaVorrDescriptor::*field;
};
// Serves both Init, which zeroes these fields, and LoadLine, which reads them, so a new row gets
// its default and its key together. A key missing from the ini leaves 0.
const FloatKey kFloatKeys[] = {
    {"minStartRunDistance", &LavaVorrDescriptor::minStartRunDistance},
    {"walkChaseSpeed", &LavaVorrDescriptor::walkChaseSpeed},
    {"extraRunStopDistance", &LavaVorrDescriptor::extraRunStopDistance},
    {"startAttackRangeLong", &LavaVorrDescriptor::startAttackRangeLong},
    {"longRangeAttackLoopTime", &LavaVorrDescriptor::longRangeAttackLoopTime},
    {"shortRangeAttackLoopTime", &LavaVorrDescriptor::shortRangeAttackLoopTime},
    {"shortRangeAttackLength", &LavaVorrDescriptor::shortRangeAttackLength},
    {"shortRangeAttackDamageVel", &LavaVorrDescriptor::shortRangeAttackDamageVel},
    {"shortRangeAttackFireVel", &LavaVorrDescriptor::shortRangeAttackFireVel},
    {"longRangeAttackProjectileVel", &LavaVorrDescriptor::longRangeAttackProjectileVel},
    {"timeBetweenProjectilesLR", &LavaVorrDescriptor::timeBetweenProjectilesLR},
};

// A null name gives nullptr silently, since the type simply did not ask for that clip. A name that
// the script lacks gives nullptr as well, but with a printed line.
QEAnim* FindAnim(QEAnimScript* script, const char* name, const char* type) {
    QEAnim* anim = script && name ? script->GetAnim(name) : nullptr;
    if (!anim && name) {
        // Reported, not fatal: a wait for it counts as done.
        printf("LavaVorr %s: no animation \"%s\"\n", type ? type : "?", name);
    }
    return anim;
}

} // namespace

// These are ini keys, not clip names: the value read for key i goes to animNames[i] and its clip
// to namedAnims[i]. The order must therefore match the constants that index those arrays, such as
// MELEE_ALT and SHORT_LOOP.
const char* const LavaVorrDescriptor::LavaVorrAnimNames[NUM_NAMED_ANIMS] = {
    "baseMeleeAnimAlt",    "LongRangeAnim_Enter", "LongRangeAnim_Loop", "LongRangeAnim_Exit",
    "ShortRangeAnim_Enter", "ShortRangeAnim_Loop", "ShortRangeAnim_Exit"};
// The first five names repeat LandEnemyDescriptor::LEanimEvents in the same order, so event
// numbers 0 to 4 mean the same to the base's code. The quoted "null" at 5 is an ordinary entry
// that keeps "RunStop" at 6; the real nullptr ends the list.
const char* LavaVorrDescriptor::lavaVorrEvents[NUM_EVENTS + 1] = {
    "Attack",        "Land",         "Turn",   "TrailOn",   "TrailOff",          "null", "RunStop", "fireStart",
    "rightFootLand", "leftFootLand", "jumpUp", "mouthWipe", "theRockIsCooking", nullptr};
const char* const LavaVorrBlobFX::kEmitterName = "FlameFootStep";
const QEVector3 LavaVorr::LONG_RANGE_PROJECTILE_START_DIR_OFFSET = {-0.1f, 0.15f, 0.0f, 0.0f};
const QEVector3 LavaVorr::LONG_RANGE_PROJECTILE_RAND_DIR = {0.2f, 0.15f, 0.0f, 0.0f};
const QEVector3 LavaVorr::SHORT_RANGE_FIRE_DIR_OFFSET = {0.0f, 0.35f, 0.0f, 0.0f};

// ---------------------------------------------------------------- descriptor

void LavaVorrDescriptor::Init() {
    LandEnemyDescriptor::Init();
    runStart = run = runEnd = nullptr;
    for (const FloatKey& k : kFloatKeys) {
        this->*k.field = 0.0f;
    }
    rangeLongChance = 0;
    for (int i = 0; i < NUM_NAMED_ANIMS; i++) {
        animNames[i] = nullptr;
        namedAnims[i] = nullptr;
    }
    movementType = nullptr;
    projectileName = nullptr;
    sndRun = sndBreathFire = 0;
    for (QEProp*& p : projectiles) {
        p = nullptr;
    }
    // Shared by the enemies of this type and held against MAX_LONG_RANGE_ATTACKERS. OtherEnter
    // raises it; OtherExit or Deinit lowers it.
    longRangeAttackers = 0;
}

// The base tries the line first, so a key it knows never gets as far as the keys here.
bool LavaVorrDescriptor::LoadLine(QEIniLine* line) {
    if (LandEnemyDescriptor::LoadLine(line)) {
        return true;
    }
    for (const FloatKey& k : kFloatKeys) {
        if (line->IsField(k.key)) {
            line->AsFloat(0, &(this->*k.field));
            return true;
        }
    }
    if (line->IsField("rangeLongChance")) {
        line->AsInt(0, &rangeLongChance);
        return true;
    }
    for (int i = 0; i < NUM_NAMED_ANIMS; i++) {
        if (line->IsField(LavaVorrAnimNames[i])) {
            line->AsString(0, &animNames[i]);
            return true;
        }
    }
    if (line->IsField("movementType")) {
        line->AsString(0, &movementType);
        return true;
    }
    if (line->IsField("projectileName")) {
        line->AsString(0, &projectileName);
        return true;
    }
    // The second sound is tried only if the line was not the first. False from both tells the
    // caller that nobody here knew the key.
    return PXSound_LoadLine(line, "sndRun", &sndRun) || PXSound_LoadLine(line, "sndBreathFire", &sndBreathFire);
}

void LavaVorrDescriptor::LoadDone() {
    LandEnemyDescriptor::LoadDone();
    // The three run clips have fixed names in the script, while the named clips below take theirs
    // from the ini.
    runStart = FindAnim(pAnimScript, "RunStart", name);
    run = FindAnim(pAnimScript, "Run", name);
    runEnd = FindAnim(pAnimScript, "RunEnd", name);
    for (int i = 0; i < NUM_NAMED_ANIMS; i++) {
        namedAnims[i] = FindAnim(pAnimScript, animNames[i], name);
    }
    // Squared in place, so 300 in the ini becomes 90000 here. This must happen once per load, and
    // code that reads these fields later has to treat them as squares.
    minStartRunDistance *= minStartRunDistance;
    extraRunStopDistance *= extraRunStopDistance;
    startAttackRangeLong *= startAttackRangeLong;
    if (pAnimScript) {
        // Comes after the base's LoadDone, which has already given the script its own shorter
        // list.
        pAnimScript->InitEvents(lavaVorrEvents);
    }
    QESceneManager* scene = QESceneManager::GetInstance();
    if (scene && projectileName) {
        // The scene gets the address of each slot, so the descriptor must stay where it is until
        // the props exist. A slot can still be null when an attack starts, which
        // FireLongRangeAttackProjectile checks.
        for (QEProp*& p : projectiles) {
            scene->CreatePropDeferred(projectileName, &p);
        }
    }
}

void LavaVorrProjectile::Init() {
    Projectile::Init();
    // The cast holds because the creator at the end of this file pairs LavaVorrProjectile with
    // LavaVorrProjectileDescriptor.
    pLavaDescriptor = (LavaVorrProjectileDescriptor*)pDescriptor;
}

// ---------------------------------------------------------------- blob

void LavaVorrBlobFX::Init() {
    position = direction = velocity = QEVector(0.0f, 0.0f, 0.0f);
    size = 0.0f;
    // An end time of 0 keeps Update quiet until the first StartBlob.
    endTime = 0.0f;
    pEmitter = nullptr;
}

void LavaVorrBlobFX::LoadDone() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CreatePropDeferred(kEmitterName, &pEmitter);
    }
}

// Needs the emitter that LoadDone asked the scene for. If it is not there yet, the owner is not
// set.
void LavaVorrBlobFX::Resolve(QECollisionInfo* owner) {
    if (pEmitter) {
        ((LiquidFX*)pEmitter)->pOwnerSwitch = owner;
    }
}

// There is one blob per enemy: a new start replaces one that is still running. Started at time 10
// with a duration of 0.6, it emits until 10.6.
void LavaVorrBlobFX::StartBlob(const QEVector3& at, const QEVector3& vel, const QEVector3& dir, float blobSize,
                               float duration) {
    position = at;
    velocity = vel;
    direction = dir;
    size = blobSize;
    endTime = gb.gameTime + duration;
}

// Emits again on each frame of the window, from the position stored at the start, so the fire
// stays where the foot landed and does not follow the enemy.
void LavaVorrBlobFX::Update() {
    if (pEmitter && gb.gameTime < endTime) {
        ((FlameFootStepFX*)pEmitter)->EmitBlob(position, velocity, direction, size, nullptr, 0);
    }
}

// ---------------------------------------------------------------- set-up

typedef void (LandEnemy::*Handler)();
// Turns a pointer to a LavaVorr method into the LandEnemy method pointer that the table stores.
// Calling it is valid only on an object that really is a LavaVorr, which holds because InitSubFSM
// hands the table out together with this.
#define LAVA(fn) static_cast<Handler>(&LavaVorr::fn)
// Each row is enter, exit, update, in that order, and the row's position is the sub-state's
// number, so rows must follow the Attack_ constants. Melee mixes the two classes: its enter is
// replaced here, while its exit and update stay the base's.
const PXStateMachine<LandEnemy>::State LavaVorr::lavaSubStates[NUM_SUB_STATES] = {
    {LAVA(Attack_ChaseEnter), LAVA(Attack_ChaseExit), LAVA(Attack_ChaseUpdate)},
    {LAVA(Attack_MeleeEnter), &LandEnemy::Attack_MeleeExit, &LandEnemy::Attack_MeleeUpdate},
    {&LandEnemy::Attack_MeleeLargeEnter, &LandEnemy::Attack_MeleeLargeExit, &LandEnemy::Attack_MeleeLargeUpdate},
    {LAVA(Attack_RangedEnter), LAVA(Attack_RangedExit), LAVA(Attack_RangedUpdate)},
    {&LandEnemy::Attack_IdleEnter, &LandEnemy::Attack_IdleExit, &LandEnemy::Attack_IdleUpdate},
    {&LandEnemy::Attack_MoveAroundEnter, &LandEnemy::Attack_MoveAroundExit, &LandEnemy::Attack_MoveAroundUpdate},
    {&LandEnemy::Attack_TurnToTargetEnter, &LandEnemy::Attack_TurnToTargetExit,
     &LandEnemy::Attack_TurnToTargetUpdate},
    {&LandEnemy::Attack_SpawnFromEnemyEnter, &LandEnemy::Attack_SpawnFromEnemyExit,
     &LandEnemy::Attack_SpawnFromEnemyUpdate},
    {&LandEnemy::Attack_SpawnEnemyLandEnter, &LandEnemy::Attack_SpawnEnemyLandExit,
     &LandEnemy::Attack_SpawnEnemyLandUpdate},
};
#undef LAVA
const PXStateMachine<LavaVorr>::State LavaVorr::lavaVorrSubStates[NUM_LONG_SUB_STATES] = {
    {&LavaVorr::Ranged_LongEnter, &LavaVorr::Ranged_LongExit, &LavaVorr::Ranged_LongUpdate},
};

void LavaVorr::InitSubFSM() { subFSM.Init(lavaSubStates, this, nullptr); }

void LavaVorr::Init() {
    LandEnemy::Init();
    InitSubFSM();
    longFSM.Init(lavaVorrSubStates, this, nullptr);
    for (s32& r : refPoints) {
        r = -1;
    }
    nextChaseState = -1;
    bNextIsSubState = bMoving = bBreathingFire = false;
    // -1 means that no loop count has been noted yet; LoopEnded relies on it.
    loopMarker = -1;
    otherKind = OTHER_NONE;
    // With the timers at 0 the first short and long checks are allowed at once.
    longLoopEnd = shortLoopEnd = nextLongCheck = nextShortCheck = nextProjectile = 0.0f;
    projectilesFired = 0;
    askedClip = CLIP_NONE;
    blob.Init();
}

bool LavaVorr::LoadLine(QEIniLine* line) { return Enemy::LoadLine(line); }

void LavaVorr::LoadDone() {
    LandEnemy::LoadDone();
    for (int i = 0; i < NUM_REF_POINTS; i++) {
        // -1 stands for a point that cannot be used; RefPos and SetupRangedAttack then fall back
        // to the enemy's position.
        refPoints[i] = pModel ? pModel->GetRefPointIndex(kRefPointNames[i]) : -1;
    }
    blob.LoadDone();
}

// Tests the state as well as the kind, because otherKind is set during the chase, before the Other
// state is entered. The kind alone does not prove that this enemy was counted.
void LavaVorr::Deinit() {
    // Released in the long-range attack, its exit never ran: without this
    // its type would count it for good and never attack from range again.
    if (GetState() == STATE_OTHER && otherKind == OTHER_LONG_RANGE) {
        LavaVorrDescriptor* d = GetDescriptor();
        d->longRangeAttackers = d->longRangeAttackers > 0 ? d->longRangeAttackers - 1 : 0;
        // Cleared so that an OtherExit running after this cannot lower the count a second time.
        otherKind = OTHER_NONE;
    }
    LandEnemy::Deinit();
}

void LavaVorr::Resolve() {
    LandEnemy::Resolve();
    blob.Resolve(&collisionInfo);
}

void LavaVorr::Update() {
    LandEnemy::Update();
    const int state = GetState();
    if (state == STATE_ATTACK || state == STATE_IDLE) {
        // Kept as tuned: a push added once a frame, not scaled by the frame
        // time; the mover clears it whenever the enemy stands on the floor.
        movement.velocity.y -= kGroundPush;
    }
}

// Swallows MSG_FIRE, so fire never reaches the base's handling; other messages pass through.
void LavaVorr::Message(QEMessage* message) {
    if (message->id == MSG_FIRE) {
        return;
    }
    LandEnemy::Message(message);
}

// The events are handled before the blob's update, so a blob started by a footstep already emits
// in the same frame.
void LavaVorr::EnemyPostUpdate() {
    Enemy::EnemyPostUpdate();
    HandleFireFXEvent();
    blob.Update();
}

// ---------------------------------------------------------------- clips

float LavaVorr::Now() const { return gb.gameTime; }

// From CLIP_NAMED on, a clip number is an offset into namedAnims: CLIP_NAMED + 2 gives entry 2.
// The default case does no range check, so callers must pass a valid number. Null means that the
// type lacks the clip.
QEAnim* LavaVorr::ClipAnim(int clip) const {
    LavaVorrDescriptor* d = GetDescriptor();
    switch (clip) {
    case CLIP_WALK:
        return d->baseAnims.Get(EnemyBaseAnims::WALK);
    case CLIP_RUN_START:
        return d->runStart;
    case CLIP_RUN:
        return d->run;
    case CLIP_RUN_END:
        return d->runEnd;
    case CLIP_NONE:
        return nullptr;
    default:
        return d->namedAnims[clip - CLIP_NAMED];
    }
}

// Remembers the clip even when its animation is missing. That lets Finished report it as done, and
// the attack moves on instead of waiting for ever.
void LavaVorr::Play(int clip) {
    askedClip = clip;
    PlayAnim(ClipAnim(clip));
}

// True only for the clip asked for last. The comparison with the current animation keeps the end
// of the previous clip from counting while the new one has not yet taken over.
bool LavaVorr::Finished(int clip) const {
    if (askedClip != clip) {
        return false;
    }
    QEAnim* anim = ClipAnim(clip);
    return !anim || (GetCurrentAnim() == anim && AnimFinished());
}

// Once the time is up, it lets the pass in progress play out. The first late call notes the loop
// count, say 3, and returns false; it returns true when the count is no longer 3. Callers must put
// loopMarker back to -1 afterwards, or the next loop would compare with an old count.
bool LavaVorr::LoopEnded(int clip, float loopEnd) {
    if (Now() < loopEnd) {
        return false;
    }
    // Without a clip or a script no count would ever change, so the time alone decides.
    if (!ClipAnim(clip) || !animScript) {
        return true;
    }
    if (loopMarker == -1) {
        loopMarker = animScript->loopCount;
        return false;
    }
    return animScript->loopCount != loopMarker;
}

QEVector3 LavaVorr::RefPos(int ref) const {
    return pModel && refPoints[ref] >= 0 ? pModel->GetRefPointWorldPosition(refPoints[ref]) : GetPos();
}

// ---------------------------------------------------------------- Chase

void LavaVorr::ChaseHeadTowardsTarget(float speed) {
    moveMode = CHARACTER_MOVE_YAW;
    yawMode = CHARACTER_TURN_SMOOTH;
    // Already in radians a second, converted by LandEnemyDescriptor::LoadDone.
    turnRateSmooth = GetDescriptor()->chaseRotSpeed;
    moveSpeed = speed;
    rangedCooldown = 0.0f;
    // The give-up time starts afresh with each start of movement.
    wallTime = 0.0f;
    bMoving = true;
}

// A near target is approached at a walk straight away. For a far one the start clip plays first,
// and Attack_ChaseUpdate sets the heading and the speed when it ends.
void LavaVorr::Attack_ChaseEnter() {
    LavaVorrDescriptor* d = GetDescriptor();
    if (IsTargetInRange(d->minStartRunDistance)) {
        Play(CLIP_WALK);
        ChaseHeadTowardsTarget(d->walkChaseSpeed);
    } else {
        Play(CLIP_RUN_START);
    }
    SetTargetPosPtr(&attackRequest.targetPos);
    // A ranged attack may be chosen on entry. The state is then changed from here, without waiting
    // for a clip to end.
    if (CheckChaseToRanged()) {
        SetStateAfterChase();
    }
}

void LavaVorr::Attack_ChaseExit() {
    LandEnemy::Attack_ChaseExit();
    nextChaseState = -1;
    bNextIsSubState = false;
    bMoving = false;
}

// Only records the choice. The switch waits until Attack_ChaseUpdate has brought the enemy to a
// stop. A later call in the same frame overwrites an earlier one.
void LavaVorr::Next(int state, bool bSubState) {
    bMoving = false;
    nextChaseState = state;
    bNextIsSubState = bSubState;
}

// Enters Chase again rather than changing the speed: the target is now beyond minStartRunDistance,
// so Attack_ChaseEnter picks the run. Nothing here goes from run back to walk.
void LavaVorr::CheckWalkToRun() {
    if (Is(CLIP_WALK) && !IsTargetInRange(GetDescriptor()->minStartRunDistance)) {
        Next(Attack_Chase, true);
    }
}

// The chase goes on while the request is active, in the region, within the alert range and
// visible, and the enemy is not stuck. Failing one of these is enough for patrol.
void LavaVorr::CheckChaseToPatrol() {
    const EnemyAttackRequestInfo& r = attackRequest;
    if (!(r.bActive && r.bInRegion && r.flatDistSq < GetDescriptor()->remainAlertRange &&
          IsThisVisible(r.targetPos, true, true) && wallTime <= kGiveUpWallTime)) {
        Next(STATE_PATROL, false);
    }
}

// Covers two bands: the breath within startAttackRange, and the rocks between that and
// startAttackRangeLong. Returns true when a next state was chosen, even if that is just turning to
// the target.
bool LavaVorr::CheckChaseToRanged() {
    LavaVorrDescriptor* d = GetDescriptor();
    const float now = Now();
    if (IsTargetInRange(d->startAttackRange) && now >= nextShortCheck) {
        // Set before the roll, so a failed roll also waits a second. Otherwise the chance would be
        // rolled each frame and soon succeed.
        nextShortCheck = now + kShortCheckInterval;
        // Tools_RollPercent passes chance + 1 draws in 101, as the game's
        // tuning expects.
        if (d->rangedChance == 0 || !Tools_RollPercent(d->rangedChance)) {
            return false;
        }
        // An enemy that is off screen or faces away turns first; the attack then needs a later
        // check and another roll.
        Next(OnScreen() && FacingTarget(kFacingAngle) ? Attack_Ranged : Attack_TurnToTarget, true);
        return true;
    }
    // Also catches a target in the near band whose short timer is still running, so the rocks are
    // not thrown at close range.
    if (!IsTargetInRange(d->startAttackRangeLong) || IsTargetInRange(d->startAttackRange) || now < nextLongCheck) {
        return false;
    }
    nextLongCheck = now + kLongCheckInterval;
    // Zero is tested apart, because by the rule noted above a roll for 0 would still pass once in
    // 101.
    if (d->rangeLongChance == 0 || !Tools_RollPercent(d->rangeLongChance)) {
        return false;
    }
    if (OnScreen() && FacingTarget(kFacingAngle) && d->longRangeAttackers < MAX_LONG_RANGE_ATTACKERS) {
        // Has to be set before the state changes, since OtherEnter reads it to decide what to
        // start.
        otherKind = OTHER_LONG_RANGE;
        Next(STATE_OTHER, false);
    } else {
        Next(Attack_TurnToTarget, true);
    }
    return true;
}

void LavaVorr::CheckChaseToMelee() {
    LavaVorrDescriptor* d = GetDescriptor();
    float range = d->StartMeleeRangeSq(&attackRequest);
    if (Is(CLIP_RUN)) {
        // A running enemy needs room to stop, so it commits to the melee earlier. Squares are
        // added here: a range of 100 and an extra of 50 give 10000 + 2500 = 12500, a reach of
        // about 112.
        range += d->extraRunStopDistance;
    }
    if (attackRequest.flatDistSq < range) {
        Next(OnScreen() && Tools_RollPercent(d->largeMeleeChance) ? Attack_MeleeLarge : Attack_Melee, true);
    }
}

void LavaVorr::SetStateAfterChase() {
    // Copied first, because leaving the chase runs Attack_ChaseExit, which resets nextChaseState
    // to -1.
    const int next = nextChaseState;
    if (bNextIsSubState) {
        SetLandSubState(next, true);
    } else {
        SetState(next, true);
    }
}

void LavaVorr::Attack_ChaseUpdate() {
    LavaVorrDescriptor* d = GetDescriptor();
    // True for one frame: Play changes the clip asked for, so the start clip no longer matches
    // afterwards.
    if (Finished(CLIP_RUN_START)) {
        Play(CLIP_RUN);
        ChaseHeadTowardsTarget(d->chaseMoveSpeed);
    }
    // The order sets the priority, as the last Next wins: melee beats ranged, ranged beats patrol,
    // and patrol beats the change to a run.
    if (bMoving) {
        CheckWalkToRun();
        CheckChaseToPatrol();
        CheckChaseToRanged();
        CheckChaseToMelee();
        if (GetCurrentAnim() && GetCurrentAnim() == d->baseAnims.Get(EnemyBaseAnims::RUN)) {
            Emit(GetPos(), R3(0.5f, 1.2f, 0.9f, 1.9f, 0.5f, 1.2f), R3(0.3f, 0.8f, 0.3f, 0.9f, 0.3f, 0.8f) * R(0.5f, 1.0f),
                 R(0.7f, 1.8f));
        }
    }
    // Tested again because a check above may have ended the movement in this same frame.
    if (bMoving) {
        return;
    }
    if (Is(CLIP_RUN)) {
        Play(CLIP_RUN_END);
    }
    if (Is(CLIP_RUN_END)) {
        // The speed drops at the clip's RunStop event, not at its start, so the enemy keeps moving
        // through the first part of the stop.
        if (EventActive(LavaVorrDescriptor::EV_RUN_STOP)) {
            moveSpeed = 0.0f;
        }
        if (Finished(CLIP_RUN_END)) {
            SetStateAfterChase();
        }
    } else if (Is(CLIP_WALK)) {
        // A walk has no stopping clip, so the change is immediate.
        SetStateAfterChase();
    }
}

// ---------------------------------------------------------------- Melee

void LavaVorr::Attack_MeleeEnter() {
    LavaVorrDescriptor* d = GetDescriptor();
    // The melee clip is played directly rather than through Play, so the old chase clip must not
    // go on counting as the one asked for.
    askedClip = CLIP_NONE;
    QEAnim* alt = d->namedAnims[LavaVorrDescriptor::MELEE_ALT];
    // A type without the second melee keeps to the first (an absent clip
    // would leave the melee waiting on the clip before it).
    const bool bFirst = QERand_Int(0, 100) > 50 || !alt;
    PlayAnim(bFirst ? d->baseAnims.Get(EnemyBaseAnims::MELEE) : alt);
    bLungeAllowed = true;
    SendAttackMsgToHero();
}

// ---------------------------------------------------------------- breath (Ranged)

void LavaVorr::SetupRangedAttack(QEVector3& dir, QEVector3& origin, QEVector3 offset) {
    Matrix m;
    if (pModel && refPoints[REF_ATTACK_HEAD] >= 0 && pModel->GetRefPointWorldMatrix(refPoints[REF_ATTACK_HEAD], &m)) {
        // The head point looks along its negative Z axis. The offset is added in world axes and
        // the sum is not brought back to length 1, so speeds multiplied by it come out slightly
        // off the tuned value.
        dir = -*m.ZAxis3() + offset;
        origin = *m.Translation3();
    } else {
        // No head point: straight ahead from the feet.
        dir = GetDir() + offset;
        origin = GetPos();
    }
    origin.y -= kHeadDrop;
    origin.z += kHeadAhead;
}

// Expects the direction before it is multiplied by the fire speed, as both the reach and the push
// are scaled from it here.
void LavaVorr::TestShortRangeAttackDamage(QEVector3& dir, QEVector3& origin) {
    LavaVorrDescriptor* d = GetDescriptor();
    QEProp* target = attack.pAttackTarget;
    if (!target) {
        return;
    }
    QEVector3 end = origin + dir * d->shortRangeAttackLength;
    // Levels the cylinder at the height of the origin, although the direction itself is tilted
    // upwards for the flames.
    end.y = origin.y;
    const QEVector3 centre = target->pModel ? target->pModel->GetWorldCentre() : PosOf(target, GetPos());
    // Every frame of the breath may hurt: the hero's invincibility after a
    // hurt is what spaces the blows.
    if (Tools_CylinderTest(origin, end, kBreathRadius, centre) > -1.0f) {
        HurtMessage m;
        m.Init(2, this, dir * d->shortRangeAttackDamageVel, false, HurtMessage::RUMBLE_STRONG, 1.0f, false, true);
        target->Message(&m);
    }
}

void LavaVorr::Attack_RangedEnter() {
    SendAttackMsgToHero();
    Play(Named(LavaVorrDescriptor::SHORT_ENTER));
}

// Runs enter, loop and exit in turn, each step waiting for the clip before it. With a missing
// clip, Finished is true at once and the chain still reaches its end.
void LavaVorr::Attack_RangedUpdate() {
    LavaVorrDescriptor* d = GetDescriptor();
    const int loop = Named(LavaVorrDescriptor::SHORT_LOOP);
    if (Finished(Named(LavaVorrDescriptor::SHORT_ENTER))) {
        Play(loop);
        shortLoopEnd = Now() + d->shortRangeAttackLoopTime;
    }
    if (Is(loop) && LoopEnded(loop, shortLoopEnd)) {
        Play(Named(LavaVorrDescriptor::SHORT_EXIT));
        loopMarker = -1;
        // The damage and the flames end as the exit clip begins, not when it finishes.
        bBreathingFire = false;
    }
    if (Finished(Named(LavaVorrDescriptor::SHORT_EXIT))) {
        SetState(STATE_ATTACK, true);
        // The attack state has been entered anew, so nothing more of this breath may run.
        return;
    }
    // Flames and damage start at the clip's own event, so the wind-up before it is harmless.
    if (EventActive(LavaVorrDescriptor::EV_FIRE_START)) {
        bBreathingFire = true;
    }
    if (bBreathingFire) {
        QEVector3 dir, origin;
        SetupRangedAttack(dir, origin, SHORT_RANGE_FIRE_DIR_OFFSET);
        TestShortRangeAttackDamage(dir, origin);
        // Scaled only after the damage test, which needs the unscaled direction.
        dir = dir * d->shortRangeAttackFireVel;
        Emit(origin, dir, R3(0.25f, 0.8f, 0.25f, 0.8f, 0.5f, 1.0f) * R(0.5f, 1.1f), R(1.3f, 1.6f));
    }
}

// Also covers a breath that was cut short: without the reset, the next looping attack would begin
// with an old loop count or with fire already on.
void LavaVorr::Attack_RangedExit() {
    StopMovement();
    movement.velocity.y = 0.0f;
    bBreathingFire = false;
    loopMarker = -1;
}

// ---------------------------------------------------------------- long range (Other)

void LavaVorr::OtherEnter() {
    // Each count added here is taken back in OtherExit, or in Deinit if the enemy is released
    // during the attack.
    if (otherKind == OTHER_LONG_RANGE) {
        longFSM.SetState(this, Ranged_Long, true);
        GetDescriptor()->longRangeAttackers++;
    }
}

void LavaVorr::OtherUpdate() { longFSM.Update(this); }

void LavaVorr::OtherExit() {
    if (otherKind == OTHER_LONG_RANGE) {
        LavaVorrDescriptor* d = GetDescriptor();
        // Held at 0, since a negative count would let in more attackers than the limit.
        d->longRangeAttackers = d->longRangeAttackers > 0 ? d->longRangeAttackers - 1 : 0;
    }
    longFSM.Exit(this);
}

void LavaVorr::Ranged_LongEnter() { Play(Named(LavaVorrDescriptor::LONG_ENTER)); }

// Same chain as the breath. While the loop lasts, each frame tries to throw a rock and shows
// flames at the head; the exit clip does neither.
void LavaVorr::Ranged_LongUpdate() {
    LavaVorrDescriptor* d = GetDescriptor();
    const int loop = Named(LavaVorrDescriptor::LONG_LOOP);
    if (Finished(Named(LavaVorrDescriptor::LONG_ENTER))) {
        Play(loop);
        longLoopEnd = Now() + d->longRangeAttackLoopTime;
        // Each attack begins again at the first rock of the type's pool.
        projectilesFired = 0;
    }
    if (Is(loop)) {
        FireLongRangeAttackProjectile();
        // The marker is reset below on success, so that the next attack measures its own loop.
        if (LoopEnded(loop, longLoopEnd)) {
            Play(Named(LavaVorrDescriptor::LONG_EXIT));
            loopMarker = -1;
        } else {
            QEVector3 dir, origin;
            SetupRangedAttack(dir, origin, LONG_RANGE_PROJECTILE_START_DIR_OFFSET);
            RandomiseRangeAttackDir(dir, LONG_RANGE_PROJECTILE_RAND_DIR);
            Emit(origin, dir * kLongFlameSpeed, R3(0.25f, 0.8f, 0.25f, 0.8f, 0.5f, 1.0f) * R(0.5f, 1.1f),
                 R(0.2f, 0.4f));
        }
    }
    if (Finished(Named(LavaVorrDescriptor::LONG_EXIT))) {
        SetState(STATE_ATTACK, true);
    }
}

void LavaVorr::Ranged_LongExit() {
    StopMovement();
    movement.velocity.y = 0.0f;
    loopMarker = -1;
}

// Each of x and y is limited to -1 to 1 after the draw: 0.95 plus 0.2 is held at 1. z stays as it
// was, so the length changes a little.
void LavaVorr::RandomiseRangeAttackDir(QEVector3& dir, QEVector3 range) {
    float x = dir.x + QERand_Float(-range.x, range.x);
    float y = dir.y + QERand_Float(-range.y, range.y);
    dir.x = x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x);
    dir.y = y < -1.0f ? -1.0f : (y > 1.0f ? 1.0f : y);
}

void LavaVorr::FireLongRangeAttackProjectile() {
    LavaVorrDescriptor* d = GetDescriptor();
    const float now = Now();
    // projectilesFired is also the index into the type's rocks, so this limit keeps the access
    // below inside the array.
    if (now < nextProjectile || projectilesFired >= MAX_PROJECTILES_PER_ATTACK) {
        return;
    }
    nextProjectile = now + d->timeBetweenProjectilesLR;
    QEVector3 dir, origin;
    SetupRangedAttack(dir, origin, LONG_RANGE_PROJECTILE_START_DIR_OFFSET);
    // The first rock keeps the exact direction of the head; the later ones scatter around it.
    if (projectilesFired > 0) {
        RandomiseRangeAttackDir(dir, LONG_RANGE_PROJECTILE_RAND_DIR);
    }
    dir = dir * d->longRangeAttackProjectileVel;
    // Kept as the game has it: the type's ten rocks are shared by all its
    // enemies and each attack starts again at the first; one still flying
    // is skipped and its turn counts as fired.
    Projectile* rock = (Projectile*)d->projectiles[projectilesFired];
    if (rock && rock->state != PROJECTILE_FIRE) {
        rock->StartFire(origin, dir, true, true);
        QEMessage on = {};
        on.id = PROPFLAG_MSG_FUNCTION_ON;
        rock->Message(&on);
    }
    projectilesFired++;
}

// ---------------------------------------------------------------- fire effects

void LavaVorr::Emit(const QEVector3& at, const QEVector3& velocity, const QEVector3& direction, float size) {
    // Without an emitter the effect is skipped; gameplay does not depend on it.
    if (LiquidFX* emitter = blob.GetEmitter()) {
        emitter->Emit(at, velocity, direction, size);
    }
}

void LavaVorr::HandleFireFXEvent() {
    // A ragdoll no longer follows its clips, so their events must not start fire.
    if (!animScript || RagDollActive()) {
        return;
    }
    // Both feet share the one blob. If both events are active in a frame, the left foot comes
    // second and its blob is the one that remains.
    for (int foot : {REF_FOOT_R, REF_FOOT_L}) {
        if (EventActive(foot == REF_FOOT_R ? LavaVorrDescriptor::EV_RIGHT_FOOT : LavaVorrDescriptor::EV_LEFT_FOOT)) {
            blob.StartBlob(RefPos(foot), R3(0.25f, 0.8f, 0.15f, 5.25f, 0.25f, 0.8f),
                           R3(0.2f, 0.3f, 0.2f, 0.5f, 0.25f, 0.35f) * R(0.6f, 1.0f), R(1.3f, 2.6f), 0.6f);
        }
    }
    // A jump starts a short blob at the enemy's position and adds a single burst at the right
    // foot, which does not repeat unless the event is active again.
    if (EventActive(LavaVorrDescriptor::EV_JUMP_UP)) {
        blob.StartBlob(GetPos(), R3(0.5f, 1.2f, 0.9f, 1.9f, 0.5f, 1.2f),
                       R3(0.3f, 0.8f, 0.3f, 0.9f, 0.3f, 0.8f) * R(0.5f, 1.0f), R(0.7f, 1.8f), 0.2f);
        Emit(RefPos(REF_FOOT_R), R3(0.5f, 1.2f, 0.5f, 1.5f, 0.5f, 1.2f),
             R3(0.3f, 0.8f, 0.3f, 0.9f, 0.3f, 0.8f) * R(0.5f, 1.0f), R(1.3f, 2.6f));
    }
    if (EventActive(LavaVorrDescriptor::EV_MOUTH_WIPE)) {
        Emit(RefPos(REF_HAND_R), R3(0.3f, 0.7f, 0.5f, 0.9f, 0.3f, 0.7f),
             R3(0.3f, 0.8f, 0.3f, 0.9f, 0.3f, 0.8f) * R(0.3f, 0.6f), R(0.5f, 1.0f));
    }
}

// The helpers tie each class to its descriptor type. Code that treats the descriptor as the
// derived type, as GetDescriptor's callers do, depends on this pairing.
QEPropDescriptor* LavaVorr_CreateDescriptor() { return ExDescriptorCreatorHelper<LavaVorr, LavaVorrDescriptor>::Create(); }
QEProp* LavaVorr_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<LavaVorr, LavaVorrDescriptor>::Create(descriptor);
}
QEPropDescriptor* LavaVorrProjectile_CreateDescriptor() {
    return ExDescriptorCreatorHelper<LavaVorrProjectile, LavaVorrProjectileDescriptor>::Create();
}
QEProp* LavaVorrProjectile_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<LavaVorrProjectile, LavaVorrProjectileDescriptor>::Create(descriptor);
}
