// The race manager, headless:
// - BM_LOSRow/<waypoints>: one row of the line-of-sight set-up (one main
//   waypoint checked against every main waypoint and the alternates) on a
//   ring of 300 or 1,500 waypoints 150 apart with one kind-1 alternate
//   every 100 waypoints, in ms. matrix_bytes is the packed bit matrix the
//   set-up holds meanwhile (bytes_unpacked: one byte a pair).
// - BM_RaceFrame: a race under way on a 64 x 64 grid terrain (cells of 40
//   units): 8 AI racers of the demo's buggy tuning on a 12-waypoint ring of
//   radius 1000, each racer's update (its AI driver, physics and tracking)
//   and the manager's frame (ranking, racer pairs, obstructions, the HUD
//   left out). us_manager is the manager's frame, us_per_racer one racer's
//   update.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "bench/BenchDisc.h"
#include "bench/BenchTerrain.h"
#include "game/vehicles/land/BuggyModel.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/IniFixture.h"
#include "framework/PXPath.h"
#include "bench/game/BenchRacePaths.h"
#include "bench/game/BenchRacers.h"
#include "framework/PXPropEx.h"
#include "game/flow/services/GameGlobals.h"
#include "game/vehicles/manager/RacePropDescriptor.h"
#include "game/vehicles/race/RaceProp.h"
#include "game/vehicles/race/RaceVehicle.h"
#include "tools/mdl/MdlWriter.h"

namespace {

void BM_LOSRow(benchmark::State& state) {
    BenchScene scene;
    scene.Start({});
    scene.StartCollision();
    PXPathManager::Init(29);
    {
        const int n = (int)state.range(0);
        RaceTrackBench t;
        if (!t.Ring(n, 150.0f * (float)n / 6.2831853f, 100)) {
            state.SkipWithError("no route");
        } else {
            RaceProp& r = t.race;
            r.raceData.bRacersLoaded = true;
            r.InitLOSSetup();
            int row = 0;
            for (auto _ : state) {
                r.raceData.losCurrent = &r.mainWaypoints[row];
                r.raceData.losCandidateIndex = 0;
                r.CheckAgainstMainPath();
                r.CheckAgainstOtherPaths();
                row = (row + 1) % r.mainWaypointCount;
            }
            const double w = (double)r.waypointCount;
            state.counters["waypoints"] = w;
            state.counters["matrix_bytes"] = w * (double)r.raceData.losRowWords * 4.0;
            state.counters["bytes_unpacked"] = w * w;
            r.DeinitLOSSetup();
        }
    }
    PXPathManager::Deinit();
    gb = GameGlobals();
}
BENCHMARK(BM_LOSRow)->Arg(300)->Arg(1500)->Unit(benchmark::kMillisecond);

void BM_RaceFrame(benchmark::State& state) {
    BenchRaceGround ground;
    const bool bGround = ground.Start();
    {
        RaceTrackBench t;
        if (!bGround || !t.Ring(12, 1000.0f, 0)) {
            state.SkipWithError("no ring");
        } else {
            RaceProp& race = t.race;
            Racers racers;
            for (int i = 0; i < RaceProp::MAX_RACERS; i++) {
                racers.Make(&race, i)->SimpleMessage(34);
            }
            race.playerCount = 1;
            race.raceData.laps = 1000; // nobody finishes while it is measured
            race.raceData.bRacersLoaded = true;
            race.InitLOSSetup();
            while (!race.raceData.losEntries) {
                race.UpdateLOSSetup();
            }
            race.state = RaceProp::STATE_ACTIVE;
            for (RaceVehicle* v : racers.racers) {
                v->SimpleMessage(275);
            }
            double managerSeconds = 0.0, racerSeconds = 0.0;
            long frames = 0;
            for (auto _ : state) {
                gb.gameTime += gUpdateTimeDelta;
                const auto a = std::chrono::steady_clock::now();
                for (RaceVehicle* v : racers.racers) {
                    v->Update();
                }
                const auto b = std::chrono::steady_clock::now();
                race.Update();
                const auto c = std::chrono::steady_clock::now();
                racerSeconds += std::chrono::duration<double>(b - a).count();
                managerSeconds += std::chrono::duration<double>(c - b).count();
                frames++;
                if (race.GetState() != RaceProp::STATE_ACTIVE) {
                    race.state = RaceProp::STATE_ACTIVE;
                }
            }
            if (frames > 0) {
                state.counters["us_manager"] = 1e6 * managerSeconds / (double)frames;
                state.counters["us_per_racer"] = 1e6 * racerSeconds / (double)(frames * RaceProp::MAX_RACERS);
            }
        }
    }
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond);

} // namespace
