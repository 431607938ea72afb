// The overlays on the demo disc, headless:
// - BM_ShadowDraw30: Shadow_Draw over 30 shadows of the level's crate, the
//   camera among them (the push and the camera test run for each), the
//   shadow scene stubbed so only the overlay's own work is timed; us a
//   call. Its counters give the heap and host bytes 600 more calls add
//   (both should be 0).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <vector>

#include "bench/BenchDisc.h"
#include "engine/core/QEHeap.h"
#include "engine/render/Model.h"
#include "engine/render/View.h"
#include "game/effects/Shadow.h"

namespace {

int HeapUsed() {
    int heaps = 0, reserved = 0, used = 0, temp = 0, lost = 0;
    QEHeap::GetHeapStatistics(&heaps, &reserved, &used, &temp, &lost);
    return used + temp;
}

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
    const int heapBefore = HeapUsed();
    const struct mallinfo2 before = mallinfo2();
    for (int i = 0; i < 600; i++) {
        Shadow_Draw();
    }
    const struct mallinfo2 after = mallinfo2();
    state.counters["heap_bytes_after_start"] = (double)(HeapUsed() - heapBefore);
    state.counters["host_bytes_after_start"] = (double)((long)after.uordblks - (long)before.uordblks);
    state.counters["rendered_per_call"] = (double)gRendered / (double)(state.iterations() + 600);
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

} // namespace
