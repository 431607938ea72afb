// Hermite splines: the mixers, tangents, lengths, sampling, smoothing,
// merged ends and speed regulation.
#include "framework/PXSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Checks Hermite splines against values that can be worked out by hand: straight lines,
// right-angled bends and a closed square. Nodes are added in order, and tangents and segment
// lengths follow from them; Smooth, MergeEnds and RegulateSpeed then rework these before positions
// are sampled. PXSpline spreads its parameter evenly over the segments, while PXUniformSpline
// takes a fraction of the total length. Both need Deinit after Init, which the Uniform helper does
// for the splines it wraps.
void ExpectNear3(const QEVector3& a, const QEVector3& b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

// A uniform spline through points, owning its nodes for the test's length.
struct Uniform {
    PXUniformSpline s;
    // Sizes the node array to the points given plus extra, so each AddNode in the loop has room
    // and must succeed.
    Uniform(std::vector<QEVector3> points, bool bUnit = true, int extra = 0) {
        s.Init((int)points.size() + extra, bUnit);
        for (const QEVector3& p : points) {
            EXPECT_TRUE(s.AddNode(p));
        }
    }
    ~Uniform() { s.Deinit(); }
};

TEST(PXSpline, MixersGiveEndPointsTangentsAndCurvature) {
    // The tangents share no direction with the line between the points, so a mixer that swapped or
    // dropped a weight would miss the expected values.
    const QEVector3 P0 = V(1, 2, 3), T0 = V(4, -1, 0), P1 = V(-2, 5, 1), T1 = V(0, 3, -2);
    ExpectNear3(PXSpline_GetMeasure(P0, T0, P1, T1, 0.0f, &PXSpline_PositionMixer), P0, 1e-6f, "start");
    ExpectNear3(PXSpline_GetMeasure(P0, T0, P1, T1, 1.0f, &PXSpline_PositionMixer), P1, 1e-5f, "end");
    ExpectNear3(PXSpline_GetMeasure(P0, T0, P1, T1, 0.0f, &PXSpline_VelocityMixer), T0, 1e-6f, "start tangent");
    ExpectNear3(PXSpline_GetMeasure(P0, T0, P1, T1, 1.0f, &PXSpline_VelocityMixer), T1, 1e-5f, "end tangent");
    // Against the Hermite basis and its derivatives at a middle u.
    const float u = 0.3f, u2 = u * u, u3 = u2 * u;
    // At u = 0.3 the four weights are 0.784, 0.147, 0.216 and -0.063, and the two for the points
    // add up to 1. The velocity and acceleration lines are the first and second derivatives of
    // these weights.
    const QEVector3 pos = P0 * (2 * u3 - 3 * u2 + 1) + T0 * (u3 - 2 * u2 + u) + P1 * (-2 * u3 + 3 * u2) + T1 * (u3 - u2);
    const QEVector3 vel = P0 * (6 * u2 - 6 * u) + T0 * (3 * u2 - 4 * u + 1) + P1 * (-6 * u2 + 6 * u) + T1 * (3 * u2 - 2 * u);
    const QEVector3 acc = P0 * (12 * u - 6) + T0 * (6 * u - 4) + P1 * (-12 * u + 6) + T1 * (6 * u - 2);
    ExpectNear3(PXSpline_GetMeasure(P0, T0, P1, T1, u, &PXSpline_PositionMixer), pos, 1e-5f, "position");
    ExpectNear3(PXSpline_GetMeasure(P0, T0, P1, T1, u, &PXSpline_VelocityMixer), vel, 1e-5f, "velocity");
    ExpectNear3(PXSpline_GetMeasure(P0, T0, P1, T1, u, &PXSpline_AccelerationMixer), acc, 1e-5f, "acceleration");
}

TEST(PXSpline, ParameterSplineTangentsPositionsAndSmoothing) {
    PXSpline s;
    s.Init(3, false);
    EXPECT_TRUE(s.AddNode(V(0, 0, 0)));
    EXPECT_TRUE(s.AddNode(V(1, 0, 0)));
    EXPECT_TRUE(s.AddNode(V(2, 0, 0)));
    // The array holds three nodes, so a fourth is refused and the count stays at 3.
    EXPECT_FALSE(s.AddNode(V(3, 0, 0))) << "full";
    EXPECT_EQ(s.numNodes, 3);
    for (int i = 0; i < 3; i++) {
        ExpectNear3(s.nodes[i].GetVelocity(), V(1, 0, 0), 0.0f, "tangent " + std::to_string(i));
    }
    // Three nodes make two segments, so t 0.5 is exactly the middle node and t 0.25 is halfway
    // along the first segment. In the same way t -0.5 lies one whole segment before the start, and
    // t 1.5 one beyond the end.
    ExpectNear3(s.GetPosition(0.5f), V(1, 0, 0), 1e-6f, "t 0.5");
    ExpectNear3(s.GetPosition(0.25f), V(0.5f, 0, 0), 1e-6f, "t 0.25");
    ExpectNear3(s.GetPosition(1.0f), V(2, 0, 0), 1e-6f, "t 1");
    ExpectNear3(s.GetPosition(-0.5f), V(-1, 0, 0), 1e-5f, "before the start: the first segment extrapolated");
    ExpectNear3(s.GetPosition(1.5f), V(3, 0, 0), 1e-5f, "beyond the end");
    s.Smooth();
    for (int i = 0; i < 3; i++) {
        ExpectNear3(s.nodes[i].GetVelocity(), V(1, 0, 0), 1e-6f, "a straight line stays smooth");
    }
    s.Deinit();
    EXPECT_EQ(s.nodes, nullptr);
    EXPECT_EQ(s.maxNodes, 0);

    // Chord tangents on a bend: lengths follow the chords.
    PXSpline c;
    // The chords are 4 and 2 long, so the middle tangent has length (4 + 2) / 2 = 3, and each end
    // tangent takes the length of its one chord.
    c.Init(3, true);
    c.AddNode(V(0, 0, 0));
    c.AddNode(V(4, 0, 0));
    c.AddNode(V(4, 2, 0));
    EXPECT_NEAR(c.nodes[1].GetVelocity().Magnitude(), 3.0f, 1e-5f) << "(|a| + |b|) / 2";
    EXPECT_NEAR(c.nodes[2].GetVelocity().Magnitude(), 2.0f, 1e-5f);
    EXPECT_NEAR(c.nodes[0].GetVelocity().Magnitude(), 4.0f, 1e-5f);
    c.Smooth();
    EXPECT_NEAR(c.nodes[1].GetVelocity().Magnitude(), 3.0f, 1e-5f) << "interior rescaled after smoothing";
    c.Deinit();
}

TEST(PXSpline, UniformLengthsAndPositions) {
    // A node's distance is the length of the segment that starts there: 3 along X, then 4 along Y,
    // 7 in total.
    Uniform u({V(0, 0, 0), V(3, 0, 0), V(3, 4, 0)});
    EXPECT_FLOAT_EQ(u.s.nodes[0].GetDistance(), 3.0f);
    EXPECT_FLOAT_EQ(u.s.nodes[1].GetDistance(), 4.0f);
    EXPECT_FLOAT_EQ(u.s.totalLength, 7.0f);
    ExpectNear3(u.s.GetPosition(3.0f / 7.0f), V(3, 0, 0), 1e-5f, "f 3/7 is the corner");
    ExpectNear3(u.s.GetPosition(0.0f), V(0, 0, 0), 1e-6f, "start");
    ExpectNear3(u.s.GetPosition(1.0f), V(3, 4, 0), 1e-5f, "end");
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR(u.s.nodes[i].GetVelocity().Magnitude(), 1.0f, 1e-5f) << "unit tangents " << i;
    }
    // The velocity per unit of distance starts along the first chord.
    ExpectNear3(u.s.GetVelocity(0.0f), u.s.nodes[0].GetVelocity(), 1e-5f, "velocity at the start");
    // f 0.5 is 3.5 units along, just past the corner at 3, where the path is still bending into
    // the Y direction.
    EXPECT_GT(u.s.GetAcceleration(0.5f).y, 0.0f) << "curving toward the second chord";

    Uniform one({V(2, 5, 7)});
    // A lone node has no segment, so the total is 0. Its own distance reads 1, and the inverse
    // handed back is 1 as well, which keeps a caller that scales by it finite.
    EXPECT_EQ(one.s.totalLength, 0.0f);
    EXPECT_EQ(one.s.nodes[0].GetDistance(), 1.0f);
    ExpectNear3(one.s.GetPosition(0.5f), V(2, 5, 7), 0.0f, "a lone node");
    float inv = 0.0f;
    one.s.GetMeasure(0.0f, &PXSpline_PositionMixer, &inv);
    EXPECT_EQ(inv, 1.0f);

    // Two equal points give a segment of no length, which never divides.
    Uniform flat({V(0, 0, 0), V(0, 0, 0), V(5, 0, 0)});
    EXPECT_EQ(flat.s.nodes[0].GetDistance(), 0.0f);
    // f 0 falls on the segment without length, where dividing by its distance would give values
    // that are not finite.
    const QEVector3 p = flat.s.GetPosition(0.0f);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    ExpectNear3(flat.s.GetPosition(1.0f), V(5, 0, 0), 1e-5f, "end of the real segment");
}

