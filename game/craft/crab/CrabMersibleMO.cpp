/*
 * Carries a sphere through the level frame by frame, sliding it along what it hits and holding it
 * to the ground. Update turns acceleration into velocity and velocity into a displacement, which
 * Move sweeps, then probes and snaps. The grounded and launched flags link the frames: Move leaves
 * them behind, and the next Update reads them to drop gravity and follow the slope. Move never
 * writes velocity, so a blocked body keeps its speed until other code changes it.
 */
#include "game/craft/crab/CrabMersibleMO.h"

#include <algorithm>
#include <cmath>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/System_GC.h"
#include "engine/core/scene/QESceneManager.h"

namespace {

// Compared with a squared length, so a remainder shorter than about 0.032 ends the slide.
const f32 kMinMoveSq = 0.001f;
const f32 kSweepBackOff = 0.0005f;
const f32 kSlideLift = 0.1f;
const f32 kProbeUp = 10.0f;
const f32 kProbeDown = 30.0f;
const f32 kSnapLength = 100.0f;
const f32 kClampUp = 20.0f;
const f32 kClampLength = 900.0f;
const f32 kClampLeave = 10.0f;
const u32 kSphereItemFlags = 0xA2000007u;
// Result flags that never count as floor.
const u32 kNoFloorFlags = 3u;

} // namespace

void CrabMersibleMO::Init(f32 r, const QEVector3& pos, QEProp* owner, u32 mask, HitCallback hit,
                          QECollisionInfo* info) {
    radius = r;
    position = pos;
    pOwner = owner;
    collisionMask = mask;
    pHitCallback = hit;
    passCount = PASSES;
    gravity = kGravity;
    floorLimit = kFloorLimit;
    snapDistance = 5.0f;
    requestedDistance = movedDistance = 0.0f;
    requestedDisplacement = movedDisplacement = QEVector(0.0f, 0.0f, 0.0f);
    flags = 0;
    floor.Init();
    floor.color = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    floor.normal = QEVector(0.0f, 1.0f, 0.0f);
    velocity = QEVector(0.0f, 0.0f, 0.0f);
    up = QEVector(0.0f, 1.0f, 0.0f);
    acceleration = up * gravity;
    QESceneManager* scene = QESceneManager::GetInstance();
    if (QECollisionManager* manager = scene ? scene->GetCollisionManager() : nullptr) {
        manager->AddSphere(&position, 1.5f * r, 0.75f * r, QEVector(1.0f, 1.0f, 1.0f, 1.0f), QECOLLISION_MODE_DYNAMIC,
                           info, kSphereItemFlags);
    }
}

// No sweep is made, and the flags and floor stay as they were.
void CrabMersibleMO::Teleport(const QEVector3& p) {
    acceleration = up * gravity;
    position = p;
}

bool CrabMersibleMO::Sweep(const QEVector3& from, const QEVector3& to, u32 ignore, QECollisionResult* hit) const {
    hit->Init();
    return QECollision_SweepSphereCollide(from, to, radius, hit, QECOLLISION_MODE_ALL, (int)ignore) && hit->hit;
}

void CrabMersibleMO::Update() {
    const f32 dt = gUpdateTimeDelta;
    // The negated test also rejects a NaN frame time.
    if (!(dt > 0.0f)) {
        return;
    }
    QEVector3 a = acceleration;
    // Without this, gravity would add about 33 units/s of downward speed per frame at 60 Hz while
    // the body stands.
    if (IsGrounded() && !IsLaunched()) {
        a -= up * a.Dot(up);
    }
    velocity += a * dt;
    // Grounded is still last frame's value here, so a launch survives its first frame only while
    // the velocity points up.
    if (IsGrounded() && velocity.Dot(up) <= 0.0f) {
        SetLaunched(false);
    }
    QEVector3 d = velocity * dt;
    const f32 length = d.Magnitude();
    if (IsGrounded() && !IsLaunched() && length > 0.01f && floor.normal.Dot(up) > floorLimit) {
        const QEVector3& n = floor.normal;
        // The double cross product is the reversed part of d along the floor, hence -length. The
        // full length is kept on slopes: d (10, 0, 0) on normal (-0.6, 0.8, 0) becomes (8, 6, 0).
        d = Normalise(CrossRH(CrossRH(d, n), n)) * -length;
    }
    Move(d);
}

