/*
 * Tests points against a closed polygon on the X-Z plane, first with a bounding rectangle and then
 * by counting edge crossings. Init computes the rectangle once while GetPos reads the points
 * afresh, so after points move InitBoundaryRect has to run again before the tests match them.
 */
#include "game/flow/level/BoundingRegion.h"

#include <cfloat>

#include "framework/PXPath.h"

void BoundingRegion::Init(PXPathSegment* segment) {
    pSegment = segment;
    pPoints = nullptr;
    count = segment ? segment->GetNumPoints() : 0;
    InitBoundaryRect();
}

void BoundingRegion::Init(QEVector3* points, int pointCount) {
    pSegment = nullptr;
    pPoints = points;
    count = points && pointCount > 0 ? pointCount : 0;
    InitBoundaryRect();
}

void BoundingRegion::InitBoundaryRect() {
    minX = minZ = FLT_MAX;
    maxX = maxZ = -FLT_MAX;
    for (int i = 0; i < count; i++) {
        QEVector3 p = GetPos(i);
        minX = p.x < minX ? p.x : minX;
        maxX = p.x > maxX ? p.x : maxX;
        minZ = p.z < minZ ? p.z : minZ;
        maxZ = p.z > maxZ ? p.z : maxZ;
    }
}

bool BoundingRegion::IsPointInBoundaryRect(const QEVector3& p) const {
    return minX < p.x && p.x < maxX && minZ < p.z && p.z < maxZ;
}

bool BoundingRegion::IsPointWithin(const QEVector3& p) const {
    if (!IsPointInBoundaryRect(p)) {
        return false;
    }
    // The ray runs level toward +X. For the square (0,0), (10,0), (10,10), (0,10) and p = (5,5) it
    // crosses just the edge at x = 10, so the count is 1 and p is inside.
    QEVector3 far = {FLT_MAX, 0.0f, p.z, 0.0f};
    return (GetIntersectCount(p, far) & 1) != 0;
}

int BoundingRegion::GetIntersectCount(const QEVector3& a, const QEVector3& b) const {
    if (count < 2) {
        return 0;
    }
    int crossed = 0;
    for (int i = 0; i < count; i++) {
        QEVector3 c = GetPos(i);
        QEVector3 d = GetPos(i + 1 < count ? i + 1 : 0);
        crossed += LinesIntersect(a, b, c, d) ? 1 : 0;
    }
    return crossed;
}

bool BoundingRegion::LinesIntersect(const QEVector3& a, const QEVector3& b, const QEVector3& c,
                                    const QEVector3& d) {
    return IsCounterClockWise(a, b, d) != IsCounterClockWise(a, b, c) &&
           IsCounterClockWise(c, d, b) != IsCounterClockWise(c, d, a);
}

bool BoundingRegion::IsCounterClockWise(const QEVector3& a, const QEVector3& b, const QEVector3& c) {
    // A corner exactly level with the ray gives 0 > 0, false, the same as a corner below it. An
    // outline that passes through the ray at that corner is therefore counted once, and the parity
    // holds.
    return (b.x - a.x) * (c.z - a.z) > (b.z - a.z) * (c.x - a.x);
}

QEVector3 BoundingRegion::GetPos(int i) const {
    QEVector3* p = GetPosPtr(i);
    return p ? *p : QEVector3{0.0f, 0.0f, 0.0f, 0.0f};
}

QEVector3* BoundingRegion::GetPosPtr(int i) const {
    if (pSegment) {
        // A path point is laid out as a vector (x, y, z, w).
        return reinterpret_cast<QEVector3*>(pSegment->GetPoint(i));
    }
    return pPoints ? &pPoints[i] : nullptr;
}
