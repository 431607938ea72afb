/*
 * Prepares the shapes that collision queries work on and supplies box bounds and segment clipping.
 * Each Init stores its inputs, derives the data the tests read, such as corners, normals and
 * inverse matrices, and sets a min and max enclosing the shape. Those derived values are not
 * refreshed when an input field changes, so a moved shape needs its Init again. Matrices hold
 * their axes in rows 0 to 2 and their position in row 3.
 */
#include "engine/collision/QECollisionUtil.h"

namespace {

// Views the row in place, so the fourth matrix word comes along as w. Plain clears it where the
// row is used as a point or a normal.
const QEVector3& Row(const Matrix& m, int i) { return *reinterpret_cast<const QEVector3*>(&m.m[4 * i]); }

QEVector3 Plain(const QEVector3& v) { return {v.x, v.y, v.z, 0.0f}; }

} // namespace

// ---------------------------------------------------------------------- ray

void QECollisionRay::Init(const QEVector3& s, const QEVector3& e, float r, unsigned int f) {
    start = s;
    end = e;
    // The sweep tests read both end and delta, so the two must always describe the same move.
    delta = e - s;
    radius = r;
    // The bounds cover the whole swept sphere: from x 0 to x 10 with radius 1 they run from -1 to
    // 11.
    const QEVector3 grow = {r, r, r, 0.0f};
    min = Min(s, e) - grow;
    max = Max(s, e) + grow;
    flags = f;
}

// ---------------------------------------------------------------------- box

void QECollisionBox::Init(const Matrix& m, const QEVector3& h, unsigned int f) {
    matrix = m;
    invMatrix.Inverse(&m);
    halfSize = h;
    flags = f;
    const QEVector3 centre = Plain(Row(m, 3));
    const QEVector3 axes[3] = {Row(m, 0) * h.x, Row(m, 1) * h.y, Row(m, 2) * h.z};
    // The extent on each world axis is the sum of what the three box axes contribute. A box of
    // half size 1 turned 45 degrees about z reaches 0.707 + 0.707 = 1.414 in x.
    const QEVector3 e = VectorAbs(axes[0]) + VectorAbs(axes[1]) + VectorAbs(axes[2]);
    min = centre - e;
    max = centre + e;
    for (int i = 0; i < 3; i++) {
        const QEVector3 n = Plain(Row(m, i));
        // Faces are stored in opposite pairs, each a point on the face and its outward normal,
        // which has the length of the matrix row.
        faces[2 * i] = {centre + axes[i], n};
        faces[2 * i + 1] = {centre - axes[i], -n};
    }
}

// --------------------------------------------------------------- swept box

const s8 QESweptBox::kCornerSigns[CORNERS][3] = {
    {1, 1, 1}, {1, 1, -1}, {1, -1, 1}, {1, -1, -1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, 1}, {-1, -1, -1},
};
// Each face lists its corners in walking order, so neighbours share an edge, and all six wind the
// same way. Face f + 3 is opposite face f, in step with kFaceNormals.
const u8 QESweptBox::kFaceCorners[FACES][4] = {
    {0, 1, 3, 2}, {0, 4, 5, 1}, {0, 2, 6, 4}, {4, 6, 7, 5}, {2, 3, 7, 6}, {1, 5, 7, 3},
};
const s8 QESweptBox::kFaceNormals[FACES][3] = {
    {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1},
};
// Four edges around the +x face, four joining it to the -x face, then four around that one.
const u8 QESweptBox::kEdgeCorners[EDGES][2] = {
    {0, 1}, {1, 3}, {3, 2}, {2, 0}, {0, 4}, {1, 5}, {3, 7}, {2, 6}, {4, 5}, {5, 7}, {7, 6}, {6, 4},
};

void QESweptBox::Init(const QEVector3& s, const Matrix& m, const QEVector3& h, float scale) {
    start = s;
    endMatrix = m;
    halfSize = h;
    startScale = scale;
    for (int i = 0; i < CORNERS; i++) {
        const QEVector3 local = {kCornerSigns[i][0] * h.x, kCornerSigns[i][1] * h.y, kCornerSigns[i][2] * h.z, 0.0f};
        endCorners[i] = ApplyMatrix(local, &m);
        // The start pose borrows the end matrix's rotation and differs only in position and scale,
        // so the box does not turn during the sweep.
        startCorners[i] = s + ApplyRotMatrix(local * scale, &m);
    }
    for (int f = 0; f < FACES; f++) {
        const QEVector3 n = {(f32)kFaceNormals[f][0], (f32)kFaceNormals[f][1], (f32)kFaceNormals[f][2], 0.0f};
        faceNormals[f] = ApplyRotMatrix(n, &m);
        for (int k = 0; k < 4; k++) {
            endFaceCorners[f][k] = endCorners[kFaceCorners[f][k]];
            startFaceCorners[f][k] = startCorners[kFaceCorners[f][k]];
        }
    }
    // Needs the corners and face normals filled in above. Given the winding of kFaceCorners, each
    // result lies in the face and points out across its edge, as long as the matrix does not
    // mirror.
    for (int f = 0; f < FACES; f++) {
        for (int k = 0; k < 4; k++) {
            const QEVector3 e = endFaceCorners[f][(k + 1) % 4] - endFaceCorners[f][k];
            faceEdgeNormals[f][k] = Normalise(CrossRH(faceNormals[f], e));
        }
    }
    for (int j = 0; j < EDGES; j++) {
        endEdges[j][0] = endCorners[kEdgeCorners[j][0]];
        endEdges[j][1] = endCorners[kEdgeCorners[j][1]];
        startEdges[j][0] = startCorners[kEdgeCorners[j][0]];
        startEdges[j][1] = startCorners[kEdgeCorners[j][1]];
    }
    SetAABB(m, h, s, scale);
}

