// 50 running level objectives (counting, each sent an increment and a
// decrement a frame) and 10 enemy spawners of three points and three
// enemies each over a floor of 8,000 x 8,000 units, every point blocked by
// the floor (an enemy's sphere reaches below it), so that each spawner
// tests a sphere every frame and never places anyone: one frame of all of
// them. Reported: us_per_frame and the spawn points' sphere_tests_per_frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchDisc.h"
#include "bench/BenchFloor.h"
#include "bench/game/BenchPropSettings.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "framework/PXPropEx.h"
#include "game/actors/Character.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/mission/EnemySpawner.h"
#include "game/props/mission/LevelObjective.h"

namespace {

// Builds a scene once, then times repeated calls of its Frame. Start brings up the collision world
// first, then the prop resolver, the types and the props, because each stage uses the one before.
// Frame messages and updates the objectives, updates the spawners and their points, and then moves
// the game clock on. The scene writes to process-wide state (the clock, the random seed, the
// resolver, the spawner statics), and its destructor takes the props down before their types and
// the resolver.
typedef PXPropExCreationRow<CharacterDescriptor, Character> EnemyRow;

// Wraps the given lines in a section, then feeds that section's sub-lines to a new prop one at a
// time, as a level file would. The descriptor is set before Init and the id before
// PropResolver_Add, so the resolver is handed a prop that already carries its id. The caller owns
// the result and still has to call Resolve and Reset.
template <class P> P* Placed(QEPropDescriptor* type, int id, const std::string& lines) {
    CompiledIni ini("[p] {\n" + lines + "}\n");
    P* p = new P;
    p->pDescriptor = type;
    p->Init();
    p->id = id;
    for (QEIniLine* l = ini->GetSubLine(ini->GetFirstLine()); l; l = ini->GetNextLine(l)) {
        p->LoadLine(l);
    }
    p->LoadDone();
    QESceneManager::PropResolver_Add(p, "bench");
    return p;
}

struct ObjectiveScene {
    static constexpr int kObjectives = 50, kSpawners = 10, kPoints = 3;
    BenchScene engine;
    BenchPropSettings settings;
    QECollisionManager manager;
    QEPropDescriptor plain;
    CharacterDescriptor* enemyType = nullptr;
    CompiledIni kind;
    std::vector<LevelObjective*> objectives;
    std::vector<EnemySpawner*> spawners;
    std::vector<SpawnPoint*> points;
    std::vector<Character*> enemies;

