// 100 projectiles in flight over a 72 x 72 grid terrain (cells of 40
// units, a gentle swell) written as a collision file onto the benchmark's
// own disc: each is lobbed from 300 units up at a point 400 units away and
// bounces on the terrain; one that lands for good is fired again. Every
// frame each runs its collision-object move, the hero capsule test (the
// hero stands off to one side) and its drop-shadow step.
//
// BM_ProjectileUpdate: one iteration is a frame of every projectile's
// update; us_per_update is per projectile, landings/s the flights that
// ended on the terrain per projectile and simulated second.
#include <benchmark/benchmark.h>

#include <new>
#include <string>
#include <vector>

#include "bench/BenchDisc.h"
#include "bench/BenchTerrain.h"
#include "bench/game/BenchPropSettings.h"
#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "framework/PXProp.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/hits/Projectile.h"

namespace {

constexpr int GRID = 72, COUNT = 100;
const float kCell = 40.0f;

class StandingHero : public HeroDouble {
public:
    StandingHero() { *matrix.Translation3() = QEVector(0.0f, 0.0f, 5000.0f); }
    float GetCollideRadius() override { return 40.0f; }
};

// The terrain and the projectile type on the benchmark's disc, for one
// run.
struct World {
    BenchScene scene;
    QECollisionManager manager;
    CompiledIni type;
    BenchPropSettings props;
    ProjectileDescriptor* pType = nullptr;
    StandingHero hero;

    bool Start();
    ~World() {
        if (pType) {
            pType->Deinit();
            delete pType;
        }
    }
};

bool World::Start() {
    std::vector<SoupTri> tris;
    BenchTerrain_AddGrid(&tris, GRID, kCell);
    const bool bDisc = scene.Start({MakeFile("benchrocks_all.cgr", CgrBytes(tris, 100.0f))});
    scene.StartCollision();
    const bool bGround = scene.AddManager(&manager, "benchrocks");
    type.Load("[rock]\ncollideRadius = 10\nbounceReductionFactor = 0.8\n");
    ProjectileDescriptor* d = (ProjectileDescriptor*)Projectile_CreateDescriptor();
    d->Init();
    d->ParseGMSection(&type.ini, type.ini.GetFirstLine());
    d->CreateGeometry();
    d->LoadDone();
    d->Resolve();
    pType = d;
    return bDisc && bGround;
}

QEVector3 Start(int i) {
    const float x = -600.0f + 120.0f * (float)(i % 10), z = -600.0f + 120.0f * (float)(i / 10);
    return QEVector(x, BenchTerrain_Height(x, z) + 300.0f, z);
}

void Fire(Projectile* p, int i) {
    const QEVector3 from = Start(i);
    p->StartFireAtTarget(from, from + QEVector(400.0f, -300.0f, 0.0f), true);
}

void BM_ProjectileUpdate(benchmark::State& state) {
    World w;
    if (!w.Start()) {
        state.SkipWithError("no world");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    gb.SetHero(&w.hero);
    std::vector<Projectile*> rocks;
    for (int i = 0; i < COUNT; i++) {
        Projectile* p = new (::operator new(sizeof(Projectile), __FILE__, __LINE__)) Projectile();
        p->pDescriptor = w.pType;
        p->Init();
        p->CreateGeometry();
        p->LoadDone();
        p->Resolve();
        p->Reset();
        Fire(p, i);
        rocks.push_back(p);
    }
    long landings = 0;
    for (auto _ : state) {
        gb.gameTime += gUpdateTimeDelta;
        for (int i = 0; i < COUNT; i++) {
            rocks[i]->Update();
            if (rocks[i]->state != PROJECTILE_FIRE) {
                Fire(rocks[i], i);
                landings++;
            }
        }
        benchmark::ClobberMemory();
    }
    state.counters["us_per_update"] = benchmark::Counter((double)state.iterations() * COUNT * 1e-6,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Flights ended (landed for good) per projectile and simulated second:
    // the rocks do meet the terrain.
    state.counters["landings/s"] =
        (double)landings / ((double)state.iterations() * COUNT * (double)gUpdateTimeDelta);
    for (Projectile* p : rocks) {
        p->Deinit();
        p->~Projectile();
        ::operator delete((void*)p);
    }
    gb.SetHero(nullptr);
}
BENCHMARK(BM_ProjectileUpdate)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
