/*
 * Runs a critter that rests, turns and rolls between random points of its field until a weapon hit
 * sends it rolling away. Changes of direction go through TurnToDirection, which notes the state to
 * follow, aims the movement and enters the turn; the turn then hands over to the noted state,
 * which rolls toward the target already set. The field makes the critters in LoadDone and starts
 * them in Resolve. Its descriptor supplies the animations and movement settings that the states
 * read.
 */
#include "game/friends/critters/species/CSTumbleWeed.h"

#include "engine/core/QEHeap.h"
#include "engine/core/math/QERand.h"
#include "framework/PXMath.h"
#include "game/friends/critters/species/CSWalking.h"

namespace {

// A panic rolls as a roll does.
const PXStateMachine<CSTumbleWeed>::State fsmStates[] = {
    {&CSTumbleWeed::IdleEnter, nullptr, &CSTumbleWeed::IdleUpdate},
    {&CSTumbleWeed::RollEnter, nullptr, &CSTumbleWeed::RollUpdate},
    {&CSTumbleWeed::RollEnter, nullptr, &CSTumbleWeed::RunPanicUpdate},
    {&CSTumbleWeed::TurnEnter, nullptr, &CSTumbleWeed::TurnUpdate},
};

CSCritter* MakeTumbleWeed(CSCritterField* field) { return QE_NEW CSTumbleWeed(field); }

const float kTween = 0.2f;
// Stands for "no target given": CSWalking_AimTurn answers the zero vector with a fresh inner
// point. A real target at the exact origin can therefore not be passed.
const QEVector3 kNewPoint = {0.0f, 0.0f, 0.0f, 0.0f};

} // namespace

void CSCritterFieldTumbleWeedDescriptor::Init() {
    pIdleAnim = pRollAnim = nullptr;
    movementSettingsRoll.Init();
    movementSettingsTurn.Init();
    movementSettingsTurnInstantly.Init();
    CSCritterFieldDescriptor::Init();
}

bool CSCritterFieldTumbleWeedDescriptor::LoadLine(QEIniLine* line) {
    // The first loader that accepts the line ends the chain, so the base class has the first claim
    // on a key.
    return CSCritterFieldDescriptor::LoadLine(line) || movementSettingsRoll.LoadLine("movementSettingsRoll", line) ||
           movementSettingsTurn.LoadLine("movementSettingsTurn", line) ||
           movementSettingsTurnInstantly.LoadLine("movementSettingsTurnInstantly", line);
}

void CSCritterFieldTumbleWeedDescriptor::LoadDone() {
    CSCritterFieldDescriptor::LoadDone();
    pIdleAnim = FindAnim("idle");
    pRollAnim = FindAnim("roll");
}

void CSCritterFieldTumbleWeed::LoadDone() {
    CSCritterField::LoadDone();
    CreateCritters(MakeTumbleWeed);
}

// Tumbleweeds heed no obstacles: the field builds no lists.
void CSCritterFieldTumbleWeed::Resolve() {
    CSCritterField::Resolve();
    InitCritters();
}

void CSTumbleWeed::Init() {
    CSAnimatedCritter::Init();
    StartFacingRandomly(true);
    fsm.Init(fsmStates, this, nullptr);
    fsm.SetState(this, STATE_IDLE, true);
}

void CSTumbleWeed::Deinit() {
    fsm.Deinit(this);
    CSAnimatedCritter::Deinit();
}

void CSTumbleWeed::Update() {
    CSAnimatedCritter::Update();
    // The turn that leads into a panic still counts as STATE_TURN, so a further hit during it aims
    // again at a new point away from the hero.
    if (fsm.GetState() != STATE_RUN_PANIC && field->GetWeaponHit(this)) {
        TurnToDirection(STATE_RUN_PANIC, &Desc()->movementSettingsTurnInstantly,
                        field->GeneratePositionAwayFromHero(this, true, true));
        // The machine is not stepped in the frame of the hit; the turn gets its first update in
        // the next one.
        return;
    }
    fsm.Update(this);
}

void CSTumbleWeed::TurnToDirection(int next, CSCritterMovementSettings* block, const QEVector3& target) {
    // The next state and the target have to be set before the state change, because TurnEnter
    // reads both to decide whether a turn is needed at all.
    nextState = next;
    CSWalking_AimTurn(this, block, target);
    fsm.SetState(this, STATE_TURN);
}

void CSTumbleWeed::TurnToNewRoll() { TurnToDirection(STATE_ROLL, &Desc()->movementSettingsTurn, kNewPoint); }

void CSTumbleWeed::IdleEnter() { SetAnim(Desc()->pIdleAnim, false, kTween, 1.0f); }

void CSTumbleWeed::IdleUpdate() {
    if (!AnimFinished()) {
        return;
    }
    // Only a draw of zero ends the rest. Any other draw plays the idle animation again, and the
    // choice comes back when that has finished.
    if (QERand_Int(0, 2) != 0) {
        SetAnim(Desc()->pIdleAnim, true, kTween, 1.0f);
    } else {
        TurnToNewRoll();
    }
}

void CSTumbleWeed::RollEnter() {
    movement.SetSettings(&Desc()->movementSettingsRoll);
    SetAnim(Desc()->pRollAnim, false, kTween, 1.0f);
}

void CSTumbleWeed::RollUpdate() {
    if (!movement.Update(this, &matrix)) {
        return;
    }
    // Here a nonzero draw keeps the weed moving with another turn and roll; only zero brings it to
    // rest.
    if (QERand_Int(0, 4) != 0) {
        TurnToNewRoll();
    } else {
        fsm.SetState(this, STATE_IDLE);
    }
}

void CSTumbleWeed::RunPanicUpdate() {
    if (movement.Update(this, &matrix)) {
        // A panic ends in an ordinary turn and roll, not in the idle state.
        TurnToNewRoll();
    }
}

void CSTumbleWeed::TurnEnter() {
    // An angle of 0.05 either way lies inside the 0.1 limit and goes straight to the next state;
    // 0.2 is turned. The return keeps the turn's animation from being set once the state has
    // changed.
    if (CSWalking_TurnSkipped(GetTurnAngleToTarget())) {
        fsm.SetState(this, nextState);
        return;
    }
    SetAnim(Desc()->pRollAnim, false, 0.15f, 1.0f);
}

void CSTumbleWeed::TurnUpdate() {
    // The test also performs the frame's turning step on the matrix, so it must run just once per
    // update.
    if (CSWalking_TurnDone(this)) {
        fsm.SetState(this, nextState);
    }
}

QEPropDescriptor* CSCritterFieldTumbleWeed_CreateDescriptor() { return QE_NEW CSCritterFieldTumbleWeedDescriptor; }

QEProp* CSCritterFieldTumbleWeed_Create(QEPropDescriptor*) { return QE_NEW CSCritterFieldTumbleWeed; }
