// The hero's swimming and grinding frames on a course of the benchmark's
// own (a sea bed at y -300 under open ocean water whose surface is 0):
// - BM_ZuWaterAndRail/0: floating in the sea (the water surface state's
//   bobbing), 1: swimming fast under water 50 above the bed (the dust ray
//   each frame), 2: grinding a closed rail of four waypoints (the
//   closest-point search at entry only, then the spline each frame).
//   us_per_frame, the collision queries per frame and the bytes taken from
//   the main heap per frame (0).
// - BM_ZuSeaBobLongFrames: the sea's bobbing at a held frame time of
//   0.08 s: us_per_frame and its sub-steps per frame (4).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchDisc.h"
#include "bench/BenchTerrain.h"
#include "bench/game/BenchCollisionQueries.h"
#include "bench/game/BenchZu.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "framework/PXSpline.h"
#include "framework/support/PondDouble.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuCollisionObject.h"
#include "game/hero/states/ZuGrindRailState.h"
#include "game/hero/states/ZuUnderWaterState.h"
#include "game/hero/states/ZuWaterSurfaceState.h"

namespace {

HeroGrindRailInfo gBenchRail;

struct SeaWorld {
    BenchScene scene;
    QECollisionManager manager;
    ZuDescriptor type{};
    Zu zu;
    BaseHeroInterface* savedHero = nullptr;
    HeroTraversalNeighbour savedTraversal = {};
    PXUniformSpline rail;

    bool Start();
    ~SeaWorld();
};

bool SeaWorld::Start() {
    std::vector<SoupTri> tris;
    BenchTerrain_AddQuad(&tris, QEVector(-4000, -300, -4000), QEVector(4000, -300, -4000),
                         QEVector(4000, -300, 4010), QEVector(-4000, -300, 4010), QEVector(0.0f, 1.0f, 0.0f));
    for (SoupTri& t : tris) {
        t.material = 3; // 0x8: nothing the hero tests
    }
    const bool bDisc = scene.Start({MakeFile("benchsea_all.cgr", CgrBytes(tris, 400.0f))});
    scene.StartCollision();
    const bool bGround = scene.AddManager(&manager, "benchsea");
    savedHero = gb.pHeroInterface;
    const bool bHero = BenchZu_Start(&type, &zu);
    rail.Init(5, true);
    for (const QEVector3& p : {QEVector(0, 200, 0), QEVector(800, 200, 0), QEVector(800, 200, 800),
                               QEVector(0, 200, 800), QEVector(0, 200, 0)}) {
        rail.AddNode(p);
    }
    rail.MergeEnds();
    gBenchRail = {&rail, 0.0f, 400.0f, false, true};
    savedTraversal = gHeroTraversal;
    gHeroTraversal.GrindRailGetInfo = [](GrindRail*) -> const HeroGrindRailInfo* { return &gBenchRail; };
    return bDisc && bGround && bHero;
}

SeaWorld::~SeaWorld() {
    gHeroTraversal = savedTraversal;
    rail.Deinit();
    if (zu.pDescriptor) {
        zu.Deinit();
    }
    type.Deinit();
    gb.pHeroInterface = savedHero;
}

void Place(Zu& zu, const QEVector3& at) {
    zu.pCollisionObject->UncheckedTeleport(at);
    zu.SetPos(at);
}

void BM_ZuWaterAndRail(benchmark::State& state) {
    SeaWorld w;
    if (!w.Start()) {
        state.SkipWithError("no world");
        return;
    }
    Pond sea(QEVector(0.0f, -2000.0f, 0.0f), 4000.0f);
    sea.desc.volumeType = 0x2; // ocean: the surface is the ocean's height, 0 here
    gUpdateTimeDelta = 1.0f / 60.0f;
    Zu& zu = w.zu;
    const int mode = (int)state.range(0);
    const QEVector3 spots[3] = {QEVector(0, -60, 0), QEVector(0, -250, 0), QEVector(400, 210, 0)};
    ZuState* s = zu.stateMachine.GetStateObject(mode == 0   ? Zu::STATE_WATER_SURFACE
                                                : mode == 1 ? Zu::STATE_UNDER_WATER
                                                            : Zu::STATE_GRIND_RAIL);
    QEMessage idle;
    idle.id = ZUSTATE_MSG_UNDER_WATER_IDLE;
    GrindRailMsg ride(reinterpret_cast<GrindRail*>(&zu));
    Place(zu, spots[mode]);
    s->Enter(mode == 1 ? &idle : mode == 2 ? (QEMessage*)&ride : nullptr);
    if (mode == 1) {
        ZuUnderWaterState* u = (ZuUnderWaterState*)s;
        u->subStates.SetState(u, ZuUnderWaterState::SUB_SWIM);
        u->swimSpeed = 1200.0f;
    }
    const int kFrames = 600;
    double queries = 0.0, bytes = 0.0, frames = 0.0;
    for (auto _ : state) {
        int before = 0, after = 0, temp = 0, free = 0;
        gMainHeap.GetMemoryStatistics(&before, &temp, &free);
        const u64 q0 = BenchCollision_Queries();
        for (int f = 0; f < kFrames; f++) {
            if (mode == 1) {
                // Back to the spot each frame, so that every frame measures
                // the fast swim near the bed.
                Place(zu, spots[1]);
                zu.velocity = QEVector(0.0f, 0.0f, -1200.0f);
                ((ZuUnderWaterState*)s)->swimSpeed = 1200.0f;
            }
            s->Update();
            zu.UpdateMovement();
            benchmark::ClobberMemory();
        }
        queries += (double)(BenchCollision_Queries() - q0);
        gMainHeap.GetMemoryStatistics(&after, &temp, &free);
        bytes += (double)(after - before);
        frames += kFrames;
    }
    s->Exit();
    zu.pGrindRail.Clear();
    state.counters["us_per_frame"] =
        benchmark::Counter(frames * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["queries_per_frame"] = queries / frames;
    state.counters["bytes_per_frame"] = bytes / frames;
}
BENCHMARK(BM_ZuWaterAndRail)->Arg(0)->Arg(1)->Arg(2);

void BM_ZuSeaBobLongFrames(benchmark::State& state) {
    SeaWorld w;
    if (!w.Start()) {
        state.SkipWithError("no world");
        return;
    }
    Pond sea(QEVector(0.0f, -2000.0f, 0.0f), 4000.0f);
    sea.desc.volumeType = 0x2;
    gUpdateTimeDelta = 0.08f;
    Zu& zu = w.zu;
    ZuWaterSurfaceState* s = (ZuWaterSurfaceState*)zu.stateMachine.GetStateObject(Zu::STATE_WATER_SURFACE);
    Place(zu, QEVector(0, -80, 0));
    s->Enter(nullptr);
    double frames = 0.0, steps = 0.0;
    for (auto _ : state) {
        s->Update();
        zu.UpdateMovement();
        steps += s->lastBobSteps;
        frames += 1.0;
    }
    s->Exit();
    gUpdateTimeDelta = 1.0f / 60.0f;
    state.counters["us_per_frame"] =
        benchmark::Counter(frames * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bob_steps_per_frame"] = steps / frames;
    state.counters["depth"] = -zu.GetPos().y;
}
BENCHMARK(BM_ZuSeaBobLongFrames);

} // namespace
