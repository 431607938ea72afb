#include "framework/PXMath.h"

#include <cmath>

#include "engine/core/math/QETrig.h"

namespace {

// The up vector that frame construction falls back on.
const QEVector3& DefaultUp() {
    static const QEVector3 up = {0.0f, 1.0f, 0.0f, 0.0f};
    return up;
}

// acos of a value that rounding may have pushed just past +-1.
double ClampedAcos(double v) { return std::acos(v < -1.0 ? -1.0 : (v > 1.0 ? 1.0 : v)); }

} // namespace

float PXMath_NormaliseAngle(float a) {
    // The count of turns is truncated in float rather than through an int,
    // which is the same for every angle an int could hold and stays defined
    // beyond: an infinity gives inf - inf, a NaN.
    if (a >= QE_TWO_PI) {
        float k = std::trunc(a * QE_INV_TWO_PI);
        return a - QE_TWO_PI * k;
    }
    if (a < 0.0f) {
        float k = std::trunc(a * QE_INV_TWO_PI - 1.0f);
        float r = a - QE_TWO_PI * k;
        return r == QE_TWO_PI ? 0.0f : r;
    }
    return a;
}

float PXMath_GetSmallestAngle(float from, float to) {
    float d = PXMath_NormaliseAngle(to) - PXMath_NormaliseAngle(from);
    if (d > QE_PI) {
        d -= QE_TWO_PI;
    } else if (d < -QE_PI) {
        d += QE_TWO_PI;
    }
    return d;
}

float PXMath_SmoothToAngle(float a, float target, float fraction) {
    return PXMath_NormaliseAngle(a + fraction * PXMath_GetSmallestAngle(a, target));
}

float PXMath_SmoothToAngle(float a, float target, float rate, float dt) {
    float s = 0.5f * rate * dt;
    if (s > 1.0f) {
        s = 1.0f;
    }
    float a1 = a + s * PXMath_GetSmallestAngle(a, target);
    float a2 = a1 + s * PXMath_GetSmallestAngle(a1, target);
    return PXMath_NormaliseAngle(a2);
}

float PXMath_TurnToAngle(float a, float target, float speed, float dt) {
    float d = PXMath_GetSmallestAngle(a, target);
    float step = speed * dt;
    if (std::fabs(d) <= step) {
        return PXMath_NormaliseAngle(target);
    }
    if (d < 0.0f || d > QE_PI) {
        return PXMath_NormaliseAngle(a - step);
    }
    return PXMath_NormaliseAngle(a + step);
}

float PXMath_TurnToAngle(float a, float target, float speed) { return PXMath_TurnToAngle(a, target, speed, 1.0f); }

QEVector3 PXMath_NormaliseRotationVector(QEVector3& r) {
    return {PXMath_NormaliseAngle(r.x), PXMath_NormaliseAngle(r.y), PXMath_NormaliseAngle(r.z), 0.0f};
}

float PXMath_CriticalDamp(float x, float goal, float velocity, float omega, float dt) {
    return velocity + dt * ((goal - x) * omega * omega - 2.0f * omega * velocity);
}

float PXMath_Dampen(float value, float rate, float dt) {
    float k = 0.5f * rate * dt;
    k = k < 1.0f ? k : 1.0f;
    const float keep = 1.0f - k;
    return value * keep * keep;
}

float PXMath_GetPointOnCurve(float t) {
    float d = t - 0.5f;
    return 1.0f - 4.0f * d * d;
}

QEVector3 PXMath_GetDirection(Matrix* m) { return -*m->ZAxis3(); }

QEVector3 PXMath_GetDirection(float yaw) {
    Matrix m;
    m.SetIdentity();
    m.SetRotationYaw(yaw);
    return PXMath_GetDirection(&m);
}

QEVector3 PXMath_GetDirection(float yaw, float pitch) {
    Matrix m;
    m.SetIdentity();
    m.SetRotationPitch(pitch);
    m.RotateYaw(&m, yaw);
    return PXMath_GetDirection(&m);
}

float PXMath_GetYaw(const QEVector3& v) {
    if (v.x == 0.0f && v.z == 0.0f) {
        return 0.0f;
    }
    return (float)std::atan2((double)v.x, -(double)v.z);
}

float PXMath_GetYaw(Matrix* m) { return PXMath_GetYaw(PXMath_GetDirection(m)); }

float PXMath_GetPitch(const QEVector3& v) {
    float len = v.Magnitude();
    if (v.y == 0.0f || len == 0.0f) {
        return 0.0f;
    }
    return (float)ClampedAcos((double)(v.y / len)) - QE_HALF_PI;
}

// Cross(a, b) is b x a, so each product below names its operands in the
// order that yields the axis in the usual notation.
bool PXMath_BuildMatrixFromFwd(Matrix* m, const QEVector3& fwd, QEVector3* up) {
    const QEVector3& u = up ? *up : DefaultUp();
    if (fwd.MagSquared() == 0.0f) {
        return false;
    }
    QEVector3 z = Normalise(-fwd);
    QEVector3 x = Cross(z, u); // up x z
    if (x.MagSquared() == 0.0f) {
        return false;
    }
    x = Normalise(x);
    m->SetRotationToNone();
    m->SetXAxis(x);
    m->SetZAxis(z);
    m->SetYAxis(Cross(x, z)); // z x x
    return true;
}

bool PXMath_BuildMatrixFromUp(Matrix* m, const QEVector3& up, const QEVector3& fwd) {
    if (up.MagSquared() == 0.0f) {
        return false;
    }
    QEVector3 x = Cross(-fwd, up); // up x -fwd
    if (x.MagSquared() == 0.0f) {
        return false;
    }
    x = Normalise(x);
    QEVector3 y = Normalise(up);
    m->SetRotationToNone();
    m->SetXAxis(x);
    m->SetYAxis(y);
    m->SetZAxis(Cross(y, x)); // x x y
    return true;
}

QEVector3 PXMath_RotateVectorByYaw(const QEVector3& v, float yaw) {
    Matrix m;
    m.SetIdentity();
    m.SetRotationYaw(yaw);
    return ApplyRotMatrix(v, &m);
}

QEVector3 PXMath_LocaliseVector(Matrix* m, const QEVector3& v) {
    Matrix inverse;
    inverse.Inverse(m);
    return ApplyRotMatrix(v, &inverse);
}

QEVector3 PXMath_LocaliseVector(const QEVector3& fwd, QEVector3* up, const QEVector3& v) {
    Matrix m;
    m.SetIdentity();
    PXMath_BuildMatrixFromFwd(&m, fwd, up);
    return PXMath_LocaliseVector(&m, v);
}

QEVector3 PXMath_Slerp(const QEVector3& a, const QEVector3& b, float t) {
    float d = a.Dot(b);
    // Opposite vectors span no plane (and sin theta would be 0): b, as for
    // equal ones.
    if (1.0f - d <= 1e-6f || 1.0f + d <= 1e-6f) {
        return b;
    }
    float theta = (float)ClampedAcos((double)d);
    return (a * _table_sinf(theta * (1.0f - t)) + b * _table_sinf(theta * t)) / _table_sinf(theta);
}

QEVector3 PXMath_GetReflectedVector(QEVector3& v, QEVector3& n) { return n * (2.0f * v.Dot(n)) - v; }
