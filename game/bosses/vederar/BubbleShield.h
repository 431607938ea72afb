// The mech-fought boss's translucent bubble: a property prop that follows
// a matrix its owner gives each frame and whose opacity eases toward a
// target. TurnOn settles it at 0.4, Pulse flashes it fully opaque before it
// settles back, TurnOff fades it out.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "framework/PXPropEx.h"

class BubbleShield : public PXPropEx {
public:
    static constexpr float SETTLED_ALPHA = 0.4f;
    static constexpr float RATE = 16.0f;

    // Both alphas 1.
    void Init() override;
    // The alpha eased toward its target; a flash that reached 0.99 settles.
    void Update() override;
    // The model drawn with the current alpha.
    void Draw() override;

    // The rotation and translation of m.
    void SetMatrix(const Matrix* m);
    void TurnOn();
    void TurnOff();
    void Pulse();

    f32 targetAlpha;
    f32 alpha;
};

QEPropDescriptor* BubbleShieldDescriptor_Create();
QEProp* BubbleShield_Create(QEPropDescriptor* descriptor);
