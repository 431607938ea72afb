// The gameplay camera's main states: the table and the ids that push and
// pop its rows, close combat with and without a target, the static
// position (pushed out of a wall, and what its exit leaves behind), the
// cutscene's choice of where play resumes, the cart view's spring, the
// credits matrix, the hero fade and the lock-on marker made at load.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameCameraFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/SceneFixture.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/PXMath.h"
#include "game/camera/GameCamera2.h"
#include "game/camera/LockOnTarget.h"

namespace {

// The step the vector spring test feeds to Tools_SmoothCD, one sixtieth of a second.
const float kDt = 1.0f / 60.0f;

// Compares squares, so no root is needed. The tolerance is a radius around b over all three axes
// together, not a limit per axis, and a NaN in either point makes the result false.
bool Near(const QEVector3& a, const QEVector3& b, float tolerance) {
    return (a - b).MagSquared() <= tolerance * tolerance;
}
bool Finite(const QEVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
float XZDistance(const QEVector3& a, const QEVector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The alphas the hero prop is sent.
class AlphaProp : public QEProp {
public:
    // Appends each alpha in the order it arrives and ignores other messages, so a test can check
    // how many were sent as well as their values.
    void Message(QEMessage* msg) override {
        if (msg->id == MSG_SET_ALPHA) {
            alphas.push_back(((const SetAlphaMessage*)msg)->value);
        }
    }
    std::vector<float> alphas;
};

// A started gameplay camera (chase, hero at the origin facing -Z) and the
// messages the states read.
class MainStates : public ::testing::Test {
protected:
    void SetUp() override { rig.Start(); }

    GameCamera2& cam() { return *rig.camera; }
    const char* State() { return cam().GetStateStack()->GetStateName(); }
    void StaticEnter(const QEVector3& at) {
        StaticCameraPosEnterMessage m;
        m.Init(at);
        rig.Send(&m);
    }
    void StaticExit(bool glideBack) {
        StaticCameraPosExitMessage m;
        m.Init(glideBack);
        rig.Send(&m);
    }
    // The id of a row, as the message class its storage row reads.
    void SendStateId(int id) {
        // These two ids carry data, a position and a flag, so a bare id would not do. The other
        // rows of the table are switched with the id alone.
        if (id == MSG_GC2_STATIC_POS_ENTER) {
            StaticEnter(QEVector(0.0f, 200.0f, 600.0f));
        } else if (id == MSG_GC2_STATIC_POS_EXIT) {
            StaticExit(true);
        } else {
            rig.Send(id);
        }
    }
    void Shot(const Matrix* m) {
        PXT_Message_SetCamera set;
        set.Init(m, 1.0471976f, 30.0f, 200000.0f);
        rig.Send(&set);
    }

    GameCameraRig rig;
};

// ------------------------------------------------------------ the table

struct Row {
    const char* name;
    u32 stackFlags;
    u32 userFlags;
    // A popId of -1 marks a row that has no pop message; here that is the chase, which stays at
    // the bottom of the stack.
    int pushId, popId;
    // Whether the row has each function at all. Which function it is gets compared separately, and
    // just for the rows that use PXCamera's own.
    bool bEnter, bExit, bUpdate;
};
// The order is the order of the state ids: both table tests use the index as the id, so a row
// moved or left out here shifts the expectations of those after it.
const Row kRows[GC2STATE_COUNT] = {
    {"State_Chase", 14, 0x7eef, 1025, -1, false, false, true},
    {"State_CloseCombat", 0, 0x3acf, 1056, 1057, true, true, true},
    {"State_StaticPos", 1, 0x004f, 1058, 1059, true, true, true},
    {"State_FirstPerson", 0, 0xa001, 1067, 1068, true, true, true},
    {"State_FirstPersonCart", 16, 0x0001, 1070, 1071, true, false, true},
    {"State_CutScene", 16, 0, 1026, 1027, true, true, true},
    {"State_Credits", 0, 0, 1072, 1074, false, false, true},
    {"State_DebugCamera", 17, 0x0011, 1028, 1029, true, true, true},
    {"State_VideoCamera", 12, 0x0001, 1030, 1031, true, true, true},
};

TEST(MainStateTable, NineRowsWithTheirIdsFlagsAndMessages) {
    int rows = 0;
    const PXCameraStateDescriptor* t = GameCamera2::GetMainStateTable(&rows);
    // Stops the test on a mismatch, because the loop below indexes both tables with the same i.
    ASSERT_EQ(rows, GC2STATE_COUNT);
    for (int i = 0; i < rows; i++) {
        const Row& r = kRows[i];
        EXPECT_STREQ(t[i].name, r.name);
        EXPECT_EQ(t[i].id, i) << r.name;
        EXPECT_EQ(t[i].stackFlags, r.stackFlags) << r.name;
        EXPECT_EQ(t[i].userFlags, r.userFlags) << r.name;
        EXPECT_EQ(t[i].enterMessageId, r.pushId) << r.name;
        EXPECT_EQ(t[i].exitMessageId, r.popId) << r.name;
        EXPECT_EQ(t[i].enter != nullptr, r.bEnter) << r.name;
        EXPECT_EQ(t[i].exit != nullptr, r.bExit) << r.name;
        EXPECT_EQ(t[i].update != nullptr, r.bUpdate) << r.name;
    }
    EXPECT_TRUE(t[0].update == &PXCamera::ChaseUpdate);
    EXPECT_TRUE(t[7].enter == &PXCamera::DebugCameraEnter && t[7].update == &PXCamera::DebugCameraUpdate);
    EXPECT_TRUE(t[8].enter == &PXCamera::VideoCameraEnter && t[8].update == &PXCamera::VideoCameraUpdate);
}

// Starts at 1 because the chase is already running and has no pop id. Each pass ends back in the
// chase, which is what the next push relies on.
TEST_F(MainStates, EachRowIsPushedAndPoppedByItsIds) {
    for (int i = 1; i < GC2STATE_COUNT; i++) {
        const Row& r = kRows[i];
        SendStateId(r.pushId);
        // A push or pop is acted on in the camera's update, so a frame has to run between sending
        // the id and looking at the stack.
        rig.Frames();
        EXPECT_STREQ(State(), r.name);
        EXPECT_EQ(cam().activeUserFlags, r.userFlags) << r.name;
        // Two elements are the chase and the state over it. A larger count would mean that an
        // earlier pass left its state behind.
        EXPECT_EQ(cam().GetStateStack()->GetActiveElements(), 2) << r.name << " over the chase";
        SendStateId(r.popId);
        rig.Frames();
        EXPECT_STREQ(State(), "State_Chase") << "after " << r.name;
        EXPECT_EQ(cam().activeUserFlags, 0x7eefu) << "the chase is entered again after " << r.name;
    }
}

TEST_F(MainStates, TheDebugCameraFirstClearsTheStackToTheChase) {
    rig.Send(MSG_GC2_CLOSE_COMBAT_ENTER);
    rig.Frames();
    ASSERT_STREQ(State(), "State_CloseCombat");
    // Close combat sets this flag to 0 and its exit sets it back to 1. Without the check here, the
    // 1 expected later would not prove that the exit ran.
    ASSERT_EQ(cam().lockOn.bUseLockOnTarget, 0);
    rig.Send(MSG_CAMERA_DEBUG_ENTER);
    rig.Frames();
    EXPECT_STREQ(State(), "State_DebugCamera");
    // Had the debug camera just been pushed on top, there would be three: chase, close combat and
    // debug camera.
    EXPECT_EQ(cam().GetStateStack()->GetActiveElements(), 2) << "close combat was taken off, not covered";
    EXPECT_EQ(cam().lockOn.bUseLockOnTarget, 1) << "and left through its exit";
    EXPECT_TRUE(cam().GetDelta()->IsReturningFromCustomDelta());
    rig.Send(MSG_GC2_DEBUG_CAMERA_EXIT);
    rig.Frames();
    EXPECT_STREQ(State(), "State_Chase");
}

// ------------------------------------------------------------ close combat

TEST_F(MainStates, CloseCombatWithoutATargetChasesAtTheCloseDistance) {
    // Taken before close combat changes the delta, so the end of the test can tell whether the
    // glide came all the way back.
    const float chaseZ = cam().GetDelta()->GetCurrentZDelta();
    rig.Send(MSG_GC2_CLOSE_COMBAT_ENTER);
    rig.Frames();
    ASSERT_STREQ(State(), "State_CloseCombat");
    PXCameraDelta* delta = cam().GetDelta();
    EXPECT_NEAR(delta->GetCurrentZDelta(), 270.0f, 1.0f);
    EXPECT_NEAR(delta->GetCurrentYDelta(), 50.0f, 1.0f);
    EXPECT_NEAR(delta->GetCurrentTargetOffset().y, 50.0f, 1e-3f);
    EXPECT_EQ(cam().lockOn.bUseLockOnTarget, 0) << "no marker in close combat";
    // Behind the hero (facing -Z) at that distance, as the chase puts it.
    EXPECT_TRUE(Near(cam().GetTarget(), QEVector(0.0f, 50.0f, 0.0f), 1e-3f));
    // The height adds up from two parts: the target is 50 above the hero and the camera 50 above
    // the target, which gives 100. The 270 is purely horizontal.
    EXPECT_TRUE(Near(cam().GetPosition(), QEVector(0.0f, 100.0f, 270.0f), 1.5f));
    // The hero walks off sideways: followed at that distance (the floor may
    // tilt it, keeping its length).
    const float length = std::hypot(270.0f, 50.0f);
    // Thirty frames of 4 units put the hero at x = 120, the value expected of the target below.
    for (int i = 0; i < 30; i++) {
        rig.MoveHero(QEVector(4.0f, 0.0f, 0.0f));
        rig.Frames();
    }
    // The drag is taken out of the Z delta before the length is measured, since the camera lags
    // while the hero walks. What remains should be sqrt(270² + 50²), about 274.6, however the
    // floor has tilted it.
    EXPECT_NEAR(std::hypot(delta->GetCurrentZDelta() - delta->GetZDrag(), delta->GetCurrentYDelta()), length, 1.5f);
    EXPECT_NEAR(cam().GetTarget().x, 120.0f, 1e-3f);
    EXPECT_NEAR(delta->GetCurrentTargetOffset().y, 50.0f, 1e-3f);

    rig.Send(MSG_GC2_CLOSE_COMBAT_EXIT);
    rig.Frames();
    EXPECT_STREQ(State(), "State_Chase");
    EXPECT_EQ(cam().lockOn.bUseLockOnTarget, 1) << "the marker is back";
    EXPECT_TRUE(delta->IsReturningFromCustomDelta()) << "a glide, not a jump";
    // One frame after the exit the distance must still be close to 270; a jump straight back to
    // the chase distance would show here.
    EXPECT_LT(delta->GetCurrentZDelta(), 275.0f);
    // Ten seconds, long enough for the glide to finish and for the custom delta to switch itself
    // off.
    rig.Frames(600);
    EXPECT_FALSE(delta->IsCustomDeltaActive());
    EXPECT_NEAR(delta->GetCurrentZDelta(), chaseZ, 1.0f);
}

class CloseCombatTarget : public MainStates {
protected:
    void SetUp() override {
        MainStates::SetUp();
        rig.Send(MSG_GC2_CLOSE_COMBAT_ENTER);
        rig.Frames();
    }
    // Writes the lock-on's fields directly, so no search for a target takes part. The position
    // comes from targetPos alone; the enemy prop is never placed anywhere.
    void Target(const QEVector3& at) {
        cam().lockOn.pCurrent = &enemy;
        cam().lockOn.targetPos = at;
    }
    // The camera's horizontal view as an angle from the hero's line to the
    // enemy (radians, in the sense of PXMath_GetYaw).
    float ViewOffLine(const QEVector3& at) {
        const float view = PXMath_GetYaw(cam().GetXZDir());
        const float line = PXMath_GetYaw(at - rig.hero.GetPos());
        // The result is signed and the argument order sets the sign. The tests expect -0.5235988,
        // thirty degrees to one particular side, so swapping the two would break them.
        return PXMath_GetSmallestAngle(line, view);
    }

    QEProp enemy{};
};

TEST_F(CloseCombatTarget, TheTargetIsDrawnTowardTheEnemyByDistance) {
    // H, the hero's target, is (0, 50, 0): share of the way to the enemy.
    const struct {
        // The share is 0.3 up to a distance of 300, falls evenly to 0.1 at 600 and stays there. At
        // 450, halfway, it is 0.2, so the target moves 450 * 0.2 = 90 units toward the enemy.
        float distance, share;
    } cases[] = {{150, 0.3f}, {300, 0.3f}, {450, 0.2f}, {525, 0.15f}, {600, 0.1f}, {1200, 0.1f}};
    for (const auto& c : cases) {
        Target(QEVector(0.0f, 50.0f, -c.distance));
        // A single frame is enough: the target takes its new place at once, unlike the view angle,
        // which may ease.
        rig.Frames();
        EXPECT_NEAR(cam().GetTarget().z, -c.distance * c.share, 1e-2f) << c.distance;
        EXPECT_NEAR(cam().GetTarget().y, 50.0f, 1e-3f) << c.distance;
        // Close combat's distance is kept from the shifted target, not from the hero, so the
        // camera moves along with the target.
        EXPECT_NEAR(XZDistance(cam().GetPosition(), cam().GetTarget()), 270.0f, 1.5f) << c.distance;
        EXPECT_NEAR(cam().GetPosition().y - cam().GetTarget().y, 50.0f, 1.0f) << c.distance;
    }
}

TEST_F(CloseCombatTarget, FacingTheEnemyTheViewEasesToThirtyDegreesOffTheLine) {
    // The camera looks along -Z; the enemy is ahead, off to the side.
    const QEVector3 at = QEVector(-400.0f, 50.0f, -600.0f);
    Target(at);
    const float before = PXMath_GetYaw(cam().GetXZDir());
    rig.Frames();
    EXPECT_NEAR(PXMath_GetYaw(cam().GetXZDir()), before, 1e-4f) << "the blend starts at rate 0";
    // Adding thirty degrees moves the goal to zero, so the absolute value is the angle still left
    // to turn.
    float last = std::fabs(ViewOffLine(at) + 0.5235988f);
    for (int s = 0; s < 8; s++) {
        rig.Frames(60);
        const float off = std::fabs(ViewOffLine(at) + 0.5235988f);
        // The remaining angle may shrink or stand still but not grow, checked once a second. This
        // catches a view that swings past the goal or turns the wrong way.
        EXPECT_LE(off, last + 1e-4f) << "second " << s;
        last = off;
    }
    EXPECT_NEAR(ViewOffLine(at), -0.5235988f, 1e-3f);
    // The blend rate starts at 0 and climbs while the view eases. By now it has reached its
    // ceiling of 20 and must not pass it.
    EXPECT_GE(cam().closeCombatBlend, 19.9f);
    EXPECT_LE(cam().closeCombatBlend, 20.0f);
}

TEST_F(CloseCombatTarget, AnEnemyBehindTheCameraTurnsItAtOnce) {
    // The camera stands at about z = 270 behind the hero, so an enemy at z = 900 is at its back.
    const QEVector3 at = QEVector(300.0f, 50.0f, 900.0f);
    Target(at);
    rig.Frames();
    EXPECT_NEAR(ViewOffLine(at), -0.5235988f, 1e-3f);
    EXPECT_EQ(cam().closeCombatBlend, 0.0f) << "no easing was needed";
}

TEST_F(CloseCombatTarget, AnEnemyStraightAboveKeepsTheBearing) {
    const QEVector3 before = cam().GetXZDir();
    // Horizontally this is the hero's own position, so the line from hero to enemy has no
    // direction to take an angle from. The state must keep its old bearing and not produce NaN.
    Target(QEVector(0.0f, 500.0f, 0.0f));
    rig.Frames(3);
    EXPECT_TRUE(Finite(cam().GetPosition()));
    EXPECT_TRUE(Near(cam().GetXZDir(), before, 1e-3f));
}

// ------------------------------------------------------------ static position

// A floor and a wall across z = -800 facing the hero.
class StaticPosWorld : public GameCameraWorldTest {
protected:
    void SetUp() override {
        // The order matters: the base fixture is set up first, and the world is built before the
        // camera starts so that its first frames already have something to collide with.
        GameCameraWorldTest::SetUp();
        std::vector<SoupTri> tris;
        Quad(&tris, V(-3000, 0, -3000), V(3000, 0, -3000), V(3000, 0, 3000), V(-3000, 0, 3000), V(0, 1, 0));
        // The last argument is the facing: +Z, toward the hero at the origin. The floor above
        // faces up in the same way.
        Quad(&tris, V(-3000, 0, -800), V(3000, 0, -800), V(3000, 1000, -800), V(-3000, 1000, -800), V(0, 0, 1));
        BuildWorld(tris);
        rig.Start();
    }
};

TEST_F(StaticPosWorld, TheCameraIsPushedOutOfTheWallAndWatchesTheHeroFromThere) {
    StaticCameraPosEnterMessage m;
    // Only 10 units in front of the wall, much nearer than the collision radius, so the camera
    // cannot stay where the message puts it.
    m.Init(V(300, 150, -790));
    rig.Send(&m);
    rig.Frames();
    ASSERT_STREQ(cam().GetStateStack()->GetStateName(), "State_StaticPos");
    const QEVector3 at = cam().GetPosition();
    EXPECT_GE(at.z, -800.0f + cam().GetCollisionRadius() - 0.5f) << "out of the wall";
    // The push goes along the wall's normal, which is Z, so x and y should come through unchanged.
    EXPECT_NEAR(at.x, 300.0f, 1.0f);
    EXPECT_NEAR(at.y, 150.0f, 1.0f);

    for (int i = 0; i < 20; i++) {
        rig.MoveHero(V(10, 0, 5));
        rig.Frames();
    }
    EXPECT_TRUE(Near(cam().GetPosition(), at, 0.5f)) << "it stands still";
    const QEVector3 target = cam().GetTarget();
    EXPECT_NEAR(target.x, rig.hero.GetPos().x, 1e-3f) << "and looks at the hero";
    EXPECT_NEAR(target.z, rig.hero.GetPos().z, 1e-3f);
    // The camera does not move, but its delta has to be worked out again as the hero walks, so
    // that leaving the state starts from the true distance. The drag is subtracted because it is
    // not part of that distance.
    EXPECT_NEAR(cam().GetDelta()->GetCurrentZDelta() - cam().GetDelta()->GetZDrag(), XZDistance(at, target), 1.0f)
        << "the custom delta is where it stands";
}

TEST_F(MainStates, TheStaticExitFlagDecidesWhetherTheStaticDistanceStays) {
    const float chaseZ = cam().GetDelta()->GetCurrentZDelta();
    // The false case runs first and leaves its custom distance in force, so the true case also
    // shows that a kept distance can be replaced and then released.
    for (bool glideBack : {false, true}) {
        StaticEnter(QEVector(0.0f, 400.0f, 900.0f));
        rig.Frames(2);
        ASSERT_STREQ(State(), "State_StaticPos");
        const QEVector3 offset = cam().GetPosition() - cam().GetTarget();
        ASSERT_NEAR(std::hypot(offset.x, offset.z), 900.0f, 1.0f);
        const float staticLength = offset.Magnitude();
        StaticExit(glideBack);
        // Ten seconds is ample for a glide. A custom delta that is still active after it has been
        // kept, not merely caught on its way back.
        rig.Frames(600);
        EXPECT_STREQ(State(), "State_Chase");
        PXCameraDelta* delta = cam().GetDelta();
        const float length = (cam().GetPosition() - cam().GetTarget()).Magnitude();
        if (glideBack) {
            EXPECT_FALSE(delta->IsCustomDeltaActive());
            EXPECT_NEAR(delta->GetCurrentZDelta(), chaseZ, 1.0f);
        } else {
            // (The floor may tilt it under the chase, keeping its length.)
            EXPECT_TRUE(delta->IsCustomDeltaActive() && !delta->IsReturningFromCustomDelta());
            EXPECT_NEAR(length, staticLength, 3.0f) << "the chase keeps the static distance";
            // The horizontal part alone was 900, so the full length with the height is more than
            // that. Tilting trades Z for Y but keeps the length, hence the test on both together.
            EXPECT_GT(std::hypot(delta->GetCurrentZDelta(), delta->GetCurrentYDelta()), 900.0f);
        }
    }
}

TEST_F(MainStates, AStaticStateClearedAwayWithoutItsExitMessageGlidesBack) {
    StaticEnter(QEVector(0.0f, 400.0f, 900.0f));
    rig.Frames(2);
    // Clears the stack down to the chase, so the static state's exit runs with no exit message to
    // read a flag from. Gliding back is the default then.
    rig.Send(MSG_CAMERA_DEBUG_ENTER);
    rig.Frames();
    rig.Send(MSG_GC2_DEBUG_CAMERA_EXIT);
    rig.Frames();
    ASSERT_STREQ(State(), "State_Chase");
    EXPECT_TRUE(cam().GetDelta()->IsReturningFromCustomDelta());
}

// ------------------------------------------------------------ cutscene

// The shot the cutscene leaves the camera in: from (400, 300, 200) at a
// point 60 above the hero.
struct CutsceneCase {
    const char* what;
    int keepFrame; // -1: no 1066; 0: in the first shot frame; 1: with the exit
    bool bStraightDown;
    bool bKept;
};

TEST_F(MainStates, TheCutsceneLeavesTheCameraWhereItWasOnlyWhenAsked) {
    const CutsceneCase cases[] = {
        {"no 1066", -1, false, false},
        {"1066 during the cutscene", 0, false, true},
        {"1066 in the frame it ends", 1, false, true},
        {"1066 with a shot straight down", 1, true, false},
    };
    // The eye is well off the line behind the hero, at x = 400, so a kept placement and the normal
    // chase placement cannot be confused.
    const QEVector3 eye = V(400, 300, 200), look = V(0, 60, 0);
    for (const CutsceneCase& c : cases) {
        Matrix shot = Matrix::identity;
        if (c.bStraightDown) {
            // The view axis points along -Y and has no horizontal part. There is no bearing for
            // the chase to take over, and the request to keep the placement is not honoured.
            shot.SetXAxis(V(1, 0, 0));
            shot.SetYAxis(V(0, 0, -1));
            shot.SetZAxis(V(0, -1, 0));
            shot.SetTranslation(eye);
        } else {
            shot.SetLookAt(eye, look);
        }
        rig.Send(MSG_CAMERA_CUTSCENE_ENTER);
        rig.Frames();
        ASSERT_STREQ(State(), "State_CutScene") << c.what;
        Shot(&shot);
        // Sent one frame before the exit. Stored messages last only for their own frame, so this
        // case passes only if the camera remembers the request until the cutscene ends.
        if (c.keepFrame == 0) {
            rig.Send(MSG_GC2_KEEP_CUTSCENE_PLACEMENT);
        }
        rig.Frames();
        Shot(&shot);
        rig.Frames();
        ASSERT_TRUE(Near(cam().GetPosition(), eye, 1e-3f)) << c.what;
        // Sent ahead of the exit with no frame between them, so one update has to handle both.
        if (c.keepFrame == 1) {
            rig.Send(MSG_GC2_KEEP_CUTSCENE_PLACEMENT);
        }
        rig.Send(MSG_CAMERA_CUTSCENE_EXIT);
        rig.Frames();
        ASSERT_STREQ(State(), "State_Chase") << c.what;
        const QEVector3 at = cam().GetPosition();
        EXPECT_TRUE(Finite(at)) << c.what;
        if (c.bKept) {
            // The chase has already run for one frame, so the position may have begun to glide;
            // the tolerance of 2 allows for that.
            EXPECT_TRUE(Near(at, eye, 2.0f)) << c.what << ": " << at.x << " " << at.y << " " << at.z;
            EXPECT_TRUE(Near(cam().GetTarget(), look, 0.5f)) << c.what << ": still looking where the shot looked";
            EXPECT_TRUE(cam().GetDelta()->IsReturningFromCustomDelta()) << c.what << ": it glides back from there";
        } else {
            EXPECT_NEAR(at.x, 0.0f, 1e-2f) << c.what << ": straight behind the hero";
            EXPECT_GT(at.z, 200.0f) << c.what;
        }
        // Back behind the hero for the next case.
        cam().ResetCamera();
    }
}

// ------------------------------------------------------------ cart first person

TEST(SmoothCD, ASpringFromRestReachesItsGoalWithoutOvershootAtAnyFrameRate) {
    // Sixty, thirty and ten steps a second. At 0.1 the product of omega and dt is 0.8, coarse
    // enough to expose a spring that is stable only with small steps.
    for (float dt : {1.0f / 60.0f, 1.0f / 30.0f, 0.1f}) {
        float x = 0.0f, v = 0.0f;
        float last = 0.0f;
        // Rounded, not cut off, so that two seconds are exactly 120, 60 and 20 steps even when the
        // division lands just below a whole number.
        const int steps = (int)std::lround(2.0f / dt);
        float atHalf = 0.0f;
        for (int i = 1; i <= steps; i++) {
            x = Tools_SmoothCD(x, 1.0f, &v, 8.0f, dt);
            EXPECT_GE(x, last) << dt << " step " << i;
            EXPECT_LE(x, 1.0f) << dt << " step " << i;
            last = x;
            // The small margin keeps the step that falls on half a second (the 30th, 15th or 5th)
            // from being lost to rounding in i * dt.
            if (i * dt <= 0.5f + 1e-4f) {
                atHalf = x;
            }
        }
        EXPECT_NEAR(x, 1.0f, 1e-3f) << dt;
        // Critically damped at omega 8: 1 - (1 + 8t) e^(-8t) at t = 0.5.
        EXPECT_NEAR(atHalf, 1.0f - 5.0f * std::exp(-4.0f), 0.02f) << dt;
    }
}

TEST(SmoothCD, TheVectorSpringIsTheFloatSpringPerAxisAndNoTimeMovesNothing) {
    QEVector3 x = V(0, 1, 0), v = V(0, 0, 0);
    float fx[3] = {0, 1, 0}, fv[3] = {0, 0, 0};
    const QEVector3 goal = V(0.5f, 0.866f, -2.0f);
    const float g[3] = {0.5f, 0.866f, -2.0f};
    for (int i = 0; i < 20; i++) {
        x = Tools_SmoothCD(x, goal, &v, 8.0f, kDt);
        for (int k = 0; k < 3; k++) {
            fx[k] = Tools_SmoothCD(fx[k], g[k], &fv[k], 8.0f, kDt);
        }
    }
    EXPECT_FLOAT_EQ(x.x, fx[0]);
    EXPECT_FLOAT_EQ(x.y, fx[1]);
    EXPECT_FLOAT_EQ(x.z, fx[2]);
    EXPECT_FLOAT_EQ(v.z, fv[2]);

    // The spring is still moving at this point, so a step of zero length must hold the position in
    // spite of the speed it carries.
    const QEVector3 held = Tools_SmoothCD(x, goal, &v, 8.0f, 0.0f);
    EXPECT_TRUE(held.x == x.x && held.y == x.y && held.z == x.z);
    EXPECT_FLOAT_EQ(v.z, fv[2]) << "no time, no change of speed";
    // A speed of 3 toward the goal would show in the result if either the zero or the negative
    // step were let through.
    float s = 0.25f, sv = 3.0f;
    EXPECT_EQ(Tools_SmoothCD(s, 1.0f, &sv, 8.0f, 0.0f), 0.25f);
    EXPECT_EQ(Tools_SmoothCD(s, 1.0f, &sv, 8.0f, -0.6f), 0.25f) << "nor does time run backwards";
    EXPECT_EQ(sv, 3.0f);
}

TEST_F(MainStates, TheCartEyeTiltsToANewSlopeWithoutOvershoot) {
    rig.Send(MSG_GC2_FIRST_PERSON_CART_ENTER);
    rig.Frames();
    ASSERT_STREQ(State(), "State_FirstPersonCart");
    const float yOffset = cam().GetDescriptor()->firstPersonCartYOffset;
    EXPECT_TRUE(Near(cam().GetPosition(), V(0, yOffset, 0), 1e-4f)) << "above the hero";
    EXPECT_TRUE(Near(*cam().cameraMatrix.ZAxis3(), V(0, 0, -1), 1e-4f)) << "looking where the hero faces";
    EXPECT_TRUE(Near(cam().GetTarget(), V(0, yOffset, -10), 1e-4f));

    // The ground tilts 30 degrees about X at once.
    const QEVector3 slope = V(0.0f, std::cos(0.5235988f), std::sin(0.5235988f));
    rig.hero.up = slope;
    // Measured before the first frame, when the smoothed normal is still upright, so it holds the
    // whole tilt.
    float lastOff = (cam().cartFloorNormal - slope).Magnitude();
    for (int i = 0; i < 90; i++) {
        rig.Frames();
        const QEVector3 n = cam().cartFloorNormal;
        // The spring moves the normal in a straight line between two unit vectors, so it is
        // shorter than 1 on the way and must be normalised before directions are compared.
        const float off = (Normalise(n) - slope).Magnitude();
        EXPECT_LE(off, lastOff + 1e-6f) << "frame " << i;
        // Never past the slope: still on the side it came from.
        EXPECT_GE((n - slope).Dot(V(0, 1, 0) - slope), -1e-5f) << "frame " << i;
        EXPECT_TRUE(Near(*cam().cameraMatrix.YAxis3(), Normalise(n), 1e-4f)) << "frame " << i;
        // Frame 14 is the fifteenth: 15 / 60 = 0.25 seconds, and 8 * 0.25 = 2. About 0.406 of the
        // tilt should remain.
        if (i == 14) {
            // A quarter second in, the spring of omega 8 has (1 + 2) e^-2 of
            // the tilt still to go.
            const float left = (n - slope).Magnitude() / (V(0, 1, 0) - slope).Magnitude();
            EXPECT_NEAR(left, 3.0f * std::exp(-2.0f), 0.03f);
        }
        lastOff = off;
    }
    EXPECT_LT(lastOff, 0.01f);
    const QEVector3 fwd = *cam().cameraMatrix.ZAxis3();
    EXPECT_NEAR(fwd.Dot(slope), 0.0f, 1e-4f) << "the eye lies along the slope";
    // On a slope of thirty degrees the forward axis has z = -cos 30, about -0.866. The check makes
    // sure the eye still looks the hero's way and not back down the slope.
    EXPECT_LT(fwd.z, -0.8f);
    EXPECT_TRUE(Near(cam().GetTarget(), cam().GetPosition() + fwd * 10.0f, 1e-3f));

    rig.Send(MSG_GC2_FIRST_PERSON_CART_EXIT);
    rig.Frames();
    EXPECT_STREQ(State(), "State_Chase");
}

// ------------------------------------------------------------ credits

TEST_F(MainStates, TheCreditsPlaceTheCameraOnlyByTheirMatrix) {
    rig.Send(MSG_GC2_CREDITS_ENTER);
    rig.Frames();
    ASSERT_STREQ(State(), "State_Credits");
    const QEVector3 still = cam().GetPosition();
    // A large step sideways, so that a camera still following the hero would give itself away.
    rig.MoveHero(V(500, 0, 0));
    rig.Frames(3);
    EXPECT_TRUE(Near(cam().GetPosition(), still, 1e-5f)) << "no matrix: the camera stays";

    Matrix m;
    m.SetLookAt(V(-50, 700, 20), V(0, 0, -300));
    CreditsCameraUpdateDataMessage data;
    data.Init(m);
    rig.Send(&data);
    rig.Frames();
    for (int i = 0; i < 16; i++) {
        // Compared exactly, element by element: the matrix is taken over as it is, with no
        // smoothing or rebuilding.
        EXPECT_EQ(cam().cameraMatrix.m[i], m.m[i]) << i;
    }
    // No new matrix is sent for these frames, so the camera has to hold the one it was given.
    rig.Frames(2);
    EXPECT_TRUE(Near(cam().GetPosition(), V(-50, 700, 20), 1e-5f)) << "the last matrix stays";
}

// ------------------------------------------------------------ hero fade

class HeroFade : public MainStates {
protected:
    void SetUp() override {
        MainStates::SetUp();
        rig.hero.pHeroProp = &hero;
        // Lets the chase settle first, because every distance in these tests is given relative to
        // d. The alphas sent meanwhile are thrown away below.
        rig.Frames(30);
        d = (cam().GetPosition() - rig.hero.collisionCentre).Magnitude();
        hero.alphas.clear();
    }
    void Values(float far, float nearer) {
        rig.hero.values[0] = far;
        rig.hero.values[1] = nearer;
    }

    AlphaProp hero{};
    float d = 0.0f; // the chase camera's distance from the hero's centre
};

TEST_F(HeroFade, TheAlphaRunsFromNearToFarDistance) {
    // Keeps each distance in the table above zero (the smallest is d - 50), since a zero switches
    // the fade off.
    ASSERT_GT(d, 100.0f);
    // Far and near distances relative to d.
    const struct {
        // The alpha is (d - nearer) / (far - nearer), held between 0 and 1. For 30 and -10 that is
        // 10 / 40 = 0.25; for 20 and 10 it would be -1 and becomes 0.
        float far, nearer, alpha;
    } cases[] = {
        {-10, -20, 1.0f}, // beyond the far distance
        {0, -50, 1.0f},   // at it
        {20, 10, 0.0f},   // nearer than the near distance
        {40, 0, 0.0f},    // at the near distance
        {10, -10, 0.5f},
        {30, -10, 0.25f},
        {10, 10, 0.0f},   // far and near alike: no division
        {-10, -10, 1.0f},
    };
    for (const auto& c : cases) {
        Values(d + c.far, d + c.nearer);
        hero.alphas.clear();
        rig.Frames();
        ASSERT_EQ(hero.alphas.size(), 1u) << c.far << " " << c.nearer;
        EXPECT_NEAR(hero.alphas[0], c.alpha, 1e-3f) << c.far << " " << c.nearer;
    }
    // The cases assume that d did not change while they ran; if the camera had drifted, the alphas
    // above would have been checked against the wrong distance.
    const float stable = (cam().GetPosition() - rig.hero.collisionCentre).Magnitude();
    EXPECT_NEAR(stable, d, 1e-3f) << "the camera held its distance through the table";
}

TEST_F(HeroFade, NoFadeWithoutBothValuesOrOutsideAFadingState) {
    // One value missing at a time. With the second pair a fade would give d / (d + 100), which is
    // below 1, so it could not go unnoticed.
    const float values[][2] = {{0.0f, d - 50.0f}, {d + 100.0f, 0.0f}};
    for (const auto& v : values) {
        Values(v[0], v[1]);
        rig.Frames(3);
        EXPECT_TRUE(hero.alphas.empty()) << v[0] << " " << v[1];
    }
    // The hero is nearer than both distances, so a fading state would send 0. No frame runs
    // between this and the credits, so there is no earlier fade to undo either.
    Values(d + 100.0f, d + 50.0f);
    rig.Send(MSG_GC2_CREDITS_ENTER);
    rig.Frames(3);
    EXPECT_TRUE(hero.alphas.empty()) << "the credits do not fade the hero";
}

TEST_F(HeroFade, AStateThatDoesNotFadeGivesTheHeroBackOnce) {
    Values(d + 10.0f, d - 10.0f);
    rig.Frames(2);
    ASSERT_EQ(hero.alphas.size(), 2u);
    EXPECT_NEAR(hero.alphas[1], 0.5f, 1e-3f);
    hero.alphas.clear();
    rig.Send(MSG_GC2_CREDITS_ENTER);
    rig.Frames(3);
    // Three frames, one message: the full alpha is sent when the fading stops and is not repeated.
    ASSERT_EQ(hero.alphas.size(), 1u);
    EXPECT_EQ(hero.alphas[0], 1.0f);
    hero.alphas.clear();
    // Switches the fade off before the chase returns; with the old values it would start sending
    // alphas again.
    Values(0.0f, 0.0f);
    rig.Send(MSG_GC2_CREDITS_EXIT);
    rig.Frames(3);
    EXPECT_TRUE(hero.alphas.empty()) << "already whole";
}

// ------------------------------------------------------------ the marker

// A marker that records what the camera asks of it.
class RecordingMarker : public LockOnTargetBase {
public:
    // Logs the point as base plus offset, cut to a whole x, so that a call can be compared as
    // plain text.
    void Start(QEVector3* base, const QEVector3& offset, float, bool, bool, bool, bool, float) override {
        calls.push_back("start " + std::to_string((int)(base->x + offset.x)));
    }
    void Stop(bool) override { calls.push_back("stop"); }
    std::vector<std::string> calls;
};
QEProp* MakeMarker(QEPropDescriptor*) { return QE_NEW RecordingMarker(); }

TEST(LockOnMarker, TheCameraMakesItsMarkerByNameWhenASceneExists) {
    // The all-null row ends the table. The name in the first row is what the alias in the ini text
    // below refers to.
    QEPropCreationTable table[] = {{"CLS_LockOnTarget", nullptr, MakeMarker}, {nullptr, nullptr, nullptr}};
    CompiledIni descriptors("[LockOnTarget]\nalias = CLS_LockOnTarget\n");
    TestScene scene;
    QESceneManagerInit init = {};
    init.pDescriptorIni = &descriptors.ini;
    init.pCreationTable = table;
    scene.Init(&init);
    {
        // The rig lives in its own block, so the camera is gone before the scene and its props are
        // taken down.
        GameCameraRig rig;
        rig.Init();
        ASSERT_EQ(scene.props.size(), 1u);
        EXPECT_EQ(rig.camera->lockOn.pMarker, scene.props[0]);
        LockOnTargetBase* marker = rig.camera->lockOn.GetMarker();
        ASSERT_EQ(marker, static_cast<LockOnTargetBase*>(scene.props[0]));
        QEVector3 at = QEVector(7, 0, 0);
        // Called through the base pointer, so the log shows that the calls reach the derived
        // marker.
        marker->Start(&at, QEVector(0, 0, 0), 50.0f, true, true, true, false, 1.0f);
        marker->Stop(true);
        EXPECT_EQ(((RecordingMarker*)marker)->calls, (std::vector<std::string>{"start 7", "stop"}))
            << "the marker's own operations through the base";
        rig.Deinit();
        EXPECT_EQ(rig.camera, nullptr);
    }
    // The test frees what the scene still lists: first the props, then the descriptors, and the
    // scene itself last.
    for (QEProp* p : scene.props) {
        p->Deinit();
        delete p;
    }
    for (QEPropDescriptor* d : scene.descriptors) {
        d->Deinit();
        delete d;
    }
    scene.Deinit();

    // The scene has been shut down by now, so this camera starts without one and must manage with
    // a null marker.
    GameCameraRig alone;
    alone.Init();
    EXPECT_EQ(alone.camera->lockOn.pMarker, nullptr) << "without a scene there is none";
    EXPECT_EQ(alone.camera->lockOn.GetMarker(), nullptr);
}

} // namespace
