/*
 * Moves, ages and removes the particles that emitters put into a system, and loads the descriptors
 * that say how. A descriptor holds the shared settings and works out the damping for the current
 * frame; each system keeps its own clock, against which particle ages are measured.
 * UpdateParticles advances that clock, then walks the live particles through Step, and the
 * envelope system also sets alpha and scale from a table indexed by the fraction of life used.
 * Emitters call the configure callback chosen in Init once for each new particle.
 */
#include "framework/particles/PXParticleSystem.h"

#include <cmath>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "platform/os.h"

namespace {

void ConfigurePlain(PXParticleSystem*, QEParticle* p) {
    p->colour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    p->frame = 0.0f;
    p->scale = 1.0f;
}

// PXEnvParticleSystem::Init installs this callback, which is what makes the cast valid. Starting
// from row 0 gives the particle its opening look before its first update; the table must have at
// least one row.
void ConfigureEnvelope(PXParticleSystem* system, QEParticle* p) {
    const PXEnvParticleSystemDescriptor* d = ((PXEnvParticleSystem*)system)->GetDescriptor();
    p->colour = QEVector(1.0f, 1.0f, 1.0f, d->pEnvelope[0].alpha);
    p->frame = 0.0f;
    p->scale = d->pEnvelope[0].scale;
}

} // namespace

// ---------------------------------------------------------------- descriptors

void PXParticleSystemDescriptor::Init() {
    QEBaseParticleSystemDescriptor::Init();
    textureAnimSpeed = 0.0f;
    halfWidth = halfHeight = 10.0f;
    drift = QEVector(0.0f, 0.0f, 0.0f);
    accel = QEVector(0.0f, 0.0f, 0.0f);
    // A factor of 1 keeps the full speed, and 1 raised to any frame time is still 1, so the two
    // defaults agree.
    damping = 1.0f;
    dampingPerFrame = 1.0f;
    lifetime = 1.0f;
}

bool PXParticleSystemDescriptor::LoadLine(QEIniLine* line) {
    if (QEPropDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->LoadInt("numSubTextures", &numSubTextures)) {
        if (numSubTextures < 1) {
            // At least 1 also keeps the reciprocal in LoadDone from dividing by zero.
            numSubTextures = 1; // drawing masks frames with the count minus 1
        }
        return true;
    }
    return line->LoadFloat("textureAnimSpeed", &textureAnimSpeed) || line->LoadFloat("halfWidth", &halfWidth) ||
           line->LoadFloat("halfHeight", &halfHeight) || line->LoadVector3("drift", &drift) ||
           line->LoadVector3("accel", &accel) || line->LoadFloat("damping", &damping) ||
           line->LoadFloat("lifetime", &lifetime);
}

void PXParticleSystemDescriptor::LoadDone() {
    QEBaseParticleSystemDescriptor::LoadDone();
    recipNumSubTextures = 1.0f / (f32)numSubTextures;
    Update();
}

void PXParticleSystemDescriptor::Update() { dampingPerFrame = powf(damping, gUpdateTimeDelta); }

QEPropDescriptor* PXParticleSystemDescriptor::Create() { return QE_NEW PXParticleSystemDescriptor; }

void PXEnvParticleSystemDescriptor::Init() {
    PXParticleSystemDescriptor::Init();
    defaultEnvelope[0] = Row{0.0f, 1.0f, 1.0f, 0.0f, 0.0f};
    defaultEnvelope[1] = Row{1.0f, 1.0f, 1.0f, 0.0f, 0.0f};
    numEnvelope = 2;
    // Points into this same object, so a plain member copy of the descriptor would still refer to
    // the rows of the source. Init frees nothing, so an owned table must go through Deinit first.
    pEnvelope = defaultEnvelope;
    bOwnsEnvelope = false;
    CalculateEnvelope();
}

void PXEnvParticleSystemDescriptor::Deinit() {
    QEPropDescriptor::Deinit();
    // The flag keeps the built-in rows, which are part of this object, from being passed to
    // delete.
    if (bOwnsEnvelope) {
        ::operator delete(pEnvelope);
    }
    // With no rows left Evaluate has nothing valid to read; Init must run again before the
    // descriptor is used.
    numEnvelope = 0;
    pEnvelope = nullptr;
    bOwnsEnvelope = false;
}

