// The critter species: compy fields of 64 and 256 over a sampled floor with
// "bReactToEachOther" off and on, alone and as two overlapping fields that
// see each other's critters (µs per critter per frame and the obstacle
// comparisons of a frame); a lake of 30 compy fields with 40 enemies
// announcing themselves every frame (µs per frame); and the bytes a frame
// allocates.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchBytes.h"
#include "bench/BenchDisc.h"
#include "bench/BenchFloor.h"
#include "bench/game/friends/CritterEnemyWalk.h"
#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "game/friends/critters/CritterMessages.h"
#include "game/friends/critters/species/CSCompy.h"

namespace {

std::string Compies(bool bEachOther) {
    std::string s = "bSampleGround = true\nminimumScale = 0.5\nmaximumScale = 1\nbReactToHero = true\n"
                    "bReactToMessagingObstacles = true\nbReceiveMessagingCapability = true\n"
                    "bIntersectingCFCritterObstacles = true\nbReactToOtherCritters = true\n"
                    "bCauseOtherCrittersToReact = true\nreactionActivateDistance = 0.3\n"
                    "reactionMovementDistance = 2\n";
    s += bEachOther ? "bReactToEachOther = true\n" : "bReactToEachOther = false\n";
    for (const char* block : {"movementSettingsWalk", "movementSettingsCreepToward", "movementSettingsRun",
                              "movementSettingsTurn", "movementSettingsTurnInstantly",
                              "movementSettingsTurnOnTheSpot"}) {
        s += std::string(block) + ".velocityDirection = MovementVelocityDirection_CurrentXY\n" + block +
             ".rotationYaw = MovementRotation_Smooth\n" + block + ".rotationSpeed = 0 4 0\n" + block +
             ".movementSpeed = 1.5\n" + block + ".bSnapToGround = true\n";
    }
    return s;
}

struct CompyScene {
    BenchScene engine;
    QECollisionManager manager;
    CSCritterFieldCompyDescriptor type;
    std::vector<CSCritterFieldCompy*> fields;
    float clock = 0.0f;

    bool Start(bool bEachOther) {
        std::vector<RkvInputFile> files;
        files.push_back({"floor_all.cgr", Bench_FloorCgr(8, 1000.0f, -4000.0f, 500.0f)});
        const bool bDisc = engine.Start(files);
        engine.StartCollision();
        const bool bFloor = engine.AddManager(&manager, "floor");
        gUpdateTimeDelta = 1.0f / 60.0f;
        QERand_SetSeed(7);
        CritterSystem_Init(&clock);
        CSCritterFieldDescriptor::pSceneManager = nullptr; // no chunk to look props up in
        type.name = nullptr;
        type.Init();
        CompiledIni ini(Compies(bEachOther));
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            type.LoadLine(l);
        }
        type.LoadDone();
        return bDisc && bFloor;
    }
    CSCritterFieldCompy* Add(int count, const QEVector3& centre, float size) {
        auto* f = (CSCritterFieldCompy*)CSCritterFieldCompy_Create(&type);
        f->pDescriptor = &type;
        f->Init();
        f->critterCount = count;
        f->collision.gridLength = 150.0f;
        QEProp::loadInfo.pos = centre;
        QEProp::loadInfo.scale = QEVector(size, 300.0f, size);
        QEProp::loadInfo.LoadDone();
        f->LoadDone();
        f->pNextInstance = type.pFirstInstance;
        type.pFirstInstance = f;
        fields.push_back(f);
        return f;
    }
    // Each field resolved seeing all the others as neighbours (the scene's
    // search stands aside), then its floor sampled: the number of fields
    // that found their floor.
    int Ready() {
        std::vector<QEProp*> found(fields.begin(), fields.end());
        for (CSCritterFieldCompy* f : fields) {
            f->CSCritterField::Resolve();
            for (int i = 0; i < f->GetCritterCount(); i++) {
                f->GetCritter(i)->Init();
            }
            f->GetCollision()->BuildObstacles(found.data(), (int)found.size());
        }
        int ready = 0;
        for (CSCritterFieldCompy* f : fields) {
            f->Update();
            ready += f->GetCollision()->IsReady() ? 1 : 0;
        }
        return ready;
    }
    void Frame() {
        clock += gUpdateTimeDelta;
        for (CSCritterFieldCompy* f : fields) {
            f->Update();
        }
    }
    ~CompyScene() {
        type.pFirstInstance = nullptr;
        for (CSCritterFieldCompy* f : fields) {
            f->Deinit();
            delete f;
        }
        type.Deinit();
        CritterSystem_LevelUnload();
    }
};

