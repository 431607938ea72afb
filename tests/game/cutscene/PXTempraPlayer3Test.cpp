// The player: its states, its clock at 30 frames a second, skipping, names
// and the camera message.
#include "game/cutscene/PXTempraPlayer3.h"

#include <gtest/gtest.h>

#include "CutsceneFixture.h"
#include "framework/PXCutsceneMessages.h"

namespace cutscene {
namespace {

// Stands in for the game's camera: it counts the camera messages and keeps a copy of the latest
// one. The matrix in that copy is still the sender's pointer, which lets a test check that it is
// the player's own camera matrix.
class CameraProp : public QEProp {
public:
    void Message(QEMessage* message) override {
        // The id has to be checked before the cast, as other messages are not of this type.
        if (message->id == PXT_MSG_SET_CAMERA) {
            count++;
            last = *(PXT_Message_SetCamera*)message;
        }
    }
    int count = 0;
    PXT_Message_SetCamera last;
};

using PlayerTest = CutsceneFixture;

TEST_F(PlayerTest, TheClockRunsAtThirtyFramesASecondAndStopsOnTheLastFrame) {
    StartDisc({});
    // The longest bar: start 30 + length 60.
    TrackBuilder t = PathTrack(30, 60);
    t.CameraBar("orbit", 0, 20);
    player.Init("csClock", false, true, Given(t), false, false);
    ASSERT_EQ(player.GetState(), PXTempraPlayer3::STATE_READY);
    EXPECT_EQ(player.frameCount, 90);
    player.Play(true);
    EXPECT_EQ(player.frameTime, 0.0f) << "the starting step does not advance";
    player.Update();
    EXPECT_FLOAT_EQ(player.frameTime, 0.5f) << "half a frame a step at 1/60 s";
    // Counts the update already made. From 0.5 to 89 there are 177 more half frames, 178 in all;
    // the tolerance of one allows for rounding in the summed time.
    int steps = 1;
    for (; steps < 400 && player.frame < 89; steps++) {
        player.Update();
    }
    EXPECT_NEAR(steps, 178, 1) << "half a frame a step all the way";
    EXPECT_EQ(player.frame, 89);
    EXPECT_FLOAT_EQ(player.frameTime, 89.0f);
    // Reaching the last frame is not yet the end: the frame gets shown for a step, and only the
    // next update reports it.
    EXPECT_FALSE(player.IsAtEnd());
    player.Update();
    EXPECT_TRUE(player.IsAtEnd()) << "on the update after the frame reached 89";
    // Unclamped, 20 more updates would add 10 frames and take the clock to 99.
    for (int i = 0; i < 20; i++) {
        player.Update();
    }
    EXPECT_FLOAT_EQ(player.frameTime, 89.0f) << "never past the last frame";

    PXTempraPlayer3 slow;
    // Uses the track already filled for the first player, so two players read the same one at
    // different speeds.
    slow.Init("csClock", false, true, &given, false, false);
    slow.SetPlaySpeed(0.5f);
    slow.Play(false);
    // Half speed makes a quarter of a frame per update, so 60 updates, one second, come to 15
    // frames.
    for (int i = 0; i < 60; i++) {
        slow.Update();
    }
    EXPECT_NEAR(slow.frameTime, 15.0f, 1e-3f) << "15 frames a second at speed 0.5";
    slow.Unload();
    player.Unload();
}

TEST_F(PlayerTest, AnEmptyTrackEndsOnTheFirstUpdate) {
    StartDisc({});
    TrackBuilder t;
    player.Init("csEmpty", false, true, Given(t), false, false);
    EXPECT_EQ(player.frameCount, 0);
    player.Play(true);
    player.Update();
    EXPECT_TRUE(player.IsAtEnd());
    // The last frame is the count minus one, which for an empty track is -1, so this value must
    // never be used as an index unchecked.
    EXPECT_EQ(player.frame, -1);
    player.Unload();
}

TEST_F(PlayerTest, StatesFromLoadingToUnloaded) {
    TrackBuilder plain = PathTrack(0, 30);
    TrackBuilder voiced = PathTrack(0, 30);
    voiced.DynamicLine("lineA.wav", 0, 20);
    StartDisc({MakeFile("csPlain.tq2.bni", Compile(plain)), MakeFile("csVoiced.tq2.bni", Compile(voiced)),
               MakeFile("csPlain.gsb", Pattern(64)), MakeFile("lineA.gsb", Pattern(64))});

    // No package list: an empty package that reports loaded, then the
    // parse and ready within one update.
    player.Init("csPlain.tq2", false, false, nullptr, false, false);
    EXPECT_EQ(player.GetState(), PXTempraPlayer3::STATE_LOADING);
    Pump(player.package);
    player.Update();
    EXPECT_EQ(player.GetState(), PXTempraPlayer3::STATE_READY);
    EXPECT_EQ(player.frameCount, 30);
    // Unloading after the parse takes three updates.
    player.Unload();
    EXPECT_EQ(player.GetState(), PXTempraPlayer3::STATE_UNLOADING_AFTER_PARSING);
    player.Update();
    player.Update();
    EXPECT_EQ(player.GetState(), PXTempraPlayer3::STATE_UNLOADING_AFTER_PARSING);
    player.Update();
    EXPECT_EQ(player.GetState(), PXTempraPlayer3::STATE_UNLOADED);
    player.Deinit();
    EXPECT_EQ(player.GetState(), PXTempraPlayer3::STATE_NOT_IN_USE);

    // A dialogue line: priming until its package is in.
    player.Init("csVoiced", false, false, nullptr, false, false);
    Pump(player.package);
    player.Update();
    EXPECT_EQ(player.GetState(), PXTempraPlayer3::STATE_PRIMING_SOUND);
    // The same member now holds the package with the line's bank, so it is pumped a second time,
    // after the one with the track.
    Pump(player.package);
    player.Update();
    EXPECT_EQ(player.GetState(), PXTempraPlayer3::STATE_READY);
    player.Unload();
    for (int i = 0; i < 3; i++) {
        player.Update();
    }
    EXPECT_EQ(player.GetState(), PXTempraPlayer3::STATE_UNLOADED);

    // Unloading while loading waits for the cancelled package and never
    // parses (the static bank is never read).
    Log().calls.clear();
    // Starts again straight from the unloaded state, without the Deinit that came before the
    // previous Init.
    player.Init("csPlain", false, false, nullptr, false, false);
    player.Unload();
    EXPECT_EQ(player.GetState(), PXTempraPlayer3::STATE_UNLOADING_WHILE_LOADING);
    // The count only keeps a load that never finishes from hanging the test. Yielding gives the
    // loading thread time to complete the cancelled package.
    for (int i = 0; i < 100000 && player.GetState() != PXTempraPlayer3::STATE_UNLOADED; i++) {
        QEPackage_Update();
        player.Update();
        OSYieldThread();
    }
    EXPECT_EQ(player.GetState(), PXTempraPlayer3::STATE_UNLOADED);
    EXPECT_TRUE(Log().calls.empty());
    EXPECT_EQ(player.frameCount, 0);
}

TEST_F(PlayerTest, TheNameIsCutAtItsFirstDotAndNamesTheSideFiles) {
    TrackBuilder t;
    t.ToolCamera("closeup", 0, 10);
    t.CameraBar("MAX:closeup", 0, 10);
    McdKey a, b;
    b.frame = 10;
    StartDisc({MakeFile("csA1_03EN.tq2.bni", Compile(t)), MakeFile("csA1_03EN.cad.bni", CompileCad(t)),
               MakeFile("csA1_03EN.mcd", Mcd_Write({a, b})), MakeFile("csA1_03EN.gsb", Pattern(64))});
    // Everything from the first dot on is dropped, so ".tq2.extra" is ignored and the track, tool
    // cameras, camera keys and bank are all looked up from csA1_03EN.
    player.Init("csA1_03EN.tq2.extra", false, false, nullptr, false, false);
    EXPECT_STREQ(player.GetName(), "csA1_03EN");
    Pump(player.package);
    player.Update();
    ASSERT_EQ(player.GetState(), PXTempraPlayer3::STATE_READY);
    EXPECT_EQ(player.camera.toolCameraCount, 1);
    EXPECT_EQ(player.camera.GetKeyCount(), 2);
    EXPECT_EQ(Log().banks.size(), 1u) << "the static bank csA1_03EN.gsb";
    player.Unload();
    EXPECT_TRUE(Log().banks.empty());

    PXTempraPlayer3 longName;
    // Without a dot in the name, only the length limit can shorten it.
    longName.Init("csAVeryLongCutsceneNameOfMoreThan31Characters", false, true, Given(t), false, false);
    EXPECT_EQ(strlen(longName.GetName()), 31u);
    longName.Unload();
}

TEST_F(PlayerTest, SkipToEndTakesTheLastFrameAtOnce) {
    StartDisc({});
    player.Init("csSkip", false, true, Given(PathTrack(0, 90)), false, false);
    player.Play(true);
    player.Update();
    // Only half a frame has been played, so the frame, the frame time and the time in seconds must
    // all jump together: 89 frames are 89/30, about 2.97 s.
    player.SkipToEnd(true);
    EXPECT_EQ(player.frame, 89);
    EXPECT_FLOAT_EQ(player.frameTime, 89.0f);
    EXPECT_FLOAT_EQ(player.time, 89.0f / 30.0f);
    EXPECT_TRUE(player.flags & PXTempraPlayer3::FLAG_SKIPPED);
    EXPECT_EQ(player.subtitles.lineCount, 0);
    EXPECT_FALSE(player.IsAtEnd());
    player.Update();
    EXPECT_TRUE(player.IsAtEnd());
    player.Unload();
}

TEST_F(PlayerTest, OneCameraMessageEveryStepToTheCameraProp) {
    StartDisc({});
    CameraProp camera;
    // The pointer is static and the prop is local to this test, so it has to be cleared again
    // before the test returns.
    PXTempraPlayer3::pCameraProp = &camera;
    player.Init("csCam", false, true, Given(PathTrack(0, 30)), false, false);
    player.Play(true);
    for (int i = 0; i < 5; i++) {
        player.Update();
    }
    EXPECT_EQ(camera.count, 6) << "the starting step and five more";
    EXPECT_EQ(camera.last.pMatrix, &player.camera.matrix);
    EXPECT_FLOAT_EQ(camera.last.fieldOfView, player.camera.fieldOfView);
    EXPECT_FLOAT_EQ(camera.last.nearClip, 10.0f);
    EXPECT_FLOAT_EQ(camera.last.farClip, 20000.0f);
    player.Unload();

    // Without the prop nothing is sent, and the camera is still computed.
    PXTempraPlayer3::pCameraProp = nullptr;
    camera.count = 0;
    player.Init("csCam", false, true, &given, false, false);
    EXPECT_FLOAT_EQ(player.camera.fieldOfView, 1.0471976f) << "60 degrees before the first update";
    player.Play(true);
    player.Update();
    EXPECT_EQ(camera.count, 0);
    // The view narrows by 30 degrees over 30 frames, one degree a frame. Half a frame in it is
    // 59.5 degrees, about 1.0385 radians.
    EXPECT_NEAR(player.camera.fieldOfView, 59.5f * 0.0174533f, 1e-4f) << "half a frame into 60 to 30 degrees";
    EXPECT_FLOAT_EQ(player.camera.nearPlane, 10.0f);
    player.Unload();
}

} // namespace
} // namespace cutscene
