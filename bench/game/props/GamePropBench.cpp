// The meadow's kind of scenery at scale: 1,000 static effect props (a
// third each swaying, bobbing and rotating) and 200 plain gameplay props,
// none with a model, on the level clock.
//
// - BM_SceneryUpdate: one iteration is a frame of every prop's update;
//   us_per_frame, and bytes_per_frame taken from the main heap (0:
//   nothing is allocated per frame).
// - BM_SceneryDraw: the props' own draw step (pulse, facing, light
//   bracket) for every prop, as the draw list runs it: us_per_frame.
// - BM_ControllerUpdate: a controller prop updating 64 registered props:
//   us_per_update of the controller.
#include <benchmark/benchmark.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/game/BenchPropSettings.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/QEHeap.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/ControllerProp.h"
#include "game/props/base/StaticFXProp.h"

namespace {

// CONTROLLED serves both as the controller's propCount and as the number of props made for it, so
// the two stay equal.
constexpr int SCENERY = 1000, PLAIN = 200, CONTROLLED = 64;

// Owns one descriptor and makes props of it. The props don't belong to it: they must be destroyed
// first, because its destructor deletes the descriptor they point to.
template <class D, class P> struct Kind {
    CompiledIni ini;
    D* d = nullptr;
    // The settings are put under a section header, so the first line handed to the parser is that
    // header; an empty string gives a type with no settings of its own.
    explicit Kind(const std::string& lines) {
        ini.Load("[kind]\n" + lines);
        d = (D*)PXPropExCreationRow<D, P>::CreateDescriptor();
        d->Init();
        d->ParseGMSection(&ini.ini, ini.ini.GetFirstLine());
        d->CreateGeometry();
        d->LoadDone();
    }
    ~Kind() {
        d->Deinit();
        delete d;
    }
    P* Make(float x, int controller = 0) {
        P* p = (P*)PXPropExCreationRow<D, P>::CreateProp(d);
        p->pDescriptor = d;
        p->Init();
        // Set after Init and before the load and resolve steps, so the id is in place when those
        // run. The default of 0 is for props made without a controller.
        p->controllerPropId = controller;
        QEProp::loadInfo.pos = QEVector(x, 0.0f, 0.0f);
        p->CreateGeometry();
        p->LoadDone();
        p->Resolve();
        p->Reset();
        return p;
    }
};

// Member order matters: settings is built before the kinds and destroyed after them. The
// destructor's body runs before any member goes, so the props are gone while their descriptors
// still exist.
struct Scenery {
    BenchPropSettings settings;
    Kind<StaticFXPropDescriptor, StaticFXProp> sway{"effect = sway\n"};
    Kind<StaticFXPropDescriptor, StaticFXProp> bob{"effect = bob\n"};
    Kind<StaticFXPropDescriptor, StaticFXProp> rotate{"effect = rotate\n"};
    Kind<GamePropDescriptor, GameProp> plain{""};
    std::vector<GameProp*> props;

    Scenery() {
        gUpdateTimeDelta = 1.0f / 60.0f;
        gb.gameTime = 0.0f;
        for (int i = 0; i < SCENERY; i++) {
            // The remainder picks the effect: 0 sways, 1 bobs, 2 rotates. Over 1,000 props that
            // makes 334, 333 and 333.
            auto& k = i % 3 == 0 ? sway : (i % 3 == 1 ? bob : rotate);
            props.push_back(k.Make(10.0f * (float)i));
        }
        for (int i = 0; i < PLAIN; i++) {
            props.push_back(plain.Make(10.0f * (float)i));
        }
    }
    ~Scenery() {
        for (GameProp* p : props) {
            p->Deinit();
            p->~GameProp();
            ::operator delete((void*)p);
        }
    }
    void Frame() {
        // The clock moves before the updates, so all the props in a frame see the same time.
        gb.gameTime += gUpdateTimeDelta;
        for (GameProp* p : props) {
            p->Update();
        }
    }
};

// Scaling by 1e-6 before the inversion gives microseconds: 2,000 iterations in 0.1 s are a rate of
// 0.02, which inverts to 50.
benchmark::Counter PerFrame(benchmark::State& state) {
    return benchmark::Counter((double)state.iterations() * 1e-6, benchmark::Counter::kIsRate |
                                                                     benchmark::Counter::kInvert);
}

void BM_SceneryUpdate(benchmark::State& state) {
    Scenery s;
    s.Frame(); // the first frame places every model
    // Only the first figure is compared; temp and free are there to fill the call's other
    // arguments. The reading comes after the first frame, so whatever that frame allocates is left
    // out.
    int before = 0, after = 0, temp = 0, free = 0;
    gMainHeap.GetMemoryStatistics(&before, &temp, &free);
    for (auto _ : state) {
        s.Frame();
        benchmark::ClobberMemory();
    }
    gMainHeap.GetMemoryStatistics(&after, &temp, &free);
    state.counters["us_per_frame"] = PerFrame(state);
    state.counters["bytes_per_frame"] = (double)(after - before) / (double)state.iterations();
}
BENCHMARK(BM_SceneryUpdate)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_SceneryDraw(benchmark::State& state) {
    GameLightManager::InitModule();
    Scenery s;
    // One update places the props before they are drawn. The clock then stands still, so each
    // iteration draws the same moment.
    s.Frame();
    for (auto _ : state) {
        for (GameProp* p : s.props) {
            p->Draw();
        }
        benchmark::ClobberMemory();
    }
    state.counters["us_per_frame"] = PerFrame(state);
    GameLightManager::DeinitModule();
}
BENCHMARK(BM_SceneryDraw)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_ControllerUpdate(benchmark::State& state) {
    BenchPropSettings settings;
    // The resolver must be up before the controller is added to it, and the controller added
    // before the props are made, as they name it by id 90.
    QESceneManager::PropResolver_Init();
    gUpdateTimeDelta = 1.0f / 60.0f;
    QEPropDescriptor* cd = new ControllerPropDescriptor();
    cd->Init();
    cd->LoadDone();
    ControllerProp* c = new ControllerProp();
    c->pDescriptor = cd;
    c->Init();
    c->propCount = CONTROLLED;
    c->LoadDone();
    c->id = 90;
    QESceneManager::PropResolver_Add(c, "");
    {
        // The inner scope ends the props and their descriptor while the controller they refer to
        // is still alive.
        Kind<StaticFXPropDescriptor, StaticFXProp> spin{"effect = rotate\n"};
        std::vector<GameProp*> props;
        for (int i = 0; i < CONTROLLED; i++) {
            props.push_back(spin.Make(10.0f * (float)i, 90));
        }
        for (auto _ : state) {
            gb.gameTime += gUpdateTimeDelta;
            // Only the controller is called here; the loop never updates the props itself.
            c->Update();
            benchmark::ClobberMemory();
        }
        state.counters["us_per_update"] = PerFrame(state);
        // Reported as a check on the timing: it should read 64, or the time covers fewer props
        // than intended.
        state.counters["registered"] = (double)c->registeredCount;
        for (GameProp* p : props) {
            p->Deinit();
            p->~GameProp();
            ::operator delete((void*)p);
        }
    }
    c->Deinit();
    delete c;
    cd->Deinit();
    delete cd;
    QESceneManager::PropResolver_Deinit();
}
BENCHMARK(BM_ControllerUpdate)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
