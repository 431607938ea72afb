// A scene of models through the software pipeline: 100 static models of 20
// box sub-objects (display lists called in place) and 60 skinned arms of 10
// weighted sub-objects (skinned on the CPU straight into the FIFO), 2,600
// sub-objects in all, textured, lit and fogged.
//
// Each iteration draws the frame twice: once with the pipeline dropping the
// primitives it is handed (the engine's own time: posing, culling choices,
// material and light set-up, skinning), then for real up to draw done.
// Counters: engine_ms (main-thread CPU), frame_ms (process CPU of the real
// frame, raster threads included) and pipeline_ms (the difference).
#include <benchmark/benchmark.h>

#include <cstring>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "engine/collision/SoftBody.h"
#include "engine/core/File.h"
#include "engine/core/FileSys.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QEString.h"
#include "engine/render/Animation.h"
#include "engine/render/Material.h"
#include "engine/render/Model.h"
#include "engine/render/OmniLight.h"
#include "engine/render/Texture.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"
#include "platform/os.h"
#include "support/TestFolder.h"
#include "tools/anm/AnmWriter.h"
#include "tools/rkv/RkvWriter.h"
#include "engine/render/ModelModules.h"
#include "tools/mdl/MdlWriter.h"
#include "tools/tex/TexWriter.h"

namespace {

std::vector<RkvInputFile> gFiles;

void AddModel(const char* name, const MdlModel& m) {
    std::vector<u8> mdl, mdg;
    std::string error;
    Mdl_Write(m, &mdl, &mdg, &error);
    gFiles.push_back({std::string(name) + ".mdl", mdl});
    gFiles.push_back({std::string(name) + ".mdg", mdg});
}

void AddTexture(const char* name) {
    std::vector<u8> rgba(32 * 32 * 4), tex;
    for (size_t i = 0; i < rgba.size(); i++) {
        rgba[i] = (u8)(i * 7);
    }
    std::string error;
    Tex_Write(rgba.data(), 32, 32, TEX_KIND_RGB5A3, false, &tex, &error);
    gFiles.push_back({std::string(name) + ".tex", tex});
}

struct Scene {
    View view;
    std::vector<Model*> models;
};

Scene& TheScene() {
    static Scene* scene = [] {
        const uint8_t white[4] = {255, 255, 255, 255};
        MdlModel rock;
        rock.materials = {"stone"};
        for (int i = 0; i < 20; i++) {
            MdlSubObject s;
            s.name = "piece" + std::to_string(i);
            MdlPart p;
            const float size[3] = {0.4f, 0.4f, 0.4f}, at[3] = {(float)(i % 5) * 0.5f, (float)(i / 5) * 0.5f, 0};
            Mdl_AddBox(&p, size, at, white);
            s.parts = {p};
            rock.subObjects.push_back(s);
        }
        AddModel("Rock", rock);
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
        AddModel("Arm", arm);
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
        gFiles.push_back({"Bend.anm", anm});
        gFiles.push_back({"Bend.ang", ang});
        AddTexture("stone");
        AddTexture("skin");
        // The files on a disc of the benchmark's own, loaded into a main heap.
        const std::string& dir = TestFolder_Process().Path();
        std::vector<u8> archive;
        RkvBuildOptions options;
        Rkv_Build(gFiles, options, &archive, &error);
        Rkv_WriteFile(dir + "/Data_GC.rkv", archive);
        PlatformOptions platform;
        platform.discRoot = dir.c_str();
        TestPlatform_Restart(platform);
        void* lo = OSInitAlloc(OSGetArenaLo(), OSGetArenaHi(), 1);
        OSSetCurrentHeap(OSCreateHeap(lo, OSGetArenaHi()));
        QEHeap::InitModule();
        gMainHeap.Init(32 << 20, 128, "Main", nullptr);
        gMainHeap.Push();
        File_InitModule();
        FileSys_InitModule();
        FileSys_RegisterArchive("Data_GC.rkv", false);
        GXInit(nullptr, 0);
        GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
        gxtest::SetEngineVertexFormats();
        ModelModules_Start();
        Scene* s = new Scene;
        s->view.Init();
        s->view.SetCameraLookAt(QEVector(0, 8, -30), QEVector(0, 0, 10));
        s->view.SetProjection(1.4f, 0.5f, 120.0f);
        s->view.SetFogPlanes(20.0f, 90.0f);
        for (int i = 0; i < 100; i++) {
            Model* m = Model::Create("Rock");
            m->SetPosition(QEVector((f32)(i % 10) * 3.0f - 15.0f, 0, (f32)(i / 10) * 4.0f));
            s->models.push_back(m);
        }
        for (int i = 0; i < 60; i++) {
            Model* m = Model::Create("Arm", "Bend");
            m->SetPosition(QEVector((f32)(i % 10) * 3.0f - 14.0f, 1.5f, (f32)(i / 10) * 4.0f + 1.0f));
            m->GetAnimation()->Tween((f32)(i % 30), 1.0f);
            s->models.push_back(m);
        }
        return s;
    }();
    return *scene;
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
    Scene& s = TheScene();
    f64 engine = 0, frame = 0;
    for (auto _ : state) {
        f64 t0 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
        plat::GX_SetDiscardPrimitives(true);
        DrawFrame(s);
        plat::GX_SetDiscardPrimitives(false);
        f64 t1 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
        f64 p0 = Bench_CpuMs(CLOCK_PROCESS_CPUTIME_ID);
        DrawFrame(s);
        f64 p1 = Bench_CpuMs(CLOCK_PROCESS_CPUTIME_ID);
        engine += t1 - t0;
        frame += p1 - p0;
    }
    f64 n = (f64)state.iterations();
    state.counters["engine_ms"] = engine / n;
    state.counters["frame_ms"] = frame / n;
    state.counters["pipeline_ms"] = (frame - engine) / n;
    state.counters["sub_objects"] = 100 * 20 + 60 * 10;
}

} // namespace

BENCHMARK(BM_ModelScene)->Unit(benchmark::kMillisecond);