bool PXEnvParticleSystemDescriptor::LoadLine(QEIniLine* line) {
    if (!line->IsField("Envelope")) {
        return PXParticleSystemDescriptor::LoadLine(line);
    }
    const int n = line->GetInt(0);
    QEIni* ini = line->GetIni();
    if (n < 1 || n > MAX_ROWS || !ini) {
        OSReport("PXEnvParticleSystem: an envelope of %d rows (1 to %d) is left out\n", n, (int)MAX_ROWS);
    } else if (Row* rows = QEHeap_NewZeroedArray<Row>(n)) {
        for (QEIniLine* sub = ini->GetSubLine(line); sub; sub = ini->GetNextLine(sub)) {
            // The column number indexes the floats of a Row starting at time, so time, alpha and
            // scale must stay its first three members, in this order.
            const int column = sub->IsField("Time") ? 0 : sub->IsField("Alpha") ? 1 : sub->IsField("Scale") ? 2 : -1;
            if (column < 0) {
                continue;
            }
            // Numbers beyond the n-th in a sub-line are ignored.
            for (int k = 0; k < n; k++) {
                (&rows[k].time)[column] = sub->GetFloat(k);
            }
        }
        // The old table is freed only once the new one exists, so a failed allocation keeps the
        // old rows and a second "Envelope" line replaces the first without a leak.
        if (bOwnsEnvelope) {
            ::operator delete(pEnvelope);
        }
        pEnvelope = rows;
        numEnvelope = n;
        bOwnsEnvelope = true;
        CalculateEnvelope();
    }
    // The base sees the line too, but its answer is ignored: the line counts as taken even when
    // its table was left out.
    PXParticleSystemDescriptor::LoadLine(line);
    return true;
}

void PXEnvParticleSystemDescriptor::LoadDone() {
    PXParticleSystemDescriptor::LoadDone();
    CalculateEnvelope();
}

// Stores the full difference to the next row, not a rate per unit of time: alpha going from 1 to
// 0.25 gives -0.75 however far apart the rows are. Evaluate relies on this, so call it again after
// any change to the rows.
void PXEnvParticleSystemDescriptor::CalculateEnvelope() {
    for (int k = 0; k < numEnvelope; k++) {
        Row& r = pEnvelope[k];
        const bool bLast = k + 1 >= numEnvelope;
        r.alphaSlope = bLast ? 0.0f : pEnvelope[k + 1].alpha - r.alpha;
        r.scaleSlope = bLast ? 0.0f : pEnvelope[k + 1].scale - r.scale;
    }
}

// For rows at times 0, 0.2 and 1 with alpha 0, 1 and 0, f = 0.6 stops at k = 2; u is 0.4 / 0.8 =
// 0.5 and alpha is 1 + 0.5 * -1 = 0.5. The search never tests row 0, so its time is expected to be
// 0; an f below it would extrapolate backwards.
void PXEnvParticleSystemDescriptor::Evaluate(f32 f, f32* alpha, f32* scale) const {
    const Row* rows = pEnvelope;
    int k = 1;
    while (k < numEnvelope && rows[k].time < f) {
        k++;
    }
    if (k >= numEnvelope) {
        // Past the last row (or a table of one row): hold the last row.
        *alpha = rows[numEnvelope - 1].alpha;
        *scale = rows[numEnvelope - 1].scale;
        return;
    }
    // For k above 1 the search has already found the earlier row below f and this one not below
    // it, so a zero span can only occur between rows 0 and 1.
    const f32 span = rows[k].time - rows[k - 1].time;
    // Rows of equal time would divide by zero: the later row holds.
    const f32 u = span > 0.0f ? (f - rows[k - 1].time) / span : 1.0f;
    *alpha = rows[k - 1].alpha + u * rows[k - 1].alphaSlope;
    *scale = rows[k - 1].scale + u * rows[k - 1].scaleSlope;
}

QEPropDescriptor* PXEnvParticleSystemDescriptor::Create() { return QE_NEW PXEnvParticleSystemDescriptor; }

// -------------------------------------------------------------------- systems

