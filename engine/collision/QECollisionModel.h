// A collision model: the static triangle soup of one stretch of level geometry
// or of one collision sub-object, loaded whole from "<name>.cgr" and queried
// in place through the regular grid of cells the file carries.
//
// The file (big-endian, IEEE singles) is one block: a 208-byte header, the
// cell table (4-byte cells, x fastest, then z, then y), the 14-byte triangle
// records (each cell's records consecutive, sorted by qMax y descending),
// the 16-byte vertices (position, then colour bytes R, G, B, A) and the
// material names. The loader checks every count and offset against the
// block, refusing a broken file with a message, then swaps it once to host
// order in place: the header, the cells, the records' vertex indices and
// the vertex positions (never colour bytes or names). Words 49 to 51 then
// hold the cell, record and vertex tables' offsets from the block start.
// So a block is loaded once; a second load of the same block is checked like
// any file.
//
// Main thread only; queries must not overlap on one model.
#pragma once

#include <string.h>

#include "engine/collision/QECollisionUtil.h"
#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class Model;
struct QEBestResult;
struct QECollisionInfo;
struct QECollisionResult;
class QECollisionGroundHint;

enum {
    QECOLLISION_HEADER_SIZE = 208,
    QECOLLISION_BOUNDS_MIN_OFFSET = 32,
    QECOLLISION_BOUNDS_MAX_OFFSET = 48,
    QECOLLISION_MAX_MATERIALS = 32,
    QECOLLISION_CELL_SIZE = 4,
    QECOLLISION_TRI_SIZE = 14,
    QECOLLISION_VERTEX_SIZE = 16,
    // Record flags: the triangle also has a record in the cell at x - 1,
    // y - 1, z - 1.
    QECOLLISION_TRI_IN_PREV_X = 0x10,
    QECOLLISION_TRI_IN_PREV_Y = 0x20,
    QECOLLISION_TRI_IN_PREV_Z = 0x40,
    // The gather walk's candidates per cell: records of an over-full cell
    // past this many are not tested (nor, through their neighbour bits, in
    // the next cell). Overflows are counted.
    QECOLLISION_MAX_CANDIDATES = 256,
    // The vertices a triangle clipped by three slabs can have.
    QECOLLISION_MAX_CLIP_VERTICES = 9,
    // Ground query options: make the normal unit length and keep it in the
    // hint (the front end and managers); fill the result's colour. A caller
    // that names the bits by value passes 2 and 4 (6 for both).
    QECOLLISION_GROUND_OPTION_NORMAL = 2,
    QECOLLISION_GROUND_OPTION_COLOR = 4,
};

// The work of model queries, counted in builds with QE_COLLISION_COUNTERS
// (all but release builds), so that tests can see that a triangle is
// tested once or that a walk stops early. Main thread only.
struct QECollisionModelCounters {
    u64 cellsVisited;
    u64 recordsScanned;     // records whose bytes were read
    u64 byteRejects;        // of those, stopped or skipped before any vertex was read
    u64 triTests;           // per-triangle tests run (vertices fetched)
    u64 candidateOverflows; // cells whose candidate list filled with records left
};
#if defined(QE_COLLISION_COUNTERS) && QE_COLLISION_COUNTERS
constexpr bool kQECollisionCounters = true;
#else
constexpr bool kQECollisionCounters = false;
#endif
// The counters so far (all 0 when they are compiled out).
const QECollisionModelCounters& QECollisionModel_GetCounters();
void QECollisionModel_ResetCounters();

struct ColGridCell {
    u16 firstTri;
    u16 triCount;
};

// A triangle record as it lies in the block (host order after loading).
// Records need not be aligned: read the vertex indices through
// ColGridTri_VertexIndex.
struct ColGridTri {
    u8 qMin[3]; // the triangle's box relative to the record's cell, 255 per cell size
    u8 qMax[3];
    u8 vertexIndex[6]; // three u16: A, B, C
    u8 materialIndex;
    u8 flags;
};
static_assert(sizeof(ColGridTri) == QECOLLISION_TRI_SIZE, "records are 14 bytes");

inline u16 ColGridTri_VertexIndex(const ColGridTri* tri, int i) {
    u16 v;
    memcpy(&v, tri->vertexIndex + 2 * i, 2);
    return v;
}

