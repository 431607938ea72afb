// Bounding-volume trees of a level chunk: one over each terrain model's
// sub-objects and one over the chunk's static props. A tree is built once
// per chunk load by pairing nearest neighbours, row by row, into a binary
// tree whose nodes form one array with the root last. Building is
// time-sliced with the scene manager's load budget and resumes from the
// cursors stored in the tree on the next call.
//
// Main thread only.
#pragma once

#include <stdint.h>

#include "engine/core/math/QEMatrix.h"
#include "engine/render/model/BoundingVolume.h"
#include "platform/types.h"

class Model;
class QEProp;

struct SMNode {
    BoundingVolume bv; // world box: minimum corner and size
    SMNode* pChildA;   // null in leaves
    SMNode* pChildB;
    // Terrain trees: sub-object index + 1; prop trees: the QEProp*. 0 in
    // inner nodes. Pointer-sized, so a prop pointer fits on any host.
    uintptr_t leaf;
    f32 maxDrawDist; // inner nodes: the larger of their children's

    QEProp* GetProp() const { return (QEProp*)leaf; }
};

class SMTree {
public:
    enum { STATE_GATHER = 1, STATE_GATHER_PROPS = 2, STATE_LINK = 3, STATE_DONE = 4 };
    enum { KIND_TERRAIN = 0, KIND_PROPS = 1 };
    enum { LINK_START = 0, LINK_REDUCE = 1, LINK_ROWS = 2 };

    // Frees the nodes (when any) and clears every field.
    void Reset();
    // A tree over the terrain model's sub-objects. A model with fewer than
    // two sub-objects gets no nodes and is done at once.
    void InitTerrain(struct TerrainModel* terrain);
    // A tree over up to count props of the circular list after head.
    void InitProps(QEProp* head, int count);
    // One step of the building; true once the tree is done.
    bool Update();
    bool IsDone() const { return state == STATE_DONE; }

    // Fields in the order the engine documents them.
    SMNode* pNodes = nullptr;
    SMNode* pRoot = nullptr; // the last node
    s32 leafCount = 0;
    s32 innerCount = 0;
    s32 nodeCount = 0;
    s32 state = 0;
    s32 kind = KIND_TERRAIN;
    s32 linkStep = LINK_START;
    s32 level = 0;
    s32 pairIndex = 0;
    void* pSource = nullptr; // the terrain model, or the static list head
    QEProp* pCursorProp = nullptr;
    SMNode* pCursorNode = nullptr;

private:
    void Allocate(int leaves);
    void GatherTerrain();
    // The first leaves nodes are built; drops the free nodes of a larger
    // allocation so that the tree is whole over them.
    void Shrink(int leaves);
    void GatherProps(u32 startTick, u32 budget);
    bool LinkUp(u32 startTick, u32 budget);
};

// One terrain model of a chunk: its tree, then the model and its settings,
// linked into the circular list of its group (each group has a head).
struct TerrainModel : SMTree {
    Model* pModel = nullptr;
    u32 groupMask = 1;     // bit 31 disabled
    f32 drawDist = 0.0f;   // every leaf's maxDrawDist
    void* pUserData = nullptr; // handed to the terrain draw callback
    TerrainModel* pNext = nullptr;
    TerrainModel* pPrev = nullptr;
};

// Swaps the node nearest the smallest x to base + i, then the node nearest
// to it among the rest of the row to base + i + 1.
void SMTree_PairUp(SMNode* nodes, int base, int count, int i);
// Node dst + k/2 becomes the parent of src + k and src + k + 1, k = 0, 2 ...
void SMTree_LinkUpRow(SMNode* nodes, int src, int count, int dst);
// The axis-aligned world box around a local box placed by m.
BoundingVolume SMTree_WorldBox(const BoundingVolume& local, const Matrix* m);

// The time budget of the chunk passes and tree building, in OS ticks, from
// the scene manager's load slice (a slice that is negative or not a number
// gives none; a huge one is kept within the tick counter).
u32 QEChunk_TimeBudget();
// True once more than budget ticks have passed since startTick.
bool QEChunk_TimeUp(u32 startTick, u32 budget);
