// 3- and 4-component float vectors: plain values with no constructor, copied
// by value. Y is up.
//
// A QEVector3 takes the storage of four floats. Copies move all four words
// (the fourth travels with the value, so a matrix row or a bounding volume can
// keep data there), while every arithmetic operation reads only x, y and z and
// returns a vector whose fourth word is 0.
//
// Matrix rows and QEVector4::ToVector3 view the same storage under the other
// type, so both types are exempt from type-based alias analysis.
#pragma once

#include <cmath>
#include <type_traits>

#include "platform/types.h"

struct QEVector4;

struct __attribute__((may_alias)) QEVector3 {
    f32 x, y, z;
    f32 w; // fourth word: not part of the value

    // Copies all four words of a QEVector4. A template, so that a braced list
    // (v = {x, y, z}) still means a QEVector3.
    template <class V>
        requires std::is_same_v<V, QEVector4>
    QEVector3& operator=(const V& v) {
        x = v.x;
        y = v.y;
        z = v.z;
        w = v.w;
        return *this;
    }

    QEVector3 operator+(const QEVector3& v) const { return {x + v.x, y + v.y, z + v.z, 0.0f}; }
    QEVector3 operator-(const QEVector3& v) const { return {x - v.x, y - v.y, z - v.z, 0.0f}; }
    QEVector3 operator-() const { return {-x, -y, -z, 0.0f}; }
    QEVector3 operator*(f32 s) const { return {x * s, y * s, z * s, 0.0f}; }
    // Component-wise product.
    QEVector3 operator*(const QEVector3& v) const { return {x * v.x, y * v.y, z * v.z, 0.0f}; }
    // Division multiplies by the reciprocal.
    QEVector3 operator/(f32 s) const {
        f32 r = 1.0f / s;
        return {x * r, y * r, z * r, 0.0f};
    }

