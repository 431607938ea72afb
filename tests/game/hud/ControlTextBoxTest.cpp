// The message box and its parameter block: both block forms, the answers of
// each response type, the opening's times and beeps, the waiting box, the
// resized layout, the cameras' pad input in split screen, and what every
// way to state 0 gives back (sounds, cameras, owner).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HudFixture.h"
#include "engine/core/files/IniFixture.h"
#include "framework/input/PXInput.h"
#include "framework/sound/PXSound.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/states/SplitScreen.h"
#include "game/hud/ControlTextBox.h"
#include "game/hud/UIGroups.h"
#include "game/hud/UITools.h"

namespace {

// The counters tell how often the sounds were paused or resumed, while bPaused holds the latest
// request, so a test can check both the pairing and the final state.
struct Heard {
    std::vector<int> sounds;
    std::vector<float> pitches;
    int pauses = 0, resumes = 0, stops = 0;
    bool bPaused = false;
};
// The sound hooks are plain functions and lambdas without captures, so they can reach the running
// test's record only through a global. It has to be set before the hooks are installed.
Heard* gHeard = nullptr;

void RecordSound(int id, float pitch) {
    gHeard->sounds.push_back(id);
    gHeard->pitches.push_back(pitch);
}

class OwnerProp : public QEProp {
public:
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        // Closes the box from inside the message the box is sending, so the box's answer code
        // continues with its state already reset.
        if (bCloseOnAnswer) {
            controlTextBox.Close(false);
        }
    }
    std::vector<int> ids;
    bool bCloseOnAnswer = false;
};

// Records message ids and does nothing else. In the tests below 1045 arrives when the box takes
// the camera's pad input and 1044 when it gives it back.
class Camera : public GameCameraBase {
public:
    void UpdateCamera() override {}
    void Use() override {}
    float GetFieldOfView() override { return 1.0f; }
    void Message(QEMessage* m) override { ids.push_back(m->id); }
    std::vector<int> ids;
};

class ControlTextBoxTest : public HudUITest {
protected:
    void SetUp() override {
        HudUITest::SetUp();
        gHeard = &heard;
        gUISoundHook = RecordSound;
        // Starts from a copy of the current engine and replaces two of its functions, so the
        // others stay as they were.
        PXSoundEngine engine = PXSound_GetEngine();
        engine.PauseAll = [](bool b) {
            (b ? gHeard->pauses : gHeard->resumes)++;
            gHeard->bPaused = b;
        };
        engine.StopAll = [] { gHeard->stops++; };
        PXSound_SetEngine(&engine);
        savedInput = gb.inputs.pGlobalInput;
        savedCamera = gb.pCamera;
        gb.inputs.pGlobalInput = &pad;
        gb.pCamera = &mainCamera;
        // Replaces the base fixture's 0.1 s step, because the opening is timed in frames of a
        // sixtieth. The base TearDown restores the value it saved before this.
        gUpdateTimeDelta = 1.0f / 60.0f;
        controlTextBox.Init();
        params.Init();
        params.stringId[0] = 1;
    }
    void TearDown() override {
        // The box goes down while the hooks and gHeard still stand, so a sound call made on the
        // way is recorded. gHeard is cleared last, since the hooks write through it without a null
        // check.
        controlTextBox.Deinit();
        gb.inputs.pGlobalInput = savedInput;
        gb.pCamera = savedCamera;
        PXSound_SetEngine(nullptr);
        gUISoundHook = nullptr;
        gHeard = nullptr;
        HudUITest::TearDown();
    }
    // One frame with the control pressed (rising this frame), or none.
    void Frame(int control = -1) {
        // Shifting the controls into prevControls first makes a press rise for one frame; holding
        // the same control in the next call is no new press.
        for (int i = 0; i < PXINPUT_CONTROLS; i++) {
            pad.prevControls[i] = pad.controls[i];
            pad.controls[i] = i == control ? 1.0f : 0.0f;
        }
        controlTextBox.Update();
    }
    // Frames until the state is reached; the count, or -1 past the limit.
    int FramesTo(int state, int limit = 600) {
        // Runs a frame before it looks, so the result is at least 1 even if the state was already
        // reached, and a state entered and left within one Update goes unseen.
        for (int n = 1; n <= limit; n++) {
            Frame();
            if (controlTextBox.state == state) {
                return n;
            }
        }
        return -1;
    }
    void Open(int responseType) {
        params.responseType = responseType;
        // The parameters have to be in the box before Activate starts the opening. The box is
        // given a pointer to the fixture's params, not a block of its own.
        controlTextBox.SetParameters(&params);
        controlTextBox.Activate(&owner, nullptr, nullptr);
        ASSERT_GT(FramesTo(ControlTextBox::STATE_WAITING), 0);
    }

