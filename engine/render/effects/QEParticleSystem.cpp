// The standard particle system: ballistic motion, spin, sub-texture
// animation, an envelope of alpha and scale over each particle's life, and a
// floor to rest on or bounce off.
#include "engine/render/effects/QEParticleSystem.h"

#include <cmath>

#include "engine/core/System_GC.h"

// Full alpha and normal scale for the whole life. Systems on the defaults share this one table, so
// a change to it shows in all of them.
QEParticleSystem::Envelope gDefaultEnvelope[2] = {
    {0.0f, 1.0f, 1.0f, 0.0f, 0.0f},
    {1.0f, 1.0f, 1.0f, 0.0f, 0.0f},
};

void QEParticleSystem::SetDefaults() {
    textureAnimationSpeed = 0.0f;
    bPaused = false;
    drift = {0.0f, 0.0f, 0.0f, 0.0f};
    acceleration = {0.0f, -4000.0f, 0.0f, 0.0f};
    damping = 0.99999f;
    // So low that in practice there is no floor until a system sets one.
    floorHeight = -1e12f;
    floorRestMargin = 0.0f;
    floorBounce = 0.75f;
    systemTime = 0.0f;
    maxParticleAge = 10.0f;
    SetEnvelope(gDefaultEnvelope, 2);
}

void QEParticleSystem::Init() {
    QEBaseParticleSystem::Init();
    SetDefaults();
}

void QEParticleSystem::Init(QEBaseParticleSystem* source) {
    QEBaseParticleSystem::Init(source);
    SetDefaults();
}

void QEParticleSystem::Deinit() { QEBaseParticleSystem::Deinit(); }

// A new particle shows the first envelope row until its first update. Only the fields set below
// are reset, so a derived system must initialise what it keeps in the rest of the data block.
QEParticle* QEParticleSystem::CreateParticle() {
    QEParticle* p = QEBaseParticleSystem::CreateParticle();
    if (!p) {
        return nullptr;
    }
    if (pEnvelope && envelopeRows > 0) {
        p->colour.w = pEnvelope[0].alpha;
        p->scale = pEnvelope[0].scale;
    }
    ParticleData* d = Data(p);
    d->velocity = {0.0f, 0.0f, 0.0f, 0.0f};
    d->birthTime = systemTime;
    // Row 1 ends the first segment, which starts at row 0.
    d->envelopeIndex = 1;
    d->spin = 0.0f;
    d->scaleMultiplier = 1.0f;
    d->alphaMultiplier = 1.0f;
    return p;
}

void QEParticleSystem::SetEnvelope(Envelope* table, int rows) {
    pEnvelope = table;
    envelopeRows = rows;
    CalculateEnvelope();
}

// Envelope times are fractions of this age, so a change also stretches or shortens the lives of
// particles already flying.
void QEParticleSystem::SetMaxParticleAge(float seconds) {
    maxParticleAge = seconds;
    CalculateEnvelope();
}

void QEParticleSystem::CalculateEnvelope() {
    if (!pEnvelope || envelopeRows <= 0) {
        return;
    }
    for (int i = 0; i + 1 < envelopeRows; i++) {
        pEnvelope[i].alphaDelta = pEnvelope[i + 1].alpha - pEnvelope[i].alpha;
        pEnvelope[i].scaleDelta = pEnvelope[i + 1].scale - pEnvelope[i].scale;
    }
    pEnvelope[envelopeRows - 1].alphaDelta = 0.0f;
    pEnvelope[envelopeRows - 1].scaleDelta = 0.0f;
}

// With the floor at 0 and a margin of 5, a particle at -3 is set to rest at 0, while one at -20 is
// mirrored to 20 and a fall of 400 becomes a rise of 300 at a bounce of 0.75. A resting particle
// lies exactly on the floor, so each update brings it back here and clears the velocity that
// acceleration has just added.
QEParticle* QEParticleSystem::HitFloor(ParticleRec* cursor, bool* destroyed) {
    *destroyed = false;
    QEParticle* p = cursor->pParticle;
    ParticleData* d = Data(p);
    if (p->position.y >= floorHeight - floorRestMargin) {
        p->position.y = floorHeight;
        d->velocity = {0.0f, 0.0f, 0.0f, 0.0f};
    } else {
        p->position.y = floorHeight + (floorHeight - p->position.y);
        d->velocity.y = floorBounce * fabsf(d->velocity.y);
    }
    return p;
}

void QEParticleSystem::UpdateParticles() {
    const f32 dt = gUpdateTimeDelta;
    // Advanced before the pause test, so time spent paused counts towards age: particles that pass
    // the limit meanwhile go in the first update after it.
    systemTime += dt;
    const f32 frameStep = textureAnimationSpeed * dt;
    const QEVector3 driftStep = drift * dt, accelerationStep = acceleration * dt;
    if (bPaused) {
        return;
    }
    const f32 frames = (f32)(GetDescriptor() ? GetDescriptor()->numSubTextures : 1);
    const int last = envelopeRows - 1;
    ParticleRec cursor;
    // The loop has no step of its own, because destroying a particle already moves the cursor to
    // the next one to visit.
    for (QEParticle* p = GetFirstParticle(&cursor); p;) {
        ParticleData* d = Data(p);
        const f32 age = systemTime - d->birthTime;
        if (age > maxParticleAge) {
            p = DestroyParticle(&cursor);
            continue;
        }
        p->position += driftStep;
        // Moves by the velocity left from the previous update; damping and acceleration take
        // effect in the next one. Drift is added separately and is never damped.
        p->position += d->velocity * dt;
        d->velocity *= damping;
        d->velocity += accelerationStep;
        p->rotation += dt * d->spin;
        // Wraps over the sub-textures: with 4 of them, 3.75 plus a step of 0.5 gives 0.25.
        p->frame = fmodf(p->frame + frameStep, frames);

        if (pEnvelope && last >= 0) {
            // The index stops at the last row; past the last row's time (a
            // table that ends early) and for a single row, that row holds.
            if (d->envelopeIndex < last && age > maxParticleAge * pEnvelope[d->envelopeIndex].time) {
                d->envelopeIndex++;
            }
            const int b = d->envelopeIndex < last ? d->envelopeIndex : last;
            f32 alpha, scale;
            if (b < 1 || age > maxParticleAge * pEnvelope[last].time) {
                alpha = pEnvelope[last].alpha;
                scale = pEnvelope[last].scale;
            } else {
                const Envelope& ra = pEnvelope[b - 1];
                const f32 span = maxParticleAge * (pEnvelope[b].time - ra.time);
                // With row times 0, 0.25 and 1 and a maximum age of 10, an age of 4 lies in the
                // segment from 2.5 to 10, so t = 1.5 / 7.5 = 0.2. Two rows at the same time give a
                // span of 0, where the division is skipped.
                const f32 t = span > 0.0f ? (age - maxParticleAge * ra.time) / span : 0.0f;
                alpha = ra.alpha + t * ra.alphaDelta;
                scale = ra.scale + t * ra.scaleDelta;
            }
            alpha *= d->alphaMultiplier;
            // The multiplier can push alpha past 1, so it is clamped to the range of a colour; the
            // scale is left free.
            p->colour.w = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
            p->scale = d->scaleMultiplier * scale;
        }

        bool bDestroyed = false;
        if (p->position.y <= floorHeight) {
            p = HitFloor(&cursor, &bDestroyed);
        }
        // When an override of HitFloor destroyed the particle, p is already the next one, and
        // advancing again would skip it.
        if (!bDestroyed) {
            p = GetNextParticle(&cursor);
        }
    }
}
