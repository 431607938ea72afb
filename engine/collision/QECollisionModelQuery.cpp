// The queries of a loaded collision model: the nearest-hit walk (rays and
// swept spheres), the gather walk (spheres, boxes, swept boxes), ellipsoids,
// the one-column ground search and the ground hint's retest.
//
// Every walk visits the cells of the query's box layer by layer, row by
// row, cell by cell; a cell's records are sorted by their quantised top, so
// its scan stops at the first record below the query, and a record whose
// neighbour bit names a cell visited earlier in this query is skipped (it
// was met there).
#include <float.h>
#include <math.h>
#include <string.h>

#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionModel.h"
#include "engine/collision/QECollisionPrims.h"
#include "engine/core/math/QEIntersect.h"

namespace {

QECollisionModelCounters gCounters;

#if defined(QE_COLLISION_COUNTERS) && QE_COLLISION_COUNTERS
#define QECOLLISION_COUNT(field, n) (gCounters.field += (n))
#else
#define QECOLLISION_COUNT(field, n) ((void)0)
#endif

// Below this squared length of (B - A) x (C - A) a triangle has no area:
// no plane, so no contact (the writer warns at the same value).
const float kNoArea = 1e-12f;

// The swept-box edge and face tests keep only contacts strictly inside
// (lo, hi) along the feature; those near a corner belong to the corner and
// face tests.
const float kFeatureHi = 0.925f;
const float kFeatureLo = 1.0f - kFeatureHi;

f32 Axis(const QEVector3& v, int a) { return a == 0 ? v.x : (a == 1 ? v.y : v.z); }

// The xyz of v with w kept (the fourth word of a result's normal is its
// plane constant, not ours to write).
void SetXYZ(QEVector3& out, const QEVector3& v) {
    out.x = v.x;
    out.y = v.y;
    out.z = v.z;
}

// A cell coordinate scaled to 0..255 within its cell: trunc(255 x clamp(f,
// 0, 1)), NaN as 0.
int Quantise(float f) {
    if (!(f > 0.0f)) {
        return 0;
    }
    if (f >= 1.0f) {
        return 255;
    }
    return (int)(255.0f * f);
}

// The cells of a box per axis. Clamped in float before truncating, so a NaN,
// infinite or huge coordinate gives an empty or border walk: first =
// trunc(clamp(lo, 0, n - 1)), last = trunc(min(n - 1, hi)); a box less than
// one cell below the grid still truncates to cell 0. A box beyond boundsMax
// visits nothing, one reaching exactly boundsMax the last cell (where the
// writer lists what lies there).
struct CellRange {
    int first[3];
    int last[3];
};

bool GetCellRange(const QECollisionModel& m, const QEVector3& min, const QEVector3& max, CellRange* r) {
    for (int a = 0; a < 3; a++) {
        const float n = (float)m.pData->cellCount[a];
        float lo = (Axis(min, a) - Axis(m.boundsMin, a)) * m.invCellSize[a];
        float hi = (Axis(max, a) - Axis(m.boundsMin, a)) * m.invCellSize[a];
        if (!(Axis(min, a) <= Axis(m.boundsMax, a)) || isnan(lo) || isnan(hi)) {
            return false;
        }
        lo = lo < 0.0f ? 0.0f : (lo > n - 1.0f ? n - 1.0f : lo);
        hi = hi > n - 1.0f ? n - 1.0f : (hi < -1.0f ? -1.0f : hi);
        r->first[a] = (int)lo;
        r->last[a] = (int)hi;
        if (r->first[a] > r->last[a]) {
            return false;
        }
    }
    return true;
}

// The ground query's column and layers: ix, iz and iyLow from the box's
// minimum (trunc of max(0, ...)), the upper limits from its maximum (trunc
// of min(n - 1, ...)). Only x and z can rule the column out; the layers
// run from iyHigh down to iyLow, none when iyLow is above iyHigh. A ray
// that ends above the grid's top but within its top layer (a floor's grid
// is one thin layer under a layer-high cell) still searches that layer,
// and ground below its end counts. A coordinate at exactly boundsMax lies
// in the last cell, where the writer lists what lies there. Clamped in
// float before truncating, so NaN, infinite or huge coordinates give no
// column or a border one.
struct GroundColumn {
    int ix, iz, iyLow, iyHigh;
};

bool GetGroundColumn(const QECollisionModel& m, const QEVector3& min, const QEVector3& max, GroundColumn* c) {
    int low[3], high[3];
    for (int a = 0; a < 3; a++) {
        const float n = (float)m.pData->cellCount[a];
        const float lo = (Axis(min, a) - Axis(m.boundsMin, a)) * m.invCellSize[a];
        const float hi = (Axis(max, a) - Axis(m.boundsMin, a)) * m.invCellSize[a];
        if (isnan(lo) || isnan(hi)) {
            return false;
        }
        if (Axis(min, a) <= Axis(m.boundsMax, a)) {
            low[a] = lo > 0.0f ? (lo < n - 1.0f ? (int)lo : (int)n - 1) : 0;
        } else {
            // n: above every upper index. Past a damaged block's max that
            // lies below its min, lo may still be negative: never below 0.
            low[a] = lo < n ? (lo > 0.0f ? (int)lo : 0) : (int)n;
        }
        high[a] = hi < n - 1.0f ? (hi > -1.0f ? (int)hi : -1) : (int)n - 1;
    }
    if (low[0] > high[0] || low[2] > high[2]) {
        return false;
    }
    *c = {low[0], low[2], low[1], high[1]};
    return true;
}

// Bit i set when material i shares a bit with the ignore mask.
u32 IgnoreBits(const ColGridData* d, u32 mask) {
    u32 bits = 0;
    for (u32 i = 0; i < d->materialCount && i < QECOLLISION_MAX_MATERIALS; i++) {
        if (d->materials[i] & mask) {
            bits |= 1u << i;
        }
    }
    return bits;
}

bool Ignored(u32 ignoreBits, const ColGridTri* tri) { return (ignoreBits >> (tri->materialIndex & 31)) & 1; }

// The query box quantised within one cell.
struct CellBox {
    int lo[3];
    int hi[3];
};

CellBox QuantiseBox(const QECollisionModel& m, const QEVector3& corner, const QEVector3& min, const QEVector3& max) {
    CellBox b;
    for (int a = 0; a < 3; a++) {
        b.lo[a] = Quantise((Axis(min, a) - Axis(corner, a)) * m.invCellSize[a]);
        b.hi[a] = Quantise((Axis(max, a) - Axis(corner, a)) * m.invCellSize[a]);
    }
    return b;
}

bool Overlaps(const ColGridTri* tri, const CellBox& b) {
    return tri->qMax[0] >= b.lo[0] && tri->qMin[0] <= b.hi[0] && tri->qMax[1] >= b.lo[1] && tri->qMin[1] <= b.hi[1] &&
           tri->qMax[2] >= b.lo[2] && tri->qMin[2] <= b.hi[2];
}

// Visits the cells of range in walk order with the skip bits of each:
// visit(cell, corner, skip) returns false to end the walk.
template <class Visit>
void WalkCells(const QECollisionModel& m, const CellRange& r, Visit&& visit) {
    ColGridData* d = m.pData;
    u8 skip = 0;
    for (int iy = r.first[1]; iy <= r.last[1]; iy++) {
        skip &= (u8)~QECOLLISION_TRI_IN_PREV_Z;
        for (int iz = r.first[2]; iz <= r.last[2]; iz++) {
            skip &= (u8)~QECOLLISION_TRI_IN_PREV_X;
            for (int ix = r.first[0]; ix <= r.last[0]; ix++) {
                QECOLLISION_COUNT(cellsVisited, 1);
                const QEVector3 corner = {m.boundsMin.x + (float)ix * d->cellSize[0],
                                          m.boundsMin.y + (float)iy * d->cellSize[1],
                                          m.boundsMin.z + (float)iz * d->cellSize[2], 0.0f};
                if (!visit(d->GetCell((u32)ix, (u32)iy, (u32)iz), corner, skip)) {
                    return;
                }
                skip |= QECOLLISION_TRI_IN_PREV_X;
            }
            skip |= QECOLLISION_TRI_IN_PREV_Z;
        }
        skip |= QECOLLISION_TRI_IN_PREV_Y;
    }
}

// The gather step: the positions k of the cell's records that overlap box
// (the ignored materials skipped when bIgnore), at most
// QECOLLISION_MAX_CANDIDATES of them.
int Gather(const QECollisionModel& m, const ColGridCell* cell, const CellBox& box, u8 skip, u32 ignoreBits,
           u16* list) {
    int n = 0;
    for (u32 k = 0; k < cell->triCount; k++) {
        const ColGridTri* tri = m.pData->GetTri(cell->firstTri + k);
        QECOLLISION_COUNT(recordsScanned, 1);
        if (tri->qMax[1] < box.lo[1]) {
            QECOLLISION_COUNT(byteRejects, 1);
            break;
        }
        if ((tri->flags & skip) || Ignored(ignoreBits, tri) || !Overlaps(tri, box)) {
            QECOLLISION_COUNT(byteRejects, 1);
            continue;
        }
        list[n++] = (u16)k;
        if (n == QECOLLISION_MAX_CANDIDATES) {
            if (k + 1 < cell->triCount) {
                QECOLLISION_COUNT(candidateOverflows, 1);
            }
            break;
        }
    }
    return n;
}

const unsigned short* VertexIndices(const ColGridTri* tri) { return (const unsigned short*)tri->vertexIndex; }

// A triangle's area vector (any of its cross products), long enough to give
// it a plane. Without one there is no face to stand on or push out of, and
// the edges of such a sliver are no surface either: no query touches it.
bool HasArea(const QEVector3& n) { return n.MagSquared() > kNoArea; }

// The ground test's edge function (P - U) x (V - U) seen from above, the
// same number (negated) for the edge walked either way: a point on an edge
// two triangles share is on the inside of at least one of them, so seams
// keep their ground.
float EdgeSide(const QEVector3& u, const QEVector3& v, const QEVector3& p) {
    const bool bSwap = v.x < u.x || (v.x == u.x && v.z < u.z);
    const QEVector3& a = bSwap ? v : u;
    const QEVector3& b = bSwap ? u : v;
    const float ex = b.x - a.x, ez = b.z - a.z;
    const float rx = p.x - a.x, rz = p.z - a.z;
    const float s = rz * ex - rx * ez;
    return bSwap ? -s : s;
}

// P lies over the triangle seen from above, edges and vertices included,
// and the triangle faces up. A triangle edge-on from above gives 0 on
// every edge; its N.y is 0, which the caller's parallel test refuses.
bool OverTriangle(const QEVector3* v, const QEVector3& p) {
    return EdgeSide(v[0], v[1], p) >= 0.0f && EdgeSide(v[1], v[2], p) >= 0.0f && EdgeSide(v[2], v[0], p) >= 0.0f;
}

// The fraction at which a downward vertical ray meets the plane of normal n
// through a, or false when it is (near) parallel or behind the start.
bool GroundFraction(const QEVector3& n, const QEVector3& a, const QECollisionRay& ray, float* t) {
    const float denom = n.y * ray.delta.y;
    if (!(fabsf(denom) >= 0.015f)) {
        return false;
    }
    *t = n.Dot(a - ray.start) / denom;
    return *t >= 0.0f;
}

QEVector3 NearestOnSegment(const QEVector3& a, const QEVector3& b, const QEVector3& p) {
    const QEVector3 e = b - a;
    const float ee = e.Dot(e);
    float u = ee > 0.0f ? (p - a).Dot(e) / ee : 0.0f;
    u = u > 0.0f ? (u < 1.0f ? u : 1.0f) : 0.0f;
    return a + e * u;
}

} // namespace

