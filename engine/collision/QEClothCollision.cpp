// Cloth collision: the global pools, the cloth's own shapes, the gathering
// against the cloth's previous box and the pushes.
//
// Exact division and square roots throughout. A node exactly at a sphere's
// centre or on a capsule's or sweep's axis has no direction to leave by: it
// goes along world up, or world X when the axis itself is vertical.
#include <cmath>
#include <cstring>

#include "engine/collision/QECloth.h"
#include "engine/core/QEHeap.h"
#include "engine/render/model/Model.h"
#include "platform/os.h"

// Keeps cloth nodes out of spheres, capsules, planes, swept spheres and hulls. The global pools
// are static and shared by all cloths, while each cloth also owns shapes that follow its model's
// reference points. Once the shapes are placed, IncludeCollision marks those near the cloth's box
// and ApplyCollision pushes nodes out of the marked ones; hulls skip the marking. The marks on
// global shapes belong to the cloth that gathered last, so both calls have to run for one cloth
// before the next one gathers. Pushes change pos and not prev, so they show up as velocity in the
// next step.
SoftSweepSphere QECloth::sweepSpheres[QECloth::MAX_SWEEP_SPHERES];
ClothSphere QECloth::spheres[QECloth::MAX_GLOBAL_SPHERES];
ClothPlane QECloth::planes[QECloth::MAX_GLOBAL_PLANES];
ClothCapsule QECloth::capsules[QECloth::MAX_GLOBAL_CAPSULES];
QEClothGlobalPrim QECloth::globalCollisionPrim[QECloth::MAX_GLOBAL_PRIMS];
// One past the last pool record the latest successful gathering marked, not a number of shapes:
// with records 2 and 5 marked it is 6, and the flags pick out the two.
int QECloth::includedSweepCount = 0;
int QECloth::includedSphereCount = 0;
int QECloth::includedPlaneCount = 0;
int QECloth::includedCapsuleCount = 0;
u8 QECloth::clothCreateDisabled = 0;

