/*
 * Drives an AI racer by filling the control values a pad would supply. Each frame Update saves and
 * clears the controls, presses throttle or brake from the vehicle's timers, lets Steer set the
 * stick, and asks FirePickUp for a fire button. Steer reads the brake that Update has already set
 * and can cancel the driving controls when the vehicle spins, so the order of these steps matters.
 * Much of the working state, such as aiDriveTimer and aiAvoidSteer, lives on the vehicle.
 */
#include "game/vehicles/manager/AIController.h"

#include <cmath>


#include "engine/core/System_GC.h"
#include "engine/core/math/QERand.h"
#include "game/flow/services/GameGlobals.h"
#include "game/vehicles/race/RaceProp.h"
#include "game/vehicles/race/RaceVehicle.h"

namespace {

constexpr float kJitterHop = 0.8f;
constexpr float kStuckAfter = -4.0f;   // seconds past the end of the last reverse
constexpr float kStuckMoveSq = 100.0f; // 10 units
constexpr float kStuckTime = 0.5f;
constexpr float kReverseTime = 1.0f;
constexpr float kHoldNewPickUp = 0.4f;
constexpr float kShotGap = 0.25f;

// Returns a unit direction, so dot products of two results are cosines and their cross product has
// the length of a sine.
QEVector3 Flat(const QEVector3& v) { return Normalise(QEVector(v.x, 0.0f, v.z)); }

float Clamp1(float v) { return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v); }

} // namespace

void AIController::Init(RaceVehicle* racer) {
    PXInput::Init(INPUT_PAD0);
    // No pad is read: the controller writes every value itself.
    device = (InputDevices)-1;
    vehicle = racer;
    lastPickUpKind = -1;
    nextFireTime = 0.0f;
}

bool AIController::OneIn(float x) {
    // The fraction is dropped, so 7.5 means 1 in 7. Callers roll every frame: at 60 frames a
    // second, 1 in 60 comes up about once a second.
    const int n = (int)x;
    return QERand_Int(0, n < 1 ? 1 : n) == 0;
}

void AIController::Update() {
    // Clearing comes before the early return, so a controller without a usable vehicle reports
    // every button as released.
    for (int i = 0; i < PXINPUT_CONTROLS; i++) {
        prevControls[i] = controls[i];
        controls[i] = 0.0f;
    }
    leftStickX = leftStickY = 0.0f;
    RaceVehicle* v = vehicle;
    if (!v || !v->GetPhysics() || !v->pLocalToWorld) {
        return;
    }
    const float dt = gUpdateTimeDelta;
    if (v->aiSteerJitter > kJitterHop) {
        Press(CONTROL_HOP);
        v->aiSteerJitter = 0.0f;
    }
    Press(CONTROL_ACCELERATE);
    v->FindTargetPos();
    v->aiDriveTimer -= dt;
    if (v->aiDriveTimer >= 0.0f) {
        Press(CONTROL_BRAKE);
        controls[CONTROL_ACCELERATE] = 0.0f;
    }
    // The timer runs on below zero after a reverse. From 1 it takes 5 seconds to reach -4, and
    // then the vehicle must stay within 10 units for over half a second, so reverses begin at
    // least 5.5 seconds apart.
    if (v->aiDriveTimer <= kStuckAfter && SquareDistance(v->GetPos(), v->lastPosition) < kStuckMoveSq) {
        v->aiStuckTime += dt;
        if (v->aiStuckTime > kStuckTime) {
            // Only the throttle is released in this frame; the brake follows on the next, when the
            // timer test above sees the new value.
            v->aiDriveTimer = kReverseTime;
            controls[CONTROL_ACCELERATE] = 0.0f;
        }
    } else {
        v->aiStuckTime = 0.0f;
    }
    bool bSpinning = false;
    Steer(&bSpinning);
    // Pressed after Steer, so the vehicle keeps steering while it brakes to avoid something. A
    // brake pressed earlier centres the stick instead.
    if (v->aiAvoidBrake > 0.5f) {
        Press(CONTROL_BRAKE);
        v->aiAvoidBrake = 0.0f;
    }
    if (v->pickUpKind != lastPickUpKind) {
        lastPickUpKind = v->pickUpKind;
        nextFireTime = gb.gameTime + kHoldNewPickUp;
    }
    if (!bSpinning) {
        // The dice are rolled even while firing is held back. A shot that comes up too early is
        // dropped, not saved for later.
        const int k = FirePickUp();
        if (k != 0 && nextFireTime < gb.gameTime) {
            Press(k);
            nextFireTime = gb.gameTime + kShotGap;
        }
    }
}

