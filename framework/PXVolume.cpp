/*
 * Carries points back through the inverse placement matrix and tests them against a cube centred
 * on the origin, so UpdateMatrix has to run before the tests and GetCenterPos, which read what it
 * stores.
 */
#include "framework/PXVolume.h"

const BoundingVolume PXVolume::boundingVolume = {{-0.5f, -0.5f, -0.5f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.0f}};

namespace {

bool InUnit(float v) { return v >= -0.5f && v <= 0.5f; }

} // namespace

void PXVolume::UpdateMatrix(Matrix& m) {
    localToWorld = m;
    worldToUnit.Inverse(&localToWorld);
    const QEVector3 lo = boundingVolume.min;
    const QEVector3 hi = boundingVolume.min + boundingVolume.size;
    const float y0 = ApplyMatrix(lo, &localToWorld).y;
    const float y1 = ApplyMatrix(hi, &localToWorld).y;
    // A Y edge pointing down swaps the corners: length 4 about height 10, with level X and Z
    // edges, gives y0 = 12 and y1 = 8.
    minY = y0 < y1 ? y0 : y1;
    maxY = y0 < y1 ? y1 : y0;
}

bool PXVolume::IsWithin(const QEVector3& p, float* top) const {
    // Written as a negation so that a NaN height is rejected too, before the matrix work.
    if (!(p.y > minY && p.y < maxY)) {
        return false;
    }
    const QEVector3 u = ApplyMatrix(p, &worldToUnit);
    if (!InUnit(u.x) || !InUnit(u.y) || !InUnit(u.z)) {
        return false;
    }
    if (top) {
        *top = maxY;
    }
    return true;
}

bool PXVolume::IsWithinXZ(const QEVector3& p, float* top) const {
    const QEVector3 u = ApplyMatrix(p, &worldToUnit);
    if (!InUnit(u.x) || !InUnit(u.z)) {
        return false;
    }
    if (top) {
        *top = maxY;
    }
    return true;
}

QEVector3 PXVolume::GetCenterPos() const {
    return ApplyMatrix(boundingVolume.GetCentre(), &localToWorld);
}
