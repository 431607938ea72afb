// The idle thread under the virtual clock: the frame-buffer printer, the
// disc-error screens (with a golden image of one), the probe seek and the
// reset button.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Idle_GC.h"
#include "engine/core/Input_GC.h"
#include "engine/core/files/QEEndian.h"
#include "engine/core/files/QEMemoryCard.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "platform/card.h"
#include "platform/dvd.h"
#include "platform/os.h"
#include "platform/pad.h"
#include "platform/platform.h"
#include "platform/vi.h"
#include "support/Golden.h"
#include "support/TestFolder.h"
#include "support/TestPlatform.h"

namespace {

const int kWidth = 640;
const int kLines = 448;
std::vector<u8> gXfb((size_t)kWidth * kLines * 2);

// Starts the platform and the modules the idle thread uses, and installs it
// (once per process; later installs keep the first).
void StartIdle(u8 language = 0, bool bVirtualClock = true) {
    PlatformOptions o;
    o.language = language;
    o.bVirtualClock = bVirtualClock;
    TestPlatform_Restart(o);
    PADTest_Clear();
    OSTest_SetResetButton(-1);
    DVDTest_SetDriveState(DVD_STATE_END);
    DVDTest_SetDiskCheck(TRUE);
    GXRenderModeObj mode = GXNtsc480Int;
    mode.fbWidth = kWidth;
    mode.efbHeight = kLines;
    mode.xfbHeight = kLines;
    mode.viHeight = kLines;
    VIConfigure(&mode);
    VIConfigurePan(0, 0, 512, kLines);
    VISetNextFrameBuffer(gXfb.data());
    VIFlush();
    XFONTInit(kWidth, (u32)gXfb.size());
    XFONTSetFrameBuffer(gXfb.data());
    XFONTSetFgColor(0);
    soundInitialised = 0;
    pMainThread = OSGetCurrentThread();
    QEMemoryCard_InitModule();
    Input_InitModule();
    ASSERT_NE(OSSetIdleFunction(System_IdleFunction, nullptr, nullptr, 16384), nullptr);
}

// The glyph printed in a cell: its index, -1 for an empty (black) cell, -2
// for anything else.
int GlyphAt(int cx, int cy) {
    const u8* cell = gXfb.data() + cx * 32 + cy * 32 * kWidth;
    auto ink = [&](int row, int dot, int line) {
        const u8* p = cell + (2 * row + line) * kWidth * 2 + dot * 4;
        return p[0] != 16 || p[2] != 16;
    };
    bool any = false;
    for (int r = 0; r < XFONT_ROWS; r++) {
        for (int d = 0; d < 8; d++) {
            any = any || ink(r, d, 0) || ink(r, d, 1);
        }
    }
    if (!any) {
        return -1;
    }
    for (int g = 0; g < XFONT_GLYPHS; g++) {
        bool match = true;
        for (int r = 0; r < XFONT_ROWS && match; r++) {
            for (int d = 0; d < 8 && match; d++) {
                bool set = (XFontBitmap[g][r] & (0x80000000u >> (4 * d))) != 0;
                match = ink(r, d, 0) == set && ink(r, d, 1) == set;
            }
        }
        if (match && g != 0) {
            return g;
        }
    }
    return -2;
}

struct Line {
    int row, column;
    std::string text;
};

// Reads the printed lines back from the frame buffer (blank runs inside a
// line are kept; cells the font cannot explain show as '?').
std::vector<Line> ReadScreen() {
    std::vector<Line> lines;
    for (int cy = 0; cy < kLines / 16 - 1; cy++) {
        int first = -1, last = -1;
        std::string text;
        for (int cx = 0; cx < kWidth / 16; cx++) {
            int g = GlyphAt(cx, cy);
            char c = g == -1 ? ' ' : (g == -2 ? '?' : (g < 64 ? (char)(32 + g) : '~'));
            text += c;
            if (g != -1) {
                if (first < 0) {
                    first = cx;
                }
                last = cx;
            }
        }
        // Glyphs are 20 lines high: the cells below a printed line hold
        // their lower rows, which match no glyph.
        bool bRecognised = false;
        for (char c : text) {
            bRecognised = bRecognised || (c != ' ' && c != '?');
        }
        if (first >= 0 && bRecognised) {
            lines.push_back(Line{cy, first, text.substr(first, last - first + 1)});
        }
    }
    return lines;
}

// Compares the displayed frame with a golden image; QE_UPDATE_GOLDEN=1
// rewrites the golden image instead.
void ExpectGolden(const char* name) {
    TestFolder folder;
    std::string shot = folder.File(name);
    ASSERT_TRUE(Platform_WriteScreenshot(shot.c_str()));
    int w = 0, h = 0;
    std::vector<u8> rgb;
    ASSERT_TRUE(Golden_ReadPng(shot, &w, &h, &rgb));
    Golden_ExpectPicture(name, w, h, rgb);
}

} // namespace

