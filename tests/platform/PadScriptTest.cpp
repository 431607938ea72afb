// The pad script: ports, the reset button and the drive by field, its
// errors, and the options that load it and put cards in the slots.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/card.h"
#include "platform/dvd.h"
#include "platform/os.h"
#include "platform/pad.h"
#include "platform/platform.h"
#include "platform/vi.h"
#include "platform/pad/PadInternal.h"
#include "support/TestFolder.h"
#include "support/TestPlatform.h"

namespace {

void Read(PADStatus* s) { ASSERT_TRUE(PADRead(s)); }

void WaitFields(u32 field) {
    while (VIGetRetraceCount() < field) {
        VIWaitForRetrace();
    }
}

bool Init(std::vector<std::string> args, int* exitCode) { return TestPlatform_Init(std::move(args), exitCode); }

} // namespace

TEST(PadScript, PortsFollowTheirLinesFieldByField) {
    TestPlatform_Restart(PlatformOptions{});
    PADTest_Clear();
    PADStatus s[4];
    Read(s);
    EXPECT_EQ(s[0].err, PAD_ERR_NONE) << "without a script: a controller at rest in port 0";
    EXPECT_EQ(s[1].err, PAD_ERR_NO_CONTROLLER);

    ASSERT_TRUE(PADLoadScriptText("# a comment line\n"
                                  "0 1 state=ok buttons=A+start stick=-128,127 cstick=10,-10 triggers=0,255 analog=1,2\n"
                                  "3 1 buttons=none   # only the buttons change\n"
                                  "3 0 state=transfer\n"
                                  "5 1 state=notready\n"
                                  "2 3 state=ok buttons=up+down+left+right+x+y+z+b\n"));
    Read(s);
    EXPECT_EQ(s[1].err, PAD_ERR_NONE);
    EXPECT_EQ(s[1].button, PAD_BUTTON_A | PAD_BUTTON_START);
    EXPECT_EQ(s[1].stickX, -128);
    EXPECT_EQ(s[1].stickY, 127);
    EXPECT_EQ(s[1].substickX, 10);
    EXPECT_EQ(s[1].substickY, -10);
    EXPECT_EQ(s[1].triggerR, 255);
    EXPECT_EQ(s[1].analogB, 2);
    EXPECT_EQ(s[3].err, PAD_ERR_NO_CONTROLLER) << "its line comes at field 2";
    WaitFields(2);
    Read(s);
    EXPECT_EQ(s[3].button, PAD_BUTTON_UP | PAD_BUTTON_DOWN | PAD_BUTTON_LEFT | PAD_BUTTON_RIGHT | PAD_BUTTON_X |
                               PAD_BUTTON_Y | PAD_TRIGGER_Z | PAD_BUTTON_B);
    WaitFields(3);
    Read(s);
    EXPECT_EQ(s[1].button, 0);
    EXPECT_EQ(s[1].stickX, -128) << "keys not named stay";
    EXPECT_EQ(s[0].err, PAD_ERR_TRANSFER);
    WaitFields(5);
    Read(s);
    EXPECT_EQ(s[1].err, PAD_ERR_NOT_READY);
    EXPECT_EQ(s[1].stickX, 0) << "a port in error reads nothing else";

    // A fixed test status wins over the script.
    PADStatus fixed = {};
    fixed.button = PAD_BUTTON_Y;
    PADTest_SetStatus(1, fixed);
    Read(s);
    EXPECT_EQ(s[1].button, PAD_BUTTON_Y);
    PADTest_Clear();
}

// Lines are put in field order, and lines of one field keep their file
// order however the file interleaves fields: the last line of a field for a
// port is the one that holds.
TEST(PadScript, LinesOfOneFieldKeepTheirFileOrder) {
    TestPlatform_Restart(PlatformOptions{});
    PADTest_Clear();
    std::string text;
    for (int i = 0; i < 40; i++) {
        // Fields 4 and 2 in turn, each line of a field pressing a later button.
        text += std::to_string(i % 2 ? 2 : 4) + " 0 buttons=" + (i < 38 ? "A" : i == 38 ? "B" : "X") + "\n";
    }
    ASSERT_TRUE(PADLoadScriptText(text.c_str()));
    PADStatus s[4];
    WaitFields(2);
    Read(s);
    EXPECT_EQ(s[0].button, PAD_BUTTON_X) << "field 2's last line";
    WaitFields(4);
    Read(s);
    EXPECT_EQ(s[0].button, PAD_BUTTON_B) << "field 4's last line";
}

TEST(PadScript, ResetButtonAndDriveLines) {
    TestPlatform_Restart(PlatformOptions{});
    PADTest_Clear();
    OSTest_SetResetButton(-1);
    ASSERT_TRUE(PADLoadScriptText("2 reset down\n4 reset up\n3 drive coveropen\n6 drive ready\n5 diskcheck bad\n"));
    EXPECT_FALSE(OSGetResetButtonState());
    WaitFields(2);
    EXPECT_TRUE(OSGetResetButtonState());
    WaitFields(3);
    OSGetResetButtonState(); // the script moves on whenever it is asked
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_COVER_OPEN);
    WaitFields(5);
    EXPECT_FALSE(OSGetResetButtonState());
    EXPECT_FALSE(DVDCheckDisk());
    OSTest_SetResetButton(1);
    EXPECT_TRUE(OSGetResetButtonState()) << "the test override wins";
    OSTest_SetResetButton(-1);
    WaitFields(6);
    OSGetResetButtonState();
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
    DVDTest_SetDiskCheck(TRUE);
    PADTest_Clear();
}

