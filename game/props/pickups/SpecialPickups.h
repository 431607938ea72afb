// The one-off pick-ups recorded item by item in the game data: the orb
// (record 3), which the hero claims and holds up, pays 250 opals for and
// greets with its music, and which leaves an opal bag in its place on later
// visits; and the picture frame (record 2), pulled in by the hero's field
// and by boomerangs of collect level 2 or more.
//
// Main thread only.
#pragma once

#include "game/props/base/ChunkDescriptorList.h"
#include "game/props/pickups/Opal.h"

class NuvexiumOrbDescriptor : public CollectableDescriptor {
public:
    enum { OPAL_REWARD = 250, RECORD = 3, BOOMERANG_LEVEL = 3 };
    void Init() override;
    void Deinit() override;

    s32 opalReward;
    // The list of orb types (ChunkDescriptorList).
    QELevelChunk* pChunk;
    NuvexiumOrbDescriptor* pPrevDesc;
    NuvexiumOrbDescriptor* pNextDesc;
    static NuvexiumOrbDescriptor* pFirstDesc;
};

class NuvexiumOrb : public Collectable {
public:
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    // A collected orb is never switched back on.
    void Enable() override;
    void CollectingStateInit() override;

    NuvexiumOrbDescriptor* GetDescriptor() const { return (NuvexiumOrbDescriptor*)pDescriptor; }
    bool CollectedBefore() const;
    void EmitLetter();

    f32 nextLetterTime;
    QEProp* pLetters;
    OpalBag* pBag;
};

class PickupFrameDescriptor : public CollectableDescriptor {
public:
    enum { RECORD = 2, BOOMERANG_LEVEL = 2 };
    void Init() override;
    void Deinit() override;

    QELevelChunk* pChunk;
    PickupFrameDescriptor* pPrevDesc;
    PickupFrameDescriptor* pNextDesc;
    static PickupFrameDescriptor* pFirstDesc;
};

class PickupFrame : public Collectable {
public:
    void Reset() override;
};