namespace {

// Takes the lowest free record. It is active at once with whatever geometry the record still
// holds, so the shape should be placed before the next cloth steps.
template <class T>
int Allocate(T* pool, int count) {
    for (int i = 0; i < count; i++) {
        if (!pool[i].flags.bAllocated) {
            pool[i].flags.bAllocated = 1;
            pool[i].flags.bActive = 1;
            return i;
        }
    }
    return -1;
}

// Clears just the two flags; the geometry and the group stay in the record. An index out of range,
// such as the -1 of a full pool, is ignored.
template <class T>
void Release(T* pool, int count, int i) {
    if (i >= 0 && i < count) {
        pool[i].flags.bAllocated = 0;
        pool[i].flags.bActive = 0;
    }
}

// Rows 0 to 2 of a matrix are its axes and row 3 its position.
QEVector3 Row(const Matrix& m, int r) { return {m.m[4 * r], m.m[4 * r + 1], m.m[4 * r + 2], 0.0f}; }

const QEVector3 kUp = {0.0f, 1.0f, 0.0f, 0.0f};
const QEVector3 kX = {1.0f, 0.0f, 0.0f, 0.0f};

// A unit direction away from a line along dir (unit or zero): up, or X when
// the line is (nearly) vertical.
QEVector3 AwayFromAxis(const QEVector3& dir) {
    // The switch to X keeps the remainder below from shrinking to almost nothing, which its
    // normalisation could not stand. A zero dir gives plain up.
    QEVector3 d = dir.Dot(kUp) > 0.999f || dir.Dot(kUp) < -0.999f ? kX : kUp;
    // Removes the part along the line. For dir (0.6, 0.8, 0), up leaves (-0.48, 0.36, 0), which
    // normalises to (-0.8, 0.6, 0).
    QEVector3 off = d - dir * d.Dot(dir);
    return off * (1.0f / sqrtf(off.MagSquared()));
}

// Strict on every axis.
bool Overlaps(const QEVector3& mn, const QEVector3& mx, const QEVector3& bmin, const QEVector3& bmax) {
    return mx.x > bmin.x && mn.x < bmax.x && mx.y > bmin.y && mn.y < bmax.y && mx.z > bmin.z && mn.z < bmax.z;
}

bool SphereOverlaps(const ClothSphere& s, const QEVector3& bmin, const QEVector3& bmax) {
    const QEVector4& c = s.centreAndRadius;
    QEVector3 mn = {c.x - c.w, c.y - c.w, c.z - c.w, 0.0f};
    QEVector3 mx = {c.x + c.w, c.y + c.w, c.z + c.w, 0.0f};
    return Overlaps(mn, mx, bmin, bmax);
}

bool CapsuleOverlaps(const ClothCapsule& c, const QEVector3& bmin, const QEVector3& bmax) {
    QEVector3 r = {c.radius, c.radius, c.radius, 0.0f};
    return Overlaps(Min(c.a, c.b) - r, Max(c.a, c.b) + r, bmin, bmax);
}

// Treats the box as the ball around it and accepts planes on both sides. Half extents of (3, 4, 0)
// give a ball of radius 5: a plane 4.9 from the centre is near, one at 5 is not. The normal has to
// be a unit vector for dist to be a distance.
bool PlaneNear(const ClothPlane& p, const QEVector3& bmin, const QEVector3& bmax) {
    QEVector3 c = (bmin + bmax) * 0.5f;
    QEVector3 h = (bmax - bmin) * 0.5f;
    f32 dist = p.normal.x * c.x + p.normal.y * c.y + p.normal.z * c.z + p.normal.w;
    return dist * dist < h.Dot(h);
}

void PushSphere(QEVector3& p, const QEVector4& s) {
    QEVector3 c = {s.x, s.y, s.z, 0.0f};
    QEVector3 e = p - c;
    f32 q = e.MagSquared();
    // Points on the surface stay put, and with a radius of 0 no point is moved.
    if (q >= s.w * s.w) {
        return;
    }
    // Rescales the offset from the centre to the radius: with radius 5, a point 3 away along x
    // ends 5 away along x.
    p = q > 0.0f ? c + e * (s.w / sqrtf(q)) : c + kUp * s.w;
}

// Finds the nearest point on the segment and pushes away from it as from a sphere's centre, which
// gives the capsule its round ends.
void PushCapsule(QEVector3& p, const ClothCapsule& c) {
    f32 dd = c.axis.MagSquared();
    f32 t = 0.0f;
    // A capsule without an axis keeps t at 0 and acts as a sphere around a.
    if (dd != 0.0f) {
        t = c.axis.Dot(p - c.a) / dd;
        // t is a fraction of the axis, and endReach is the radius in that unit, negated. With
        // length 10 and radius 2 it is -0.2, so points with t from -0.2 down or 1.2 up are beyond
        // the caps and are dropped early.
        if (t <= c.endReach || t >= 1.0f - c.endReach) {
            return;
        }
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    }
    QEVector3 centre = c.a + c.axis * t;
    QEVector3 e = p - centre;
    f32 q = e.MagSquared();
    if (q >= c.radius * c.radius) {
        return;
    }
    p = q > 0.0f ? centre + e * (c.radius / sqrtf(q)) : centre + AwayFromAxis(c.direction) * c.radius;
}

// One-sided: a point in front is left alone, one behind goes straight to the surface. For the
// plane y = 2, n is (0, 1, 0) with w = -2; a point at y = 0.5 has dist -1.5 and moves to y = 2.
void PushPlane(QEVector3& p, const QEVector4& n) {
    f32 dist = n.x * p.x + n.y * p.y + n.z * p.z + n.w;
    if (dist < 0.0f) {
        p.x -= n.x * dist;
        p.y -= n.y * dist;
        p.z -= n.z * dist;
    }
}

// The term in w makes the plane equation 0 at the given point, provided PushPlane and PlaneNear
// get the same normal.
void StorePlane(ClothPlane& pl, const QEVector3& point, const QEVector3& normal, float size) {
    pl.normal = {normal.x, normal.y, normal.z, -normal.Dot(point)};
    pl.point = point;
    pl.size = size;
}

} // namespace

// ------------------------------------------------------------ sweep spheres

void SoftSweepSphere::Init(QEVector4* c) {
    if (c) {
        current = previous = {c->x, c->y, c->z, 0.0f};
        radius = c->w;
    } else {
        current = previous = {0.0f, 0.0f, 0.0f, 0.0f};
        radius = 0.0f;
    }
    direction = {0.0f, 0.0f, 0.0f, 0.0f};
    length = 0.0f;
    flags.bActive = 1;
}

