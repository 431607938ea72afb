// The crab's states: the transitions out of the water and onto the ground
// (impacts by the landing's tilt and tumble), the tumble totals and the
// stunt reward, the respawn after the last point of health, and the
// message table.
#include "game/craft/crab/CrabMersible.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/actors/HurtMessage.h"
#include "game/actors/PlatformObject.h"
#include "game/craft/crab/CrabWorld.h"
#include "game/props/base/PropMessages.h"

namespace {

using crabworld::V3;

// Puts a crab into a chosen state and checks where it goes from there. Most tests enter the state
// with SetState and write the few fields that decide the outcome, then run one step, a message or
// some frames. Landing and Tilt prepare the moment of touching down at a given angle. The hero,
// camera and screen mask are doubles: the first two record what the crab sends, and the mask keeps
// its state until the test moves it on.
class CrabStatesTest : public crabworld::CrabWorld {
protected:
    // The body's up axis tilted from the vertical so that up . (0, 1, 0) = d.
    static void Tilt(CrabMersible* c, float d) {
        // Starts from the current matrix so that the position is kept and only the three axes
        // change.
        Matrix m = *c->pLocalToWorld;
        // The axes stay unit length and at right angles for d from -1 to 1. With d = 0.8 the root
        // is 0.6: x is (0.8, -0.6, 0), up is (0.6, 0.8, 0), and their product is 0.48 - 0.48 = 0.
        m.SetXAxis(V3(d, -std::sqrt(1.0f - d * d), 0));
        m.SetYAxis(V3(std::sqrt(1.0f - d * d), d, 0));
        m.SetZAxis(V3(0, 0, 1));
        c->SetLTW(&m);
    }
    // Standing in the air state on the sand, ready to land.
    CrabMersible* Landing(float d, float tumble) {
        CrabMersible* c = Ridden();
        Frames(c, 20);
        c->SetState(CrabMersible::STATE_IN_AIR);
        c->impactTime = 0.0f;
        // Halfway on purpose: a landing sets 0 or 1, so a 0.5 afterwards means that it was left
        // alone.
        c->uprightControl = 0.5f;
        c->tumbleSpeed = tumble;
        c->body.floor.normal = V3(0, 1, 0);
        // Being grounded while the state still says air is what the next UpdateStateTransitions
        // takes as a landing.
        c->body.SetGrounded(true);
        Tilt(c, d);
        return c;
    }
};

TEST_F(CrabStatesTest, JumpingOutOfTheSurfaceBandGoesIntoTheAir) {
    Sea();
    CrabMersible* c = Ridden(12000, -70, 0);
    // Seventy deep is where buoyancy is zero, so the crab stays in the surface band while it
    // settles.
    Frames(c, 60);
    ASSERT_EQ(c->GetState(), CrabMersible::STATE_ON_WATER_SURFACE);
    Press(CrabMersible::CONTROL_JUMP);
    Frames(c, 1);
    ASSERT_TRUE(c->body.IsLaunched());
    Release(CrabMersible::CONTROL_JUMP);
    Frames(c, 1);
    EXPECT_EQ(c->GetState(), CrabMersible::STATE_IN_AIR) << "launched in 30 to 200: the air, not the surface";
}

TEST_F(CrabStatesTest, FallingIntoDeepWaterKeepsTheAirTumble) {
    Sea();
    CrabMersible* c = Ridden(12000, -500, 0);
    c->SetState(CrabMersible::STATE_IN_AIR);
    // The tumble (3 about x) and the body's own spin (0.5 about z) differ in axis and speed, so
    // the checks can tell which one was kept.
    c->tumbleAxis = V3(1, 0, 0);
    c->tumbleSpeed = 3.0f;
    c->bodyAngularAxis = V3(0, 0, 1);
    c->bodyAngularSpeed = 0.5f;
    // Written by hand because UpdateStateTransitions is called on its own, without the step that
    // measures the depth.
    c->waterDepth = 500.0f;
    c->body.SetGrounded(false);
    c->UpdateStateTransitions();
    EXPECT_EQ(c->GetState(), CrabMersible::STATE_IN_AIR_UNDER_WATER);
    EXPECT_EQ(c->tumbleSpeed, 3.0f) << "coming from the air";
    c->UpdateStateTransitions();
    EXPECT_EQ(c->tumbleSpeed, 0.5f) << "under water the tumble follows the body";
    EXPECT_EQ(c->tumbleAxis.z, 1.0f);
}

TEST_F(CrabStatesTest, ALandingsTiltAndTumbleDecideTheImpact) {
    // Tilt stores d unchanged in the up axis and the floor normal is (0, 1, 0), so 0.8 falls
    // exactly on the limit. There the tumble decides: 2 changes nothing, 5 is an impact.
    const struct {
        float d, tumble;
        float impact, upright;
    } cases[] = {
        {0.5f, 2.0f, 0.2f, 0.0f},  // upside down enough
        {0.8f, 2.0f, 0.0f, 0.5f},  // exactly 0.8, slow: nothing changes
        {0.8f, 5.0f, 0.2f, 0.0f},  // exactly 0.8, fast
        {0.9f, 9.0f, 0.0f, 1.0f},  // upright: full control
        {0.1f, 0.0f, 0.0f, 1.0f},  // no tumble: an impact of 0 keeps control
    };
    for (const auto& k : cases) {
        CrabMersible* c = Landing(k.d, k.tumble);
        c->UpdateStateTransitions();
        EXPECT_EQ(c->GetState(), CrabMersible::STATE_ON_GROUND);
        EXPECT_NEAR(c->impactTime, k.impact, 1e-5f) << k.d << " " << k.tumble;
        EXPECT_EQ(c->uprightControl, k.upright) << k.d << " " << k.tumble;
        c->ExitVehicle(true);
    }
}

TEST_F(CrabStatesTest, AFlightAddsItsTumbleAboutEachAxis) {
    CrabMersible* c = Ridden(0, 3000, 0);
    c->SetState(CrabMersible::STATE_IN_AIR);
    c->tumbleAxis = V3(1, 0, 0);
    c->tumbleSpeed = 3.0f;
    c->body.velocity = V3(0, 0, 0);
    // InAirUpdate alone, with no body movement: 3 per second over 30 frames of 1/60 s adds up to
    // 1.5, all of it about x.
    for (int i = 0; i < 30; i++) {
        c->InAirUpdate();
    }
    EXPECT_NEAR(c->tumbleTotal, 1.5f, 1e-3f);
    EXPECT_NEAR(c->tumbleAbout[0], 1.5f, 1e-3f) << "about the body's own x";
    EXPECT_NEAR(c->tumbleAbout[1], 0.0f, 1e-3f);
    EXPECT_NEAR(c->tumbleAbout[2], 0.0f, 1e-3f);
}

TEST_F(CrabStatesTest, TheStuntRewardPaysForFlipsEndingUpright) {
    // The least total that pays lies between 4.7 and 5, and an impact time of 0.3 cancels even the
    // reward for 11.
    const struct {
        float total, impact;
        int items;
    } cases[] = {{11.0f, 0.0f, 4}, {5.0f, 0.0f, 1}, {4.7f, 0.0f, 0}, {11.0f, 0.3f, 0}};
    for (const auto& k : cases) {
        CrabMersible* c = Ridden();
        Frames(c, 20);
        c->SetState(CrabMersible::STATE_IN_AIR);
        // Set after entering the air, so that nothing done on entry can overwrite them, and before
        // the change to ground, which pays the reward.
        c->tumbleTotal = k.total;
        c->impactTime = k.impact;
        // The queue carries over from case to case, so only the difference counts.
        const int before = spawner.GetQueued();
        c->SetState(CrabMersible::STATE_ON_GROUND);
        EXPECT_EQ(spawner.GetQueued() - before, k.items) << k.total << " " << k.impact;
        c->ExitVehicle(true);
    }
}

TEST_F(CrabStatesTest, TheRespawnWaitsForTheScreenTheWaveAndTheClip) {
    CrabMersible* c = Ridden();
    Frames(c, 20);
    c->health = 1;
    // Lifted well off the sand so that the drop to the ground at the respawn can be seen in y.
    c->body.position.y = 500.0f;
    c->body.SetGrounded(false);
    c->TakeDamage(1, nullptr);
    ASSERT_EQ(c->GetState(), CrabMersible::STATE_RESPAWNING);
    ASSERT_EQ(mask.log.back(), 1) << "the screen closes";
    Frames(c, 5);
    EXPECT_EQ(c->respawnStep, 0) << "until the screen is shut";
    EXPECT_EQ(c->body.position.y, 500.0f);
    // The mask double does not advance by itself, so the test plays the closing screen by hand: 2
    // is shut, and 0 further down is fully open.
    mask.state = 2;
    Frames(c, 1);
    EXPECT_EQ(c->respawnStep, 1);
    EXPECT_EQ(mask.log.back(), 3) << "the screen opens again";
    EXPECT_EQ(c->health, 8);
    EXPECT_NEAR(c->body.position.y, -9.1f, 0.05f) << "dropped to the ground, sunk by the drop's 10";
    EXPECT_EQ(c->animScript->GetCurrentAnim(), c->anims[CrabMersible::ANIM_RESPAWN]);
    EXPECT_EQ(c->hatchState, CrabMersible::HATCH_DOWN) << "on land";
    EXPECT_EQ(camera.Count(MSG_GC2_TRACKED_SHAKE_TRIGGER), 1);
    // Far longer than the short respawn clip, so the mask is what still holds the state.
    Frames(c, 60);
    EXPECT_EQ(c->GetState(), CrabMersible::STATE_RESPAWNING) << "the screen is still opening";
    mask.state = 0;
    Frames(c, 60);
    EXPECT_EQ(c->GetState(), CrabMersible::STATE_ON_GROUND);
    Frames(c, 2);
    EXPECT_GT(c->body.position.y, -1.0f) << "pushed out at the next ground frames";
}

TEST_F(CrabStatesTest, ARespawnInTheSeaOpensTheHatch) {
    Sea();
    CrabMersible* c = Ridden(12000, -2000, 0);
    Frames(c, 10);
    // Entered directly, without any damage, as only the respawn's surroundings matter here.
    c->SetState(CrabMersible::STATE_RESPAWNING);
    mask.state = 2;
    Frames(c, 1);
    EXPECT_EQ(c->hatchState, CrabMersible::HATCH_UP);
    EXPECT_EQ(c->shockWaveHandle, -1);
}

TEST_F(CrabStatesTest, BayLoadedLeavesOnlyExiting) {
    CrabMersible* c = Ridden();
    Frames(c, 20);
    for (int state : {CrabMersible::STATE_ON_GROUND, CrabMersible::STATE_IN_AIR, CrabMersible::STATE_RESPAWNING}) {
        c->SetState(state);
        c->SimpleMessage(231);
        EXPECT_EQ(c->GetState(), state);
    }
}

TEST_F(CrabStatesTest, HitsReachTheDamageUnlessTheCrabIsSpared) {
    CrabMersible* c = Ridden();
    Frames(c, 20);
    ExplodeMsg explode;
    QESimpleMessage knock;
    knock.id = MSG_KNOCK;
    QESimpleMessage projectile;
    projectile.id = MSG_HIT_BY_PROJECTILE;
    HurtMessage hurt;
    hurt.amount = 2.0f;
    int health = c->health;
    // Each hit grants 3 s of immunity: lifted here to see every kind land.
    for (QEMessage* m : {(QEMessage*)&explode, (QEMessage*)&knock, (QEMessage*)&projectile}) {
        c->Message(m);
        EXPECT_EQ(c->health, health - 1) << m->id;
        // The new value is the base for the next hit. From 8 points the four hits take 1 + 1 + 1 +
        // 2 and leave 3, so the crab does not reach its respawn halfway through.
        health = c->health;
        c->invulnerabilityTime = 0.0f;
    }
    c->Message(&hurt);
    c->invulnerabilityTime = 0.0f;
    EXPECT_EQ(c->health, health - 2) << "10: the amount";
    health = c->health;
    // Spared: controls off, invulnerable, the developer's switch, exiting.
    c->SimpleMessage(250);
    c->SimpleMessage(MSG_EXPLODE);
    // Each guard is lifted before the next one is set, so every explosion meets exactly one reason
    // to be refused.
    c->SimpleMessage(251);
    c->invulnerabilityTime = 1.0f;
    c->SimpleMessage(MSG_EXPLODE);
    c->invulnerabilityTime = 0.0f;
    gb.bDevNoDamage = true;
    c->SimpleMessage(MSG_EXPLODE);
    gb.bDevNoDamage = false;
    // Comes last because, unlike the other guards, it is not undone.
    c->SetState(CrabMersible::STATE_EXITING);
    c->SimpleMessage(MSG_EXPLODE);
    EXPECT_EQ(c->health, health);
}

TEST_F(CrabStatesTest, AKnockBackThrowsTheCrabEvenWhenTheHitIsRefused) {
    CrabMersible* c = Ridden();
    Frames(c, 20);
    c->SimpleMessage(250); // controls off: no damage
    HurtMessage hurt;
    hurt.amount = 1.0f;
    hurt.type = 6;
    // Length 500, hence a tumble of 500 / 100 = 5. The product of (0, -1, 0) and (300, 400, 0) is
    // (0, 0, 300), so the axis is z.
    hurt.knockBack = V3(300, 400, 0);
    c->Message(&hurt);
    EXPECT_EQ(c->health, 8);
    Frames(c, 1);
    EXPECT_EQ(c->GetState(), CrabMersible::STATE_IN_AIR);
    EXPECT_TRUE(c->body.IsLaunched());
    EXPECT_GT(c->body.velocity.x, 250.0f);
    EXPECT_NEAR(c->tumbleSpeed, 5.0f, 1e-4f) << "|knock| / 100";
    EXPECT_NEAR(std::fabs(c->tumbleAxis.z), 1.0f, 1e-4f) << "about (0, -1, 0) x knock";
}

TEST_F(CrabStatesTest, QueriesAreAnsweredFromTheBody) {
    CrabMersible* c = Crab(CrabType(), 100, 0, 200);
    Frames(c, 2);
    // The limit is 300 from the body, tried one unit to either side.
    const struct {
        float dx;
        bool bAnswer;
    } cases[] = {{299.0f, true}, {301.0f, false}};
    for (const auto& k : cases) {
        IsWithInMessage ask = {};
        ask.base.id = MSG_IS_WITHIN;
        ask.position = c->body.position + V3(k.dx, 0, 0);
        c->Message(&ask.base);
        EXPECT_EQ(ask.bAnswer != 0, k.bAnswer) << k.dx;
    }
    IsWithInMessage answered = {};
    answered.base.id = MSG_IS_WITHIN;
    answered.bAnswer = 1;
    answered.position = V3(1e5f, 0, 0);
    c->Message(&answered.base);
    EXPECT_EQ(answered.bAnswer, 1) << "an answer stays";
    GetPosMsg where;
    where.Init();
    c->Message(&where);
    // The answer is the address of the body's own position, not a copy, so it is good only as long
    // as the crab exists.
    EXPECT_EQ(where.pPos, &c->body.position);
    // Unridden first, then the same crab boarded, since nothing here lets the hero off again.
    for (bool bRidden : {false, true}) {
        if (bRidden) {
            c->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
            Frames(c, 1);
        }
        TargetPositionRequest target;
        target.Init();
        c->Message(&target);
        EXPECT_EQ(target.bAnswered != 0, bRidden);
        EXPECT_LE((target.position - c->GetPos()).Magnitude(), 600.01f);
    }
}

TEST_F(CrabStatesTest, FlagMessagesSwitchExitControlsAndBoarding) {
    CrabMersible* c = Crab(CrabType());
    EXPECT_FALSE(c->bExitAllowed);
    c->SimpleMessage(335);
    EXPECT_TRUE(c->bExitAllowed);
    c->SimpleMessage(336);
    EXPECT_FALSE(c->bExitAllowed);
    c->SimpleMessage(250);
    EXPECT_FALSE(c->bControlsOn);
    c->SimpleMessage(251);
    EXPECT_TRUE(c->bControlsOn);
    c->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_TRUE(c->bBoardRequest);
    // The message only raises the request; the next Update makes the offer, which the hero now
    // turns down.
    hero.bAccept = false;
    Frames(c, 1);
    EXPECT_FALSE(c->bBoardRequest) << "cleared whether or not the hero came";
    EXPECT_FALSE(c->IsActive());
    // A refused ride must leave both globals empty. A crab left in pCurrentActive would make the
    // next one resolved start disabled.
    EXPECT_EQ(CrabMersibleDescriptor::pCurrentActive, nullptr);
    EXPECT_EQ(gb.pPlayerVehicles[0], nullptr);
}

} // namespace
