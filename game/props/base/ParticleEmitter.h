// An ambient emitter: every 1/rate seconds it starts one particle of a
// named particle-system prop at a random point of a box placed in the
// level ("box": pos, pitch, yaw, roll, width, height, depth), with a
// random velocity, spin and size from its type's ranges. At most one
// particle a frame.
//
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "engine/render/model/BoundingVolume.h"

class QEParticleSystem;

class ParticleEmitterDescriptor : public QEPropDescriptor {
public:
    enum { NAME_LENGTH = 32 };

    void Init() override;
    // The engine keys, then "effect", "minVelocity", "maxVelocity",
    // "minRotVel", "maxRotVel", "minScale", "maxScale", "minRate",
    // "maxRate".
    bool LoadLine(QEIniLine* line) override;

    char effect[NAME_LENGTH];
    QEVector3 minVelocity;
    QEVector3 maxVelocity;
    f32 minRotVel, maxRotVel;
    f32 minScale, maxScale;
    f32 minRate, maxRate;
    BoundingVolume volume;
};

class ParticleEmitter : public QEProp {
public:
    void Init() override;
    // The engine keys, then the "box" field and its sub-lines.
    bool LoadLine(QEIniLine* line) override;
    // The matrix from the box; asks for the particle system.
    void LoadDone() override;
    void Deinit() override;
    // The system moves with the emitter and, without a box of its own,
    // takes the emitter's.
    void Resolve() override;
    void Update() override;
    // "Enable" and "Disable" switch the prop.
    void Message(QEMessage* message) override;

    // One particle when the timer is due; the timer steps by one random
    // period (a drawn rate at or below 0 emits nothing).
    void Emit(float dt);

    ParticleEmitterDescriptor* GetDescriptor() const { return (ParticleEmitterDescriptor*)pDescriptor; }

    Matrix matrix;
    BoundingVolume volume;
    QEProp* pSystem; // a particle-system prop (its type's class must be one)
    f32 timer;
};