    // Does not stop when the disc or the floor fails: it builds everything and reports the failure
    // only in its result, so the destructor has the same things to take down either way.
    bool Start() {
        std::vector<RkvInputFile> files;
        files.push_back({"floor_all.cgr", Bench_FloorCgr(8, 1000.0f, -4000.0f, 500.0f)});
        const bool bDisc = engine.Start(files);
        engine.StartCollision();
        const bool bFloor = engine.AddManager(&manager, "floor");
        gUpdateTimeDelta = 1.0f / 60.0f;
        gb.gameTime = 0.0f;
        // A fixed seed gives every run the same random sequence, which keeps timings comparable.
        QERand_SetSeed(5);
        QESceneManager::PropResolver_Init();
        plain.name = nullptr;
        plain.Init();
        kind.Load("[grunt]\ncharaColRadius = 40\ncharaColOffsetY = -2\n");
        enemyType = (CharacterDescriptor*)EnemyRow::CreateDescriptor();
        enemyType->Init();
        enemyType->ParseGMSection(&kind.ini, kind.ini.GetFirstLine());
        enemyType->CreateGeometry();
        enemyType->LoadDone();
        for (int i = 0; i < kObjectives; i++) {
            // Ids run 1 to 50 here, 100 to 109 for spawners and 200 to 229 for points, so no two
            // props share one. The goal of 1,000,000 is far out of reach, as the count goes up one
            // and down one each frame; the objectives therefore keep running.
            LevelObjective* o = Placed<LevelObjective>(&plain, 1 + i, "typeFlags = 4\ncountGoal = 1000000\n");
            o->Resolve();
            o->Reset();
            o->SimpleMessage(LevelObjective::MSG_OBJECTIVE_ACTIVATE);
            objectives.push_back(o);
        }
        for (int s = 0; s < kSpawners; s++) {
            const int id = 100 + s;
            EnemySpawner* spawner =
                Placed<EnemySpawner>(&plain, id, "maxSpawnPoints = 3\nmaxSpawnItems = 3\nmaxActive = 3\nspawnDelay = 0.01\n");
            spawners.push_back(spawner);
            for (int k = 0; k < kPoints; k++) {
                // The spawner is registered before its points are made, since each point names it
                // by id and is resolved straight away. For s = 9 and k = 2 the point has id 200 +
                // 27 + 2 = 229 and stands at x 2400, z 800, still over the floor, whose edges lie
                // 4,000 from the centre.
                SpawnPoint* p = Placed<SpawnPoint>(&plain, 200 + s * kPoints + k,
                                                   "spawnerID = " + std::to_string(id) + "\nbCheckCameraAngle = false\n" +
                                                       "pos = " + std::to_string(-3000.0f + 600.0f * s) + " 0 " +
                                                       std::to_string(-1000.0f + 900.0f * k) + "\n");
                p->Resolve();
                points.push_back(p);
                Character* c = (Character*)EnemyRow::CreateProp(enemyType);
                c->pDescriptor = enemyType;
                c->Init();
                c->LoadDone();
                c->Resolve();
                c->Reset();
                // Each enemy is reset first and then deactivated, so the spawner is given an
                // inactive one. The spawner's own Reset comes after the loop, when its three
                // points and three enemies exist.
                c->Deactivate();
                spawner->AddSpawnItem(c);
                enemies.push_back(c);
            }
            spawner->Reset();
        }
        return bDisc && bFloor;
    }
    void Frame() {
        for (LevelObjective* o : objectives) {
            o->SimpleMessage(LevelObjective::MSG_OBJECTIVE_INCREMENT);
            o->SimpleMessage(LevelObjective::MSG_OBJECTIVE_DECREMENT);
            o->Update();
        }
        for (EnemySpawner* s : spawners) {
            s->Update();
        }
        for (SpawnPoint* p : points) {
            p->Update();
        }
        // The clock moves after the updates, so the first frame runs at time 0.
        gb.gameTime += gUpdateTimeDelta;
    }
    template <class P> static void Free(std::vector<P*>* list) {
        for (P* p : *list) {
            p->Deinit();
            delete p;
        }
        list->clear();
    }
    // Points go before the spawners they name, and spawners before the enemies they were given.
    // The enemy type follows the last enemy, because each enemy's pDescriptor points at it.
    ~ObjectiveScene() {
        Free(&objectives);
        Free(&points);
        Free(&spawners);
        for (Character* c : enemies) {
            c->Deinit();
            // Running the destructor by hand and calling the global operator delete bypasses any
            // operator delete the class may have, unlike the plain delete in Free.
            c->~Character();
            ::operator delete((void*)c);
        }
        if (enemyType) {
            enemyType->Deinit();
            delete enemyType;
        }
        plain.Deinit();
        QESceneManager::PropResolver_Deinit();
        EnemySpawner::ClearStatics();
    }
};

void BM_ObjectivesAndBlockedSpawners(benchmark::State& state) {
    ObjectiveScene scene;
    if (!scene.Start()) {
        state.SkipWithError("the floor's disc did not start");
        return;
    }
    // One frame runs untimed, so first-frame work stays out of the result. The test counter is
    // read after it for the same reason.
    scene.Frame();
    const int tests = EnemySpawner::sphereTests;
    for (auto _ : state) {
        scene.Frame();
        benchmark::ClobberMemory();
    }
    const double frames = (double)state.iterations();
    // sphereTests is a running static total, so only the difference counts. One test per spawner a
    // frame gives 10.
    state.counters["sphere_tests_per_frame"] = (double)(EnemySpawner::sphereTests - tests) / frames;
    // The rate is millions of frames per second, and inverting it gives microseconds per frame:
    // 600,000 frames in 3 s make 0.6 / 3 = 0.2, inverted 5.
    state.counters["us_per_frame"] =
        benchmark::Counter(frames * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ObjectivesAndBlockedSpawners)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
