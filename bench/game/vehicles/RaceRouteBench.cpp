// The race route on a ring of 600 waypoints (three type-4 segments of 201
// points on a circle of radius 9550, about 100 units apart) with seven
// alternate routes of 6 points, one of each kind, across the inside of the
// ring; an empty collision registry, so the ground drops all miss.
//
// BM_SetupTrack: one iteration builds the whole route (count, choice, main
// route, alternates, the grid of 8 slots, the lap length) and frees it;
// ms per build.
// BM_UpdateRacePosition/<off>: eight racers put along the lap (0: on the
// track, each in its section; 1: 3000 units outside the ring, where every
// position test fails and the nearest-waypoint search over the main route
// runs every frame), one iteration one UpdateRacePosition of each; us per
// racer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/BenchDisc.h"
#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "framework/PXPath.h"
#include "bench/game/BenchRacePaths.h"
#include "game/flow/services/GameGlobals.h"
#include "game/vehicles/manager/RacePropDescriptor.h"
#include "game/vehicles/race/RaceProp.h"
#include "game/vehicles/race/RaceVehicle.h"

namespace {

constexpr int kWaypoints = 600;
constexpr float kRadius = 9550.0f;

QEVector3 OnRing(int i, float r) {
    const float a = 6.2831853f * (float)i / (float)kWaypoints;
    return QEVector(r * sinf(a), 0.0f, r * cosf(a));
}

struct Track {
    BenchScene scene;
    std::vector<PXPathSegment*> segments;
    RacePropDescriptor raceType;
    RaceProp race;

    bool Start() {
        const bool bStarted = scene.Start({});
        scene.StartCollision();
        PXPathManager::Init(29);
        for (int s = 0; s < 3; s++) {
            std::vector<QEVector3> pts;
            for (int i = 0; i <= 200; i++) {
                pts.push_back(OnRing(s * 200 + i, kRadius));
            }
            Add(4, pts);
        }
        for (int k = 1; k <= 7; k++) {
            const int from = 40 + 80 * (k - 1);
            std::vector<QEVector3> pts = {OnRing(from, kRadius)};
            for (int j = 1; j <= 4; j++) {
                pts.push_back(OnRing(from + 5 * j, kRadius * 0.9f));
            }
            pts.push_back(OnRing(from + 25, kRadius));
            Add(k + 14, pts);
        }
        raceType.Init();
        race.pDescriptor = &raceType;
        race.Init();
        race.racerCount = 8;
        return bStarted;
    }
    void Add(int type, const std::vector<QEVector3>& pts) { BenchRace_AddPath(&segments, type, pts); }
    ~Track() {
        race.Deinit();
        raceType.Deinit();
        BenchRace_FreePaths(&segments);
        PXPathManager::Deinit();
        gb = GameGlobals();
    }
};

void BM_SetupTrack(benchmark::State& state) {
    Track t;
    if (!t.Start()) {
        state.SkipWithError("no scene");
        return;
    }
    for (auto _ : state) {
        // The route lives in the level's heap; each build here is released.
        void* mark = QEHeap::Current()->Mark();
        const bool bBuilt = t.race.SetupTrack();
        benchmark::DoNotOptimize(bBuilt);
        t.race.FreeRoute();
        QEHeap::Current()->Release(mark);
    }
    t.race.SetupTrack();
    state.counters["waypoints"] = t.race.waypointCount;
    t.race.FreeRoute();
}
BENCHMARK(BM_SetupTrack)->Unit(benchmark::kMillisecond);

// A racer that reads its position from a matrix of its own: the tracking
// needs no model, physics or collision.
struct Racers {
    RaceVehicleDescriptor type;
    RaceVehicle racers[8];
    Matrix at[8];

    void Start(RaceProp* race) {
        type.Init();
        type.LevelLoad = false;
        for (int i = 0; i < 8; i++) {
            RaceVehicle& r = racers[i];
            r.pDescriptor = &type;
            r.Init();
            at[i].SetIdentity();
            r.pLocalToWorld = &at[i];
            r.race = race;
            r.racerIndex = i;
            r.bPlayer = i == 0;
            r.state = Vehicle::STATE_MOVE;
            r.movementState = Vehicle::MOVE_ACCELERATING;
            r.SetSectionData();
            r.currentWaypoint = &race->mainWaypoints[(i * 70 + 1) % race->mainWaypointCount];
            r.previousWaypoint = r.currentWaypoint->previous;
        }
    }
    ~Racers() {
        for (RaceVehicle& r : racers) {
            r.FreeSectionData();
        }
        type.Deinit();
    }
};

void BM_UpdateRacePosition(benchmark::State& state) {
    Track t;
    if (!t.Start() || !t.race.SetupTrack()) {
        state.SkipWithError("no route");
        return;
    }
    const bool bOff = state.range(0) != 0;
    Racers r;
    r.Start(&t.race);
    long updates = 0, frame = 0;
    for (auto _ : state) {
        frame++;
        for (int i = 0; i < 8; i++) {
            // Each racer creeps along the lap, a waypoint every 20 frames.
            const float w = (float)(i * 70 + 1) - 0.5f + (float)(frame % 12000) / 20.0f;
            const float a = 6.2831853f * w / (float)kWaypoints;
            const float radius = bOff ? kRadius + 3000.0f : kRadius;
            r.at[i].SetTranslation(QEVector(radius * sinf(a), 0.0f, radius * cosf(a)));
            r.racers[i].UpdateRacePosition();
            updates++;
        }
    }
    state.counters["us_per_racer"] =
        benchmark::Counter((double)updates * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateRacePosition)->Arg(0)->Arg(1);

} // namespace
