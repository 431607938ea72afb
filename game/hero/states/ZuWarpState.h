// State 7, "Warp": a warp flower carries the hero along its path. The
// hero waits inside the flower first (hidden, invincible, for at most
// 60 s) when the flower holds it, then flies the path in 1.5 s whatever its
// length, through every collision item, and drops at its end into the
// fall. Water met on the way ends the warp early.
#pragma once

#include "game/flow/services/Tools.h"
#include "game/hero/ImmediateFSM.h"
#include "game/hero/ZuState.h"

class PXSpline;

class ZuWarpState : public ZuState {
public:
    enum Sub { SUB_HELD = 0, SUB_LAUNCHED, SUB_FINISHED, NUM_SUBS };
    static const float kFlightTime;
    static const float kHoldLimit;
    static const u32 kThroughEverything; // the collision filter of the flight

    void Init(Zu* zu) override;
    void Enter(QEMessage* msg) override;
    void Exit() override;
    void Update() override { warpMachine.Update(this); }
    void Transition() override;
    const char* GetStateInfo() override { return warpMachine.GetStateName(0); }
    // 14 launches, 13 hides the hero; input as every state.
    void Message(QEMessage* msg) override;

    int GetSub() const { return warpMachine.GetState(); }

    void HeldEnter();
    void HeldExit();
    void HeldUpdate();
    void LaunchedEnter();
    void LaunchedExit();
    void LaunchedUpdate();

    static ImmediateFSM<ZuWarpState>::State states[NUM_SUBS];

    ImmediateFSM<ZuWarpState> warpMachine;
    const PXSpline* pPath = nullptr;
    Tools_Timer timer = {};
    f32 flightTime = 1.0f;
    u32 savedCollisionFilter = 0;
};