const QECollisionModelCounters& QECollisionModel_GetCounters() { return gCounters; }

void QECollisionModel_ResetCounters() { memset(&gCounters, 0, sizeof(gCounters)); }

// ------------------------------------------------------------------- clips

bool QECollision_Clip2(float d, float p, float h, float& tEnter, float& tExit) {
    const float lo = -h - p;
    const float hi = h - p;
    if (d > 0.0f) {
        if (lo > d) {
            return false;
        }
        if (lo > 0.0f) {
            tEnter = lo / d;
        } else if (hi < 0.0f) {
            return false;
        }
        if (hi < d) {
            tExit = hi / d;
        }
        return true;
    }
    if (d < 0.0f) {
        if (lo > 0.0f) {
            return false;
        }
        if (lo > d) {
            tExit = lo / d;
        } else if (hi < d) {
            return false;
        }
        if (hi < 0.0f) {
            tEnter = hi / d;
        }
        return true;
    }
    return -h < p && p < h;
}

bool QECollision_Scissor(QEVector3* in, QEVector3* out, int& count, int axis, float h) {
    const int n = count;
    int emitted = 0;
    if (n <= 0) {
        count = 0;
        return false;
    }
    QEVector3 prev = in[n - 1];
    for (int i = 0; i < n; i++) {
        const QEVector3 cur = in[i];
        float tEnter = 0.0f, tExit = 1.0f;
        if (QECollision_Clip2(Axis(cur, axis) - Axis(prev, axis), Axis(prev, axis), h, tEnter, tExit)) {
            const QEVector3 d = cur - prev;
            if (tEnter != 0.0f && emitted < QECOLLISION_MAX_CLIP_VERTICES) {
                out[emitted++] = prev + d * tEnter;
            }
            if (emitted < QECOLLISION_MAX_CLIP_VERTICES) {
                out[emitted++] = prev + d * tExit;
            }
        }
        prev = cur;
    }
    count = emitted;
    return emitted > 0;
}

