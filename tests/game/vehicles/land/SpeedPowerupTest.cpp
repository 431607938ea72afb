// Boost pads: which racers a pad answers (facing and reversing tests for
// human racers only, bounds included), and the boost a vehicle takes from
// one pad, two pads and a pad crossed backward.
#include "game/vehicles/land/SpeedPowerup.h"

#include <gtest/gtest.h>

#include <cmath>

#include "VehicleWorld.h"
#include "framework/PropFlags.h"
#include "game/flow/messages/GameMessages.h"
#include "game/vehicles/land/VehicleMessages.h"

// Puts a racer and a point to a boost pad in an IsWithIn message, then reads both the pad's answer
// and the boost the racer took. The other tests leave the pad out and call the vehicle's own boost
// methods, so that strengths, times and directions can be set exactly. Whether the vehicle holds a
// player slot matters throughout: it decides which rules the pad applies and whether the speed
// lines show.
class SpeedPad : public VehicleWorld {
protected:
    // The pad asked about point p for the racer.
    IsWithInMessage Ask(SpeedPowerup* pad, Vehicle* racer, const QEVector3& p) {
        // Value-initialised, so an answer the pad never writes reads as zero, a refusal.
        IsWithInMessage q{};
        q.base.id = MSG_IS_WITHIN;
        q.position = p;
        q.pAsker = racer;
        q.pVehicle = racer;
        // The pad writes its answer back through this base pointer, so q is complete once the call
        // returns.
        pad->Message(&q.base);
        return q;
    }
};

TEST_F(SpeedPad, HumanRacersMustFaceAlongThePadAndNotReverse) {
    SpeedPowerup* pad = Pad();
    VehicleDescriptor* type = BuggyType();
    // The human cases place the limit for facing only between this dot and 1, the dot of a racer
    // facing straight along the pad.
    const float off26 = 26.0f * 3.14159265f / 180.0f; // dot 0.8988
    const struct {
        const char* name;
        bool bHuman;
        float yaw;
        float backward; // velocity along the racer's Z axis (backward)
        QEVector3 at;
        bool want;
    } cases[] = {
        {"human, straight", true, 0.0f, -300.0f, V3(0, 5, 0), true},
        {"human, 26 degrees off", true, off26, -300.0f, V3(0, 5, 0), false},
        {"AI, 26 degrees off", false, off26, -300.0f, V3(0, 5, 0), true},
        {"AI, turned round", false, 3.14159265f, -300.0f, V3(0, 5, 0), true},
        {"human, reversing", true, 0.0f, 300.0f, V3(0, 5, 0), false},
        {"human, on the far corner", true, 0.0f, -300.0f, V3(50, 20, 50), true},
        {"human, just past it", true, 0.0f, -300.0f, V3(50.01f, 5, 0), false},
        {"human, above the doubled height", true, 0.0f, -300.0f, V3(0, 20.01f, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new racer for each case, because boost time left by an earlier one would pass for a
        // boost from this pad.
        CountingVehicle* racer = Buggy(type, 0.0f, 0.0f, c.yaw);
        // The slot alone makes a racer human here; clearing it also removes the human racer of the
        // case before.
        gb.pPlayerVehicles[0] = c.bHuman ? racer : nullptr;
        // The velocity follows the racer's own axis, so a turned racer still drives straight ahead
        // and only its facing is tested.
        racer->pPhysics->velocity = *racer->pLocalToWorld->ZAxis3() * c.backward;
        const IsWithInMessage q = Ask(pad, racer, c.at);
        EXPECT_EQ(q.bAnswer != 0, c.want);
        EXPECT_EQ(racer->boostTimeLeft > 0.0f, c.want);
        if (c.want) {
            EXPECT_EQ(q.kind, SpeedPowerup::OBSTRUCTION_KIND_SPEED);
            EXPECT_NEAR(racer->boostTimeLeft, 1.0f, 1e-6f);
        }
    }
}

TEST_F(SpeedPad, BoostsTakeTheLongerTimeAndPushBackOverAPadCrossedBackward) {
    CountingVehicle* v = Buggy(BuggyType());
    v->SimpleMessage(MSG_VEHICLE_START);
    // The direction is stored at unit length: (0, 0, -2) becomes (0, 0, -1).
    v->ApplySpeedPowerup(V3(0, 0, -2), 0.35f, 1.0f);
    EXPECT_EQ(v->boostAmount, 0.35f);
    EXPECT_NEAR(v->boostDirection.z, -1.0f, 1e-6f);
    v->ApplySpeedPowerup(V3(-1, 0, -1), 0.5f, 0.4f);
    EXPECT_EQ(v->boostTimeLeft, 1.0f) << "the longer time stays";
    EXPECT_EQ(v->boostAmount, 0.5f) << "the amount and direction are replaced";
    EXPECT_NEAR(v->boostDirection.x, -0.70710678f, 1e-6f);

    // Backward: the factor 1 + amount is -(1 + increase).
    v->ApplySpeedPowerup(V3(0, 0, 1), 0.35f, 1.0f);
    // An increase of 0.35 is therefore stored as -2.35, since 1 - 2.35 = -1.35.
    EXPECT_NEAR(1.0f + v->boostAmount, -1.35f, 1e-6f);
    v->pPhysics->travelDir = V3(0, 0, -1);
    v->pPhysics->velocity = V3(0, 0, -300);
    v->UpdateSpeedPowerup();
    // With a kDt of 1/60 s the push is 1.35 * 800 / 60 = 18 against the travel, so -300 becomes
    // -282.
    EXPECT_NEAR(v->pPhysics->velocity.z, -300.0f + 1.35f * 800.0f * kDt, 1e-3f);
    EXPECT_EQ(v->speedLines.state, SpeedLines::FADING_IN) << "a player vehicle shows the lines";
}

TEST_F(SpeedPad, TheSpeedLinesStayOffForAVehicleOfNoPlayer) {
    CountingVehicle* v = Buggy(BuggyType());
    v->ApplySpeedPowerup(V3(0, 0, -1), 0.35f, 0.05f);
    // One frame uses only part of the 0.05 s, so the lines are off for want of a player and not
    // because the boost has ended.
    v->UpdateSpeedPowerup();
    EXPECT_EQ(v->speedLines.state, SpeedLines::OFF);
    for (int i = 0; i < 4; i++) {
        v->UpdateSpeedPowerup();
    }
    EXPECT_EQ(v->boostAmount, 0.0f) << "the boost ran out";
}
