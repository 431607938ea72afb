// State 13, "Launch": the hero thrown into the air with a given velocity
// (a bounce pad, a dive bite's bounce, a hurt, the mech); the player steers
// while it rises, and it falls once it comes down.
#pragma once

#include "game/hero/ZuState.h"

class ZuLaunchState : public ZuState {
public:
    // Slower launches keep the default terminal velocity: a terminal
    // velocity near 0 would hold the hero in the air for ever.
    static const float kMinLaunchSpeed;

    // msg: a LaunchMessage (anything else launches at 0).
    void Enter(QEMessage* msg) override;
    void Exit() override {}
    void Update() override;
    void Transition() override;
};