// The loaded block's header (host order after loading).
struct ColGridData {
    u32 version; // 2: materials hold name offsets (resolved to id words at load)
    u32 cellCount[3];
    f32 cellSize[3];
    u32 reserved;
    QEVector3 boundsMin; // the grid's origin
    QEVector3 boundsMax;
    u32 materialCount;
    u32 materials[QECOLLISION_MAX_MATERIALS]; // id words after loading
    u32 cellTableOffset;   // after loading: from the block start
    u32 triTableOffset;    // after loading: from the block start
    u32 vertexTableOffset; // after loading: from the block start

    // The tables of a loaded block.
    ColGridCell* GetCells() { return (ColGridCell*)((u8*)this + cellTableOffset); }
    ColGridCell* GetCell(u32 ix, u32 iy, u32 iz) { return GetCells() + (iy * cellCount[2] + iz) * cellCount[0] + ix; }
    ColGridTri* GetTri(u32 index) { return (ColGridTri*)((u8*)this + triTableOffset + QECOLLISION_TRI_SIZE * index); }
    u8* GetVertexTable() { return (u8*)this + vertexTableOffset; }
};
static_assert(sizeof(ColGridData) == QECOLLISION_HEADER_SIZE, "the header is 52 words");

class QECollisionModel;

// A per-triangle test of the nearest-hit walk: the model, the walk ray, the
// record's flags byte, the three fetched vertices and the result to fill
// (its dist the hit's distance); true on a hit.
typedef bool (*QECollisionTriTest)(QECollisionModel*, const QECollisionRay&, int, QEVector3*, QECollisionResult*);

// The ray against one triangle (pTestRay when set, else the passed ray):
// a hit at t in [0, 1] inside the triangle (not on edges A-B or A-C),
// |N . delta| at least 0.015 with N = (C - B) x (B - A) unnormalised (so
// the threshold scales with the triangle's area and the ray's length; a
// triangle without area is never hit, however long the ray); normal = N
// facing the start, pos, dist = t. normal and pos are written even on a
// miss.
bool RayTestTri(QECollisionModel* model, const QECollisionRay& ray, int flags, QEVector3* verts,
                QECollisionResult* result);
// The swept sphere against one triangle (pTestRay when set), within the
// segment: a contact past its end is none.
bool SweepTestTri(QECollisionModel* model, const QECollisionRay& ray, int flags, QEVector3* verts,
                  QECollisionResult* result);

// Narrows [tEnter, tExit] (0 and 1 from the caller) to where p + t * d lies
// in the open slab -h < x < h; false when the segment misses it.
bool QECollision_Clip2(float d, float p, float h, float& tEnter, float& tExit);
// Clips a convex polygon of count vertices to the open slab -h < x < h on
// axis (0, 1, 2); count becomes the output's (never more than
// QECOLLISION_MAX_CLIP_VERTICES are written). True when any vertex is left.
bool QECollision_Scissor(QEVector3* in, QEVector3* out, int& count, int axis, float h);

class QECollisionModel {
public:
    virtual ~QECollisionModel() {}

    // A new model (current heap) loaded from "<name>.cgr", or null when
    // there is no such file or it is refused. The model is not used.
    static QECollisionModel* Create(const char* name, Model* model = nullptr);
    // A new model over a block that no earlier load has rewritten, of size
    // bytes (the block's extent: nothing past it is read); it takes the
    // block, and frees it when the block is refused (null).
    static QECollisionModel* Create(void* data, int size);

    // Loads "<name>.cgr" into a new block: 1, or 0 with the model as it was
    // when the file is missing or refused.
    int Load(const char* name);
    // Checks, swaps and fixes up the block and takes it (freeing the block
    // held before): 1; or 0, the block freed and the model as it was.
    int Load(void* data, int size);
    // Frees the block (Deinit); bounds stay. Safe to repeat.
    void UnLoad();
    int ReLoad(const char* name) { return Load(name); }
    // Frees the block.
    virtual void Deinit();

    // The three vertices named by indices into out[0..2] (through
    // pVertexMatrix when set; the colour word is kept); returns out. The
    // indices must come from a record of this model.
    QEVector3* GetVerts(QEVector3* out, const unsigned short* indices) const;
    // The vertices of record index: false, writing nothing, when there is
    // no such record (or no block).
    bool GetVerts(unsigned int index, QEVector3* out) const;