// The path is the move of the latest call alone. A second call with the same centre shrinks it to
// a point, with direction and length 0; without such a call the old path stays in force.
void SoftSweepSphere::UpdatePos(const QEVector3& c) {
    previous = current;
    current = c;
    direction = current - previous;
    length = sqrtf(direction.MagSquared());
    if (length != 0.0f) {
        direction = direction * (1.0f / length);
    }
}

void SoftSweepSphere::GetBoundingBox(QECollisionAABB* out) const {
    QEVector3 r = {radius, radius, radius, 0.0f};
    out->min = Min(previous, current) - r;
    out->max = Max(previous, current) + r;
}

// Pushes along the line from the previous centre through the point, so cloth is carried ahead of
// the moving sphere. It tries the start, then the far cap, then the side. ApplyCollision passes
// one vector as both point and out, which works because out is written once, as the last act of a
// path.
bool SoftSweepSphere::TestPoint(const QEVector3& p, QEVector3* out) const {
    QEVector3 d = p - previous;
    f32 t = d.Dot(direction);
    // Clamping to the path makes the swept shape a capsule. A point exactly at the radius still
    // counts as inside.
    f32 tc = t < 0.0f ? 0.0f : (t > length ? length : t);
    QEVector3 nearest = previous + direction * tc;
    if ((p - nearest).MagSquared() > radius * radius) {
        return false;
    }
    f32 dd = d.MagSquared();
    // Behind the start, or without a path, this is the plain push from a sphere around the
    // previous centre.
    if (t <= 0.0f || length == 0.0f) {
        *out = dd > 0.0f ? previous + d * (radius / sqrtf(dd)) : previous + AwayFromAxis(direction) * radius;
        return true;
    }
    QEVector3 E = previous - current;
    // Solves for s where previous + d * s lies on the sphere around the current centre. a cannot
    // be 0 here, since t > 0 needs a nonzero d.
    f32 a = dd, b = 2.0f * E.Dot(d), c = E.MagSquared() - radius * radius;
    f32 disc = b * b - 4.0f * a * c;
    if (disc > 0.0f) {
        // The larger root is where the line leaves that sphere. With a path of 10 along x from the
        // origin, radius 2 and the point (9, 0.5, 0), s is about 1.32 and the exit (11.89, 0.66,
        // 0).
        f32 s = (-b + sqrtf(disc)) / (2.0f * a);
        QEVector3 q = d * s;
        // The exit is on the far cap if it lies at or past the end of the path; otherwise the line
        // leaves through the side first.
        if (q.Dot(direction) >= length) {
            *out = previous + q;
            return true;
        }
    }
    // Squared distance from the axis. It grows in step with d, so scaling d by radius / h reaches
    // the side. On the same path the point (4, 1, 0) has disc below 0 and h = 1, and goes to (8,
    // 2, 0).
    f32 h2 = dd - t * t;
    if (h2 > 1e-12f) {
        *out = previous + d * (radius / sqrtf(h2));
    } else {
        // On the axis inside the path: out sideways at the same place.
        *out = p + AwayFromAxis(direction) * radius;
    }
    return true;
}

// ------------------------------------------------------------ global pools

void QECloth::ResetPools() {
    memset(sweepSpheres, 0, sizeof(sweepSpheres));
    memset(spheres, 0, sizeof(spheres));
    memset(planes, 0, sizeof(planes));
    memset(capsules, 0, sizeof(capsules));
    memset(globalCollisionPrim, 0, sizeof(globalCollisionPrim));
    includedSweepCount = includedSphereCount = includedPlaneCount = includedCapsuleCount = 0;
}

int QECloth::AllocateSphere() { return Allocate(spheres, MAX_GLOBAL_SPHERES); }
int QECloth::AllocatePlane() { return Allocate(planes, MAX_GLOBAL_PLANES); }
int QECloth::AllocateCapsule() { return Allocate(capsules, MAX_GLOBAL_CAPSULES); }
int QECloth::AllocateSweepSphere() {
    int i = Allocate(sweepSpheres, MAX_SWEEP_SPHERES);
    if (i >= 0) {
        sweepSpheres[i].group = 0;
    }
    return i;
}
void QECloth::ReleaseSphere(int i) { Release(spheres, MAX_GLOBAL_SPHERES, i); }
void QECloth::ReleasePlane(int i) { Release(planes, MAX_GLOBAL_PLANES, i); }
void QECloth::ReleaseCapsule(int i) { Release(capsules, MAX_GLOBAL_CAPSULES, i); }
void QECloth::ReleaseSweepSphere(int i) { Release(sweepSpheres, MAX_SWEEP_SPHERES, i); }

