// Putting a wedged racer back on the route: the stuck watch (a racer that
// presses on without moving, an AI racer its driver finds stuck, a racer
// trapped among walls), a second of fading out, and the reset onto the
// nearest route waypoint, facing along the route, once no other racer
// holds that spot. Main thread only.
#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "game/actors/BoxCollisionObject.h"
#include "game/flow/services/GameGlobals.h"
#include "game/vehicles/race/RaceProp.h"
#include "game/vehicles/race/RaceVehicle.h"

namespace {

constexpr float kStillSquared = 20.0f * 20.0f;   // moved less than this a frame: not moving
constexpr float kStuckRadiusSquared = 200.0f * 200.0f;
constexpr float kWatchTime = 0.5f;
constexpr float kHumanStuckTime = 3.0f;
constexpr float kTrappedTime = 3.0f;
constexpr float kAiGiveUpTime = 20.0f;
constexpr float kResetLift = 20.0f;

float DistanceSquared(const QEVector3& a, const QEVector3& b) {
    const QEVector3 d = a - b;
    return d.Dot(d);
}

} // namespace

void RaceVehicle::UpdateSafePos() {
    if (!bSafePosTracking) {
        safePosTimer = 0.0f;
        safePosState = SAFE_WATCHING;
        bSafePosTracking = true;
        return;
    }
    if (!pPhysics || !pLocalToWorld) {
        return;
    }
    const float dt = gUpdateTimeDelta;
    const bool bTrapped = pBoxCollision && (pBoxCollision->wall.count >= 3 || pBoxCollision->IsTrapped());
    if (bTrapped && safePosState != SAFE_RESET_PENDING) {
        trappedTime += dt;
        if (trappedTime > kTrappedTime) {
            resetFade = 1.0f - dt;
            safePosState = SAFE_RESET_PENDING;
            safePosTimer = 0.0f;
        }
    } else {
        trappedTime = 0.0f;
    }
    const QEVector3 pos = GetPos();
    switch (safePosState) {
    case SAFE_WATCHING:
        // Pressing straight on only: a steering racer is left alone.
        if ((movementState == MOVE_ACCELERATING || movementState == MOVE_REVERSING) &&
            DistanceSquared(pos, lastPosition) < kStillSquared) {
            safePosTimer += dt;
            if (safePosTimer > kWatchTime) {
                stuckCount = 0;
                safePosTimer = 0.0f;
                safePosState = bPlayer ? SAFE_HUMAN_STUCK : SAFE_AI_STUCK;
                stuckPosition = pos;
            }
        } else {
            safePosTimer = 0.0f;
        }
        break;
    case SAFE_HUMAN_STUCK:
        safePosTimer += dt;
        if (DistanceSquared(pos, stuckPosition) < kStuckRadiusSquared) {
            if (safePosTimer >= kHumanStuckTime) {
                safePosState = SAFE_RESET_PENDING;
            }
        } else {
            safePosTimer = 0.0f;
            safePosState = SAFE_WATCHING;
        }
        break;
    case SAFE_AI_STUCK:
        safePosTimer += dt;
        if (aiStuckTime >= 1.0f) {
            stuckCount++;
        }
        if (safePosTimer > kAiGiveUpTime) {
            safePosTimer = 0.0f;
            safePosState = SAFE_WATCHING;
        } else if (stuckCount > 2) {
            safePosState = SAFE_RESET_PENDING;
        }
        break;
    case SAFE_RESET_PENDING:
        resetFade -= dt;
        if (resetFade <= 0.0f) {
            resetFade = 0.0f;
            // An occupied spot is tried again next frame, still invisible.
            if (ResetToSafePos()) {
                safePosTimer = 0.0f;
                safePosState = SAFE_WATCHING;
                resetFade = 1.0f;
            }
        }
        break;
    default:
        break;
    }
}

TAWayPointData* RaceVehicle::NearestRouteWaypoint(const QEVector3& p) const {
    if (!race || !race->startWaypoint) {
        return nullptr;
    }
    TAWayPointData* best = nullptr;
    float bestD = 0.0f;
    auto consider = [&](TAWayPointData* w) {
        const float d = DistanceSquared(w->position, p);
        if (!best || d < bestD) {
            best = w;
            bestD = d;
        }
    };
    TAWayPointData* w = race->startWaypoint;
    // Bounded by the route's counts: a malformed ring cannot loop forever.
    for (int i = 0; w && i < race->mainWaypointCount; i++) {
        consider(w);
        TAWayPointData* a = w->branch;
        for (int k = 0; a && k < race->waypointCount; k++) {
            consider(a);
            a = a->next && a->next->kind != 0 ? a->next : nullptr;
        }
        w = w->next;
        if (w == race->startWaypoint) {
            break;
        }
    }
    return best;
}

// Decision: the racer's own 1.5 ObjectRadius, squared (a squared distance
// against the plain length would count a spot as held only within a few
// units).
bool RaceVehicle::SpotOccupied(const QEVector3& p) const {
    if (!race) {
        return false;
    }
    const float r = 1.5f * GetDescriptor()->collision.radius;
    for (int i = 0; i < race->racerCount && i < RaceProp::MAX_RACERS; i++) {
        RaceVehicle* other = race->racers[i].vehicle;
        if (other && other != this && other->pLocalToWorld && DistanceSquared(other->GetPos(), p) < r * r) {
            return true;
        }
    }
    return false;
}

bool RaceVehicle::ResetToSafePos() {
    if (!pPhysics) {
        return false;
    }
    pPhysics->turn = 0.0f;
    pPhysics->velocity = QEVector(0.0f, 0.0f, 0.0f);
    trappedTime = 0.0f;
    TAWayPointData* w = NearestRouteWaypoint(GetPos());
    if (!w || !w->next || SpotOccupied(w->position)) {
        return false;
    }
    const float yaw = PXMath_GetYaw(w->next->position - w->position);
    shrink.Init(this);
    boostTimeLeft = boostAmount = 0.0f;
    speedLines.Disable();
    pPhysics->rotation.x = pPhysics->rotation.z = 0.0f;
    pPhysics->rotation.y = yaw;
    if (pLocalToWorld) {
        pLocalToWorld->SetRotationPYR(pPhysics->rotation.ToVector3());
        pLocalToWorld->SetTranslation(pPhysics->GetPos());
    }
    Teleport(w->position + QEVector(0.0f, kResetLift, 0.0f));
    currentWaypoint = w;
    nextWaypoint = w->next;
    previousWaypoint = w->previous;
    UpdateRoll();
    pPhysics->flags &= ~(u32)VehiclePhysicsObject::FLAG_ON_FLOOR;
    return true;
}
