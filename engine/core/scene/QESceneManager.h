// The scene manager base. It turns names in ini data into objects: the prop
// creation table supplied by the game (class name to descriptor and prop
// factories), descriptors made through their ini sections and alias chains,
// props made by name or deferred, the prop resolver (prop id to prop) and the
// time-sliced reading of a level chunk's ini. It declares the whole interface
// that the rest of the program uses through the chunk scene manager, which
// implements the chunk side.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class QECollisionManager;
class QEIni;
class QELevelChunk;
class QEProp;
class QEPropDescriptor;
class QETerrainModel;
struct QEChunkRequest;
struct QEIniLine;
struct QEMessage;

// One row of the game's creation table; the table ends with a null name.
struct QEPropCreationTable {
    const char* name; // the game's rows are "CLS_" + the class name
    QEPropDescriptor* (*pCreateDescriptor)(); // null: a plain QEPropDescriptor
    QEProp* (*pCreateProp)(QEPropDescriptor* descriptor);
};

// One chunk slot of QESceneManagerInit.
struct QESceneManagerChunkInit {
    s32 heapSize;
    s32 soundMemory;
    s32 sizeRecord;
    s32 soundCount;
    u8 bGlobal;
    void* pUserData;
};

struct QESceneManagerInit {
    QEVector4 unused[2];
    f32 propDistanceScale;
    f32 minPropDistance;
    QEIni* pDescriptorIni;
    QEIni* pLevelIni;
    QEPropCreationTable* pCreationTable; // sorted in place by Init
    s32 chunkCount;                      // at most 6
    f32 loadTimeSlice;                   // sixtieths of a second
    QESceneManagerChunkInit chunks[6];
    QELevelChunk* (*pCreateChunk)(const char* name);
    void (*pResolveHook)(const char* chunkName);
};

// One prop resolver entry.
struct QEPropResolverEntry {
    s32 id; // -1 free
    QEProp* pProp;
    char name[32];
};

// One deferred prop creation. The name is copied, so a temporary string may
// be passed.
struct QEDeferredProp {
    QEProp** out;
    char name[64];
};

class QESceneManager {
public:
    enum {
        RESOLVER_SIZE = 1024,
        RESOLVER_PROBES = 1026,
        DEFERRED_PROP_QUEUE_LENGTH = 128, // 256 with autolevelswitch or makeall
        ALIAS_CHAIN_LENGTH = 16,
        TICKS_PER_SLICE_UNIT = 675000, // a sixtieth of a second of the 40.5 MHz timer
    };

    // Copies the record, sorts the creation table by name (ignoring case)
    // and allocates the deferred ring in the current heap.
    virtual void Init(QESceneManagerInit* init);
    // Frees the ring.
    virtual void Deinit();
    virtual void Optimise() = 0;
    virtual void ResetAll() = 0;
    virtual void ResolveAllProps() = 0;
    virtual void Update() = 0;
    virtual void UpdateState() = 0;
    virtual void DrawProps(int layer) = 0;
    virtual void DrawTerrain(int group) = 0;
    virtual QELevelChunk** GetChunkArray() = 0;
    virtual bool IsChunkLoaded(const char* name) = 0;
    virtual QELevelChunk* QueueChunkLoad(const char* levelName, QEChunkRequest* request, const char** keep,
                                         int keepCount, const char* unused, bool bUnused, bool bApplyAll) = 0;
    virtual QELevelChunk* LockChunk(QEChunkRequest* request, const char** keep, int keepCount) = 0;
    virtual void UnlockChunk(QELevelChunk* chunk) = 0;
    virtual bool IsLockedChunkReadyForUse(QELevelChunk* chunk) = 0;
    virtual void EnableAllChunks(bool bEnable) = 0;
    // Starts walking a chunk ini from its first line.
    virtual void BeginChunkLoad(QEIni* chunkIni);
    // One time-sliced step of the walk; true when the whole ini is done.
    virtual bool LoadChunk();
    // loadTimeSlice in OS ticks: none for a slice that is negative or not a
    // number, at most what the tick counter can measure.
    u32 GetTimeSliceTicks() const;
    virtual void AddProp(QEProp* prop) = 0;
    virtual void AddTerrainModel(const char* name, int group) = 0;
    virtual void AddPropDescriptor(QEPropDescriptor* descriptor) = 0;
    virtual QEPropDescriptor* FindDescriptor(const char* name) = 0;
    virtual QEProp* FindProp(const char* name) = 0;
    virtual void DrawWater() = 0;
    virtual void PostDrawWater() = 0;
    virtual void DrawDebug() {}
    virtual void DumpState() {}
    virtual void SetWorkingChunk(QELevelChunk* chunk) = 0;
    virtual void SetActivePoint(const QEVector3& point) = 0;
    virtual QELevelChunk* GetWorkingChunk() = 0;
    virtual QELevelChunk* GetChunkAt(const QEVector3& point) = 0;
    virtual QECollisionManager* GetCollisionManager() = 0;
    virtual void EnableTerrainModel(const char* name, bool bEnable) = 0;
    virtual void CalculateVisibility(bool bUnderWater) = 0;
    virtual void CalculateUpdateDistances() = 0;
    virtual void SendMessage(QEMessage* message, u32 searchMask, bool bIncludeStatic, QEVector3* pos, float range,
                             bool bEnabledOnly) = 0;
    virtual int GetPropsInRange(QEProp** out, int maxCount, const QEVector3& pos, float range, int searchMask,
                                bool bFlag) = 0;
    virtual bool IsEnabled(QEProp* prop, int chunkId) = 0;
    virtual bool IsEnabled(QETerrainModel* terrain, int chunkId) = 0;
    virtual void EnableZones(u32 zones, bool bOn, int chunkId) = 0;
    virtual void DisableZones(u32 zones, bool bOn, int chunkId) = 0;
    virtual void SetChunkUpdateOrder(QELevelChunk** list) = 0;
    virtual void SetChunkDrawOrder(QELevelChunk** list) = 0;
    virtual QEPropDescriptor* FindDescriptorInLocalChunk(const char* name) = 0;
    // What the prop resolver and new props ask of the chunk side: the slot
    // index of the working chunk (-1 when none), and whether the slot with
    // that index is Ready or AppLocked.
    virtual int GetWorkingChunkIndex() = 0;
    virtual bool IsChunkReadyOrAppLocked(int chunkIndex) = 0;

