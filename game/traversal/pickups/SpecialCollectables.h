// Three one-off pick-ups on the shared collectable:
//
// DirIzoBerry ("CLS_DirIzoBerry"): sparkles in a colour of its own while it
// waits, pays 250 opals when taken, plays the "Cog" jingle
// musicPickupDelayTime seconds after its collect sound, and leaves an opal
// bag in its place on a later visit (record 0; a type below 0 never does).
//
// RangStone ("CLS_RangStone"): stone type 0..11 picks a mission item from
// "stoneIDs" and, through it, a stone ability whose colour the stone takes;
// taken, the ability goes into the type's collector of "autoLoadChassis"
// (its first empty slot). Record 6; an opal bag on a later visit.
//
// ShadowRingPickup ("CLS_ShadowRingPickup"): magnetic, bobbing, plays "Ring".
//
// Main thread only.
#pragma once

#include "game/props/pickups/Opal.h"

class RadizuStoneCollection;
class SpecialPickupPS;

class DirIzoBerryDescriptor : public CollectableDescriptor {
public:
    enum { RECORD = 0, OPAL_REWARD = 250, BOOMERANG_LEVEL = 3 };
    static constexpr f32 kDefaultMusicDelay = 0.5f;

    void Init() override;
    // The collectable's keys, "musicPickupID" and "musicPickupDelayTime".
    bool LoadLine(QEIniLine* line) override;

    s32 opalReward;
    s32 musicPickupID; // kept; nothing plays it
    f32 musicPickupDelayTime; // seconds from the collect sound to the jingle
};

class DirIzoBerry : public Collectable {
public:
    static constexpr f32 kPitch = 0.785398f;
    static constexpr f32 kDrawHeight = 30.0f;

    void Init() override;
    void Enable() override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    // A berry collected on an earlier visit ignores resets and keeps its bag.
    void Reset() override;
    void Update() override;
    int PlayCollectSound() override;
    void CollectingStateInit() override;
    // One sparkle burst at the berry.
    virtual void SpawnParticles();

    DirIzoBerryDescriptor* GetDescriptor() const { return (DirIzoBerryDescriptor*)pDescriptor; }
    // Hides the base's: the pose the berry waits in.
    void ClearData();
    bool CollectedBefore() const;
    // Plays the jingle once its time has come.
    void UpdateBerryMusicDelay();

    // The sparkle box every berry's system shares, made on the first
    // Resolve (tests may clear bSharedBoxMade).
    static BoundingVolume sharedSparkleBox;
    static bool bSharedBoxMade;

    SpecialPickupPS* pSparkles;
    OpalBag* pBag;
    f32 nextSparkleTime;
    QEVector4 sparkleColour;
    QEVector4 sparkleEmitPos; // the system's emitter position
    bool bJinglePending;
    f32 jingleTime;
};

class RangStoneDescriptor : public CollectableDescriptor {
public:
    enum { RECORD = 6, STONE_TYPES = 12, NAME_LENGTH = 32, BOOMERANG_LEVEL = 3 };

    void Init() override;
    // The collectable's keys, "stoneIDs" and "autoLoadChassis" (the first
    // twelve values of each; the names' CRCs are kept).
    bool LoadLine(QEIniLine* line) override;
    // The collectable's, then each type's collector from the stone manager.
    void LoadDone() override;

    // The CRC of the upper-cased name, at most NAME_LENGTH characters of it.
    static u32 ChassisCrc(const char* name);

    s32 stoneIDs[STONE_TYPES];
    u32 chassisCrcs[STONE_TYPES]; // 0: no collector named
    RadizuStoneCollection* pChassis[STONE_TYPES];
};

class RangStone : public Collectable {
public:
    enum { MSG_BE_COLLECTED = 270 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Message(QEMessage* message) override;
    void CollectingStateInit() override;
    Item* GetCollectItem() override { return pStoneItem; }

    RangStoneDescriptor* GetDescriptor() const { return (RangStoneDescriptor*)pDescriptor; }
    // False (nothing changed) for a type outside 0..11. With an id for the
    // type: its mission item and the colour of that item's ability.
    bool SetStoneType(int type);
    int GetStoneType() const { return stoneType; }
    bool CollectedBefore() const;

    s32 stoneType;
    Item* pStoneItem;
    OpalBag* pBag;
};

class ShadowRingPickupDescriptor : public CollectableDescriptor {
public:
    enum { BOOMERANG_LEVEL = 2 };
    void Init() override;
};

class ShadowRingPickup : public Collectable {
public:
    void CollectingStateInit() override;
};

// gPropServices' stone entries (the HUD reads a stone's type).
void SpecialCollectables_InstallServices();
