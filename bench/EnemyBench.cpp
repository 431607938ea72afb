// 64 enemies of four types on a 64 x 64 grid terrain (cells of 20 units)
// with the hero's attack target circling among them: each frame the four
// types tick their time-share counters, the target refreshes its entry in
// the attack manager, and every enemy runs its update (the attack
// manager's offer, movement, the critters' notice, the head sphere) and
// asks for a time-shared sight of the target as a species does. Reports
// us per enemy per frame, sight rays cast per frame (about 64 / 5) and
// the bytes the frames leave allocated (none).
//
// BM_EnemyBroadcast: 100 enemies of one type on the terrain within reach
// of one explosion and of one death broadcast through the "EnemyList" per
// iteration; reports us per delivered message, and how many opals the
// spawner starts in a frame of a death's burst (at most five).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "BenchBytes.h"
#include "BenchDisc.h"
#include "bench/BenchTerrain.h"
#include "engine/collision/CgrSoup.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "framework/PXProp.h"
#include "game/enemies/base/Enemies.h"
#include "game/enemies/base/Enemy.h"
#include "game/enemies/base/EnemyMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/pickups/CollectableSpawner.h"
#include "game/props/base/PropMessages.h"

namespace {

constexpr int GRID = 64, TYPES = 4, PER_TYPE = 16, ENEMIES = TYPES * PER_TYPE, MAX_ENEMIES = 100;
const float kCell = 20.0f;

typedef PXPropExCreationRow<EnemyDescriptor, Enemy> EnemyRow;

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

class Target : public QEProp {
public:
    Target() {
        pDescriptor = nullptr;
        pModel = nullptr;
        flags = 0;
        id = 0;
        chunkIndex = -1;
        groupMask = 0;
    }
};

struct Camp {
    BenchScene scene;
    QECollisionManager manager;
    CompiledIni inis[TYPES];
    EnemyDescriptor* types[TYPES] = {};
    Enemy* enemies[MAX_ENEMIES] = {};
    int count = ENEMIES;
    Target target;
    Matrix targetMatrix;

