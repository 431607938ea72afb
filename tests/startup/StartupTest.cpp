// Start-up and the frame loop, on the test game.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/QECommandLine.h"
#include "engine/core/files/QEEndian.h"
#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "engine/render/View.h"
#include "platform/gx.h"
#include "platform/gxinspect.h"
#include "platform/os.h"
#include "platform/vi.h"
#include "support/TestGame.h"
#include "support/TestPlatform.h"
#include "tools/bmp/BmpWriter.h"

namespace {

// Runs the engine's start-up calls and frame loop on a simulated platform, then compares the
// display mode, EFB pixels, heap sizes, GX state and frame times with worked-out values.
// TestPlatform_Restart gives a test its TV format and starting tick, and PlatformTest_AdvanceClock
// moves time by exact amounts, so frame times are repeatable. The Startup tests share one
// initialised engine, set up once for the suite. A test there that changes a global switch must
// therefore put it back, and frames run by one test stay counted for the next.
PlatformOptions Tv(int tv, u32 tickStart = 0) {
    PlatformOptions o;
    o.tvFormat = tv;
    o.tickStart = tickStart;
    return o;
}

// A boot image whose palette index is its column's: palette i is (i, 255 - i, i / 2).
std::vector<u8> MakeBootImage() {
    BmpImage image;
    image.width = 128;
    image.height = 128;
    for (int i = 0; i < 256; i++) {
        // Packed as 0xRRGGBB: entry 128 is (128, 127, 64).
        image.palette[i] = ((u32)i << 16) | ((u32)(255 - i) << 8) | (u32)(i / 2);
    }
    image.pixels.resize(128 * 128);
    for (int y = 0; y < 128; y++) {
        for (int x = 0; x < 128; x++) {
            // Row 0 uses indices 128 to 255 and the other rows 0 to 127, so the top row can be
            // told from the rest and an upside-down picture is noticed.
            image.pixels[y * 128 + x] = (u8)(x + (y == 0 ? 128 : 0));
        }
    }
    return Bmp_Write8(image);
}

u32 EfbAt(u16 x, u16 y) {
    u32 c;
    GXPeekARGB(x, y, &c);
    return c;
}

} // namespace

TEST(RenderMode, EachTvFormatGivesItsCopyAndDisplayGeometry) {
    // displayMode and refresh are what comes out of asking for mode 1: PAL ends up with mode 0 at
    // 50 Hz.
    struct Case {
        int tv;
        u16 copyHeight, yOrigin;
        int displayMode;
        f32 refresh;
    } cases[] = {
        {VI_NTSC, 448, 16, 1, 60.0f},
        {VI_PAL, 542, 16, 0, 50.0f},
        {VI_MPAL, 448, 16, 1, 60.0f},
    };
    for (const Case& c : cases) {
        // Starts each case afresh, so the geometry can't come from the TV format before it.
        TestPlatform_Restart(Tv(c.tv));
        GPInit(nullptr);
        const GXRenderModeObj* m = GPGetRenderModeObj();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->fbWidth, 640);
        EXPECT_EQ(m->efbHeight, 448);
        EXPECT_EQ(m->viWidth, 660);
        // 30 + 660 + 30 = 720, so the picture is centred on the video line.
        EXPECT_EQ(m->viXOrigin, 30);
        // For PAL the copy stretches the 448 EFB lines to 542; for the other two formats the
        // height is unchanged.
        EXPECT_EQ(m->xfbHeight, c.copyHeight) << c.tv;
        EXPECT_EQ(m->viHeight, c.copyHeight) << c.tv;
        EXPECT_EQ(m->viYOrigin, c.yOrigin) << c.tv;
        u16 px, py, pw, ph;
        VIGetPan(&px, &py, &pw, &ph);
        // The pan covers the 512 pixels the game draws, although fbWidth is 640.
        EXPECT_EQ(pw, 512);
        EXPECT_EQ(ph, c.copyHeight);

        // main asks for mode 1; a PAL TV gets 50 Hz all the same.
        System_SetDisplayMode(1, 512, 448, 0, 24);
        EXPECT_EQ(gDisplay.mode, c.displayMode);
        EXPECT_FLOAT_EQ(gDisplay.refreshRate, c.refresh);
        EXPECT_FLOAT_EQ(gDisplay.framePeriod, 1.0f / c.refresh);
        EXPECT_EQ(gDisplay.width, 512);
        EXPECT_EQ(gDisplay.height, 448);
    }
}

