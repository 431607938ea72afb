// Collision-driven effects over a floor of 20 x 20 squares (2000 units
// wide) as a chunk's collision model:
//
//   BM_PreCalcFloorLookups  10,000 lookups (height, normal, colour and
//                           material) over a 1000-wide box of 21 x 21
//                           samples, at scattered points
//   BM_ShatterFrame         one frame of 10 PXShatter2 objects of 50
//                           fragments and 60 flying PXShatter records of 8
//                           pieces, ground rays included
//   BM_DropShadows          50 AddCastDown calls and the queue's draw, up to
//                           the pipeline's draw done
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchDisc.h"
#include "bench/BenchFloor.h"
#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/View.h"
#include "framework/PXDropShadow.h"
#include "framework/physics/PXPreCalcCollision.h"
#include "framework/physics/PXShatter.h"
#include "framework/physics/PXShatter2.h"
#include "framework/physics/ShatterModels.h"
#include "tools/cgr/CgrWriter.h"

namespace {

// Twenty squares of 100 units from -1000 span -1000 to 1000, the 2000 units that the positions
// used below have to stay within.
std::vector<u8> FloorCgr() { return Bench_FloorCgr(20, 100.0f, -1000.0f, 200.0f); }

// The floor's chunk collision and the view over it, for one run.
struct Scene {
    // Declared first and so destroyed last: the manager and the view go while the engine is still
    // up. The vectors hold bare pointers, so a benchmark that fills them has to destroy the models
    // itself.
    BenchScene engine;
    QECollisionManager manager;
    View view;
    std::vector<Model*> big, small;

