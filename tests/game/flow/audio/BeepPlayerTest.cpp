// The beep player through a recording sound engine, the cheat sequences
// (buttons fed into the input layer's pad state), and the floating health
// bar's vertices through the graphics decoder's tap.
#include "game/flow/audio/BeepPlayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/Input_GC.h"
#include "engine/core/QEVertexModes.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/View.h"
#include "framework/sound/SoundLayerFixture.h"
#include "game/flow/states/Cheats.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "platform/gx/GxTestUtil.h"

namespace {

using namespace soundlayer;

// Two event groups, told apart by index: 127 plays "cheat" and 1237 plays "beep". The tests below
// rely on these numbers: SetValues is given 1237 directly, and the ini test expects the name
// OpalBeep to come out as 1237.
const char* const kEvents = "GroupIndex 127\nSoundEvent CheatDone\nmaterial 0\nsound cheat\n"
                            "GroupIndex 1237\nSoundEvent OpalBeep\nmaterial 0\nsound beep\n";

// Drives one BeepPlayer by hand, frame by frame, and reads the results from the recorder behind
// the sound layer. The cheat tests derive from it because a completed cheat also plays a sound.
class BeeperTest : public SoundLayerTest {
protected:
    void SetUp() override {
        SoundLayerTest::SetUp();
        // The recorder reports a started sound by its id, so each name gets its own: 40 in a voice
        // means a beep, 41 the cheat sound.
        Rec().soundIds["beep"] = 40;
        Rec().soundIds["cheat"] = 41;
        Start(kEvents);
        // A frame of 0.01 s makes the waits below whole or half frames, so the expected frame
        // numbers can be worked out by hand.
        gUpdateTimeDelta = 0.01f;
    }
    // Frames until the player stops (at most 1000); the frame of each beep.
    std::vector<int> Run() {
        // A beep is noticed by the start log growing during an Update, so the numbers are
        // zero-based Update calls. The limit of 1000 ends the loop if the player never clears
        // bPlaying, and the test then fails instead of hanging.
        std::vector<int> beeps;
        for (int frame = 0; frame < 1000 && beeper.bPlaying; frame++) {
            const size_t before = Rec().started.size();
            beeper.Update();
            if (Rec().started.size() != before) {
                beeps.push_back(frame);
            }
        }
        return beeps;
    }
    BeepPlayer beeper{};
};

TEST_F(BeeperTest, TheOpalBagBeepsAtOnceThenAfterEachWaitFromTheLastBeep) {
    beeper.Init();
    beeper.SetValuesOpalBag();
    beeper.StartPlayingBeepSequence(false);
    // Waits of 0, 0.03, 0.06, 0.09 and 0.12 s (a beep once the wait is
    // passed), in 0.01 s frames.
    EXPECT_EQ(Run(), (std::vector<int>{0, 4, 11, 21, 34}));
    for (int h : Rec().started) {
        EXPECT_EQ(Rec().voices[h].id, 40);
        EXPECT_FLOAT_EQ(Rec().voices[h].pitch, 1.0f);
    }
    EXPECT_TRUE(Rec().stops.empty()) << "without the stop-previous flag, beeps overlap";
}

// With all ten entries filled there is no -1 entry to mark the end of the list, so the player has
// to stop by the size of the array. A wait of 0.015 s is passed in every second frame.
TEST_F(BeeperTest, TenWaitsEndAfterTheTenthBeepAndStopPreviousCutsEachBeep) {
    float intervals[10], pitches[10];
    for (int i = 0; i < 10; i++) {
        intervals[i] = 0.015f;
        pitches[i] = 1.0f + 0.1f * (float)i;
    }
    beeper.SetValues(1237, intervals, pitches, true);
    beeper.StartPlayingBeepSequence(false);
    EXPECT_EQ(Run().size(), 10u);
    EXPECT_FALSE(beeper.bPlaying);
    ASSERT_EQ(Rec().started.size(), 10u);
    // The tenth beep uses the last pitch, 1.0 + 0.1 * 9 = 1.9, which shows that pitches advance
    // together with the waits.
    EXPECT_FLOAT_EQ(Rec().voices[Rec().started[9]].pitch, 1.9f);
    // Ten beeps give nine stops: the first has no beep before it, and the tenth is left to ring
    // out.
    EXPECT_EQ(Rec().stops.size(), 9u) << "each beep stops the one before";
}

// After Init the player has no sound, so a start is refused and bPlaying stays false. Once the
// opal bag's values are set, the same calls beep in the first Update.
TEST_F(BeeperTest, APlayerWithoutASoundPlaysNothing) {
    beeper.Init();
    beeper.StartPlayingBeepSequence(false);
    EXPECT_FALSE(beeper.bPlaying);
    beeper.Update();
    EXPECT_TRUE(Rec().started.empty());
    beeper.SetValuesOpalBag();
    beeper.StartPlayingBeepSequence(false);
    beeper.Update();
    beeper.Stop();
    EXPECT_FALSE(beeper.bPlaying);
    // This one stop comes from Stop itself, as the opal bag's values leave the stop-previous flag
    // off.
    EXPECT_EQ(Rec().stops.size(), 1u);
}

// Always reports a cutscene in progress and otherwise does nothing, so a test can switch the
// cutscene on and off through gb.pCutsceneSystem alone.
class PlayingCutscene : public CutsceneSystemBase {
public:
    void Init() override {}
    void Deinit() override {}
    void Update() override {}
    void Draw() override {}
    bool IsPlaying() override { return true; }
    bool IsRunning() override { return true; }
    int GetState() override { return 3; }
};

TEST_F(BeeperTest, WaitingInCutscenesHoldsTheTimer) {
    PlayingCutscene cutscene;
    gb.pCutsceneSystem = &cutscene;
    beeper.SetValuesOpalBag();
    // True makes the player wait while a cutscene plays. The timer must stay at exactly 0, not
    // merely hold back the sound; otherwise the waits would run out unheard during the cutscene.
    beeper.StartPlayingBeepSequence(true);
    beeper.Update();
    EXPECT_TRUE(Rec().started.empty());
    EXPECT_EQ(beeper.timer, 0.0f);
    // Taking the cutscene away lets the first wait of 0 pass in the very next Update. It also
    // keeps gb from pointing at a local object after the test.
    gb.pCutsceneSystem = nullptr;
    beeper.Update();
    EXPECT_EQ(Rec().started.size(), 1u);
}

TEST_F(BeeperTest, IniKeys) {
    CompiledIni ini("sndBeep = OpalBeep\nbCrazyGorvanSFX = true\nbeepInterval 0.1 0.2\nbeepPitch\nother = 1\n");
    beeper.Init();
    QEIniLine* line = ini->GetFirstLine();
    // The loop takes the first three lines and leaves line on the fourth, the pitch key without
    // values; the one after it has a key the player does not know. Both must return false.
    for (int i = 0; i < 3; i++, line = ini->GetNextLine(line)) {
        EXPECT_TRUE(beeper.LoadLine(line)) << i;
    }
    EXPECT_FALSE(beeper.LoadLine(line)) << "a pitch line without values is not taken";
    EXPECT_FALSE(beeper.LoadLine(ini->GetNextLine(line)));
    EXPECT_EQ(beeper.sound, 1237);
    EXPECT_TRUE(beeper.bStopPrevious);
    EXPECT_FLOAT_EQ(beeper.intervals[1], 0.2f);
    // Only two intervals were given, so the third entry holds -1, which ends the sequence there.
    EXPECT_EQ(beeper.intervals[2], -1.0f);
}

// ------------------------------------------------------------------ cheats

class CheatsTest : public BeeperTest {
protected:
    // The pads, the cheat table and the HUD services are globals. Pads and progress are cleared
    // here so that a half-entered sequence from another test cannot count, and the reward call is
    // replaced by one that records the opals.
    void SetUp() override {
        BeeperTest::SetUp();
        memcpy(savedPads, joyPad, sizeof(joyPad));
        for (JoyPad& p : joyPad) {
            p.buttons = p.previousButtons = 0;
        }
        for (Cheat& c : cheats) {
            c.progress = 0;
        }
        savedHud = gHudServices;
        gHudServices.OpalHudCollectedMissionReward = [](int opals, bool) { gRewards.push_back(opals); };
        gRewards.clear();
        gb.pHeroInterface = nullptr;
    }
    // Puts back the HUD services and pads saved in SetUp, so later tests do not call the recording
    // reward or see leftover buttons.
    void TearDown() override {
        gHudServices = savedHud;
        memcpy(joyPad, savedPads, sizeof(joyPad));
        BeeperTest::TearDown();
    }
    // One frame of pad 0 (or pad) holding these buttons.
    void Hold(std::vector<int> ids, int pad = 0) {
        // The old buttons must be copied before the new ones are built: a release shows only as a
        // bit set in previousButtons and clear in buttons.
        joyPad[pad].previousButtons = joyPad[pad].buttons;
        joyPad[pad].buttons = 0;
        for (int id : ids) {
            joyPad[pad].buttons |= ButtonMasks[id];
        }
        Cheats_Update();
    }
    // Two frames, down and up, because a button counts only when it is released.
    void Tap(int id, int pad = 0) {
        Hold({id}, pad);
        Hold({}, pad);
    }
    void Enter(int row, int pad = 0) {
        for (int i = 0; i < cheats[row].length; i++) {
            Tap(cheats[row].buttons[i], pad);
        }
    }
    // Static because the reward callback is a lambda without captures and so cannot reach a member
    // of the fixture.
    static std::vector<int> gRewards;
    HudServices savedHud{};
    JoyPad savedPads[PAD_MAX_CONTROLLERS];
};
std::vector<int> CheatsTest::gRewards;

TEST_F(CheatsTest, TheTable) {
    ASSERT_EQ(cheatCount, 2);
    EXPECT_STREQ(cheats[0].name, "Add 100K Opals");
    EXPECT_STREQ(cheats[1].name, "Unlock All Rangs");
    EXPECT_EQ(cheats[1].flag, &gb.bAllRangs);
    for (const Cheat& c : cheats) {
        EXPECT_EQ(c.length, 10);
        for (int i = 0; i < c.length; i++) {
            // A button whose mask is 0 would never show in the pad state, and its sequence could
            // not be completed.
            EXPECT_NE(ButtonMasks[c.buttons[i]], 0) << c.name << ": button " << i << " can be pressed";
        }
    }
}

TEST_F(CheatsTest, ACompletedSequencePlaysTheCheatSoundAndRunsItsReward) {
    Enter(0);
    EXPECT_EQ(gRewards, (std::vector<int>{100000}));
    ASSERT_EQ(Rec().started.size(), 1u);
    EXPECT_EQ(Rec().voices[Rec().started[0]].id, 41);
    EXPECT_EQ(cheats[0].progress, 0);
    EXPECT_EQ(cheats[1].progress, 0) << "the rangs row broke where the sequences part";
    // Completion set the progress back to 0, so the whole sequence can be entered again for a
    // second reward.
    Enter(0);
    EXPECT_EQ(gRewards.size(), 2u);
}

TEST_F(CheatsTest, AButtonCountsOnReleaseAndAnyOtherButtonStartsOver) {
    const int first = cheats[0].buttons[0];
    Hold({first});
    Hold({first});
    Hold({first});
    EXPECT_EQ(cheats[0].progress, 0) << "held: the release is awaited";
    Hold({});
    EXPECT_EQ(cheats[0].progress, 1);
    Tap(cheats[0].buttons[1]);
    Tap(15);
    EXPECT_EQ(cheats[0].progress, 0) << "a wrong button resets";
    Tap(first);
    // Progress is 1 here and the second button is expected, so pressing the first one again counts
    // as wrong and resets at the press.
    Hold({first});
    EXPECT_EQ(cheats[0].progress, 0) << "even when the wrong button is the first of the sequence";
    Hold({});
    EXPECT_EQ(cheats[0].progress, 1) << "whose release then starts the sequence again";
    Hold({cheats[0].buttons[1]});
    Hold({15}); // the expected button released as another goes down
    EXPECT_EQ(cheats[0].progress, 2) << "only the expected button is looked at";
    Hold({});
    EXPECT_EQ(cheats[0].progress, 0) << "the other button's release breaks it";
}

// SetUp leaves gb without a hero. The whole sequence on pad 1 then gives nothing, though
// Cheats_Update runs each frame, while the same presses on pad 0 give the reward.
TEST_F(CheatsTest, WithoutAHeroPadZeroIsRead) {
    Enter(0, 1);
    EXPECT_TRUE(gRewards.empty());
    Enter(0, 0);
    EXPECT_EQ(gRewards.size(), 1u);
}

// -------------------------------------------------------------- health bar

using Seen = gxtest::SeenVertex;

// Draws a 100 by 30 bar with a maximum of 10 and looks at the vertices that reach the graphics
// decoder, four for each rectangle.
class HealthBarTest : public testing::Test {
protected:
    void SetUp() override {
        gxtest::Reset();
        // The reset cleared the vertex descriptor behind the engine's back; without this the
        // engine would trust its cached copy and not set it again.
        QE_InvalidateVDMode();
        View::pCurrentView = nullptr;
        Material::pCurrent = nullptr;
        gxtest::SeenVertices().clear();
        plat::GX_SetVertexTap(gxtest::RecordVertices);
        bar = FloatingHealthBar{};
        bar.width = 100.0f;
        bar.height = 30.0f;
        bar.maximum = 10.0f;
    }
    void TearDown() override {
        plat::GX_SetVertexTap(nullptr);
        View::pCurrentView = nullptr;
    }
    std::vector<Seen> Draw(float value) {
        gxtest::SeenVertices().clear();
        bar.value = value;
        bar.Draw(QEVector3{1.0f, 2.0f, 3.0f, 0.0f});
        // The vertices must have gone through the decoder before they are read. The list is
        // returned by value, so a later Draw does not change an earlier result.
        GXDrawDone();
        return gxtest::SeenVertices();
    }
    FloatingHealthBar bar{};
};

TEST_F(HealthBarTest, BackgroundThenTheFillFromTheInnerLeftEdgeTwoUnitsInFront) {
    std::vector<Seen> v = Draw(5.0f);
    ASSERT_EQ(v.size(), 8u);
    // Local positions: the matrix (the camera's, moved to the position)
    // places them.
    const float bg[4][4] = {{-50, 15, 0, 0}, {50, 15, 1, 0}, {-50, -15, 0, 0.5f}, {50, -15, 1, 0.5f}};
    // The fill spans 95 units, from -47.5, leaving 2.5 at each side. At 5 of 10 it covers half:
    // -47.5 + 0.5 * 95 = 0, with the texture cut at 0.5 as well. The background uses the upper
    // half of the texture and the fill the lower half.
    const float fill[4][4] = {{-47.5f, 15, 0, 0.5f}, {0, 15, 0.5f, 0.5f}, {-47.5f, -15, 0, 1}, {0, -15, 0.5f, 1}};
    for (int i = 0; i < 4; i++) {
        EXPECT_FLOAT_EQ(v[i].v.pos[0], bg[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].v.pos[1], bg[i][1]) << i;
        EXPECT_FLOAT_EQ(v[i].v.pos[2], 0.0f) << i;
        EXPECT_FLOAT_EQ(v[i].v.tex[0][0], bg[i][2]) << i;
        EXPECT_FLOAT_EQ(v[i].v.tex[0][1], bg[i][3]) << i;
        EXPECT_FLOAT_EQ(v[4 + i].v.pos[0], fill[i][0]) << i;
        EXPECT_FLOAT_EQ(v[4 + i].v.pos[1], fill[i][1]) << i;
        EXPECT_FLOAT_EQ(v[4 + i].v.pos[2], -2.0f) << "2 units in front of the background";
        EXPECT_FLOAT_EQ(v[4 + i].v.tex[0][0], fill[i][2]) << i;
        EXPECT_FLOAT_EQ(v[4 + i].v.tex[0][1], fill[i][3]) << i;
        EXPECT_EQ(v[i].v.clr[0][3], 255.0f);
        EXPECT_EQ(v[i].prim, GX_TRIANGLESTRIP);
    }
}

TEST_F(HealthBarTest, AboveTheMaximumTheFillRunsPastTheEdgeAndMaximumZeroDrawsNoFill) {
    std::vector<Seen> v = Draw(20.0f);
    ASSERT_EQ(v.size(), 8u);
    // 20 of 10 gives a ratio of 2, which is not clamped: 2 * 95 = 190 units from the left edge,
    // ending at 142.5 while the background ends at 50.
    EXPECT_FLOAT_EQ(v[5].v.pos[0], -47.5f + 190.0f);
    EXPECT_GT(v[5].v.pos[0], v[1].v.pos[0]);
    // A maximum of 0 has no ratio to draw, so the fill is left out and only the background's four
    // vertices remain.
    bar.maximum = 0.0f;
    EXPECT_EQ(Draw(3.0f).size(), 4u) << "only the background";
}

} // namespace
