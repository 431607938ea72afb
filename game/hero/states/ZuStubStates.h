// Stand-in states for the hero states not yet built: one on land, one in
// the air that lands at once, and the interim death state that hands the
// hero to Idle at once (the spawn comes with the real one).
#pragma once

#include "game/actors/CollisionObject.h"
#include "game/hero/ZuState.h"

// Walks the hero as the placeholder hero did: the main stick relative to
// the camera's move yaw at 600 units a second, facing the walk, the jump
// command from a floor, gravity 2700 down to the terminal velocity. Until
// the hero has its own collision object the stub moves a sphere of the
// hero's collision settings through CollisionObject::Update; with one it
// asks the hero's movement physics instead.
class ZuLandStubState : public ZuState {
public:
    void Deinit() override;
    void Enter(QEMessage*) override {}
    void Exit() override {}
    void Update() override;
    void Transition() override {}

    static const float kWalkSpeed;

private:
    // The stick's walk on the ground (length at most 1).
    QEVector3 WalkVector();
    void StepOwnBody(const QEVector3& walk);

    CollisionObject body;
    bool bBody = false;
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
