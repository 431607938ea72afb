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
#include <malloc.h>

#include "bench/BenchDisc.h"
#include "engine/core/Input_GC.h"
#include "engine/core/QERand.h"
#include "engine/core/Translation.h"
#include "engine/render/QEAnimScript.h"
#include "engine/render/Model.h"
#include "engine/render/QEFont.h"
#include "framework/Controls.h"
#include "framework/PXSound.h"
#include "framework/UIControls.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/hud/Hud.h"
#include "game/hud/UIGroups.h"
#include "game/menus/FrontEnd.h"
#include "game/menus/TitleScreens.h"

namespace {

int HeapUsed() {
    int heaps = 0, reserved = 0, used = 0, temp = 0, lost = 0;
    QEHeap::GetHeapStatistics(&heaps, &reserved, &used, &temp, &lost);
    return used + temp;
}

// What the front end stands on, as the game's start-up leaves it; the
// sound engine is not started, so the menus' bank is not loaded.
class FrontEndScene {
public:
    bool Start() {
        if (!scene.StartOn(PlatformOptions())) {
            return false;
        }
        QEFont::InitModule();
        QEAnimScript_InitModule();
        Translation_InitModule();
        Translation_SetLanguage(TRANSLATION_ENGLISH);
        Input_InitModule();
        Controls_InitModule();
        UIControls_Setup();
        PXSoundEngine engine = PXSound_GetEngine();
        engine.FileExists = [](const char*) { return false; };
        PXSound_SetEngine(&engine);
        UIObject_MenuStringsInit(16 * 1024);
        Hud_RegisterTypes();
        view.Init();
        view.Use();
        View::pDefaultView = &view;
        gUpdateTimeDelta = 1.0f / 60.0f;
        gGMState.lastState = GAMESTATE_LOAD_GLOBAL_RESOURCES;
        gGMState.currState = GAMESTATE_LOAD_FRONT_END;
        return true;
    }
    ~FrontEndScene() {
        if (FrontEnd_GetSystem()) {
            FrontEnd_Deinit();
        }
        UIObject_MenuStringsDeinit();
        PXSound_SetEngine(nullptr);
        Controls_Deinit();
        Translation_DeInitModule();
        QEAnimScript::templates.Deinit();
        QEFont::DeinitModule();
        View::pDefaultView = nullptr;
        View::pCurrentView = nullptr;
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

    BenchScene scene;
    View view;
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
    // Each entry on a game-state heap mark of its own, released after its
    // Deinit and the gap frames in which the models' countdowns run out, as
    // the state machine releases the front end's.
    for (int i = 0; i < 3; i++) {
        const int before = HeapUsed();
        FrontEnd_SetLoadingState(FRONTEND_ENTERED);
        FrontEnd_Init();
        const int during = HeapUsed();
        FrontEnd_Deinit();
        fprintf(stderr, "DEBUG %d %d %d\n", before, during, HeapUsed());
    }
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
    const int heapBefore = HeapUsed();
    const struct mallinfo2 before = mallinfo2();
    for (int i = 0; i < 600; i++) {
        Frame();
    }
    const struct mallinfo2 after = mallinfo2();
    state.counters["heap_bytes_after_start"] = (double)(HeapUsed() - heapBefore);
    state.counters["host_bytes_after_start"] = (double)((long)after.uordblks - (long)before.uordblks);
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMicrosecond);

} // namespace
