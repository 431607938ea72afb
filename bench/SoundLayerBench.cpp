// The sound layer: loading a "global.sound" of 2,000 events, and 500
// PXSound_Play3d calls a frame over them (limit off, every play in range)
// on an engine stand-in that looks names up by binary search as the engine
// does. "first" plays find every engine id afresh (after a reset), "cached"
// ones reuse them: the difference is the lookup, "cached" the choice alone.
// "heap_bytes" is what the process's allocator grew by over the frames
// after start-up (the layer allocates nothing per frame).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/BenchFrame.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"
#include "framework/sound/PXSound.h"
#include "support/TestPlatform.h"
#include "tools/ini/IniCompiler.h"

namespace {

const int kEvents = 2000;
const int kPlaysPerFrame = 500;

std::vector<std::string> gNames; // sorted engine sound names; id = index + 1
int gNextHandle = 1;

int Lookup(const char* name) {
    int lo = 0, hi = (int)gNames.size() - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = Str_CompareIgnoreCase(name, gNames[mid].c_str());
        if (c == 0) {
            return mid + 1;
        }
        (c > 0 ? lo : hi) = c > 0 ? mid + 1 : mid - 1;
    }
    return 0;
}

PXSoundEngine Engine() {
    PXSoundEngine e = PXSound_GetEngine();
    e.PlayV = [](int, u8, u8) { return gNextHandle++; };
    e.Play3d = [](int, u8, QEVector3*, f32, f32) { return gNextHandle++; };
    e.IsVoicePlaying = [](int) { return false; };
    e.SetPitch = [](int, f32) {};
    e.SetPitch3d = [](int, f32) {};
    e.SetMasterVolume = [](f32, f32) {};
    e.MusicStop = [] {};
    e.MusicPlay = [](const char*, bool) { return true; };
    e.MusicIsPlaying = [] { return false; };
    e.MusicIsStarting = [] { return false; };
    e.GetID = Lookup;
    return e;
}

// 2,000 events of two materials, each with two sounds (half with a pitch
// range), in groups of 100 ids.
std::string EventsText() {
    std::string t;
    for (int i = 0; i < kEvents; i++) {
        if (i % 100 == 0) {
            t += "GroupIndex " + std::to_string(1 + i) + "\n";
        }
        std::string n = std::to_string(i);
        t += "SoundEvent ev" + n + "\nrange 1000\nmaterial 1\nsound s" + n + "a\nchance 0.5\nsound s" + n +
             "b\nchance 0.5\nmaterial 2\n" + (i % 2 ? "minPitch 0.9\nmaxPitch 1.1\n" : "") + "sound s" + n +
             "c\n";
    }
    return t;
}

// The compiled "global.sound" and the sorted engine names, made once: data
// only, the engine sees none of it until a run starts the layer.
struct LayerData {
    std::vector<uint8_t> image;
    LayerData() {
        std::string error;
        Ini_Compile(EventsText(), "global.sound", &image, &error);
        for (int i = 0; i < kEvents; i++) {
            for (const char* s : {"a", "b", "c"}) {
                gNames.push_back("s" + std::to_string(i) + s);
            }
        }
        std::sort(gNames.begin(), gNames.end(),
                  [](const std::string& a, const std::string& b) { return Str_CompareIgnoreCase(a.c_str(), b.c_str()) < 0; });
    }
};

const LayerData& TheData() {
    static const LayerData data;
    return data;
}

// The layer on the stand-in engine with the 2,000 events loaded, for one
// run; the engine the layer had and its tables are given back at the end.
struct Layer {
    BenchFrameState frameState;
    std::vector<uint8_t> image; // the ini reads a copy in place
    QEIni ini;
    PXSoundEngine savedEngine;
    Layer() : image(TheData().image), savedEngine(PXSound_GetEngine()) {
        TestPlatform_Start();
        static const PXSoundEngine kEngine = Engine();
        PXSound_SetEngine(&kEngine);
        ini.InitFromImage("global.sound", image.data(), (int)image.size(), 0, nullptr);
        PXSound_InitModule(false, 0);
        PXSound_LoadEvents(&ini, 1 << 16);
    }
    ~Layer() {
        PXSound_DeinitModule();
        ini.Deinit();
        PXSound_SetEngine(&savedEngine);
    }
};

void PlayFrame(int frame) {
    QEVector3 pos = QEVector(1.0f, 2.0f, 3.0f);
    for (int i = 0; i < kPlaysPerFrame; i++) {
        int e = (frame * kPlaysPerFrame + i * 7) % kEvents;
        benchmark::DoNotOptimize(PXSound_Play3d(1 + e, &pos, (unsigned)(1 + (i & 1)), -1, 0.0f, false));
    }
    PXSound_Update();
}

void BM_SoundEventsLoad(benchmark::State& state) {
    Layer l;
    for (auto _ : state) {
        PXSound_LoadEvents(&l.ini, 1 << 16);
    }
    state.counters["events"] = kEvents;
}
BENCHMARK(BM_SoundEventsLoad)->Unit(benchmark::kMillisecond);

void BM_SoundPlay3d(benchmark::State& state) {
    Layer layer;
    const bool bFirst = state.range(0) != 0;
    int frame = 0;
    PlayFrame(frame++); // every id found once
    for (auto _ : state) {
        if (bFirst) {
            state.PauseTiming();
            PXSound_ResolveSoundIDs(0.0f);
            state.ResumeTiming();
        }
        PlayFrame(frame++);
    }
    state.SetLabel(bFirst ? "first play (lookup + choice)" : "cached (choice)");
    state.counters["ns_per_play"] =
        benchmark::Counter((double)state.iterations() * kPlaysPerFrame,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SoundPlay3d)->Arg(1)->Arg(0);

void BM_SoundLayerHeapAfterStart(benchmark::State& state) {
    Layer layer;
    PlayFrame(0);
    size_t before = mallinfo2().uordblks;
    int frame = 1;
    for (auto _ : state) {
        PXSound_ResolveSoundIDs(0.0f);
        PlayFrame(frame++);
        PXSound_PlayMusic("music_x", 0.5f, 0.5f);
    }
    state.counters["heap_bytes"] = (double)(mallinfo2().uordblks - before);
}
BENCHMARK(BM_SoundLayerHeapAfterStart)->Iterations(200);

} // namespace
