// Tumbleweeds: they lie still, then roll from point to point of their
// field; they shy away from thrown weapons only, never from the hero or
// obstacles.
#pragma once

#include "framework/PXStateMachine.h"
#include "game/friends/critters/CSCritter.h"
#include "game/friends/critters/CSCritterField.h"

// Data that the tumbleweeds of a field share. Each movement block is read from ini lines that
// carry the member's own name as their key.
class CSCritterFieldTumbleWeedDescriptor : public CSCritterFieldDescriptor {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;

    QEAnim* pIdleAnim;
    QEAnim* pRollAnim;
    CSCritterMovementSettings movementSettingsRoll;
    CSCritterMovementSettings movementSettingsTurn;
    // Serves the turn that starts a panic; ordinary turns use movementSettingsTurn.
    CSCritterMovementSettings movementSettingsTurnInstantly;
};

class CSCritterFieldTumbleWeed : public CSCritterField {
public:
    void LoadDone() override;
    void Resolve() override;
};

class CSTumbleWeed : public CSAnimatedCritter {
public:
    // These values index the fsmStates table in the source file, so an entry added or moved here
    // needs the same change there.
    enum { STATE_IDLE, STATE_ROLL, STATE_RUN_PANIC, STATE_TURN };

    explicit CSTumbleWeed(CSCritterField* f) : CSAnimatedCritter(f) {}
    void Init() override;
    void Deinit() override;
    void Update() override;
    void SetState(int state) override { fsm.SetState(this, state); }
    int GetState() override { return fsm.GetState(); }

    QEVector3 GeneratePosition() { return GenerateInnerPosition(true); }
    void TurnToDirection(int next, CSCritterMovementSettings* block, const QEVector3& target);

    void IdleEnter();
    void IdleUpdate();
    void RollEnter();
    void RollUpdate();
    void RunPanicUpdate();
    void TurnEnter();
    void TurnUpdate();

    // The state that follows the turn, written by TurnToDirection. Entering STATE_TURN by way of
    // SetState alone would continue with whatever value was left here, at first 0, which is
    // STATE_IDLE.
    int nextState = 0;
    PXStateMachine<CSTumbleWeed> fsm;

private:
    // The cast is unchecked: a tumbleweed may only belong to a field whose descriptor is a
    // CSCritterFieldTumbleWeedDescriptor.
    CSCritterFieldTumbleWeedDescriptor* Desc() const {
        return static_cast<CSCritterFieldTumbleWeedDescriptor*>(GetFieldDescriptor());
    }
    void TurnToNewRoll();
};

QEPropDescriptor* CSCritterFieldTumbleWeed_CreateDescriptor();
QEProp* CSCritterFieldTumbleWeed_Create(QEPropDescriptor* descriptor);
