// Missions, shop items and shops, read once from "mission.ini" and kept
// inside the game data record. Every object has a letter-and-number id
// ("m12", "i150", "s3"): the letter, lower-cased, in the top byte and the
// number in the low 24 bits; "none" or no text is 0, no object.
//
// File shape: top-level "missionData" blocks, each with "missions", "items"
// and "shops" sub-blocks of one object line each (the line's own name is not
// used) whose sub-lines are the object's keys, and "activeMissionID".
//
// All objects live in one arena sized before loading and never freed
// singly. Main thread only.
#pragma once

#include "game/flow/CutsceneObject.h"
#include "game/flow/records/ControlTextParameters.h"
#include "platform/types.h"

class Material;
class MissionData;
class QEIni;
class QEProp;
struct QEIniLine;

// Object ids.
bool MissionData_GetMissionIDNumber(const char* text, int* out);
// When the line's field equals field (no case): word index parsed into out,
// true.
bool MissionData_LoadID(const QEIniLine* line, const char* field, int* out, int index = 0);
// 'm', 'i', 's' (lower case) of an id, or 0.
inline int MissionData_IDLetter(int id) { return (int)((u32)id >> 24); }

// Opens one of the progress record's files as their loaders do: its
// package queued and loaded first, the file read with temporary memory in
// force, the package freed. False when the file does not open.
bool MissionData_OpenPackagedIni(const char* package, const char* file, QEIni* ini);

// The arena.
class MissionDataMemory {
public:
    void* Alloc(size_t size, size_t align);
    u8* base = nullptr;
    size_t size = 0;
    size_t used = 0;
};

class MissionDataObject;

class MissionDataPrecondition {
public:
    void Init(MissionDataMemory* memory);
    // An "id" line per object and "numNeeded".
    bool LoadSection(const QEIniLine* line);
    void LoadDone(MissionData& data);
    // Objects gained at least numNeeded; an empty list is met. An id of no
    // object counts as not gained, and so does a shop whose precondition
    // leads back to this one.
    bool Met() const;
    MissionDataObject** GetObjectArray() const { return objects; }
    int GetObjectCount() const { return objectCount; }
    // Arena bytes of the block's lists.
    static size_t DetermineAllocSize(const QEIniLine* line);

    MissionDataMemory* memory;
    s32* ids;
    MissionDataObject** objects;
    s32 objectCount;
    s32 numNeeded;
    mutable bool bInMet; // inside Met
};

class MissionDataObject {
public:
    MissionDataObject() {}
    virtual ~MissionDataObject() {}
    virtual void Init(MissionDataMemory* memory);
    virtual void Deinit() {}
    virtual bool LoadLine(const QEIniLine* line);
    virtual void LoadDone(MissionData& data);
    virtual void Reset() { status = initialStatus; }
    virtual void Update() {}
    virtual int SaveState(u8* out) const = 0;
    virtual int LoadState(const u8* in) = 0;
    virtual bool ObjectGained() const = 0;

    int GetTitleID() const { return titleId; }
    int GetDescriptionID() const { return descId; }
    Material* GetIcon() const { return pIcon; }
    int GetID() const { return id; }
    int GetStatus() const { return status; }
    // Arena bytes of the precondition lists among the object's sub-lines.
    static size_t DetermineAllocSize(const QEIniLine* line);

    MissionDataPrecondition primary;
    MissionDataPrecondition secondary;
    s32 status = 0;
    s32 id = 0;
    s32 titleId = -1;
    s32 descId = -1;
    s32 initialStatus = 0;
    Material* pIcon = nullptr;
    MissionDataMemory* memory = nullptr;
};

class Item : public MissionDataObject {
public:
    enum { SAVE_SIZE = 16 };
    void Init(MissionDataMemory* memory) override;
    bool LoadLine(const QEIniLine* line) override;
    void LoadDone(MissionData& data) override;
    void Reset() override;
    int SaveState(u8* out) const override;
    int LoadState(const u8* in) override;
    bool ObjectGained() const override { return (long long)numPurchased + numGiven > 0; }

    // cost x multiplier ^ bought (truncated) once one is bought and the
    // multiplier is above 0.
    int GetCost() const;
    bool CanPurchase(int money) const;

    s32 cost = 0;
    s32 numPurchased = 0;
    s32 maxNumPurchased = 1; // negative: no limit
    s32 numGiven = 0;
    f32 additionalCostMultiplier = 0.0f;
    s32 initialNumPurchased = 0;
    s32 initialNumGiven = 0;
};

