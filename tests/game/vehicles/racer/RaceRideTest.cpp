// Recovery in whole frames through the real physics and box collision: a
// human racer pressing on into the yard's wall is put back on the route.
#include <gtest/gtest.h>

#include "../manager/RaceManagerWorld.h"
#include "framework/PXMath.h"

namespace {

class RaceRideTest : public RaceManagerWorld {};

TEST_F(RaceRideTest, AHumanRacerPressingIntoTheYardsWallIsPutBackOnTheRoute) {
    RaceProp* r = Manager(1);
    TestRacer* v = Add(r, 0);
    v->pInput = &input;
    v->SimpleMessage(34);
    v->SimpleMessage(275);
    // Against the yard's wall at x = 2000, facing it, beside the ring.
    const float yaw = PXMath_GetYaw(QEVector(1.0f, 0.0f, 0.0f));
    v->GetPhysics()->rotation.y = yaw;
    v->pLocalToWorld->SetRotationPYR(QEVector(0.0f, yaw, 0.0f));
    v->Teleport(V3(1950, 10, 1000));
    bool bPending = false;
    int reset = -1;
    for (int f = 0; f < 8 * 60 && reset < 0; f++) {
        gb.gameTime += kDt;
        Press(Vehicle::CONTROL_ACCELERATE, true);
        input.leftStickX = 0.0f;
        v->Update();
        bPending = bPending || v->safePosState == RaceVehicle::SAFE_RESET_PENDING;
        if (bPending && v->safePosState == RaceVehicle::SAFE_WATCHING) {
            reset = f;
        }
    }
    ASSERT_GE(reset, 0) << "reset within 8 s";
    EXPECT_GT(reset, 4 * 60) << "after half a second, three seconds and a second of fading";
    TAWayPointData* w = v->currentWaypoint;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w, r->GetNearestPointAll(V3(1950, 10, 1000)));
    EXPECT_NEAR(v->GetPos().x, w->position.x, 1.0f);
    EXPECT_NEAR(v->GetPos().z, w->position.z, 1.0f);
    EXPECT_FLOAT_EQ(v->resetFade, 1.0f);
}

} // namespace