void CrabMersibleMO::Move(QEVector3 d) {
    const f32 touchRadius = 1.5f * radius;
    QECollisionResult touched[TOUCH_RESULTS];
    // The larger sphere rests on the same bottom point as the body, so it reaches further sideways
    // and up but not down.
    const int count = QECollision_SphereCollide(position + d + up * touchRadius, touchRadius, touched, TOUCH_RESULTS,
                                                QECOLLISION_MODE_ALL, (int)collisionMask);
    for (int i = 0; i < count && i < TOUCH_RESULTS; i++) {
        if (touched[i].GetProp() && pHitCallback) {
            pHitCallback(pOwner, &touched[i]);
        }
    }
    requestedDisplacement = d;
    requestedDistance = d.Magnitude();
    const QEVector3 start = position;
    bool bFloor = false;
    QEVector3 previousNormal = QEVector(0.0f, 0.0f, 0.0f);
    for (int pass = 0; pass < passCount && d.Dot() > kMinMoveSq; pass++) {
        const QEVector3 from = position + up * radius;
        QECollisionResult hit;
        if (!Sweep(from, from + d, collisionMask, &hit)) {
            position += d;
            break;
        }
        const QEVector3 n = hit.normal;
        const f32 length = d.Magnitude();
        const QEVector3 unit = d * (1.0f / length);
        // hit.dist is a fraction of the sweep; the back-off stops the sphere just short of
        // contact.
        const f32 travel = std::max(0.0f, hit.dist * length - kSweepBackOff);
        if (ProcessGroundCollision(hit)) {
            bFloor = true;
        }
        position += unit * travel;
        d -= unit * travel;
        if (n.Dot(up) < floorLimit) {
            // A wall: no sliding along its slope, and no climbing it
            // unless thrown.
            const QEVector3 w = Normalise(CrossRH(up, CrossRH(n, up)));
            d -= w * d.Dot(w);
            if (!IsLaunched() && d.Dot(up) > 0.0f) {
                d -= up * d.Dot(up);
            }
        }
        // The lift moves the next sweep off this surface.
        d = d - n * d.Dot(n) + n * kSlideLift;
        if (pass > 0 && d.Dot(previousNormal) < 0.0f) {
            // Into a crease: along it.
            const QEVector3 c = CrossRH(n, previousNormal);
            d = c * d.Dot(c);
        }
        previousNormal = n;
    }
    // Taken before the snap, so the snap's correction is not counted as movement.
    movedDisplacement = position - start;
    movedDistance = movedDisplacement.Magnitude();
    const QEVector3 centre = position + up * radius;
    // A launched body skips the probe, so it can land only when the slide itself met a floor.
    if (!bFloor && !IsLaunched()) {
        QECollisionResult probe;
        if (Sweep(centre + up * kProbeUp, centre - up * kProbeDown, collisionMask | 3u, &probe) &&
            ProcessGroundCollision(probe)) {
            bFloor = true;
        }
    }
    // Cleared only now, because ProcessGroundCollision above smooths the normal by last frame's
    // flag.
    SetGrounded(false);
    if (!bFloor) {
        return;
    }
    QECollisionResult snap;
    if (Sweep(centre + up * kProbeUp, centre - up * (kSnapLength - kProbeUp), collisionMask, &snap)) {
        // Distance to drop, with the 10-unit head start removed: a hit at 0.13 gives 2.9 down, one
        // at 0.05 gives -5.1, which raises the body. At snapDistance or more the body stays
        // airborne.
        const f32 s = kSnapLength * std::max(0.0f, snap.dist - 0.001f) - kProbeUp;
        if (s < snapDistance) {
            position -= up * s;
            SetLaunched(false);
            SetGrounded(true);
            if (snap.GetProp() && pHitCallback) {
                pHitCallback(pOwner, &snap);
            }
        }
    }
}

bool CrabMersibleMO::ProcessGroundCollision(const QECollisionResult& result) {
    // A limit of 0.4 accepts slopes up to about 66 degrees.
    if (result.normal.Dot(up) <= floorLimit || (result.collisionFlags & kNoFloorFlags)) {
        return false;
    }
    // Saved first, because the next line overwrites the normal.
    const QEVector3 previous = floor.normal;
    floor = result;
    if (IsGrounded()) {
        floor.normal = Normalise(result.normal * 0.2f + previous * 0.8f);
    }
    return true;
}

void CrabMersibleMO::DoPushOut() {
    for (int pass = 0; pass < PASSES; pass++) {
        QECollisionResult contacts[TOUCH_RESULTS];
        const int count = QECollision_SphereCollide(Centre(), radius, contacts, TOUCH_RESULTS, QECOLLISION_MODE_ALL,
                                                    (int)collisionMask);
        if (count <= 0) {
            return;
        }
        int deepest = 0;
        for (int i = 1; i < count && i < TOUCH_RESULTS; i++) {
            if (std::fabs(contacts[i].dist) > std::fabs(contacts[deepest].dist)) {
                deepest = i;
            }
        }
        // Only the deepest contact is resolved before testing again, since this move can change
        // the depth of the others.
        position += contacts[deepest].normal * std::fabs(contacts[deepest].dist);
    }
}

void CrabMersibleMO::ClampToGround() {
    if (IsGrounded()) {
        return;
    }
    const QEVector3 centre = Centre();
    QECollisionResult hit;
    if (!Sweep(centre + up * kClampUp, centre - up * (kClampLength - kClampUp), collisionMask, &hit)) {
        return;
    }
    position -= up * (kClampLength * std::max(0.0f, hit.dist - 0.001f) - kClampLeave);
    SetLaunched(false);
    SetGrounded(true);
    // Taken as it is, without the slope test or the smoothing of ProcessGroundCollision.
    floor = hit;
}

void CrabMersibleMO::CopyData(CrabMersibleMO* other) const {
    if (!other) {
        return;
    }
    // Saved around the whole-object assignment, so the target still reports touches to its own
    // prop.
    QEProp* owner = other->pOwner;
    HitCallback hit = other->pHitCallback;
    *other = *this;
    other->pOwner = owner;
    other->pHitCallback = hit;
}
