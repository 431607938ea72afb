// The frame-buffer effects on the software pipeline, over a ground of 20 x
// 20 cells with 36 casters (crates and balls with shadow volumes).
//
//   BM_ShadowSilhouettes  the engine's time of QEShadow_Render for every
//                         caster (silhouettes found on the CPU, strips
//                         written into the FIFO) with the pipeline dropping
//                         the strips: engine_ms
//   BM_ShadowEndScene     the full-screen end of the shadow scene (stencil
//                         bit, capture, darkening): pipeline_ms
//   BM_DepthOfField       captures, blur and masks in the scratch columns and
//                         the composition: pipeline_ms
//   BM_Wake               one wake of 30 ripples: slope map, copy and the two
//                         sprite passes: pipeline_ms
// pipeline_ms is the process CPU time (raster threads included) up to draw
// done.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/BenchDisc.h"
#include "engine/core/files/File.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/ModelModules.h"
#include "engine/render/effects/QEDOF.h"
#include "engine/render/effects/QEShadow.h"
#include "engine/render/effects/QEWake.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"
#include "platform/os.h"
#include "support/Golden.h"
#include "support/TestFolder.h"
#include "tools/mdl/MdlWriter.h"
#include "tools/rkv/RkvWriter.h"

namespace {

struct Scene {
    BenchScene engine;
    View view;
    Model* ground = nullptr;
    std::vector<Model*> casters;
    QEWake wake{};
    const QEVector3 light = QEVector(-30.0f, 40.0f, -10.0f);

    void Start();
    ~Scene() { wake.Deinit(); }
};

void Add(std::vector<RkvInputFile>& files, const char* name, const MdlModel& m) {
    std::vector<u8> mdl, mdg;
    std::string error;
    Mdl_Write(m, &mdl, &mdg, &error);
    files.push_back({std::string(name) + ".mdl", mdl});
    files.push_back({std::string(name) + ".mdg", mdg});
}

MdlModel Caster(bool bBall) {
    const uint8_t white[4] = {200, 150, 90, 255};
    const float at[3] = {0, 1, 0}, size[3] = {2, 2, 2};
    MdlModel m;
    m.materials = {"plain"};
    MdlSubObject s;
    s.name = "body";
    MdlPart p;
    MdlShadow sh;
    sh.name = "shadow";
    if (bBall) {
        Mdl_AddSphere(&p, 1.0f, 8, 12, at, white);
        Mdl_MakeShadowSphere(&sh, 1.0f, 6, 8, at, -1);
    } else {
        Mdl_AddBox(&p, size, at, white);
        Mdl_MakeShadowBox(&sh, size, at, -1);
    }
    s.parts = {p};
    m.subObjects = {s};
    m.shadows = {sh};
    return m;
}

// The ground, the casters and a wake 45 frames on, for one run.
void Scene::Start() {
    std::vector<RkvInputFile> files;
    MdlModel groundModel;
    groundModel.materials = {"plain"};
    MdlSubObject g;
    g.name = "ground";
    MdlPart p;
    const uint8_t green[4] = {110, 160, 80, 255};
    const float origin[3] = {0, 0, 0};
    Mdl_AddGrid(&p, 20, 20, 3.0f, 0.0f, 0.0f, 4, origin, green);
    g.parts = {p};
    groundModel.subObjects = {g};
    Add(files, "Ground", groundModel);
    Add(files, "Crate", Caster(false));
    Add(files, "Ball", Caster(true));
    engine.Start(files);
    Mtx identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(identity, GX_PNMTX1);
    gRenderState.dstAlphaOverride = -1;
    QEDOF_InitModule();
    QEDOF_SetPlanes(0.0f, 0.0f, 30.0f, 60.0f);
    view.Init();
    view.SetCameraLookAt(QEVector(0, 22, -34), QEVector(0, 0, 2));
    view.SetProjection(1.3f, 0.5f, 150.0f);
    ground = Model::Create("Ground");
    for (int i = 0; i < 36; i++) {
        Model* m = Model::Create(i % 3 ? "Crate" : "Ball");
        m->SetPosition(QEVector((f32)(i % 6) * 8.0f - 20.0f, 0.0f, (f32)(i / 6) * 8.0f - 20.0f));
        casters.push_back(m);
    }
    wake.Init("wake", 600.0f, 1.0f);
    gUpdateTimeDelta = 1.0f / 30.0f;
    for (int frame = 0; frame < 45; frame++) {
        float a = frame * 0.15f;
        wake.AddNextPoint(QEVector(120 * cosf(a), 0, 120 * sinf(a)), 0.25f, 40.0f);
        wake.Update();
    }
}

// The scene drawn into the frame buffer, ready for an effect.
void DrawScene(Scene& s) {
    GXSetCullMode(GX_CULL_NONE);
    Golden_ClearEfb(GXColor{90, 120, 160, 0});
    s.view.Use();
    s.ground->Draw();
    for (Model* m : s.casters) {
        m->Draw();
    }
    GXDrawDone();
}

// Process CPU time of f up to draw done, in ms.
template <typename F> f64 PipelineMs(F f) {
    f64 p0 = Bench_CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    f();
    GXDrawDone();
    return Bench_CpuMs(CLOCK_PROCESS_CPUTIME_ID) - p0;
}

void BM_ShadowSilhouettes(benchmark::State& state) {
    Scene s;
    s.Start();
    DrawScene(s);
    f64 engine = 0;
    for (auto _ : state) {
        plat::GX_SetDiscardPrimitives(true);
        f64 t0 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
        QEShadow_BeginScene();
        for (Model* m : s.casters) {
            QEShadow_Render(m, s.light, 12.0f, s.light);
        }
        GXFlush();
        engine += Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID) - t0;
        plat::GX_SetDiscardPrimitives(false);
    }
    state.counters["engine_ms"] = engine / (f64)state.iterations();
    state.counters["casters"] = (f64)s.casters.size();
}

void BM_ShadowEndScene(benchmark::State& state) {
    Scene s;
    s.Start();
    f64 pipeline = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DrawScene(s);
        QEShadow_BeginScene();
        for (Model* m : s.casters) {
            QEShadow_Render(m, s.light, 12.0f, s.light);
        }
        GXDrawDone();
        state.ResumeTiming();
        pipeline += PipelineMs([] { QEShadow_EndScene(true, false, nullptr); });
    }
    state.counters["pipeline_ms"] = pipeline / (f64)state.iterations();
}

void BM_DepthOfField(benchmark::State& state) {
    Scene s;
    s.Start();
    f64 pipeline = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DrawScene(s);
        state.ResumeTiming();
        pipeline += PipelineMs([] { QEDOF_ApplyEffect(); });
        state.PauseTiming();
        s.view.SetCameraLookAt(QEVector(0, 22, -34), QEVector(0, 0, 2));
        state.ResumeTiming();
    }
    state.counters["pipeline_ms"] = pipeline / (f64)state.iterations();
}

void BM_Wake(benchmark::State& state) {
    Scene s;
    s.Start();
    f64 pipeline = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DrawScene(s);
        state.ResumeTiming();
        pipeline += PipelineMs([&s] { s.wake.Draw(); });
    }
    state.counters["pipeline_ms"] = pipeline / (f64)state.iterations();
}

} // namespace

BENCHMARK(BM_ShadowSilhouettes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShadowEndScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DepthOfField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wake)->Unit(benchmark::kMillisecond);
