/*
 * Loads the ability and collector tables from an ini, tracks which ability sits in which collector
 * slot, and saves and restores those placements. An ability takes its owned count from a mission
 * data item, so the mission data must be loaded first and outlive these tables. Slot changes go
 * through AddAbility, which keeps each ability's use count and the collector's combined flags in
 * step; Reset clears both sides together. Props attach to collectors by name CRC, and the same CRC
 * guards saved records.
 */
#include "game/flow/records/RadizuStone.h"

#include <string.h>

#include "engine/core/files/QEEndian.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/QEString.h"
#include "game/flow/records/MissionData.h"
#include "platform/os.h"

namespace {

// A flag word and its bits; value 0 marks the word that clears everything gathered so far.
struct FlagName {
    const char* name;
    u32 value;
};

// The first 17 rows are the ability types FindTypeEnum knows.
const FlagName kFlags[] = {
    {"none", 0},           {"fire", 0x8},           {"ice", 0x10},          {"air", 0x20},
    {"earth", 0x40},       {"chrono", 0x80},        {"lash", 0x100},        {"warp", 0x200},
    {"ultra", 0x400},      {"multiTarget", 0x800},  {"distance", 0x1000},   {"speed", 0x2000},
    {"magnet", 0x4000},    {"shadow", 0x8000},      {"control", 0x10000},   {"dualThrow", 0x20000},
    {"underWater", 0x40000},
    {"veryCommon", 0x02000000}, {"common", 0x04000000}, {"uncommon", 0x08000000}, {"rare", 0x10000000},
    {"veryRare", 0x20000000},   {"elite", 0x40000000},  {"uberElite", 0x80000000},
    {"rang", 1},   {"radizu", 2}, {"dadada", 3}, {"level1", 1}, {"level2", 2}, {"level3", 3},
    {"level4", 4}, {"level5", 5}, {"level6", 6}, {"level7", 7},
};

// Must pick lines by the same names as the fill pass in InitFromIni, since the arrays are sized
// from these counts.
int CountSections(QEIni* ini, QEIniLine* top, const char* field) {
    int n = 0;
    for (QEIniLine* sub = ini->GetSubLine(top); sub; sub = ini->GetNextLine(sub)) {
        if (sub->IsField(field)) {
            n++;
        }
    }
    return n;
}

} // namespace

// --------------------------------------------------------------- ability

void RadizuStoneAbility::SetDefaults() {
    colour = QEVector4{1.0f, 1.0f, 1.0f, 1.0f};
    pItem = nullptr;
    flags = 0;
    incompatibleFlags = 0;
    useCount = 0;
}

// Adds to what out already holds, so a key repeated on several lines accumulates. Words apply left
// to right: "fire ice" gives 0x8 | 0x10 = 0x18, while "fire none ice" gives 0x10. Unknown words
// change nothing.
void RadizuStoneAbility::LoadFlags(const QEIniLine* line, s32* out) {
    u32 f = (u32)*out;
    for (int w = 0; w < line->wordCount; w++) {
        const char* word = line->GetString(w);
        if (!word) {
            continue;
        }
        for (const FlagName& row : kFlags) {
            if (Str_CompareIgnoreCase(word, row.name) != 0) {
                continue;
            }
            if (row.value == 0) {
                f = 0;
                continue;
            }
            // Level values are numbers, not single bits, so the old one is cleared first: "fire
            // level1 level2" ends as 0xA, where a plain OR would give level 3. The collector type
            // words share these low values and replace each other the same way.
            if (row.value & STONE_LEVEL_MASK) {
                f &= ~(u32)STONE_LEVEL_MASK;
            }
            f |= row.value;
        }
    }
    *out = (s32)f;
}

void RadizuStoneAbility::LoadSection(const QEIniLine* line, const char** itemIdText) {
    QEIni* ini = line->GetIni();
    for (QEIniLine* sub = ini->GetSubLine(const_cast<QEIniLine*>(line)); sub; sub = ini->GetNextLine(sub)) {
        if (sub->IsField("flags")) {
            LoadFlags(sub, &flags);
        } else if (sub->IsField("incompatibleFlags")) {
            LoadFlags(sub, &incompatibleFlags);
        } else if (!sub->LoadString("itemID", itemIdText)) {
            sub->LoadVector4("colour", &colour);
        }
    }
}

