// Stand-in states for the hero states not yet built: one on land that
// hands the hero back to Idle at once, one in water that walks the hero
// until it is out of the water, and one in the air that hands over to Idle
// once the hero is on the ground (or in water).
#pragma once

#include "game/hero/ZuState.h"

// The water states' stand-in. Until swimming comes, the hero walks through
// the water (else it could never leave a pool): the stick's world
// direction (Zu::GetJoyDir, relative to the camera) times 600 through the
// movement
// physics, facing the walk and stopping at drops while walking, glued to
// the ground except while it rises. As the idle state does, it starts the
// camera's auto-centre on entry (off a platform), and afresh as the hero
// sets off or the player lets the camera stick go, so the camera swings
// back behind the walking hero. Into Idle once the water at the hero is
// no deeper than the water surface's 50.
class ZuWaterStubState : public ZuState {
public:
    void Enter(QEMessage*) override;
    void Exit() override {}
    void Update() override;
    void Transition() override;

    static const float kWalkSpeed;

private:
    void RestartAutoCenter();

    bool bWasWalking = false;
    bool bWasTurning = false;
};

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