// The fast sampler keeps the current segment, its end and a matrix between calls, and moves on
// when f passes that end. It is meant for a rising f, so the loop goes upward and compares it with
// GetPosition at 1001 points.
TEST(PXSpline, FastForwardSamplingVisitsTheSamePoints) {
    Uniform u({V(0, 0, 0), V(10, 2, 0), V(12, 8, 5), V(4, 9, 12), V(0, 0, 20)});
    // Smoothing comes first because it changes the tangents, and the regulated lengths depend on
    // them.
    u.s.Smooth();
    u.s.RegulateSpeed();
    Matrix cache;
    int segment = 0;
    // An end of 0 marks the cache as not yet filled, so the first call sets up the matrix and the
    // segment itself.
    float segmentEnd = 0.0f;
    for (int i = 0; i <= 1000; i++) {
        const float f = (float)i / 1000.0f;
        ExpectNear3(u.s.GetNextPositionFast(f, &cache, &segment, &segmentEnd), u.s.GetPosition(f), 2e-4f,
                    "f " + std::to_string(f));
    }
    // Five nodes make four segments, so the last index is 3.
    EXPECT_EQ(segment, 3) << "ends on the last segment";
    // Restarting (segment end 0) from the middle finds its segment.
    segmentEnd = 0.0f;
    // segment still holds 3 from the loop, so the answer is right only if the search starts again
    // from the front.
    ExpectNear3(u.s.GetNextPositionFast(0.6f, &cache, &segment, &segmentEnd), u.s.GetPosition(0.6f), 2e-4f,
                "restart");
}

