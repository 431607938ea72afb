// A respawning ground mine: armed until it is knocked or shattered, it then
// explodes, throws a hero within 300 units up and away, disappears, and
// comes back 3 s or more later, but only while the camera looks away from
// it and the hero is more than 800 units off.
//
// Main thread only.
#pragma once

#include "framework/PXStateMachine.h"
#include "game/props/base/GameProp.h"

class VorrathMineDescriptor : public GamePropDescriptor {
public:
    // Searched as a prop, by cutscenes, and left off the radar.
    void Init() override;
    // "sndAdditionalExplosionSound", else the gameplay prop's keys.
    bool LoadLine(QEIniLine* line) override;

    int sndAdditionalExplosionSound;
};

class VorrathMine : public GameProp {
public:
    enum State { STATE_IDLE = 0, STATE_EXPLODE = 1, STATE_DISABLED = 2 };
    static const float kRespawnTime;   // seconds hidden at least
    static const float kBlastRadius;   // a hero strictly inside is thrown
    static const float kHeroClearance; // the hero must be farther for a respawn
    static const float kViewDot;       // a view dot at or above this sees the spot

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    // Not drawn while disabled.
    void Draw() override;
    // A knock (157) or "Shatter" (271) sets it off while armed.
    void Message(QEMessage* message) override;

    void StateIdleEnter();
    void StateIdleUpdate() {}
    void StateExplodeEnter();
    void StateExplodeUpdate();
    void StateDisabledEnter();
    void StateDisabledUpdate();

    int GetState() const { return fsm.GetState(); }
    VorrathMineDescriptor* GetDescriptor() const { return (VorrathMineDescriptor*)pDescriptor; }

    PXStateMachine<VorrathMine> fsm;
    f32 respawnTimer;

private:
    // Whether the spot is out of the hero camera's view and the hero away;
    // false without a hero interface or a camera (the mine stays hidden).
    bool Unobserved();
};
