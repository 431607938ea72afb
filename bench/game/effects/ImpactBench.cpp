// The impacts on the demo disc, headless:
// - BM_EightExplosions: eight full explosions at once (the demo's cloud,
//   ring and tendril models, every sub-object hidden so that model drawing
//   is stubbed and only the explosion's own work and its draw submission
//   are timed), each set off again as it ends; us_per_explosion is one
//   explosion's update and draw. Its counters give the heap and host bytes
//   600 more frames add (both should be 0).
// - BM_FourShockWaves: one shock-wave prop running four waves over a
//   swelling grid ground on the bench's own disc, each started
//   again as it ends, the hero on the ground among them; us a frame of its
//   update, rays_per_frame the ground rays cast, rims_on_ground the rims
//   the last frame put on the ground (20 above it).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>
#include <vector>

#include "bench/BenchDisc.h"
#include "bench/BenchTerrain.h"
#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/QEHeap.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/View.h"
#include "game/effects/impacts/Explosion.h"
#include "game/effects/impacts/ShockWave.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/services/GameGlobals.h"
#include "tools/anm/AnmWriter.h"
#include "tools/mdl/MdlWriter.h"

namespace {

int HeapUsed() {
    int heaps = 0, reserved = 0, used = 0, temp = 0, lost = 0;
    QEHeap::GetHeapStatistics(&heaps, &reserved, &used, &temp, &lost);
    return used + temp;
}

void Hide(Model* m) {
    if (!m) {
        return;
    }
    for (int i = 0; i < m->GetNmbrOfSubObjects(SUBOBJECT_MESH); i++) {
        m->EnableSubObject(SUBOBJECT_MESH, i, false, SUBOBJECT_FLAG_NO_DRAW);
    }
}

void BM_EightExplosions(benchmark::State& state) {
    BenchScene scene;
    if (!scene.StartOn(PlatformOptions())) {
        state.SkipWithError("no demo disc");
        return;
    }
    View view;
    view.Init();
    view.SetCameraLookAt(QEVector(0.0f, 400.0f, -1500.0f), QEVector(0.0f, 0.0f, 0.0f));
    view.SetProjection(1.0471976f, 10.0f, 100000.0f);
    view.Use();
    gUpdateTimeDelta = 1.0f / 60.0f;
    QERand_SetSeed(8);
    ExplosionDescriptor type{};
    type.Init();
    enum { COUNT = 8 };
    static Explosion pool[COUNT];
    for (Explosion& e : pool) {
        e = Explosion{};
        e.pDescriptor = &type;
        e.Init();
        e.LoadDone();
        if (!e.clouds[0].pModel || !e.pRing || !e.tendrils[0].pModel) {
            state.SkipWithError("no explosion models on the disc");
            return;
        }
        for (Explosion::Cloud& c : e.clouds) {
            Hide(c.pModel);
        }
        for (Explosion::Tendril& t : e.tendrils) {
            Hide(t.pModel);
        }
        Hide(e.pRing);
        e.Disable();
        e.pNextInstance = type.pFirstInstance;
        type.pFirstInstance = &e;
    }
    int frame = 0;
    auto Frame = [&]() {
        // One set off every 15 frames until all eight run; each again once
        // it is back in the pool.
        if (frame++ % 15 == 0 || type.pFirstInstance->IsDisabled()) {
            ExplosionInit r;
            r.Init(QEVector((float)(frame % 7) * 150.0f - 450.0f, 0.0f, 0.0f), nullptr, 0, false);
            r.flags = EXPLOSION_FULL_DETAIL;
            type.Spawn(&r);
        }
        for (Explosion& e : pool) {
            if (!e.IsDisabled()) {
                e.Update();
            }
        }
        for (Explosion& e : pool) {
            if (!e.IsDisabled()) {
                e.Draw();
            }
        }
        GXDrawDone();
        gb.gameTime += gUpdateTimeDelta;
    };
    for (int i = 0; i < 240; i++) {
        Frame();
    }
    for (auto _ : state) {
        Frame();
    }
    const int heapBefore = HeapUsed();
    const struct mallinfo2 before = mallinfo2();
    for (int i = 0; i < 600; i++) {
        Frame();
    }
    const struct mallinfo2 after = mallinfo2();
    int busy = 0;
    for (Explosion& e : pool) {
        busy += e.IsDisabled() ? 0 : 1;
    }
    state.counters["busy_explosions"] = (double)busy;
    state.counters["us_per_explosion"] =
        benchmark::Counter((double)state.iterations() * busy, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["heap_bytes_after_start"] = (double)(HeapUsed() - heapBefore);
    state.counters["host_bytes_after_start"] = (double)((long)after.uordblks - (long)before.uordblks);
    for (Explosion& e : pool) {
        e.Deinit();
    }
    type.Deinit();
    View::pCurrentView = nullptr;
}
BENCHMARK(BM_EightExplosions)->Unit(benchmark::kMicrosecond);

// The ground rays the waves cast.
int gRays = 0;

// The bench's own disc: a swelling grid ground 4000 wide, the dust wave (a
// root and four rim nodes at radius 500, each with a box) and a warp disc.
std::vector<RkvInputFile> WaveDisc() {
    std::vector<SoupTri> tris;
    BenchTerrain_AddGrid(&tris, 40, 100.0f);
    std::vector<RkvInputFile> files = {MakeFile("benchground_all.cgr", CgrBytes(tris, 100.0f))};
    MdlModel dust;
    dust.materials = {"white"};
    dust.nodeOrigins = {{0, 0, 0, 0}, {0, 0, -500, 0}, {500, 0, 0, 0}, {0, 0, 500, 0}, {-500, 0, 0, 0}};
    for (int i = 1; i <= 4; i++) {
        MdlSubObject rim;
        rim.name = "rim" + std::to_string(i);
        rim.node = i;
        MdlPart part;
        const float size[3] = {50, 40, 50};
        const float at[3] = {dust.nodeOrigins[i][0], 20, dust.nodeOrigins[i][2]};
        const uint8_t colour[4] = {200, 160, 120, 255};
        Mdl_AddBox(&part, size, at, colour);
        rim.parts = {part};
        dust.subObjects.push_back(rim);
    }
    std::vector<u8> mdl, mdg;
    std::string error;
    std::vector<AnmNode> nodes;
    std::vector<uint8_t> anm, ang;
    const char* const kNodes = "node Z_Root - 0 0 0\nkey 0 0 0 0 0 1 0 0\n"
                               "node Z_Rim_North Z_Root 0 0 -500\nkey 0 0 0 0 0 1 0 0\n"
                               "node Z_Rim_East Z_Root 500 0 0\nkey 0 0 0 0 0 1 0 0\n"
                               "node Z_Rim_South Z_Root 0 0 500\nkey 0 0 0 0 0 1 0 0\n"
                               "node Z_Rim_West Z_Root -500 0 0\nkey 0 0 0 0 0 1 0 0\n";
    MdlModel warp;
    warp.materials = {"white"};
    warp.subObjects = {dust.subObjects[0]};
    warp.subObjects[0].node = MdlSubObject{}.node;
    std::vector<u8> warpMdl, warpMdg;
    if (Mdl_Write(warp, &warpMdl, &warpMdg, &error)) {
        files.push_back(MakeFile("P0191_Warp.mdl", warpMdl));
        files.push_back(MakeFile("P0191_Warp.mdg", warpMdg));
    }
    if (Mdl_Write(dust, &mdl, &mdg, &error) && Anm_Parse(kNodes, &nodes, &error) &&
        Anm_Write(nodes, &anm, &ang, &error)) {
        files.push_back(MakeFile("P0182_Dustwave.mdl", mdl));
        files.push_back(MakeFile("P0182_Dustwave.mdg", mdg));
        files.push_back(MakeFile("P0182_Dustwave.anm", anm));
        files.push_back(MakeFile("P0182_Dustwave.ang", ang));
    }
    return files;
}

void BM_FourShockWaves(benchmark::State& state) {
    BenchScene scene;
    QECollisionManager ground;
    const bool bDisc = scene.Start(WaveDisc());
    scene.StartCollision();
    if (!bDisc || !scene.AddManager(&ground, "benchground")) {
        state.SkipWithError("no ground");
        return;
    }
    const QEVector3 at = QEVector(0.0f, BenchTerrain_Height(0.0f, 0.0f), 0.0f);
    gUpdateTimeDelta = 1.0f / 60.0f;
    HeroDouble hero;
    *hero.matrix.Translation3() = at + QEVector(300.0f, 0.0f, 0.0f);
    gb.pHeroInterface = &hero;
    PXPropDescriptor type{};
    type.Init();
    static ShockWave wave;
    wave = ShockWave{};
    wave.pDescriptor = &type;
    wave.Init();
    wave.LoadDone();
    if (!wave.slots[0].pModel || wave.slots[0].rimNodes[0] < 0) {
        state.SkipWithError("no dust wave on the disc");
        gb.pHeroInterface = nullptr;
        return;
    }
    auto Frame = [&]() {
        for (int i = 0; i < ShockWave::SLOTS; i++) {
            if (!wave.slots[i].bActive) {
                wave.Start(at, 100.0f + 200.0f * (float)i, 1500.0f, true, false, false, true);
            }
        }
        gRays += wave.count * ShockWave::RIM_NODES;
        wave.Update();
    };
    for (int i = 0; i < 120; i++) {
        Frame();
    }
    gRays = 0;
    for (auto _ : state) {
        Frame();
    }
    state.counters["rays_per_frame"] = (double)gRays / (double)state.iterations();
    int lifted = 0;
    for (const ShockWave::Slot& s : wave.slots) {
        for (int node : s.rimNodes) {
            lifted += s.bActive && s.pModel->GetNodeWorldPosition(node).y != at.y ? 1 : 0;
        }
    }
    state.counters["rims_on_ground"] = (double)lifted;
    wave.Deinit();
    type.Deinit();
    gb.pHeroInterface = nullptr;
}
BENCHMARK(BM_FourShockWaves)->Unit(benchmark::kMicrosecond);

} // namespace
