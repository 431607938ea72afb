// State 9, "WaterSurface": the hero floats 50 below the surface of a water
// volume, bobbing on a critically damped spring, idles or swims at 360 with
// the stick, and leaves by wading ashore, a low jump, a dive or dropping
// out of the water.
#pragma once

#include "game/hero/ImmediateFSM.h"
#include "game/hero/ZuState.h"

class ZuWaterSurfaceState : public ZuState {
public:
    enum { SUB_IDLE = 0, SUB_SWIM = 1 };

    void Enter(QEMessage* msg) override;
    void Exit() override;
    void Update() override { subStates.Update(this); }
    void Transition() override;
    const char* GetStateInfo() override { return subStates.GetStateName(0); }
    void Message(QEMessage* msg) override;

    void WaterSurfaceIdleEnter();
    void WaterSurfaceIdleExit();
    void WaterSurfaceIdleUpdate();
    void WaterSurfaceSwimEnter();
    void WaterSurfaceSwimExit();
    void WaterSurfaceSwimUpdate();
    // The steering and the bobbing of both sub-states.
    void MoveOnWater();
    // "bite" pressed this frame with more than 90 below the hero.
    bool ShouldDive();
    int GetSub() const { return subStates.GetState(); }

    // The bobbing's velocity after a frame of dt at depth (the surface's
    // height above the hero) and vertical speed v, with stiffness k: the
    // spring stepped in sub-steps of at most kMaxBobStep, depth and speed
    // advanced together, the frame's speed the one that moves the hero as
    // the sub-steps did (one step at 50 and 60 Hz: normal frames are the
    // plain step). *steps: the sub-steps taken (may be null).
    static float BobVelocity(float depth, float v, float k, float dt, int* steps);

    static const float kSwimSpeed;
    static const float kFloatDepth;
    static const float kMaxBobStep;
    static ImmediateFSM<ZuWaterSurfaceState>::State states[2];

    ImmediateFSM<ZuWaterSurfaceState> subStates;
    s32 lastBobSteps = 0; // sub-steps of the last bobbing (benchmarks read it)
};

// The boomerang manager's swimming throws and catches (both water states).
void ZuWater_SwimAnims(Zu* zu);
