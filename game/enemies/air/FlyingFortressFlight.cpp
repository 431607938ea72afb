// The flying fortress's flight: steering along its patrol and exit paths,
// the chase over the hero at a patrol's end, keeping its distance from other
// fortresses, its speed, and the hull's shake, bob and tilt.
#include <cmath>

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "game/enemies/air/FlyingFortress.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"

namespace {

const float kPi = 3.14159265f;
const float kDegrees = kPi / 180.0f;
// Speeds and distances here are world units; the look-ahead sweep length also scales the hit
// fraction back into a distance in CheckForObstruction.
const float kAheadLength = 4000.0f;
const float kSweepRadius = 200.0f;
const float kPortSweepLength = 1000.0f;
const float kPushRange = 1500.0f;
const float kApproachRange = 1000.0f;

// The matrix's rotation as (pitch, yaw, roll), written back with its
// translation kept.
void SetRotation(Matrix* m, const QEVector3& pyr) {
    const QEVector3 at = *m->Translation3();
    m->SetRotationPYR(pyr);
    m->SetTranslation(at);
}

} // namespace

// Pushes nine records in all: the hull, two bays and six ports. That fills the helper's capacity
// of NUM_BAYS + NUM_PORTS + 1, so another kind of record here needs a larger capacity in the
// class.
FlyingFortress::RecordsOff::RecordsOff(FlyingFortress* f) {
    helpers.Push(&f->collisionInfo, false);
    for (Bay& b : f->bays) {
        helpers.Push(&b.info, false);
    }
    for (GunPort& p : f->ports) {
        helpers.Push(&p.info, false);
    }
}

FlyingFortress::RecordsOff::~RecordsOff() { helpers.RestoreAll(); }

float FlyingFortress::ObstructionSpeedFraction(float a) {
    // Maps 4000 to 1, 2000 to the turning point and 0 to -1. A distance of 1000 gives -0.5, so the
    // fortress backs off at half speed; 1900 gives -0.05, which becomes -0.1, so the aim never
    // settles at a standstill.
    float t = (a - 2000.0f) / 2000.0f;
    t = t < -1.0f ? -1.0f : (t > 1.0f ? 1.0f : t);
    if (std::fabs(t) <= 0.1f) {
        t = t >= 0.0f ? 0.1f : -0.1f;
    }
    return t;
}

