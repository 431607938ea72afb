// The drop bear: its type and difficulty, the tree, the drop, the cuddle
// and the stick that frees the hero, the jump off, the leap and the climb.
#include "game/enemies/land/DropBear.h"

#include <cmath>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "game/actors/HurtMessage.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

const float kPi = 3.14159265f;
// Peak height of the drop bear's arcs, reached halfway; Arc applies it to both the leap and the
// jump off.
const float kArcHeight = 150.0f;
const float kJumpOffDistance = 500.0f;
const float kJumpOffSpeed = 100.0f;
const float kCollisionBackAt = 0.1f; // of the jump off
const float kLeapRate = 2.0f;        // a leap lasts half a second
// At 1.5 per second a full climb takes about 0.67 seconds, whatever its length, because progress
// is a fraction of the path.
const float kClimbRate = 1.5f;
const float kWiggleFactor = 0.04f;
const float kStickRest = 0.2f;
const float kRestSmoothing = 6.0f;
// One stick turn of half a circle a frame at 60 Hz reads as 1.
const float kWiggleScale = 0.16666f;

// What a bear in the tree, falling or on the head does not hear: bites,
// explosions, punches, 9, shoves, pushes, bite and boomerang target
// requests, look requests, 81, 82, collision queries, 131, boomerang hits,
// vehicle kills, ice, knocks, 185, area rings, aim requests, area queries,
// position requests, the clinging enemy's attach, activity queries, fire,
// "Electrocute" and "RockHitYou".
const int kIgnoredIds[] = {1,   2,   4,   9,   47,  48,  78,  79,  80,  81,  82,  130, 131, 141,
                           146, 153, 157, 185, 196, 197, 204, 205, 228, 229, 230, 318, 320};
const int kBiteId = 1;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

} // namespace

// Static, so every bear shares one stick angle. It is left alone while the stick rests, so the
// next push is measured from the last direction held.
float DropBear::lastStickAngle = 0.0f;

// ---------------------------------------------------------------- descriptor

const char* const DropBearDescriptor::kAnimKeys[NUM_ANIMS] = {
    "JumpAttackLaunchAnim", "JumpAttackFlyingAnim", "JumpAttackGrabAnim", "JumpAttackOffAnim", "DropFallAnim",
    "DropSplatAnim",        "CuddleAnim",           "JumpUpTreeAnim",     "JumpUpTreeLoopAnim",
};

void DropBearDescriptor::Init() {
    LandEnemyDescriptor::Init();
    for (int i = 0; i < NUM_ANIMS; i++) {
        animNames[i] = nullptr;
        anims[i] = nullptr;
    }
    // Holds the one bear of this type that is attacking. AlertEnter and Attack_RangedEnter refuse
    // to start while it is set, so any path that ends an attack has to clear it or the other bears
    // stay idle.
    pActiveBear = nullptr;
    // These defaults stand unless LoadLine finds the matching key.
    ddaModifier = 2;
    attempts = grabs = 0;
    damagePerCuddle = 1.0f;
}

// The base type gets the line first, and a line it takes is not looked at again here. The bear's
// own keys are then tried in turn until one matches.
bool DropBearDescriptor::LoadLine(QEIniLine* line) {
    if (LandEnemyDescriptor::LoadLine(line)) {
        return true;
    }
    for (int i = 0; i < NUM_ANIMS; i++) {
        if (line->LoadString(kAnimKeys[i], &animNames[i])) {
            return true;
        }
    }
    return line->LoadInt("ddaModifier", &ddaModifier) || line->LoadFloat("damagePerCuddle", &damagePerCuddle);
}

void DropBearDescriptor::LoadDone() {
    LandEnemyDescriptor::LoadDone();
    for (int i = 0; i < NUM_ANIMS; i++) {
        // A missing script or an unset name leaves null here, which Plays treats as not playing.
        anims[i] = pAnimScript && animNames[i] ? pAnimScript->GetAnim(animNames[i]) : nullptr;
    }
}

