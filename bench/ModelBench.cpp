// A scene of models through the software pipeline: 100 static models of 20
// box sub-objects (display lists called in place) and 60 skinned arms of 10
// weighted sub-objects (skinned on the CPU straight into the FIFO), 2,600
// sub-objects in all, textured, lit and fogged.
//
// Each iteration draws the frame twice: once with the pipeline dropping the
// primitives it is handed (the engine's own time: posing, culling choices,
// material and light set-up, skinning), then for real up to draw done.
// The argument is the number of raster threads. Counters: engine_ms
// (main-thread CPU), frame_wall_ms (the real frame's wall time, up to draw
// done), pipeline_main_ms (the real frame's main-thread CPU less the
// engine's: decoding, transform, lighting and set-up, and the tiles the
// main thread draws itself) and pipeline_workers_ms (the raster workers' CPU);
// geometry_ms and raster_ms are the time inside the pipeline's geometry
// jobs (decoding, transform, lighting, set-up, binning) and tile jobs,
// summed over its threads, and geometry_share their split.
//
// Cloth on the same disc: one cloth's step at 64, 256 and 1,024 nodes with
// 3 iterations among 4 own spheres, 2 own capsules, a 20-plane hull, 10
// global shapes and 4 sweep spheres, its parts timed apart (gather,
// integrate, respond, constrain, light) with nodes per second; the draw's
// time per vertex; and a frame (update and draw) of 10 cloth models.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/BenchDisc.h"
#include "engine/collision/SoftBody.h"
#include "engine/core/files/File.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "engine/core/QEString.h"
#include "engine/render/model/Animation.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/OmniLight.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"
#include "platform/os.h"
#include "support/TestFolder.h"
#include "tools/anm/AnmWriter.h"
#include "tools/rkv/RkvWriter.h"
#include "engine/render/model/ModelModules.h"
#include "tools/mdl/MdlWriter.h"
#include "tools/tex/TexWriter.h"

namespace {

void AddModel(std::vector<RkvInputFile>* files, const char* name, const MdlModel& m) {
    std::vector<u8> mdl, mdg;
    std::string error;
    Mdl_Write(m, &mdl, &mdg, &error);
    files->push_back({std::string(name) + ".mdl", mdl});
    files->push_back({std::string(name) + ".mdg", mdg});
}

void AddTexture(std::vector<RkvInputFile>* files, const char* name) {
    std::vector<u8> rgba(32 * 32 * 4), tex;
    for (size_t i = 0; i < rgba.size(); i++) {
        rgba[i] = (u8)(i * 7);
    }
    std::string error;
    Tex_Write(rgba.data(), 32, 32, TEX_KIND_RGB5A3, false, &tex, &error);
    files->push_back({std::string(name) + ".tex", tex});
}

const int kClothSides[] = {8, 16, 32}; // 64, 256 and 1,024 nodes

MdlRefPoint ClothPoint(const std::string& name, int type, float x, float y, float z, float s0, float s1,
                       float radius) {
    MdlRefPoint r;
    r.name = name;
    r.type = type;
    r.origin[0] = x, r.origin[1] = y, r.origin[2] = z;
    r.sizes[0] = s0, r.sizes[1] = s1;
    r.radius = radius;
    return r;
}

// "Cloth8" .. "Cloth32": a square cloth 2 units wide pinned along its top,
// with 4 own spheres, 2 own capsules and a 20-plane hull around it; and
// "Shapes": 10 global spheres across the same place.
void AddClothModels(std::vector<RkvInputFile>* files) {
    for (int side : kClothSides) {
        MdlModel m;
        m.materials = {"skin"};
        const float top[3] = {-1.0f, 1.0f, 0.0f};
        MdlCustom cloth, run, hulls;
        cloth.type = 2;
        cloth.cloths = {Mdl_GridCloth("sheet", side, side, 2.0f / (float)(side - 1), top, 0, true, -1)};
        for (int i = 0; i < 4; i++) {
            m.refPoints.push_back(ClothPoint("ball" + std::to_string(i), 1, -0.6f + 0.4f * i, 0.2f, 0.1f, 0.2f, 0, 0));
        }
        for (int i = 0; i < 2; i++) {
            m.refPoints.push_back(ClothPoint("rod" + std::to_string(i), 3, -0.8f + 1.2f * i, -0.6f, 0.1f, 0.5f, 0.15f, 0));
        }
        run.type = 5;
        run.count = (int)m.refPoints.size();
        std::vector<std::array<float, 4>> planes;
        for (int i = 0; i < 20; i++) {
            float a = 6.2831853f * (float)i / 20.0f;
            planes.push_back({std::cos(a), 0.0f, std::sin(a), -0.3f}); // a prism round the middle
        }
        hulls.type = 10;
        hulls.hulls = {planes};
        m.custom = {cloth, run, hulls};
        AddModel(files, ("Cloth" + std::to_string(side)).c_str(), m);
    }
    MdlModel shapes;
    shapes.materials = {"skin"};
    for (int i = 0; i < 10; i++) {
        shapes.refPoints.push_back(
            ClothPoint("r_p_g_" + std::to_string(i), 0, -0.9f + 0.2f * i, -0.2f * (i % 3), -0.1f, 0, 0, 0.15f));
    }
    MdlCustom run;
    run.type = 5;
    run.count = 10;
    shapes.custom = {run};
    AddModel(files, "Shapes", shapes);
}

// The models' files, the cloths' among them, on the benchmark's disc.
std::vector<RkvInputFile> SceneFiles() {
    std::vector<RkvInputFile> files;
    const uint8_t white[4] = {255, 255, 255, 255};
    MdlModel rock;
    rock.materials = {"stone"};
    for (int i = 0; i < 20; i++) {
        MdlSubObject s;
        s.name = "sub" + std::to_string(i);
        MdlPart p;
        const float size[3] = {0.4f, 0.4f, 0.4f}, at[3] = {(float)(i % 5) * 0.5f, (float)(i / 5) * 0.5f, 0};
        Mdl_AddBox(&p, size, at, white);
        s.parts = {p};
        rock.subObjects.push_back(s);
    }
    AddModel(&files, "Rock", rock);
    MdlModel arm;
    arm.materials = {"skin"};
    arm.nodeOrigins = {{0, 0, 0, 0}, {0, 1, 0, 0}};
    for (int i = 0; i < 10; i++) {
        MdlSubObject s;
        s.name = "segment" + std::to_string(i);
        s.bWeighted = true;
        MdlPart p;
        const float size[3] = {0.3f, 0.2f, 0.3f}, at[3] = {0, 0.2f * i + 0.1f, 0};
        Mdl_AddSphere(&p, 0.15f, 4, 8, at, white);
        Mdl_AddBox(&p, size, at, white);
        Mdl_SetWeightsByHeight(&p, 0, 1, 0.5f, 1.5f);
        s.parts = {p};
        arm.subObjects.push_back(s);
    }
    AddModel(&files, "Arm", arm);
    std::vector<AnmNode> nodes(2);
    nodes[0].name = "base";
    nodes[0].keys.resize(2);
    nodes[0].keys[1].frame = 30;
    nodes[1].name = "tip";
    nodes[1].parent = 0;
    nodes[1].origin[1] = 1;
    nodes[1].keys.resize(2);
    nodes[1].keys[1].frame = 30;
    nodes[1].keys[1].rot[2] = 0.38f, nodes[1].keys[1].rot[3] = 0.92f;
    std::vector<u8> anm, ang;
    std::string error;
    Anm_Write(nodes, &anm, &ang, &error);
    files.push_back({"Bend.anm", anm});
    files.push_back({"Bend.ang", ang});
    AddClothModels(&files);
    AddTexture(&files, "stone");
    AddTexture(&files, "skin");
    return files;
}

// 100 rocks and 60 bending arms in view, for one run.
struct Scene {
    BenchScene engine;
    View view;
    std::vector<Model*> models;

