// State 6, "Slide": the hero sliding down a slippery slope, on the belly
// facing down it and on the seat facing up it. The slope's physics drive
// the hero; the state damps the velocity it asks for and ends the slide
// once the hero is slow, off the ground, in water or on a rail.
#pragma once

#include "game/hero/ImmediateFSM.h"
#include "game/hero/ZuState.h"

class ZuSlideState : public ZuState {
public:
    void Enter(QEMessage* msg) override;
    void Exit() override { slideMachine.Deinit(this); }
    void Update() override;
    void Transition() override;
    const char* GetStateInfo() override { return slideMachine.GetStateName(0); }

    static ImmediateFSM<ZuSlideState>::State states[1];

    ImmediateFSM<ZuSlideState> slideMachine;
};
