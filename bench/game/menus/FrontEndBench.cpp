// The front end on the demo disc, headless:
// - BM_FrontEndInit: FrontEnd_Init for the demo's "frontend.ui" as the
//   front-end loading step calls it (the registration, the file's load and
//   resolve, every screen's resources), in ms; the disc's reads are the
//   host's file reads (no drive time).
// - BM_TitleFrame: one frame of the title once its logo is in (the turning
//   cloud dome, the logo and rippling subtitle, five pairs of eyes, the
//   blinking prompt), updated and drawn, in us. Its counters give the heap
//   and host bytes 600 more frames add (both should be 0: nothing is
//   allocated after entry).
#include <benchmark/benchmark.h>

#include "bench/BenchBytes.h"
#include "bench/game/MenuBenchScene.h"
#include "engine/core/math/QERand.h"
#include "engine/render/model/Model.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/hud/UIGroups.h"
#include "game/menus/frontend/FrontEnd.h"
#include "game/menus/frontend/TitleScreens.h"

namespace {

// The front end over the menus' start-up.
class FrontEndScene : public MenuBenchScene {
public:
    bool Start() {
        if (!StartMenus()) {
            return false;
        }
        gGMState.lastState = GAMESTATE_LOAD_GLOBAL_RESOURCES;
        gGMState.currState = GAMESTATE_LOAD_FRONT_END;
        return true;
    }
    ~FrontEndScene() {
        if (FrontEnd_GetSystem()) {
            FrontEnd_Deinit();
        }
        StopMenus();
        gGMState.lastState = 0;
        gGMState.currState = 0;
    }
    void Frame() {
        Input_Update(true);
        Controls_Update();
        FrontEnd_Update();
        FrontEnd_Draw();
        GXDrawDone();
    }
};

void BM_FrontEndInit(benchmark::State& state) {
    FrontEndScene fe;
    if (!fe.Start()) {
        state.SkipWithError("no demo disc");
        return;
    }
    // Each entry on a game-state heap mark of its own, released after its
    // Deinit and the gap frames in which the models' countdowns run out, as
    // the state machine releases the front end's.
    for (auto _ : state) {
        state.PauseTiming();
        gGMState.heap.HeapMarkPush();
        state.ResumeTiming();
        FrontEnd_SetLoadingState(FRONTEND_ENTERED);
        FrontEnd_Init();
        state.PauseTiming();
        FrontEnd_Deinit();
        for (int frame = 0; frame < GameStateMachine::GAP_FRAMES + 1; frame++) {
            Model::Purge();
        }
        gGMState.heap.HeapMarkPop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FrontEndInit)->Unit(benchmark::kMillisecond);

void BM_TitleFrame(benchmark::State& state) {
    FrontEndScene fe;
    if (!fe.Start()) {
        state.SkipWithError("no demo disc");
        return;
    }
    QERand_SetSeed(20);
    FrontEnd_SetLoadingState(FRONTEND_ENTERED);
    FrontEnd_Init();
    TitleScreen* title = ui_cast<TitleScreen*>(FrontEnd_GetSystem()->FindChild("Title"));
    for (int i = 0; i < 400 && !(title && title->bReady); i++) {
        fe.Frame(); // the pop-in, the subtitle's fade, the pipeline's buffers grown
    }
    if (!title) {
        state.SkipWithError("no title screen");
        return;
    }
    // The title's own loop: its idle time held below the half minute after
    // which it would fade to the attract movie.
    auto Frame = [&]() {
        title->idleTimer = 0.0f;
        fe.Frame();
    };
    for (int i = 0; i < 120; i++) {
        Frame();
    }
    for (auto _ : state) {
        Frame();
    }
    Bench_CountFrameBytes(state, 600, Frame);
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMicrosecond);

} // namespace
