// Two flying fortresses cruising a loop of type-27 points over a floor of
// 8,000 x 8,000 units with 200 prop spheres about it: one frame of both
// fortresses' flight (FollowPath, which runs the obstruction sweeps) and,
// on their own, the sweeps alone (CheckForObstruction: six port sweeps and the
// long one each). Reported: us_per_frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchDisc.h"
#include "bench/BenchFloor.h"
#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "framework/PXPath.h"
#include "game/enemies/air/FlyingFortress.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// Builds one scene per benchmark run, then times a single step on it over and over. Run creates a
// FortressScene, calls Start and passes the scene to either Flight or Sweeps inside the timed
// loop. Flight moves the fortresses and then refreshes the collision manager that was given their
// hull spheres; Sweeps leaves them where Start put them. The scene's destructor undoes Start, even
// when Start reports failure.
typedef PXPropExCreationRow<FlyingFortressDescriptor, FlyingFortress> Row;

struct FortressScene {
    static constexpr int kFortresses = 2, kProps = 200;
    BenchScene engine;
    QECollisionManager manager;
    FlyingFortressDescriptor* type = nullptr;
    FlyingFortress* fortresses[kFortresses] = {};
    Matrix matrices[kFortresses];
    QEVector3 props[kProps];
    QECollisionInfo infos[kProps];
    PXPathSegmentProp path;
    CompiledIni pathIni;

    bool Start() {
        std::vector<RkvInputFile> files;
        files.push_back({"floor_all.cgr", Bench_FloorCgr(8, 1000.0f, -4000.0f, 500.0f)});
        // A failed disc or floor is only remembered until the end of Start. The destructor calls
        // path.Deinit and PXPathManager::Deinit without checks, so returning early here would tear
        // down a path that was never set up.
        const bool bDisc = engine.Start(files);
        engine.StartCollision();
        const bool bFloor = engine.AddManager(&manager, "floor");
        gUpdateTimeDelta = 1.0f / 60.0f;
        QERand_SetSeed(5);
        PXPathManager::Init(29);
        // A square loop 3,000 up, 6,000 across.
        pathIni.Load("type = 27\nwaypoints {\n waypoint = -3000 3000 -3000\n waypoint = 3000 3000 -3000\n"
                     " waypoint = 3000 3000 3000\n waypoint = -3000 3000 3000\n waypoint = -3000 3000 -3000\n}\n");
        path.pDescriptor = nullptr;
        path.Init();
        for (QEIniLine* l = pathIni.ini.GetFirstLine(); l; l = pathIni.ini.GetNextLine(l)) {
            path.LoadLine(l);
        }
        path.LoadDone();
        const QEVector4 colour = {1.0f, 1.0f, 1.0f, 1.0f};
        for (int i = 0; i < kProps; i++) {
            props[i] = QEVector(QERand_Float(-4000.0f, 4000.0f), QERand_Float(0.0f, 3500.0f),
                                QERand_Float(-4000.0f, 4000.0f));
            manager.AddSphere(&props[i], 150.0f, 0.0f, colour, QECOLLISION_MODE_DYNAMIC, &infos[i], 0);
        }
        type = (FlyingFortressDescriptor*)Row::CreateDescriptor();
        type->name = nullptr;
        type->Init();
        type->LoadDone();
        for (int i = 0; i < kFortresses; i++) {
            FlyingFortress* f = (FlyingFortress*)Row::CreateProp(type);
            f->pDescriptor = type;
            f->Init();
            f->LoadDone();
            matrices[i].SetIdentity();
            // The two start on opposite sides of the loop: fortress 0 at x = -3000, fortress 1 at
            // -3000 + 6000 = 3000, both at z = -2000.
            matrices[i].SetTranslation(QEVector(-3000.0f + 6000.0f * (float)i, 3000.0f, -2000.0f));
            f->pLocalToWorld = &matrices[i];
            f->Resolve();
            f->Reset();
            f->AddHullSpheres(&manager);
            fortresses[i] = f;
        }
        // Sweeps never updates the manager, so this is the last refresh its queries get after the
        // props and hulls are added.
        manager.Update();
        return bDisc && bFloor;
    }
    void Flight() {
        for (FlyingFortress* f : fortresses) {
            f->FollowPath();
            f->UpdateRefPoints();
        }
        manager.Update();
    }
    void Sweeps() {
        for (FlyingFortress* f : fortresses) {
            // Reset for each fortress and then dropped; only the avoidance result stays, inside
            // the fortress.
            float distance = 0.0f;
            f->CheckForObstruction(&distance, &f->avoidance);
        }
    }
    ~FortressScene() {
        // The fortresses go before the type, because each points to it through pDescriptor. Their
        // memory is released by the global operator delete after an explicit destructor call,
        // unlike the type, which takes a plain delete.
        for (FlyingFortress* f : fortresses) {
            if (f) {
                f->Deinit();
                f->~FlyingFortress();
                ::operator delete((void*)f);
            }
        }
        if (type) {
            type->Deinit();
            delete type;
        }
        path.Deinit();
        PXPathManager::Deinit();
    }
};

template <class Step> void Run(benchmark::State& state, Step step) {
    FortressScene scene;
    if (!scene.Start()) {
        state.SkipWithError("the floor's disc did not start");
        return;
    }
    for (auto _ : state) {
        step(scene);
        benchmark::ClobberMemory();
    }
    // An inverted rate turns the count into microseconds per iteration: 2000 iterations in 1 s
    // give 0.002 per second, and 1 / 0.002 = 500 us.
    state.counters["us_per_frame"] =
        benchmark::Counter((double)state.iterations() * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FortressFlight(benchmark::State& state) {
    Run(state, [](FortressScene& s) { s.Flight(); });
}
BENCHMARK(BM_FortressFlight)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_FortressSweeps(benchmark::State& state) {
    Run(state, [](FortressScene& s) { s.Sweeps(); });
}
BENCHMARK(BM_FortressSweeps)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
