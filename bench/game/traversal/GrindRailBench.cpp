// BM_GrindRailBuild: a rail of 1,000 waypoints 100 apart (a gentle wave
// along X, about 100,000 units) built as a level load builds it: the
// spline, the tube with its ground-colour rays, posts every 200 from a post
// model and about 1,000 capsules; ms_per_rail. Each build gets a collision
// manager of its own (capsules live until their manager goes), set up and
// ended outside the timing. The cap model is left out (no "P1114_EndCap").
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/BenchDisc.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "game/traversal/GrindRail.h"
#include "tools/mdl/MdlWriter.h"

namespace {

const int kNodes = 1000;

MdlModel Post() {
    MdlModel m;
    m.materials = {"white"};
    MdlSubObject s;
    s.name = "c_collide";
    MdlPart p;
    const float size[3] = {8, 300, 8}, at[3] = {0, 150, 0};
    const uint8_t white[4] = {255, 255, 255, 255};
    Mdl_AddBox(&p, size, at, white);
    s.parts = {p};
    m.subObjects = {s};
    return m;
}

std::string RailText() {
    std::string s = "[rail]\nradius = 6\npostModel = Post\nwaypoints {\n";
    for (int i = 0; i < kNodes; i++) {
        char line[96];
        snprintf(line, sizeof line, "  waypoint = %d %g %g\n", i * 100, 500.0f + 40.0f * std::sin(i * 0.1f),
                 60.0f * std::cos(i * 0.07f));
        s += line;
    }
    return s + "}\n";
}

void BM_GrindRailBuild(benchmark::State& state) {
    std::vector<u8> mdl, mdg;
    std::string error;
    BenchScene disc;
    std::vector<RkvInputFile> files(2);
    files[0].name = "Post.mdl";
    files[1].name = "Post.mdg";
    if (!Mdl_Write(Post(), &files[0].data, &files[1].data, &error) || !disc.Start(files)) {
        state.SkipWithError("the rail's disc did not start");
        return;
    }
    disc.StartCollision();
    CompiledIni placement;
    placement.Load(RailText());
    GrindRailDescriptor type;
    type.Init();
    type.maxDrawDist = 5000.0f;
    QEDistanceLevelChunk chunk;
    QELevelChunk* savedChunk = gQE.pWorkingChunk;
    gQE.pWorkingChunk = &chunk;
    int capsules = 0, posts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QECollisionManager manager;
        manager.Init(QEVector(-1000, -1000, -1000), QEVector(kNodes * 100.0f + 1000.0f, 3000, 1000), 0, nullptr);
        chunk.pCollisionManager = &manager;
        GrindRail* rail = new GrindRail();
        rail->pDescriptor = &type;
        state.ResumeTiming();
        rail->Init();
        for (QEIniLine* l = placement.ini.GetNextLine(placement.ini.GetFirstLine()); l;
             l = placement.ini.GetNextLine(l)) {
            rail->LoadLine(l);
        }
        rail->LoadDone();
        state.PauseTiming();
        capsules = rail->numCapsules;
        posts = rail->postPositions.count;
        rail->Deinit();
        delete rail;
        chunk.pCollisionManager = nullptr;
        manager.Deinit();
        state.ResumeTiming();
    }
    gQE.pWorkingChunk = savedChunk;
    type.Deinit();
    state.counters["ms_per_rail"] =
        benchmark::Counter((double)state.iterations() * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["capsules"] = capsules;
    state.counters["posts"] = posts;
}
// The main heap takes no block back, so the builds are counted: each keeps
// about half a megabyte until the program ends.
BENCHMARK(BM_GrindRailBuild)->Iterations(8)->Unit(benchmark::kMillisecond);

} // namespace
