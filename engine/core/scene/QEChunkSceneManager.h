// The engine's scene: the chunk scene manager over the scene manager base.
// It owns the chunk slots (QELevelChunk.h), runs their load machines every
// frame, updates and draws the ready ones in orders the game can choose,
// forwards creation calls to the working chunk and answers queries across
// all chunks. The working chunk is the chunk the engine works for at the
// moment: its heap is current and its id scopes shared resources.
//
// One instance, gQE, for the whole run; Init and Deinit bracket one level.
// Main thread only.
#pragma once

#include "engine/core/scene/QELevelChunk.h"
#include "engine/core/scene/QESceneManager.h"

class QEChunkSceneManager : public QESceneManager {
public:
    enum { MAX_CHUNKS = 6 };

    QEChunkSceneManager() {}

    void Init(QESceneManagerInit* init) override;
    void Deinit() override;
    void Optimise() override {}
    void ResetAll() override {}
    void ResolveAllProps() override {}
    void Update() override;
    void UpdateState() override;
    void DrawProps(int layer) override;
    void DrawTerrain(int group) override;
    QELevelChunk** GetChunkArray() override { return pChunks; }
    bool IsChunkLoaded(const char* name) override;
    QELevelChunk* QueueChunkLoad(const char* levelName, QEChunkRequest* request, const char** keep, int keepCount,
                                 const char* unused, bool bUnused, bool bApplyAll) override;
    QELevelChunk* LockChunk(QEChunkRequest* request, const char** keep, int keepCount) override;
    void UnlockChunk(QELevelChunk* chunk) override;
    bool IsLockedChunkReadyForUse(QELevelChunk* chunk) override;
    void EnableAllChunks(bool bEnable) override;
    void AddProp(QEProp* prop) override;
    void AddTerrainModel(const char* name, int group) override;
    void AddPropDescriptor(QEPropDescriptor* descriptor) override;
    QEPropDescriptor* FindDescriptor(const char* name) override;
    QEProp* FindProp(const char* name) override;
    void* FindTerrainModel(const char* name);
    void DrawWater() override;
    void PostDrawWater() override;
    void SetWorkingChunk(QELevelChunk* chunk) override;
    void SetActivePoint(const QEVector3& point) override;
    QELevelChunk* GetWorkingChunk() override { return pWorkingChunk; }
    QELevelChunk* GetChunkAt(const QEVector3& point) override;
    QECollisionManager* GetCollisionManager() override;
    void EnableTerrainModel(const char* name, bool bEnable) override;
    void CalculateVisibility(bool bUnderWater) override;
    void CalculateUpdateDistances() override;
    void SendMessage(QEMessage* message, u32 searchMask, bool bIncludeStatic, QEVector3* pos, float range,
                     bool bEnabledOnly) override;
    int GetPropsInRange(QEProp** out, int maxCount, const QEVector3& pos, float range, int searchMask,
                        bool bFlag) override;
    bool IsEnabled(QEProp* prop, int chunkId) override;
    bool IsEnabled(QETerrainModel* terrain, int chunkId) override;
    void EnableZones(u32 zones, bool bOn, int chunkId) override;
    void DisableZones(u32 zones, bool bOn, int chunkId) override;
    // At most chunkCount entries of a longer list are taken.
    void SetChunkUpdateOrder(QELevelChunk** list) override;
    void SetChunkDrawOrder(QELevelChunk** list) override;
    QEPropDescriptor* FindDescriptorInLocalChunk(const char* name) override;
    int GetWorkingChunkIndex() override;
    bool IsChunkReadyOrAppLocked(int chunkIndex) override;

    bool ValidateChunkPointer(const void* p);
    // True when p lies in the heap of a slot that is neither ready nor
    // application-locked, or above that heap's top: memory released or on
    // its way out. Memory of no slot (and slots without heaps) is not
    // stale.
    bool IsStaleChunkPointer(const void* p);
    int GetChunkCount() const { return chunkCount; }
    bool IsInitialised() const { return bInitialised != 0; }

    // The part of name before the first c (temporary copy); name itself
    // when it has no c or begins with one.
    static const char* StripExtension(const char* name, char c);

    // Fields in the order the engine documents them.
    QELevelChunk** pDrawOrder = nullptr;
    QELevelChunk** pUpdateOrder = nullptr;
    QELevelChunk* (*pCreateChunk)(const char* name) = nullptr;
    u8 bInitialised = 0;
    QELevelChunk** pChunks = nullptr;
    s32 chunkCount = 0;
    QELevelChunk* pWorkingChunk = nullptr;

    static u8 bPackageSystemInUse;
};

extern QEChunkSceneManager gQE;

// The head of every shared, named, reference-counted resource.
struct QEResource {
    char name[32];
    s32 chunkId; // the working chunk's id when it was made, -1 when none

    // Whether a resource found by name may be shared with the current
    // request; otherwise the caller makes its own copy in the working
    // chunk's heap.
    bool IsResourceAvailable() const { return IsAvailable(chunkId); }
    // The same test for a resource made while chunk chunkId was working.
    static bool IsAvailable(s32 chunkId);

    static s32 sWorkingChunkID;
    static s32 sWorkingChunkIndex;
};
