// The gameplay camera's first-person view: entering with limits (1067) and
// leaving (1068), the wait for a centred stick, the stick's rim, the zoom's
// field of view and how it slows the turn, zoom on and off (1156, 1157),
// the full-circle yaw, the pitch short of vertical, a view set for a frame
// (1069), a world move (1143), the look at the lock-on target, the look
// setting of a new enter message, and the eye pushed out of a wall or, when
// the push goes too far, left where it was.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "GameCameraFixture.h"
#include "engine/core/math/QETrig.h"
#include "engine/render/View.h"
#include "game/camera/GameCamera2.h"
#include "game/flow/records/GameData.h"
#include "game/flow/messages/GameMessages.h"

namespace {

const float kDt = 1.0f / 60.0f;
const float kTurnSpeed = -2.0488648f; // the message's default
const float kEyeHeight = 100.0f;
const float kFifty = 0.8726646f; // 50 degrees
const float kPitchLimit = 0.5f * QE_PI - 0.024543693f;
const float kDegrees = 180.0f / QE_PI;

CameraData* Settings() { return GameData::GetInstance()->GetCameraData(); }

// 1067 looking along yaw and pitch from kEyeHeight, with the player's
// settings left out (the turn is the stored multipliers alone: yaw 1,
// pitch -1).
FirstPersonEnterMessage EnterMessage(float yaw = 0.0f, float pitch = 0.0f) {
    FirstPersonEnterMessage m;
    m.Init(yaw, pitch, kEyeHeight);
    m.bUseSettings = 0;
    return m;
}

// A started camera (chase, the hero at kHeroAt facing -Z) and a main view.
class FirstPersonView : public ::testing::Test {
protected:
    void SetUp() override {
        view.Init();
        savedView = gb.pView;
        gb.pView = &view;
        rig.Start();
        rig.SetHero(kHeroAt, 0.0f);
        rig.Frames();
    }
    void TearDown() override {
        rig.Deinit();
        gb.pView = savedView;
    }
    GameCamera2& cam() { return *rig.camera; }
    PXInput& pad() { return rig.pad; }
    const char* State() { return cam().GetStateStack()->GetStateName(); }
    // 1067, and the frame that enters and runs the view's first update.
    void Enter(FirstPersonEnterMessage m) {
        rig.Send(&m);
        rig.Frames();
    }
    // The turn of one frame with the main stick at (x, y).
    void TurnOnce(float x, float y, float* yawTurn, float* pitchTurn) {
        const float yaw = cam().GetYaw(), pitch = cam().GetPitch();
        pad().leftStickX = x;
        pad().leftStickY = y;
        rig.Frames();
        pad().leftStickX = pad().leftStickY = 0.0f;
        *yawTurn = Turn(yaw, cam().GetYaw());
        *pitchTurn = cam().GetPitch() - pitch;
    }
    QEVector3 Eye() const { return kHeroAt + QEVector(0.0f, kEyeHeight, 0.0f); }

