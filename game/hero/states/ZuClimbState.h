// State 16, "Climb": the hero on a wall. It grabs a ledge and hangs from it,
// pulls up over it, climbs about a climbable surface (up, down, sideways)
// kept on it at its edges, pulls up over its top, pushes off or jumps off
// the wall, and lets go. Ten sub-states run it; the state itself only
// leaves for Idle, Fall or water once they say climbing is over.
#pragma once

#include "engine/core/math/QEVector.h"
#include "game/hero/ImmediateFSM.h"
#include "game/hero/ZuState.h"

class ZuClimbState : public ZuState {
public:
    enum Sub {
        SUB_FINISHED = 0,
        SUB_FINISHED_WALL_JUMP,
        SUB_GRAB,
        SUB_HANG,
        SUB_PULL,
        SUB_JUMP,
        SUB_CLIMB,
        SUB_STEP_DOWN,
        SUB_PUSH_OFF,
        SUB_JUMP_OFF,
        NUM_SUBS,
        SUB_NONE = NUM_SUBS, // lastSubState before the first change
    };

    void Init(Zu* zu) override;
    void Enter(QEMessage* msg) override;
    void Exit() override;
    void Update() override;
    void Transition() override;
    const char* GetStateInfo() override { return fsm.GetStateName(0); }
    void Message(QEMessage* msg) override;

    int GetSub() const { return fsm.GetState(); }
    // Where the hero's position must be to hang from ledgePos.
    QEVector3 GetDesiredZuPos();
    void SetClimbAnim(bool fromUpdate, float h, float v);
    bool CheckForTop();
    bool CheckForClimbWall();
    void CheckForEdgeOfClimbWall(QEVector3* velocity, float side, float v, bool* onWall);
    void AdjustPosition(QEVector3* velocity, float side, bool trailingOnWall);
    bool AirToWaterClimbTransition();
    // The ledge rays: with a platform the ledge is always there.
    bool LedgePresent();

    void GrabEnter();
    void GrabExit();
    void GrabUpdate();
    void HangEnter();
    void HangExit();
    void HangUpdate();
    void PullEnter();
    void PullExit();
    void PullUpdate();
    void JumpEnter();
    void JumpExit();
    void JumpUpdate();
    void ClimbEnter();
    void ClimbExit();
    void ClimbUpdate();
    void StepDownEnter();
    void StepDownExit();
    void StepDownUpdate();
    void PushOffEnter();
    void PushOffExit();
    void PushOffUpdate();
    void JumpOffEnter();
    void JumpOffExit();
    void JumpOffUpdate();

    static ImmediateFSM<ZuClimbState>::State states[NUM_SUBS];
    // The pull-up's forward speed never exceeds this: 250 over a timer
    // falling toward 0 would fling the hero at up to about 1,900 when a
    // clip runs on long after its launch event.
    static const float kMaxPullSpeed;
    // The pull-up's forward speed at that timer: 250 / timer, 250 once the
    // timer is 0 or below, never above kMaxPullSpeed.
    static float PullSpeed(float timer);

    ImmediateFSM<ZuClimbState> fsm;
    QEVector3 ledgePos = {};
    QEVector3 wallNormal = {};
    u8 bFromClimb = 0;
    u8 bAtTop = 0;
    u8 bTopLedge = 0;
    u8 bIgnoreDown = 0;
    u8 bOnMobilePlatform = 0;
    u8 bPushBackOnExit = 0;
    u8 bPullLaunched = 0;
    f32 pullSpeedTimer = 0.0f;
    f32 pullDelayTimer = 0.0f;
    s32 lastSubState = SUB_NONE;

private:
    void GrabTransition();
    void HangTransition();
    void PullTransition();
    void JumpTransition();
    void ClimbTransition(bool lost);
    void StepDownTransition();
    void PushOffTransition();
    void JumpOffTransition();
    void To(int sub) { fsm.SetState(this, sub); }
    void HoldAtLedge();
};
