/*
 * Runs a test camera through whole frames and checks its placement, yaw, matrix and shakes, then
 * covers the cut-scene state, the state display, the debug module and the loading of a descriptor.
 * A sent message shows its effect once a frame has run, so the tests send, call rig.Frames(1) and
 * only then read the camera. The log and draw hooks, the current view and the command line are
 * global, so tests that change a hook or the view set it back before they end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/QECommandLine.h"
#include "engine/render/View.h"
#include "framework/PXMath.h"
#include "game/camera/CameraFixture.h"
#include "support/Golden.h"

namespace {

const float kPi = 3.14159265f;

float XZDistance(const QEVector3& a, const QEVector3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { rig.Start(); }
    void TearDown() override { rig.Deinit(); }

    TestCamera& camera() { return rig.camera; }
    // Only stores a turn; the next frame applies it and sets yawDelta back to 0, so a test must
    // run a frame before reading the yaw.
    void SendYawDelta(float angle) {
        CameraYawDeltaMessage m;
        m.Init(angle);
        camera().Message(&m);
    }

    CameraRig rig;
};

// ---------------------------------------------------------------- reset and chase

TEST_F(CameraTest, ResetPlacesTheCameraBehindTheHero) {
    const float yaw = 1.0f;
    rig.SetHero({100.0f, 20.0f, 50.0f, 0.0f}, yaw);
    // The reset works from the hero data the camera last received, so sending comes before it.
    rig.SendHero();
    camera().ResetCamera();

    PXCameraDelta* delta = camera().GetDelta();
    const QEVector3 target = camera().GetTarget();
    EXPECT_FLOAT_EQ(target.x, 100.0f);
    EXPECT_FLOAT_EQ(target.y, 20.0f + delta->GetCurrentTargetOffset().y);
    EXPECT_FLOAT_EQ(target.z, 50.0f);
    const QEVector3 pos = camera().GetPosition();
    EXPECT_NEAR(XZDistance(pos, target), delta->GetCurrentZDelta(), 1e-3f);
    EXPECT_NEAR(pos.y, target.y + delta->GetCurrentYDelta(), 1e-3f);
    // Looking along the hero's heading.
    const QEVector3 view = camera().GetXZDir();
    const QEVector3 heading = PXMath_GetDirection(yaw);
    EXPECT_NEAR(view.x, heading.x, 1e-4f);
    EXPECT_NEAR(view.z, heading.z, 1e-4f);
    EXPECT_STREQ(camera().GetStateStack()->GetStateName(), "State_Chase");
    EXPECT_EQ(camera().GetStateStack()->GetActiveElements(), 1);
    EXPECT_EQ(camera().activeUserFlags, TESTCAM_CHASE_FLAGS);
}

TEST_F(CameraTest, ChaseKeepsItsBearingAndTakesTheDelta) {
    rig.Frames(1);
    const QEVector3 target = camera().GetTarget();
    // A diagonal offset, about 424 from the target horizontally; the frame must keep the 45 degree
    // bearing but replace distance and height by the delta's.
    camera().SetSource(target + QEVector3{300.0f, 50.0f, 300.0f, 0.0f});

    PXCameraDelta* delta = camera().GetDelta();
    const float z = delta->GetCurrentZDelta();
    rig.Frames(1);
    const QEVector3 pos = camera().GetPosition();
    EXPECT_NEAR(XZDistance(pos, target), z, 1e-3f);
    // Equal x and z offsets prove the diagonal line, and the next check that the camera did not
    // cross to the far side of the target.
    EXPECT_NEAR(pos.x - target.x, pos.z - target.z, 1e-3f);
    EXPECT_GT(pos.x, target.x);
    EXPECT_NEAR(pos.y, target.y + delta->GetCurrentYDelta(), 1e-3f);

    // The stick moves the time in this frame's delta update, after the
    // placement: the new distance shows in the next frame.
    rig.input.rightStickY = 1.0f;
    const float before = delta->GetCurrentZDelta();
    rig.Frames(1);
    EXPECT_NEAR(XZDistance(camera().GetPosition(), target), before, 1e-3f);
    const float after = delta->GetCurrentZDelta();
    EXPECT_LT(after, before);
    rig.input.rightStickY = 0.0f;
    rig.Frames(1);
    EXPECT_NEAR(XZDistance(camera().GetPosition(), target), after, 1e-3f);
}

TEST_F(CameraTest, AYawDeltaTurnsAboutTheTargetByExactlyThatAngle) {
    // All within half a turn, so the smallest angle between the two yaws can equal the angle sent;
    // 4.0, for example, would come back as about -2.28.
    for (float angle : {0.0f, 0.4f, -1.3f, 2.5f}) {
        SCOPED_TRACE(angle);
        rig.Frames(1);
        const float yaw = camera().GetYaw();
        const float distance = XZDistance(camera().GetPosition(), camera().GetTarget());
        SendYawDelta(angle);
        rig.Frames(1);
        EXPECT_NEAR(PXMath_GetSmallestAngle(yaw, camera().GetYaw()), angle, 1e-4f);
        EXPECT_NEAR(XZDistance(camera().GetPosition(), camera().GetTarget()), distance, 1e-2f);
        // A delta left standing would turn the camera again in the following frame.
        EXPECT_EQ(camera().yawDelta, 0.0f);
    }
}

TEST_F(CameraTest, AForceDirectionPlacesOneFrameOnly) {
    rig.Frames(1);
    camera().SetForceDirection({1.0f, 0.0f, 0.0f, 0.0f});
    rig.Frames(1);
    const QEVector3 target = camera().GetTarget();
    const float z = camera().GetDelta()->GetCurrentZDelta();
    // The camera stands opposite the forced direction so that it looks along it: +X puts it z
    // short of the target on the X axis.
    EXPECT_NEAR(camera().GetPosition().x, target.x - z, 1e-3f);
    EXPECT_NEAR(camera().GetPosition().z, target.z, 1e-3f);
    EXPECT_EQ(camera().forceDirection.Dot(), 0.0f);

    // The next frame keeps the bearing the force gave, not the force.
    SendYawDelta(0.5f);
    rig.Frames(1);
    EXPECT_NEAR(PXMath_GetSmallestAngle(PXMath_GetYaw(QEVector3{1.0f, 0.0f, 0.0f, 0.0f}), camera().GetYaw()), 0.5f,
                1e-4f);
}

// ---------------------------------------------------------------- matrix and queries

TEST_F(CameraTest, ATargetStraightAboveOrBelowOnlyMovesTheCamera) {
    camera().SetTarget({0.0f, 0.0f, 0.0f, 0.0f});
    camera().SetSource({200.0f, 100.0f, 300.0f, 0.0f});
    const Matrix before = camera().cameraMatrix;
    for (float y : {400.0f, -400.0f}) {
        // With source and target on one vertical line there is no horizontal direction to build a
        // heading from, so the earlier axes must stay.
        camera().SetSource({0.0f, y, 0.0f, 0.0f});
        const Matrix& m = camera().cameraMatrix;
        // Elements 0 to 11 hold the three axes and the last four the position. Equality is exact
        // because the axes are kept, not computed again.
        for (int i = 0; i < 12; i++) {
            EXPECT_EQ(m.m[i], before.m[i]) << i;
        }
        EXPECT_EQ(m.Translation3()->y, y);
        EXPECT_EQ(m.Translation3()->x, 0.0f);
    }
}

TEST_F(CameraTest, AZeroDirectionHasYawZero) {
    Matrix m;
    m.SetIdentity();
    *m.ZAxis3() = {0.0f, 0.0f, 0.0f, 0.0f};
    camera().SetLTW(m);
    EXPECT_EQ(camera().GetYaw(), 0.0f);

    m.SetIdentity();
    *m.ZAxis3() = {0.0f, 0.0f, 1.0f, 0.0f}; // facing +Z
    camera().SetLTW(m);
    // Yaw 0 looks along -Z, so +Z is half a turn away; it must come out as +pi, since -pi, the
    // same heading, would fail here.
    EXPECT_NEAR(camera().GetYaw(), kPi, 1e-5f);
}

TEST_F(CameraTest, RollTurnsTheViewAboutItsAxis) {
    camera().SetTarget({0.0f, 0.0f, 0.0f, 0.0f});
    camera().SetSource({0.0f, 0.0f, 500.0f, 0.0f});
    const QEVector3 forward = *camera().cameraMatrix.ZAxis3();
    camera().roll = 0.5f;
    camera().UpdateLTW();
    const Matrix& m = camera().cameraMatrix;
    EXPECT_NEAR(m.ZAxis3()->z, forward.z, 1e-5f);
    // The view is level, so before the roll the X axis has y 0 and the Y axis y 1. A roll of 0.5
    // gives 0.479 and 0.878; fabs leaves the sense of the turn open.
    EXPECT_NEAR(std::fabs(m.XAxis3()->y), std::sin(0.5f), 1e-5f);
    EXPECT_NEAR(std::fabs(m.YAxis3()->y), std::cos(0.5f), 1e-5f);
}

TEST_F(CameraTest, UseHandsOverTheViewOffsetWithoutKeepingIt) {
    View view;
    view.Init();
    // The pointer is global and view is a local, so the old value must be back before the test
    // returns.
    View* saved = View::pCurrentView;
    View::pCurrentView = &view;

    QEVector3 offset = {3.0f, -4.0f, 5.0f, 0.0f};
    CameraViewOffsetMessage m;
    m.Init(offset);
    camera().Message(&m);
    rig.Frames(1);
    const Matrix before = camera().cameraMatrix;
    // Use writes the camera's matrix, moved by the view offset, into the current view. The
    // camera's own matrix must stay as it was, or each call would add the offset again.
    camera().Use();
    const QEVector3 pos = camera().GetPosition();
    EXPECT_FLOAT_EQ(view.cameraMatrix.Translation3()->x, pos.x + 3.0f);
    EXPECT_FLOAT_EQ(view.cameraMatrix.Translation3()->y, pos.y - 4.0f);
    EXPECT_FLOAT_EQ(view.cameraMatrix.Translation3()->z, pos.z + 5.0f);
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(camera().cameraMatrix.m[i], before.m[i]) << i;
    }
    View::pCurrentView = saved;
}

// ---------------------------------------------------------------- hero move yaw

TEST_F(CameraTest, HeroMoveYawFollowsTheCameraAndTurnsWhenItJumps) {
    PXCameraHeroMoveYaw* move = camera().pHeroMoveYaw;
    // The stick has to be held: with it idle, a change of yaw settles at once and state 2 would
    // not last.
    rig.input.leftStickX = 1.0f;
    rig.Frames(1);
    // State 1 follows the camera yaw; state 2 is turning toward it after a jump.
    ASSERT_EQ(move->state, 1);
    EXPECT_NEAR(PXMath_GetSmallestAngle(move->yaw, camera().GetYaw()), 0.0f, 1e-5f);

    // A turn of 0.3 or less is followed at once.
    SendYawDelta(0.3f);
    rig.Frames(1);
    EXPECT_EQ(move->state, 1);
    EXPECT_NEAR(PXMath_GetSmallestAngle(move->yaw, camera().GetYaw()), 0.0f, 1e-5f);

    // A larger one: changing, the yaw stays, then turns at 3pi/2 rad/s.
    const float start = move->yaw;
    SendYawDelta(1.0f);
    rig.Frames(1);
    EXPECT_EQ(move->state, 2);
    // The frame that sees the jump only switches the state; turning starts with the next, which is
    // why i counts from 1.
    EXPECT_EQ(move->yaw, start);
    const float step = 4.712389f * rig.frameTime;
    for (int i = 1; i <= 4; i++) {
        rig.Frames(1);
        EXPECT_NEAR(PXMath_GetSmallestAngle(start, move->yaw), step * (float)i, 1e-4f) << i;
    }
    // Held on, it lands on the camera yaw once within one step.
    int frames = 0;
    while (move->state == 2 && frames < 20) {
        rig.Frames(1);
        frames++;
    }
    EXPECT_EQ(move->state, 1);
    // Whole frames for a turn of 1.0, less the 4 already run. At 1/60 s, for example, step is
    // 0.0785 and 1.0 / step is 12.7, so 13 frames in all and 9 here.
    EXPECT_EQ(frames, (int)std::ceil(1.0f / step) - 4);
    EXPECT_NEAR(PXMath_GetSmallestAngle(move->yaw, camera().GetYaw()), 0.0f, 1e-5f);

    // With the stick idle a change settles at once.
    SendYawDelta(-1.5f);
    rig.Frames(1);
    ASSERT_EQ(move->state, 2);
    rig.input.leftStickX = 0.0f;
    rig.Frames(1);
    EXPECT_EQ(move->state, 1);
    EXPECT_NEAR(PXMath_GetSmallestAngle(move->yaw, camera().GetYaw()), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(camera().GetMoveYaw(), move->yaw + kPi);
}

// ---------------------------------------------------------------- shakes

struct ShakeFrame {
    std::vector<QEMessage*> messages; // sent before the frame
    QEVector3 offset;                 // the view offset after it
};

TEST_F(CameraTest, ShakesAndOneFrameOffsets) {
    static ShakeCameraMessage unit, two, up8, up8Signed;
    unit.Init({1.0f, 0.0f, 0.0f, 0.0f}, false);
    two.Init({0.0f, 0.0f, 2.0f, 0.0f}, false);
    // The true argument makes it positive only: of -4, 2, -1 just the 2 is shown, yet the hidden
    // frames still use up the shake.
    up8.Init({0.0f, 8.0f, 0.0f, 0.0f}, true);
    up8Signed.Init({0.0f, 8.0f, 0.0f, 0.0f}, false);
    static CameraViewOffsetMessage side;
    side.Init({5.0f, 0.0f, 0.0f, 0.0f});
    // Sent after the shake and before the same frame, it freezes the stored shake at full length;
    // when effects return, 2 goes on to -1 as if no frame had passed.
    static QESimpleMessage off = {{MSG_CAMERA_EFFECTS_DISABLE}, 0};
    static QESimpleMessage on = {{MSG_CAMERA_EFFECTS_ENABLE}, 0};

    const QEVector3 zero = {0.0f, 0.0f, 0.0f, 0.0f};
    const struct {
        const char* name;
        std::vector<ShakeFrame> frames;
    } kCases[] = {
        {"length 1 shows nothing", {{{&unit}, zero}, {{}, zero}}},
        {"length 2 shows one frame of length 1, opposite",
         {{{&two}, {0.0f, 0.0f, -1.0f, 0.0f}}, {{}, zero}, {{}, zero}}},
        {"positive only",
         {{{&up8}, zero}, {{}, {0.0f, 2.0f, 0.0f, 0.0f}}, {{}, zero}, {{}, zero}}},
        {"a one-frame offset wins its frame; the shake goes on",
         {{{&up8Signed}, {0.0f, -4.0f, 0.0f, 0.0f}},
          {{&side}, {5.0f, 0.0f, 0.0f, 0.0f}},
          {{}, {0.0f, -1.0f, 0.0f, 0.0f}},
          {{}, zero}}},
        {"disabled effects hold the shake until enabled",
         {{{&two, &off}, zero}, {{}, zero}, {{&on}, {0.0f, 0.0f, -1.0f, 0.0f}}, {{}, zero}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        camera().ResetCamera();
        int n = 0;
        for (const ShakeFrame& f : c.frames) {
            for (QEMessage* m : f.messages) {
                camera().Message(m);
            }
            rig.Frames(1);
            const QEVector3 v = camera().viewOffset;
            EXPECT_FLOAT_EQ(v.x, f.offset.x) << "frame " << n;
            EXPECT_FLOAT_EQ(v.y, f.offset.y) << "frame " << n;
            EXPECT_FLOAT_EQ(v.z, f.offset.z) << "frame " << n;
            n++;
        }
        EXPECT_EQ(camera().shake.Dot(), 0.0f);
    }
}

// ---------------------------------------------------------------- cut-scene state

TEST_F(CameraTest, CutSceneTakesTheStoredMatrixOrKeepsTheLast) {
    std::vector<std::string> warnings;
    // The hook is a plain function pointer, so the lambda cannot capture warnings and reaches it
    // through this static.
    static std::vector<std::string>* sWarnings;
    sWarnings = &warnings;
    PXCameraDebug::pLogHook = [](PXCameraDebug::LogKind kind, const char* text) {
        if (kind == PXCameraDebug::LOG_WARNING) {
            sWarnings->push_back(text);
        }
    };
    rig.Send(MSG_CAMERA_CUTSCENE_ENTER);
    rig.Frames(1);
    ASSERT_STREQ(camera().GetStateStack()->GetStateName(), "State_CutScene");
    // No matrix has been sent yet, so the state's first update warns once and keeps the camera
    // where it was.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "No update data set for the CutScene state. Using last camera points");

    Matrix shot;
    shot.SetIdentity();
    shot.SetRotationYaw(0.7f);
    *shot.Translation3() = {10.0f, 20.0f, 30.0f, 0.0f};
    PXT_Message_SetCamera set;
    set.Init(&shot, 1.0471976f, 30.0f, 200000.0f);
    camera().Message(&set);
    rig.Frames(1);
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(camera().cameraMatrix.m[i], shot.m[i]) << i;
    }
    // The matrix serves one update only. This frame has none, so it warns a second time and the
    // camera stays at the shot.
    rig.Frames(1);
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_EQ(camera().GetPosition().z, 30.0f);

    // A roll set during the cut-scene must not tilt the chase that follows.
    camera().roll = 0.3f;
    rig.Send(MSG_CAMERA_CUTSCENE_EXIT);
    rig.Frames(1);
    EXPECT_EQ(camera().roll, 0.0f);
    EXPECT_STREQ(camera().GetStateStack()->GetStateName(), "State_Chase");
    // The hook writes to the local warnings through sWarnings, so it is removed before that vector
    // goes.
    PXCameraDebug::pLogHook = nullptr;
}

// ---------------------------------------------------------------- state display

struct DrawnLine {
    std::string text;
    float x, y;
    u32 colour;
};
std::vector<DrawnLine> gDrawn;

void RecordText(const char* text, float x, float y, u32 colour) { gDrawn.push_back({text, x, y, colour}); }

TEST_F(CameraTest, StateDisplayDrawsEightLines) {
    const PXCameraDebug::DrawTextFn saved = PXCameraDebug::pDrawText;
    PXCameraDebug::pDrawText = RecordText;
    gDrawn.clear();

    PXCameraDebug::bDisplayState = false;
    camera().DrawCamera();
    EXPECT_TRUE(gDrawn.empty());

    rig.SetHero({120.0f, 10.0f, -40.0f, 0.0f}, 0.5f);
    rig.SendHero();
    camera().ResetCamera();
    rig.Frames(2);
    // Set after the last frame, so no update comes between these values and the drawing.
    camera().processBits = PXCAMPROC_SNAP_TO_SAFETY | PXCAMPROC_FALL;
    camera().contactTime = 0.25f;
    PXCameraDebug::bDisplayState = true;
    camera().DrawCamera();
    // Both globals go back before the checks, so an ASSERT that leaves the test early cannot carry
    // them into another.
    PXCameraDebug::bDisplayState = false;
    PXCameraDebug::pDrawText = saved;

    ASSERT_EQ(gDrawn.size(), 8u);
    std::string text;
    for (size_t i = 0; i < gDrawn.size(); i++) {
        EXPECT_EQ(gDrawn[i].x, 30.0f);
        EXPECT_EQ(gDrawn[i].y, 330.0f + 20.0f * (float)i);
        EXPECT_EQ(gDrawn[i].colour, 0x80ffffffu);
        text += gDrawn[i].text + "\n";
    }
    EXPECT_EQ(gDrawn[0].text, "State:      State_Chase");
    EXPECT_EQ(gDrawn[2].text, "Processes:   Snap2Safety Fall");
    Golden_ExpectText("camera_state_display.txt", text, "the state display");
}

} // namespace

// ---------------------------------------------------------------- debug module

TEST(CameraDebugModule, CameraDebugTurnsOnTheStateDisplay) {
    // The global command line keeps pointers into its buffer, which its
    // parse cuts up: static, and filled afresh on every run of the test.
    static char withSwitch[32];
    static char without[32];
    snprintf(withSwitch, sizeof withSwitch, "level=x cameraDebug");
    snprintf(without, sizeof without, "level=x");
    System_InitCommandLineArgs(withSwitch);
    PXCameraDebug::InitModule();
    EXPECT_TRUE(PXCameraDebug::bDisplayState);
    System_InitCommandLineArgs(without);
    PXCameraDebug::InitModule();
    EXPECT_FALSE(PXCameraDebug::bDisplayState);
    EXPECT_TRUE(PXCameraDebug::bEnableCollision);
    EXPECT_EQ(PXCameraDebug::fieldOfViewDegrees, 60.0f);
}

TEST(CameraDebugModule, TheListHoldsThirtyTwoCameras) {
    PXCameraDebug::InitModule();
    ASSERT_EQ(PXCameraDebug::GetCameraCount(), 0);
    // One more than the list takes. The vector has its full size at once, so no object moves
    // between its Init and Deinit.
    std::vector<PXCameraDebug> debugs(PXCameraDebug::MAX_CAMERAS + 1);
    for (PXCameraDebug& d : debugs) {
        d.Init(nullptr);
    }
    EXPECT_EQ(PXCameraDebug::GetCameraCount(), (int)PXCameraDebug::MAX_CAMERAS);
    // The one left out leaves nothing behind; the others each leave once.
    debugs.back().Deinit();
    EXPECT_EQ(PXCameraDebug::GetCameraCount(), (int)PXCameraDebug::MAX_CAMERAS);
    // The last object is ended a second time here, and the count must still reach 0 and not go
    // below.
    for (PXCameraDebug& d : debugs) {
        d.Deinit();
    }
    EXPECT_EQ(PXCameraDebug::GetCameraCount(), 0);
}

// ---------------------------------------------------------------- descriptor

TEST(CameraDescriptor, KeysFillTheDescriptorAndItsCollisionObject) {
    CompiledIni ini("collisionRadius 35\n"
                    "fieldOfView 1.2\n"
                    "maxStateMessagesStored 6\n"
                    "collisionMode dynamic\n"
                    "noCollideMaterialID 4\n"
                    "maxHeroJumpHeight 300\n"
                    "jumpTargetAdjustMaxOffset 10\n"
                    "wallSlideSpeed\n"
                    "maxCameraCollisionInfoItems 100000000\n"
                    "maxCameraStates -3\n"
                    "unknownKey 5\n");
    PXCameraDescriptor desc;
    desc.Init();
    desc.name = nullptr;
    std::vector<bool> consumed;
    for (QEIniLine* line = ini->GetFirstLine(); line && !line->IsEndMarker(); line = ini->GetNextLine(line)) {
        consumed.push_back(desc.LoadLine(line));
    }
    desc.LoadDone();
    // True means the key is known, not that its value was usable: wallSlideSpeed without a value
    // and the out-of-range capacities count, and only unknownKey is passed over.
    EXPECT_EQ(consumed, (std::vector<bool>{true, true, true, true, true, true, true, true, true, true, false}));
    EXPECT_FLOAT_EQ(desc.pColObjDescriptor->radius, 35.0f);
    EXPECT_FLOAT_EQ(desc.fieldOfView, 1.2f);
    EXPECT_EQ(desc.maxStateMessagesStored, 6);
    EXPECT_EQ(desc.collisionMode, QECOLLISION_MODE_DYNAMIC);
    EXPECT_EQ(desc.pColObjDescriptor->mode, QECOLLISION_MODE_DYNAMIC);
    EXPECT_EQ(desc.noCollideMaterialID, 4u);
    EXPECT_EQ(desc.pColObjDescriptor->ignoreFlags, 4);
    EXPECT_EQ(desc.wallSlideSpeed, 300.0f); // no value: kept
    // The file asks for 10, but with maxHeroJumpHeight at 300 the result is 300.
    EXPECT_EQ(desc.jumpTargetAdjustMaxOffset, 300.0f);
    // Capacities the camera allocates are bounded.
    EXPECT_EQ(desc.maxCameraCollisionInfoItems, 1024);
    EXPECT_EQ(desc.maxCameraStates, 0);
    EXPECT_EQ(desc.pDefaultDeltaStages, &defaultDeltaStage);
    desc.Deinit();
    EXPECT_EQ(desc.pColObjDescriptor, nullptr);
}
