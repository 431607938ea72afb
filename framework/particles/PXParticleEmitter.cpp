/*
 * Creates particles in a particle system, at a steady rate through Update or all at once through
 * Burst; both end in Emit. For each particle Emit takes a record from the system, lets the
 * initPosition and initParameters callbacks fill it in the emitter's own space, turns the result
 * into world space and passes it to the system's configure callback. Init of each emitter type
 * picks the callbacks, so the emitters differ in data rather than in the emission loop. The
 * position callback must run first, because the directed-line emitter leaves its line fraction t
 * there for the direction to use.
 */
#include "framework/particles/PXParticleEmitter.h"

#include <cmath>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "framework/particles/PXParticleSystem.h"
#include "framework/PXPath.h"

namespace {

// Default target of pPosition. It has static storage, so a new or copied emitter can follow it
// without owning anything.
const QEVector3 kOrigin = {0.0f, 0.0f, 0.0f, 0.0f};

// Built on first use and kept until the program ends, which lets Init store its address in
// pMatrix.
const Matrix& Identity() {
    static Matrix m = [] {
        Matrix i;
        i.SetIdentity();
        return i;
    }();
    return m;
}

QEVector3 Zero() { return QEVector(0.0f, 0.0f, 0.0f); }

// A zero vector comes back as zero instead of being divided by its length, so two lines that meet
// at t give a particle no velocity of its own.
QEVector3 UnitOrZero(const QEVector3& v) {
    const f32 len = sqrtf(v.x * v.x + v.y * v.y + v.z * v.z);
    return len > 0.0f ? v * (1.0f / len) : Zero();
}

// Angle, birth time, spin and start scale, shared by every emitter.
void InitCommonParameters(PXParticleEmitter* e, QEParticle* p) {
    PXParticleData* d = PXParticle_Data(p);
    p->rotation = QERand_Float(e->minRot, e->maxRot);
    // Birth is stamped with the system's own clock, because Step works out the age as clock minus
    // birthTime.
    d->birthTime = e->pSystem->clock;
    d->spin = QERand_Float(e->minRotVel, e->maxRotVel);
    d->startScale = QERand_Float(e->minScale, e->maxScale);
}

void PointPosition(PXParticleEmitter*, QEParticle* p) { p->position = Zero(); }

// Picks a speed and a direction inside the cone around -Z; an angle of zero or less gives the
// straight jet.
void PointParameters(PXParticleEmitter* e, QEParticle* p) {
    InitCommonParameters(e, p);
    const f32 speed = QERand_Float(e->minVel, e->maxVel);
    PXParticleData* d = PXParticle_Data(p);
    if (e->angle > 0.0f) {
        // Uniform over the cap of the cone: z uniform between cos(angle)
        // and 1.
        const f32 a = QERand_Float(-QE_PI, QE_PI);
        // With an angle of pi/3, cosAngle is 0.5 and c falls between 0.5 and 1. At c = 0.5 the
        // sideways part r is about 0.866, the edge of the cone; at c = 1 it is 0, the axis.
        const f32 c = QERand_Float(e->cosAngle, 1.0f);
        // The clamp keeps sqrtf away from a negative number should c * c round to just above 1.
        const f32 r = sqrtf(fmaxf(0.0f, 1.0f - c * c));
        f32 s, co;
        _table_sincosf(a, s, co);
        d->velocity = QEVector(r * co, r * s, c) * -speed;
    } else {
        d->velocity = QEVector(0.0f, 0.0f, -speed);
    }
}

void LinePosition(PXParticleEmitter* e, QEParticle* p) {
    QEVector3 out = Zero();
    ((PXParticleLineEmitter*)e)->pLine->GetPositionAlongPath(QERand_Float(0.0f, 1.0f), out);
    // Emit still rotates this point and adds the followed position, so the line is read as
    // relative to the emitter.
    p->position = out;
}

QEVector3 At(const PXPathSegment* line, f32 t) {
    QEVector3 out = Zero();
    line->GetPositionAlongPath(t, out);
    return out;
}

// Picks t, then the point on the source line, then optional shifts toward the second line and off
// to the sides. Each step adds to the position left by the one before, so their order matters.
// Random t wins over a sweep when both bits are set.
void DirectedPosition(PXParticleEmitter* base, QEParticle* p) {
    PXParticleDirectedLineEmitter* e = (PXParticleDirectedLineEmitter*)base;
    const s32 bits = e->emissionType;
    if (bits & PXEMIT_RANDOM_T) {
        e->t = QERand_Float(0.0f, 1.0f);
        p->position = At(e->pSourceLine, e->t);
    } else if (bits & PXEMIT_SWEEP) {
        // The step is taken per particle, not per frame, so the sweep speeds up with the rate. At
        // 60 frames a second and a rate of 120, two particles a frame move t by 2/60, and the line
        // is crossed in about 30 frames.
        e->t += e->linearDirection == 0 ? gUpdateTimeDelta : -gUpdateTimeDelta;
        if (e->t > 1.0f) {
            if (bits & PXEMIT_PING_PONG) {
                // Flips between 0 and 1. t is held at the end, so the next particle steps back
                // from exactly 1.
                e->linearDirection ^= 1;
                e->t = 1.0f;
            } else {
                // Wrapping restarts at the other end and drops the overshoot.
                e->t = 0.0f;
            }
        } else if (e->t < 0.0f) {
            if (bits & PXEMIT_PING_PONG) {
                e->linearDirection ^= 1;
                e->t = 0.0f;
            } else {
                e->t = 1.0f;
            }
        }
        p->position = At(e->pSourceLine, e->t);
    } else {
        // A recycled record still holds its last position: start at the
        // emitter instead.
        p->position = Zero();
    }
    if (bits & (PXEMIT_BETWEEN_RANDOM | PXEMIT_BETWEEN_WAVE)) {
        // The way to the second line at t, for both kinds of in-between
        // point.
        const QEVector3 d = At(e->pDestLine, e->t) - p->position;
        // The wave stays between 0 and 1: t = 0 gives 0.5, the midpoint, and t = 0.0157 gives
        // about 1, on the second line. The random bit wins if both are set.
        const f32 f = (bits & PXEMIT_BETWEEN_RANDOM) ? QERand_Float(0.0f, 1.0f) : 0.5f + 0.5f * sinf(100.0f * e->t);
        p->position += d * f;
    }
    if (bits & PXEMIT_RADIAL) {
        const f32 r = e->minRadialOffs >= e->maxRadialOffs ? 0.0f : QERand_Float(e->minRadialOffs, e->maxRadialOffs);
        // The three axes are drawn separately, so the offsets fill a cube rather than a sphere:
        // with r = 2 a corner lies about 3.46 away.
        const f32 x = QERand_Float(-1.0f, 1.0f), y = QERand_Float(-1.0f, 1.0f), z = QERand_Float(-1.0f, 1.0f);
        p->position += QEVector(x, y, z) * r;
    }
}

// Uses the t that DirectedPosition has just stored, so the direction joins matching points of the
// two lines. It is taken from the lines themselves, not from p->position, so in-between and radial
// shifts do not bend it.
void DirectedParameters(PXParticleEmitter* base, QEParticle* p) {
    PXParticleDirectedLineEmitter* e = (PXParticleDirectedLineEmitter*)base;
    InitCommonParameters(e, p);
    QEVector3 direction = Zero();
    if (e->directionType == 0) {
        direction = UnitOrZero(At(e->pDestLine, e->t) - At(e->pSourceLine, e->t));
    } else if (e->directionType == 1) {
        const f32 x = QERand_Float(-1.0f, 1.0f), y = QERand_Float(-1.0f, 1.0f), z = QERand_Float(-1.0f, 1.0f);
        direction = UnitOrZero(QEVector(x, y, z));
    }
    PXParticle_Data(p)->velocity = direction * QERand_Float(e->minVel, e->maxVel);
    p->frame = 0.0f;
    p->scale = 1.0f;
}

} // namespace

