// A prop that turns once about its vertical axis, from its placed yaw to
// targetYaw, when a boomerang hits it, and then stays locked there (a
// swivelling gate or bridge). It carries riders while it turns, plays a
// turning loop, and may offer itself to boomerang and bite aim. Row
// "CLS_RotateProp". Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "framework/sound/PXSoundPlayer.h"
#include "framework/PXStateMachine.h"
#include "game/actors/PlatformObject.h"
#include "game/props/base/GameProp.h"

class RotatePropDescriptor : public GamePropDescriptor {
public:
    enum { SOUND_ROTATE = 220 };
    void Init() override;
    // The gameplay keys, then "sndRotate" and "reactTypes" (the target's
    // words, any case).
    bool LoadLine(QEIniLine* line) override;
    // The tilt radius from the model's box, the collision handles.
    void LoadDone() override;

    PlatformObjectDesc platformDesc;
    u32 reactTypes; // TargetDescriptor::REACT_* bits; rang and bite are acted on
    s32 sndRotate;
};

class RotateProp : public GameProp {
public:
    enum { STATE_DEFAULT = 0, STATE_ROTATING, STATE_LOCKED, STATE_COUNT };
    static constexpr f32 kTurnRate = 2.5f;
    static constexpr f32 kLockAngle = 0.033f;

    void Init() override;
    // The gameplay keys, then "targetYaw".
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    // Back to Default at the placed yaw.
    void Reset() override;
    void Message(QEMessage* message) override;
    void PropUpdate() override;

    void SetYaw(float newYaw);
    void DefaultEnter();
    void RotatingEnter();
    void RotatingUpdate();

    RotatePropDescriptor* GetDescriptor() const { return (RotatePropDescriptor*)pDescriptor; }
    int GetState() const { return machine.GetState(); }

    f32 yaw;
    f32 targetYaw;
    f32 pitch, startYaw, roll;
    QEVector3 scale;
    PlatformObject platform;
    PXStateMachine<RotateProp> machine;
    f32 turnTarget;
    PXSoundFader turningSound;
    u8 bTurning;

private:
    // A target node of this prop (a water-only request only inside water).
    void Answer(QEMessage* message);
};
