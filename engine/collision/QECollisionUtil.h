// The query shapes of the collision system and the small geometric helpers
// the collision code shares. Each shape is set up once per query, with what
// the per-triangle and per-item tests need precomputed, and is then only
// read; they are plain values that callers build on the stack and may copy.
// Nothing here allocates or fails: degenerate input gives degenerate
// records.
//
// Matrices hold their axes as rows (X, Y, Z, translation) and carry row
// vectors; axis rows may carry scale, which scales the shape.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "platform/types.h"

// The right-handed cross product a x b. The engine's Cross(a, b) returns
// b x a; the collision formulas are written right-handed and use this.
inline QEVector3 CrossRH(const QEVector3& a, const QEVector3& b) { return Cross(b, a); }

// (|v.x|, |v.y|, |v.z|)
inline QEVector3 VectorAbs(const QEVector3& v) { return {fabsf(v.x), fabsf(v.y), fabsf(v.z), 0.0f}; }

struct QECollisionAABB {
    QEVector3 min;
    QEVector3 max;
};

// A thin ray (radius 0), a sphere swept from start to end, or a stationary
// sphere (start = end). A point of the segment is start + t * delta, t in
// [0, 1].
struct QECollisionRay {
    QEVector3 min; // the box of the segment grown by the radius
    QEVector3 max;
    QEVector3 start;
    QEVector3 end;
    QEVector3 delta; // end - start, not normalised
    f32 radius;
    u32 flags; // ignore mask: items and triangles sharing a bit with it are skipped

    void Init(const QEVector3& start, const QEVector3& end, float radius, unsigned int flags);
};

// An oriented box.
struct QECollisionBox {
    struct Face {
        QEVector3 point;
        QEVector3 normal; // the matrix row as it stands (unit only without scale)
    };
    enum { FACE_POS_X, FACE_NEG_X, FACE_POS_Y, FACE_NEG_Y, FACE_POS_Z, FACE_NEG_Z, FACE_COUNT };

    Matrix matrix;    // axes and centre
    Matrix invMatrix; // carries world points into box space
    QEVector3 halfSize;
    QEVector3 min; // the world box around it
    QEVector3 max;
    u32 flags;
    Face faces[FACE_COUNT]; // +X, -X, +Y, -Y, +Z, -Z

    void Init(const Matrix& matrix, const QEVector3& halfSize, unsigned int flags);
};

// A box moving from a start pose to an end pose. The start box shares the
// end box's orientation; only its centre and its size (halfSize *
// startScale) differ. Its face order (+X, +Y, +Z, -X, -Y, -Z) is its own.
struct QESweptBox {
    enum { CORNERS = 8, FACES = 6, EDGES = 12 };
    // Corner i has the signs of kCornerSigns[i]; face f has the corners
    // kFaceCorners[f] in order and the unit normal kFaceNormals[f]; edge j
    // joins kEdgeCorners[j].
    static const s8 kCornerSigns[CORNERS][3];
    static const u8 kFaceCorners[FACES][4];
    static const s8 kFaceNormals[FACES][3];
    static const u8 kEdgeCorners[EDGES][2];

    QEVector3 startCorners[CORNERS];
    QEVector3 endCorners[CORNERS];
    QEVector3 endFaceCorners[FACES][4];
    QEVector3 startFaceCorners[FACES][4];
    QEVector3 faceNormals[FACES];
    QEVector3 endEdges[EDGES][2];
    QEVector3 startEdges[EDGES][2];
    // Per face and edge k (from corner k to k + 1): the unit normal of the
    // edge in the face plane, pointing out of the face.
    QEVector3 faceEdgeNormals[FACES][4];
    QEVector3 start;
    Matrix endMatrix;
    QEVector3 min; // the world box around the start and end boxes
    QEVector3 max;
    QEVector3 halfSize;
    f32 startScale;

    void Init(const QEVector3& start, const Matrix& endMatrix, const QEVector3& halfSize, float startScale);
    // Recomputes min and max only, from the given pose (corners, faces and
    // edges keep what Init computed).
    void SetAABB(const Matrix& endMatrix, const QEVector3& halfSize, const QEVector3& start, float startScale);
};

// An ellipsoid: its placement and its radii along the placement's axes.
// Arrays of ellipsoids lie back to back and are passed with a count.
struct QECollisionEllipsoid {
    Matrix matrix;
    Matrix invUnitMatrix; // world into the space where the ellipsoid is the unit sphere at the origin
    QEVector3 radii;
    QEVector3 min; // a box around the ellipsoid, at most about 1.22 times the exact one
    QEVector3 max;

    void Init(const Matrix& matrix, const QEVector3& radii);
    // Recomputes min and max; with space, the box of the ellipsoid carried
    // on by space.
    void CreateAABB(Matrix* space);
    // The box around the boxes of count ellipsoids. The first one is read
    // even for a count of 0 or less (its box is returned): pass one or more.
    static QECollisionAABB GetTotalAABB(QECollisionEllipsoid* ellipsoids, int count);
};

// The world box of box carried by matrix (all eight corners).
void QECollision_CalcAABB(Matrix* matrix, const QECollisionAABB& box, QECollisionAABB* out);

// One slab step: narrows [tEnter, tExit] to where the segment coordinate
// t * d lies in [p - h, p + h]; false when nothing remains. With d = 0 (or
// NaN) true exactly when -h < p < h, leaving the range alone.
bool Clip(float d, float p, float h, float& tEnter, float& tExit);

// Clips start + t * delta, t in [0, 1], against the box -halfSize..halfSize;
// true when part of it lies inside, with the part in [tEnter, tExit]. On
// false the two hold whatever the axes before the failing one left.
bool QECollision_Clip3D(const QEVector3& start, const QEVector3& delta, const QEVector3& halfSize, float& tEnter,
                        float& tExit);
