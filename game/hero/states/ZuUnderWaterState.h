// State 10, "UnderWater": the hero dives from the surface (or goes on with
// a fall's dive), swims freely in three dimensions with speed built stroke
// by stroke, idles, and rises back to the surface. The medium keeps the air
// supply; this state steers, strokes and leans.
#pragma once

#include "engine/core/math/QEVector.h"
#include "game/hero/ImmediateFSM.h"
#include "game/hero/ZuState.h"

class ZuUnderWaterState : public ZuState {
public:
    enum { SUB_DIVE = 0, SUB_FAST_DIVE, SUB_IDLE, SUB_SWIM, SUB_SURFACE };

    void Enter(QEMessage* msg) override;
    void Exit() override;
    void Update() override { subStates.Update(this); }
    void Transition() override;
    const char* GetStateInfo() override { return subStates.GetStateName(0); }

    void DiveEnter();
    void DiveExit();
    void DiveUpdate();
    void FastDiveEnter();
    void FastDiveUpdate();
    void IdleEnter();
    void IdleExit();
    void IdleUpdate();
    void SwimEnter();
    void SwimExit();
    void SwimUpdate();
    void SurfaceEnter();
    void SurfaceExit();
    void SurfaceUpdate();
    // The steering and propulsion of Idle and Swim.
    void MoveUnderWater();
    int GetSub() const { return subStates.GetState(); }

    // max(1, 1 + 2 (1200 - speed) / 1200): 3 at rest, 1 from 1200 up.
    static float TurnFactor(float speed);

    static const float kMaxSwimSpeed;
    static const float kMaxPitch;
    static ImmediateFSM<ZuUnderWaterState>::State states[5];

    ImmediateFSM<ZuUnderWaterState> subStates;
    f32 swimSpeed = 0.0f;
    f32 strokeTimer = 0.0f;
    f32 leanRate = 0.0f;
    f32 fastDiveTimer = 0.0f;
    f32 savedTargetScope = 0.0f;
    s32 strokes = 0;
    QEVector3 prevPos = {};

private:
    // Depth below the surface (0 out of the water).
    float Depth();
    void Bubbles(int rate, int count);
};
