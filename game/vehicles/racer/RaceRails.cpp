// Rail grinding for racers: mounting a grind rail the racer touches,
// sliding along its spline at a speed of its own that slopes change,
// leaning into its curves with sparks, and leaving it at its end or on
// landing in its second half with the rail speed kept. Main thread only.
#include <cmath>

#include "engine/core/System_GC.h"
#include "engine/core/math/QERand.h"
#include "framework/PXMath.h"
#include "framework/PropFlags.h"
#include "game/actors/BoxCollisionObject.h"
#include "game/actors/ToolsSpline.h"
#include "game/flow/services/GameGlobals.h"
#include "game/traversal/GrindRail.h"
#include "game/vehicles/race/RaceVehicle.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRideHeight = 40.0f; // above the rail's centre, plus its radius
constexpr float kMaxRailSpeed = 4000.0f;
constexpr float kMinRailLength = 1.0f;
constexpr float kSparksDrop = 80.0f;
constexpr float kRailBoost = 0.05f;

float Clamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }

QEVector3 RidePoint(GrindRail* r, float t) { return r->spline.GetPosition(t) + QEVector(0.0f, kRideHeight + r->radius, 0.0f); }

void Sparks(QEProp* sparks, int message) {
    if (sparks) {
        sparks->SimpleMessage(message);
    }
}

} // namespace

void RaceVehicle::GrindRailEnter() {
    if (grindRail || !pBoxCollision || !pPhysics) {
        return;
    }
    ContextInfo* lists[2] = {&pBoxCollision->floor, &pBoxCollision->wall};
    for (int k = 0; k < 2; k++) {
        int index = -1;
        if (!GrindRail_TestHit(lists[k], &index) || index < 0 || index >= lists[k]->count) {
            continue;
        }
        GrindRail* r = (GrindRail*)lists[k]->results[index].GetProp();
        if (!r || !r->bGrindable) {
            continue;
        }
        MountRail(r, lists[k]->results[index].pos, k == 1);
        return;
    }
}

bool RaceVehicle::MountRail(GrindRail* r, const QEVector3& hit, bool bWallHit) {
    const QEVector3 pos = GetPos();
    // The side of a rail above the racer's centre is a wall for a human
    // racer and for an AI racer on the ground.
    if (bWallHit && hit.y > pos.y) {
        aiSteerJitter += QERand_Float(0.0f, 0.5f);
        if (bPlayer || pBoxCollision->HasHitFloor()) {
            return false;
        }
    }
    // Its length divides the ride: a rail without one is never mounted.
    if (!r->HasSpline() || !(r->spline.totalLength >= kMinRailLength)) {
        return false;
    }
    float t = 0.0f;
    PathTools_GetClosestPointOnSpline(&r->spline, pos, &t);
    const QEVector3 mount = RidePoint(r, t);
    const QEVector3 travel = pPhysics->travelDir;
    float direction = 1.0f;
    if (r->spline.GetVelocity(t).Dot(travel) <= 0.0f) {
        if (!r->doubleDirection) {
            grindRail = nullptr;
            return false;
        }
        direction = -1.0f;
    }
    grindRail = r;
    railTime = t;
    railDirection = direction;
    bRailFacing = pLocalToWorld ? travel.Dot(-*pLocalToWorld->ZAxis3()) >= 0.0f : true;
    railBlend = 0.1f;
    railSpeed = sqrtf(pPhysics->velocity.x * pPhysics->velocity.x + pPhysics->velocity.z * pPhysics->velocity.z);
    pPhysics->position = QEVector(mount * 0.1f + pos * 0.9f, 1.0f);
    pPhysics->velocity = QEVector(0.0f, 0.0f, 0.0f);
    pPhysics->gravity = 0.0f;
    bSafePosTracking = false;
    railSavedBoost = boostAmount;
    Sparks(sparksEffect, PROPFLAG_MSG_FUNCTION_ON);
    return true;
}

void RaceVehicle::LeaveRail(const QEVector3& forward) {
    if (boostTimeLeft > 0.0f) {
        boostAmount = railSavedBoost;
    }
    grindRail = nullptr;
    bSafePosTracking = true;
    const QEVector3 v = forward * railSpeed;
    pPhysics->velocity = QEVector(v.x, 0.0f, v.z);
    pPhysics->gravity = GetDescriptor()->pPhysics->gravity;
    Sparks(sparksEffect, PROPFLAG_MSG_FUNCTION_OFF);
}