// ------------------------------------------------------- nearest-hit walk

bool RayTestTri(QECollisionModel* model, const QECollisionRay& walk, int, QEVector3* v, QECollisionResult* result) {
    const QECollisionRay& ray = model->pTestRay ? *model->pTestRay : walk;
    const QEVector3 n = CrossRH(v[2] - v[1], v[1] - v[0]);
    SetXYZ(result->normal, n);
    const float denom = n.Dot(ray.delta);
    const float num = n.Dot(v[0] - ray.start);
    if (!HasArea(n) || !(fabsf(denom) >= 0.015f)) {
        return false; // no area, or near-parallel
    }
    const float t = num / denom;
    if (t < 0.0f || t > result->dist || t > 1.0f) {
        return false;
    }
    SetXYZ(result->pos, ray.start + ray.delta * t);
    int k = 0;
    if (fabsf(n.x) < fabsf(n.y)) {
        k = 1;
    }
    if (fabsf(Axis(n, k)) < fabsf(n.z)) {
        k = 2;
    }
    if (!QECollision_InsideTriBary(result->pos, v, (unsigned)(k + 1) % 3, (unsigned)(k + 2) % 3)) {
        return false;
    }
    const float s = signbit(num) ? -1.0f : 1.0f;
    SetXYZ(result->normal, n * -s);
    result->dist = t;
    return true;
}

