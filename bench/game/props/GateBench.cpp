// 100 auto-opening gates, 50 targets and 20 checkpoints (model-less, so
// that the props' own logic is what is timed) around a hero walking
// through them: each frame every prop's update, as a chunk runs them.
// Reports microseconds per frame and the gates that moved per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "bench/game/BenchPropTypes.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/mission/CheckPoint.h"
#include "game/props/hits/Gate.h"
#include "game/props/hits/Target.h"

namespace {

// Holds one type and the props placed from it. Type must run before Place, which uses the
// descriptor, and before Clear, which deletes it. The update loop is the same for gates, targets
// and huts, so each kind can be run as a group.
template <class D, class P> struct Made {
    D* type = nullptr;
    std::vector<P*> props;

    void Type(QEIni* ini, QEIniLine* section) {
        type = (D*)PXPropExCreationRow<D, P>::CreateDescriptor();
        type->Init();
        type->ParseGMSection(ini, section);
        type->CreateGeometry();
        type->LoadDone();
    }
    void Place(const std::string& lines) { props.push_back(BenchProp_Place<D, P>(type, lines)); }
    void Update() {
        for (P* p : props) {
            p->Update();
        }
    }
    void Clear() {
        for (P* p : props) {
            p->Deinit();
            p->~P();
            ::operator delete((void*)p);
        }
        props.clear();
        // The descriptor goes last, since the props destroyed above point to it.
        type->Deinit();
        delete type;
    }
};

// Writes a settings line with the height fixed at 0: Pos(500, 0) gives "pos = 500.000000 0
// 0.000000".
std::string Pos(float x, float z) { return "pos = " + std::to_string(x) + " 0 " + std::to_string(z) + "\n"; }

void BM_GatesTargetsCheckPoints(benchmark::State& state) {
    HeroDouble hero;
    // The whole of the globals is copied before the hero is set, so restoring it at the end also
    // drops the pointer to this local hero.
    GameGlobals saved = gb;
    gb.pHeroInterface = &hero;
    const float savedDt = gUpdateTimeDelta;
    gUpdateTimeDelta = 1.0f / 60.0f;
    CompiledIni types;
    types.Load("[gate]\nautoOpen = 1\nactivateDist = 300\n[target]\nreactTypes = rang foot\n"
               "rangs = none\nbShakeWhenHit = true\n[hut]\n");
    QEIniLine* section = types->GetFirstLine();
    Made<GateDescriptor, Gate> gates;
    Made<TargetDescriptor, Target> targets;
    Made<CheckPointDescriptor, CheckPoint> huts;
    gates.Type(&types.ini, section);
    // Steps off the current header first, as the loop below stops at any line with a section name.
    // From [gate] it passes autoOpen and activateDist and stops at [target].
    section = types->GetNextLine(section);
    while (section && !section->GetSectionName()) {
        section = types->GetNextLine(section);
    }
    targets.Type(&types.ini, section);
    section = types->GetNextLine(section);
    while (section && !section->GetSectionName()) {
        section = types->GetNextLine(section);
    }
    huts.Type(&types.ini, section);
    for (int i = 0; i < 100; i++) {
        // Twenty columns by five rows, 500 apart: gate 47 is column 7, row 2, at x = 3500, z =
        // 1000.
        gates.Place(Pos((float)(i % 20) * 500.0f, (float)(i / 20) * 500.0f) + "bFunctioning = true\n");
    }
    for (int i = 0; i < 50; i++) {
        // Ten columns by five rows, shifted by 250 to stand between the gates: target 23 is at x =
        // 3250, z = 1250.
        targets.Place(Pos((float)(i % 10) * 1000.0f + 250.0f, (float)(i / 10) * 500.0f + 250.0f));
    }
    for (int i = 0; i < 20; i++) {
        // Ten columns by two rows: hut 13 is at x = 3500, z = 2100.
        huts.Place(Pos((float)(i % 10) * 1000.0f + 500.0f, (float)(i / 10) * 2000.0f + 100.0f));
    }
    int frame = 0;
    long moved = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        // The hero covers 2 units a frame, or 120 a second. x wraps to 0 at frame 5000, where t
        // reaches 10000, and the whole path restarts at frame 6000. z swings between 0 and 2000,
        // the span of the gate rows, so gates keep coming into range and falling out of it.
        const float t = (float)(frame++ % 6000) * 2.0f;
        hero.matrix.SetTranslation({std::fmod(t, 10000.0f), 0.0f, 1000.0f + 1000.0f * std::sin(t * 0.001f), 0.0f});
        const auto t0 = std::chrono::steady_clock::now();
        gates.Update();
        targets.Update();
        huts.Update();
        // Only the three update passes are summed; moving the hero and counting the gates stay
        // outside this figure, though the benchmark's own time includes them.
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        for (Gate* g : gates.props) {
            // The comparison adds 1 for a gate on its way open or shut, so a gate counts once for
            // every frame its move lasts.
            moved += g->GetState() == Gate::STATE_OPENING || g->GetState() == Gate::STATE_CLOSING;
        }
    }
    state.counters["us_per_frame"] = seconds * 1e6 / (double)state.iterations();
    state.counters["gates_moving_per_frame"] = (double)moved / (double)state.iterations();
    gates.Clear();
    targets.Clear();
    huts.Clear();
    // Called once the huts are gone, so that no state shared by the class carries over to a later
    // run.
    CheckPoint::ClearStatics();
    gUpdateTimeDelta = savedDt;
    gb = saved;
}
BENCHMARK(BM_GatesTargetsCheckPoints);

} // namespace
