// The crab on the beach and in the sea: start-up, the unridden crab's
// settling, the medium values by depth, buoyancy and the float it settles
// at, driving and jumping, the slow floor, and a zero frame time.
#include "game/craft/crab/CrabMersible.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/craft/crab/CrabWorld.h"

namespace {

using crabworld::V3;

// Runs a crab in the beach world and checks its fields, body and recorded messages. Crab() places
// one with nobody aboard, while Ridden() also sends the boarding message and runs the frame that
// acts on it. Frames() then steps Update at 1/60 s, reading stick and button values that stay as
// set until the test changes them. Where one step is under test, the body is placed by hand and
// UpdateWaterDepth or Buoyancy is called directly, so nothing else in the frame can move it first.
class CrabTest : public crabworld::CrabWorld {};

TEST_F(CrabTest, ACrabStartsOnlyWhenEnabledAndNoOtherIsRidden) {
    CrabMersibleDescriptor* type = CrabType();
    CrabMersible* off = Crab(type, 0, 0, 0, false);
    EXPECT_TRUE(off->IsDisabled());
    // Loaded without Crab(), because that helper writes a bStartEnabled line in either case.
    // Resolve therefore has to be called here by hand.
    CrabMersible* absent = maker.Load<CrabMersibleDescriptor, CrabMersible>(type, "pos = 500 0 0\n");
    absent->Resolve();
    EXPECT_TRUE(absent->IsDisabled()) << "an absent bStartEnabled reads false";
    CrabMersible* on = Crab(type, 1000, 0, 0);
    EXPECT_FALSE(on->IsDisabled());
    EXPECT_FALSE(on->IsActive()) << "nobody rides it yet";
    // Set by hand to stand for a ridden crab, since boarding would need a message and a frame. The
    // fixture clears this static at both ends of a test, so it does not leak into the next one.
    CrabMersibleDescriptor::pCurrentActive = on;
    CrabMersible* second = Crab(type, 2000, 0, 0);
    EXPECT_TRUE(second->IsDisabled()) << "a crab is already ridden";
}

TEST_F(CrabTest, TheDescriptorReadsItsKeysAndLinksItself) {
    CrabMersibleDescriptor* a = CrabType("terrainSoundMinSpeed = 250\n");
    EXPECT_EQ(a->collisionMask, 0x2200u);
    EXPECT_STREQ(a->riderAnimFileName, "TestRider");
    EXPECT_EQ(a->terrainSoundMinSpeed, 250.0f);
    EXPECT_NE(a->riderAnimScript.pTemplate, nullptr);
    EXPECT_TRUE(a->flags & CrabMersibleDescriptor::TYPE_FLAG);
    CrabMersible* c = Crab(a);
    ASSERT_NE(c->pModel, nullptr);
    EXPECT_GE(c->riderSeatPoint, 0);
    for (QEAnim* anim : c->anims) {
        EXPECT_NE(anim, nullptr);
    }
    EXPECT_EQ(c->hatchState, CrabMersible::HATCH_DOWN);
    CrabMersibleDescriptor* b = CrabType();
    // New descriptors go in at the head of the list: b was made second, so it comes first, and a
    // ends the chain.
    EXPECT_EQ(CrabMersibleDescriptor::GetFirstLinkedDesc(), b);
    EXPECT_EQ(b->GetNextLinkedDesc(), a);
    EXPECT_EQ(a->GetNextLinkedDesc(), nullptr);
}

TEST_F(CrabTest, AnUnriddenCrabSettlesButReadsNoStick) {
    CrabMersible* c = Crab(CrabType(), 0, 3, 0);
    EXPECT_FALSE(c->body.IsLaunched()) << "Init clears the launched flag";
    // Stick up would drive a ridden crab toward -z, so a z of exactly 0 after 31 frames shows that
    // the stick is not read.
    input.leftStickY = 1.0f;
    Frames(c, 1);
    EXPECT_TRUE(c->body.IsGrounded()) << "the zero move probed and snapped";
    EXPECT_NEAR(c->body.position.y, 0.1f, 0.01f);
    Frames(c, 30);
    EXPECT_EQ(c->body.position.z, 0.0f);
    EXPECT_EQ(c->GetState(), CrabMersible::STATE_ON_GROUND);
    EXPECT_EQ(hero.Count(UpdatedVehicleDataMsg::kId), 0);
    EXPECT_EQ(camera.ids.size(), 0u);
}

TEST_F(CrabTest, TheMediumFollowsTheDepth) {
    Sea();
    ASSERT_NEAR(surface, 0.0f, 0.01f);
    CrabMersible* c = Ridden(12000, -100, 0);
    // A reference, so it shows what each UpdateWaterDepth and the final Reset write.
    const CrabMersible::Medium& m = c->medium;
    // Depth 100 appears twice because being grounded changes the outcome: on the bottom the crab
    // keeps gravity -2000 and a top drive of 130, afloat it is pushed up and gets 60.
    const struct {
        float depth;
        bool bGrounded;
        float gravity, uprightDrag, jumpSpeed, jumpForward, acceleration, deceleration, maxDrive, minDrive;
    } cases[] = {
        {250, false, -500, 2, 400, 300, 150, 100, 30, 4},
        {100, true, -2000, 10, 1000, 400, 330, 180, 130, 10},
        {20, false, -2000, 10, 1000, 400, 330, 180, 155, 10},
        {100, false, 0 /* buoyancy */, 4, 650, 300, 150, 100, 60, 4},
    };
    for (const auto& k : cases) {
        c->body.position.y = surface - k.depth;
        // Position and grounded flag are both inputs of UpdateWaterDepth, so they must be in place
        // before the call. Depth 250 puts the body at y = -250.
        c->body.SetGrounded(k.bGrounded);
        c->UpdateWaterDepth();
        EXPECT_NEAR(c->waterDepth, k.depth, 0.01f);
        // A 0 in the table is a marker, not an expected gravity: for that row only the sign is
        // checked.
        if (k.gravity != 0.0f) {
            EXPECT_EQ(m.gravity, k.gravity) << k.depth;
        } else {
            EXPECT_GT(m.gravity, 0.0f) << "deeper than 70 pushes up";
        }
        const float got[] = {m.uprightDrag, m.jumpSpeed, m.jumpForwardSpeed, m.acceleration, m.deceleration,
                             m.maxDriveSpeed, m.minDriveSpeedPerStick};
        const float want[] = {k.uprightDrag, k.jumpSpeed, k.jumpForward, k.acceleration, k.deceleration, k.maxDrive,
                              k.minDrive};
        for (int i = 0; i < 7; i++) {
            EXPECT_EQ(got[i], want[i]) << k.depth << " value " << i;
        }
        EXPECT_EQ(m.tumblingDrag, 1.0f);
    }
    // The last case left an upward gravity and a top drive of 60, so the values below can only
    // come from Reset.
    c->Reset();
    EXPECT_EQ(m.gravity, -2000.0f);
    EXPECT_EQ(m.maxDriveSpeed, 130.0f);
    EXPECT_EQ(m.uprightDrag, 10.0f);
}

TEST_F(CrabTest, BuoyancyIsZeroAtSeventyAndSinksWhenThrownOrDiving) {
    Sea();
    CrabMersible* c = Ridden(12000, -100, 0);
    EXPECT_EQ(c->bobAmplitude, 0.0f);
    // The three expected values fit 5000 times the signed square of (depth - 70) / 70: 140 gives 1
    // and 5000, 35 gives -0.5 and -0.25 * 5000 = -1250.
    EXPECT_NEAR(c->Buoyancy(70.0f, 0.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(c->Buoyancy(140.0f, 0.0f), 5000.0f, 1e-2f);
    EXPECT_NEAR(c->Buoyancy(35.0f, 0.0f), -1250.0f, 1e-2f);
    c->body.position.y = surface - 100.0f;
    c->body.SetGrounded(false);
    // One flag at a time: launched in the first pass, diving in the second. With neither, 100 deep
    // and off the ground would give an upward gravity.
    for (int k = 0; k < 2; k++) {
        c->body.SetLaunched(k == 0);
        c->bDiving = k == 1;
        c->UpdateWaterDepth();
        EXPECT_EQ(c->medium.gravity, -2000.0f) << (k ? "diving" : "launched");
    }
}

TEST_F(CrabTest, DrivenOffAShelfTheCrabSettlesAboutSeventyDeep) {
    Sea();
    CrabMersible* c = Ridden(12000, -31, 0);
    c->body.velocity = V3(0, 0, -150);
    float lo = 1e9f, hi = -1e9f;
    // Eight seconds of frames, of which the first six let the bobbing die down. Only the last 120
    // frames feed lo and hi.
    for (int frame = 0; frame < 8 * 60; frame++) {
        Frames(c, 1);
        if (frame >= 6 * 60) {
            lo = std::min(lo, c->waterDepth);
            hi = std::max(hi, c->waterDepth);
        }
    }
    EXPECT_EQ(c->GetState(), CrabMersible::STATE_ON_WATER_SURFACE);
    EXPECT_GE(lo, 67.0f);
    EXPECT_LE(hi, 73.0f);
}

TEST_F(CrabTest, ReleasingTheStickBrakesTheDriveToRest) {
    CrabMersible* c = Ridden();
    Frames(c, 20);
    input.leftStickY = 1.0f;
    Frames(c, 90);
    const float driving = c->driveSpeed;
    EXPECT_GT(driving, 100.0f);
    EXPECT_LT(c->body.position.z, -100.0f) << "stick up drives away from the camera";
    input.leftStickY = 0.0f;
    float last = driving;
    // The speed may not rise in any single frame; the 1e-4 only allows for rounding.
    for (int i = 0; i < 90; i++) {
        Frames(c, 1);
        EXPECT_LE(c->driveSpeed, last + 1e-4f);
        last = c->driveSpeed;
    }
    EXPECT_EQ(c->driveSpeed, 0.0f) << "held at 0 by the lower bound";
    EXPECT_EQ(c->body.acceleration.Dot(), 0.0f);
}

TEST_F(CrabTest, StickRightMovesTowardTheCamerasRight) {
    CrabMersible* c = Ridden();
    Frames(c, 20);
    input.leftStickX = 1.0f;
    Frames(c, 120);
    EXPECT_LT(c->body.position.x, -50.0f) << "the camera looks along -z: its right is -x";
}

TEST_F(CrabTest, JumpsGoStraightUpOrKeepAFastVelocity) {
    CrabMersible* c = Ridden();
    Frames(c, 20);
    ASSERT_EQ(c->GetState(), CrabMersible::STATE_ON_GROUND);
    // Press also zeroes the previous value, so the next Update sees a fresh push. Frames then
    // copies the current value over it, and the button counts as held.
    Press(CrabMersible::CONTROL_JUMP);
    Frames(c, 1);
    EXPECT_NEAR(c->body.velocity.x, 0.0f, 1e-3f);
    EXPECT_NEAR(c->body.velocity.z, 0.0f, 1e-3f);
    EXPECT_NEAR(c->body.velocity.y, 1000.0f, 1.0f);
    EXPECT_TRUE(c->body.IsLaunched());
    Release(CrabMersible::CONTROL_JUMP);
    // At 1000 up and a gravity of -2000 the flight lasts about 2 * 1000 / 2000 = 1 s, so 120
    // frames leave time to land and settle.
    Frames(c, 120);
    ASSERT_EQ(c->GetState(), CrabMersible::STATE_ON_GROUND);
    // Written straight into the body, as driving on sand tops out at 155 and could not reach the
    // 1000 at which a jump keeps its velocity.
    c->body.velocity = V3(1200, 0, 0);
    Press(CrabMersible::CONTROL_JUMP);
    Frames(c, 1);
    EXPECT_NEAR(c->body.velocity.x, 1200.0f, 1.0f) << "at 1000 or more the velocity stays";
    EXPECT_NEAR(c->body.velocity.y, 1000.0f, 1.0f);
}

TEST_F(CrabTest, SlowSandCutsTheDrive) {
    const struct {
        float x;
        float top;
    } cases[] = {{0.0f, 155.0f}, {-8000.0f, 155.0f * 0.3f}}; // out of water: the shallows' 155
    for (const auto& k : cases) {
        // Starting at z = 5000 leaves room to drive toward -z: 240 frames at 155 cover at most
        // 620, far short of the wall at z = -3000.
        CrabMersible* c = Ridden(k.x, 0, 5000);
        Frames(c, 20);
        input.leftStickY = 1.0f;
        float top = 0.0f;
        for (int i = 0; i < 240; i++) {
            Frames(c, 1);
            top = std::max(top, c->driveSpeed);
        }
        EXPECT_NEAR(top, k.top, 0.5f) << k.x;
        input.leftStickY = 0.0f;
        // The next pass needs this ride ended, because a crab resolved while another is ridden
        // starts disabled.
        c->ExitVehicle(true);
    }
}

TEST_F(CrabTest, AZeroFrameTimeSkipsTheFrame) {
    CrabMersible* c = Ridden();
    Frames(c, 10);
    input.leftStickY = 1.0f;
    const QEVector3 before = c->body.position;
    // Only the step length is zero. Frames still advances the game time, so the crab is updated
    // three times with no time to move in.
    gUpdateTimeDelta = 0.0f;
    Frames(c, 3);
    gUpdateTimeDelta = kDt;
    EXPECT_EQ(c->body.position.z, before.z);
    // Normal frames follow so that a division by the zero step would spread into the body and show
    // up below as an infinity or a NaN.
    Frames(c, 3);
    for (float f : {c->body.position.x, c->body.position.y, c->body.position.z, c->body.velocity.x,
                    c->body.velocity.y, c->body.velocity.z, c->bodyAngularSpeed, c->driveSpeed}) {
        EXPECT_TRUE(std::isfinite(f));
    }
}

} // namespace
