// One boomerang kind: the shared half of every boomerang prop of that kind
// (one ini section per kind). It holds the kind's tuning and, through the
// stone collection of its name, the kind's abilities; every ability-driven
// choice of a boomerang asks it at the moment of use, nothing is cached, so
// a change of stones counts from the next question. The five shared element
// particle systems are class-wide. Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "game/flow/level/PropHandle.h"
#include "platform/types.h"

class MissionDataObject;
class RadizuStoneAbility;
class RadizuStoneCollection;

// Ability bits of a kind's stone collection (the stone file's words).
enum BoomerangAbility : s32 {
    RANG_FIRE = 0x8,
    RANG_ICE = 0x10,
    RANG_AIR = 0x20,
    RANG_EARTH = 0x40,
    RANG_CHRONO = 0x80,
    RANG_LASH = 0x100,
    RANG_WARP = 0x200,
    RANG_ULTRA = 0x400,
    RANG_MULTI_TARGET = 0x800,
    RANG_DISTANCE = 0x1000,
    RANG_SPEED = 0x2000,
    RANG_MAGNET = 0x4000,
    RANG_SHADOW = 0x8000,
    RANG_CONTROL = 0x10000,
    RANG_DUAL_THROW = 0x20000,
    RANG_UNDER_WATER = 0x40000,
    RANG_ELEMENTS = 0xf8, // fire, ice, air, earth, chrono
    RANG_LASH_OR_WARP = 0x300,
};

#define BOOMERANG_DEFAULT_TRAIL_MAT "RANGTRAIL_01"

class BoomerangDescriptor : public QEPropDescriptor {
public:
    enum { NUM_PARTICLE_SYSTEMS = 5, MAX_AMMO = 4, TRAIL_NAME_LENGTH = 32 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The mission item, then the stone collection of this kind's name;
    // ammoCount and speed brought into range (logged).
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;

    // All safe without a collection (no abilities, level 0).
    bool HasAbility(int bits) const;
    int GetLevel(int bit) const;
    int GetCurrentAbilities() const;
    RadizuStoneAbility* GetAbility(int slot) const;
    int GetNumSlots() const;
    RadizuStoneCollection* GetCollection() const { return collection; }
    MissionDataObject* GetItem() const { return pItem; }
    void SetCurrentCollection();

    // Tuning by level: the base value when the controlling ability is
    // absent.
    float GetRange() const;
    float GetSpeed() const;
    float GetAOERadius() const;
    float GetAOESpeed() const;
    int GetMaxNumHits() const;
    float GetChronoMultiplier() const;

    // The collection's lock count plus or minus one; the new count (0
    // without a collection).
    int LockAbilities();
    int UnlockAbilities();

    static void CreateParticleSystems();
    static void ResetParticleSystems();
    static void ReleaseParticleSystems();
    // The system of the one element the kind has; null with none or several.
    QEProp* GetParticleSystem() const;
    // The shared system at index i (element bit position minus 3), null
    // when none or when it went with its chunk.
    static QEProp* GetSharedParticleSystem(int i);

    f32 sndThrowFadeInTime;
    f32 sndThrowFadeOutTime;
    f32 nextThrowSoundTime;
    RadizuStoneCollection* collection;
    // The mission id read, and the item it names after LoadDone (null for
    // id 0 or an id naming none): two fields, a pointer does not fit 32
    // bits.
    s32 itemId;
    MissionDataObject* pItem;
    s32 ammoCount;
    f32 range;
    f32 speed;
    f32 deathTime;
    f32 maxControllableHeight; // read and kept; no flight reads it
    f32 aeoRadius;
    f32 aeoSpeed;
    char trailMatName[TRAIL_NAME_LENGTH];
    u8 bCollideAgainstHero;

    static const s32 maxNumHits[3];
    static const f32 rangeMultiplier[3];
    static const f32 speedMultiplier[3];
    static const f32 chronoMultiplier[3];
    static const f32 lashRange;
    static const f32 lashSpeed;
    static const char* const particleSystemNames[NUM_PARTICLE_SYSTEMS];
    // Filled by the scene's deferred creation; taken into the handles at
    // first use, so that a system released with its chunk reads as null.
    static QEProp* pParticleSystemSlots[NUM_PARTICLE_SYSTEMS];
    static PropHandle pParticleSystems[NUM_PARTICLE_SYSTEMS];
    static s32 particleRefCount;

private:
    // The level of a present ability within the tables' 1..3.
    int TableLevel(int bit) const;
};
