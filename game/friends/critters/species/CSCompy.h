// Compies: small dinosaurs that idle and walk about their field, run from
// the hero, obstacles and weapons, and creep toward a hero who stands still
// inside their field, stopping short of him and creeping away when he
// moves.
#pragma once

#include "framework/PXStateMachine.h"
#include "game/friends/critters/CSCritter.h"
#include "game/friends/critters/CSCritterField.h"

class CSCritterFieldCompyDescriptor : public CSCritterFieldDescriptor {
public:
    enum { IDLE_ANIMS = 2 };
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;

    QEAnim* pIdleAnims[IDLE_ANIMS];
    QEAnim* pWalkAnim;
    QEAnim* pRunAnim;
    QEAnim* pTurnAnims[2];
    CSCritterMovementSettings movementSettingsWalk;
    CSCritterMovementSettings movementSettingsCreepToward;
    CSCritterMovementSettings movementSettingsRun;
    CSCritterMovementSettings movementSettingsTurn;
    CSCritterMovementSettings movementSettingsTurnInstantly;
    CSCritterMovementSettings movementSettingsTurnOnTheSpot;
};

class CSCritterFieldCompy : public CSCritterField {
public:
    void LoadDone() override;
    void Resolve() override;
};

class CSCompy : public CSAnimatedCritter {
public:
    enum { STATE_IDLE, STATE_WALK, STATE_RUN, STATE_CREEP_TOWARD, STATE_CREEP_IDLE, STATE_CREEP_AWAY, STATE_TURN };

    explicit CSCompy(CSCritterField* f) : CSAnimatedCritter(f) {}
    void Init() override;
    void Deinit() override;
    void Update() override;
    void SetState(int state) override { fsm.SetState(this, state); }
    int GetState() override { return fsm.GetState(); }

    QEVector3 GeneratePosition() { return GenerateInnerPosition(true); }
    void TurnToDirection(int next, CSCritterMovementSettings* block, const QEVector3& target);
    void SetRandomIdleAnim();
    bool IsRunning() const;
    int GetNextState() const { return nextState; }

    void IdleEnter();
    void IdleUpdate();
    void WalkEnter();
    void WalkUpdate();
    void RunEnter();
    void RunUpdate();
    void CreepTowardEnter();
    void CreepTowardUpdate();
    void CreepIdleUpdate();
    void CreepAwayUpdate();
    void TurnEnter();
    void TurnUpdate();
    // Leaving a run or a creep: no creeping for a while.
    void StartCreepDelay();

    float creepDelay = 0.0f;
    int nextState = 0;
    PXStateMachine<CSCompy> fsm;

private:
    CSCritterFieldCompyDescriptor* Desc() const {
        return static_cast<CSCritterFieldCompyDescriptor*>(GetFieldDescriptor());
    }
    void TurnToNewWalk() { TurnToDirection(STATE_WALK, &Desc()->movementSettingsTurn, QEVector(0.0f, 0.0f, 0.0f)); }
    void Walking(QEAnim* anim);
};

QEPropDescriptor* CSCritterFieldCompy_CreateDescriptor();
QEProp* CSCritterFieldCompy_Create(QEPropDescriptor* descriptor);
