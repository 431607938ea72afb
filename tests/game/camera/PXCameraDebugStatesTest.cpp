// The debug camera and the video camera on the test camera, over a table of
// three rows (chase, debug camera, video camera) that names the framework's
// operations: the free flight's rates and pitch clamp, the camera modes,
// the game's single step and full update, picking and filming props, and
// the debug module's actions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "CameraFixture.h"
#include "engine/render/model/BoundingVolume.h"
#include "game/flow/services/GameGlobals.h"

namespace {

const float kPi = 3.14159265f;
// Radians turned for a stick value of one in a 1/60 s frame, before the factor of 1.5 that full
// deflection adds. Half deflection expects 0.5 x 0.0341477 = 0.0171 radians.
const float kTurn = 0.0341477f;
// Gap in radians between the pitch limit and straight up or down, which puts the limit at 1.5708 -
// 0.0245 = 1.5463.
const float kMargin = 0.0245437f;
// A control counts as pressed from this value up: the cases expect 16/255 to press and 15/255 not
// to.
const float kThreshold = 16.0f / 255.0f;

// These values are both the id inside a table row and the row's position in kTable, so the enum
// and the table must change together.
enum { ROW_CHASE = 0, ROW_DEBUG = 1, ROW_VIDEO = 2, ROW_COUNT = 3 };
enum { MSG_DEBUG_EXIT = 1029, MSG_VIDEO_ENTER = 1030, MSG_VIDEO_EXIT = 1031 };
// Raw pad slots the two cameras read.
enum { DPAD_UP = 16, DPAD_DOWN = 17, DPAD_LEFT = 18, DPAD_RIGHT = 19, PAD_Y = 20, PAD_A = 21, PAD_B = 22 };
// STEP_CONTROL is a slot of the rig's assigned input and is written through Hold. The other slots
// belong to the rig's input for the debug camera and to the scripted controller for the video
// camera.
enum { PAD_X = 23, PAD_L = 24, PAD_R = 25, PAD_Z = 27, PAD_START = 28, STEP_CONTROL = 10 };

// The last two fields of a row are the messages that enter and leave its state; chase has -1 for
// the second. The video row leaves out PXCAMUSER_DEBUG_STATE, and the menu test relies on that
// when it expects IsDebugCameraActive() to be false there.
const PXCameraStateDescriptor kTable[ROW_COUNT] = {
    {"State_Chase", ROW_CHASE, PXCAMSTACK_MASTER | PXCAMSTACK_REENTER | PXCAMSTACK_EXIT_COVERED, TESTCAM_CHASE_FLAGS,
     nullptr, nullptr, nullptr, &PXCamera::ChaseUpdate, MSG_CAMERA_CHASE, -1},
    {"State_DebugCamera", ROW_DEBUG, PXCAMSTACK_POP_TO_MASTER | PXCAMSTACK_FLAG_16,
     PXCAMUSER_UPDATE_MOVE_YAW | PXCAMUSER_DEBUG_STATE, nullptr, &PXCamera::DebugCameraEnter,
     &PXCamera::DebugCameraExit, &PXCamera::DebugCameraUpdate, MSG_CAMERA_DEBUG_ENTER, MSG_DEBUG_EXIT},
    {"State_VideoCamera", ROW_VIDEO, PXCAMSTACK_REENTER | PXCAMSTACK_EXIT_COVERED, PXCAMUSER_UPDATE_MOVE_YAW, nullptr,
     &PXCamera::VideoCameraEnter, &PXCamera::VideoCameraExit, &PXCamera::VideoCameraUpdate, MSG_VIDEO_ENTER,
     MSG_VIDEO_EXIT},
};

// Brings an angle into [-pi, pi] by whole turns, so that two yaws on either side of the seam
// compare as close. Going from 3.13 to -3.13 gives -6.26, which wraps to 0.023.
float Wrap(float a) {
    while (a > kPi) {
        a -= 2.0f * kPi;
    }
    while (a < -kPi) {
        a += 2.0f * kPi;
    }
    return a;
}

// Unit view vector for a yaw and pitch in radians. Zero for both looks along -z, a yaw of pi/2
// looks along +x, and a positive pitch looks down because y is -sin(pitch).
QEVector3 ViewDir(float yaw, float pitch) {
    return QEVector(std::sin(yaw) * std::cos(pitch), -std::sin(pitch), -std::cos(yaw) * std::cos(pitch));
}

// Compares component by component, so a failure shows which axis is off. A tolerance of 0 demands
// equal values, which the cleared offsets are held to.
void ExpectNear(const QEVector3& a, const QEVector3& b, float tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// The second controller as a test drives it: each Update makes the values
// set in next this frame's.
class ScriptedInput : public PXInput {
public:
    // These values persist from frame to frame. A test that wants a single press must set a slot,
    // run a frame and clear the slot again.
    float next[PXINPUT_CONTROLS] = {};
    float nextLeftX = 0.0f, nextLeftY = 0.0f;

    void Update() override {
        // The old values must be saved before the new ones overwrite them. In the other order both
        // arrays would match and a press could not be told from a hold.
        memcpy(prevControls, controls, sizeof(controls));
        memcpy(controls, next, sizeof(controls));
        leftStickX = nextLeftX;
        leftStickY = nextLeftY;
    }
};

// A small scene of props for the video camera's search.
struct SceneProp {
    // The prop points at the descriptor, matrix and volume of this same object once Place has run.
    // A copy would still point into the original, which is why the scene list holds pointers and
    // not values.
    QEPropDescriptor desc{};
    QEProp prop{};
    Matrix matrix;
    BoundingVolume volume{};

    void Place(const QEVector3& pos, u32 typeMask, float height) {
        matrix.SetIdentity();
        *matrix.Translation3() = pos;
        // FindSceneProps accepts a prop when this mask shares at least one bit with the mask asked
        // for.
        desc.searchMask = typeMask;
        volume.size = QEVector(10.0f, height, 10.0f);
        prop.pDescriptor = &desc;
        prop.pLocalToWorld = &matrix;
        prop.pBoundingVolume = &volume;
    }
};

// Points at locals of the running test, so SetUp empties the list before the next test can search
// it.
std::vector<SceneProp*> gScene;
float gAskedRange = 0.0f;

// Takes the place of the scene search and records the range it was asked for. Results come back in
// list order, not by distance, so choosing the nearest is left to the camera.
int FindSceneProps(QEProp** out, int max, const QEVector3& pos, float range, u32 mask) {
    gAskedRange = range;
    int n = 0;
    for (SceneProp* p : gScene) {
        const QEVector3 d = p->prop.GetPos() - pos;
        // Squared distances avoid a square root, and the strict comparison leaves out a prop at
        // exactly the range. Matches beyond max are dropped, which keeps the writes inside the
        // caller's array.
        if (n < max && (p->desc.searchMask & mask) && d.Dot() < range * range) {
            out[n++] = &p->prop;
        }
    }
    return n;
}

class DebugStatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig.Init();
        // The state rows of this test in place of the fixture's.
        rig.camera.GetStateStack()->Init(&rig.camera, kTable, ROW_COUNT);
        // These masks decide what the two pick buttons find: PAD_A is expected to select props
        // with bit 8 and PAD_B props with bit 256.
        rig.desc.videoGroupMasks[0] = 8;
        rig.desc.videoGroupMasks[1] = 256;
        // The camera's own input is remembered before the scripted one replaces it, because
        // TearDown has to hand it back.
        ownVideoInput = rig.camera.video.pInput;
        rig.camera.video.pInput = &video;
        video.Init(INPUT_PAD1);
        ResetSwitches();
        gb.gameTime = 0.0f;
        gScene.clear();
        // This is a static pointer shared by all cameras, so the replacement would outlast the
        // test if TearDown did not restore it.
        PXCamera::VideoCamera::pFindProps = FindSceneProps;
        rig.SendHero();
        rig.camera.ResetCamera();
    }
    void TearDown() override {
        PXCamera::VideoCamera::pFindProps = savedFind;
        // One test makes the rig's camera the game's camera. That camera ends with the fixture, so
        // the global must not keep pointing at it.
        gb.pCamera = savedGameCamera;
        ResetSwitches();
        // Put back before Deinit, so the rig is taken down with the input it was built with and
        // not with a member of this fixture.
        rig.camera.video.pInput = ownVideoInput;
        rig.Deinit();
    }
    // The switches and the hold counter are static and survive from test to test. They are reset
    // on both sides of a test, so a leftover count cannot shift the step frames of the next one.
    static void ResetSwitches() {
        PXCameraDebug::debugCameraMode = 0;
        PXCameraDebug::gameUpdateMode = 0;
        PXCameraDebug::bSingleStepGameAndCamera = false;
        PXCameraDebug::bDisplayDebugPointer = false;
        PXCameraDebug::bEnableDebugPointerDuringDebugCamera = true;
        PXCameraDebug::bEnableVideoCamera = false;
        PXCameraDebug::gameStep.heldFrames = 0;
    }