    ControlTextParameters params;
    OwnerProp owner;
    PXInput pad;
    Camera mainCamera;
    Heard heard;
    PXInput* savedInput = nullptr;
    GameCameraBase* savedCamera = nullptr;
};

} // namespace

TEST_F(ControlTextBoxTest, ParametersReadAsANamedBlockOrAsPlainKeys) {
    const char* text = "owner {\n"
                       "  controlTextParameters {\n    heading = 4\n    body = 5\n    action = "
                       "6\n    characterAvatar = Friend\n"
                       "    responseType = 2\n    musicTrack = "
                       "a_track_name_that_runs_well_past_thirty_one\n"
                       "    bPlayGameMusicOnExit = false\n    bShowAction = false\n  }\n"
                       "  body = 9\n  speed = 3\n}\n";
    CompiledIni compiled(text);
    QEIni& ini = compiled.ini;
    QEIniLine* top = ini.GetFirstLine();
    ASSERT_TRUE(top);
    ControlTextParameters p;
    p.Init();
    std::vector<bool> taken;
    for (QEIniLine* l = ini.GetSubLine(top); l; l = ini.GetNextLine(l)) {
        taken.push_back(p.LoadLine(l));
    }
    // The three entries are the named block, the plain "body" and "speed". False for "speed" lets
    // an owner try the key itself.
    EXPECT_EQ(taken, (std::vector<bool>{true, true, false})) << "the owner's own key is left to it";
    EXPECT_EQ(p.stringId[0], 4);
    EXPECT_EQ(p.stringId[1], 9) << "a plain key after the block";
    EXPECT_EQ(p.stringId[2], 6);
    EXPECT_STREQ(p.avatarName, "Friend");
    EXPECT_EQ(p.avatar, nullptr) << "the material comes with LoadDone";
    EXPECT_EQ(p.responseType, 2);
    // The long name is cut to 31 characters instead of running past its buffer.
    EXPECT_EQ(strlen(p.musicTrack), 31u);
    EXPECT_FALSE(p.bPlayGameMusicOnExit);
    EXPECT_FALSE(p.bShowAction);
    // Deinit also puts the string ids back to -1, so the block can be used again without showing
    // the old texts.
    p.Deinit();
    EXPECT_EQ(p.stringId[0], -1);
    EXPECT_EQ(p.stringId[2], -1);
}

