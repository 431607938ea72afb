// Particle emitters: small objects (not props) that create particles in a
// framework particle system (PXParticleSystem.h) at a rate or in bursts,
// from a point in a cone around -Z, from random points along a path line,
// or between two path lines. They live in a property's instance memory,
// which is released without destructors, so they own nothing and stay
// trivially destructible; a copy is a working emitter.
//
// Instance keys: "active" (bool), "rate", "angle" (cone half angle,
// radians), "maxVel", "minVel", "maxRot", "minRot", "maxRotVel",
// "minRotVel", "maxScale", "minScale"; the directed-line emitter adds
// "EmissionType", "DirectionType", "LinearDirectionType" (ints),
// "MinRadialOffs" and "MaxRadialOffs". Main thread only.
#pragma once

#include <type_traits>

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"

class PXParticleSystem;
class PXPathSegment;
struct QEIniLine;
struct QEParticle;

class PXParticleEmitter {
public:
    typedef void (*InitFn)(PXParticleEmitter* emitter, QEParticle* particle);

    // The defaults: active, rate 0, a straight jet along -Z, start angle
    // -pi to pi, scale 1, at the origin with the identity orientation.
    virtual void Init();
    virtual bool LoadLine(QEIniLine* line);
    // cosAngle from angle.
    virtual void LoadDone();
    // Whether particles have somewhere to start: a system, and the lines a
    // line emitter needs.
    virtual bool CanEmit() const { return pSystem != nullptr; }

    // Emits rate particles a second (the fraction carried to the next
    // frame), with the velocity of the followed position since the last
    // update added; inactive or without a system it only clears the carry.
    void Update();
    // rate particles at once, with no inherited velocity.
    void Burst();
    // Up to count particles (fewer when the pool runs out).
    void Emit(int count, const QEVector3* inheritVelocity);
    PXParticleSystem* GetSystem() const { return pSystem; }
    // Follows the point from now on, with no velocity to inherit from the
    // jump there.
    void SetPosition(const QEVector3* position);

    PXParticleSystem* pSystem;
    bool bActive;
    f32 rate;
    f32 accumulator;
    f32 lastDt; // 0: the next update inherits no velocity
    QEVector3 lastPos;
    f32 angle;
    f32 cosAngle;
    InitFn initPosition;
    InitFn initParameters;
    f32 maxVel, minVel;
    f32 maxRot, minRot;
    f32 maxRotVel, minRotVel;
    f32 maxScale, minScale;
    const QEVector3* pPosition;
    const Matrix* pMatrix;
};

class PXParticleLineEmitter : public PXParticleEmitter {
public:
    // Particles start at random points along pLine; without a line the
    // emitter emits nothing.
    void Init() override;
    bool CanEmit() const override { return pSystem && pLine; }

    PXPathSegment* pLine;
};

// EmissionType bits.
enum {
    PXEMIT_RANDOM_T = 0x01,      // a random fraction along the source line
    PXEMIT_SWEEP = 0x02,         // the fraction moves by the frame time per particle
    PXEMIT_PING_PONG = 0x04,     // a sweep turns at its ends (else it wraps)
    PXEMIT_BETWEEN_RANDOM = 0x08, // a random point toward the second line
    PXEMIT_BETWEEN_WAVE = 0x10,  // a point oscillating toward the second line
    PXEMIT_RADIAL = 0x20,        // a random offset on every axis
};

class PXParticleDirectedLineEmitter : public PXParticleEmitter {
public:
    // EmissionType 0x22, toward the second line, t rising, no radial
    // offset; both callbacks the directed ones. Without the first line the
    // emitter emits nothing, and without the second only where neither the
    // position nor the direction reads it.
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    bool CanEmit() const override { return pSystem && pSourceLine && (pDestLine || !ReadsDestLine()); }
    bool ReadsDestLine() const {
        return directionType == 0 || (emissionType & (PXEMIT_BETWEEN_RANDOM | PXEMIT_BETWEEN_WAVE)) != 0;
    }

    f32 t;
    PXPathSegment* pSourceLine;
    PXPathSegment* pDestLine;
    s32 emissionType;
    s32 directionType; // 0 toward the second line, 1 random, other: none
    s32 linearDirection; // 0 t rises, 1 t falls
    f32 minRadialOffs;
    f32 maxRadialOffs;
};

static_assert(std::is_trivially_destructible<PXParticleEmitter>::value, "instance memory runs no destructors");
static_assert(std::is_trivially_destructible<PXParticleLineEmitter>::value, "instance memory runs no destructors");
static_assert(std::is_trivially_destructible<PXParticleDirectedLineEmitter>::value,
              "instance memory runs no destructors");