    // Pushes a state and runs its first frame with the camera holding still.
    void Enter(int id) {
        // Mode 0 ignores the sticks, so the entry frame leaves the pose alone and tests can
        // measure from a known start. The wanted mode comes back afterwards and acts from the next
        // frame on.
        const int mode = PXCameraDebug::debugCameraMode;
        PXCameraDebug::debugCameraMode = 0;
        rig.Send(id);
        rig.Frames(1);
        PXCameraDebug::debugCameraMode = mode;
    }
    // The assigned input's value for slot as PXInput::Update would leave it.
    void Hold(int slot, float value) {
        // Moves the current values into the previous ones before changing one slot. Calling this
        // twice with 1 therefore gives a press and then a hold; the other slots keep their values.
        memcpy(rig.input.prevControls, rig.input.controls, sizeof(rig.input.controls));
        rig.input.controls[slot] = value;
    }
    const char* State() { return rig.camera.GetStateStack()->GetStateName(); }

    CameraRig rig;
    ScriptedInput video;
    PXInput* ownVideoInput = nullptr;
    // Member initializers run when the fixture is constructed, ahead of SetUp, so this still sees
    // the pointer from before the replacement. The same holds for savedGameCamera.
    PXCamera::VideoCamera::FindPropsFn savedFind = PXCamera::VideoCamera::pFindProps;
    GameCameraBase* savedGameCamera = gb.pCamera;
};

