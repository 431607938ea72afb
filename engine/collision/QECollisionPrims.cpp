/*
 * Finds contacts of rays and spheres with spheres, planes, polygons and oriented boxes, and reads
 * colours and material ids for collision triangles. Two solvers carry the sphere and polygon
 * sweeps: SweepToPoint finds when a moving centre comes within a radius of a point, SweepToPlane
 * when it comes within a radius of a plane. The polygon sweep tries the plane, then the face, then
 * edges and vertices, and an edge is itself reduced to a plane sweep with a smaller radius. Tests
 * that honour a limit read result->dist as the farthest contact they accept and overwrite it on a
 * hit, so one result handed through several calls ends with the nearest contact.
 */
#include "engine/collision/QECollisionPrims.h"

#include <math.h>
#include <string.h>

#include "engine/core/math/QEIntersect.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/material/Material.h"

namespace {

// Compares exactly and leaves out w, which in collision vertices holds packed colour bits rather
// than a coordinate.
bool SamePoint(const QEVector3& a, const QEVector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

QEVector3 MatrixRow(const Matrix* m, int i) { return {m->m[4 * i], m->m[4 * i + 1], m->m[4 * i + 2], 0.0f}; }

f32 Component(const QEVector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// The first touch of a sphere of radius r moving from start along delta
// with a point: the fraction, or false.
bool SweepToPoint(const QEVector3& start, const QEVector3& delta, float r, const QEVector3& point, float* t) {
    // Solves |m + delta * t| = r as a quadratic in t and keeps the smaller root, the entry. With
    // start (-5, 0, 0), delta (10, 0, 0), r 1 and the point at the origin, b is -100, a 100 and c
    // 24, so disc is 400 and t0 is (100 - 20) / 200 = 0.4.
    const QEVector3 m = start - point;
    const float b = 2.0f * m.Dot(delta);
    // A positive b means the centre is moving away from the point, so a departing sphere gets no
    // contact even while it still overlaps.
    if (b > 0.0f) {
        return false;
    }
    const float a = delta.Dot(delta);
    const float c = m.Dot(m) - r * r;
    const float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f || a < 1e-05f) {
        return false;
    }
    const float t0 = (-b - sqrtf(disc)) / (2.0f * a);
    // A touch exactly at the end of the move is no hit. Since b is not positive here, a negative
    // t0 can only mean that the start is already within r, and it is reported as 0.
    if (t0 >= 1.0f) {
        return false;
    }
    *t = t0 > 0.0f ? t0 : 0.0f;
    return true;
}

} // namespace

// ------------------------------------------------------------------ spheres

bool QECollision_RayToSphere(const QECollisionRay& ray, const QEVector3& centre, float radius,
                             QECollisionResult* result) {
    // Growing the target by the moving radius lets the moving sphere be treated as a point, so a
    // ray is just the case of radius 0.
    const float r = radius + ray.radius;
    float t;
    if (!SweepToPoint(ray.start, ray.delta, r, centre, &t)) {
        return false;
    }
    const QEVector3 p = ray.start + ray.delta * t;
    const QEVector3 n = p - centre;
    result->normal = n;
    // At first touch n is r long, so this steps back from the moving centre onto the target's
    // surface: with radius 3 and ray.radius 1 it goes from 4 away to 3 away. For a start already
    // inside, n is shorter and the step shrinks in proportion.
    result->pos = p + n * (-ray.radius / r);
    result->dist = t;
    return true;
}

bool SweepToPlane(const QEVector3& start, const QEVector3& end, float radius, const QEVector3& normal,
                  const QEVector3& point, QECollisionResult* result) {
    // The arguments may alias the result's fields: everything is read first.
    const QEVector3 n = normal;
    const QEVector3 s0 = start;
    const QEVector3 s1 = end;
    // Both distances are measured along the normal: ds from the start to the plane, dn over the
    // whole move. Equal signs mean the plane lies ahead.
    const float ds = n.Dot(point - s0);
    const float dn = n.Dot(s1 - s0);
    if (dn * ds < 0.0f) {
        return false; // moving away from the plane
    }
    const float s = signbit(ds) ? -1.0f : 1.0f;
    // This comes before the parallel check so that a sphere sliding along a plane it already
    // overlaps still reports contact.
    if (fabsf(ds) < radius) {
        result->normal = n * -s;
        result->pos = s0 + n * ds;
        result->dist = 0.0f;
        return true;
    }
    if (fabsf(dn) < 1e-05f) {
        return false;
    }
    // The centre stops one radius short of the plane, on the start's side. From height 5 to height
    // -5 with radius 1 and the normal up, ds is -5, dn -10 and s -1, so t is (-5 + 1) / -10 = 0.4
    // and the centre is at height 1.
    const float t = (ds - radius * s) / dn;
    if (t <= 0.0f || t > result->dist) {
        return false;
    }
    const QEVector3 facing = n * -s;
    result->normal = facing;
    result->pos = InterpolateLinear(s0, s1, t) - facing * radius;
    result->dist = t;
    return true;
}

// ----------------------------------------------------------------- polygons

bool QECollision_SphereTest(const QECollisionRay& ray, QEVector3* verts, QECollisionResult* result, int vertexCount,
                            QECollisionDirection direction) {
    result->hit = 0;
    const QEVector3& a = verts[0];
    const QEVector3 ab = verts[1] - a;
    const QEVector3 ac = verts[2] - a;
    const QEVector3 n = Normalise(direction == QECOLLISION_DIRECTION_REVERSED ? CrossRH(ac, ab) : CrossRH(ab, ac));
    if (n.MagSquared() == 0.0f) {
        return false; // no area: no plane to touch
    }
    const QEVector3 s = ray.start;
    const float r = ray.radius;
    const float d = n.Dot(s) - n.Dot(a);
    // Past this point |d| <= r holds, which is why the face contact below needs no radius check of
    // its own.
    if (fabsf(d) > r) {
        return false;
    }
    const QEVector3 p = s - n * d;

    // Face: the foot lies inside when every edge puts it on the same side.
    bool bInside = true;
    // The first edge sets the side that the others must match, so either winding works. The
    // polygon must be convex for this to hold.
    bool bFirstBelow = false;
    for (int i = 0; i < vertexCount; i++) {
        const QEVector3& prev = verts[i == 0 ? vertexCount - 1 : i - 1];
        const QEVector3& cur = verts[i];
        const bool bBelow = CrossRH(n, cur - prev).Dot(p - cur) < 0.0f;
        if (i == 0) {
            bFirstBelow = bBelow;
        } else if (bBelow != bFirstBelow) {
            bInside = false;
            break;
        }
    }
    // dist is a squared distance in this test, so the limit a caller passes in must be squared as
    // well.
    if (bInside && d * d <= result->dist) {
        result->pos = p;
        result->dist = d * d;
        result->hit = 1;
    }

    // Edges, their end points included.
    for (int i = 0; i < vertexCount; i++) {
        const QEVector3& prev = verts[i == 0 ? vertexCount - 1 : i - 1];
        const QEVector3 e = verts[i] - prev;
        const float ee = e.Dot(e);
        // A repeated vertex makes an edge of no length, which would divide by zero below.
        if (ee == 0.0f) {
            continue;
        }
        float u = (s - prev).Dot(e) / ee;
        // Clamping to the ends makes the vertices count as parts of their edges, so no separate
        // vertex pass is needed.
        u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
        const QEVector3 q = prev + e * u;
        const float qq = (q - s).MagSquared();
        if (qq <= result->dist && qq <= r * r) {
            result->pos = q;
            result->dist = qq;
            result->hit = 1;
        }
    }
    if (result->hit) {
        result->normal = Normalise(s - result->pos);
    }
    return result->hit != 0;
}

bool QECollision_SweepSphereTest(const QECollisionRay& ray, QEVector3* verts, QECollisionResult* result,
                                 int vertexCount, QECollisionDirection direction) {
    // On this path dist comes back as a squared distance, not as a fraction of the move.
    if (SamePoint(ray.start, ray.end)) {
        return QECollision_SphereTest(ray, verts, result, vertexCount, direction);
    }
    const QEVector3 n = Normalise(CrossRH(verts[1] - verts[0], verts[2] - verts[1]));
    if (n.MagSquared() == 0.0f) {
        return false; // no area: no plane to reach
    }
    // The plane is swept against a fresh record without a limit, so result stays as it was until a
    // face, edge or vertex is accepted.
    QECollisionResult local;
    local.Init();
    if (!SweepToPlane(ray.start, ray.end, ray.radius, n, verts[0], &local)) {
        return false;
    }
    if (vertexCount == 3) {
        // Picks the axis where the normal is largest and tests the triangle in the other two,
        // where its projection cannot collapse to a line. A normal of (0.1, 0.9, 0.4) gives k = 1
        // and tests in z and x.
        int k = 0;
        if (fabsf(n.x) < fabsf(n.y)) {
            k = 1;
        }
        if (fabsf(Component(n, k)) < fabsf(n.z)) {
            k = 2;
        }
        // The sphere cannot touch an edge or vertex before it reaches their plane, so a contact
        // inside the face is the earliest and ends the search.
        if (local.dist <= result->dist && QECollision_InsideTriBary(local.pos, verts, (k + 1) % 3, (k + 2) % 3)) {
            *result = local;
            return true;
        }
    }
    bool bHit = false;
    float edgeT = 0.0f;
    // Each accepted edge lowers result->dist, so a later edge or vertex must be at least as early
    // to replace it.
    for (int i = 0; i < vertexCount; i++) {
        if (QECollision_SweepSphereToEdge(ray, verts[i], verts[(i + 1) % vertexCount], result, &edgeT)) {
            bHit = true;
        }
    }
    for (int i = 0; i < vertexCount; i++) {
        float t;
        if (SweepToPoint(ray.start, ray.delta, ray.radius, verts[i], &t) && t <= result->dist) {
            result->pos = verts[i];
            result->normal = (ray.start + ray.delta * t) - verts[i];
            result->dist = t;
            bHit = true;
        }
    }
    result->hit = bHit ? 1 : 0;
    return bHit;
}

bool QECollision_SweepSphereToEdge(const QECollisionRay& ray, const QEVector3& a, const QEVector3& b,
                                   QECollisionResult* result, float* edgeT) {
    const QEVector3 e = b - a;
    // c is perpendicular to both the edge and the move, so the centre's offset along c stays
    // constant during the sweep. That offset is s / |c|, the shortest distance between the two
    // lines.
    const QEVector3 c = CrossRH(e, ray.delta);
    const float cc = c.MagSquared();
    // This also catches an edge of no length and a move of no length, so the division by e.Dot(e)
    // further down has a nonzero divisor.
    if (cc <= 1e-10f) {
        return false; // moving along the edge
    }
    const float r = ray.radius;
    const float s = c.Dot(a - ray.start);
    if (s * s > r * r * cc) {
        return false; // the lines never come within r
    }
    const float h = sqrtf(r * r - s * s / cc);
    const QEVector3 n = Normalise(CrossRH(e, c));
    QECollisionResult local;
    local.Init();
    if (!SweepToPlane(ray.start, ray.end, h, n, a, &local)) {
        return false;
    }
    if (local.dist > result->dist) {
        return false;
    }
    const float u = (local.pos - a).Dot(e) / e.Dot(e);
    *edgeT = u;
    // Touches beyond the ends are left to the vertex pass of the polygon sweep. The negated form
    // also rejects a u that is not a number.
    if (!(u >= 0.0f && u <= 1.0f)) {
        return false;
    }
    result->dist = local.dist;
    result->pos = InterpolateLinear(a, b, u);
    result->normal = InterpolateLinear(ray.start, ray.end, local.dist) - result->pos;
    return true;
}

// ---------------------------------------------------------------------- box

bool QECollision_RayBoxTest(const QECollisionRay& ray, Matrix* matrix, BoundingVolume* box,
                            QECollisionResult* result) {
    // The box lies in the matrix's space: slab i is bounded by the planes
    // across row i through O + row_i * lo_i and O + row_i * hi_i.
    const QEVector3 origin = MatrixRow(matrix, 3);
    const QEVector3 rows[3] = {MatrixRow(matrix, 0), MatrixRow(matrix, 1), MatrixRow(matrix, 2)};
    const float lo[3] = {box->min.x, box->min.y, box->min.z};
    const float hi[3] = {box->min.x + box->size.x, box->min.y + box->size.y, box->min.z + box->size.z};
    // A query with no radius and no length takes the ray path, not the stationary sphere path.
    const bool bSphere = ray.radius != 0.0f && SamePoint(ray.start, ray.end);
    const bool bRay = ray.radius == 0.0f;

    bool bBest = false;
    QEVector3 bestPos = {}, bestNormal = {};
    float bestT = 0.0f;
    for (int i = 0; i < 3; i++) {
        QEVector3 h, unused;
        float t;
        bool bEnters;
        if (bSphere) {
            bEnters = QECollision_SphereBoxAxisTest(ray.start, ray.radius, origin, rows[i], lo[i], hi[i], &h, &t,
                                                    &unused);
        } else if (bRay) {
            bEnters = QECollision_RayBoxAxisTest(ray.start, ray.end, ray.delta, origin, rows[i], lo[i], hi[i], &h, &t,
                                                 &unused);
        } else {
            bEnters = QECollision_SweepBoxAxisTest(ray.start, ray.end, ray.delta, ray.radius, origin, rows[i], lo[i],
                                                   hi[i], &h, &t, &unused);
        }
        if (!bEnters) {
            continue;
        }
        bool bInside = true;
        // The entry point must also lie between the planes of the other two slabs. The comparison
        // is strict, so a point exactly on a box edge is outside.
        for (int j = 0; j < 3 && bInside; j++) {
            if (j == i) {
                continue;
            }
            const float p = rows[j].Dot(h);
            // The bounds are projected onto the row just as the point is, so rows need not be unit
            // length. With row (2, 0, 0), origin 0 and lo -1 and hi 1, they are -4 and 4, and a
            // point at x 1.5 projects to 3.
            const float a = rows[j].Dot(origin + rows[j] * lo[j]);
            const float b = rows[j].Dot(origin + rows[j] * hi[j]);
            bInside = a < b ? (a < p && p < b) : (b < p && p < a);
        }
        // On equal distances the earlier axis is kept.
        if (bInside && (!bBest || (h - ray.start).MagSquared() < (bestPos - ray.start).MagSquared())) {
            bBest = true;
            bestPos = h;
            bestNormal = rows[i];
            bestT = t;
        }
    }
    if (bBest && result) {
        result->hit = 1;
        result->normal = bestNormal;
        result->pos = bestPos;
        result->dist = bestT;
    }
    return bBest;
}

// ------------------------------------------------------------------ colours

void QECollision_GetVertexColorFromPoly(const QEVector3* verts, QEVector4* colors) {
    const float k = 1.0f / 255.0f;
    for (int i = 0; i < 3; i++) {
        u8 c[4];
        // w carries four colour bytes, not a number, so its bits are copied without any float
        // conversion. A byte of 51 becomes 0.2.
        memcpy(c, &verts[i].w, 4);
        colors[i] = QEVector4{c[0] * k, c[1] * k, c[2] * k, c[3] * k};
    }
}

QEVector4 InterpolateVertexColor(const QEVector3& point, const QEVector3* verts, const QEVector4* colors) {
    const QEVector3 a = verts[1] - verts[0];
    const QEVector3 b = verts[2] - verts[0];
    const QEVector3 n = CrossRH(b, a);
    const QEVector3 w = point - verts[0];
    // m lies in the triangle's plane at right angles to w, so t marks where the line from vertex 0
    // through the point crosses the opposite edge. For vertices (0, 0, 0), (1, 0, 0), (0, 1, 0)
    // and point (0.25, 0.25, 0), t and s are both 0.5: half of colour 0 and a quarter of each
    // other one.
    const QEVector3 m = CrossRH(w, n);
    const float div = m.Dot(a - b);
    // A point on vertex 0 makes div zero. Both t and s then fall to 0 and the result is colour 0.
    float t = div != 0.0f ? m.Dot(a) / div : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const QEVector3 pe = verts[1] + (verts[2] - verts[1]) * t;
    const QEVector4 ce = colors[1] + (colors[2] - colors[1]) * t;
    const QEVector3 d = pe - verts[0];
    const float dd = d.Dot(d);
    float s = dd != 0.0f ? d.Dot(w) / dd : 0.0f;
    s = s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
    return colors[0] + (ce - colors[0]) * s;
}

QEVector4 GetInterpolatedColorFromPoly(const QEVector3& point, const QEVector3* verts) {
    QEVector4 colors[3];
    QECollision_GetVertexColorFromPoly(verts, colors);
    return InterpolateVertexColor(point, verts, colors);
}

u32 QECollision_ResolveMaterialNameToID(const char* name) {
    if (Material* m = Material::Find(name)) {
        return m->idMask;
    }
    Material* m = Material::Create(name);
    if (!m) {
        return 0;
    }
    // The id is read before Destroy, after which m must not be used.
    const u32 id = m->idMask;
    m->Destroy();
    return id;
}
