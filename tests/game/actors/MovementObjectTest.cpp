// The movement object over a collision object in the actor world: resting
// on the floor, moving freely, freezing, facing and velocities from
// positions.
#include "game/actors/MovementObject.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ActorWorld.h"
#include "engine/core/System_GC.h"

namespace {

class Movement : public ColObjWorld {
protected:
    void SetUp() override {
        ColObjWorld::SetUp();
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
        moveDesc = {550.0f, 9.0f, -980.0f, MovementObjectDescriptor::FLAG_COLLIDE, 0};
    }
    // The collision object goes first, while the world it was started in is still up. The frame
    // time is a global, so it has to be put back or later tests would run with this one.
    void TearDown() override {
        col.Deinit();
        gUpdateTimeDelta = savedDt;
        ColObjWorld::TearDown();
    }
    // The order matters: col is started before mo takes its pointer, and startPosition is set
    // before Reset, which places the object there. Tests that change moveDesc do so before calling
    // this.
    void Start(const QEVector3& at) {
        ColObjWorld::Start(&col, at, false);
        mo.Init(&moveDesc, nullptr, &col);
        mo.startPosition = QEVector(at, 1.0f);
        mo.Reset();
    }

    float savedDt = 0.0f;
    MovementObjectDescriptor moveDesc;
    CollisionObject col;
    MovementObject mo;
};

TEST_F(Movement, RestingOnTheFloorPressesWithOneFrameOfGravity) {
    Start(V(0, 10.05f, 0));
    const float fall = -980.0f / 60.0f;
    mo.Update(0.0f); // at rest: no collision step, gravity starts the fall
    EXPECT_FLOAT_EQ(mo.velocity.y, fall);
    EXPECT_EQ(mo.contactFlags, 0u);
    for (int i = 0; i < 10; i++) {
        mo.Update(0.0f);
        EXPECT_EQ(mo.contactFlags, (u32)MovementObject::CONTACT_FLOOR) << i;
        // Without the reset the fall would build up, to -32.67 on the first pass of this loop and
        // further on each one after it.
        EXPECT_FLOAT_EQ(mo.velocity.y, fall) << "reset to one frame of fall";
        EXPECT_NEAR(mo.position.y, kRadius, 0.25f);
        EXPECT_GE(mo.position.y, kRadius);
    }
}

TEST_F(Movement, WithoutTheCollideFlagItPassesThrough) {
    moveDesc.flags = 0;
    Start(V(0, 20, 0));
    mo.velocity = QEVector(0, -600, 0, 0);
    // At 600 / 60 = 10 a frame the object is level with the floor at 0 after two frames, so five
    // take it well below.
    for (int i = 0; i < 5; i++) {
        mo.Update(0.0f);
    }
    EXPECT_LT(mo.position.y, 0.0f);
    EXPECT_EQ(mo.contactFlags, 0u);
}

TEST_F(Movement, AWallSlowsTheObjectToWhatItCouldMove) {
    Start(V(80, 10.05f, 0));
    mo.velocity = QEVector(1200, 0, 0, 0); // 20 a frame toward the wall at 100
    mo.Update(0.0f);
    EXPECT_TRUE(mo.contactFlags & MovementObject::CONTACT_WALL);
    // The wall stops the centre near x = 90, so about 9.95 of the 20 units are free once the 0.05
    // skin is taken off. That is 9.95 x 60 = 597, just under the bound of 600.
    EXPECT_LT(mo.velocity.x, 1200.0f * 0.5f);
    EXPECT_LE(mo.position.x, 100.0f - kRadius);
}

TEST_F(Movement, FrozenModeKeepsEverything) {
    Start(V(0, 50, 0));
    mo.velocity = QEVector(10, 20, 30, 0);
    mo.mode = MovementObject::MODE_FROZEN;
    // An ordinary step would show in both values: gravity alone takes 16.33 off velocity.y, and 20
    // / 60 would lift the position by a third.
    mo.Update(0.0f);
    EXPECT_EQ(mo.position.y, 50.0f);
    EXPECT_EQ(mo.velocity.y, 20.0f);
}

TEST_F(Movement, FacingTheTargetWithinTheTolerance) {
    Start(V(0, 50, 0));
    mo.SetTargetDirAsPos(V(10, 50, 0)); // due +X: yaw pi/2
    const float half = 1.5707964f;
    const struct {
        float yaw;
        bool facing;
    } cases[] = {{half, true}, {half + 0.09f, true}, {half - 0.09f, true}, {half + 0.11f, false},
                 {half - 0.11f, false}, {-half, false}};
    // The yaw is set directly, with no Update to turn the object. The cases stay 0.01 clear of the
    // tolerance so that rounding cannot decide them; -half faces directly away.
    for (const auto& c : cases) {
        mo.rotation.y = c.yaw;
        EXPECT_EQ(mo.IsFacingTarget(0.1f), c.facing) << c.yaw;
    }
}

TEST_F(Movement, VelocityFromANewPositionNeedsAFrameTime) {
    Start(V(0, 50, 0));
    mo.SetVelFromNewPos(V(1, 51, 2));
    EXPECT_NEAR(mo.velocity.x, 60.0f, 1e-3f);
    EXPECT_NEAR(mo.velocity.y, 60.0f, 1e-3f);
    // The position is still (0, 50, 0), since the call above set only the velocity: x is (2 - 0) x
    // 60 = 120. The y of the argument is ignored, or the velocity would drop to -3000.
    mo.SetVelFromNewPosXZ(V(2, 0, 0));
    EXPECT_NEAR(mo.velocity.x, 120.0f, 1e-3f);
    EXPECT_NEAR(mo.velocity.y, 60.0f, 1e-3f);
    EXPECT_NEAR(mo.velocity.z, 0.0f, 1e-3f);
    // Both setters divide the distance by the frame time, so at zero they must keep the old
    // velocity instead of making it infinite.
    gUpdateTimeDelta = 0.0f;
    mo.SetVelFromNewPos(V(5, 5, 5));
    mo.SetVelFromNewPosXZ(V(5, 5, 5));
    EXPECT_NEAR(mo.velocity.x, 120.0f, 1e-3f) << "a zero frame time changes nothing";
    EXPECT_TRUE(std::isfinite(mo.velocity.y));
}

} // namespace
