/*
 * Builds, a slice at a time, the binary bounding-volume trees that culling walks. An Init call
 * allocates one array for the leaves and their parents, and each Update advances by one stage: the
 * gather fills the leaves at the front of the array, then LinkUp pairs them and writes each row of
 * parents behind the last, so the root comes out at the end. A slice that runs over its tick
 * budget stops and leaves its place in the tree's own cursors, so a prop that a cursor points at
 * has to stay linked between calls.
 */
#include "engine/core/scene/QEChunkTree.h"

#include <math.h>
#include <string.h>

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/scene/QEProp.h"
#include "engine/render/model/Model.h"
#include "platform/os.h"

namespace {

// Nearest-neighbour searches start from this squared distance, so nodes
// 10^7 units or more apart are never paired by distance.
const float kFarSq = 1.0e14f;

// The radius word of a tree box: the sphere about its centre that holds it.
void SetRadius(BoundingVolume* bv) { bv->min.w = 0.5f * bv->size.Magnitude(); }

// Moves whole nodes, child pointers included. This holds only while no parent points at the row
// being reordered, which is why a row is paired before its parents are written.
void Swap(SMNode* nodes, int a, int b) {
    if (a != b) {
        SMNode t = nodes[a];
        nodes[a] = nodes[b];
        nodes[b] = t;
    }
}

bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// The largest level with 2^level <= n: for 5, 5 >> 2 is 1 and 5 >> 3 is 0, which gives 2.
int FloorLog2(int n) {
    int level = 0;
    while ((n >> (level + 1)) != 0) {
        level++;
    }
    return level;
}

} // namespace

u32 QEChunk_TimeBudget() { return gQE.GetTimeSliceTicks(); }

// The unsigned difference stays right when the tick counter wraps between the two readings.
bool QEChunk_TimeUp(u32 startTick, u32 budget) { return (u32)(OSGetTick() - startTick) > budget; }

// The three low bits of c pick the near or far side on x, y and z, so all eight corners are placed
// and the result still encloses a rotated box. A null m means the box is already in world space.
BoundingVolume SMTree_WorldBox(const BoundingVolume& local, const Matrix* m) {
    QEVector3 lo = {3.0e38f, 3.0e38f, 3.0e38f, 0.0f};
    QEVector3 hi = {-3.0e38f, -3.0e38f, -3.0e38f, 0.0f};
    for (int c = 0; c < 8; c++) {
        QEVector3 corner = {local.min.x + ((c & 1) ? local.size.x : 0.0f),
                            local.min.y + ((c & 2) ? local.size.y : 0.0f),
                            local.min.z + ((c & 4) ? local.size.z : 0.0f), 0.0f};
        QEVector3 w = m ? ApplyMatrix(corner, m) : corner;
        lo = Min(lo, w);
        hi = Max(hi, w);
    }
    BoundingVolume out;
    out.min = lo;
    out.size = hi - lo;
    out.size.w = 0.0f;
    SetRadius(&out);
    return out;
}

// Each call scans the rest of the row twice, so pairing a row costs time in the square of its
// length. When no neighbour lies within kFarSq, whichever node already stands at base + i + 1
// becomes the partner.
void SMTree_PairUp(SMNode* nodes, int base, int count, int i) {
    const int end = base + count;
    const int at = base + i;
    int smallest = at;
    float smallestX = nodes[at].bv.GetCentre().x;
    for (int j = at + 1; j < end; j++) {
        float x = nodes[j].bv.GetCentre().x;
        if (x < smallestX) {
            smallestX = x;
            smallest = j;
        }
    }
    Swap(nodes, at, smallest);
    const QEVector3 centre = nodes[at].bv.GetCentre();
    int nearest = -1;
    float nearestSq = kFarSq;
    for (int j = at + 1; j < end; j++) {
        float d = SquareDistance(nodes[j].bv.GetCentre(), centre);
        if (d < nearestSq) {
            nearestSq = d;
            nearest = j;
        }
    }
    if (nearest >= 0) {
        Swap(nodes, at + 1, nearest);
    }
}

