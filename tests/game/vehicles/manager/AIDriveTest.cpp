// The AI driver through the real physics and box collision: an AI racer
// set down 20 degrees off the line of a long straight lines up with it
// within 2 degrees in 2 seconds, and keeps to it.
#include <gtest/gtest.h>

#include <cmath>

#include "RaceManagerWorld.h"
#include "framework/PXMath.h"
#include "game/flow/records/GameData.h"

namespace {

class AIDriveTest : public RaceManagerWorld {
protected:
    // A lap round a 4000 x 5000 rectangle clear of the yard's wall, its
    // west side a straight of 5000 along -Z in waypoints 1000 apart.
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
    static float Wrap(float a) {
        while (a > 3.14159265f) {
            a -= 6.2831853f;
        }
        while (a < -3.14159265f) {
            a += 6.2831853f;
        }
        return a;
    }
};

TEST_F(AIDriveTest, AnAIRacerOffTheStraightLinesUpWithinTwoDegreesInTwoSeconds) {
    RaceProp* r = Manager(1);
    ASSERT_EQ(r->mainWaypointCount, 8);
    // The difficulty at which an AI racer drives on its base values.
    GameDDA* dda = GetGameData()->GetDDA();
    const GameDDA saved = *dda;
    dda->value[dda->activeType] = 0.88f;
    TestRacer* v = Add(r, 0);
    v->SetAIDriven();
    const float along = PXMath_GetYaw(QEVector(0.0f, 0.0f, -1.0f));
    const float start = along + 20.0f * 3.14159265f / 180.0f;
    Place(v, V3(-2500, 10, 2300));
    v->GetPhysics()->rotation.y = start;
    v->pLocalToWorld->SetRotationPYR(QEVector(0.0f, start, 0.0f));
    v->pLocalToWorld->SetTranslation(V3(-2500, 10, 2300));
    v->SimpleMessage(34);
    v->SimpleMessage(275);
    v->currentWaypoint = &r->mainWaypoints[1];
    float worst = 0.0f;
    for (int f = 0; f < 4 * 60; f++) {
        gb.gameTime += kDt;
        v->Update();
        const float err = fabsf(Wrap(PXMath_GetYaw(v->GetDir()) - along)) * 180.0f / 3.14159265f;
        if (f >= 2 * 60 && v->GetPos().z > -1500.0f) {
            worst = std::fmax(worst, err);
        }
    }
    EXPECT_LE(worst, 2.0f) << "heading error on the straight after 2 s";
    EXPECT_LT(v->GetPos().z, 0.0f) << "it drove down the straight";
    EXPECT_NEAR(v->GetPos().x, -2500.0f, 300.0f) << "on the racing line";
    *dda = saved;
}

} // namespace
