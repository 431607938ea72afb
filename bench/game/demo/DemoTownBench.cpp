// DemoTown's town as "level=DemoTown" plays it, headless: the level loaded
// as the game loads it, then the drop ship switched on as the hero's
// arrival in the square switches it, and the in-game update (the traffic
// on its road loop, the ship flying in, hanging, dropping and bombing its
// troopers' way) timed a frame at a time over the ship's first 240 frames
// (us_per_frame: main-thread CPU of one update, no drawing). The platform
// keeps its virtual clock, so every run plays the same frames.
#include <benchmark/benchmark.h>

#include "DemoLevelRun.h"
#include "bench/BenchClock.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/PropFlags.h"
#include "game/flow/services/GameGlobals.h"

namespace {

class DemoTownBench : public DemoLevelRun {
public:
    void TestBody() override {}
    using DemoLevelRun::Begin;
    using DemoLevelRun::End;
    using DemoLevelRun::Frame;
    using DemoLevelRun::RunUntilReady;
};

void BM_DemoTownFrame(benchmark::State& state) {
    const char* savedChunk = pStartChunkName;
    pStartChunkName = "town";
    DemoTownBench run;
    run.Begin();
    QEProp* ship = run.RunUntilReady() ? QESceneManager::PropResolver_Resolve(1620) : nullptr;
    if (!ship) {
        state.SkipWithError("the town did not load");
        run.End();
        pStartChunkName = savedChunk;
        return;
    }
    ship->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    double us = 0.0;
    for (auto _ : state) {
        const double t0 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
        run.Frame();
        us += 1000.0 * (Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID) - t0);
    }
    state.counters["us_per_frame"] = us / (double)state.iterations();
    run.End();
    pStartChunkName = savedChunk;
}
BENCHMARK(BM_DemoTownFrame)->Iterations(240)->Unit(benchmark::kMicrosecond);

} // namespace