TEST(PXSpline, MergeEndsSmoothAndRegulateSpeed) {
    // MergeEnds refuses a spline whose ends lie apart, and one with fewer than three nodes even if
    // its ends meet.
    Uniform open({V(0, 0, 0), V(10, 0, 0), V(10, 0, 10)});
    EXPECT_FALSE(open.s.MergeEnds()) << "first and last differ";
    Uniform two({V(0, 0, 0), V(0, 0, 0)});
    EXPECT_FALSE(two.s.MergeEnds()) << "fewer than three";

    Uniform ring({V(0, 0, 0), V(10, 0, 0), V(10, 0, 10), V(0, 0, 10), V(0, 0, 0)});
    // Kept to show that merging changes the tangents at the seam and not those in between.
    const QEVector3 before = ring.s.nodes[2].GetVelocity();
    ASSERT_TRUE(ring.s.MergeEnds());
    ExpectNear3(ring.s.nodes[0].GetVelocity(), ring.s.nodes[4].GetVelocity(), 0.0f, "one tangent at the seam");
    // The first chord points along +X and the last along -Z; their mean, scaled to length 1, is
    // (h, 0, -h) with h about 0.707.
    const float h = std::sqrt(0.5f);
    ExpectNear3(ring.s.nodes[0].GetVelocity(), V(h, 0, -h), 1e-5f, "the mean of the two end chords");
    EXPECT_EQ(ring.s.nodes[0].GetDistance(), 10.0f) << "distances kept";
    ExpectNear3(ring.s.nodes[2].GetVelocity(), before, 0.0f, "interior untouched");
    // Closed now, so smoothing goes round the seam and keeps it one tangent.
    ring.s.Smooth();
    ExpectNear3(ring.s.nodes[0].GetVelocity(), ring.s.nodes[4].GetVelocity(), 0.0f, "still one tangent");
    for (int i = 0; i < 5; i++) {
        EXPECT_NEAR(ring.s.nodes[i].GetVelocity().Magnitude(), 1.0f, 1e-5f) << i;
    }
    // By symmetry the square's corners point along its diagonals' normals.
    ExpectNear3(ring.s.nodes[1].GetVelocity(), V(h, 0, h), 1e-5f, "corner 1");

    // Straight unit-tangent spline: regulated lengths are the chords.
    Uniform line({V(0, 0, 0), V(2, 0, 0), V(7, 0, 0)});
    line.s.nodes[1].tangent.x = 1.0f; // exact unit tangents along the line
    // With unit tangents along the line, each segment is run at constant speed, so its arc length
    // equals its chord: 2 and 5.
    line.s.RegulateSpeed();
    EXPECT_NEAR(line.s.nodes[0].GetDistance(), 2.0f, 1e-5f);
    EXPECT_NEAR(line.s.nodes[1].GetDistance(), 5.0f, 1e-5f);
    EXPECT_NEAR(line.s.totalLength, 7.0f, 1e-5f);
    // Tangents far from the chord still give a real, positive length.
    line.s.nodes[0].tangent = V(0, 0, 3);
    line.s.nodes[1].tangent = V(0, 0, -3);
    line.s.RegulateSpeed();
    EXPECT_TRUE(std::isfinite(line.s.nodes[0].GetDistance()));
    EXPECT_GT(line.s.nodes[0].GetDistance(), 0.0f);

    // Zero tangents keep the old length.
    Uniform still({V(1, 1, 1), V(1, 1, 1)});
    // Both nodes are at the same point, so the tangents are zero and there is no speed to measure;
    // the distance stays at 0.
    still.s.RegulateSpeed();
    EXPECT_EQ(still.s.nodes[0].GetDistance(), 0.0f);
}