// -------------------------------------------------------------------- point

void PXParticleEmitter::Init() {
    pSystem = nullptr;
    bActive = true;
    rate = 0.0f;
    accumulator = 0.0f;
    lastDt = 0.0f;
    lastPos = Zero();
    angle = 0.0f;
    cosAngle = 1.0f;
    initPosition = PointPosition;
    initParameters = PointParameters;
    maxVel = minVel = 0.0f;
    maxRot = QE_PI;
    minRot = -QE_PI;
    maxRotVel = minRotVel = 0.0f;
    maxScale = minScale = 1.0f;
    // Both pointers lead to static objects, so Update and Emit can read them before an owner sets
    // its own.
    pPosition = &kOrigin;
    pMatrix = &Identity();
}

// The chain stops at the first loader that accepts the line; a key that never appears leaves the
// value from Init.
bool PXParticleEmitter::LoadLine(QEIniLine* line) {
    return line->LoadBool("active", &bActive) || line->LoadFloat("rate", &rate) || line->LoadFloat("angle", &angle) ||
           line->LoadFloat("maxVel", &maxVel) || line->LoadFloat("minVel", &minVel) ||
           line->LoadFloat("maxRot", &maxRot) || line->LoadFloat("minRot", &minRot) ||
           line->LoadFloat("maxRotVel", &maxRotVel) || line->LoadFloat("minRotVel", &minRotVel) ||
           line->LoadFloat("maxScale", &maxScale) || line->LoadFloat("minScale", &minScale);
}

