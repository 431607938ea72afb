// The fly-by loading screen on the demo disc, headless:
// - BM_FlyByFrame: one frame of "RescueWing.ui"'s screen while the loader
//   runs (the shot's eleven-node path, the plane placed, two 60-sample
//   contrails fed and drawn, the sky's and the clouds' scrolls, the
//   cloudscape and the plane drawn, the letterbox), updated and drawn, in
//   us. Its counters give the heap and host bytes 600 more frames add (both
//   should be 0: the trails' rings are allocated once).
#include <benchmark/benchmark.h>

#include "bench/BenchBytes.h"
#include "bench/game/MenuBenchScene.h"
#include "engine/core/math/QERand.h"
#include "game/flow/states/LoadLevel.h"
#include "game/menus/frontend/FlyByLoadScreen.h"

namespace {

void BM_FlyByFrame(benchmark::State& state) {
    MenuBenchScene menus;
    if (!menus.StartMenus()) {
        state.SkipWithError("no demo disc");
        return;
    }
    QERand_SetSeed(20);
    FlyByLoadScreen_Register();
    UISystem* system = (UISystem*)UISystem::descriptor.CreateInstance();
    FlyByLoadScreen* screen = nullptr;
    if (system && system->Load("RescueWing.ui", nullptr)) {
        system->Resolve();
        system->LoadResources();
        screen = ui_cast<FlyByLoadScreen*>(system->FindChild("BaseScreen"));
    }
    if (!screen || !screen->background || !screen->plane) {
        state.SkipWithError("no fly-by screen with its models");
    } else {
        gLoadLevel.loadState = 2; // loading: the shots go on
        system->PushScreen(screen);
        RenderContext ctx;
        auto Frame = [&]() {
            system->Update();
            system->Draw(ctx);
            GXDrawDone();
        };
        // Every kind of shot once, long enough to fill the trails: the
        // pipeline's buffers grown for each.
        for (int kind = 0; kind < FlyByLoadScreen::SHOT_COUNT; kind++) {
            screen->fsm.SetState(screen, kind, true);
            for (int i = 0; i < 90; i++) {
                Frame();
            }
        }
        for (auto _ : state) {
            Frame();
        }
        Bench_CountFrameBytes(state, 600, Frame);
        gLoadLevel.loadState = 0;
    }
    if (system) {
        system->FreeResources();
        system->Destroy();
    }
    menus.StopMenus();
}
BENCHMARK(BM_FlyByFrame)->Unit(benchmark::kMicrosecond);

} // namespace