// Compares copies owned with slots in use: 2 bought and 1 given allow three placements, and the
// fourth is refused. The sum is widened so that two large counts cannot overflow. An ability
// without an item has no limit.
bool RadizuStoneAbility::IsAvailable() const {
    if (!pItem) {
        return true;
    }
    return (long long)pItem->numPurchased + pItem->numGiven > useCount;
}

// ------------------------------------------------------------ collection

void RadizuStoneCollection::SetDefaults(RadizuStoneManager* manager) {
    // Wipes slots, use flags and prop links alike, so it has to run before any key of the
    // collector is read.
    memset((void*)this, 0, sizeof(*this));
    pManager = manager;
    nameId = -1;
}

RadizuStoneAbility* RadizuStoneCollection::GetAbility(int slot) const {
    return slot >= 0 && slot < slotCount ? slots[slot] : nullptr;
}

// A null ability empties the slot. The old occupant is released before the new one is counted, so
// putting the same ability back leaves its use count unchanged. Ownership is not tested here; that
// is IsAvailable's answer.
void RadizuStoneCollection::AddAbility(RadizuStoneAbility* ability, int slot) {
    if (slot < 0 || slot >= slotCount) {
        return;
    }
    if (slots[slot]) {
        slots[slot]->useCount--;
    }
    slots[slot] = ability;
    if (ability) {
        ability->useCount++;
    }
    CalculateCurrentAbilities();
}

// Gathers both unions before subtracting, so slot order does not matter and one stone can cancel
// another's ability. With fire (0x8) beside an ice stone (0x10) whose incompatible flags hold 0x8,
// the result is 0x10. The mask keeps level and rarity bits out.
void RadizuStoneCollection::CalculateCurrentAbilities() {
    u32 f = 0, incompatible = 0;
    if (pBasicAbility) {
        f |= (u32)pBasicAbility->flags & STONE_ABILITY_MASK;
        incompatible |= (u32)pBasicAbility->incompatibleFlags & STONE_ABILITY_MASK;
    }
    for (int i = 0; i < slotCount; i++) {
        if (slots[i]) {
            f |= (u32)slots[i]->flags & STONE_ABILITY_MASK;
            incompatible |= (u32)slots[i]->incompatibleFlags & STONE_ABILITY_MASK;
        }
    }
    currentAbilities = (s32)(f & ~incompatible);
}

// Sums the levels of the basic ability and every slotted stone sharing a bit with flag, capped at
// 7: levels 3, 2 and 4 run 3, 5, then 9 cut to 7. Incompatible flags play no part, so an ability
// cancelled in currentAbilities still reports its level.
int RadizuStoneCollection::GetLevel(int flag) const {
    int level = 0;
    if (pBasicAbility && (pBasicAbility->flags & flag)) {
        level = pBasicAbility->flags & STONE_LEVEL_MASK;
    }
    for (int i = 0; i < slotCount; i++) {
        if (slots[i] && (slots[i]->flags & flag)) {
            level += slots[i]->flags & STONE_LEVEL_MASK;
            if (level > 7) {
                level = 7;
            }
        }
    }
    return level;
}

// Ignores a descriptor that another has since replaced, so a late call cannot detach the newer
// prop. The slots and the current choice stay as they are.
void RadizuStoneCollection::Deregister(QEPropDescriptor* descriptor) {
    if (pDescriptor == descriptor) {
        pDescriptor = nullptr;
        pObject = nullptr;
    }
}

// --------------------------------------------------------------- manager

u32 RadizuStoneManager::NameCrc(const char* name) {
    char upper[256];
    int n = 0;
    for (; name && name[n] && n < (int)sizeof(upper); n++) {
        char c = name[n];
        upper[n] = c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
    }
    return Crc_Calculate(upper, n);
}

void RadizuStoneManager::Deinit() {
    delete[] (u8*)collections;
    delete[] (u8*)abilities;
    collections = nullptr;
    abilities = nullptr;
    collectionCount = abilityCount = 0;
    pCurrent = nullptr;
}

void RadizuStoneManager::Init(MissionData* missions) {
    QEIni ini;
    if (!MissionData_OpenPackagedIni("stoneabilities", "stoneabilities.ini", &ini)) {
        // A failed open still drops the previous tables, leaving no abilities or collectors.
        Deinit();
        return;
    }
    InitFromIni(&ini, missions);
    ini.Deinit();
}

