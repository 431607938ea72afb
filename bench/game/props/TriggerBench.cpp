// TriggerObject::Update for 500 rotated boxes against one hero that walks
// through them, so that some boxes hold it and the entered and left bits
// change: the per-frame cost of a level's trigger volumes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/core/scene/QEProp.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/level/TriggerObject.h"

namespace {

void BM_TriggerBoxUpdate500(benchmark::State& state) {
    HeroDouble hero;
    BaseHeroInterface* saved = gb.pHeroInterface;
    gb.pHeroInterface = &hero;

    const int count = 500;
    std::vector<TriggerBoxObject> boxes(count);
    for (int i = 0; i < count; i++) {
        Matrix m;
        m.SetIdentity();
        m.SetRotationYaw(0.1f * (float)i);
        m.SetTranslation({(float)(i % 25) * 40.0f, 0.0f, (float)(i / 25) * 40.0f, 0.0f});
        boxes[i].Init();
        boxes[i].LoadDone({30.0f, 30.0f, 30.0f, 0.0f}, m);
    }
    int frame = 0;
    u32 seen = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        float t = (float)(frame++ % 1000);
        hero.matrix.SetTranslation({t, 0.0f, t * 0.8f, 0.0f});
        const auto t0 = std::chrono::steady_clock::now();
        for (TriggerBoxObject& b : boxes) {
            seen |= b.Update();
        }
        benchmark::DoNotOptimize(seen);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["us_per_update"] = seconds * 1e6 / ((double)state.iterations() * count);
    state.counters["us_per_frame"] = seconds * 1e6 / (double)state.iterations();
    gb.pHeroInterface = saved;
}
BENCHMARK(BM_TriggerBoxUpdate500);

} // namespace
