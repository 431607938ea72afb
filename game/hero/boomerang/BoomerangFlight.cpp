// The throw and the normal flight: Fire chooses the flight once and keeps
// it, the fired update dispatches on it, and the normal flight runs its
// four-node path out one range and back to the hand.
#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/PXWaterVolume.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangManager.h"
#include "game/hero/boomerang/BoomerangWeapon.h"

#include "engine/collision/QECollision.h"
#include "platform/os.h"

namespace {

const float kThrowSoundSpacing = 0.05f;
const float kCritterRadius = 25.0f;

// The normal path in ranges of the throw frame (x across, y up, z forward);
// the right hand's mirrors x.
const QEVector3 kNormalNodes[4] = {
    {0.0f, 0.0f, 0.0f, 0.0f}, {-0.1333f, 0.0f, 1.0f, 0.0f}, {-0.66f, 0.0666f, 0.2f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};

bool InWater(const QEVector3& p) { return PXWaterVolume::IsWithin(p, nullptr, nullptr); }

// The flight abilities a kind holds, as bits, to tell a kind with two.
int FlightAbilityCount(const BoomerangDescriptor* d) {
    const bool straight = (d->HasAbility(RANG_EARTH) && d->GetLevel(RANG_EARTH) >= 2) || d->HasAbility(RANG_DUAL_THROW);
    return (int)d->HasAbility(RANG_CONTROL) + (int)d->HasAbility(RANG_LASH_OR_WARP) +
           (int)d->HasAbility(RANG_MULTI_TARGET) + (int)straight;
}

} // namespace

int Boomerang::ChooseFlight() const {
    BoomerangDescriptor* d = GetDescriptor();
    if (!d) {
        return FLIGHT_NORMAL;
    }
    if (FlightAbilityCount(d) > 1) {
        // The stone data gives a kind one flight; keep to the first, once.
        static bool bLogged = false;
        if (!bLogged) {
            bLogged = true;
            OSReport("boomerang: kind %s holds several flight abilities; flying the first\n",
                     d->name ? d->name : "?");
        }
    }
    if (d->HasAbility(RANG_CONTROL)) {
        return FLIGHT_CONTROL;
    }
    if (d->HasAbility(RANG_LASH_OR_WARP)) {
        return FLIGHT_LASH;
    }
    if (d->HasAbility(RANG_MULTI_TARGET)) {
        return FLIGHT_MULTI_TARGET;
    }
    if ((d->HasAbility(RANG_EARTH) && d->GetLevel(RANG_EARTH) >= 2) || d->HasAbility(RANG_DUAL_THROW)) {
        return FLIGHT_STRAIGHT;
    }
    return FLIGHT_NORMAL;
}

bool Boomerang::Fire(QEVector3* throwDir, QEVector3* target) {
    BoomerangDescriptor* d = GetDescriptor();
    if (!d || !throwDir) {
        return false;
    }
    if (!d->HasAbility(RANG_UNDER_WATER | RANG_DUAL_THROW) && InWater(GetCatchPos())) {
        return false;
    }
    d->LockAbilities();
    flightTime = d->GetRange() / d->GetSpeed();
    pos = oldPos = startPos = GetCatchPos();
    flags &= ~(u32)FLAG_STEER_DEFLECT;
    flight = ChooseFlight();
    switch (flight) {
    case FLIGHT_CONTROL: SetNodesControllable(throwDir, target); break;
    case FLIGHT_LASH: SetNodesLashable(throwDir, target); break;
    case FLIGHT_MULTI_TARGET: SetNodesMultiTarget(throwDir, target); break;
    case FLIGHT_STRAIGHT: SetNodesStraightPath(throwDir, target); break;
    default: SetNodesNormal(throwDir, target); break;
    }
    state = STATE_FIRED;
    flags |= FLAG_LOCKED;
    InitFired();
    if (QEProp* owner = GetOwnersQEProp()) {
        BoomerangStatusMessage status;
        status.status = BoomerangStatusMessage::THROWN;
        status.bLeft = GetSide() == RANG_SIDE_LEFT ? 1 : 0;
        owner->Message(&status);
    }
    return true;
}

void Boomerang::InitFired() {
    if (pModel) {
        pModel->colour[3] = 1.0f;
    }
    ShowMotion(true);
    Enable();
    steerTimer = 0.0f;
    flags = InWater(pos) ? flags | FLAG_FROM_WATER : flags & ~(u32)FLAG_FROM_WATER;
    critterWeapon = gHeroCritters.EnableWeapon && pWeapon ? gHeroCritters.EnableWeapon(pWeapon->typeIndex, kCritterRadius)
                                                          : -1;
    BoomerangDescriptor* d = GetDescriptor();
    // Of several boomerangs of a kind thrown together only the first sounds.
    if (d && gb.gameTime > d->nextThrowSoundTime) {
        flags |= FLAG_THROW_SOUND | FLAG_NEW_THROW_SOUND;
        throwSound.Reset();
        d->nextThrowSoundTime = gb.gameTime + kThrowSoundSpacing;
    }
}

void Boomerang::UpdateFired() {
    switch (flight) {
    case FLIGHT_MULTI_TARGET: UpdateMultiTargetFired(); break;
    case FLIGHT_LASH: UpdateLashableFired(); break;
    case FLIGHT_CONTROL: UpdateControllableFired(); break;
    case FLIGHT_STRAIGHT: UpdateStraightPathFired(); break;
    default: UpdateNormalFired(); break;
    }
}

void Boomerang::BuildThrowFrame(QEVector3* throwDir, QEVector3* target, Matrix* out) {
    QEVector3 fwd = target ? *target - GetCatchPos() : *throwDir;
    fwd.w = 0.0f;
    // The frame starts from identity; a direction straight up or down, or
    // of no length, takes the owner's forward axis instead.
    Matrix& m = *out;
    m.SetIdentity();
    QEVector3 up = QEVector(0.0f, 1.0f, 0.0f);
    if (!PXMath_BuildMatrixFromFwd(&m, fwd, &up)) {
        Matrix* owner = pWeapon && pWeapon->pManager ? pWeapon->pManager->pOwnerMatrix : nullptr;
        // Props face their negated Z axis.
        QEVector3 ownerFwd = owner ? -*owner->ZAxis3() : QEVector(0.0f, 0.0f, -1.0f);
        ownerFwd.w = 0.0f;
        if (!PXMath_BuildMatrixFromFwd(&m, ownerFwd, &up)) {
            m.SetIdentity();
        }
    }
    m.SetTranslation(pos);
    // The frame faces its negated Z axis: dir, minus the forward axis,
    // points back at the thrower.
    dir = *m.ZAxis3();
    dir.w = 0.0f;
}

void Boomerang::SetNodesNormal(QEVector3* throwDir, QEVector3* target) {
    BoomerangDescriptor* d = GetDescriptor();
    Matrix m;
    BuildThrowFrame(throwDir, target, &m);
    const float range = d ? d->GetRange() : 0.0f;
    const float side = GetSide() == RANG_SIDE_RIGHT ? -1.0f : 1.0f;
    path.numNodes = 0;
    for (const QEVector3& n : kNormalNodes) {
        path.AddNode(QEVector(n.x * side * range, n.y * range, -n.z * range));
    }
    path.Smooth();
    // The outward leg leaves level.
    path.nodes[0].velocity.y = 0.0f;
    path.nodes[1].velocity.y = 0.0f;
    for (int i = 0; i < path.numNodes; i++) {
        QEVector3 p = ApplyMatrix(path.nodes[i].position, &m);
        p.w = 1.0f;
        path.nodes[i].position = p;
        path.nodes[i].velocity = ApplyRotMatrix(path.nodes[i].velocity, &m);
    }
}

void Boomerang::UpdateSplineEndPosition() {
    if (path.numNodes < 2) {
        return;
    }
    PXSpline::splineData& last = path.nodes[path.numNodes - 1];
    const PXSpline::splineData& before = path.nodes[path.numNodes - 2];
    QEVector3 at = GetCatchPos();
    at.w = 1.0f;
    last.position = at;
    last.velocity = ((at - before.position) * 3.0f - before.velocity) * 0.5f;
    last.velocity.w = 0.0f;
}

void Boomerang::UpdateNormalFired() {
    UpdateSplineEndPosition();
    oldPos = pos;
    if (flightTime > 0.0f) {
        t += gUpdateTimeDelta / flightTime;
    } else {
        t = 1.0f;
    }
    if (path.numNodes >= 2) {
        pos = path.GetPosition(t < 1.0f ? t : 1.0f);
        pos.w = 1.0f;
    }
    SetOrientation(tilt, faceCamera);
    ScaleRang();
    const float lead = pWeapon ? pWeapon->catchLeadTime : 0.0f;
    if ((1.0f - t) * flightTime <= lead && !(flags & FLAG_CATCH_STARTED)) {
        flags &= ~(u32)FLAG_THROW_SOUND;
        BeginCatch();
    }
    // The catch may have reset the boomerang.
    if (state != STATE_FIRED) {
        return;
    }
    if (critterWeapon >= 0 && gHeroCritters.SetWeaponPosition) {
        gHeroCritters.SetWeaponPosition(critterWeapon, pos);
    }
    if (flags & FLAG_RETURNING) {
        return;
    }
    QECollisionResult result;
    result.Init();
    if (!(flags & FLAG_DEFLECT) && RayCollide(oldPos, pos, &result, QECOLLISION_MODE_ALL)) {
        SendHitMessage(&result, false, 1, nullptr);
        HitWorld(result.pos, (int)result.collisionFlags);
        CollideWithEnvironment(&result, false, false);
        pos = result.pos;
        pos.w = 1.0f;
    }
    if (flags & FLAG_DEFLECT) {
        DoDeflection(result);
    }
}
