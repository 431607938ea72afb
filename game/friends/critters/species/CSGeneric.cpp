/*
 * Runs a field of plain walking critters that idle, wander and panic. Each update first looks for
 * a near obstacle, a near hero or a weapon hit, and a reaction replaces the current state's update
 * for that frame. Walks and panic runs both begin with the turn state, which holds the follow-up
 * state while the critter swings round to the target it has been aimed at. Reaching the end of a
 * run leads back to wandering.
 */
#include "game/friends/critters/species/CSGeneric.h"

#include <initializer_list>

#include "engine/core/QEHeap.h"
#include "engine/core/math/QERand.h"
#include "framework/PXMath.h"
#include "game/friends/critters/species/CSWalking.h"

namespace {

// Rows are enter, exit and update, looked up by state number, so a new state must be added at the
// matching place in the enum.
const PXStateMachine<CSGeneric>::State fsmStates[] = {
    {&CSGeneric::IdleEnter, nullptr, &CSGeneric::IdleUpdate},
    {&CSGeneric::WalkEnter, nullptr, &CSGeneric::WalkUpdate},
    {&CSGeneric::RunPanicEnter, nullptr, &CSGeneric::RunPanicUpdate},
    {&CSGeneric::TurnEnter, nullptr, &CSGeneric::TurnUpdate},
};

CSCritter* MakeGeneric(CSCritterField* field) { return QE_NEW CSGeneric(field); }

const float kTween = 0.2f;
const QEVector3 kNewPoint = {0.0f, 0.0f, 0.0f, 0.0f};

} // namespace

void CSCritterFieldGenericDescriptor::Init() {
    pWalkAnim = pRunAnim = nullptr;
    for (QEAnim*& a : pIdleAnims) {
        a = nullptr;
    }
    // The blocks get their defaults before any line is read, so a type may leave some of them out
    // of its data.
    for (CSCritterMovementSettings* s :
         {&movementSettingsWalk, &movementSettingsRun, &movementSettingsTurn, &movementSettingsTurnInstantly}) {
        s->Init();
    }
    CSCritterFieldDescriptor::Init();
}

bool CSCritterFieldGenericDescriptor::LoadLine(QEIniLine* line) {
    return CSCritterFieldDescriptor::LoadLine(line) || movementSettingsWalk.LoadLine("movementSettingsWalk", line) ||
           movementSettingsRun.LoadLine("movementSettingsRun", line) ||
           movementSettingsTurn.LoadLine("movementSettingsTurn", line) ||
           movementSettingsTurnInstantly.LoadLine("movementSettingsTurnInstantly", line);
}

void CSCritterFieldGenericDescriptor::LoadDone() {
    CSCritterFieldDescriptor::LoadDone();
    pWalkAnim = FindAnim("walk");
    pRunAnim = FindAnim("run");
    pIdleAnims[0] = FindAnim("idle01");
    pIdleAnims[1] = FindAnim("idle02");
    pIdleAnims[2] = FindAnim("idle03");
}

// Critters are only created here; they are initialised in Resolve, after the base class has
// resolved the field.
void CSCritterFieldGeneric::LoadDone() {
    CSCritterField::LoadDone();
    CreateCritters(MakeGeneric);
}

void CSCritterFieldGeneric::Resolve() {
    CSCritterField::Resolve();
    InitCritters();
    collision.InitObstacles();
}

void CSGeneric::Init() {
    CSAnimatedCritter::Init();
    StartFacingRandomly(true);
    fsm.Init(fsmStates, this, nullptr);
    // An even draw between walking off at once and idling first. Both need the state machine
    // initialised above.
    if (QERand_Int(0, 2) != 0) {
        TurnToDirection(STATE_WALK, &Desc()->movementSettingsTurnInstantly, kNewPoint);
    } else {
        fsm.SetState(this, STATE_IDLE, true);
    }
}

void CSGeneric::Deinit() {
    fsm.Deinit(this);
    CSAnimatedCritter::Deinit();
}

// Every panic uses the instant turn block, while TurnToNewWalk uses the ordinary one.
void CSGeneric::Panic(const QEVector3& target) {
    TurnToDirection(STATE_RUN_PANIC, &Desc()->movementSettingsTurnInstantly, target);
}