// The window's reset key: a press that is up again before the next pad
// read (a tap shorter than a slow frame) still reads as down once.
TEST(PadScript, AShortResetKeyPressIsReadOnce) {
    TestPlatform_Restart(PlatformOptions{});
    PADTest_Clear();
    OSTest_SetResetButton(-1);
    plat::Pad_SetHostResetButton(false);
    EXPECT_FALSE(OSGetResetButtonState());
    plat::Pad_NoteHostResetPress();
    plat::Pad_SetHostResetButton(false); // the key is up again at the read
    EXPECT_TRUE(OSGetResetButtonState());
    plat::Pad_SetHostResetButton(false);
    EXPECT_FALSE(OSGetResetButtonState()) << "read once";
    plat::Pad_SetHostResetButton(true);
    EXPECT_TRUE(OSGetResetButtonState()) << "held";
    plat::Pad_SetHostResetButton(false);
    EXPECT_FALSE(OSGetResetButtonState());
}

// Each drive state the script sets is reported by a drive-status read
// before the next one takes its place, however late the reader comes: a
// busy field between an error and ready always reaches the idle thread.
TEST(PadScript, EachDriveStateIsReportedOnceBeforeTheNextTakesItsPlace) {
    TestPlatform_Restart(PlatformOptions{});
    PADTest_Clear();
    OSTest_SetResetButton(-1);
    ASSERT_TRUE(PADLoadScriptText("2 drive coveropen\n3 drive busy\n4 drive ready\n8 drive nodisc\n"));
    WaitFields(6);
    OSGetResetButtonState(); // the script moves on to field 6: three drive lines are due
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_COVER_OPEN);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_BUSY);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END) << "the last stays";
    WaitFields(9);
    OSGetResetButtonState();
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_NO_DISK) << "a state after a reported one applies at once";

    // A test's own setting applies at once and drops what the script holds.
    ASSERT_TRUE(PADLoadScriptText("10 drive retry\n11 drive busy\n"));
    WaitFields(12);
    OSGetResetButtonState();
    DVDTest_SetDriveState(DVD_STATE_END);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
    PADTest_Clear();
}

TEST(PadScript, MalformedLinesAreRefusedWithNoScriptLeft) {
    TestPlatform_Restart(PlatformOptions{});
    const char* bad[] = {
        "x 0 buttons=A",      "0 4 buttons=A",        "0 0 buttons=Q",     "0 0 stick=200,0",
        "0 0 stick=1",        "0 0 triggers=-1,0",    "0 0 state=maybe",   "0 0 colour=red",
        "0 reset sideways",   "0 drive spinning",     "0 0",               "-1 0 buttons=A",
        "0 diskcheck",
    };
    for (const char* line : bad) {
        EXPECT_FALSE(PADLoadScriptText(line)) << line;
        PADStatus s[4];
        Read(s);
        EXPECT_EQ(s[0].err, PAD_ERR_NONE) << line;
        EXPECT_EQ(s[1].err, PAD_ERR_NO_CONTROLLER) << line;
    }
    EXPECT_FALSE(PADLoadScript("/nonexistent/pad.txt"));
    EXPECT_TRUE(PADLoadScriptText("\n\n   # nothing\n"));
}

TEST(PadScript, OptionsLoadTheScriptAndTheCards) {
    TestFolder folder;
    std::string dir = folder.File("card");
    std::string script = folder.File("pad.txt");
    FILE* f = fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("0 2 state=ok buttons=B\n", f);
    fclose(f);
    int code = -1;
    ASSERT_TRUE(Init({"--pad-script", script, "--card", dir + "_a", "--card-b", dir + "_b", "--card-latency", "0"},
                     &code));
    PADStatus s[4];
    Read(s);
    EXPECT_EQ(s[2].button, PAD_BUTTON_B);
    EXPECT_STREQ(CARDTest_GetFolder(0), (dir + "_a").c_str());
    EXPECT_STREQ(CARDTest_GetFolder(1), (dir + "_b").c_str());
    s32 sector = 0;
    EXPECT_EQ(CARDProbeEx(1, nullptr, &sector), CARD_RESULT_READY);
    EXPECT_EQ(sector, 8192);
    EXPECT_EQ(CARDMountAsync(0, nullptr, nullptr, nullptr), CARD_RESULT_READY);
    EXPECT_EQ(CARDGetResultCode(0), CARD_RESULT_READY) << "latency 0: the first poll has the result";

    EXPECT_FALSE(Init({"--pad-script", dir + "_missing.txt"}, &code));
    EXPECT_EQ(code, 2);
    EXPECT_FALSE(Init({"--card-latency", "many"}, &code));
    EXPECT_EQ(code, 2);
    TestPlatform_Restart(PlatformOptions{});
    EXPECT_EQ(CARDTest_GetFolder(0), nullptr) << "no option, no card";
    PADTest_Clear();
}
