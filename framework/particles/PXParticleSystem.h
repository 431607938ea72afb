// The framework's particle systems: props on the engine's particle base
// (QEParticleSystem.h) whose particles fly ballistically with drift,
// acceleration, damping per second, spin and a fixed lifetime, and a variant
// whose alpha and size follow an envelope over each particle's life
// (creation-table row "CLS_PXEnvParticleSystem"). Particles are made by
// emitters (PXParticleEmitter.h); the system only moves and ages them.
//
// Descriptor keys: the engine's (with "Material"), then "numSubTextures",
// "textureAnimSpeed", "halfWidth", "halfHeight", "drift" (x y z), "accel"
// (x y z), "damping" (velocity factor per second), "lifetime" (seconds);
// the envelope system adds "Envelope" = n with sub-lines "Time", "Alpha"
// and "Scale" of n numbers each. Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "engine/render/effects/QEParticleSystem.h"

// What the framework keeps in each particle's data block.
struct PXParticleData {
    QEVector3 velocity; // world units per second
    f32 spin;           // radians per second
    f32 birthTime;      // the system's clock at emission
    f32 startScale;     // chosen at emission; the envelope scales it
};
static_assert(sizeof(PXParticleData) <= QEPARTICLE_DATA_SIZE, "particle data fits the engine's block");

inline PXParticleData* PXParticle_Data(QEParticle* p) { return (PXParticleData*)p->pData; }

class PXParticleSystemDescriptor : public QEBaseParticleSystemDescriptor {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The reciprocal of numSubTextures, and the damping for the current
    // frame time so that a system updated before the first descriptor
    // update already damps.
    void LoadDone() override;
    // dampingPerFrame = damping raised to the frame time.
    void Update() override;

    static QEPropDescriptor* Create();

    f32 textureAnimSpeed;
    f32 halfWidth, halfHeight;
    QEVector3 drift;
    QEVector3 accel;
    f32 damping;
    f32 dampingPerFrame;
    f32 lifetime;
};

class PXEnvParticleSystemDescriptor : public PXParticleSystemDescriptor {
public:
    // Rows rise in time from 0; the slopes lead to the next row.
    struct Row {
        f32 time;
        f32 alpha;
        f32 scale;
        f32 alphaSlope;
        f32 scaleSlope;
    };
    // More rows than any effect needs: a larger count is a typing slip.
    enum { MAX_ROWS = 64 };

    // The default envelope (alpha 1, scale 1 from time 0 to 1).
    void Init() override;
    // Frees an owned table.
    void Deinit() override;
    // "Envelope" = n (1 to MAX_ROWS) takes an owned table of n rows from the
    // current heap and fills it from the sub-lines; missing numbers are 0.
    // A count out of range keeps the table there is and warns.
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void CalculateEnvelope();
    // alpha and scale factor at the life fraction f: the first row k >= 1
    // whose time is not below f and the row before it; past the last row the
    // last row; rows of equal time give the later row.
    void Evaluate(f32 f, f32* alpha, f32* scale) const;

    static QEPropDescriptor* Create();

    s32 numEnvelope;
    Row* pEnvelope;
    bool bOwnsEnvelope;
    Row defaultEnvelope[2];
};

class PXParticleSystem : public QEBaseParticleSystem {
public:
    typedef void (*ConfigureFn)(PXParticleSystem* system, QEParticle* particle);

    // The engine's Init; clock 0; half sizes from the descriptor; the plain
    // configure (white, frame 0, scale 1).
    void Init() override;
    const char* GetName() override { return "PXParticles"; }
    // Ages, moves, damps and spins every live particle by the frame time;
    // one older than the lifetime is destroyed.
    void UpdateParticles() override;

    PXParticleSystemDescriptor* GetDescriptor() const { return (PXParticleSystemDescriptor*)pDescriptor; }

    static QEProp* Create(QEPropDescriptor* descriptor);

    ConfigureFn configure;
    f32 clock; // seconds of updates since Init

protected:
    // One particle's motion; false when it has outlived its lifetime.
    bool Step(QEParticle* p, const QEVector3& driftStep, const QEVector3& accelStep, f32 dt, f32 dampingPerFrame,
              f32 lifetime, f32* age);
};

class PXEnvParticleSystem : public PXParticleSystem {
public:
    // The base's Init with the envelope configure (row 0's alpha and scale).
    void Init() override;
    const char* GetName() override { return "PXEnvParticles"; }
    // The base's motion, then alpha and scale from the envelope.
    void UpdateParticles() override;

    PXEnvParticleSystemDescriptor* GetDescriptor() const { return (PXEnvParticleSystemDescriptor*)pDescriptor; }

    static QEProp* Create(QEPropDescriptor* descriptor);
};
