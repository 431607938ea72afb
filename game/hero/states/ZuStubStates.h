// The stand-in state for the hero states not yet built: on land, it hands
// the hero back to Idle at once.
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

