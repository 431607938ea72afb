// The winged enemy's wake-up and its fixed attack rhythm.
#include "game/enemies/land/WingVorr.h"

#include "framework/PropFlags.h"
#include "game/flow/level/PropCreation.h"

const float WingVorr::kRetryTime = 3.8f;
const float WingVorr::kIdleRotSpeed = 150.0f;
const float WingVorr::kFarSq = 640000.0f;

typedef void (LandEnemy::*Handler)();
// Each row holds the enter, exit and update handlers in that order. Only the idle update is this
// class's own; the cast turns its member pointer into one of LandEnemy, which is valid because
// InitSubFSM binds the table to a WingVorr object.
const PXStateMachine<LandEnemy>::State WingVorr::wingSubStates[NUM_SUB_STATES] = {
    {&LandEnemy::Attack_ChaseEnter, &LandEnemy::Attack_ChaseExit, &LandEnemy::Attack_ChaseUpdate},
    {&LandEnemy::Attack_MeleeEnter, &LandEnemy::Attack_MeleeExit, &LandEnemy::Attack_MeleeUpdate},
    {&LandEnemy::Attack_MeleeLargeEnter, &LandEnemy::Attack_MeleeLargeExit, &LandEnemy::Attack_MeleeLargeUpdate},
    {&LandEnemy::Attack_RangedEnter, &LandEnemy::Attack_RangedExit, &LandEnemy::Attack_RangedUpdate},
    {&LandEnemy::Attack_IdleEnter, &LandEnemy::Attack_IdleExit, static_cast<Handler>(&WingVorr::Attack_IdleUpdate)},
    {&LandEnemy::Attack_MoveAroundEnter, &LandEnemy::Attack_MoveAroundExit, &LandEnemy::Attack_MoveAroundUpdate},
    {&LandEnemy::Attack_TurnToTargetEnter, &LandEnemy::Attack_TurnToTargetExit,
     &LandEnemy::Attack_TurnToTargetUpdate},
    {&LandEnemy::Attack_SpawnFromEnemyEnter, &LandEnemy::Attack_SpawnFromEnemyExit,
     &LandEnemy::Attack_SpawnFromEnemyUpdate},
    {&LandEnemy::Attack_SpawnEnemyLandEnter, &LandEnemy::Attack_SpawnEnemyLandExit,
     &LandEnemy::Attack_SpawnEnemyLandUpdate},
};

void WingVorr::InitSubFSM() { subFSM.Init(wingSubStates, this, nullptr); }

void WingVorr::Init() {
    LandEnemy::Init();
    InitSubFSM();
}

void WingVorr::Message(QEMessage* message) {
    // Handled here and not passed on, so the base class does not see this message.
    if (message->id == PROPFLAG_MSG_FUNCTION_ON) {
        SetState(STATE_ALERT, true);
        return;
    }
    LandEnemy::Message(message);
}

void WingVorr::Attack_IdleUpdate() {
    // The cooldown restarts whether or not MayAttack agreed, so a refusal also costs a 3.8 s wait
    // before the next try.
    if (noticeCooldown <= 0.0f) {
        if (MayAttack()) {
            AttackEnter();
        }
        // Its own rhythm, whatever the type's attackDelay.
        noticeCooldown = kRetryTime;
    }
    yawMode = CHARACTER_TURN_SMOOTH;
    turnRateSmooth = kIdleRotSpeed;
    // AttackEnter may have left the idle sub-state just above, so it is checked again before
    // anything new is chosen. A flat distance of 900 gives 810000, over the limit, and sends an
    // enemy that is not the main attacker moving around; 700 gives 490000 and replays idle.
    if (GetLandSubState() == Attack_Idle && AnimFinished()) {
        if (!IsMainAttacker() && attackRequest.flatDistSq > kFarSq) {
            SetLandSubState(Attack_MoveAround, false);
        } else {
            PlayBaseAnim(EnemyBaseAnims::IDLE, kBlend, 1.0f);
        }
    }
}

QEPropDescriptor* WingVorr_CreateDescriptor() { return ExDescriptorCreatorHelper<WingVorr, WingVorrDescriptor>::Create(); }
QEProp* WingVorr_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<WingVorr, WingVorrDescriptor>::Create(descriptor);
}
