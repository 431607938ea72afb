// The crab's rise from the ground, its alternating melee and its turn.
#include "game/enemies/land/VorrCrab.h"

#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PropFlags.h"
#include "game/flow/level/PropCreation.h"

// Takes the crab through a one-time rise and then round a loop of alert, attack and alert again. A
// crab set to rise starts hidden; its first alert plays the rise, and the end of that alert marks
// it as shown. While the attack request stays active, each alert leads to the attack state, and
// each melee ends in a new alert. The melee switches between two clips, and a clip the type lacks
// counts as played, so the loop cannot hang on it.
const float VorrCrab::kTurnRotSpeed = 5.0f;

// ---------------------------------------------------------------- descriptor

void VorrCrabDescriptor::Init() {
    LandEnemyDescriptor::Init();
    attack01 = attack02 = arise = nullptr;
}

void VorrCrabDescriptor::LoadDone() {
    LandEnemyDescriptor::LoadDone();
    // Any of the three clips may stay null, for want of a script or of the name; code that waits
    // on one has to allow for that.
    attack01 = pAnimScript ? pAnimScript->GetAnim("Attack01") : nullptr;
    attack02 = pAnimScript ? pAnimScript->GetAnim("Attack02") : nullptr;
    arise = pAnimScript ? pAnimScript->GetAnim("Arise") : nullptr;
}

// ---------------------------------------------------------------- set-up

typedef void (LandEnemy::*Handler)();
#define CRAB(fn) static_cast<Handler>(&VorrCrab::fn)
// Only the melee's entry and update and the turn's update are the crab's own. Rows must keep the
// order of the sub-state values, since a row is found by its position.
const PXStateMachine<LandEnemy>::State VorrCrab::crabSubStates[NUM_SUB_STATES] = {
    {&LandEnemy::Attack_ChaseEnter, &LandEnemy::Attack_ChaseExit, &LandEnemy::Attack_ChaseUpdate},
    {CRAB(Attack_MeleeEnter), &LandEnemy::Attack_MeleeExit, CRAB(Attack_MeleeUpdate)},
    {&LandEnemy::Attack_MeleeLargeEnter, &LandEnemy::Attack_MeleeLargeExit, &LandEnemy::Attack_MeleeLargeUpdate},
    {&LandEnemy::Attack_RangedEnter, &LandEnemy::Attack_RangedExit, &LandEnemy::Attack_RangedUpdate},
    {&LandEnemy::Attack_IdleEnter, &LandEnemy::Attack_IdleExit, &LandEnemy::Attack_IdleUpdate},
    {&LandEnemy::Attack_MoveAroundEnter, &LandEnemy::Attack_MoveAroundExit, &LandEnemy::Attack_MoveAroundUpdate},
    {&LandEnemy::Attack_TurnToTargetEnter, &LandEnemy::Attack_TurnToTargetExit, CRAB(Attack_TurnToTargetUpdate)},
    {&LandEnemy::Attack_SpawnFromEnemyEnter, &LandEnemy::Attack_SpawnFromEnemyExit,
     &LandEnemy::Attack_SpawnFromEnemyUpdate},
    {&LandEnemy::Attack_SpawnEnemyLandEnter, &LandEnemy::Attack_SpawnEnemyLandExit,
     &LandEnemy::Attack_SpawnEnemyLandUpdate},
};
#undef CRAB

void VorrCrab::InitSubFSM() { subFSM.Init(crabSubStates, this, nullptr); }

void VorrCrab::Init() {
    LandEnemy::Init();
    // Follows the base's Init, so that the crab's table is the one in place afterwards.
    InitSubFSM();
    // False makes the first melee use attack02, the second attack01, the third attack02 again.
    bNextAttackFirst = false;
    bRiseFromGround = false;
    riseStage = RISE_SHOWN;
    pMeleeClip = nullptr;
}

bool VorrCrab::LoadLine(QEIniLine* line) {
    // The base has first pick of the keys; false at the end tells the caller that nobody knew the
    // line.
    if (LandEnemy::LoadLine(line)) {
        return true;
    }
    if (line->IsField("bRiseFromGround")) {
        line->AsBool(0, &bRiseFromGround);
        return true;
    }
    return false;
}

void VorrCrab::LoadDone() {
    LandEnemy::LoadDone();
    // The flag is known only once the type's lines are read, so the hidden stage cannot be set in
    // Init. Without the flag the stage stays at RISE_SHOWN.
    if (bRiseFromGround) {
        riseStage = RISE_HIDDEN;
    }
}

void VorrCrab::Draw() {
    // Holds back the drawing alone; the states must go on running, because an alert is what brings
    // a hidden crab up.
    if (IsShown()) {
        LandEnemy::Draw();
    }
}

void VorrCrab::Message(QEMessage* message) {
    // Forces the alert from whatever state the crab is in, which starts the rise if it is still
    // hidden. The ground enemy never sees this message.
    if (message->id == PROPFLAG_MSG_FUNCTION_ON) {
        SetState(STATE_ALERT, true);
        return;
    }
    LandEnemy::Message(message);
}

