// Length, times, traversal, accelerations and closest points of uniform
// splines.
#include "game/actors/ToolsSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/PXSpline.h"

namespace {

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

// Owns one spline for the length of a test. Init gets the node count before any node is added, and
// the destructor pairs it with Deinit, so a failed ASSERT that leaves the test early still cleans
// up.
struct Spline {
    Spline(const std::vector<QEVector3>& points, bool bUnit = false) {
        s.Init((int)points.size(), bUnit);
        for (const QEVector3& p : points) {
            s.AddNode(p);
        }
    }
    ~Spline() { s.Deinit(); }
    PXUniformSpline s;
};

TEST(ToolsSpline, LengthIsTheSumOfSampledDistances) {
    Spline line({V(0, 0, 0), V(50, 0, 0), V(100, 0, 0)});
    // The nodes lie on one straight line, so the sampled pieces add up to 100 however coarse the
    // sampling is.
    for (int samples : {4, 10, 100}) {
        EXPECT_NEAR(Tools_GetSplineLength(&line.s, samples), 100.0f, 1e-3f) << samples;
    }
    EXPECT_NEAR(Tools_GetNodeT(line.s, 1), 0.5f, 1e-5f);
    EXPECT_EQ(Tools_GetNodeT(line.s, 0), 0.0f);
}

TEST(ToolsSpline, ClosestTimesAreSampledTimes) {
    Spline line({V(0, 0, 0), V(50, 0, 0), V(100, 0, 0)});
    // Ten samples fall on 0, 0.1 and so on up to 0.9. The point's x of 73 lies nearest the sample
    // at x = 70, and its height of 40 adds the same to every distance, so the answer is 0.7, not
    // 0.73.
    const float t = Tools_GetClosestSplineTime(&line.s, V(73, 40, 0), 10);
    EXPECT_NEAR(t * 10.0f, roundf(t * 10.0f), 1e-4f) << t;
    EXPECT_NEAR(t, 0.7f, 1e-4f);
    EXPECT_NEAR(Tools_GetClosestSplineTime(&line.s, V(200, 0, 0), 10), 0.9f, 1e-4f) << "1.0 is never sampled";
    // Zero samples leave nothing to compare, and -1 reports that, as it lies outside the range of
    // times.
    EXPECT_EQ(Tools_GetClosestSplineTime(&line.s, V(0, 0, 0), 0), -1.0f);
    // XZ ignores the height: the far point above the start is nearest 0.
    EXPECT_NEAR(Tools_GetClosestSplineTimeXZ(&line.s, V(0, 500, 0), 10, 0.0f, 1.0f), 0.0f, 1e-5f);
}

TEST(ToolsSpline, TraversalFindsTheChordAndStopsAtTheEnd) {
    Spline line({V(0, 0, 0), V(50, 0, 0), V(100, 0, 0)});
    EXPECT_NEAR(Tools_TraverseSpline(&line.s, 50.0f, 0.0f, 100), 0.5f, 0.02f);
    // A negative distance walks backwards: 0.75 is x = 75, and 25 back from there is x = 50, time
    // 0.5.
    EXPECT_NEAR(Tools_TraverseSpline(&line.s, -25.0f, 0.75f, 100), 0.5f, 0.02f);
    EXPECT_EQ(Tools_TraverseSpline(&line.s, 0.0f, 0.3f, 100), 0.3f);
    EXPECT_EQ(Tools_TraverseSpline(&line.s, 10.0f, 1.0f, 100), 1.0f);
    // Without wrapping, from 0.95 forward: the end stops the search at the
    // best time before it.
    const float end = Tools_TraverseSpline(&line.s, 50.0f, 0.95f, 100);
    // From x = 95 only 5 of the 50 units remain, so the distance can't be met. The result comes
    // close to the end without being 1.0 itself.
    EXPECT_GT(end, 0.985f);
    EXPECT_LT(end, 1.0f);
}

TEST(ToolsSpline, AClosedSplineAveragesBothSidesAtItsEnds) {
    Spline loop({V(0, 0, 0), V(100, 0, 0), V(100, 0, 100), V(0, 0, 100), V(0, 0, 0)});
    // The first and last points coincide, so the ends can be merged; nodes 0 and 4 are then one
    // place on the loop and must agree.
    ASSERT_TRUE(loop.s.MergeEnds());
    const QEVector3 a0 = Tools_GetNodeAcceleration(loop.s, 0);
    const QEVector3 an = Tools_GetNodeAcceleration(loop.s, 4);
    // Rules out two zero vectors, which would pass the comparisons below without showing anything.
    EXPECT_GT(a0.MagSquared(), 0.0f);
    EXPECT_NEAR(a0.x, an.x, 1e-6f);
    EXPECT_NEAR(a0.z, an.z, 1e-6f);

    // The same square with its last point 1 short of the start and no MergeEnds call, so node 0
    // has no other side to average with.
    Spline open({V(0, 0, 0), V(100, 0, 0), V(100, 0, 100), V(0, 0, 100), V(0, 0, 1)});
    const QEVector3 o0 = Tools_GetNodeAcceleration(open.s, 0);
    EXPECT_GT(fabsf(o0.x - a0.x) + fabsf(o0.z - a0.z), 1e-3f) << "an open end keeps its own side";
    // Along the path the interpolation meets the node values.
    const QEVector3 s1 = Tools_GetSmoothAcceleration(open.s, Tools_GetNodeT(open.s, 1));
    const QEVector3 n1 = Tools_GetNodeAcceleration(open.s, 1);
    EXPECT_NEAR(s1.x, n1.x, 1e-4f);
    EXPECT_NEAR(s1.z, n1.z, 1e-4f);
}

TEST(ToolsSpline, ClosestPointsOnSegmentsAndTheControlPolygon) {
    float t = -1.0f;
    // Both ends of the segment are equal, so there is no length to divide by; t must come back as
    // 0 with the shared point.
    QEVector3 p = PathTools_GetClosestPointOnLine(V(5, 5, 5), V(5, 5, 5), V(0, 0, 0), &t);
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(p.x, 5.0f);
    // The projection lands at 20 / 10 = 2 and is clamped to 1, the segment's end.
    p = PathTools_GetClosestPointOnLine(V(0, 0, 0), V(10, 0, 0), V(20, 3, 0), &t);
    EXPECT_EQ(t, 1.0f);
    EXPECT_EQ(p.x, 10.0f);
    p = PathTools_GetClosestPointOnLine(V(0, 0, 0), V(10, 0, 0), V(4, 3, 0), &t);
    EXPECT_FLOAT_EQ(t, 0.4f);

    Spline l({V(0, 0, 0), V(100, 0, 0), V(100, 0, 100)});
    p = PathTools_GetClosestPointOnSpline(&l.s, V(110, 0, 50), &t);
    EXPECT_NEAR(p.x, 100.0f, 1e-4f);
    EXPECT_NEAR(p.z, 50.0f, 1e-4f);
    // The time is a share of the spline's own node distances, not of the control polygon's
    // straight legs: all of the first node's distance plus half of the second's, because z = 50 is
    // midway along the second leg.
    const float want = (l.s.nodes[0].GetDistance() + 0.5f * l.s.nodes[1].GetDistance()) / l.s.totalLength;
    EXPECT_NEAR(t, want, 1e-5f);
}

} // namespace
