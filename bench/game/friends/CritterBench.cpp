// The critter fields: a firefly field of 64, 256 and 1,024 critters over a
// sampled floor, updated and drawn (steering, jitter, the facing quads)
// per critter; the ready frame of ten fields sampling 32 x 32 floors at
// once; broadcasts from 40 senders over 30 fields; and 40 moving enemies
// announcing themselves to 30 fields that track them as obstacles.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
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
#include "engine/render/View.h"
#include "game/friends/critters/CSFirefly.h"
#include "game/friends/critters/CritterMessages.h"

namespace {

const char* const kFireflies =
    "bSampleGround = true\nminimumScale = 0.2\nmaximumScale = 0.4\nmaterialFrameCount = 4\nmaterialFPS = 8\n"
    "materialFrameWidth = 0.25\n"
    "movementSettingsFly.velocityDirection = MovementVelocityDirection_TargetXY\n"
    "movementSettingsFly.rotationYaw = MovementRotation_Smooth\n"
    "movementSettingsFly.rotationPitch = MovementRotation_Smooth\n"
    "movementSettingsFly.rotationSpeed = 2 4 0\nmovementSettingsFly.movementSpeed = 1.5\n"
    "movementSettingsFly.bPerformJitter = true\nmovementSettingsFly.jitterSpeed = 3 4 5\n"
    "movementSettingsFly.jitterScale = 0.5 0.5 0.5\n";

struct CritterScene {
    BenchScene engine;
    QECollisionManager manager;
    CSCritterFieldFireflyDescriptor type;
    std::vector<CSCritterFieldFirefly*> fields;
    View view;
    float clock = 0.0f;

    bool Start() {
        std::vector<RkvInputFile> files;
        files.push_back({"floor_all.cgr", Bench_FloorCgr(8, 1000.0f, -4000.0f, 500.0f)});
        const bool bDisc = engine.Start(files);
        engine.StartCollision();
        const bool bFloor = engine.AddManager(&manager, "floor");
        gUpdateTimeDelta = 1.0f / 60.0f;
        QERand_SetSeed(5);
        CritterSystem_Init(&clock);
        CSCritterFieldDescriptor::pSceneManager = nullptr; // no chunk to look a shadow up in
        type.name = nullptr;
        type.Init();
        CompiledIni ini(kFireflies);
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            type.LoadLine(l);
        }
        type.LoadDone();
        view.Init();
        view.SetCameraLookAt(QEVector(0.0f, 300.0f, 1500.0f), QEVector(0.0f, 100.0f, 0.0f));
        view.Use();
        return bDisc && bFloor;
    }
    // A field of count fireflies at centre, size across, its sampler's
    // spacing gridLength.
    CSCritterFieldFirefly* Add(int count, const QEVector3& centre, float size, float gridLength) {
        auto* f = (CSCritterFieldFirefly*)CSCritterFieldFirefly_Create(&type);
        f->pDescriptor = &type;
        f->Init();
        f->critterCount = count;
        f->collision.gridLength = gridLength;
        QEProp::loadInfo.pos = centre;
        QEProp::loadInfo.scale = QEVector(size, 300.0f, size);
        QEProp::loadInfo.LoadDone();
        f->LoadDone();
        fields.push_back(f);
        return f;
    }
    void Frame() {
        clock += gUpdateTimeDelta;
        for (CSCritterFieldFirefly* f : fields) {
            f->Update();
            f->Draw();
        }
    }
    ~CritterScene() {
        for (CSCritterFieldFirefly* f : fields) {
            f->Deinit();
            delete f;
        }
        type.Deinit();
        CritterSystem_LevelUnload();
    }
};