bool SweepTestTri(QECollisionModel* model, const QECollisionRay& walk, int flags, QEVector3* v,
                  QECollisionResult* result) {
    const QECollisionRay& ray = model->pTestRay ? *model->pTestRay : walk;
    // The face and edge tests accept any fraction up to the result's dist;
    // the walk hands in the largest float, so a sweep is held to its segment
    // here (a plane reached past the end is no contact).
    if (ray.start != ray.end && result->dist > 1.0f) {
        result->dist = 1.0f;
    }
    return QECollision_SweepSphereTest(ray, v, result, 3, QECOLLISION_DIRECTION_REVERSED);
}

namespace {

// The nearest-hit walk. A caller's test sees every record of the visited
// cells that the stop byte, the neighbour bits and the ignored materials
// leave, in walk order. The built-in ray and sweep tests also pass over a
// record whose box misses the query's box in the cell: it cannot be hit
// within the segment, so the other five bytes spare its vertices (the
// answer is the same).
bool NearestHit(QECollisionModel& m, const QECollisionRay& ray, QECollisionResult* result, QECollisionTriTest test,
                bool bBoxFilter) {
    QECollisionResult best;
    best.Init();
    bool bFound = false;
    CellRange range;
    ColGridData* d = m.pData;
    if (d && GetCellRange(m, ray.min, ray.max, &range)) {
        const u32 ignoreBits = IgnoreBits(d, ray.flags);
        WalkCells(m, range, [&](const ColGridCell* cell, const QEVector3& corner, u8 skip) {
            const CellBox box = QuantiseBox(m, corner, ray.min, ray.max);
            for (u32 k = 0; k < cell->triCount; k++) {
                const u32 index = cell->firstTri + k;
                const ColGridTri* tri = d->GetTri(index);
                QECOLLISION_COUNT(recordsScanned, 1);
                if (tri->qMax[1] < box.lo[1]) {
                    QECOLLISION_COUNT(byteRejects, 1);
                    break;
                }
                if ((tri->flags & skip) || Ignored(ignoreBits, tri) || (bBoxFilter && !Overlaps(tri, box))) {
                    QECOLLISION_COUNT(byteRejects, 1);
                    continue;
                }
                QEVector3 v[3];
                result->dist = FLT_MAX;
                m.GetVerts(v, VertexIndices(tri));
                QECOLLISION_COUNT(triTests, 1);
                if (test(&m, ray, tri->flags, v, result)) {
                    bFound = true;
                    if (result->dist <= best.dist) {
                        result->triIndex = index;
                        result->collisionFlags = d->materials[tri->materialIndex];
                        best = *result;
                    }
                }
            }
            return true;
        });
    }
    *result = best;
    return bFound;
}

} // namespace

bool QECollisionModel::IterateGrid(const QECollisionRay& ray, QECollisionResult* result, QECollisionTriTest test) {
    return NearestHit(*this, ray, result, test, false);
}

bool QECollisionModel::RayTest(const QECollisionRay& ray, QECollisionResult* result) {
    return NearestHit(*this, ray, result, RayTestTri, true);
}

bool QECollisionModel::SweepSphereTest(const QECollisionRay& ray, QECollisionResult* result) {
    return NearestHit(*this, ray, result, SweepTestTri, true);
}

bool QECollisionModel::SphereTestTri(const QECollisionRay& ray, int, QEVector3* v, QECollisionResult* result) {
    return QECollision_SweepSphereTest(pTestRay ? *pTestRay : ray, v, result, 3, QECOLLISION_DIRECTION_REVERSED);
}

// ------------------------------------------------------------- gather walk

namespace {

// The gather walk that fills result slots: every candidate triangle of the
// cells the box [min, max] covers goes to test(tri, v, slot), which fills the
// slot and says whether it touched; the walk stops when the slots are full.
template <class Test>
int FillSlots(const QECollisionModel& m, const QEVector3& min, const QEVector3& max, u32 flags,
              QECollisionResult* slots, int slotCount, Test&& test) {
    int count = 0;
    CellRange range;
    if (!m.pData || !GetCellRange(m, min, max, &range)) {
        return 0;
    }
    const u32 ignoreBits = IgnoreBits(m.pData, flags);
    WalkCells(m, range, [&](const ColGridCell* cell, const QEVector3& corner, u8 skip) {
        u16 list[QECOLLISION_MAX_CANDIDATES];
        const int n = Gather(m, cell, QuantiseBox(m, corner, min, max), skip, ignoreBits, list);
        for (int i = 0; i < n; i++) {
            const u32 index = cell->firstTri + list[i];
            const ColGridTri* tri = m.pData->GetTri(index);
            QECollisionResult* slot = slots + count;
            QEVector3 v[3];
            m.GetVerts(v, VertexIndices(tri));
            QECOLLISION_COUNT(triTests, 1);
            if (test(tri, v, slot)) {
                slot->triIndex = index;
                slot->collisionFlags = m.pData->materials[tri->materialIndex];
                if (++count >= slotCount) {
                    return false;
                }
            }
        }
        return true;
    });
    return count;
}

} // namespace

