/*
 * Loads missions, items and shops from an ini into one block of memory, moves missions from status
 * to status, and writes and reads their progress as big-endian records. Loading walks the same ini
 * blocks twice: the first walk adds up bytes and counts, the second places the objects and reads
 * their lines; LoadDone then turns ids into pointers and notes the values Reset goes back to.
 * Mission::SetStatus is the hub: it checks preconditions, pays rewards, hands over a cutscene and
 * announces the change. What must wait, such as an autosave or the choice of the next mission, is
 * left as a flag for MissionData::Update.
 */
#include "game/flow/records/MissionData.h"

#include <math.h>
#include <new>
#include <stdio.h>
#include <string.h>

#include "engine/core/files/QEEndian.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"
#include "engine/render/material/Material.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/records/ProgressServices.h"
#include "platform/os.h"

// While this is null, SetStatus sends its message through the scene manager instead.
void (*MissionData::pfnBroadcast)(MissionChangedMessage* message) = nullptr;

namespace {

// The position is the bit: "race" at index 2 sets 1 << 2 = 4. Moving a name changes what the flags
// mean, and the length is passed by hand (7) in Mission::LoadLine.
const char* const kTypeNames[] = {"rescue",          "elective",       "race", "allowRetry", "excludeFromCalc",
                                  "untimedOnRetry", "saveActiveAlways"};
// Again the position is the bit, and Mission::LoadLine passes the length 13 by hand, so a new name
// needs that number raised too.
const char* const kCutsceneNames[] = {"zovuzeIntro",     "zovuzeReminder",   "firstPassIntro", "firstPassRecap",
                                      "firstPassSuccess", "firstPassFailure", "firstPassHint",  "replayIntro",
                                      "replayRecap",     "replaySuccess",    "replayFailure",  "replayHint",
                                      "completed"};

// Null equals nothing, not even another null, so a missing word matches no name.
bool Same(const char* a, const char* b) { return a && b && Str_CompareIgnoreCase(a, b) == 0; }

// Folds ASCII letters only. A string shorter than the prefix ends the loop at its own terminator,
// which differs from the prefix's character there; prefix itself must not be null.
bool StartsWithNoCase(const char* s, const char* prefix) {
    if (!s) {
        return false;
    }
    for (; *prefix; s++, prefix++) {
        char a = *s, b = *prefix;
        if (a >= 'A' && a <= 'Z') a = (char)(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = (char)(b - 'A' + 'a');
        if (a != b) {
            return false;
        }
    }
    return true;
}

// Counts direct "id" sub-lines only. Both the sizing walk and the loaders use it, which keeps the
// bytes reserved and the array lengths in step.
int CountIdLines(const QEIniLine* line) {
    QEIni* ini = line->GetIni();
    int n = 0;
    for (QEIniLine* sub = ini->GetSubLine(const_cast<QEIniLine*>(line)); sub; sub = ini->GetNextLine(sub)) {
        if (sub->IsField("id")) {
            n++;
        }
    }
    return n;
}

// Bytes one placement of count objects of T can take, alignment included.
template <class T>
size_t Room(size_t count) {
    // The added alignof(T) covers the padding Alloc may skip: three s32 ask for 12 + 4 = 16 bytes.
    // A count of zero costs nothing, as ArenaArray then allocates nothing.
    return count ? count * sizeof(T) + alignof(T) : 0;
}

// Words naming flags of a table into *flags; "none" clears them.
void LoadFlagWords(const QEIniLine* line, const char* const* names, int nameCount, u32* flags) {
    // Words act from left to right on what *flags already holds, so "none" drops only what came
    // before it: "race none rescue" leaves just bit 0. Unknown words are passed over.
    for (int w = 0; w < line->wordCount; w++) {
        const char* word = line->GetString(w);
        if (Same(word, "none")) {
            *flags = 0;
            continue;
        }
        for (int i = 0; i < nameCount; i++) {
            if (Same(word, names[i])) {
                *flags |= 1u << i;
            }
        }
    }
}

Material* CreateMaterial(const char* name, u32 extraFlags) {
    if (!name || !name[0] || !MissionData::pfnCreateMaterial) {
        return nullptr;
    }
    return MissionData::pfnCreateMaterial(name, extraFlags);
}

// Truncation toward zero that stays defined for any float.
int Truncate(double v) {
    // Written as a negation so that NaN, which fails both comparisons, also lands here and gives
    // 0. 3e9 gives 2147483647, and anything at or under the lowest int gives that lowest int.
    if (!(v > -2147483648.0 && v < 2147483648.0)) {
        return v > 0.0 ? 2147483647 : (v < 0.0 ? -2147483647 - 1 : 0);
    }
    return (int)v;
}

// Counters and the opal count saturate: rewards and counts come from data
// files and loaded images.
void AddTo(s32* count, long long n) {
    // The sum is made in 64 bits, where two 32-bit values cannot overflow: 2147483000 + 1000 is
    // held as 2147484000 and then cut to 2147483647.
    const long long v = (long long)*count + n;
    *count = v > 2147483647LL ? 2147483647 : (v < -2147483648LL ? (s32)-2147483648LL : (s32)v);
}

void PutF(u8* p, f32 v) {
    u32 u;
    // Copies the bit pattern, so the float comes back from the image exactly, with no rounding and
    // no aliasing through a cast pointer.
    memcpy(&u, &v, 4);
    StoreBE32(p, u);
}

} // namespace

static Material* DefaultCreateMaterial(const char* name, u32 extraFlags) {
    Material* m = Material::Create(name);
    if (m) {
        // Adds to the flags the material already has rather than replacing them.
        m->flags |= extraFlags;
    }
    return m;
}

// A replaceable hook. Set to null, it makes CreateMaterial give no material at all, and icons and
// cutscene textures stay null.
Material* (*MissionData::pfnCreateMaterial)(const char* name, u32 extraFlags) = DefaultCreateMaterial;

// ------------------------------------------------------------------ ids

bool MissionData_GetMissionIDNumber(const char* text, int* out) {
    *out = 0;
    // *out is already 0 here, and the Find functions treat 0 as no object, so a failed parse
    // leaves an id that matches nothing.
    if (!text || !text[0] || Same(text, "none")) {
        return false;
    }
    // The lower-cased first character goes in the top byte, so "M12" and "m12" are the same id:
    // 'm' is 0x6D, which gives 0x6D00000C.
    u32 letter = (u8)text[0];
    if (letter >= 'A' && letter <= 'Z') {
        letter = letter - 'A' + 'a';
    }
    u32 number = 0;
    for (const char* p = text + 1; *p >= '0' && *p <= '9'; p++) {
        // The mask keeps the number to 24 bits so that long digit strings cannot spill into the
        // letter; "m16777216" wraps to number 0. Reading stops at the first character that is not
        // a digit.
        number = (number * 10u + (u32)(*p - '0')) & 0xFFFFFFu;
    }
    *out = (int)((letter << 24) | number);
    return true;
}

// True means the field name matched, not that the text was a usable id: "none" returns true with
// *out set to 0. When the name does not match, *out is left alone.
bool MissionData_LoadID(const QEIniLine* line, const char* field, int* out, int index) {
    if (!line->IsField(field)) {
        return false;
    }
    MissionData_GetMissionIDNumber(line->GetString(index), out);
    return true;
}

// ---------------------------------------------------------------- arena

void* MissionDataMemory::Alloc(size_t bytes, size_t align) {
    if (!base) {
        return nullptr;
    }
    // Rounds the offset up to a multiple of align, which must be a power of two: used 13 with
    // align 8 gives (13 + 7) & ~7 = 16. The offset is aligned, not the address, so base must
    // itself be aligned for T.
    size_t at = (used + align - 1) & ~(align - 1);
    // Checking at first keeps size - at from wrapping below zero. A refused request leaves used as
    // it was, so a smaller one may still fit.
    if (at > size || bytes > size - at) {
        return nullptr;
    }
    used = at + bytes;
    return base + at;
}

// Gives zeroed memory, so pointer arrays read as null until LoadDone fills them. Null comes back
// both for an empty count and for a full arena, so a caller that cares must look at the count as
// well.
template <class T>
T* ArenaArray(MissionDataMemory* memory, int count) {
    if (count <= 0) {
        return nullptr;
    }
    T* p = (T*)memory->Alloc(sizeof(T) * (size_t)count, alignof(T));
    if (p) {
        memset((void*)p, 0, sizeof(T) * (size_t)count);
    }
    return p;
}

// --------------------------------------------------------- precondition

void MissionDataPrecondition::Init(MissionDataMemory* m) {
    memory = m;
    ids = nullptr;
    objects = nullptr;
    objectCount = 0;
    numNeeded = 0;
    bInMet = false;
}

// Has to reserve for the same two arrays that LoadSection allocates; a third array there needs its
// Room here.
size_t MissionDataPrecondition::DetermineAllocSize(const QEIniLine* line) {
    const size_t n = (size_t)CountIdLines(line);
    return Room<s32>(n) + Room<MissionDataObject*>(n);
}

bool MissionDataPrecondition::LoadSection(const QEIniLine* line) {
    QEIni* ini = line->GetIni();
    const int n = CountIdLines(line);
    ids = ArenaArray<s32>(memory, n);
    objects = ArenaArray<MissionDataObject*>(memory, n);
    objectCount = 0;
    // With no ids the arrays are null by design, so only n > 0 with a null array counts as lack of
    // room. Both pointers are dropped together, so that later code never sees one without the
    // other.
    if (n && (!ids || !objects)) {
        ids = nullptr;
        objects = nullptr;
        OSReport("MissionData: no arena room for a precondition of %d objects\n", n);
    }
    for (QEIniLine* sub = ini->GetSubLine(const_cast<QEIniLine*>(line)); sub; sub = ini->GetNextLine(sub)) {
        int id;
        if (ids && objectCount < n && MissionData_LoadID(sub, "id", &id)) {
            ids[objectCount++] = id;
        } else {
            sub->LoadInt("numNeeded", &numNeeded);
        }
    }
    return true;
}

// Must run after every object has been placed, because a precondition may name one that comes
// later in the ini.
void MissionDataPrecondition::LoadDone(MissionData& data) {
    for (int i = 0; i < objectCount; i++) {
        // An unknown id leaves null here. Met never counts it as gained, yet it still counts in
        // objectCount.
        objects[i] = data.FindGeneric(ids[i]);
    }
    // No number given means that all the listed objects are needed. A precondition with none
    // listed then needs 0, and Met is true from the start.
    if (numNeeded == 0) {
        numNeeded = objectCount;
    }
}

bool MissionDataPrecondition::Met() const {
    // A shop is gained when its own precondition is met, so the data can
    // make a circle (a shop listed in its own, or through other shops'):
    // met again while being worked out, the precondition is not, and the
    // circle counts as not gained rather than recursing without end.
    if (bInMet) {
        return false;
    }
    // Stays set across the ObjectGained calls, which can lead back here, and is cleared before the
    // result is returned so that the next question is worked out afresh. Nothing is cached between
    // calls.
    bInMet = true;
    int gained = 0;
    for (int i = 0; i < objectCount; i++) {
        if (objects && objects[i] && objects[i]->ObjectGained()) {
            gained++;
        }
    }
    bInMet = false;
    return gained >= numNeeded;
}

// -------------------------------------------------------------- objects

void MissionDataObject::Init(MissionDataMemory* m) {
    memory = m;
    // The preconditions need the arena before any line is read, since LoadSection allocates from
    // it.
    primary.Init(m);
    secondary.Init(m);
    status = 0;
    id = 0;
    titleId = -1;
    descId = -1;
    initialStatus = 0;
    pIcon = nullptr;
}

size_t MissionDataObject::DetermineAllocSize(const QEIniLine* line) {
    QEIni* ini = line->GetIni();
    size_t bytes = 0;
    for (QEIniLine* sub = ini->GetSubLine(const_cast<QEIniLine*>(line)); sub; sub = ini->GetNextLine(sub)) {
        // A prefix match takes in preconPrimary and preconSecondary. Another name starting the
        // same way would only reserve bytes that LoadLine never uses, so the total can be too big
        // but not too small.
        if (StartsWithNoCase(sub->GetFieldName(), "precon")) {
            bytes += MissionDataPrecondition::DetermineAllocSize(sub);
        }
    }
    return bytes;
}

// Returns whether the line was taken. Item, Shop and Mission try this first and look at their own
// fields only when it says no.
bool MissionDataObject::LoadLine(const QEIniLine* line) {
    if (MissionData_LoadID(line, "id", &id)) {
        return true;
    }
    if (line->LoadInt("status", &status)) {
        initialStatus = status;
        return true;
    }
    if (line->LoadInt("titleID", &titleId) || line->LoadInt("descID", &descId)) {
        return true;
    }
    if (line->IsField("icon")) {
        pIcon = CreateMaterial(line->GetString(0), 0);
        return true;
    }
    if (line->IsField("preconPrimary")) {
        return primary.LoadSection(line);
    }
    if (line->IsField("preconSecondary")) {
        return secondary.LoadSection(line);
    }
    return false;
}

void MissionDataObject::LoadDone(MissionData& data) {
    primary.LoadDone(data);
    secondary.LoadDone(data);
    initialStatus = status;
}

// ---------------------------------------------------------------- items

void Item::Init(MissionDataMemory* m) {
    MissionDataObject::Init(m);
    cost = 0;
    numPurchased = 0;
    // One purchase unless the ini says otherwise; a negative limit means no limit in CanPurchase,
    // and 0 means the item cannot be bought.
    maxNumPurchased = 1;
    numGiven = 0;
    additionalCostMultiplier = 0.0f;
}

// The chain stops at the first reader that takes the line. numGiven is not read from the ini: it
// starts at 0 and grows through mission rewards.
bool Item::LoadLine(const QEIniLine* line) {
    return MissionDataObject::LoadLine(line) || line->LoadInt("cost", &cost) ||
           line->LoadInt("numPurchased", &numPurchased) || line->LoadInt("maxNumPurchased", &maxNumPurchased) ||
           line->LoadFloat("additionalCostMultiplier", &additionalCostMultiplier);
}

void Item::LoadDone(MissionData& data) {
    MissionDataObject::LoadDone(data);
    initialNumPurchased = numPurchased;
    initialNumGiven = numGiven;
}

// Goes back to the counts the ini gave, which need not be zero.
void Item::Reset() {
    MissionDataObject::Reset();
    numPurchased = initialNumPurchased;
    numGiven = initialNumGiven;
}

int Item::GetCost() const {
    if (additionalCostMultiplier > 0.0f && numPurchased > 0) {
        // The price grows by the multiplier with each purchase made: cost 100, multiplier 1.5 and
        // two bought give 100 * 2.25 = 225. The first one is sold at plain cost, and Truncate caps
        // a price that outgrows an int.
        return Truncate((double)cost * pow((double)additionalCostMultiplier, (double)numPurchased));
    }
    return cost;
}

bool Item::CanPurchase(int money) const {
    // Only the primary precondition gates buying; the secondary one decides in SaveState whether
    // the counts are kept.
    return primary.Met() && (maxNumPurchased < 0 || numPurchased < maxNumPurchased) && money >= GetCost();
}

int Item::SaveState(u8* out) const {
    // While the secondary precondition is unmet, the image gets zero counts although the live item
    // keeps its own, so purchases and gifts made until then are gone after a load.
    const bool bKeep = secondary.Met();
    StoreBE32(out + 0, (u32)id);
    StoreBE32(out + 4, (u32)status);
    StoreBE32(out + 8, (u32)(bKeep ? numPurchased : 0));
    StoreBE32(out + 12, (u32)(bKeep ? numGiven : 0));
    return SAVE_SIZE;
}

// The id at offset 0 is not read here because LoadMatched has already compared it.
int Item::LoadState(const u8* in) {
    status = (s32)BE32(in + 4);
    numPurchased = (s32)BE32(in + 8);
    numGiven = (s32)BE32(in + 12);
    return SAVE_SIZE;
}

// ---------------------------------------------------------------- shops

void Shop::Init(MissionDataMemory* m) {
    MissionDataObject::Init(m);
    items = nullptr;
    itemIds = nullptr;
    itemCount = 0;
}

// Covers the item lists only. The preconditions of a shop are added by
// MissionDataObject::DetermineAllocSize, and MissionData's sizing walk calls both.
size_t Shop::DetermineAllocSize(const QEIniLine* line) {
    QEIni* ini = line->GetIni();
    size_t bytes = 0;
    for (QEIniLine* sub = ini->GetSubLine(const_cast<QEIniLine*>(line)); sub; sub = ini->GetNextLine(sub)) {
        if (sub->IsField("items")) {
            const size_t n = (size_t)CountIdLines(sub);
            bytes += Room<s32>(n) + Room<Item*>(n);
        }
    }
    return bytes;
}

bool Shop::LoadLine(const QEIniLine* line) {
    if (MissionDataObject::LoadLine(line)) {
        return true;
    }
    if (!line->IsField("items")) {
        return false;
    }
    QEIni* ini = line->GetIni();
    const int n = CountIdLines(line);
    itemIds = ArenaArray<s32>(memory, n);
    items = ArenaArray<Item*>(memory, n);
    itemCount = 0;
    // An empty list and a full arena end alike: a shop with no items. The line still counts as
    // taken.
    if (!itemIds || !items) {
        itemIds = nullptr;
        items = nullptr;
        return true;
    }
    for (QEIniLine* sub = ini->GetSubLine(const_cast<QEIniLine*>(line)); sub; sub = ini->GetNextLine(sub)) {
        int itemId;
        if (itemCount < n && MissionData_LoadID(sub, "id", &itemId)) {
            itemIds[itemCount++] = itemId;
        }
    }
    return true;
}

void Shop::LoadDone(MissionData& data) {
    MissionDataObject::LoadDone(data);
    for (int i = 0; i < itemCount; i++) {
        // An id that names no item leaves null in the list, so code walking items must test each
        // entry.
        items[i] = data.FindItem(itemIds[i]);
    }
}

// ------------------------------------------------------------- missions

void Mission::Init(MissionDataMemory* m) {
    MissionDataObject::Init(m);
    cutscene = CutsceneObject();
    failureParams.Init();
    briefingParams.Init();
    secondaryParams.Init();
}

bool Mission::LoadLine(const QEIniLine* line) {
    if (MissionDataObject::LoadLine(line)) {
        return true;
    }
    if (line->IsField("cutsceneTexture")) {
        // Bit 16 of the material flags marks a cutscene texture.
        pCutsceneTexture = CreateMaterial(line->GetString(0), 16);
        return true;
    }
    if (line->IsField("type")) {
        // The flags build up over several "type" lines, because the words are added to what is
        // already set.
        LoadFlagWords(line, kTypeNames, 7, &typeFlags);
        return true;
    }
    if (line->IsField("cutscenes")) {
        LoadFlagWords(line, kCutsceneNames, 13, &cutsceneFlags);
        return true;
    }
    // Picks the text block that the line names; its sub-lines then go to that block alone. Null
    // sends the line on to the plain fields below.
    ControlTextParameters* params = line->IsField("failureParams")     ? &failureParams
                                    : line->IsField("briefingParams")  ? &briefingParams
                                    : line->IsField("secondaryParams") ? &secondaryParams
                                                                       : nullptr;
    if (params) {
        QEIni* ini = line->GetIni();
        for (QEIniLine* sub = ini->GetSubLine(const_cast<QEIniLine*>(line)); sub; sub = ini->GetNextLine(sub)) {
            params->LoadSubLine(sub);
        }
        return true;
    }
    // rewardID names an item handed out on the first completion, while rewardFirstPass and
    // rewardRetry are amounts that SetStatus adds to the opal count.
    return line->LoadInt("priority", &priority) || MissionData_LoadID(line, "rewardID", &rewardId) ||
           line->LoadInt("rewardFirstPass", &rewardFirstPass) || line->LoadInt("rewardRetry", &rewardRetry) ||
           line->LoadInt("timeLimit", &timeLimit) || line->LoadFloat("OtherWinCondition", &otherWinningCondition) ||
           line->LoadFloat("bestTime", &bestTime);
}

void Mission::LoadDone(MissionData& data) {
    MissionDataObject::LoadDone(data);
    // SetStatus and PlayCutscene reach the reward items, the current mission and the cutscene
    // queue through this pointer, and skip those steps while it is null.
    pOwner = &data;
    initialBestTime = bestTime;
    initialTimerValue = timerValue;
    initialActivationCount = activationCount;
    initialCompletionCount = completionCount;
    // Bounded: a number of 100 or more needs more than the three
    // characters the name was once given; seven fit.
    char full[16];
    // The letter and at least two digits: 0x6D000007 gives "m07" and 0x6D00000C gives "m12". The
    // largest 24-bit number has eight digits, so full always holds the whole name, and the copy
    // below cuts it to seven characters.
    snprintf(full, sizeof full, "%c%02d", (char)MissionData_IDLetter(id), (int)((u32)id & 0xFFFFFFu));
    snprintf(cutscene.missionName, sizeof(cutscene.missionName), "%.7s", full);
}

// Puts back progress only. What the ini defines, such as flags, rewards and texts, stays, and so
// does otherWinningCondition.
void Mission::Reset() {
    MissionDataObject::Reset();
    bestTime = initialBestTime;
    timerValue = initialTimerValue;
    activationCount = initialActivationCount;
    completionCount = initialCompletionCount;
}

void Mission::Update() {
    // Polled from MissionData::Update. The step goes one way: a mission already available is not
    // taken back if its precondition later fails. No cutscene kind belongs to AVAILABLE in
    // SetStatus, so this change starts none.
    if (status == UNAVAILABLE && primary.Met()) {
        SetStatus(AVAILABLE, IsType(0), nullptr);
    }
}

int Mission::GetSecondsRemaining() const {
    // The seconds left over after whole minutes: 125.5 gives 5. A NaN or infinite timer makes
    // fmodf return NaN, which fails s == s and gives 0.
    const float s = fmodf(timerValue, 60.0f);
    return s == s ? (int)s : 0;
}

void Mission::SetOtherWinningCondition(float v) {
    otherWinningCondition = v;
    // SaveState does not write this value, so it has to go into the game record as well to survive
    // a save.
    GetGameData()->SetRadizuArenaSaveData(id, v);
}

bool Mission::SetStatus(int s, bool bPlayCutscene, QEProp* prop) {
    // Both refusals come before anything is changed, so false means that status, counters and
    // rewards are as they were and that no message was sent.
    if (s == AVAILABLE && !primary.Met()) {
        return false;
    }
    // Starting a mission needs the secondary precondition. The player is shown the secondaryParams
    // text as the reason, where the HUD offers a text box.
    if ((s == ACTIVATED || s == RETRY_ACTIVATED) && !secondary.Met()) {
        if (gHudServices.ControlTextBoxShow) {
            gHudServices.ControlTextBoxShow(&secondaryParams, nullptr);
        }
        return false;
    }
    status = s;
    if (s == ACTIVATED || s == RETRY_ACTIVATED) {
        AddTo(&activationCount, 1);
    }
    if (s == COMPLETED) {
        // Counted before the rewards are worked out, so from here on a count of 1 means that this
        // is the first pass.
        AddTo(&completionCount, 1);
        GameData* game = GetGameData();
        AddTo(&game->header.opalCount, completionCount > 1 ? rewardRetry : rewardFirstPass);
        if (pOwner) {
            // Assigned rather than only raised: a retry, or a completion without its cutscene,
            // also withdraws a pick asked for earlier.
            pOwner->bPickNextMission = bPlayCutscene && completionCount == 1 && IsType(0);
            if (rewardId && completionCount <= 1) {
                Item* reward = pOwner->FindItem(rewardId);
                if (!reward) {
                    OSReport("Mission %s: its reward names no item\n", cutscene.missionName);
                } else if (!reward->ObjectGained()) {
                    // The item is given once: later completions skip this block, and an item
                    // already gained by other means is not given again.
                    AddTo(&reward->numGiven, 1);
                }
            }
            // Another mission may be the current one; finishing this one must not clear that.
            if (pOwner->pCurrentMission == this) {
                pOwner->pCurrentMission = nullptr;
            }
        }
    }
    bool bStarted = false;
    if (bPlayCutscene) {
        int kind = CS_NONE;
        if ((s == WAITING || s == RETRY_WAITING) && completionCount == 0) {
            kind = CS_ZOVUZE_INTRO;
        } else if (s == ACTIVATED || s == RETRY_ACTIVATED) {
            // An activation leaves completionCount alone, so any nonzero count means a replay. A
            // completion has already added itself, hence the test for more than 1 below.
            kind = completionCount ? CS_REPLAY_INTRO : CS_FIRST_PASS_INTRO;
        } else if (s == COMPLETED) {
            kind = completionCount > 1 ? CS_REPLAY_SUCCESS : CS_FIRST_PASS_SUCCESS;
        } else if (s == CLOSED) {
            kind = CS_COMPLETED;
        }
        if (kind != CS_NONE) {
            bStarted = PlayCutscene(kind, prop);
        }
    }
    if (s == COMPLETED && pOwner) {
        // Raised after PlayCutscene, so the QueueCutscene call made above cannot use it up. The
        // save waits for a later QueueCutscene, or for an Update that finds no cutscene active or
        // queued.
        pOwner->bAutosavePending = 1;
    }
    // Sent last, so receivers see the new status, counters and rewards already in place.
    MissionChangedMessage message = {MESSAGE_MISSION_CHANGED, id, s, (u8)bStarted};
    if (MissionData::pfnBroadcast) {
        MissionData::pfnBroadcast(&message);
    } else if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->SendMessage((QEMessage*)&message, 0, true, nullptr, 0.0f, false);
    }
    return true;
}

