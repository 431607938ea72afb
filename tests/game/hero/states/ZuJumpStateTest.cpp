// The jump and the launch on the air rig: the heights of a jump and a low
// hop, air control and the decaying push, the glide jump, the dives a bite
// press starts, the head bump, and the launch's terminal velocity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/flow/messages/HeroMessages.h"
#include "game/hero/ZuAirRig.h"
#include "game/hero/states/ZuJumpState.h"
#include "game/hero/states/ZuLaunchState.h"

namespace {

class ZuJumpWorld : public ZuAirWorld {
protected:
    // Frames of the jump until it hands over (at most 3 s); the height
    // gained at the top.
    float RiseUntilHandOver(Zu* z, ZuJumpState* jump) {
        const float y0 = z->GetPos().y;
        float top = y0;
        for (int i = 0; i < 180 && z->GetState() == Zu::STATE_HURT; i++) {
            Frame(z, jump);
            top = std::max(top, z->GetPos().y);
        }
        return top - y0;
    }
};

TEST_F(ZuJumpWorld, AJumpAtRestRises238AndALowHop600WithoutAGlide) {
    struct Case {
        const char* what;
        bool bLowJump;
        bool bSlowed;
        float takeOff;
        float gravity;
        float rise;
    } cases[] = {
        {"at rest", false, false, 1133.9143f, 2700.0f, 238.104f},
        {"on a slow floor", true, false, 600.0f, 3420.0f, 600.0f * 600.0f / (2.0f * 3420.0f)},
        {"slowed", false, true, 600.0f, 3420.0f, 600.0f * 600.0f / (2.0f * 3420.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Zu* z = Airborne(V(3000, 200, 0));
        HandsReady(z);
        z->bLowJump = c.bLowJump;
        z->bSlowed = c.bSlowed;
        ZuJumpState jump;
        jump.Init(z);
        Stick(0.0f, 0.0f);
        camera.ids.clear();
        jump.Enter(nullptr);
        EXPECT_NEAR(z->velocity.y, c.takeOff, 0.01f);
        EXPECT_FLOAT_EQ(z->gravity, c.gravity);
        EXPECT_FLOAT_EQ(z->horizForceDamping, 0.5f);
        EXPECT_EQ(CameraSaw(1043), 1);
        EXPECT_EQ(z->abilities & (ZU_ABILITY_GROUND_GLUE | ZU_ABILITY_CLIP_AT_DROP), 0u);
        // A second press: the glide jump, except from a low jump.
        Frame(z, &jump);
        Press(ZU_JUMP);
        jump.Update();
        Release(ZU_JUMP);
        EXPECT_EQ(jump.GetSub(), c.bLowJump ? ZuJumpState::SUB_JUMP : ZuJumpState::SUB_GLIDE_JUMP);
        jump.Exit();
        EXPECT_FALSE(z->bLowJump);
        EXPECT_EQ(z->horizForceDamping, 0.0f);
        // Without the glide the rise is the take-off's.
        if (jump.GetSub() == ZuJumpState::SUB_JUMP || c.bSlowed) {
            Zu* h = Airborne(V(3000, 200, 0));
            h->bLowJump = c.bLowJump;
            h->bSlowed = c.bSlowed;
            ZuJumpState plain;
            plain.Init(h);
            plain.Enter(nullptr);
            EXPECT_NEAR(RiseUntilHandOver(h, &plain), c.rise, 0.3f);
            EXPECT_EQ(EnteredWith(h, Zu::STATE_FALL), 405) << "throwing allowed";
            plain.Exit();
        }
    }
    EXPECT_NEAR(ZU_JUMP_Y_VELOCITY * ZU_JUMP_Y_VELOCITY / (2.0f * 2700.0f), 238.104f, 0.001f);
}

TEST_F(ZuJumpWorld, AirControlFadesAndAReleasedStickKeepsOnlyThePush) {
    Zu* z = Airborne(V(3000, 200, 0));
    ZuJumpState jump;
    jump.Init(z);
    Stick(0.0f, 1.0f);
    jump.Enter(nullptr);
    EXPECT_FLOAT_EQ(jump.airTurnRate, 24.0f);
    jump.Update();
    // Two half steps of 0.05 each: 9.75 % of the way to 2.4.
    EXPECT_NEAR(jump.airTurnRate, 24.0f - 21.6f * 0.0975f, 1e-3f);
    Stick(0.0f, 0.0f);
    const float held = jump.airTurnRate;
    jump.Update();
    EXPECT_EQ(jump.airTurnRate, held) << "at rest the rate keeps its value";
    jump.Exit();

    // A take-off velocity handed over: its push decays by (1 - dt)^2 a
    // frame, and with the stick at rest it is all the hero is pushed by.
    ProjectVelMsg project;
    project.Init(V(300, 500, 0));
    jump.Enter(&project);
    EXPECT_NEAR(z->velocity.y, 500.0f, 0.01f);
    z->velocity.x = 0.0f;
    jump.Update();
    const float k = 1.0f / 60.0f; // min(0.5 x 2 x dt, 1)
    EXPECT_NEAR(jump.pushVel.x, 300.0f * (1 - k) * (1 - k), 0.01f);
    EXPECT_GT(z->velocity.x, 0.0f) << "pushed along, under the damping";
    EXPECT_LT(z->velocity.x, jump.pushVel.x);
    // While a push lasts, the early fall check waits.
    z->velocity.y = -1.0f;
    jump.Transition();
    EXPECT_EQ(z->GetState(), Zu::STATE_FALL) << "the later check (vertical speed at most 0)";
    jump.Exit();
}

TEST_F(ZuJumpWorld, TheGlideJumpRises35AndFallsWith412) {
    Zu* z = Airborne(V(3000, 300, 0));
    HandsReady(z);
    ZuJumpState jump;
    jump.Init(z);
    jump.Enter(nullptr);
    for (int i = 0; i < 10; i++) {
        Frame(z, &jump);
    }
    Press(ZU_JUMP);
    jump.Update();
    Release(ZU_JUMP);
    ASSERT_EQ(jump.GetSub(), ZuJumpState::SUB_GLIDE_JUMP);
    EXPECT_NEAR(z->velocity.y, 480.29993f, 0.001f);
    EXPECT_FLOAT_EQ(z->gravity, 3240.0002f);
    EXPECT_NEAR(RiseUntilHandOver(z, &jump), 35.6f, 0.3f);
    EXPECT_EQ(EnteredWith(z, Zu::STATE_FALL), 412);
    jump.Exit();
    EXPECT_FLOAT_EQ(z->gravity, 2700.0f) << "the glide's gravity restored";
}

TEST_F(ZuJumpWorld, ABitePressDivesOnlyOverDeepWater) {
    struct Case {
        const char* what;
        float surface; // of the water below, over the lower floor at -500
        int state;     // where the press leads
        int message;
    } cases[] = {
        {"deep water far below", -380.0f, Zu::STATE_FALL, 406},
        {"water too close below", 150.0f, Zu::STATE_HURT, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pond pond(V(3600, (c.surface - 600.0f) * 0.5f, 0), c.surface + 600.0f);
        Zu* z = Airborne(V(3600, 200, 0));
        ZuJumpState jump;
        jump.Init(z);
        jump.Enter(nullptr);
        z->groundDistance = 700.0f;
        Press(ZU_BITE);
        jump.Transition();
        Release(ZU_BITE);
        EXPECT_EQ(z->GetState(), c.state) << "neither a dive nor a bite";
        if (c.message > 0) {
            EXPECT_EQ(EnteredWith(z, Zu::STATE_FALL), c.message);
        }
        jump.Exit();
    }
}

TEST_F(ZuJumpWorld, AHeadBumpPushesThePropAboveWithAFifthOfTheVelocity) {
    struct Lid : BodyRecorder {
        void Message(QEMessage* m) override {
            if (m->id == ApplyForceMsg::kId) {
                forces.push_back(static_cast<ApplyForceMsg*>(m)->force);
            }
        }
        std::vector<QEVector3> forces;
    } lid;
    Zu* z = Airborne(V(3000, 200, 0));
    ZuJumpState jump;
    jump.Init(z);
    jump.Enter(nullptr);
    QECollisionInfo info = {0, 1, &lid, 0};
    ContextInfo& roof = z->pCollisionObject->roof;
    ASSERT_GT(roof.capacity, 0);
    roof.results[0] = Contact(z->GetPos() + V(0, 80, 0), V(0, -1, 0), 0);
    roof.results[0].info = &info;
    roof.count = 1;
    jump.Update();
    ASSERT_EQ(lid.forces.size(), 1u);
    EXPECT_NEAR(lid.forces[0].y, z->velocity.y * 0.2f, 0.01f);
    // Coming down, nothing is pushed.
    z->velocity.y = -10.0f;
    jump.Update();
    EXPECT_EQ(lid.forces.size(), 1u);
    roof.count = 0;
    jump.Exit();
}

TEST_F(ZuJumpWorld, ALaunchSetsTheTerminalVelocityAndFallsOnTheWayDown) {
    struct Case {
        const char* what;
        QEVector3 v;
        float terminal;
    } cases[] = {
        {"straight up", V(0, 1500, 0), 1500.0f},
        {"steep", V(300, 1500, 0), std::sqrt(300.0f * 300.0f + 1500.0f * 1500.0f)},
        {"near zero", V(0, 0.5f, 0), 3800.0f}, // kept: the hero must be able to fall
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Zu* z = Airborne(V(3000, 300, 0));
        ZuLaunchState launch;
        launch.Init(z);
        LaunchMessage msg;
        msg.Init(c.v);
        camera.ids.clear();
        Stick(0.0f, 0.0f);
        launch.Enter(&msg);
        EXPECT_NEAR(z->terminalVelocity, c.terminal, 0.01f);
        EXPECT_NEAR(z->velocity.x, c.v.x, 0.01f);
        EXPECT_NEAR(z->velocity.y, c.v.y, 0.01f);
        EXPECT_EQ(CameraSaw(1092) + CameraSaw(1077), 2);
        int frames = 0;
        while (z->GetState() == Zu::STATE_HURT && frames < 120) {
            Frame(z, &launch);
            frames++;
            EXPECT_NEAR(z->velocity.x, c.v.x, 0.01f) << "no stick: the horizontal speed is kept";
        }
        EXPECT_EQ(z->GetState(), Zu::STATE_FALL);
        EXPECT_LT(z->velocity.y, 0.0f);
        EXPECT_EQ(frames, (int)std::floor(c.v.y / (2700.0f / 60.0f)) + 1) << "the first frame on the way down";
    }
}

} // namespace
