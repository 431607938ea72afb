// The demo level's fountain: a prop placed in a chunk that keeps a steady
// stream of drops going into the particle system "FountainPS" (a GenericPS
// whose look, sizes, gravity, age, four frames and envelope, comes from its
// data), which it asks for by name as it loads. Drops leave its placement in
// a cone, arc under gravity, bounce on the ground at the placement's height,
// tumble through the four frames of the system's texture and fade out. The
// system is a non-global prop of the chunk: it starts when the chunk first
// updates it and stops, freeing its drops, when it leaves the updated props.
#pragma once

#include "engine/core/scene/QEProp.h"

class QEParticleSystem;

class DemoFountain : public QEProp {
public:
    void Init() override;
    // Keeps the placement and asks for its system.
    void LoadDone() override;
    // A request still pending goes with the fountain.
    void Deinit() override;
    // A steady stream: whole drops for the time passed, once the system has
    // arrived (placed on the fountain, with its floor, on the first frame).
    void Update() override;

    QEParticleSystem* GetSystem() const { return (QEParticleSystem*)pSystem; }

    Matrix matrix;
    QEProp* pSystem = nullptr; // the deferred slot: null until the system arrives
    bool bSystemPlaced = false;
    f32 owed = 0.0f; // drops due but not yet made
    int seed = 0;    // the fountain's own random numbers
};

QEProp* DemoFountain_Create(QEPropDescriptor* descriptor);
