// BM_IceCrystalsOnMovingHosts: eight crystals of a pool of eight, each
// frozen onto a host that walks and turns every frame, so every update
// carries the crystal's six models with its host; us_per_crystal per
// update (Intro and Idle, respawned before their lifetime ends), and the
// bytes a run of spawns and frames after the timed ones left allocated
// (everything is made at load: 0). The cluster and the shard model are
// boxes with "f_" fragments on a disc of the benchmark's own.
//
// BM_SteamOfTwoCooledRocks: two hot rocks cooled by the mech's freezing
// punch, each with its own steam system (30 puffs every other frame while
// cold), cooled again as each warms up; us_per_frame of the two rocks and
// their steam, and steam_high_water: the most steam particles alive at
// once over 12 s (pool_chunks_high_water counts the particle pool's
// chunks of 24 they took), the figure the world's "maxParticles" must
// leave room for beside every other effect.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/BenchBytes.h"
#include "bench/BenchDisc.h"
#include "bench/game/BenchPropSettings.h"
#include "bench/game/BenchStandProp.h"
#include "engine/core/files/IniFixture.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "engine/core/System_GC.h"
#include "framework/physics/PXShatter.h"
#include "game/actors/CharacterMessages.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/flow/services/GameGlobals.h"
#include "game/traversal/ice/HotRock.h"
#include "game/traversal/ice/IceCrystal.h"
#include "tools/mdl/MdlWriter.h"

