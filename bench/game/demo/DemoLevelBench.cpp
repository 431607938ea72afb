// The demo level's whole frame, headless, through the game's own code:
// the level loaded as the game loads it, the in-game update and drawing
// up to the finished picture. Each iteration updates the level and
// draws it with the pipeline dropping the primitives it is handed (engine_ms:
// main-thread CPU of the update and of the engine's drawing), then draws the
// same picture for real (pipeline_ms: process CPU of that draw, raster
// threads included, less the engine's part of it) - the work the console's
// graphics processor would do beside the CPU; draw_wall_ms is that draw's
// wall time, and draw_main_ms the calling thread's CPU in it (its share
// of the jobs, the queueing and the engine's drawing: with workers, the
// frame's critical path). The pipeline has QE_BENCH_THREADS raster threads (default 8, 0
// for every hardware thread). idle_ms is what its workers cost beyond the
// jobs they ran (spinning and waking while there was nothing to do), over
// the whole frame, and idle_share that part of the frame's process CPU. The
// camera sweeps along the level as in make run, so the figures average
// over its views. The platform keeps its virtual clock, so the level loads
// as in the tests.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "DemoLevelRun.h"
#include "bench/BenchClock.h"
#include "bench/BenchThreads.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "game/demo/DemoLevel.h"
#include "platform/gx.h"
#include "platform/gxinspect.h"

namespace {

class DemoLevelBench : public DemoLevelRun {
public:
    void TestBody() override {}
    using DemoLevelRun::Begin;
    using DemoLevelRun::End;
    using DemoLevelRun::Frame;
    using DemoLevelRun::AllReady;
};

// The most any slot's heap holds now.
int SlotHeapUse() {
    int most = 0;
    for (int i = 0; i < gQE.GetChunkCount(); i++) {
        const QEHeap& heap = gQE.GetChunkArray()[i]->heap;
        most = std::max(most, (int)(heap.GetTop() - heap.GetStart()));
    }
    return most;
}

void BM_DemoLevelFrame(benchmark::State& state) {
    const int savedThreads = plat::GX_GetRasterThreads();
    plat::GX_SetRasterThreads(Bench_Threads());
    DemoLevelBench run;
    run.Begin();
    int peak = 0;
    for (int frame = 0; frame < 300 && !run.AllReady(); frame++) {
        run.Frame();
        peak = std::max(peak, SlotHeapUse());
    }
    if (!run.AllReady()) {
        state.SkipWithError("the demo level did not load");
        run.End();
        plat::GX_SetRasterThreads(savedThreads);
        return;
    }
    double engine = 0.0, pipeline = 0.0, drawWall = 0.0, drawMain = 0.0, process = 0.0, idle = 0.0;
    plat::GX_SetStageTiming(true);
    f64 workerMs = 0, jobMs = 0;
    plat::GX_TakeWorkerTimes(&workerMs, &jobMs);
    for (auto _ : state) {
        const double f0 = Bench_CpuMs(CLOCK_PROCESS_CPUTIME_ID);
        const double t0 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
        run.Frame();
        const double tu = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
        plat::GX_SetDiscardPrimitives(true);
        DemoGame_DrawLevel();
        GXDrawDone();
        plat::GX_SetDiscardPrimitives(false);
        const double t1 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
        const double w0 = Bench_CpuMs(CLOCK_MONOTONIC);
        const double p0 = Bench_CpuMs(CLOCK_PROCESS_CPUTIME_ID);
        const double m0 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
        DemoGame_DrawLevel();
        GXDrawDone();
        const double p1 = Bench_CpuMs(CLOCK_PROCESS_CPUTIME_ID);
        drawMain += Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID) - m0;
        drawWall += Bench_CpuMs(CLOCK_MONOTONIC) - w0;
        engine += t1 - t0;
        pipeline += (p1 - p0) - (t1 - tu);
        process += p1 - f0;
        plat::GX_TakeWorkerTimes(&workerMs, &jobMs);
        idle += workerMs - jobMs;
    }
    plat::GX_SetStageTiming(false);
    const double n = (double)state.iterations();
    state.counters["engine_ms"] = engine / n;
    state.counters["pipeline_ms"] = pipeline / n;
    state.counters["draw_wall_ms"] = drawWall / n;
    state.counters["draw_main_ms"] = drawMain / n;
    state.counters["idle_ms"] = idle / n;
    state.counters["idle_share"] = process > 0 ? idle / process : 0.0;
    state.counters["slot_heap_peak_KB"] = peak / 1024.0;
    state.counters["raster_threads"] = plat::GX_GetRasterThreads();
    run.End();
    plat::GX_SetRasterThreads(savedThreads);
}
BENCHMARK(BM_DemoLevelFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
