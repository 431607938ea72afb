// The vehicle physics object on its own (no model, a collision object the
// test scripts where one is needed): rest, the doubled gravity, hops,
// spins and knocks, the speed cap, walls of knockables and of the world,
// the side-grip limit, the clamp of the speed-steering offset and a frame
// of no time.
#include "game/vehicles/land/VehiclePhysics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene/QEProp.h"
#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "game/actors/CollisionObject.h"
#include "game/flow/services/GameGlobals.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kPi = 3.14159265f;

// A collision object whose contacts the test sets: a move is cut to
// `keep` of itself, and the wall (when any) belongs to wallProp.
class ScriptedCollision : public CollisionObject {
public:
    int Update(QEVector3* move, float) override {
        *move = *move * keep;
        position = QEVector(position.ToVector3() + *move, 1.0f);
        return 0;
    }
    bool HasHitFloor() override { return bFloor; }
    bool HasHitWall() override { return bWall; }
    QEProp* GetProp() override { return bWall ? wallProp : nullptr; }
    unsigned int GetFloorMaterialID() override { return 0; }
    float keep = 1.0f;
    bool bFloor = false;
    bool bWall = false;
    QEProp* wallProp = nullptr;
};

class VehiclePhysics : public ::testing::Test {
protected:
    void SetUp() override {
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = kDt;
        desc.Init();
        desc.maxSpeed = 1200.0f;
    }
    void TearDown() override { gUpdateTimeDelta = savedDt; }
    void Start(CollisionObject* collision = nullptr) {
        physics.Init(&desc, nullptr, collision);
        physics.Reset();
    }
    float savedDt = 0.0f;
    VehiclePhysicsDescriptor desc;
    VehiclePhysicsObject physics;
};

} // namespace

TEST_F(VehiclePhysics, BelowRestSpeedWithoutThrottleItStopsAndKeepsFalling) {
    Start();
    physics.flags = VehiclePhysicsObject::FLAG_ON_FLOOR; // no gravity this frame
    physics.velocity = QEVector(30.0f, 20.0f, -40.0f); // speed 53.9
    physics.turn = 1.0f;
    const float yaw = physics.rotation.y, grip = physics.grip;
    physics.Update();
    EXPECT_EQ(physics.velocity.x, 0.0f);
    EXPECT_EQ(physics.velocity.z, 0.0f);
    EXPECT_EQ(physics.velocity.y, 20.0f) << "the vertical part stays";
    EXPECT_EQ(physics.rotation.y, yaw) << "no steering at rest";
    EXPECT_EQ(physics.grip, grip);
    EXPECT_EQ(physics.horizontalSpeed, 0.0f);

    // In the air, one frame adds twice gravity times the frame time.
    physics.Reset();
    physics.Update();
    EXPECT_NEAR(physics.velocity.y, -32.6667f, 1e-3f);
}

TEST_F(VehiclePhysics, AHopNeedsTheGroundUnlessForced) {
    const struct {
        u32 flags;
        bool force;
        float wantY;
    } cases[] = {
        {0, false, 400.0f},
        {VehiclePhysicsObject::FLAG_AIRBORNE, false, -50.0f},
        {VehiclePhysicsObject::FLAG_HOPPING, false, -50.0f},
        {VehiclePhysicsObject::FLAG_AIRBORNE, true, 400.0f},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags + (c.force ? 1000 : 0));
        physics.flags = c.flags;
        physics.velocity = QEVector(0.0f, -50.0f, 0.0f);
        physics.Hop(c.force);
        EXPECT_EQ(physics.velocity.y, c.wantY);
        EXPECT_EQ(physics.HasFlag(VehiclePhysicsObject::FLAG_HOPPING),
                  c.wantY == 400.0f || (c.flags & VehiclePhysicsObject::FLAG_HOPPING) != 0);
    }
}

TEST_F(VehiclePhysics, ASpinTurnsOnceAndAKnockNeverCounts) {
    Start();
    physics.velocity = QEVector(0.0f, 0.0f, -300.0f);
    physics.SetAcceleration(QEVector(0.0f, 0.0f, -100.0f));
    physics.HitSpin(QEVector(0.0f, kPi, 0.0f));
    int frames = 0;
    while (physics.angularVelocity.y != 0.0f && frames < 200) {
        physics.Update();
        frames++;
        EXPECT_TRUE(physics.HasFlag(VehiclePhysicsObject::FLAG_SPINNING));
    }
    // pi rad/s through 2 pi: 2 s, frame 121 in exact arithmetic.
    EXPECT_NEAR(frames, 121, 1);
    EXPECT_GT(fabsf(physics.spinAngle), 2.0f * kPi);
    physics.Update();
    EXPECT_FALSE(physics.HasFlag(VehiclePhysicsObject::FLAG_SPINNING));

    physics.Reset();
    physics.velocity = QEVector(0.0f, 0.0f, -300.0f);
    physics.SetAcceleration(QEVector(0.0f, 0.0f, -100.0f));
    physics.Hit(QEVector(0.0f, kPi, 0.0f));
    for (int i = 1; i <= 3; i++) {
        physics.Update();
        EXPECT_EQ(physics.spinAngle, VehiclePhysicsObject::kNoSpin);
        EXPECT_FALSE(physics.HasFlag(VehiclePhysicsObject::FLAG_SPINNING));
        EXPECT_NEAR(physics.angularVelocity.y, kPi * powf(0.9f, (float)i), 1e-5f);
    }
}