void SMTree_LinkUpRow(SMNode* nodes, int src, int count, int dst) {
    for (int k = 0; k + 1 < count; k += 2) {
        SMNode* parent = &nodes[dst + k / 2];
        SMNode* a = &nodes[src + k];
        SMNode* b = &nodes[src + k + 1];
        parent->pChildA = a;
        parent->pChildB = b;
        // A zero leaf is how the walks tell an inner node from a leaf.
        parent->leaf = 0;
        parent->bv = a->bv;
        parent->bv.Include(&b->bv);
        SetRadius(&parent->bv);
        parent->maxDrawDist = a->maxDrawDist > b->maxDrawDist ? a->maxDrawDist : b->maxDrawDist;
    }
}

// ------------------------------------------------------------ the tree

void SMTree::Reset() {
    // Clears only the tree's own fields. A TerrainModel keeps its model, settings and list links,
    // and InitTerrain relies on that when it reads pModel afterwards.
    if (pNodes) {
        operator delete[](pNodes, __FILE__, __LINE__);
    }
    pNodes = nullptr;
    pRoot = nullptr;
    leafCount = innerCount = nodeCount = 0;
    state = 0;
    kind = KIND_TERRAIN;
    linkStep = LINK_START;
    level = pairIndex = 0;
    pSource = nullptr;
    pCursorProp = nullptr;
    pCursorNode = nullptr;
}

void SMTree::Allocate(int leaves) {
    // A binary tree in which each parent has two children needs one parent fewer than it has
    // leaves: 5 leaves give 4 parents, 9 nodes and a root at index 8.
    nodeCount = 2 * leaves - 1;
    pNodes = (SMNode*)operator new[]((size_t)nodeCount * sizeof(SMNode), __FILE__, __LINE__);
    memset((void*)pNodes, 0, (size_t)nodeCount * sizeof(SMNode));
    leafCount = leaves;
    innerCount = leaves - 1;
    pRoot = &pNodes[nodeCount - 1];
}

void SMTree::Shrink(int leaves) {
    // The memory stays allocated; only the counts and the root move. This has to happen before
    // linking, because LinkUp works out its row positions from nodeCount.
    leafCount = leaves;
    innerCount = leaves > 0 ? leaves - 1 : 0;
    nodeCount = leaves > 0 ? 2 * leaves - 1 : 0;
    pRoot = leaves > 0 ? &pNodes[nodeCount - 1] : nullptr;
}

void SMTree::InitTerrain(TerrainModel* terrain) {
    Reset();
    kind = KIND_TERRAIN;
    pSource = terrain;
    const int count = terrain->pModel ? terrain->pModel->GetNmbrOfSubObjects(SUBOBJECT_MESH) : 0;
    if (count < 2) {
        state = STATE_DONE;
        return;
    }
    Allocate(count);
    state = STATE_GATHER;
}

void SMTree::InitProps(QEProp* head, int count) {
    Reset();
    kind = KIND_PROPS;
    pSource = head;
    // Unlike terrain, a single prop still gets a node, which is leaf and root at once, because
    // static props are updated and drawn through the tree.
    if (count < 1) {
        state = STATE_DONE;
        return;
    }
    Allocate(count);
    state = STATE_GATHER;
}

void SMTree::GatherTerrain() {
    TerrainModel* terrain = (TerrainModel*)pSource;
    for (int i = 0; i < leafCount; i++) {
        SMNode* node = &pNodes[i];
        node->bv = *terrain->pModel->GetBoundingVolume(SUBOBJECT_MESH, i);
        node->pChildA = node->pChildB = nullptr;
        // Stored plus one so that sub-object 0 is not taken for an inner node.
        node->leaf = (uintptr_t)(i + 1);
        node->maxDrawDist = terrain->drawDist;
    }
}

