// A spinning ball of light on a given point: fades in at 2 a second, holds
// for a while on the level clock, fades out. Hidden and frozen while a
// cutscene plays. Start is how an owner sets it going.
//
// Main thread only.
#pragma once

#include "framework/PXProp.h"

class ElectricBall : public PXProp {
public:
    enum { STATE_IDLE, STATE_FADE_IN, STATE_HOLD, STATE_FADE_OUT };
    static constexpr f32 FADE_RATE = 2.0f; // alpha a second

    void Init() override;
    void Update() override;
    void Draw() override;

    // pos must outlive the run; holdTime in seconds of level time.
    void Start(QEVector3* pos, float scale, float holdTime);

    s32 state;
    QEVector3* pPosition;
    f32 targetScale;
    f32 scale;
    f32 holdTime;
    f32 holdEnd; // level clock
    QEVector3 angles; // pitch, yaw, roll
    QEVector3 rates;  // a frame, not scaled by the time step
    f32 nextChange;   // level clock
    f32 alpha;        // the fade level

private:
    bool Frozen() const;
};