bool FlyingFortress::FollowPath() {
    // Having no path also returns false, just like a flight still under way, so a caller cannot
    // tell the two apart from the result.
    if (!HasPath() || pathIterator.index >= pathIterator.pSegment->GetNumPoints()) {
        return false;
    }
    const FlyingFortressDescriptor* d = GetDescriptor();
    const float dt = gUpdateTimeDelta;
    const QEVector3 pos = GetPos();
    QEVector3 target = pathIterator.GetCurrentPos();
    const float pathHeight = target.y;
    if (bChasing && !bExiting && gb.pAttackManager) {
        // The search delivers its answer through pTargetPos, so the pointer is cleared first and
        // tested afterwards; otherwise an earlier target could pass for a new one. With no target
        // found, the chase steers for the path's current point.
        pTargetPos = nullptr;
        if (gb.pAttackManager->GetNearestAttackTarget(this, pos, 2) && pTargetPos) {
            target = *pTargetPos;
        }
    }
    // The fortress never leaves the height of its path.
    target.y = pathHeight;
    // Arrival is within two seconds' flight at the present speed: at 100 that is 200 units.
    // Squaring both sides also keeps the test valid when speed is negative. bChasing stays set on
    // this return.
    if (bChasing && (target - pos).MagSquared() <= (2.0f * speed) * (2.0f * speed)) {
        return true;
    }
    const bool bLastPoint = pathIterator.index >= pathIterator.pSegment->GetNumPoints() - 1;
    if (!bChasing && (pathIterator.IsPastPoint(pos) || pathIterator.IsNearPoint(pos, 2.0f * speed))) {
        // Reaching the last point ends the path at once for an exit, or for a patrol with no
        // target; a patrol with a target turns into a chase and keeps flying.
        if (bLastPoint) {
            pTargetPos = nullptr;
            if (!bExiting && gb.pAttackManager && gb.pAttackManager->GetNearestAttackTarget(this, pos, 2) &&
                pTargetPos) {
                bChasing = true;
                target = *pTargetPos;
            } else {
                return true;
            }
        } else {
            pathIterator.Next();
            target = pathIterator.GetCurrentPos();
        }
    }

    QEVector3 toTarget = target - pos;
    const float dist = std::sqrt(toTarget.MagSquared());
    const QEVector3 dir = dist > 0.0f ? toTarget * (1.0f / dist) : QEVector(0.0f, 0.0f, 0.0f);
    QEVector3 facing = PXMath_GetDirection(pLocalToWorld);
    const float c = facing.Dot(dir);
    // Worked out again because Next may just have moved the iterator on to the last point.
    const bool bAtLast = pathIterator.index >= pathIterator.pSegment->GetNumPoints() - 1;
    float obstruction = 0.0f;
    if ((bExiting && bAtLast && dist < kApproachRange) || (bChasing && dist < kApproachRange)) {
        // The approach brakes with the square of the distance and without smoothing: at 1000 it
        // gives the full descriptor speed, at 500 a quarter of it. The floor of 100 lets the
        // fortress still arrive.
        const float s = d->speed * dist * dist / 1000000.0f;
        speed = s > 100.0f ? s : 100.0f;
    } else if (CheckForObstruction(&obstruction, &avoidance) && !bExiting && HasPath()) {
        // A negative speed backs the fortress away from what lies ahead.
        speed = PXMath_Smooth(speed, ObstructionSpeedFraction(obstruction) * d->speed, 1.0f, dt);
    } else if (c < 0.6f) {
        // Slows hard while the heading is well off the target: c = 0.5 aims at 0.0625 of the
        // descriptor's speed, while c = 0.7 in the next branch aims at 0.49. The even power keeps
        // the aim from going negative when the target is behind.
        speed = PXMath_Smooth(speed, d->speed * c * c * c * c, 1.0f, dt);
    } else if (c < 0.8f) {
        speed = PXMath_Smooth(speed, d->speed * c * c, 1.0f, dt);
    } else if (!bExiting && HasPath() && pathIterator.index <= 2) {
        // The fortress enters a patrol fast: 5, 3 and 1 times its speed.
        speed = PXMath_Smooth(speed, d->speed * (5.0f - 2.0f * pathIterator.index), 0.2f, dt);
    } else {
        speed = PXMath_Smooth(speed, d->speed * c, 1.0f, dt);
    }

    QEVector3 rot = pLocalToWorld->GetRotationPYR();
    // At zero distance dir is a zero vector with no yaw to turn to, so the present heading is
    // kept.
    if (dist > 0.0f) {
        rot.y = PXMath_SmoothToAngle(rot.y, PXMath_GetYaw(dir), 0.25f, dt);
        SetRotation(pLocalToWorld, rot);
    }
    // Read again after the turn so that this frame's movement follows the new heading.
    facing = PXMath_GetDirection(pLocalToWorld);
    const QEVector3 velocity = facing * speed + avoidance;
    pLocalToWorld->SetTranslation(pos + velocity * dt);
    return false;
}