bool Mission::MakeCompleted(bool play, QEProp* prop) {
    bool result = SetStatus(COMPLETED, play, prop);
    // A mission that may be retried goes straight on to waiting, so listeners get two messages,
    // COMPLETED and then the waiting status, and the result is that of the second.
    if (typeFlags & TYPE_ALLOW_RETRY) {
        result = SetStatus(completionCount ? RETRY_WAITING : WAITING, false, prop);
    }
    return result;
}

bool Mission::MakeFailed(bool bShowFailure, QEProp* prop) {
    // Asks for no cutscene, so going back to waiting does not play the intro again; the failure
    // text is shown separately below and does not affect the result.
    const bool result = SetStatus(completionCount ? RETRY_WAITING : WAITING, false, nullptr);
    if (bShowFailure) {
        PlayCutscene(completionCount ? CS_REPLAY_FAILURE : CS_FIRST_PASS_FAILURE, prop);
    }
    return result;
}

bool Mission::PlayCutscene(int kind, QEProp* prop) {
    if (!HasCutscene(kind)) {
        return false;
    }
    // The failure kinds are no scenes: they show the failure text, play the sting and return false
    // because no cutscene was started.
    if (kind == CS_FIRST_PASS_FAILURE || kind == CS_REPLAY_FAILURE) {
        if (gHudServices.ControlTextBoxShow) {
            gHudServices.ControlTextBoxShow(&failureParams, prop);
        }
        if (gProgressServices.PlayDeathSting) {
            gProgressServices.PlayDeathSting();
        }
        return false;
    }
    // A request already held by the cutscene system wins; this one is dropped, not kept for later.
    if (gCutsceneServices.CutsceneHoldsRequest && gCutsceneServices.CutsceneHoldsRequest()) {
        return false;
    }
    cutscene.pBriefingBackground = pCutsceneTexture;
    cutscene.briefing[cutscene.entryIndex] = kind == CS_ZOVUZE_INTRO || kind == CS_ZOVUZE_REMINDER;
    // The stored number is one above the kind, so kind 0 is stored as 1.
    cutscene.number[cutscene.entryIndex] = kind + 1;
    if (pOwner) {
        // The answer is not looked at, so true from here means the scene was handed over, not that
        // it is certain to play.
        pOwner->QueueCutscene(&cutscene);
    }
    return true;
}