TEST_F(ControlTextBoxTest, EachResponseTypeAnswersItsOwner) {
    // Messages 186 and 187 are the yes and no answers, and 188 is the answer of types 0 and 1.
    // Type 1 ignores jump and waits for select. In type 2 a second right returns from no to yes.
    // Only the no answers stop the sounds.
    const struct {
        int type;
        std::vector<int> presses;
        int message;
        bool bFade;
        bool bStopsSounds;
    } cases[] = {
        {0, {ZU_JUMP}, 188, true, false},
        {1, {ZU_JUMP, ZU_SELECT}, 188, false, false},
        {2, {ZU_JUMP}, 186, true, false},
        {2, {ZU_RIGHT, ZU_JUMP}, 187, true, true},
        {2, {ZU_RIGHT, ZU_RIGHT, ZU_JUMP}, 186, true, false},
        {3, {ZU_ACTION}, 187, true, true},
        {3, {ZU_JUMP}, 186, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " answer " + std::to_string(c.message));
        owner.ids.clear();
        heard.stops = 0;
        Open(c.type);
        for (int control : c.presses) {
            Frame(control);
            // The empty frame releases the control; without it the second right of the two-press
            // case would not count as a new press.
            Frame();
        }
        // Comparing the whole list also proves that the answer was sent once and that the earlier
        // presses sent nothing.
        EXPECT_EQ(owner.ids, std::vector<int>{c.message});
        EXPECT_EQ(controlTextBox.state, c.bFade ? ControlTextBox::STATE_CLOSING : ControlTextBox::STATE_CLOSED);
        EXPECT_EQ(heard.stops, c.bStopsSounds ? 1 : 0);
        // A fading box must reach closed within 30 frames. One that closed at once is already
        // there, so the added 100 makes the check pass whatever FramesTo returns: even -1 becomes
        // 99.
        EXPECT_GT(FramesTo(ControlTextBox::STATE_CLOSED, 30) + (c.bFade ? 0 : 100), 0);
        EXPECT_FALSE(heard.bPaused) << "sounds back after every close";
        EXPECT_EQ(controlTextBox.owner, nullptr);
    }
}

TEST_F(ControlTextBoxTest, OpeningTakesItsTimesWithRisingBeepsAndIgnoresASecondActivate) {
    controlTextBox.SetParameters(&params);
    controlTextBox.Activate(&owner, nullptr, nullptr);
    EXPECT_EQ(heard.pauses, 1);
    const int growth = FramesTo(ControlTextBox::STATE_GROW_WIDTH);
    // A second Activate during the opening changes nothing.
    const float scale = controlTextBox.background->scaleY;
    OwnerProp other;
    // A second prop asks for the open box. Owner, background scale and pause count must all stay,
    // or the first owner would lose its answer and the sounds would be paused twice.
    controlTextBox.Activate(&other, nullptr, nullptr);
    EXPECT_EQ(controlTextBox.owner, &owner);
    EXPECT_EQ(controlTextBox.background->scaleY, scale);
    EXPECT_EQ(heard.pauses, 1);
    int total = growth;
    const int steps[] = {ControlTextBox::STATE_SETTLE,     ControlTextBox::STATE_AVATAR_IN,
                         ControlTextBox::STATE_HEADING_IN, ControlTextBox::STATE_BODY_IN,
                         ControlTextBox::STATE_ACTION_IN,  ControlTextBox::STATE_WAITING};
    std::vector<int> frames = {growth};
    for (int s : steps) {
        frames.push_back(FramesTo(s));
        total += frames.back();
    }
    // 1.15 / 6.9 s, 1.15 / 6.9 s, 0.25 / 3 s, then four sixths (at 60 frames
    // a second, with the step that crosses each limit).
    const std::vector<int> expected = {10, 10, 6, 10, 10, 10, 10};
    for (size_t i = 0; i < expected.size(); i++) {
        // One frame of slack, because adding sixtieths in floats can cross a limit a frame early
        // or late. The expected counts add up to 66 frames, or 1.1 s, inside the bounds checked
        // next.
        EXPECT_NEAR(frames[i], expected[i], 1) << i;
    }
    // About 1.08 s to the waiting state, and a frame more per crossing.
    EXPECT_GE(total / 60.0f, 1.08f);
    EXPECT_LE(total / 60.0f, 1.08f + 7.0f / 60.0f);
    ASSERT_EQ(heard.pitches.size(), 4u);
    const float rising[] = {0.8f, 1.8f, 2.8f, 3.8f};
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(heard.pitches[i], rising[i], 1e-5f);
        EXPECT_EQ(heard.sounds[i], ControlTextBox::BEEP_SOUND);
    }
    // Drops the opening's four pitches so that the next check sees just the closing's two, which
    // fall from 3.0 to 0.8.
    heard.pitches.clear();
    Frame(ZU_JUMP);
    FramesTo(ControlTextBox::STATE_CLOSED);
    for (int i = 0; i < 20; i++) {
        controlTextBox.UpdateBeeps(1.0f / 60.0f); // the draw pass carries them on
    }
    ASSERT_EQ(heard.pitches.size(), 2u);
    EXPECT_NEAR(heard.pitches[0], 3.0f, 1e-5f);
    EXPECT_NEAR(heard.pitches[1], 0.8f, 1e-5f);
    EXPECT_EQ(heard.resumes, 1);
}

