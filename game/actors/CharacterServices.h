// What characters ask of the game areas above this one: the boomerangs'
// abilities (hero), ice crystals and the objective pointer (gameplay and
// traversal props), and the level's effect objects (visual effects): the
// water splash, footsteps, the death ghost and the time-distortion
// particle and screen effect. Each area fills its entries once at
// start-up; an entry left null does what its comment says (no area, or an
// empty pool).
//
// Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class Model;
class QEProp;
class QEPropDescriptor;

struct CharacterServices {
    // Whether the boomerang prop's kind has the ability bit. Null: false.
    bool (*BoomerangHasAbility)(QEProp* boomerang, u32 ability);
    // Whether the crystal still encases something. Null: false.
    bool (*IceCrystalIsEnabled)(QEProp* crystal);
    // Switches the crystal's own collision. Null: nothing.
    void (*IceCrystalEnableCollision)(QEProp* crystal, bool bOn);
    // The objective pointer points at the prop, or lets it go. Null: nothing.
    void (*ObjectivePointerAdd)(QEProp* prop);
    void (*ObjectivePointerRemove)(QEProp* prop);
    // A splash of the level's water-splash type at pos, of that scale,
    // played at that speed (1 normal). Null: nothing.
    void (*SpawnWaterSplash)(const QEVector3& pos, float scale, float speed);
    // One footstep of the level's foot particles on ground of those
    // material bits. Null: nothing.
    void (*EmitFootStep)(const QEVector3& pos, float scale, u32 groundBits);
    // A death ghost rising from pos. Null: nothing.
    void (*EmitGhost)(const QEVector3& pos, float scale, const QEVector4& colour);
    // A time-distortion particle instance on the model, raised by the offset
    // (null: none; it must live until the release), and its release (it
    // fades out). Null, or a null answer: the pool is empty.
    void* (*AddChronoParticle)(Model* model, const QEVector3* offset);
    void (*RemoveChronoParticle)(void* instance);
    // A time-distort screen record, and its end. Null, or a null answer:
    // the pool is empty.
    void* (*SpawnTimeDistort)(Model* model);
    void (*DestroyTimeDistort)(void* record);
    // The chrono multiplier of the boomerang prop's kind. Null: 0.2.
    float (*BoomerangChronoMultiplier)(QEProp* boomerang);
    // An ice crystal of the type frozen onto host at pos along normal for
    // life seconds; it sends its host RemoveIceMessage (154) when it
    // leaves. Null, or a null answer: none (the pool is empty).
    QEProp* (*SpawnIceCrystal)(QEPropDescriptor* type, const QEVector3& pos, const QEVector3& normal, QEProp* host,
                               float life);
    // The crystal goes at once (its host hears 154). Null: nothing.
    void (*DestroyIceCrystal)(QEProp* crystal);
    // The crystal's own link field, through which its host lists its
    // crystals. Null: crystals cannot be listed (none is kept).
    QEProp** (*IceCrystalLink)(QEProp* crystal);
    // The prop the crystal holds frozen. Null, or a null answer: none.
    QEProp* (*IceCrystalHost)(QEProp* crystal);
};

extern CharacterServices gCharacterServices;
