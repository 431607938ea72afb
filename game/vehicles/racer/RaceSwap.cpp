// The warp's exchange of two racers: each takes the other's place on the
// track and on the route, with its orientation and rail ride, keeps its
// speed turned into its new heading, and the racer that jumps forward is
// first credited with the route between the two places (a lap counted
// across the line). Main thread only.
#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "framework/PropFlags.h"
#include "game/actors/BoxCollisionObject.h"
#include "game/vehicles/race/RaceProp.h"
#include "game/vehicles/race/RaceVehicle.h"

namespace {

int Near(float x) { return (int)(x + 0.5f); }

template <class T> void Exchange(T& a, T& b) {
    T t = a;
    a = b;
    b = t;
}

// The velocity turned by yaw, its length capped.
QEVector3 Turned(const QEVector3& v, float yaw, float cap) {
    const float len = v.Magnitude();
    if (!(len > 0.0f)) {
        return QEVector(0.0f, 0.0f, 0.0f);
    }
    return PXMath_RotateVectorByYaw(v * (1.0f / len), yaw) * (len < cap ? len : cap);
}

// The racer arriving on a rail stops there; the one leaving it drives on
// at its rail speed with gravity back.
void HandRail(RaceVehicle* arriving, RaceVehicle* leaving) {
    arriving->pPhysics->velocity = QEVector(0.0f, 0.0f, 0.0f);
    arriving->pPhysics->gravity = 0.0f;
    leaving->pPhysics->gravity = leaving->GetDescriptor()->pPhysics->gravity;
    if (leaving->pLocalToWorld) {
        leaving->pPhysics->velocity = -*leaving->pLocalToWorld->ZAxis3() * leaving->railSpeed;
    }
    if (leaving->sparksEffect) {
        leaving->sparksEffect->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    }
    if (arriving->sparksEffect) {
        arriving->sparksEffect->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    }
}

} // namespace

void RaceVehicle::CreditWaypoints(int first, int count) {
    const int n = race ? race->mainWaypointCount : 0;
    if (n <= 0 || first < 0) {
        return;
    }
    int j = first % n;
    for (int k = 0; k <= count; k++) {
        MarkPassed(j, 1);
        if (PassedAllSections()) {
            // As at the line.
            lapCount += 1;
            RaceFinishLinePassed m;
            SendFinishMessage(&m);
            if (m.bFinished) {
                SetState(STATE_FINISH);
            }
            ClearSectionData();
        }
        if (++j >= n) {
            j -= n;
        }
    }
}

void RaceVehicle::SwapPos(RaceVehicle* other) {
    RaceVehicle* a = this;
    RaceVehicle* b = other;
    if (!b || b == a || !a->pPhysics || !b->pPhysics || !a->race || !a->currentWaypoint || !b->currentWaypoint ||
        !a->currentWaypoint->next || !a->pLocalToWorld || !b->pLocalToWorld) {
        return;
    }
    // The racer behind is credited; one facing backward never is.
    RaceVehicle* c = b;
    TAWayPointData* t1 = b->currentWaypoint;
    TAWayPointData* t2 = a->currentWaypoint;
    if (!a->bWrongWay && a->GetDir().Dot(a->currentWaypoint->next->position - a->currentWaypoint->position) >= 0.0f) {
        c = a;
        t1 = a->currentWaypoint;
        t2 = b->currentWaypoint;
    }
    const float i1 = t1->previous->index, i2 = t2->previous->index;
    const int n = a->race->mainWaypointCount;
    const int half = n / 2;
    int gain = 0;
    if (i1 > i2 && i1 - i2 >= half) {
        gain = n - (Near(i1) - (int)i2); // the other one is ahead across the line
    } else if (i1 < i2 && i2 - i1 < half) {
        gain = Near(i2) - (int)i1;
    }
    c->CreditWaypoints(Near(i1), gain);

    Exchange(a->currentWaypoint, b->currentWaypoint);
    Exchange(a->previousWaypoint, b->previousWaypoint);
    Exchange(a->nextWaypoint, b->nextWaypoint);
    Exchange(a->segmentFraction, b->segmentFraction);
    Exchange(a->pPhysics->position, b->pPhysics->position);
    Exchange(a->pPhysics->rotation, b->pPhysics->rotation);
    a->pPhysics->flags &= ~(u32)VehiclePhysicsObject::FLAG_AIRBORNE;
    b->pPhysics->flags &= ~(u32)VehiclePhysicsObject::FLAG_AIRBORNE;

    const u8 enabledA = a->collisionInfo.enabled, enabledB = b->collisionInfo.enabled;
    a->collisionInfo.enabled = b->collisionInfo.enabled = 0;
    RaceVehicle* both[2] = {a, b};
    for (RaceVehicle* v : both) {
        if (v->pBoxCollision) {
            v->pBoxCollision->Teleport(v->pPhysics->GetPos(), 1.0f, 10);
            v->pPhysics->position = QEVector(v->pBoxCollision->GetPos(), 1.0f);
        }
        v->lastPosition = v->pPhysics->GetPos();
    }
    Exchange(a->collisionImpulses, b->collisionImpulses);
    Exchange(a->pPhysics->extraDisplacement, b->pPhysics->extraDisplacement);
    a->collisionInfo.enabled = enabledA;
    b->collisionInfo.enabled = enabledB;

    // Both capped by the caller's MaxSpeed.
    const float cap = a->GetDescriptor()->pPhysics->maxSpeed;
    const float turn = a->pPhysics->rotation.y - b->pPhysics->rotation.y;
    a->pPhysics->velocity = Turned(a->pPhysics->velocity, turn, cap);
    b->pPhysics->velocity = Turned(b->pPhysics->velocity, -turn, cap);

    if (b->grindRail && !a->grindRail) {
        HandRail(a, b);
    } else if (a->grindRail && !b->grindRail) {
        HandRail(b, a);
    }
    Exchange(a->grindRail, b->grindRail);
    Exchange(a->railTime, b->railTime);
    Exchange(a->railDirection, b->railDirection);
    Exchange(a->railSpeed, b->railSpeed);
    Exchange(a->railBlend, b->railBlend);
    Exchange(a->bRailFacing, b->bRailFacing);
}