TEST_F(ControlTextBoxTest, AWaitingBoxHoldsCallingItsOwnerAndShowsTheLoadingTextAfterFiveSeconds) {
    // Without the action line the box stops in STATE_ACTION_IN until bActionReady is set.
    params.bShowAction = false;
    controlTextBox.SetParameters(&params);
    int calls = 0;
    controlTextBox.Activate(
        &owner, [](void* n) { ++*(int*)n; }, &calls);
    ASSERT_GT(FramesTo(ControlTextBox::STATE_ACTION_IN), 0);
    // The callback may have run during the opening too, so only the calls from here on are
    // compared: 180 frames must give exactly 180 calls.
    const int before = calls;
    for (int i = 0; i < 60 * 3; i++) {
        Frame();
    }
    EXPECT_EQ(controlTextBox.state, ControlTextBox::STATE_ACTION_IN);
    EXPECT_EQ(calls - before, 180);
    // Reaching this state takes about 0.9 s, so even counted from Activate the box has been open
    // some 3.9 s. The next 3 s carry it past five.
    EXPECT_LT(controlTextBox.openTime, 5.0f);
    EXPECT_EQ(controlTextBox.loadingText->attributes.colour.w, 0.0f);
    for (int i = 0; i < 60 * 3; i++) {
        Frame();
    }
    EXPECT_EQ(controlTextBox.loadingText->attributes.colour.w, 1.0f);
    EXPECT_EQ(controlTextBox.lines[2]->attributes.colour.w, 0.0f) << "no action line";
    Frame(ZU_JUMP);
    EXPECT_EQ(controlTextBox.state, ControlTextBox::STATE_ACTION_IN) << "no answer while waiting";
    // The owner is ready: the loading text goes, then the action line comes.
    controlTextBox.bActionReady = true;
    // The limit of 30 frames is half a second, which has to cover both the loading text going and
    // the action line coming in.
    EXPECT_GT(FramesTo(ControlTextBox::STATE_WAITING, 30), 0);
    EXPECT_EQ(controlTextBox.loadingText->attributes.colour.w, 0.0f);
    EXPECT_EQ(controlTextBox.lines[2]->attributes.colour.w, 1.0f);
}

TEST_F(ControlTextBoxTest, ResizingToTheDefaultSizeKeepsPlacesAtTheLargerTextScale) {
    struct Place {
        QEVector3 pos;
        float w, h, scale;
        int alignment;
    };
    // Copies the values out, since SetBoxSize changes the same objects and a kept pointer would
    // compare them with themselves.
    auto take = [](UIObject* o) {
        return Place{o->attributes.position, o->attributes.width, o->attributes.height, o->attributes.scale,
                     o->attributes.alignment};
    };
    std::vector<Place> before;
    for (DSText* l : controlTextBox.lines) {
        before.push_back(take(l));
    }
    controlTextBox.SetBoxSize(384.0f, 384.0f);
    const float scales[] = {1.0f, 0.95f, 0.95f};
    for (int i = 0; i < 3; i++) {
        const Place after = take(controlTextBox.lines[i]);
        EXPECT_FLOAT_EQ(after.pos.x, before[i].pos.x) << i;
        EXPECT_FLOAT_EQ(after.pos.y, before[i].pos.y) << i;
        EXPECT_EQ(after.alignment, before[i].alignment) << i;
        EXPECT_FLOAT_EQ(after.scale, scales[i]) << i;
        // The width is counted before scaling, so a larger scale needs a smaller width to cover
        // the same area: 200 at scale 0.5 and 100 at scale 1 both cover 100.
        EXPECT_NEAR(after.w * after.scale, before[i].w * before[i].scale, 0.01f) << "the same area, " << i;
    }
    EXPECT_FLOAT_EQ(controlTextBox.background->widthFactor, 1.0f);
}

