// Stand-in states for the hero states not yet built: one on land, one in
// the air that lands at once, and the interim death state that hands the
// hero to Idle at once (the spawn comes with the real one).
#pragma once

#include "game/hero/ZuState.h"

class ZuLandStubState : public ZuState {
public:
    void Enter(QEMessage*) override {}
    void Exit() override {}
    void Update() override {}
    void Transition() override {}
};

class ZuAirStubState : public ZuState {
public:
    void Enter(QEMessage*) override {}
    void Exit() override {}
    void Update() override {}
    // Into Idle.
    void Transition() override;
};

class ZuDeathStubState : public ZuState {
public:
    void Enter(QEMessage*) override {}
    void Exit() override {}
    void Update() override {}
    // Into Idle.
    void Transition() override;
};
