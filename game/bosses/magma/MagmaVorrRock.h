// The magma boss's burning rock: a projectile held in the boss's hand,
// thrown at the hero or lobbed at the cannon, trailing fire every fourth
// frame of its flight. A rock launched at the cannon ignores collisions and
// beams for a while; after that a hero-owned shot shatters it. The boss
// writes the launch values into the type's descriptor before each throw,
// so all rocks of one type fly with the values of the latest throw.
// Creation table row "CLS_MagmaVorrRock".
//
// Main thread only.
#pragma once

#include "game/enemies/base/LivePropList.h"
#include "game/props/hits/Projectile.h"

class QEParticleSystem;

class MagmaVorrRockDescriptor : public ProjectileDescriptor {};

class MagmaVorrRock : public Projectile {
public:
    enum { TRAIL_EVERY = 4 };
    static constexpr f32 kEmissionScale = 5.0f;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Message(QEMessage* message) override;
    void OnCollideWithAnything(QECollisionResult* result) override;

    MagmaVorrRockDescriptor* GetDescriptor() const { return (MagmaVorrRockDescriptor*)pDescriptor; }
    // p as a rock when it is a live one, else null (the boss's rocks are
    // made by a type name that may name another projectile).
    static MagmaVorrRock* Find(const QEProp* p) { return LivePropList<MagmaVorrRock>::Find(p); }
    // Binds the fire system: it takes the rock's matrix and its emission box.
    void SetFire(QEProp* fire);

    QEProp* pFire; // a FireParticleSystem, made by the deferred creation
    QEVector3 emissionMin;
    QEVector3 emissionMax;
    s32 trailFrames;
    f32 collisionDelay;
    LivePropList<MagmaVorrRock> live;
};

QEPropDescriptor* MagmaVorrRockDescriptor_Create();
QEProp* MagmaVorrRock_Create(QEPropDescriptor* descriptor);
