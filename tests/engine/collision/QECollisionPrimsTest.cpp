// The primitive tests: rays and sweeps against spheres and planes, spheres
// against polygons (faces, edges, vertices, slivers), swept spheres against
// edges, rays against turned boxes, and vertex colours.
#include "engine/collision/QECollisionPrims.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

#include "engine/render/model/BoundingVolume.h"

namespace {

void ExpectVec(const QEVector3& v, const QEVector3& want, float tol = 1e-5f) {
    EXPECT_NEAR(v.x, want.x, tol);
    EXPECT_NEAR(v.y, want.y, tol);
    EXPECT_NEAR(v.z, want.z, tol);
}

QECollisionRay Ray(const QEVector3& a, const QEVector3& b, float r) {
    QECollisionRay ray;
    ray.Init(a, b, r, 0);
    return ray;
}

QECollisionResult Fresh(float dist = FLT_MAX) {
    QECollisionResult r;
    r.Init();
    r.dist = dist;
    return r;
}

// A floor triangle at y = 0, facing up as the model files order it
// ((C - B) x (B - A) has y > 0).
QEVector3 gFloor[3] = {{0, 0, 0, 0}, {0, 0, 4, 0}, {4, 0, 0, 0}};

TEST(QECollisionPrims, RaysAndSweepsMeetSpheres) {
    struct {
        const char* name;
        QEVector3 a, b;
        float rayRadius;
        bool hit;
        float t;
    } const cases[] = {
        {"thin ray in", QEVector(-5, 0, 0), QEVector(5, 0, 0), 0, true, 0.4f},
        {"sphere of 1 swept in", QEVector(-5, 0, 0), QEVector(5, 0, 0), 1, true, 0.3f},
        {"inside, moving in", QEVector(0.5f, 0, 0), QEVector(-1, 0, 0), 0, true, 0},
        {"inside, moving away", QEVector(0.5f, 0, 0), QEVector(2, 0, 0), 0, false, 0},
        {"start equals end, inside", QEVector(0.2f, 0, 0), QEVector(0.2f, 0, 0), 0.5f, false, 0},
        {"touching at t = 1", QEVector(-5, 0, 0), QEVector(-1, 0, 0), 0, false, 0},
        {"passing beside", QEVector(-5, 2.5f, 0), QEVector(5, 2.5f, 0), 1, false, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        QECollisionResult r = Fresh(0.1f); // not consulted
        EXPECT_EQ(QECollision_RayToSphere(Ray(k.a, k.b, k.rayRadius), QEVector(0, 0, 0), 1.0f, &r), k.hit);
        if (k.hit) {
            EXPECT_NEAR(r.dist, k.t, 1e-6f);
        }
    }
    // The contact lies on the target's surface, the normal between centres.
    QECollisionResult r = Fresh();
    ASSERT_TRUE(QECollision_RayToSphere(Ray(QEVector(-5, 0, 0), QEVector(5, 0, 0), 1), QEVector(0, 0, 0), 1, &r));
    ExpectVec(r.pos, QEVector(-1, 0, 0));
    ExpectVec(r.normal, QEVector(-2, 0, 0));
}

TEST(QECollisionPrims, SpheresSweepOntoPlanes) {
    const QEVector3 up = QEVector(0, 1, 0), o = QEVector(0, 0, 0);
    QECollisionResult r = Fresh(1.0f);
    ASSERT_TRUE(SweepToPlane(QEVector(3, 0.5f, 1), QEVector(3, -9, 1), 1, up, o, &r)) << "already reaching";
    EXPECT_EQ(r.dist, 0.0f);
    ExpectVec(r.pos, QEVector(3, 0, 1));
    ExpectVec(r.normal, up);
    r = Fresh(1.0f);
    ASSERT_TRUE(SweepToPlane(QEVector(0, 2, 0), QEVector(0, -2, 0), 1, up, o, &r));
    EXPECT_FLOAT_EQ(r.dist, 0.25f);
    ExpectVec(r.pos, o);
    ExpectVec(r.normal, up);
    // From below the normal faces down; beyond dist, away or parallel: none.
    r = Fresh(1.0f);
    ASSERT_TRUE(SweepToPlane(QEVector(0, -2, 0), QEVector(0, 2, 0), 1, up, o, &r));
    ExpectVec(r.normal, QEVector(0, -1, 0));
    r = Fresh(0.2f);
    EXPECT_FALSE(SweepToPlane(QEVector(0, 2, 0), QEVector(0, -2, 0), 1, up, o, &r));
    EXPECT_FALSE(SweepToPlane(QEVector(0, 2, 0), QEVector(0, 5, 0), 1, up, o, &r));
    EXPECT_FALSE(SweepToPlane(QEVector(0, 0.5f, 0), QEVector(0, 5, 0), 1, up, o, &r)) << "reaching, moving away";
    EXPECT_FALSE(SweepToPlane(QEVector(0, 2, 0), QEVector(5, 2, 0), 1, up, o, &r));
}

TEST(QECollisionPrims, AStillSphereTouchesTheNearestPartOfAPolygon) {
    struct {
        const char* name;
        QEVector3 centre;
        bool hit;
        float dist;
        QEVector3 pos;
    } const cases[] = {
        {"above the middle", QEVector(1, 0.5f, 1), true, 0.25f, QEVector(1, 0, 1)},
        {"below the middle", QEVector(1, -0.5f, 1), true, 0.25f, QEVector(1, 0, 1)},
        {"beside edge A-C", QEVector(2, 0.3f, -0.4f), true, 0.25f, QEVector(2, 0, 0)},
        {"off vertex C", QEVector(4.6f, 0, -0.8f), true, 1.0f, QEVector(4, 0, 0)},
        {"out of reach", QEVector(1, 1.5f, 1), false, 0, {}},
        {"beyond edge B-C", QEVector(3, 0, 3), false, 0, {}},
    };
    for (int direction = 0; direction < 2; direction++) {
        for (const auto& k : cases) {
            SCOPED_TRACE(k.name);
            QECollisionResult r = Fresh();
            EXPECT_EQ(QECollision_SphereTest(Ray(k.centre, k.centre, 1), gFloor, &r, 3, (QECollisionDirection)direction),
                      k.hit);
            EXPECT_EQ(r.hit, k.hit ? 1 : 0);
            if (k.hit) {
                EXPECT_NEAR(r.dist, k.dist, 1e-5f);
                ExpectVec(r.pos, k.pos);
                ExpectVec(r.normal, Normalise(k.centre - k.pos));
            }
        }
    }
    // A polygon of four: outside its corner the nearest point is that
    // corner (both edges clamp to it).
    QECollisionResult r = Fresh();
    const QEVector3 square[4] = {QEVector(0, 0, 0), QEVector(0, 0, 2), QEVector(2, 0, 2), QEVector(2, 0, 0)};
    QEVector3 quad[4] = {square[0], square[1], square[2], square[3]};
    const QEVector3 off = QEVector(3, 0, 3);
    ASSERT_TRUE(QECollision_SphereTest(Ray(off, off, 1.5f), quad, &r, 4, QECOLLISION_DIRECTION_REVERSED));
    ExpectVec(r.pos, QEVector(2, 0, 2));
    // A sliver has no plane: no contact at all, however close.
    QEVector3 sliver[3] = {QEVector(0, 3, 0), QEVector(2, 3, 0), QEVector(4, 3, 0)};
    const QEVector3 centre = QEVector(2, 2.5f, 0);
    r = Fresh();
    EXPECT_FALSE(QECollision_SphereTest(Ray(centre, centre, 1), sliver, &r, 3, QECOLLISION_DIRECTION_REVERSED));
    EXPECT_EQ(r.dist, FLT_MAX);
    r = Fresh(1.0f);
    EXPECT_FALSE(QECollision_SweepSphereTest(Ray(centre, QEVector(2, 4, 0), 1), sliver, &r, 3,
                                             QECOLLISION_DIRECTION_REVERSED));
}

TEST(QECollisionPrims, ASweptSphereMeetsTheFaceThenEdgesThenVertices) {
    struct {
        const char* name;
        QEVector3 a, b;
        bool hit;
        float t;
        QEVector3 pos;
    } const cases[] = {
        {"down onto the face", QEVector(1, 3, 1), QEVector(1, -1, 1), true, 0.5f, QEVector(1, 0, 1)},
        {"starting within reach", QEVector(1, 0.5f, 1), QEVector(2, -5, 1), true, 0, QEVector(1, 0, 1)},
        {"parallel within reach, foot inside", QEVector(1, 0.5f, 1), QEVector(1.5f, 0.5f, 1), true, 0,
         QEVector(1, 0, 1)},
        {"parallel within reach, onto edge A-C", QEVector(2, 0.5f, -3), QEVector(2, 0.5f, 1), true,
         (3 - 0.8660254f) / 4, QEVector(2, 0, 0)},
        {"down beside edge B-C", QEVector(3, 3, 3), QEVector(3, -3, 3), false, 0, {}},
        {"down onto vertex C", QEVector(4.6f, 3, -0.8f), QEVector(4.6f, -3, -0.8f), true, (3.0f) / 6,
         QEVector(4, 0, 0)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        QECollisionResult r = Fresh(1.0f);
        EXPECT_EQ(QECollision_SweepSphereTest(Ray(k.a, k.b, 1), gFloor, &r, 3, QECOLLISION_DIRECTION_REVERSED), k.hit);
        if (k.hit) {
            EXPECT_NEAR(r.dist, k.t, 1e-5f);
            ExpectVec(r.pos, k.pos, 1e-4f);
        }
    }
    // Parallel beyond reach: rejected by the plane sweep alone, the record
    // untouched (an edge test would have written hit).
    QECollisionResult r = Fresh(1.0f);
    r.hit = 7;
    EXPECT_FALSE(QECollision_SweepSphereTest(Ray(QEVector(-3, 1.5f, 1), QEVector(9, 1.5f, 1), 1), gFloor, &r, 3,
                                             QECOLLISION_DIRECTION_REVERSED));
    EXPECT_EQ(r.hit, 7);
    EXPECT_EQ(r.dist, 1.0f);

    // An edge: parallel misses; beyond its ends misses but reports where.
    float edgeT = -9;
    r = Fresh(1.0f);
    EXPECT_FALSE(QECollision_SweepSphereToEdge(Ray(QEVector(0, 0.5f, 0), QEVector(0, 0.5f, 9), 1), gFloor[0],
                                               gFloor[1], &r, &edgeT));
    EXPECT_EQ(edgeT, -9);
    EXPECT_FALSE(QECollision_SweepSphereToEdge(Ray(QEVector(0, 3, 6), QEVector(0, -3, 6), 1), gFloor[0], gFloor[1],
                                               &r, &edgeT));
    EXPECT_NEAR(edgeT, 1.5f, 1e-5f);
    ASSERT_TRUE(QECollision_SweepSphereToEdge(Ray(QEVector(0, 3, 2), QEVector(0, -3, 2), 1), gFloor[0], gFloor[1],
                                              &r, &edgeT));
    EXPECT_NEAR(edgeT, 0.5f, 1e-5f);
    EXPECT_NEAR(r.dist, 2.0f / 6, 1e-5f);
    ExpectVec(r.pos, QEVector(0, 0, 2));
    ExpectVec(r.normal, QEVector(0, 1, 0), 1e-4f);
}

TEST(QECollisionPrims, RaysEnterBoxesInTheBoxSpace) {
    BoundingVolume unit;
    unit.min = QEVector(-0.5f, -0.5f, -0.5f);
    unit.size = QEVector(1, 1, 1);
    Matrix m;
    m.SetIdentity();
    m.SetTranslation(QEVector(10, 0, 0));
    QECollisionResult r = Fresh();
    ASSERT_TRUE(QECollision_RayBoxTest(Ray(QEVector(0, 0, 0), QEVector(20, 0, 0), 0), &m, &unit, &r));
    EXPECT_EQ(r.hit, 1);
    ExpectVec(r.pos, QEVector(9.5f, 0, 0));
    EXPECT_NEAR(r.dist, 9.5f / 20, 1e-6f);
    ExpectVec(r.normal, QEVector(1, 0, 0)); // row 0 as it stands
    EXPECT_FALSE(QECollision_RayBoxTest(Ray(QEVector(0, 0.5f, 0), QEVector(20, 0.5f, 0), 0), &m, &unit, nullptr))
        << "grazing the top face";
    EXPECT_TRUE(QECollision_RayBoxTest(Ray(QEVector(0, 0, 0), QEVector(20, 0, 0), 0), &m, &unit, nullptr));

    // Turned 90 degrees about Y and stretched along its own x: the box spans
    // z -1..1 (its x) and x 9.5..10.5 (its z) in the world. A ray down the
    // world's z axis enters its x face at z = -1.
    Matrix t;
    t.SetIdentity();
    t.SetRotationYaw(1.57079633f);
    t.SetTranslation(QEVector(10, 0, 0));
    BoundingVolume longX;
    longX.min = QEVector(-1, -0.5f, -0.5f);
    longX.size = QEVector(2, 1, 1);
    r = Fresh();
    ASSERT_TRUE(QECollision_RayBoxTest(Ray(QEVector(10.2f, 0, -5), QEVector(10.2f, 0, 5), 0), &t, &longX, &r));
    // In box space the entry lies on the face x = -1 (row 0 is world +z).
    Matrix inverse;
    inverse.Inverse(&t);
    ExpectVec(ApplyMatrix(r.pos, &inverse), QEVector(-1, 0, -0.2f), 1e-4f);
    EXPECT_NEAR(r.pos.z, -1.0f, 1e-4f);
    EXPECT_NEAR(r.pos.x, 10.2f, 1e-4f);
    EXPECT_NEAR(r.dist, 0.4f, 1e-5f);
    EXPECT_FALSE(QECollision_RayBoxTest(Ray(QEVector(10.8f, 0, -5), QEVector(10.8f, 0, 5), 0), &t, &longX, nullptr))
        << "beside the turned box, inside the unturned one";

    // A still sphere reaching in across a face.
    r = Fresh();
    ASSERT_TRUE(QECollision_RayBoxTest(Ray(QEVector(10, 0.8f, 0), QEVector(10, 0.8f, 0), 0.5f), &m, &unit, &r));
    ExpectVec(r.normal, QEVector(0, 1, 0));
}

TEST(QECollisionPrims, ColoursComeFromTheVertexBytes) {
    QEVector3 tri[3] = {gFloor[0], gFloor[1], gFloor[2]};
    const u8 bytes[3][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 0}};
    for (int i = 0; i < 3; i++) {
        memcpy(&tri[i].w, bytes[i], 4);
    }
    QEVector4 c[3];
    QECollision_GetVertexColorFromPoly(tri, c);
    EXPECT_EQ(c[0].x, 1.0f);
    EXPECT_EQ(c[1].y, 1.0f);
    EXPECT_EQ(c[2].w, 0.0f);
    // At a vertex, its colour; on an edge, between its ends; at the
    // centroid, a third of each; outside, within the three's range.
    QEVector4 at = GetInterpolatedColorFromPoly(tri[1], tri);
    EXPECT_NEAR(at.y, 1.0f, 1e-5f);
    at = InterpolateVertexColor(QEVector(0, 0, 2), tri, c);
    EXPECT_NEAR(at.x, 0.5f, 1e-5f);
    EXPECT_NEAR(at.y, 0.5f, 1e-5f);
    at = InterpolateVertexColor(QEVector(4.0f / 3, 0, 4.0f / 3), tri, c);
    EXPECT_NEAR(at.x, 1.0f / 3, 1e-5f);
    EXPECT_NEAR(at.z, 1.0f / 3, 1e-5f);
    for (const QEVector3& p : {QEVector(9, 0, 9), QEVector(-5, 0, -1), QEVector(2, 7, -8)}) {
        at = InterpolateVertexColor(p, tri, c);
        for (float v : {at.x, at.y, at.z, at.w}) {
            EXPECT_GE(v, -1e-6f);
            EXPECT_LE(v, 1.0f + 1e-6f);
        }
        EXPECT_NEAR(at.x + at.y + at.z, 1.0f, 1e-5f);
    }
    // Equal colours are that colour everywhere.
    const QEVector4 grey[3] = {{0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}};
    EXPECT_NEAR(InterpolateVertexColor(QEVector(30, 0, -2), tri, grey).x, 0.5f, 1e-6f);
}

} // namespace