    // Queries, in the model's space (pVertexMatrix and pTestRay let a placed
    // item walk the grid with a model-space query and test in world space).
    // None allocates; a model without data must not be queried. A triangle
    // without area (the writer warns of one) is touched by none of them.

    // The nearest hit of a ray over every cell of its box (later wins at
    // equal distance); an Init result when nothing is hit.
    bool RayTest(const QECollisionRay& ray, QECollisionResult* result);
    // The first contact of a sphere swept along the ray, within the segment.
    bool SweepSphereTest(const QECollisionRay& ray, QECollisionResult* result);
    // The nearest-hit walk with test.
    bool IterateGrid(const QECollisionRay& ray, QECollisionResult* result, QECollisionTriTest test);
    // The stationary or swept sphere against one triangle (pTestRay when set).
    bool SphereTestTri(const QECollisionRay& ray, int flags, QEVector3* verts, QECollisionResult* result);
    // The contacts of a stationary sphere (start = end) into Init-ed slots:
    // dist the depth (radius less the distance), at most slotCount of them
    // (the first still fills slot 0 for a count of 0 or less). Returns the
    // number written.
    int SphereTest(const QECollisionRay& sphere, QECollisionResult* slots, int slotCount);
    // The contacts of an oriented box, as SphereTest: dist the depth, normal
    // the way out, its fourth word an area measure.
    int BoxTest(const QECollisionBox& box, QECollisionResult* slots, int slotCount);
    bool BoxTestTri(const QECollisionBox& box, QEVector3* verts, QECollisionResult* result);
    // The earliest contacts of a swept box, per box corner, edge and face,
    // into records whose dist starts at the caller's limit (1).
    void SweepBoxTest(const QESweptBox& box, QEBestResult* corners, QEBestResult* edges, QEBestResult* faces,
                      int ignoreMask, QECollisionInfo* info);
    void SweepBoxToTri(const QESweptBox& box, QEVector3* verts, QEBestResult* corners, QEBestResult* edges,
                       QEBestResult* faces, unsigned int collisionFlags, QECollisionInfo* info);
    // The deepest contact of each ellipsoid into its result (pos in the
    // ellipsoid's unit space, normal the push, dist its squared length). No
    // ignore mask applies.
    void EllipsoidsTest(QECollisionEllipsoid* ellipsoids, int count, QECollisionAABB box,
                        QECollisionResult* results);
    bool EllipsoidIntersectTri(QECollisionEllipsoid& ellipsoid, QEVector3* verts, QECollisionResult* result);
    // The ground under a downward vertical ray: the first up-facing triangle
    // under its start in the one grid column of its box minimum, cells from
    // the top down. Points on a triangle's edge or vertex count as on it, so
    // seams have ground. The ground may lie below the ray's end (dist > 1)
    // when its cell was visited: callers that want ground within the depth
    // read dist. Only one column is searched, so a ray slanted in model
    // space (a tilted item) can miss ground. With hint, the hint is Set.
    bool GetGroundPoint(const QECollisionRay& ray, QECollisionResult* result, QECollisionGroundHint* hint);

    // Advanced by every unload (and every load over a loaded block): a ground
    // hint set before is no longer updated.
    static u32 GetUnloadGeneration() { return unloadGeneration; }

    u32 GetRecordCount() const { return recordCount; }
    u32 GetVertexCount() const { return vertexCount; }

    QEVector3 boundsMin = {};
    QEVector3 boundsMax = {};
    // Set by a caller around one query and cleared after it.
    Matrix* pVertexMatrix = nullptr;          // carries every fetched vertex
    const QECollisionRay* pTestRay = nullptr; // the ray the per-triangle tests use instead
    ColGridData* pData = nullptr;             // the loaded block, owned
    f32 invCellSize[3] = {};
    QECollisionModel* pNext = nullptr; // the manager's own models

private:
    // Checks, swaps and takes the block; refuses it naming name.
    int Adopt(void* data, int size, const char* name);

    static u32 unloadGeneration;

    u32 recordCount = 0; // records that fit wholly before the vertex table
    u32 vertexCount = 0; // the largest vertex index + 1
};