int Mission::SaveState(u8* out) const {
    int saved = status;
    // A mission under way is saved as waiting, so a load puts the player before its start:
    // RETRY_FULFILLED is written as RETRY_WAITING. Missions typed saveActiveAlways keep their
    // exact status. The live status is not touched.
    if (!(typeFlags & TYPE_SAVE_ACTIVE_ALWAYS)) {
        if (saved == ACTIVATED || saved == FULFILLED) {
            saved = WAITING;
        } else if (saved == RETRY_ACTIVATED || saved == RETRY_FULFILLED) {
            saved = RETRY_WAITING;
        }
    }
    StoreBE32(out + 0, (u32)id);
    StoreBE32(out + 4, (u32)saved);
    PutF(out + 8, bestTime);
    PutF(out + 12, timerValue);
    StoreBE32(out + 16, (u32)activationCount);
    StoreBE32(out + 20, (u32)completionCount);
    return SAVE_SIZE;
}

int Mission::LoadState(const u8* in) {
    // Sets the fields directly instead of calling SetStatus, so loading pays no reward, plays
    // nothing and sends no message.
    status = (s32)BE32(in + 4);
    bestTime = BEF32(in + 8);
    timerValue = BEF32(in + 12);
    activationCount = (s32)BE32(in + 16);
    completionCount = (s32)BE32(in + 20);
    return SAVE_SIZE;
}