void VorrCrab::EnemyPostUpdate() {
    Enemy::EnemyPostUpdate();
    if (collision.HasHitFloor()) {
        // The floor record can be null even after a floor hit, hence the second test. Without a
        // floor this step leaves the tilt as it was.
        if (const QECollisionResult* floor = collision.floor.LastResult()) {
            UpdatePitchAndRollAccordingToFloorNormal(floor->normal, 0.5f, 9.0f);
        }
    }
}

// ---------------------------------------------------------------- Alert

void VorrCrab::AlertEnter() {
    // Only the hidden stage leads to the rise, and it is left at once, so later alerts take the
    // ordinary clip.
    if (bRiseFromGround && riseStage == RISE_HIDDEN) {
        riseStage = RISE_RISING;
        SetAnim(GetDescriptor()->arise, 0.0f, 1.0f, true);
    } else if (GetDescriptor()->baseAnims.Get(EnemyBaseAnims::ALERT)) {
        PlayBaseAnim(EnemyBaseAnims::ALERT, kBlend, 1.0f);
    }
    SetTargetPosPtr(&attackRequest.targetPos);
    yawMode = GetDescriptor()->bFaceDuringAlert ? CHARACTER_TURN_SMOOTH : CHARACTER_TURN_NONE;
}

void VorrCrab::AlertUpdate() {
    // A type without "Arise" would otherwise wait on the clip before it
    // for good (a looping idle never finishes): the missing rise is done.
    const bool bNoRise = riseStage == RISE_RISING && !GetDescriptor()->arise;
    if (bNoRise || AnimFinished()) {
        // Once risen it stays in sight for good, resets included.
        riseStage = RISE_SHOWN;
        // After a melee this is the way back into the attack; once the request has lapsed, the
        // crab goes idle instead.
        SetState(attackRequest.bActive ? STATE_ATTACK : STATE_IDLE, true);
    }
}

void VorrCrab::AlertExit() { StopMovement(); }

// ---------------------------------------------------------------- Melee, TurnToTarget

void VorrCrab::Attack_MeleeEnter() {
    VorrCrabDescriptor* d = GetDescriptor();
    pMeleeClip = bNextAttackFirst ? d->attack01 : d->attack02;
    PlayAnim(pMeleeClip);
    // Switched on entry, not on a hit, so a missed or missing attack still hands the next melee to
    // the other clip.
    bNextAttackFirst = !bNextAttackFirst;
    SendAttackIntent();
    bLungeAllowed = true;
    meleeRefPoint = -1;
}

void VorrCrab::Attack_MeleeUpdate() {
    VorrCrabDescriptor* d = GetDescriptor();
    const LandEnemyAttackPattern& pattern = d->attackPatternMelee;
    if (bLungeAllowed && pattern.HasLunge()) {
        const int frame = AnimFrame();
        if (frame >= pattern.lungeFirstFrame && frame <= pattern.lungeLastFrame) {
            // Here lungeSpeed is used directly as a velocity: 300 while facing (0.6, 0, 0.8) gives
            // 180 in x and 240 in z. The vertical part is left alone.
            const QEVector3 v = GetDir() * pattern.lungeSpeed;
            movement.velocity.x = v.x;
            movement.velocity.z = v.z;
        }
    }
    DampenSpeed();
    if (AttackEventActive() && CheckMeleeHitHero(pattern.hitPointCount, (int*)pattern.hitPoints)) {
        // A hit ends the forward push for the rest of the clip, but later frames with the attack
        // event are still tested for hits.
        bLungeAllowed = false;
        HurtHero(1.0f, false, d->bMeleeBlockable);
    }
    // A missing clip counts as played, as for the rise.
    if (!pMeleeClip || AnimFinished()) {
        noticeCooldown = d->attackDelay;
        // Lifts the block a hit has set, so that it does not outlast this melee.
        bLungeAllowed = true;
        // It re-alerts, then attacks again.
        SetState(STATE_ALERT, true);
    }
}

void VorrCrab::Attack_TurnToTargetUpdate() {
    SetTargetPosPtr(&attackRequest.targetPos);
    yawMode = CHARACTER_TURN_LINEAR;
    turnRateLinear = kTurnRotSpeed;
    if (AnimFinished()) {
        if (MayAttack()) {
            // Runs the attack's entry again directly, without leaving the super state. This is
            // asked only when the turn clip is over; a crab that may not attack then rests in the
            // attack idle.
            AttackEnter();
        } else {
            SetLandSubState(Attack_Idle, false);
        }
    }
}

QEPropDescriptor* VorrCrab_CreateDescriptor() { return ExDescriptorCreatorHelper<VorrCrab, VorrCrabDescriptor>::Create(); }
// Expects a descriptor from the function above, since the crab casts it to its own type unchecked.
QEProp* VorrCrab_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<VorrCrab, VorrCrabDescriptor>::Create(descriptor);
}
