// The demo level's fountain: a standard particle system placed in a chunk
// (a non-global prop, so it starts when its chunk first updates it and
// stops, freeing its drops, when it leaves the updated props). Drops leave
// its placement in a cone, arc under gravity, bounce on the ground at the
// placement's height, tumble through the four frames of the descriptor's
// texture and fade out.
#pragma once

#include "engine/render/QEParticleSystem.h"

class DemoFountainDescriptor : public QEBaseParticleSystemDescriptor {
public:
    // Four sub-textures side by side.
    void Init() override;
};

class DemoFountain : public QEParticleSystem {
public:
    // Sizes for the demo level, in centimetres (a crate is 200).
    void Init() override;
    // The placement becomes the system's matrix.
    void LoadDone() override;
    const char* GetName() override { return "DemoFountain"; }
    // A steady stream: whole drops for the time passed.
    void EmitParticles() override;

    f32 owed = 0.0f; // drops due but not yet made
    int seed = 0;    // the fountain's own random numbers
};

QEPropDescriptor* DemoFountain_CreateDescriptor();
QEProp* DemoFountain_Create(QEPropDescriptor* descriptor);