// A programmer's error: asserted, and harmless in a release build.
TEST(PXSpline, TooFewNodesGiveTheZeroVector) {
    // One spline has a single node where two are needed, the other none at all. The two builds
    // differ: with NDEBUG the calls return the zero vector, otherwise the assertion stops the
    // program.
    PXSpline s;
    s.Init(2, false);
    s.AddNode(V(4, 5, 6));
    PXUniformSpline empty;
    empty.Init(2, true);
#ifdef NDEBUG
    ExpectNear3(s.GetPosition(0.5f), V(0, 0, 0), 0.0f, "one node");
    ExpectNear3(empty.GetPosition(0.5f), V(0, 0, 0), 0.0f, "no node");
    s.Deinit();
    // A capacity of 0 leaves nodes null, so both AddNode and GetPosition must cope without an
    // array.
    s.Init(0, false);
    EXPECT_EQ(s.nodes, nullptr);
    EXPECT_FALSE(s.AddNode(V(1, 1, 1))) << "no array to add to";
    ExpectNear3(s.GetPosition(0.0f), V(0, 0, 0), 0.0f, "no array");
#else
    // A death test runs its statement in a child process, so both splines are still usable
    // afterwards.
    EXPECT_DEATH(s.GetPosition(0.5f), "two nodes");
    EXPECT_DEATH(empty.GetPosition(0.5f), "empty");
#endif
    Matrix cache;
    int segment = 0;
    float end = 0.0f;
    // Runs in both builds: the fast sampler returns zero for an empty spline without asserting.
    ExpectNear3(empty.GetNextPositionFast(0.5f, &cache, &segment, &end), V(0, 0, 0), 0.0f, "fast, no node");
    s.Deinit();
    empty.Deinit();
}

// With the caller's array the spline borrows its nodes: Deinit forgets the pointer and leaves the
// memory to its owner.
TEST(PXSpline, CallerMemoryIsNotFreed) {
    PXUniformSpline::uniformSplineData memory[4];
    PXUniformSpline s;
    s.Init(memory, 4, false);
    EXPECT_TRUE(s.bExternalNodes);
    EXPECT_EQ(s.nodes, memory);
    s.AddNode(V(0, 0, 0));
    s.AddNode(V(0, 6, 0));
    EXPECT_FLOAT_EQ(s.totalLength, 6.0f);
    s.Deinit(); // would be a bad free of stack memory
    EXPECT_EQ(s.nodes, nullptr);
    // A capacity of 0 leaves nodes null even though a valid buffer is passed.
    s.Init(memory, 0, false);
    EXPECT_EQ(s.nodes, nullptr);
}

} // namespace
