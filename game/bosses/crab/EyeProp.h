// A crab boss's destroyed eye: a property prop that, once enabled, flies
// off from where the eye was, falls and fades out in its last second, then
// disables itself.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "framework/PXPropEx.h"

class EyeProp : public PXPropEx {
public:
    static constexpr float LIFE = 2.5f;     // seconds
    static constexpr float GRAVITY = 400.0f; // units a second squared

    void Reset() override;
    void Update() override;
    // The alpha faded by the life left (under a second) at every draw.
    void Draw() override;

    using PXPropEx::Enable;
    // Enabled at matrix, flying at velocity, in the given colour.
    void Enable(const Matrix& matrix, const QEVector3& velocity, const f32 colour[4]);

    QEVector3 velocity = {0.0f, 0.0f, 0.0f, 0.0f};
    f32 life = 0.0f;
};

QEPropDescriptor* EyePropDescriptor_Create();
QEProp* EyeProp_Create(QEPropDescriptor* descriptor);
