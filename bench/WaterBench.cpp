// FFT water and the ocean, over a water model of one FFT water quad and an
// ocean quad with a sky map:
//
//   BM_WaterNormalMap  one type's update: the spectrum's time step, the
//                      32 x 32 inverse FFT and both textures (specular, indirect)
//   BM_OceanGrid       one ocean grid build (57 rows of 8 waves) for the view
//   BM_WaterPass       the whole water pass of a frame (the managed pass and
//                      the ocean): engine_ms with the pipeline dropping what
//                      it is handed, pipeline_ms the rest (raster threads
//                      included)
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/BenchDisc.h"
#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/ModelModules.h"
#include "engine/render/water/QEFFTWater.h"
#include "engine/render/water/QEOcean.h"
#include "engine/render/View.h"
#include "support/Golden.h"
#include "support/TexFiles.h"
#include "tools/ini/IniCompiler.h"
#include "tools/mdl/MdlWriter.h"

namespace {

// The pool and the ocean in view, for one run.
struct WaterScene {
    BenchScene engine;
    View view;
    QEFFTWater* water = nullptr;

    void Start();
    ~WaterScene() {
        if (water) {
            water->Deinit();
            ::operator delete(water);
        }
        QEOcean::DeinitModule();
    }
};

MdlSubObject Quad(const char* name, float x0, float z0, float size, float y) {
    MdlSubObject s;
    s.name = name;
    s.origin[1] = y;
    MdlPart p;
    std::vector<MdlVertex> strip(4);
    const float c[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; i++) {
        strip[i].pos[0] = x0 + size * c[i][0], strip[i].pos[1] = y, strip[i].pos[2] = z0 + size * c[i][1];
        strip[i].uv[0] = 4 * c[i][0], strip[i].uv[1] = 4 * c[i][1];
    }
    p.strips = {strip};
    s.parts = {p};
    return s;
}

void WaterScene::Start() {
    MdlModel m;
    m.materials = {"water"};
    m.subObjects = {Quad("pool_main", -10, 0, 20, 0.5f), Quad("ocean_sea", -60, 25, 120, 0.0f)};
    std::vector<u8> mdl, mdg, ini;
    std::string error;
    Mdl_Write(m, &mdl, &mdg, &error);
    Ini_Compile("[pool]\nuseSkyMap sky\nspecularLight 1 1 1\nspecularPower 3\nsubTractiveBase 0\n"
                "[ocean]\nuseSkyMap sky\nLargestWaveLength 0.4\nSmallestWaveLength 0.05\n",
                "water.ini", &ini, &error);
    engine.Start({{"Water.mdl", mdl}, {"Water.mdg", mdg}, {"water.ini.bni", ini},
                  {"sky.tex", FlatTexture(32, 32, 180)}});
    gRenderState.dstAlphaOverride = -1;
    QEFFTWater::InitModule();
    QEOcean::InitModule();
    view.Init();
    view.SetCameraLookAt(QEVector(0, 12, -24), QEVector(0, 0, 20));
    view.SetProjection(1.2f, 0.5f, 300.0f);
    view.SetFogPlanes(40.0f, 200.0f);
    view.Use();
    water = QEHeap_NewZeroedArray<QEFFTWater>(1);
    water->Init("Water");
    gUpdateTimeDelta = 1.0f / 30.0f;
}

void BM_WaterNormalMap(benchmark::State& state) {
    WaterScene s;
    s.Start();
    QEFFTWaterType& type = s.water->pTypes[0];
    for (auto _ : state) {
        type.Update();
        type.BuildTextures();
    }
}

void BM_OceanGrid(benchmark::State& state) {
    WaterScene s;
    s.Start();
    QEOcean* ocean = s.water->pOcean;
    for (auto _ : state) {
        ocean->GenerateRenderData();
        benchmark::DoNotOptimize(ocean->rowWaves[28][3].x);
    }
}

void BM_WaterPass(benchmark::State& state) {
    WaterScene s;
    s.Start();
    u16 list[] = {2, 0, 1, 0xFFFF};
    auto pass = [&] {
        s.water->Draw(list, 0);
        QEFFTWater::ManagedDraw();
        s.water->PreDrawOcean(list);
        s.water->PostDrawOcean(list);
        GXDrawDone();
    };
    double engine = 0, frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Golden_ClearEfb(GXColor{90, 120, 160, 0});
        GXDrawDone();
        state.ResumeTiming();
        Bench_TimeDraw(pass, &engine, &frame);
    }
    state.counters["engine_ms"] = engine / (double)state.iterations();
    state.counters["pipeline_ms"] = (frame - engine) / (double)state.iterations();
}

} // namespace

BENCHMARK(BM_WaterNormalMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OceanGrid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaterPass)->Unit(benchmark::kMillisecond);
