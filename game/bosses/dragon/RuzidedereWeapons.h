// The dragon's own weapons: the beam it breathes while hovering (two
// tapered strips streaming their texture along it), its fireball (flies
// straight, levels off at the height of the plane it was aimed at and
// passes through the dragon's own spheres) and the debris thrown off its
// tail. The dragon creates each by name and drives them from its states.
//
// Main thread only.
#pragma once

#include "engine/render/effects/QEParticleSystem.h"
#include "game/props/hits/Projectile.h"
#include "game/traversal/GenericLaser.h"

class RuzidedereLaser : public GenericLaser {
public:
    enum { BEAM_SEGMENTS = 10 };
    static const QEVector4 kEndColour;

    void Init() override;
    void Update() override;
    // width += delta, then held at least limit when shrinking, at most
    // limit when growing.
    void AddSideWidth(float delta, float limit);
    void DrawBeam(QEVector3& start, QEVector3& side, QEVector3& dir, float segLength, float taperLength,
                  float taperScale) override;
    // The vertex count of one strip (0 and below: nothing drawn) and the
    // segment the straight part starts at.
    static int StripVertexCount(float taperLength, float segLength, int steps);
    static int StraightStart(float taperLength, float segLength);
    // The V of a point d along the beam.
    float TexV(float d, float segLength) const;

    f32 scroll; // kept in [0, 1): one texture unit per second, no visible jump
};

class RuzideDereProjectile : public Projectile {
public:
    enum { FLAG_FROM_ABOVE = 0x40 };
    static constexpr f32 kPitchLevelRate = 28.5f;

    void Init() override;
    void Reset() override;
    void Update() override;
    void OnCollideWithAnything(QECollisionResult* result) override;
    // Launches from `from` along dir (its vertical part turned toward the
    // target's height, in place) at speed.
    void Fire(const QEVector3& from, QEVector3& dir, const QEVector3& target, float speed);
    // The records the fireball passes through (the dragon's spheres).
    void SetIgnoreList(QECollisionInfo** records, int count);
    ProjectileDescriptor* GetDescriptor() const { return (ProjectileDescriptor*)pDescriptor; }

    // The factor the pitch is multiplied by each flying frame once level:
    // 28.5 dt, but never above 1 (below 28.5 fps it would grow the pitch).
    static float PitchLevelFactor(float dt) { return kPitchLevelRate * dt < 1.0f ? kPitchLevelRate * dt : 1.0f; }

    static f32 fHeight; // the last Fire's target height, shared by every fireball

    u32 fireFlags;
    f32 verticalAccel;
    QECollisionInfo** ppIgnore;
    s32 ignoreCount;
};

class RuzidedereDebriPS : public QEParticleSystem {
public:
    void Init() override;
    const char* GetName() override { return "RuzidedereDebriPS"; }

    Envelope envelope[3];
};

QEPropDescriptor* RuzidedereLaserDescriptor_Create();
QEProp* RuzidedereLaser_Create(QEPropDescriptor* descriptor);
QEPropDescriptor* RuzideDereProjectileDescriptor_Create();
QEProp* RuzideDereProjectile_Create(QEPropDescriptor* descriptor);
QEPropDescriptor* RuzidedereDebriPSDescriptor_Create();
QEProp* RuzidedereDebriPS_Create(QEPropDescriptor* descriptor);
