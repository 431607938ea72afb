// The rigid body: integration, contact targets, pushing points, the
// least-squares scale, and boxes dropped on flat ground at 60 Hz, which fix
// the reading of the cross products (energy never gained, tipping toward
// the centre of mass).
#include "framework/physics/PXRigidBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/System_GC.h"

namespace {

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

constexpr float kDt = 1.0f / 60.0f;
constexpr float kHalf = 20.0f; // the test cube's half size

class RigidBody : public ::testing::Test {
protected:
    void SetUp() override {
        savedDelta = gUpdateTimeDelta;
        gUpdateTimeDelta = kDt;
    }
    void TearDown() override { gUpdateTimeDelta = savedDelta; }

    float savedDelta = 0.0f;
};

bool Finite(const QEVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The corners of the cube that reach into the ground plane y = 0.
int GroundCorners(const PXRigidBody& body, PXRigidBody::CollisionPoint* out) {
    Matrix m;
    body.GetMatrix(&m);
    int n = 0;
    for (int i = 0; i < 8; i++) {
        const float sx = (i & 1) ? kHalf : -kHalf;
        const float sy = (i & 2) ? kHalf : -kHalf;
        const float sz = (i & 4) ? kHalf : -kHalf;
        const QEVector3 p = *m.Translation3() + *m.XAxis3() * sx + *m.YAxis3() * sy + *m.ZAxis3() * sz;
        if (p.y <= 0.0f) {
            out[n] = PXRigidBody::CollisionPoint();
            out[n].point = p;
            out[n].depth = -p.y;
            n++;
        }
    }
    return n;
}

// Kinetic plus potential energy, ground at 0.
float Energy(const PXRigidBody& b) {
    return 0.5f * b.vel.MagSquared() / b.invMass + 0.5f * b.angVel.MagSquared() / b.invInertia +
           b.gravity * b.pos.y / b.invMass;
}

// One frame as an owner runs it; returns the contacts found.
int Step(PXRigidBody* body) {
    body->Update(kDt);
    PXRigidBody::CollisionPoint points[8];
    const int n = GroundCorners(*body, points);
    body->Collide(points, n, nullptr, 0);
    return n;
}

TEST_F(RigidBody, InitAndFreeFall) {
    PXRigidBody b;
    b.Init(kHalf);
    EXPECT_FLOAT_EQ(b.invMass, 1.0f);
    EXPECT_FLOAT_EQ(b.invInertia, 1.0f / (0.4f * kHalf * kHalf));
    EXPECT_FLOAT_EQ(b.rotation.w, 1.0f);
    b.pos = V(1, 100, 2);
    b.Update(kDt);
    EXPECT_FLOAT_EQ(b.vel.y, -980.0f * kDt);
    EXPECT_FLOAT_EQ(b.pos.y, 100.0f - 980.0f * kDt * kDt);
    EXPECT_FLOAT_EQ(b.pos.x, 1.0f);

    // Force and torque act once, over dt, and are cleared.
    b.force = V(60, 0, 0);
    b.torque = V(0, 0, 60);
    b.Update(kDt);
    EXPECT_FLOAT_EQ(b.vel.x, 1.0f);
    EXPECT_FLOAT_EQ(b.angVel.z, b.invInertia);
    EXPECT_EQ(b.force.MagSquared(), 0.0f);
    EXPECT_EQ(b.torque.MagSquared(), 0.0f);
}

TEST_F(RigidBody, SpinTurnsAboutWorldAxesInTheUsualSense) {
    // angVel (0, 0, w): a point on +X moves toward +Y.
    PXRigidBody b;
    b.Init(1.0f);
    b.gravity = 0.0f;
    b.angVel = V(0, 0, 0.5f);
    b.Update(kDt);
    Matrix m;
    b.GetMatrix(&m);
    EXPECT_GT(m.XAxis3()->y, 0.0f);
    EXPECT_NEAR(m.XAxis3()->y, std::sin(0.5f * kDt), 1e-6f);
    const QEVector3 pv = b.PointVelocity(V(1, 0, 0));
    EXPECT_NEAR(pv.y, 0.5f, 1e-6f);
}

TEST_F(RigidBody, ApproxExpIsCloseToExpForSmallNegativeValues) {
    EXPECT_EQ(PXRigidBody::ApproxExp(0.0f), 1.0f);
    for (float x : {-0.05f, -0.2f, -0.5f, -1.0f}) {
        EXPECT_NEAR(PXRigidBody::ApproxExp(x), std::exp(x), 0.01f) << x;
    }
}

TEST_F(RigidBody, ContactTargets) {
    PXRigidBody b;
    b.Init(1.0f);
    QEVector3 pos, vel;
    PXRigidBody::CollisionPoint cp;
    cp.point = V(0, -1, 0);

    // Outside the surface: untouched.
    cp.depth = -0.5f;
    b.UpdatePosVel(cp, V(0, -100, 0), &pos, &vel);
    EXPECT_EQ(pos.y, -1.0f);
    EXPECT_EQ(vel.y, -100.0f);

    // Passed the surface this frame, fast: back to where it met it and off
    // with half the speed.
    cp.depth = 1.0f;
    const float vy = -120.0f; // the frame started 1 above the surface
    b.UpdatePosVel(cp, V(0, vy, 0), &pos, &vel);
    const float t = 1.0f / 2.0f;
    EXPECT_FLOAT_EQ(vel.y, 60.0f);
    EXPECT_NEAR(pos.y, -1.0f - vy * kDt * t + 60.0f * kDt * t, 1e-4f);

    // No faster than gravity makes in two frames (2 g dt): it comes to rest
    // on the surface; a little faster bounces.
    for (float share : {0.5f, 1.9f, 2.1f}) {
        const float speed = share * 980.0f * kDt;
        cp.depth = speed * kDt * 0.5f;
        b.UpdatePosVel(cp, V(0, -speed, 0), &pos, &vel);
        EXPECT_FLOAT_EQ(vel.y, share > 2.0f ? 0.5f * speed : 0.0f) << share;
        EXPECT_NEAR(pos.y, -1.0f + cp.depth + vel.y * kDt * 0.5f, 1e-5f) << share;
    }

    // Already inside at the frame's start: lifted to the surface from where
    // it was, keeping only an outward speed.
    cp.depth = 2.0f;
    b.UpdatePosVel(cp, V(0, -6, 0), &pos, &vel);
    EXPECT_NEAR(pos.y, -1.0f + 6.0f * kDt + (2.0f - 6.0f * kDt), 1e-5f);
    EXPECT_EQ(vel.MagSquared(), 0.0f);
    b.UpdatePosVel(cp, V(3, 6, 0), &pos, &vel);
    EXPECT_FLOAT_EQ(vel.y, 6.0f);
    EXPECT_EQ(vel.x, 0.0f);
}

TEST_F(RigidBody, PushPointMovesThePointByWhatItIsAsked) {
    // Applied as Collide applies it (linear added, angular turned), the
    // accumulated motion moves the point by exactly the normal push, at any
    // offset, with friction factor 0 or 1 (1 leaves no sideways slip).
    PXRigidBody b;
    b.Init(3.0f);
    const QEVector3 points[] = {V(2, -3, 1), V(-4, -1, 0), V(0, -3, 0)};
    for (const QEVector3& p : points) {
        for (float f : {0.0f, 1.0f}) {
            QEVector3 linear = {}, angular = {};
            const float wanted = b.PushPoint(p, V(0.2f, 1.5f, 0), &linear, &angular, V(0, 1, 0), f);
            EXPECT_FLOAT_EQ(wanted, 1.5f);
            // Small-angle move of the point: linear + angular x (p - pos).
            const QEVector3 moved = linear + Cross(p - b.pos, angular);
            EXPECT_NEAR(moved.y, 1.5f, 1e-4f) << p.x << " f " << f;
            if (f == 1.0f) {
                // The normal component exact, the tangential 0.2 added by the friction step.
                EXPECT_NEAR(moved.x, 0.2f, 1e-4f);
                EXPECT_NEAR(moved.z, 0.0f, 1e-4f);
            }
            EXPECT_TRUE(Finite(linear) && Finite(angular));
        }
    }
    // Below the size threshold nothing is pushed; a body that cannot move
    // is not pushed (no division by zero).
    QEVector3 linear = {}, angular = {};
    b.PushPoint(V(1, 0, 0), V(0, 1e-4f, 0), &linear, &angular, V(0, 1, 0), 1.0f);
    EXPECT_EQ(linear.MagSquared() + angular.MagSquared(), 0.0f);
    b.invMass = b.invInertia = 0.0f;
    b.PushPoint(V(1, 0, 0), V(0, 1, 0), &linear, &angular, V(0, 1, 0), 1.0f);
    EXPECT_EQ(linear.MagSquared() + angular.MagSquared(), 0.0f);
}

TEST_F(RigidBody, MotionMultiplierRange) {
    PXRigidBody b;
    b.Init(1.0f);
    const QEVector3 p[2] = {V(1, 0, 0), V(-1, 0, 0)};
    const QEVector3 n[2] = {V(0, 1, 0), V(0, 1, 0)};
    const struct {
        float wanted[2];
        QEVector3 linear;
        float expected;
    } cases[] = {
        {{2, 2}, V(0, 1, 0), 2.0f},      // the best scale
        {{100, 100}, V(0, 1, 0), 10.0f}, // never more than 10
        {{-1, -1}, V(0, 1, 0), 0.0f},    // never reversed
        {{1, 1}, V(1, 0, 0), 1.0f},      // motion with no normal part
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(b.GetMotionMultiplier(p, n, c.wanted, 2, b.pos, c.linear, V(0, 0, 0)), c.expected);
    }
    EXPECT_EQ(b.GetMotionMultiplier(p, n, nullptr, 0, b.pos, V(0, 1, 0), V(0, 0, 0)), 1.0f);
}

TEST_F(RigidBody, CollideWithNothingOrFrictionlessRestIsHarmless) {
    PXRigidBody b;
    b.Init(kHalf);
    b.pos = V(3, 4, 5);
    b.vel = V(1, 2, 3);
    const PXRigidBody before = b;
    b.Collide(nullptr, 0, nullptr, 0);
    EXPECT_EQ(memcmp(&before, &b, sizeof b), 0);

    // No normal speed change and no sliding (gravity 0, resting on its
    // point): static friction must not divide 0 by 0.
    b.vel = b.angVel = V(0, 0, 0);
    b.gravity = 0.0f;
    PXRigidBody::CollisionPoint cp;
    cp.point = b.pos - V(0, kHalf, 0);
    cp.depth = 0.0f;
    b.Collide(&cp, 1, nullptr, 0);
    EXPECT_TRUE(Finite(b.pos) && Finite(b.vel) && Finite(b.angVel));
    EXPECT_TRUE(std::isfinite(b.rotation.w));
    // The same sliding along the surface.
    b.vel = V(50, 0, 0);
    b.Collide(&cp, 1, nullptr, 0);
    EXPECT_TRUE(Finite(b.pos) && Finite(b.vel) && Finite(b.angVel));
}

TEST_F(RigidBody, ConstraintsPullAndAreSkippedAtFrameTimeZero) {
    PXRigidBody b;
    b.Init(1.0f);
    PXRigidBody::Constraint c;
    c.point = b.pos;
    c.dir = V(1, 0, 0);
    c.amount = -2.0f; // pulled by +2 along x
    c.stiffness = 1e6f;
    c.stiffnessScale = 1.0f;
    c.rate = 0.0f;
    PXRigidBody::Constraint second = c;
    second.stiffnessScale = 0.0f; // its own scale: it holds by its rate alone

    gUpdateTimeDelta = 0.0f;
    b.Collide(nullptr, 0, &c, 1);
    EXPECT_EQ(b.pos.x, 0.0f);

    gUpdateTimeDelta = kDt;
    b.Collide(nullptr, 0, &c, 1);
    EXPECT_NEAR(b.pos.x, 2.0f, 1e-4f);
    EXPECT_NEAR(b.vel.x, 2.0f / kDt, 1e-2f);

    PXRigidBody other;
    other.Init(1.0f);
    PXRigidBody::Constraint pair[2] = {c, second};
    pair[0].point = pair[1].point = other.pos;
    pair[0].dir = V(0, 0, 1); // a different direction, so each is seen apart
    other.Collide(nullptr, 0, pair, 2);
    EXPECT_NEAR(other.pos.z, 2.0f, 1e-3f);
    EXPECT_NEAR(other.pos.x, 0.0f, 1e-3f);
}

TEST_F(RigidBody, CubeDroppedFlatSettlesAndNeverGainsEnergy) {
    PXRigidBody b;
    b.Init(kHalf);
    b.pos = V(0, 400, 0);
    float lastApexEnergy = Energy(b);
    float prevVy = b.vel.y;
    int apexes = 0;
    int settledAt = -1;
    for (int frame = 0; frame < 360; frame++) {
        Step(&b);
        ASSERT_TRUE(Finite(b.pos) && Finite(b.vel) && Finite(b.angVel)) << frame;
        if (prevVy > 0.0f && b.vel.y <= 0.0f) {
            const float e = Energy(b);
            EXPECT_LE(e, lastApexEnergy * 1.01f) << "apex at frame " << frame;
            lastApexEnergy = e;
            apexes++;
        }
        prevVy = b.vel.y;
        const bool bRest = b.vel.Magnitude() < 1.0f && b.angVel.Magnitude() < 0.05f;
        if (bRest && settledAt < 0) {
            settledAt = frame;
        } else if (!bRest) {
            settledAt = -1;
        }
    }
    EXPECT_GE(apexes, 1); // it bounced
    ASSERT_GE(settledAt, 0);
    EXPECT_LT(settledAt, 300);
    EXPECT_NEAR(b.pos.y, kHalf, 1.0f);
    EXPECT_NEAR(b.pos.x, 0.0f, 1.0f);
}

TEST_F(RigidBody, CubeDroppedOnACornerTipsTowardItsCentreOfMass) {
    PXRigidBody b;
    b.Init(kHalf);
    b.pos = V(0, 200, 0);
    // Turned 30 degrees about Z and 20 about X: one corner lowest, the
    // centre of mass beside it.
    QuatRotation rz, rx;
    rz.ConvertVector(V(0, 0, 0.5236f));
    rx.ConvertVector(V(0.349f, 0, 0));
    b.rotation.Multiply(&rz, &rx);

    bool bChecked = false;
    float prevVy = b.vel.y;
    float lastApexEnergy = Energy(b);
    for (int frame = 0; frame < 600; frame++) {
        PXRigidBody::CollisionPoint points[8];
        b.Update(kDt);
        const int n = GroundCorners(b, points);
        if (n == 1 && !bChecked) {
            // The gravity turn about the corner and the strike's turn both
            // carry the centre of mass down on its own side of the corner.
            const QEVector3 side = V(b.pos.x - points[0].point.x, 0, b.pos.z - points[0].point.z);
            const QEVector3 fall = -Cross(V(0, 1, 0), side); // usual side x up
            b.Collide(points, n, nullptr, 0);
            EXPECT_GT(b.angVel.Dot(fall), 0.0f);
            bChecked = true;
        } else {
            b.Collide(points, n, nullptr, 0);
        }
        ASSERT_TRUE(Finite(b.pos) && Finite(b.vel) && Finite(b.angVel)) << frame;
        if (prevVy > 0.0f && b.vel.y <= 0.0f) {
            const float e = Energy(b);
            EXPECT_LE(e, lastApexEnergy * 1.01f) << "apex at frame " << frame;
            lastApexEnergy = e;
        }
        prevVy = b.vel.y;
    }
    ASSERT_TRUE(bChecked);
    // On a face: one axis upright, the centre half a size up.
    Matrix m;
    b.GetMatrix(&m);
    const float upright = std::max({std::fabs(m.XAxis3()->y), std::fabs(m.YAxis3()->y), std::fabs(m.ZAxis3()->y)});
    EXPECT_GT(upright, 0.99f);
    EXPECT_NEAR(b.pos.y, kHalf, 1.0f);
    EXPECT_LT(b.vel.Magnitude(), 1.0f);
    EXPECT_LT(b.angVel.Magnitude(), 0.05f);
}

}  // namespace