int QECollisionModel::SphereTest(const QECollisionRay& sphere, QECollisionResult* slots, int slotCount) {
    // The depth is measured where the test ran: for a placed item that is
    // the world sphere, whose radius the walk's local one is not.
    const float radius = pTestRay ? pTestRay->radius : sphere.radius;
    return FillSlots(*this, sphere.min, sphere.max, sphere.flags, slots, slotCount,
                     [&](const ColGridTri* tri, QEVector3* v, QECollisionResult* slot) {
                         if (!SphereTestTri(sphere, tri->flags, v, slot)) {
                             return false;
                         }
                         slot->dist = radius - sqrtf(slot->dist);
                         return true;
                     });
}

bool QECollisionModel::BoxTestTri(const QECollisionBox& box, QEVector3* verts, QECollisionResult* result) {
    result->hit = 0;
    QEVector3 bufA[QECOLLISION_MAX_CLIP_VERTICES], bufB[QECOLLISION_MAX_CLIP_VERTICES];
    for (int i = 0; i < 3; i++) {
        bufA[i] = ApplyMatrix(verts[i], &box.invMatrix);
    }
    const QEVector3 a = bufA[0], b = bufA[1], c = bufA[2];
    const QEVector3 N = CrossRH(c - a, b - a);
    if (!HasArea(N)) {
        return false; // rounding would leave the clipped sliver a speck of area
    }
    int n = 3;
    if (!QECollision_Scissor(bufA, bufB, n, 1, box.halfSize.y) ||
        !QECollision_Scissor(bufB, bufA, n, 0, box.halfSize.x) ||
        !QECollision_Scissor(bufA, bufB, n, 2, box.halfSize.z)) {
        return false;
    }
    const QEVector3* poly = bufB;
    const float nx = fabsf(N.x), ny = fabsf(N.y), nz = fabsf(N.z);
    int d;
    if (nx > nz) {
        d = nx > ny ? 0 : 1;
    } else {
        d = ny > nz ? 1 : 2;
    }
    QEVector3 S = {0.0f, 0.0f, 0.0f, 0.0f};
    QEVector3 W = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 1; i + 1 < n; i++) {
        const QEVector3 ai = CrossRH(poly[i + 1] - poly[0], poly[i] - poly[0]) * 0.5f;
        S = S + ai;
        W = W + (poly[0] + poly[i] + poly[i + 1]) * (1.0f / 3.0f) * Axis(ai, d);
    }
    QEVector3 centre = W * (1.0f / (Axis(S, d) + 1e-5f));
    centre.w = 0.0f;
    const float dist[6] = {box.halfSize.x - centre.x, box.halfSize.x + centre.x, box.halfSize.y - centre.y,
                           box.halfSize.y + centre.y, box.halfSize.z - centre.z, box.halfSize.z + centre.z};
    // Faces in +x, -x, +y, -y, +z, -z order, as the box's face table holds them.
    QEVector3 M = {0.0f, 0.0f, 0.0f, 0.0f};
    float depth = 1e11f, weightSum = 0.0f, areaSum = 0.0f;
    for (int i = 0; i < 6; i++) {
        const float w = 1.0f / (0.01f + dist[i]);
        M = M + box.faces[i].normal * w;
        depth = dist[i] < depth ? dist[i] : depth;
        weightSum += w;
        areaSum += w * fabsf(Axis(S, i / 2));
    }
    SetXYZ(result->pos, ApplyMatrix(centre, &box.matrix));
    result->hit = Axis(S, d) != 0.0f ? 1 : 0;
    const QEVector3 out = -Normalise(M);
    result->normal = {out.x, out.y, out.z, areaSum / weightSum};
    result->dist = depth;
    return result->hit != 0;
}

int QECollisionModel::BoxTest(const QECollisionBox& box, QECollisionResult* slots, int slotCount) {
    return FillSlots(*this, box.min, box.max, box.flags, slots, slotCount,
                     [&](const ColGridTri*, QEVector3* v, QECollisionResult* slot) { return BoxTestTri(box, v, slot); });
}

