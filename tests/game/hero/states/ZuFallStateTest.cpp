// The fall on the air rig: the late jump, the glide, the long fall and its
// landings (splat, soft, bounce, springy), the dive bite's head-first
// landing, the start height reset by a teleport, and the mech's rule.
#include <gtest/gtest.h>

#include "game/flow/level/ChunkManager.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/hero/ZuAirRig.h"
#include "game/hero/states/ZuFallState.h"

namespace {

// Each test makes its own ZuFallState, calls Init and then Enter with or without a message, places
// the hero or gives it a floor contact, and steps the fall through FallUpdate, Update, Transition
// or the rig's Frame. Changes within the fall are read from GetSub, and hand-overs to another
// state from the hero's GetState. The fall under test is a local object rather than the hero's
// current state, so the hero goes on reporting STATE_HURT until a transition happens, and the
// landing tests read that value as "still falling or landing". Exit closes each fall before the
// next Enter.
class ZuFallWorld : public ZuAirWorld {
protected:
    QEMessage Msg(int id) {
        QEMessage m;
        m.id = id;
        return m;
    }
};

TEST_F(ZuFallWorld, AJumpPressJustAfterWalkingOffALedgeStillJumps) {
    // The two waits lie on either side of the 0.1667 s limit: 0.1 still jumps, 0.2 comes too late.
    for (float after : {0.1f, 0.2f}) {
        SCOPED_TRACE(after);
        Zu* z = Airborne(V(3000, 100, 0));
        ZuFallState fall;
        fall.Init(z);
        QEMessage late = Msg(ZUSTATE_MSG_LATE_JUMP);
        fall.Enter(&late);
        EXPECT_EQ(fall.GetSub(), ZuFallState::SUB_FALL);
        // The clock is moved by hand instead of running frames, so the wait changes nothing else
        // about the hero.
        gb.gameTime += after;
        Press(ZU_JUMP);
        fall.Transition();
        Release(ZU_JUMP);
        EXPECT_EQ(z->GetState() == Zu::STATE_JUMP, after < 0.1667f);
        fall.Exit();
    }
}

TEST_F(ZuFallWorld, TheGlideLastsWhileJumpIsHeldWithBothHandsReady) {
    Zu* z = Airborne(V(3000, 400, 0));
    HandsReady(z);
    ZuFallState fall;
    fall.Init(z);
    QEMessage glideEnd = Msg(ZUSTATE_MSG_GLIDE_END);
    // Jump has to be down before Enter, because the glide is expected as soon as Enter returns.
    Hold(ZU_JUMP);
    camera.ids.clear();
    fall.Enter(&glideEnd);
    ASSERT_EQ(fall.GetSub(), ZuFallState::SUB_GLIDE);
    EXPECT_EQ(CameraSaw(1090), 1);
    // The hero starts much faster than the cap, so the check passes only if the glide brings the
    // speed back from -1000, not if it merely keeps a slow descent slow.
    z->velocity.y = -1000.0f;
    for (int i = 0; i < 10; i++) {
        Frame(z, &fall);
    }
    EXPECT_GE(z->velocity.y, -330.0f) << "the glide's descent is capped";
    EXPECT_FLOAT_EQ(z->gravity, 3240.0002f);
    Release(ZU_JUMP);
    Frame(z, &fall);
    EXPECT_EQ(fall.GetSub(), ZuFallState::SUB_FALL);
    EXPECT_FLOAT_EQ(z->terminalVelocity, 3800.0f);
    EXPECT_EQ(CameraSaw(1091), 1);
    // Pressed again in the fall: the glide again; without ready hands, not.
    Press(ZU_JUMP);
    fall.FallUpdate();
    EXPECT_EQ(fall.GetSub(), ZuFallState::SUB_GLIDE);
    fall.Exit();
    // With the hands no longer ready, the same press must leave the fall as it is. The Exit above
    // and the Enter below start a fresh fall, so the earlier glide can't carry over.
    z->rangManager.bEnabled = 0;
    fall.Enter(nullptr);
    Press(ZU_JUMP);
    fall.FallUpdate();
    EXPECT_EQ(fall.GetSub(), ZuFallState::SUB_FALL);
    Release(ZU_JUMP);
    fall.Exit();
}

TEST_F(ZuFallWorld, ALongFallEndsByItsFloor) {
    // The floor value is the flag word given to the contact. The message is compared only in rows
    // that name a state, so the splat rows leave it at 0.
    struct Case {
        const char* what;
        u32 floor;
        bool bHurt;
        int state; // after the landing frame, -1: still falling (splatted)
        int message;
    } cases[] = {
        {"plain: splat", 0x8, true, -1, 0},
        {"soft: splat without a hurt", 0x8000, false, -1, 0},
        {"bounce", 0x200000, false, Zu::STATE_LAUNCH, LaunchMessage::kId},
        {"springy net", 0x1000, false, Zu::STATE_IDLE, 408},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Zu* z = Airborne(V(3000, 1200, 0));
        // Ends any immunity the hero starts with. Otherwise the plain floor might cost no health,
        // and the IsInvincible check further down could pass without a hurt.
        z->invincibleUntil.endTime = 0.0f;
        ZuFallState fall;
        fall.Init(z);
        fall.Enter(nullptr);
        // From 1200 to 150 is 1050 down, just past the 1000 that starts a long fall.
        z->SetPos(V(3000, 150, 0));
        fall.FallUpdate();
        ASSERT_EQ(fall.GetSub(), ZuFallState::SUB_LONG_FALL) << "more than 1000 down";
        const int health = z->health.GetInfo()->current;
        z->SetPos(V(3000, 0, 0));
        OnContact(z, V(0, 1, 0), c.floor);
        camera.ids.clear();
        // The counts start again here, so the 15 dust effects below belong to this landing.
        gAirEffects = AirEffectCounts();
        fall.Update();
        fall.Transition();
        EXPECT_EQ(z->health.GetInfo()->current < health, c.bHurt);
        if (c.state < 0) {
            EXPECT_EQ(fall.GetSub(), ZuFallState::SUB_SPLAT_LAND);
            EXPECT_GE(CameraSaw(1093), 1);
            EXPECT_GE(CameraSaw(1078), 1);
            EXPECT_EQ(gAirEffects.dust, 15);
            EXPECT_EQ(z->GetState(), Zu::STATE_HURT) << "no hurt state: a type-0 hurt does not flinch";
            // "GetUp" after "SplatLand", then Idle with the stick at rest.
            for (int i = 0; i < 4 && z->GetState() == Zu::STATE_HURT; i++) {
                OnContact(z, V(0, 1, 0), c.floor);
                Frame(z, &fall);
            }
            EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
        } else {
            EXPECT_EQ(z->GetState(), c.state);
            EXPECT_EQ(EnteredWith(z, c.state), c.message);
        }
        if (c.bHurt) {
            EXPECT_TRUE(z->IsInvincible()) << "the 4 s after a hurt";
        }
        fall.Exit();
    }
}

TEST_F(ZuFallWorld, ABounceLaunchesAlongTheFloorNormal) {
    Zu* z = Airborne(V(3000, 100, 0));
    ZuFallState fall;
    fall.Init(z);
    fall.Enter(nullptr);
    // This vector already has length 1 (0.36 + 0.64), so each part of the launch is the bounce
    // speed times that part: about 1015 along x and 1353 up. A launch straight up would leave x at
    // 0 and fail.
    const QEVector3 n = Normalise(V(0.6f, 0.8f, 0));
    OnContact(z, n, 0x200000);
    fall.Transition();
    ASSERT_EQ(z->GetState(), Zu::STATE_LAUNCH);
    const QEVector3 v = StateOf(z, Zu::STATE_LAUNCH)->launches.back();
    EXPECT_NEAR(v.x, 0.6f * 1691.7446f, 0.01f);
    EXPECT_NEAR(v.y, 0.8f * 1691.7446f, 0.01f);
    fall.Exit();
}

TEST_F(ZuFallWorld, ADiveBiteLandingCloseBelowItsStartSticksTheHead) {
    // The drops lie on either side of 761.896, so 700 sticks the head and 800 splats.
    for (float drop : {700.0f, 800.0f}) {
        SCOPED_TRACE(drop);
        Zu* z = Airborne(V(3000, drop, 0));
        ZuFallState fall;
        fall.Init(z);
        QEMessage headFirst = Msg(ZUSTATE_MSG_HEAD_STUCK);
        fall.Enter(&headFirst);
        // Both drops are shorter than 1000, so it is the message that opens the long fall here,
        // not the height.
        EXPECT_EQ(fall.GetSub(), ZuFallState::SUB_LONG_FALL);
        z->SetPos(V(3000, 0, 0));
        OnContact(z, V(0, 1, 0), 0x8);
        // Asked before Update and Transition, while the fall is still waiting to handle this
        // contact.
        EXPECT_EQ(fall.ShouldDiveBiteHeadStuck(), drop < 761.896f);
        fall.Update();
        fall.Transition();
        if (drop < 761.896f) {
            EXPECT_EQ(EnteredWith(z, Zu::STATE_IDLE), 408);
        } else {
            EXPECT_EQ(fall.GetSub(), ZuFallState::SUB_SPLAT_LAND);
        }
        fall.Exit();
    }
}

TEST_F(ZuFallWorld, ATeleportResetsTheStartHeightAndTheMechNeverFallsLong) {
    Zu* z = Airborne(V(3000, 1200, 0));
    ZuFallState fall;
    fall.Init(z);
    fall.Enter(nullptr);
    TeleportMsg teleport = {};
    teleport.id = MSG_TELEPORT;
    // Measured from here, the 150 set below is a short drop. From the old start at 1200 it would
    // be 1050 and a long fall, so the sub-state shows which height is in use.
    teleport.position = V(3000, 300, 0);
    fall.Message(&teleport);
    EXPECT_FLOAT_EQ(fall.fallStartY, 300.0f);
    z->SetPos(V(3000, 150, 0));
    fall.FallUpdate();
    EXPECT_EQ(fall.GetSub(), ZuFallState::SUB_FALL) << "150 down from the teleport";
    fall.Exit();

    z->pPowerRadizu = (Radizu*)&teleport; // riding; only the pointer is read
    fall.Enter(nullptr);
    // The fall was entered again at 150, so this is 1150 down, enough for a long fall without the
    // mech.
    z->SetPos(V(3000, -1000, 0));
    fall.FallUpdate();
    EXPECT_EQ(fall.GetSub(), ZuFallState::SUB_FALL);
    // The pointer refers to a local of this test, so it is cleared before that local goes out of
    // scope.
    z->pPowerRadizu = nullptr;
    fall.Exit();
}

TEST_F(ZuFallWorld, AnOrdinaryLandingGoesToMoveOrPlaysLandingFirst) {
    for (bool stick : {true, false}) {
        SCOPED_TRACE(stick);
        Zu* z = Airborne(V(3000, 100, 0));
        ZuFallState fall;
        fall.Init(z);
        fall.Enter(nullptr);
        Stick(0.0f, stick ? 1.0f : 0.0f);
        OnContact(z, V(0, 1, 0), 0x8);
        fall.Update();
        fall.Transition();
        if (stick) {
            EXPECT_EQ(z->GetState(), Zu::STATE_MOVE);
        } else {
            EXPECT_EQ(fall.GetSub(), ZuFallState::SUB_FALL_LAND);
            EXPECT_EQ(z->GetState(), Zu::STATE_HURT) << "\"landing\" plays first";
            // Half a deflection is enough to cut the landing short; the stick need not be pushed
            // fully.
            Stick(0.0f, 0.5f);
            fall.Transition();
            EXPECT_EQ(z->GetState(), Zu::STATE_MOVE) << "a deflection during it moves at once";
        }
        Stick(0.0f, 0.0f);
        fall.Exit();
    }
}

} // namespace
