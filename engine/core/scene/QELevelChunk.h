// A level chunk slot. The chunk scene manager (QEChunkSceneManager.h) owns up
// to six; each has its own heap (unless chunks use none), collision manager,
// sound-id range and compiled ini object. A load is queued by file name; the
// slot then walks a twelve-state machine, one step per frame, and unloading
// walks it back and releases the slot's heap in one step. A slot can also be
// locked by the application, keeping its contents or holding it empty.
//
// Main thread only; package and bank loads are polled.
#pragma once

#include "engine/core/QEHeap.h"
#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class Model;
class QECollisionManager;
class QEFFTWater;
class QEIni;
class QELevelChunk;
class QEProp;
class QEPropDescriptor;
struct QEMessage;

// A load or lock request handed to the game's chunk chooser.
struct QEChunkRequest {
    s32 mode;
    const char* name; // the chunk file
    u32 result;
    u8 flag;
    void* pRecord; // the game's record of the chunk, read by the chooser
};

struct QELevelChunkInit {
    u8 bGlobal;
    void* pUserData;
};

enum QELevelChunkState {
    QECHUNK_NONE = 0, // before Init
    QECHUNK_UNLOADED = 1,
    QECHUNK_LOADING_INI = 2,
    QECHUNK_LOAD_SOUND = 3,
    QECHUNK_LOADING = 4,
    QECHUNK_INIT = 5,
    QECHUNK_RESOLVE = 6,
    QECHUNK_OPTIMISE = 7,
    QECHUNK_RESET = 8,
    QECHUNK_READY = 9,
    QECHUNK_DEINIT = 10,
    QECHUNK_RELEASE = 11,
    QECHUNK_APP_LOCKED = 12,
};

// Bits of QELevelChunk::status.
enum : u32 {
    QECHUNK_COLLISION_INIT = 0x1,
    QECHUNK_COLLISION_REGISTERED = 0x2,
    QECHUNK_TERRAIN_LOADED = 0x4,
    QECHUNK_WATER_CREATED = 0x8,
    QECHUNK_USER_INIT = 0x10,
    QECHUNK_LOCK_REQUESTED = 0x20,
    QECHUNK_LOCKED_IN_USE = 0x40,
    QECHUNK_LOCK_ENTERED = 0x80,
    QECHUNK_LOCK_KEEP = 0x100,
    QECHUNK_LOCK_UNLOAD = 0x200,
    QECHUNK_BUSY = 0x400,
    QECHUNK_LOCK_FLAG = 0x800,
    QECHUNK_UNLOAD_AGREED = 0x1000,
    QECHUNK_INI_PACKAGE_LOADED = 0x10000,
    QECHUNK_INI_LOADED = 0x20000,
    QECHUNK_SOUND_SETTLED = 0x40000,
    QECHUNK_PACKAGE_LOADED = 0x80000,
    QECHUNK_PROPS_CREATED = 0x100000,
    QECHUNK_PROPS_RESOLVED = 0x200000,
    QECHUNK_OPTIMISED = 0x400000,
    QECHUNK_PROPS_RESET = 0x800000,
    QECHUNK_DEINITIALISED = 0x1000000,
    QECHUNK_RELEASED = 0x2000000,
};

// Bits of appliedFlags / requestedFlags.
enum : u32 {
    QECHUNK_APPLY_DRAWN = 1,
    QECHUNK_APPLY_UPDATED = 2,
    QECHUNK_APPLY_COLLISION = 4,
    QECHUNK_APPLY_ALL = 7,
};

class QELevelChunk {
public:
    enum { NAME_LENGTH = 32, RELEASE_PASSES = 5 };

    virtual ~QELevelChunk() {}