void QECollisionModel::SweepBoxToTri(const QESweptBox& box, QEVector3* v, QEBestResult* corners, QEBestResult* edges,
                                     QEBestResult* faces, unsigned int collisionFlags, QECollisionInfo* info) {
    const QEVector3 A = v[0], B = v[1], C = v[2];
    const QEVector3 N = CrossRH(B - A, A - C);
    if (!HasArea(N)) {
        return; // its vertices and edges alone would stop the box in mid-air
    }
    const QEVector3 nAB = CrossRH(N, B - A), nBC = CrossRH(N, C - B), nCA = CrossRH(N, A - C);
    const QEVector3 unitN = Normalise(N);

    for (int i = 0; i < QESweptBox::CORNERS; i++) {
        const QEVector3 S = box.startCorners[i], E = box.endCorners[i];
        const float den = N.Dot(E - S);
        if (den == 0.0f) {
            continue;
        }
        const float t = N.Dot(A - S) / den;
        QEBestResult& r = corners[i];
        if (!(t >= 0.0f && t < r.dist)) {
            continue;
        }
        const QEVector3 H = S + (E - S) * t;
        if (!((H - A).Dot(nCA) <= 0.0f && (H - B).Dot(nAB) <= 0.0f && (H - C).Dot(nBC) <= 0.0f)) {
            continue;
        }
        r.pos = E;
        r.otherPos = H;
        r.dist = t;
        r.normal = unitN;
        r.planeDist = (H - E).Dot(unitN);
        r.collisionFlags = collisionFlags;
        r.info = info;
        r.color = GetInterpolatedColorFromPoly(H, v);
    }

    const QEVector3* triEdge[3][2] = {{&A, &B}, {&B, &C}, {&C, &A}};
    for (int e = 0; e < QESweptBox::EDGES; e++) {
        const QEVector3 a0 = box.startEdges[e][0], b0 = box.startEdges[e][1];
        const QEVector3 a1 = box.endEdges[e][0], b1 = box.endEdges[e][1];
        const QEVector3 D = a1 - a0;
        const QEVector3 L = b1 - a1;
        QEBestResult& r = edges[e];
        for (int j = 0; j < 3; j++) {
            const QEVector3& Vi = *triEdge[j][0];
            const QEVector3 T = *triEdge[j][1] - Vi;
            const QEVector3 M = CrossRH(T, L);
            const float den = M.Dot(D);
            if (den == 0.0f) {
                continue;
            }
            const float t = M.Dot(Vi - a0) / den;
            if (!(t >= 0.0f && t < r.dist)) {
                continue;
            }
            const QEVector3 K = CrossRH(D, L);
            const float den2 = T.Dot(K);
            if (den2 == 0.0f) {
                continue;
            }
            const float s = K.Dot(a1 - Vi) / den2;
            if (!(s >= 0.0f && s <= 1.0f)) {
                continue;
            }
            const QEVector3 X = Vi + T * s;
            const QEVector3 at = a0 + (a1 - a0) * t;
            const QEVector3 bt = b0 + (b1 - b0) * t;
            const QEVector3 along = bt - at;
            const float u = (X - at).Dot(along) / along.MagSquared();
            if (!(u > kFeatureLo && u < kFeatureHi)) {
                continue;
            }
            QEVector3 normal = den < 0.0f ? M : -M;
            normal.Normalise();
            r.pos = a1 + L * u;
            r.otherPos = X;
            r.dist = t;
            r.normal = normal;
            r.planeDist = (X - r.pos).Dot(normal);
            r.collisionFlags = collisionFlags;
            r.info = info;
            r.color = GetInterpolatedColorFromPoly(X, v);
        }
    }

    for (int f = 0; f < QESweptBox::FACES; f++) {
        const QEVector3 F = box.faceNormals[f];
        const QEVector3 U = box.faceEdgeNormals[f][0], V = box.faceEdgeNormals[f][1];
        const QEVector3* qs = box.startFaceCorners[f];
        const QEVector3* qe = box.endFaceCorners[f];
        const float den = (qe[0] - qs[0]).Dot(F);
        if (den == 0.0f) {
            continue;
        }
        QEBestResult& r = faces[f];
        for (int j = 0; j < 3; j++) {
            const QEVector3 P = v[j];
            const float t = (P - qs[0]).Dot(F) / den;
            if (!(t >= 0.0f && t < r.dist)) {
                continue;
            }
            QEVector3 q[4];
            for (int k = 0; k < 4; k++) {
                q[k] = qs[k] + (qe[k] - qs[k]) * t;
            }
            const float du = (q[2] - q[0]).Dot(U);
            const float dv = (q[3] - q[1]).Dot(V);
            const float u = du != 0.0f ? (P - q[0]).Dot(U) / du : 0.0f;
            const float w = dv != 0.0f ? (P - q[1]).Dot(V) / dv : 0.0f;
            if (!(u > kFeatureLo && u < kFeatureHi && w > kFeatureLo && w < kFeatureHi)) {
                continue;
            }
            r.planeDist = (1.0f - t) * den;
            r.otherPos = P;
            r.normal = -F;
            r.pos = P + F * r.planeDist;
            r.dist = t;
            r.collisionFlags = collisionFlags;
            r.info = info;
            r.color = GetInterpolatedColorFromPoly(P, v);
        }
    }
}

