// The AI driver on the test ring, one controller update at a time: full
// lock for an aim point behind, the reverse-out of a stuck racer, the hop
// and the steering factor by the distance off the racing line, nothing
// while spinning, a new pick-up held 0.4 s and shots 0.25 s apart, and a
// fire chance that can never be a modulo by zero.
#include <gtest/gtest.h>

#include <cmath>

#include "RaceManagerWorld.h"
#include "framework/PXMath.h"

namespace {

class AIControllerTest : public RaceManagerWorld {
protected:
    void SetUp() override {
        RaceManagerWorld::SetUp();
        race = Manager(2);
    }
    // An AI racer on section prev -> cur of the ring, `off` units to the
    // side of it near its start, heading `yaw`, standing still.
    TestRacer* Driver(float off, float yaw, const std::string& extra = "") {
        TestRacer* v = Add(race, 0, extra);
        v->SetAIDriven();
        TAWayPointData* cur = &race->mainWaypoints[3];
        const QEVector3 a = cur->previous->position, b = cur->position;
        const QEVector3 along = Normalise(b - a);
        const QEVector3 side = QEVector(along.z, 0.0f, -along.x);
        at = a + along * 100.0f + side * off;
        Place(v, at);
        v->GetPhysics()->rotation.y = yaw;
        v->pLocalToWorld->SetRotationPYR(QEVector(0.0f, yaw, 0.0f));
        v->pLocalToWorld->SetTranslation(at);
        v->currentWaypoint = cur;
        v->lastPosition = at;
        return v;
    }
    // The yaw that faces p from `at`, as the grid headings are made.
    float Facing(const QEVector3& p) const { return PXMath_GetYaw(p - at); }
    // |t x z| of the controller's geometry, for the steering factor.
    static float BaseSteer(TestRacer* v) {
        const QEVector3 z = *v->pLocalToWorld->ZAxis3();
        const QEVector3 t = v->GetPos() - v->targetPosition;
        const QEVector3 zf = Normalise(QEVector(z.x, 0.0f, z.z)), tf = Normalise(QEVector(t.x, 0.0f, t.z));
        return 1.1f * Cross(zf, tf).Magnitude();
    }
    RaceProp* race = nullptr;
    QEVector3 at = {};
};

TEST_F(AIControllerTest, AnAimPointBehindGivesFullLock) {
    TestRacer* v = Driver(0.0f, 0.0f);
    const float ahead = Facing(race->mainWaypoints[3].position);
    v->GetPhysics()->rotation.y = ahead + 3.14159265f - 0.2f;
    v->pLocalToWorld->SetRotationPYR(QEVector(0.0f, ahead + 3.14159265f - 0.2f, 0.0f));
    v->aiController.Update();
    EXPECT_FLOAT_EQ(fabsf(v->aiController.leftStickX), 1.0f);
    EXPECT_GE(v->aiController.controls[AIController::CONTROL_ACCELERATE], 1.0f) << "the throttle stays down";
}

TEST_F(AIControllerTest, OffTheRacingLineTheSteeringGrowsToTwiceAndTheHopIsPressed) {
    const struct {
        float off;
        float factor;
        bool bHop;
    } cases[] = {{100.0f, 1.0f, false}, {360.0f, 1.12f, false}, {540.0f, 1.48f, true}, {800.0f, 2.0f, true},
                 {1200.0f, 2.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.off);
        TestRacer* v = Driver(c.off, 0.0f);
        // Nearly toward the aim point, so that the stick stays below 1.
        const float yaw = Facing(race->mainWaypoints[3].position) + 0.05f;
        v->GetPhysics()->rotation.y = yaw;
        v->pLocalToWorld->SetRotationPYR(QEVector(0.0f, yaw, 0.0f));
        v->aiController.Update();
        const float base = BaseSteer(v);
        ASSERT_GT(base, 0.0f);
        EXPECT_NEAR(fabsf(v->aiController.leftStickX) / base, c.factor, 2e-3f);
        EXPECT_EQ(v->aiController.controls[AIController::CONTROL_HOP] > 0.0f, c.bHop);
    }
}

TEST_F(AIControllerTest, AStuckRacerReversesForOneSecondWithTheThrottleUp) {
    TestRacer* v = Driver(0.0f, 0.0f);
    v->aiDriveTimer = -4.0f; // its last reverse ended four seconds ago
    int frames = 0;
    while (v->aiDriveTimer < 0.0f && frames < 120) {
        v->aiController.Update();
        frames++;
    }
    EXPECT_NEAR(frames * kDt, 0.5f, 2.0f * kDt) << "half a second within 10 units";
    EXPECT_FLOAT_EQ(v->aiController.controls[AIController::CONTROL_ACCELERATE], 0.0f);
    int reversing = 0;
    while (frames < 400) {
        v->aiController.Update();
        frames++;
        if (v->aiController.controls[AIController::CONTROL_BRAKE] > 0.0f) {
            reversing++;
            EXPECT_FLOAT_EQ(v->aiController.controls[AIController::CONTROL_ACCELERATE], 0.0f);
            EXPECT_FLOAT_EQ(v->aiController.leftStickX, 0.0f) << "no steering while reversing";
        }
        if (v->aiDriveTimer < -1.0f) {
            break;
        }
    }
    EXPECT_NEAR(reversing * kDt, 1.0f, 2.0f * kDt);
    // Moving on clears the stuck time.
    v->aiDriveTimer = -5.0f;
    v->aiStuckTime = 0.3f;
    v->lastPosition = at + V3(50, 0, 0);
    v->aiController.Update();
    EXPECT_FLOAT_EQ(v->aiStuckTime, 0.0f);
}

TEST_F(AIControllerTest, ASpinningRacerLetsGoOfEverything) {
    TestRacer* v = Driver(500.0f, 0.3f, "IntelligenceLevel = 0.01\n");
    v->pickUpKind = AIController::PICKUP_WARP; // 1 in (int)(60 x 0.01), taken as 1: always
    v->aiController.lastPickUpKind = v->pickUpKind;
    v->aiController.nextFireTime = -1.0f;
    v->aiAvoidBrake = 0.9f;
    v->GetPhysics()->angularVelocity.y = 0.02f; // above 0.1 x 0.01
    v->aiController.Update();
    const AIController& a = v->aiController;
    EXPECT_FLOAT_EQ(a.leftStickX, 0.0f);
    EXPECT_FLOAT_EQ(a.controls[AIController::CONTROL_ACCELERATE], 0.0f);
    EXPECT_FLOAT_EQ(a.controls[AIController::CONTROL_BRAKE], 0.0f);
    EXPECT_FLOAT_EQ(a.controls[AIController::CONTROL_FIRE_BACK], 0.0f);
    EXPECT_FLOAT_EQ(v->aiAvoidBrake, 0.0f);
    EXPECT_FLOAT_EQ(v->aiDriveTimer, 0.0f);
    v->GetPhysics()->angularVelocity.y = 0.0f;
    v->aiController.Update();
    EXPECT_GT(v->aiController.controls[AIController::CONTROL_FIRE_BACK], 0.0f) << "steady again: it fires";
}

TEST_F(AIControllerTest, ANewPickUpIsHeldFourTenthsAndShotsAreAQuarterSecondApart) {
    // IntelligenceLevel 0.05 makes every chance 1 in max(1, 0): always.
    TestRacer* v = Driver(0.0f, 0.0f, "IntelligenceLevel = 0.05\n");
    race->racers[0].distances[1] = 1000.0f;
    race->racers[0].directions[1] = -1.0f; // straight ahead
    gb.gameTime = 10.0f;
    v->pickUpKind = AIController::PICKUP_BOOMERANG;
    std::vector<float> shots;
    for (int i = 0; i < 90; i++) {
        v->aiController.Update();
        if (v->aiController.controls[AIController::CONTROL_FIRE_FORWARD] > 0.0f) {
            shots.push_back(gb.gameTime);
        }
        gb.gameTime += kDt;
    }
    ASSERT_GE(shots.size(), 2u);
    EXPECT_GT(shots[0], 10.4f);
    EXPECT_LT(shots[0], 10.4f + 2.0f * kDt);
    for (size_t i = 1; i < shots.size(); i++) {
        EXPECT_GE(shots[i] - shots[i - 1], 0.25f - 1e-4f);
    }
}

TEST_F(AIControllerTest, NoPickUpFiresNothing) {
    TestRacer* v = Driver(0.0f, 0.0f, "IntelligenceLevel = 0.05\n");
    v->pickUpKind = -1;
    EXPECT_EQ(v->aiController.FirePickUp(), 0);
    v->pickUpKind = 9;
    EXPECT_EQ(v->aiController.FirePickUp(), 0);
}

} // namespace
