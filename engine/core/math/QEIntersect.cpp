/*
 * Answers contact questions by reducing each to scalar arithmetic: a quadratic for the sphere,
 * signed areas for the triangle, distances along n for a box axis. FacePlanes turns a box centre
 * and extent into two plane distances without ordering them, so its three callers pick the smaller
 * or larger themselves. The sweep test runs the sphere test at its start point first and solves
 * for a contact time when that fails.
 */
#include "engine/core/math/QEIntersect.h"

#include <cmath>

namespace {

f32 Component(const QEVector3& v, unsigned int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// The face planes of a box axis: n.(c + n*lo) and n.(c + n*hi).
void FacePlanes(const QEVector3& c, const QEVector3& n, f32 lo, f32 hi, f32* dLo, f32* dHi) {
    *dLo = n.Dot(c + lo * n);
    *dHi = n.Dot(c + hi * n);
}

} // namespace

bool QECollision_RaySphereIntersection(const QEVector3& a, const QEVector3& d, const QEVector3& centre, f32 radius,
                                       f32* t) {
    QEVector3 m = a - centre;
    f32 b = 2.0f * m.Dot(d);
    if (b > 0.0f) {
        return false; // moving away from the centre
    }
    f32 dd = d.Dot(d);
    f32 disc = b * b - 4.0f * dd * (m.Dot(m) - radius * radius);
    if (disc < 0.0f) {
        return false;
    }
    // dd is the divisor below, so a near-zero segment has to leave first; the limit is on the
    // squared length.
    if (dd < 1e-5f) {
        return false;
    }
    // The smaller root is the entry. From x = -5 with d = (10, 0, 0) toward a unit sphere at the
    // origin: b = -100, dd = 100, disc = 400, t0 = (100 - 20) / 200 = 0.4, which is x = -1.
    f32 t0 = (-b - std::sqrt(disc)) / (2.0f * dd);
    if (t0 >= 1.0f) {
        return false;
    }
    *t = t0 > 0.0f ? t0 : 0.0f;
    return true;
}

bool QECollision_InsideTriBary(const QEVector3& p, const QEVector3* tri, unsigned int u, unsigned int v) {
    f32 e1u = Component(tri[1], u) - Component(tri[0], u);
    f32 e1v = Component(tri[1], v) - Component(tri[0], v);
    f32 e2u = Component(tri[2], u) - Component(tri[0], u);
    f32 e2v = Component(tri[2], v) - Component(tri[0], v);
    f32 wu = Component(p, u) - Component(tri[0], u);
    f32 wv = Component(p, v) - Component(tri[0], v);
    f32 c = e1u * e2v - e1v * e2u;
    f32 s = wu * e2v - wv * e2u; // s * c: first barycentric coordinate times c^2
    f32 t = e1u * wv - e1v * wu;
    // Without division: both coordinates positive and their sum at most 1.
    if (!(s * c > 0.0f) || !(t * c > 0.0f)) {
        return false;
    }
    // The sign of c follows the winding; the products and magnitudes cancel it, so both windings
    // work. For (0, 0), (4, 0), (0, 4) and p = (1, 1): c = 16, s = t = 4, and 64 + 64 <= 256 is
    // inside.
    f32 ac = std::fabs(c);
    return std::fabs(t) * ac + std::fabs(s) * ac <= c * c;
}

bool QECollision_RayBoxAxisTest(const QEVector3& a, const QEVector3& b, const QEVector3& d, const QEVector3& c,
                                const QEVector3& n, f32 lo, f32 hi, QEVector3* point, f32* t, QEVector3* normal) {
    f32 dLo, dHi;
    FacePlanes(c, n, lo, hi, &dLo, &dHi);
    f32 sa = n.Dot(a);
    f32 sb = n.Dot(b);
    f32 plane;
    if (n.Dot(d) > 0.0f) {
        plane = dLo < dHi ? dLo : dHi;
        if (!(sa <= plane && sb > plane)) {
            return false;
        }
    } else {
        plane = dLo > dHi ? dLo : dHi;
        if (!(sa >= plane && sb < plane)) {
            return false;
        }
    }
    // sb lies strictly beyond the plane and sa does not, so the divisor is not 0. Planes 2 and 6
    // with sa = 0 and sb = 8 give f = -2 / -8 = 0.25.
    f32 f = (sa - plane) / (sa - sb);
    *t = f;
    *point = a + d * f;
    return true;
}

bool QECollision_SphereBoxAxisTest(const QEVector3& p, f32 r, const QEVector3& c, const QEVector3& n, f32 lo, f32 hi,
                                   QEVector3* point, f32* depth, QEVector3* normal) {
    f32 dLo, dHi;
    FacePlanes(c, n, lo, hi, &dLo, &dHi);
    f32 s = n.Dot(p);
    f32 face;
    f32 top = dLo > dHi ? dLo : dHi;
    f32 bottom = dLo < dHi ? dLo : dHi;
    if (s >= top && s - r < top) {
        face = top;
    } else if (s <= bottom && s + r > bottom) {
        face = bottom;
    } else {
        return false;
    }
    // r = 0 takes neither branch above, so it never divides here. With top = 1, s = 1.5 and r = 1
    // the depth is 0.5.
    f32 dep = std::fabs(s - face) / r;
    QEVector3 nrm = face == dHi ? n : -n;
    // p may be one of the outputs; everything is read above.
    *depth = dep;
    *normal = nrm;
    *point = p - nrm * (dep * r);
    return true;
}

bool QECollision_SweepBoxAxisTest(const QEVector3& a, const QEVector3& b, const QEVector3& d, f32 r,
                                  const QEVector3& c, const QEVector3& n, f32 lo, f32 hi, QEVector3* point, f32* t,
                                  QEVector3* normal) {
    // On this path *t holds a depth, not a fraction of d, and *normal is written.
    if (QECollision_SphereBoxAxisTest(a, r, c, n, lo, hi, point, t, normal)) {
        return true;
    }
    f32 dLo, dHi;
    FacePlanes(c, n, lo, hi, &dLo, &dHi);
    f32 sa = n.Dot(a);
    f32 ds = n.Dot(b) - sa;
    if (ds == 0.0f) {
        return false; // moving along the face
    }
    // The leading point of the sphere's surface meets the entry face.
    f32 f;
    if (n.Dot(d) > 0.0f) {
        f = ((dLo < dHi ? dLo : dHi) - (sa + r)) / ds;
    } else {
        f = ((dLo > dHi ? dLo : dHi) - (sa - r)) / ds;
    }
    // Planes 4 and 6 with sa = 0, r = 1, ds = 10 give f = (4 - 1) / 10 = 0.3. A sphere whose
    // leading point is already past the entry face gets a negative f and misses.
    if (f > 0.0f && f < 1.0f) {
        QEVector3 at = a + d * f;
        *t = f;
        *point = at;
        return true;
    }
    return false;
}

bool Line2DToCircleIntersect(const QEVector3& p, const QEVector3& dir, const QEVector3& centre, f32 radius) {
    f32 wx = centre.x - p.x;
    f32 wz = centre.z - p.z;
    f32 ww = wx * wx + wz * wz;
    f32 r2 = radius * radius;
    if (ww <= r2) {
        return true; // the start is inside
    }
    f32 k = wx * dir.x + wz * dir.z;
    if (k < 0.0f) {
        return false; // the circle is behind
    }
    // Squared distance from centre to line by Pythagoras, which needs dir of length 1. An offset
    // of (5, 2) along dir (1, 0) gives 29 - 25 = 4, so radius 2 just touches and counts as a hit.
    return ww - k * k <= r2;
}
