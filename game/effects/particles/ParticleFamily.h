// The particle-system family: the game's small visual effects, each one
// class whose instance is a particle system with fixed settings that its
// owner feeds through a spawn operation. This header holds what the whole
// family shares: the settings table of every member (half size, maximum
// age, envelope, drift, acceleration, damping), the two bases that apply a
// member's row in Init and answer its name, and GenericPS, the member set
// up entirely from its descriptor's data.
//
// Members whose behaviour belongs to the liquid, rainbow and time effects
// have their rows here already; their classes come with those effects.
//
// Main thread only.
#pragma once

#include "engine/render/effects/QEParticleSystem.h"

enum ParticleMember {
    PM_GenericPS,
    PM_BlackSmokePS,
    PM_ExhaustSmokePS,
    PM_SteamPS,
    PM_SprayPaintPS,
    PM_CloudPS,
    PM_MistPS,
    PM_SnowFlakePS,
    PM_SparkPS,
    PM_GeneralParticles,
    PM_MusicalNoteParticles,
    PM_SpecialPickupPS,
    PM_NuvexLetterPS,
    PM_CollectableParticleSystem,
    PM_UltraWallDustPS,
    PM_TeleportPS,
    PM_SplashParticleSystem,
    PM_LeechExplosionPS,
    PM_ZeveviMissileSmoke,
    PM_ZeveviMissileFlash,
    PM_ChompParticleSystem,
    PM_FireParticleSystem,
    PM_FlamePS,
    PM_FlamePSC,
    PM_PropFlamePS,
    PM_ExhaustFirePS,
    PM_BoostFirePS,
    PM_JetFirePS,
    PM_BubblePS,
    PM_LiquidFirePS,
    PM_DistortionPS,
    PM_LavaBlobsPS,
    PM_RainbowEffect,
    PM_ChronoRangPS,
    PM_TimeDistortionPS,
    PM_FootDustPS,
    PM_FootMudPS,
    PM_COUNT
};

// Which settings a row sets; the others keep the engine's defaults.
enum {
    PMS_AGE = 1,
    PMS_DRIFT = 2,
    PMS_ACCEL = 4,
    PMS_DAMPING = 8,
    PMS_BASE_ONLY = 16, // a QEBaseParticleSystem: only the half size applies
};

struct ParticleMemberSettings {
    const char* className;
    const char* name; // what GetName answers
    u32 sets;         // PMS_*
    f32 halfSize;
    f32 maxAge;
    QEParticleSystem::Envelope* pEnvelope; // null: the engine's default stays
    s32 envelopeRows;
    QEVector3 drift;
    QEVector3 accel;
    f32 damping;
};

extern const ParticleMemberSettings gParticleMembers[PM_COUNT];

// The member's row on a system that its base Init has just set up: the half
// size, the envelope (before the age, so that its slopes use the new age),
// the age, drift, acceleration and damping, as the row sets them.
void ParticleFamily_Apply(QEParticleSystem* ps, ParticleMember member);
void ParticleFamily_ApplyHalfSize(QEBaseParticleSystem* ps, ParticleMember member);

// The maths module's second seed for particle angles that must leave the
// shared sequence alone; 0 at start.
extern int viewSeed;

// The base of the members derived from QEParticleSystem.
class FamilyParticleSystem : public QEParticleSystem {
public:
    explicit FamilyParticleSystem(ParticleMember m) : member(m) {}
    void Init() override;
    const char* GetName() override { return gParticleMembers[member].name; }

    const ParticleMember member;
};

// The base of the members derived from QEBaseParticleSystem: no envelope,
// drift, acceleration or damping; they set alpha and scale themselves.
class FamilyBaseParticleSystem : public QEBaseParticleSystem {
public:
    explicit FamilyBaseParticleSystem(ParticleMember m) : member(m) {}
    void Init() override;
    const char* GetName() override { return gParticleMembers[member].name; }

    const ParticleMember member;
};

class GenericPSDescriptor : public QEBaseParticleSystemDescriptor {
public:
    enum { MAX_ENVELOPE_ROWS = 5 };

    // The key defaults (half sizes 5, accel (0, -100, 0), age 2, damping
    // 0.99, one sub-texture, a 300-unit box), no envelope row.
    void Init() override;
    // The prop-descriptor keys, then those of this type; a sixth and later
    // "envelope" line is left unconsumed.
    bool LoadLine(QEIniLine* line) override;
    // Centres the culling box on the prop.
    void LoadDone() override;

    f32 halfWidth, halfHeight;
    QEVector3 accel;
    f32 maxParticleAge;
    f32 textureAnimSpeed;
    QEVector3 drift;
    f32 damping;
    f32 systemWidth, systemHeight, systemDepth;
    s32 envelopeRows;
    QEParticleSystem::Envelope envelope[MAX_ENVELOPE_ROWS];
};

class GenericPS : public FamilyParticleSystem {
public:
    GenericPS() : FamilyParticleSystem(PM_GenericPS) {}
    // The engine defaults, then the descriptor's settings.
    void Init() override;
    GenericPSDescriptor* GetGenericDescriptor() const { return (GenericPSDescriptor*)pDescriptor; }
};