// Adapts the difficulty from how often attacks end in a grab. With ddaModifier 2, 3 grabs in 4
// attempts (0.75) add 2 to attackDelay and take 4 from rangedChance, while 1 in 4 does the
// reverse. Both results are clamped to their limits.
void DropBearDescriptor::UpdateBearDDA() {
    if (attempts < DDA_ATTEMPTS) {
        return;
    }
    float step = 0.0f;
    if ((float)grabs >= 0.75f * (float)attempts) {
        step = (float)ddaModifier;
    } else if ((float)grabs <= 0.25f * (float)attempts) {
        step = -(float)ddaModifier;
    } else {
        // Between the two thresholds the counters are kept, so the ratio goes on building over
        // more attempts until it leaves the middle band. They restart from zero after an
        // adjustment.
        return;
    }
    attackDelay = Clamp(attackDelay + step, ATTACK_DELAY_MIN, ATTACK_DELAY_MAX);
    rangedChance = (s32)Clamp((float)rangedChance - 2.0f * step, (float)RANGED_CHANCE_MIN, (float)RANGED_CHANCE_MAX);
    attempts = grabs = 0;
}

// ---------------------------------------------------------------- set-up

typedef void (LandEnemy::*Handler)();
// The table is typed for LandEnemy handlers, so the bear's own methods need this cast. It is valid
// because the machine runs them on a DropBear.
#define BEAR(fn) static_cast<Handler>(&DropBear::fn)
// Each row is enter, exit, update, so the nullptr in the last three rows means there is no exit
// handler. The rows must stay in the order of the sub-state numbers, since states are chosen by
// number.
const PXStateMachine<LandEnemy>::State DropBear::bearSubStates[NUM_BEAR_SUB_STATES] = {
    {&LandEnemy::Attack_ChaseEnter, &LandEnemy::Attack_ChaseExit, &LandEnemy::Attack_ChaseUpdate},
    {&LandEnemy::Attack_MeleeEnter, &LandEnemy::Attack_MeleeExit, &LandEnemy::Attack_MeleeUpdate},
    {&LandEnemy::Attack_MeleeLargeEnter, &LandEnemy::Attack_MeleeLargeExit, &LandEnemy::Attack_MeleeLargeUpdate},
    {BEAR(Attack_RangedEnter), BEAR(Attack_RangedExit), BEAR(Attack_RangedUpdate)},
    {&LandEnemy::Attack_IdleEnter, &LandEnemy::Attack_IdleExit, &LandEnemy::Attack_IdleUpdate},
    {&LandEnemy::Attack_MoveAroundEnter, &LandEnemy::Attack_MoveAroundExit, &LandEnemy::Attack_MoveAroundUpdate},
    {&LandEnemy::Attack_TurnToTargetEnter, &LandEnemy::Attack_TurnToTargetExit,
     &LandEnemy::Attack_TurnToTargetUpdate},
    {BEAR(CuddleEnter), nullptr, BEAR(CuddleUpdate)},
    {BEAR(JumpOffEnter), nullptr, BEAR(JumpOffUpdate)},
    {BEAR(UpTreeEnter), nullptr, BEAR(UpTreeUpdate)},
};
#undef BEAR

// Init calls this after LandEnemy::Init, so the bear's table is the one in place afterwards.
void DropBear::InitSubFSM() { subFSM.Init(bearSubStates, this, nullptr); }

void DropBear::Init() {
    LandEnemy::Init();
    InitSubFSM();
    leapTarget = climbTarget = moveStart = QEVector(0.0f, 0.0f, 0.0f);
    bCollisionHeldOff = bCuddling = false;
    mode = MODE_TREE;
    progress = yawOffset = wiggleRate = growlTimer = 0.0f;
    dropVoice = growlVoice = 0;
    bCuddleSoundOn = false;
    bJumpOffLanded = false;
    cuddleSound.Init(0.25f, 0.25f);
}

