// The steering at 1/60 s: arriving on a near target, turning in place,
// the scaled turning speeds (far, at the target, a slow block's huge
// radius, no speed), the cached turning radius, the block's keys, and the
// jump's arc.
#include "CritterWorld.h"

#include <cmath>

namespace {

class StillCritter : public CSCritter {
public:
    StillCritter() : CSCritter(nullptr) {}
    void Draw() override {}
    QEVector3* GetCollisionSpherePosition(int) override { return GetPosition(); }
};

class CritterSteering : public ::testing::Test {
protected:
    void SetUp() override {
        gUpdateTimeDelta = kDt;
        s.Init();
        mv.SetSettings(&s);
    }
    void Start(const QEVector3& from, const QEVector3& to) {
        mv.SetPosition(from);
        mv.rotation = QEVector(0, 0, 0);
        mv.SetTarget(to);
    }
    CSCritterMovementSettings s;
    CSCritterMovement mv;
    StillCritter critter;
    Matrix m;
};

TEST_F(CritterSteering, StepsTurnsAndArrives) {
    const struct {
        const char* what;
        int velocity;
        int yaw;
        float speed; // units per second
        QEVector3 target;
        QEVector3 expectPos;
        float expectYaw;
        bool bArrived;
    } cases[] = {
        // 10 units a frame, the target 2 away: ends on it.
        {"near target", MOVEMENT_VELOCITY_TARGET_Y, MOVEMENT_ROTATION_NONE, 600.0f, QEVector(2, 0, 0), QEVector(2, 0, 0),
         0.0f, true},
        {"a plain step", MOVEMENT_VELOCITY_TARGET_XY, MOVEMENT_ROTATION_NONE, 600.0f, QEVector(100, 0, 0),
         QEVector(10, 0, 0), 0.0f, false},
        // None: no step, but the yaw turns 1 rad/s toward the target (at
        // +x, yaw pi/2).
        {"turns in place", MOVEMENT_VELOCITY_NONE, MOVEMENT_ROTATION_LINEAR, 600.0f, QEVector(100, 0, 0),
         QEVector(0, 0, 0), 1.0f / 60.0f, false},
        {"snaps", MOVEMENT_VELOCITY_NONE, MOVEMENT_ROTATION_SNAP, 0.0f, QEVector(100, 0, 0), QEVector(0, 0, 0),
         1.5707964f, false},
        // Along its own heading (yaw 0 looks along -z), not at the target.
        {"current heading", MOVEMENT_VELOCITY_CURRENT_Y, MOVEMENT_ROTATION_NONE, 600.0f, QEVector(100, 0, 0),
         QEVector(0, 0, -10), 0.0f, false},
    };
    for (const auto& c : cases) {
        s.Init();
        s.velocityDirection = c.velocity;
        s.rotationYaw = c.yaw;
        s.rotationSpeed = QEVector(0, 1, 0);
        s.movementSpeed = c.speed;
        Start(QEVector(0, 0, 0), c.target);
        EXPECT_EQ(mv.Update(&critter, &m), c.bArrived) << c.what;
        EXPECT_NEAR(m.Translation3()->x, c.expectPos.x, 1e-4f) << c.what;
        EXPECT_NEAR(m.Translation3()->z, c.expectPos.z, 1e-4f) << c.what;
        EXPECT_NEAR(mv.rotation.y, c.expectYaw, 1e-5f) << c.what;
    }
}

TEST_F(CritterSteering, ScaledTurningSpeeds) {
    s.bScaleRotationSpeed = true;
    s.rotationSpeed = QEVector(2, 3, 0);
    s.movementSpeed = 600.0f;
    const float r = s.GetTurningRadius();
    ASSERT_GT(r, 0.0f);
    CSTurnSpeeds far = mv.TurnSpeeds(QEVector(0, 0, 100.0f * r + 1000.0f), 1.0f);
    EXPECT_FLOAT_EQ(far.linearPitch, 2.0f);
    EXPECT_FLOAT_EQ(far.linearYaw, 3.0f);
    EXPECT_FLOAT_EQ(far.smoothYaw, 1.0f);
    CSTurnSpeeds at = mv.TurnSpeeds(QEVector(0, 0, 0), 1.0f);
    EXPECT_FLOAT_EQ(at.linearPitch, 2.0f * 60.0f);
    EXPECT_FLOAT_EQ(at.linearYaw, 3.0f * 60.0f);
    EXPECT_FLOAT_EQ(at.smoothYaw, 60.0f);
    // A slow block turning near pi has a radius of about 1e9: n = R / step
    // is far beyond an int, yet the ratio stays the one of the formula.
    s.turningRadius = 1.14e9f;
    s.movementSpeed = 6.0f; // 0.1 a frame
    CSTurnSpeeds huge = mv.TurnSpeeds(QEVector(0, 0, 1000.0f), 1.0f);
    EXPECT_FLOAT_EQ(huge.linearYaw, 3.0f * 60.0f) << "1000 is near against that reach";
    // No speed: nothing to scale by, the block turns unscaled.
    s.movementSpeed = 0.0f;
    CSTurnSpeeds still = mv.TurnSpeeds(QEVector(0, 0, 0), 1.0f);
    EXPECT_EQ(still.linearYaw, 3.0f);
    EXPECT_EQ(still.smoothPitch, 2.0f);
}

TEST_F(CritterSteering, TurningRadiusIsCachedEvenWhenZero) {
    s.movementSpeed = 600.0f;
    EXPECT_EQ(s.GetTurningRadius(), 0.0f) << "no axis turns";
    s.rotationSpeed = QEVector(0, 1, 0);
    EXPECT_EQ(s.GetTurningRadius(), 0.0f) << "computed once";
    // The tuned formula: |v| / (2 sin w), here 600 / (2 sin 1).
    EXPECT_NEAR(s.CalculateTurningRadius(), 600.0f / (2.0f * std::sin(1.0f)), 0.05f);
}

TEST_F(CritterSteering, BlockKeys) {
    CompiledIni ini("fly.velocityDirection = MovementVelocityDirection_targetxy\n"
                    "fly.rotationYaw = MovementRotation_Smooth\n"
                    "fly.rotationPitch = NoSuchRotation\n"
                    "fly.movementSpeed = 2.5\n"
                    "fly.arrivalDistance = 0.5\n"
                    "fly.jitterScale = 1 2 3\n"
                    "walk.movementSpeed = 9\n"
                    "flyer.movementSpeed = 9\n");
    s.rotationPitch = MOVEMENT_ROTATION_SNAP;
    EXPECT_NEAR(s.arrivalDistance, 15.000001f, 1e-6f) << "the default is not scaled";
    int read = 0;
    for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
        read += s.LoadLine("fly", l) ? 1 : 0;
    }
    EXPECT_EQ(read, 6) << "an unknown name still counts as read";
    EXPECT_EQ(s.velocityDirection, MOVEMENT_VELOCITY_TARGET_XY);
    EXPECT_EQ(s.rotationYaw, MOVEMENT_ROTATION_SMOOTH);
    EXPECT_EQ(s.rotationPitch, MOVEMENT_ROTATION_SNAP) << "kept";
    EXPECT_FLOAT_EQ(s.movementSpeed, 250.0f);
    EXPECT_FLOAT_EQ(s.arrivalDistance, 50.0f);
    EXPECT_FLOAT_EQ(s.jitterScale.z, 3.0f);
}