// Counts first, then allocates and fills, because abilities and collectors are referred to by
// pointer and the arrays cannot move afterwards.
void RadizuStoneManager::InitFromIni(QEIni* ini, MissionData* missions) {
    Deinit();
    int na = 0, nc = 0;
    for (QEIniLine* top = ini->GetFirstLine(); top; top = ini->GetNextLine(top)) {
        if (top->IsField("stones")) {
            na += CountSections(ini, top, "ability");
        } else if (top->IsField("collectors")) {
            nc += CountSections(ini, top, "collector");
        }
    }
    abilities = QEHeap_NewZeroedArray<RadizuStoneAbility>(na);
    collections = QEHeap_NewZeroedArray<RadizuStoneCollection>(nc);
    for (QEIniLine* top = ini->GetFirstLine(); top; top = ini->GetNextLine(top)) {
        if (top->IsField("stones")) {
            for (QEIniLine* sub = ini->GetSubLine(top); sub; sub = ini->GetNextLine(sub)) {
                if (!sub->IsField("ability") || abilityCount >= na) {
                    continue;
                }
                RadizuStoneAbility* a = &abilities[abilityCount++];
                a->SetDefaults();
                const char* itemText = nullptr;
                a->LoadSection(sub, &itemText);
                int itemId;
                MissionData_GetMissionIDNumber(itemText, &itemId);
                // With no mission data or no matching item the ability stays itemless: without
                // limit in IsAvailable, but out of reach of FindAbility.
                a->pItem = missions ? missions->FindItem(itemId) : nullptr;
            }
        } else if (top->IsField("collectors")) {
            for (QEIniLine* sub = ini->GetSubLine(top); sub; sub = ini->GetNextLine(sub)) {
                if (!sub->IsField("collector") || collectionCount >= nc) {
                    continue;
                }
                RadizuStoneCollection* c = &collections[collectionCount++];
                c->SetDefaults(this);
                c->nameCrc = NameCrc(sub->GetString(0));
                int basicId = 0;
                for (QEIniLine* key = ini->GetSubLine(sub); key; key = ini->GetNextLine(key)) {
                    if (MissionData_LoadID(key, "basicAbility", &basicId) || key->LoadInt("numSlots", &c->slotCount) ||
                        key->LoadInt("nameID", &c->nameId)) {
                        continue;
                    }
                    if (key->IsField("type")) {
                        RadizuStoneAbility::LoadFlags(key, &c->typeFlags);
                    }
                }
                // Six slot pointers: more slots are clamped, fewer than none
                // are none.
                if (c->slotCount > RadizuStoneCollection::MAX_SLOTS) {
                    OSReport("stoneabilities: collector %s has %d slots; clamped to %d\n",
                             sub->GetString(0) ? sub->GetString(0) : "", c->slotCount,
                             (int)RadizuStoneCollection::MAX_SLOTS);
                    // AddAbility and the flag and level loops trust slotCount as the bound of the
                    // slots array.
                    c->slotCount = RadizuStoneCollection::MAX_SLOTS;
                } else if (c->slotCount < 0) {
                    c->slotCount = 0;
                }
                // Searches only the abilities loaded so far, so a "stones" block has to stand
                // before the collectors whose basic ability it defines.
                c->pBasicAbility = FindAbility(basicId);
                c->CalculateCurrentAbilities();
            }
        }
    }
    pCurrent = collectionCount ? &collections[0] : nullptr;
}

// Clears slots directly instead of through AddAbility, then zeroes all use counts to match. Basic
// abilities and prop registrations survive, and the first collector becomes current again.
void RadizuStoneManager::Reset() {
    for (int i = 0; i < collectionCount; i++) {
        RadizuStoneCollection* c = &collections[i];
        for (int s = 0; s < RadizuStoneCollection::MAX_SLOTS; s++) {
            c->slots[s] = nullptr;
        }
        c->CalculateCurrentAbilities();
    }
    for (int i = 0; i < abilityCount; i++) {
        abilities[i].useCount = 0;
    }
    pCurrent = collectionCount ? &collections[0] : nullptr;
}

