// Cutscene sounds: the static bank, streaming the dialogue one bank at a
// time with the clock held for a late one, pitch by play speed, the sound
// switch and the order banks go.
#include "game/cutscene/PXTPSounds.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "CutsceneFixture.h"
#include "platform/dvd.h"

namespace cutscene {
namespace {

class DialogueTest : public CutsceneFixture {
protected:
    // Two lines of 30 frames on a 90-frame track, and their banks.
    void StartDialogue(const char* commandLine = "", bool bOutOfOrder = false) {
        TrackBuilder t = PathTrack(0, 90);
        std::vector<RkvInputFile> files = {MakeFile("csTalk.gsb", Pattern(64)), MakeFile("lineA.gsb", Pattern(64)),
                                           MakeFile("lineB.gsb", Pattern(64))};
        StartDisc(files, commandLine);
        if (bOutOfOrder) {
            t.DynamicLine("lineB.wav", 30, 30);
            std::string text, error;
            ASSERT_TRUE(t.Text(&text, &error)) << error;
            // The builder refuses lines out of order; a track may still hold them.
            const size_t at = text.find("\"lineB.wav\"");
            text.insert(at + std::string("\"lineB.wav\" = 30 30\n").size(), "\"lineA.wav\" = 0 30\n");
            ASSERT_TRUE(Ini_Compile(text, "t", &image, &error)) << error;
            words.assign((image.size() + 3) / 4 + 1, 0);
            memcpy(words.data(), image.data(), image.size());
            ASSERT_TRUE(given.InitFromImage("given", words.data(), (int)image.size(), 0, nullptr));
            player.Init("csTalk", false, true, &given, false, false);
        } else {
            t.DynamicLine("lineA.wav", 0, 30);
            t.DynamicLine("lineB.wav", 30, 30);
            player.Init("csTalk", false, true, Given(t), false, false);
        }
        ASSERT_EQ(player.GetState(), PXTempraPlayer3::STATE_PRIMING_SOUND);
        Pump(player.package);
        player.Update();
        ASSERT_EQ(player.GetState(), PXTempraPlayer3::STATE_READY);
    }
    int Count(const std::string& call) { return (int)std::count(Log().calls.begin(), Log().calls.end(), call); }
    // Steps until the frame reaches frame (at most limit steps).
    void StepTo(int frame, int limit = 400) {
        for (int i = 0; i < limit && player.frame < frame; i++) player.Update();
    }
};

TEST_F(DialogueTest, TheNextLineIsQueuedAtTheFirstsStartAndALateOneHoldsTheClock) {
    StartDialogue();
    player.Play(true);
    // The drive holds line B's reads until the test lets them through.
    DVDTest_SetDriveState(DVD_STATE_COVER_OPEN);
    player.Update();
    EXPECT_EQ(Count("play lineA"), 1);
    EXPECT_EQ(player.sounds.loadingEntry, 1) << "line B's package queued as line A starts";
    EXPECT_NE(player.sounds.package, 0);
    StepTo(30);
    ASSERT_EQ(player.frame, 30);
    // Line B's package is not in (nothing ran the loader): the clock stands.
    for (int i = 0; i < 10; i++) player.Update();
    EXPECT_EQ(player.frame, 30);
    EXPECT_TRUE(player.bWaitingForSound);
    EXPECT_EQ(Count("play lineB"), 0);
    DVDTest_SetDriveState(DVD_STATE_END);
    Pump(player.sounds.package);
    player.Update();
    EXPECT_EQ(Count("play lineB"), 1);
    player.Update();
    EXPECT_GT(player.frameTime, 30.0f) << "the clock runs again";
    EXPECT_EQ(Log().banks.size(), 2u) << "the static bank and one dialogue bank";
    // The dialogue bank goes before the static bank.
    Log().calls.clear();
    player.Unload();
    ASSERT_EQ(Log().calls.size(), 3u);
    EXPECT_EQ(Log().calls[0].rfind("stop ", 0), 0u);
    EXPECT_EQ(Log().calls[1], "unload 102");
    EXPECT_EQ(Log().calls[2], "unload 100");
}

TEST_F(DialogueTest, PlaySpeedIsThePitchOfEveryLine) {
    StartDialogue();
    player.SetPlaySpeed(2.0f);
    player.Play(true);
    player.Update();
    Pump(player.sounds.package);
    StepTo(31);
    Pump(player.sounds.package);
    StepTo(32);
    EXPECT_EQ(Count("play lineA"), 1);
    EXPECT_EQ(Count("play lineB"), 1);
    EXPECT_EQ(Log().pitches, (std::vector<float>{2.0f, 2.0f}));
    player.Unload();
}

TEST_F(DialogueTest, WithSoundOffNoBankOrVoiceButTheClockStillWaits) {
    StartDialogue("sound-");
    player.Play(true);
    DVDTest_SetDriveState(DVD_STATE_COVER_OPEN);
    player.Update();
    StepTo(30);
    for (int i = 0; i < 5; i++) player.Update();
    EXPECT_EQ(player.frame, 30) << "still waiting for line B's package";
    DVDTest_SetDriveState(DVD_STATE_END);
    Pump(player.sounds.package);
    EXPECT_EQ(Count("play lineA") + Count("play lineB"), 0);
    EXPECT_EQ(std::count_if(Log().calls.begin(), Log().calls.end(), [](const std::string& c) { return c == "load 100"; }), 1)
        << "only line A's bank: no static bank";
    player.Unload();
}

TEST_F(DialogueTest, UnloadingWhileALineLoadsWaitsForItsPackage) {
    StartDialogue();
    player.Play(true);
    DVDTest_SetDriveState(DVD_STATE_COVER_OPEN);
    player.Update();
    ASSERT_EQ(player.sounds.loadingEntry, 1);
    player.Unload();
    for (int i = 0; i < 5; i++) player.Update();
    EXPECT_EQ(player.GetState(), PXTempraPlayer3::STATE_UNLOADING_AFTER_PARSING) << "line B's package still loads";
    EXPECT_NE(player.sounds.package, 0);
    DVDTest_SetDriveState(DVD_STATE_END);
    for (int i = 0; i < 100000 && player.GetState() != PXTempraPlayer3::STATE_UNLOADED; i++) {
        QEPackage_Update();
        player.Update();
        OSYieldThread();
    }
    EXPECT_EQ(player.GetState(), PXTempraPlayer3::STATE_UNLOADED);
    EXPECT_EQ(player.sounds.package, 0) << "freed once finished";
}

TEST_F(DialogueTest, LinesOutOfOrderStillPlayEach) {
    StartDialogue("", true);
    player.Play(true);
    for (int i = 0; i < 100000 && player.frame < 70; i++) {
        player.Update();
        if (player.bWaitingForSound || player.sounds.loadingEntry >= 0) {
            QEPackage_Update();
            OSYieldThread();
        }
    }
    EXPECT_EQ(Count("play lineA"), 1);
    EXPECT_EQ(Count("play lineB"), 1);
    player.Unload();
}

TEST_F(DialogueTest, ABankNotOnTopStaysInstalled) {
    StartDialogue();
    player.Play(true);
    player.Update();
    // A chunk installs a bank of its own while the cutscene plays.
    Log().banks.push_back(555);
    Log().calls.clear();
    player.Unload();
    EXPECT_EQ(Count("unload 555"), 0) << "someone else's bank is never popped";
    EXPECT_EQ(Log().banks.size(), 3u);
}

using StaticBankTest = CutsceneFixture;

// The engine installs a bank image trusting its own sizes: a damaged static
// bank is refused before it gets there, and the cutscene plays without it.
TEST_F(StaticBankTest, ADamagedStaticBankIsRefusedAndTheCutsceneStillPlays) {
    std::vector<u8> damaged = Pattern(64);
    damaged[4] = 0x7F; // a sound count far past the file
    StartDisc({MakeFile("csBank.gsb", damaged)});
    PXTP_SetSoundCalls(nullptr);
    player.Init("csBank", false, true, Given(PathTrack(0, 30)), false, false);
    ASSERT_EQ(player.GetState(), PXTempraPlayer3::STATE_READY);
    EXPECT_EQ(player.sounds.staticBank, -1);
    player.Play(true);
    player.Update();
    player.Unload();
    EXPECT_EQ(player.GetState(), PXTempraPlayer3::STATE_UNLOADING_AFTER_PARSING);
}

} // namespace
} // namespace cutscene
