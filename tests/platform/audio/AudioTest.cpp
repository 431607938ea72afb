// The audio stand-in: ARAM and its queue, voices in the three formats with
// their address units, the mixer's and the 3D articulation's laws, and the
// frames made by the clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ai.h"
#include "platform/ar.h"
#include "platform/ax.h"
#include "platform/axart.h"
#include "platform/mix.h"
#include "platform/os.h"
#include "support/TestFolder.h"
#include "support/TestPlatform.h"
#include "tools/gsb/Adpcm.h"

namespace {

// Checks the audio layers from the bottom up: ARAM copies, voices, mixer gains, 3D articulation,
// and frames made by the clock. The fixture starts all the layers in manual mode, so its tests get
// sound only by calling AITest_RunFrames. A typical test copies samples to ARAM, points a voice at
// them, runs frames and compares what was captured. The clock tests at the end do without the
// fixture and set the audio mode themselves.
struct Captured {
    std::vector<s16> left;
    std::vector<s16> right;
};

// Splits the interleaved pairs, so that index i on either side is output sample i since the last
// reset.
void Capture(const s16* stereo, int pairs, void* user) {
    Captured* c = (Captured*)user;
    for (int i = 0; i < pairs; i++) {
        c->left.push_back(stereo[2 * i]);
        c->right.push_back(stereo[2 * i + 1]);
    }
}

class Audio : public ::testing::Test {
protected:
    // Manual mode comes before AIInit, so no frame is made by the clock. The queue is started
    // after ARAM, and the mixer and articulation after the voices they control.
    void SetUp() override {
        TestPlatform_Start();
        AITest_SetManual(true);
        AIInit(nullptr);
        ARInit(nullptr, 0);
        ARQInit();
        AXInit();
        MIXInit();
        AXARTInit();
        AITest_SetCapture(Capture, &out);
    }
    void TearDown() override {
        // The callback points at this fixture's buffer, so it is removed while the buffer still
        // exists.
        AITest_SetCapture(nullptr, nullptr);
        AXQuit();
        AITest_SetManual(false);
    }

    // The request lives on this stack frame, so the function must not return until the transfer is
    // done.
    void Copy(const void* src, u32 dst, u32 n) {
        ARQRequest r;
        ARQPostRequest(&r, 0, ARQ_TYPE_MRAM_TO_ARAM, ARQ_PRIORITY_HIGH, (uintptr_t)src, dst, n, nullptr);
        // Polling is what drives the copy: the call that finds it pending completes it and still
        // reports busy, and the next one returns 0.
        while (ARGetDMAStatus()) {
        }
    }

    // A voice heard unchanged on the left only: pan 0 at 0 dB, no
    // interpolation, one sample per output sample.
    AXVPB* RawVoice(u16 format, u32 start, u32 end, bool bLoop, u32 loopAddr) {
        AXVPB* v = AXAcquireVoice(1, nullptr, nullptr);
        // The order is loop flag, format, loop address, end, start, so the end comes before the
        // start. The end is the address of the last sample played, not one past it.
        AXPBADDR a = {(u16)(bLoop ? 1 : 0), format, loopAddr, end, start};
        AXSetVoiceAddr(v, &a);
        AXSetVoiceSrcType(v, AX_SRC_TYPE_NONE);
        AXSetVoiceSrcRatio(v, 1.0f);
        MIXInitChannel(v, 0, 0, MIX_MUTE_DB, MIX_MUTE_DB, 0, 127, 0);
        // Started last, once addresses, rate and gains are all set.
        AXSetVoiceState(v, AX_PB_STATE_RUN);
        return v;
    }

