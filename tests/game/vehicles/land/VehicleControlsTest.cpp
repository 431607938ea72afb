// The control schemes: the button scheme's states from standstill, against
// a wall and under brake hold, and the stick scheme's dead zone and
// throttle factor.
#include <gtest/gtest.h>

#include <cmath>

#include "VehicleWorld.h"
#include "framework/PXMath.h"
#include "game/vehicles/land/VehicleMessages.h"

// Feeds pedals and stick values straight into the input, runs one control scheme's update and
// reads back the move state, the turn and the desired acceleration. Velocity and wall contacts are
// inputs too, since the same pedal means braking, reversing or driving on depending on them, so
// the table tests set both before each update. Most updates are called without a physics step,
// which keeps the velocity exactly as the test wrote it. Inputs persist from case to case until
// they are overwritten.
class VehicleControls : public VehicleWorld {
protected:
    // Sends the two start messages in the order in which FUNCTION_ON makes a vehicle send them to
    // itself.
    CountingVehicle* Driving(const std::string& extra = "") {
        CountingVehicle* v = Buggy(BuggyType(extra));
        v->SimpleMessage(MSG_VEHICLE_START);
        v->SimpleMessage(MSG_RACE_START);
        return v;
    }
    void Press(int control, bool on) { input.controls[control] = on ? 1.0f : 0.0f; }
    // The desired acceleration along the vehicle's facing.
    float Along(Vehicle* v) { return v->pPhysics->acceleration.Dot(v->GetDir()); }
    // The normal +Z points against the facing -Z of an unturned buggy, so this wall stands
    // straight ahead of it. The contact stays listed until ResetResults.
    void AddWall(Vehicle* v) {
        QECollisionResult r;
        r.Init();
        r.hit = 1;
        r.normal = V3(0, 0, 1);
        v->pBoxCollision->wall.Add(&r);
    }
};

TEST_F(VehicleControls, TheButtonSchemeStatesFromStandstillAndAgainstAWall) {
    CountingVehicle* v = Driving();
    Press(Vehicle::CONTROL_ACCELERATE, true);
    v->UpdateButtonAccel();
    // A speed of exactly zero along the facing counts with the backward side, not the forward one.
    EXPECT_EQ(v->GetMoveStateValue(), (u32)Vehicle::MOVE_ACCEL_FROM_BACKWARD) << "still: d is 0";
    Frames(v, 3);
    EXPECT_EQ(v->GetMoveStateValue(), (u32)Vehicle::MOVE_ACCELERATING) << "moving forward";
    EXPECT_NEAR(Along(v), 800.0f, 1e-2f);

    const struct {
        const char* name;
        bool bWall;
        u32 want;
    } cases[] = {
        {"brake while moving forward", false, Vehicle::MOVE_BRAKING},
        {"brake against a wall", true, Vehicle::MOVE_REVERSING},
    };
    Press(Vehicle::CONTROL_ACCELERATE, false);
    Press(Vehicle::CONTROL_BRAKE, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        v->pPhysics->velocity = v->GetDir() * 300.0f;
        // Drops contacts from the frames driven above and from the case before, so that only
        // AddWall decides whether there is a wall.
        v->pBoxCollision->ResetResults();
        if (c.bWall) {
            AddWall(v);
        }
        v->UpdateButtonAccel();
        // The velocity is 300 forward in both cases: a wall contact alone turns the brake into
        // reverse.
        EXPECT_EQ(v->GetMoveStateValue(), c.want);
    }
}