void QESweptBox::SetAABB(const Matrix& m, const QEVector3& h, const QEVector3& s, float scale) {
    const QEVector3 e = VectorAbs(Row(m, 0) * h.x) + VectorAbs(Row(m, 1) * h.y) + VectorAbs(Row(m, 2) * h.z);
    const QEVector3 endCentre = Plain(Row(m, 3));
    // Encloses both end poses, which for a straight sweep encloses everything between. With s at
    // 0, scale 0.5, e 2 and the end centre at 10, the bounds are -1 and 12.
    min = Min(s - e * scale, endCentre - e);
    max = Max(s + e * scale, endCentre + e);
}

// ---------------------------------------------------------------- ellipsoid

void QECollisionEllipsoid::Init(const Matrix& m, const QEVector3& r) {
    matrix = m;
    radii = r;
    Matrix scaled;
    scaled.Scale3x3(&m, r);
    // The inverse of the matrix scaled by the radii takes the ellipsoid to a unit sphere at the
    // origin.
    invUnitMatrix.Inverse(&scaled);
    CreateAABB(nullptr);
}

void QECollisionEllipsoid::CreateAABB(Matrix* space) {
    Matrix s;
    s.Scale3x3(&matrix, radii);
    if (space) {
        // With a space given, min and max are expressed in that space, while matrix and radii stay
        // unchanged.
        s.Multiply(&s, space);
    }
    const QEVector3 a0 = VectorAbs(Row(s, 0)), a1 = VectorAbs(Row(s, 1)), a2 = VectorAbs(Row(s, 2));
    const QEVector3 sum = (a0 + a1) + a2;
    const QEVector3 big = Max(Max(a0, a1), a2);
    // Approximates the exact extent, the root of the summed squares, without a square root and
    // never falls below it. Contributions of 3, 4 and 0 give (7 + 4) / 2 = 5.5, where the exact
    // value is 5.
    const QEVector3 e = (sum + big) * 0.5f;
    const QEVector3 centre = Plain(Row(s, 3));
    min = centre - e;
    max = centre + e;
}

QECollisionAABB QECollisionEllipsoid::GetTotalAABB(QECollisionEllipsoid* ellipsoids, int count) {
    // The first entry is read before the loop, so count must be at least 1. All stored bounds must
    // be in the same space.
    QECollisionAABB box = {ellipsoids[0].min, ellipsoids[0].max};
    for (int i = 0; i < count; i++) {
        box.min = Min(box.min, ellipsoids[i].min);
        box.max = Max(box.max, ellipsoids[i].max);
    }
    return box;
}

// ------------------------------------------------------------ boxes, clips

void QECollision_CalcAABB(Matrix* matrix, const QECollisionAABB& box, QECollisionAABB* out) {
    const QEVector3& lo = box.min;
    const QEVector3& hi = box.max;
    const QEVector3 corners[8] = {
        {lo.x, lo.y, lo.z, 0.0f}, {hi.x, lo.y, lo.z, 0.0f}, {lo.x, hi.y, lo.z, 0.0f}, {lo.x, lo.y, hi.z, 0.0f},
        {hi.x, hi.y, lo.z, 0.0f}, {hi.x, lo.y, hi.z, 0.0f}, {lo.x, hi.y, hi.z, 0.0f}, {hi.x, hi.y, hi.z, 0.0f},
    };
    // Building the result in a local lets out be the same object as box.
    QECollisionAABB r;
    r.min = r.max = ApplyMatrix(corners[0], matrix);
    for (int i = 1; i < 8; i++) {
        const QEVector3 c = ApplyMatrix(corners[i], matrix);
        r.min = Min(r.min, c);
        r.max = Max(r.max, c);
    }
    *out = r;
}

// Narrows [tEnter, tExit] to the times when d * t lies between p - h and p + h. It compares
// products and divides only when a bound moves. For d 10, p 5 and h 1, the range 0 to 1 becomes
// 0.4 to 0.6.
bool Clip(float d, float p, float h, float& tEnter, float& tExit) {
    const float lo = p - h;
    const float hi = p + h;
    const float enter = tEnter;
    const float exit = tExit;
    if (d > 0.0f) {
        if (lo > d * exit) {
            return false;
        }
        if (lo > d * enter) {
            tEnter = lo / d;
        } else if (hi < d * enter) {
            return false;
        }
        if (hi < d * exit) {
            tExit = hi / d;
        }
        return true;
    }
    // With d negative the products run backwards, so the upper bound now limits the entry and the
    // lower one the exit.
    if (d < 0.0f) {
        if (lo > d * enter) {
            return false;
        }
        if (lo > d * exit) {
            tExit = lo / d;
        } else if (hi < d * exit) {
            return false;
        }
        if (hi < d * enter) {
            tEnter = hi / d;
        }
        return true;
    }
    // Without movement on this axis the start must lie strictly inside the slab; resting exactly
    // on a face is a miss.
    return -h < p && p < h;
}

bool QECollision_Clip3D(const QEVector3& start, const QEVector3& delta, const QEVector3& halfSize, float& tEnter,
                        float& tExit) {
    // The box is centred on the origin, so start and delta must be in its space. The range begins
    // as the whole segment and shrinks axis by axis; after a false return it may be partly
    // narrowed and means nothing.
    tEnter = 0.0f;
    tExit = 1.0f;
    return Clip(delta.x, -start.x, halfSize.x, tEnter, tExit) && Clip(delta.y, -start.y, halfSize.y, tEnter, tExit) &&
           Clip(delta.z, -start.z, halfSize.z, tEnter, tExit);
}