TEST(XFont, PrinterWritesColourWordsIntoItsCells) {
    StartIdle();
    for (u32 i = 0; i < XFONT_COLOURS; i++) {
        XFONTClearScreen(i);
        u32 want = ((u32)XFcolor[i][0] << 24) + ((u32)XFcolor[i][1] << 16) + ((u32)XFcolor[i][0] << 8) + XFcolor[i][2];
        EXPECT_EQ(BE32(&gXfb[0]), want) << i;
        EXPECT_EQ(BE32(&gXfb[gXfb.size() - 4]), want) << i;
    }
    XFONTClearScreen(7);
    XFONTSetFgColor(1); // yellow
    EXPECT_EQ(cc, (162 << 8) + 44);
    EXPECT_EQ(cc2, (162 << 8) + 142);
    short x = 3, y = 2;
    XFONTputString(&x, &y, "H", &XFontBitmap[0][0]);
    EXPECT_EQ(x, 4) << "one cell on";
    // 'H' has its left dot (dot 1) set in row 1: cell byte 3 x 32 + 2 x 32 x 640,
    // lines 2 and 3, word 1.
    u32 cell = 3 * 32 + 2 * 32 * 640;
    for (int line = 2; line < 4; line++) {
        const u8* p = &gXfb[cell + line * 1280 + 4];
        EXPECT_EQ(BE32(p), (162u << 24) + (44u << 16) + (162u << 8) + 142u) << line;
    }
    EXPECT_EQ(BE32(&gXfb[cell]), 0x10801080u) << "unset dots keep the background";
    EXPECT_EQ(GlyphAt(3, 2), 'H' - 32);

    // The accented letters map to glyphs 96 to 102.
    XFONTClearScreen(7);
    XFONTSetFgColor(0);
    const unsigned char accented[] = {201, 224, 225, 233, 232, 243, 246, 0};
    XFONTPrintf(1, 1, "%s", (const char*)accented);
    for (int k = 0; k < 7; k++) {
        EXPECT_EQ(GlyphAt(1 + k, 1), 64 + k) << k;
    }
    // Nothing is written outside the buffer, whatever the position.
    x = 39;
    y = 27;
    XFONTputString(&x, &y, "WWWW", &XFontBitmap[0][0]);
    x = 2000;
    XFONTputString(&x, &y, "W", &XFontBitmap[0][0]);
}

TEST(DiscError, TextIsUpperCasedCentredAndBrokenAtBlanks) {
    StartIdle();
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"short one", {"SHORT ONE"}},
        // 28 characters: breaks at the last blank among the first 28.
        {"abcdefghij klmnopqrst uvwxyz", {"ABCDEFGHIJ KLMNOPQRST", "UVWXYZ"}},
        {"line one\nline two", {"LINE ONE", "LINE TWO"}},
        // A word longer than a line is cut, not looped on.
        {"abcdefghijklmnopqrstuvwxyz0123456789", {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0", "123456789"}},
    };
    for (const auto& c : cases) {
        DiscErr_DrawString(c.text);
        std::vector<Line> lines = ReadScreen();
        ASSERT_EQ(lines.size(), c.lines.size()) << c.text;
        int length = (int)strlen(c.text);
        for (size_t i = 0; i < lines.size(); i++) {
            EXPECT_EQ(lines[i].text, c.lines[i]) << c.text;
            EXPECT_LE(lines[i].text.size(), 27u);
            EXPECT_EQ(lines[i].row, 13 - length / 54 + 2 * (int)i) << c.text;
            EXPECT_EQ(lines[i].column, 16 - (int)c.lines[i].size() / 2) << c.text;
        }
    }
}