// Obstacle comparisons of one frame: each critter against its own list
// when it reacts to its own kind, and against the other fields' critters.
double Comparisons(const std::vector<CSCritterFieldCompy*>& fields) {
    double n = 0.0;
    for (CSCritterFieldCompy* f : fields) {
        const double own = f->GetDescriptor()->bReactToEachOther ? f->GetCritterCount() : 0.0;
        n += f->GetCritterCount() * (own + f->GetCollision()->GetOtherObstacleCount());
    }
    return n;
}

// range(0) critters a field, range(1) "bReactToEachOther", range(2) fields
// (two overlap).
void BM_CompyField(benchmark::State& state) {
    const int count = (int)state.range(0);
    const int fieldCount = (int)state.range(2);
    CompyScene scene;
    if (!scene.Start(state.range(1) != 0)) {
        state.SkipWithError("the floor's disc did not start");
        return;
    }
    for (int i = 0; i < fieldCount; i++) {
        // Off the floor's grid lines: a ray down a triangle edge finds no floor.
        scene.Add(count, QEVector(130.0f + 300.0f * (float)i, 150.0f, 70.0f), 1200.0f);
    }
    if (scene.Ready() != fieldCount) {
        state.SkipWithError("a field found no floor");
        return;
    }
    scene.Frame();
    for (auto _ : state) {
        scene.Frame();
        benchmark::ClobberMemory();
    }
    state.counters["us_per_critter"] =
        benchmark::Counter((double)state.iterations() * count * fieldCount * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["comparisons_per_frame"] = Comparisons(scene.fields);
    Bench_CountFrameBytes(state, 60, [&scene]() { scene.Frame(); });
}
BENCHMARK(BM_CompyField)
    ->Args({64, 0, 1})
    ->Args({64, 1, 1})
    ->Args({256, 0, 1})
    ->Args({256, 1, 1})
    ->Args({64, 1, 2})
    ->Args({256, 1, 2})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The lake: 30 compy fields of 8 and 40 enemies walking through them, each
// announcing itself every frame (4096).
void BM_CritterLake(benchmark::State& state) {
    CompyScene scene;
    if (!scene.Start(true)) {
        state.SkipWithError("the floor's disc did not start");
        return;
    }
    for (int i = 0; i < 30; i++) {
        scene.Add(8, QEVector(-3470.0f + 250.0f * (float)i, 150.0f, (float)((i % 5) * 600 - 1170)), 400.0f);
    }
    // A field whose box centre lies on a floor triangle's edge finds no
    // floor and stays still: the count says how many live.
    const int ready = scene.Ready();
    if (ready == 0) {
        state.SkipWithError("no field found its floor");
        return;
    }
    state.counters["fields_ready"] = (double)ready;
    CritterEnemyWalk walk;
    auto frame = [&]() {
        walk.Step();
        scene.Frame();
    };
    frame();
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
    int tracked = 0;
    for (CSCritterFieldCompy* f : scene.fields) {
        tracked += f->GetCollision()->GetMessageObstacleCount();
    }
    state.counters["obstacles_tracked"] = (double)tracked;
    state.counters["us_per_frame"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Bench_CountFrameBytes(state, 60, frame);
}
BENCHMARK(BM_CritterLake)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
