// The flame members of the particle-system family: plain fire and flame
// systems fed by their owners, a flame that sets what it touches on fire
// (FlamePSC), kart exhaust flames, a boost flame stretched between two
// points and a jet of flame that stops at the first obstacle. Owners drive
// BoostFirePS and JetFirePS by writing their public fields after Init.
//
// Main thread only.
#pragma once

#include "game/effects/particles/SpawnedParticles.h"

class FireParticleSystem : public FamilyParticleSystem {
public:
    FireParticleSystem() : FamilyParticleSystem(PM_FireParticleSystem) {}
};

class FlamePS : public FamilyParticleSystem {
public:
    FlamePS() : FamilyParticleSystem(PM_FlamePS) {}

protected:
    explicit FlamePS(ParticleMember m) : FamilyParticleSystem(m) {}
};

class PropFlamePS : public FamilyParticleSystem {
public:
    PropFlamePS() : FamilyParticleSystem(PM_PropFlamePS) {}
};

// A flame whose young particles (under 0.7 s) test, each on its own fifth
// frame (its spin as a whole number), a sphere of 20 at their position and
// send the prop they touch "Fire" (340).
class FlamePSC : public FlamePS {
public:
    enum { TEST_PERIOD = 5, MSG_FIRE = 340 };
    static constexpr f32 TEST_RADIUS = 20.0f;
    static constexpr f32 BURN_AGE = 0.7f;

    FlamePSC() : FlamePS(PM_FlamePSC) {}
    void Init() override;
    void UpdateParticles() override;

    s32 frameCounter;
    s32 sphereTests; // tests made since Init, for the owner's statistics
};

// Fire without the floor test.
class ExhaustFirePS : public FamilyParticleSystem {
public:
    ExhaustFirePS() : FamilyParticleSystem(PM_ExhaustFirePS) {}
    void UpdateParticles() override { FamilyParticles_StandardUpdate(this, false, nullptr); }
};

// Particles travel from the start point to the end point over their life,
// shrinking from size to 0.3 size and fading; one is made per interval
// while emitting. Nothing moves while either point is missing.
class BoostFirePS : public FamilyParticleSystem {
public:
    BoostFirePS() : FamilyParticleSystem(PM_BoostFirePS) {}
    void Init() override;
    void UpdateParticles() override;

    bool bEmitting;
    const QEVector3* pStart;
    const QEVector3* pEnd;
    f32 accumulator;
    f32 size;
    f32 particlesPerSecond;
    f32 interval; // 1 / particlesPerSecond
    f32 particleLife;
};

// A jet from the emission position along the direction at 400 a second;
// each particle tests its collision sphere every fourth frame, and the jet
// ends at the first one that touches the world.
class JetFirePS : public FamilyParticleSystem {
public:
    enum { TEST_PERIOD = 4 };
    static constexpr f32 EMIT_INTERVAL = 0.03f;

    JetFirePS() : FamilyParticleSystem(PM_JetFirePS) {}
    void Init() override;
    void UpdateParticles() override;
    bool CollisionCheck(const QEVector3& pos, float radius);

    bool bEmitting;
    QEVector3 position;
    QEVector3 direction;
    f32 accumulator;
    f32 size;
    f32 particleLife;
    f32 collisionRadius;
    s32 frameCounter;
    s32 testPeriod;
};
