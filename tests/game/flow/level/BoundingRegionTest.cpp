// Ground-plane polygons: the strict rectangle, the crossing count, ties and
// a region that follows a path segment's points.
#include "game/flow/level/BoundingRegion.h"

#include <gtest/gtest.h>

#include "framework/PXPath.h"

namespace {

QEVector3 V(float x, float z) { return {x, 123.0f, z, 0.0f}; }

TEST(BoundingRegion, PointsWithinAConcavePolygon) {
    // A U shape open toward +Z between x 1 and 3.
    QEVector3 pts[] = {V(0, 0), V(4, 0), V(4, 4), V(3, 4), V(3, 1), V(1, 1), V(1, 4), V(0, 4)};
    BoundingRegion r;
    r.Init(pts, 8);
    EXPECT_FLOAT_EQ(r.minX, 0.0f);
    EXPECT_FLOAT_EQ(r.maxZ, 4.0f);
    const struct {
        float x, z;
        bool within;
    } cases[] = {{0.5f, 2, true}, {2, 0.5f, true}, {3.5f, 3, true}, {2, 2, false} /* in the gap */,
                 {0, 2, false} /* on the rectangle's edge, also the polygon's */, {4, 2, false},
                 {2, 0, false}, {5, 2, false}, {-1, -1, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(r.IsPointWithin(V(c.x, c.z)), c.within) << c.x << ", " << c.z;
    }
    EXPECT_EQ(r.GetIntersectCount(V(-1, 2), V(5, 2)), 4);
    EXPECT_EQ(r.GetIntersectCount(V(2, -1), V(2, 0.5f)), 1) << "the closing edge counts too";
    EXPECT_EQ(r.GetIntersectCount(V(0.5f, 5), V(0.5f, 4.5f)), 0);
}

TEST(BoundingRegion, OrientationTiesCountAsClockwise) {
    EXPECT_TRUE(BoundingRegion::IsCounterClockWise(V(0, 0), V(1, 0), V(1, 1)));
    EXPECT_FALSE(BoundingRegion::IsCounterClockWise(V(0, 0), V(1, 0), V(1, -1)));
    EXPECT_FALSE(BoundingRegion::IsCounterClockWise(V(0, 0), V(1, 0), V(2, 0))) << "collinear";
    EXPECT_TRUE(BoundingRegion::LinesIntersect(V(0, 0), V(2, 2), V(0, 2), V(2, 0)));
    EXPECT_FALSE(BoundingRegion::LinesIntersect(V(0, 0), V(1, 1), V(2, 0), V(3, 1)));
    // A segment ending on the other line: one end is a tie, read as clockwise.
    EXPECT_FALSE(BoundingRegion::LinesIntersect(V(0, 0), V(2, 0), V(1, -1), V(1, 0)));
    EXPECT_TRUE(BoundingRegion::LinesIntersect(V(0, 0), V(2, 0), V(1, 0), V(1, 1)));
}

TEST(BoundingRegion, EmptyRegion) {
    BoundingRegion r;
    r.Init((QEVector3*)nullptr, 0);
    EXPECT_FALSE(r.IsPointWithin(V(0, 0)));
    EXPECT_EQ(r.GetPosPtr(0), nullptr);
    EXPECT_FLOAT_EQ(r.GetPos(0).x, 0.0f);
    r.Init((PXPathSegment*)nullptr);
    EXPECT_FALSE(r.IsPointWithin(V(0, 0)));
}

TEST(BoundingRegion, FollowsPathSegmentPointsNotItsRectangle) {
    PXPathPoint points[4] = {{0, 0, 0, 0}, {4, 0, 0, 0}, {4, 0, 4, 0}, {0, 0, 4, 0}};
    PXPathSegment seg;
    seg.pointSize = sizeof(PXPathPoint);
    seg.numPoints = 4;
    seg.points = points;
    BoundingRegion r;
    r.Init(&seg);
    EXPECT_EQ(r.GetCount(), 4);
    EXPECT_TRUE(r.IsPointWithin(V(3, 3)));
    // The far corner moves in: the polygon follows, the rectangle does not.
    points[2] = {2, 0, 2, 0};
    EXPECT_FLOAT_EQ(r.GetPos(2).x, 2.0f);
    EXPECT_FALSE(r.IsPointWithin(V(3, 3)));
    points[2] = {8, 0, 8, 0};
    EXPECT_FALSE(r.IsPointWithin(V(5, 5))) << "outside the old rectangle";
    r.InitBoundaryRect();
    EXPECT_TRUE(r.IsPointWithin(V(5, 5)));
}

} // namespace
