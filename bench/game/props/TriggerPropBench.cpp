// 300 trigger props of mixed shapes (boxes, spheres, polygons of 32 points,
// combinations) over a hero walking through them: each frame the input
// registry's walk (every trigger is a listener), every trigger's update and
// the active list, as a level runs them. Reports microseconds per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "framework/input/InputRegistry.h"
#include "framework/input/PXInput.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/mission/TriggerProp.h"

namespace {

// Generates one ini text with a section per trigger, loads each section into a prop of the
// matching class, then times frames of a hero walking over them. Shape writes the text and the
// benchmark picks the class, both from the index modulo 4, so the two switches must agree. Each
// frame runs the registry, then the props, then the active list, with the button and hero set
// beforehand. The globals point at local objects during the run and are restored at the end.
class ActiveHero : public HeroDouble {
public:
    bool IsActive() override { return true; }
    bool IsInputActive() override { return true; }
};

// The polygon leaves out the pos line because its waypoints already hold x and z: k = 0 lies at (x
// + 40, z) and k = 8 at (x, z + 40). Its last waypoint has height 100 and the others 0, so the
// points span that range.
std::string Shape(int i, float x, float z) {
    std::string pos = "pos = " + std::to_string(x) + " 0 " + std::to_string(z) + "\n";
    switch (i % 4) {
    case 0:
        return pos + "box {\n  width = 60\n  height = 200\n  depth = 60\n  yaw = " + std::to_string(i % 90) + "\n}\n";
    case 1:
        return pos + "sphere {\n  radius = 40\n}\n";
    case 2: {
        std::string s = "waypoints {\n";
        for (int k = 0; k < 32; k++) {
            const float a = 6.2831853f * (float)k / 32.0f;
            s += "  waypoint = " + std::to_string(x + 40.0f * std::cos(a)) + " " + (k == 31 ? "100" : "0") + " " +
                 std::to_string(z + 40.0f * std::sin(a)) + "\n";
        }
        return s + "}\n";
    }
    default:
        return pos + "Trigger {\n  sphere {\n    radius = 20\n  }\n  box {\n    width = 30\n    height = 100\n"
                     "    depth = 30\n  }\n}\n";
    }
}

void BM_TriggerProps300(benchmark::State& state) {
    ActiveHero hero;
    InputRegistry registry;
    PXInput input;
    input.Init(INPUT_PAD0);
    InputController controller;
    // A full copy, since hero, registry and input are locals and gb must not point at them after
    // the function returns.
    GameGlobals saved = gb;
    gb.pHeroInterface = &hero;
    gb.pInputRegistry = &registry;
    gb.pScreenMask = nullptr;
    controller.Init(hero.GetProp(), &input, &registry);
    TriggerPropDescriptor desc;
    desc.Init();

    // One ini of 300 placements (the ini table holds few files at once).
    const int count = 300;
    std::string text;
    for (int i = 0; i < count; i++) {
        // Twenty columns by fifteen rows, 60 apart: i = 45 gives x = 300, z = 120 and, as 45 % 4 =
        // 1, a sphere.
        const float x = (float)(i % 20) * 60.0f, z = (float)(i / 20) * 60.0f;
        text += "[t" + std::to_string(i) + "] {\n" + Shape(i, x, z) +
                "OnAction {\n  event {\n    message = Open\n    targetID = 0\n  }\n}\n}\n";
    }
    CompiledIni ini;
    ini.Load(text);
    std::vector<std::unique_ptr<TriggerProp>> props;
    int i = 0;
    for (QEIniLine* section = ini->GetFirstLine(); section; section = ini->GetNextLine(section)) {
        // Lines without a section name are passed over before i++ runs, so i stays in step with
        // the index the text was written with. Counting them would load a shape into the wrong
        // class.
        if (!section->GetSectionName()) {
            continue;
        }
        std::unique_ptr<TriggerProp> p;
        switch (i++ % 4) {
        case 0:
            p = std::make_unique<TriggerBoxProp>();
            break;
        case 1:
            p = std::make_unique<TriggerSphereProp>();
            break;
        case 2:
            p = std::make_unique<TriggerPolyProp>();
            break;
        default:
            p = std::make_unique<TriggerComboProp>();
            break;
        }
        p->pDescriptor = &desc;
        p->Init();
        for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
            p->LoadLine(l);
        }
        p->LoadDone();
        p->Resolve();
        p->Reset();
        props.push_back(std::move(p));
    }
    int frame = 0;
    int linked = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        const float t = (float)(frame++ % 1200);
        // x sweeps 0 to 1199 and then jumps back, while z swings between 50 and 850; at t = 157
        // the sine is about 1 and z about 850. The path thus crosses most of the grid.
        hero.matrix.SetTranslation({t, 20.0f, 450.0f + 400.0f * std::sin(t * 0.01f), 0.0f});
        // The old value is saved before the new one is written, so a press shows as a change from
        // 0 to 1. The control is down for one frame in 20; as frame was already raised above, the
        // first press falls in the 20th iteration.
        input.prevControls[4] = input.controls[4];
        input.controls[4] = (frame % 20) == 0 ? 1.0f : 0.0f;
        // The clock covers only the triggers' work. Moving the hero, setting the control and
        // counting the active list stay outside it, so us_per_frame is lower than the benchmark's
        // own time column.
        const auto t0 = std::chrono::steady_clock::now();
        gb.gameTime += 1.0f / 30.0f;
        // Cleared every frame, so a flag set in one frame does not carry over into the next.
        gb.bTriggerActed = false;
        registry.Update();
        for (auto& p : props) {
            p->Update();
        }
        TriggerProp::UpdateActiveList();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Walks the list just brought up to date; the sum over all frames gives the average number
        // of active triggers.
        for (TriggerProp* a = TriggerProp::pFirstActiveTrigger; a; a = a->pNextActive) {
            linked++;
        }
    }
    state.counters["triggers"] = (double)props.size();
    state.counters["us_per_frame"] = seconds * 1e6 / (double)state.iterations();
    state.counters["active_per_frame"] = (double)linked / (double)state.iterations();
    // Every prop is deinitialised before the first is destroyed, and the statics, which include
    // the head of the active list, are cleared after that. gb is restored last, so the teardown
    // still runs with the registry the triggers were used with.
    for (auto& p : props) {
        p->Deinit();
    }
    props.clear();
    TriggerProp::ClearStatics();
    gb = saved;
}
BENCHMARK(BM_TriggerProps300);

} // namespace
