// The movie player stand-in: opening and refusing files, frames paced by
// the clock, the end and looping, a damaged record mid-movie, and the
// chosen track reaching the audio output at the player volume.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/files/QEEndian.h"
#include "platform/ai.h"
#include "platform/ax.h"
#include "platform/dvd.h"
#include "platform/os.h"
#include "platform/platform.h"
#include "platform/thp.h"
#include "platform/vi.h"
#include "support/TestFolder.h"
#include "support/TestPlatform.h"
#include "tools/common/Bytes.h"
#include "tools/rkv/RkvWriter.h"
#include "tools/thp/ThpWriter.h"

namespace {

namespace fs = std::filesystem;

// Plays small generated movies from a temporary folder that serves as the disc, with the test
// itself moving time forward. The fixture restarts the platform on that folder and captures the
// audio output. A test then initialises the player, and Start opens a movie, hands over memory and
// prepares it, in that order, before THPPlayerPlay. Retraces advance the pictures and hand-run
// audio frames draw the sound; results are read from ActivePlayer, the player state and the
// captured samples.
struct Captured {
    std::vector<s16> stereo;
};

// Samples come interleaved, left then right, so a pair is two values. The user pointer is the
// fixture's own Captured, registered in SetUp.
void Capture(const s16* stereo, int pairs, void* user) {
    Captured* c = (Captured*)user;
    c->stereo.insert(c->stereo.end(), stereo, stereo + pairs * 2);
}

class ThpPlayerTest : public ::testing::Test {
protected:
    // The disc root is set before the restart that uses it, and manual audio is chosen before
    // AIInit so that the clock makes no frames of its own. The disc path is a member, so its
    // characters stay valid for the whole test.
    void SetUp() override {
        PlatformOptions options;
        options.discRoot = disc.c_str();
        TestPlatform_Restart(options);
        // Missing files are opened on purpose here, so the automatic fatal messages are turned
        // off.
        DVDSetAutoFatalMessaging(FALSE);
        AITest_SetManual(true);
        AIInit(nullptr);
        AXInit();
        AITest_SetCapture(Capture, &out);
    }
    void TearDown() override {
        THPPlayerQuit();
        // The audio side holds a pointer to this fixture's buffer, so it is taken away before the
        // fixture is destroyed.
        AITest_SetCapture(nullptr, nullptr);
        AXQuit();
        AITest_SetManual(false);
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the test then goes on
    // and fails at its next step.
    void Write(const std::string& name, const ThpMovie& m) {
        std::vector<u8> file;
        std::string error;
        ASSERT_TRUE(Thp_Write(m, &file, &error)) << error;
        WriteBytes(name, file);
    }
    void WriteBytes(const std::string& name, const std::vector<u8>& file) {
        fs::create_directories(fs::path(disc + "/" + name).parent_path());
        ASSERT_TRUE(Rkv_WriteFile(disc + "/" + name, file));
    }
    // Opens, gives memory and prepares; true when all of it worked.
    bool Start(const char* name, s32 flags = 0, s32 track = 0) {
        if (!THPPlayerOpen(name, FALSE)) {
            return false;
        }
        // The player wants a 32-byte aligned buffer, and the 32 spare bytes leave room for
        // rounding up: an address ending in 0x10 moves forward 16 bytes. The vector is a member
        // because the movie goes on using the memory after Start returns.
        memory.assign(THPPlayerCalcNeedMemory() + 32, 0);
        u8* aligned = (u8*)(((uintptr_t)memory.data() + 31) & ~(uintptr_t)31);
        return THPPlayerSetBuffer(aligned) && THPPlayerPrepare(0, flags, track);
    }
    // The Y value at (x, y) of the frame on display.
    static int ShownY(int x, int y, int width) {
        // The plane is stored in tiles of 8 by 4 pixels, 32 bytes each, laid row by row. With
        // width 32, pixel (9, 5) is in tile 1 * 4 + 1 = 5, at byte 5 * 32 + 1 * 8 + 1 = 169. With
        // nothing on display the result is -1, which no byte can equal.
        const THPTextureSet* s = ActivePlayer.dispTextureSet;
        return s ? s->ytexture[((y / 4) * (width / 8) + x / 8) * 32 + (y % 4) * 8 + x % 8] : -1;
    }
    // Must stay declared before disc, which is initialised from it.
    TestFolder discFolder;
    std::string disc = discFolder.Path();
    std::vector<u8> memory;
    Captured out;
};

TEST_F(ThpPlayerTest, MissingDamagedOrUnreadyMoviesDoNotOpen) {
    EXPECT_FALSE(THPPlayerOpen("video/a.thp", FALSE)) << "not initialised";
    ASSERT_TRUE(THPPlayerInit(TRUE));
    EXPECT_FALSE(THPPlayerOpen("video/missing.thp", FALSE));
    EXPECT_NE(std::string(THPPlayerGetLastError()).find("no such file"), std::string::npos);
    ThpMovie m = Thp_PatternMovie(32, 16, 30000, 3, 0, 0);
    std::vector<u8> file;
    std::string error;
    ASSERT_TRUE(Thp_Write(m, &file, &error));
    // 80 bytes hold the 64-byte header and two of the three 8-byte table entries, so the table
    // itself is cut short.
    std::vector<u8> cut(file.begin(), file.begin() + 80);
    WriteBytes("video/cut.thp", cut);
    std::vector<u8> badEntry = file;
    PutBE32(badEntry, 64 + 16, 0x10000000); // frame 2 far past the end
    WriteBytes("video/entry.thp", badEntry);
    WriteBytes("video/tiny.thp", std::vector<u8>(10, 0));
    for (const char* name : {"video/cut.thp", "video/entry.thp", "video/tiny.thp"}) {
        EXPECT_FALSE(THPPlayerOpen(name, FALSE)) << name;
        EXPECT_NE(std::string(THPPlayerGetLastError()).find(name), std::string::npos) << name;
        // A refused open must leave nothing half open: the player is not marked open and asks for
        // no memory.
        EXPECT_FALSE(ActivePlayer.open) << name;
        EXPECT_EQ(THPPlayerCalcNeedMemory(), 0u);
    }
    // After refusals a good movie still opens, and only one at a time.
    WriteBytes("video/good.thp", file);
    EXPECT_TRUE(THPPlayerOpen("video/good.thp", FALSE));
    EXPECT_FALSE(THPPlayerOpen("video/good.thp", FALSE));
    EXPECT_TRUE(THPPlayerClose());
}

TEST_F(ThpPlayerTest, FramesFollowTheClockToTheEnd) {
    // 30 frames a second: each frame stays two retraces.
    Write("video/m.thp", Thp_PatternMovie(32, 16, 30000, 4, 0, 0));
    ASSERT_TRUE(THPPlayerInit(FALSE));
    ASSERT_TRUE(Start("video/m.thp"));
    THPVideoInfo info;
    ASSERT_TRUE(THPPlayerGetVideoInfo(&info));
    EXPECT_EQ(info.xSize, 32u);
    EXPECT_EQ(info.ySize, 16u);
    EXPECT_EQ(THPPlayerGetTotalFrame(), 4u);
    EXPECT_FLOAT_EQ(THPPlayerGetFrameRate(), 30.0f);
    // Prepared: frame 0 on display, the clock not running.
    EXPECT_EQ(THPPlayerGetState(), THP_STATE_PREPARED);
    ASSERT_NE(ActivePlayer.dispTextureSet, nullptr);
    EXPECT_EQ(ActivePlayer.dispTextureSet->frameNumber, 0);
    // The pattern's expected values fit x + 3 * y + 16 * frame, here 5 + 6 + 0 = 11.
    EXPECT_EQ(ShownY(5, 2, 32), 5 + 6);
    VIWaitForRetrace();
    VIWaitForRetrace();
    EXPECT_EQ(THPPlayerGetState(), THP_STATE_PREPARED);
    EXPECT_EQ(ActivePlayer.dispTextureSet->frameNumber, 0);

    ASSERT_TRUE(THPPlayerPlay());
    std::vector<int> shown;
    s32 state = THP_STATE_PLAY;
    // The frame is noted before each retrace, so four frames of two retraces give eight entries.
    // The limit of 12 ends the loop even if the movie never finishes.
    for (int field = 0; field < 12 && state == THP_STATE_PLAY; field++) {
        shown.push_back(ActivePlayer.dispTextureSet->frameNumber);
        VIWaitForRetrace();
        THPPlayerDrawDone();
        state = THPPlayerGetState();
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(state, THP_STATE_PLAYED);
    // The last frame stays on display, with frame 3's planes.
    EXPECT_EQ(ActivePlayer.dispTextureSet->frameNumber, 3);
    EXPECT_EQ(ShownY(5, 2, 32), 5 + 6 + 48);
    THPPlayerStop();
    EXPECT_EQ(THPPlayerGetState(), THP_STATE_STOP);
    EXPECT_EQ(ActivePlayer.dispTextureSet, nullptr);
}

TEST_F(ThpPlayerTest, LoopingWrapsToTheFirstFrame) {
    // 60 frames a second means one frame for each retrace.
    Write("video/m.thp", Thp_PatternMovie(32, 16, 60000, 3, 0, 0));
    ASSERT_TRUE(THPPlayerInit(FALSE));
    ASSERT_TRUE(Start("video/m.thp", THP_PLAY_LOOP));
    ASSERT_TRUE(THPPlayerPlay());
    for (int field = 0; field < 7; field++) {
        VIWaitForRetrace();
    }
    EXPECT_EQ(THPPlayerGetState(), THP_STATE_PLAY);
    // Seven frames shown so far count on; the file frame is 7 mod 3.
    EXPECT_EQ(ActivePlayer.dispTextureSet->frameNumber, 7);
    // 7 mod 3 is 1, and frame 1 has the value 16 in its corner.
    EXPECT_EQ(ShownY(0, 0, 32), 16 * 1);
}

TEST_F(ThpPlayerTest, DamagedRecordStopsTheMovieWithAnError) {
    ThpMovie m = Thp_PatternMovie(32, 16, 60000, 3, 0, 0);
    std::vector<u8> file;
    std::string error;
    ASSERT_TRUE(Thp_Write(m, &file, &error));
    // The place of record 2 is looked up in the table, where its entry starts 2 * 8 bytes after
    // the header.
    u32 rec2 = BE32(&file[64 + 16]);
    file[rec2 + 8] = 0xFF; // a run of 129 where the frame has literals: the planes come out wrong
    WriteBytes("video/m.thp", file);
    ASSERT_TRUE(THPPlayerInit(FALSE));
    ASSERT_TRUE(Start("video/m.thp"));
    ASSERT_TRUE(THPPlayerPlay());
    VIWaitForRetrace();
    EXPECT_EQ(THPPlayerGetState(), THP_STATE_PLAY);
    // This retrace is the first to need frame 2. The damage shows up only when its record is
    // reached, so the open and frame 1 succeed.
    VIWaitForRetrace();
    EXPECT_EQ(THPPlayerGetState(), THP_STATE_ERROR);
    EXPECT_NE(std::string(THPPlayerGetLastError()).find("video/m.thp"), std::string::npos);
    // Frame 1 stays on display.
    EXPECT_EQ(ActivePlayer.dispTextureSet->frameNumber, 1);
}

TEST_F(ThpPlayerTest, TheChosenTrackPlaysAtThePlayerVolume) {
    Write("video/m.thp", Thp_PatternMovie(32, 16, 60000, 30, 2, 2));
    ASSERT_TRUE(THPPlayerInit(TRUE));
    THPAudioInfo info;
    ASSERT_TRUE(THPPlayerOpen("video/m.thp", FALSE));
    ASSERT_TRUE(THPPlayerGetAudioInfo(&info));
    EXPECT_EQ(info.sndNumTracks, 2u);
    EXPECT_EQ(info.sndChannels, 2u);
    EXPECT_EQ(info.sndFrequency, 32000u);
    // 30 frames at 60 a second last half a second, which is 16000 samples at 32000 Hz.
    EXPECT_EQ(info.sndNumSamples, 16000u);
    // Only one movie can be open at a time, and Start opens it again for each case.
    THPPlayerClose();
    // Track 0 starts at level 1000 and track 1 at 2000, so the level tells which one is heard.
    // Volume 127 is full, 200 is held to 127, and 64 scales by 64 / 127. Track 5 does not exist
    // and must give silence.
    struct Case {
        s32 track, volume;
        int base; // 0: silence
        f32 gain;
    } cases[] = {{1, 127, 2000, 1.0f}, {0, 127, 1000, 1.0f}, {0, 200, 1000, 1.0f}, {1, 64, 2000, 64.0f / 127.0f},
                 {5, 127, 0, 0.0f}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Start("video/m.thp", 0, c.track));
        THPPlayerSetVolume(c.volume, 0);
        // Nothing while prepared.
        out.stereo.clear();
        AITest_RunFrames(1);
        // One audio frame is 160 pairs, or 320 values, and lasts 5 ms.
        EXPECT_EQ(out.stereo, std::vector<s16>(320, 0));
        ASSERT_TRUE(THPPlayerPlay());
        out.stereo.clear();
        // 60 ms, fed field by field as the frame loop would.
        for (int i = 0; i < 12; i++) {
            AITest_RunFrames(1);
            // A retrace follows every third audio frame, that is, every 15 ms of sound. A field of
            // movie lasts about 16.7 ms, so the supply stays ahead of what is played.
            if (i % 3 == 2) {
                VIWaitForRetrace();
                THPPlayerDrawDone();
            }
        }
        ASSERT_EQ(out.stereo.size(), 12u * 320) << c.track;
        for (size_t k = 0; k < out.stereo.size(); k++) {
            // The ramp rises by one per value, left and right in turn. For track 1 at volume 64,
            // value 10 is 2010 * 64 / 127, cut to 1012; the tolerance of 1 allows for rounding.
            int want = c.base ? (int)((f32)(c.base + (int)(k % 20000)) * c.gain) : 0;
            ASSERT_NEAR(out.stereo[k], want, 1) << c.track << " " << k;
        }
        THPPlayerStop();
        out.stereo.clear();
        AITest_RunFrames(1);
        EXPECT_EQ(out.stereo, std::vector<s16>(320, 0)) << "silent once stopped";
        THPPlayerClose();
    }
}

} // namespace
