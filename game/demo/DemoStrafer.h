// The demo's strafer ("CLS_DemoStrafer"), which stands in for the fighter
// plane until it lands: every "interval" seconds after "delay" it makes one
// pass over the fortress named by "fortress" (a prop id) and hits its first
// gun port still standing, with the plane's bullets (170, owned by the
// hero) or, every "bombEvery"-th pass, with a bomb (96). Passes stop once
// the fortress is destroyed.
#pragma once

#include "framework/PXPropEx.h"

class FlyingFortress;

class DemoStrafer : public PXPropEx {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void Update() override;
    // One pass now: true when it hit a port.
    bool Strafe();

    s32 fortressId = 0;
    f32 delay = 0.0f;
    f32 interval = 2.0f;
    s32 bombEvery = 3;
    s32 passes = 0;
    f32 nextPassTime = -1.0f; // level clock; below 0 until the first update

private:
    FlyingFortress* Fortress() const;
};