    void Start();
};

void Scene::Start() {
    // The files on a disc of the benchmark's own, loaded into a main heap.
    engine.Start(SceneFiles());
    view.Init();
    view.SetCameraLookAt(QEVector(0, 8, -30), QEVector(0, 0, 10));
    view.SetProjection(1.4f, 0.5f, 120.0f);
    view.SetFogPlanes(20.0f, 90.0f);
    for (int i = 0; i < 100; i++) {
        Model* m = Model::Create("Rock");
        m->SetPosition(QEVector((f32)(i % 10) * 3.0f - 15.0f, 0, (f32)(i / 10) * 4.0f));
        models.push_back(m);
    }
    for (int i = 0; i < 60; i++) {
        Model* m = Model::Create("Arm", "Bend");
        m->SetPosition(QEVector((f32)(i % 10) * 3.0f - 14.0f, 1.5f, (f32)(i / 10) * 4.0f + 1.0f));
        m->GetAnimation()->Tween((f32)(i % 30), 1.0f);
        models.push_back(m);
    }
}

void DrawFrame(Scene& s) {
    s.view.Use();
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    for (Model* m : s.models) {
        m->Draw();
    }
    GXDrawDone();
}

void BM_ModelScene(benchmark::State& state) {
    Scene s;
    s.Start();
    const int before = plat::GX_GetRasterThreads();
    plat::GX_SetRasterThreads((int)state.range(0));
    BenchDrawSplit t;
    plat::GX_SetStageTiming(true);
    f64 geometry = 0, raster = 0;
    plat::GX_TakeStageTimes(&geometry, &raster);
    for (auto _ : state) {
        Bench_TimeDrawSplit([&] { DrawFrame(s); }, &t);
    }
    plat::GX_TakeStageTimes(&geometry, &raster);
    plat::GX_SetStageTiming(false);
    plat::GX_SetRasterThreads(before);
    f64 n = (f64)state.iterations();
    state.counters["geometry_ms"] = geometry / n;
    state.counters["raster_ms"] = raster / n;
    state.counters["geometry_share"] = geometry + raster > 0 ? geometry / (geometry + raster) : 0;
    state.counters["engine_ms"] = t.engine / n;
    state.counters["frame_wall_ms"] = t.wall / n;
    state.counters["pipeline_main_ms"] = t.main / n;
    state.counters["pipeline_workers_ms"] = t.workers / n;
    state.counters["raster_threads"] = (f64)state.range(0);
    state.counters["sub_objects"] = 100 * 20 + 60 * 10;
}

} // namespace