TEST_F(ControlTextBoxTest, SplitScreenTakesAndGivesBackOnlyTheActiveCamerasInput) {
    Camera cams[3];
    gSplitScreen.Init(4);
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(gSplitScreen.AddCamera(&cams[i], i));
    }
    const bool destroy = false;
    // Leaves cameras in slots 0 and 1, so the mask expected below is 1 + 2 = 3.
    gSplitScreen.RemoveCamera(&cams[2], destroy);
    gb.pCamera = &mainCamera;
    controlTextBox.bHandleCameraInputs = true;
    controlTextBox.SetParameters(&params);
    controlTextBox.Activate(&owner, nullptr, nullptr);
    EXPECT_EQ(controlTextBox.cameraMask, 3u);
    EXPECT_EQ(cams[0].ids, std::vector<int>{1045});
    EXPECT_EQ(cams[1].ids, std::vector<int>{1045});
    EXPECT_TRUE(cams[2].ids.empty());
    // Close gives the input back to the cameras it was taken from, so each of the two gets one
    // 1044 and the removed one still gets nothing.
    controlTextBox.Close(false);
    EXPECT_EQ(cams[0].ids, (std::vector<int>{1045, 1044}));
    EXPECT_EQ(cams[1].ids, (std::vector<int>{1045, 1044}));
    EXPECT_TRUE(cams[2].ids.empty());
    EXPECT_EQ(controlTextBox.cameraMask, 0u);
    // The split screen is global, so it is shut down and marked inactive here, before the cameras
    // on this test's stack go away.
    gSplitScreen.Deinit();
    gSplitScreen.active = false;
    gb.pCamera = &mainCamera;
}

TEST_F(ControlTextBoxTest, AnAbruptCloseGivesBackSoundsCamerasAndOwner) {
    controlTextBox.bHandleCameraInputs = true;
    params.bShowAction = false;
    // Two ways to close without a fade: type 1 closes at its answer, and a type 0 owner calls
    // Close while being told the answer. Type 0 would otherwise fade, so STATE_CLOSED after a
    // single frame shows that the owner's Close held.
    for (bool bOwnerCloses : {false, true}) {
        SCOPED_TRACE(bOwnerCloses ? "the owner closes" : "type 1");
        mainCamera.ids.clear();
        owner.ids.clear();
        owner.bCloseOnAnswer = bOwnerCloses;
        params.bShowAction = true;
        Open(bOwnerCloses ? 0 : 1);
        EXPECT_TRUE(heard.bPaused);
        EXPECT_EQ(mainCamera.ids, std::vector<int>{1045});
        Frame(bOwnerCloses ? ZU_JUMP : ZU_SELECT);
        EXPECT_EQ(controlTextBox.state, ControlTextBox::STATE_CLOSED);
        EXPECT_FALSE(heard.bPaused);
        // Exactly one 1044: an owner closing the box in the middle of the answer must not make it
        // give the input back twice.
        EXPECT_EQ(mainCamera.ids, (std::vector<int>{1045, 1044}));
        EXPECT_EQ(controlTextBox.owner, nullptr);
        EXPECT_TRUE(controlTextBox.bActionReady);
    }
    // An owner that goes away while the box is open is forgotten.
    Open(0);
    // Cuts the link from box to prop while the box stays open. The jump below still answers, but
    // no message may go to the released owner.
    controlTextBox.ReleaseOwner(&owner);
    owner.ids.clear();
    Frame(ZU_JUMP);
    EXPECT_TRUE(owner.ids.empty());
}
