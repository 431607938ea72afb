/*
 * Checks the ray, sphere, triangle, box axis and circle tests against tables of named cases whose
 * answers can be worked out by hand. Where a function reports through pointers, the outputs are
 * first filled with marker values, so a miss must leave them unchanged and a hit must replace
 * them. The box axis tests share one slab between y = 0 and y = 2, described by a centre, an axis
 * and an extent. Many cases sit right on a limit, because whether a boundary counts as a hit
 * differs from function to function.
 */
#include "engine/core/math/QEIntersect.h"

#include <gtest/gtest.h>

namespace {

// Lies outside the range of every expected t and depth, so an output that was written by mistake
// cannot pass for an untouched one.
const float kUntouched = 123.0f;
const QEVector3 kUntouchedVec = {-7, -7, -7, 0};

// Compares x, y and z; the fourth component is not looked at.
void ExpectVec(const QEVector3& v, const QEVector3& want, float tol) {
    EXPECT_NEAR(v.x, want.x, tol);
    EXPECT_NEAR(v.y, want.y, tol);
    EXPECT_NEAR(v.z, want.z, tol);
}

// The hit parameter t is a fraction of d, not a distance: from x = -5 with d = 10 the surface at x
// = -1 is reached at 4 / 10 = 0.4. A start inside counts as a hit at 0 when moving toward the
// centre and as a miss when moving away. Reaching the surface exactly at t = 1 is a miss.
TEST(QEIntersectTest, RaySphere) {
    struct {
        const char* name;
        QEVector3 a, d;
        bool hit;
        float t;
    } const cases[] = {
        // Unit sphere at the origin.
        {"enters from outside", QEVector(-5, 0, 0), QEVector(10, 0, 0), true, 0.4f},
        {"inside toward centre", QEVector(0.5f, 0, 0), QEVector(-1, 0, 0), true, 0.0f},
        {"inside moving away", QEVector(0.5f, 0, 0), QEVector(1, 0, 0), false, 0},
        {"reaches exactly at t = 1", QEVector(-5, 0, 0), QEVector(4, 0, 0), false, 0},
        {"falls short", QEVector(-5, 0, 0), QEVector(3, 0, 0), false, 0},
        {"misses", QEVector(-5, 2, 0), QEVector(10, 0, 0), false, 0},
        {"moving away from outside", QEVector(5, 0, 0), QEVector(10, 0, 0), false, 0},
        {"zero length outside", QEVector(-5, 0, 0), QEVector(0, 0, 0), false, 0},
        {"zero length at centre", QEVector(0, 0, 0), QEVector(0, 0, 0), false, 0},
        {"too short to count", QEVector(-1.001f, 0, 0), QEVector(0.003f, 0, 0), false, 0},
        {"grazing entry", QEVector(-3, 0.6f, 0), QEVector(6, 0, 0), true, (3.0f - 0.8f) / 6.0f},
    };
    // The "too short to count" ray would cross the surface a third of the way along, so it is its
    // length of 0.003 that makes it a miss. The grazing ray at y = 0.6 meets the sphere at x =
    // -0.8, which gives 2.2 / 6.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        float t = kUntouched;
        EXPECT_EQ(QECollision_RaySphereIntersection(k.a, k.d, QEVector(0, 0, 0), 1.0f, &t), k.hit);
        EXPECT_NEAR(t, k.hit ? k.t : kUntouched, 1e-6f);
    }
    // Off the origin, radius 2.
    float t = kUntouched;
    EXPECT_TRUE(QECollision_RaySphereIntersection(QEVector(10, 10, 0), QEVector(0, -10, 0), QEVector(10, 3, 0), 2.0f,
                                                  &t));
    // The top of the sphere is at y = 3 + 2 = 5, half way down the path from 10 to 0.
    EXPECT_FLOAT_EQ(t, 0.5f);
}