    // The descriptor of name, made once per working chunk through its alias
    // chain; null when no name of the chain is in the creation table.
    // outRow (may be null) gets the row used.
    QEPropDescriptor* CreateDescriptor(const char* name, QEPropCreationTable** outRow);
    // A prop of that descriptor with no lines read (identity placement).
    QEProp* CreateProp(const char* name);
    // Null is stored through out now; the prop is stored there by the next
    // chunk-load step that drains the ring. A full ring, or a name of 64
    // characters or more, is refused (out stays null). True when queued.
    bool CreatePropDeferred(const char* name, QEProp** out);
    // Drops the pending requests that store through out (their owner is
    // going): nothing is made for them and nothing is written.
    void CancelPropDeferred(QEProp** out);

    static void PropResolver_Init();
    static void PropResolver_Deinit();
    // Registers the prop under its id (1 or more) with name, or its
    // descriptor's name when name is null or empty. A full table refuses.
    static void PropResolver_Add(QEProp* prop, const char* name);
    static void PropResolver_Remove(QEProp* prop);
    // Null for ids below 1, unknown ids and props of chunks that are neither
    // the working chunk nor Ready or AppLocked.
    static QEProp* PropResolver_Resolve(int id);
    static QEPropResolverEntry* PropResolver_GetTable() { return pResolverTable; }

    // The scene manager set up last (null outside Init and Deinit), and its
    // working chunk's index (-1 when there is none).
    static QESceneManager* GetInstance() { return pInstance; }
    static int WorkingChunkIndex();

    int GetDeferredLength() const { return deferredLength; }
    int GetLoadState() const { return loadState; }

    // Fields in the order the engine documents them.
    f32 propDistanceScale;
    f32 minPropDistance;
    QEDeferredProp* pDeferredRing;
    s32 deferredHead;
    s32 deferredTail;
    QEPropCreationTable* pCreationTable;
    s32 creationTableCount;
    QEIni* pDescriptorIni;
    QEIni* pLevelIni;
    f32 loadTimeSlice;
    // The load cursor.
    s32 loadState; // 0 begin line, 1 drain ring, 2 create props, 3 drain ring
    s32 loadPoolCount;
    QEIniLine* pLoadLine;
    QEIniLine* pLoadSectionStart;
    QEPropCreationTable* pLoadRow;
    QEPropDescriptor* pLoadDescriptor;
    QEProp* pLoadProp;
    QEIni* pLoadIni;
    s32 deferredLength;
    // The game's hook for a chunk whose props are all created; the level
    // chunk calls it.
    void (*pResolveHook)(const char* chunkName);

    // Each chunk slot has its own heap; set by the chunk scene manager. Only
    // then does a load step stop early when its time is up.
    static u8 bChunksUseHeaps;

private:
    // Serves the ring from its tail; false when the time ran out first.
    bool DrainDeferred(u32 startTick, u32 budget);
    bool RingEmpty() const;
    bool TimeUp(u32 startTick, u32 budget) const;
    QEProp* MakeProp(QEPropDescriptor* descriptor, QEPropCreationTable* row);
    void FinishProp(QEProp* prop);
    void CreateSectionProps();

    static QEPropResolverEntry* pResolverTable;
    static QESceneManager* pInstance;
};