// Big-endian: the collector count, then per collector its name CRC at offset 0 and item ids from
// offset 4, four bytes each. Empty slots and itemless abilities are both written as 0. The current
// collector is not saved.
int RadizuStoneManager::SaveState(u8* out) const {
    StoreBE32(out, (u32)collectionCount);
    u8* p = out + 4;
    for (int i = 0; i < collectionCount; i++, p += RECORD_SIZE) {
        const RadizuStoneCollection* c = &collections[i];
        StoreBE32(p, c->nameCrc);
        for (int s = 0; s < RadizuStoneCollection::MAX_SLOTS; s++) {
            const RadizuStoneAbility* a = c->slots[s];
            StoreBE32(p + 4 + 4 * s, (u32)(a && a->pItem ? a->pItem->id : 0));
        }
    }
    return (int)(p - out);
}

int RadizuStoneManager::GetSavedCount(const u8* in) { return (int)BE32(in); }

int RadizuStoneManager::LoadState(const u8* in, int savedCount) {
    // Use counts must start from zero, as AddAbility counts each restored stone again; collectors
    // skipped below are left empty.
    Reset();
    const u8* p = in + 4;
    for (int i = 0; i < savedCount; i++, p += RECORD_SIZE) {
        if (i >= collectionCount) {
            // Surplus records are still stepped over, so the returned size covers the whole saved
            // block.
            continue;
        }
        RadizuStoneCollection* c = &collections[i];
        if (BE32(p) != c->nameCrc) {
            OSReport("stones: saved collector %d has another name; skipped\n", i);
            continue;
        }
        for (int s = 0; s < RadizuStoneCollection::MAX_SLOTS; s++) {
            // An id that no longer has an ability gives null and leaves the slot empty, and
            // AddAbility drops slots beyond the collector's present count.
            c->AddAbility(FindAbility((int)BE32(p + 4 + 4 * s)), s);
        }
    }
    return (int)(p - in);
}

// A later descriptor of the same name takes over the collector. Null comes back when no collector
// has that name.
RadizuStoneCollection* RadizuStoneManager::Register(QEPropDescriptor* descriptor, MissionDataObject* object) {
    if (!descriptor) {
        return nullptr;
    }
    const u32 crc = NameCrc(descriptor->name);
    for (int i = 0; i < collectionCount; i++) {
        if (collections[i].nameCrc == crc) {
            collections[i].pDescriptor = descriptor;
            collections[i].pObject = object;
            return &collections[i];
        }
    }
    return nullptr;
}

// Accepts only a collector with a registered prop whose object, if it has one, is gained.
// Otherwise, and for null, the current one stays.
void RadizuStoneManager::SetCurrentCollection(RadizuStoneCollection* c) {
    if (c && c->pDescriptor && (!c->pObject || c->pObject->ObjectGained())) {
        pCurrent = c;
    }
}

// Id 0 means no item and finds nothing. If abilities share an item, the first in file order wins.
RadizuStoneAbility* RadizuStoneManager::FindAbility(int itemId) const {
    for (int i = 0; itemId && i < abilityCount; i++) {
        if (abilities[i].pItem && abilities[i].pItem->id == itemId) {
            return &abilities[i];
        }
    }
    return nullptr;
}

RadizuStoneAbility* RadizuStoneManager::FindAbility(const Item* item) const {
    return item ? FindAbility(item->id) : nullptr;
}

// Pass null to start and then each result to continue; null ends the walk without wrapping. A
// non-null from must be an element of the abilities array, since its index comes from pointer
// subtraction. Abilities with no rarity bit in common with the mask are passed over, so a mask of
// 0 finds none.
RadizuStoneAbility* RadizuStoneManager::GetNextAbility(RadizuStoneAbility* from, int rarityMask,
                                                       bool bOnlyAvailable) const {
    int i = from ? (int)(from - abilities) + 1 : 0;
    for (; i >= 0 && i < abilityCount; i++) {
        RadizuStoneAbility* a = &abilities[i];
        if (((u32)a->flags & (u32)rarityMask & (u32)STONE_RARITY_MASK) == 0) {
            continue;
        }
        if (bOnlyAvailable && !a->IsAvailable()) {
            continue;
        }
        return a;
    }
    return nullptr;
}

// Returns the row number, not the flag bits: "fire" is 1 and "underWater" 16, so the order of the
// table's first rows matters. Null, unknown words and later rows such as "rare" give 17.
int RadizuStoneManager::FindTypeEnum(const char* name) {
    for (int i = 0; name && i < 17; i++) {
        if (Str_CompareIgnoreCase(name, kFlags[i].name) == 0) {
            return i;
        }
    }
    return 17;
}