void QECloth::SetCollisionSphere(int i, const QEVector4& c) {
    if (i >= 0 && i < MAX_GLOBAL_SPHERES) {
        spheres[i].centreAndRadius = c;
    }
}

void QECloth::SetCollisionPlane(int i, const QEVector3& point, const QEVector3& normal, float size) {
    if (i >= 0 && i < MAX_GLOBAL_PLANES) {
        StorePlane(planes[i], point, normal, size);
    }
}

// Fills in the values PushCapsule relies on. An axis of 0.001 or shorter gets length, direction
// and end reach 0 instead of a division by almost nothing.
void QECloth::SetCollisionCapsule(int i, const QEVector3& a, const QEVector3& b, float radius) {
    if (i < 0 || i >= MAX_GLOBAL_CAPSULES) {
        return;
    }
    ClothCapsule& c = capsules[i];
    c.a = a;
    c.b = b;
    c.axis = b - a;
    c.radius = radius;
    f32 q = c.axis.MagSquared();
    if (q > 1e-6f) {
        c.length = sqrtf(q);
        c.direction = c.axis * (1.0f / c.length);
        c.endReach = -radius / c.length;
    } else {
        c.length = 0.0f;
        c.direction = {0.0f, 0.0f, 0.0f, 0.0f};
        c.endReach = 0.0f;
    }
}

// Drops the old path, so a sphere put somewhere new does not sweep the space between.
// MoveCollisionSweepSphere keeps that space.
void QECloth::ResetCollisionSweepSphere(int i, QEVector4* c) {
    if (i >= 0 && i < MAX_SWEEP_SPHERES) {
        sweepSpheres[i].Init(c);
    }
}

void QECloth::MoveCollisionSweepSphere(int i, const QEVector3& c) {
    if (i >= 0 && i < MAX_SWEEP_SPHERES) {
        sweepSpheres[i].UpdatePos(c);
    }
}

void QECloth::SetSweepSphereActive(int i, bool bActive) {
    if (i >= 0 && i < MAX_SWEEP_SPHERES) {
        sweepSpheres[i].flags.bActive = bActive ? 1 : 0;
    }
}

void QECloth::SweepSphereIgnoreGroup(int i, unsigned short group) {
    if (i >= 0 && i < MAX_SWEEP_SPHERES) {
        sweepSpheres[i].group = group;
    }
}

// The shapes go by the reference point's present type, so g.prim has to be an index into the pool
// of that same kind.
void QECloth::UpdateGlobalCollisionPrims() {
    for (const QEClothGlobalPrim& g : globalCollisionPrim) {
        if (!g.bUsed || !g.model) {
            continue;
        }
        Matrix m;
        g.model->GetRefPointWorldMatrix(g.refPoint, &m);
        QEVector3 at = Row(m, 3);
        // The reference point's own y axis is the capsule's direction and the plane's normal.
        QEVector3 y = Row(m, 1);
        const ModelRefPointData* r = g.model->GetRefPointData(g.refPoint);
        int type = r ? r->type : 0;
        if (type == MODEL_REFPOINT_TYPE_CAPSULE) {
            SetCollisionCapsule(g.prim, at, at + y * r->particleSize, r->secondSize);
        } else if (type == MODEL_REFPOINT_TYPE_PLANE) {
            SetCollisionPlane(g.prim, at, y,
                              sqrtf(r->particleSize * r->particleSize + r->secondSize * r->secondSize));
        } else {
            // The fallback for the remaining types. It does not read r, so a reference point
            // without data can come here.
            SetCollisionSphere(g.prim, QEVector(at, g.model->GetRefPointRadius(g.refPoint)));
        }
    }
}

// ------------------------------------------------------------ own shapes

