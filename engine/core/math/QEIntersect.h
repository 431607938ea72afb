// Small intersection primitives shared by the collision code and game code.
// They keep no state and allocate nothing; each returns true or false and
// writes its outputs only when it returns true.
//
// A segment is a start a, an end b and its delta d = b - a. A box axis is a
// unit n with a centre c and an extent [lo, hi] along n; its two face planes
// are d_lo = n.(c + n*lo) and d_hi = n.(c + n*hi). The box tests run once per
// box axis and the caller combines the axes.
#pragma once

#include "engine/core/math/QEVector.h"
#include "platform/types.h"

// True when the segment a + d*t, 0 <= t < 1, enters the sphere moving toward
// it; *t = the entry fraction, 0 when a is already inside. A segment shorter
// than about 0.003 never hits.
bool QECollision_RaySphereIntersection(const QEVector3& a, const QEVector3& d, const QEVector3& centre, f32 radius,
                                       f32* t);

// True when p lies inside the triangle tri[0..2] projected onto the
// coordinate axes u and v (0 = x, 1 = y, 2 = z). Points on the two edges
// through tri[0] are outside, points on the opposite edge inside; a
// degenerate triangle contains nothing.
bool QECollision_InsideTriBary(const QEVector3& p, const QEVector3* tri, unsigned int u, unsigned int v);

// True when the segment enters the slab through its entry face (the nearer
// plane along d); writes the fraction *t and the *point there. `normal` is
// not written.
bool QECollision_RayBoxAxisTest(const QEVector3& a, const QEVector3& b, const QEVector3& d, const QEVector3& c,
                                const QEVector3& n, f32 lo, f32 hi, QEVector3* point, f32* t, QEVector3* normal);

// True when a sphere of radius r at p lies outside a face plane but reaches
// through it (the far face is tried first). *depth = the fraction of the
// radius outside the face, *normal = n for the hi face and -n otherwise,
// *point = the centre moved onto the face plane.
bool QECollision_SphereBoxAxisTest(const QEVector3& p, f32 r, const QEVector3& c, const QEVector3& n, f32 lo, f32 hi,
                                   QEVector3* point, f32* depth, QEVector3* normal);

// The sphere test at the start a (its answer as it stands); else the first
// moment, strictly inside (0, 1), at which the surface of the sphere moving
// from a to b reaches the entry face: *t that fraction and *point = a + d*t
// (`normal` not written then).
bool QECollision_SweepBoxAxisTest(const QEVector3& a, const QEVector3& b, const QEVector3& d, f32 r,
                                  const QEVector3& c, const QEVector3& n, f32 lo, f32 hi, QEVector3* point, f32* t,
                                  QEVector3* normal);

// True when the half-line from p along the unit XZ direction dir meets the
// circle of radius about centre's XZ position; heights are ignored and the
// half-line has no length limit.
bool Line2DToCircleIntersect(const QEVector3& p, const QEVector3& dir, const QEVector3& centre, f32 radius);
