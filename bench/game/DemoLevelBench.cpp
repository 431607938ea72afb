// The demo level's whole frame, headless, through the game's own code:
// the level's update (load states and props) and its drawing through its
// view, up to the finished picture. Engine time is the frame's host time
// less the pipeline's; pipeline time is what the software pipeline spent
// decoding, transforming and rasterising (GX_GetPipelineNanos), the work the
// console's graphics processor would do beside the CPU. The camera sweeps
// along the level as in make run, so the figures average over its views.
// The platform keeps its virtual clock, so the level loads as in the tests;
// the frames are timed on the host's clock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "DemoLevelRun.h"
#include "engine/core/QEChunkSceneManager.h"
#include "game/flow/DemoLevel.h"
#include "platform/gx.h"
#include "platform/gx/GXInternal.h"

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
        return;
    }
    using Clock = std::chrono::steady_clock;
    double engine = 0.0, pipeline = 0.0;
    for (auto _ : state) {
        const u64 p0 = plat::GX_GetPipelineNanos();
        const auto t0 = Clock::now();
        run.Frame();
        DemoLevel_Draw();
        GXDrawDone();
        const double frame = std::chrono::duration<double>(Clock::now() - t0).count();
        const double inPipeline = (double)(plat::GX_GetPipelineNanos() - p0) * 1e-9;
        engine += frame - inPipeline;
        pipeline += inPipeline;
    }
    const double n = (double)state.iterations();
    state.counters["engine_ms"] = engine * 1000.0 / n;
    state.counters["pipeline_ms"] = pipeline * 1000.0 / n;
    state.counters["slot_heap_peak_KB"] = peak / 1024.0;
    state.counters["raster_threads"] = plat::GX_GetRasterThreads();
    run.End();
}
BENCHMARK(BM_DemoLevelFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