    const QEVector3 kHeroAt = {300.0f, 20.0f, -200.0f, 0.0f};
    GameCameraRig rig;
    View view;
    View* savedView = nullptr;
};

// ------------------------------------------------------------ enter and leave

// The eye above the hero looks along the message's yaw and pitch, with the
// marker hidden; leaving puts the camera back where it last saw the hero
// from, with the default field of view and the marker, under the chase.
TEST_F(FirstPersonView, EnterPlacesTheEyeAndLeaveGivesTheChaseBack) {
    const QEVector3 lastSeenFrom = cam().GetLastVisiblePointPos();
    FirstPersonEnterMessage m = EnterMessage(1.0f, 0.2f);
    m.fieldOfView = kFifty;
    m.zoomLevel = 1.0f;
    Enter(m);
    ASSERT_STREQ(State(), "State_FirstPerson");
    EXPECT_EQ(cam().GetPosition().x, Eye().x);
    EXPECT_EQ(cam().GetPosition().y, Eye().y);
    EXPECT_EQ(cam().GetPosition().z, Eye().z);
    EXPECT_NEAR(cam().GetYaw(), 1.0f, 1e-4f);
    EXPECT_NEAR(cam().GetPitch(), 0.2f, 1e-4f);
    EXPECT_EQ(cam().lockOn.bUseLockOnTarget, 0);
    EXPECT_LT(cam().GetFieldOfView(), kFifty);
    EXPECT_EQ(view.fieldOfView, cam().GetFieldOfView()) << "the main view is given the zoomed projection";

    rig.Send(MSG_GC2_FIRST_PERSON_EXIT);
    rig.Frames();
    EXPECT_STREQ(State(), "State_Chase");
    EXPECT_EQ(cam().GetFirstPersonFOVZoomLevel(), 0.0f);
    EXPECT_NEAR(cam().GetFieldOfView(), cam().GetDefaultFieldOfView(), 1e-6f);
    EXPECT_NEAR(view.fieldOfView, cam().GetDefaultFieldOfView(), 1e-6f);
    EXPECT_EQ(cam().lockOn.bUseLockOnTarget, 1);
    // The chase takes its bearing from the place the exit gave back.
    const QEVector3 bearing = PXCamera::GetNormalisedXZVector(lastSeenFrom - cam().GetTarget());
    const QEVector3 now = PXCamera::GetNormalisedXZVector(cam().GetPosition() - cam().GetTarget());
    EXPECT_GT(bearing.Dot(now), 0.999f);
}

// With ranges the turn stops at the centre plus or minus each range, either
// way; without them it goes on.
TEST_F(FirstPersonView, TheRangesHoldTheTurnAroundTheCentres) {
    const struct {
        float stick;
        float yawEnd, pitchEnd; // the turn's sign: the yaw turns against the stick, the pitch with it
    } cases[] = {{1.0f, 1.0f - 0.4f, 0.1f + 0.3f}, {-1.0f, 1.0f + 0.4f, 0.1f - 0.3f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stick);
        rig.Send(MSG_GC2_FIRST_PERSON_EXIT);
        rig.Frames();
        FirstPersonEnterMessage m = EnterMessage(1.0f, 0.1f);
        m.yawRange = 0.4f;
        m.pitchRange = 0.3f;
        Enter(m);
        pad().leftStickX = pad().leftStickY = c.stick;
        rig.Frames(120);
        EXPECT_NEAR(cam().GetYaw(), c.yawEnd, 1e-4f);
        EXPECT_NEAR(cam().GetPitch(), c.pitchEnd, 1e-4f);
        pad().leftStickX = pad().leftStickY = 0.0f;
    }
}

// ------------------------------------------------------------ the stick

// Entered with the stick held, the view waits until it has been centred
// once; a message that does not wait turns at once.
TEST_F(FirstPersonView, AHeldStickCountsOnlyAfterItWasCentred) {
    for (bool bWait : {true, false}) {
        SCOPED_TRACE(bWait ? "waits" : "does not wait");
        rig.Send(MSG_GC2_FIRST_PERSON_EXIT);
        rig.Frames();
        pad().leftStickX = 0.6f;
        pad().leftStickY = bWait ? 0.0f : 0.3f;
        FirstPersonEnterMessage m = EnterMessage(2.0f, 0.0f);
        m.bWaitForCentredStick = bWait ? 1 : 0;
        Enter(m);
        rig.Frames(10);
        if (bWait) {
            EXPECT_NEAR(cam().GetYaw(), 2.0f, 1e-5f) << "held through the enter";
            EXPECT_NEAR(cam().GetPitch(), 0.0f, 1e-5f);
            pad().leftStickX = 0.0f;
            rig.Frames();
            float yawTurn = 0.0f, pitchTurn = 0.0f;
            TurnOnce(0.6f, 0.0f, &yawTurn, &pitchTurn);
            EXPECT_NEAR(yawTurn, kDt * kTurnSpeed * 0.6f, 1e-5f) << "once centred, the stick turns the view";
        } else {
            EXPECT_NEAR(Turn(2.0f, cam().GetYaw()), 11.0f * kDt * kTurnSpeed * 0.6f, 1e-4f);
            EXPECT_NEAR(cam().GetPitch(), 11.0f * kDt * -kTurnSpeed * 0.3f, 1e-4f);
        }
        pad().leftStickX = pad().leftStickY = 0.0f;
    }
}

// One frame's turn is turn speed x dt x the stick value x the multiplier,
// a value beyond 0.99 counting 1.5 times; the settings multiply by the
// player's rotate speed; a switched-off axis does not turn.
TEST_F(FirstPersonView, OneFramesTurnFollowsTheStick) {
    const struct {
        float x, y;
        bool bSettings;
        int axisOff; // the control-axis id that switches an axis off, or 0
        float yawValue, pitchValue;
    } cases[] = {
        {0.5f, 0.0f, false, 0, 0.5f, 0.0f},
        {0.99f, -0.99f, false, 0, 0.99f, -0.99f},
        {1.0f, 1.0f, false, 0, 1.5f, 1.5f},
        {-0.995f, 0.995f, false, 0, -1.4925f, 1.4925f},
        {0.8f, -0.4f, true, 0, 0.8f * 0.5f, -0.4f * 0.5f},
        {1.0f, 1.0f, false, MSG_GC2_CONTROL_AXIS_X_OFF, 0.0f, 1.5f},
        {1.0f, 1.0f, false, MSG_GC2_CONTROL_AXIS_Y_OFF, 1.5f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y << (c.bSettings ? " with settings" : ""));
        rig.Send(MSG_GC2_FIRST_PERSON_EXIT);
        rig.Send(MSG_GC2_CONTROL_AXIS_X_ON);
        rig.Send(MSG_GC2_CONTROL_AXIS_Y_ON);
        if (c.axisOff) {
            rig.Send(c.axisOff);
        }
        rig.Frames();
        FirstPersonEnterMessage m = EnterMessage(3.0f, 0.0f);
        m.bUseSettings = c.bSettings ? 1 : 0;
        Enter(m);
        float yawTurn = 0.0f, pitchTurn = 0.0f;
        TurnOnce(c.x, c.y, &yawTurn, &pitchTurn);
        EXPECT_NEAR(yawTurn, kDt * kTurnSpeed * c.yawValue, 1e-5f);
        EXPECT_NEAR(pitchTurn, -kDt * kTurnSpeed * c.pitchValue, 1e-5f) << "the stored pitch multiplier is -1";
    }
}

// A released stick lets the turn run down and stop, whichever way it went:
// the view comes to rest and then stays. Frames without time turn nothing.
TEST_F(FirstPersonView, AReleasedTurnRunsDownAndStops) {
    for (float stick : {1.0f, -1.0f}) {
        SCOPED_TRACE(stick);
        rig.Send(MSG_GC2_FIRST_PERSON_EXIT);
        rig.Frames();
        Enter(EnterMessage(1.0f, 0.0f));
        float yawTurn = 0.0f, pitchTurn = 0.0f;
        TurnOnce(stick, stick, &yawTurn, &pitchTurn);
        TurnOnce(0.0f, 0.0f, &yawTurn, &pitchTurn);
        EXPECT_NE(yawTurn, 0.0f) << "the turn coasts";
        EXPECT_LT(std::fabs(yawTurn), std::fabs(kDt * kTurnSpeed * 1.5f));
        // Frames without time hold the view; the coast goes on after them.
        rig.frameTime = 0.0f;
        const float heldYaw = cam().GetYaw(), heldPitch = cam().GetPitch();
        rig.Frames(3);
        EXPECT_NEAR(Turn(heldYaw, cam().GetYaw()), 0.0f, 1e-5f);
        EXPECT_NEAR(cam().GetPitch(), heldPitch, 1e-5f);
        rig.frameTime = kDt;
        TurnOnce(0.0f, 0.0f, &yawTurn, &pitchTurn);
        EXPECT_NE(yawTurn, 0.0f);
        rig.Frames(120);
        EXPECT_EQ(cam().firstPerson.yawSpeed, 0.0f);
        EXPECT_EQ(cam().firstPerson.pitchSpeed, 0.0f);
        const float yaw = cam().GetYaw();
        rig.Frames(60);
        EXPECT_NEAR(Turn(yaw, cam().GetYaw()), 0.0f, 1e-6f);
    }
}

// Without a yaw range a held stick turns the view round and round.
TEST_F(FirstPersonView, WithoutAYawRangeTheViewTurnsFullCircle) {
    Enter(EnterMessage(0.5f, 0.0f));
    pad().leftStickX = 1.0f;
    const float perFrame = kDt * kTurnSpeed * 1.5f;
    float total = 0.0f;
    float yaw = cam().GetYaw();
    for (int i = 0; i < 150; i++) {
        rig.Frames();
        const float turn = Turn(yaw, cam().GetYaw());
        ASSERT_NEAR(turn, perFrame, 1e-4f) << "frame " << i;
        total += turn;
        yaw = cam().GetYaw();
    }
    EXPECT_LT(total, -QE_TWO_PI);
}

// Held up or down the view stops 1.40625 degrees short of vertical with
// its bearing kept; so does a centre given past the vertical, which a
// range would otherwise hold beyond it.
TEST_F(FirstPersonView, ThePitchStopsShortOfVertical) {
    const struct {
        float stick, centre, range, end;
    } cases[] = {{1.0f, 0.0f, 0.0f, kPitchLimit}, {-1.0f, 0.0f, 0.0f, -kPitchLimit}, {0.0f, 1.9f, 0.2f, kPitchLimit}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.stick << " from " << c.centre);
        rig.Send(MSG_GC2_FIRST_PERSON_EXIT);
        rig.Frames();
        FirstPersonEnterMessage m = EnterMessage(2.0f, c.centre);
        m.pitchRange = c.range;
        Enter(m);
        pad().leftStickY = c.stick;
        rig.Frames(90);
        const float yaw = cam().GetYaw();
        rig.Frames();
        EXPECT_NEAR(cam().GetPitch(), c.end, 1e-3f);
        EXPECT_NEAR(Turn(yaw, cam().GetYaw()), 0.0f, 1e-4f) << "the view keeps its bearing";
        if (c.centre == 0.0f) {
            EXPECT_NEAR(cam().GetYaw(), 2.0f, 1e-3f);
        }
        pad().leftStickY = 0.0f;
    }
}