// Uses cos(a) = sin(pi/2 + a). PointParameters reads only the stored cosine, so a later change of
// angle needs this call again.
void PXParticleEmitter::LoadDone() { cosAngle = _table_sinf(QE_HALF_PI + angle); }

void PXParticleEmitter::Update() {
    if (!bActive || !pSystem) {
        accumulator = 0.0f;
        return;
    }
    const f32 dt = gUpdateTimeDelta;
    QEVector3 inherit = Zero();
    // Before the first update there is no earlier position to compare with, and lastDt of 0 would
    // divide by zero. Otherwise a move of 0.5 units with lastDt 0.02 gives 25 units a second.
    if (lastDt > 0.0f) {
        inherit = (*pPosition - lastPos) * (1.0f / lastDt);
    }
    lastPos = *pPosition;
    lastDt = dt;
    // At a rate of 90 and a frame of 1/60 s this adds 1.5: one particle now, with 0.5 carried,
    // then two in the next frame.
    accumulator += rate * dt;
    // A rate that is not a number or absurdly large must not turn into an
    // endless loop; the pool stops emission long before this.
    const f32 whole = truncf(accumulator);
    // A NaN fails the first test and gives 0, and the upper bound keeps the conversion to int in
    // range.
    const int n = whole > 0.0f ? (whole < 1e6f ? (int)whole : 1000000) : 0;
    Emit(n, &inherit);
    // The whole part is taken off even when Emit stopped early, so particles that found no free
    // record are not made up later.
    accumulator -= whole;
    // Only a NaN differs from itself. An infinite accumulator gets here as infinity minus
    // infinity, and the reset lets the emitter recover once the rate is finite.
    if (!(accumulator == accumulator)) {
        accumulator = 0.0f;
    }
}

// Reads rate as a count, so 12.7 gives 12 particles. It ignores bActive and leaves the carry
// alone.
void PXParticleEmitter::Burst() {
    const QEVector3 zero = Zero();
    const f32 whole = truncf(rate);
    Emit(whole > 0.0f ? (whole < 1e6f ? (int)whole : 1000000) : 0, &zero);
}

void PXParticleEmitter::Emit(int count, const QEVector3* inheritVelocity) {
    if (!CanEmit()) {
        return;
    }
    for (int i = 0; i < count; i++) {
        QEParticle* p = pSystem->AllocateParticle();
        if (!p) {
            return; // the pool is empty: the rest waits for the next frame
        }
        initPosition(this, p);
        initParameters(this, p);
        PXParticleData* d = PXParticle_Data(p);
        // Velocity is rotated but not translated. The inherited part is added after the rotation
        // because it is already in world space.
        d->velocity = ApplyRotMatrix(d->velocity, pMatrix) + *inheritVelocity;
        p->position = ApplyRotMatrix(p->position, pMatrix) + *pPosition;
        // Runs last, so its colour, frame and scale replace whatever the callbacks wrote there.
        pSystem->configure(pSystem, p);
    }
}

// Keeps the pointer, not a copy: the vector must be non-null and outlive its use here, and later
// changes to it move the emitter.
void PXParticleEmitter::SetPosition(const QEVector3* position) {
    lastPos = *position;
    pPosition = position;
}

// --------------------------------------------------------------------- lines

void PXParticleLineEmitter::Init() {
    PXParticleEmitter::Init();
    pLine = nullptr;
    // Only the start point changes; velocity still comes from the cone in PointParameters. The
    // base Init must run first, since it sets both callbacks.
    initPosition = LinePosition;
}

void PXParticleDirectedLineEmitter::Init() {
    PXParticleEmitter::Init();
    t = 0.0f;
    pSourceLine = pDestLine = nullptr;
    // The radial bit is already on, so raising MaxRadialOffs is enough to spread the particles.
    emissionType = PXEMIT_SWEEP | PXEMIT_RADIAL;
    directionType = 0;
    linearDirection = 0;
    minRadialOffs = maxRadialOffs = 0.0f;
    initPosition = DirectedPosition;
    initParameters = DirectedParameters;
}

bool PXParticleDirectedLineEmitter::LoadLine(QEIniLine* line) {
    return PXParticleEmitter::LoadLine(line) || line->LoadInt("EmissionType", &emissionType) ||
           line->LoadInt("DirectionType", &directionType) || line->LoadInt("LinearDirectionType", &linearDirection) ||
           line->LoadFloat("MinRadialOffs", &minRadialOffs) || line->LoadFloat("MaxRadialOffs", &maxRadialOffs);
}
