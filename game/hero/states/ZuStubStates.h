// Stand-in states for the hero states not yet built: one on land, one in
// the air that lands at once, and the interim death state that hands the
// hero to Idle at once (the spawn comes with the real one).
#pragma once

#include "game/hero/ZuState.h"

// Walks the hero until its move state comes: the stick's world direction
// (Zu::GetJoyDir, relative to the camera) times 600 (the speed the demo's
// pad-script walks are steered for) through the movement
// physics, facing the walk and stopping at drops while walking, glued to
// the ground except while a jump rises; the jump command from a floor asks
// for the jump's vertical speed. As the idle state will, it starts the
// camera's auto-centre on entry (off a platform), and afresh as the hero
// sets off or the player lets the camera stick go, so the camera swings
// back behind the walking hero.
class ZuLandStubState : public ZuState {
public:
    void Enter(QEMessage*) override;
    void Exit() override {}
    void Update() override;
    void Transition() override {}

    static const float kWalkSpeed;

private:
    void RestartAutoCenter();

    bool bWasWalking = false;
    bool bWasTurning = false;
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