TEST_F(DebugStatesTest, FreeCameraTurnsByTheStickWithAFasterFullDeflection) {
    struct Case {
        const char* name;
        float x, y, magnitude, frameTime;
        float yawPerFrame, pitchPerFrame; // in units of the turning rate
    } cases[] = {
        {"half right", 0.5f, 0.0f, 0.5f, 1.0f / 60.0f, -0.5f, 0.0f},
        {"full right", 1.0f, 0.0f, 1.0f, 1.0f / 60.0f, -1.5f, 0.0f},
        {"half up", 0.0f, 0.5f, 0.5f, 1.0f / 60.0f, 0.0f, -0.5f},
        {"full down", 0.0f, -1.0f, 1.0f, 1.0f / 60.0f, 0.0f, 1.5f},
        {"a thirtieth of a second turns twice as far", 0.4f, 0.3f, 0.5f, 1.0f / 30.0f, -0.8f, -0.6f},
    };
    PXCameraDebug::debugCameraMode = 1;
    Enter(MSG_CAMERA_DEBUG_ENTER);
    // The cases share one state and start from the pose the last one left, so they check
    // differences. The thirtieth of a second doubles the turn: 0.4 x 2 = 0.8 units of yaw and 0.3
    // x 2 = 0.6 of pitch.
    for (const Case& c : cases) {
        const float yaw = rig.camera.GetYaw();
        const float pitch = rig.camera.GetPitch();
        rig.input.rightStickX = c.x;
        rig.input.rightStickY = c.y;
        rig.input.rightStickMagnitude = c.magnitude;
        rig.frameTime = c.frameTime;
        rig.Frames(1);
        // Yaw may cross the seam at pi between two frames and needs wrapping. Pitch is clamped
        // short of a quarter turn, so a plain difference will do.
        EXPECT_NEAR(Wrap(rig.camera.GetYaw() - yaw), c.yawPerFrame * kTurn, 1e-4f) << c.name;
        EXPECT_NEAR(rig.camera.GetPitch() - pitch, c.pitchPerFrame * kTurn, 1e-4f) << c.name;
    }
}

