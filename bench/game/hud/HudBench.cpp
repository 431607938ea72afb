// The HUD on the demo disc's pictures, fonts and rings, headless:
// - BM_HudFrame: Hud_Update plus Hud_Draw of a full HUD (the health paw
//   and the rescued-animal counter on screen, the control stick and the
//   reticule shown, ten extra items updated by their owner) in us a frame;
//   with arg 1 the pipeline drops the primitives, so the difference is the
//   renderer's share. Its counters give the heap and host bytes 600 more
//   frames add (both should be 0).
// - BM_PromptGroupReset10: the lay-out of a bar of ten prompts.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchBytes.h"
#include "bench/BenchDisc.h"
#include "engine/core/System_GC.h"
#include "engine/render/QEFont.h"
#include "framework/ui/UIElements.h"
#include "game/hud/Hud.h"
#include "game/hud/HudItem.h"
#include "game/hud/HudMeters.h"
#include "game/hud/UITools.h"
#include "platform/gxinspect.h"

namespace {

void BM_HudFrame(benchmark::State& state) {
    BenchScene scene;
    if (!scene.StartOn(PlatformOptions())) {
        state.SkipWithError("no demo disc");
        return;
    }
    QEFont::InitModule();
    UIObject_MenuStringsInit(32 * 1024);
    Hud_RegisterTypes();
    gUpdateTimeDelta = 1.0f / 60.0f;
    Hud_Init();
    Hud_HealthSetOnScreen(true, false);
    pDoduzCounter->SetAlwaysOnScreen(true, false);
    Hud_ControlStick_Show();
    Hud_Reticule_Show();
    std::vector<ImageCounter*> extras;
    for (int i = 0; i < 10; i++) {
        ImageCounter* c = (ImageCounter*)ImageCounter::descriptor.CreateInstance();
        c->attributes.flags = UIATTR_COLOUR | UIATTR_POSITION | UIATTR_ALIGNMENT;
        c->attributes.alignment = UIALIGN_RIGHT | UIALIGN_MIDDLE;
        c->image->textureName = "FE_999_Icon_Doduz";
        c->AlignChildren();
        c->LoadResources();
        c->SetAlwaysOnScreen(true, false);
        Hud_AddItem(c, i % 3);
        extras.push_back(c);
    }
    int frame = 0;
    auto Frame = [&]() {
        // The owners' share: their items update and count.
        for (ImageCounter* c : extras) {
            c->target = frame / 4;
            c->Update();
        }
        frame++;
        Hud_Update();
        Hud_Draw();
        GXDrawDone();
    };
    plat::GX_SetDiscardPrimitives(state.range(0) != 0);
    // The pipeline's own host buffers (bins, decoded textures) grow over the
    // first frames a scene is drawn in; the counters measure after them.
    for (int i = 0; i < 120; i++) {
        Frame();
    }
    for (auto _ : state) {
        Frame();
    }
    Bench_CountFrameBytes(state, 600, [&]() {
        Frame();
    });
    plat::GX_SetDiscardPrimitives(false);
    for (ImageCounter* c : extras) {
        Hud_RemoveItem(c);
        c->Destroy();
    }
    Hud_Deinit();
    UIObject_MenuStringsDeinit();
    QEFont::DeinitModule();
}
BENCHMARK(BM_HudFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PromptGroupReset10(benchmark::State& state) {
    PromptGroup* group = (PromptGroup*)PromptGroup::descriptor.CreateInstance();
    group->attributes.width = 560.0f;
    std::vector<UIText*> prompts;
    for (int i = 0; i < 10; i++) {
        UIText* t = (UIText*)UIText::descriptor.CreateInstance();
        t->bVisible = i != 4; // one hidden
        group->AddBefore(nullptr, t);
        prompts.push_back(t);
    }
    for (auto _ : state) {
        // Each lay-out starts from the prompts' own widths, as after a Reset.
        for (int i = 0; i < 10; i++) {
            prompts[i]->attributes.width = 30.0f + 7.0f * (float)i;
        }
        group->Reset();
        benchmark::DoNotOptimize(prompts[9]->attributes.position.x);
    }
    group->Destroy();
}
BENCHMARK(BM_PromptGroupReset10);

} // namespace
