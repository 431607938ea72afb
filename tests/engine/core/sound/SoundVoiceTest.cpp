// Sound voices: tables and pan, starting sounds in the three formats,
// handles, voice limits, 3D values, pitch, pausing and the dropped voice.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math/QEMatrix.h"
#include "platform/ax.h"
#include "platform/mix.h"
#include "engine/core/sound/SoundFixture.h"
#include "tools/gsb/GsbWriter.h"

namespace {

// Loads a bank of five short sines and checks how the module drives the mixer and the hardware
// voices. Expected values are worked out from the same volumes, rates and addresses the sounds
// were given. A handle carries its voice slot in the low byte, so tests can go from a handle to
// the slot and to its hardware voice. Sounds share the hardware with two voices held for music,
// which shows up in the voice counts.
gsb::Sound Make(const char* name, int format, int n, bool bLoop, int rate = 32000) {
    gsb::Sound s;
    s.name = name;
    s.format = format;
    s.rate = rate;
    s.bLoop = bLoop;
    for (int i = 0; i < n; i++) {
        s.pcm.push_back((s16)(8000 * std::sin(i * 0.05)));
    }
    return s;
}

class SoundVoices : public soundtest::SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // Sorted names: adpcm 1, long 2, pcm16 3, pcm8 4, short 5.
        std::vector<gsb::Sound> sounds = {
            Make("pcm8", gsb::FORMAT_PCM8, 100, false),     Make("pcm16", gsb::FORMAT_PCM16, 100, true, 16000),
            Make("adpcm", gsb::FORMAT_ADPCM, 100, false),    Make("long", gsb::FORMAT_PCM16, 32000, true),
            Make("short", gsb::FORMAT_PCM16, 200, false),
        };
        AddFile("v.gsb", gsb::Write(sounds, true));
        ASSERT_EQ(Sound_LoadBank("v", false, -1), 1);
    }
    // Takes the slot from the handle's low byte without checking that the handle still owns it, so
    // an old handle gives whatever the slot holds now.
    SoundVoice& SlotOf(int handle) { return voiceList[handle & 0xFF]; }
    int Id(const char* name) { return Sound_GetID(name); }
};

TEST(SoundTables, PanFromSideVolumes) {
    struct Case {
        // Equal sides give the centre, 64, and so do two zeros, where a ratio of the sides could
        // not be formed. With 255 and 128 the quieter side sets the pan: 128 * 64 / 255 = 32.
        int l, r, pan;
    } cases[] = {{255, 0, 0}, {0, 255, 127}, {200, 200, 64}, {255, 128, 32}, {128, 255, 96}, {0, 0, 64}};
    for (const Case& c : cases) {
        EXPECT_EQ(CalculatePan_FromLR(c.l, c.r), c.pan) << c.l << " " << c.r;
    }
}

