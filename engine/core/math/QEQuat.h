// Unit-quaternion rotations, for code that composes rotations as quaternions
// (rigid bodies, rag dolls). Conversion to and from Matrix is done by
// Matrix::SetRotationQ, GetRotationQ, CalculateQuaternion and RotateQ.
//
// Matrix::SetRotationQ(q) stores q's usual column-vector rotation matrix, so a
// row vector multiplied by it turns by the inverse of q; products correspond
// in order: SetRotationQ(a * b) = SetRotationQ(a) . SetRotationQ(b).
#pragma once

#include "engine/core/math/QEVector.h"
#include "platform/types.h"

struct QuatRotation {
    f32 x, y, z; // vector part
    f32 w;       // scalar part; the identity is (0, 0, 0, 1)

    // (axis * sin(angle / 2), cos(angle / 2)) from the table; axis is expected
    // to be unit length. An angle of 0 gives exactly (0, 0, 0, 1).
    void ConvertNormal(const QEVector3& axis, f32 angle);
    // From a rotation vector (axis times angle); a vector of length 1e-10 or
    // less gives the identity.
    void ConvertVector(const QEVector3& v);

    f32 Magnitude() const;

    // The pointer arguments may be this quaternion itself.

    // this = q / |q|. A quaternion too small to scale (magnitude below the
    // smallest normal float, so also zero) gives the identity.
    void Normalise(const QuatRotation* q);
    // this = a * b, the Hamilton product.
    void Multiply(const QuatRotation* a, const QuatRotation* b);
    // this = the inverse of q: (-x, -y, -z, w) / |q|^2, the plain conjugate
    // for a unit q. The zero quaternion gives zero (its bare conjugate).
    void Conjugate(const QuatRotation* q);
    // Conjugate(this) in place.
    void Inverse();
};
