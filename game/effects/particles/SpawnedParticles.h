// The simple members of the particle-system family, fed by their owners
// through one spawn operation each: smoke, steam, mist, snow, sparks,
// sparkles, letters, wall dust, teleport motes, splash droplets, the leech
// burst, the missile's muzzle smoke and flash and the chomp puffs. Every
// spawn takes a particle from CreateParticle and returns it, or does
// nothing and returns null when none is given (the system is inactive or
// the shared pool is spent).
//
// Main thread only.
#pragma once

#include "game/effects/particles/ParticleFamily.h"

// A member's own per-particle values, after the engine's standard record
// (the base systems, which have none, keep them at the start of the block).
struct FamilyParticleExtra {
    f32 age;         // seconds since spawn
    f32 size;        // the missile flash's size
    f32 spawnHeight; // the splash droplet's
    s32 testSlot;    // the jet flame's collision frame
};
static_assert(sizeof(QEParticleSystem::ParticleData) + sizeof(FamilyParticleExtra) <= QEPARTICLE_DATA_SIZE,
              "a particle's data block holds the standard record and the family's own values");

inline FamilyParticleExtra* FamilyExtra(QEParticle* p) {
    return (FamilyParticleExtra*)((u8*)p->pData + sizeof(QEParticleSystem::ParticleData));
}
inline FamilyParticleExtra* FamilyBaseExtra(QEParticle* p) { return (FamilyParticleExtra*)p->pData; }

// The envelope's alpha and scale at this age, as the engine's update gives
// them (alpha times the particle's factor, clamped to 0..1; scale times its
// size factor).
void FamilyParticles_ApplyEnvelope(QEParticleSystem* ps, QEParticle* p, QEParticleSystem::ParticleData* d, f32 age);

// The engine's standard update with the floor test optional and a hook
// called for each particle that lives on (after its motion and envelope).
void FamilyParticles_StandardUpdate(QEParticleSystem* ps, bool bFloor, void (*hook)(QEParticleSystem*, QEParticle*));

// The pattern of every smoke-like spawn: position, a random angle in
// [-pi, pi), velocity and size factor; colour, alpha and frame stay as
// CreateParticle left them.
QEParticle* FamilyParticles_Spawn(QEParticleSystem* ps, const QEVector3& pos, const QEVector3& vel, float size);

class BlackSmokePS : public FamilyParticleSystem {
public:
    BlackSmokePS() : FamilyParticleSystem(PM_BlackSmokePS) {}
    QEParticle* SpawnParticle(const QEVector3& pos, const QEVector3& vel, float size) {
        return FamilyParticles_Spawn(this, pos, vel, size);
    }
};

// Smoke without the floor test.
class ExhaustSmokePS : public FamilyParticleSystem {
public:
    ExhaustSmokePS() : FamilyParticleSystem(PM_ExhaustSmokePS) {}
    // Null pos or vel makes nothing.
    QEParticle* SpawnParticle(QEVector3* pos, QEVector3* vel, float size);
    void UpdateParticles() override { FamilyParticles_StandardUpdate(this, false, nullptr); }
};

class SteamPS : public FamilyParticleSystem {
public:
    SteamPS() : FamilyParticleSystem(PM_SteamPS) {}
    QEParticle* SpawnParticle(QEVector3* pos, QEVector3* vel, float size);
};

class SprayPaintPS : public FamilyParticleSystem {
public:
    SprayPaintPS() : FamilyParticleSystem(PM_SprayPaintPS) {}
};

class CloudPS : public FamilyParticleSystem {
public:
    CloudPS() : FamilyParticleSystem(PM_CloudPS) {}
};

class MistPS : public FamilyParticleSystem {
public:
    MistPS() : FamilyParticleSystem(PM_MistPS) {}
    // White at alpha 0.25, no spin, size factor in [size, 1.2 size).
    QEParticle* SpawnParticle(QEVector3* pos, QEVector3* vel, float size);
};

class SnowFlakePS : public FamilyParticleSystem {
public:
    SnowFlakePS() : FamilyParticleSystem(PM_SnowFlakePS) {}
    QEParticle* Spawn(QEVector3 pos, QEVector3* vel, float size);
    void SetGravity(float gravity) { acceleration.y = -gravity; }
};

class SparkPS : public FamilyParticleSystem {
public:
    SparkPS() : FamilyParticleSystem(PM_SparkPS) {}
    void Init() override;
    // Null vel: a random direction of 80 x strength lifted by 120 x strength.
    QEParticle* Spawn(const QEVector3& pos, QEVector3* vel);

