// The climb state on the air rig: a ledge on a plain prop kept by the
// ledge rays, a mobile platform that drops the hero, the stick held down
// on entry, the floor while climbing down, the pull over the top of a wall
// with nothing to stand on, the bottom of the wall and the 450 push, the wall jump to Idle or to Fall with 412, rising water over a
// hanging hero, and the pull-up's speed at timer 0 and its cap.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/ZuAirRig.h"
#include "game/hero/states/ZuClimbState.h"

namespace {

const u32 kClimbable = 0x100000;
const int kClimbableMaterial = 20; // the word 0x100000

class ZuClimbWorld : public ZuAirWorld {
protected:
    // A hero whose script holds the climb's clips, each half a second.
    void SetUp() override {
        std::string script = "mesh hero\nskeleton hero\nanim relaxIdle\n0-1\ncycle loop\n";
        for (const char* clip : {"LedgeGrab", "LedgeGrabIdle", "LedgePullUp", "LedgePullUpJump", "ClimbIdle",
                                 "ClimbLeft", "ClimbRight", "ClimbUp", "ClimbDown", "ClimbStepDown",
                                 "ClimbLedgeGrab", "ClimbPullUp", "ClimbWallJump", "ClimbWallJump180"}) {
            script += std::string("anim ") + clip + "\n0-15\n";
        }
        AddFile("zuclimb.bad.bni", CompileIniText(script));
        ZuAirWorld::SetUp();
        heroType = ZuType("BadFile = zuclimb\n");
        savedBody = gHeroBody;
    }
    void TearDown() override {
        gHeroBody = savedBody;
        ZuAirWorld::TearDown();
    }
    // A thin climbable wall on the floor, facing south: its face at z -150
    // from x 2820 to 2900, its top at 180.
    void AddCourseTris(std::vector<SoupTri>* tris) override {
        Quad(tris, V(2820, 0, -150), V(2900, 0, -150), V(2900, 180, -150), V(2820, 180, -150), V(0, 0, 1),
             kClimbableMaterial);
    }
    // A hero in the air facing the wall whose normal is n (yaw chosen so
    // that forward is -n), in a climb entered with the message.
    Zu* Climbing(ZuClimbState* climb, const QEVector3& at, bool ledge, const QEVector3& ledgePos,
                 const QEVector3& n, QEProp* prop = nullptr) {
        Zu* z = Airborne(at);
        Face(z, std::atan2(n.x * -1.0f, n.z));
        climb->Init(z);
        ZuClimbMessage msg;
        msg.Init(ledge, ledgePos, n, prop);
        climb->Enter(&msg);
        return z;
    }