// ---------------------------------------------------------- mission data

namespace {

// A "missionData" sub-block's objects: 0 missions, 1 items, 2 shops, -1
// another line.
int ObjectBlockKind(const QEIniLine* block) {
    return block->IsField("missions") ? 0 : block->IsField("items") ? 1 : block->IsField("shops") ? 2 : -1;
}

} // namespace

// Must follow the same walk as InitFromIni, block for block; whatever is allocated there and not
// counted here may find the arena full. Several "missionData" blocks add up, and a result of 0
// means there are no objects.
size_t MissionData::DetermineAllocSize(QEIni* ini, int* outMissions, int* outItems, int* outShops) {
    size_t bytes = 0;
    int counts[3] = {0, 0, 0};
    for (QEIniLine* top = ini->GetFirstLine(); top; top = ini->GetNextLine(top)) {
        if (!top->IsField("missionData")) {
            continue;
        }
        for (QEIniLine* block = ini->GetSubLine(top); block; block = ini->GetNextLine(block)) {
            const int kind = ObjectBlockKind(block);
            if (kind < 0) {
                continue;
            }
            for (QEIniLine* obj = ini->GetSubLine(block); obj; obj = ini->GetNextLine(obj)) {
                // Room for one object at a time, because each is placed by its own Alloc call and
                // may need its own padding.
                bytes += kind == 0 ? Room<Mission>(1) : kind == 1 ? Room<Item>(1) : Room<Shop>(1) + Shop::DetermineAllocSize(obj);
                bytes += MissionDataObject::DetermineAllocSize(obj);
                counts[kind]++;
            }
        }
    }
    bytes += Room<Mission*>((size_t)counts[0]) + Room<Item*>((size_t)counts[1]) + Room<Shop*>((size_t)counts[2]);
    *outMissions = counts[0];
    *outItems = counts[1];
    *outShops = counts[2];
    return bytes;
}

