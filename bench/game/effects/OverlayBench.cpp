// The overlays on the demo disc, headless:
// - BM_ShadowDraw30: Shadow_Draw over 30 shadows of the level's crate, the
//   camera among them (the push and the camera test run for each), the
//   shadow scene stubbed so only the overlay's own work is timed; us a
//   call. Its counters give the heap and host bytes 600 more calls add
//   (both should be 0).
// - BM_LensFlareFrame: one frame of the level's flare (Update, then Draw
//   with its depth request read from the frame buffer) for a sun ahead of
//   the camera; us a frame, the same two counters.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchBytes.h"
#include "bench/BenchDisc.h"
#include "engine/core/QEHeap.h"
#include "engine/render/model/Model.h"
#include "engine/render/View.h"
#include "engine/render/QEVisibilityTest.h"
#include "engine/core/System_GC.h"
#include "game/effects/screen/LensFlare.h"
#include "game/effects/screen/Shadow.h"

namespace {

int gRendered = 0;
void StubBegin() {}
void StubRender(Model*, const QEVector3&, float, const QEVector3&) { gRendered++; }
void StubEnd(bool, bool, QEVector4*) {}

void BM_ShadowDraw30(benchmark::State& state) {
    BenchScene scene;
    if (!scene.StartOn(PlatformOptions())) {
        state.SkipWithError("no demo disc");
        return;
    }
    const ShadowRenderer saved = gShadowRenderer;
    gShadowRenderer = {StubBegin, StubRender, StubEnd};
    View view;
    view.Init();
    view.SetCameraLookAt(QEVector(0.0f, 150.0f, -600.0f), QEVector(0.0f, 0.0f, 600.0f));
    view.SetProjection(1.0471976f, 10.0f, 100000.0f);
    view.Use();
    std::vector<Model*> models;
    StencilShadow shadows[30] = {};
    QEVector3 down = QEVector(0.2f, -1.0f, 0.1f);
    for (int i = 0; i < 30; i++) {
        Model* m = Model::Create("LevelCrate");
        if (!m) {
            state.SkipWithError("no LevelCrate on the disc");
            return;
        }
        m->GetLocalToWorld()->SetIdentity();
        m->GetLocalToWorld()->SetTranslation(QEVector((i % 6) * 200.0f - 500.0f, 0.0f, (i / 6) * 250.0f));
        models.push_back(m);
        shadows[i].Init(m, 400.0f, &down, 500.0f, nullptr);
    }
    for (auto _ : state) {
        Shadow_Draw();
    }
    gRendered = 0;
    Bench_CountFrameBytes(state, 600, [&]() {
        Shadow_Draw();
    });
    state.counters["rendered_per_call"] = (double)gRendered / 600.0;
    for (StencilShadow& s : shadows) {
        s.Deinit();
    }
    for (Model* m : models) {
        m->Destroy();
    }
    gShadowRenderer = saved;
    View::pCurrentView = nullptr;
}
BENCHMARK(BM_ShadowDraw30)->Unit(benchmark::kMicrosecond);

void BM_LensFlareFrame(benchmark::State& state) {
    BenchScene scene;
    if (!scene.StartOn(PlatformOptions())) {
        state.SkipWithError("no demo disc");
        return;
    }
    const u32 savedRequests = gQEDefaults.zRequestCount;
    gQEDefaults.zRequestCount = 4;
    QEZRequest_InitModule();
    View view;
    view.Init();
    view.SetCameraLookAt(QEVector(0.0f, 0.0f, 0.0f), QEVector(0.0f, 0.0f, 1000.0f));
    view.SetProjection(1.0471976f, 10.0f, 100000.0f);
    view.Use();
    QEVector3 sun;
    view.TransformPoint2Dto3D(200.0f, 150.0f, 50000.0f, &sun);
    LensFlare flare;
    flare.Init(&sun);
    auto Frame = [&]() {
        flare.Update();
        flare.Draw();
        GXDrawDone();
    };
    for (int i = 0; i < 60; i++) {
        Frame();
    }
    for (auto _ : state) {
        Frame();
    }
    Bench_CountFrameBytes(state, 600, [&]() {
        Frame();
    });
    flare.Deinit();
    QEZRequest_DeinitModule();
    gQEDefaults.zRequestCount = savedRequests;
    View::pCurrentView = nullptr;
}
BENCHMARK(BM_LensFlareFrame)->Unit(benchmark::kMicrosecond);

} // namespace
