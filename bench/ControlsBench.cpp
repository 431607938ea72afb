// The controls' per-frame cost: Controls_Update (the six game inputs) with
// UIControls_Update (the seven front-end trackers) after the engine's pad
// read, in microseconds per frame, and the heap bytes and host allocations
// that 600 such frames add after start-up (both should be 0); and
// RemapString over a 500-character text with ten button tags.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/BenchBytes.h"
#include "bench/BenchFrame.h"
#include "engine/core/Input_GC.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "framework/input/Controls.h"
#include "framework/ui/UIControls.h"
#include "platform/pad.h"
#include "support/TestPlatform.h"

namespace {

// A fresh platform and file system, a heap of the benchmark's own and the
// controls started on them, for one run.
class ControlsRun {
public:
    ControlsRun() {
        TestPlatform_RestartOsHeap(PlatformOptions());
        FileSys_InitModule();
        QEHeap::InitModule();
        heap.Init(256 * 1024, 0, "ControlsBench", nullptr);
        heap.Push();
        gUpdateTimeDelta = 1.0f / 60.0f;
        PADTest_Clear();
        for (int i = 0; i < 2; i++) {
            PADStatus s = {};
            PADTest_SetStatus(i, s);
        }
        UIControls_Setup();
        Controls_InitModule();
    }
    ~ControlsRun() {
        Controls_Deinit();
        PADTest_Clear();
        QEHeap::Pop();
        heap.DeInit();
        QEHeap::InitModule();
        FileSys_DeInitModule();
    }

private:
    BenchFrameState frameState;
    QEHeap heap{};
};

// Pads that move every frame, so every path of the shaping runs.
void MovePads(int frame) {
    PADStatus s = {};
    s.stickX = (s8)((frame * 7) % 120 - 60);
    s.stickY = (s8)((frame * 5) % 100 - 50);
    s.substickX = (s8)((frame * 3) % 80 - 40);
    s.button = (frame / 10) & 1 ? PAD_BUTTON_A | PAD_BUTTON_DOWN : 0;
    s.triggerL = (u8)((frame * 11) % 200);
    PADTest_SetStatus(0, s);
}

void Frame(int frame) {
    MovePads(frame);
    Input_Update(true);
    Controls_Update();
    UIControls_Update();
}

void BM_ControlsFrame(benchmark::State& state) {
    ControlsRun run;
    int frame = 0;
    for (auto _ : state) {
        Frame(frame++);
        benchmark::DoNotOptimize(Controls_GetInputs()->pGlobalInput->controls);
    }
    // What frames allocate once everything is started.
    Bench_CountFrameBytes(state, 600, [&]() {
        Frame(frame++);
    });
}
BENCHMARK(BM_ControlsFrame)->Unit(benchmark::kMicrosecond);

void BM_RemapString(benchmark::State& state) {
    ControlsRun run;
    static const char* const kTags[] = {"<btn=jump>", "<btn=start>", "<btn=action>", "<btn=dpad>", "<b>",
                                        "<btn=throw>", "</b>", "<btn=up>", "<btn=cross>", "<btn=r1>"};
    std::string text;
    int tags = 0;
    while (text.size() < 500) {
        text += "Some words of the tutorial text between the tags ";
        if (tags < 10) {
            text += kTags[tags++];
            text += " ";
        }
    }
    text.resize(500);
    std::string work;
    const PXInput* input = PXInput::GetCurrentInput();
    for (auto _ : state) {
        work = text;
        input->RemapString(work.data(), (int)work.size() + 1);
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_RemapString)->Unit(benchmark::kMicrosecond);

} // namespace