void AIController::Steer(bool* bSpinning) {
    RaceVehicle* v = vehicle;
    RaceVehicleDescriptor* d = v->GetDescriptor();
    VehiclePhysicsObject* phys = v->GetPhysics();
    if (controls[CONTROL_BRAKE] == 0.0f) {
        const QEVector3 pos = v->GetPos();
        const QEVector3 z = Flat(*v->pLocalToWorld->ZAxis3());
        // Points from the aim point to the vehicle, to match the z axis, which points out of the
        // tail. A negative dot product therefore means that the target is behind.
        const QEVector3 t = Flat(pos - v->targetPosition);
        // t x z in the usual sense (the engine's Cross takes its operands
        // the other way round).
        const QEVector3 c = Cross(z, t);
        // The length is the sine of the angle off course: 30 degrees gives 1.1 * 0.5 = 0.55 of
        // full lock.
        float steer = 1.1f * c.Magnitude();
        if (c.y > 0.0f) {
            steer = -steer;
        }
        if (t.Dot(z) < 0.0f) {
            // The aim point is behind: full lock once clamped.
            steer *= 100.0f;
        }
        float e = 0.0f;
        if (v->race && v->currentWaypoint && v->currentWaypoint->previous) {
            e = fabsf(v->race->GetDistanceFromCenterOfTrack(v->currentWaypoint->previous, v->targetPosition, pos,
                                                            nullptr));
        }
        const float w = d->RaceLineDistance;
        if (e > w) {
            // Steers harder the further the vehicle is off the line, at most twice as hard. With w
            // 100 and a multiplier of 200, a distance of 150 gives 1.25, and past 175 it also
            // hops. A multiplier of 0 or less goes straight to 2, which avoids the division.
            const float m = d->RaceLineMultiplier > 0.0f ? 1.0f + (e - w) / d->RaceLineMultiplier : 2.0f;
            steer *= m < 2.0f ? m : 2.0f;
            if (e > 1.75f * w) {
                Press(CONTROL_HOP);
            }
        }
        const float v2 = phys->velocity.MagSquared();
        const float a2 = 1.5f * phys->acceleration.MagSquared();
        if (v2 > a2 && e > 0.5f * w) {
            // A fast vehicle off the line turns in harder: speed 1000 with acceleration 500 gives
            // 1 + (1000000 - 375000) / 1000000 = 1.625.
            steer *= 1.0f + (v2 - a2) / 1000000.0f;
        }
        // Added after the scaling, so avoidance keeps its own strength.
        steer += v->aiAvoidSteer;
        leftStickX = Clamp1(steer);
        if (v->movementState & (Vehicle::MOVE_REVERSING | Vehicle::MOVE_ACCEL_FROM_BACKWARD | Vehicle::MOVE_ROLLING_BACK)) {
            leftStickX = -leftStickX;
        }
    } else {
        leftStickX = 0.0f;
    }
    // A higher IntelligenceLevel tolerates a faster yaw before letting go. Zeroing the drive timer
    // also ends a reverse and restarts the wait before the next stuck check.
    if (fabsf(phys->angularVelocity.y) > 0.1f * d->IntelligenceLevel) {
        *bSpinning = true;
        leftStickX = 0.0f;
        controls[CONTROL_BRAKE] = controls[CONTROL_ACCELERATE] = 0.0f;
        v->aiAvoidBrake = 0.0f;
        v->aiDriveTimer = 0.0f;
    }
}

bool AIController::SharpBend() const {
    const TAWayPointData* c = vehicle->currentWaypoint;
    const TAWayPointData* one = c ? c->previous : nullptr;
    const TAWayPointData* two = one ? one->previous : nullptr;
    if (!two) {
        return false;
    }
    const QEVector3 a = Flat(one->position - two->position), b = Flat(c->position - one->position);
    // True for bends between about 57 and 123 degrees, since the absolute value treats a cosine of
    // -0.5 like 0.5.
    return fabsf(a.Dot(b)) < 0.55f;
}

