// The multi-target flight: from target to target, each leg a two-node path
// whose end follows its target, then home when the targets are used up, no
// clear line leads on, or something that is not a target was hit.
#include "engine/collision/QECollision.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/System_GC.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/Hero.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangManager.h"
#include "game/hero/boomerang/BoomerangWeapon.h"

namespace {

// An aim point given with the throw picks the list entry this near it.
const float kAimMatch = 20.0f;
// UpdateEndPosition compares squared distances, so the limit in use is 0.01.
const float kAtTarget = 0.1f;
// A leg takes at least this long: a target at the catch position would
// otherwise give a leg of no time.
const float kMinLegTime = 0.01f;
// A value of 2 skips the collision test for two updates: the countdown goes 1, 0, and testing
// resumes at -1. This lets the boomerang get clear of the target it has just struck.
const int kRetargetFrames = 2;

// Seconds for a leg, where share is the time taken to cover one full range. With range 20 and
// share 0.5, a distance of 10 takes 0.25 seconds. A range of zero gives the minimum instead of a
// division by zero.
float LegTime(float dist, float range, float share) {
    const float time = range > 0.0f ? share * dist / range : kMinLegTime;
    return time > kMinLegTime ? time : kMinLegTime;
}

} // namespace

void Boomerang::UpdateTargetList(QEVector3& searchCentre) {
    BoomerangDescriptor* d = GetDescriptor();
    // Without a list or a descriptor the old contents stay as they are.
    if (pTargetList && d) {
        pTargetList->GetTargets(searchCentre, d->GetRange(), MSG_TARGET_REQUEST_RANG, PROP_Enemy | PROP_Prop, this,
                                false);
    }
}

QEVector3 Boomerang::TargetAimPoint() const {
    // No target means the way home, so callers can aim every leg through this method.
    if (!pTarget) {
        return GetCatchPos();
    }
    TargetPositionRequest where;
    where.Init();
    pTarget->Message(&where);
    // The target's own answer wins; if it gives none, the height stored from the target list is
    // added to its position.
    QEVector3 p = where.bAnswered ? where.position : pTarget->GetPos() + QEVector(0.0f, targetHeight, 0.0f);
    p.w = 1.0f;
    return p;
}

void Boomerang::SetNodesMultiTarget(QEVector3* throwDir, QEVector3* target) {
    BoomerangDescriptor* d = GetDescriptor();
    const float range = d ? d->GetRange() : 0.0f;
    Matrix* owner = pWeapon && pWeapon->pManager ? pWeapon->pManager->pOwnerMatrix : nullptr;
    // The search is centred one range along the owner's negative Z axis, or on the catch position
    // without an owner matrix.
    centre = owner ? *owner->Translation3() - *owner->ZAxis3() * range : GetCatchPos();
    UpdateTargetList(centre);
    QEProp* ownerProp = GetOwnersQEProp();
    const bool bFirstPerson = ownerProp && ownerProp == gb.GetZu() && static_cast<Hero*>(ownerProp)->IsInFirstPerson();
    // Cleared before the early exits, so a throw that falls back to the normal flight does not
    // keep a target from an earlier one.
    pTarget = nullptr;
    if (!pTargetList || pTargetList->count == 0 || bFirstPerson) {
        SetNodesNormal(throwDir, target);
        return;
    }
    TargetList& list = *pTargetList;
    int chosen = -1;
    if (target) {
        // The first entry within the limit wins, not the nearest. Failing that, the choice falls
        // to the search below.
        for (int i = 0; i < list.count && chosen < 0; i++) {
            const QEVector3 at = list.pTargets[i]->GetPos() + QEVector(0.0f, list.heightOffset[i], 0.0f);
            if (SquareDistance(at, *target) <= kAimMatch * kAimMatch) {
                chosen = i;
            }
        }
    }
    if (chosen < 0) {
        // Starting from the squared range also makes it the limit: a target exactly one range from
        // the centre is not chosen.
        float best = range * range;
        for (int i = 0; i < list.count; i++) {
            const float d2 = SquareDistance(list.pTargets[i]->GetPos(), list.centre);
            if (d2 < best) {
                best = d2;
                chosen = i;
            }
        }
    }
    if (chosen < 0) {
        SetNodesNormal(throwDir, target);
        return;
    }
    QEProp* first = list.pTargets[chosen];
    QECollisionResult sight;
    sight.Init();
    const QEVector3 aimAt = first->GetPos() + QEVector(0.0f, list.heightOffset[chosen], 0.0f);
    // A ray that meets nothing, or meets the target itself, counts as a clear line; anything else
    // in between gives the normal flight.
    if (RayCollide(oldPos, aimAt, &sight, QECOLLISION_MODE_ALL) && sight.GetProp() != first) {
        SetNodesNormal(throwDir, target);
        return;
    }
    Matrix frame;
    BuildThrowFrame(throwDir, target, &frame);
    // TargetAimPoint uses both the height and the target, so both are set before it is asked for
    // the first leg's end.
    targetHeight = list.heightOffset[chosen];
    pTarget = first;
    QEVector3 start = GetCatchPos();
    start.w = 1.0f;
    pos = oldPos = start;
    const QEVector3 a = TargetAimPoint();
    path.numNodes = 0;
    path.AddNode(start);
    path.AddNode(a);
    // The first leg: one range in half a second, whatever the speed.
    flightTime = LegTime((start - a).Magnitude(), range, 0.5f);
    if (!target) {
        // It leaves along the throw and curves onto the target.
        path.nodes[0].velocity = Normalise(*throwDir) * range;
    }
    // Comes last because the end velocity is worked out from the start velocity set just above.
    UpdateEndPosition();
}

