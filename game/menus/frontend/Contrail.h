// A vapour trail behind one wing tip: the tip's position sampled at a set
// rate into two rings that live as long as a ring takes to fill, each drawn
// as a textured strip in world space. The two rings hold the same samples
// with crossed cross-sections, so the trail reads from any side. Samples
// fade in when born and out in the second half of their life; the oldest is
// always transparent. Storage is allocated once in Setup. Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "framework/PXCircularQueue.h"

class Material;

class Contrail {
public:
    struct TrailData {
        QEVector3 edge0;
        QEVector3 edge1;
        f32 texV0;
        f32 texV1;
        f32 alpha; // 0 to 0.5
        f32 life;  // seconds left
    };

    Contrail();
    // Room for samples in each ring; rate in samples per second (a rate of 0
    // or less takes no samples).
    void Setup(const char* materialName, int samples, float rate);
    // Emits again, with both rings emptied: the old trail is gone at once.
    void Reset();
    // Ages, fades and drops samples, then takes one when due (at most one a
    // frame). direction: where the trail streams (the plane's backward axis);
    // size: the ribbon's width is 0.8 to 1.2 of it.
    void Update(const QEVector3& position, const QEVector3& direction, float size);
    // Nothing while the first ring holds fewer than two samples.
    void Draw();
    void Deinit();

    // Seconds a sample lives: the time a ring takes to fill; 0 without a
    // rate.
    float Lifetime() const;

    Material* material;
    f32 emitTimer;
    f32 rate;
    u8 bEmit;
    PXCircularQueue<TrailData> ribbons[2];
};