TEST(DiscError, CoverOpenFreezesTheGameUntilTheDriveIsBusy) {
    StartIdle(2); // a French console, no language loaded yet: English texts
    // Rumble on, so that the error screen has something to stop.
    PADControlMotor(1, PAD_MOTOR_RUMBLE);
    ASSERT_TRUE(PADLoadScriptText("10 drive coveropen\n"
                                  "70 drive busy\n"
                                  "71 drive ready\n"));
    int mainWaits = 0;
    while (VIGetRetraceCount() < 10) {
        VIWaitForRetrace();
        mainWaits++;
    }
    EXPECT_FALSE(DiscErr_IsError());
    // This wait begins before the cover opens and ends once the drive is
    // busy again: the main thread stays suspended inside it meanwhile.
    VIWaitForRetrace();
    EXPECT_GE(VIGetRetraceCount(), 70u);
    EXPECT_FALSE(DiscErr_IsError());
    EXPECT_EQ(bMainThreadSuspended, 0);
    EXPECT_FALSE(OSIsThreadSuspended(pMainThread));
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(PADTest_GetMotorState(i), (u32)PAD_MOTOR_STOP_HARD) << i;
    }

    // The last drawn screen stays in the frame buffer: the cover text.
    std::vector<Line> lines = ReadScreen();
    std::vector<std::string> want = {"THE DISC COVER IS OPEN. IF", "YOU WANT TO CONTINUE THE",
                                     "GAME, PLEASE CLOSE THE DISC", "COVER."};
    ASSERT_EQ(lines.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(lines[i].text, want[i]);
        EXPECT_EQ(lines[i].row, 12 + 2 * (int)i) << "86 characters: 13 - 1";
    }
    ExpectGolden("disc_error_cover_open.png");

    // The game goes on: waits return one field at a time again.
    u32 before = VIGetRetraceCount();
    VIWaitForRetrace();
    EXPECT_EQ(VIGetRetraceCount(), before + 1);
}

namespace {

// One interleaving of the main and the idle thread, forced through the
// platform's test hook, and a way out of a frozen game: from rescueField on
// the idle thread's hook reports the drive busy itself.
struct Interleaving {
    // The idle thread stops before its own retrace wait at the first field
    // from holdField on. Virtual clock (stallUntil 0): until the main
    // thread's wait has moved the clock. Real clock (stallUntil set): the
    // hook scripts a busy field right after the held one and stalls the
    // idle thread past it, as a loaded machine may; stallUntil and
    // rescueField are set there.
    u32 holdField = 0;
    u32 stallUntil = 0;
    u32 rescueField = 0;
    std::atomic<bool> bMainBegun{false}, bIdleHeld{false}, bMainMoved{false}, bRescued{false};
    std::vector<u32> idleFields; // where the idle thread began each retrace wait (its error screens)
    u32 heldAt = 0;