void CSGeneric::Update() {
    CSAnimatedCritter::Update();
    const int s = fsm.GetState();
    // Includes the turn that precedes a run, so that a threat which stays near doesn't restart the
    // turn each frame.
    const bool bRunning = s == STATE_RUN_PANIC || (s == STATE_TURN && nextState == STATE_RUN_PANIC);
    CSCritterCollision* collision = field->GetCollision();
    if (!bRunning) {
        CSObstacle* obstacle = nullptr;
        if (collision->IsReactionInducingObstacleNear(this, &obstacle)) {
            Panic(collision->GeneratePositionAwayFromObstacle(this, obstacle, true, true));
            return;
        }
        if (field->IsReactionInducingHeroNear(this)) {
            Panic(field->GeneratePositionAwayFromHero(this, true, true));
            return;
        }
    }
    // This test looks at the run state alone, so a hit during the turn before a run aims the
    // critter afresh, away from the hero.
    if (fsm.GetState() != STATE_RUN_PANIC && field->GetWeaponHit(this)) {
        Panic(field->GeneratePositionAwayFromHero(this, true, true));
        return;
    }
    fsm.Update(this);
}

// The follow-up state and the aim come before the state change, since TurnEnter uses both
// immediately.
void CSGeneric::TurnToDirection(int next, CSCritterMovementSettings* block, const QEVector3& target) {
    nextState = next;
    CSWalking_AimTurn(this, block, target);
    fsm.SetState(this, STATE_TURN);
}

void CSGeneric::TurnToNewWalk() { TurnToDirection(STATE_WALK, &Desc()->movementSettingsTurn, kNewPoint); }

void CSGeneric::SetRandomIdleAnim() {
    SetAnim(Desc()->pIdleAnims[QERand_Int(0, CSCritterFieldGenericDescriptor::IDLE_ANIMS)], false, kTween, 1.0f);
}

void CSGeneric::IdleEnter() { SetRandomIdleAnim(); }

// Idle animations play to their end before anything is decided; then half the time another is
// drawn, possibly the same one, and otherwise the critter walks.
void CSGeneric::IdleUpdate() {
    if (!AnimFinished()) {
        return;
    }
    if (QERand_Int(0, 2) != 0) {
        SetRandomIdleAnim();
    } else {
        TurnToNewWalk();
    }
}

// The target was set when the turn was aimed, so only the steering block and animation change
// here.
void CSGeneric::WalkEnter() {
    movement.SetSettings(&Desc()->movementSettingsWalk);
    SetAnim(Desc()->pWalkAnim, false, kTween, 1.0f);
}

void CSGeneric::WalkUpdate() {
    if (!movement.Update(this, &matrix)) {
        return;
    }
    // Of the draws 0 to 3 only 0 leads to idling, so on average a critter makes four walks between
    // rests.
    if (QERand_Int(0, 4) != 0) {
        TurnToNewWalk();
    } else {
        fsm.SetState(this, STATE_IDLE);
    }
}

void CSGeneric::RunPanicEnter() {
    movement.SetSettings(&Desc()->movementSettingsRun);
    SetAnim(Desc()->pRunAnim, false, kTween, 1.0f);
}

// The critter heads for a new point without resting, and as it no longer counts as running, a
// threat still near sets it off again.
void CSGeneric::RunPanicUpdate() {
    if (movement.Update(this, &matrix)) {
        TurnToNewWalk();
    }
}

void CSGeneric::TurnEnter() {
    // With no turn needed the follow-up state starts at once, and the return keeps its animation
    // from being overwritten below.
    if (CSWalking_TurnSkipped(GetTurnAngleToTarget())) {
        fsm.SetState(this, nextState);
        return;
    }
    // A type without a walk animation turns with its run instead.
    SetAnim(Desc()->pWalkAnim ? Desc()->pWalkAnim : Desc()->pRunAnim, false, 0.15f, 1.0f);
}

void CSGeneric::TurnUpdate() {
    if (CSWalking_TurnDone(this)) {
        fsm.SetState(this, nextState);
    }
}

QEPropDescriptor* CSCritterFieldGeneric_CreateDescriptor() { return QE_NEW CSCritterFieldGenericDescriptor; }

QEProp* CSCritterFieldGeneric_Create(QEPropDescriptor*) { return QE_NEW CSCritterFieldGeneric; }
