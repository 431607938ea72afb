// State 4, "BreakAndTurn": after a long run the hero skids to a stop on a
// release (dust, then "SkidRecover"), stops short from a jog or walk, or
// turns round on the spot when the stick is pulled back half-way through
// the skid; then Move or Idle.
#pragma once

#include "engine/core/math/QEVector.h"
#include "game/flow/services/Tools.h"
#include "game/hero/ImmediateFSM.h"
#include "game/hero/ZuState.h"

class ZuBreakAndTurnState : public ZuState {
public:
    enum Sub { SUB_SKID = 0, SUB_RUN_STOP, SUB_JOG_WALK, SUB_TURN_RUN, SUB_DONE, NUM_SUBS };
    static const float kSkidTime;
    static const float kJogWalkTime;
    static const float kSkidSpeed; // faster than this skids, else the jog/walk stop

    void Init(Zu* zu) override;
    void Enter(QEMessage* msg) override;
    void Exit() override;
    void Update() override { breakMachine.Update(this); }
    void Transition() override;
    const char* GetStateInfo() override { return breakMachine.GetStateName(0); }

    // The stick points back against the skid.
    bool ShouldTurn();
    int GetSub() const { return breakMachine.GetState(); }

    void SkidEnter();
    void SkidUpdate();
    void RunStopEnter();
    void RunStopUpdate();
    void JogWalkEnter();
    void JogWalkUpdate();
    void TurnRunEnter();
    void TurnRunExit();
    void TurnRunUpdate();

    static ImmediateFSM<ZuBreakAndTurnState>::State states[NUM_SUBS];

    ImmediateFSM<ZuBreakAndTurnState> breakMachine;
    QEVector3 startVel = {};
    Tools_Timer stopTimer = {};
    f32 turnYaw = 0.0f;
    f32 startYaw = 0.0f;

private:
    void Desire(const QEVector3& v);
};
