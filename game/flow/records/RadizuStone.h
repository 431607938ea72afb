// Stone abilities: stones are items that give abilities when placed in the
// slots of a collector (the hero's boomerang belt, the walking mechs). The
// abilities and collectors are read from "stoneabilities.ini"; which stone
// sits in which slot is part of the save image.
//
// Flag words: a level (collectors: a collector type) in the low three bits,
// abilities in bits 3 to 24, rarity in bits 25 to 31.
//
// File shape: a top-level "stones" line with "ability" sections ("flags",
// "incompatibleFlags", "itemID", "colour"), and a top-level "collectors"
// line with "collector <name>" sections ("basicAbility" an item id,
// "numSlots", "nameID", "type").
//
// Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class Item;
class MissionData;
class MissionDataObject;
class QEIni;
class QEPropDescriptor;
class RadizuStoneManager;
struct QEIniLine;

enum {
    STONE_LEVEL_MASK = 0x7,
    STONE_ABILITY_MASK = 0x1FFFFF8,
    STONE_RARITY_MASK = (int)0xFE000000u,
};

class RadizuStoneAbility {
public:
    void SetDefaults();
    void LoadSection(const QEIniLine* line, const char** itemIdText);
    // True without an item; else the copies bought and given exceed the
    // slots holding it.
    bool IsAvailable() const;
    // Every word's table rows: 0 clears, a value with level bits first
    // clears the level, then it is ORed in.
    static void LoadFlags(const QEIniLine* line, s32* flags);

    QEVector4 colour;
    Item* pItem;
    s32 flags;
    s32 incompatibleFlags;
    s32 useCount;
};

class RadizuStoneCollection {
public:
    enum { MAX_SLOTS = 6 };

    void SetDefaults(RadizuStoneManager* manager);
    void AddAbility(RadizuStoneAbility* ability, int slot);
    RadizuStoneAbility* GetAbility(int slot) const;
    bool HasAbility(int f) const { return (currentAbilities & f) != 0; }
    int GetLevel(int flag) const;
    void CalculateCurrentAbilities();
    void Deregister(QEPropDescriptor* descriptor);

    RadizuStoneAbility* slots[MAX_SLOTS];
    RadizuStoneAbility* pBasicAbility;
    RadizuStoneManager* pManager;
    QEPropDescriptor* pDescriptor;
    MissionDataObject* pObject;
    s32 slotCount;
    s32 typeFlags;
    s32 nameId;
    u32 nameCrc;
    s32 reserved;
    s32 currentAbilities;
};

class RadizuStoneManager {
public:
    enum { RECORD_SIZE = 28 };

    // Reads "stoneabilities.ini" (temporary memory in force); none gives
    // no abilities and no collectors.
    void Init(MissionData* missions);
    void InitFromIni(QEIni* ini, MissionData* missions);
    void Deinit();
    void Reset();
    int GetSaveSize() const { return 4 + RECORD_SIZE * collectionCount; }
    int SaveState(u8* out) const;
    // Records match collections by name CRC; a record of another name is
    // skipped (logged), and so are records past the loaded collections.
    int LoadState(const u8* in, int savedCount);
    // The saved count at the front of a stone block.
    static int GetSavedCount(const u8* in);

    RadizuStoneCollection* Register(QEPropDescriptor* descriptor, MissionDataObject* object);
    void SetCurrentCollection(RadizuStoneCollection* c);
    RadizuStoneCollection* GetCurrentCollection() const { return pCurrent; }
    RadizuStoneAbility* FindAbility(int itemId) const;
    RadizuStoneAbility* FindAbility(const Item* item) const;
    RadizuStoneAbility* GetNextAbility(RadizuStoneAbility* from, int rarityMask, bool bOnlyAvailable) const;
    static int FindTypeEnum(const char* name);
    static u32 NameCrc(const char* name);

    RadizuStoneCollection* collections = nullptr;
    s32 collectionCount = 0;
    RadizuStoneAbility* abilities = nullptr;
    s32 abilityCount = 0;
    RadizuStoneCollection* pCurrent = nullptr;
};

RadizuStoneManager* GetRadizuStoneManager();