void DropBear::Deinit() {
    // Gives up the shared slot before the bear goes away, otherwise the descriptor would keep
    // pointing at it and block the other bears.
    ClearActive();
    LandEnemy::Deinit();
    bCuddleSoundOn = false;
    cuddleSound.player.Stop();
}

// Zero means no voice. The handle is zeroed even when the sound has already ended, so a stale
// handle is not tested again later.
static void StopVoice(int* voice) {
    if (*voice && PXSound_IsVoicePlaying(*voice)) {
        PXSound_Stop(voice);
    }
    *voice = 0;
}

static void ControlStick(bool bShow) {
    // Either HUD service may be unset, in which case nothing happens.
    void (*call)() = bShow ? gHudServices.HudControlStickShow : gHudServices.HudControlStickHide;
    if (call) {
        call();
    }
}

// Puts the bear back in its tree, hidden and without collision. Besides an ordinary reset, this is
// also how UpTreeUpdate ends a climb, so whatever a new drop relies on has to be restored here.
void DropBear::Reset() {
    LandEnemy::Reset();
    ClearActive();
    yawMode = CHARACTER_TURN_NONE;
    TellCameraDead(true);
    // In the tree nothing holds the bear up, so gravity stays off until AlertEnter starts the
    // drop.
    movement.gravity = 0.0f;
    movement.velocity = movement.acceleration = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    leapTarget = climbTarget = moveStart = QEVector(0.0f, 0.0f, 0.0f);
    // Has to come before the change to idle, because IdleEnter reads mode to decide whether to
    // switch collision off.
    mode = MODE_TREE;
    SetState(STATE_IDLE, true);
    HoldCollision(true);
    growlTimer = wiggleRate = progress = yawOffset = 0.0f;
    bCuddling = false;
    bJumpOffLanded = false;
    StopVoice(&dropVoice);
    StopVoice(&growlVoice);
    ControlStick(false);
    bCuddleSoundOn = false;
}

void DropBear::Enable() {
    Enemy::Enable();
    // Collision is left as the base set it only for a bear on the ground that is not holding it
    // off. The check follows the base call so that this decision has the last word.
    if (!(mode == MODE_GROUND && !bCollisionHeldOff)) {
        DisableCollision();
    }
}

void DropBear::Activate() {
    Enemy::Activate();
    if (!(mode == MODE_GROUND && !bCollisionHeldOff)) {
        DisableCollision();
    }
    // The enemy's activation takes every enemy off the lock-on dead list; a
    // bear in the tree or on the head stays on it.
    if (mode == MODE_TREE || bCuddling) {
        TellCameraDead(true);
    }
}

// ---------------------------------------------------------------- helpers

bool DropBear::TargetIsHeroOnFoot() const {
    const EnemyAttackRequestInfo& r = attackRequest;
    return r.bActive && r.bHero && !r.bRadizu && !r.bVehicle;
}

QEVector3 DropBear::HeroPos() const {
    // Prefers the live position of the attack target and falls back to the position in the attack
    // request when there is no target or it has no matrix.
    const QEProp* target = attack.pAttackTarget;
    return target && target->pLocalToWorld ? target->GetPos() : attackRequest.targetPos;
}

bool DropBear::Plays(int anim) const {
    QEAnim* a = GetDescriptor()->Get(anim);
    // The null test matters: without it, a missing animation would count as playing whenever the
    // current animation is null too.
    return a && GetCurrentAnim() == a;
}

void DropBear::ClearActive() {
    DropBearDescriptor* d = GetDescriptor();
    // Releases the slot only if this bear holds it, so it can be called from any exit path, even
    // repeatedly, without ending another bear's attack.
    if (d && d->pActiveBear == this) {
        d->pActiveBear = nullptr;
    }
}

void DropBear::RestoreGravity() { movement.gravity = movement.pDescriptor ? movement.pDescriptor->gravity : -980.0f; }