class Shop : public MissionDataObject {
public:
    void Init(MissionDataMemory* memory) override;
    bool LoadLine(const QEIniLine* line) override;
    void LoadDone(MissionData& data) override;
    int SaveState(u8*) const override { return 0; }
    int LoadState(const u8*) override { return 0; }
    bool ObjectGained() const override { return primary.Met(); }
    static size_t DetermineAllocSize(const QEIniLine* line);

    Item** items = nullptr;
    s32* itemIds = nullptr;
    s32 itemCount = 0;
};

class Mission : public MissionDataObject {
public:
    enum Status {
        UNAVAILABLE = 0,
        AVAILABLE = 1,
        WAITING = 2,
        ACTIVATED = 3,
        FULFILLED = 4,
        RETRY_WAITING = 5,
        RETRY_ACTIVATED = 6,
        RETRY_FULFILLED = 7,
        COMPLETED = 8,
        CLOSED = 9,
    };
    enum TypeFlag {
        TYPE_RESCUE = 1,
        TYPE_ELECTIVE = 2,
        TYPE_RACE = 4,
        TYPE_ALLOW_RETRY = 8,
        TYPE_EXCLUDE_FROM_CALC = 16,
        TYPE_UNTIMED_ON_RETRY = 32,
        TYPE_SAVE_ACTIVE_ALWAYS = 64,
    };
    enum CutsceneKind {
        CS_ZOVUZE_INTRO = 0,
        CS_ZOVUZE_REMINDER = 1,
        CS_FIRST_PASS_INTRO = 2,
        CS_FIRST_PASS_RECAP = 3,
        CS_FIRST_PASS_SUCCESS = 4,
        CS_FIRST_PASS_FAILURE = 5,
        CS_FIRST_PASS_HINT = 6,
        CS_REPLAY_INTRO = 7,
        CS_REPLAY_RECAP = 8,
        CS_REPLAY_SUCCESS = 9,
        CS_REPLAY_FAILURE = 10,
        CS_REPLAY_HINT = 11,
        CS_COMPLETED = 12,
        CS_NONE = -1,
    };
    enum { SAVE_SIZE = 24, MESSAGE_MISSION_CHANGED = 189 };

    void Init(MissionDataMemory* memory) override;
    bool LoadLine(const QEIniLine* line) override;
    void LoadDone(MissionData& data) override;
    void Reset() override;
    void Update() override;
    int SaveState(u8* out) const override;
    int LoadState(const u8* in) override;
    bool ObjectGained() const override { return completionCount > 0; }

    // Any status, except that 1 needs the primary precondition and 3 or 6
    // the secondary one (else the secondary text box opens). False when
    // nothing changed.
    bool SetStatus(int s, bool bPlayCutscene, QEProp* prop);
    bool PlayCutscene(int kind, QEProp* prop);
    bool MakeUnavailable(bool play, QEProp* prop) { return SetStatus(UNAVAILABLE, play, prop); }
    bool MakeAvailable(bool play, QEProp* prop) { return SetStatus(AVAILABLE, play, prop); }
    bool MakeWaiting(bool play, QEProp* prop) { return SetStatus(Retry(WAITING), play, prop); }
    bool MakeActivated(bool play, QEProp* prop) { return SetStatus(Retry(ACTIVATED), play, prop); }
    bool MakeFulfilled(bool play, QEProp* prop) { return SetStatus(Retry(FULFILLED), play, prop); }
    bool MakeCompleted(bool play, QEProp* prop);
    bool MakeFailed(bool bShowFailure, QEProp* prop);
    bool MakeClosed(bool play, QEProp* prop) { return SetStatus(CLOSED, play, prop); }

    bool IsBefore() const { return status == UNAVAILABLE; }
    bool IsDuring() const { return status >= 1 && status <= 7 && completionCount == 0; }
    bool IsRetry() const { return status >= 1 && status <= 7 && completionCount != 0; }
    bool IsAfter() const { return status == COMPLETED || status == CLOSED; }
    bool IsType(int n) const { return n >= 0 && n < 32 && (typeFlags & (1u << n)) != 0; }
    bool HasCutscene(int kind) const { return kind >= 0 && kind < 32 && (cutsceneFlags & (1u << kind)) != 0; }

    int GetReward() const { return completionCount ? rewardRetry : rewardFirstPass; }
    int GetSecondsRemaining() const;
    ControlTextParameters* GetBriefingBoxParams() { return &briefingParams; }
    ControlTextParameters* GetSecondaryBoxParams() { return &secondaryParams; }
    void SetOtherWinningCondition(float v);

    // The status for 2, 3 or 4 on a retry (5, 6, 7) once completed.
    int Retry(int s) const { return completionCount ? s + 3 : s; }