BENCHMARK(BM_ModelScene)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(8);

namespace {

// The cloth models, 10 more for the frame, the global shapes and 4 sweep
// spheres, in the model scene, for one run.
struct ClothSet {
    Scene scene;
    Model* models[3];
    Model* frame[10];
    Model* shapes;
    int sweeps[4] = {-1, -1, -1, -1};

    void Start();
    ~ClothSet() {
        for (int i : sweeps) {
            QECloth::ReleaseSweepSphere(i);
        }
    }
};

void ClothSet::Start() {
    scene.Start();
    SoftBody_Init();
    gClothManager.Init();
    shapes = Model::Create("Shapes");
    for (int i = 0; i < 3; i++) {
        models[i] = Model::Create(("Cloth" + std::to_string(kClothSides[i])).c_str());
    }
    for (int i = 0; i < 10; i++) {
        frame[i] = Model::Create("Cloth16");
        frame[i]->SetPosition(QEVector((f32)(i % 5) * 3.0f - 6.0f, 2.0f, (f32)(i / 5) * 3.0f));
    }
    for (int i = 0; i < 4; i++) {
        sweeps[i] = QECloth::AllocateSweepSphere();
        QEVector4 at = QEVector(-0.8f + 0.5f * i, -0.4f, -0.3f, 0.2f);
        QECloth::ResetCollisionSweepSphere(sweeps[i], &at);
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    QECloth::UpdateGlobalCollisionPrims();
}

double NowUs() { return Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID) * 1e3; }

// One step in UpdateInternal's order, its parts timed apart.
void BM_ClothStep(benchmark::State& state) {
    ClothSet set;
    set.Start();
    Model* m = set.models[state.range(0)];
    QECloth* c = m->GetClothObject(0);
    c->Reset();
    f64 t[5] = {0, 0, 0, 0, 0};
    int frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < 4; i++) {
            f32 s = (f32)((frame + 7 * i) % 60) / 60.0f;
            QECloth::MoveCollisionSweepSphere(set.sweeps[i], QEVector(-0.8f + 0.5f * i + 0.3f * s, -0.4f, 0.05f));
        }
        frame++;
        c->UpdateCollisionPrims();
        f64 a = NowUs();
        c->IncludeCollision();
        f64 b = NowUs();
        c->Integrate();
        f64 d = NowUs();
        c->ApplyCollision();
        f64 e = NowUs();
        for (int i = 0; i < c->iterations; i++) {
            c->SatisfyConstraints();
        }
        f64 f = NowUs();
        c->LightCloth();
        f64 g = NowUs();
        t[0] += b - a, t[1] += d - b, t[2] += e - d, t[3] += f - e, t[4] += g - f;
        if (frame % 120 == 0) {
            c->Reset(); // keep the motion in the shapes' reach
        }
    }
    f64 n = (f64)state.iterations();
    const char* names[] = {"gather_us", "integrate_us", "respond_us", "constrain_us", "light_us"};
    f64 all = 0;
    for (int i = 0; i < 5; i++) {
        state.counters[names[i]] = t[i] / n;
        all += t[i];
    }
    state.counters["step_us"] = all / n;
    state.counters["nodes"] = c->NodeCount();
    state.counters["nodes_per_s"] = benchmark::Counter((f64)c->NodeCount() * n / (all * 1e-6));
}

void BM_ClothDraw(benchmark::State& state) {
    ClothSet set;
    set.Start();
    Scene& s = set.scene;
    Model* m = set.models[2];
    QECloth* c = m->GetClothObject(0);
    s.view.Use();
    plat::GX_SetDiscardPrimitives(true);
    u64 vertices = 0;
    for (u32 k = 0; k < c->pData->stripCount; k++) {
        vertices += (u64)c->pData->pStrips.Get()[k].vertexCount;
    }
    for (auto _ : state) {
        c->Draw();
    }
    GXDrawDone();
    plat::GX_SetDiscardPrimitives(false);
    state.counters["vertices"] = (f64)vertices;
    state.counters["ns_per_vertex"] =
        benchmark::Counter((f64)vertices * (f64)state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The frame of 10 cloth models: global shapes, the manager's pass and each
// model's cloth draw (primitives dropped: the engine's share).
void BM_ClothFrame10(benchmark::State& state) {
    ClothSet set;
    set.Start();
    Scene& s = set.scene;
    s.view.Use();
    plat::GX_SetDiscardPrimitives(true);
    for (auto _ : state) {
        QECloth::UpdateGlobalCollisionPrims();
        for (Model* m : set.frame) {
            m->UpdateCloth();
        }
        for (Model* m : set.frame) {
            m->pCloth->Draw();
        }
        gFrameCounter++;
    }
    GXDrawDone();
    plat::GX_SetDiscardPrimitives(false);
}

} // namespace

BENCHMARK(BM_ClothStep)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClothDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClothFrame10)->Unit(benchmark::kMicrosecond);
