/*
 * Builds, scales, multiplies and inverts rotation quaternions, with half-angle sines and cosines
 * read from the shared trig table. Operations that take pointers read their operands before
 * writing the result, so a quaternion can be its own source.
 */
#include "engine/core/math/QEQuat.h"

#include <cfloat>
#include <cmath>

#include "engine/core/math/QETrig.h"

void QuatRotation::ConvertNormal(const QEVector3& axis, f32 angle) {
    f32 s, c;
    _table_sincosf(angle * 0.5f, s, c);
    x = axis.x * s;
    y = axis.y * s;
    z = axis.z * s;
    w = c;
}

void QuatRotation::ConvertVector(const QEVector3& v) {
    f32 angle = std::sqrt(v.MagSquared());
    // The length doubles as the angle and as the divisor that makes v a unit axis, hence the
    // guard. For v = (0, pi, 0) the half angle is pi / 2, giving about (0, 1, 0, 0).
    if (angle > 1e-10f) {
        f32 s, c;
        _table_sincosf(angle * 0.5f, s, c);
        x = v.x * s / angle;
        y = v.y * s / angle;
        z = v.z * s / angle;
        w = c;
    } else {
        x = y = z = 0.0f;
        w = 1.0f;
    }
}

f32 QuatRotation::Magnitude() const { return std::sqrt(x * x + y * y + z * z + w * w); }

void QuatRotation::Normalise(const QuatRotation* q) {
    f32 mag = q->Magnitude();
    // Below this the reciprocal is infinite and the result would be NaN.
    if (mag < FLT_MIN) {
        x = y = z = 0.0f;
        w = 1.0f;
        return;
    }
    f32 r = 1.0f / mag;
    f32 qx = q->x, qy = q->y, qz = q->z, qw = q->w;
    x = qx * r;
    y = qy * r;
    z = qz * r;
    w = qw * r;
}

void QuatRotation::Multiply(const QuatRotation* a, const QuatRotation* b) {
    f32 ax = a->x, ay = a->y, az = a->z, aw = a->w;
    f32 bx = b->x, by = b->y, bz = b->z, bw = b->w;
    x = aw * bx + ax * bw + ay * bz - az * by;
    y = aw * by + ay * bw + az * bx - ax * bz;
    z = aw * bz + az * bw + ax * by - ay * bx;
    w = aw * bw - ax * bx - ay * by - az * bz;
}

void QuatRotation::Conjugate(const QuatRotation* q) {
    // Inverse passes this as q, so the components must be saved before x is overwritten.
    f32 qx = q->x, qy = q->y, qz = q->z, qw = q->w;
    f32 d = qx * qx + qy * qy + qz * qz + qw * qw;
    if (d == 0.0f) {
        // 0/0 would fill it with NaN; zero has no inverse.
        x = -qx;
        y = -qy;
        z = -qz;
        w = qw;
        return;
    }
    // Dividing by the squared length makes q times the result the identity: (0, 0, 0, 2) has d = 4
    // and gives w = 0.5.
    x = -qx / d;
    y = -qy / d;
    z = -qz / d;
    w = qw / d;
}

void QuatRotation::Inverse() { Conjugate(this); }