    CutsceneObject cutscene; // its letter and number name the track
    Material* pCutsceneTexture = nullptr;
    ControlTextParameters failureParams = {};
    ControlTextParameters briefingParams = {};
    ControlTextParameters secondaryParams = {};
    MissionData* pOwner = nullptr;
    u32 typeFlags = 0;
    u32 cutsceneFlags = 0;
    s32 priority = 0;
    s32 rewardId = 0;
    s32 rewardFirstPass = 0;
    s32 rewardRetry = 0;
    s32 timeLimit = 0;
    f32 bestTime = 0.0f;
    f32 timerValue = 0.0f;
    s32 activationCount = 0;
    s32 completionCount = 0;
    f32 otherWinningCondition = 0.0f;
    f32 initialBestTime = 0.0f;
    f32 initialTimerValue = 0.0f;
    s32 initialActivationCount = 0;
    s32 initialCompletionCount = 0;
};

// The mission-changed broadcast (id 189).
struct MissionChangedMessage {
    s32 id;
    s32 missionId;
    s32 newStatus;
    u8 bCutsceneStarted;
};

class MissionData {
public:
    // Opens "mission.ini" (temporary memory in force) and loads it; no
    // file gives no objects.
    void Init();
    // Loads from an ini already open (tests, tools).
    void InitFromIni(QEIni* ini);
    // Frees the arena; no objects afterwards.
    void Deinit();
    void Reset();
    void Update();
    // 24 M + 16 I + 8 bytes, big-endian.
    int GetSaveSize() const { return Mission::SAVE_SIZE * missionCount + Item::SAVE_SIZE * itemCount + 8; }
    int SaveState(u8* out) const;
    // Records are matched by id: a saved record whose id is not the loaded
    // object's in that place is skipped (logged).
    int LoadState(const u8* in);

    Mission* FindMission(int id) const;
    Item* FindItem(int id) const;
    Shop* FindShop(int id) const;
    MissionDataObject* FindGeneric(int id) const;
    bool QueueCutscene(CutsceneObject* c);
    void UpdateQueuedCutscene();
    // No collection screen, and no cutscene or one that is unloading with
    // no request held.
    bool CanCutscenePlay() const;

    int GetMissionCount() const { return missionCount; }
    int GetItemCount() const { return itemCount; }
    int GetShopCount() const { return shopCount; }
    Mission* GetMission(int i) const { return missions[i]; }
    Item* GetItem(int i) const { return items[i]; }
    Shop* GetShop(int i) const { return shops[i]; }
    Mission* GetCurrentMission() const { return pCurrentMission; }
    void SetCurrentMission(Mission* m) { pCurrentMission = m; }

    // The arena's bytes for an ini (objects, their lists, the pointer
    // arrays), with the object counts.
    static size_t DetermineAllocSize(QEIni* ini, int* missions, int* items, int* shops);

    // The broadcast of mission changes; null: the scene manager's (every
    // prop, no range test).
    static void (*pfnBroadcast)(MissionChangedMessage* message);
    // Makes icons and cutscene textures (with extra material flags); null:
    // none. Material::Create by default.
    static Material* (*pfnCreateMaterial)(const char* name, u32 extraFlags);

    u32 allocSize = 0;
    s32 missionCount = 0;
    s32 itemCount = 0;
    s32 shopCount = 0;
    MissionDataMemory memory;
    Mission** missions = nullptr;
    Item** items = nullptr;
    Shop** shops = nullptr;
    CutsceneObject* pQueuedCutscene = nullptr;
    u8 bPickNextMission = 0;
    u8 bAutosavePending = 0;
    Mission* pCurrentMission = nullptr;
    s32 activeMissionId = 0;

private:
    bool CutsceneFree() const;
    void PickNextMission();
};

// Mission phases gating a prop: {before, during, after, retry} ids.
struct PropMissionID {
    s32 before;
    s32 during;
    s32 after;
    s32 retry;
};

// All four 0: the prop's enabled state, unchanged. Otherwise true when the
// first of before/during/after/retry (0 skipped) holds; the prop is enabled
// or disabled by the result.
bool MissionData_UpdatePropFromStatus(QEProp* prop, PropMissionID* ids);
// A placement's mission key into ids: "beforeMissionID", "missionID" (both
// during and retry), "afterMissionID" or "retryMissionID"; false for any
// other key.
bool MissionData_LoadPropMissionID(const QEIniLine* line, PropMissionID* ids);
// id is one of the four: a mission change the prop's gating hears of.
bool MissionData_IsPropMission(s32 id, const PropMissionID& ids);

MissionData* GetMissionData();