TEST_F(DebugStatesTest, FreeCameraPitchStopsShortOfStraightUpAndDown) {
    PXCameraDebug::debugCameraMode = 1;
    Enter(MSG_CAMERA_DEBUG_ENTER);
    for (float stick : {-1.0f, 1.0f}) {
        rig.input.rightStickY = stick;
        rig.input.rightStickMagnitude = 1.0f;
        // At 1/60 s a frame this asks for 90 x 1.5 x 0.0341 = 4.61 radians, while the limits lie
        // about 3.09 apart. The clamp is thus reached from the opposite end as well.
        rig.Frames(90); // more than the whole half turn from either limit
        const float limit = 0.5f * kPi - kMargin;
        EXPECT_NEAR(rig.camera.GetPitch(), stick < 0.0f ? limit : -limit, 1e-4f) << stick;
        // The target must still lie ten units ahead at the limit, so clamping may not shorten the
        // view vector.
        const QEVector3 ahead = rig.camera.GetTarget() - rig.camera.GetSource();
        EXPECT_NEAR(std::sqrt(ahead.Dot()), 10.0f, 1e-3f);
    }
}

TEST_F(DebugStatesTest, FreeCameraMovesTenUnitsAFrameThreeTimesWithAFastControlAndLooksTenAhead) {
    struct Case {
        const char* name;
        float leftX, leftY, up, down, l, r;
        float forward, right, rise; // expected movement in units
    } cases[] = {
        {"forward", 0.0f, 1.0f, 0, 0, 0, 0, 10.0f, 0.0f, 0.0f},
        {"half left", -0.5f, 0.0f, 0, 0, 0, 0, 0.0f, -5.0f, 0.0f},
        {"raise", 0.0f, 0.0f, 1, 0, 0, 0, 0.0f, 0.0f, 10.0f},
        {"lower", 0.0f, 0.0f, 0, 1, 0, 0, 0.0f, 0.0f, -10.0f},
        {"L at the press value", 0.0f, -1.0f, 0, 0, kThreshold, 0, -30.0f, 0.0f, 0.0f},
        {"R held", 0.5f, 0.0f, 1, 0, 0, 0.588f, 0.0f, 15.0f, 30.0f},
        {"L just under the press value", 0.0f, 1.0f, 0, 0, 15.0f / 255.0f, 0, 10.0f, 0.0f, 0.0f},
    };
    PXCameraDebug::debugCameraMode = 1;
    Enter(MSG_CAMERA_DEBUG_ENTER);
    for (const Case& c : cases) {
        // The pose is read before the frame because the movement is expected along the view the
        // frame started with. The right stick stays at rest, so that view does not turn meanwhile.
        const QEVector3 from = rig.camera.GetSource();
        const float yaw = rig.camera.GetYaw();
        const float pitch = rig.camera.GetPitch();
        rig.input.leftStickX = c.leftX;
        rig.input.leftStickY = c.leftY;
        // Every case writes all four controls, so a held button cannot carry over into the next
        // one.
        rig.input.controls[DPAD_UP] = c.up;
        rig.input.controls[DPAD_DOWN] = c.down;
        rig.input.controls[PAD_L] = c.l;
        rig.input.controls[PAD_R] = c.r;
        rig.Frames(1);
        const QEVector3 dir = ViewDir(yaw, pitch);
        // Sideways movement stays level whatever the pitch, and raising goes along world y rather
        // than the view's up. With R held, a half stick gives 0.5 x 10 x 3 = 15 to the right and
        // 30 up.
        const QEVector3 right = QEVector(std::cos(yaw), 0.0f, std::sin(yaw));
        const QEVector3 want = from + dir * c.forward + right * c.right + QEVector(0.0f, c.rise, 0.0f);
        ExpectNear(rig.camera.GetSource(), want, 2e-3f, c.name);
        ExpectNear(rig.camera.GetTarget(), rig.camera.GetSource() + dir * 10.0f, 2e-3f, c.name);
    }
}

