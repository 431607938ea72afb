// The marks of the time-slowing boomerang: a slowly turning cloud of
// particles around each victim's model (TimeDistortionPS: the placed master
// holds a still cloud of 100 particles that ten pooled systems draw in
// their own matrices), a wobbling shell drawn around the victim
// (TimeDistortFX, records of at most 20 s) and the boomerang's sparkle
// trail (ChronoRangPS). Victims take a cloud and a record when their
// chrono state starts and give them back when it ends and in their Deinit.
//
// Main thread only.
#pragma once

#include "framework/PXProp.h"
#include "game/effects/particles/ParticleFamily.h"

class Material;
class Model;

class TimeDistortionPS : public FamilyParticleSystem {
public:
    enum { CLOUD_PARTICLES = 100 };

    TimeDistortionPS() : FamilyParticleSystem(PM_TimeDistortionPS) {}
    // Half size 4, no acceleration, active.
    void Init() override;
    // A pooled cloud: draws the master's particles in its own matrix,
    // frozen, active.
    void Init(QEBaseParticleSystem* master);
    // The master's still cloud.
    void LoadDone() override;
    void Resolve() override;
    // The master draws the pooled clouds in use, never its own particles.
    void Draw() override;
    // -3 makes the system active, -4 inactive with its particles kept.
    void Message(QEMessage* message) override;
    void UpdateParticles() override {}

    // On the master: a free pooled cloud bound to the model, rising with it
    // by the offset when one is given (it must outlive the cloud's use);
    // null when all ten are in use.
    TimeDistortionPS* AddInstance(Model* model, const QEVector3* offset);
    // On the master: the cloud shrinks away and is free again; a system no
    // record holds changes nothing.
    void RemoveInstance(TimeDistortionPS* system);
};

class TimeDistortionPSDescriptor : public QEBaseParticleSystemDescriptor {
public:
    enum { POOL = 10 };
    enum { STATE_FREE, STATE_ADDED, STATE_RUNNING, STATE_SHRINKING };
    static constexpr f32 TURN_PER_FRAME = 0.02f; // radians, a frame-rate look kept as it was
    static constexpr f32 SHRINK_PER_FRAME = 0.9f;
    static constexpr f32 FREE_BELOW = 0.05f; // squared length of the matrix's first axis

    struct Record {
        TimeDistortionPS* pSystem;
        Model* pModel;
        s32 state;
        f32 angle;
        const QEVector3* pOffset;
    };

    void Init() override;
    // Makes the ten pooled systems.
    void LoadDone() override;
    // The first time: each pooled system slaved to the master in
    // GameGlobals, disabled and free.
    void Resolve() override;
    // Each record by its state: added -> running (the cloud follows and
    // turns with its model) and shrinking -> free.
    void Update() override;
    void Deinit() override;

    Record records[POOL];
    bool bResolved;
};

// The boomerang's trail: particles move by their velocity each frame (a
// displacement per frame, not per second: the look of the original frame
// rate, kept) and fade by 0.2 a second.
class ChronoRangPS : public FamilyParticleSystem {
public:
    ChronoRangPS() : FamilyParticleSystem(PM_ChronoRangPS) {}
    void UpdateParticles() override;
};

class TimeDistortFX : public PXProp {
public:
    enum { MAX_RECORDS = 10 };
    static constexpr f32 RECORD_LIFE = 20.0f; // seconds

    struct DistortFX {
        Model* pModel; // null: free
        f32 timeLeft;
    };

    void Init() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;

    // A record on the model for 20 s, or null when all ten are used.
    DistortFX* SpawnTimeDistort(Model* model);
    // A record the list does not hold changes nothing.
    void DestroyTimeDistort(DistortFX* record);
    int RecordCount() const;

    Material* pWobble;
    f32 wobbleAngle;
    DistortFX records[MAX_RECORDS];
};

// gCharacterServices' chrono and time-distortion entries on the level's
// master cloud and TimeDistortFX prop (GameGlobals).
void TimeDistortion_Install();
