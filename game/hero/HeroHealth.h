// The hero's segmented meter: health (paws) or, under water, air. The
// values live in two records shared by every hero (the HUD reads them
// through the hero); a HeroHealth handle says which record its hero shows.
// Main thread only.
#pragma once

#include "platform/types.h"

class Material;

enum HeroHealthType { HERO_HEALTH = 0, HERO_AIR = 1 };

struct HeroHealthInfo {
    s32 first; // not used by the meter
    s32 numSegments;
    s32 unitsPerSegment;
    s32 current; // 0 .. numSegments x unitsPerSegment
    s32 unused[3];
    s32 damageScale; // units per point of damage or healing
    const char* materialName;
    Material* pMaterial; // made at Init
};

class HeroHealth {
public:
    // Both records' materials, then SetType(t). Material::Create shares a
    // material by name and Material::Destroy drops one reference, so every
    // hero making and destroying both (two in split screen) balances.
    void Init(HeroHealthType t);
    // Both records' materials destroyed.
    void Deinit();
    void Reset(HeroHealthType t) { SetType(t); }
    // Shows record t, filled.
    void SetType(HeroHealthType t);
    // Record t: n segments, current n.
    void SetMaxSegments(int n, HeroHealthType t);
    // Up by amount x the record's scale (truncated), never past full.
    void Inc(float amount);
    // Down likewise, never below 0; true while something is left.
    bool Dec(float amount);
    // current / numSegments of the shown record.
    float GetLife() const;

    HeroHealthInfo* GetInfo() const { return &heathInfo[type]; }

    // The two records, by HeroHealthType: built-in values, shared.
    static HeroHealthInfo heathInfo[2];
    // The built-in values back (tests, a new game).
    static void ResetRecords();

    HeroHealthType type = HERO_HEALTH;
    f32 hitTime = 0.0f; // 0.3 whenever the meter is lowered (the HUD's hit display)
};