    // Gathers every file before the engine starts on them, then registers the floor under the name
    // that "yard_all.cgr" begins with. A failed disc or floor doesn't stop the set-up early; it
    // only shows in the result, so callers test that before using the scene.
    bool Start() {
        std::vector<RkvInputFile> files;
        std::vector<u8> mdl, mdg;
        std::string error;
        Mdl_Write(CrateModel(50), &mdl, &mdg, &error);
        files.push_back({"Big.mdl", mdl});
        files.push_back({"Big.mdg", mdg});
        Mdl_Write(CrateModel(8), &mdl, &mdg, &error);
        files.push_back({"Small.mdl", mdl});
        files.push_back({"Small.mdg", mdg});
        files.push_back({"yard_all.cgr", FloorCgr()});
        const bool bDisc = engine.Start(files);
        engine.StartCollision();
        const bool bFloor = engine.AddManager(&manager, "yard");
        view.Init(0.0f, 0.0f, 639.0f, 447.0f);
        view.SetCameraLookAt(QEVector(0, 300, -600), QEVector(0, 0, 0));
        view.SetProjection(1.2f, 1.0f, 3000.0f);
        view.Use();
        return bDisc && bFloor;
    }
};

// Repeatable scatter: the fixed seed gives each run the same sequence. The state wraps modulo
// 2^32, and its top 24 bits, which a float holds exactly, become a fraction from 0 to just under
// 1. From seed 99 the first state is 1178692198, the fraction about 0.2744, and Next(-450, 650)
// gives about -148.1.
struct Lcg {
    u32 s = 99;
    float Next(float lo, float hi) {
        s = s * 1664525u + 1013904223u;
        return lo + (hi - lo) * (float)(s >> 8) / 16777216.0f;
    }
};

void BM_PreCalcFloorLookups(benchmark::State& state) {
    Scene s;
    if (!s.Start()) {
        state.SkipWithError("no floor");
        return;
    }
    PXPreCalcCollisionDescriptor d;
    d.Init();
    d.sampleGround = d.sampleNormal = d.sampleColour = d.sampleMaterial = true;
    // A 1000-unit side in steps of 50 gives 21 samples, counting both ends.
    d.gridLength = 50.0f;
    Matrix boxToWorld, worldToBox;
    boxToWorld.SetIdentity();
    boxToWorld.Scale3x3(&boxToWorld, QEVector(1000, 200, 1000));
    boxToWorld.SetTranslation(QEVector(100, 0, -50));
    // Has to follow the last change to boxToWorld, or the two matrices given to LoadDone would
    // disagree.
    worldToBox.Inverse(&boxToWorld);
    QEVector3 size = QEVector(1000, 200, 1000);
    PXPreCalcCollision floor;
    floor.Init(&d);
    floor.LoadDone(&boxToWorld, &worldToBox, &size);
    floor.Resolve();
    std::vector<QEVector3> points(10000);
    Lcg lcg;
    for (QEVector3& p : points) {
        // Both ranges are 1100 wide around the box's position (100, -50), against its 1000, so
        // some lookups fall outside the box and that path is timed too.
        p = QEVector(lcg.Next(-450, 650), 0, lcg.Next(-600, 500));
    }
    float sum = 0.0f;
    for (auto _ : state) {
        for (const QEVector3& p : points) {
            PXPreCalcResult r;
            floor.GetGroundDetails(p, 15, &r);
            // Summing all four results, with the sum kept alive below, stops the compiler from
            // dropping the lookups.
            sum += r.height + r.normal.y + r.colour.x + (float)r.material;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["calculated"] = floor.calculated ? 1 : 0;
    state.SetItemsProcessed(state.iterations() * (int64_t)points.size());
    floor.Deinit();
}
BENCHMARK(BM_PreCalcFloorLookups)->Unit(benchmark::kMicrosecond);

void BM_ShatterFrame(benchmark::State& state) {
    Scene s;
    if (!s.Start()) {
        state.SkipWithError("no floor");
        return;
    }
    PXShatter_Init();
    PXShatter2::InitModule();
    // A fixed seed makes random draws from this generator repeat from run to run.
    QERand_SetSeed(5);
    gUpdateTimeDelta = 1.0f / 60.0f;
    PXShatter2 objects[10];
    for (int i = 0; i < 10; i++) {
        Model* m = Model::Create("Big");
        m->SetPosition(QEVector(-450.0f + 100.0f * i, 0, 200));
        s.big.push_back(m);
        objects[i].Init();
        objects[i].life = 1e9f; // flying (and settling) for the whole run
        objects[i].power = 300.0f;
        objects[i].gravity = 600.0f;
        objects[i].LoadDone(m);
        objects[i].Shatter(0, nullptr);
    }
    std::vector<PXShatter*> records;
    // With 60 records, x runs from -600 to 580, well inside the floor.
    for (int i = 0; i < PXSHATTER_MAX_LIVE; i++) {
        Model* m = Model::Create("Small");
        m->SetPosition(QEVector(-600.0f + 20.0f * i, 0, -200));
        s.small.push_back(m);
        PXShatter* r = PXShatter_Add(m, 600, 0.4f, 1e9f, 0.1f);
        QEVector3 up = QEVector(0, 200, 0);
        r->Explode(&up, 4, 150, false, 0);
        records.push_back(r);
    }
    // Nothing is restarted between iterations: each one advances the same pieces by a sixtieth of
    // a second, so the reported time is an average over their flight and settling.
    for (auto _ : state) {
        PXShatter_Update();
        for (PXShatter2& o : objects) {
            o.Update();
        }
    }
    // Both counters are read before the teardown below gives records and pools back.
    state.counters["live"] = PXShatter_GetLiveCount();
    state.counters["pools"] = PXSHATTER2_POOLS - PXShatter2::GetFreePoolCount();
    // Records and objects were handed these models, so they let go first, the models are destroyed
    // next and the two modules close last.
    for (PXShatter* r : records) {
        PXShatter_Remove(r);
    }
    for (PXShatter2& o : objects) {
        o.Deinit();
    }
    for (Model* m : s.big) {
        m->Destroy();
    }
    for (Model* m : s.small) {
        m->Destroy();
    }
    s.big.clear();
    s.small.clear();
    PXShatter2::DeinitModule();
    PXShatter_Deinit();
}
BENCHMARK(BM_ShatterFrame)->Unit(benchmark::kMicrosecond);

void BM_DropShadows(benchmark::State& state) {
    Scene s;
    if (!s.Start()) {
        state.SkipWithError("no floor");
        return;
    }
    s.view.Use();
    PXDropShadowDescriptor d;
    d.name = nullptr;
    d.Init();
    // Keeps a pointer to the descriptor, so it is declared after it and shut down before it.
    PXDropShadow shadow;
    shadow.pDescriptor = &d;
    shadow.Init();
    shadow.LoadDone();
    QEVector3 at[50];
    Lcg lcg;
    for (QEVector3& p : at) {
        p = QEVector(lcg.Next(-400, 400), lcg.Next(2, 18), lcg.Next(-300, 300));
    }
    int queued = 0;
    for (auto _ : state) {
        for (const QEVector3& p : at) {
            shadow.AddCastDown(p, 20, 0.8f, 25);
        }
        // Read after the adds and before the draw; the counter reports the last iteration's value.
        queued = shadow.GetQueuedCount();
        shadow.Draw();
        // Waits for the pipeline to finish, so the drawing is timed in its own iteration and
        // doesn't spill into the next.
        GXDrawDone();
    }
    state.counters["queued"] = queued;
    shadow.Deinit();
    d.Deinit();
}
BENCHMARK(BM_DropShadows)->Unit(benchmark::kMicrosecond);

} // namespace
