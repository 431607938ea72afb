// The menu widgets on the demo disc's pictures and fonts, headless:
// - BM_MenuWidgetFrame: one frame of a menu screen (a marker group of ten
//   entries, two bordered boxes, two ellipses and an arc) and the open
//   message box, updated and drawn through the renderer, in us a frame.
//   Its counters give the heap and host bytes 600 more frames add (both
//   should be 0: the immediate-mode path allocates nothing).
#include <benchmark/benchmark.h>

#include "bench/BenchBytes.h"
#include "bench/BenchDisc.h"
#include "engine/core/System_GC.h"
#include "engine/render/QEFont.h"
#include "engine/render/View.h"
#include "game/hud/ControlTextBox.h"
#include "game/hud/Hud.h"
#include "game/hud/UIGroups.h"
#include "game/hud/UIShapes.h"
#include "game/hud/UITools.h"
#include "platform/gxinspect.h"

namespace {

template <class T>
T* Make(UIContainer* parent, float x, float y, float w, float h) {
    T* o = (T*)T::descriptor.CreateInstance();
    o->attributes.position = {x, y, 0.0f, 1.0f};
    o->attributes.width = w;
    o->attributes.height = h;
    o->attributes.flags |= UIATTR_POSITION | UIATTR_SIZE;
    parent->AddBefore(nullptr, o);
    return o;
}

UIContainer* BuildScreen() {
    UIContainer* screen = (UIContainer*)UIContainer::descriptor.CreateInstance();
    Make<BorderedBox>(screen, 20, 20, 280, 460);
    Make<BorderedBox>(screen, 340, 20, 280, 200);
    Make<BorderedElipse>(screen, 480, 320, 240, 140);
    Make<BorderedElipse>(screen, 480, 440, 120, 60);
    ImageArc* arc = Make<ImageArc>(screen, 480, 320, 160, 160);
    arc->textureName = UIStringTable_Add("paw_health");
    arc->thickness = 12.0f;
    MarkerButtonGroup* list = Make<MarkerButtonGroup>(screen, 40, 40, 240, 420);
    for (int i = 0; i < 10; i++) {
        ThrobButton* b = Make<ThrobButton>(list, 0, 40.0f * (float)i, 200, 32);
        DSText* t = Make<DSText>(b, 0, 0, 200, 32);
        t->fontName = UIStringTable_Add("font_arial");
        t->UseText("Menu entry");
    }
    screen->LoadResources();
    UIMessage reset(UIMSG_RESET, 3);
    list->Message(&reset);
    return screen;
}

void BM_MenuWidgetFrame(benchmark::State& state) {
    BenchScene scene;
    if (!scene.StartOn(PlatformOptions())) {
        state.SkipWithError("no demo disc");
        return;
    }
    QEFont::InitModule();
    UIObject_MenuStringsInit(32 * 1024);
    Hud_RegisterTypes();
    gUpdateTimeDelta = 1.0f / 60.0f;
    UIContainer* screen = BuildScreen();
    MarkerButtonGroup* list = ui_cast<MarkerButtonGroup*>(screen->GetChild(5));
    controlTextBox.Init();
    ControlTextParameters params;
    params.Init();
    params.stringId[0] = 0;
    params.stringId[1] = 1;
    params.responseType = ControlTextParameters::RESPONSE_YES_NO;
    controlTextBox.SetParameters(&params);
    controlTextBox.Activate(nullptr, nullptr, nullptr);
    View view;
    view.Init();
    int frame = 0;
    auto Frame = [&]() {
        if (++frame % 30 == 0 && list) {
            list->SendMessage(UIMSG_SELECT_NEXT); // the marker keeps moving
        }
        screen->Update();
        controlTextBox.Update();
        view.Use();
        view.SetOrtho(true);
        RenderContext ctx;
        screen->Draw(ctx);
        view.SetOrtho(false);
        controlTextBox.Draw();
        GXDrawDone();
    };
    for (int i = 0; i < 120; i++) {
        Frame(); // the box is open and waiting, the pipeline's buffers grown
    }
    for (auto _ : state) {
        Frame();
    }
    Bench_CountFrameBytes(state, 600, [&]() {
        Frame();
    });
    controlTextBox.Deinit();
    screen->Destroy();
    View::pCurrentView = nullptr;
    UIObject_MenuStringsDeinit();
    QEFont::DeinitModule();
}
BENCHMARK(BM_MenuWidgetFrame)->Unit(benchmark::kMicrosecond);

} // namespace
