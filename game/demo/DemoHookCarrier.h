// A developer prop for the demo only (not a game feature): a hook carrier
// that answers for the helicopter the game does not have, so that the
// rescue props can be seen working. After "startDelay" seconds (default 2)
// it asks the props within 400 of its hook (at its placement) for a target
// (HookTargetRequestMsg), lifts the one that answers by "liftHeight"
// (default 300) and carries it at "speed" units a second (default 250) to
// "dropPos", sending PickUpMessage every frame; there it tells the prop it
// entered its zone (91) and puts it down (PutDownMessage, zone required,
// thrown on by "throwVelocity"). Once only; Reset starts it again.
//
// Creation table row "CLS_DemoHookCarrier". Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"

class DemoHookCarrier : public QEProp {
public:
    enum Phase { PHASE_WAIT, PHASE_LIFT, PHASE_CARRY, PHASE_DONE };
    static constexpr float kReach = 400.0f;
    static constexpr float kHangOffset = -40.0f;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Reset() override;
    void Update() override;

    alignas(16) Matrix placement;
    alignas(16) Matrix hook;
    QEVector3 dropPos;
    QEVector3 throwVelocity;
    f32 startDelay;
    f32 liftHeight;
    f32 speed;
    f32 timer;
    s32 phase;
    QEProp* pCarried;

private:
    void Search();
    void Carry();
};

QEProp* DemoHookCarrier_Create(QEPropDescriptor* descriptor);
