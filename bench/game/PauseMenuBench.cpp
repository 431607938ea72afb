// The pause menu on the demo disc, headless, its own system only (the
// frozen level under it is the level frame's cost):
// - BM_PausedMainPageFrame: one paused frame with the main page at rest,
//   updated and drawn, in us.
// - BM_PausePushTransitionFrame: one frame of the exit page zooming in over
//   the main page (both drawn), in us.
#include <benchmark/benchmark.h>

#include "bench/BenchDisc.h"
#include "engine/core/Input_GC.h"
#include "engine/core/Translation.h"
#include "engine/render/QEAnimScript.h"
#include "engine/render/QEFont.h"
#include "framework/Controls.h"
#include "framework/PXSound.h"
#include "framework/UIControls.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/hud/Hud.h"
#include "game/hud/UIGroups.h"
#include "game/menus/PauseMenu.h"
#include "game/menus/PauseScreens.h"

namespace {

class PauseScene {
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
        gGMState.currState = GAMESTATE_IN_GAME; // the pages animate in play only
        PauseMenu_Init();
        return PauseMenu_GetSystem() && PauseMenu_GetSystem()->FindChild("Main");
    }
    ~PauseScene() {
        PauseMenu_Deinit();
        UIObject_MenuStringsDeinit();
        PXSound_SetEngine(nullptr);
        Controls_Deinit();
        Translation_DeInitModule();
        QEAnimScript::templates.Deinit();
        QEFont::DeinitModule();
        View::pDefaultView = nullptr;
        View::pCurrentView = nullptr;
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

    BenchScene scene;
    View view;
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
