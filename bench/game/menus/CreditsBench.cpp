// The credits screen of the demo disc over a credits file of 2,000 lines
// (every tenth a title, the rest names), headless:
// - BM_CreditsFrameMidScroll: one frame half way through the scroll,
//   updated and drawn (wall, the band's lines, prompt), in us. Every frame
//   walks the file from its first line, as the screen is written to do.
// - BM_CreditsWalkMidScroll: that frame's walk of the file alone (the
//   layout without drawing), in us: the share a cache of the lines' places
//   could save.
#include <benchmark/benchmark.h>

#include <cstring>

#include <string>
#include <vector>

#include "bench/game/MenuBenchScene.h"
#include "engine/core/files/QEIni.h"
#include "game/menus/frontend/Credits.h"
#include "game/menus/pause/OptionsScreens.h"
#include "tools/ini/IniCompiler.h"

namespace {

const int kLines = 2000;

std::string CreditsText() {
    std::string text = "[Heading]\n\"Everyone\" =\n";
    for (int i = 1; i < kLines; i++) {
        if (i % 10 == 0) {
            text += "[Title]\n\"Team " + std::to_string(i / 10) + "\" =\n[Person]\n";
        } else {
            text += "\"Person number " + std::to_string(i) + "\" =\n";
        }
    }
    return text;
}

class CreditsScene : public MenuBenchScene {
public:
    bool Start() {
        if (!StartMenus()) {
            return false;
        }
        OptionsScreens_RegisterTypes();
        std::vector<uint8_t> bytes;
        std::string error;
        if (!Ini_Compile(CreditsText(), "creditsEN.ini", &bytes, &error)) {
            return false;
        }
        image.assign((bytes.size() + 7) / 4, 0);
        memcpy(image.data(), bytes.data(), bytes.size());
        system = (UISystem*)UISystem::descriptor.CreateInstance();
        if (!system || !system->Load("CreditsScreen.ui", nullptr)) {
            return false;
        }
        system->Resolve();
        system->LoadResources();
        page = ui_cast<CreditsScreen*>(system->FindChild("Scr_Credits"));
        if (!page) {
            return false;
        }
        page->pIni->Deinit();
        if (!page->pIni->InitFromImage("creditsEN.ini", image.data(), (int)bytes.size(), 0, "GC")) {
            return false;
        }
        system->ChangeScreen(page);
        system->Update();
        return true;
    }
    ~CreditsScene() {
        if (system) {
            system->Destroy();
        }
        StopMenus();
    }
    // The scroll at which the last line passes the top.
    float EndScroll() {
        float lo = 0.0f, hi = 1.0e6f;
        while (hi - lo > 1.0f) {
            const float mid = 0.5f * (lo + hi);
            page->scroll = mid;
            bool bEnd = false;
            const float y = page->Layout(nullptr, nullptr, nullptr, &bEnd);
            (bEnd && y < CreditsScreen::BAND_TOP ? hi : lo) = mid;
        }
        return hi;
    }
    void Frame() {
        system->Update();
        const bool bWasOrtho = view.SetOrtho(true);
        RenderContext ctx;
        system->Draw(ctx);
        view.SetOrtho(bWasOrtho);
        GXDrawDone();
    }

    std::vector<uint32_t> image;
    UISystem* system = nullptr;
    CreditsScreen* page = nullptr;
};

void BM_CreditsFrameMidScroll(benchmark::State& state) {
    CreditsScene credits;
    if (!credits.Start()) {
        state.SkipWithError("no demo disc or no CreditsScreen.ui");
        return;
    }
    const float middle = 0.5f * credits.EndScroll();
    credits.page->scroll = middle;
    for (int i = 0; i < 10; i++) {
        credits.Frame(); // the pipeline's buffers grown
    }
    for (auto _ : state) {
        credits.page->scroll = middle; // the same place every frame
        credits.Frame();
    }
}
BENCHMARK(BM_CreditsFrameMidScroll)->Unit(benchmark::kMicrosecond);

void BM_CreditsWalkMidScroll(benchmark::State& state) {
    CreditsScene credits;
    if (!credits.Start()) {
        state.SkipWithError("no demo disc or no CreditsScreen.ui");
        return;
    }
    credits.page->scroll = 0.5f * credits.EndScroll();
    bool bEnd = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(credits.page->Layout(nullptr, nullptr, nullptr, &bEnd));
    }
}
BENCHMARK(BM_CreditsWalkMidScroll)->Unit(benchmark::kMicrosecond);

} // namespace
