// What gameplay props ask of the visual effects above them: explosions
// from the level's explosion type, shock waves, smoke particles, ribbon
// trails, ground particles and water splashes. The effects areas fill the
// record once at start-up; an entry left null does nothing (or makes
// nothing), so a prop without effects still flies, bounces and hurts.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class QEProp;
class QEPropDescriptor;

// An explosion request {position, causing prop, a float 0, scale 1, sound
// event id, flags 5, flag}; callers may set scale, sound and flags after
// Init.
struct ExplosionInit {
    void Init(const QEVector3& at, QEProp* cause, int soundId, bool bFlag) {
        position = at;
        pCause = cause;
        value = 0.0f;
        scale = 1.0f;
        sound = soundId;
        flags = 5;
        flag = bFlag;
    }
    QEVector3 position;
    QEProp* pCause;
    f32 value;
    f32 scale;
    s32 sound;
    u32 flags;
    bool flag;
};

struct PropEffectServices {
    // A free pooled explosion of the descriptor's type starts with the
    // request; nothing when none is free.
    void (*SpawnExplosion)(QEPropDescriptor* explosionType, const ExplosionInit& init);
    // The shock-wave prop starts a ring between the two radii.
    void (*StartShockWave)(QEProp* shockWave, const QEVector3& pos, float startRadius, float endRadius, bool b0,
                           bool b1, bool b2, bool b3);
    // One smoke particle (position, velocity, size) of the smoke prop.
    void (*SpawnSmoke)(QEProp* smoke, const QEVector3& pos, const QEVector3& velocity, float size);
    // The smoke prop follows the matrix (the owner's, which outlives it).
    void (*AttachSmoke)(QEProp* smoke, Matrix* matrix);
    // A ribbon trail keeping length point pairs (null: none), and its use:
    // cleared, collecting or not, a pair of edge points, drawn, released.
    void* (*CreateTrail)(int length);
    void (*ClearTrail)(void* trail);
    void (*SetTrailActive)(void* trail, bool bActive);
    void (*UpdateTrail)(void* trail, const QEVector3& edge0, const QEVector3& edge1);
    void (*DrawTrail)(void* trail);
    void (*DestroyTrail)(void* trail);
    // Ground particles of the foot-particle prop on ground of those
    // material bits.
    void (*EmitGroundParticles)(QEProp* footParticles, int count, float scale, const QEVector3& pos,
                                const QEVector3& velocity, const QEVector4& colour, u32 materialBits);
    // A pooled splash of the water-splash type at pos, of that scale,
    // played at that speed (1 normal); nothing when every one is playing.
    void (*SpawnWaterSplash)(QEPropDescriptor* splashType, const QEVector3& pos, float scale, float speed);
    // The level's wood chips of that type burst at pos.
    void (*SpawnWoodChips)(QEPropDescriptor* chipsType, const QEVector3& pos);
    // One leaf of the leaf-effect prop at pos: scattered or not, life in
    // seconds (0 or less: until it lands).
    void (*SpawnLeaf)(QEProp* leafEffect, const QEVector3& pos, bool bScatter, float life);
    // One pick-up sparkle of the "SpecialPickupPS" prop at pos (world).
    void (*SpawnPickupSparkle)(QEProp* sparkles, const QEVector3& pos, const QEVector4& colour, float size);
    // One letter sparkle of the "NuvexLetterPS" prop at pos (world), of
    // that scale.
    void (*SpawnLetter)(QEProp* letters, const QEVector3& pos, float scale);
    // A hit flash of the level's hit-effect prop at pos, of that size; kind
    // 1 a hit, 0 a block.
    void (*SpawnHitEffect)(QEProp* hitFX, const QEVector3& pos, float size, int kind);
    // A soot mark of the level's soot spawner at pos, of that size.
    void (*SpawnSoot)(QEProp* sootSpawner, const QEVector3& pos, float size);
};

// "Spawn" (255) to an effect prop: the layout of the effects' own record.
struct EffectSpawnMessage : QEMessage {
    enum { ID = 255 };
    void Init(const QEVector3& at) {
        id = ID;
        position = at;
    }
    QEVector3 position;
};

extern PropEffectServices gPropEffectServices;