void QECollisionModel::SweepBoxTest(const QESweptBox& box, QEBestResult* corners, QEBestResult* edges,
                                    QEBestResult* faces, int ignoreMask, QECollisionInfo* info) {
    CellRange range;
    if (!pData || !GetCellRange(*this, box.min, box.max, &range)) {
        return;
    }
    const u32 ignoreBits = IgnoreBits(pData, (u32)ignoreMask);
    WalkCells(*this, range, [&](const ColGridCell* cell, const QEVector3& corner, u8 skip) {
        u16 list[QECOLLISION_MAX_CANDIDATES];
        const int n = Gather(*this, cell, QuantiseBox(*this, corner, box.min, box.max), skip, ignoreBits, list);
        for (int i = 0; i < n; i++) {
            const ColGridTri* tri = pData->GetTri(cell->firstTri + list[i]);
            QEVector3 v[3];
            GetVerts(v, VertexIndices(tri));
            QECOLLISION_COUNT(triTests, 1);
            SweepBoxToTri(box, v, corners, edges, faces, pData->materials[tri->materialIndex], info);
        }
        return true;
    });
}

// -------------------------------------------------------------- ellipsoids

bool QECollisionModel::EllipsoidIntersectTri(QECollisionEllipsoid& e, QEVector3* v, QECollisionResult* result) {
    const QEVector3 A = v[0], B = v[1], C = v[2];
    const QEVector3 N = CrossRH(B - A, A - C);
    if (!HasArea(N)) {
        return false; // no plane: P would be 0 / 0
    }
    const QEVector3 centre = {e.matrix.m[12], e.matrix.m[13], e.matrix.m[14], 0.0f};
    const QEVector3 r = e.radii;
    const QEVector3 Nw = ApplyRotMatrix(N, &e.invUnitMatrix);
    const QEVector3 Nr = {Nw.x * r.x, Nw.y * r.y, Nw.z * r.z, 0.0f};
    const QEVector3 Ns = {Nw.x * r.x * r.x, Nw.y * r.y * r.y, Nw.z * r.z * r.z, 0.0f};
    const float h = N.Dot(A - centre);
    const float ns2 = Ns.MagSquared();
    if (!(ns2 > 0.0f) || h * h > ns2) {
        return false;
    }
    QEVector3 P = Ns * (h / ns2);
    const QEVector3 a = ApplyMatrix(A, &e.invUnitMatrix);
    const QEVector3 b = ApplyMatrix(B, &e.invUnitMatrix);
    const QEVector3 c = ApplyMatrix(C, &e.invUnitMatrix);
    bool bEdge = true;
    if ((P - a).Dot(CrossRH(b - a, Nr)) < 0.0f) {
        P = NearestOnSegment(a, b, P);
    } else if ((P - b).Dot(CrossRH(c - b, Nr)) < 0.0f) {
        P = NearestOnSegment(b, c, P);
    } else if ((P - c).Dot(CrossRH(a - c, Nr)) < 0.0f) {
        P = NearestOnSegment(c, a, P);
    } else {
        bEdge = false;
    }
    const float pp = P.MagSquared();
    if (!(pp <= 1.0f)) {
        return false;
    }
    QEVector3 n = {P.x / (r.x * r.x), P.y / (r.y * r.y), P.z / (r.z * r.z), 0.0f};
    if (h < 0.0f || bEdge) {
        n = -n;
    }
    const float pn2 = 2.0f * P.Dot(n);
    const float nn = n.MagSquared();
    float disc = pn2 * pn2 - 4.0f * nn * (pp - 1.0f);
    disc = disc > 0.0f ? disc : 0.0f;
    const float k = (pn2 + sqrtf(disc)) / (2.0f * nn + 1e-10f);
    QEVector3 D = QEVector3{n.x * r.x, n.y * r.y, n.z * r.z, 0.0f} * k;
    if (bEdge && D.Dot(Nr) < 0.0f) {
        D = D - Nr * (D.Dot(Nr) / Nr.MagSquared());
    }
    const float dd = D.MagSquared();
    if (!(dd != 0.0f) || (result->hit && dd <= result->dist)) {
        return false;
    }
    SetXYZ(result->pos, P);
    SetXYZ(result->normal, D);
    result->dist = dd;
    result->hit = 1;
    return true;
}

void QECollisionModel::EllipsoidsTest(QECollisionEllipsoid* ellipsoids, int count, QECollisionAABB box,
                                      QECollisionResult* results) {
    CellRange range;
    if (!pData || count <= 0 || !GetCellRange(*this, box.min, box.max, &range)) {
        return;
    }
    WalkCells(*this, range, [&](const ColGridCell* cell, const QEVector3& corner, u8 skip) {
        u16 list[QECOLLISION_MAX_CANDIDATES];
        const int n = Gather(*this, cell, QuantiseBox(*this, corner, box.min, box.max), skip, 0, list);
        for (int i = 0; i < count && n > 0; i++) {
            QECollisionEllipsoid& e = ellipsoids[i];
            const CellBox own = QuantiseBox(*this, corner, e.min, e.max);
            for (int j = 0; j < n; j++) {
                const ColGridTri* tri = pData->GetTri(cell->firstTri + list[j]);
                if (tri->qMax[1] < own.lo[1]) {
                    break;
                }
                if (!Overlaps(tri, own)) {
                    continue;
                }
                QEVector3 v[3];
                GetVerts(v, VertexIndices(tri));
                QECOLLISION_COUNT(triTests, 1);
                EllipsoidIntersectTri(e, v, results + i);
            }
        }
        return true;
    });
}