void DropBear::HoldCollision(bool bHold) {
    // The flag outlives the call: Enable and Activate read it to keep collision off. Plain
    // DisableCollision calls, as in IdleEnter and UpTreeEnter, do not change it.
    bCollisionHeldOff = bHold;
    if (bHold) {
        DisableCollision();
    } else {
        EnableCollision();
    }
}

void DropBear::SetYawOffsetToHero() {
    // Stores the bear's yaw relative to the attach matrix, which UpdateAttachment adds back. With
    // bear yaw 2.0 and matrix yaw 0.5 the offset is 1.5; when the matrix turns to 0.7, the bear
    // turns to 2.2.
    yawOffset = movement.rotation.y - PXMath_GetYaw((Matrix*)&attackRequest.matrix);
}

QEVector3 DropBear::Arc(const QEVector3& from, const QEVector3& to, float t) {
    // The added height is a parabola: 0 at t = 0, 112.5 at 0.25, 150 at 0.5 and 0 again at 1. Past
    // 1 it turns negative, -450 at 1.5, which carries a jump off on downwards until it hits
    // something.
    const float u = t - 0.5f;
    return Lerp(from, to, t) + QEVector(0.0f, kArcHeight * (1.0f - 4.0f * u * u), 0.0f);
}

// Pins the bear to the attach matrix for one frame, so it must run every frame of the cuddle.
// Pitch and roll come from the matrix axes, and yaw from the matrix plus yawOffset.
void DropBear::UpdateAttachment() {
    Matrix* m = (Matrix*)&attackRequest.matrix;
    const QEVector3 at = *m->Translation3();
    movement.rotation.x = PXMath_GetPitch(*m->ZAxis3());
    movement.rotation.z = PXMath_GetPitch(-*m->XAxis3());
    movement.rotation.y = PXMath_GetYaw(m) + yawOffset;
    movement.velocity = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    // Carried, not moved: no push-out against the head it sits on.
    collision.Teleport(at, 0.0f, 0);
    // Only x, y and z are replaced; the w already stored is kept.
    movement.position = QEVector(at, movement.position.w);
    UpdateModel();
}

void DropBear::HurtHero2(float damage, bool bExtra, bool bBlockable) {
    QEProp* target = attack.pAttackTarget;
    // Without a target there is neither damage nor a hit sound.
    if (!target) {
        return;
    }
    HurtMessage hurt;
    hurt.Init(0, this, QEVector(0.0f, 0.0f, 0.0f), true, HurtMessage::RUMBLE_STRONG, damage, false, bBlockable);
    hurt.bExtra = bExtra;
    target->Message(&hurt);
    PlayHeroHitSound(&hurt);
}

// Keeps a smoothed measure, from 0 to 1, of how fast the left stick is turned; CuddleUpdate lets
// go once it reaches FREE_RATE. Turning either way counts, since only the size of the angle change
// is used.
void DropBear::UpdateWiggleRate(float factor) {
    const float dt = gUpdateTimeDelta;
    // The rate divides by the frame time: a paused frame leaves it alone.
    if (dt <= 0.0f) {
        return;
    }
    float x = 0.0f, y = 0.0f;
    if (const PXInput* input = PXInput::GetCurrentInput()) {
        x = input->leftStickX;
        y = input->leftStickY;
    }
    // Both axes must be inside the rest zone. The rate then decays towards zero instead of
    // dropping at once, so a brief pause does not lose all progress.
    if (std::fabs(x) < kStickRest && std::fabs(y) < kStickRest) {
        wiggleRate = PXMath_Smooth(wiggleRate, 0.0f, kRestSmoothing, dt);
        return;
    }
    // With x first, the angle is zero when the stick points along positive y. Only differences
    // matter, so the choice of zero has no effect.
    const float angle = std::atan2(x, y);
    const float d = PXMath_GetSmallestAngle(lastStickAngle, angle);
    lastStickAngle = angle;
    // Kept as the game has it: at 60 Hz a steady rate of 0.9 needs about
    // 2.7 stick turns a second; a 3 Hz flick reaches it in 42 frames.
    wiggleRate = Clamp(wiggleRate + factor * ((kWiggleScale / dt) * std::fabs(d) / kPi - wiggleRate), 0.0f, 1.0f);
}