TEST(QEIntersectTest, InsideTriBary) {
    // A triangle in the XZ plane; the heights of the points play no part.
    const QEVector3 tri[3] = {QEVector(0, 0, 0), QEVector(4, 1, 0), QEVector(0, 2, 4)};
    // The opposite winding swaps the two edge weights; the answer has to stay the same for each
    // point.
    const QEVector3 reversed[3] = {tri[0], tri[2], tri[1]};
    struct {
        const char* name;
        QEVector3 p;
        bool inside;
    } const cases[] = {
        {"corner 0", tri[0], false},
        {"corner 1", tri[1], false}, // s = 1 but t = 0
        {"midpoint of edge 1-2", QEVector(2, 0, 2), true},
        {"on edge 0-1", QEVector(2, 0, 0), false},
        {"on edge 0-2", QEVector(0, 0, 2), false},
        {"inside, high up", QEVector(1, 50, 1), true},
        {"beyond edge 1-2", QEVector(2.1f, 0, 2.1f), false},
        {"outside, negative side", QEVector(-1, 0, 1), false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(QECollision_InsideTriBary(k.p, tri, 0, 2), k.inside);
        EXPECT_EQ(QECollision_InsideTriBary(k.p, reversed, 0, 2), k.inside);
    }
    // Other axis pairs: the same triangle seen in the XY plane.
    const QEVector3 xy[3] = {QEVector(0, 0, 9), QEVector(4, 0, 9), QEVector(0, 4, 9)};
    // The last two arguments pick the components to project on: 0 is x, 1 is y and 2 is z.
    EXPECT_TRUE(QECollision_InsideTriBary(QEVector(1, 1, 0), xy, 0, 1));
    // All corners have z = 9, so any pair of axes that includes z flattens this triangle to a
    // line, and nothing is inside.
    EXPECT_FALSE(QECollision_InsideTriBary(QEVector(1, 1, 0), xy, 0, 2));
    EXPECT_FALSE(QECollision_InsideTriBary(QEVector(0, 1, 1), xy, 2, 1));
    // A degenerate triangle contains nothing.
    const QEVector3 line[3] = {QEVector(0, 0, 0), QEVector(2, 0, 2), QEVector(4, 0, 4)};
    EXPECT_FALSE(QECollision_InsideTriBary(QEVector(2, 0, 2), line, 0, 2));
    EXPECT_FALSE(QECollision_InsideTriBary(QEVector(1, 0, 1.5f), line, 0, 2));
}

// A box axis along +Y centred at y = 1 with extent [-1, 1]: face planes at 0
// (lo) and 2 (hi).
const QEVector3 kN = {0, 1, 0, 0};
// The x and z parts are there to show that they play no part: along kN the centre projects to 1.
// The rays below hit at x = 0 as well, since one axis test does not check the bounds of the face.
const QEVector3 kC = {5, 1, -3, 0};

// Only a crossing into the slab counts, with t from 0 up to but not including 1. Going down from y
// = 3 to -1, the face at 2 is met after 1 of 4 units, so t = 0.25. A start inside is no hit, and
// the order of lo and hi does not matter.
TEST(QEIntersectTest, RayBoxAxis) {
    struct {
        const char* name;
        QEVector3 a, b;
        float lo, hi;
        bool hit;
        float t;
        QEVector3 point;
    } const cases[] = {
        {"down through the hi face", QEVector(0, 3, 0), QEVector(0, -1, 0), -1, 1, true, 0.25f, QEVector(0, 2, 0)},
        {"up through the lo face", QEVector(1, -1, 0), QEVector(1, 1, 0), -1, 1, true, 0.5f, QEVector(1, 0, 0)},
        {"swapped extent", QEVector(0, 3, 0), QEVector(0, -1, 0), 1, -1, true, 0.25f, QEVector(0, 2, 0)},
        {"starts on the entry plane", QEVector(0, 2, 0), QEVector(0, 1, 0), -1, 1, true, 0.0f, QEVector(0, 2, 0)},
        {"starts inside", QEVector(0, 1, 0), QEVector(0, 3, 0), -1, 1, false, 0, {}},
        {"stops short", QEVector(0, 3, 0), QEVector(0, 2.5f, 0), -1, 1, false, 0, {}},
        {"ends on the plane", QEVector(0, 3, 0), QEVector(0, 2, 0), -1, 1, false, 0, {}},
        {"parallel", QEVector(0, 3, 0), QEVector(4, 3, 0), -1, 1, false, 0, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        QEVector3 point = kUntouchedVec, normal = kUntouchedVec;
        float t = kUntouched;
        bool hit = QECollision_RayBoxAxisTest(k.a, k.b, k.b - k.a, kC, kN, k.lo, k.hi, &point, &t, &normal);
        EXPECT_EQ(hit, k.hit);
        EXPECT_FLOAT_EQ(t, k.hit ? k.t : kUntouched);
        ExpectVec(point, k.hit ? k.point : kUntouchedVec, 1e-6f);
        ExpectVec(normal, kUntouchedVec, 0.0f); // never written
    }
}

// The test looks at the two faces from outside. A centre inside the slab is no hit, and neither is
// one exactly a radius away from a face. On a hit, point is the centre dropped onto the face and
// normal points away from the slab.
TEST(QEIntersectTest, SphereBoxAxis) {
    const QEVector3 up = kN, down = -kN;
    struct {
        const char* name;
        QEVector3 p;
        float r, lo, hi;
        bool hit;
        // The distance from the centre to the face as a share of the radius, so it is 0 on the
        // face and grows outward: 0.25 above with a radius of 0.5 gives 0.5.
        float depth;
        QEVector3 point, normal;
    } const cases[] = {
        {"centre on the top plane", QEVector(1, 2, 1), 0.5f, -1, 1, true, 0.0f, QEVector(1, 2, 1), up},
        {"above the top, reaching in", QEVector(1, 2.25f, 1), 0.5f, -1, 1, true, 0.5f, QEVector(1, 2, 1), up},
        {"below the bottom, reaching in", QEVector(1, -0.25f, 1), 0.5f, -1, 1, true, 0.5f, QEVector(1, 0, 1), down},
        {"just out of reach", QEVector(1, 2.5f, 1), 0.5f, -1, 1, false, 0, {}, {}},
        {"centre inside the slab", QEVector(1, 1, 1), 0.5f, -1, 1, false, 0, {}, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        QEVector3 point = kUntouchedVec, normal = kUntouchedVec;
        float depth = kUntouched;
        EXPECT_EQ(QECollision_SphereBoxAxisTest(k.p, k.r, kC, kN, k.lo, k.hi, &point, &depth, &normal), k.hit);
        EXPECT_FLOAT_EQ(depth, k.hit ? k.depth : kUntouched);
        ExpectVec(point, k.hit ? k.point : kUntouchedVec, 1e-6f);
        ExpectVec(normal, k.hit ? k.normal : kUntouchedVec, 0.0f);
    }
}

TEST(QEIntersectTest, SweepBoxAxisTestsTheStartThenTheFirstTouch) {
    struct {
        const char* name;
        QEVector3 a, b;
        bool hit;
        // Has two meanings: the depth from the sphere test when the start already reaches in,
        // otherwise the fraction of the path at the first touch.
        float t;
        // On the face when the start reaches in, but the position of the sphere's centre when the
        // touch comes along the path.
        QEVector3 point;
        // Just the start case fills in the normal; a touch found along the path leaves the
        // caller's value alone, so callers need one of their own.
        bool normalWritten;
        QEVector3 normal;
    } const cases[] = {
        // The sphere at the start reaches through the top: the sphere
        // test's answer (depth 0.25 of 0.5).
        {"start reaches in", QEVector(0, 2.25f, 0), QEVector(0, 5, 0), true, 0.5f, QEVector(0, 2, 0), true, kN},
        // From 5 down to 2.25: the surface (centre - 0.5) meets y = 2 when
        // the centre is at 2.5, at (4.5 - 2) / 2.75 of the way.
        {"surface meets the top", QEVector(0, 5, 0), QEVector(0, 2.25f, 0), true, 2.5f / 2.75f, QEVector(0, 2.5f, 0),
         false, {}},
        // Upward from -3 to 1: the surface meets y = 0 at 2.5 / 4.
        {"surface meets the bottom", QEVector(0, -3, 0), QEVector(0, 1, 0), true, 0.625f, QEVector(0, -0.5f, 0), false,
         {}},
        // The end point reaches through, yet the first touch is at exactly 1.
        {"touch exactly at the end", QEVector(0, 5, 0), QEVector(0, 2.5f, 0), false, 0, {}, false, {}},
        {"starts inside the slab", QEVector(0, 1, 0), QEVector(0, 3, 0), false, 0, {}, false, {}},
        {"moving along the face", QEVector(0, 3, 0), QEVector(4, 3, 0), false, 0, {}, false, {}},
        {"moving away", QEVector(0, 9, 0), QEVector(0, 10, 0), false, 0, {}, false, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        QEVector3 point = kUntouchedVec, normal = kUntouchedVec;
        float t = kUntouched;
        bool hit = QECollision_SweepBoxAxisTest(k.a, k.b, k.b - k.a, 0.5f, kC, kN, -1, 1, &point, &t, &normal);
        EXPECT_EQ(hit, k.hit);
        EXPECT_NEAR(t, k.hit ? k.t : kUntouched, 1e-6f);
        ExpectVec(point, k.hit ? k.point : kUntouchedVec, 1e-5f);
        ExpectVec(normal, k.normalWritten ? k.normal : kUntouchedVec, 0.0f);
    }
}

// Works in the XZ plane on a line that runs forward from p with no end, so a circle 100 units
// ahead is still hit. One behind the start is missed, unless the start lies within it, where the
// direction no longer matters. Touching the rim counts, as with the centre 1.0 to the side and a
// radius of 1.
TEST(QEIntersectTest, Line2DToCircle) {
    const QEVector3 east = {1, 0, 0, 0};
    struct {
        const char* name;
        QEVector3 p, dir, centre;
        float radius;
        bool hit;
    } const cases[] = {
        {"start inside", QEVector(0, 0, 0), east, QEVector(0.5f, 0, 0.5f), 1.0f, true},
        {"start inside, facing away", QEVector(0, 0, 0), -east, QEVector(0.5f, 0, 0), 1.0f, true},
        {"100 units ahead", QEVector(0, 0, 0), east, QEVector(100, 0, 0.5f), 1.0f, true},
        {"behind", QEVector(0, 0, 0), east, QEVector(-5, 0, 0), 1.0f, false},
        {"passes beside", QEVector(0, 0, 0), east, QEVector(10, 0, 1.5f), 1.0f, false},
        {"tangent", QEVector(0, 0, 0), east, QEVector(10, 0, 1.0f), 1.0f, true},
        {"heights ignored", QEVector(0, -50, 0), east, QEVector(10, 80, 0), 1.0f, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(Line2DToCircleIntersect(k.p, k.dir, k.centre, k.radius), k.hit);
    }
}

} // namespace
