// The UI system: loading, resolving and giving resources to a 400-object
// screen file (ms), and one headless Update plus Draw of a 150-object screen
// through the real renderer (us), once with the pipeline rasterising and
// once with it dropping the primitives (the UI's own share); the counters
// give the heap and host bytes that 600 more frames add (both should be 0).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchBytes.h"
#include "bench/BenchFrame.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEFont.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "framework/ui/UIElements.h"
#include "platform/gx.h"
#include "platform/gxinspect.h"
#include "support/TestPlatform.h"
#include "tools/ini/IniCompiler.h"

namespace {

std::vector<uint8_t> gImage;

void* Serve(const char* name, int* outSize, void* buffer, int, int* reserved) {
    if (buffer || strcmp(name, "bench.ui.bni") != 0) {
        return nullptr;
    }
    void* block = ::operator new(gImage.size() + 32);
    memcpy(block, gImage.data(), gImage.size());
    *outSize = (int)gImage.size();
    *reserved = 2;
    return block;
}

// A screen of `groups` button groups of four buttons (each with a text and
// an image) and their events, and four references: with the system and the
// screen, 6 + 13 x groups objects.
std::string ScreenFile(int groups) {
    std::string s = "bench {\n UIScreen {\n  id = main\n  OnDownPressed {\n   target = g0\n   message = SelectNext\n  }\n";
    for (int g = 0; g < groups; g++) {
        s += "  UIButtonGroup {\n   id = g" + std::to_string(g) + "\n   position = " + std::to_string(20 + g * 10) +
             " 40 0\n   OnSelectionChanged {\n    target = main\n    message = Show\n   }\n";
        for (int b = 0; b < 4; b++) {
            s += "   UIButton {\n    id = b" + std::to_string(b) + "\n    position = 0 " + std::to_string(b * 30) +
                 " 0\n    OnActivate {\n     target = system\n     message = PushScreen\n     argument = main\n    }\n"
                 "    UIImage {\n     texture = bench_tex\n     width = 80\n     height = 24\n     alignment = middle centre\n"
                 "    }\n    UIText {\n     font = benchfont\n     text = \"Entry\"\n     width = 80\n     height = 24\n    }\n"
                 "   }\n";
        }
        s += "  }\n";
    }
    for (int r = 0; r < 4; r++) {
        s += "  UIReference {\n   target = g0\n   position = 300 " + std::to_string(r * 40) + " 0\n  }\n";
    }
    s += " }\n}\n";
    return s;
}

int CountObjects(const UIObject* o) {
    int n = 1;
    if (o->IsContainer()) {
        for (const UIObject* c = static_cast<const UIContainer*>(o)->GetChildList(); c; c = c->pNext) {
            n += CountObjects(c);
        }
    }
    return n;
}

// The pipeline, the texture, material and font modules, the screen file
// served by the file system's load intercept and an orthographic view, for
// one run.
class UIRun {
public:
    UIRun() {
        TestPlatform_Start();
        GXInit(nullptr, 0);
        System_SetFixedGraphicsState();
        QE_InvalidateVDMode();
        Texture::InitModule();
        Material::InitModule();
        QEFont::InitModule();
        Material::CreateFromRawData("bench_tex", nullptr, TEXTURE_RAW_RGBA8, 32, 32);
        savedIntercept = FileSys_SetLoadInterceptHandler(Serve);
        view.Init();
        view.Use();
        view.SetOrtho(true);
        gUpdateTimeDelta = 1.0f / 60.0f;
    }
    ~UIRun() {
        GXDrawDone();
        FileSys_SetLoadInterceptHandler(savedIntercept);
        QEFont::DeinitModule();
        Material::DeinitModule();
        Texture::DeinitModule();
        View::pCurrentView = nullptr;
        QE_InvalidateVDMode();
    }

private:
    BenchFrameState frameState;
    View view;
    FileSysLoadInterceptHandler savedIntercept;
};

UISystem* LoadSystem(int groups) {
    std::string error;
    gImage.clear();
    if (!Ini_Compile(ScreenFile(groups), "bench.ui", &gImage, &error)) {
        return nullptr;
    }
    UIObject_MenuStringsInit(256 * 1024);
    UISystem* system = (UISystem*)UISystem::descriptor.CreateInstance();
    system->Load("bench.ui", nullptr);
    system->Resolve();
    system->LoadResources();
    return system;
}

void Unload(UISystem* system) {
    system->Destroy();
    UIObject_MenuStringsDeinit();
}

void BM_UILoadResolveResources400(benchmark::State& state) {
    UIRun run;
    int objects = 0;
    for (auto _ : state) {
        UISystem* system = LoadSystem(30); // 6 + 13 x 30 = 396
        state.PauseTiming();
        objects = CountObjects(system);
        Unload(system);
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
}
BENCHMARK(BM_UILoadResolveResources400)->Unit(benchmark::kMillisecond);

void UpdateDraw(benchmark::State& state, bool bDiscard) {
    UIRun run;
    UISystem* system = LoadSystem(11); // 6 + 13 x 11 = 149
    system->ChangeScreen("main");
    RenderContext ctx;
    auto Frame = [&]() {
        system->Update();
        system->Draw(ctx);
        GXDrawDone();
    };
    plat::GX_SetDiscardPrimitives(bDiscard);
    Frame();
    for (auto _ : state) {
        Frame();
    }
    Bench_CountFrameBytes(state, 600, [&]() {
        Frame();
    });
    plat::GX_SetDiscardPrimitives(false);
    state.counters["objects"] = CountObjects(system);
    Unload(system);
}

void BM_UIUpdateDraw150(benchmark::State& state) { UpdateDraw(state, false); }
BENCHMARK(BM_UIUpdateDraw150)->Unit(benchmark::kMicrosecond);

// The same frame with the pipeline dropping the primitives: the UI's own
// cost; the difference to the above is the renderer's.
void BM_UIUpdateDraw150WithoutRaster(benchmark::State& state) { UpdateDraw(state, true); }
BENCHMARK(BM_UIUpdateDraw150WithoutRaster)->Unit(benchmark::kMicrosecond);

} // namespace