    // count enemies of types types (those after the first with the extra
    // lines too), 8 (or, past 64, 10) to a row.
    bool Start(int n = ENEMIES, int numTypes = TYPES, const std::string& extra = "") {
        count = n;
        std::vector<SoupTri> tris;
        BenchTerrain_AddGrid(&tris, GRID, kCell);
        const bool bDisc = scene.Start({MakeFile("benchcamp_all.cgr", CgrBytes(tris, 100.0f))});
        scene.StartCollision();
        if (!scene.AddManager(&manager, "benchcamp") || !bDisc) {
            return false;
        }
        static f32 minAlpha = 0.3f;
        PXPropModuleInfo info = {512, &minAlpha, nullptr, 1, 1};
        PXProp_InitModule(&info);
        Enemies_Install();
        gAttackManager.Init();
        gUpdateTimeDelta = 1.0f / 60.0f;
        targetMatrix.SetIdentity();
        target.pLocalToWorld = &targetMatrix;
        gAttackManager.AddAttackObject(&target, 2, ATTACK_AREA_POINT, nullptr, 0);
        for (int t = 0; t < numTypes; t++) {
            inis[t].Load("[type" + std::to_string(t) + "]\nalertRange = " + std::to_string(400 + 200 * t) +
                         "\nTimeShareFrequency = 5\nbUseCharOffsetCentre = true\n" + extra);
            EnemyDescriptor* d = (EnemyDescriptor*)EnemyRow::CreateDescriptor();
            d->Init();
            d->ParseGMSection(&inis[t].ini, inis[t].ini.GetFirstLine());
            d->CreateGeometry();
            d->LoadDone();
            d->Resolve();
            types[t] = d;
        }
        const int row = count > ENEMIES ? 10 : 8;
        const float step = count > ENEMIES ? 90.0f : 120.0f;
        for (int i = 0; i < count; i++) {
            EnemyDescriptor* d = types[i % numTypes];
            Enemy* e = (Enemy*)EnemyRow::CreateProp(d);
            e->pDescriptor = d;
            e->Init();
            const float x = -480.0f + step * (float)(i % row), z = -480.0f + step * (float)(i / row);
            e->SetStartPosAndRot(V(x, BenchTerrain_Height(x, z) + 5.0f, z), V(0, 0.3f * (float)i, 0));
            e->CreateGeometry();
            e->LoadDone();
            e->Resolve();
            e->OnPropSwapIn();
            e->Reset();
            enemies[i] = e;
        }
        return true;
    }
    void Stop() {
        for (Enemy*& e : enemies) {
            if (e) {
                e->Deinit();
                e->~Enemy();
                ::operator delete((void*)e);
                e = nullptr;
            }
        }
        for (EnemyDescriptor*& d : types) {
            if (d) {
                d->Deinit();
                delete d;
                d = nullptr;
            }
        }
        gAttackManager.Init();
    }
    // One frame; returns the sight rays it cast.
    int Frame(int frame) {
        const float a = 0.01f * (float)frame;
        const QEVector3 at = V(400.0f * std::sin(a), 0.0f, 400.0f * std::cos(2.0f * a));
        targetMatrix.SetTranslation(V(at.x, BenchTerrain_Height(at.x, at.z), at.z));
        gAttackManager.UpdateAttackInfo(&target, *targetMatrix.Translation3(), 40.0f, false, V(1, 0, 0), nullptr,
                                        true, false, false, true, true);
        int rays = 0;
        for (EnemyDescriptor* d : types) {
            d->Update();
        }
        for (int i = 0; i < count; i++) {
            Enemy* e = enemies[i];
            rays += e->GetDescriptor()->IsTimeShareTurn(e->timeShareSlot) ? 1 : 0;
            e->IsThisVisible(*targetMatrix.Translation3() + V(0, 50, 0), false, true);
            e->Update();
        }
        return rays;
    }
};

void BM_EnemyFrame(benchmark::State& state) {
    Camp camp;
    if (!camp.Start()) {
        state.SkipWithError("no world");
        camp.Stop();
        return;
    }
    int frame = 0;
    long rays = 0;
    for (auto _ : state) {
        rays += camp.Frame(frame++);
    }
    state.counters["us/enemy/frame"] = benchmark::Counter((double)ENEMIES * (double)state.iterations() * 1e-6,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rays/frame"] = (double)rays / (double)state.iterations();
    Bench_CountFrameBytes(state, 60, [&] { camp.Frame(frame++); });
    camp.Stop();
}
BENCHMARK(BM_EnemyFrame)->Unit(benchmark::kMicrosecond);

void BM_EnemyBroadcast(benchmark::State& state) {
    Camp camp;
    // Immortal and without damage: every explosion flinches, none kills.
    if (!camp.Start(MAX_ENEMIES, 1, "bImmortal = true\nexplodeDamage = 0\n")) {
        state.SkipWithError("no world");
        camp.Stop();
        return;
    }
    EnemyDescriptor* d = camp.types[0];
    d->searchMask |= PROP_Enemy | PROP_ExplodeMsg;
    for (int i = MAX_ENEMIES - 1; i >= 0; i--) {
        camp.enemies[i]->pNextInstance = d->pFirstInstance;
        d->pFirstInstance = camp.enemies[i];
    }
    gb.enemyList.Init("EnemyList", 4);
    gb.enemyList.Add(d);
    const QEVector3 centre = V(0, 0, 0);
    for (auto _ : state) {
        ExplodeMsg explode;
        explode.pExploding = &camp.target;
        gb.enemyList.SendMessage(&explode, PROP_ExplodeMsg, centre, 1000.0f);
        JustDiedMessage died;
        died.Init(centre, nullptr);
        gb.enemyList.SendMessage(&died, PROP_Enemy, centre, 1000.0f);
    }
    state.counters["us/message"] = benchmark::Counter(2.0 * MAX_ENEMIES * (double)state.iterations() * 1e-6,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // A death's burst of twelve opals: the spawner starts five a frame.
    CollectableSpawner spawner;
    spawner.pDescriptor = nullptr;
    spawner.Init();
    spawner.flags = PROPFLAG_UPDATING;
    spawner.Spawn(centre, 12, 100.0f, -1, nullptr);
    const int queued = spawner.GetQueued();
    spawner.Update();
    state.counters["opals started/frame"] = (double)(queued - spawner.GetQueued());
    spawner.Deinit();
    gb.enemyList.Deinit();
    d->pFirstInstance = nullptr;
    camp.Stop();
}
BENCHMARK(BM_EnemyBroadcast)->Unit(benchmark::kMicrosecond);

} // namespace
