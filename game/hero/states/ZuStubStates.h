// Stand-in states for the hero states not yet built: one on land that
// hands the hero back to Idle at once, and one in the air that hands over
// to Idle once the hero is on the ground (or in water).
#pragma once

#include "game/hero/ZuState.h"

class ZuLandStubState : public ZuState {
public:
    void Enter(QEMessage*) override {}
    void Exit() override {}
    void Update() override {}
    // Into Idle.
    void Transition() override;
};

class ZuAirStubState : public ZuState {
public:
    void Enter(QEMessage*) override {}
    void Exit() override {}
    void Update() override {}
    // Into the water surface in water deeper than 50, else Idle on the
    // ground.
    void Transition() override;
};