void SMTree::GatherProps(u32 start, u32 budget) {
    QEProp* head = (QEProp*)pSource;
    SMNode* end = pNodes + leafCount;
    while (pCursorProp != head && pCursorNode != end) {
        QEProp* p = pCursorProp;
        SMNode* node = pCursorNode;
        const BoundingVolume* local = p->pBoundingVolume ? p->pBoundingVolume : p->pDescriptor->pBoundingVolume;
        if (local && local->IsUnbounded()) {
            // Never culled: a box about the prop that every view crosses.
            BoundingVolume everywhere;
            everywhere.min = {-1e18f, -1e18f, -1e18f, 0.0f};
            everywhere.size = {2e18f, 2e18f, 2e18f, 0.0f};
            node->bv = SMTree_WorldBox(everywhere, nullptr);
        } else if (local) {
            node->bv = SMTree_WorldBox(*local, p->pLocalToWorld);
        } else {
            // No bounds at all: a point at the prop's position.
            BoundingVolume point = {};
            node->bv = SMTree_WorldBox(point, p->pLocalToWorld);
        }
        node->pChildA = node->pChildB = nullptr;
        node->leaf = (uintptr_t)p;
        node->maxDrawDist = p->pDescriptor->maxDrawDist;
        pCursorProp = p->pNext;
        pCursorNode++;
        // The clock is read only after a prop is done and while more remain, so each call makes
        // progress and the last prop goes straight on to the change of state.
        if (pCursorProp != head && pCursorNode != end && QEChunk_TimeUp(start, budget)) {
            return;
        }
    }
    // A list that became shorter than the count it was built for gives a
    // smaller tree, not empty leaves.
    if (pCursorNode != end) {
        Shrink((int)(pCursorNode - pNodes));
    }
    state = STATE_LINK;
}

bool SMTree::LinkUp(u32 start, u32 budget) {
    for (;;) {
        switch (linkStep) {
        case LINK_START:
            if (!pRoot || leafCount <= 1) {
                return true;
            }
            // With 5 leaves the level is 2 and one leaf is extra. Leaves 0 and 1 join under node
            // 5, so nodes 2 to 5 form a row of 4, followed by the row 6 to 7 and the root at 8.
            level = FloorLog2(leafCount);
            pairIndex = 0;
            linkStep = IsPowerOfTwo(leafCount) ? LINK_ROWS : LINK_REDUCE;
            break;
        case LINK_REDUCE: {
            while (pairIndex < leafCount - 1) {
                SMTree_PairUp(pNodes, 0, leafCount, pairIndex);
                pairIndex += 2;
                if (pairIndex < leafCount - 1 && QEChunk_TimeUp(start, budget)) {
                    return false;
                }
            }
            // The first pairs join, so the leaves left over and the new
            // parents form one row of 2^level nodes.
            const int extra = leafCount - (1 << level);
            SMTree_LinkUpRow(pNodes, 0, 2 * extra, leafCount);
            pairIndex = 0;
            linkStep = LINK_ROWS;
            if (QEChunk_TimeUp(start, budget)) {
                return false;
            }
            break;
        }
        default:
            while (level > 0) {
                const int n = 1 << level;
                // A row of n nodes and all rows above it take 2n - 1 places at the end of the
                // array. With 9 nodes, the row of 4 starts at 9 + 1 - 8 = 2 and its parents at 9 +
                // 1 - 4 = 6.
                const int base = nodeCount + 1 - 2 * n;
                while (pairIndex < n - 1) {
                    SMTree_PairUp(pNodes, base, n, pairIndex);
                    pairIndex += 2;
                    if (pairIndex < n - 1 && QEChunk_TimeUp(start, budget)) {
                        return false;
                    }
                }
                SMTree_LinkUpRow(pNodes, base, n, nodeCount + 1 - n);
                // Both cursors move on before the clock is read, so a resumed call starts with the
                // first pair of the next row.
                pairIndex = 0;
                level--;
                if (level > 0 && QEChunk_TimeUp(start, budget)) {
                    return false;
                }
            }
            return true;
        }
    }
}

// Runs one stage per call, even with budget left over. A tree that was only Reset has state 0 and
// never reports done, so an Init call has to come first.
bool SMTree::Update() {
    const u32 start = OSGetTick();
    const u32 budget = QEChunk_TimeBudget();
    switch (state) {
    case STATE_GATHER:
        if (kind == KIND_TERRAIN) {
            GatherTerrain();
            state = STATE_LINK;
        } else {
            pCursorProp = ((QEProp*)pSource)->pNext;
            pCursorNode = pNodes;
            state = STATE_GATHER_PROPS;
        }
        break;
    case STATE_GATHER_PROPS: GatherProps(start, budget); break;
    case STATE_LINK:
        if (LinkUp(start, budget)) {
            state = STATE_DONE;
        }
        break;
    default: break;
    }
    return state == STATE_DONE;
}