TEST(RenderModeDeathTest, UnknownTvFormatStops) {
    // The statement runs in a child process, since it ends by exiting. The restart with the
    // unknown format 7 therefore doesn't reach the other tests, and the message is matched against
    // the child's error output.
    EXPECT_EXIT(
        {
            TestPlatform_Restart(Tv(7));
            GPInit(nullptr);
        },
        testing::ExitedWithCode(OS_FATAL_EXIT_CODE), "GPInit: invalid TV format");
}

TEST(BootImage, LandsInTheFrameBufferBottomUp) {
    TestPlatform_Restart(Tv(VI_NTSC));
    std::vector<u8> bmp = MakeBootImage();
    gpLogoImage = bmp.data();
    GPInit(nullptr);
    // GPInit presented the image; draw it again to look at the EFB.
    ASSERT_TRUE(GPDrawLogoImage(bmp.data()));
    // Rebuilds palette entry i and rounds it the way the EFB's pixel format does, because peeked
    // colours have lost their low bits.
    auto expect = [](int i) {
        u32 argb = 0xFF000000u | ((u32)i << 16) | ((u32)(255 - i) << 8) | (u32)(i / 2);
        return plat::GX_QuantiseARGB(argb);
    };
    // The file stores rows bottom-up; the picture must come out upright.
    EXPECT_EQ(EfbAt(192, 161), expect(128)) << "the top row of the picture";
    // The picture covers x 192 to 319, centred in 512, and y 161 to 288. Column 127 of the top row
    // is index 127 + 128 = 255; the same column further down is 127.
    EXPECT_EQ(EfbAt(319, 161), expect(255));
    EXPECT_EQ(EfbAt(319, 200), expect(127));
    EXPECT_EQ(EfbAt(192, 288), expect(0)) << "the bottom row";
    // One pixel beyond each of the four sides must still be black, which fixes the size and place
    // of the picture exactly.
    EXPECT_EQ(EfbAt(191, 200) & 0xFFFFFF, 0u);
    EXPECT_EQ(EfbAt(320, 200) & 0xFFFFFF, 0u);
    EXPECT_EQ(EfbAt(250, 160) & 0xFFFFFF, 0u);
    EXPECT_EQ(EfbAt(250, 289) & 0xFFFFFF, 0u);

    std::vector<u8> bad = bmp;
    // Byte 18 is the low byte of the width in a BMP header. The pixel data stays as it was, so the
    // refusal comes from the header alone.
    bad[18] = 64; // 64 wide
    EXPECT_FALSE(GPDrawLogoImage(bad.data()));
    EXPECT_FALSE(GPDrawLogoImage(nullptr));
}

