// Prop group volumes and the objective pointer.
//
// BM_CullGroups: 200 volumes (side 400, zones and fog on some) in four
// types, as the demo's chunks would hold them, spread over a 4000 x 4000
// area; the camera moves 25 units a call on a circle through them, so a
// call now and then enters or leaves one and the rest find nothing to do.
// BM_ObjectivePointerFrame: one update and draw of the pointer with eight
// targets (their sections placed, sized and faded by the hero's distance).
// us_per_call is per CullGroups call or pointer frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/render/model/BoundingVolume.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/level/Level.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/mission/ObjectivePointer.h"
#include "game/props/volumes/PropGroupVolume.h"

namespace {

void BM_CullGroups(benchmark::State& state) {
    PropGroupVolume::ClearStatics();
    std::vector<std::unique_ptr<PropGroupVolumeDescriptor>> types;
    std::vector<std::unique_ptr<PropGroupVolume>> volumes;
    for (int t = 0; t < 4; t++) {
        types.push_back(std::make_unique<PropGroupVolumeDescriptor>());
        types.back()->Init();
    }
    for (int i = 0; i < 200; i++) {
        PropGroupVolumeDescriptor* type = types[i % 4].get();
        auto v = std::make_unique<PropGroupVolume>();
        v->pDescriptor = type;
        v->Init();
        const float x = -2000.0f + 4000.0f * (float)((i * 37) % 200) / 200.0f;
        const float z = -2000.0f + 4000.0f * (float)((i * 91) % 200) / 200.0f;
        CompiledIni ini("pos = " + std::to_string(x) + " 0 " + std::to_string(z) + "\nscale = 400 400 400\n" +
                        "enableZone = " + std::to_string(1 << (i % 8)) + "\n" +
                        (i % 5 == 0 ? "bUseFog = true\nrampTime = 0\n" : ""));
        QEProp::loadInfo.Init();
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            v->LoadLine(l);
        }
        v->LoadDone();
        v->pNextInstance = type->pFirstInstance;
        type->pFirstInstance = v.get();
        volumes.push_back(std::move(v));
    }
    int call = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        const float a = (float)(call++) * 25.0f / 1500.0f;
        const QEVector3 pos = QEVector(1500.0f * std::cos(a), 0.0f, 1500.0f * std::sin(a));
        const auto t0 = std::chrono::steady_clock::now();
        PropGroupVolume::CullGroups(pos, false);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["volumes"] = (double)volumes.size();
    state.counters["us_per_call"] = seconds * 1e6 / (double)state.iterations();
    for (auto& v : volumes) {
        v->Deinit();
    }
    for (auto& t : types) {
        t->pFirstInstance = nullptr;
        t->Deinit();
    }
    PropGroupVolume::ClearStatics();
    Level::propDistanceScale = 1.0f;
    Level::pEnvDomeOverride = nullptr;
}
BENCHMARK(BM_CullGroups);

// A target or section: a matrix and a box.
struct BenchTarget : QEProp {
    BenchTarget() {
        pDescriptor = nullptr;
        Init();
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
        box.min = QEVector(-50.0f, 0.0f, -50.0f, 0.0f);
        box.size = QEVector(100.0f, 200.0f, 100.0f, 0.0f);
        pBoundingVolume = &box;
    }
    Matrix matrix;
    BoundingVolume box = {};
};

void BM_ObjectivePointerFrame(benchmark::State& state) {
    const GameGlobals saved = gb;
    HeroDouble hero;
    gb.pHeroInterface = &hero;
    QEPropDescriptor type{};
    type.Init();
    ObjectivePointer pointer{};
    pointer.pDescriptor = &type;
    pointer.Init();
    BenchTarget flare, tube;
    pointer.pFlare = &flare;
    pointer.pTube = &tube;
    pointer.Resolve();
    BenchTarget targets[ObjectivePointer::MAX_TARGETS];
    for (int i = 0; i < ObjectivePointer::MAX_TARGETS; i++) {
        targets[i].matrix.SetTranslation(QEVector(300.0f * (float)i, 0.0f, 500.0f));
        pointer.SetProp(&targets[i], true);
    }
    int frame = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        hero.matrix.SetTranslation(QEVector((float)(frame++ % 2400), 0.0f, 0.0f));
        const auto t0 = std::chrono::steady_clock::now();
        pointer.Update();
        pointer.Draw();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    benchmark::DoNotOptimize(tube.matrix.m[5]);
    state.counters["targets"] = (double)ObjectivePointer::MAX_TARGETS;
    state.counters["us_per_call"] = seconds * 1e6 / (double)state.iterations();
    pointer.Deinit();
    gb = saved;
}
BENCHMARK(BM_ObjectivePointerFrame);

} // namespace
