// An oriented box: the unit cube centred on the origin carried by a
// local-to-world matrix whose X, Y and Z rows are the box's full edge
// vectors and whose translation row is its centre. Trigger, camera, spawn
// and water regions test points against it.
//
// The world Y range comes from two opposite corners, which is exact for
// boxes turned about Y alone (the ones levels place).
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "engine/render/model/BoundingVolume.h"

class PXVolume {
public:
    void Init(Matrix& localToWorldMatrix) { UpdateMatrix(localToWorldMatrix); }
    void Deinit() {}
    // Takes the placement, its inverse and the Y range.
    void UpdateMatrix(Matrix& localToWorldMatrix);

    // p strictly inside the Y range and inside the box (faces included);
    // *top (may be null) gets maxY when it is.
    bool IsWithin(const QEVector3& p, float* top) const;
    // The same over the box's X and Z alone (no Y test).
    bool IsWithinXZ(const QEVector3& p, float* top) const;
    QEVector3 GetCenterPos() const;
    // From the centre to a face along X, Y and Z.
    float GetWidth() const { return 0.5f * localToWorld.XAxis3()->Magnitude(); }
    float GetHeight() const { return 0.5f * localToWorld.YAxis3()->Magnitude(); }
    float GetDepth() const { return 0.5f * localToWorld.ZAxis3()->Magnitude(); }
    Matrix GetLTW() const { return localToWorld; }

    // The unit box, min (-0.5, -0.5, -0.5) and size (1, 1, 1).
    static const BoundingVolume boundingVolume;

    Matrix worldToUnit;
    Matrix localToWorld;
    float minY;
    float maxY;
};
