// BM_RopeBridgeFrame: four 2,000-unit bridges (35 planks each) beside the
// camera, so every one runs its rope at full detail (30 constraint passes a
// frame) and rebuilds its plank matrices; us_per_bridge per frame, and what
// a run of frames after the timed ones left allocated (the arrays are made
// once at load: 0). The planks are boxes with a collision sub-object on a
// disc of the benchmark's own; no collision manager runs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchBytes.h"
#include "bench/BenchDisc.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "engine/render/View.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/traversal/RopeBridge.h"
#include "tools/mdl/MdlWriter.h"

namespace {

const int kBridges = 4;

MdlModel Plank() {
    MdlModel m;
    m.materials = {"white"};
    const uint8_t white[4] = {255, 255, 255, 255};
    for (const char* name : {"plank", "C_Collide"}) {
        MdlSubObject s;
        s.name = name;
        MdlPart p;
        const float size[3] = {80, 4, 40}, at[3] = {0, 0, 0};
        Mdl_AddBox(&p, size, at, white);
        s.parts = {p};
        m.subObjects.push_back(s);
    }
    return m;
}

void BM_RopeBridgeFrame(benchmark::State& state) {
    BenchScene disc;
    std::vector<RkvInputFile> files(2);
    files[0].name = "Plank.mdl";
    files[1].name = "Plank.mdg";
    std::string error;
    if (!Mdl_Write(Plank(), &files[0].data, &files[1].data, &error) || !disc.Start(files)) {
        state.SkipWithError("the bridge's disc did not start");
        return;
    }
    RopeBridgeDescriptor type;
    type.Init();
    type.maxDrawDist = 5000.0f;
    std::vector<CompiledIni> placements(kBridges);
    std::vector<RopeBridge*> bridges;
    for (int b = 0; b < kBridges; b++) {
        char text[160];
        snprintf(text, sizeof text, "[bridge]\nplankModel = Plank\nwaypoints {\n  waypoint = %d 0 0\n"
                 "  waypoint = %d 0 2000\n}\n", b * 200, b * 200);
        placements[b].Load(text);
        RopeBridge* bridge = new RopeBridge();
        bridge->pDescriptor = &type;
        bridge->Init();
        for (QEIniLine* l = placements[b].ini.GetNextLine(placements[b].ini.GetFirstLine()); l;
             l = placements[b].ini.GetNextLine(l)) {
            bridge->LoadLine(l);
        }
        bridge->LoadDone();
        bridge->Reset();
        bridges.push_back(bridge);
    }
    View view;
    view.Init();
    view.cameraMatrix.SetTranslation(QEVector(300.0f, 0.0f, 1000.0f));
    View* savedView = gb.pView;
    gb.pView = &view;
    const float savedDt = gUpdateTimeDelta;
    gUpdateTimeDelta = 1.0f / 60.0f;
    int frame = 0;
    auto Frame = [&] {
        for (RopeBridge* bridge : bridges) {
            // A step on the bridge every few frames keeps the rope moving.
            if (frame % 8 == 0) {
                ApplyForceMsg push(QEVector(bridge->start.x + 20.0f, 0.0f, (float)(frame * 37 % 2000)),
                                   QEVector(0.0f, -400.0f, 0.0f));
                bridge->Message(&push);
            }
            bridge->Update();
        }
        frame++;
    };
    for (auto _ : state) {
        Frame();
    }
    Bench_CountFrameBytes(state, 120, Frame);
    state.counters["planks"] = bridges[0]->plankCount;
    state.counters["us_per_bridge"] = benchmark::Counter((double)state.iterations() * kBridges * 1e-6,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (RopeBridge* bridge : bridges) {
        bridge->Deinit();
        delete bridge;
    }
    type.Deinit();
    gUpdateTimeDelta = savedDt;
    gb.pView = savedView;
}
BENCHMARK(BM_RopeBridgeFrame)->Unit(benchmark::kMicrosecond);

} // namespace
