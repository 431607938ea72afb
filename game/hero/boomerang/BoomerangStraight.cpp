// The straight flight: one range along the throw, no way back; the first
// hit or the path's end stops it where it is and its catch begins. A
// two-handed throw spirals the pair round each other's straight path.
#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangWeapon.h"

namespace {

const float kPi = 3.1415927f;
// The spiral's widest radius, at mid-flight, and its turns over a flight.
const float kSpiralRadius = 100.0f;
const float kSpiralTurns = 2.0f;

bool TwoHanded(const Boomerang* b) {
    const BoomerangDescriptor* d = b->GetDescriptor();
    return d && d->HasAbility(RANG_DUAL_THROW);
}

} // namespace

void Boomerang::SetNodesStraightPath(QEVector3* throwDir, QEVector3* target) {
    Matrix m;
    BuildThrowFrame(throwDir, target, &m);
    BoomerangDescriptor* d = GetDescriptor();
    const float range = d ? d->GetRange() : 0.0f;
    path.numNodes = 0;
    QEVector3 start = pos, end = pos - dir * range;
    start.w = end.w = 1.0f;
    path.AddNode(start);
    path.AddNode(end);
    if (TwoHanded(this) && pPartner) {
        // The hand thrown second sets both.
        centre = pPartner->centre = start;
        orbitRadius = pPartner->orbitRadius = (start - pos).Magnitude();
    }
}

void Boomerang::UpdateStraightPathFired() {
    const float u = t < 1.0f ? t : 1.0f;
    QEVector3 s0, s1;
    if (TwoHanded(this)) {
        s0 = centre;
        if (path.numNodes >= 2) {
            centre = path.GetPosition(u);
            centre.w = 1.0f;
        }
        s1 = centre;
        const float a = orbitRadius * (1.0f - t) + kSpiralRadius * (1.0f - 4.0f * (t - 0.5f) * (t - 0.5f));
        orbitAngle = 2.0f * kSpiralTurns * kPi * t + (GetSide() == RANG_SIDE_RIGHT ? kPi : 0.0f);
        Matrix frame;
        frame.SetIdentity();
        QEVector3 up = QEVector(0.0f, 1.0f, 0.0f);
        // Its Z axis is dir, pointing back at the thrower.
        PXMath_BuildMatrixFromFwd(&frame, -dir, &up);
        const QEVector3 offset = QEVector(a * std::sin(orbitAngle), 0.5f * a * std::sin(orbitAngle + 0.5f * kPi), 0.0f);
        pos = centre + ApplyRotMatrix(offset, &frame);
        pos.w = 1.0f;
        // oldPos keeps the throw position: the motion frame points from it.
    } else {
        s0 = pos;
        oldPos = pos;
        if (path.numNodes >= 2) {
            pos = path.GetPosition(u);
            pos.w = 1.0f;
        }
        s1 = pos;
    }
    t += flightTime > 0.0f ? gUpdateTimeDelta / flightTime : 1.0f;
    SetOrientation(tilt, faceCamera);
    ScaleRang();
    if (critterWeapon >= 0 && gHeroCritters.SetWeaponPosition) {
        gHeroCritters.SetWeaponPosition(critterWeapon, s1);
    }
    if (flags & FLAG_CATCH_STARTED) {
        return; // stopped where it is until the catch resets it
    }
    QECollisionResult result;
    result.Init();
    if (RayCollide(s0, s1, &result, QECOLLISION_MODE_ALL)) {
        flags |= FLAG_DEFLECT;
    } else {
        flags &= ~(u32)FLAG_DEFLECT;
    }
    const bool bHit = (flags & FLAG_DEFLECT) != 0;
    if (bHit || t >= 1.0f) {
        StopStraightPath(&result, bHit);
    }
}

void Boomerang::StopStraightPath(QECollisionResult* result, bool bHit) {
    if (!bHit) {
        result->pos = pos;
    }
    Boomerang* partner = TwoHanded(this) && pPartner && pPartner->state == STATE_FIRED ? pPartner : nullptr;
    // Both of a pair report the same hit.
    Boomerang* pair[2] = {this, partner};
    for (Boomerang* b : pair) {
        if (b) {
            b->SendHitMessage(result, false, 1, nullptr);
            b->HitWorld(result->pos, (int)result->collisionFlags);
            b->CollideWithEnvironment(result, false, false);
        }
    }
    if (bHit) {
        pos = result->pos;
        pos.w = 1.0f;
    }
    for (Boomerang* b : pair) {
        if (!b || (b != this && (b->flags & FLAG_CATCH_STARTED))) {
            continue;
        }
        b->flags = (b->flags & ~(u32)FLAG_THROW_SOUND) | FLAG_CATCH_STARTED;
        if (b == this) {
            CatchSound();
        }
        if (b->pWeapon) {
            b->pWeapon->StartCatch(b);
        }
    }
}