TEST(CommandLine, JoinsArgumentsWithinTheBuffer) {
    char line[256];
    std::string longArg = "level=" + std::string(300, 'a');
    std::string fill(240, 'b');
    // An argument that doesn't fit is dropped whole and counted, and later ones are still tried:
    // longArg has 306 characters, yet "sound-" after it is kept. In the last case 240 + 1 + 14 =
    // 255 characters just fit beside the terminator, leaving no room for "xy".
    struct Case {
        std::vector<std::string> args;
        std::string joined;
        int dropped;
    } cases[] = {
        {{}, "", 0},
        {{"level=x", "sound-", "chunk=2"}, "level=x sound- chunk=2", 0},
        {{longArg, "sound-"}, "sound-", 1},
        {{fill, "0123456789abcd", "xy"}, fill + " 0123456789abcd", 1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // argv[0] is the program's name, which must not show up in the joined line.
        args.insert(args.begin(), "qegame");
        // The pointers are taken only after the insert above, which may move the strings.
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        // Fills the buffer with non-zero bytes, so the terminator must come from the call, even
        // when there are no arguments.
        memset(line, 'Z', sizeof(line));
        EXPECT_EQ(System_JoinCommandLine((int)argv.size(), argv.data(), line, sizeof(line)), c.dropped);
        EXPECT_EQ(std::string(line), c.joined);
        EXPECT_LE(strlen(line), 255u);
    }
}

// The whole of System_InitModule, once per test process.
class Startup : public ::testing::Test {
protected:
    // The order matters: the video and graphics state is set before the modules start, and the
    // free size is read before System_InitModule takes that memory for the main heap.
    static void SetUpTestSuite() {
        TestPlatform_Restart(Tv(VI_NTSC));
        // Static because gpLogoImage still points at the bytes after this function returns.
        static std::vector<u8> bmp = MakeBootImage();
        gpLogoImage = bmp.data();
        GPInit(nullptr);
        System_SetDisplayMode(1, 512, 448, 0, 24);
        System_SetFixedGraphicsState();
        freeBeforeMainHeap = OSCheckHeap(OSGetCurrentHeap());
        // A writable array that outlasts the set-up; the parameter tests look up its three words
        // later.
        static char line[256] = "level=forest sound- OutputOrder";
        System_InitModule(nullptr, line);
        System_SetOrthoSize(640, 512);
    }
    // Free bytes in the OS heap just before the main heap was made, from which the heap's expected
    // size is worked out.
    static long freeBeforeMainHeap;
};

long Startup::freeBeforeMainHeap = 0;

TEST_F(Startup, RunsEveryModuleInOrder) {
    // The trace holds the text of each start-up call, arguments included, so changing a call's
    // order or its arguments means changing this list.
    const char* expected[] = {
        "Init_TexCache()",
        "ARInit(nullptr, 0)",
        "OSSetIdleFunction(System_IdleFunction, nullptr, sIdleStack + kIdleStackSize, kIdleStackSize)",
        "Game_InitSystem()",
        "QEHeap::InitModule()",
        "System_InitCommandLineArgs(commandLine)",
        "gMainHeap.Init((int)size, (int)gQEDefaults.tempBlockCount, \"Main\", nullptr)",
        "gMainHeap.Push()",
        "Debug_InitModule()",
        "Input_InitModule()",
        "Input_Update(true)",
        "File_InitModule()",
        "System_InitDriveProbe()",
        "FileSys_InitModule()",
        "FileSys_RegisterArchive(\"Data_GC.rkv\", false)",
        "QEPackage_InitModule()",
        "QEFont::InitModule()",
        "View::InitModule()",
        "Texture::InitModule()",
        "Material::InitModule()",
        "QEMemoryCard_InitModule()",
        "Model_InitModule()",
        "Animation_InitModule()",
        "QEAnimScript_InitModule()",
        "Translation_InitModule()",
        "QECollision_InitModule()",
        "Sound_InitModule()",
        "QEVisibilityTest_InitModule()",
        "Video_InitModule()",
        "Debug_SetFont(QEFont::Create(\"DebugFont1\"))",
        "QEShadow_InitModule()",
        "QEGrass_InitModule()",
        "OmniLight_InitModule()",
        "SoftBody_Init()",
        "gDynamicBones.Init()",
        "gClothManager.Init()",
    };
    std::vector<std::string> ran(gSystemInitTrace, gSystemInitTrace + gSystemInitTraceCount);
    std::vector<std::string> want(std::begin(expected), std::end(expected));
    // Comparing whole lists catches a missing, added or moved call at once.
    EXPECT_EQ(ran, want);
    EXPECT_EQ(gTestGame.initSystemCalls, 1);
    EXPECT_EQ(soundInitialised, 1);
    // True only until the first System_Update_Normal, so this test has to run before those in the
    // suite that update frames.
    EXPECT_EQ(gFrameCounter, 0u);
}

TEST_F(Startup, MainHeapTakesTheOsHeapLessItsReserve) {
    QEHeap* main = QEHeap::Main();
    ASSERT_EQ(main, &gMainHeap);
    EXPECT_EQ(QEHeap::Current(), main);
    EXPECT_STREQ(main->GetName(), "Main");
    EXPECT_EQ(main->GetTempCount(), 768) << "the game's tempBlockCount";
    // The free memory less room for 768 temporary-block records plus 256 bytes, and less a further
    // 0x860 bytes. A change to the record's size moves the result along with it.
    long size = freeBeforeMainHeap - (long)(768 * sizeof(QEHeapTempRecord) + 256) - 0x860;
    EXPECT_EQ(main->GetEnd() - main->GetStart(), size);
    EXPECT_GE(OSCheckHeap(OSGetCurrentHeap()), 0);
}

TEST_F(Startup, RecordsAndSwitchesAreSet) {
    EXPECT_EQ(gRenderState.dstAlphaOverride, -1);
    EXPECT_EQ(gRenderState.pOverrideMaterial, nullptr);
    EXPECT_EQ(gbGoldMaster, 1);
    EXPECT_EQ(gQEDefaults.bLockTo30Fps, 1);
    EXPECT_EQ(gDisplay.orthoWidth, 640.0f);
    EXPECT_EQ(gDisplay.orthoHeight, 512.0f);
    EXPECT_EQ(pMainThread, OSGetCurrentThread());
    EXPECT_STREQ(System_GetCommandLineParameter("level", false), "forest");
    // The trailing minus in "sound-" switches the parameter off, which reads as null.
    EXPECT_EQ(System_GetCommandLineParameter("sound", true), nullptr);
    // The line says "OutputOrder", so the lookup ignores case, and a word with neither value nor
    // sign reads as "+".
    EXPECT_STREQ(System_GetCommandLineParameter("outputOrder", false), "+");
}

TEST_F(Startup, FixedGraphicsState) {
    const plat::GXState& s = plat::GX_State();
    EXPECT_EQ(s.lineWidth, 6);
    EXPECT_EQ(s.pointSize, 4);
    EXPECT_EQ(s.cullMode, GX_CULL_NONE);
    EXPECT_TRUE(s.dstAlphaEnable);
    EXPECT_EQ(s.dstAlpha, 63);
    // posMtx is indexed by row and a matrix has three, so + 2 is the last row of the same matrix.
    // The two checks cover the first and last diagonal entries of an identity.
    EXPECT_EQ(s.posMtx[GX_PNMTX1][0], 1.0f);
    EXPECT_EQ(s.posMtx[GX_PNMTX1 + 2][2], 1.0f);
    EXPECT_EQ(s.pixelFmt, GX_PF_RGBA6_Z24);
    EXPECT_EQ(s.clearZ, 0xFFFFFFu);
    EXPECT_EQ(s.viewport[2], 512.0f);
    EXPECT_EQ(s.viewport[3], 448.0f);
    EXPECT_EQ(s.scissor[2], 512u);
    EXPECT_EQ(s.vtxFmt[GX_VTXFMT0][GX_VA_TEX0].type, GX_S16);
    // 12 fraction bits: a stored 4096 means a texture coordinate of 1.0.
    EXPECT_EQ(s.vtxFmt[GX_VTXFMT0][GX_VA_TEX0].frac, 12);
    EXPECT_EQ(s.vtxFmt[GX_VTXFMT1][GX_VA_TEX0].type, GX_F32);
    EXPECT_EQ(s.vtxFmt[GX_VTXFMT0][GX_VA_NRM].type, GX_S8);
    EXPECT_EQ(s.numChans, 2);
    EXPECT_EQ(s.chan[0].matSrc, GX_SRC_VTX) << "channel 0 takes the vertex colour";
    EXPECT_EQ(s.chan[1].matSrc, GX_SRC_REG);
    EXPECT_EQ(s.chan[1].mat.r, 255);
    EXPECT_EQ(s.tev[0].mode, GX_MODULATE);
    // ONE and ZERO make a poke replace the pixel, and with the depth comparison off it is never
    // rejected by what was drawn before.
    EXPECT_EQ(s.poke.blendSrc, GX_BL_ONE);
    EXPECT_EQ(s.poke.blendDst, GX_BL_ZERO);
    EXPECT_FALSE(s.poke.zCompare);
    EXPECT_TRUE(s.poke.zUpdate);
}

TEST_F(Startup, FrameTimeIsWholeMillisecondsClampedToFourFrames) {
    // Clock ticks in one millisecond, the unit to which frame times are cut.
    const s64 ms = OS_TIMER_CLOCK / 1000;
    // The first frame measures from tick 0: the whole start-up, clamped.
    System_ResetFrameClock();
    PlatformTest_AdvanceClock(200 * ms);
    System_Update_Normal();
    // 200 ms is far over the limit of four 60 Hz frames, about 66.7 ms.
    EXPECT_FLOAT_EQ(gUpdateTimeDelta, 4.0f / 60.0f);
    EXPECT_FLOAT_EQ(gTestGame.lastUpdateDelta, 4.0f / 60.0f) << "set before Game_Update";

    // 66 ms is under the limit and passes unchanged, 67 ms is over it and becomes 4 / 60 s. No
    // time at all gives a delta of 0, and 16.67 ms is cut to 16.
    struct Case {
        s64 ticks;
        f32 delta;
    } cases[] = {
        {10 * ms, 0.010f},
        {10 * ms + ms - 1, 0.010f}, // truncated to whole milliseconds
        {16 * ms + ms * 2 / 3, 0.016f},
        {0, 0.0f},
        {66 * ms, 0.066f},
        {67 * ms, 4.0f / 60.0f},
        {OSSecondsToTicks(30), 4.0f / 60.0f},
    };
    for (const Case& c : cases) {
        u32 frames = gFrameCounter;
        PlatformTest_AdvanceClock(c.ticks);
        System_Update_Normal();
        EXPECT_FLOAT_EQ(gUpdateTimeDelta, c.delta) << c.ticks;
        EXPECT_EQ(gFrameCounter, frames + 1);
    }
}

TEST_F(Startup, ThirtyFramesLockWaitsForASecondRetrace) {
    struct Case {
        u8 lock, allow;
        bool retracePassed; // a retrace passed while the frame was worked on
        u32 retraces;
    } cases[] = {
        {1, 1, false, 2},
        {1, 1, true, 1},
        {1, 0, false, 1}, // a level is loading
        {0, 1, false, 1},
    };
    // Ends a frame first, so each case starts counting just after a retrace.
    GPDoneRender();
    for (const Case& c : cases) {
        gQEDefaults.bLockTo30Fps = c.lock;
        gQEDefaults.bAllow30FpsLock = c.allow;
        if (c.retracePassed) {
            // Stands for a slow frame: a field's worth of time passes before the frame is done.
            PlatformTest_AdvanceClock(OS_TIMER_CLOCK / 60);
        }
        // Read after the clock was moved, so only retraces waited for inside GPDoneRender count.
        // The slow frame then needs one more instead of two, and still takes two in all.
        u32 before = VIGetRetraceCount();
        u32 presented = Platform_GetPresentedFrames();
        GPDoneRender();
        EXPECT_EQ(VIGetRetraceCount() - before, c.retraces) << (int)c.lock << (int)c.allow << c.retracePassed;
        EXPECT_EQ(Platform_GetPresentedFrames(), presented + 1);
    }
    // Later tests in the suite rely on the lock being on.
    gQEDefaults.bLockTo30Fps = 1;
    gQEDefaults.bAllow30FpsLock = 1;
}

TEST_F(Startup, LockedFramesAdvanceTimeAtThirtyPerSecond) {
    // This first frame only lines the clock up with a retrace; its own delta depends on the tests
    // before and isn't checked.
    GPDoneRender();
    System_Update_Normal();
    for (int i = 0; i < 5; i++) {
        GPDoneRender();
        System_Update_Normal();
        // Two retraces at 60 Hz take 33.3 ms, cut to 33.
        EXPECT_FLOAT_EQ(gUpdateTimeDelta, 0.033f);
    }
    // With the lock not allowed, a frame waits for one retrace: 16.7 ms, cut to 16.
    gQEDefaults.bAllow30FpsLock = 0;
    GPDoneRender();
    System_Update_Normal();
    EXPECT_FLOAT_EQ(gUpdateTimeDelta, 0.016f);
    gQEDefaults.bAllow30FpsLock = 1;
}

TEST_F(Startup, GameDrawRunsWithTheDefaultViewCurrent) {
    int draws = gTestGame.drawCalls;
    // Cleared so that the check below shows System_GameDraw itself making the default view
    // current.
    View::pCurrentView = nullptr;
    System_GameDraw();
    EXPECT_EQ(gTestGame.drawCalls, draws + 1);
    EXPECT_EQ(View::pCurrentView, View::pDefaultView);
    EXPECT_NE(View::pDefaultView, nullptr);
}

TEST(FrameClock, FirstFrameAndTheTickWrap) {
    struct Case {
        int tv;
        u32 tickStart;
        // 100 ms is over four frames in both systems, so the first delta is the limit: 4 / 60 s
        // for NTSC, 4 / 50 = 0.08 s for PAL.
        f32 firstDelta;
    } cases[] = {
        {VI_NTSC, 0, 4.0f / 60.0f},
        {VI_PAL, 0, 0.08f},
        // 5 ms before the wrap at the first frame, so the second crosses it.
        {VI_NTSC, (u32)(0x100000000ull - 105 * (OS_TIMER_CLOCK / 1000)), 4.0f / 60.0f},
    };
    for (const Case& c : cases) {
        TestPlatform_Restart(Tv(c.tv, c.tickStart));
        // Needed in each case, because the limit follows the refresh rate of the TV format.
        System_SetDisplayMode(1, 512, 448, 0, 24);
        System_ResetFrameClock();
        // 100 ms after the counter started.
        PlatformTest_AdvanceClock(100 * (OS_TIMER_CLOCK / 1000) + 100);
        System_Update_Normal();
        EXPECT_FLOAT_EQ(gUpdateTimeDelta, c.firstDelta) << c.tv << " " << c.tickStart;
        // 10 ms later, across the wrap for the third case.
        PlatformTest_AdvanceClock(10 * (OS_TIMER_CLOCK / 1000));
        System_Update_Normal();
        // In the third case the 32-bit counter is now smaller than at the last frame. The
        // difference must still be 10 ms; a wrong one would most likely end up at the limit.
        EXPECT_FLOAT_EQ(gUpdateTimeDelta, 0.010f);
    }
}

// The run summary's game time: a run of 3,300 frames at 30 a second lasts
// 110 s, past the 106 s after which the 32-bit tick counter wraps.
TEST(FrameClock, SecondsSinceStartOutlastTheTickWrap) {
    const struct {
        u32 tickStart;
        // Length of the run in 60ths of a second: 6600 is 110 s, and 3,300 frames of two fields
        // each.
        s64 fields;
    } cases[] = {
        {0, 6600},
        {0xF0000000u, 6600},     // the counter wraps early in the run
        {0, 60 * 60 * 60 * 3},   // three hours
    };
    for (const auto& c : cases) {
        TestPlatform_Restart(Tv(VI_NTSC, c.tickStart));
        // A start time other than zero when tickStart is set: from 0xF0000000 a sixteenth of the
        // counter's range is left, about 6.6 s of the run.
        OSTime start = OSGetTime();
        PlatformTest_AdvanceClock(c.fields * (OS_TIMER_CLOCK / 60));
        // A time kept in 32 bits would come out about 106 s short after one wrap, far outside the
        // millisecond allowed.
        EXPECT_NEAR(System_SecondsSince(start), c.fields / 60.0, 0.001) << c.tickStart << " " << c.fields;
    }
}

TEST(Endian, FlipEndianReversesEachWidth) {
    u16 a = 0x1234;
    u32 b = 0x12345678;
    int c = 0x01020304;
    float d = 1.0f; // 0x3F800000
    // The pointer's type selects how many bytes are reversed.
    FlipEndian(&a);
    FlipEndian(&b);
    FlipEndian(&c);
    FlipEndian(&d);
    EXPECT_EQ(a, 0x3412);
    EXPECT_EQ(b, 0x78563412u);
    EXPECT_EQ(c, 0x04030201);
    u32 bits;
    // Compared as bits, because the reversed bytes no longer form a meaningful float: 3F 80 00 00
    // becomes 00 00 80 3F.
    memcpy(&bits, &d, 4);
    EXPECT_EQ(bits, 0x0000803Fu);
}