TEST_F(VehiclePhysics, TheSpeedCapScalesAllThreeComponentsOnlyAboveMaxSpeed) {
    desc.airFriction = 0.0f;
    desc.gravity = 0.0f;
    const struct {
        float factor;
        float wantScale;
    } cases[] = {{1.0f, 1.0f}, {1.2f, 1.0f / 1.2f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        Start();
        physics.velocity = QEVector(0.0f, 60.0f, -1200.0f * c.factor);
        physics.Update();
        EXPECT_NEAR(physics.velocity.z, -1200.0f * c.factor * c.wantScale, 1e-2f);
        EXPECT_NEAR(physics.velocity.y, 60.0f * c.wantScale, 1e-3f) << "the vertical part too";
        EXPECT_NEAR(physics.horizontalSpeed, 1200.0f, 1e-2f);
    }
}

TEST_F(VehiclePhysics, AKnockableWallKeepsTheVelocityAWorldWallCutsIt) {
    QEPropDescriptor crateType;
    crateType.Init();
    crateType.searchMask = PROP_Knockable;
    QEProp crate;
    crate.pDescriptor = &crateType;
    const struct {
        const char* name;
        QEProp* wall;
        float wantZ;
    } cases[] = {
        {"knockable", &crate, -600.0f},
        {"world", nullptr, -300.0f}, // (move - extra) / dt with the move halved
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedCollision collision;
        collision.keep = 0.5f;
        collision.bWall = true;
        collision.wallProp = c.wall;
        Start(&collision);
        physics.velocity = QEVector(0.0f, 0.0f, -600.0f);
        physics.UpdateCollisions();
        EXPECT_NEAR(physics.velocity.z, c.wantZ, 1e-2f);
        EXPECT_TRUE(physics.HasFlag(VehiclePhysicsObject::FLAG_HIT_WALL));
    }
}

TEST_F(VehiclePhysics, SideGripHoldsBelowTheLimitOf4704AndSlidesAbove) {
    // Gravity -980, ground friction 0.6, grip 8: the limit is 4704. A turn
    // of t rad in one frame at forward speed s pulls w s = 60 t s.
    desc.rotateRate = 120.0f; // the whole turn in one frame
    const struct {
        float turn;
        bool wantSliding;
    } cases[] = {{0.150f, false}, {0.170f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turn);
        ScriptedCollision collision;
        collision.bFloor = true;
        Start(&collision);
        physics.velocity = QEVector(0.0f, 0.0f, -500.0f);
        physics.turn = c.turn;
        physics.Update();
        EXPECT_EQ(physics.friction, 0.6f);
        EXPECT_EQ(physics.HasFlag(VehiclePhysicsObject::FLAG_SLIDING), c.wantSliding);
        // Held, the velocity turns with the body.
        const float travelYaw = PXMath_GetYaw(physics.velocity);
        EXPECT_EQ(fabsf(PXMath_GetSmallestAngle(travelYaw, physics.rotation.y)) < 0.05f, !c.wantSliding);
    }
}

TEST_F(VehiclePhysics, FullLockAtMaxSpeedNeverTurnsAwayFromTheStick) {
    // Unclamped, 0.175 x rate x p reaches 4 rad and more at these rates,
    // which the smoothing takes the short way round.
    const struct {
        float rate, turnRadiusFactor;
    } cases[] = {{10.0f, 0.5f}, {15.8f, 0.3f}, {15.8f, 0.05f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        desc.rotateRate = c.rate;
        desc.TurnRadiusFactor = c.turnRadiusFactor;
        desc.bSpeedSteering = 1;
        desc.airFriction = 0.0f;
        desc.gravity = 0.0f;
        Start();
        physics.velocity = QEVector(0.0f, 0.0f, -1200.0f);
        physics.horizontalSpeed = 1200.0f;
        physics.turn = 1.0f; // full lock to the right
        for (int frame = 0; frame < 30; frame++) {
            const float before = physics.rotation.y;
            physics.Update();
            ASSERT_LT(PXMath_GetSmallestAngle(before, physics.rotation.y), 0.0f) << "frame " << frame;
        }
    }
}

TEST_F(VehiclePhysics, AFrameOfNoTimeChangesNothing) {
    Start();
    physics.velocity = QEVector(0.0f, 0.0f, -600.0f);
    gUpdateTimeDelta = 0.0f;
    physics.Update();
    physics.UpdateCollisions();
    EXPECT_EQ(physics.velocity.z, -600.0f);
    EXPECT_EQ(physics.position.z, 0.0f);
    EXPECT_TRUE(std::isfinite(physics.ownMatrix.m[12]));
}