// The package is held only while the ini is read. The memory override and the package are undone
// on failure just as on success, and the caller calls ini->Deinit after a success.
bool MissionData_OpenPackagedIni(const char* package, const char* file, QEIni* ini) {
    const int handle = QEPackage_QLoadNow(package);
    QEHeap::ActivateTempMemOverride();
    const bool ok = ini->Init(file, 0, nullptr);
    QEHeap::DeactivateTempMemOverride();
    QEPackage_QFree(handle);
    return ok;
}

void MissionData::Init() {
    QEIni ini;
    if (!MissionData_OpenPackagedIni("mission", "mission.ini", &ini)) {
        OSReport("MissionData: no mission.ini; no missions, items or shops\n");
        // A failed open leaves the data empty rather than keeping what an earlier Init loaded.
        Deinit();
        return;
    }
    InitFromIni(&ini);
    ini.Deinit();
}

void MissionData::Deinit() {
    // The objects were built by placement new inside memory.base, and delete[] on the bytes runs
    // no destructors, so they are run by hand while the memory still exists. With the counts at
    // zero a second call does nothing.
    for (int i = 0; i < missionCount; i++) missions[i]->~Mission();
    for (int i = 0; i < itemCount; i++) items[i]->~Item();
    for (int i = 0; i < shopCount; i++) shops[i]->~Shop();
    delete[] memory.base;
    memory = MissionDataMemory();
    allocSize = 0;
    missionCount = itemCount = shopCount = 0;
    missions = nullptr;
    items = nullptr;
    shops = nullptr;
    pQueuedCutscene = nullptr;
    bPickNextMission = bAutosavePending = 0;
    pCurrentMission = nullptr;
    activeMissionId = 0;
}

