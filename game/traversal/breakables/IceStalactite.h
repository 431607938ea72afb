// The ice stalactite: hangs from a ceiling until one of the mech's heavy
// weapons (punch types 5, 7, 11) hits it, then drops at 500 a second to
// the ground or the water surface below, sinks there one unit a second
// and, 20 units down, is back at its hanging place. Riders move and tilt
// with it the whole time.
//
// Main thread only.
#pragma once

#include "framework/PXStateMachine.h"
#include "game/actors/PlatformObject.h"
#include "game/props/base/GameProp.h"

class IceStalactiteDescriptor : public GamePropDescriptor {
public:
    void Init() override;
    void LoadDone() override;

    PlatformObjectDesc platformDesc;
};

class IceStalactite : public GameProp {
public:
    enum StalactiteState { IDLE = 0, MOVE_DOWN = 1, SINKING = 2 };
    static constexpr float kFallSpeed = 500.0f;
    static constexpr float kSinkSpeed = 1.0f;
    static constexpr float kSinkDepth = 20.0f;
    static constexpr float kGroundDepth = 5000.0f;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Message(QEMessage* message) override;

    int GetState() const { return states.GetState(); }
    IceStalactiteDescriptor* GetDescriptor() const { return (IceStalactiteDescriptor*)pDescriptor; }

    void IdleEnter() {}
    void IdleUpdate() {}
    void MoveDownEnter();
    void MoveDownUpdate();
    void SinkingEnter() {}
    void SinkingUpdate();

    PlatformObject platform;
    PXStateMachine<IceStalactite> states;
    QEVector3 home;
    QEVector3 landing;

private:
    void MoveTo(const QEVector3& p);
};
