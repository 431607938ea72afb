// The plane's bomb: one prop per plane that, when dropped, glides along a
// parabola from the plane onto a target point (height 1 - t^2 of the drop
// height over the flight), explodes on the first contact that is not its
// owner or at the target, and tells its owner (168) so the plane can drop
// again. A fire bomb explodes bigger and leaves burning blobs. A player's
// bomb runs on the unscaled frame time.
//
// Creation table row "CLS_FighterBomb"; planes make theirs by the name in
// their type's BombDescriptor. Main thread only.
#pragma once

#include "framework/PXPropEx.h"

class Material;
class MissileTrail;
class FlameFootStepFX;
struct QECollisionInfo;
struct QECollisionResult;

class FighterBombDescriptor : public PXPropExDescriptor {
public:
    void Init() override;
    // speedXZ, scale, dropSound after the base keys.
    bool LoadLine(QEIniLine* line) override;
    // A scale or speed the flight cannot use is put back to its default.
    void LoadDone() override;

    f32 speedXZ;
    f32 scale;
    s32 dropSound;
};

class FighterBomb : public PXPropEx {
public:
    enum { STATE_IDLE = 0, STATE_FALLING = 1 };
    static constexpr float kSweepRadius = 30.0f;
    static constexpr float kMinHorizontal = 1.0f;
    static constexpr int kExplosionSound = 1315;
    static constexpr int kMsgExploded = 168;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;

    void Fire(QEVector3 start, QEVector3 target, QEVector3 direction, float extraSpeed, QEProp* owner, float curve);
    // hit may be null.
    void Explode(QECollisionResult* hit);
    FighterBombDescriptor* GetDescriptor() const { return (FighterBombDescriptor*)pDescriptor; }
    bool IsFalling() const { return state == STATE_FALLING; }

    s32 state;
    s32 dropVoice;
    QEVector3 startPos;
    QEVector3 targetPos;
    f32 t;
    f32 curve;
    f32 rate;
    f32 dropHeight;
    QEProp* pOwner;
    QECollisionInfo* pOwnerInfo; // the owner's spheres, off while the bomb sweeps
    bool playerBomb;
    bool fireBomb;
    QEVector3 pastPositions[3]; // newest first
    MissileTrail* pTrail;
    FlameFootStepFX* pFlames;
    Material* pFireMaterial;
    FighterBomb* pNextBomb;

private:
    void PlaceAlong(const QEVector3& dir, const QEVector3& at);
};

// The bomb prop, or null when prop is not one (a type may name any class).
FighterBomb* FighterBomb_FromProp(QEProp* prop);

QEPropDescriptor* FighterBomb_CreateDescriptor();
QEProp* FighterBomb_Create(QEPropDescriptor* descriptor);
