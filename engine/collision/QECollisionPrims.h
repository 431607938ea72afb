// The geometric tests under every collision query: a ray or swept sphere
// against a sphere, a sphere swept against a plane, a stationary or swept
// sphere against a convex polygon (faces, edges, vertices), a swept sphere
// against an edge, and a ray, swept sphere or sphere against an oriented
// box; with the vertex colours of collision triangles and material-name
// resolution.
//
// The tests take their query in a QECollisionRay and write only pos,
// normal, dist and, where said, hit of the result. Where a test accepts a
// contact only when it is not farther than the result's dist, the caller
// passes FLT_MAX (QECollisionResult::Init) or its limit (1 for sweeps).
// Triangles of (near) zero area give no contact in the polygon tests. No
// test allocates.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionUtil.h"

struct BoundingVolume;

// The winding from which the stationary polygon test builds its plane
// normal from the first three vertices A, B, C: REVERSED (1, what every
// caller passes) (C - A) x (B - A), FORWARD (B - A) x (C - A). The results
// do not depend on it; the swept test ignores it.
enum QECollisionDirection {
    QECOLLISION_DIRECTION_FORWARD = 0,
    QECOLLISION_DIRECTION_REVERSED = 1,
};

// True when the ray, or the sphere of the ray's radius swept along it,
// first touches the sphere within the segment (dist = t, 0 when the start
// is inside moving inward); normal = the moving centre minus centre, not
// normalised. A segment shorter than about 0.003 never hits. result->dist
// is not consulted.
bool QECollision_RayToSphere(const QECollisionRay& ray, const QEVector3& centre, float radius,
                             QECollisionResult* result);

// True when a sphere moving from start to end touches the plane through
// point with unit normal: dist 0 with pos the start's foot when the start
// already reaches it (dist not consulted then), else the first touch at a
// fraction in (0, result->dist] with pos on the plane. normal faces the
// start's side.
bool SweepToPlane(const QEVector3& start, const QEVector3& end, float radius, const QEVector3& normal,
                  const QEVector3& point, QECollisionResult* result);

// The sphere of the ray's radius at its start against a convex polygon:
// dist is the squared distance of the nearest point (face, else edges; at
// equal distances the later edge, walking from the last vertex to the
// first), normal the unit vector from it toward the centre. Clears and sets
// result->hit.
bool QECollision_SphereTest(const QECollisionRay& ray, QEVector3* verts, QECollisionResult* result, int vertexCount,
                            QECollisionDirection direction);

// The sphere swept along the ray against a polygon (the stationary test when
// start equals end). A sphere that never reaches the plane is rejected with
// the result untouched. A face contact (triangles only) replaces the whole
// result with an Init-ed record carrying pos, normal and dist, hit not set;
// otherwise edges and vertices compete through result->dist and
// result->hit is set to the answer. Callers rely on the return value.
bool QECollision_SweepSphereTest(const QECollisionRay& ray, QEVector3* verts, QECollisionResult* result,
                                 int vertexCount, QECollisionDirection direction);

// The swept sphere against the segment a-b: *edgeT is where along it the
// sphere meets the edge's line (written, outside [0, 1], also when the touch
// lies beyond the ends, which is no contact); normal from the edge point
// toward the centre, not normalised.
bool QECollision_SweepSphereToEdge(const QECollisionRay& ray, const QEVector3& a, const QEVector3& b,
                                   QECollisionResult* result, float* edgeT);

// The ray, swept sphere or sphere against the box of box (in the matrix's
// space: minimum corner and size) placed by matrix. On a hit, with result
// not null: hit, pos the entry point, dist its fraction (the sphere test's
// depth fraction for a stationary sphere) and normal the entered face's
// matrix row as it stands. Of several entries the one nearest the start.
bool QECollision_RayBoxTest(const QECollisionRay& ray, Matrix* matrix, BoundingVolume* box,
                            QECollisionResult* result);

// The three vertex colours of a triangle (bytes red, green, blue, alpha in
// each vertex's fourth word), each channel 0 to 1.
void QECollision_GetVertexColorFromPoly(const QEVector3* verts, QEVector4* colors);
// The colour at a point of the triangle, from the colours of its vertices;
// a point outside takes the colour of the nearest place toward it, so it
// stays within the range of the three.
QEVector4 InterpolateVertexColor(const QEVector3& point, const QEVector3* verts, const QEVector4* colors);
QEVector4 GetInterpolatedColorFromPoly(const QEVector3& point, const QEVector3* verts);

// The id word of the named material (a material made for the asking is
// released again), 0 when it has none.
u32 QECollision_ResolveMaterialNameToID(const char* name);
