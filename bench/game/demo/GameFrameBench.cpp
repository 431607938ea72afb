// The game's own frame overhead: Game_Update and Game_Draw over a state
// machine whose six states have no functions (the game's table shape, with
// its flags), 10,000 frames per iteration, in microseconds per frame. No
// default view exists, so the frame clear is left out: what remains is the
// controls, the scene manager's streaming step with no chunks, the state
// machine, the sound layer, the beeper and the rumble.
#include <benchmark/benchmark.h>

#include <chrono>

#include "game/flow/states/GameStateMachine.h"
#include "game/main/GameMain.h"
#include "support/TestPlatform.h"

namespace {

void BM_GameFrameEmptyStates(benchmark::State& state) {
    TestPlatform_Start();
    const GameStateMachine saved = gGMState;
    GameStateMachineState table[7];
    for (int i = 0; i < 6; i++) {
        table[i] = gameStates[i];
        table[i].pfnInit = table[i].pfnUpdate = table[i].pfnDraw = table[i].pfnDeinit = nullptr;
    }
    table[6] = gameStates[6];
    gGMState.Init(table, &gameStateInit);
    const int kFrames = 10000;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; i++) {
            Game_Update();
            Game_Draw();
        }
        benchmark::ClobberMemory();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["us_per_frame"] = seconds * 1e6 / ((double)state.iterations() * kFrames);
    gGMState = saved;
}
BENCHMARK(BM_GameFrameEmptyStates)->Unit(benchmark::kMillisecond);

} // namespace
