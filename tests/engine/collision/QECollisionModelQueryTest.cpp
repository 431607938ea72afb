// Collision model queries on writer-made models: the grid walks (cell
// ranges, each triangle once, ties, the candidate limit), the ray, sphere,
// box, swept-box, ellipsoid and ground tests, the ground hint, placed items
// (pVertexMatrix, pTestRay) and a mixed table that answers the same after a
// reload.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionModel.h"
#include "engine/collision/QECollisionPrims.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/FileSys.h"
#include "CgrSoup.h"
#include "tools/cgr/CgrWriter.h"

namespace {

using Tri = SoupTri;

Tri T(const QEVector3& a, const QEVector3& b, const QEVector3& c, int material = 0) {
    Tri t;
    t.a = a;
    t.b = b;
    t.c = c;
    t.material = material;
    return t;
}

// An up-facing floor square [x0, x1] x [z0, z1] at height y, as two
// triangles sharing the diagonal from (x0, z0) to (x1, z1): (C - B) x (B - A)
// points up.
void Floor(std::vector<Tri>* out, float x0, float z0, float x1, float z1, float y, int material = 0) {
    out->push_back(T(QEVector(x0, y, z0), QEVector(x1, y, z0), QEVector(x1, y, z1), material));
    out->push_back(T(QEVector(x0, y, z0), QEVector(x1, y, z1), QEVector(x0, y, z1), material));
}

CgrSoup Soup(const std::vector<Tri>& tris, float cx, float cy, float cz) { return CgrSoupOf(tris, cx, cy, cz); }

std::vector<u8> Bytes(const CgrSoup& soup) {
    std::vector<u8> out;
    std::string error;
    EXPECT_TRUE(Cgr_Write(soup, &out, &error)) << error;
    return out;
}

// A model over its own malloc'd block (the model frees it).
struct Loaded {
    QECollisionModel* m = nullptr;
    explicit Loaded(const std::vector<u8>& bytes) {
        void* block = malloc(bytes.size());
        memcpy(block, bytes.data(), bytes.size());
        m = QECollisionModel::Create(block, (int)bytes.size());
        EXPECT_NE(m, nullptr);
    }
    Loaded(const std::vector<Tri>& tris, float cx, float cy, float cz) : Loaded(Bytes(Soup(tris, cx, cy, cz))) {}
    ~Loaded() {
        if (m) {
            m->Deinit();
            delete m;
        }
    }
    QECollisionModel* operator->() { return m; }
};

QECollisionRay Ray(const QEVector3& a, const QEVector3& b, float r = 0.0f, u32 flags = 0) {
    QECollisionRay ray;
    ray.Init(a, b, r, flags);
    return ray;
}

QECollisionResult Fresh() {
    QECollisionResult r;
    r.Init();
    return r;
}

void ExpectVec(const QEVector3& v, const QEVector3& want, float tol = 1e-4f) {
    EXPECT_NEAR(v.x, want.x, tol);
    EXPECT_NEAR(v.y, want.y, tol);
    EXPECT_NEAR(v.z, want.z, tol);
}

// The first vertex of the triangle a result names.
QEVector3 HitVertex(QECollisionModel* m, const QECollisionResult& r) {
    QEVector3 v[3] = {};
    EXPECT_TRUE(m->GetVerts(r.triIndex, v));
    return v[0];
}

bool IsInitRecord(const QECollisionResult& r) {
    return r.dist == FLT_MAX && r.hit == 0 && r.triIndex == 0 && r.collisionFlags == 0 && r.pos.x == 0 &&
           r.pos.y == 0 && r.pos.z == 0 && r.normal.x == 0 && r.normal.y == 0 && r.normal.z == 0 &&
           r.color.w == 1.0f;
}

const QECollisionModelCounters& Counters() { return QECollisionModel_GetCounters(); }

#define NEED_COUNTERS()                                                                                               \
    if (!kQECollisionCounters) {                                                                                       \
        GTEST_SKIP() << "the query counters are compiled out";                                                        \
    }

// A floor over [0, 8]^2 at y = 0 and a marker triangle up to y = 4: a grid
// of 4 x 2 x 4 cells of 2 units from (0, 0, 0) to (8, 4, 8).
std::vector<Tri> Room() {
    std::vector<Tri> t;
    Floor(&t, 0, 0, 8, 8, 0);
    t.push_back(T(QEVector(7, 3, 7), QEVector(8, 4, 7), QEVector(8, 3, 8)));
    return t;
}

// ----------------------------------------------------------------- walks

TEST(QECollisionModelQuery, CellRangesClampToTheGrid) {
    Loaded m(Room(), 2, 2, 2);
    const float inf = INFINITY, nan = NAN;
    struct Case {
        const char* what;
        QEVector3 a, b;
        bool bVisits;
        bool bHits;
    } cases[] = {
        {"beyond max x", QEVector(8.5f, 1, 4), QEVector(9, -1, 4), false, false},
        {"beyond max y", QEVector(4, 4.5f, 4), QEVector(4, 5, 4), false, false},
        {"beyond max z", QEVector(4, 1, 8.5f), QEVector(4, -1, 9), false, false},
        {"more than a cell below min x", QEVector(-2.5f, 1, 4), QEVector(-2.1f, -1, 4), false, false},
        {"less than a cell below min x", QEVector(-1.5f, 1, 4), QEVector(-1, -1, 4), true, false},
        {"at max x, the last cell", QEVector(8, 1, 4), QEVector(8, -1, 4), true, true},
        {"NaN", QEVector(4, 1, 4), QEVector(nan, -1, 4), false, false},
        {"infinite ends", QEVector(-inf, 1, 4), QEVector(inf, -1, 4), true, false},
        {"huge", QEVector(4, 1e30f, 3), QEVector(4, -1e30f, 3), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QECollisionModel_ResetCounters();
        QECollisionResult r = Fresh();
        r.dist = 0.5f; // overwritten either way
        EXPECT_EQ(m->RayTest(Ray(c.a, c.b), &r), c.bHits);
        if (kQECollisionCounters) {
            EXPECT_EQ(Counters().cellsVisited > 0, c.bVisits);
        }
        if (!c.bHits) {
            EXPECT_TRUE(IsInitRecord(r)) << "a miss hands back an Init record";
        }
    }
}

TEST(QECollisionModelQuery, ATriangleOverTwoCellsIsTestedOnce) {
    NEED_COUNTERS();
    std::vector<Tri> t;
    t.push_back(T(QEVector(1, 0, 0.5f), QEVector(3, 0, 0.5f), QEVector(3, 0, 1.5f)));
    t.push_back(T(QEVector(0, 1, 3.5f), QEVector(0.1f, 1, 3.5f), QEVector(4, 1, 4))); // spreads the grid
    Loaded m(t, 2, 2, 2);
    QECollisionModel_ResetCounters();
    QECollisionResult r = Fresh();
    EXPECT_TRUE(m->RayTest(Ray(QEVector(0.5f, 0.5f, 0.8f), QEVector(3.5f, -0.5f, 0.8f)), &r));
    EXPECT_EQ(Counters().triTests, 1u) << "its record in the second cell is skipped by its neighbour bit";
    EXPECT_GE(Counters().byteRejects, 1u);
    ExpectVec(r.pos, QEVector(2, 0, 0.8f));
    EXPECT_EQ(HitVertex(m.m, r).x, 1.0f);

    QECollisionModel_ResetCounters();
    r = Fresh();
    EXPECT_TRUE(m->SweepSphereTest(Ray(QEVector(0.5f, 1.5f, 0.8f), QEVector(3.5f, -0.5f, 0.8f), 0.25f), &r));
    EXPECT_EQ(Counters().triTests, 1u);
}

TEST(QECollisionModelQuery, EqualDistancesGoToTheLaterInWalkOrder) {
    // Two coplanar floor triangles both under the hit point at x = 3:
    // "wide" spans cells 0 and 1 along x, "narrow" lies in cell 1 only, so
    // the walk meets wide first (cell 0), then narrow. Within one cell,
    // records of equal top keep the triangles' order.
    const Tri wide = T(QEVector(0.5f, 0, 0.5f), QEVector(3.5f, 0, 0.5f), QEVector(3.5f, 0, 1.5f), 0);
    const Tri narrow = T(QEVector(2.1f, 0, 0.6f), QEVector(3.9f, 0, 0.6f), QEVector(3.9f, 0, 1.5f), 1);
    const Tri spread = T(QEVector(0, 2, 0), QEVector(0, 2, 0.1f), QEVector(4, 2, 2), 2);
    const QECollisionRay ray = Ray(QEVector(1.5f, 1.5f, 0.8f), QEVector(4.5f, -1.5f, 0.8f));
    for (int order = 0; order < 2; order++) {
        SCOPED_TRACE(order);
        Loaded m(order == 0 ? std::vector<Tri>{wide, narrow, spread} : std::vector<Tri>{narrow, wide, spread}, 2, 2,
                 2);
        QECollisionResult r = Fresh();
        ASSERT_TRUE(m->RayTest(ray, &r));
        EXPECT_EQ(r.collisionFlags, 2u) << "narrow, met later whatever the soup order";
    }
    // Same cell, same top: the later record (the later triangle) wins.
    Tri first = narrow, second = narrow;
    first.material = 0;
    second.material = 1;
    for (int k = 0; k < 2; k++) {
        Loaded m(k == 0 ? std::vector<Tri>{first, second, spread} : std::vector<Tri>{second, first, spread}, 2, 2, 2);
        QECollisionResult r = Fresh();
        ASSERT_TRUE(m->RayTest(ray, &r));
        EXPECT_EQ(r.collisionFlags, k == 0 ? 2u : 1u);
    }
}

TEST(QECollisionModelQuery, RayTriangleThresholdsEdgesAndFacing) {
    Loaded m(Room(), 2, 2, 2);
    // N = (C - B) x (B - A) = (0, 1, 0): |N . delta| is |delta.y|.
    QEVector3 tri[3] = {QEVector(0, 0, 0), QEVector(1, 0, 0), QEVector(0, 0, 1)};
    struct Case {
        const char* what;
        QEVector3 a, b;
        bool bHit;
    } cases[] = {
        {"|N.delta| 0.0149", QEVector(0.2f, 0.00745f, 0.2f), QEVector(0.2f, -0.00745f, 0.2f), false},
        {"|N.delta| 0.015", QEVector(0.2f, 0.0075f, 0.2f), QEVector(0.2f, -0.0075f, 0.2f), true},
        {"in the plane", QEVector(-1, 0, 0.2f), QEVector(2, 0, 0.2f), false},
        {"t = 1", QEVector(0.2f, 1, 0.2f), QEVector(0.2f, 0, 0.2f), true},
        {"t just above 1", QEVector(0.2f, 1, 0.2f), QEVector(0.2f, 1e-6f, 0.2f), false},
        {"on edge A-B", QEVector(0.5f, 1, 0), QEVector(0.5f, -1, 0), false},
        {"on edge A-C", QEVector(0, 1, 0.5f), QEVector(0, -1, 0.5f), false},
        {"on edge B-C", QEVector(0.5f, 1, 0.5f), QEVector(0.5f, -1, 0.5f), true},
        {"from below", QEVector(0.2f, -1, 0.2f), QEVector(0.2f, 1, 0.2f), true},
        {"behind the start", QEVector(0.2f, 1, 0.2f), QEVector(0.2f, 2, 0.2f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QECollisionResult r = Fresh();
        const QECollisionRay ray = Ray(c.a, c.b);
        ASSERT_EQ(RayTestTri(m.m, ray, 0, tri, &r), c.bHit);
        if (c.bHit) {
            EXPECT_GT(r.normal.y * (c.a.y - r.pos.y), 0.0f) << "the normal faces the start";
            EXPECT_NEAR(r.pos.y, 0.0f, 1e-6f);
        }
    }
    // A ray beyond the current dist is refused.
    QECollisionResult r = Fresh();
    r.dist = 0.25f;
    EXPECT_FALSE(RayTestTri(m.m, Ray(QEVector(0.2f, 1, 0.2f), QEVector(0.2f, -1, 0.2f)), 0, tri, &r));
    // The model's test ray replaces the passed one.
    const QECollisionRay world = Ray(QEVector(0.2f, 1, 0.2f), QEVector(0.2f, -1, 0.2f));
    m->pTestRay = &world;
    r = Fresh();
    EXPECT_TRUE(RayTestTri(m.m, Ray(QEVector(5, 1, 5), QEVector(5, 2, 5)), 0, tri, &r));
    EXPECT_EQ(r.dist, 0.5f);
    m->pTestRay = nullptr;
}

TEST(QECollisionModelQuery, SweepsStopAtTheirSegmentsEnd) {
    Loaded m(Room(), 2, 2, 2);
    QECollisionResult r = Fresh();
    // A sphere of radius 1 from y = 3 to y = 2 ends 1 above the floor: the
    // plane would be reached at t = 2.
    EXPECT_FALSE(m->SweepSphereTest(Ray(QEVector(3, 3, 3), QEVector(3, 2, 3), 1.0f), &r));
    r = Fresh();
    ASSERT_TRUE(m->SweepSphereTest(Ray(QEVector(3, 3, 3), QEVector(3, 0, 3), 1.0f), &r));
    EXPECT_NEAR(r.dist, 2.0f / 3.0f, 1e-5f);
    ExpectVec(r.pos, QEVector(3, 0, 3));
    // Ignored materials are passed by.
    r = Fresh();
    EXPECT_FALSE(m->SweepSphereTest(Ray(QEVector(3, 3, 3), QEVector(3, 0, 3), 1.0f, 1u), &r));
}

TEST(QECollisionModelQuery, PlacedItemsWalkInModelSpaceAndTestInWorldSpace) {
    Loaded m(Room(), 2, 2, 2);
    Matrix place = Matrix::identity;
    place.SetRotationYaw(1.57079633f);
    place.SetTranslation(QEVector(100, 10, 0));
    Matrix inv;
    inv.Inverse(&place);
    auto local = [&](const QECollisionRay& w) {
        return Ray(ApplyMatrix(w.start, &inv), ApplyMatrix(w.end, &inv), w.radius, w.flags);
    };
    // World (98, 13, 3) lies over model (3, 3, 2).
    const QECollisionRay sweep = Ray(QEVector(98, 13, 3), QEVector(98, 9, 3), 1.0f);
    const QECollisionRay walk = local(sweep);
    m->pVertexMatrix = &place;
    m->pTestRay = &sweep;
    QECollisionResult r = Fresh();
    ASSERT_TRUE(m->SweepSphereTest(walk, &r));
    ExpectVec(r.pos, QEVector(98, 10, 3)); // a world contact
    EXPECT_NEAR(r.dist, 0.5f, 1e-5f);

    const QECollisionRay down = Ray(QEVector(98, 13, 3), QEVector(98, 8, 3));
    const QECollisionRay downWalk = local(down);
    m->pTestRay = &down;
    r = Fresh();
    ASSERT_TRUE(m->GetGroundPoint(downWalk, &r, nullptr)) << "a yaw-only placement finds its ground";
    ExpectVec(r.pos, QEVector(98, 10, 3));
    EXPECT_NEAR(r.dist, 0.6f, 1e-5f);
    m->pVertexMatrix = nullptr;
    m->pTestRay = nullptr;
}

// ------------------------------------------------------------ gather walk

TEST(QECollisionModelQuery, SpheresFillTheirSlotsAndStop) {
    // Five small floor triangles 0.5 below the centre of a unit sphere,
    // each under it.
    std::vector<Tri> t;
    for (int i = 0; i < 5; i++) {
        const float d = 0.01f * (float)i;
        t.push_back(T(QEVector(-0.2f - d, 0, -0.1f), QEVector(0.2f + d, 0, -0.1f - d), QEVector(0, 0, 0.2f + d)));
    }
    t.push_back(T(QEVector(4, 2, 4), QEVector(4, 2, 4.1f), QEVector(4.1f, 2, 4))); // spreads the grid
    Loaded m(t, 8, 8, 8);
    QECollisionResult slots[8];
    for (QECollisionResult& s : slots) {
        s.Init();
    }
    QECollisionModel_ResetCounters();
    const QECollisionRay sphere = Ray(QEVector(0, 0.5f, 0), QEVector(0, 0.5f, 0), 1.0f);
    EXPECT_EQ(m->SphereTest(sphere, slots, 3), 3);
    if (kQECollisionCounters) {
        EXPECT_EQ(Counters().triTests, 3u) << "the scan stops at the third contact";
    }
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR(slots[i].dist, 0.5f, 1e-5f) << "the depth: radius less the distance";
        EXPECT_EQ(slots[i].collisionFlags, 1u);
        EXPECT_NEAR(HitVertex(m.m, slots[i]).y, 0.0f, 0.0f);
    }
    EXPECT_EQ(slots[3].dist, FLT_MAX);
    for (QECollisionResult& s : slots) {
        s.Init();
    }
    EXPECT_EQ(m->SphereTest(sphere, slots, 8), 5);
    EXPECT_EQ(m->SphereTest(sphere, slots, 0), 1) << "the first contact still fills the first slot";

    // A placed item scaled by 2: the depth is the world sphere's.
    Matrix twice = Matrix::identity;
    twice.Scale3x3(&twice, 2.0f);
    const QECollisionRay world = Ray(QEVector(0, 1, 0), QEVector(0, 1, 0), 2.0f);
    const QECollisionRay walk = Ray(QEVector(0, 0.5f, 0), QEVector(0, 0.5f, 0), 1.0f);
    m->pVertexMatrix = &twice;
    m->pTestRay = &world;
    QECollisionResult one;
    one.Init();
    ASSERT_EQ(m->SphereTest(walk, &one, 1), 1);
    EXPECT_NEAR(one.dist, 1.0f, 1e-5f) << "2 less the world distance 1, not 1 less it";
    m->pVertexMatrix = nullptr;
    m->pTestRay = nullptr;
}

TEST(QECollisionModelQuery, AnOverFullCellGivesItsFirst256Candidates) {
    // 300 copies of a triangle over cells 0 and 1 along x: the first cell
    // gathers 256, and the rest, listed in the second cell with their
    // neighbour bit, are not tested there either.
    std::vector<Tri> t;
    for (int i = 0; i < 300; i++) {
        t.push_back(T(QEVector(1, 0, 0.5f), QEVector(3, 0, 0.5f), QEVector(3, 0, 1.5f)));
    }
    t.push_back(T(QEVector(0, 0, 0), QEVector(0, 0, 0.1f), QEVector(4, 2, 2)));
    Loaded m(t, 2, 2, 2);
    std::vector<QECollisionResult> slots(400);
    for (QECollisionResult& s : slots) {
        s.Init();
    }
    QECollisionModel_ResetCounters();
    const QECollisionRay sphere = Ray(QEVector(2, 0.5f, 1), QEVector(2, 0.5f, 1), 1.0f);
    EXPECT_EQ(m->SphereTest(sphere, slots.data(), (int)slots.size()), QECOLLISION_MAX_CANDIDATES);
    if (kQECollisionCounters) {
        EXPECT_EQ(Counters().candidateOverflows, 1u);
    }
}

TEST(QECollisionModelQuery, ClipsKeepTheOpenSlab) {
    struct Case {
        float d, p, h;
        bool bIn;
        float tEnter, tExit;
    } cases[] = {
        {0, 1, 1, false, 0, 1},    {0, 0.5f, 1, true, 0, 1}, {4, -3, 1, true, 0.5f, 1},
        {4, -1, 1, true, 0, 0.5f}, {1, 2, 1, false, 0, 1},   {-4, 3, 1, true, 0.5f, 1},
        {-4, 1, 1, true, 0, 0.5f}, {-1, -2, 1, false, 0, 1}, {1, -3, 1, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d << " " << c.p << " " << c.h);
        float tEnter = 0, tExit = 1;
        EXPECT_EQ(QECollision_Clip2(c.d, c.p, c.h, tEnter, tExit), c.bIn);
        if (c.bIn) {
            EXPECT_FLOAT_EQ(tEnter, c.tEnter);
            EXPECT_FLOAT_EQ(tExit, c.tExit);
        }
    }
    QEVector3 in[9] = {QEVector(-0.5f, 0, 0), QEVector(0.5f, 1, 0), QEVector(0.25f, 2, 3)};
    QEVector3 out[9];
    int n = 3;
    ASSERT_TRUE(QECollision_Scissor(in, out, n, 0, 1.0f));
    ASSERT_EQ(n, 3);
    for (int i = 0; i < 3; i++) {
        ExpectVec(out[i], in[i], 1e-6f);
    }
    QEVector3 away[9] = {QEVector(2, 0, 0), QEVector(3, 1, 0), QEVector(2.5f, 2, 3)};
    n = 3;
    EXPECT_FALSE(QECollision_Scissor(away, out, n, 0, 1.0f));
    EXPECT_EQ(n, 0);
    // Across x = 1: the triangle loses a corner and gains two vertices.
    QEVector3 big[9] = {QEVector(0, 0, 0), QEVector(2, 0, 0), QEVector(0, 0, 2)};
    n = 3;
    ASSERT_TRUE(QECollision_Scissor(big, out, n, 0, 1.0f));
    ASSERT_EQ(n, 4);
    for (int i = 0; i < n; i++) {
        EXPECT_LE(out[i].x, 1.0f);
    }
}

// -------------------------------------------------------------- boxes

QECollisionBox Box(const QEVector3& centre, float yaw, const QEVector3& half, u32 flags = 0) {
    Matrix m = Matrix::identity;
    m.SetRotationYaw(yaw);
    m.SetTranslation(centre);
    QECollisionBox b;
    b.Init(m, half, flags);
    return b;
}

TEST(QECollisionModelQuery, BoxesMeasureTheClippedPolygon) {
    const Tri small = T(QEVector(4.1f, 1.2f, 4.0f), QEVector(4.6f, 1.2f, 4.1f), QEVector(4.2f, 1.2f, 4.5f));
    std::vector<Tri> t = {small};
    Floor(&t, 0, 0, 8, 8, 0, 1);
    Loaded m(t, 2, 2, 2);
    QECollisionResult slots[4];
    for (QECollisionResult& s : slots) {
        s.Init();
    }
    // A turned box around the small triangle, clear of the floor.
    const QECollisionBox box = Box(QEVector(4.2f, 1.0f, 4.2f), 0.5f, QEVector(1.0f, 0.5f, 1.5f));
    ASSERT_EQ(m->BoxTest(box, slots, 4), 1);
    const QEVector3 centroid = (small.a + small.b + small.c) * (1.0f / 3.0f);
    ExpectVec(slots[0].pos, centroid, 1e-3f);
    const QEVector3 c = ApplyMatrix(centroid, &box.invMatrix);
    const float faces[6] = {1 - c.x, 1 + c.x, 0.5f - c.y, 0.5f + c.y, 1.5f - c.z, 1.5f + c.z};
    EXPECT_NEAR(slots[0].dist, *std::min_element(faces, faces + 6), 1e-3f);
    EXPECT_EQ(slots[0].hit, 1);
    EXPECT_EQ(slots[0].collisionFlags, 1u);

    // Pressed 0.5 into one floor triangle: out of it upward, depth 0.5.
    for (QECollisionResult& s : slots) {
        s.Init();
    }
    ASSERT_EQ(m->BoxTest(Box(QEVector(5, 0.5f, 2), 0, QEVector(1, 1, 1)), slots, 4), 1);
    ExpectVec(slots[0].normal, QEVector(0, 1, 0), 1e-5f);
    EXPECT_NEAR(slots[0].dist, 0.5f, 1e-5f);
    EXPECT_EQ(slots[0].collisionFlags, 2u);
    ExpectVec(slots[0].pos, QEVector(5, 0, 2));
    // Over the diagonal, both triangles: two slots, or one when one is given.
    EXPECT_EQ(m->BoxTest(Box(QEVector(2, 0.5f, 2), 0, QEVector(1, 1, 1)), slots, 4), 2);
    EXPECT_EQ(m->BoxTest(Box(QEVector(2, 0.5f, 2), 0, QEVector(1, 1, 1)), slots, 1), 1) << "one slot";
    EXPECT_EQ(m->BoxTest(Box(QEVector(2, 0.5f, 2), 0, QEVector(1, 1, 1), 2u), slots, 4), 0) << "floor ignored";

    // No area inside the box: the floor lying in its bottom face plane, and
    // a wall meeting its top face along one edge.
    EXPECT_EQ(m->BoxTest(Box(QEVector(2, 1, 2), 0, QEVector(1, 1, 1)), slots, 4), 0);
    QECollisionResult r;
    r.Init();
    QEVector3 wall[3] = {QEVector(2, 2, 1.5f), QEVector(2, 2, 2.5f), QEVector(2, 3, 2)};
    EXPECT_FALSE(m->BoxTestTri(Box(QEVector(2, 1, 2), 0, QEVector(1, 1, 1)), wall, &r));
}

QESweptBox Swept(const QEVector3& from, const QEVector3& to, const QEVector3& half) {
    Matrix end = Matrix::identity;
    end.SetTranslation(to);
    QESweptBox b;
    b.Init(from, end, half, 1.0f);
    return b;
}

struct Bests {
    QEBestResult corners[8], edges[12], faces[6];
};

TEST(QECollisionModelQuery, SweptBoxCornersEdgesAndFaces) {
    // A corner path exactly through the edge A-B of a floor triangle at
    // x = 1: the two +x bottom corners are recorded (edges count as inside),
    // the -x ones are not.
    {
        Loaded m({T(QEVector(1, 0, -5), QEVector(1, 0, 5), QEVector(10, 0, 0))}, 4, 4, 4);
        Bests b;
        m->SweepBoxTest(Swept(QEVector(0, 3, 0), QEVector(0, 0.5f, 0), QEVector(1, 1, 1)), b.corners, b.edges,
                        b.faces, 0, nullptr);
        for (int i = 0; i < 8; i++) {
            const bool bOnEdge = QESweptBox::kCornerSigns[i][0] > 0 && QESweptBox::kCornerSigns[i][1] < 0;
            EXPECT_FLOAT_EQ(b.corners[i].dist, bOnEdge ? 0.8f : 1.0f) << i;
        }
        ExpectVec(b.corners[2].otherPos, QEVector(1, 0, 1));
        EXPECT_NEAR(fabsf(b.corners[2].normal.y), 1.0f, 1e-6f);
    }
    // A box edge crossing a triangle edge at u = 0.925 is not recorded, at
    // u = 0.075f it is. The bottom x edges run from x = 0 to x = -1, so u is
    // the crossing's -x exactly.
    for (float u : {0.925f, 0.075f, 1.0f - 0.925f}) {
        SCOPED_TRACE(u);
        const float xc = -u;
        Loaded m({T(QEVector(xc, 0, -5), QEVector(xc, 0, 5), QEVector(xc + 10, 0, 0))}, 4, 4, 4);
        Bests b;
        m->SweepBoxTest(Swept(QEVector(-0.5f, 2, 0), QEVector(-0.5f, 0.25f, 0), QEVector(0.5f, 0.5f, 0.5f)),
                        b.corners, b.edges, b.faces, 0, nullptr);
        const bool bKept = u == 0.075f;
        for (int e : {6, 7}) { // corners 3-7 and 2-6: bottom, along x
            EXPECT_EQ(b.edges[e].dist < 1.0f, bKept) << e;
        }
        if (bKept) {
            ExpectVec(b.edges[6].otherPos, QEVector(xc, 0, -0.5f));
            EXPECT_NEAR(b.edges[6].dist, 1.5f / 1.75f, 1e-5f);
            EXPECT_GT(b.edges[6].normal.y, 0.99f) << "against the edge's motion";
        }
    }
    // Two coplanar triangles under the same corner at equal t: the first
    // tested stays. Materials tell them apart.
    {
        Loaded m({T(QEVector(-5, 0, -5), QEVector(5, 0, -5), QEVector(5, 0, 5), 0),
                  T(QEVector(-5, 0, -5), QEVector(5, 0, -4.9f), QEVector(5, 0, 5), 1)},
                 20, 4, 20);
        Bests b;
        m->SweepBoxTest(Swept(QEVector(0, 3, 0), QEVector(0, 0.5f, 0), QEVector(1, 1, 1)), b.corners, b.edges,
                        b.faces, 0, nullptr);
        EXPECT_FLOAT_EQ(b.corners[3].dist, 0.8f);
        EXPECT_EQ(b.corners[3].collisionFlags, 1u);
        // The ignore mask passes material 0 by.
        Bests c;
        m->SweepBoxTest(Swept(QEVector(0, 3, 0), QEVector(0, 0.5f, 0), QEVector(1, 1, 1)), c.corners, c.edges,
                        c.faces, 1, nullptr);
        EXPECT_EQ(c.corners[3].collisionFlags, 2u);
    }
    // A floor vertex met by the bottom face.
    {
        Loaded m({T(QEVector(0.2f, 0, 0.1f), QEVector(5, 0, 0.1f), QEVector(5, 0, 5))}, 8, 4, 8);
        Bests b;
        m->SweepBoxTest(Swept(QEVector(0, 3, 0), QEVector(0, 0.5f, 0), QEVector(1, 1, 1)), b.corners, b.edges,
                        b.faces, 0, nullptr);
        EXPECT_FLOAT_EQ(b.faces[4].dist, 0.8f) << "the -y face";
        ExpectVec(b.faces[4].normal, QEVector(0, 1, 0));
        EXPECT_NEAR(b.faces[4].planeDist, 0.5f, 1e-5f);
        ExpectVec(b.faces[4].pos, QEVector(0.2f, -0.5f, 0.1f));
    }
    // Sliding parallel to a floor: no feature moves toward its plane.
    {
        NEED_COUNTERS();
        Loaded m({T(QEVector(-50, 0, -50), QEVector(50, 0, -50), QEVector(50, 0, 50))}, 100, 4, 100);
        Bests b;
        QECollisionModel_ResetCounters();
        m->SweepBoxTest(Swept(QEVector(0, 0.9f, 0), QEVector(3, 0.9f, 2), QEVector(1, 1, 1)), b.corners, b.edges,
                        b.faces, 0, nullptr);
        EXPECT_EQ(Counters().triTests, 1u);
        for (const QEBestResult& r : b.corners) {
            EXPECT_EQ(r.dist, 1.0f);
        }
        for (const QEBestResult& r : b.edges) {
            EXPECT_EQ(r.dist, 1.0f);
        }
        for (const QEBestResult& r : b.faces) {
            EXPECT_EQ(r.dist, 1.0f);
        }
    }
}

// ----------------------------------------------------------- ellipsoids

QECollisionEllipsoid Ellipsoid(const QEVector3& centre, const QEVector3& radii) {
    Matrix m = Matrix::identity;
    m.SetTranslation(centre);
    QECollisionEllipsoid e;
    e.Init(m, radii);
    return e;
}

TEST(QECollisionModelQuery, EllipsoidsKeepTheirDeepestContact) {
    std::vector<Tri> floorAndWall;
    Floor(&floorAndWall, -4, -4, 4, 4, -0.5f);
    // A wall at x = 0.8 facing -x, 0.2 into the unit sphere.
    floorAndWall.push_back(T(QEVector(0.8f, -3, -3), QEVector(0.8f, 3, -3), QEVector(0.8f, 0, 3)));
    for (int order = 0; order < 2; order++) {
        std::vector<Tri> t = floorAndWall;
        if (order) {
            std::reverse(t.begin(), t.end());
        }
        Loaded m(t, 2, 2, 2);
        QECollisionEllipsoid e[2] = {Ellipsoid(QEVector(0, 0, 0), QEVector(1, 1, 1)),
                                     Ellipsoid(QEVector(-2.5f, 0, -2.5f), QEVector(1, 1, 1))};
        QECollisionResult r[2] = {Fresh(), Fresh()};
        m->EllipsoidsTest(e, 2, QECollisionEllipsoid::GetTotalAABB(e, 2), r);
        ASSERT_EQ(r[0].hit, 1);
        ExpectVec(r[0].normal, QEVector(0, 0.5f, 0)); // the floor's push, not the wall's
        EXPECT_NEAR(r[0].dist, 0.25f, 1e-5f);
        ExpectVec(r[0].pos, QEVector(0, -0.5f, 0));
        ASSERT_EQ(r[1].hit, 1) << "the second ellipsoid meets the floor only";
        ExpectVec(r[1].normal, QEVector(0, 0.5f, 0));
    }
    struct Case {
        const char* what;
        QEVector3 radii;
        Tri tri;
        bool bHit;
        QEVector3 push;
    } cases[] = {
        {"stretched along x, a wall 1.5 away", QEVector(2, 1, 1),
         T(QEVector(1.5f, -3, -3), QEVector(1.5f, 3, -3), QEVector(1.5f, 0, 3)), true, QEVector(-0.5f, 0, 0)},
        {"a plane beyond reach", QEVector(1, 1, 1),
         T(QEVector(-4, -1.5f, -4), QEVector(4, -1.5f, -4), QEVector(4, -1.5f, 4)), false, {}},
        {"the nearest point outside", QEVector(1, 1, 1),
         T(QEVector(0.9f, -0.5f, 0.9f), QEVector(4, -0.5f, 0.9f), QEVector(4, -0.5f, 4)), false, {}},
        {"a sliver", QEVector(1, 1, 1), T(QEVector(-1, -0.5f, 0), QEVector(0, -0.5f, 0), QEVector(1, -0.5f, 0)),
         false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Tri> t = {c.tri, T(QEVector(-5, -5, -5), QEVector(-5, -5, -4.9f), QEVector(-4.9f, -5, -5))};
        Loaded m(t, 2, 2, 2);
        QECollisionEllipsoid e = Ellipsoid(QEVector(0, 0, 0), c.radii);
        QECollisionResult r = Fresh();
        m->EllipsoidsTest(&e, 1, QECollisionEllipsoid::GetTotalAABB(&e, 1), &r);
        EXPECT_EQ(r.hit, c.bHit ? 1 : 0);
        if (c.bHit) {
            ExpectVec(r.normal, c.push);
        } else {
            EXPECT_EQ(r.dist, FLT_MAX);
        }
    }
}

// A triangle without area (the writer warns of it) is touched by no query,
// though its edges and vertices lie well within reach of each shape.
TEST(QECollisionModelQuery, SliversGiveNoContact) {
    const Tri slivers[] = {
        T(QEVector(-1, 0.5f, 0), QEVector(0, 0.5f, 0), QEVector(1, 0.5f, 0)),
        // Slanted, on coordinates no float holds exactly.
        T(QEVector(-0.3f, 0.1f, -0.2f), QEVector(0.3f, 0.3f, 0.1f), QEVector(0.9f, 0.5f, 0.4f)),
    };
    for (const Tri& sliver : slivers) {
        SCOPED_TRACE(&sliver == slivers ? "along x" : "slanted");
        std::vector<Tri> t = {sliver, T(QEVector(-5, -5, -5), QEVector(-5, -5, -4.9f), QEVector(-4.9f, -5, -5))};
        std::vector<u8> bytes;
        std::string error;
        std::vector<std::string> warnings;
        ASSERT_TRUE(Cgr_Write(Soup(t, 2, 2, 2), &bytes, &error, &warnings)) << error;
        EXPECT_EQ(warnings.size(), 1u) << "the writer warns of the sliver alone";
        Loaded m(bytes);
        QECollisionResult slots[2] = {Fresh(), Fresh()};
        EXPECT_EQ(m->SphereTest(Ray(QEVector(0, 0, 0), QEVector(0, 0, 0), 1.0f), slots, 2), 0);
        QECollisionResult r = Fresh();
        EXPECT_FALSE(m->SweepSphereTest(Ray(QEVector(0, -2, 0), QEVector(0, 2, 0), 1.0f), &r));
        EXPECT_FALSE(m->RayTest(Ray(QEVector(0, 0, 0), QEVector(0, 1, 0)), &r));
        EXPECT_FALSE(m->RayTest(Ray(QEVector(0.3f, 0.3f, -9), QEVector(0.3f, 0.3f, 9)), &r));
        EXPECT_EQ(m->BoxTest(Box(QEVector(0.1f, 0.3f, 0.1f), 0.5f, QEVector(1.5f, 1, 1.5f)), slots, 2), 0);
        // Down over it, its vertices and edges met by the bottom face and
        // the box's edges.
        Bests b;
        m->SweepBoxTest(Swept(QEVector(0.1f, 3, 0.1f), QEVector(0.1f, 0, 0.1f), QEVector(1, 1, 1)), b.corners,
                        b.edges, b.faces, 0, nullptr);
        for (const QEBestResult* part : {b.corners, b.edges, b.faces}) {
            const int n = part == b.corners ? 8 : (part == b.edges ? 12 : 6);
            for (int i = 0; i < n; i++) {
                EXPECT_EQ(part[i].dist, 1.0f) << i;
            }
        }
        QECollisionEllipsoid e = Ellipsoid(QEVector(0, 0.2f, 0), QEVector(1.5f, 1, 1));
        r = Fresh();
        m->EllipsoidsTest(&e, 1, QECollisionEllipsoid::GetTotalAABB(&e, 1), &r);
        EXPECT_EQ(r.hit, 0);
        r = Fresh();
        EXPECT_FALSE(m->GetGroundPoint(Ray(QEVector(0, 2, 0), QEVector(0, -2, 0)), &r, nullptr));
    }
}

// ---------------------------------------------------------------- ground

TEST(QECollisionModelQuery, GroundIsTheFirstUpFacingTriangleOfTheColumn) {
    std::vector<Tri> t;
    Floor(&t, 0, 0, 8, 8, 0);
    Floor(&t, 0, 0, 4, 4, 10, 1); // a shelf in a higher layer
    // Upside down over [4, 8] x [0, 4]: never ground.
    t.push_back(T(QEVector(4, 5, 0), QEVector(8, 5, 4), QEVector(8, 5, 0)));
    Loaded m(t, 4, 4, 4);
    struct Case {
        const char* what;
        QEVector3 start;
        float depth;
        bool bFound;
        float y;
        u32 flags;
    } cases[] = {
        {"over both floors", QEVector(1, 20, 1), 30, true, 10, 1},
        {"under the shelf", QEVector(1, 5, 1), 30, true, 0, 1},
        {"under the downward triangle", QEVector(7, 8, 1), 20, true, 0, 1},
        {"past the floor's edge", QEVector(8.001f, 5, 1), 20, false, 0, 0},
        {"on the floor's outer edge", QEVector(8, 5, 1), 20, true, 0, 1},
        {"on the floor's corner", QEVector(8, 5, 8), 20, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QECollisionResult r = Fresh();
        const QECollisionRay ray = Ray(c.start, c.start - QEVector(0, c.depth, 0));
        ASSERT_EQ(m->GetGroundPoint(ray, &r, nullptr), c.bFound);
        if (c.bFound) {
            ExpectVec(r.pos, QEVector(c.start.x, c.y, c.start.z));
            EXPECT_NEAR(r.dist, (c.start.y - c.y) / c.depth, 1e-6f);
            EXPECT_GT(r.normal.y, 0.0f);
            EXPECT_EQ(r.collisionFlags, c.y == 10 ? 2u : 1u);
        }
    }
    // The shelf's material ignored: the floor below it.
    QECollisionResult r = Fresh();
    ASSERT_TRUE(m->GetGroundPoint(Ray(QEVector(1, 20, 1), QEVector(1, -10, 1), 0, 2u), &r, nullptr));
    EXPECT_EQ(r.pos.y, 0.0f);
    // A vertical wall is never ground.
    Loaded wall({T(QEVector(0, 0, 0), QEVector(0, 4, 0), QEVector(0, 0, 4))}, 4, 4, 4);
    EXPECT_FALSE(wall->GetGroundPoint(Ray(QEVector(0, 8, 1), QEVector(0, -8, 1)), &r, nullptr));
}

TEST(QECollisionModelQuery, GroundBelowTheRaysEndIsFoundInAVisitedCell) {
    // Sloping from y = 6 at x = 0 to y = -4 at x = 10: under x = 8 the
    // surface is at -2, below the ray's end at 5.
    Loaded m({T(QEVector(0, 6, 0), QEVector(10, -4, 0), QEVector(10, -4, 10))}, 20, 20, 20);
    QECollisionResult r = Fresh();
    ASSERT_TRUE(m->GetGroundPoint(Ray(QEVector(8, 10, 1), QEVector(8, 5, 1)), &r, nullptr));
    EXPECT_NEAR(r.dist, 2.4f, 1e-5f);
    EXPECT_NEAR(r.pos.y, -2.0f, 1e-5f);

    // A flat floor's grid is one layer whose cell reaches above the floor:
    // a ray from above the model's top that ends in that layer searches it,
    // one that ends above the layer searches nothing.
    std::vector<Tri> t;
    Floor(&t, 0, 0, 8, 8, 0);
    Loaded floor(t, 2, 2, 2);
    struct Case {
        const char* what;
        float from, to;
        bool bFound;
    } cases[] = {
        {"ends just above the floor", 0.9f, 0.002f, true},
        {"ends on it", 0.9f, 0.0f, true},
        {"ends above the layer", 5.0f, 2.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r = Fresh();
        ASSERT_EQ(floor->GetGroundPoint(Ray(QEVector(3, c.from, 5), QEVector(3, c.to, 5)), &r, nullptr), c.bFound);
        if (c.bFound) {
            EXPECT_NEAR(r.pos.y, 0.0f, 1e-6f);
            EXPECT_NEAR(r.dist, c.from / (c.from - c.to), 1e-5f);
        }
    }
}

TEST(QECollisionModelQuery, GroundInABlockWhoseMaxLiesBelowItsMinStaysInItsGrid) {
    // A damaged header: the x bound's max 124 below its min. A ray past the
    // max (but left of the min) once made a negative column and read
    // outside the cell table; it finds no ground, and one over the floor
    // still finds it.
    std::vector<Tri> t;
    Floor(&t, 0, 0, 8, 8, 0);
    std::vector<u8> bytes = Bytes(Soup(t, 2, 2, 2));
    const int kMinX = 4 * 8, kMaxX = 4 * 12; // the header's bound words, big-endian
    auto readF32 = [&](int at) {
        u32 bits = 0;
        for (int i = 0; i < 4; i++) {
            bits = bits << 8 | bytes[at + i];
        }
        float f;
        memcpy(&f, &bits, 4);
        return f;
    };
    const float minX = readF32(kMinX), maxX = minX - 124.0f;
    u32 maxBits;
    memcpy(&maxBits, &maxX, 4);
    for (int i = 0; i < 4; i++) {
        bytes[kMaxX + i] = (u8)(maxBits >> (24 - 8 * i));
    }
    Loaded m(bytes);
    ASSERT_NE(m.m, nullptr);
    QECollisionResult r = Fresh();
    EXPECT_FALSE(m->GetGroundPoint(Ray(QEVector(minX - 15.5f, 5, 5), QEVector(minX - 15.5f, -5, 5)), &r, nullptr));
    r = Fresh();
    EXPECT_TRUE(m->GetGroundPoint(Ray(QEVector(minX + 3, 5, 5), QEVector(minX + 3, -5, 5)), &r, nullptr));
}

TEST(QECollisionModelQuery, SeamsAndSharedVerticesHaveGround) {
    // A fan of six triangles around an off-grid centre, and a floor square
    // split along a slanted diagonal: points on the shared edges and at the
    // shared vertex, ground on exactly the right height.
    const QEVector3 c = QEVector(3.3f, 1.7f, 2.9f);
    std::vector<Tri> t;
    for (int i = 0; i < 6; i++) {
        const float a0 = 1.0471976f * (float)i, a1 = 1.0471976f * (float)(i + 1);
        const QEVector3 p0 = c + QEVector(2.3f * cosf(a0), 0.1f * (float)(i % 2), 2.3f * sinf(a0));
        const QEVector3 p1 = c + QEVector(2.3f * cosf(a1), 0.1f * (float)((i + 1) % 2), 2.3f * sinf(a1));
        // (C - B) x (B - A) up: the centre, then the earlier rim point.
        t.push_back(T(c, p0, p1));
    }
    Loaded fan(t, 1.3f, 1, 1.3f);
    QECollisionResult r = Fresh();
    ASSERT_TRUE(fan->GetGroundPoint(Ray(c + QEVector(0, 3, 0), c - QEVector(0, 3, 0)), &r, nullptr));
    EXPECT_NEAR(r.pos.y, c.y, 1e-5f);
    int found = 0, tried = 0;
    for (int i = 0; i < 6; i++) {
        const float a = 1.0471976f * (float)i;
        const QEVector3 rim = c + QEVector(2.3f * cosf(a), 0.1f * (float)(i % 2), 2.3f * sinf(a));
        for (float s = 0.05f; s < 1.0f; s += 0.0731f) {
            const QEVector3 p = c + (rim - c) * s;
            tried++;
            r = Fresh();
            if (fan->GetGroundPoint(Ray(p + QEVector(0, 3, 0), p - QEVector(0, 3, 0)), &r, nullptr)) {
                found++;
                EXPECT_NEAR(r.pos.y, p.y, 1e-4f);
            }
        }
    }
    EXPECT_EQ(found, tried) << "every point along a shared edge has ground";

    std::vector<Tri> square;
    Floor(&square, 0, 0, 3, 7, 2);
    Loaded tile(square, 2, 1, 2);
    for (float s = 0.0f; s <= 1.0f; s += 0.0625f) {
        const QEVector3 p = QEVector(3 * s, 5, 7 * s);
        r = Fresh();
        EXPECT_TRUE(tile->GetGroundPoint(Ray(p, p - QEVector(0, 4, 0)), &r, nullptr)) << s;
        EXPECT_NEAR(r.pos.y, 2.0f, 1e-6f);
    }

    // Unit tiles on unit cells: every whole coordinate is a vertex shared
    // by up to six triangles and a cell corner, every half one on a seam.
    std::vector<Tri> tiles;
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            Floor(&tiles, (float)i, (float)j, (float)(i + 1), (float)(j + 1), 1.0f);
        }
    }
    Loaded grid(tiles, 1, 1, 1);
    for (int i = 0; i <= 8; i++) {
        for (int j = 0; j <= 8; j++) {
            if (i % 2 && j % 2) {
                continue; // inside a tile
            }
            const QEVector3 p = QEVector(0.5f * (float)i, 3, 0.5f * (float)j);
            r = Fresh();
            EXPECT_TRUE(grid->GetGroundPoint(Ray(p, p - QEVector(0, 3, 0)), &r, nullptr)) << p.x << ", " << p.z;
            EXPECT_EQ(r.pos.y, 1.0f);
            EXPECT_FLOAT_EQ(r.dist, 2.0f / 3.0f);
        }
    }
}

TEST(QECollisionModelQuery, TheGroundHintAnswersWithoutAWalk) {
    std::vector<Tri> t;
    Floor(&t, 0, 0, 8, 8, 0);
    for (Tri& f : t) {
        const uint8_t red[4] = {255, 0, 0, 255};
        memcpy(f.colour, red, 4);
    }
    Loaded m(t, 4, 4, 4);
    QECollisionGroundHint hint;
    QECollisionResult r = Fresh();
    const QEVector3 p = QEVector(5, 3, 2); // over the first triangle (x >= z)
    ASSERT_TRUE(m->GetGroundPoint(Ray(p, p - QEVector(0, 4, 0)), &r, &hint));
    ASSERT_NE(hint.pVertexIndex, nullptr);
    EXPECT_EQ(hint.pGridData, m->pData);
    EXPECT_EQ(hint.triIndex, r.triIndex);

    QECollisionModel_ResetCounters();
    const QEVector3 q = QEVector(6, 2, 1);
    QECollisionResult h = Fresh();
    ASSERT_TRUE(hint.Update(Ray(q, q - QEVector(0, 4, 0)), &h, 0));
    if (kQECollisionCounters) {
        EXPECT_EQ(Counters().cellsVisited, 0u);
        EXPECT_EQ(Counters().recordsScanned, 0u);
    }
    ExpectVec(h.pos, QEVector(6, 0, 1));
    EXPECT_FLOAT_EQ(h.dist, 0.5f);
    EXPECT_EQ(h.triIndex, r.triIndex);
    EXPECT_EQ(h.color.x, 0.0f) << "no colour asked";
    EXPECT_EQ(h.color.w, 1.0f);
    ASSERT_TRUE(hint.Update(Ray(q, q - QEVector(0, 4, 0)), &h, QECOLLISION_GROUND_OPTION_COLOR));
    EXPECT_FLOAT_EQ(h.color.x, 1.0f);
    EXPECT_FLOAT_EQ(h.color.y, 0.0f);
    EXPECT_FLOAT_EQ(h.color.w, 1.0f);
    // Past the diagonal the hinted triangle is left: the search finds the
    // other one and refills the hint.
    const QEVector3 off = QEVector(1, 2, 6);
    EXPECT_FALSE(hint.Update(Ray(off, off - QEVector(0, 4, 0)), &h, 0));
    ASSERT_TRUE(m->GetGroundPoint(Ray(off, off - QEVector(0, 4, 0)), &r, &hint));
    EXPECT_TRUE(hint.Update(Ray(off, off - QEVector(0, 4, 0)), &h, 0));

    // A copied hint carries its generation; an unload makes both stale (the
    // freed block is never read: the sanitizer builds would see it).
    QECollisionGroundHint copy;
    copy.Set(&hint);
    m->UnLoad();
    EXPECT_FALSE(hint.Update(Ray(off, off - QEVector(0, 4, 0)), &h, 0));
    EXPECT_FALSE(copy.Update(Ray(off, off - QEVector(0, 4, 0)), &h, 0));
    EXPECT_TRUE(IsInitRecord(h)) << "the result is cleared";
}

TEST(QECollisionModelQuery, HintedAndUnhintedGroundAgreeAtEveryDepth) {
    std::vector<Tri> t;
    Floor(&t, 0, 0, 8, 8, 0);
    for (float cellY : {20.0f, 2.0f}) { // the floor's cell visited by every ray, or only by deep ones
        SCOPED_TRACE(cellY);
        std::vector<Tri> withTop = t;
        withTop.push_back(T(QEVector(0, 12, 0), QEVector(0.1f, 12, 0), QEVector(0, 12, 0.1f)));
        Loaded m(withTop, 4, cellY, 4);
        const QEVector3 p = QEVector(3, 5, 2);
        QECollisionGroundHint hint;
        QECollisionResult r = Fresh();
        ASSERT_TRUE(m->GetGroundPoint(Ray(p, p - QEVector(0, 6, 0)), &r, &hint));
        for (float depth : {1.0f, 4.0f, 4.99f, 5.0f, 6.0f, 12.0f}) {
            SCOPED_TRACE(depth);
            const QECollisionRay ray = Ray(p, p - QEVector(0, depth, 0));
            QECollisionResult plain = Fresh();
            const bool bPlain = m->GetGroundPoint(ray, &plain, nullptr);
            QECollisionResult hinted = Fresh();
            QECollisionGroundHint h = hint;
            const bool bByHint = h.Update(ray, &hinted, 0);
            const bool bHinted = bByHint || m->GetGroundPoint(ray, &hinted, &h);
            EXPECT_EQ(bByHint, depth >= 5.0f) << "the hint answers within the depth only";
            ASSERT_EQ(bHinted, bPlain);
            if (bPlain) {
                EXPECT_EQ(hinted.pos.y, plain.pos.y);
                EXPECT_EQ(hinted.dist, plain.dist);
                EXPECT_EQ(hinted.triIndex, plain.triIndex);
            }
        }
    }
}

// ------------------------------------------------------- reload and hash

// A noisy terrain of 16 x 16 quads over [0, 64]^2 with a few boxes on it.
CgrSoup Terrain() {
    std::vector<Tri> t;
    auto height = [](int i, int j) { return 2.0f * sinf(0.7f * (float)i) * cosf(0.4f * (float)j) + 0.1f * (float)((i * 7 + j * 13) % 5); };
    for (int i = 0; i < 16; i++) {
        for (int j = 0; j < 16; j++) {
            const QEVector3 a = QEVector(4.0f * i, height(i, j), 4.0f * j);
            const QEVector3 b = QEVector(4.0f * (i + 1), height(i + 1, j), 4.0f * j);
            const QEVector3 c = QEVector(4.0f * (i + 1), height(i + 1, j + 1), 4.0f * (j + 1));
            const QEVector3 d = QEVector(4.0f * i, height(i, j + 1), 4.0f * (j + 1));
            t.push_back(T(a, b, c, (i + j) % 3));
            t.push_back(T(a, c, d, (i + j) % 3));
        }
    }
    for (int k = 0; k < 6; k++) {
        const float x = 8.0f + 9.0f * k, z = 10.0f + 7.0f * (k % 3), h = 3.0f + k;
        std::vector<Tri> top;
        Floor(&top, x, z, x + 3, z + 3, h, 1);
        t.insert(t.end(), top.begin(), top.end());
        t.push_back(T(QEVector(x, 0, z), QEVector(x, h, z), QEVector(x + 3, 0, z), 2)); // a wall
    }
    return Soup(t, 4, 4, 4);
}

u64 Mix(u64 h, const void* p, size_t n) {
    const u8* b = (const u8*)p;
    for (size_t i = 0; i < n; i++) {
        h = (h ^ b[i]) * 1099511628211ull;
    }
    return h;
}

u64 MixResult(u64 h, bool b, const QECollisionResult& r) {
    h = Mix(h, &b, 1);
    h = Mix(h, &r.pos, 12);
    h = Mix(h, &r.normal, 16);
    h = Mix(h, &r.dist, 4);
    h = Mix(h, &r.triIndex, 4);
    return Mix(h, &r.collisionFlags, 4);
}

// 200 mixed queries from a fixed generator: their answers hashed.
u64 MixedQueries(QECollisionModel* m) {
    u32 s = 99;
    auto next = [&](float lo, float hi) {
        s = s * 1664525u + 1013904223u;
        return lo + (hi - lo) * (float)(s >> 8) / 16777216.0f;
    };
    u64 h = 14695981039346656037ull;
    for (int i = 0; i < 200; i++) {
        const QEVector3 a = QEVector(next(-4, 68), next(-2, 12), next(-4, 68));
        const QEVector3 b = a + QEVector(next(-8, 8), next(-10, 2), next(-8, 8));
        const u32 mask = (i % 7 == 0) ? 2u : 0u;
        QECollisionResult r = Fresh();
        switch (i % 7) {
        case 0:
        case 1:
            h = MixResult(h, m->RayTest(Ray(a, b, 0, mask), &r), r);
            break;
        case 2:
            h = MixResult(h, m->SweepSphereTest(Ray(a, b, next(0.3f, 2), mask), &r), r);
            break;
        case 3: {
            QECollisionResult slots[4] = {Fresh(), Fresh(), Fresh(), Fresh()};
            const int n = m->SphereTest(Ray(a, a, next(0.5f, 4)), slots, 4);
            h = Mix(h, &n, 4);
            for (int k = 0; k < n; k++) {
                h = MixResult(h, true, slots[k]);
            }
            break;
        }
        case 4: {
            QECollisionResult slots[4] = {Fresh(), Fresh(), Fresh(), Fresh()};
            const int n = m->BoxTest(Box(a, next(0, 3), QEVector(next(0.5f, 3), next(0.5f, 3), next(0.5f, 3))), slots,
                                     4);
            h = Mix(h, &n, 4);
            for (int k = 0; k < n; k++) {
                h = MixResult(h, true, slots[k]);
            }
            Bests bb;
            m->SweepBoxTest(Swept(a, b, QEVector(1, 1, 1)), bb.corners, bb.edges, bb.faces, 0, nullptr);
            for (const QEBestResult& x : bb.corners) {
                h = Mix(h, &x.dist, 4);
            }
            for (const QEBestResult& x : bb.edges) {
                h = Mix(h, &x.dist, 4);
            }
            for (const QEBestResult& x : bb.faces) {
                h = Mix(h, &x.dist, 4);
            }
            break;
        }
        case 5: {
            QECollisionEllipsoid e = Ellipsoid(a, QEVector(next(0.5f, 2), next(0.5f, 2), next(0.5f, 2)));
            m->EllipsoidsTest(&e, 1, QECollisionEllipsoid::GetTotalAABB(&e, 1), &r);
            h = MixResult(h, r.hit != 0, r);
            break;
        }
        default:
            h = MixResult(h, m->GetGroundPoint(Ray(a, a - QEVector(0, next(1, 20), 0)), &r, nullptr), r);
            break;
        }
    }
    return h;
}

// The walk's byte tests and neighbour bits lose nothing: its nearest hit is
// the nearest over every record of the file, for rays and swept spheres.
TEST(QECollisionModelQuery, TheWalkFindsWhatEveryRecordWouldGive) {
    Loaded m(Bytes(Terrain()));
    u32 s = 5;
    auto next = [&](float lo, float hi) {
        s = s * 1664525u + 1013904223u;
        return lo + (hi - lo) * (float)(s >> 8) / 16777216.0f;
    };
    int hits = 0;
    for (int i = 0; i < 300; i++) {
        const QEVector3 a = QEVector(next(-4, 68), next(-2, 12), next(-4, 68));
        const QEVector3 b = a + QEVector(next(-20, 20), next(-12, 4), next(-20, 20));
        const QECollisionRay ray = Ray(a, b, i % 2 ? next(0.2f, 2) : 0.0f);
        const QECollisionTriTest test = i % 2 ? SweepTestTri : RayTestTri;
        float best = FLT_MAX;
        for (u32 k = 0; k < m->GetRecordCount(); k++) {
            QEVector3 v[3];
            ASSERT_TRUE(m->GetVerts(k, v));
            QECollisionResult r = Fresh();
            if (test(m.m, ray, 0, v, &r) && r.dist < best) {
                best = r.dist;
            }
        }
        QECollisionResult r = Fresh();
        const bool bHit = m->IterateGrid(ray, &r, test);
        ASSERT_EQ(bHit, best != FLT_MAX) << i;
        if (bHit) {
            EXPECT_EQ(r.dist, best) << i;
            hits++;
        }
    }
    EXPECT_GT(hits, 100);
}

// A caller's own test through IterateGrid: every record of the visited
// cells that the stop byte leaves, in walk order, whether or not its box
// meets the query's box.
int gSeenTris = 0;
float gSeenX[8];

bool CountTri(QECollisionModel*, const QECollisionRay&, int, QEVector3* v, QECollisionResult* r) {
    if (gSeenTris < 8) {
        gSeenX[gSeenTris] = v[0].x;
    }
    gSeenTris++;
    r->dist = 0.5f;
    return true;
}

TEST(QECollisionModelQuery, ACallersTestSeesEveryRecordOfTheVisitedCells) {
    // One cell (8 units, the geometry spans 4): a floor square under the
    // ray and one beside it, both at y 0.
    std::vector<Tri> t;
    Floor(&t, 0, 0, 1, 1, 0);
    Floor(&t, 3, 3, 4, 4, 0);
    Loaded m(t, 8, 8, 8);
    const QECollisionRay ray = Ray(QEVector(0.3f, 3, 0.6f), QEVector(0.3f, -1, 0.6f));
    gSeenTris = 0;
    QECollisionResult r = Fresh();
    ASSERT_TRUE(m->IterateGrid(ray, &r, CountTri));
    ASSERT_EQ(gSeenTris, 4) << "the square beside the ray too";
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(gSeenX[i], i < 2 ? 0.0f : 3.0f) << "records in their stored order";
    }
    // The built-in ray test answers as before: the square under the ray.
    r = Fresh();
    ASSERT_TRUE(m->RayTest(ray, &r));
    EXPECT_NEAR(r.pos.y, 0.0f, 1e-6f);
    EXPECT_EQ(HitVertex(m.m, r).x, 0.0f);
}

class QECollisionModelReloadTest : public DiscFixture {};

TEST_F(QECollisionModelReloadTest, MixedQueriesAnswerTheSameAfterAReload) {
    const std::vector<u8> bytes = Bytes(Terrain());
    WriteArchive("Data_GC.rkv", {MakeFile("terrain.cgr", bytes)});
    Start();
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
    QECollisionModel* m = QECollisionModel::Create("terrain", nullptr);
    ASSERT_NE(m, nullptr);
    const u64 first = MixedQueries(m);
    EXPECT_EQ(MixedQueries(m), first) << "queries leave no state";
    m->UnLoad();
    ASSERT_EQ(m->ReLoad("terrain"), 1);
    EXPECT_EQ(MixedQueries(m), first);
    Loaded other(bytes);
    EXPECT_EQ(MixedQueries(other.m), first) << "another load of the same file";
    // The table meets something of every kind (a hash of misses would prove little).
    QECollisionResult r = Fresh();
    EXPECT_TRUE(m->RayTest(Ray(QEVector(30.5f, 20, 29.3f), QEVector(30.5f, -20, 29.3f)), &r));
    m->Deinit();
    delete m;
}

} // namespace
