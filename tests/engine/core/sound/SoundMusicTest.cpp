// Streamed music: the track states, the ring halves and their refills, the
// loop seek, pause, stop, volume and refused tracks.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/files/QEEndian.h"
#include "platform/ax.h"
#include "platform/mix.h"
#include "engine/core/sound/SoundFixture.h"
#include "tools/mus/MusWriter.h"

using soundtest::Files;

namespace {

// A track of blocks whose left and right halves start with a marker byte
// pattern that tells the block apart.
std::vector<u8> Track(int blocks, int loopBlock, int n = -1) {
    // A given n replaces the length worked out from blocks, and 0 counts as given; only a negative
    // n falls back to whole blocks.
    int samples = n >= 0 ? n : blocks * mus::SAMPLES_PER_HALF_BLOCK;
    std::vector<s16> l(samples), r(samples);
    for (int i = 0; i < samples; i++) {
        // The two sides use different frequencies, so swapped channels would show up. The waves
        // are also what makes one block's bytes differ from another's, which BlockInHalf relies
        // on.
        l[i] = (s16)(6000 * std::sin(i * 0.031));
        r[i] = (s16)(6000 * std::sin(i * 0.047));
    }
    return mus::Write(l.data(), r.data(), samples, loopBlock);
}

// Gives the tests the module's live stream state and ways to wait for it. The references name the
// globals themselves, so a value read after Frames is the current one.
class Music : public soundtest::SoundTest {
protected:
    StreamingMusic& m = gStreamingMusic;
    StreamingBuffer& b = gStreamingBuffer;