void MissionData::InitFromIni(QEIni* ini) {
    // Drops the previous load first, so a reload cannot leak the old arena or add to the old
    // lists.
    Deinit();
    int nm, ni, ns;
    const size_t bytes = DetermineAllocSize(ini, &nm, &ni, &ns);
    if (bytes == 0) {
        return;
    }
    memory.base = QE_NEW u8[bytes];
    memory.size = bytes;
    memory.used = 0;
    allocSize = (u32)bytes;
    missions = ArenaArray<Mission*>(&memory, nm);
    items = ArenaArray<Item*>(&memory, ni);
    shops = ArenaArray<Shop*>(&memory, ns);
    for (QEIniLine* top = ini->GetFirstLine(); top; top = ini->GetNextLine(top)) {
        if (!top->IsField("missionData")) {
            continue;
        }
        for (QEIniLine* block = ini->GetSubLine(top); block; block = ini->GetNextLine(block)) {
            const int kind = ObjectBlockKind(block);
            if (kind < 0) {
                MissionData_LoadID(block, "activeMissionID", &activeMissionId);
                continue;
            }
            for (QEIniLine* obj = ini->GetSubLine(block); obj; obj = ini->GetNextLine(obj)) {
                MissionDataObject* o = nullptr;
                // The count checks keep the writes within pointer arrays that were sized by the
                // first walk.
                if (kind == 0 && missionCount < nm) {
                    void* p = memory.Alloc(sizeof(Mission), alignof(Mission));
                    // The count goes up as the object is placed, so Deinit will destroy it
                    // whatever its lines turn out to hold.
                    if (p) o = missions[missionCount++] = new (p) Mission;
                } else if (kind == 1 && itemCount < ni) {
                    void* p = memory.Alloc(sizeof(Item), alignof(Item));
                    if (p) o = items[itemCount++] = new (p) Item;
                } else if (kind == 2 && shopCount < ns) {
                    void* p = memory.Alloc(sizeof(Shop), alignof(Shop));
                    if (p) o = shops[shopCount++] = new (p) Shop;
                }
                if (!o) {
                    continue;
                }
                // Must come before the lines: LoadLine allocates from the arena set here, and Init
                // would wipe any values already read.
                o->Init(&memory);
                for (QEIniLine* sub = ini->GetSubLine(obj); sub; sub = ini->GetNextLine(sub)) {
                    o->LoadLine(sub);
                }
            }
        }
    }
    // Starts only when the three lists are complete, as missions, items and shops can name one
    // another in any order.
    for (int i = 0; i < missionCount; i++) missions[i]->LoadDone(*this);
    for (int i = 0; i < itemCount; i++) items[i]->LoadDone(*this);
    for (int i = 0; i < shopCount; i++) shops[i]->LoadDone(*this);
    pCurrentMission = FindMission(activeMissionId);
}

