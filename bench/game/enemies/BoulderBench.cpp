// Ten boulders in flight from two pools over a terrain of 72 x 72 cells
// (one pool rolling down a five-point path, one dropping and hopping in
// shrinking hops), each frame every boulder's update with its ground
// sweep and shadow ray, the pools' releases and the shatter records of
// those that burst; and 20 blade traps cycling their blades. BM_Boulders
// reports microseconds per frame with the sweeps and rays per frame;
// BM_BladeTraps microseconds per frame of the 20 traps' updates.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchDisc.h"
#include "bench/game/BenchPropTypes.h"
#include "bench/BenchTerrain.h"
#include "bench/game/BenchCollisionQueries.h"
#include "engine/collision/CgrSoup.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "framework/physics/PXShatter.h"
#include "game/enemies/traps/BladeTrap.h"
#include "game/enemies/traps/Boulder.h"
#include "game/enemies/traps/TrapSpawnPool.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "tools/mdl/MdlWriter.h"

namespace {

constexpr int kPerPool = 5, kBlades = 20;

// A rock of radius 40 and four pieces, on the benchmark's disc.
std::vector<RkvInputFile> RockFiles() {
    MdlModel rock;
    rock.materials = {"stone"};
    const u8 grey[4] = {160, 160, 160, 255};
    auto Add = [&](const char* name, bool sphere, float x) {
        MdlSubObject s;
        s.name = name;
        MdlPart part;
        part.material = 0;
        const float at[3] = {x, 0.0f, 0.0f};
        if (sphere) {
            Mdl_AddSphere(&part, 40.0f, 8, 12, at, grey);
        } else {
            const float box[3] = {20.0f, 20.0f, 20.0f};
            Mdl_AddBox(&part, box, at, grey);
        }
        s.parts.push_back(part);
        rock.subObjects.push_back(s);
    };
    Add("M_Rock", true, 0.0f);
    Add("f_0", false, -20.0f);
    Add("f_1", false, 0.0f);
    Add("f_2", false, 20.0f);
    Add("f_3", false, 10.0f);
    std::vector<u8> mdl, mdg;
    std::string error;
    Mdl_Write(rock, &mdl, &mdg, &error);
    std::vector<SoupTri> tris;
    // 72 cells of 40 units give a side of 2,880, more than the 2,400 units the waypoints below
    // cover in x.
    BenchTerrain_AddGrid(&tris, 72, 40.0f);
    return {MakeFile("benchrock.mdl", mdl), MakeFile("benchrock.mdg", mdg),
            MakeFile("benchground_all.cgr", CgrBytes(tris, 100.0f))};
}

// Owns what one run needs. The scene is declared first and so destroyed last, after the manager
// and the pools. The boulders are raw pointers that belong to this struct, not to the pools that
// list them. Since gb is given the addresses of hero and attacks, a started Field must not move.
struct Field {
    BenchScene scene;
    QECollisionManager manager;
    HeroDouble hero;
    AttackManager attacks;
    BoulderDescriptor* rockType = nullptr;
    TrapSpawnPoolDescriptor rolling, hopping;
    std::vector<std::unique_ptr<TrapSpawnPool>> pools;
    std::vector<Boulder*> boulders;

