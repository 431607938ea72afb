// The shadow mech's two pooled projectiles, eight of each created with the
// mech: the pulse laser's bolt and the grav grenade. Both fix most of
// their projectile settings whatever their section says, and report their
// hits through the owning mech as punch messages. A bolt that its target
// blocks flies on along the hit normal; the grenade glides along the
// aiming arc at 165 units a second, then flies straight along the arc's
// end tangent at 800.
//
// Main thread only.
#pragma once

#include "framework/PXSpline.h"
#include "game/props/hits/Projectile.h"

class ShadowRadizu;

class ShadowRadizuLaserDescriptor : public ProjectileDescriptor {
public:
    // The bolt's fixed flight, the projectile's, then the collision bit.
    void LoadDone() override;
};

class ShadowRadizuGravGrenadeDescriptor : public ProjectileDescriptor {
public:
    // The grenade's fixed flight, the projectile's, then the collision bit.
    void LoadDone() override;
};

class ShadowRadizuLaser : public Projectile {
public:
    void LoadDone() override;
    // A prop hit is punched through the owner; a blocked bolt bounces off
    // along the hit normal at its speed, any other hit hides it.
    void OnCollideWithAnything(QECollisionResult* result) override;

    ShadowRadizu* owner; // set by the mech's Resolve
};

class ShadowRadizuGravGrenade : public Projectile {
public:
    enum { PATH_NODES = 10 };
    static constexpr f32 PATH_SPEED = 165.0f;
    static constexpr f32 FREE_SPEED = 800.0f;
    static constexpr f32 FREE_FLIGHT = 2.0f; // pathTime once the path is done
    static constexpr f32 PUNCH_RADIUS = 200.0f;
    static constexpr f32 SHATTER_RANGE = 500.0f;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    // Along the path, then straight on.
    void UpdateMovement() override;
    // A prop hit is punched and shatterables near are broken; touching its
    // own mech does not explode it.
    void OnCollideWithAnything(QECollisionResult* result) override;

    // Three nodes: the arc's start, mid and the arc's end. Fires unless in
    // flight already.
    void FireGrenade(PXUniformSpline* arc, QEVector3 start, QEVector3 velocity, QEVector3 mid);
    bool InFlight() const { return state == PROJECTILE_FIRE; }

    ShadowRadizu* owner;
    PXUniformSpline path;
    f32 pathTime;
    f32 pathRate;
    f32 pathLength;
    f32 pathSpeed;
};

QEPropDescriptor* ShadowRadizuLaserDescriptor_Create();
QEProp* ShadowRadizuLaser_Create(QEPropDescriptor* descriptor);
QEPropDescriptor* ShadowRadizuGravGrenadeDescriptor_Create();
QEProp* ShadowRadizuGravGrenade_Create(QEPropDescriptor* descriptor);