    void Reset(u32 hold, u32 stall, u32 rescue) {
        holdField = hold;
        stallUntil = stall;
        rescueField = rescue;
        bMainBegun = bIdleHeld = bMainMoved = bRescued = false;
        idleFields.clear();
        heldAt = 0;
    }
};
Interleaving gInterleaving;

// Bounded, so that an interleaving that cannot happen fails instead of hanging.
template <typename F> void Await(F done) {
    for (int i = 0; i < 5000 && !done(); i++) {
        usleep(1000);
    }
}

void InterleavingHook(int point) {
    Interleaving& s = gInterleaving;
    bool bMain = OSGetCurrentThread() == pMainThread;
    bool bForced = s.stallUntil == 0;
    if (point == PLATFORM_HOOK_IDLE_YIELDED && bForced && s.idleFields.size() == 1) {
        // After the idle thread's first pass the main thread's wait gets
        // going, before the passes that follow while it is suspended.
        Await([&] { return s.bMainBegun.load(); });
    } else if (point == PLATFORM_HOOK_MAIN_WAIT_BEGUN && bMain && bForced) {
        // The main thread is held up in its wait until the idle thread has
        // read the script at the hold field and not yet begun its own
        // retrace wait: the moment at which the game once froze.
        s.bMainBegun = true;
        Await([&] { return s.bIdleHeld.load(); });
    } else if (point == PLATFORM_HOOK_MAIN_CLOCK_MOVED && bMain) {
        s.bMainMoved = true;
    } else if (point == PLATFORM_HOOK_RETRACE_CALLED && !bMain) {
        u32 field = VIGetRetraceCount();
        s.idleFields.push_back(field);
        if (field >= s.holdField && !s.bIdleHeld) {
            s.heldAt = field;
            if (!bForced) {
                // Real clock: the busy field comes right after the one the
                // idle thread reached (how fast it got there depends on the
                // host's load), and the stall runs past the ready after it.
                std::string script = std::to_string(field + 1) + " drive busy\n" + std::to_string(field + 2) +
                                     " drive ready\n";
                if (!PADLoadScriptText(script.c_str())) {
                    abort();
                }
                s.stallUntil = field + 4;
                s.rescueField = field + 60;
            }
            s.bIdleHeld = true;
            if (bForced) {
                Await([&] { return s.bMainMoved.load(); });
            } else {
                Await([&] { return VIGetRetraceCount() >= s.stallUntil; });
            }
        }
        if (field >= s.rescueField && !s.bRescued) {
            s.bRescued = true;
            DVDTest_SetDriveState(DVD_STATE_BUSY);
        }
    }
}

} // namespace

// The main thread's retrace wait goes on (and moves the clock) while the
// suspended main thread's idle thread is between its look at the pad script
// and its own retrace wait: the idle thread still sees every field, so the
// drive's one busy field ends the error.
TEST(DiscError, OneBusyFieldEndsTheErrorWhenTheMainThreadsWaitMovesTheClockMeanwhile) {
    StartIdle();
    ASSERT_TRUE(PADLoadScriptText("10 drive coveropen\n"
                                  "70 drive busy\n"
                                  "71 drive ready\n"));
    while (VIGetRetraceCount() < 10) {
        VIWaitForRetrace();
    }
    gInterleaving.Reset(69, 0, 200);
    PlatformTest_SetHook(InterleavingHook);
    VIWaitForRetrace();
    PlatformTest_SetHook(nullptr);
    EXPECT_TRUE(gInterleaving.heldAt == 69 && gInterleaving.bMainMoved) << "the interleaving did not take place";
    EXPECT_FALSE(gInterleaving.bRescued) << "the game froze: the idle thread never saw the drive busy";
    EXPECT_EQ(VIGetRetraceCount(), 70u) << "the wait ends with the busy field";
    std::vector<u32> every;
    for (u32 field = 10; field < 70; field++) {
        every.push_back(field);
    }
    EXPECT_EQ(gInterleaving.idleFields, every) << "an error screen a field, none skipped";
    EXPECT_FALSE(DiscErr_IsError());
    EXPECT_FALSE(OSIsThreadSuspended(pMainThread));
}