TEST_F(DebugStatesTest, ModesZeroAndTwoHoldStillAndThreeLooksAtTheHeroFromWhereItStands) {
    struct Case {
        int mode;
        bool looksAtHero;
    } cases[] = {{0, false}, {2, false}, {3, true}};
    for (const Case& c : cases) {
        PXCameraDebug::debugCameraMode = c.mode;
        Enter(MSG_CAMERA_DEBUG_ENTER);
        EXPECT_TRUE(rig.camera.IsDebugCameraActive()) << c.mode;
        const QEVector3 source = rig.camera.GetSource();
        const QEVector3 target = rig.camera.GetTarget();
        // Both sticks are pushed and the hero is moved, so a mode that reads either would show it.
        // The source must stay put in all three modes; mode 3 alone may change the target.
        rig.input.leftStickY = 1.0f;
        rig.input.rightStickX = 1.0f;
        rig.input.rightStickMagnitude = 1.0f;
        rig.SetHero(QEVector(300.0f, 40.0f, -200.0f), 1.0f);
        rig.Frames(1);
        ExpectNear(rig.camera.GetSource(), source, 1e-3f, "source");
        ExpectNear(rig.camera.GetTarget(), c.looksAtHero ? rig.camera.GetUpdatedTarget() : target, 1e-3f, "target");
        // Sticks and hero go back to rest before the state is left, so the next case enters from
        // chase without this one's input.
        rig.input = PXInput();
        rig.input.Init(INPUT_PAD0);
        rig.SetHero(QEVector(0.0f, 0.0f, 0.0f), 0.0f);
        rig.Send(MSG_DEBUG_EXIT);
        rig.Frames(1);
        EXPECT_STREQ(State(), "State_Chase");
    }
}

TEST_F(DebugStatesTest, EnteringZeroesTheOffsetsAndShowsThePointerUntilExit) {
    // Non-zero values are planted first; otherwise zero after entering would prove nothing.
    rig.camera.viewOffset = QEVector(1.0f, 2.0f, 3.0f);
    rig.camera.shake = QEVector(4.0f, 0.0f, 0.0f);
    Enter(MSG_CAMERA_DEBUG_ENTER);
    ExpectNear(rig.camera.viewOffset, QEVector(0.0f, 0.0f, 0.0f), 0.0f, "view offset");
    ExpectNear(rig.camera.shake, QEVector(0.0f, 0.0f, 0.0f), 0.0f, "shake");
    EXPECT_TRUE(PXCameraDebug::bDisplayDebugPointer);
    rig.Send(MSG_DEBUG_EXIT);
    rig.Frames(1);
    EXPECT_FALSE(PXCameraDebug::bDisplayDebugPointer);

    PXCameraDebug::bEnableDebugPointerDuringDebugCamera = false;
    Enter(MSG_CAMERA_DEBUG_ENTER);
    EXPECT_FALSE(PXCameraDebug::bDisplayDebugPointer);
}