    f32 strength;
};

// Any value may arrive (callers pass numbers): a fixed underlying type keeps
// values other than the presets valid.
enum GeneralParticlesPresetColour : int {
    WARP_FLOWER_PARTICLE_COLOUR_PRESET = 0,
    PIE_BONUS_PARTICLE_COLOUR_PRESET = 1,
};

class GeneralParticles : public FamilyParticleSystem {
public:
    GeneralParticles() : FamilyParticleSystem(PM_GeneralParticles) {}
    void Init() override;
    // Around pos by up to 15 on each axis, in the system colour, flying off
    // at up to 150 on each axis; dir has no effect.
    QEParticle* Spawn(QEVector3 pos, QEVector3* dir, float size);
    // 0 the warp flower's, 1 the pie bonus's, anything else white.
    void SetColour(GeneralParticlesPresetColour preset);

    QEVector4 systemColour;
};

class MusicalNoteParticles : public FamilyParticleSystem {
public:
    MusicalNoteParticles() : FamilyParticleSystem(PM_MusicalNoteParticles) {}
    void Init() override;
    QEParticle* Spawn(QEVector3 pos, const QEVector3& vel, float size);
    void SetColour(const QEVector4& colour) { systemColour = colour; }

    QEVector4 systemColour;
};

class SpecialPickupPS : public FamilyParticleSystem {
public:
    SpecialPickupPS() : FamilyParticleSystem(PM_SpecialPickupPS) {}
    // A sparkle in a disc of radius 50 about pos (in the system's space, or
    // in the world when bWorldPos), flying outward at 15 and up at 30 to 44.
    QEParticle* Spawn(const QEVector3& pos, const QEVector4& colour, float size, bool bWorldPos);
};

class NuvexLetterPS : public FamilyParticleSystem {
public:
    NuvexLetterPS() : FamilyParticleSystem(PM_NuvexLetterPS) {}
    QEParticle* SpawnParticle(const QEVector3& pos, float size);
};

class CollectableParticleSystem : public FamilyParticleSystem {
public:
    CollectableParticleSystem() : FamilyParticleSystem(PM_CollectableParticleSystem) {}
};

class UltraWallDustPS : public FamilyParticleSystem {
public:
    UltraWallDustPS() : FamilyParticleSystem(PM_UltraWallDustPS) {}
    QEParticle* Emit(const QEVector3& pos, const QEVector3& vel, float size);
};

class TeleportPS : public FamilyParticleSystem {
public:
    static constexpr f32 PERIOD = 0.036667f; // seconds of level clock between motes

    TeleportPS() : FamilyParticleSystem(PM_TeleportPS) {}
    void Init() override;
    // At most one mote per PERIOD of the level clock, none while it stands.
    QEParticle* CreatePart();

    f32 nextTime;
};

class SplashParticleSystem : public FamilyParticleSystem {
public:
    SplashParticleSystem() : FamilyParticleSystem(PM_SplashParticleSystem) {}
    QEParticle* Spawn(const QEVector3& pos, const QEVector3& vel, float size);
    // Droplets fall at 720 and end 10 below their spawn height; no age, no fading.
    void UpdateParticles() override;
};

class LeechExplosionPS : public FamilyParticleSystem {
public:
    enum { BURST = 50 };
    LeechExplosionPS() : FamilyParticleSystem(PM_LeechExplosionPS) {}
    // Up to 50 particles; the burst stops at the first that cannot be made.
    int Emit(const QEVector3& pos);
    void UpdateParticles() override;
};

class ZeveviMissileSmoke : public FamilyBaseParticleSystem {
public:
    ZeveviMissileSmoke() : FamilyBaseParticleSystem(PM_ZeveviMissileSmoke) {}
    QEParticle* CreateParticle() override;
    QEParticle* Emit(const QEVector3& pos);
    void UpdateParticles() override;
};

class ZeveviMissileFlash : public FamilyBaseParticleSystem {
public:
    ZeveviMissileFlash() : FamilyBaseParticleSystem(PM_ZeveviMissileFlash) {}
    QEParticle* CreateParticle() override;
    QEParticle* Emit(const QEVector3& pos, float size);
    void UpdateParticles() override;
};

class ChompParticleSystem : public FamilyBaseParticleSystem {
public:
    ChompParticleSystem() : FamilyBaseParticleSystem(PM_ChompParticleSystem) {}
    QEParticle* CreateParticle() override;
    void UpdateParticles() override;
};