bool AIController::StraightAhead() const {
    const TAWayPointData* c = vehicle->currentWaypoint;
    if (!c || !c->previous || !c->next) {
        return false;
    }
    const QEVector3 a = Flat(c->position - c->previous->position), b = Flat(c->next->position - c->position);
    // A cosine above 0.89 means that the route bends by less than about 27 degrees.
    return a.Dot(b) > 0.89f;
}

int AIController::FirePickUp() {
    RaceVehicle* v = vehicle;
    RaceProp* race = v ? v->race : nullptr;
    if (!v || !race) {
        return 0;
    }
    // The difficulty system's fire factor is 1 until it scales AI racers.
    const float q = v->GetDescriptor()->IntelligenceLevel;
    const int row = v->racerIndex;
    const bool bRow = row >= 0 && row < race->racerCount;
    // The active marker's lock comes with the race weapons; until then no
    // marker is ever locked.
    const bool bMarkerLocked = false;
    // Returns the first button a rival yields in row order, not that of the nearest. Tests that
    // roll dice do so per rival, so several in range raise the chance of a shot.
    auto rival = [&](auto test) {
        for (int j = 0; bRow && j < race->racerCount; j++) {
            if (j != row) {
                const int k = test(race->racers[row].distances[j], race->racers[row].directions[j]);
                if (k) {
                    return k;
                }
            }
        }
        return 0;
    };
    int k = 0;
    switch (v->pickUpKind) {
    case PICKUP_BOOMERANG:
        return rival([&](float d, float r) {
            // The level scales the odds, so a higher q fires less often: 1 in 10 at q 1, 1 in 20
            // at q 2. Only rivals within about 11 degrees of straight ahead or behind draw a shot.
            if (d > 175.0f && d < 2500.0f && OneIn(10.0f * q)) {
                return r < -0.98f ? (int)CONTROL_FIRE_FORWARD : (r > 0.98f ? (int)CONTROL_FIRE_BACK : 0);
            }
            return 0;
        });
    case PICKUP_DEADLY:
        if (bMarkerLocked && OneIn(20.0f * q)) {
            return CONTROL_FIRE_FORWARD;
        }
        k = rival([&](float d, float r) { return d > 450.0f && r > 0.8f && OneIn(35.0f * q) ? (int)CONTROL_FIRE_BACK : 0; });
        if (k) {
            return k;
        }
        return OneIn(30.0f * q) && SharpBend() ? CONTROL_FIRE_BACK : 0;
    case PICKUP_WARP:
        if (bMarkerLocked && OneIn(20.0f * q)) {
            return CONTROL_FIRE_FORWARD;
        }
        return OneIn(60.0f * q) ? CONTROL_FIRE_BACK : 0;
    case PICKUP_DOOM:
        if (v->lockingRacer && OneIn(20.0f * q)) {
            return CONTROL_FIRE_BACK;
        }
        return OneIn(60.0f * q) ? CONTROL_FIRE_FORWARD : 0;
    case PICKUP_RADIZU:
        // These two rolls leave out q, so every level uses this kind equally often.
        if (race->raceData.leader != v && OneIn(60.0f)) {
            return CONTROL_FIRE_FORWARD;
        }
        if (v->boostTimeLeft <= 0.0f && OneIn(20.0f)) {
            if (v->lockingRacer || StraightAhead()) {
                return CONTROL_FIRE_BACK;
            }
        }
        return 0;
    case PICKUP_THUNDER:
        if (OneIn(60.0f)) {
            return CONTROL_FIRE_FORWARD;
        }
        k = rival([&](float d, float r) { return d > 450.0f && r > 0.8f && OneIn(25.0f * q) ? (int)CONTROL_FIRE_BACK : 0; });
        if (k) {
            return k;
        }
        return OneIn(20.0f * q) && SharpBend() ? CONTROL_FIRE_BACK : 0;
    default:
        return 0;
    }
}