// A hold steps on frames 1, 11, 21 and 31. That is why ten frames give one step, eleven give two
// and thirty-five give four.
TEST_F(DebugStatesTest, SingleStepStepsOnAPressAndEveryTenthFrameOfALongHold) {
    struct Case {
        const char* name;
        std::vector<float> frames; // the step control's value, frame by frame
        int steps;
    } cases[] = {
        {"one press", {1, 0, 0, 0}, 1},
        {"two presses", {1, 0, 1, 0}, 2},
        {"held ten frames", std::vector<float>(10, 1.0f), 1},
        {"held eleven frames", std::vector<float>(11, 1.0f), 2},
        {"held thirty-five frames", std::vector<float>(35, 1.0f), 4},
        {"under the press value", {15.0f / 255.0f, 15.0f / 255.0f}, 0},
    };
    PXCameraDebug::gameUpdateMode = 1;
    Enter(MSG_CAMERA_DEBUG_ENTER);
    for (const Case& c : cases) {
        gb.gameTime = 0.0f;
        for (float v : c.frames) {
            Hold(STEP_CONTROL, v);
            rig.Frames(1);
        }
        // The released frame ends the hold, so the first frame of the next case counts as a new
        // press.
        Hold(STEP_CONTROL, 0.0f);
        rig.Frames(1);
        EXPECT_NEAR(gb.gameTime, c.steps * rig.frameTime, 1e-5f) << c.name;
    }
    // Held when the state starts: not a press.
    rig.Send(MSG_DEBUG_EXIT);
    rig.Frames(1);
    // The first call sets the control and the second copies it into the previous values, so the
    // state starts with the control already down in both.
    Hold(STEP_CONTROL, 1.0f);
    Hold(STEP_CONTROL, 1.0f);
    gb.gameTime = 0.0f;
    Enter(MSG_CAMERA_DEBUG_ENTER);
    // With the entry frame this makes six frames, fewer than the ten after which a hold repeats,
    // so a step here could come only from a false press.
    rig.Frames(5);
    EXPECT_EQ(gb.gameTime, 0.0f);
}

TEST_F(DebugStatesTest, FullUpdateAdvancesTheGameClockEveryFrameAndNoUpdateHoldsIt) {
    Enter(MSG_CAMERA_DEBUG_ENTER);
    rig.Frames(3);
    EXPECT_EQ(gb.gameTime, 0.0f) << "mode 0";
    PXCameraDebug::gameUpdateMode = 2;
    rig.frameTime = 0.05f;
    rig.Frames(3);
    EXPECT_NEAR(gb.gameTime, 0.15f, 1e-5f);
}

TEST_F(DebugStatesTest, SingleStepOfGameAndCameraLetsOnlyStepFramesThrough) {
    EXPECT_TRUE(rig.camera.SingleStepPXCamera()) << "switch off: every frame";
    PXCameraDebug::bSingleStepGameAndCamera = true;
    // The level's clock is expected to move with the camera when the stepped camera is the game's
    // own, so the global has to point at this one.
    gb.pCamera = &rig.camera;
    std::vector<bool> through;
    // Twelve held frames let the first and the eleventh through; the released thirteenth is
    // blocked. No rig frame runs here, so the two steps of game time come from SingleStepPXCamera
    // itself.
    for (int i = 0; i < 12; i++) {
        Hold(STEP_CONTROL, 1.0f);
        through.push_back(rig.camera.SingleStepPXCamera());
    }
    Hold(STEP_CONTROL, 0.0f);
    through.push_back(rig.camera.SingleStepPXCamera());
    const std::vector<bool> want = {true, false, false, false, false, false, false,
                                    false, false, false, true, false, false};
    EXPECT_EQ(through, want);
    EXPECT_NEAR(gb.gameTime, 2.0f * rig.frameTime, 1e-6f) << "the game's camera steps the level with it";
}

