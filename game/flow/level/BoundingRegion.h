// A closed polygon on the ground plane (X and Z; heights are ignored) with a
// point-in-polygon test. Its points come from a path segment (followed as
// they move) or from an array; the last point joins back to the first.
#pragma once

#include "engine/core/math/QEVector.h"

class PXPathSegment;

class BoundingRegion {
public:
    // Both set the points up and compute the bounding rectangle.
    void Init(PXPathSegment* segment);
    void Init(QEVector3* points, int count);
    // The rectangle over the current points; empty (min +FLT_MAX, max
    // -FLT_MAX) without points.
    void InitBoundaryRect();

    // Strictly inside the rectangle.
    bool IsPointInBoundaryRect(const QEVector3& p) const;
    // Odd number of edges crossed toward +X (inside the rectangle only).
    bool IsPointWithin(const QEVector3& p) const;
    // Edges of the closed polygon that the segment a-b crosses.
    int GetIntersectCount(const QEVector3& a, const QEVector3& b) const;

    static bool LinesIntersect(const QEVector3& a, const QEVector3& b, const QEVector3& c, const QEVector3& d);
    // Ties (collinear points) count as clockwise.
    static bool IsCounterClockWise(const QEVector3& a, const QEVector3& b, const QEVector3& c);

    // Point i, or (0, 0, 0) without points.
    QEVector3 GetPos(int i) const;
    // Null when the region has neither segment nor array.
    QEVector3* GetPosPtr(int i) const;
    int GetCount() const { return count; }

    PXPathSegment* pSegment;
    QEVector3* pPoints;
    int count;
    float minX, maxX, minZ, maxZ;
};