    QEVector3& operator+=(const QEVector3& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    QEVector3& operator-=(const QEVector3& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    QEVector3& operator*=(f32 s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    QEVector3& operator/=(f32 s) {
        f32 r = 1.0f / s;
        x *= r;
        y *= r;
        z *= r;
        return *this;
    }

    // True when any of x, y, z differs (the fourth word is ignored).
    bool operator!=(const QEVector3& v) const { return x != v.x || y != v.y || z != v.z; }
    // x, y and z exactly 0 (the fourth word is ignored).
    bool IsZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }

    f32 MagSquared() const { return x * x + y * y + z * z; }
    f32 Dot() const { return x * x + y * y + z * z; }
    f32 Dot(const QEVector3& v) const { return x * v.x + y * v.y + z * v.z; }
    f32 Magnitude() const { return std::sqrt(MagSquared()); }

    // Scales to unit length and returns the old length; a vector whose squared
    // length is 1e-6 or less becomes zero and 0 is returned (a coarser
    // threshold than the free Normalise).
    f32 Normalise() {
        f32 m2 = MagSquared();
        if (m2 > 1e-6f) {
            f32 len = std::sqrt(m2);
            f32 r = 1.0f / len;
            x *= r;
            y *= r;
            z *= r;
            return len;
        }
        x = y = z = 0.0f;
        return 0.0f;
    }

    // Strictly closer than r.
    bool IsNear(const QEVector3& v, f32 r) const { return (*this - v).MagSquared() < r * r; }

    // (this - point) . normal; normal is expected to be unit length.
    f32 SignedDistanceToPlane(const QEVector3& point, const QEVector3& normal) const {
        return (*this - point).Dot(normal);
    }
};

struct __attribute__((may_alias)) QEVector4 {
    f32 x, y, z, w;

    QEVector4 operator+(const QEVector4& v) const { return {x + v.x, y + v.y, z + v.z, w + v.w}; }
    QEVector4 operator-(const QEVector4& v) const { return {x - v.x, y - v.y, z - v.z, w - v.w}; }
    QEVector4 operator-() const { return {-x, -y, -z, -w}; }
    QEVector4 operator*(const QEVector4& v) const { return {x * v.x, y * v.y, z * v.z, w * v.w}; }
    QEVector4 operator*(f32 s) const { return {x * s, y * s, z * s, w * s}; }
    QEVector4 operator/(f32 s) const {
        f32 r = 1.0f / s;
        return {x * r, y * r, z * r, w * r};
    }
    QEVector4& operator*=(f32 s) {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    QEVector4& operator/=(f32 s) {
        f32 r = 1.0f / s;
        x *= r;
        y *= r;
        z *= r;
        w *= r;
        return *this;
    }

    // The same storage seen as a QEVector3 (no copy).
    QEVector3& ToVector3() { return *reinterpret_cast<QEVector3*>(this); }
    const QEVector3& ToVector3() const { return *reinterpret_cast<const QEVector3*>(this); }
};

static_assert(sizeof(QEVector3) == 16 && sizeof(QEVector4) == 16, "vectors are four words");

inline QEVector3 operator*(f32 s, const QEVector3& v) { return v * s; }

inline QEVector3 QEVector(f32 x, f32 y, f32 z) { return {x, y, z, 0.0f}; }
inline QEVector4 QEVector(f32 x, f32 y, f32 z, f32 w) { return {x, y, z, w}; }
inline QEVector4 QEVector(const QEVector3& v, f32 w) { return {v.x, v.y, v.z, w}; }

// Unit vector along v, or zero when its squared length is 1e-12 or less.
inline QEVector3 Normalise(const QEVector3& v) {
    f32 m2 = v.MagSquared();
    if (m2 > 1e-12f) {
        return v * (1.0f / std::sqrt(m2));
    }
    return {0.0f, 0.0f, 0.0f, 0.0f};
}

// The usual b x a (the negation of the right-handed a x b): callers depend on
// this operand order.
inline QEVector3 Cross(const QEVector3& a, const QEVector3& b) {
    return {a.z * b.y - a.y * b.z, a.x * b.z - a.z * b.x, a.y * b.x - a.x * b.y, 0.0f};
}

inline f32 SquareDistance(const QEVector3& a, const QEVector3& b) { return (a - b).MagSquared(); }

inline f32 SquareDistanceXZ(const QEVector3& a, const QEVector3& b) {
    f32 dx = a.x - b.x;
    f32 dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// a projected onto b.
inline QEVector3 Projection(const QEVector3& a, const QEVector3& b) { return b * (a.Dot(b) / b.Dot(b)); }

// v projected onto a unit n.
inline QEVector3 NProjection(const QEVector3& v, const QEVector3& n) { return n * v.Dot(n); }

inline QEVector3 ClampMagnitude(const QEVector3& v, f32 maxLength) {
    f32 m2 = v.MagSquared();
    if (m2 <= maxLength * maxLength) {
        return v;
    }
    return v * (maxLength / std::sqrt(m2));
}

// Component-wise; on ties the second argument's component.
inline QEVector3 Min(const QEVector3& a, const QEVector3& b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z, 0.0f};
}
inline QEVector3 Max(const QEVector3& a, const QEVector3& b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z, 0.0f};
}

// a + (b - a) * t for any t.
inline QEVector3 Lerp(const QEVector3& a, const QEVector3& b, f32 t) { return a + (b - a) * t; }
inline QEVector3 InterpolateLinear(const QEVector3& a, const QEVector3& b, f32 t) { return a + (b - a) * t; }
inline QEVector4 Lerp(const QEVector4& a, const QEVector4& b, f32 t) { return a + (b - a) * t; }
inline QEVector4 InterpolateLinear(const QEVector4& a, const QEVector4& b, f32 t) { return a + (b - a) * t; }

// (a.x - b.x, 0, a.z - b.z)
inline QEVector3 Sub2D(const QEVector3& a, const QEVector3& b) { return {a.x - b.x, 0.0f, a.z - b.z, 0.0f}; }

// The perpendicular in the XZ plane: (v.z, 0, -v.x).
inline QEVector3 Cross2DUp(const QEVector3& v) { return {v.z, 0.0f, -v.x, 0.0f}; }
