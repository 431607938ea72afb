// The audio frame: 64 running voices (a third each DSP ADPCM, PCM16 and
// PCM8, at rates that need resampling, a quarter of them 3D) mixed for one
// second of output. The budget is the 5 ms frame; "per_frame_us" is what
// one frame costs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/ai.h"
#include "platform/ar.h"
#include "platform/ax.h"
#include "platform/axart.h"
#include "platform/mix.h"
#include "support/TestPlatform.h"

namespace {

struct Art {
    AXART_SOUND sound;
    AXART_3D a3d;
    AXART_VOLUME volume;
    AXART_PITCH pitch;
};

// The audio stages started in manual mode with every voice running; ended
// by StopVoices.
void SetUpVoices(std::vector<Art>* arts) {
    TestPlatform_Start();
    AITest_SetManual(true);
    AIInit(nullptr);
    ARInit(nullptr, 0);
    AXInit();
    MIXInit();
    AXARTInit();
    AXRegisterCallback([] {
        MIXUpdateSettings();
        AXARTServiceSounds();
    });
    // 64 KB of noise-like sample data; as ADPCM its header bytes pick any pair
    // and a small scale.
    std::vector<u8> data(0x10000);
    u32 seed = 12345;
    for (size_t i = 0; i < data.size(); i++) {
        seed = seed * 1664525u + 1013904223u;
        data[i] = (u8)(seed >> 24);
        if (i % 8 == 0) {
            data[i] &= 0x73;
        }
    }
    ARQRequest r;
    ARQPostRequest(&r, 0, ARQ_TYPE_MRAM_TO_ARAM, ARQ_PRIORITY_HIGH, (uintptr_t)data.data(), 0x100000,
                   (u32)data.size(), nullptr);
    while (ARGetDMAStatus()) {
    }
    arts->resize(AX_MAX_VOICES);
    for (int i = 0; i < AX_MAX_VOICES; i++) {
        AXVPB* v = AXAcquireVoice(1, nullptr, nullptr);
        AXPBADDR a = {};
        a.loopFlag = 1;
        const u32 byte = 0x100000;
        if (i % 3 == 0) {
            a.format = AX_PB_FORMAT_ADPCM;
            a.currentAddress = a.loopAddress = 2 * byte + 2;
            a.endAddress = 2 * (byte + 0x10000) - 1;
            AXPBADPCM p = {};
            for (int k = 0; k < 8; k++) {
                p.a[k][0] = (s16)(k * 500);
                p.a[k][1] = (s16)(-k * 200);
            }
            AXSetVoiceAdpcm(v, &p);
        } else if (i % 3 == 1) {
            a.format = AX_PB_FORMAT_PCM16;
            a.currentAddress = a.loopAddress = byte / 2;
            a.endAddress = byte / 2 + 0x8000 - 1;
        } else {
            a.format = AX_PB_FORMAT_PCM8;
            a.currentAddress = a.loopAddress = byte;
            a.endAddress = byte + 0x10000 - 1;
        }
        AXSetVoiceAddr(v, &a);
        AXSetVoiceSrcRatio(v, 0.5f + 0.02f * (f32)i);
        if (i % 4 == 0) {
            Art& art = (*arts)[i];
            art.sound = AXART_SOUND{};
            AXARTInitArt3D(&art.a3d);
            AXARTInitArtVolumeEnv(&art.volume);
            AXARTInitArtPitchEnv(&art.pitch);
            art.a3d.dist = 500.0f * (f32)i;
            art.a3d.hAngle = 0.1f * (f32)i;
            art.a3d.update = 1;
            art.volume.delta = 0x640000;
            art.pitch.delta = 0xA3D70A;
            art.pitch.target = 300 * 65536;
            AXARTAddArticulator(&art.sound, &art.a3d.art);
            AXARTAddArticulator(&art.sound, &art.volume.art);
            AXARTAddArticulator(&art.sound, &art.pitch.art);
            art.sound.axvpb = v;
            AXARTAddSound(&art.sound);
        } else {
            MIXInitChannel(v, 0, 0, MIX_MUTE_DB, MIX_MUTE_DB, (i * 2) % 128, 127, -60);
        }
        AXSetVoiceState(v, AX_PB_STATE_RUN);
    }
}

// Every stage SetUpVoices started, ended in the reverse order, and the
// output back on the clock.
void StopVoices() {
    AXARTQuit();
    MIXQuit();
    AXQuit();
    AIReset();
    AITest_SetManual(false);
}

void BM_MixSixtyFourVoicesForOneSecond(benchmark::State& state) {
    std::vector<Art> arts;
    SetUpVoices(&arts);
    const int kFrames = 200; // one second
    for (auto _ : state) {
        AITest_RunFrames(kFrames);
    }
    // Seconds per frame: elapsed time over iterations x frames.
    state.counters["per_frame"] = benchmark::Counter(
        kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    StopVoices();
}
BENCHMARK(BM_MixSixtyFourVoicesForOneSecond)->Unit(benchmark::kMillisecond);

} // namespace
