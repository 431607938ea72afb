// The pause menu on the demo disc, headless, its own system only (the
// frozen level under it is the level frame's cost):
// - BM_PausedMainPageFrame: one paused frame with the main page at rest,
//   updated and drawn, in us.
// - BM_PausePushTransitionFrame: one frame of the exit page zooming in over
//   the main page (both drawn), in us.
#include <benchmark/benchmark.h>

#include "bench/game/MenuBenchScene.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/hud/UIGroups.h"
#include "game/menus/pause/PauseMenu.h"
#include "game/menus/pause/PauseScreens.h"

namespace {

class PauseScene : public MenuBenchScene {
public:
    bool Start() {
        if (!StartMenus()) {
            return false;
        }
        gGMState.currState = GAMESTATE_IN_GAME; // the pages animate in play only
        PauseMenu_Init();
        return PauseMenu_GetSystem() && PauseMenu_GetSystem()->FindChild("Main");
    }
    ~PauseScene() {
        PauseMenu_Deinit();
        StopMenus();
        gGMState.currState = 0;
    }
    void Frame() {
        Input_Update(true);
        Controls_Update();
        NoisySystem* system = PauseMenu_GetSystem();
        system->Update();
        const bool bWasOrtho = view.SetOrtho(true);
        RenderContext ctx;
        system->Draw(ctx);
        view.SetOrtho(bWasOrtho);
        GXDrawDone();
    }
};

void BM_PausedMainPageFrame(benchmark::State& state) {
    PauseScene pause;
    if (!pause.Start()) {
        state.SkipWithError("no demo disc or no pause.ui");
        return;
    }
    PauseMenu_Reset(nullptr, false);
    for (int i = 0; i < 30; i++) {
        pause.Frame(); // zoomed in, the pipeline's buffers grown
    }
    for (auto _ : state) {
        pause.Frame();
    }
}
BENCHMARK(BM_PausedMainPageFrame)->Unit(benchmark::kMicrosecond);

void BM_PausePushTransitionFrame(benchmark::State& state) {
    PauseScene pause;
    if (!pause.Start()) {
        state.SkipWithError("no demo disc or no pause.ui");
        return;
    }
    PauseMenu_Reset(nullptr, false);
    for (int i = 0; i < 30; i++) {
        pause.Frame();
    }
    NoisySystem* system = PauseMenu_GetSystem();
    TransitionScreen* exit = ui_cast<TransitionScreen*>(system->FindChild("ExitMenu"));
    system->PushScreen("ExitMenu");
    pause.Frame(); // entered
    for (auto _ : state) {
        // Held half way in: both pages are drawn every frame.
        exit->zoom = -0.5f;
        exit->transition = TransitionScreen::ENTER_PUSH;
        pause.Frame();
    }
}
BENCHMARK(BM_PausePushTransitionFrame)->Unit(benchmark::kMicrosecond);

} // namespace