// ---------------------------------------------------------------- frame

void DropBear::Update() {
    LandEnemy::Update();
    QEVector3 at = GetPos();
    // Called every frame, also with the flag off, so the fader can follow the flag in both
    // directions. It uses the position after the base update.
    cuddleSound.Update(SND_CUDDLE, true, bCuddleSoundOn, this, &at, 0, -1);
}

void DropBear::Draw() {
    if (mode == MODE_TREE) {
        return;
    }
    BaseHeroInterface* hero = gb.pHeroInterface;
    // On the head the bear would sit right at a first person camera, so it is not drawn there.
    if (bCuddling && hero && hero->IsInFirstPerson()) {
        return;
    }
    LandEnemy::Draw();
}

bool DropBear::Ignores(int id) const {
    for (int ignored : kIgnoredIds) {
        if (id == ignored) {
            return true;
        }
    }
    return false;
}

void DropBear::Message(QEMessage* message) {
    // CuddleUpdate starts the jump off when the hero bites. Dropping bites during that sub-state
    // keeps the bite that freed the hero from also striking the bear.
    if (message->id == kBiteId && GetState() == STATE_ATTACK && GetLandSubState() == Attack_JumpOff) {
        return;
    }
    // The cuddle needs its own test because mode is already MODE_GROUND while the bear is on the
    // head.
    if ((mode != MODE_GROUND || bCuddling) && Ignores(message->id)) {
        return;
    }
    cuddleSound.player.Message(message);
    LandEnemy::Message(message);
}

void DropBear::EnemyPostUpdate() {
    Enemy::EnemyPostUpdate();
    if (collision.HasHitFloor() && GetState() != STATE_OTHER) {
        // The last result can be null even when a floor hit is reported, so it is checked before
        // its normal is used.
        if (const QECollisionResult* floor = collision.floor.LastResult()) {
            UpdatePitchAndRollAccordingToFloorNormal(floor->normal, 0.5f, 100.0f);
        }
    }
}

void DropBear::DeathEnter() {
    // Death can interrupt a cuddle, so the stick prompt, the sound and the shared slot are
    // released here rather than by the jump off.
    ControlStick(false);
    bCuddleSoundOn = false;
    Enemy::DeathEnter();
    bCuddling = false;
    ClearActive();
}

// ---------------------------------------------------------------- tree, drop

void DropBear::IdleEnter() {
    Enemy::IdleEnter();
    if (mode == MODE_TREE) {
        DisableCollision();
    }
}

void DropBear::AlertEnter() {
    // A bear on the ground uses the ordinary alert. One that is already dropping does nothing, so
    // a drop in progress is not restarted.
    if (mode == MODE_GROUND) {
        Enemy::AlertEnter();
        return;
    }
    if (mode != MODE_TREE) {
        return;
    }
    if (!growlVoice || !PXSound_IsVoicePlaying(growlVoice)) {
        // The timer loses one frame's time per alert entry, not per frame of play. Reset leaves it
        // at zero, so the first alert growls at once, and later growls wait a random 1 to 1.5 on
        // the timer.
        growlTimer -= gUpdateTimeDelta;
        if (growlTimer <= 0.0f) {
            QEVector3 at = GetPos();
            growlVoice = PXSound_Play3d(SND_GROWL, &at);
            growlTimer = QERand_Float(1.0f, 1.5f);
        }
    }
    DropBearDescriptor* d = GetDescriptor();
    if (!(attackRequest.distSq < DROP_RANGE * DROP_RANGE) || !TargetIsHeroOnFoot() || d->pActiveBear) {
        // Stays in the tree and tries again at its next alert.
        SetState(STATE_IDLE, true);
        return;
    }
    // Claimed once all conditions have passed; from here on other bears of this type cannot drop
    // or leap.
    d->pActiveBear = this;
    StopVoice(&growlVoice);
    QEVector3 at = GetPos();
    dropVoice = PXSound_Play3d(SND_DROP, &at);
    mode = MODE_DROPPING;
    TellCameraDead(false);
    d->attempts++;
    d->UpdateBearDDA();
    HoldCollision(true);
    // The fall starts straight above the hero, not at the tree, and the bear becomes visible
    // because mode is no longer MODE_TREE.
    moveStart = HeroPos() + QEVector(0.0f, DROP_HEIGHT, 0.0f);
    TeleportPos(moveStart, nullptr);
    SetTargetPosPtr(&attackRequest.targetPos);
    PlayBear(DropBearDescriptor::DROP_FALL);
    RestoreGravity();
    progress = yawOffset = 0.0f;
}

