// The opal counter's worst frame on the demo disc's models and fonts,
// headless: the counter, 15 flying opals, 15 award texts and a pick-up
// with its five sparks, updated and drawn through the renderer, in us a
// frame.
// - BM_OpalHudWorstFrame: each opal drawn as the game draws it, one blob
//   per model (30 blob draws).
// - BM_OpalHudWorstFrameBatched: the same picture with one blob list per
//   model (2 blob draws), to judge batching.
#include <benchmark/benchmark.h>

#include "bench/BenchDisc.h"
#include "engine/core/System_GC.h"
#include "engine/render/QEFont.h"
#include "engine/render/View.h"
#include "game/hud/Hud.h"
#include "game/hud/OpalHud.h"
#include "game/hud/PickupHud.h"
#include "game/hud/UITools.h"

namespace {

// Holds the HUD parts and their view for one run. Call Start once, then Frame as often as needed,
// then Stop, which is also required when Start returns false.
struct OpalScene {
    OpalCounter* counter = nullptr;
    PickupHud* pickup = nullptr;
    OpalEffect opals = {};
    TextEffect texts = {};
    View view;

    bool Start() {
        QEFont::InitModule();
        UIObject_MenuStringsInit(32 * 1024);
        Hud_RegisterTypes();
        gUpdateTimeDelta = 1.0f / 60.0f;
        counter = (OpalCounter*)OpalCounter::descriptor.CreateInstance();
        counter->attributes.flags |= UIATTR_POSITION | UIATTR_ALIGNMENT;
        counter->attributes.position = {576.0f, 51.0f, 0.0f, 1.0f};
        counter->attributes.alignment = UIALIGN_RIGHT | UIALIGN_TOP;
        // Follows the position and alignment settings above, so the children are laid out with the
        // final values.
        counter->AlignChildren();
        counter->LoadResources();
        counter->SetState(HUDSTATE_ON);
        // The opals come before the texts, whose Init takes a pointer to them. Both are also tied
        // to the counter, which must therefore exist first and outlive them.
        opals.Init(counter);
        opals.targetX = 552.0f;
        opals.targetY = 64.0f;
        texts.Init(counter, &opals);
        pickup = (PickupHud*)PickupHud::descriptor.CreateInstance();
        pickup->SetTargetPos({88.0f, 64.0f, 0.0f, 1.0f});
        pickup->LoadResources();
        view.Init();
        // False means that fewer opals than the full set could be made, and a frame would then not
        // be the worst case.
        return opals.count == OpalEffect::MAX_OPALS;
    }
    // Everything in flight again, mid-way, so that no frame is lighter.
    void Refill() {
        for (int i = 0; i < opals.count; i++) {
            OpalModelStruct& o = opals.opals[i];
            // Each opal is put back on its own spot every frame, so it moves by one update at most
            // and cannot reach the counter. Opal 0 restarts at (100, 300) and opal 14 at (450,
            // 160).
            o.bActive = true;
            o.model->attributes.flags = UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SCALE;
            o.model->attributes.scale = 2.0f;
            o.model->attributes.colour = {1.0f, 1.0f, 1.0f, 1.0f};
            o.model->attributes.position = {100.0f + 25.0f * (float)i, 300.0f - 10.0f * (float)i, 0.0f, 1.0f};
        }
        for (int i = 0; i < texts.count; i++) {
            TextStruct& t = texts.texts[i];
            // A text that is active in phase 2 runs on undisturbed. Only in other cases is a new
            // award started and pushed straight into that phase, at full opacity.
            if (!t.bActive || t.phase != 2) {
                texts.CollectAward({0.0f, 0.0f, 0.0f, 1.0f}, 250 + i, {1.0f, 0.9f, 0.2f, 1.0f});
                t.phase = 2;
                t.holdTimer = 1.5f;
                // Marks the award's share of opals as already spawned, since the flying opals are
                // supplied by the loop above.
                t.opalsSpawned = TextEffect::OPALS_PER_AWARD;
                t.text->attributes.colour.w = 1.0f;
                t.text->attributes.scale = 1.5f;
                t.text->attributes.position = {-300.0f + 20.0f * (float)i, 200.0f, 0.0f, 1.0f};
            }
        }
        // The first model flies from x 400 towards the target at x 88. Once it is hidden or has
        // passed x 200 it is collected again and put back at 400, so the pick-up stays in
        // mid-flight.
        if (!pickup->models[0]->bVisible || pickup->models[0]->attributes.position.x < 200.0f) {
            pickup->Collect({0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0);
            pickup->models[0]->attributes.position = {400.0f, 300.0f, -0.5f, 1.0f};
        }
    }
    // Refill comes first, so the updates and the drawing always see the full load. Its cost is
    // part of the measured time in both variants and does not affect their difference.
    void Frame(bool bBatched) {
        Refill();
        counter->Update();
        opals.Update();
        texts.Update();
        pickup->Update();
        view.Use();
        // SetOrtho hands back the earlier mode, which is restored once the last element is drawn.
        const bool bWasOrtho = view.SetOrtho(true);
        RenderContext ctx;
        pickup->Draw(ctx);
        counter->Draw(ctx);
        if (bBatched) {
            opals.DrawBatched(ctx);
        } else {
            opals.Draw(ctx, counter->state);
        }
        texts.Draw(ctx, counter->attributes, counter->state);
        view.SetOrtho(bWasOrtho);
        GXDrawDone();
    }
    // Opals and texts go before the counter they were initialised with. The current view is
    // cleared because it is a member of this struct, and the strings and fonts go last, after the
    // elements that use them.
    void Stop() {
        opals.Deinit();
        texts.Deinit();
        pickup->FreeResources();
        pickup->Destroy();
        counter->FreeResources();
        counter->Destroy();
        View::pCurrentView = nullptr;
        UIObject_MenuStringsDeinit();
        QEFont::DeinitModule();
    }
};

void RunOpalFrames(benchmark::State& state, bool bBatched) {
    BenchScene scene;
    if (!scene.StartOn(PlatformOptions())) {
        state.SkipWithError("no demo disc");
        return;
    }
    OpalScene s;
    if (!s.Start()) {
        // Start has already set up fonts, strings and elements by the time it can fail, so they
        // are released here too.
        s.Stop();
        state.SkipWithError("no opal model on the disc");
        return;
    }
    for (int i = 0; i < 60; i++) {
        s.Frame(bBatched); // the pipeline's buffers grown
    }
    for (auto _ : state) {
        s.Frame(bBatched);
    }
    // Read after the last frame's update, these counts show next to the timing whether the load
    // was really in flight.
    state.counters["flying_opals"] = (double)s.opals.ActiveCount();
    state.counters["award_texts"] = (double)s.texts.ActiveCount();
    s.Stop();
}

void BM_OpalHudWorstFrame(benchmark::State& state) { RunOpalFrames(state, false); }
void BM_OpalHudWorstFrameBatched(benchmark::State& state) { RunOpalFrames(state, true); }
BENCHMARK(BM_OpalHudWorstFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpalHudWorstFrameBatched)->Unit(benchmark::kMicrosecond);

} // namespace