void PXParticleSystem::Init() {
    QEBaseParticleSystem::Init();
    clock = 0.0f;
    // The sizes are copied, so a later change in the descriptor does not reach a system already
    // initialised.
    halfWidth = GetDescriptor()->halfWidth;
    halfHeight = GetDescriptor()->halfHeight;
    configure = ConfigurePlain;
}

bool PXParticleSystem::Step(QEParticle* p, const QEVector3& driftStep, const QEVector3& accelStep, f32 dt,
                            f32 dampingPerFrame, f32 lifetime, f32* age) {
    PXParticleData* d = PXParticle_Data(p);
    *age = clock - d->birthTime;
    // A particle exactly as old as the lifetime still gets this frame. On false nothing in it has
    // been changed, and the caller must destroy it.
    if (*age > lifetime) {
        return false;
    }
    // Drift moves the position directly and never enters the velocity, so damping does not slow
    // it.
    p->position += driftStep;
    // The position uses the velocity from before damping and acceleration. With velocity 100, dt
    // 0.5, damping 0.5 a frame and an acceleration step of 10, the particle moves 50 and leaves
    // with velocity 60.
    p->position += d->velocity * dt;
    d->velocity *= dampingPerFrame;
    d->velocity += accelStep;
    f32 angle = p->rotation + d->spin * dt;
    // Removes whole turns and keeps the sign, so long spins do not lose float precision: 7.0
    // becomes about 0.717 and -7.0 about -0.717.
    angle -= QE_TWO_PI * truncf(angle * QE_INV_TWO_PI);
    p->rotation = angle;
    return true;
}

void PXParticleSystem::UpdateParticles() {
    const PXParticleSystemDescriptor* desc = GetDescriptor();
    const f32 dt = gUpdateTimeDelta;
    // The clock moves before the particles do, so one emitted since the last update is already one
    // frame old in its first step.
    clock += dt;
    const QEVector3 driftStep = desc->drift * dt, accelStep = desc->accel * dt;
    ParticleRec rec;
    QEParticle* p = GetFirstParticle(&rec);
    while (p) {
        f32 age;
        if (!Step(p, driftStep, accelStep, dt, desc->dampingPerFrame, desc->lifetime, &age)) {
            // DestroyParticle already returns the next particle to visit; calling GetNextParticle
            // as well would skip one.
            p = DestroyParticle(&rec);
        } else {
            p = GetNextParticle(&rec);
        }
    }
}

QEProp* PXParticleSystem::Create(QEPropDescriptor*) { return QE_NEW PXParticleSystem; }

void PXEnvParticleSystem::Init() {
    PXParticleSystem::Init();
    // Must follow the base Init, which sets the plain callback.
    configure = ConfigureEnvelope;
}

// Repeats the base loop instead of calling it, because the envelope needs the age that Step
// returns for each survivor; calling the base as well would advance the clock and move everything
// twice.
void PXEnvParticleSystem::UpdateParticles() {
    const PXEnvParticleSystemDescriptor* desc = GetDescriptor();
    const f32 dt = gUpdateTimeDelta;
    clock += dt;
    const QEVector3 driftStep = desc->drift * dt, accelStep = desc->accel * dt;
    // A lifetime of zero or less gives 0 here, which holds the envelope at its start instead of
    // dividing by zero.
    const f32 recipLifetime = desc->lifetime > 0.0f ? 1.0f / desc->lifetime : 0.0f;
    ParticleRec rec;
    QEParticle* p = GetFirstParticle(&rec);
    while (p) {
        f32 age;
        if (!Step(p, driftStep, accelStep, dt, desc->dampingPerFrame, desc->lifetime, &age)) {
            p = DestroyParticle(&rec);
            continue;
        }
        f32 alpha, scale;
        desc->Evaluate(age * recipLifetime, &alpha, &scale);
        p->colour.w = alpha;
        // Computed afresh from startScale each frame; multiplying the current scale instead would
        // compound the envelope from frame to frame.
        p->scale = PXParticle_Data(p)->startScale * scale;
        p = GetNextParticle(&rec);
    }
}

QEProp* PXEnvParticleSystem::Create(QEPropDescriptor*) { return QE_NEW PXEnvParticleSystem; }
