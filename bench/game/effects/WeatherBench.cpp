// The weather's frame and the bolts, with the pipeline dropping what it is
// handed (the engine's share only):
//
// - BM_WeatherFrame: a type of 2,000 line particles with a lightning block,
//   one Weather_Update and one Weather_Draw; us a frame, and the bytes its
//   frames leave allocated (0).
// - BM_Bolts: 32 bolts of 15 nodes, each placed, updated and drawn; us for
//   all 32.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchBytes.h"
#include "bench/BenchClock.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "game/effects/weather/Lightning.h"
#include "game/effects/weather/Weather.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "platform/gx/GxTestUtil.h"
#include "support/TestPlatform.h"
#include "tools/ini/IniCompiler.h"

namespace {

// Stands behind gb.pCamera while the weather runs. The updates can be empty because the view in
// Pipeline is aimed once and then stays put.
class BenchCamera : public GameCameraBase {
public:
    void UpdateCamera() override {}
    void Use() override {}
    float GetFieldOfView() override { return 1.0f; }
};

// Brings the graphics side up for one benchmark and takes it down by scope, early returns
// included. Declare it first in a function: locals declared after it are then destroyed while the
// modules are still up.
struct Pipeline {
    View view;
    Pipeline() {
        TestPlatform_Start();
        GXInit(nullptr, 0);
        GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
        gxtest::SetEngineVertexFormats();
        QE_InvalidateVDMode();
        Texture::InitModule();
        Material::InitModule();
        view.Init();
        view.SetCameraLookAt(QEVector(0, 300, -800), QEVector(0, 0, 0));
        view.Use();
        // Switched on last here and off first in the destructor, so the setting does not carry
        // over into the next benchmark of the process.
        plat::GX_SetDiscardPrimitives(true);
    }
    ~Pipeline() {
        plat::GX_SetDiscardPrimitives(false);
        GXDrawDone();
        Material::DeinitModule();
        Texture::DeinitModule();
        View::pCurrentView = nullptr;
        QE_InvalidateVDMode();
    }
};

const char kRain[] = "weather = rain {\n"
                     "  particles {\n    type = line\n    numParticles = 2000\n    radius = 1400\n"
                     "    halfHeight = 35\n    color0 = 1 1 1 0.6\n    color1 = 1 1 1 0.1\n    alpha = 0.8\n"
                     "    yVel = -1600\n    minY = -20000\n    maxY = 20000\n  }\n"
                     "  lightning {\n    numFlashes = 3\n    minSpawnDelay = 1\n    maxSpawnDelay = 2\n"
                     "    flashOffTime = 0.1\n    flashOnTime = 0.2\n  }\n"
                     "}\n";

void BM_WeatherFrame(benchmark::State& state) {
    Pipeline p;
    std::vector<uint8_t> image;
    std::string error;
    // The text is compiled at run time, and the ini is then read from the resulting bytes. An
    // error leaves before the weather or gb.pCamera has been set up, so p alone has to unwind.
    if (!Ini_Compile(kRain, "weather.ini", &image, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    QEIni ini;
    ini.InitFromImage("weather.ini", image.data(), (int)image.size(), 0, nullptr);
    WeatherTypes_InitFromIni(&ini);
    ini.Deinit();
    BenchCamera camera;
    gb.pCamera = &camera;
    gUpdateTimeDelta = 1.0f / 60.0f;
    Weather_InitType(0);
    Weather_SetType(0);
    auto frame = [&] {
        // No main loop runs here, so the lambda steps the frame counter itself, ahead of both the
        // update and the draw.
        gFrameCounter++;
        Weather_Update();
        Weather_Draw(&p.view);
    };
    frame();
    double us = 0.0;
    for (auto _ : state) {
        const double t0 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
        frame();
        us += (Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID) - t0) * 1000.0;
    }
    state.counters["frame_us"] = us / (double)state.iterations();
    // Runs the same lambda for 100 more frames after the timing loop, so counting bytes adds
    // nothing to frame_us.
    Bench_CountFrameBytes(state, 100, frame);
    // Set-up is undone in reverse: the type in use, then the table of types, then the pointer to
    // the camera, which is a local.
    Weather_DeinitType(0);
    WeatherTypes_Deinit();
    gb.pCamera = nullptr;
}

void BM_Bolts(benchmark::State& state) {
    Pipeline p;
    LightningProp bolts[32];
    for (LightningProp& b : bolts) {
        b.pDescriptor = nullptr;
        b.Init();
        b.Create(15);
        b.SetParameters(60.0f, 30.0f, 100.0f, 50.0f, 20.0f);
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    double us = 0.0;
    float t = 0.0f;
    for (auto _ : state) {
        const double t0 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
        for (int i = 0; i < 32; i++) {
            // The far end drifts by one unit an iteration, so the end points change from frame to
            // frame. At t = 0 each bolt is 500 units long; at t = 2, bolt 2 runs from (100, 0, 0)
            // to (102, 400, 300).
            bolts[i].SetPositions(QEVector((float)i * 50.0f, 0.0f, 0.0f), QEVector((float)i * 50.0f + t, 400.0f, 300.0f));
            bolts[i].Update();
            bolts[i].Draw();
        }
        us += (Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID) - t0) * 1000.0;
        t += 1.0f;
    }
    state.counters["bolts32_us"] = us / (double)state.iterations();
    // Done before p leaves scope, while the material and texture modules are still up.
    for (LightningProp& b : bolts) {
        b.Deinit();
    }
}

} // namespace

BENCHMARK(BM_WeatherFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bolts)->Unit(benchmark::kMicrosecond);