TEST_F(DebugStatesTest, MenuActionsSendTheStateIds) {
    PXCameraDebug::SetDebugModeCamera(3);
    // The state is checked after a frame has run, because the action sends a message and the stack
    // is given that frame to act on it.
    rig.Frames(1);
    EXPECT_STREQ(State(), "State_DebugCamera");
    EXPECT_EQ(PXCameraDebug::debugCameraMode, 3);
    PXCameraDebug::SetDebugModeCamera(0);
    rig.Frames(1);
    EXPECT_STREQ(State(), "State_Chase");
    PXCameraDebug::EnableVideoCamera(true);
    rig.Frames(1);
    EXPECT_STREQ(State(), "State_VideoCamera");
    EXPECT_FALSE(rig.camera.IsDebugCameraActive()) << "the level keeps running under the video camera";
    PXCameraDebug::EnableVideoCamera(false);
    rig.Frames(1);
    EXPECT_STREQ(State(), "State_Chase");
}

TEST_F(DebugStatesTest, VideoCameraRollsAndZoomsAndExitClearsBoth) {
    Enter(MSG_VIDEO_ENTER);
    EXPECT_FLOAT_EQ(rig.camera.GetVideoCameraFOV(), rig.desc.fieldOfView);
    EXPECT_EQ(rig.camera.video.mode, 0);
    video.next[DPAD_RIGHT] = 1.0f;
    video.next[PAD_X] = 1.0f;
    // Ten held frames change both angles by 10 x 0.0174533 = 0.1745 radians, with PAD_X narrowing
    // the field of view.
    rig.Frames(10);
    EXPECT_NEAR(rig.camera.roll, 10.0f * 0.0174533f, 1e-4f);
    EXPECT_NEAR(rig.camera.GetVideoCameraFOV(), rig.desc.fieldOfView - 10.0f * 0.0174533f, 1e-4f);
    video.next[DPAD_RIGHT] = 0.0f;
    video.next[PAD_X] = 0.0f;
    video.next[PAD_Y] = 1.0f;
    // Far more frames than the zoom needs: unclamped it would widen by about 17 radians, against a
    // limit of 2.09.
    rig.Frames(1000);
    EXPECT_NEAR(rig.camera.GetVideoCameraFOV(), 120.0f * kPi / 180.0f, 1e-4f) << "zoom stops at 120 degrees";
    rig.Send(MSG_VIDEO_EXIT);
    rig.Frames(1);
    EXPECT_STREQ(State(), "State_Chase");
    EXPECT_EQ(rig.camera.roll, 0.0f);
    EXPECT_EQ(rig.camera.GetVideoCameraFOV(), 0.0f);
}

TEST_F(DebugStatesTest, VideoCameraPicksTheNearestPropOfAMaskThatIsNotCurrent) {
    SceneProp far, nearEnemy, middle, outOfRange, hero;
    const QEVector3 at = rig.camera.GetSource();
    far.Place(at + QEVector(900.0f, 0.0f, 0.0f), 8, 100.0f);
    nearEnemy.Place(at + QEVector(0.0f, 0.0f, -200.0f), 8 | 2, 150.0f);
    middle.Place(at + QEVector(-500.0f, 0.0f, 0.0f), 8, 100.0f);
    outOfRange.Place(at + QEVector(0.0f, 0.0f, -10001.0f), 8, 100.0f);
    hero.Place(at + QEVector(0.0f, 0.0f, 700.0f), 256, 100.0f);
    // The order is deliberately not by distance. From the camera the props stand at 200
    // (nearEnemy), 500 (middle), 700 (hero), 900 (far) and 10001 (outOfRange).
    gScene = {&far, &outOfRange, &middle, &hero, &nearEnemy};

    Enter(MSG_VIDEO_ENTER);
    struct Press {
        int control;
        QEProp* current;
        QEProp* previous;
    } presses[] = {
        {PAD_A, &nearEnemy.prop, nullptr},
        {PAD_A, &middle.prop, &nearEnemy.prop},
        {PAD_A, &nearEnemy.prop, &middle.prop},
        {PAD_B, &hero.prop, &nearEnemy.prop},
        {PAD_START, nullptr, &hero.prop},
    };
    for (const Press& p : presses) {
        video.next[p.control] = 1.0f;
        rig.Frames(1);
        // The released frame makes the next press a new one and also shows that the choice lasts
        // without the button.
        video.next[p.control] = 0.0f;
        rig.Frames(1);
        EXPECT_EQ(rig.camera.video.pCurrent, p.current) << p.control;
        EXPECT_EQ(rig.camera.video.pPrevious, p.previous) << p.control;
    }
    EXPECT_EQ(gAskedRange, 10000.0f);
    EXPECT_EQ(rig.camera.video.mode, 0) << "dropped";

    // Without a scene manager nothing is found.
    PXCamera::VideoCamera::pFindProps = savedFind;
    video.next[PAD_A] = 1.0f;
    rig.Frames(1);
    EXPECT_EQ(rig.camera.video.pCurrent, nullptr);
}

