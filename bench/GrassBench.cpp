// Grass near the camera at full density: a terrain grid of 32 x 32 cells
// (2,048 triangles) with a grass material, each triangle growing 3 clumps
// of 2 copies of a two-sub-object tuft plus a flower overlay, all within
// the high-detail radius.
//
// Each iteration draws the frame twice, as the model benchmark does: with
// the pipeline dropping what it is handed (the engine's own time: strip
// walking, vertex building, frames, push-away, batching), then for real up
// to draw done. Counters: blobs per frame, engine_ms, frame_ms and
// pipeline_ms (the difference).
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/BenchDisc.h"
#include "engine/core/files/File.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/ModelModules.h"
#include "engine/render/grass/QEGrass.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"
#include "platform/os.h"
#include "support/TestFolder.h"
#include "support/TexFiles.h"
#include "tools/ini/IniCompiler.h"
#include "tools/mdl/MdlWriter.h"
#include "tools/rkv/RkvWriter.h"

namespace {

u32 gBlobs = 0;

void CountBatch(QEGrassType*, const Model::Blob*, int count) { gBlobs += (u32)count; }

// The ground with its grass as the working chunk's, for one run.
struct Scene {
    BenchScene engine;
    View view;
    Model* ground;

    void Start();
    ~Scene() {
        QEGrass_pBatchTap = nullptr;
        QEGrass_LevelDeinit();
        QEResource::sWorkingChunkID = -1;
    }
};

void Scene::Start() {
    std::vector<RkvInputFile> files;
    auto add = [&](const char* name, const MdlModel& m) {
        std::vector<u8> mdl, mdg;
        std::string error;
        Mdl_Write(m, &mdl, &mdg, &error);
        files.push_back({std::string(name) + ".mdl", mdl});
        files.push_back({std::string(name) + ".mdg", mdg});
    };
    auto ini = [&](const char* name, const char* text) {
        std::vector<u8> image;
        std::string error;
        Ini_Compile(text, name, &image, &error);
        files.push_back({std::string(name) + ".bni", image});
    };
    const uint8_t green[4] = {90, 160, 70, 255};
    MdlModel turf;
    turf.materials = {"turf"};
    MdlSubObject g;
    g.name = "ground";
    MdlPart gp;
    const float at[3] = {0, 0, 0};
    Mdl_AddGrid(&gp, 32, 32, 0.5f, 0.2f, 0.6f, 4, at, green);
    g.parts = {gp};
    turf.subObjects = {g};
    add("Ground", turf);
    MdlModel tuft;
    tuft.materials = {"blade"};
    for (int i = 0; i < 2; i++) {
        MdlSubObject s;
        s.name = "blade" + std::to_string(i);
        MdlPart p;
        MdlVertex a, b, c;
        a.pos[0] = -0.05f, b.pos[0] = 0.05f, c.pos[1] = 0.8f - 0.3f * (float)i;
        p.strips = {{a, b, c}};
        s.parts = {p};
        tuft.subObjects.push_back(s);
    }
    add("Tuft", tuft);
    tuft.materials = {"petal"};
    add("Flower", tuft);
    files.push_back({"blade.tex", FlatTexture(4, 4, 200)});
    files.push_back({"petal.tex", FlatTexture(4, 4, 250)});
    ini("global.mad", "[turf]\neffect = grass meadow\n");
    ini("grass_types.ini", "[meadow]\nmodel = Tuft\noverlay = flowers\ndensity = 3\nclumpSize = 2\n"
                           "movement = 0.1\nhighDetailRadius = 1\nmaxVisibleRadius = 2\n"
                           "[flowers]\nmodel = Flower\nhighDetailRadius = 1\nmaxVisibleRadius = 2\n");
    engine.Start(files);
    QEResource::sWorkingChunkID = 1;
    ground = Model::Create("Ground");
    QEGrass_LevelInit();
    QEGrass_SetPushAwaySphere(QEVector(1, 0.5f, 1), 0);
    QEGrass_pushAwaySpheres[0].w = 2.0f;
    view.Init();
    view.SetCameraLookAt(QEVector(0, 6, -12), QEVector(0, 0, 0));
    view.SetProjection(1.2f, 0.5f, 100.0f);
    QEGrass_pBatchTap = CountBatch;
}

void DrawFrame(Scene& s) {
    s.view.Use();
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    gBlobs = 0;
    QEGrass_Update();
    s.ground->Draw();
    GXDrawDone();
}

void BM_GrassNearTheCamera(benchmark::State& state) {
    Scene s;
    s.Start();
    f64 engine = 0, frame = 0;
    for (auto _ : state) {
        Bench_TimeDraw([&] { DrawFrame(s); }, &engine, &frame);
    }
    f64 n = (f64)state.iterations();
    state.counters["blobs"] = gBlobs;
    state.counters["engine_ms"] = engine / n;
    state.counters["frame_ms"] = frame / n;
    state.counters["pipeline_ms"] = (frame - engine) / n;
}

} // namespace

BENCHMARK(BM_GrassNearTheCamera)->Unit(benchmark::kMillisecond);
