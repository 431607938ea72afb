// The light choice per draw: four chunks of 40 point lights (side by side,
// each 2,000 units wide, so every chunk has its grid) and 5 dynamic lights,
// 500 drawn objects with hints. One iteration is one frame of 500
// SetLights calls; the argument is the share of objects that did not move
// (100: every hint kept, 0: every object searches, 80: a typical frame).
// The time per call is reported as us_per_call. The hardware light load
// is excluded: no view is current, so the choice stops before the view's
// colours and the GX calls (LoadHardwareLights reports those on its own).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/render/View.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/flow/level/LevelInfo.h"
#include "support/TestPlatform.h"

namespace {

const int kObjects = 500;

struct LightScene {
    ChunkInfo chunks[4] = {};
    std::vector<QEVector3> points;
    std::vector<GameLightHint> hints;

    void Init() {
        GameLightManager::InitModule();
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int c = 0; c < 4; c++) {
            // The light data goes into the chunk's message pool.
            chunks[c].msgPool.Init();
            chunks[c].msgPool.ReserveSpace(64 * 1024);
            GameLight lights[GAMELIGHT_MAX_PER_CHUNK] = {};
            for (GameLight& l : lights) {
                QEVector3 p = {c * 2000.0f + unit(rng) * 2000.0f, unit(rng) * 500.0f, unit(rng) * 2000.0f, 0.0f};
                l.Set(p, 150.0f + unit(rng) * 250.0f, QEVector4{1.0f, 0.8f, 0.6f, 1.0f}, nullptr);
            }
            GameLightManager::AddLightSet(&chunks[c], lights, GAMELIGHT_MAX_PER_CHUNK);
        }
        for (int i = 0; i < GAMELIGHT_MAX_DYNAMIC; i++) {
            GameLightManager::AddDynamicLight(QEVector3{i * 1500.0f, 100.0f, 1000.0f, 0.0f}, 200.0f,
                                              QEVector4{1.0f, 1.0f, 1.0f, 1.0f}, nullptr, false);
        }
        points.resize(kObjects);
        hints.resize(kObjects);
        for (int i = 0; i < kObjects; i++) {
            points[i] = {unit(rng) * 8000.0f, unit(rng) * 500.0f, unit(rng) * 2000.0f, 0.0f};
            hints[i].Init();
        }
        View::pCurrentView = nullptr;
    }
    // The chunks' light sets point into their pools: out of the manager
    // before the pools go.
    ~LightScene() {
        for (ChunkInfo& c : chunks) {
            GameLightManager::RemoveLights(&c);
            c.msgPool.Deinit();
        }
    }
};

void BM_SetLights(benchmark::State& state) {
    TestPlatform_Start();
    LightScene scene;
    scene.Init();
    const int still = (int)state.range(0);
    const QEVector4 colour = {1.0f, 1.0f, 1.0f, 1.0f};
    // Every object chooses once so that hints hold their lights.
    for (int i = 0; i < kObjects; i++) {
        GameLightManager::SetLights(scene.points[i], colour, &scene.hints[i]);
    }
    float step = 1.0f;
    for (auto _ : state) {
        step = -step;
        for (int i = 0; i < kObjects; i++) {
            if (i % 100 >= still) {
                scene.points[i].x += step; // moved: re-check or search
                scene.hints[i].flags |= LIGHTHINT_RESELECT * (i & 1); // half search outright
            }
            GameLightManager::SetLights(scene.points[i], colour, &scene.hints[i]);
        }
        benchmark::ClobberMemory();
    }
    state.counters["us_per_call"] =
        benchmark::Counter((double)state.iterations() * kObjects * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    GameLightManager::DeinitModule();
}
BENCHMARK(BM_SetLights)->Arg(100)->Arg(80)->Arg(0);

// The hardware part left out above: three lights and the ambient colour.
void BM_LoadHardwareLights(benchmark::State& state) {
    TestPlatform_Start();
    View view;
    view.Init();
    view.SetCameraLookAt(QEVector3{0.0f, 0.0f, -500.0f, 0.0f}, QEVector3{});
    view.CalcMatrices();
    View::PointLight point = {QEVector3{10.0f, 20.0f, 30.0f, 0.0f}, QEVector4{1.0f, 0.5f, 0.5f, 1.0f}, 0.01f};
    for (auto _ : state) {
        view.LoadHardwareLights(&point, nullptr);
        benchmark::ClobberMemory();
    }
    state.counters["us_per_call"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadHardwareLights);

} // namespace