    // Sets the slot up: its heap over heapSize bytes of the current heap
    // (with chunk heaps), its ini object and collision manager inside that
    // heap, its sound-id range.
    virtual void Create(int heapSize, int soundMemory, int soundCount, int sizeRecord, const char* name);
    virtual void Destroy();
    virtual QEPropDescriptor* GetDescriptorList() { return nullptr; }
    virtual void SetActivePoint(const QEVector3& point) = 0;
    // One step of the load machine.
    virtual void UpdateState();
    virtual bool ResetAllProps() = 0;
    virtual bool ResolveAllProps() = 0;
    virtual void CalculateVisibility(bool bUnderWater) = 0;
    virtual void CalculateUpdateDistances() = 0;
    virtual bool Optimise() = 0;
    virtual void UpdateProps() = 0;
    virtual void DrawTerrain(int group) = 0;
    virtual void DrawProps(int layer) = 0;
    virtual void SendMessage(QEMessage* message, u32 searchMask, bool bIncludeStatic, QEVector3* pos, float range,
                             bool bEnabledOnly) = 0;
    virtual void LockChunk(int mode, bool bFlag);
    virtual void UnlockChunk();
    virtual void SetTerrainDrawCallback(void (*callback)(Model*, u16*, void*)) { pTerrainDrawCallback = callback; }
    virtual void SetTerrainUserData(const char* name, void* data) = 0;
    virtual void Init(QELevelChunkInit* init);
    // Unloads whatever the slot holds, walking the machine to Unloaded.
    virtual void Deinit();
    virtual void AddProp(QEProp* prop) = 0;
    virtual void AddDescriptor(QEPropDescriptor* descriptor) = 0;
    virtual void AddTerrainModel(const char* name, int group) = 0;
    virtual QEPropDescriptor* FindDescriptor(const char* name) = 0;
    virtual QEProp* FindProp(const char* name) = 0;
    virtual void* FindTerrainModel(const char* name) = 0;
    virtual void DrawWater(int pass) = 0;
    virtual void PostDrawWater() = 0;
    // One initialisation step per call; true when done.
    virtual bool InitChunk();
    // One teardown step per call; true when done.
    virtual bool DeinitChunk();
    virtual float GetDistanceFromPoint(const QEVector3& point) = 0;
    virtual void EnableTerrainModel(const char* name, bool bEnable) = 0;
    virtual int GetPropsInRange(QEProp** out, int maxCount, const QEVector3& pos, float range, int searchMask,
                                bool bFlag) = 0;

    void Activate();
    void Deactivate();
    // Back to the mark taken when the load or the empty lock began.
    void Release();
    // Names are cut to 31 characters.
    void QueueChunkLoad(const char* levelName, const char* fileName, bool bApplyAll);
    void ApplyFlags(u32 flags);
    bool IsReady() const;
    bool IsReadyOrAppLocked() const { return state == QECHUNK_READY || state == QECHUNK_APP_LOCKED; }
    // Temporary string, or null.
    const char* GetChunkName() const;
    void AddWaterModel(const char* name);
    bool IsQueuedOrLocked() const { return queuedFileName[0] != '\0' || (status & QECHUNK_LOCK_REQUESTED); }

    // The game's chunk hooks, through gQEGame (engine/core/Game.h).
    static bool Game_UserInit(QELevelChunk* chunk, bool bInit);
    static bool Game_ChunkInitComplete(QELevelChunk* chunk, bool bComplete, QEPropDescriptor* descriptors);
    static QELevelChunk* Game_ChunkChooser(QEChunkRequest* request, const char** keep, int keepCount,
                                           QELevelChunk** chunks, int chunkCount);

    static s32 idCounter;
    static void (*pResolver)(const char* chunkName);

    // Fields in the order the engine documents them. The two marks are the
    // heap's own mark values (null: none).
    s32 initStep = 0;
    s32 deinitStep = 0;
    void* pUserData = nullptr;
    s32 package = 0;
    QEHeap heap = {};
    void* baseMark = nullptr;
    void* loadMark = nullptr;
    s32 sizeRecord = 0;
    s32 releaseCount = 0;
    u32 enabledZones = 0xffffff;
    u32 disabledZones = 0x80000000u;
    u8 bGlobal = 0;
    QEIni* pIni = nullptr;
    s32 state = QECHUNK_NONE;
    QECollisionManager* pCollisionManager = nullptr;
    QEFFTWater* pWater = nullptr;
    u16* pWaterVisList = nullptr;
    u32 requestedFlags = QECHUNK_APPLY_ALL;
    char levelName[NAME_LENGTH] = {};
    char fileName[NAME_LENGTH] = {};
    char queuedLevelName[NAME_LENGTH] = {};
    char queuedFileName[NAME_LENGTH] = {};
    s32 id = -1;
    QEProp* pCursorProp = nullptr;
    QEPropDescriptor* pCursorDescriptor = nullptr;
    s32 soundArea = -1;
    s32 soundCount = 0;
    u32 appliedFlags = QECHUNK_APPLY_ALL;
    u32 status = 0;
    u32 fadeFlags = 3;
    f32 terrainDrawDist = 200000.0f;
    void (*pTerrainDrawCallback)(Model*, u16*, void*) = nullptr;

    // Why the latest load of this slot was given up (null when none was).
    const char* GetLoadError() const { return loadError[0] ? loadError : nullptr; }

protected:
    // Diverts to Deinit with the unload steps reset.
    void EnterDeinit();
    // A load that cannot go on: reports why and unloads the slot.
    void FailLoad(const char* why);
    void StateUnloaded();
    void StateLoadingIni();
    void StateLoadSound();
    void StateLoading();
    void StateInit();
    void StateReset();
    void StateReady();
    void StateDeinit();
    void StateRelease();
    void StateAppLocked();
    bool SoundWanted() const;
    // The chunk's block of the level ini, or null.
    struct QEIniLine* FindLevelBlock();

    char loadError[96] = {};
    u8 bBankFileExists = 0;
};