void MissionData::Reset() {
    pQueuedCutscene = nullptr;
    bPickNextMission = 0;
    // Goes back to the mission the ini names as active; with no such line the id is 0 and there is
    // no current mission.
    pCurrentMission = FindMission(activeMissionId);
    for (int i = 0; i < missionCount; i++) missions[i]->Reset();
    for (int i = 0; i < itemCount; i++) items[i]->Reset();
    for (int i = 0; i < shopCount; i++) shops[i]->Reset();
}

Mission* MissionData::FindMission(int id) const {
    // Testing id in the loop condition makes 0 find nothing, even though an object without an "id"
    // line holds 0. Among duplicates the first in ini order wins.
    for (int i = 0; id && i < missionCount; i++) {
        if (missions[i]->id == id) return missions[i];
    }
    return nullptr;
}

Item* MissionData::FindItem(int id) const {
    for (int i = 0; id && i < itemCount; i++) {
        if (items[i]->id == id) return items[i];
    }
    return nullptr;
}

Shop* MissionData::FindShop(int id) const {
    for (int i = 0; id && i < shopCount; i++) {
        if (shops[i]->id == id) return shops[i];
    }
    return nullptr;
}

MissionDataObject* MissionData::FindGeneric(int id) const {
    // The letter decides which list is searched, so an object is found here only if its id carries
    // the letter of its own block. Lower case is enough because parsing folds the letter.
    switch (MissionData_IDLetter(id)) {
    case 'm':
        return FindMission(id);
    case 'i':
        return FindItem(id);
    case 's':
        return FindShop(id);
    default:
        return nullptr;
    }
}

bool MissionData::CutsceneFree() const {
    if (!gCutsceneServices.CutsceneActive || !gCutsceneServices.CutsceneActive()) {
        return true;
    }
    const bool bRequest = gCutsceneServices.CutsceneHoldsRequest && gCutsceneServices.CutsceneHoldsRequest();
    const int state = gCutsceneServices.CutsceneState ? gCutsceneServices.CutsceneState() : 0;
    // An active cutscene still counts as free when it is in state 7 and holds no request. If the
    // state service is absent the state reads as 0, which is not free.
    return !bRequest && state == 7;
}

bool MissionData::CanCutscenePlay() const {
    // Stricter than CutsceneFree: an open collection screen also holds a scene back. Update picks
    // a mission by the looser test, so a picked scene may have to wait in the queue.
    if (gHudServices.CollectionScreenActive && gHudServices.CollectionScreenActive()) {
        return false;
    }
    return CutsceneFree();
}

bool MissionData::QueueCutscene(CutsceneObject* c) {
    // There is one slot. While it is taken the newcomer is dropped with false, and a pending
    // autosave is left pending.
    if (pQueuedCutscene) {
        return false;
    }
    if (CanCutscenePlay()) {
        if (gCutsceneServices.CutscenePlay) {
            gCutsceneServices.CutscenePlay(c);
        }
    } else {
        // Only the pointer is kept. It points into a Mission, so it must not outlive the arena;
        // Deinit clears it for that reason.
        pQueuedCutscene = c;
    }
    // The autosave is asked for once the scene has been started or queued, and clearing the flag
    // keeps Update from asking again.
    if (bAutosavePending) {
        if (gMenuServices.AutosaveActivate) {
            gMenuServices.AutosaveActivate();
        }
        bAutosavePending = 0;
    }
    return true;
}

void MissionData::UpdateQueuedCutscene() {
    if (pQueuedCutscene && CanCutscenePlay()) {
        CutsceneObject* c = pQueuedCutscene;
        // Emptied before the call, so that a scene queued from within CutscenePlay finds the slot
        // free and is not wiped afterwards.
        pQueuedCutscene = nullptr;
        if (gCutsceneServices.CutscenePlay) {
            gCutsceneServices.CutscenePlay(c);
        }
    }
}

void MissionData::PickNextMission() {
    Mission* chosen = nullptr;
    for (int i = 0; i < missionCount; i++) {
        Mission* m = missions[i];
        // First choice: available missions of type 0 with an intro or a reminder. The lowest
        // priority number wins, and the strict comparison lets the earlier one keep a tie.
        if (!m->ObjectGained() && m->status == Mission::AVAILABLE && m->IsType(0) &&
            (m->HasCutscene(Mission::CS_ZOVUZE_INTRO) || m->HasCutscene(Mission::CS_ZOVUZE_REMINDER)) &&
            (!chosen || m->priority < chosen->priority)) {
            chosen = m;
        }
    }
    // Only when nothing is available: takes the first waiting mission that has a reminder, as a
    // starting point for the loop below. With priorities 3, 1, 1 this takes the 3, and the next
    // loop settles on the first 1.
    for (int i = 0; !chosen && i < missionCount; i++) {
        Mission* m = missions[i];
        if (!m->ObjectGained() && (m->status == Mission::WAITING || m->status == Mission::RETRY_WAITING) &&
            m->IsType(0) && m->HasCutscene(Mission::CS_ZOVUZE_REMINDER)) {
            chosen = m;
        }
    }
    // The lowest priority among the reminders (the first found wins ties).
    if (chosen && chosen->status != Mission::AVAILABLE) {
        for (int i = 0; i < missionCount; i++) {
            Mission* m = missions[i];
            if (!m->ObjectGained() && (m->status == Mission::WAITING || m->status == Mission::RETRY_WAITING) &&
                m->IsType(0) && m->HasCutscene(Mission::CS_ZOVUZE_REMINDER) && m->priority < chosen->priority) {
                chosen = m;
            }
        }
    }
    // Returning here leaves bPickNextMission set, so Update tries again on later calls until a
    // mission qualifies.
    if (!chosen) {
        return;
    }
    if (chosen->status == Mission::AVAILABLE) {
        chosen->MakeWaiting(true, nullptr);
        const bool bFromFrontEnd = gMenuServices.LoadingFromFrontEnd && gMenuServices.LoadingFromFrontEnd();
        // A mission without an intro gets its reminder in place of it, but not while the game is
        // loading from the front end.
        if (!chosen->HasCutscene(Mission::CS_ZOVUZE_INTRO) && !bFromFrontEnd) {
            chosen->PlayCutscene(Mission::CS_ZOVUZE_REMINDER, nullptr);
        }
    } else {
        chosen->PlayCutscene(Mission::CS_ZOVUZE_REMINDER, nullptr);
    }
    pCurrentMission = chosen;
    bPickNextMission = 0;
}