// On the real clock the idle thread can miss fields (a loaded machine, here
// a stall from before the busy field to after the ready one): a busy drive
// of one field is still reported to it, after the error and before the
// ready that follows.
TEST(DiscError, OneBusyFieldEndsTheErrorOnTheRealClockWhenTheIdleThreadMissesIt) {
    StartIdle(0, false);
    // Fields relative to now: on the real clock a loaded host may take many
    // fields to get here.
    u32 start = VIGetRetraceCount();
    ASSERT_TRUE(PADLoadScriptText((std::to_string(start + 2) + " drive coveropen\n").c_str()));
    // Held at the idle thread's first error screen, where the stall's end and
    // the rescue are set (1: not the forced interleaving).
    gInterleaving.Reset(start + 2, 1, 0xFFFFFFFFu);
    PlatformTest_SetHook(InterleavingHook);
    for (int i = 0; i < 400 && !(gInterleaving.bIdleHeld && VIGetRetraceCount() > gInterleaving.stallUntil); i++) {
        VIWaitForRetrace();
    }
    PlatformTest_SetHook(nullptr);
    ASSERT_TRUE(gInterleaving.bIdleHeld) << "the idle thread never drew the error screen";
    EXPECT_FALSE(gInterleaving.bRescued) << "the game froze: the idle thread never saw the drive busy";
    EXPECT_FALSE(DiscErr_IsError());
    EXPECT_FALSE(OSIsThreadSuspended(pMainThread));
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END) << "the ready after it followed";
}

TEST(DiscError, EachDriveStateShowsItsTextInEveryLanguage) {
    StartIdle();
    const struct {
        s32 state;
        int error;
    } states[] = {{DVD_STATE_NO_DISK, DISCERR_NO_DISC},
                  {DVD_STATE_COVER_OPEN, DISCERR_COVER_OPEN},
                  {DVD_STATE_WRONG_DISK, DISCERR_WRONG_DISC},
                  {DVD_STATE_RETRY, DISCERR_UNREADABLE}};
    // The drive stays busy after each error: the idle thread clears an error
    // only when it sees busy, and a "ready" one field later could fall
    // within the same pass on a loaded machine.
    for (const auto& s : states) {
        std::string script = std::to_string(VIGetRetraceCount() + 1) + " drive " +
                             (s.state == DVD_STATE_NO_DISK      ? "nodisc"
                              : s.state == DVD_STATE_COVER_OPEN ? "coveropen"
                              : s.state == DVD_STATE_WRONG_DISK ? "wrongdisc"
                                                                : "retry") +
                             "\n" + std::to_string(VIGetRetraceCount() + 5) + " drive busy\n";
        ASSERT_TRUE(PADLoadScriptText(script.c_str()));
        XFONTClearScreen(7);
        VIWaitForRetrace();
        VIWaitForRetrace();
        EXPECT_FALSE(DiscErr_IsError()) << "cleared by busy before the main thread runs";
        // The screen left behind shows the state's text.
        std::vector<Line> lines = ReadScreen();
        ASSERT_FALSE(lines.empty()) << s.state;
        std::string first = gGameCubeDiscErrors[0][s.error];
        for (char& c : first) {
            c = (char)toupper((unsigned char)c);
        }
        EXPECT_EQ(first.compare(0, lines[0].text.size(), lines[0].text), 0) << lines[0].text;
        DiscErr_SetError(s.error);
        for (int language = 0; language < DISCERR_LANGUAGES; language++) {
            gCurrentLanguage = language;
            const char* text = DiscErr_GetErrorString();
            ASSERT_NE(text, nullptr) << language;
            EXPECT_STREQ(text, gGameCubeDiscErrors[0][s.error]) << language;
        }
        gCurrentLanguage = -1;
        DiscErr_ClearError();
    }
    EXPECT_EQ(DiscErr_GetErrorString(), nullptr);
    DiscErr_SetError(7);
    EXPECT_EQ(DiscErr_GetErrorString(), nullptr) << "codes outside 0 to 4 have no text";
    DiscErr_ClearError();
}