    // The order matters: the disc has to be up before the manager loads the ground from it, and
    // rockType has to exist before Pool, which places boulders of that type. Returns false when
    // the files, the ground or the rock's model did not load.
    bool Start() {
        if (!scene.Start(RockFiles())) {
            return false;
        }
        scene.StartCollision();
        if (!scene.AddManager(&manager, "benchground")) {
            return false;
        }
        PXShatter_Init();
        gUpdateTimeDelta = 1.0f / 30.0f;
        gb.gameTime = 0.0f;
        gb.SetHero(&hero);
        hero.matrix.SetTranslation(QEVector(0.0f, 0.0f, 5000.0f)); // out of their way
        attacks.Init();
        gb.pAttackManager = &attacks;
        rockType = BenchProp_Type<BoulderDescriptor, Boulder>("Model = benchrock\nlife = 0.5\n");
        Pool(&rolling, "bRoll = true\n",
             "spawnTime = 0.5\ntimeComplete = 4\nwaypoints {\n waypoint = -1200 0 -600\n waypoint = -600 0 -300\n"
             " waypoint = 0 0 0\n waypoint = 600 0 300\n waypoint = 1200 0 600\n}\n");
        // The drop point lies 600 above the first waypoint. This path mirrors the rolling one in
        // z, so the two cross at the origin.
        Pool(&hopping, "",
             "spawnTime = 0.5\nbounceHeight = 120\nbounceLength = 400\nbounceTime = 0.8\nbounceDropOff = 10\n"
             "dropPos = -1200 600 600\nwaypoints {\n waypoint = -1200 0 600\n waypoint = 0 0 0\n"
             " waypoint = 1200 0 -600\n}\n");
        return rockType->pModel != nullptr;
    }
    // Builds one pool from two texts: type goes to the descriptor, lines to the placed pool. The
    // pool holds d by pointer, so d must outlive it; both callers pass members of Field.
    void Pool(TrapSpawnPoolDescriptor* d, const std::string& type, const std::string& lines) {
        CompiledIni ini;
        ini.Load("[pool]\npropName = rock\n" + type);
        d->Init();
        d->ParseGMSection(&ini.ini, ini->GetFirstLine());
        CompiledIni place;
        place.Load("[p] {\nnumberInPool = " + std::to_string(kPerPool) + "\n" + lines + "}\n");
        pools.push_back(std::make_unique<TrapSpawnPool>());
        TrapSpawnPool* p = pools.back().get();
        p->pDescriptor = d;
        p->Init();
        for (QEIniLine* l = place->GetSubLine(place->GetFirstLine()); l; l = place->GetNextLine(l)) {
            p->LoadLine(l);
        }
        p->LoadDone();
        for (int i = 0; i < kPerPool; i++) {
            // The slots are filled by hand with as many boulders as the numberInPool line asked
            // for, 5, and before Resolve, so that it runs on a full pool.
            boulders.push_back(BenchProp_Place<BoulderDescriptor, Boulder>(rockType, ""));
            p->pool[i] = boulders.back();
        }
        p->Resolve();
    }
    // The pools go first, so a boulder released in this frame also gets its first update in it.
    // Disabled boulders cost no more than the test. The shatter records are stepped last, after
    // the updates in which a boulder can burst.
    void Frame() {
        gb.gameTime += gUpdateTimeDelta;
        for (auto& p : pools) {
            p->Update();
        }
        for (Boulder* b : boulders) {
            if (!b->IsDisabled()) {
                b->Update();
            }
        }
        PXShatter_Update();
    }
    int InFlight() const {
        int n = 0;
        for (Boulder* b : boulders) {
            n += !b->IsDisabled();
        }
        return n;
    }
    ~Field() {
        // Emptying the slots before Deinit makes the pools let go of boulders they do not own; the
        // next loop then frees each one once. The type follows, because the boulders were placed
        // from it.
        for (auto& p : pools) {
            for (int i = 0; i < p->numberInPool; i++) {
                p->pool[i] = nullptr;
            }
            p->Deinit();
        }
        for (Boulder* b : boulders) {
            BenchProp_Free(b);
        }
        if (rockType) {
            rockType->Deinit();
            delete rockType;
        }
        PXShatter_Deinit();
        gb.pAttackManager = nullptr;
        gb.SetHero(nullptr);
    }
};

void BM_Boulders(benchmark::State& state) {
    Field field;
    if (!field.Start()) {
        state.SkipWithError("the field did not load");
        return;
    }
    // Until all ten are out.
    for (int i = 0; i < 30 * 6 && field.InFlight() < 2 * kPerPool; i++) {
        field.Frame();
    }
    // These are running totals, so their values after the warm-up are subtracted at the end. The
    // warm-up stops after 30 * 6 = 180 frames, 6 s of game time, even if fewer than ten boulders
    // are out by then; the boulders counter shows the real average.
    const u64 rays = BenchCollision_Rays(), sweeps = BenchCollision_Sweeps();
    s64 frames = 0, flying = 0;
    for (auto _ : state) {
        field.Frame();
        frames++;
        // Summed frame by frame because the number out can change during the run: a sum of 2,850
        // over 300 frames reports 9.5 boulders.
        flying += field.InFlight();
    }
    state.counters["sweeps/frame"] = (double)(BenchCollision_Sweeps() - sweeps) / (double)frames;
    state.counters["rays/frame"] = (double)(BenchCollision_Rays() - rays) / (double)frames;
    state.counters["boulders"] = (double)flying / (double)frames;
}
BENCHMARK(BM_Boulders)->Unit(benchmark::kMicrosecond);

void BM_BladeTraps(benchmark::State& state) {
    gUpdateTimeDelta = 1.0f / 30.0f;
    gb.gameTime = 0.0f;
    BladeTrapDescriptor* type = BenchProp_Type<BladeTrapDescriptor, BladeTrap>("");
    std::vector<BladeTrap*> traps;
    std::vector<std::unique_ptr<Matrix>> matrices;
    for (int i = 0; i < kBlades; i++) {
        // 3 + i % 5 stays a single digit, so the text reads 0.3 to 0.7: trap 7 gets 3 + 2, or 0.5.
        // That spreads the 20 traps over five different cycles, four traps to each.
        BladeTrap* t = BenchProp_Place<BladeTrapDescriptor, BladeTrap>(
            type, "extendedTime = 0.5\nretractedTime = 0." + std::to_string(3 + i % 5) + "\nbSpawnDust = true\n");
        // Each trap is given a raw pointer to its matrix; allocating the matrices one by one keeps
        // those addresses fixed while the vector grows.
        matrices.push_back(std::make_unique<Matrix>());
        matrices.back()->SetIdentity();
        matrices.back()->SetTranslation(QEVector(100.0f * (float)i, 0.0f, 0.0f));
        t->pLocalToWorld = matrices.back().get();
        traps.push_back(t);
    }
    for (auto _ : state) {
        gb.gameTime += gUpdateTimeDelta;
        for (BladeTrap* t : traps) {
            t->Update();
        }
    }
    // The traps are freed before their type, and the matrices they point to last until the
    // function returns.
    for (BladeTrap* t : traps) {
        BenchProp_Free(t);
    }
    type->Deinit();
    delete type;
}
BENCHMARK(BM_BladeTraps)->Unit(benchmark::kMicrosecond);

} // namespace