void QECloth::CreateInternalCollisionPlanes(int count) {
    // A negative count becomes 0. The pointers are overwritten, so arrays from an earlier call
    // have to be freed first.
    planeCount = count > 0 ? count : 0;
    pPlanes = QEHeap_NewZeroedArray<ClothPlane>(planeCount);
    // Zeroed, so each plane refers to reference point 0 until the set-up writes the real indices.
    // Spheres and capsules work the same way.
    pPlaneRefs = QEHeap_NewZeroedArray<s32>(planeCount);
}

void QECloth::CreateInternalCollisionSpheres(int count) {
    sphereCount = count > 0 ? count : 0;
    pSpheres = QEHeap_NewZeroedArray<ClothSphere>(sphereCount);
    pSphereRefs = QEHeap_NewZeroedArray<s32>(sphereCount);
}

void QECloth::CreateInternalCollisionCapsules(int count) {
    capsuleCount = count > 0 ? count : 0;
    pCapsules = QEHeap_NewZeroedArray<ClothCapsule>(capsuleCount);
    pCapsuleRefs = QEHeap_NewZeroedArray<s32>(capsuleCount);
}

void QECloth::SetInternalCollisionPlane(int i, const QEVector3& point, const QEVector3& normal, float size) {
    if (i >= 0 && i < planeCount) {
        StorePlane(pPlanes[i], point, normal, size);
    }
}

void QECloth::SetInternalCollisionSphere(int i, const QEVector4& c) {
    if (i >= 0 && i < sphereCount) {
        pSpheres[i].centreAndRadius = c;
    }
}

// Takes direction as a unit vector: length and end reach match the axis only then. Needs the
// capsule array to exist, as an index beyond capsuleCount is ignored.
void QECloth::SetInternalCollisionCapsule(int i, const QEVector3& a, const QEVector3& direction, float length,
                                          float radius) {
    if (i < 0 || i >= capsuleCount) {
        return;
    }
    ClothCapsule& c = pCapsules[i];
    c.a = a;
    c.axis = direction * length;
    c.b = a + c.axis;
    c.direction = direction;
    c.radius = radius;
    c.length = length;
    // A capsule of length 0 is a sphere; its end reach is never read.
    c.endReach = length != 0.0f ? -radius / length : 0.0f;
}

// Moves the cloth's own shapes to the model's present pose. It has to run before IncludeCollision,
// which tests the stored positions.
void QECloth::UpdateCollisionPrims() {
    for (int i = 0; i < sphereCount; i++) {
        int r = pSphereRefs[i];
        const ModelRefPointData* d = pModel->GetRefPointData(r);
        // Type 1 data gives the radius directly; otherwise, missing data included, the model is
        // asked for it.
        f32 radius = d && d->type == 1 ? d->particleSize : pModel->GetRefPointRadius(r);
        SetInternalCollisionSphere(i, QEVector(pModel->GetRefPointWorldPosition(r), radius));
    }
    for (int i = 0; i < planeCount; i++) {
        int r = pPlaneRefs[i];
        const ModelRefPointData* d = pModel->GetRefPointData(r);
        Matrix m;
        pModel->GetRefPointWorldMatrix(r, &m);
        f32 size = d ? sqrtf(d->particleSize * d->particleSize + d->secondSize * d->secondSize) : 0.0f;
        SetInternalCollisionPlane(i, pModel->GetRefPointWorldPosition(r), Row(m, 1), size);
    }
    for (int i = 0; i < capsuleCount; i++) {
        int r = pCapsuleRefs[i];
        const ModelRefPointData* d = pModel->GetRefPointData(r);
        Matrix m;
        pModel->GetRefPointWorldMatrix(r, &m);
        SetInternalCollisionCapsule(i, pModel->GetRefPointWorldPosition(r), Row(m, 1), d ? d->particleSize : 0.0f,
                                    d ? d->secondSize : 0.0f);
    }
}

void QECloth::SoftBodyIgnoreGroup(int refPoint, unsigned short group) {
    // The search stops at the first match, so shapes of other kinds at the same reference point
    // keep their group.
    for (int i = 0; i < capsuleCount; i++) {
        if (pCapsuleRefs[i] == refPoint) {
            pCapsules[i].group = group;
            return;
        }
    }
    for (int i = 0; i < sphereCount; i++) {
        if (pSphereRefs[i] == refPoint) {
            pSpheres[i].group = group;
            return;
        }
    }
    for (int i = 0; i < planeCount; i++) {
        if (pPlaneRefs[i] == refPoint) {
            pPlanes[i].group = group;
            return;
        }
    }
}