    // Which block of the track the ring half holds (by its left data), -1 none.
    int BlockInHalf(const std::vector<u8>& track, int half) {
        // Left and right have separate rings in ARAM, each made of two halves. A block in the file
        // holds the left half's data followed by the right's, after a 128-byte header, so block k
        // starts at 128 + k * MUSIC_BLOCK_SIZE.
        const u8* ring = ARTest_GetMemory() + MUSIC_RING_LEFT + half * MUSIC_HALF_SIZE;
        int blocks = (int)(track.size() - 128) / MUSIC_BLOCK_SIZE;
        for (int k = 0; k < blocks; k++) {
            // Both sides must match the same block, so a half with only one side refilled gives
            // -1.
            if (!memcmp(ring, &track[128 + (size_t)k * MUSIC_BLOCK_SIZE], MUSIC_HALF_SIZE) &&
                !memcmp(ARTest_GetMemory() + MUSIC_RING_RIGHT + half * MUSIC_HALF_SIZE,
                        &track[128 + (size_t)k * MUSIC_BLOCK_SIZE + MUSIC_HALF_SIZE], MUSIC_HALF_SIZE)) {
                return k;
            }
        }
        return -1;
    }
    // Returns the number of updates made. Reaching the limit is not reported as a failure, so
    // callers check the state afterwards.
    int UpdatesUntil(int state, int limit = 200) {
        int n = 0;
        while (m.state != state && n < limit) {
            Frames(1);
            n++;
        }
        return n;
    }
};

TEST_F(Music, APlayedTrackFillsBothHalvesThenPlays) {
    std::vector<u8> track = Track(3, 0);
    AddFile("song.mus", track);
    ASSERT_TRUE(Sound_MusicPlay("song", true));
    // Playing only records the request; the first update opens the file and asks for the header.
    EXPECT_EQ(m.state, MUSIC_STATE_IDLE);
    EXPECT_FALSE(Sound_MusicIsPlaying());
    Frames(1);
    EXPECT_EQ(m.state, MUSIC_STATE_HEADER);
    EXPECT_EQ(Files().reads[0], 128);
    UpdatesUntil(MUSIC_STATE_PLAYING);
    ASSERT_EQ(m.state, MUSIC_STATE_PLAYING);
    EXPECT_TRUE(Sound_MusicIsPlaying());
    EXPECT_EQ(BlockInHalf(track, 0), 0);
    EXPECT_EQ(BlockInHalf(track, 1), 1);
    EXPECT_EQ(AXGetVoiceState(m.leftVoice), (u32)AX_PB_STATE_RUN);
    EXPECT_EQ(AXGetVoiceState(m.rightVoice), (u32)AX_PB_STATE_RUN);
    EXPECT_EQ(MIXGetInput(m.leftVoice), 0);
    EXPECT_EQ(MIXGetPan(m.leftVoice), 0);
    EXPECT_EQ(MIXGetPan(m.rightVoice), 127);
    // Voice addresses count nibbles here, two to a byte, so 0xE1FFFF lies in byte 0x70FFFF, the
    // last one of the left ring. The right ring ends 0x20000 nibbles later.
    EXPECT_EQ(AXGetVoiceEndAddr(m.leftVoice), 0xE1FFFFu);
    EXPECT_EQ(AXGetVoiceEndAddr(m.rightVoice), 0xE3FFFFu);
    // After the header the stream reads whole blocks, so one read brings in the data of both sides
    // for one half.
    for (int r = 1; r < (int)Files().reads.size(); r++) {
        EXPECT_EQ(Files().reads[r], MUSIC_BLOCK_SIZE);
    }
}

TEST_F(Music, HalvesAreRefilledBehindTheVoicesAndTheLoopSeeksBack) {
    // Three blocks looping from the start: the halves get 0 1 2 0 1 2 ...
    std::vector<u8> track = Track(3, 0);
    AddFile("song.mus", track);
    Sound_MusicPlay("song", true);
    UpdatesUntil(MUSIC_STATE_PLAYING);
    std::vector<int> order = {BlockInHalf(track, 0), BlockInHalf(track, 1)};
    // Both halves are full when playing starts and their blocks are already in the order list.
    // Starting from 2 keeps them from being logged a second time.
    int filled[2] = {2, 2};
    int lastHalf = 0;
    for (int i = 0; i < 1400; i++) {
        Frames(1);
        // Halving the nibble address gives a byte address that can be compared with the ring
        // constants.
        u32 byte = AXGetVoiceCurrentAddr(m.leftVoice) / 2;
        int half = byte < MUSIC_RING_LEFT + MUSIC_HALF_SIZE ? 0 : 1;
        if (half != lastHalf) {
            // The voice only ever enters a half that holds fresh data.
            ASSERT_EQ(b.halfState[half], 2) << "update " << i;
            lastHalf = half;
        }
        for (int h = 0; h < 2; h++) {
            // A refill is logged once, on the update where the half turns to 2 from another state.
            if (b.halfState[h] == 2 && filled[h] != 2) {
                order.push_back(BlockInHalf(track, h));
            }
            filled[h] = b.halfState[h];
        }
    }
    // Seven entries are the two first fills and five refills, 0 1 2 0 1 2 0, which covers two
    // passes through the loop point.
    ASSERT_GE(order.size(), 7u);
    for (size_t k = 0; k < order.size(); k++) {
        EXPECT_EQ(order[k], (int)(k % 3)) << k;
    }
    ASSERT_FALSE(Files().seeks.empty());
    // After block 2 is read the file stands just past the last block; going back three blocks
    // lands on block 0, right behind the header.
    EXPECT_EQ(Files().seeks[0], -3 * MUSIC_BLOCK_SIZE);
    EXPECT_EQ(AXGetVoiceLoop(m.leftVoice), 1u);
}

TEST_F(Music, ATrackWithoutLoopEndsInItsLastHalf) {
    std::vector<u8> track = Track(3, 0);
    AddFile("once.mus", track);
    Sound_MusicPlay("once", false);
    UpdatesUntil(MUSIC_STATE_PLAYING);
    int i = 0;
    for (; i < 2000 && AXGetVoiceState(m.leftVoice) == AX_PB_STATE_RUN; i++) {
        Frames(1);
    }
    ASSERT_LT(i, 2000);
    EXPECT_TRUE(Files().seeks.empty());
    // Block 2 went to half 0; the voices stopped at its end.
    EXPECT_EQ(BlockInHalf(track, 0), 2);
    EXPECT_EQ(AXGetVoiceLoop(m.leftVoice), 0u);
    // With looping off the end address is moved from the end of the ring to the end of half 0,
    // where the last block lies. Otherwise the voices would run on into block 1, still held in
    // half 1.
    EXPECT_EQ(AXGetVoiceEndAddr(m.leftVoice), 0xE10000u);
    EXPECT_EQ(AXGetVoiceEndAddr(m.rightVoice), 0xE30000u);
    u32 byte = AXGetVoiceCurrentAddr(m.leftVoice) / 2;
    // The stopping place may be off by 8 bytes either way, which is one ADPCM frame.
    EXPECT_GE(byte, (u32)MUSIC_RING_LEFT + MUSIC_HALF_SIZE - 8);
    EXPECT_LE(byte, (u32)MUSIC_RING_LEFT + MUSIC_HALF_SIZE + 8);
    // The voices running out does not change the track state by itself; it stays at playing.
    EXPECT_EQ(m.state, MUSIC_STATE_PLAYING);
}

TEST_F(Music, PauseDuringFillingNeverRunsTheVoices) {
    AddFile("song.mus", Track(2, 0));
    Sound_MusicPlay("song", true);
    // The pause comes before anything is loaded and has to be remembered: the halves still fill,
    // but the track then goes to paused instead of playing.
    Sound_MusicPause(true);
    UpdatesUntil(MUSIC_STATE_PAUSED);
    ASSERT_EQ(m.state, MUSIC_STATE_PAUSED);
    // A paused track still counts as playing.
    EXPECT_TRUE(Sound_MusicIsPlaying());
    u32 start = AXGetVoiceCurrentAddr(m.leftVoice);
    Frames(20);
    EXPECT_EQ(AXGetVoiceCurrentAddr(m.leftVoice), start);
    EXPECT_EQ(AXGetVoiceState(m.leftVoice), (u32)AX_PB_STATE_STOP);
    Sound_MusicPause(false);
    Frames(1);
    EXPECT_EQ(m.state, MUSIC_STATE_PLAYING);
    // Frames runs the audio before Sound_Update, so a voice started by an update first moves in
    // the following call.
    Frames(1);
    EXPECT_NE(AXGetVoiceCurrentAddr(m.leftVoice), start);
    Sound_MusicPause(true);
    Frames(1);
    EXPECT_EQ(m.state, MUSIC_STATE_PAUSED);
    EXPECT_EQ(MIXGetInput(m.leftVoice), MIX_MUTE_DB);
}

TEST_F(Music, ANewTrackWaitsForTheStreamToWindDown) {
    AddFile("one.mus", Track(2, 0));
    AddFile("two.mus", Track(2, 0));
    Sound_MusicPlay("one", true);
    UpdatesUntil(MUSIC_STATE_PLAYING);
    Files().latency = 4; // the stream's reads are in flight
    Frames(60);
    // A missing track is refused before the running one is touched.
    EXPECT_FALSE(Sound_MusicPlay("three", true)); // missing: the music goes on
    EXPECT_EQ(m.state, MUSIC_STATE_PLAYING);
    int opens = Files().opens;
    ASSERT_TRUE(Sound_MusicPlay("two", true));
    // The voices stop at once, but the old stream may still have a read under way, so the new
    // track waits in the stopping state.
    EXPECT_EQ(m.state, MUSIC_STATE_STOPPING);
    EXPECT_EQ(AXGetVoiceState(m.leftVoice), (u32)AX_PB_STATE_STOP);
    int n = 0;
    while (StreamingBuffer_IsActive() && n < 50) {
        // The second file must not be opened while the old stream is active; the count goes up by
        // exactly one afterwards.
        EXPECT_EQ(Files().opens, opens);
        Frames(1);
        n++;
    }
    ASSERT_FALSE(StreamingBuffer_IsActive());
    UpdatesUntil(MUSIC_STATE_HEADER);
    EXPECT_EQ(Files().opens, opens + 1);
    EXPECT_STREQ(m.trackName, "two");
}

TEST_F(Music, LongNamesAreCutAndBadTracksRefused) {
    std::string name(200, 'n');
    std::string cut(127, 'n');
    // The file exists only under the cut name, so the track can start only if the name is cut to
    // 127 characters before the lookup.
    AddFile((cut + ".mus").c_str(), Track(1, 0));
    EXPECT_TRUE(Sound_MusicPlay(name.c_str(), true));
    EXPECT_EQ(strlen(m.trackName), 127u);
    UpdatesUntil(MUSIC_STATE_PLAYING);
    EXPECT_EQ(m.state, MUSIC_STATE_PLAYING);
    Sound_MusicStop();
    UpdatesUntil(MUSIC_STATE_IDLE);

    std::vector<u8> good = Track(2, 0);
    // Copies the good track and overwrites one big-endian word, so each refusal comes from that
    // single change.
    auto with = [&](int offset, u32 value) {
        std::vector<u8> v = good;
        StoreBE32(&v[offset], value);
        return v;
    };
    std::vector<u8> truncated(good.begin(), good.end() - 1);
    std::vector<u8> bad[] = {with(8, 64), with(8, 200), with(12, 0), with(12, 1000), with(12, 0x7FFF0000),
                             truncated};
    for (std::vector<u8>& t : bad) {
        AddFile("bad.mus", t);
        // The request is accepted because the file exists; the contents are judged only after the
        // header has been read. The track then falls back to idle with its file closed.
        ASSERT_TRUE(Sound_MusicPlay("bad", true));
        Frames(3);
        EXPECT_EQ(m.state, MUSIC_STATE_IDLE);
        EXPECT_FALSE(StreamingBuffer_IsActive());
        EXPECT_TRUE(Files().open.empty());
    }
}

TEST_F(Music, VolumeFollowsTheMasterAndFade) {
    Sound_MusicSetVolume(100);
    // The table holds hundredths of a decibel and the fader takes tenths: entry 100 is -813, and
    // -813 / 10 cuts to -81.
    EXPECT_EQ(MIXGetFader(m.leftVoice), -81);
    EXPECT_EQ(MIXGetFader(m.rightVoice), -81);
    EXPECT_EQ(Sound_MusicGetVolume(), 100);
    Sound_SetMasterVolume(1.0f, 0.5f);
    // The second master belongs to the music: 100 * 0.5 picks entry 50.
    EXPECT_EQ(MIXGetFader(m.leftVoice), decibelTable2D[50] / 10);
    musicFadeVolumeMultiplier = 0.0f;
    Sound_MusicSetVolume(255);
    // A fade of zero picks entry 0, -10000, which gives -1000 whatever the volume.
    EXPECT_EQ(MIXGetFader(m.leftVoice), -1000);
    // Masters above one stay within the table.
    musicFadeVolumeMultiplier = 1.0f;
    Sound_SetMasterVolume(1.0f, 4.0f);
    // 255 * 4 would index far past the table; it is held at entry 255, which is 0.
    EXPECT_EQ(MIXGetFader(m.leftVoice), 0);
}

TEST_F(Music, SystemPauseResumesWhenBothHalvesAreFilled) {
    AddFile("song.mus", Track(3, 0));
    Sound_MusicPlay("song", true);
    UpdatesUntil(MUSIC_STATE_PLAYING);
    // Move on until the left voice has left half 0 and it waits for a refill.
    int i = 0;
    while ((b.halfState[0] == 2 && b.halfState[1] == 2) && i < 400) {
        Frames(1);
        i++;
    }
    ASSERT_LT(i, 400);
    Sound_SysPauseVoices();
    EXPECT_TRUE(bSysPausedMusic);
    EXPECT_EQ(AXGetVoiceState(m.leftVoice), (u32)AX_PB_STATE_STOP);
    EXPECT_EQ(MIXGetInput(m.leftVoice), MIX_MUTE_DB);
    Sound_SysResumeVoices();
    // Resuming while a half is still waiting for data leaves the voices stopped and the flag set.
    // Later updates finish the refill and then start them, so they never run into old data.
    EXPECT_EQ(AXGetVoiceState(m.leftVoice), (u32)AX_PB_STATE_STOP);
    i = 0;
    while (bSysPausedMusic && i < 50) {
        Frames(1);
        i++;
    }
    EXPECT_FALSE(bSysPausedMusic);
    EXPECT_EQ(b.halfState[0], 2);
    EXPECT_EQ(b.halfState[1], 2);
    EXPECT_EQ(AXGetVoiceState(m.leftVoice), (u32)AX_PB_STATE_RUN);
    EXPECT_EQ(MIXGetInput(m.leftVoice), 0);
}

} // namespace