namespace {

const int kCrystals = 8;

MdlModel Cluster(float size) {
    MdlModel m;
    m.materials = {"white"};
    const uint8_t white[4] = {255, 255, 255, 255};
    for (const char* name : {"ice", "f_a", "f_b"}) {
        MdlSubObject s;
        s.name = name;
        MdlPart p;
        const float box[3] = {size, size, size}, at[3] = {0, 0, 0};
        Mdl_AddBox(&p, box, at, white);
        s.parts = {p};
        m.subObjects.push_back(s);
    }
    return m;
}

// A prop that carries a crystal: a matrix and nothing else.
using Host = BenchStandProp;

void BM_IceCrystalsOnMovingHosts(benchmark::State& state) {
    BenchScene disc;
    std::vector<RkvInputFile> files(4);
    std::string error;
    files[0].name = "IceCluster.mdl";
    files[1].name = "IceCluster.mdg";
    files[2].name = "Prop_0062_ice_03.mdl";
    files[3].name = "Prop_0062_ice_03.mdg";
    if (!Mdl_Write(Cluster(40), &files[0].data, &files[1].data, &error) ||
        !Mdl_Write(Cluster(10), &files[2].data, &files[3].data, &error) || !disc.Start(files)) {
        state.SkipWithError("the crystals' disc did not start");
        return;
    }
    PXShatter_Init();
    IceCrystalDescriptor type;
    type.Init();
    type.pModelName = "IceCluster";
    type.CreateGeometry();
    type.LoadDone();
    std::vector<IceCrystal*> pool;
    for (int i = 0; i < kCrystals; i++) {
        IceCrystal* c = new IceCrystal();
        c->pDescriptor = &type;
        c->Init();
        c->LoadDone();
        c->Disable();
        c->pNextInstance = type.pFirstInstance;
        type.pFirstInstance = c;
        pool.push_back(c);
    }
    std::vector<Host> hosts(kCrystals);
    const float savedDt = gUpdateTimeDelta;
    gUpdateTimeDelta = 1.0f / 60.0f;
    int frame = 0;
    auto Frame = [&] {
        // Respawned before the lifetime ends, so each stays on its host.
        if (frame % 300 == 0) {
            for (IceCrystal* c : pool) {
                c->Destroy();
            }
            for (int i = 0; i < kCrystals; i++) {
                type.Spawn(QEVector((float)i * 100.0f, 20.0f, 0.0f), QEVector(0.0f, 1.0f, 0.0f), &hosts[i], 6.0f);
            }
        }
        for (int i = 0; i < kCrystals; i++) {
            hosts[i].matrix.SetRotationYaw(0.01f * (float)(frame + i));
            hosts[i].matrix.SetTranslation(QEVector((float)i * 100.0f, 0.0f, (float)(frame % 500)));
        }
        for (IceCrystal* c : pool) {
            c->Update();
        }
        frame++;
    };
    for (auto _ : state) {
        Frame();
    }
    Bench_CountFrameBytes(state, 600, Frame);
    state.counters["us_per_crystal"] = benchmark::Counter((double)state.iterations() * kCrystals * 1e-6,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (IceCrystal* c : pool) {
        c->Deinit();
        delete c;
    }
    type.Deinit();
    PXShatter_Deinit();
    gUpdateTimeDelta = savedDt;
}
BENCHMARK(BM_IceCrystalsOnMovingHosts)->Unit(benchmark::kMicrosecond);

// Room enough that the steam never runs the pool dry: the high-water mark
// is what the rocks ask for, not what a pool lets them have.
const int kSteamPool = 24 * 400;

struct CooledRocks {
    BenchPropSettings settings;
    CompiledIni ini;
    HotRockDescriptor* type = nullptr;
    QEBaseParticleSystemDescriptor steamType;
    HotRock* rocks[2] = {};
    SteamPS steam[2];

    CooledRocks() {
        gUpdateTimeDelta = 1.0f / 60.0f;
        gb.gameTime = 0.0f;
        QEParticleSystem_InitModule(kSteamPool);
        steamType.Init();
        ini.Load("[HotRock]\n");
        type = (HotRockDescriptor*)PXPropExCreationRow<HotRockDescriptor, HotRock>::CreateDescriptor();
        type->Init();
        type->ParseGMSection(&ini.ini, ini.ini.GetFirstLine());
        type->CreateGeometry();
        type->LoadDone();
        for (int i = 0; i < 2; i++) {
            steam[i].pDescriptor = &steamType;
            steam[i].Init();
            steam[i].SimpleMessage(QEPROP_MSG_UPDATE_ON);
            HotRock* r = (HotRock*)PXPropExCreationRow<HotRockDescriptor, HotRock>::CreateProp(type);
            r->pDescriptor = type;
            r->Init();
            QEProp::loadInfo.pos = QEVector(400.0f * (float)i, 0.0f, 0.0f);
            r->CreateGeometry();
            r->LoadDone();
            r->pSteam = &steam[i]; // what the deferred request would have filled
            r->Resolve();
            r->Reset();
            rocks[i] = r;
        }
    }
    ~CooledRocks() {
        for (HotRock* r : rocks) {
            r->pSteam = nullptr;
            r->Deinit();
            r->~HotRock();
            ::operator delete((void*)r);
        }
        for (SteamPS& s : steam) {
            s.Deinit();
        }
        type->Deinit();
        delete type;
        QEParticleSystem_DeinitModule();
    }
    void Frame() {
        gb.gameTime += gUpdateTimeDelta;
        for (int i = 0; i < 2; i++) {
            HotRock* r = rocks[i];
            if (r->GetState() == HotRock::STATE_HOT || r->GetState() == HotRock::STATE_WARM_UP) {
                RadizuPunchMsg freeze;
                freeze.weaponType = HotRock::PUNCH_FREEZE;
                r->Message(&freeze);
            }
            r->Update();
            steam[i].Update();
        }
    }
    int Alive() const { return steam[0].particleCount + steam[1].particleCount; }
};

void BM_SteamOfTwoCooledRocks(benchmark::State& state) {
    CooledRocks scene;
    int most = 0, mostChunks = 0;
    for (int frame = 0; frame < 12 * 60; frame++) {
        scene.Frame();
        most = std::max(most, scene.Alive());
        mostChunks = std::max(mostChunks, gTotalNumChunks - QEParticleSystem_FreeChunkCount());
    }
    for (auto _ : state) {
        scene.Frame();
        benchmark::ClobberMemory();
    }
    state.counters["us_per_frame"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["steam_high_water"] = most;
    state.counters["pool_chunks_high_water"] = mostChunks;
}
BENCHMARK(BM_SteamOfTwoCooledRocks)->Unit(benchmark::kMicrosecond);

} // namespace