void BM_FireflyField(benchmark::State& state) {
    const int count = (int)state.range(0);
    CritterScene scene;
    if (!scene.Start()) {
        state.SkipWithError("the floor's disc did not start");
        return;
    }
    // Off the floor's grid lines: a ray down a triangle edge finds no floor.
    CSCritterFieldFirefly* f = scene.Add(count, QEVector(130.0f, 150.0f, 70.0f), 1200.0f, 150.0f);
    f->Resolve();
    if (!f->GetCollision()->IsReady()) {
        state.SkipWithError("the field found no floor");
        return;
    }
    scene.Frame();
    for (auto _ : state) {
        scene.Frame();
        benchmark::ClobberMemory();
    }
    state.counters["us_per_critter"] = benchmark::Counter(
        (double)state.iterations() * count * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Bench_CountFrameBytes(state, 60, [&scene]() { scene.Frame(); });
}
BENCHMARK(BM_FireflyField)->Arg(64)->Arg(256)->Arg(1024)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Ten fields become ready in one frame: each samples a 32 x 32 grid.
void BM_CritterReadyFrame(benchmark::State& state) {
    CritterScene scene;
    if (!scene.Start()) {
        state.SkipWithError("the floor's disc did not start");
        return;
    }
    for (int i = 0; i < 10; i++) {
        scene.Add(8, QEVector(-2870.0f + 600.0f * (float)i, 150.0f, 70.0f), 3000.0f, 100.0f);
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (CSCritterFieldFirefly* f : scene.fields) {
            f->collision.calculated = false; // to be sampled again
        }
        state.ResumeTiming();
        for (CSCritterFieldFirefly* f : scene.fields) {
            f->Update();
        }
    }
    int ready = 0;
    for (CSCritterFieldFirefly* f : scene.fields) {
        ready += f->GetCollision()->IsReady() ? 1 : 0;
    }
    state.counters["fields_ready"] = (double)ready;
    state.counters["samples_per_field"] =
        (double)(scene.fields[0]->collision.samplesX * scene.fields[0]->collision.samplesZ);
    state.counters["ms_per_ready_frame"] = benchmark::Counter(
        (double)state.iterations() * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CritterReadyFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

// 40 enemies tell the fields where they stand every frame; 30 fields of a
// receiving type, spread over the level.
void BM_CritterBroadcast(benchmark::State& state) {
    CritterScene scene;
    if (!scene.Start()) {
        state.SkipWithError("the floor's disc did not start");
        return;
    }
    scene.type.bReceiveMessagingCapability = true;
    for (int i = 0; i < 30; i++) {
        CSCritterFieldFirefly* f =
            scene.Add(0, QEVector(-3500.0f + 250.0f * (float)i, 150.0f, (float)((i % 5) * 600 - 1200)), 400.0f, 150.0f);
        f->pNextInstance = scene.type.pFirstInstance;
        scene.type.pFirstInstance = f;
    }
    // A whole record: a field that keeps obstacles reads past the id.
    CSObstacleMSG obstacle;
    std::vector<QEVector3> senders;
    for (int i = 0; i < 40; i++) {
        senders.push_back(QEVector(-4000.0f + 200.0f * (float)i, 0.0f, (float)((i % 7) * 500 - 1500)));
    }
    for (auto _ : state) {
        for (const QEVector3& at : senders) {
            CritterSystem_SendMessage(&obstacle, at, 60.0f);
        }
        benchmark::ClobberMemory();
    }
    scene.type.pFirstInstance = nullptr;
    state.counters["us_per_frame"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CritterBroadcast)->UseRealTime()->Unit(benchmark::kMicrosecond);

// 40 enemies walk through 30 fields, each announcing itself every frame
// (4096); the fields keep the nearest five and forget those that leave.
// The fields hold no critters, so a frame is the announcements and the
// fields' own updates.
void BM_CritterObstacleMessages(benchmark::State& state) {
    CritterScene scene;
    if (!scene.Start()) {
        state.SkipWithError("the floor's disc did not start");
        return;
    }
    scene.type.bReactToMessagingObstacles = true;
    scene.type.bReceiveMessagingCapability = true;
    for (int i = 0; i < 30; i++) {
        CSCritterFieldFirefly* f = scene.Add(
            0, QEVector(-3470.0f + 250.0f * (float)i, 150.0f, (float)((i % 5) * 600 - 1170)), 400.0f, 150.0f);
        f->pNextInstance = scene.type.pFirstInstance;
        scene.type.pFirstInstance = f;
        f->Resolve();
        f->GetCollision()->BuildObstacles(nullptr, 0);
    }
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
    for (CSCritterFieldFirefly* f : scene.fields) {
        tracked += f->GetCollision()->GetMessageObstacleCount();
    }
    scene.type.pFirstInstance = nullptr;
    state.counters["obstacles_tracked"] = (double)tracked;
    state.counters["us_per_frame"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Bench_CountFrameBytes(state, 60, frame);
}
BENCHMARK(BM_CritterObstacleMessages)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