TEST_F(VehicleControls, SteeringTurnsTheStickCubedAndMirrorsWhenReversing) {
    CountingVehicle* v = Driving();
    const struct {
        int pressed;
        float dir; // the velocity along the facing
        float stick;
        // The cube keeps the sign and softens small deflections: 0.5 gives 0.125, while full lock
        // stays at 1. The steer flag follows the sign after mirroring, with positive for right.
        float wantTurn;
        u32 wantSteer;
    } cases[] = {
        {Vehicle::CONTROL_ACCELERATE, 1.0f, 0.5f, 0.125f, Vehicle::MOVE_STEER_RIGHT},
        {Vehicle::CONTROL_ACCELERATE, -1.0f, 0.5f, -0.125f, Vehicle::MOVE_STEER_LEFT}, // 0x20: mirrored
        {Vehicle::CONTROL_BRAKE, -1.0f, 0.5f, -0.125f, Vehicle::MOVE_STEER_LEFT},      // 0x10: mirrored
        {-1, 1.0f, -1.0f, -1.0f, Vehicle::MOVE_STEER_LEFT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wantTurn);
        // A pressed value of -1 matches neither control, so both pedals are released; it is never
        // used as an index.
        Press(Vehicle::CONTROL_ACCELERATE, c.pressed == Vehicle::CONTROL_ACCELERATE);
        Press(Vehicle::CONTROL_BRAKE, c.pressed == Vehicle::CONTROL_BRAKE);
        v->pBoxCollision->ResetResults();
        v->pPhysics->velocity = v->GetDir() * (200.0f * c.dir);
        input.leftStickX = c.stick;
        v->UpdateButtonAccel();
        EXPECT_NEAR(v->pPhysics->turn, c.wantTurn, 1e-6f);
        // The mask is needed because movementState holds the move state's bits as well.
        EXPECT_EQ(v->movementState & (Vehicle::MOVE_STEER_LEFT | Vehicle::MOVE_STEER_RIGHT), c.wantSteer);
    }
    // With the stick centred, the left and right controls steer.
    Press(Vehicle::CONTROL_ACCELERATE, true);
    // Throttle and forward velocity rule out mirroring, so the right control must give the full
    // positive turn.
    v->pPhysics->velocity = v->GetDir() * 200.0f;
    input.leftStickX = 0.0f;
    input.controls[Vehicle::CONTROL_RIGHT] = 1.0f;
    v->UpdateButtonAccel();
    EXPECT_EQ(v->pPhysics->turn, 1.0f);
}

TEST_F(VehicleControls, AfterBrakingTheThrottleWaitsForTheBrakeTimer) {
    CountingVehicle* v = Driving();
    Press(Vehicle::CONTROL_BRAKE, true);
    for (int i = 0; i < 12; i++) {
        // Written again before each update, so that every one sees forward travel and stays in the
        // braking state.
        v->pPhysics->velocity = v->GetDir() * 300.0f;
        v->UpdateButtonAccel();
    }
    EXPECT_NEAR(v->brakeTimer, 12 * kDt, 1e-4f);
    const float braking = Along(v);
    // That is -776 along the facing.
    EXPECT_NEAR(braking, -800.0f * 0.97f, 1e-2f);
    Press(Vehicle::CONTROL_BRAKE, false);
    Press(Vehicle::CONTROL_ACCELERATE, true);
    int held = 0;
    // The bound of 20 makes a timer that never runs down fail the count below instead of hanging
    // the test.
    while (v->brakeTimer > 0.0f && held < 20) {
        v->pPhysics->velocity = v->GetDir() * 300.0f;
        v->UpdateButtonAccel();
        // The state switches to accelerating at once, while the acceleration remains at the
        // braking value until the timer is spent.
        EXPECT_EQ(v->GetMoveStateValue(), (u32)Vehicle::MOVE_ACCELERATING);
        EXPECT_EQ(Along(v), braking) << "the braking acceleration stays";
        held++;
    }
    EXPECT_NEAR(held, 12, 1) << "as long as it was held (floats may leave a sliver)";
    v->UpdateButtonAccel();
    EXPECT_NEAR(Along(v), 800.0f, 1e-2f);
}

TEST_F(VehicleControls, TheStickSchemeDeadZoneAndThrottleFactor) {
    CountingVehicle* v = Driving();
    v->GetDescriptor()->controlScheme = VehicleDescriptor::SCHEME_STICK;
    // Without a camera the stick reads in the world's axes: pulled back
    // points along the buggy's facing (-Z), sideways across it.
    const struct {
        const char* name;
        float x, y;
        u32 want;
        // The throttle factor is 1 straight ahead and 0.5 across the facing, giving 800 and 400.
        // Pulled against the facing it is 0.5 as well: 776 * 0.5 = 388 of braking.
        float wantAlong;
    } cases[] = {
        {"magnitude 0.3 is released", 0.3f, 0.0f, Vehicle::MOVE_COASTING, 0.0f},
        {"ahead", 0.0f, -1.0f, Vehicle::MOVE_ACCELERATING, 800.0f},
        {"sideways: half throttle", 1.0f, 0.0f, Vehicle::MOVE_ACCELERATING, 400.0f},
        {"back while moving forward", 0.0f, 1.0f, Vehicle::MOVE_BRAKING, -800.0f * 0.97f * 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        v->pBoxCollision->ResetResults();
        v->pPhysics->velocity = v->GetDir() * 300.0f;
        input.leftStickX = c.x;
        input.leftStickY = c.y;
        // The magnitude is an input field of its own and has to agree with x and y; the first case
        // gives 0.3, inside the dead zone.
        input.leftStickMagnitude = sqrtf(c.x * c.x + c.y * c.y);
        v->UpdateJoyStickAccel();
        EXPECT_EQ(v->GetMoveStateValue(), c.want);
        EXPECT_NEAR(Along(v), c.wantAlong, 1e-2f);
    }
}
