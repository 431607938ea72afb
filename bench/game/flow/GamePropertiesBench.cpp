// The game's property classes: one frame of property updates over 1,000
// property props of three updating properties each (a running timer that
// restarts, a bobbing swing and a weighted animation with no script to
// switch), as a level's data-built props run them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/BenchFrame.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "game/flow/properties/GameProperties.h"

namespace {

const char* const kThreeUpdating = "[prop_bench]\n"
                                   "*Timer = tick {\n  interval = 0.5\n  bActive = true\n  script = tick Trigger\n}\n"
                                   "*PosOscilate = bob {\n  sinVec = 0 10 0\n  cosVec = 5 0 0\n}\n"
                                   "*Anim = idle {\n  AnimNames {\n    a = 1\n    b = 3\n  }\n}\n";

void BM_GamePropertiesFrame1000(benchmark::State& state) {
    Vo2Properties_RegisterAll();
    BenchFrameState frameState;
    // A fixed step makes runs comparable: the timer's interval of 0.5 spans about 30 iterations
    // (0.5 / (1/60)).
    gUpdateTimeDelta = 1.0f / 60.0f;
    CompiledIni ini(kThreeUpdating);
    PXPropExDescriptor* d = (PXPropExDescriptor*)PXPropExRow::CreateDescriptor();
    d->Init();
    d->ParseGMSection(&ini.ini, ini->GetFirstLine());
    d->CreateGeometry();
    d->LoadDone();
    const int count = 1000;
    std::vector<QEProp*> props;
    for (int i = 0; i < count; i++) {
        QEProp* p = PXPropExRow::CreateProp(d);
        // The descriptor is set before Init, and the translation waits until the creation calls
        // are done because it writes through pLocalToWorld.
        p->pDescriptor = d;
        p->Init();
        p->CreateGeometry();
        p->LoadDone();
        p->pLocalToWorld->SetTranslation({(float)i, 0.0f, 0.0f, 0.0f});
        p->Resolve();
        props.push_back(p);
    }
    double seconds = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (QEProp* p : props) {
            // The property objects belong to the one descriptor and serve all 1,000 props. Update
            // takes no prop argument, so this scoped context tells it whose data to work on, and
            // it has to be renewed for each prop.
            PropertyContextHelper context(p);
            const PXPropertySet& set = d->propertySet;
            for (PXProperty* q = set.firstUpdating; q; q = set.GetNextForUpdate(q)) {
                q->Update();
            }
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(props.front()->pLocalToWorld);
    }
    // Mean over the iterations: 0.3 seconds summed over 100 iterations reports 3 ms.
    state.counters["ms_per_frame"] = seconds * 1e3 / (double)state.iterations();
    // Props go before the descriptor, since each still points to it through pDescriptor.
    for (QEProp* p : props) {
        p->Deinit();
        // The destructor is called by hand because a plain delete expression cannot pass the file
        // and line to operator delete.
        p->~QEProp();
        ::operator delete(p, __FILE__, __LINE__);
    }
    d->Deinit();
    delete d;
}
BENCHMARK(BM_GamePropertiesFrame1000);

} // namespace
