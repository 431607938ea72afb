// One particle of an effect prop the crab made by class name ("CrabFrothPS",
// "FX011_Spark"): both are particle systems set up from their types' data.
// Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"

class QEProp;
struct QEParticle;

struct CrabParticle {
    QEVector3 position = {};
    QEVector3 velocity = {};
    float angle = 0.0f; // radians about the view direction
    float spin = 0.0f;  // radians a second
    float size = 1.0f;
    float fade = 1.0f;
    QEVector4 colour = {1.0f, 1.0f, 1.0f, 1.0f};
    // The effect's own colour, size and fade are kept.
    bool bKeepLook = false;
};

// Null when the effect is missing or has no particle free.
QEParticle* CrabParticle_Spawn(QEProp* effect, const CrabParticle& particle);