bool FlyingFortress::CheckForObstruction(float* distance, QEVector3* avoidanceOut) {
    // Its own records are off for the sweeps and back as they were on every
    // way out.
    RecordsOff off(this);
    const FlyingFortressDescriptor* d = GetDescriptor();
    QEVector3 push = QEVector(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < NUM_PORTS; i++) {
        QEVector3 z;
        // Each port sweeps outward along the negative z axis of its reference point, so neighbours
        // are felt on the sides where the guns are, not just ahead.
        const QEVector3 from = RefPointWorld(d->portRefs[i], &z);
        QECollisionResult hit;
        hit.Init();
        if (!QECollision_SweepSphereCollide(from, from - z * kPortSweepLength, kSweepRadius, &hit,
                                            QECOLLISION_MODE_DYNAMIC, 0)) {
            continue;
        }
        QEProp* other = hit.GetProp();
        if (!other) {
            continue;
        }
        // Only a prop that sets the flag in answer to this message pushes the fortress away; other
        // moving props are passed over.
        TestFlagMsg ask(MSG_IS_FORTRESS);
        other->Message(&ask);
        if (!ask.bFlag) {
            continue;
        }
        // The push points away from the contact and grows as it gets closer: a contact 500 away
        // horizontally adds 1000, one 1000 away adds 500. Height is dropped so neighbours push
        // sideways only, and a contact straight above or below has no direction to use.
        QEVector3 v = hit.pos - from;
        v.y = 0.0f;
        const float len = std::sqrt(v.MagSquared());
        if (len > 0.0f) {
            push = push - v * ((kPushRange - len) / len);
        }
    }
    *avoidanceOut = PXMath_Smooth(*avoidanceOut, push, 0.5f, gUpdateTimeDelta);
    const QEVector3 pos = GetPos();
    QECollisionResult ahead;
    ahead.Init();
    // Unlike the port sweeps, this one takes every collision mode and any prop. The hit's dist is
    // a fraction of the sweep: 0.25 becomes 1000.
    if (QECollision_SweepSphereCollide(pos, pos + PXMath_GetDirection(pLocalToWorld) * kAheadLength, kSweepRadius,
                                       &ahead, QECOLLISION_MODE_ALL, 0)) {
        *distance = kAheadLength * ahead.dist;
        return true;
    }
    return false;
}

void FlyingFortress::Shake() {
    const float dt = gUpdateTimeDelta;
    // Each phase advances by one to 3.5 turns a second, drawn afresh each frame, so pitch and roll
    // fall out of step and the shaking looks irregular.
    pitchPhase = PXMath_NormaliseAngle(pitchPhase + dt * QERand_Float(360.0f, 1260.0f) * kDegrees);
    rollPhase = PXMath_NormaliseAngle(rollPhase + dt * QERand_Float(360.0f, 1260.0f) * kDegrees);
    QEVector3 rot = pLocalToWorld->GetRotationPYR();
    // Angles, not steps, scaled by the frame time: the tilt is smaller at a
    // higher frame rate, as the game has it.
    rot.x = dt * shakeAmplitude * std::sin(pitchPhase);
    rot.z = dt * shakeAmplitude * std::sin(rollPhase);
    SetRotation(pLocalToWorld, rot);
    // The amplitude decays towards zero, so a shake dies away unless something raises it again.
    shakeAmplitude = PXMath_Smooth(shakeAmplitude, 0.0f, 0.9f, dt);
    bobPhase += 0.75f * kPi * dt;
    QEVector3 at = GetPos();
    // This adds a vertical speed, not an offset. One cycle takes about 2.7 seconds and spans about
    // 51 units, returning to where it began.
    at.y += dt * 60.0f * std::sin(bobPhase);
    pLocalToWorld->SetTranslation(at);
}

void FlyingFortress::List() {
    QEVector3 flat = driftVelocity;
    flat.y = 0.0f;
    const float s = std::sqrt(flat.MagSquared());
    if (s <= 0.0f) {
        return;
    }
    // A per-frame step on the angles, as the game has it.
    const float k = gUpdateTimeDelta * 0.6f * s;
    const float lx = flat.Dot(*pLocalToWorld->XAxis3());
    const float lz = flat.Dot(*pLocalToWorld->ZAxis3());
    QEVector3 rot = pLocalToWorld->GetRotationPYR();
    rot.x -= k * std::fabs(lz) * kDegrees;
    rot.z += k * std::fabs(lx) * kDegrees;
    SetRotation(pLocalToWorld, rot);
}
