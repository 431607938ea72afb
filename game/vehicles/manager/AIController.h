// The input device of an AI racer: its values are written each frame by
// the controller, not read from a pad, so that an AI racer drives through
// exactly the control code of a human one. It steers toward the aim point
// the racer computes on the route, keeps the throttle pressed, reverses
// out when stuck, hops when far off the racing line, lets go of
// everything while the vehicle spins, and fires the held pick-up by the
// chance rules of its kind. Main thread only.
#pragma once

#include "framework/input/PXInput.h"

class RaceVehicle;

class AIController : public PXInput {
public:
    enum {
        CONTROL_ACCELERATE = 5,
        CONTROL_BRAKE = 6,
        CONTROL_FIRE_BACK = 7,
        CONTROL_FIRE_FORWARD = 8,
        CONTROL_HOP = 11,
    };
    // Pick-up kinds the firing rules know.
    enum { PICKUP_BOOMERANG, PICKUP_DEADLY, PICKUP_WARP, PICKUP_DOOM, PICKUP_RADIZU, PICKUP_THUNDER };

    void Init(RaceVehicle* racer);
    // One frame of driving.
    void Update() override;
    // 0 (hold), CONTROL_FIRE_BACK or CONTROL_FIRE_FORWARD.
    int FirePickUp();

    RaceVehicle* vehicle = nullptr;
    int lastPickUpKind = -1;
    float nextFireTime = 0.0f;

private:
    void Press(int control) { controls[control] = 1.0f; }
    void Steer(bool* bSpinning);
    // True by chance 1 in x (x below 1 counts as 1, never a modulo by 0).
    static bool OneIn(float x);
    // The bend before currentWaypoint is sharp (|A . B| < 0.55).
    bool SharpBend() const;
    bool StraightAhead() const;
};