TEST_F(DebugStatesTest, VideoCameraDolliesOnAPropAndFollowsIt) {
    SceneProp enemy;
    const QEVector3 start = rig.camera.GetSource();
    enemy.Place(start + QEVector(0.0f, 0.0f, -400.0f), 8, 150.0f);
    gScene = {&enemy};
    Enter(MSG_VIDEO_ENTER);
    video.next[PAD_A] = 1.0f;
    rig.Frames(1);
    video.next[PAD_A] = 0.0f;
    // The rest of the test films this prop, so a failed pick stops the test here.
    ASSERT_EQ(rig.camera.video.pCurrent, &enemy.prop);
    EXPECT_EQ(rig.camera.video.mode, 1);
    // The camera aims at 0.67 of the volume's height above the prop's position: 0.67 x 150 = 100.5
    // units.
    const QEVector3 raised = QEVector(0.0f, 0.67f * 150.0f, 0.0f);
    ExpectNear(rig.camera.GetTarget(), enemy.prop.GetPos() + raised, 1e-3f, "target");

    // Dolly: the camera stays where it is, turns to the moved prop, and the
    // main stick carries it along its view.
    const QEVector3 source = rig.camera.GetSource();
    *enemy.matrix.Translation3() = enemy.prop.GetPos() + QEVector(100.0f, 0.0f, 0.0f);
    rig.Frames(1);
    ExpectNear(rig.camera.GetSource(), source, 1e-3f, "dolly holds the source");
    ExpectNear(rig.camera.GetTarget(), enemy.prop.GetPos() + raised, 1e-3f, "dolly target");
    video.nextLeftY = 1.0f;
    rig.Frames(1);
    video.nextLeftY = 0.0f;
    // Taken after the move, but measured from the old source. The prop stood still in that frame,
    // so this is the line the camera travelled, and scaling it to length 10 gives the expected
    // step.
    const QEVector3 toTarget = rig.camera.GetTarget() - source;
    ExpectNear(rig.camera.GetSource(), source + toTarget * (10.0f / std::sqrt(toTarget.Dot())), 1e-3f, "dolly in");

    // Follow: the offset to the target is kept as the prop moves.
    video.next[PAD_Z] = 1.0f;
    rig.Frames(1);
    video.next[PAD_Z] = 0.0f;
    EXPECT_EQ(rig.camera.video.mode, 2);
    // Taken after the switch to mode 2, so it is the offset that following has to keep. Over the
    // five frames the prop travels (150, 25, -100) in total.
    const QEVector3 offset = rig.camera.GetSource() - rig.camera.GetTarget();
    for (int i = 0; i < 5; i++) {
        *enemy.matrix.Translation3() = enemy.prop.GetPos() + QEVector(30.0f, 5.0f, -20.0f);
        rig.Frames(1);
    }
    ExpectNear(rig.camera.GetTarget(), enemy.prop.GetPos() + raised, 1e-3f, "follow target");
    ExpectNear(rig.camera.GetSource() - rig.camera.GetTarget(), offset, 1e-2f, "follow offset");
}

} // namespace