void MissionData::Update() {
    // Read before the missions run, so the autosave test reflects the state at the start of this
    // update.
    const bool bActive = gCutsceneServices.CutsceneActive && gCutsceneServices.CutsceneActive();
    if (bAutosavePending && !pQueuedCutscene && !bActive) {
        if (gMenuServices.AutosaveActivate) {
            gMenuServices.AutosaveActivate();
        }
        bAutosavePending = 0;
    }
    // Comes before the pick so that a mission whose precondition has just been met can be chosen
    // in the same call.
    for (int i = 0; i < missionCount; i++) {
        missions[i]->Update();
    }
    if (bPickNextMission && CutsceneFree()) {
        PickNextMission();
    }
    // Comes last so that a scene queued earlier in this call can start at once if nothing blocks
    // it.
    UpdateQueuedCutscene();
}

int MissionData::SaveState(u8* out) const {
    u8* p = out;
    // The records have no count or marker, so their order is the format: ten missions and five
    // items take 240 + 80 + 8 = 328 bytes. Shops are not written.
    for (int i = 0; i < missionCount; i++) p += missions[i]->SaveState(p);
    for (int i = 0; i < itemCount; i++) p += items[i]->SaveState(p);
    // Clears the unused bytes 1 to 3 of the trailer, so that equal progress gives equal images.
    memset(p, 0, 8);
    p[0] = bPickNextMission;
    StoreBE32(p + 4, (u32)(pCurrentMission ? pCurrentMission->id : 0));
    return (int)(p + 8 - out);
}

namespace {

// Each saved record onto the loaded object in its place when their ids
// agree; a mismatch is skipped (logged). Returns the end of the records.
template <class T> const u8* LoadMatched(const char* kind, T* const* objects, int count, const u8* p) {
    // The step is in the loop header so that a skipped record is still passed over. Records are
    // matched by place, not searched for, so objects reordered in the ini lose their saved
    // progress.
    for (int i = 0; i < count; i++, p += T::SAVE_SIZE) {
        const int id = (int)BE32(p);
        if (id != objects[i]->id) {
            OSReport("MissionData: saved %s %d is 0x%08x, loaded is 0x%08x; skipped\n", kind, i, (u32)id,
                     (u32)objects[i]->id);
            continue;
        }
        objects[i]->LoadState(p);
    }
    return p;
}

} // namespace

// Does no length check: the buffer must hold as many records as are loaded now, plus the trailer.
// GameData::CopyToGameData takes a length for that purpose.
int MissionData::LoadState(const u8* in) {
    const u8* p = LoadMatched("mission", missions, missionCount, in);
    p = LoadMatched("item", items, itemCount, p);
    bPickNextMission = p[0] ? 1 : 0;
    pCurrentMission = FindMission((int)BE32(p + 4));
    return (int)(p + 8 - in);
}

// -------------------------------------------------------------- gating

bool MissionData_UpdatePropFromStatus(QEProp* prop, PropMissionID* ids) {
    // With no mission named, the prop is not gated: its present state is reported and nothing is
    // changed.
    if (!ids->before && !ids->during && !ids->after && !ids->retry) {
        QESceneManager* scene = QESceneManager::GetInstance();
        if (scene) {
            return scene->IsEnabled(prop, QESceneManager::WorkingChunkIndex());
        }
        return (prop->groupMask & QEPROP_DISABLED) == 0;
    }
    MissionData* data = GetMissionData();
    Mission* m;
    bool result = false;
    // One matching condition is enough, and the later ones are then skipped. An id that is 0 or
    // unknown finds no mission and adds nothing, so a prop naming only unknown missions is
    // disabled.
    if (!result && (m = data->FindMission(ids->before)) != nullptr) result = m->IsBefore();
    if (!result && (m = data->FindMission(ids->during)) != nullptr) result = m->IsDuring();
    if (!result && (m = data->FindMission(ids->after)) != nullptr) result = m->IsAfter();
    if (!result && (m = data->FindMission(ids->retry)) != nullptr) result = m->IsRetry();
    if (result) {
        prop->Enable();
    } else {
        prop->Disable();
    }
    return result;
}

bool MissionData_LoadPropMissionID(const QEIniLine* line, PropMissionID* ids) {
    static const struct {
        const char* key;
        s32 PropMissionID::*pField;
    } kKeys[] = {
        {"beforeMissionID", &PropMissionID::before},
        {"missionID", &PropMissionID::during},
        {"afterMissionID", &PropMissionID::after},
        {"retryMissionID", &PropMissionID::retry},
    };
    for (const auto& k : kKeys) {
        int id = 0;
        if (MissionData_LoadID(line, k.key, &id)) {
            ids->*k.pField = id;
            // A prop shown during a mission is shown on its retry too. A retryMissionID line must
            // follow the missionID line to name another mission, since this overwrites an earlier
            // one.
            if (k.pField == &PropMissionID::during) {
                ids->retry = id;
            }
            return true;
        }
    }
    return false;
}

bool MissionData_IsPropMission(s32 id, const PropMissionID& ids) {
    // An id of 0 matches whenever one of the four fields is 0, so the question makes sense only
    // for a real id.
    return id == ids.before || id == ids.during || id == ids.after || id == ids.retry;
}
