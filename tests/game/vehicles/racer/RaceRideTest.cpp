// Recovery in whole frames through the real physics and box collision: a
// human racer pressing on into the yard's wall is put back on the route.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../manager/RaceManagerWorld.h"
#include "framework/PXMath.h"

namespace {

class RaceRideTest : public RaceManagerWorld {
protected:
    // The AI drive test's lap: a 4000 x 5000 rectangle whose west side is a
    // straight along -Z at x = -2500.
    void SetUp() override {
        RaceManagerWorld::SetUp();
        ClearTrack();
        std::vector<QEVector3> lap;
        for (int z = 2500; z > -2500; z -= 1000) {
            lap.push_back(V3(-2500, 0, (float)z));
        }
        lap.push_back(V3(-2500, 0, -2500));
        lap.push_back(V3(1500, 0, -2500));
        lap.push_back(V3(1500, 0, 2500));
        Lap(lap, {5, 5});
    }
    TestRacer* OnStraight(RaceProp* r, bool bAI) {
        TestRacer* v = Add(r, 0);
        if (bAI) {
            v->SetAIDriven();
        }
        const float yaw = PXMath_GetYaw(QEVector(0.0f, 0.0f, -1.0f));
        v->GetPhysics()->rotation.y = yaw;
        v->pLocalToWorld->SetRotationPYR(QEVector(0.0f, yaw, 0.0f));
        v->Teleport(V3(-2500, 10, 2300));
        v->SimpleMessage(34);
        v->SimpleMessage(275);
        v->currentWaypoint = &r->mainWaypoints[1];
        return v;
    }
};

TEST_F(RaceRideTest, AHumanRacerPressingIntoTheYardsWallIsPutBackOnTheRoute) {
    RaceProp* r = Manager(1);
    TestRacer* v = OnStraight(r, false);
    v->pInput = &input;
    // Against the yard's wall at x = 2000, facing it.
    const float yaw = PXMath_GetYaw(QEVector(1.0f, 0.0f, 0.0f));
    v->GetPhysics()->rotation.y = yaw;
    v->pLocalToWorld->SetRotationPYR(QEVector(0.0f, yaw, 0.0f));
    v->Teleport(V3(1950, 10, 0));
    int reset = -1;
    for (int f = 0; f < 8 * 60 && reset < 0; f++) {
        gb.gameTime += kDt;
        Press(Vehicle::CONTROL_ACCELERATE, true);
        input.leftStickX = 0.0f;
        v->Update();
        if (v->safePosState == RaceVehicle::SAFE_WATCHING && v->resetFade == 1.0f && v->GetPos().x < 1700.0f) {
            reset = f;
        }
    }
    ASSERT_GE(reset, 0) << "reset within 8 s";
    EXPECT_GT(reset, 4 * 60) << "after half a second, three seconds and a second of fading";
    TAWayPointData* w = v->currentWaypoint;
    ASSERT_NE(w, nullptr);
    EXPECT_NEAR(v->GetPos().x, w->position.x, 1.0f);
    EXPECT_NEAR(v->GetPos().z, w->position.z, 1.0f);
}

} // namespace