TEST(DiscError, FailedDiscCheckProbesTheDriveWithOneSeekAtATime) {
    TestFolder root;
    std::string mk = "head -c 4096 /dev/zero > '" + root.File("Data_GC.rkv") + "'";
    ASSERT_EQ(system(mk.c_str()), 0);
    StartIdle();
    DVDTest_SetRoots(root.c_str(), nullptr);
    System_InitDriveProbe();
    ASSERT_NE(seekHack.host, nullptr);
    DVDTest_ResetCounters();
    for (int i = 0; i < 5; i++) {
        VIWaitForRetrace();
    }
    DVDTestCounters counters;
    DVDTest_GetCounters(&counters);
    EXPECT_EQ(counters.seeks, 0u) << "no probe while the disc check is good";
    DVDTest_SetDiskCheck(FALSE);
    for (int i = 0; i < 5; i++) {
        VIWaitForRetrace();
    }
    DVDTest_GetCounters(&counters);
    EXPECT_EQ(counters.seeks, 5u) << "each seek completes before the next pass";
    // A seek still pending holds the next one back.
    seekFinished = 0;
    VIWaitForRetrace();
    DVDTest_GetCounters(&counters);
    EXPECT_EQ(counters.seeks, 5u);
    SeekHackFinished(0, &seekHack);
    VIWaitForRetrace();
    DVDTest_GetCounters(&counters);
    EXPECT_EQ(counters.seeks, 6u);
    DVDTest_SetDiskCheck(TRUE);
    DVDClose(&seekHack);
}

namespace {

void PrintResetHook(int reset, BOOL forceMenu) {
    fprintf(stderr, "hook: kind %d menu %d card status %d main suspended %d\n", reset, forceMenu,
            QEMemoryCard_GetStatus(0), OSIsThreadSuspended(pMainThread) ? 1 : 0);
}

} // namespace

TEST(ResetDeathTest, HoldingDoesNothingUntilReleaseThenTheProgramRestarts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            StartIdle();
            OSSetResetHook(PrintResetHook);
            ASSERT_TRUE(PADLoadScriptText("5 reset down\n"));
            for (int i = 0; i < 100; i++) {
                VIWaitForRetrace();
            }
            fprintf(stderr, "held: state %d, suspended %d\n", resetState, OSIsThreadSuspended(pMainThread) ? 1 : 0);
            OSTest_SetResetButton(0);
            for (;;) {
                VIWaitForRetrace();
            }
        },
        testing::ExitedWithCode(OS_RESET_RESTART_EXIT_CODE),
        "held: state 1, suspended 0(.|\n)*hook: kind 0 menu 0 card status 0 main suspended 1(.|\n)*reset: restart");
}

TEST(ResetDeathTest, ResetDuringASaveWaitsForTheSave) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The re-run child that executes the statement is handed this folder,
    // so it saves where this process looks.
    TestFolder card;
    std::string dir = card.Path();
    EXPECT_EXIT(
        {
            StartIdle();
            OSSetResetHook(PrintResetHook);
            CARDTest_SetFolder(0, dir.c_str());
            CARDTest_SetLatency(4);
            QEMemoryCard_SetAppInfo("game", "test", nullptr);
            static u8 data[500];
            QEMemoryCard_Save(0, 2, data, sizeof(data), nullptr, nullptr);
            // Pressed and released while the save runs; the frame loop does
            // not drive the card here, only the reset path does.
            ASSERT_TRUE(PADLoadScriptText("2 reset down\n4 reset up\n"));
            for (;;) {
                VIWaitForRetrace();
            }
        },
        testing::ExitedWithCode(OS_RESET_RESTART_EXIT_CODE), "card status 0 main suspended 1(.|\n)*reset: restart");
    FILE* f = fopen(card.File("Data2").c_str(), "rb");
    EXPECT_NE(f, nullptr) << "the save reached the card before the reset";
    if (f) {
        fclose(f);
    }
}

TEST(ResetDeathTest, FailedDiscCheckHotResets) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            StartIdle();
            DVDTest_SetDiskCheck(FALSE);
            ASSERT_TRUE(PADLoadScriptText("1 reset down\n2 reset up\n"));
            for (;;) {
                VIWaitForRetrace();
            }
        },
        testing::ExitedWithCode(OS_RESET_HOTRESET_EXIT_CODE), "reset: hot reset");
}
