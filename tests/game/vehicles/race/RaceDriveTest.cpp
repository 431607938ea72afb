// A scripted human racer drives three laps of a ring through the real
// physics and box collision: a test driver sends the countdown (34) and
// the start (275), then holds accelerate and steers toward the waypoint
// ahead. Each frame's lap, waypoint and progress make a trace; two runs
// give the same trace, the laps are reported in order, the racer finishes
// after the third, and it never drives the wrong way.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "RaceWorld.h"
#include "framework/PXMath.h"

namespace {

class RaceDriveTest : public RaceWorld {
protected:
    // 12 waypoints on a circle of radius 1500 (clear of the yard's wall).
    void SetUp() override {
        RaceWorld::SetUp();
        Lap(Circle(12, 1500.0f), {5, 4, 6});
    }
    struct Run {
        std::string trace;
        std::vector<int> laps;
        int finishFrame = -1;
        bool bWrongWay = false;
    };
    Run Drive() {
        ScriptedRace* race = PlainProp<ScriptedRace>(PlainType<RacePropDescriptor>(), "");
        race->racerCount = 1;
        race->laps = 3;
        EXPECT_TRUE(race->SetupTrack());
        RaceVehicleDescriptor* d = maker.Type<RaceVehicleDescriptor, TestRacer>(
            "Model = TestBuggy\nAccelerationRate = 800\nMaxSpeed = 900\nRotateRate = 0.5\nTurnRadiusFactor = 0.5\n"
            "refPointF = r_buggy_front\nrefPointBL = r_buggy_bl\nrefPointBR = r_buggy_br\nObjectRadius = 20\n");
        d->Resolve();
        char lines[128];
        snprintf(lines, sizeof lines, "pos = %g 0 %g\nrot = 0 %g 0\n", race->gridPositions[0].x,
                 race->gridPositions[0].z, race->racers[0].gridHeading);
        TestRacer* r = maker.Make<RaceVehicleDescriptor, TestRacer>(d, lines);
        r->pInput = &input;
        r->race = race;
        race->racers[0].vehicle = r;
        race->racers[0].place = 1;
        input.Init(INPUT_PAD0);
        gb.gameTime = 0.0f;
        Run run;
        std::ostringstream out;
        r->SimpleMessage(34);
        r->SimpleMessage(275);
        for (int f = 0; f < 60 * 90 && run.finishFrame < 0; f++) {
            // Toward the waypoint after the one ahead, the stick by the
            // yaw error.
            TAWayPointData* ahead = r->currentWaypoint ? r->currentWaypoint->next : race->startWaypoint;
            const QEVector3 to = ahead->position - r->GetPos();
            float err = PXMath_GetYaw(to) - PXMath_GetYaw(r->GetDir());
            while (err > 3.14159265f) {
                err -= 6.2831853f;
            }
            while (err < -3.14159265f) {
                err += 6.2831853f;
            }
            input.prevControls[Vehicle::CONTROL_ACCELERATE] = input.controls[Vehicle::CONTROL_ACCELERATE];
            input.controls[Vehicle::CONTROL_ACCELERATE] = 1.0f;
            input.leftStickX = std::fmax(-1.0f, std::fmin(1.0f, -2.0f * err));
            input.leftStickMagnitude = std::fabs(input.leftStickX);
            gb.gameTime += kDt;
            r->Update();
            run.bWrongWay = run.bWrongWay || r->bWrongWay;
            char line[96];
            snprintf(line, sizeof line, "%d %d %d %.3f\n", f, r->lapCount,
                     r->currentWaypoint ? r->currentWaypoint->id : -1, r->raceProgress);
            out << line;
            if (r->GetState() == Vehicle::STATE_FINISH) {
                run.finishFrame = f;
            }
        }
        run.laps = race->lapsReported;
        run.trace = out.str();
        ClearTrack();
        Lap(Circle(12, 1500.0f), {5, 4, 6});
        return run;
    }
};

TEST_F(RaceDriveTest, AScriptedHumanDrivesThreeLapsTheSameWayTwice) {
    const Run a = Drive();
    EXPECT_EQ(a.laps, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_GT(a.finishFrame, 0) << "finished after the third lap";
    EXPECT_FALSE(a.bWrongWay);
    const Run b = Drive();
    EXPECT_EQ(a.trace, b.trace) << "the same frames give the same trace";
}

} // namespace