    HeroBodyNeighbour savedBody = {};
};

// The course floor ends at x 3200: its edge, grabbed from the east.
const QEVector3 kEdge = V(3200, 0, 0);
const QEVector3 kEast = V(1, 0, 0);

TEST_F(ZuClimbWorld, ALedgeOnAPlainPropIsHeldWhileTheRaysFindIt) {
    struct Case {
        const char* what;
        QEVector3 ledge;
        int after; // the sub-state after one update
    } cases[] = {
        {"the floor's edge", kEdge, ZuClimbState::SUB_GRAB},
        {"thin air beyond it", V(3300, 0, 0), ZuClimbState::SUB_PUSH_OFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BodyRecorder plain;
        ZuClimbState climb;
        Zu* z = Climbing(&climb, c.ledge + V(50, -100, 0), true, c.ledge, kEast, &plain);
        // The prop takes no riders: no platform, the rays decide.
        EXPECT_EQ(z->pPlatform.Get(), nullptr);
        EXPECT_EQ(climb.GetSub(), ZuClimbState::SUB_GRAB);
        EXPECT_EQ(z->gravity, 0.0f);
        climb.Update();
        EXPECT_EQ(climb.GetSub(), c.after);
        climb.Exit();
    }
}

TEST_F(ZuClimbWorld, AMobilePlatformThatDropsTheHeroEndsTheGrab) {
    gHeroBody.MobilePlatformIsDescriptor = [](QEPropDescriptor*) { return true; };
    BodyRecorder brook;
    ZuClimbState climb;
    Zu* z = Climbing(&climb, kEdge + V(50, -100, 0), true, kEdge, kEast, &brook);
    EXPECT_EQ(climb.bOnMobilePlatform, 1);
    // It did not take the hero: the ledge is gone at once.
    climb.Update();
    EXPECT_EQ(climb.GetSub(), ZuClimbState::SUB_PUSH_OFF);
    climb.Exit();

    // Hanging when the platform sends the detach: climbing ends, and with
    // no floor the hero falls.
    gHeroBody.MobilePlatformIsDescriptor = nullptr;
    z = Climbing(&climb, kEdge + V(50, -100, 0), true, kEdge, kEast, &brook);
    climb.fsm.SetState(&climb, ZuClimbState::SUB_HANG);
    QEMessage detach;
    detach.id = MSG_PLATFORM_DETACH;
    climb.Message(&detach);
    EXPECT_EQ(climb.GetSub(), ZuClimbState::SUB_FINISHED);
    climb.Transition();
    EXPECT_EQ(z->GetState(), Zu::STATE_FALL);
    EXPECT_EQ(EnteredWith(z, Zu::STATE_FALL), 0);
}

TEST_F(ZuClimbWorld, TheStickHeldDownOnEntryIsIgnoredUntilReleased) {
    Stick(0.0f, -1.0f);
    ZuClimbState climb;
    Zu* z = Climbing(&climb, V(3000, 50, 0), false, V(3000, 50, -40), V(0, 0, 1));
    EXPECT_EQ(climb.GetSub(), ZuClimbState::SUB_CLIMB);
    EXPECT_EQ(climb.bIgnoreDown, 1);
    EXPECT_EQ(z->abilities & (ZU_ABILITY_PUSH_OUT | ZU_ABILITY_EDGE_DETECT), 0u);
    climb.ClimbUpdate();
    EXPECT_EQ(climb.bIgnoreDown, 1);
    climb.Exit();
    EXPECT_NE(z->abilities & ZU_ABILITY_PUSH_OUT, 0u);

    // Released, it counts again; and a climb reached from hanging never
    // ignores it.
    z = Climbing(&climb, V(3000, 50, 0), false, V(3000, 50, -40), V(0, 0, 1));
    Stick(0.0f, 0.0f);
    climb.ClimbUpdate();
    EXPECT_EQ(climb.bIgnoreDown, 0);
    climb.Exit();
    z = Climbing(&climb, kEdge + V(50, -100, 0), true, kEdge, kEast);
    Stick(0.0f, -1.0f);
    climb.fsm.SetState(&climb, ZuClimbState::SUB_HANG);
    climb.fsm.SetState(&climb, ZuClimbState::SUB_CLIMB);
    EXPECT_EQ(climb.bIgnoreDown, 0);
    climb.Exit();
}

TEST_F(ZuClimbWorld, OnAClimbableWallTheFloorUnderAClimbDownPushesOff) {
    // A wall of a climbable sphere: its face 100 north of z 0.
    OwnedSphere wall(V(3000, 100, -500), 400.0f, kClimbable);
    struct Case {
        const char* what;
        float stickY;
        bool bFloor;
        int after;
    } cases[] = {
        {"climbing up from the floor", 1.0f, true, ZuClimbState::SUB_CLIMB},
        {"climbing down in the air", -1.0f, false, ZuClimbState::SUB_CLIMB},
        {"climbing down onto the floor", -1.0f, true, ZuClimbState::SUB_PUSH_OFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stick(0.0f, 0.0f);
        ZuClimbState climb;
        Zu* z = Climbing(&climb, V(3000, 100, -55), false, V(3000, 140, -100), V(0, 0, 1));
        if (c.bFloor) {
            OnContact(z, V(0, 1, 0), 0x8);
        }
        Stick(0.0f, c.stickY);
        climb.Update();
        EXPECT_EQ(climb.GetSub(), c.after);
        if (c.after == ZuClimbState::SUB_CLIMB) {
            EXPECT_GT(z->velocity.y * c.stickY, 0.0f);
        }
        climb.Exit();
    }
}

TEST_F(ZuClimbWorld, AtTheTopOfAWallTheStickHeldUpPullsOverAfterAFifthOfASecond) {
    struct Case {
        const char* what;
        float stickY;
        bool bPulls;
    } cases[] = {
        {"held up", 1.0f, true},
        {"at rest", 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stick(0.0f, 0.0f);
        ZuClimbState climb;
        // On the thin wall, its top below the hero's head.
        Zu* z = Climbing(&climb, V(2860, 100, -100), false, V(2860, 140, -150), V(0, 0, 1));
        ASSERT_EQ(climb.GetSub(), ZuClimbState::SUB_CLIMB);
        // As the last frame's transition found it: nothing to stand on in
        // front, nothing above.
        EXPECT_FALSE(climb.CheckForTop());
        EXPECT_EQ(climb.bAtTop, 1);
        EXPECT_EQ(climb.bTopLedge, 0);
        Stick(0.0f, c.stickY);
        int frames = 0;
        for (; frames < 60 && climb.GetSub() == ZuClimbState::SUB_CLIMB; frames++) {
            Frame(z, &climb);
            if (climb.GetSub() == ZuClimbState::SUB_CLIMB) {
                EXPECT_LT(std::fabs(z->velocity.y), 1.0f) << "no climbing past the top, frame " << frames;
            }
        }
        if (c.bPulls) {
            // More than 0.2 s at 60 a second: the thirteenth frame.
            EXPECT_EQ(climb.GetSub(), ZuClimbState::SUB_PULL);
            EXPECT_EQ(frames, 13);
        } else {
            EXPECT_EQ(climb.GetSub(), ZuClimbState::SUB_CLIMB) << "it hangs on at the top";
        }
        EXPECT_NEAR(z->GetPos().y, 100.0f, 1.0f);
        climb.Exit();
    }
}

TEST_F(ZuClimbWorld, PastTheBottomOfTheWallTheHeroIsPushed450Away) {
    // The sphere's face leans out over the hero: the sweep meets it above
    // the collide centre, the bottom of the climbable surface.
    OwnedSphere wall(V(3000, 800, -70), 800.0f, kClimbable);
    ZuClimbState climb;
    Zu* z = Climbing(&climb, V(3000, -100, 0), false, V(3000, 0, -40), V(0, 0, 1));
    Stick(0.0f, -1.0f);
    climb.bIgnoreDown = 0;
    climb.ClimbUpdate();
    EXPECT_EQ(climb.GetSub(), ZuClimbState::SUB_PUSH_OFF);
    EXPECT_EQ(climb.bPushBackOnExit, 1);
    climb.Exit();
    const QEVector3 away = *z->pLocalToWorld->ZAxis3() * 450.0f;
    EXPECT_NEAR(z->velocity.x, away.x, 1e-2f);
    EXPECT_NEAR(z->velocity.z, away.z, 1e-2f);
    EXPECT_GT(z->velocity.z, 400.0f); // south, away from the wall
    EXPECT_EQ(climb.bPushBackOnExit, 0);
}

TEST_F(ZuClimbWorld, TheWallJumpEndsInIdleOnTheFloorElseInFallWith412) {
    for (bool bFloor : {true, false}) {
        SCOPED_TRACE(bFloor);
        ZuClimbState climb;
        Zu* z = Climbing(&climb, V(3000, 100, 0), false, V(3000, 140, -40), V(0, 0, 1));
        climb.fsm.SetState(&climb, ZuClimbState::SUB_JUMP_OFF);
        EXPECT_NEAR(z->velocity.y, 560.0f, 1e-2f);
        EXPECT_EQ(z->gravity, 2700.0f);
        if (bFloor) {
            OnContact(z, V(0, 1, 0), 0x8);
        }
        for (int i = 0; i < 60 && climb.GetSub() == ZuClimbState::SUB_JUMP_OFF; i++) {
            gb.gameTime += gUpdateTimeDelta;
            z->UpdateAnimation();
            climb.JumpOffUpdate();
        }
        EXPECT_EQ(climb.GetSub(), bFloor ? ZuClimbState::SUB_FINISHED : ZuClimbState::SUB_FINISHED_WALL_JUMP);
        // Turned round to face away from the wall.
        EXPECT_GT(z->GetDir().z, 0.9f);
        climb.Transition();
        EXPECT_EQ(z->GetState(), bFloor ? Zu::STATE_IDLE : Zu::STATE_FALL);
        if (!bFloor) {
            EXPECT_EQ(EnteredWith(z, Zu::STATE_FALL), 412);
        }
        climb.Exit();
    }
}

TEST_F(ZuClimbWorld, AHangingHeroLetsGoOnceTheWaterIsMoreThan80AboveIt) {
    for (float over : {70.0f, 90.0f}) {
        SCOPED_TRACE(over);
        ZuClimbState climb;
        Climbing(&climb, kEdge + V(44, -91.4f, 0), true, kEdge, kEast);
        climb.fsm.SetState(&climb, ZuClimbState::SUB_HANG);
        Stick(0.0f, 0.0f);
        const QEVector3 at = climb.GetDesiredZuPos();
        Pond pond(at + V(0, over - 200.0f, 0), 400.0f);
        climb.HangUpdate();
        EXPECT_EQ(climb.GetSub(), over > 80.0f ? ZuClimbState::SUB_PUSH_OFF : ZuClimbState::SUB_HANG);
        climb.Exit();
    }
}

TEST_F(ZuClimbWorld, TheHangingPlaceAndThePullUpSpeed) {
    ZuClimbState climb;
    Climbing(&climb, kEdge + V(50, -100, 0), true, kEdge, kEast);
    // 44 back from the ledge, 0.98 x 80 + 13 below it.
    const QEVector3 p = climb.GetDesiredZuPos();
    EXPECT_NEAR(p.x, 3244.0f, 1e-3f);
    EXPECT_NEAR(p.y, -91.4f, 1e-3f);
    climb.Exit();
    struct Case {
        float timer;
        float speed;
    } cases[] = {{1.0f, 250.0f}, {0.5f, 500.0f}, {0.1f, 600.0f}, {0.0f, 250.0f}, {-0.2f, 250.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(ZuClimbState::PullSpeed(c.timer), c.speed) << c.timer;
    }
}

} // namespace