// ------------------------------------------------------------ a step

void QECloth::IncludeCollision() {
    // The box comes from this cloth's last Integrate, or from Init before the first step.
    const QEVector3& bmin = boxMin;
    const QEVector3& bmax = boxMax;
    for (int i = 0; i < MAX_SWEEP_SPHERES; i++) {
        SoftSweepSphere& s = sweepSpheres[i];
        s.flags.bIncluded = 0;
        // One shared bit is enough to skip a shape: with ignoreMask 5, group 4 is left out and
        // group 2 stays. Group 0 cannot be ignored.
        if (s.flags.bActive && !(ignoreMask & s.group)) {
            QECollisionAABB box;
            s.GetBoundingBox(&box);
            if (Overlaps(box.min, box.max, bmin, bmax)) {
                s.flags.bIncluded = 1;
                // Ends as the last marked index plus 1. With nothing marked the old count stays,
                // which costs some loop turns but pushes nothing, because all the flags were
                // rewritten here.
                includedSweepCount = i + 1;
            }
        }
    }
    for (int i = 0; i < MAX_GLOBAL_SPHERES; i++) {
        ClothSphere& s = spheres[i];
        s.flags.bIncluded = 0;
        if (s.flags.bActive && !(ignoreMask & s.group) && SphereOverlaps(s, bmin, bmax)) {
            s.flags.bIncluded = 1;
            includedSphereCount = i + 1;
        }
    }
    for (int i = 0; i < MAX_GLOBAL_PLANES; i++) {
        ClothPlane& p = planes[i];
        p.flags.bIncluded = 0;
        if (p.flags.bActive && !(ignoreMask & p.group) && PlaneNear(p, bmin, bmax)) {
            p.flags.bIncluded = 1;
            includedPlaneCount = i + 1;
        }
    }
    for (int i = 0; i < MAX_GLOBAL_CAPSULES; i++) {
        ClothCapsule& c = capsules[i];
        c.flags.bIncluded = 0;
        if (c.flags.bActive && !(ignoreMask & c.group) && CapsuleOverlaps(c, bmin, bmax)) {
            c.flags.bIncluded = 1;
            includedCapsuleCount = i + 1;
        }
    }
    // Own shapes are tested by position alone; neither bActive nor the ignore mask is looked at.
    for (int i = 0; i < sphereCount; i++) {
        pSpheres[i].flags.bIncluded = SphereOverlaps(pSpheres[i], bmin, bmax);
    }
    for (int i = 0; i < planeCount; i++) {
        pPlanes[i].flags.bIncluded = PlaneNear(pPlanes[i], bmin, bmax);
    }
    for (int i = 0; i < capsuleCount; i++) {
        pCapsules[i].flags.bIncluded = CapsuleOverlaps(pCapsules[i], bmin, bmax);
    }
}