// Called on every update so that the last node follows a moving target or a moving owner. The end
// becomes the catch position when there is no target or the boomerang is already at the aim point.
void Boomerang::UpdateEndPosition() {
    if (path.numNodes < 2) {
        return;
    }
    PXSpline::splineData& last = path.nodes[path.numNodes - 1];
    const PXSpline::splineData& before = path.nodes[path.numNodes - 2];
    QEVector3 at = GetCatchPos();
    if (pTarget) {
        const QEVector3 p = TargetAimPoint();
        if (SquareDistance(oldPos, p) > kAtTarget * kAtTarget) {
            at = p;
        }
    }
    at.w = 1.0f;
    last.position = at;
    // On a cubic Hermite segment this end velocity makes the acceleration zero at the end. Over a
    // distance of 10 with start velocity 10 it gives (30 - 10) / 2 = 10, an even speed; from a
    // start velocity of 0 it gives 15.
    last.velocity = ((at - before.position) * 3.0f - before.velocity) * 0.5f;
    last.velocity.w = 0.0f;
}

// Returns true when a new leg was laid and false when the boomerang turns home. The result may
// hold no hit, which means that the leg simply ran out.
bool Boomerang::StartNextLeg(QECollisionResult* result, bool bHitTarget) {
    BoomerangDescriptor* d = GetDescriptor();
    const bool bLegHit = result->hit != 0;
    const bool bWall = bLegHit && !bHitTarget;
    // The left hand goes on to the first other entry, the right to the last.
    QEProp* previous = pTarget;
    QEProp* next = nullptr;
    float nextHeight = 0.0f;
    if (pTargetList) {
        // Only the entry just visited is excluded. From A in a list A, B, C the left goes to B and
        // the right to C; with only A and B they alternate until the hit limit ends the flight.
        for (int i = 0; i < pTargetList->count; i++) {
            if (pTargetList->pTargets[i] != previous && (!next || GetSide() == RANG_SIDE_RIGHT)) {
                next = pTargetList->pTargets[i];
                nextHeight = pTargetList->heightOffset[i];
            }
        }
    }
    pTarget = next;
    targetHeight = next ? nextHeight : targetHeight;
    const QEVector3 a = TargetAimPoint();
    // The caller has already counted this leg, so with a limit of 3 the third one sends the
    // boomerang home. Without a descriptor the limit is 1.
    bool bHome = !next || targetsHit >= (d ? d->GetMaxNumHits() : 1);
    if (!bHome && bLegHit) {
        QECollisionResult line;
        line.Init();
        // Moved off the surface along the normal, so that the ray does not start on what was just
        // hit.
        QEVector3 from = result->pos + result->normal;
        from.w = 1.0f;
        if (RayCollide(from, a, &line, QECOLLISION_MODE_ALL)) {
            QEProp* hit = line.GetProp();
            bHome = !hit || (hit != next && hit != previous);
        }
    }
    if (bHome) {
        DoDeflection(*result);
        // A null target marks the way home and is what allows UpdateMultiTargetFired to start the
        // catch.
        pTarget = nullptr;
        return false;
    }
    // Must be read before the path is emptied below, and t is capped at the path's end.
    QEVector3 tangent = path.numNodes >= 2 ? path.GetMeasure(t < 1.0f ? t : 1.0f, &PXSpline_VelocityMixer)
                                           : QEVector(0.0f, 0.0f, 0.0f);
    path.numNodes = 0;
    path.AddNode(pos);
    pos = oldPos;
    path.AddNode(a);
    const float dist = (a - oldPos).Magnitude();
    if (bWall) {
        // Off the wall, mirrored on its normal.
        QEVector3 n = result->normal;
        n.w = 0.0f;
        // With a unit normal this reverses only the part heading into the wall: (3, -4, 0) against
        // (0, 1, 0) becomes (3, 4, 0).
        tangent = tangent - n * (2.0f * tangent.Dot(n));
    } else {
        tangent = path.nodes[0].velocity;
        tangent.y += 0.5f * dist;
    }
    tangent.w = 0.0f;
    path.nodes[0].velocity = tangent;
    // Later legs cover one range per second, so a distance of 10 at range 20 takes half a second.
    flightTime = LegTime(dist, d ? d->GetRange() : 0.0f, 1.0f);
    t = 0.0f;
    return true;
}

