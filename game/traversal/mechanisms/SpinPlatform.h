// A platform that flips over about its side axis: a rider makes it shake
// for a second and then flip away from where the weight lies, throwing
// everyone off; a boomerang hit flips it at once, away from the hero. Each
// full turn halves the speed until it is slow enough to settle level.
// Row "CLS_SpinPlatform". Main thread only.
#pragma once

#include "game/traversal/Platform.h"

class SpinPlatformDescriptor : public PlatformDescriptor {
public:
    // No tilt, searched as a plain prop, no sounds.
    void Init() override;
    // The platform's keys, then "sndShake", then "sndSpin".
    bool LoadLine(QEIniLine* line) override;

    s32 sndSpin;
    s32 sndShake;
};

class SpinPlatform : public Platform {
public:
    enum { STATE_IDLE = 0, STATE_SHAKE, STATE_SPIN };
    static const f32 MIN_SPINSPEED;
    static const f32 INITIAL_SPINSPEED_STEPPED;
    static const f32 INITIAL_SPINSPEED_RANGED;
    static constexpr f32 kShakeSeconds = 1.0f;

    void Init() override;
    // The side and back points from the placed yaw and the model's width.
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void PropUpdate() override;
    void UpdateRotate() override;

    void IdleUpdate(QEVector3* pyr);
    void ShakeUpdate(QEVector3* pyr);
    void SpinUpdate(QEVector3* pyr);

    SpinPlatformDescriptor* GetDescriptor() const { return (SpinPlatformDescriptor*)pDescriptor; }

    s32 state;
    f32 stateTime;
    QEVector3 sidePoint;
    QEVector3 backPoint;
    f32 spinSpeed;
    s32 shakeVoice;

private:
    // A rider's flip: speed, pitch 0, state time 0, the shake voice
    // stopped, the spin sound.
    void StartSpin(QEVector3* pyr, float speed);
};