void DropBear::AlertUpdate() {
    if (mode != MODE_DROPPING) {
        yawMode = Plays(DropBearDescriptor::DROP_SPLAT) ? CHARACTER_TURN_NONE : CHARACTER_TURN_LINEAR;
        Enemy::AlertUpdate();
        return;
    }
    const QEVector3 hero = HeroPos();
    const QEVector3 tree = movement.startPosition.ToVector3();
    // While the hero is within DROP_RANGE of the tree, the bear's x and z are set to the hero's
    // each frame and only its height is its own. Once the hero gets out of that range, the bear
    // falls straight down from where it was and can miss.
    if ((hero - tree).MagSquared() < DROP_RANGE * DROP_RANGE) {
        TeleportPos(QEVector(hero.x, GetPos().y, hero.z), nullptr);
    }
    DropBearDescriptor* d = GetDescriptor();
    if ((GetPos() - hero).MagSquared() < GRAB_RANGE * GRAB_RANGE) {
        mode = MODE_GROUND;
        movement.gravity = 0.0f;
        movement.velocity = movement.acceleration = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
        PlaySound(SND_GRAB);
        UpdateAttachment();
        // The cuddle is a sub-state of attack, so the main state must be entered before the
        // sub-state is set.
        SetState(STATE_ATTACK, true);
        SetYawOffsetToHero();
        PlayBear(DropBearDescriptor::CUDDLE);
        d->grabs++;
        d->UpdateBearDDA();
        SetLandSubState(Attack_Cuddle, true);
    } else if (!collision.HasHitFloor()) {
        if (AnimFinished()) {
            PlayBear(DropBearDescriptor::DROP_FALL);
        }
    } else {
        // Landed beside the hero: it stays alert on the ground.
        yawMode = CHARACTER_TURN_NONE;
        // A missed drop frees the slot without adding to grabs, so the attempt weighs as a failure
        // in UpdateBearDDA.
        ClearActive();
        PlayBear(DropBearDescriptor::DROP_SPLAT);
        StopVoice(&dropVoice);
        mode = MODE_GROUND;
        HoldCollision(false);
    }
}

// ---------------------------------------------------------------- cuddle, jump off

void DropBear::CuddleEnter() {
    movement.gravity = 0.0f;
    TellCameraDead(true);
    DropBearDescriptor* d = GetDescriptor();
    d->grabs++;
    d->UpdateBearDDA();
    PlayBear(DropBearDescriptor::CUDDLE);
    UpdateAttachment();
    // From here Message filters hits, Draw checks for first person and CuddleUpdate may deal
    // damage. JumpOffEnter turns the flag off again.
    bCuddling = true;
    yawMode = CHARACTER_TURN_LINEAR;
}