void Boomerang::UpdateMultiTargetFired() {
    UpdateTargetList(centre);
    // t is the share of the leg already flown: a step of 0.02 on a leg of 0.5 seconds adds 0.04. A
    // leg without time is finished at once.
    t = flightTime > 0.0f ? t + gUpdateTimeDelta / flightTime : 1.0f;
    t = t < 1.0f ? t : 1.0f;
    // Kept because the ray below tests the stretch flown in this update, from the old position to
    // the new.
    oldPos = pos;
    if (path.numNodes >= 2) {
        pos = path.GetPosition(t);
        pos.w = 1.0f;
    }
    retargetDelay--;
    if (retargetDelay < 0 && !(flags & FLAG_RETURNING)) {
        QECollisionResult result;
        result.Init();
        bool bHitTarget = false;
        if (!(flags & FLAG_DEFLECT) && RayCollide(oldPos, pos, &result, QECOLLISION_MODE_ALL)) {
            flags |= FLAG_DEFLECT;
            bHitTarget = SendHitMessage(&result, false, 1, nullptr);
            HitWorld(result.pos, (int)result.collisionFlags);
            CollideWithEnvironment(&result, false, false);
            pos = result.pos;
            pos.w = 1.0f;
        }
        if (t >= 1.0f) {
            // A leg that ends without touching anything takes the same route as a hit, with an
            // empty result.
            flags |= FLAG_DEFLECT; // the leg is finished
        }
        if (flags & FLAG_DEFLECT) {
            targetsHit++;
            // The pause applies after a target hit or a finished leg. After any other hit the
            // counter stays below zero, the flag is cleared further down and testing goes on in
            // the next update.
            if (!(result.hit && !bHitTarget)) {
                retargetDelay = kRetargetFrames;
            }
            StartNextLeg(&result, bHitTarget);
        }
    }
    if (retargetDelay <= 0) {
        flags &= ~(u32)FLAG_DEFLECT;
    }
    UpdateEndPosition();
    SetOrientation(tilt, faceCamera);
    ScaleRang();
    const float lead = pWeapon ? pWeapon->catchLeadTime : 0.0f;
    // The time left is compared with the catch clip's lead: at t 0.75 of a 0.8 second leg, 0.2
    // seconds remain. The flag keeps the sound and the catch from starting again on later updates.
    if (!pTarget && (1.0f - t) * flightTime <= lead && !(flags & FLAG_CATCH_STARTED)) {
        flags |= FLAG_CATCH_STARTED;
        CatchSound();
        if (pWeapon) {
            pWeapon->StartCatch(this);
        }
    }
    // The state is tested again because the catch started above may have changed it.
    if (state == STATE_FIRED && critterWeapon >= 0 && gHeroCritters.SetWeaponPosition) {
        gHeroCritters.SetWeaponPosition(critterWeapon, pos);
    }
}
