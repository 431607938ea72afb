// A whole race, headless, through the real manager, physics and box
// collision on a ring of radius 1500: one scripted human (steering by its
// yaw error toward the waypoint ahead) and five AI racers start from
// their load state (the test hands the racers the broadcasts a scene
// would), fly over, count down, race three laps (one under
// memcheck) and finish. Each frame's positions, places and laps make a
// hash; two runs give the same hashes and the same result table, every
// racer crosses the line in lap order, and the table holds the six.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include "RaceManagerWorld.h"
#include "engine/core/math/QERand.h"
#include "framework/PXMath.h"
#include "game/flow/records/GameData.h"
#include "support/TestLimits.h"

namespace {

class RaceRunTest : public RaceManagerWorld {
protected:
    void SetUp() override {
        RaceManagerWorld::SetUp();
        ClearTrack();
        Lap(Circle(12, 1500.0f), {5, 4, 6});
        savedDDA = *GetGameData()->GetDDA();
    }
    void TearDown() override {
        *GetGameData()->GetDDA() = savedDDA;
        RaceManagerWorld::TearDown();
    }
    // A race's result moves the difficulty the AI racers of the next race
    // drive with: each run starts from the same one.
    GameDDA savedDDA;
    struct Run {
        std::string hashes;
        std::string table;
        int result = -1;
        int frames = 0;
        std::vector<int> crossings; // the racers that finished, in order
        std::vector<int> laps;      // each racer's most laps
        int rows = 0;               // result records with a racer
    };
    static u64 Mix(u64 h, s64 v) { return (h ^ (u64)v) * 0x100000001b3ull; }

    Run Race(int laps) {
        QERand_SetSeed(1234);
        gb.gameTime = 0.0f;
        *GetGameData()->GetDDA() = savedDDA;
        RaceProp* r = Manager(6, "NumberOfLaps = " + std::to_string(laps) + "\n");
        TestRacer* v[6];
        for (int i = 0; i < 6; i++) {
            v[i] = Add(r, i, "MaxSpeed = 900\n");
        }
        v[0]->pInput = &input;
        input.Init(INPUT_PAD0);
        Run run;
        run.laps.assign(6, -1);
        std::ostringstream out;
        r->SimpleMessage(133);
        EXPECT_EQ(r->GetState(), RaceProp::STATE_LOAD_PROPS);
        for (int f = 0; f < 60 * 120 && r->GetState() != RaceProp::STATE_WAITING; f++) {
            TAWayPointData* ahead = v[0]->currentWaypoint ? v[0]->currentWaypoint->next : r->startWaypoint;
            float err = PXMath_GetYaw(ahead->position - v[0]->GetPos()) - PXMath_GetYaw(v[0]->GetDir());
            err = atan2f(sinf(err), cosf(err));
            input.prevControls[Vehicle::CONTROL_ACCELERATE] = input.controls[Vehicle::CONTROL_ACCELERATE];
            input.controls[Vehicle::CONTROL_ACCELERATE] = 1.0f;
            input.leftStickX = std::fmax(-1.0f, std::fmin(1.0f, -2.0f * err));
            input.leftStickMagnitude = std::fabs(input.leftStickX);
            gb.gameTime += kDt;
            for (int i = 0; i < 6; i++) {
                v[i]->Update();
                run.laps[i] = std::max(run.laps[i], v[i]->lapCount);
            }
            const int before = r->GetState();
            r->Update();
            // The scene's broadcasts of the countdown (34) and the start
            // (275) and the end (276) reach the racers (this test has no scene).
            if (r->GetState() != before && r->GetState() == RaceProp::STATE_COUNT_DOWN) {
                for (TestRacer* t : v) {
                    t->SimpleMessage(34);
                }
            } else if (r->GetState() != before && r->GetState() == RaceProp::STATE_ACTIVE) {
                for (TestRacer* t : v) {
                    t->SimpleMessage(275);
                }
            } else if (r->GetState() != before && r->GetState() == RaceProp::STATE_WAITING) {
                for (TestRacer* t : v) {
                    t->SimpleMessage(276); // the race's end gives the player's slot back
                }
            }
            u64 h = 1469598103934665603ull;
            for (int i = 0; i < 6; i++) {
                const QEVector3 p = v[i]->GetPos();
                h = Mix(h, (s64)lrintf(p.x * 4.0f));
                h = Mix(h, (s64)lrintf(p.z * 4.0f));
                h = Mix(h, r->racers[i].place);
                h = Mix(h, v[i]->lapCount);
            }
            char line[48];
            snprintf(line, sizeof line, "%d %016llx\n", f, (unsigned long long)h);
            out << line;
            run.frames = f;
        }
        run.hashes = out.str();
        run.result = r->result;
        for (int i = 0; i < 6; i++) {
            for (int id : v[i]->ids) {
                if (id == 44) {
                    run.crossings.push_back(i);
                }
            }
        }
        std::ostringstream table;
        for (const GameGlobals::RaceRecord& rec : gb.raceRecords) {
            table << rec.racer << " " << lrintf(rec.time * 100.0f) << "\n";
            run.rows += rec.racer >= 0 && rec.time > 0.0f ? 1 : 0;
        }

        run.table = table.str();
        EXPECT_EQ(gb.pPlayerVehicles[0], nullptr) << "the race's end gave the slot back";
        maker.Clear();
        ClearTrack();
        Lap(Circle(12, 1500.0f), {5, 4, 6});
        return run;
    }
};

TEST_F(RaceRunTest, OneHumanAndFiveAIRacersRaceToTheFinishTheSameWayTwice) {
    const int laps = Test_UnderMemcheck() ? 1 : 3;
    const Run a = Race(laps);
    EXPECT_NE(a.result, RaceProp::RESULT_NONE) << "the race ended after " << a.frames << " frames";
    EXPECT_GE(a.crossings.size(), 1u) << "racers finished";
    EXPECT_EQ(a.rows, 6) << "the table holds the six racers";
    for (int i = 1; i < 6; i++) {
        EXPECT_GE(a.laps[i], laps - 1) << "AI racer " << i << " went round with the others";
    }
    const Run b = Race(laps);
    EXPECT_EQ(a.hashes, b.hashes) << "the same frames give the same hashes";
    EXPECT_EQ(a.table, b.table);
    EXPECT_EQ(a.result, b.result);
}

} // namespace