void RaceVehicle::GridRailUpdate() {
    GrindRail* r = grindRail;
    if (!r || !pPhysics || !pLocalToWorld) {
        return;
    }
    const float dt = gUpdateTimeDelta;
    r->DisableCollision();
    railBlend = railBlend + 2.0f * dt < 1.0f ? railBlend + 2.0f * dt : 1.0f;
    const float a = dt * 1.35f * GetDescriptor()->AccelerationRate * shrink.scale;
    const float ty = r->spline.GetVelocity(railTime).y;
    const float slope = ty > 0.0f ? 1.0f - 0.5f * ty : 1.0f - 2.0f * ty;
    railSpeed = Clamp(railSpeed + slope * 1.2f * a, -kMaxRailSpeed, kMaxRailSpeed);
    railTime += railDirection * dt * railSpeed / r->spline.totalLength;
    if (r->bLooping) {
        if (railTime > 1.0f) {
            railTime -= 1.0f;
        } else if (railTime < 0.0f) {
            railTime += 1.0f;
        }
    } else {
        railTime = Clamp(railTime, 0.0f, 1.0f);
    }
    pPhysics->rotation.y = PXMath_GetYaw(r->spline.GetVelocity(railTime)) + (railDirection < 0.0f ? kPi : 0.0f);
    QEVector3 v = -*pLocalToWorld->ZAxis3();
    if (!bRailFacing) {
        pPhysics->rotation.y += kPi;
        v.x = -v.x;
        v.z = -v.z;
    }
    const bool bHopping = pPhysics->HasFlag(VehiclePhysicsObject::FLAG_HOPPING);
    if (!bHopping) {
        pPhysics->velocity = v * (railSpeed * railDirection);
    }
    pPhysics->Update();
    const bool bDown = pPhysics->HasFlag(VehiclePhysicsObject::FLAG_ON_FLOOR) || bHopping;
    if (!(bDown && railTime >= 1.0f)) {
        const QEVector3 p = pPhysics->GetPos() * (1.0f - railBlend) + RidePoint(r, railTime) * railBlend;
        pPhysics->position = QEVector(p, 1.0f);
        if (pBoxCollision) {
            pBoxCollision->Teleport(p, 1.0f, 10);
        }
    }
    r->EnableCollision();
    UpdateEngineSoundPitchMoving();
    // The end ahead of the ride: a racer riding toward the rail's start
    // leaves at the start and lands in the first half (otherwise it would
    // sit at the start for good).
    const bool bOnFloor = pPhysics->HasFlag(VehiclePhysicsObject::FLAG_ON_FLOOR);
    const bool bLeave = railDirection >= 0.0f ? (railTime > 0.99f || (bOnFloor && railTime >= 0.5f))
                                              : (railTime < 0.01f || (bOnFloor && railTime <= 0.5f));
    if (bLeave) {
        LeaveRail(v);
    }
    // The sparks prop shares this matrix, or takes a copy (CreateEffects).
    sparksMatrix = *pLocalToWorld;
    sparksMatrix.SetTranslation(GetPos() - *pLocalToWorld->YAxis3() * kSparksDrop);
    if (sparksEffect && sparksEffect->pLocalToWorld && sparksEffect->pLocalToWorld != &sparksMatrix) {
        *sparksEffect->pLocalToWorld = sparksMatrix;
    }
}

void RaceVehicle::UpdatePitch() {
    if (!grindRail || !pLocalToWorld) {
        Vehicle::UpdatePitch();
        return;
    }
    Matrix m;
    m.SetIdentity();
    if (!PXMath_BuildMatrixFromFwd(&m, grindRail->spline.GetVelocity(railTime), nullptr)) {
        return;
    }
    const float c = Clamp(m.YAxis3()->Dot(-*pLocalToWorld->ZAxis3()), -1.0f, 1.0f);
    pPhysics->rotation.x = PXMath_SmoothToAngle(pPhysics->rotation.x, kPi * 0.5f - acosf(c),
                                                10.0f * pPhysics->rotateRate, gUpdateTimeDelta);
}

void RaceVehicle::UpdateRoll() {
    if (!grindRail || !pLocalToWorld) {
        // The base also finds the reference points and the ground normal
        // that the pitch, the wake and the camera read.
        Vehicle::UpdateRoll();
        return;
    }
    QEVector3 up = (Tools_GetSmoothAcceleration(grindRail->spline, railTime) * grindRail->leanAmount +
                    QEVector(0.0f, 1.0f, 0.0f)) *
                   2.0f;
    Matrix m;
    m.SetIdentity();
    if (!PXMath_BuildMatrixFromFwd(&m, -*pLocalToWorld->ZAxis3(), &up)) {
        return;
    }
    const float roll = m.GetRotationPYR().z * (bRailFacing ? railDirection : -railDirection);
    pPhysics->rotation.z = PXMath_SmoothToAngle(pPhysics->rotation.z, Clamp(roll, -0.6f, 0.6f), 5.0f, gUpdateTimeDelta);
}

void RaceVehicle::UpdateSpeedPowerup() {
    if (!grindRail) {
        Vehicle::UpdateSpeedPowerup();
        return;
    }
    if (gb.GetTimeAttackPlayer(0) == this || gb.GetTimeAttackPlayer(1) == this) {
        speedLines.Enable();
    }
    // The boost time is not counted down on the rail.
    boostAmount = kRailBoost;
}