void DropBear::CuddleUpdate() {
    UpdateAttachment();
    ControlStick(true);
    bCuddleSoundOn = true;
    if (QEProp* target = attack.pAttackTarget) {
        target->SimpleMessage(MSG_CUDDLED);
    }
    BaseHeroInterface* hero = gb.pHeroInterface;
    // Each way out ends this frame's cuddle: the jump off takes over.
    if (bCuddling && hero && hero->IsBiting()) {
        SetLandSubState(Attack_JumpOff, true);
        return;
    }
    // Damage lands once per finished run of the cuddle animation, so the animation's length sets
    // the pace. If the attack request is no longer active, the bear leaves instead of hurting.
    if (AnimFinished()) {
        PlayBear(DropBearDescriptor::CUDDLE);
        if (bCuddling) {
            if (!attackRequest.bActive) {
                SetLandSubState(Attack_JumpOff, true);
                return;
            }
            HurtHero2(GetDescriptor()->damagePerCuddle, false, false);
        }
    }
    UpdateWiggleRate(kWiggleFactor);
    // Without a hero to sit on there is nothing to hold.
    const bool bHolds = hero && wiggleRate < FREE_RATE && hero->GetCurrentHealth() != 0 && !hero->IsInWater();
    if (!bHolds) {
        SetLandSubState(Attack_JumpOff, true);
        // Cleared so that the effort spent here does not count towards the next cuddle.
        wiggleRate = 0.0f;
    }
}

void DropBear::JumpOffEnter() {
    PlayBear(DropBearDescriptor::JUMP_GRAB, -1.0f);
    bCuddling = false;
    bJumpOffLanded = false;
    progress = 0.0f;
    moveStart = GetPos();
    // Aims 500 units behind the bear's facing, at the hero's height.
    climbTarget = moveStart - GetDir() * kJumpOffDistance;
    climbTarget.y = HeroPos().y;
    moveSpeed = kJumpOffSpeed;
    HoldCollision(true);
    ControlStick(false);
    bCuddleSoundOn = false;
}

void DropBear::JumpOffUpdate() {
    if (!bJumpOffLanded) {
        progress += gUpdateTimeDelta;
        TeleportPos(Arc(moveStart, climbTarget, progress), nullptr);
        // At progress 0.1 the bear is a tenth of a second into the jump, some 50 units back and 54
        // units up along the arc. Turning collision on sooner would have it collide with the head
        // it is leaving.
        if (progress >= kCollisionBackAt && bCollisionHeldOff) {
            HoldCollision(false);
        }
    }
    // The first contact stops the arc and plays the landing. Later frames wait for that animation
    // to finish before going to Attack_Idle.
    if (collision.HasHitFloor() || collision.HasHitWall()) {
        ClearActive();
        TellCameraDead(false);
        RestoreGravity();
        HoldCollision(false);
        if (!bJumpOffLanded) {
            bJumpOffLanded = true;
            PlayBear(DropBearDescriptor::JUMP_OFF);
        } else if (AnimFinished()) {
            SetLandSubState(Attack_Idle, true);
        }
    } else if (AnimFinished()) {
        PlayBear(DropBearDescriptor::JUMP_FLYING, -1.0f);
    }
}

// ---------------------------------------------------------------- leap

void DropBear::Attack_RangedEnter() {
    DropBearDescriptor* d = GetDescriptor();
    // Refuses before anything is claimed or counted, so a failed start leaves the slot and the
    // attempts untouched.
    if (!collision.HasHitFloor() || !TargetIsHeroOnFoot() || d->pActiveBear) {
        SetLandSubState(Attack_Idle, true);
        return;
    }
    d->pActiveBear = this;
    LandEnemy::Attack_RangedEnter();
    PlayBear(DropBearDescriptor::JUMP_LAUNCH);
    leapTarget = HeroPos();
    d->attempts++;
    d->UpdateBearDDA();
    // The arc places the bear each frame, so gravity would only work against it.
    movement.gravity = 0.0f;
    moveStart = GetPos();
    HoldCollision(true);
    progress = 0.0f;
}