// ------------------------------------------------------------------ ground

bool QECollisionModel::GetGroundPoint(const QECollisionRay& walk, QECollisionResult* result,
                                      QECollisionGroundHint* hint) {
    if (!pData) {
        return false;
    }
    const QECollisionRay& ray = pTestRay ? *pTestRay : walk;
    const u32 ignoreBits = IgnoreBits(pData, walk.flags);
    GroundColumn column;
    if (!GetGroundColumn(*this, walk.min, walk.max, &column)) {
        return false;
    }
    const int ix = column.ix, iz = column.iz;
    for (int iy = column.iyHigh; iy >= column.iyLow; iy--) {
        QECOLLISION_COUNT(cellsVisited, 1);
        const ColGridCell* cell = pData->GetCell((u32)ix, (u32)iy, (u32)iz);
        const float bottom = boundsMin.y + (float)iy * pData->cellSize[1];
        const int qy = Quantise((walk.min.y - bottom) * invCellSize[1]);
        for (u32 k = 0; k < cell->triCount; k++) {
            const u32 index = cell->firstTri + k;
            ColGridTri* tri = pData->GetTri(index);
            QECOLLISION_COUNT(recordsScanned, 1);
            if (tri->qMax[1] < qy) {
                QECOLLISION_COUNT(byteRejects, 1);
                break;
            }
            if (Ignored(ignoreBits, tri)) {
                QECOLLISION_COUNT(byteRejects, 1);
                continue;
            }
            QEVector3 v[3];
            GetVerts(v, VertexIndices(tri));
            QECOLLISION_COUNT(triTests, 1);
            const QEVector3& p = ray.start;
            const float x0 = fminf(fminf(v[0].x, v[1].x), v[2].x), x1 = fmaxf(fmaxf(v[0].x, v[1].x), v[2].x);
            const float z0 = fminf(fminf(v[0].z, v[1].z), v[2].z), z1 = fmaxf(fmaxf(v[0].z, v[1].z), v[2].z);
            if (!(p.x >= x0 && p.x <= x1 && p.z >= z0 && p.z <= z1) || !OverTriangle(v, p)) {
                continue;
            }
            const QEVector3 n = CrossRH(v[2] - v[1], v[1] - v[0]);
            result->normal = n;
            float t;
            if (!GroundFraction(n, v[0], ray, &t)) {
                continue;
            }
            result->pos = {p.x, p.y + t * ray.delta.y, p.z, 0.0f};
            result->triIndex = index;
            result->collisionFlags = pData->materials[tri->materialIndex];
            result->dist = t;
            if (hint) {
                hint->Set(pData, result->normal, index, result->collisionFlags, (unsigned short*)tri->vertexIndex);
            }
            return true;
        }
    }
    return false;
}

void QECollisionGroundHint::Set(ColGridData* data, const QEVector3& n, unsigned int tri, unsigned int flags,
                                unsigned short* vertexIndex) {
    pGridData = data;
    normal = n;
    triIndex = tri;
    collisionFlags = flags;
    pVertexIndex = vertexIndex;
    generation = QECollisionModel::GetUnloadGeneration();
}

bool QECollisionGroundHint::Update(const QECollisionRay& ray, QECollisionResult* result, int options) {
    if (!pVertexIndex || !pGridData) {
        return false;
    }
    result->Init();
    if (generation != QECollisionModel::GetUnloadGeneration()) {
        return false; // the block may be freed: never read it
    }
    const u8* table = pGridData->GetVertexTable();
    QEVector3 v[3];
    for (int i = 0; i < 3; i++) {
        u16 index;
        memcpy(&index, (const u8*)pVertexIndex + 2 * i, 2);
        memcpy(&v[i], table + QECOLLISION_VERTEX_SIZE * (u32)index, QECOLLISION_VERTEX_SIZE);
    }
    float t;
    if (!OverTriangle(v, ray.start) || !GroundFraction(normal, v[0], ray, &t) || t > 1.0f) {
        return false; // past the ray's end the search decides, as without a hint
    }
    result->pos = {ray.start.x, ray.start.y + t * ray.delta.y, ray.start.z, 0.0f};
    result->triIndex = triIndex;
    result->collisionFlags = collisionFlags;
    result->normal = normal;
    result->dist = t;
    if (options & QECOLLISION_GROUND_OPTION_COLOR) {
        result->color = GetInterpolatedColorFromPoly(result->pos, v);
    }
    return true;
}