// Works through one shape at a time over all nodes. Later shapes act on positions the earlier ones
// have changed, so where two disagree the later push stands; planes come last, the cloth's own
// after the global ones.
void QECloth::ApplyCollision() {
    int n = NodeCount();
    for (int h = 0; h < hullCount; h++) {
        // Hulls have no near test and run in each step. This pass takes the nodes whatever their
        // inverse mass, while the loops below leave pinned ones alone.
        CollideHull(pNodes, n, pHulls[h], pModel ? pModel->GetLocalToWorld() : nullptr);
    }
    for (int i = 0; i < sphereCount; i++) {
        if (pSpheres[i].flags.bIncluded) {
            for (int k = 0; k < n; k++) {
                if (pNodes[k].invMass != 0.0f) {
                    PushSphere(pNodes[k].pos, pSpheres[i].centreAndRadius);
                }
            }
        }
    }
    for (int i = 0; i < capsuleCount; i++) {
        if (pCapsules[i].flags.bIncluded) {
            for (int k = 0; k < n; k++) {
                if (pNodes[k].invMass != 0.0f) {
                    PushCapsule(pNodes[k].pos, pCapsules[i]);
                }
            }
        }
    }
    for (int i = 0; i < includedSphereCount && i < MAX_GLOBAL_SPHERES; i++) {
        if (spheres[i].flags.bIncluded) {
            for (int k = 0; k < n; k++) {
                if (pNodes[k].invMass != 0.0f) {
                    PushSphere(pNodes[k].pos, spheres[i].centreAndRadius);
                }
            }
        }
    }
    for (int i = 0; i < includedCapsuleCount && i < MAX_GLOBAL_CAPSULES; i++) {
        if (capsules[i].flags.bIncluded) {
            for (int k = 0; k < n; k++) {
                if (pNodes[k].invMass != 0.0f) {
                    PushCapsule(pNodes[k].pos, capsules[i]);
                }
            }
        }
    }
    for (int i = 0; i < includedSweepCount && i < MAX_SWEEP_SPHERES; i++) {
        if (sweepSpheres[i].flags.bIncluded) {
            for (int k = 0; k < n; k++) {
                if (pNodes[k].invMass != 0.0f) {
                    // The result is not needed: on false the position is untouched.
                    sweepSpheres[i].TestPoint(pNodes[k].pos, &pNodes[k].pos);
                }
            }
        }
    }
    for (int i = 0; i < includedPlaneCount && i < MAX_GLOBAL_PLANES; i++) {
        if (planes[i].flags.bIncluded) {
            for (int k = 0; k < n; k++) {
                if (pNodes[k].invMass != 0.0f) {
                    PushPlane(pNodes[k].pos, planes[i].normal);
                }
            }
        }
    }
    for (int i = 0; i < planeCount; i++) {
        if (pPlanes[i].flags.bIncluded) {
            for (int k = 0; k < n; k++) {
                if (pNodes[k].invMass != 0.0f) {
                    PushPlane(pNodes[k].pos, pPlanes[i].normal);
                }
            }
        }
    }
}

// Brings the planes into world space once, then moves a node that is behind all of them out
// through the nearest one. A hull without planes does nothing.
void QECloth::CollideHull(ClothNode* nodes, int count, const ClothCollisionHull& hull, const Matrix* localToWorld) {
    QEVector4 world[MAX_HULL_PLANES];
    // The world array has a fixed size, so planes past MAX_HULL_PLANES are left out, which can
    // only make the hull larger.
    int planeTotal = hull.planeCount < MAX_HULL_PLANES ? hull.planeCount : MAX_HULL_PLANES;
    const QEVector4* src = hull.pPlanes.Get();
    if (planeTotal <= 0 || !src) {
        return;
    }
    Matrix identity;
    if (!localToWorld) {
        identity.SetIdentity();
        localToWorld = &identity;
    }
    for (int i = 0; i < planeTotal; i++) {
        QEVector3 n = {src[i].x, src[i].y, src[i].z, 0.0f};
        QEVector3 wn = ApplyRotMatrix(n, localToWorld);
        f32 q = wn.MagSquared();
        // Unit length makes the distances to different planes comparable. A normal scaled to
        // nothing becomes zero, and its distance of 0 counts as outside, so the whole hull then
        // pushes no node.
        wn = q > 1e-6f ? wn * (1.0f / sqrtf(q)) : QEVector3{0.0f, 0.0f, 0.0f, 0.0f};
        // A point on the plane, carried through the matrix to get the new term. The plane (0, 1,
        // 0, -3) has the point (0, 3, 0); under a scale of 2 it moves to (0, 6, 0) and w becomes
        // -6.
        QEVector3 w = ApplyMatrix(n * -src[i].w, localToWorld);
        world[i] = {wn.x, wn.y, wn.z, -wn.Dot(w)};
    }
    for (int k = 0; k < count; k++) {
        QEVector3& p = nodes[k].pos;
        int best = -1;
        f32 bestDist = 0.0f;
        bool bOutside = false;
        for (int i = 0; i < planeTotal; i++) {
            f32 dist = world[i].x * p.x + world[i].y * p.y + world[i].z * p.z + world[i].w;
            // Being in front of or on a single plane is enough to be outside a convex hull, so the
            // rest need no test.
            if (dist >= 0.0f) {
                bOutside = true;
                break;
            }
            // All distances here are negative, so the greatest is the shallowest. Of -5, -1 and -3
            // the second plane is chosen and the node moves by 1.
            if (best < 0 || dist > bestDist) {
                best = i;
                bestDist = dist;
            }
        }
        if (!bOutside && best >= 0) {
            p.x -= world[best].x * bestDist;
            p.y -= world[best].y * bestDist;
            p.z -= world[best].z * bestDist;
        }
    }
}