// ------------------------------------------------------------ zoom

// Each zoom level halves the tangent of the half-angle: level 1 of 50
// degrees is about 26.2 degrees, and the turn slows by the narrowing but
// never below a fifth of its speed.
TEST_F(FirstPersonView, TheZoomNarrowsTheViewAndSlowsTheTurn) {
    EXPECT_NEAR(GameCamera2::GetFOVFromZoomLevel(1.0f, kFifty) * kDegrees, 26.2f, 0.06f);
    const struct {
        float zoom, fov, scale;
    } cases[] = {
        {0.0f, kFifty, 1.0f},
        {1.0f, 2.0f * atanf(tanf(0.5f * kFifty) / 2.0f), 2.0f * atanf(tanf(0.5f * kFifty) / 2.0f) / kFifty},
        {2.0f, 2.0f * atanf(tanf(0.5f * kFifty) / 4.0f), 2.0f * atanf(tanf(0.5f * kFifty) / 4.0f) / kFifty},
        {2.75f, 2.0f * atanf(tanf(0.5f * kFifty) * exp2f(-2.75f)), 0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        rig.Send(MSG_GC2_FIRST_PERSON_EXIT);
        rig.Frames();
        FirstPersonEnterMessage m = EnterMessage(1.0f, 0.0f);
        m.fieldOfView = kFifty;
        m.zoomLevel = c.zoom;
        Enter(m);
        EXPECT_NEAR(cam().GetFieldOfView(), c.fov, 1e-6f);
        EXPECT_EQ(cam().GetFirstPersonFOVZoomLevel(), c.zoom);
        float yawTurn = 0.0f, pitchTurn = 0.0f;
        TurnOnce(0.5f, 0.5f, &yawTurn, &pitchTurn);
        EXPECT_NEAR(yawTurn, c.scale * kDt * kTurnSpeed * 0.5f, 1e-5f);
        EXPECT_NEAR(pitchTurn, -c.scale * kDt * kTurnSpeed * 0.5f, 1e-5f);
    }
}

// The second stick zooms only after 1156, at the zoom speed, between 0 and
// the limit; 1157 takes the zoom back at once and stops it.
TEST_F(FirstPersonView, ZoomOnAndOff) {
    FirstPersonEnterMessage m = EnterMessage();
    m.fieldOfView = kFifty;
    m.zoomLimit = 2.0f;
    m.zoomSpeed = 3.0f;
    Enter(m);
    pad().rightStickY = 1.0f;
    rig.Frames(10);
    EXPECT_EQ(cam().GetFirstPersonFOVZoomLevel(), 0.0f) << "not before 1156";
    EXPECT_NEAR(cam().GetFieldOfView(), kFifty, 1e-6f);

    rig.Send(MSG_GC2_FIRST_PERSON_ZOOM_ON);
    rig.Frames(5);
    EXPECT_NEAR(cam().GetFirstPersonFOVZoomLevel(), 5.0f * 3.0f * kDt, 1e-5f);
    EXPECT_NEAR(cam().GetFieldOfView(), GameCamera2::GetFOVFromZoomLevel(5.0f * 3.0f * kDt, kFifty), 1e-6f);
    rig.Frames(60);
    EXPECT_EQ(cam().GetFirstPersonFOVZoomLevel(), 2.0f) << "held at the limit";
    pad().rightStickY = -1.0f;
    rig.Frames(60);
    EXPECT_EQ(cam().GetFirstPersonFOVZoomLevel(), 0.0f) << "and at 0";

    pad().rightStickY = 1.0f;
    rig.Frames(20);
    ASSERT_GT(cam().GetFirstPersonFOVZoomLevel(), 0.5f);
    rig.Send(MSG_GC2_FIRST_PERSON_ZOOM_OFF);
    EXPECT_EQ(cam().GetFirstPersonFOVZoomLevel(), 0.0f);
    EXPECT_NEAR(cam().GetFieldOfView(), kFifty, 1e-6f);
    EXPECT_NEAR(view.fieldOfView, kFifty, 1e-6f);
    rig.Frames(10);
    EXPECT_EQ(cam().GetFirstPersonFOVZoomLevel(), 0.0f);
    pad().rightStickY = 0.0f;
}

// 1157 outside first person gives back the camera's own field of view,
// the one 1175 set after the view was left.
TEST_F(FirstPersonView, ZoomOffOutsideTheViewKeepsTheCamerasFieldOfView) {
    FirstPersonEnterMessage m = EnterMessage();
    m.fieldOfView = kFifty;
    Enter(m);
    rig.Send(MSG_GC2_FIRST_PERSON_EXIT);
    rig.Frames();
    CameraFieldOfViewMessage fov;
    fov.Init(1.2f);
    rig.Send(&fov);
    rig.Send(MSG_GC2_FIRST_PERSON_ZOOM_OFF);
    EXPECT_NEAR(cam().GetFieldOfView(), 1.2f, 1e-6f);
}

// ------------------------------------------------------------ messages

// 1069 sets the view for its frame and stops the turn under way.
TEST_F(FirstPersonView, SetPitchYawAimsTheViewForItsFrame) {
    Enter(EnterMessage(1.0f, 0.0f));
    float yawTurn = 0.0f, pitchTurn = 0.0f;
    TurnOnce(1.0f, 1.0f, &yawTurn, &pitchTurn);
    FirstPersonSetPitchYawMessage set;
    set.Init(QEVector(-0.3f, 4.0f, 0.0f));
    rig.Send(&set);
    rig.Frames();
    EXPECT_NEAR(cam().GetPitch(), -0.3f, 1e-4f);
    EXPECT_NEAR(cam().GetYaw(), 4.0f, 1e-4f);
    rig.Frames(5);
    EXPECT_NEAR(cam().GetYaw(), 4.0f, 1e-4f) << "nothing left of the turn";
    EXPECT_NEAR(cam().GetPitch(), -0.3f, 1e-4f);
}

// When the world moves under the view (1143) the eye moves with it and
// keeps looking the same way.
TEST_F(FirstPersonView, AWorldMoveKeepsTheViewsDirection) {
    Enter(EnterMessage(2.5f, 0.4f));
    const QEVector3 before = cam().GetPosition();
    TeleportCameraByOffsetMessage move = {};
    move.id = MSG_GC2_TELEPORT_BY_OFFSET;
    move.offset = QEVector(1000.0f, 0.0f, -500.0f);
    rig.Send(&move);
    EXPECT_EQ(move.bHandled, 1);
    EXPECT_NEAR(cam().GetPosition().x, before.x + 1000.0f, 1e-3f);
    EXPECT_NEAR(cam().GetPosition().z, before.z - 500.0f, 1e-3f);
    EXPECT_NEAR(cam().GetYaw(), 2.5f, 1e-4f);
    EXPECT_NEAR(cam().GetPitch(), 0.4f, 1e-4f);
}

// Asked to look at the lock-on target, the view starts on it and, while
// the stick rests, eases after it when it moves; the stick turns the view
// its own way.
TEST_F(FirstPersonView, TheViewFollowsTheLockOnTargetWhileTheStickRests) {
    LockOnCandidate target(Eye() + V(300, 0, 0));
    LockOnPropSetOnLockOnListMessage offer;
    offer.Init(&target, true);
    rig.Send(&offer);
    rig.Send(MSG_GC2_LOCK_ON_ENTER);
    rig.Frames();
    ASSERT_EQ(cam().GetCurrentLockOnProp(), &target);

    FirstPersonEnterMessage m = EnterMessage(0.0f, 0.0f);
    m.bLookAtLockOnTarget = 1;
    Enter(m);
    EXPECT_NEAR(cam().GetYaw(), 0.5f * QE_PI, 1e-4f) << "the centre is the target's, not the message's";
    EXPECT_NEAR(cam().GetPitch(), 0.0f, 1e-4f);

    target.At(Eye() + V(0, -300, -300));
    rig.Frames();
    const float firstStep = Turn(0.5f * QE_PI, cam().GetYaw());
    EXPECT_LT(firstStep, -0.01f);
    EXPECT_GT(firstStep, -0.2f) << "eased, not snapped";
    rig.Frames(180);
    EXPECT_NEAR(Turn(0.0f, cam().GetYaw()), 0.0f, 1e-3f);
    EXPECT_NEAR(cam().GetPitch(), 0.25f * QE_PI, 1e-3f);

    float yawTurn = 0.0f, pitchTurn = 0.0f;
    TurnOnce(1.0f, 0.0f, &yawTurn, &pitchTurn);
    EXPECT_NEAR(yawTurn, kDt * kTurnSpeed * 1.5f, 1e-5f);
}

// The player's look setting chooses the new view's yaw: the hero's, the
// camera's, or none.
TEST_F(FirstPersonView, TheLookSettingChoosesTheStartingYaw) {
    Matrix heroMatrix;
    heroMatrix.SetIdentity();
    heroMatrix.SetRotationYaw(0.7f);
    QEProp hero{};
    hero.pLocalToWorld = &heroMatrix;
    const struct {
        int setting;
        float yaw;
    } cases[] = {{CameraData::LOOK_HERO, 0.7f}, {CameraData::LOOK_CAMERA, cam().GetYaw()}, {2, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        Settings()->SetFirstPersonLookDir((CameraData::LookDir)c.setting);
        FirstPersonEnterMessage m;
        m.turnSpeed = 0.0f;
        GameCamera2::FirstPersonInitEnterMessage(&m, &hero, &cam(), 55.0f);
        EXPECT_NEAR(m.yaw, c.yaw, 1e-5f);
        EXPECT_EQ(m.pitch, 0.0f) << "the chase camera is on its ideal spline";
        EXPECT_EQ(m.eyeHeight, 55.0f);
        EXPECT_EQ(m.turnSpeed, kTurnSpeed) << "the rest as cleared";
    }
}

// ------------------------------------------------------------ the eye in a world

// The prop under a stuck eye, asked whether the eye may go.
class EyeHolder : public QEProp {
public:
    void Message(QEMessage* msg) override {
        if (msg->id == MSG_EYE_TEST) {
            asked++;
            static_cast<TestFlagMsg*>(msg)->bFlag = bAnswer ? 1 : 0;
        }
    }
    int asked = 0;
    bool bAnswer = false;
};

// A floor, and a wall at x = 600 facing -X; the camera's radius is 50.
class FirstPersonEye : public GameCameraWorldTest {
protected:
    void Build() {
        std::vector<SoupTri> tris;
        Quad(&tris, V(-3000, 0, -3000), V(3000, 0, -3000), V(3000, 0, 3000), V(-3000, 0, 3000), V(0, 1, 0));
        Quad(&tris, V(600, 0, -500), V(600, 0, 500), V(600, 2000, 500), V(600, 2000, -500), V(-1, 0, 0));
        BuildWorld(tris);
        rig.Start();
    }
    // A ball of a prop of its own, for the camera's queries too.
    void AddBall(const QEVector3& at, float radius) {
        ballPos = at;
        ballInfo.prop = &holder;
        ASSERT_NE(pManager->AddSphere(&ballPos, radius, 0.0f, QEVector(1, 1, 1, 1), QECOLLISION_MODE_STATIC, &ballInfo,
                                      0),
                  nullptr);
    }
    void Enter(const QEVector3& heroAt, bool bPushOut) {
        rig.SetHero(heroAt, 0.0f);
        FirstPersonEnterMessage m = EnterMessage();
        m.bPushEyeOut = bPushOut ? 1 : 0;
        rig.Send(&m);
        rig.Frames();
    }

    QEVector3 ballPos = {};
    QECollisionInfo ballInfo;
    EyeHolder holder{};
};

// An eye 30 from the wall is pushed out to the camera's radius from it;
// without the push-out it stays in the wall's reach.
TEST_F(FirstPersonEye, AnEyeNearAWallIsPushedOut) {
    Build();
    for (bool bPush : {true, false}) {
        SCOPED_TRACE(bPush ? "pushed out" : "not pushed");
        Enter(V(570, 0, 0), bPush);
        rig.Frames(3);
        const QEVector3 eye = cam().GetPosition();
        EXPECT_NEAR(eye.x, bPush ? 550.0f : 570.0f, 0.2f);
        EXPECT_NEAR(eye.y, kEyeHeight, 0.2f);
        EXPECT_NEAR(eye.z, 0.0f, 0.2f);
        EXPECT_EQ(cam().IsPointSafe(eye, nullptr), bPush);
        EXPECT_EQ(LogCount("Dodgy pos returned by PXCollisionObject::CalcPushOutPos"), 0);
        rig.Send(MSG_GC2_FIRST_PERSON_EXIT);
        rig.Frames();
    }
}

// An eye deep in a big ball would be pushed 100 or more: it stays where it
// was, and the ball's prop is asked every frame whether the eye may go.
// Once it says yes, the eye is placed again: pushed a short way, it is used.
TEST_F(FirstPersonEye, AnEyePushedTooFarStaysUntilThePropUnderItLetsGo) {
    Build();
    const QEVector3 hero = V(0, 0, 0);
    const QEVector3 eye = hero + V(0, kEyeHeight, 0);
    AddBall(eye + V(0, 0, -20), 300.0f);
    Enter(hero, true);
    EXPECT_EQ(LogCount("Dodgy pos returned by PXCollisionObject::CalcPushOutPos"), 1);
    EXPECT_EQ(holder.asked, 1) << "asked in the enter frame's update";
    rig.Frames(4);
    EXPECT_EQ(holder.asked, 5);
    EXPECT_EQ(cam().GetPosition().x, eye.x);
    EXPECT_EQ(cam().GetPosition().y, eye.y);
    EXPECT_EQ(cam().GetPosition().z, eye.z);

    // The hero steps back until the ball overlaps the eye's sphere by 20:
    // a short push.
    rig.MoveHero(V(0, 0, 310));
    holder.bAnswer = true;
    rig.Frames();
    EXPECT_EQ(holder.asked, 6);
    EXPECT_NEAR(cam().GetPosition().z, 330.0f, 0.5f);
    EXPECT_NEAR(cam().GetPosition().x, eye.x, 0.5f);
    EXPECT_NEAR(cam().GetPosition().y, eye.y, 0.5f);
    rig.Frames(3);
    EXPECT_EQ(holder.asked, 6) << "a placed eye asks no more";
    EXPECT_EQ(LogCount("Dodgy pos returned by PXCollisionObject::CalcPushOutPos"), 1);
}

} // namespace