    Captured out;
};

TEST_F(Audio, TransfersCompleteWhenTheQueueIsServicedNotWhenPosted) {
    static u8 src[256];
    for (int i = 0; i < 256; i++) {
        src[i] = (u8)i;
    }
    // The lambda captures nothing, so it can only reach a static; the assignment after it resets
    // the count if the test is repeated in one process.
    static int calls = 0;
    calls = 0;
    ARQRequest r;
    ARQPostRequest(&r, 1, ARQ_TYPE_MRAM_TO_ARAM, ARQ_PRIORITY_LOW, (uintptr_t)src, 0x10000, 256,
                   [](uintptr_t) { calls++; });
    EXPECT_EQ(calls, 0);
    // Byte 1 is checked, not byte 0, because src[0] is itself 0 and would look the same before and
    // after the copy.
    EXPECT_EQ(ARTest_GetMemory()[0x10001], 0);
    EXPECT_NE(ARGetDMAStatus(), 0u); // was busy; now done
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ARGetDMAStatus(), 0u);
    EXPECT_EQ(memcmp(ARTest_GetMemory() + 0x10000, src, 256), 0);

    // Back to main memory, and a copy that would leave ARAM stops at its end.
    u8 back[256] = {};
    ARQPostRequest(&r, 1, ARQ_TYPE_ARAM_TO_MRAM, ARQ_PRIORITY_LOW, 0x10000, (uintptr_t)back, 256, nullptr);
    ARGetDMAStatus();
    EXPECT_EQ(memcmp(back, src, 256), 0);
    // Only 16 of the 256 bytes fit, so the last byte of ARAM receives src[15], which is 15.
    ARQPostRequest(&r, 1, ARQ_TYPE_MRAM_TO_ARAM, ARQ_PRIORITY_LOW, (uintptr_t)src, AR_SIZE - 16, 256, nullptr);
    ARGetDMAStatus();
    EXPECT_EQ(ARTest_GetMemory()[AR_SIZE - 1], 15);
}

