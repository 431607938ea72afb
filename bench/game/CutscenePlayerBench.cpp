// The sync-track player: one parse of a synthetic track (two camera paths
// of 40 keys, 200 tool camera keys, 40 camera bars, 30 dialogue lines) and
// one playing step (camera and sounds, no drawing). Besides the time, the
// parse reports the Tempra heap's bytes and what else the main heap grew by
// while the track was parsed (the two side files' images).
#include <benchmark/benchmark.h>

#include "bench/BenchDisc.h"
#include "engine/core/QEIni.h"
#include "engine/core/QEPackage.h"
#include "game/cutscene/PXTempraPlayer3.h"
#include "tools/mcd/McdWriter.h"
#include "tools/tq2/TrackBuilder.h"

namespace {

// Every call does nothing, and those with a result return 0, so no audio work enters the times.
const PXTP_SoundCalls kSilent = {
    [](const void*, int) { return 0; }, [](int) { return 0; }, [] { return 0; }, [](const char*) { return 0; },
    [](int) { return 0; },              [](int) {},            [](int, float) {},
};

// Holds the track's image and its two side files in memory. The ini is set up by each benchmark on
// words, so the Track has to stay alive until that ini is ended.
struct Track {
    std::vector<u8> image, cad, mcd;
    std::vector<u32> words;
    QEIni ini;

    Track() {
        TrackBuilder t;
        t.Envelope(0, 1, {{0, 0}, {1, 1}});
        for (int p = 0; p < 2; p++) {
            std::vector<std::array<float, 4>> eyes;
            std::vector<std::array<float, 3>> dsts;
            for (int k = 0; k < 40; k++) {
                eyes.push_back({(float)k * 50, 300, (float)(p * 100 - 600), 0.01f * (float)k});
                dsts.push_back({(float)k * 40, 0, 0});
            }
            t.CameraPath(p ? "b" : "a", 60, 40, 10, 20000, eyes, dsts);
        }
        for (int b = 0; b < 40; b++) {
            // The bars cycle through path a, path b and the tool camera. Each starts 30 after the
            // one before, so 40 bars reach 1200, the same span as the 30 dialogue lines set 40
            // apart.
            t.CameraBar(b % 3 == 2 ? "MAX:tool" : (b % 3 ? "b" : "a"), b * 30, 30, 0, 0);
        }
        for (int d = 0; d < 30; d++) {
            t.DynamicLine("line" + std::to_string(d) + ".wav", d * 40, 30);
        }
        // The range 0 to 199 matches the 200 keys written below, one per frame.
        t.ToolCamera("tool", 0, 199);
        std::string error;
        t.Image(&image, &error);
        t.CadImage(&cad, &error);
        std::vector<McdKey> keys(200);
        for (int k = 0; k < 200; k++) {
            const float eye[3] = {(float)k * 5, 200, -400};
            const float target[3] = {0, 0, 0};
            keys[k].frame = k;
            Mcd_LookAt(&keys[k], eye, target);
        }
        mcd = Mcd_Write(keys);
        // The image is copied into u32 words for alignment, with zeros after it: 10 bytes get 10 /
        // 4 + 2 = 4 words, which leaves 6 zero bytes. At least 5 remain for any size.
        words.assign(image.size() / 4 + 2, 0);
        memcpy(words.data(), image.data(), image.size());
    }
};

void BM_CutsceneParse(benchmark::State& state) {
    Track track;
    BenchScene scene;
    // Only the side files go on the disc, under the name later given to the player; the track
    // itself is handed over from memory through the ini.
    scene.Start({{"csBench.cad.bni", track.cad}, {"csBench.mcd", track.mcd}});
    QEPackage_InitModule();
    PXTP_SetSoundCalls(&kSilent);
    track.ini.InitFromImage("csBench.tq2", track.words.data(), (int)track.image.size(), 0, nullptr);
    PXTempraPlayer3 player;
    int heapBytes = 0;
    long other = 0;
    for (auto _ : state) {
        // A stack heap frees by marks: each parse starts from the same top.
        void* mark = gMainHeap.Mark();
        u8* top = gMainHeap.GetTop();
        player.Init("csBench", false, true, &track.ini, false, false);
        heapBytes = player.heap.GetBytes();
        // What the main heap grew by, less the player's own heap. Both figures are overwritten by
        // each pass, so the last parse is the one reported.
        other = (long)(gMainHeap.GetTop() - top) - heapBytes;
        player.Unload();
        // Unloading takes several updates, and the heap may only go back to its mark once it is
        // done. The wait is inside the timed loop, so ms_per_parse includes the unload.
        while (player.GetState() != PXTempraPlayer3::STATE_UNLOADED) {
            QEPackage_Update();
            player.Update();
        }
        gMainHeap.Release(mark);
    }
    state.counters["ms_per_parse"] = benchmark::Counter((double)state.iterations() * 1e-3,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["heap_bytes"] = heapBytes;
    state.counters["other_heap_bytes"] = (double)other;
    track.ini.Deinit();
    PXTP_SetSoundCalls(nullptr);
    QEPackage_DeInitModule();
}
BENCHMARK(BM_CutsceneParse)->Unit(benchmark::kMillisecond);

void BM_CutscenePlayStep(benchmark::State& state) {
    Track track;
    BenchScene scene;
    scene.Start({{"csBench.cad.bni", track.cad}, {"csBench.mcd", track.mcd}});
    QEPackage_InitModule();
    PXTP_SetSoundCalls(&kSilent);
    track.ini.InitFromImage("csBench.tq2", track.words.data(), (int)track.image.size(), 0, nullptr);
    gUpdateTimeDelta = 1.0f / 60.0f;
    PXTempraPlayer3 player;
    player.Init("csBench", false, true, &track.ini, true, false);
    // The player is brought past its sound priming before the loop, so that the timed steps are
    // playing steps.
    while (player.GetState() == PXTempraPlayer3::STATE_PRIMING_SOUND) {
        QEPackage_Update();
        player.Update();
    }
    player.Play(true);
    for (auto _ : state) {
        // Without a rewind a long run would mostly time a finished track. The clock, the frame and
        // the end flag go back together, as a flag left set would still mark the track as ended.
        if (player.IsAtEnd()) {
            // Back to the start: the clock only runs forward.
            player.time = player.frameTime = 0.0f;
            player.frame = 0;
            player.flags &= ~PXTempraPlayer3::FLAG_AT_END;
        }
        player.Update();
    }
    state.counters["us_per_step"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    player.Unload();
    // Here the unload comes after the timed loop and does not count towards us_per_step.
    while (player.GetState() != PXTempraPlayer3::STATE_UNLOADED) {
        player.Update();
    }
    track.ini.Deinit();
    PXTP_SetSoundCalls(nullptr);
    QEPackage_DeInitModule();
}
BENCHMARK(BM_CutscenePlayStep)->Unit(benchmark::kMicrosecond);

} // namespace
