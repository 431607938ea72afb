// A chunk's in-game load behind its loading screen, headless: the camp
// streamed in from the meadow as a connector starts it, with the loading
// screen updated and drawn each frame and the level's own frame stepped
// beneath it. Arg 0 shows the plain loading screen ("LoadLevel.ui"), 1 the
// fly-by ("RescueWing.ui"). The time is the wall time from the start of the
// load until the chunk is ready; the fly-by's shot, which goes on past
// that until it ends, is not counted. load_frames is the frames the load
// took and screen_ms the main thread's CPU a frame in the screen's update
// and drawing. The fly-by must not slow the loading beneath it: its
// load_frames should match the plain screen's. The platform keeps its
// virtual clock, so the loader's time slices are the tests'.
#include <benchmark/benchmark.h>

#include <time.h>

#include "DemoLevelRun.h"
#include "bench/BenchClock.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/states/LoadLevel.h"
#include "game/menus/frontend/FlyByLoadScreen.h"
#include "platform/gx.h"

namespace {

class InGameLoadRun : public DemoLevelRun {
public:
    void TestBody() override {}
    using DemoLevelRun::AllReady;
    using DemoLevelRun::Begin;
    using DemoLevelRun::End;
    using DemoLevelRun::Frame;
    using DemoLevelRun::RunUntilReady;
    using DemoLevelRun::StreamIn;
};

// Streams other chunks in until the camp's slot is taken: each load then
// starts from a level without it.
bool EvictCamp(InGameLoadRun& run, ChunkInfo* camp) {
    const char* const others[] = {"brook", "yard", "forge", "grove"};
    for (int round = 0; round < 2 && camp->GetLevelChunk(); round++) {
        for (const char* name : others) {
            ChunkInfo* other = Level::GetChunkByName(name);
            if (!camp->GetLevelChunk()) {
                break;
            }
            if (!other || other->GetLevelChunk()) {
                continue; // in already: it takes no slot
            }
            if (!run.StreamIn(name)) {
                return false;
            }
        }
    }
    return !camp->GetLevelChunk();
}

void BM_InGameLoad(benchmark::State& state) {
    const bool bFlyBy = state.range(0) != 0;
    InGameLoadRun run;
    run.Begin();
    const bool bLoadedHere = !gLoadLevel.pResidentLSSystem;
    FlyByLoadScreen_Register(); // as the front end does before the game loads these
    LoadLevel_LoadResources();
    ChunkInfo* camp = Level::GetChunkByName("camp");
    ChunkManager* manager = gb.GetChunkManager();
    if (!run.RunUntilReady() || !camp || !manager || !gLoadLevel.pFlybyLSSystem) {
        state.SkipWithError("the demo level, its camp or the loading screens did not load");
    } else {
        double frames = 0.0, screenMs = 0.0;
        int loads = 0;
        for (auto _ : state) {
            state.PauseTiming();
            const bool bEvicted = EvictCamp(run, camp);
            state.ResumeTiming();
            if (!bEvicted || !manager->QueueChunk(camp, nullptr)) {
                state.SkipWithError("the camp could not be taken out and queued again");
                break;
            }
            LoadLevel_Activate(camp, 0);
            if (!bFlyBy) {
                // The plain screen in place of the one the connector's
                // load picks: the same load beneath.
                gLoadLevel.screenType = LOADSCREEN_RESIDENT;
                LoadLevel_Init();
            }
            int n = 0;
            for (; n < 600 && !(camp->GetLevelChunk() && run.AllReady()); n++) {
                run.Frame();
                const double t0 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
                LoadLevel_Draw();
                GXDrawDone();
                screenMs += Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID) - t0;
            }
            frames += n;
            loads++;
            state.PauseTiming();
            // As the connector once its chunks are in: the screen goes when
            // its loader is done (the fly-by at its shot's end).
            LoadLevel_Deactivate(false);
            for (int i = 0; i < 900 && LoadLevel_IsActive(); i++) {
                run.Frame();
            }
            const bool bLeft = !LoadLevel_IsActive();
            state.ResumeTiming();
            if (!bLeft) {
                state.SkipWithError("the loading screen did not leave");
                break;
            }
        }
        if (loads > 0) {
            state.counters["load_frames"] = frames / loads;
            state.counters["screen_ms"] = frames > 0 ? screenMs / frames : 0.0;
        }
    }
    if (bLoadedHere) {
        LoadLevel_FreeResources();
    }
    run.End();
}
BENCHMARK(BM_InGameLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

} // namespace
