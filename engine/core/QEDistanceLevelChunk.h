// The level chunk that the chunk scene manager makes for every slot unless
// the game supplies another factory. It keeps the chunk's descriptors and
// props in lists by prop type, updates props by priority and by distance from
// an active point, tells props when they join or leave the updated set,
// delivers broadcast messages and answers range queries, and runs the
// time-sliced resolve and reset passes of the load machine.
//
// Not built yet: terrain models, the static visibility tree (static props
// are walked in list order instead), draw layers and water.
//
// Main thread only.
#pragma once

#include "engine/core/QELevelChunk.h"
#include "engine/core/QEProp.h"

class QEDistanceLevelChunk : public QELevelChunk {
public:
    QEDistanceLevelChunk();

    void Init(QELevelChunkInit* init) override;
    void Deinit() override;
    void AddDescriptor(QEPropDescriptor* descriptor) override;
    QEPropDescriptor* GetDescriptorList() override { return pDescriptors; }
    void AddProp(QEProp* prop) override;
    QEPropDescriptor* FindDescriptor(const char* name) override;
    QEProp* FindProp(const char* name) override;
    void SetActivePoint(const QEVector3& point) override { activePoint = point; }
    bool ResolveAllProps() override;
    bool ResetAllProps() override;
    // One pass of the optimisation; the tree is not built yet, so it ends at
    // once.
    bool Optimise() override { return true; }
    void UpdateProps() override;
    void CalculateUpdateDistances() override {}
    void CalculateVisibility(bool bUnder) override { bUnderWater = bUnder ? 1 : 0; }
    void DrawTerrain(int) override {}
    void DrawProps(int) override {}
    void SendMessage(QEMessage* message, u32 searchMask, bool bIncludeStatic, QEVector3* pos, float range,
                     bool bEnabledOnly) override;
    int GetPropsInRange(QEProp** out, int maxCount, const QEVector3& pos, float range, int searchMask,
                        bool bFlag) override;
    void SetTerrainUserData(void*) override {}
    void AddTerrainModel(const char*, int) override {}
    void* FindTerrainModel(const char*) override { return nullptr; }
    void DrawWater(int) override {}
    void PostDrawWater() override {}
    // Without terrain every point is as far as can be.
    float GetDistanceFromPoint(const QEVector3&) override { return 3.0e38f; }
    void EnableTerrainModel(const char*, bool) override {}
    bool InitChunk() override;
    bool DeinitChunk() override;

    static QELevelChunk* ChunkCreator(const char* name);

    // List counts (kept in each head's id).
    int GetStaticCount() const { return staticProps.id; }
    int GetDynamicCount() const { return dynamicProps.id; }
    int GetGlobalCount() const { return globalProps.id; }
    QEProp* GetStaticHead() { return &staticProps; }
    QEProp* GetDynamicHead() { return &dynamicProps; }
    QEProp* GetGlobalHead() { return &globalProps; }
    QEProp* GetUpdateSetHead(int set) { return &updateSet[set]; }

    QEPropDescriptor* pDescriptors = nullptr;
    u8 bUnderWater = 0;
    QEVector3 activePoint = {0, 0, 0, 0};
    QEProp updateSet[2];
    s32 currentUpdateSet = 0;
    QEProp staticProps;
    QEProp dynamicProps;
    QEProp globalProps;

private:
    void EmptyPropLists();
    // A prop that the chunk updates and an enabledOnly broadcast reaches:
    // enabled and inside the chunk's zones.
    bool InZones(const QEProp* prop) const;
    void UpdateOne(QEProp* prop);
    // One list of the resolve or reset pass from the cursor; false when the
    // time ran out.
    bool PassList(QEProp* head, bool bResolve, u32 startTick, u32 budget);
    u32 Budget() const;
    // Which prop list (0 static, 1 dynamic, 2 global) the cursor is in.
    int CursorList() const;
    bool PropPass(bool bResolve, u32 startTick, u32 budget);
};