TEST_F(CritterSteering, TheJumpPeaksAtSeventyOnePercent) {
    s.jumpHeight = 50.0f;
    s.arrivalDistance = 0.5f;
    // One frame covers 100 / sqrt 2: half the squared length.
    s.movementSpeed = 100.0f / std::sqrt(2.0f) * 60.0f;
    Start(QEVector(0, 0, 0), QEVector(100, 0, 0));
    EXPECT_FALSE(mv.UpdateJumping(&critter, &m));
    EXPECT_NEAR(m.Translation3()->x, 70.71f, 0.01f);
    EXPECT_NEAR(m.Translation3()->y, 50.0f, 1e-3f);
    EXPECT_TRUE(mv.UpdateJumping(&critter, &m));
    EXPECT_NEAR(m.Translation3()->x, 100.0f, 1e-3f);
    EXPECT_NEAR(m.Translation3()->y, 0.0f, 1e-4f) << "landed";
    Start(QEVector(5, 0, 5), QEVector(5, 0, 5));
    EXPECT_TRUE(mv.UpdateJumping(&critter, &m)) << "a jump of no length has landed";
    EXPECT_EQ(m.Translation3()->y, 0.0f);
    EXPECT_FALSE(std::isnan(m.Translation3()->x));
}

} // namespace