TEST_F(SoundVoices, DecibelTables) {
    struct Case {
        // Hundredths of a decibel relative to 255: for 100, 20 * log10(100 / 255) is -8.13 dB,
        // stored as -813.
        int i, db2d;
    } cases[] = {{0, -10000}, {1, -4813}, {100, -813}, {127, -605}, {254, -3}, {255, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(decibelTable2D[c.i], c.db2d) << c.i;
    }
    // This table holds tenths of a decibel in 16.16 fixed point. Entry 128 is -5.99 dB, cut to -59
    // tenths and multiplied by 65536.
    EXPECT_EQ(decibelTable[0], -960 * 65536);
    EXPECT_EQ(decibelTable[128], -59 * 65536);
    EXPECT_EQ(decibelTable[200], -21 * 65536);
    EXPECT_EQ(decibelTable[255], 0);
}

TEST_F(SoundVoices, TwoDStartHandsPanAndFaderToTheMixer) {
    int h = Sound_PlayV(Id("pcm8"), 100, 50);
    ASSERT_NE(h, 0);
    SoundVoice& v = SlotOf(h);
    // The louder side, 100, sets the fader, and the ratio of the sides sets the pan.
    EXPECT_EQ(MIXGetFader(v.voice), -81);
    EXPECT_EQ(MIXGetPan(v.voice), (50 * 64) / 100);
    EXPECT_EQ(MIXGetInput(v.voice), 0);
    EXPECT_EQ(soundList[Id("pcm8")].playCount, 1);
    Sound_SetVolume(h, 255, 128);
    EXPECT_EQ(MIXGetPan(v.voice), 32);
    EXPECT_EQ(MIXGetFader(v.voice), 0);
    // Master volume is applied again to the stored volumes.
    Sound_SetMasterVolume(0.5f, 1.0f);
    // 255 * 0.5 cuts to entry 127, -605, which gives -60. The slot keeps the unscaled volumes, so
    // Sound_GetVolume still returns 255 and 128.
    EXPECT_EQ(MIXGetFader(v.voice), -60);
    u8 l = 0, r = 0;
    Sound_GetVolume(h, &l, &r);
    EXPECT_EQ(l, 255);
    EXPECT_EQ(r, 128);
}

TEST_F(SoundVoices, AddressesOfTheThreeFormats) {
    struct Case {
        const char* name;
        // Voice addresses are counted in the format's own unit: bytes for PCM8, 16-bit words for
        // PCM16 and nibbles for ADPCM. The end address is that of the last sample, not one past
        // it. An ADPCM frame is 16 nibbles, of which the first two are its header, hence the + 2.
        u32 (*start)(u32 aram);
        u32 (*end)(u32 aram, const SoundEntry& e);
        bool bLoop;
        f32 ratio;
    } cases[] = {
        {"pcm8", [](u32 a) { return a; }, [](u32 a, const SoundEntry& e) { return a + e.length - 1; }, false, 1.0f},
        {"pcm16", [](u32 a) { return a / 2; }, [](u32 a, const SoundEntry& e) { return a / 2 + e.length / 2 - 1; },
         true, 0.5f},
        {"adpcm", [](u32 a) { return 2 * a + 2; },
         [](u32 a, const SoundEntry& e) { return 2 * a + ((e.numSamples - 1) / 14) * 16 + (e.numSamples - 1) % 14 + 2; },
         false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SoundEntry& e = soundList[Id(c.name)];
        int h = Sound_Play(Id(c.name));
        ASSERT_NE(h, 0);
        AXVPB* hw = SlotOf(h).voice;
        EXPECT_EQ(AXGetVoiceCurrentAddr(hw), c.start(e.aramAddress));
        EXPECT_EQ(AXGetVoiceEndAddr(hw), c.end(e.aramAddress, e));
        EXPECT_EQ(AXGetVoiceLoop(hw), c.bLoop ? 1u : 0u);
        // The ratio is the sound's rate over the 32000 Hz output, so 16000 gives 0.5.
        EXPECT_FLOAT_EQ(AXGetVoiceSrcRatio(hw), c.ratio);
        EXPECT_EQ(AXGetVoiceState(hw), (u32)AX_PB_STATE_RUN);
    }
    // 100 ADPCM samples: 7 whole frames and 2 samples, the last at nibble 3 of frame 8.
    const SoundEntry& e = soundList[Id("adpcm")];
    EXPECT_EQ(2 * e.aramAddress + 7 * 16 + 3, 2 * e.aramAddress + ((100 - 1) / 14) * 16 + (100 - 1) % 14 + 2);
}

TEST_F(SoundVoices, BadIdsStaleHandlesAndTheVoiceLimit) {
    // Valid ids run from 1 to numSoundsLoaded. Anything else returns 0, which is therefore not a
    // handle.
    EXPECT_EQ(Sound_Play(0), 0);
    EXPECT_EQ(Sound_Play(numSoundsLoaded + 1), 0);
    EXPECT_EQ(Sound_Play(-3), 0);

    int first = Sound_Play(Id("long"));
    ASSERT_GT(first, 0);
    Sound_Stop(first);
    EXPECT_FALSE(Sound_IsVoicePlaying(first));
    // Reuse the slot: a new sound there has another handle.
    int again = 0;
    // Starts and stops sounds until one lands in the first slot again. Stopping the misses keeps
    // the slots from filling up on the way.
    for (int i = 0; i < SOUND_MAX_VOICES; i++) {
        again = Sound_Play(Id("long"));
        if ((again & 0xFF) == (first & 0xFF)) {
            break;
        }
        Sound_Stop(again);
    }
    ASSERT_EQ(again & 0xFF, first & 0xFF);
    EXPECT_NE(again, first);
    // The old handle points at a slot now owned by another sound. Neither call may reach it, so
    // the new sound keeps playing with its fader at 0.
    Sound_Stop(first);
    Sound_SetVolume(first, 1, 1);
    EXPECT_TRUE(Sound_IsVoicePlaying(again));
    EXPECT_EQ(MIXGetFader(SlotOf(again).voice), 0);
    Sound_StopAll();

    // Two voices are the music's: sounds get 62.
    std::vector<int> handles;
    for (int i = 0; i < 62; i++) {
        handles.push_back(Sound_Play(Id("long")));
        ASSERT_GT(handles.back(), 0) << i;
    }
    // With all 62 in use a further sound is refused; no playing sound is cut off to make room.
    EXPECT_EQ(Sound_Play(Id("long")), 0);
    EXPECT_EQ(soundList[Id("long")].playCount, 62);
    Sound_StopAll();
    EXPECT_EQ(soundList[Id("long")].playCount, 0);
    // The two left are the music's, which stay acquired after all sounds stop.
    EXPECT_EQ(AXTest_GetAcquiredCount(), 2);
}

TEST_F(SoundVoices, AFinishedOneShotIsFreedByTheNextUpdate) {
    int h = Sound_Play(Id("short"));
    int loop = Sound_Play(Id("long"));
    AITest_RunFrames(2); // 200 samples
    // The hardware stops the voice by itself at the sound's end, but the slot and its play count
    // are held until Sound_Update frees them.
    EXPECT_FALSE(AXGetVoiceState(SlotOf(h).voice) == AX_PB_STATE_RUN);
    EXPECT_FALSE(Sound_IsVoicePlaying(h));
    Sound_Update();
    EXPECT_EQ(SlotOf(h).handle, -1);
    EXPECT_EQ(soundList[Id("short")].playCount, 0);
    EXPECT_TRUE(Sound_IsVoicePlaying(loop));
    // The looping sound and the two music voices.
    EXPECT_EQ(AXTest_GetAcquiredCount(), 3);
}

TEST_F(SoundVoices, ThreeDDistanceCurveAndAngles) {
    struct Case {
        f32 z;
        f32 dist;
    } cases[] = {{50.0f, 0.0f}, {100.0f, 0.0f}, {1100.0f, 6000.0f}, {700.0f, 6000.0f * 0.216f},
                 {1300.0f, 6000.0f * 1.728f}, {1500.0f, 6000.0f * 2.744f}, {1600.0f, 18000.0f}, {90000.0f, 18000.0f}};
    for (const Case& c : cases) {
        QEVector3 pos = QEVector(0.0f, 0.0f, c.z);
        int h = Sound_Play3d(Id("long"), 200, &pos, 1100.0f, 100.0f);
        ASSERT_NE(h, 0);
        SoundVoice& v = SlotOf(h);
        EXPECT_NEAR(v.art3D.dist, c.dist, 0.05f) << c.z;
        EXPECT_FLOAT_EQ(v.lastDistance, c.z);
        EXPECT_EQ(v.art3D.closingSpeed, 0.0f);
        EXPECT_EQ(v.art3D.update, 1u);
        EXPECT_EQ(v.artVolume.target, decibelTable[200]);
        EXPECT_EQ(v.artVolume.delta, 0x640000);
        EXPECT_EQ(v.artPitch.delta, 0xA3D70A);
        // Frees the voice before the next case, so that each case starts a fresh one.
        Sound_Stop3d(h);
    }
    // Far not beyond near: past near counts as farthest.
    QEVector3 pos = QEVector(0.0f, 0.0f, 500.0f);
    int h = Sound_Play3d(Id("long"), 200, &pos, 100.0f, 100.0f);
    EXPECT_EQ(SlotOf(h).art3D.dist, 18000.0f);
    // To the right of a listener looking along +Z.
    pos = QEVector(300.0f, 0.0f, 300.0f);
    Sound_Update3d(h, 100, &pos);
    // Equal x and z put the sound 45 degrees to the right; angles to the right are positive.
    EXPECT_NEAR(SlotOf(h).art3D.hAngle, (f32)M_PI / 4, 1e-5);
    EXPECT_EQ(SlotOf(h).artVolume.target, decibelTable[100]);
    EXPECT_EQ(SlotOf(h).leftVolume, 100);
}

TEST_F(SoundVoices, ListenerRefreshesThreeDVoicesOnlyWhenItMoved) {
    QEVector3 pos = QEVector(0.0f, 0.0f, 500.0f);
    int h = Sound_Play3d(Id("long"), 255, &pos, 1000.0f, 100.0f);
    AITest_RunFrames(1); // serviced: the update flag is cleared
    SoundVoice& v = SlotOf(h);
    ASSERT_EQ(v.art3D.update, 0u);
    Matrix m;
    m.SetIdentity();
    // An identity matrix equals the listener already in place, so nothing is recomputed and the
    // flag stays clear.
    Sound_SetListener(&m);
    EXPECT_EQ(v.art3D.update, 0u);
    // Turned a quarter to the left (looking along -X): the sound is now to the right.
    m.SetZAxis(QEVector(-1.0f, 0.0f, 0.0f));
    // Both axes must turn together: the right-hand axis now points along +Z, straight at the
    // sound, which gives a quarter turn.
    m.SetXAxis(QEVector(0.0f, 0.0f, 1.0f));
    Sound_SetListener(&m);
    EXPECT_EQ(v.art3D.update, 1u);
    EXPECT_NEAR(v.art3D.hAngle, (f32)(M_PI / 2), 1e-5);
    AITest_RunFrames(1);
    EXPECT_EQ(v.art3D.pan, 127);
}

TEST_F(SoundVoices, PitchFor2DAnd3D) {
    QEVector3 pos = QEVector(0.0f, 0.0f, 0.0f);
    int h3 = Sound_Play3d(Id("long"), 255, &pos, 1000.0f, 100.0f);
    Sound_SetPitch3d(h3, 4.0f);
    // The 3D pitch is in cents as 16.16 fixed point. A factor of 4 would be 2400 cents but is held
    // at 3: 1200 * log2(3) cuts to 1901.
    EXPECT_EQ(SlotOf(h3).artPitch.target, 1901 * 65536);
    Sound_SetPitch(h3, 0.05f); // goes to the 3D path
    // Held at 0.1 from below: 1200 * log2(0.1) cuts to -3986.
    EXPECT_EQ(SlotOf(h3).artPitch.target, -3986 * 65536);
    int h2 = Sound_Play(Id("pcm16"));
    Sound_SetPitch3d(h2, 2.0f); // goes to the 2D path
    // The sound's own ratio of 0.5, from its 16000 Hz rate, times the pitch of 2.
    EXPECT_FLOAT_EQ(AXGetVoiceSrcRatio(SlotOf(h2).voice), 1.0f);
    EXPECT_FLOAT_EQ(SlotOf(h2).pitch, 2.0f);
}

TEST_F(SoundVoices, PauseAllAndTheSystemPause) {
    int a = Sound_Play(Id("long"));
    int b = Sound_Play(Id("long"));
    Sound_PauseAll(true);
    // A paused sound still counts as playing although its hardware voice is stopped, and
    // Sound_Update must tell it from a finished one.
    EXPECT_TRUE(Sound_IsVoicePlaying(a));
    EXPECT_EQ(AXGetVoiceState(SlotOf(a).voice), (u32)AX_PB_STATE_STOP);
    Sound_Update(); // paused voices are not freed
    EXPECT_TRUE(Sound_IsVoicePlaying(a));
    Sound_PauseAll(false);
    EXPECT_EQ(AXGetVoiceState(SlotOf(a).voice), (u32)AX_PB_STATE_RUN);

    // b paused by the game stays paused through a system pause and resume.
    Sound_PauseAll(true);
    Sound_SetVolume(b, 1, 1); // paused: stored only
    // Resumes a alone, by hand, which leaves b as the one sound paused by the game.
    SlotOf(a).bPaused = false;
    AXSetVoiceState(SlotOf(a).voice, AX_PB_STATE_RUN);
    int c = Sound_Play(Id("long"));
    Sound_SysPauseVoices();
    // The list takes the slots of voices that were running when the system pause came. b is left
    // out, which is why the resume does not start it.
    EXPECT_EQ(sysVoicePauseList[0], a & 0xFF);
    EXPECT_EQ(sysVoicePauseList[1], c & 0xFF);
    EXPECT_EQ(sysVoicePauseList[2], SOUND_PAUSE_LIST_EMPTY);
    EXPECT_EQ(AXGetVoiceState(SlotOf(c).voice), (u32)AX_PB_STATE_STOP);
    Sound_SysResumeVoices();
    EXPECT_EQ(AXGetVoiceState(SlotOf(a).voice), (u32)AX_PB_STATE_RUN);
    EXPECT_EQ(AXGetVoiceState(SlotOf(c).voice), (u32)AX_PB_STATE_RUN);
    EXPECT_EQ(AXGetVoiceState(SlotOf(b).voice), (u32)AX_PB_STATE_STOP);
    EXPECT_TRUE(SlotOf(b).bPaused);
    EXPECT_EQ(sysVoicePauseList[0], SOUND_PAUSE_LIST_EMPTY);
}

TEST_F(SoundVoices, ADroppedVoiceLeavesItsHandleWithoutEffect) {
    std::vector<int> handles;
    for (int i = 0; i < 62; i++) {
        handles.push_back(Sound_Play(Id("long")));
    }
    // The 62 sounds and the music's two voices use up all 64 hardware voices, so this request at
    // the highest priority takes one away from a sound.
    AXVPB* taken = AXAcquireVoice(31, nullptr, nullptr);
    ASSERT_NE(taken, nullptr);
    int lost = -1;
    for (int h : handles) {
        if (!SlotOf(h).voice) {
            lost = h;
        }
    }
    ASSERT_NE(lost, -1);
    // The slot loses its voice pointer but keeps its handle, so the owner can still pass the
    // handle in.
    EXPECT_EQ(SlotOf(lost).handle, lost);
    EXPECT_EQ(soundList[Id("long")].playCount, 61);
    EXPECT_FALSE(Sound_IsVoicePlaying(lost));
    Sound_Stop(lost);
    // The play count already went down when the voice was taken; stopping the handle must not
    // lower it a second time.
    EXPECT_EQ(soundList[Id("long")].playCount, 61);
    EXPECT_EQ(AXGetVoiceState(taken), (u32)AX_PB_STATE_STOP); // the new owner's voice is untouched
}

TEST_F(SoundVoices, VideoVolume) {
    // At full volume the louder of music and sounds is 255, and halving it gives 127.
    EXPECT_EQ(GetVideoVolume(), 127);
    Sound_MusicSetVolume(100);
    Sound_SetMasterVolume(0.2f, 0.5f);
    EXPECT_EQ(GetVideoVolume(), 25); // max(50, 51) / 2
}

} // namespace