TEST_F(Audio, VoicesPlayEachFormatInItsAddressUnitsAndStopAtTheEnd) {
    // The same ramp 1000, 2000, ... in the three formats at byte 0x20000.
    const int n = 20;
    u8 pcm8[n], pcm16[2 * n];
    std::vector<s16> ramp(n);
    for (int i = 0; i < n; i++) {
        // Steps of 1024 let the formats agree exactly, as an 8-bit sample is scaled by 256 and 4 *
        // 256 = 1024. The largest values, 80 and 20480, still fit their types.
        ramp[i] = (s16)((i + 1) * 1024);
        pcm8[i] = (u8)(s8)((i + 1) * 4);
        // 16-bit samples are stored in ARAM with the high byte first.
        pcm16[2 * i] = (u8)((u16)ramp[i] >> 8);
        pcm16[2 * i + 1] = (u8)ramp[i];
    }
    adpcm::Info info;
    std::vector<u8> frames = adpcm::Encode(ramp.data(), n, &info);
    std::vector<s16> decoded(n);
    s16 h1 = 0, h2 = 0;
    // ADPCM loses detail, so the voice is compared with this decoder's output and not with the
    // ramp.
    adpcm::Decode(frames.data(), n, info.coef, &h1, &h2, decoded.data());

    const u32 byte = 0x20000;
    struct Case {
        u16 format;
        const u8* data;
        u32 bytes;
        // PCM8 counts bytes, PCM16 counts 16-bit words and ADPCM counts nibbles. An ADPCM frame is
        // 16 nibbles: 2 of header, then 14 samples. The last of 20 samples, number 19, is
        // therefore at 16 + 5 + 2 = 23 nibbles past 2 * byte.
        u32 start; // in the format's units
        u32 end;
    } cases[] = {
        {AX_PB_FORMAT_PCM8, pcm8, n, byte, byte + n - 1},
        {AX_PB_FORMAT_PCM16, pcm16, 2 * n, byte / 2, byte / 2 + n - 1},
        {AX_PB_FORMAT_ADPCM, frames.data(), (u32)frames.size(), 2 * byte + 2,
         2 * byte + ((n - 1) / 14) * 16 + (n - 1) % 14 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Emptied for each format so that sample 0 of the voice is at index 0 again.
        out = Captured{};
        Copy(c.data, byte, c.bytes);
        AXVPB* v = RawVoice(c.format, c.start, c.end, false, 0);
        // Setting the coefficients after the voice was started is in time, because no frame is
        // made before AITest_RunFrames.
        if (c.format == AX_PB_FORMAT_ADPCM) {
            AXPBADPCM p = {};
            memcpy(p.a, info.coef, sizeof p.a);
            AXSetVoiceAdpcm(v, &p);
        }
        AITest_RunFrames(1);
        // 20 samples fit well within one frame of 160, so the voice has already ended.
        EXPECT_EQ(AXGetVoiceState(v), (u32)AX_PB_STATE_STOP);
        for (int i = 0; i < n; i++) {
            s16 want = c.format == AX_PB_FORMAT_PCM8    ? (s16)((i + 1) * 1024)
                       : c.format == AX_PB_FORMAT_PCM16 ? ramp[i]
                                                        : decoded[i];
            EXPECT_EQ(out.left[i], want) << "sample " << i;
            EXPECT_EQ(out.right[i], 0);
        }
        EXPECT_EQ(out.left[n + 1], 0); // silent after the end
        AXFreeVoice(v);
    }
}

TEST_F(Audio, AdpcmEncoderRoundTripsThroughTheVoiceDecoder) {
    // Half a second of a 440 Hz tone with a rising second tone.
    const int n = 16000;
    std::vector<s16> src(n);
    for (int i = 0; i < n; i++) {
        double t = i / 32000.0;
        // The peaks add up to at most 18000, so the sum cannot overflow 16 bits.
        src[i] = (s16)std::lround(12000 * std::sin(2 * M_PI * 440 * t) + 6000 * std::sin(2 * M_PI * (200 + 800 * t) * t));
    }
    adpcm::Info info;
    std::vector<u8> frames = adpcm::Encode(src.data(), n, &info);
    ASSERT_EQ(frames.size(), (size_t)adpcm::BytesFor(n));
    Copy(frames.data(), 0x40000, (u32)frames.size());
    AXVPB* v = RawVoice(AX_PB_FORMAT_ADPCM, 2 * 0x40000 + 2, 2 * 0x40000 + ((n - 1) / 14) * 16 + (n - 1) % 14 + 2,
                        false, 0);
    AXPBADPCM p = {};
    memcpy(p.a, info.coef, sizeof p.a);
    AXSetVoiceAdpcm(v, &p);
    // 16000 samples fill exactly 100 frames; one more is run on top.
    AITest_RunFrames(n / AI_FRAME_SAMPLES + 1);

    std::vector<s16> ref(n);
    s16 h1 = 0, h2 = 0;
    adpcm::Decode(frames.data(), n, info.coef, &h1, &h2, ref.data());
    double err = 0, sig = 0;
    for (int i = 0; i < n; i++) {
        // The match must be exact. The decoder feeds earlier output into later samples, so a
        // single difference would spread from there on.
        ASSERT_EQ(out.left[i], ref[i]) << "the voice decodes as the encoder predicted, sample " << i;
        err += (double)(ref[i] - src[i]) * (ref[i] - src[i]);
        sig += (double)src[i] * src[i];
    }
    // Better than 30 dB signal to noise.
    EXPECT_GT(10 * std::log10(sig / err), 30.0);
}

TEST_F(Audio, LoopingVoiceWrapsToItsLoopAddressAndCanBeStoppedByEndAndLoopOff) {
    u8 pcm8[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Copy(pcm8, 0x30000, 8);
    // The loop address holds the value 5 and the end address the value 8, so after 8 the voice
    // goes on with 5 and 1 to 4 are heard once.
    AXVPB* v = RawVoice(AX_PB_FORMAT_PCM8, 0x30000, 0x30007, true, 0x30004);
    AITest_RunFrames(1);
    const int want[] = {1, 2, 3, 4, 5, 6, 7, 8, 5, 6, 7, 8, 5};
    for (int i = 0; i < 13; i++) {
        EXPECT_EQ(out.left[i], want[i] * 256) << i;
    }
    EXPECT_EQ(AXGetVoiceState(v), (u32)AX_PB_STATE_RUN);
    // With looping off the voice plays on to its end address and stops there, which takes less
    // than a frame.
    AXSetVoiceLoop(v, AX_PB_LOOP_OFF);
    AITest_RunFrames(1);
    EXPECT_EQ(AXGetVoiceState(v), (u32)AX_PB_STATE_STOP);
}

TEST_F(Audio, SourceRatioSetsThePlaybackRate) {
    // A 16 kHz voice at ratio 0.5 makes two output samples per sample.
    u8 pcm16[400];
    for (int i = 0; i < 200; i++) {
        pcm16[2 * i] = (u8)(i >> 2);
        pcm16[2 * i + 1] = 0;
    }
    Copy(pcm16, 0x50000, sizeof pcm16);
    AXVPB* v = RawVoice(AX_PB_FORMAT_PCM16, 0x50000 / 2, 0x50000 / 2 + 199, false, 0);
    AXSetVoiceSrcRatio(v, 0.5f);
    AITest_RunFrames(1);
    // The address counts 16-bit words, so the start is subtracted in the same unit. One frame of
    // 160 output samples at ratio 0.5 uses 80 source samples, far from the end of the 200.
    u32 played = AXGetVoiceCurrentAddr(v) - 0x50000 / 2;
    EXPECT_GE(played, 80u);
    EXPECT_LE(played, 82u); // 160 output samples, two looked ahead
}

TEST_F(Audio, HigherPriorityTakesTheLowestVoiceAndCallsItsDroppedCallback) {
    static AXVPB* dropped = nullptr;
    dropped = nullptr;
    std::vector<AXVPB*> voices;
    for (int i = 0; i < AX_MAX_VOICES; i++) {
        // Voice 5 alone gets priority 2 and the others 3, which makes it the one voice that can be
        // expected to be taken.
        voices.push_back(AXAcquireVoice(i == 5 ? 2 : 3, [](void* v) { dropped = (AXVPB*)v; }, nullptr));
        ASSERT_NE(voices.back(), nullptr);
    }
    EXPECT_EQ(AXAcquireVoice(2, nullptr, nullptr), nullptr); // none below 2
    EXPECT_EQ(dropped, nullptr);
    EXPECT_EQ(AXAcquireVoice(1, nullptr, nullptr), nullptr);
    AXVPB* v = AXAcquireVoice(31, nullptr, nullptr);
    // The caller receives the very block that was taken over, now at priority 31, and the number
    // of voices in use does not change.
    EXPECT_EQ(v, voices[5]);
    EXPECT_EQ(dropped, voices[5]);
    EXPECT_EQ(v->priority, 31u);
    EXPECT_EQ(AXTest_GetAcquiredCount(), AX_MAX_VOICES);
}

TEST_F(Audio, MixerLevelsAndPanFollowTheirLaws) {
    struct Case {
        // In tenths of a decibel: -200 is -20 dB, a gain of 0.1, and -960 or lower is silence. Pan
        // follows a quarter circle, so 64 of 127 is just over 45 degrees and gives 0.7027 on the
        // left and 0.7115 on the right.
        int dB;
        int pan;
        f32 left;
        f32 right;
    } cases[] = {
        {0, 0, 1.0f, 0.0f},          {0, 127, 0.0f, 1.0f},       {0, 64, 0.7027f, 0.7115f},
        {-200, 0, 0.1f, 0.0f},       {-60, 0, 0.5012f, 0.0f},    {-960, 0, 0.0f, 0.0f},
        {-1000, 64, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        f32 l, r;
        MIXTest_Gains(c.dB, c.pan, &l, &r);
        EXPECT_NEAR(l, c.left, 1e-3) << c.dB << " " << c.pan;
        EXPECT_NEAR(r, c.right, 1e-3) << c.dB << " " << c.pan;
    }
    // In mono both sides get the same gain, even at pan 0. The mode is shared by all channels, so
    // stereo is set again before the channel check below.
    MIXSetSoundMode(MIX_SOUND_MODE_MONO);
    f32 l, r;
    MIXTest_Gains(0, 0, &l, &r);
    EXPECT_NEAR(l, 0.7071f, 1e-3);
    EXPECT_NEAR(r, 0.7071f, 1e-3);

    // The channel's input and fader add; the gains reach the voice on update.
    MIXSetSoundMode(MIX_SOUND_MODE_STEREO);
    AXVPB* v = AXAcquireVoice(1, nullptr, nullptr);
    MIXInitChannel(v, 0, 0, MIX_MUTE_DB, MIX_MUTE_DB, 127, 127, -100);
    MIXSetInput(v, -100);
    MIXUpdateSettings();
    AXGetVoiceGains(v, &l, &r);
    // Fader -100 and input -100 make -200, which is 0.1, all on the right at pan 127.
    EXPECT_NEAR(r, 0.1f, 1e-4);
    MIXReleaseChannel(v);
    AXGetVoiceGains(v, &l, &r);
    // Releasing the channel also silences the voice, without another update.
    EXPECT_EQ(r, 0.0f);
}

TEST_F(Audio, ArticulationLawsAndEnvelopes) {
    EXPECT_EQ(AXARTDistanceAttenuation(0.0f), 0);
    EXPECT_EQ(AXARTDistanceAttenuation(1000.0f), 0);
    // Attenuation is in tenths of a decibel with 16 fraction bits, so this is -96 dB, the level
    // the mixer treats as silence.
    EXPECT_EQ(AXARTDistanceAttenuation(18000.0f), -960 * 65536);
    s32 prev = 0;
    for (f32 d = 1500.0f; d < 18000.0f; d += 1500.0f) {
        s32 a = AXARTDistanceAttenuation(d);
        // Starting from 0, the attenuation has to fall strictly at each of the steps, so a flat
        // stretch fails as well.
        EXPECT_LT(a, prev) << d;
        prev = a;
    }
    EXPECT_EQ(AXARTPanFromAngle(0.0f), 64);
    EXPECT_EQ(AXARTPanFromAngle((f32)M_PI / 2), 127);
    // The centre is 64 and the swing 63 either way, so full left is 1 and not 0.
    EXPECT_EQ(AXARTPanFromAngle(-(f32)M_PI / 2), 1);
    EXPECT_FLOAT_EQ(AXARTDopplerFactor(0.0f), 1.0f);
    EXPECT_GT(AXARTDopplerFactor(10000.0f), 1.0f);
    EXPECT_EQ(AXARTEnvelopeStep(0, 100, 30), 30);
    // A step never goes past its target: 90 + 30 stops at 100.
    EXPECT_EQ(AXARTEnvelopeStep(90, 100, 30), 100);
    EXPECT_EQ(AXARTEnvelopeStep(0, -100, 30), -30);

    // A sound's gains follow its volume envelope toward the target, and its
    // 3D articulator once its update flag is set.
    AXVPB* v = AXAcquireVoice(1, nullptr, nullptr);
    // The sound and its articulators are locals that get linked into the service list, so the
    // sound must be removed before the test returns.
    AXART_SOUND s = {};
    AXART_3D a3;
    AXART_VOLUME vol;
    AXARTInitArt3D(&a3);
    AXARTInitArtVolumeEnv(&vol);
    a3.hAngle = (f32)M_PI / 2;
    a3.update = 1;
    vol.volume = -960 * 65536;
    vol.target = 0;
    // 0x640000 is 100 * 65536, or 10 dB for each service call. One call takes -960 to -860; the
    // ten that follow cover the rest, the last step being cut short at 0.
    vol.delta = 0x640000;
    AXARTAddArticulator(&s, &a3.art);
    AXARTAddArticulator(&s, &vol.art);
    s.axvpb = v;
    AXARTAddSound(&s);
    AXARTServiceSounds();
    EXPECT_EQ(vol.volume, -860 * 65536);
    // The flag is cleared once the angle has been turned into a pan, so a later change of angle
    // has to set it again.
    EXPECT_EQ(a3.update, 0u);
    EXPECT_EQ(a3.pan, 127);
    for (int i = 0; i < 10; i++) {
        AXARTServiceSounds();
    }
    EXPECT_EQ(vol.volume, 0);
    f32 l, r;
    AXGetVoiceGains(v, &l, &r);
    EXPECT_NEAR(l, 0.0f, 1e-6);
    EXPECT_NEAR(r, 1.0f, 1e-4);
    AXARTRemoveSound(&s);
    EXPECT_EQ(AXARTTest_GetSoundCount(), 0);
}

TEST_F(Audio, FramesRunTheCallbackUnderTheLockThenMix) {
    static int calls = 0;
    calls = 0;
    AXRegisterCallback([] {
        // The callback runs under the interrupt lock: disabling again reports it.
        BOOL was = OSDisableInterrupts();
        OSRestoreInterrupts(was);
        // One number checks two things: three locked calls add up to 3, while a single call with
        // interrupts enabled would add 100.
        calls += was ? 100 : 1;
    });
    AITest_RunFrames(3);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(out.left.size(), 3u * AI_FRAME_SAMPLES);
    // The callback would otherwise stay registered after this test.
    AXRegisterCallback(nullptr);
}

TEST(AudioClock, HeadlessFramesFollowTheClockAndGoToTheWavFile) {
    TestPlatform_Start();
    AITest_SetManual(false);
    AIInit(nullptr);
    AXInit();
    TestFolder folder;
    std::string path = folder.File("out.wav");
    ASSERT_TRUE(AISetWavOutput(path.c_str()));
    // The count runs on from earlier tests, so only differences are compared.
    u64 before = AITest_GetFrameCount();
    PlatformTest_AdvanceClock(OS_TIMER_CLOCK / 10); // 100 ms
    // The state itself is not wanted: the call gives the audio side a chance to make the frames
    // that are due. 100 ms at 32000 Hz is 3200 samples, or 20 frames of 160.
    AXGetVoiceState(AXTest_GetVoice(0));
    EXPECT_EQ(AITest_GetFrameCount() - before, 20u);
    // Not while the caller holds the interrupt lock.
    PlatformTest_AdvanceClock(OS_TIMER_CLOCK / 100);
    BOOL level = OSDisableInterrupts();
    AXGetVoiceState(AXTest_GetVoice(0));
    // The 10 ms just added are worth two frames. They are held back while the lock is taken, not
    // lost, and the next call after it is released brings the count to 22.
    EXPECT_EQ(AITest_GetFrameCount() - before, 20u);
    OSRestoreInterrupts(level);
    AXGetVoiceState(AXTest_GetVoice(0));
    EXPECT_EQ(AITest_GetFrameCount() - before, 22u);
    // Closes the file, so that its header and length can be checked.
    AISetWavOutput(nullptr);

    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    u8 h[44];
    ASSERT_EQ(fread(h, 1, 44, f), 44u);
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    fclose(f);
    EXPECT_EQ(memcmp(h, "RIFF", 4), 0);
    u32 data = h[40] | (h[41] << 8) | (h[42] << 16) | ((u32)h[43] << 24);
    // A pair is two channels of two bytes, so 22 frames of 160 pairs are 14080 bytes after the
    // 44-byte header.
    EXPECT_EQ(data, 22u * AI_FRAME_SAMPLES * 4);
    EXPECT_EQ(size, 44 + (long)data);
    u32 rate = h[24] | (h[25] << 8) | (h[26] << 16);
    EXPECT_EQ(rate, 32000u);
}

} // namespace

namespace {

TEST(AudioClock, WavOptionOpensTheFileAtStart) {
    TestFolder folder;
    std::string path = folder.File("option.wav");
    // Writable arrays, because argv is an array of char* and string literals are const.
    char a0[] = "game", a1[] = "--wav", a2[] = "keep", a3[] = "--headless";
    char* argv[] = {a0, a1, path.data(), a2, a3, nullptr};
    int argc = 5, exitCode = -1;
    ASSERT_TRUE(Platform_Init(&argc, argv, &exitCode));
    // The options are taken out, "--wav" together with its value, which leaves the program name
    // and "keep" moved down from index 3 to 1.
    EXPECT_EQ(argc, 2);
    EXPECT_STREQ(argv[1], "keep");
    EXPECT_STREQ(Platform_GetOptions().wavFile, path.c_str());
    AITest_SetManual(true);
    AIInit(nullptr);
    AITest_RunFrames(2);
    // The output is shut down before the size is read: 44 + 2 * 160 * 4 = 1324 bytes.
    AIReset();
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    fseek(f, 0, SEEK_END);
    EXPECT_EQ(ftell(f), 44 + 2 * AI_FRAME_SAMPLES * 4);
    fclose(f);
    AITest_SetManual(false);
    // The options hold a file name that belongs to this test, so they are replaced before path is
    // destroyed.
    TestPlatform_Restart(PlatformOptions{});
}

} // namespace