void DropBear::Attack_RangedUpdate() {
    progress += kLeapRate * gUpdateTimeDelta;
    const QEVector3 hero = HeroPos();
    // The bear steers for the moving hero as long as he stays within DROP_RANGE of where he stood
    // at take-off. If he gets farther away, or the bear is already near that spot, it flies to the
    // original point instead.
    const bool bFollow = (hero - leapTarget).MagSquared() < DROP_RANGE * DROP_RANGE &&
                         !((GetPos() - leapTarget).MagSquared() < GRAB_RANGE * GRAB_RANGE);
    TeleportPos(Arc(moveStart, bFollow ? hero : leapTarget, progress), nullptr);
    if ((GetPos() - HeadPos()).MagSquared() < GRAB_RANGE * GRAB_RANGE) {
        PlaySound(SND_GRAB);
        HoldCollision(true);
        // Must come before UpdateAttachment, which overwrites the bear's yaw. In the other order
        // the old offset would simply be read back and the facing at the grab lost.
        SetYawOffsetToHero();
        UpdateAttachment();
        mode = MODE_GROUND;
        SetLandSubState(Attack_Cuddle, true);
    } else if (!collision.HasHitFloor() && !collision.HasHitWall() && progress < 1.0f) {
        if (AnimFinished()) {
            PlayBear(DropBearDescriptor::JUMP_FLYING);
        }
    } else {
        ClearActive();
        RestoreGravity();
        HoldCollision(false);
        mode = MODE_GROUND;
        SetLandSubState(Attack_Idle, true);
    }
}

void DropBear::Attack_RangedExit() {
    progress = 0.0f;
    // Gravity was off for the arc. A leap that ends in a cuddle needs it off again, which
    // CuddleEnter sees to.
    RestoreGravity();
}

// ---------------------------------------------------------------- climb

void DropBear::PatrolUpdate() {
    Enemy::PatrolUpdate();
    // During patrol, progress is a timer in seconds rather than a fraction of a path.
    progress += gUpdateTimeDelta;
    // The base update may have ended the patrol, and a climb must not be started from idle.
    if (GetState() == STATE_IDLE) {
        return;
    }
    const QEVector3 tree = movement.startPosition.ToVector3();
    if (progress >= CLIMB_CHECK_TIME && (GetPos() - tree).MagSquared() < DROP_RANGE * DROP_RANGE &&
        QERand_Int(0, 100) < CLIMB_CHANCE) {
        SetState(STATE_ATTACK, true);
        SetLandSubState(Attack_UpTree, true);
    } else if (progress > CLIMB_CHECK_TIME) {
        // After a failed roll, or too far from the tree, the timer starts over, so the next try
        // waits another CLIMB_CHECK_TIME.
        progress = 0.0f;
    }
}

void DropBear::UpTreeEnter() {
    progress = 0.0f;
    moveStart = GetPos();
    // The climb ends DROP_HEIGHT above the start position, where Reset takes over.
    climbTarget = movement.startPosition.ToVector3() + QEVector(0.0f, DROP_HEIGHT, 0.0f);
    DisableCollision();
    PlayBear(DropBearDescriptor::UP_TREE);
    ClearActive();
}

void DropBear::UpTreeUpdate() {
    progress += kClimbRate * gUpdateTimeDelta;
    TeleportPos(Lerp(moveStart, climbTarget, progress), nullptr);
    // A climb pushed aside by the tree's own rock ends at its full length
    // rather than flying on past it.
    if ((GetPos() - climbTarget).MagSquared() < GRAB_RANGE * GRAB_RANGE || progress >= 1.0f) {
        Reset();
    } else if (AnimFinished()) {
        PlayBear(DropBearDescriptor::UP_TREE_LOOP);
    }
}

QEPropDescriptor* DropBear_CreateDescriptor() {
    return ExDescriptorCreatorHelper<DropBear, DropBearDescriptor>::Create();
}
// The descriptor must be one made by DropBear_CreateDescriptor, because the bear reads
// DropBearDescriptor members from it.
QEProp* DropBear_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<DropBear, DropBearDescriptor>::Create(descriptor);
}
