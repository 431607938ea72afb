// The level chunk that the chunk scene manager makes for every slot unless
// the game supplies another factory. It keeps the chunk's descriptors and
// props in lists by prop type, updates props by priority and by distance from
// an active point, tells props when they join or leave the updated set,
// delivers broadcast messages and answers range queries, and runs the
// time-sliced resolve and reset passes of the load machine.
//
// Its drawing side: terrain models in eight groups, bounding-volume trees
// over each terrain model's sub-objects and over the static props (built,
// time-sliced, in the Optimise state), and the per-frame visibility pass
// that sorts the visible props into five draw layers: 0 solid, 1 below
// water, 2 above water (both sorted by depth, drawn farthest first), 3 draw
// last and 4 very last.
//
// Main thread only.
#pragma once

#include "engine/core/scene/QEChunkTree.h"
#include "engine/core/scene/QELevelChunk.h"
#include "engine/core/scene/QEProp.h"

class View;

enum {
    QECHUNK_LAYER_SOLID = 0,
    QECHUNK_LAYER_BELOW_WATER = 1,
    QECHUNK_LAYER_ABOVE_WATER = 2,
    QECHUNK_LAYER_DRAW_LAST = 3,
    QECHUNK_LAYER_VERY_LAST = 4,
    QECHUNK_TERRAIN_GROUPS = 8,
    QECHUNK_SORTED_LAYER_SIZE = 500,
    QECHUNK_TERRAIN_VIS_SIZE = 1024, // count, up to 1022 entries, 0xFFFF
};

// One entry of a sorted layer.
struct QESortedProp {
    QEProp* pProp;
    f32 depth; // along the view direction from the camera
};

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
    // One step of the tree building; true when every tree is done.
    bool Optimise() override;
    void UpdateProps() override;
    void CalculateUpdateDistances() override {}
    // Culls and sorts the props of a ready, drawn chunk through the current
    // view; does nothing without one.
    void CalculateVisibility(bool bUnder) override;
    void DrawTerrain(int group) override;
    void DrawProps(int layer) override;
    void SendMessage(QEMessage* message, u32 searchMask, bool bIncludeStatic, QEVector3* pos, float range,
                     bool bEnabledOnly) override;
    int GetPropsInRange(QEProp** out, int maxCount, const QEVector3& pos, float range, int searchMask,
                        bool bFlag) override;
    void SetTerrainUserData(const char* name, void* data) override;
    // A group outside 0..7, or a model that cannot be made, adds nothing.
    void AddTerrainModel(const char* name, int group) override;
    void* FindTerrainModel(const char*) override { return nullptr; }
    // With water: lists the water sub-objects in the current view's frustum
    // (bit 15 when wholly inside) and hands them to the water system, to
    // collect for the managed pass (passes 0 to 2) or to draw the ocean
    // (pass 3 and above).
    void DrawWater(int pass) override;
    void PostDrawWater() override;
    // The smallest squared distance to the centre of a terrain model's
    // whole-model box; the largest float without terrain.
    float GetDistanceFromPoint(const QEVector3& point) override;
    void EnableTerrainModel(const char* name, bool bEnable) override;
    bool InitChunk() override;
    bool DeinitChunk() override;

    // Over all terrain models, their boxes moved by their models'
    // translations: min holds the minimum corner and size the maximum
    // corner. Without terrain, 1e14 and -1e14 on each axis.
    BoundingVolume GetTerrainBoundingVolume();
    // The first terrain model (groups 0..7 in order) whose model has the
    // name, ignoring case; null when none.
    TerrainModel* FindTerrain(const char* name);

    static QELevelChunk* ChunkCreator(const char* name);

    // List counts (kept in each head's id).
    int GetStaticCount() const { return staticProps.id; }
    int GetDynamicCount() const { return dynamicProps.id; }
    int GetGlobalCount() const { return globalProps.id; }
    QEProp* GetStaticHead() { return &staticProps; }
    QEProp* GetDynamicHead() { return &dynamicProps; }
    QEProp* GetGlobalHead() { return &globalProps; }
    QEProp* GetUpdateSetHead(int set) { return &updateSet[set]; }
    TerrainModel* GetTerrainGroupHead(int group) { return &terrainGroups[group]; }
    // The descriptor list of layer 0, 3 or 4 (null for the sorted layers).
    QEPropDescriptor* GetLayerList(int layer) const;

    QEPropDescriptor* pDescriptors = nullptr;
    u8 bUnderWater = 0;
    QEVector3 activePoint = {0, 0, 0, 0};
    QEProp updateSet[2];
    s32 currentUpdateSet = 0;
    // Draw data, first group.
    s32 aboveCount = 0;
    s32 belowCount = 0;
    u16 terrainVisList[QECHUNK_TERRAIN_VIS_SIZE] = {};
    QESortedProp aboveWater[QECHUNK_SORTED_LAYER_SIZE] = {};
    QESortedProp belowWater[QECHUNK_SORTED_LAYER_SIZE] = {};
    SMTree staticTree;
    QEProp staticProps;
    QEProp dynamicProps;
    QEProp globalProps;
    TerrainModel terrainGroups[QECHUNK_TERRAIN_GROUPS];
    // Draw data, second group: the descriptor lists of layers 0, 3 and 4.
    QEPropDescriptor* pSolidList = nullptr;
    QEPropDescriptor* pDrawLastList = nullptr;
    QEPropDescriptor* pVeryLastList = nullptr;
    u32 unusedDrawWords[2] = {};
    // The optimisation cursor.
    s32 optimiseStep = 0;
    s32 optimiseGroup = 0;
    TerrainModel* pOptimiseTerrain = nullptr;

private:
    void EmptyPropLists();
    void EmptyTerrainGroups();
    // Empties the three descriptor layer lists and both sorted layers.
    void ClearLayerLists();
    // A prop that the chunk updates and an enabledOnly broadcast reaches:
    // enabled and inside the chunk's zones.
    bool InZones(const QEProp* prop) const;
    void UpdateOne(QEProp* prop);
    // One list of the resolve or reset pass from the cursor; false when the
    // time ran out.
    bool PassList(QEProp* head, bool bResolve, u32 startTick, u32 budget);
    // Which prop list (0 static, 1 dynamic, 2 global) the cursor is in.
    int CursorList() const;
    bool PropPass(bool bResolve, u32 startTick, u32 budget);
    // The static props in tree order (the static list before the tree is
    // built is not walked).
    template <typename F> void ForEachStatic(F f);

    // Visibility.
    float DrawLimitSq(const QEProp* prop) const;
    void VisitStatic(SMNode* node, bool bInside, View* view);
    // Bands, fade and layer of a static or dynamic prop.
    void AddToDrawList(QEProp* prop, float distanceSq, float limitSq, int clipCode, View* view);
    void AddGlobal(QEProp* prop, View* view);
    void AddToLayer(QEProp* prop, int layer, View* view);
    void WalkTerrain(SMNode* node, bool bInside, View* view, int* count);
    void ResetTerrainTrees();
};

// The layer of a static or dynamic prop with these flags (before the fade
// rule), of a global prop, and the band of t = d^2 / D^2: lod 0..8 (8 not
// drawn) and the fade alpha.
int QEChunk_PropLayer(u32 flags, float fadeAlpha, u32 fadeFlags, bool bUnderWater);
int QEChunk_GlobalLayer(u32 flags, bool bUnderWater);
int QEChunk_Band(float t, u32 fadeFlags, float* fadeAlpha);
