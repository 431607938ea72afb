// The crab's sphere body on the beach: what a move sweeps, probes and
// snaps, walls that never lift it unless it was thrown, the floor normal's
// smoothing, the slide along a crease, the landing after a jump, and the
// drop to the ground with its 10 units.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/collision/QECollisionManager.h"
#include "game/craft/crab/CrabMersibleMO.h"
#include "game/craft/crab/CrabWorld.h"

namespace {

using crabworld::V3;

std::vector<QEProp*> gTouched;

bool RecordTouch(QEProp*, QECollisionResult* r) {
    gTouched.push_back(r->GetProp());
    return true;
}

class CrabBodyTest : public crabworld::CrabWorld {
protected:
    void SetUp() override {
        CrabWorld::SetUp();
        gTouched.clear();
    }
    // Standing on nothing yet: not grounded, not launched.
    void Place(const QEVector3& at) { body.Init(100.0f, at, nullptr, 0x2200, &RecordTouch, nullptr); }

    CrabMersibleMO body;
};

TEST_F(CrabBodyTest, ATinyMoveSweepsNothingButStillTouchesProbesAndSnaps) {
    Place(V3(0, 3, 0));
    // A prop's sphere within reach of the touch test.
    QEProp other{};
    QECollisionInfo info;
    info.prop = &other;
    QEVector3 at = V3(150, 150, 0);
    QECollision_GetManager(0)->AddSphere(&at, 40.0f, 0.0f, QEVector(1.0f, 1.0f, 1.0f, 1.0f), QECOLLISION_MODE_STATIC,
                                         &info, 0);
    body.Move(V3(0.02f, 0, 0));
    EXPECT_EQ(body.requestedDistance, 0.02f);
    EXPECT_EQ(body.movedDistance, 0.0f) << "no sweep for a squared length of 0.001 or less";
    ASSERT_EQ(gTouched.size(), 1u);
    EXPECT_EQ(gTouched[0], &other);
    EXPECT_TRUE(body.IsGrounded()) << "the probe found the sand, the snap took the body down";
    EXPECT_NEAR(body.position.y, 0.1f, 0.01f) << "the snap stops 0.1 above the contact";
    EXPECT_EQ(body.position.x, 0.0f);
}

TEST_F(CrabBodyTest, AWallNeverLiftsTheBodyUnlessItWasThrown) {
    // From 100 before the wall's face, a third of the way up and on.
    const struct {
        bool bLaunched;
        float lo, hi;
    } cases[] = {{false, 30.0f, 36.0f}, {true, 95.0f, 101.0f}};
    for (const auto& c : cases) {
        Place(V3(0, 0, -2800));
        body.SetLaunched(c.bLaunched);
        body.Move(V3(0, 100, -300));
        EXPECT_GE(body.position.y, c.lo) << c.bLaunched;
        EXPECT_LE(body.position.y, c.hi) << c.bLaunched;
        EXPECT_GT(body.position.z, -2900.5f) << "the sphere's front stops at the wall";
    }
}

TEST_F(CrabBodyTest, AFloorIsAcceptedByItsNormalAndFlagsAndSmoothedOnlyWhenGrounded) {
    Place(V3(0, 0, 0));
    QECollisionResult r;
    r.Init();
    r.normal = Normalise(V3(0.6f, 0.8f, 0));
    r.collisionFlags = 0x8;
    ASSERT_TRUE(body.ProcessGroundCollision(r));
    EXPECT_NEAR(body.GetFloor().normal.x, 0.6f, 1e-5f) << "not grounded: taken as it is";
    body.SetGrounded(true);
    QECollisionResult flat = r;
    flat.normal = V3(0, 1, 0);
    ASSERT_TRUE(body.ProcessGroundCollision(flat));
    const QEVector3 expected = Normalise(V3(0.6f, 0.8f, 0) * 0.8f + V3(0, 1, 0) * 0.2f);
    EXPECT_NEAR(body.GetFloor().normal.x, expected.x, 1e-5f);
    EXPECT_NEAR(body.GetFloor().normal.y, expected.y, 1e-5f);
    // Rejected: too steep, or flagged with bit 1 or 2.
    QECollisionResult steep = r;
    steep.normal = Normalise(V3(0.92f, 0.39f, 0));
    QECollisionResult flagged = flat;
    flagged.collisionFlags = 0x2;
    QECollisionResult edge = flat;
    edge.normal = Normalise(V3(std::sqrt(1.0f - 0.16f), 0.4f, 0));
    for (const QECollisionResult* bad : {&steep, &flagged, &edge}) {
        EXPECT_FALSE(body.ProcessGroundCollision(*bad));
    }
}

TEST_F(CrabBodyTest, AMoveIntoACreaseSlidesAlongIt) {
    // Resting a little above the trough's bottom line, pushed down and
    // sideways into it.
    const float rest = -1000.0f + 100.0f * std::sqrt(2.0f);
    Place(V3(1500, rest - 100.0f + 40.0f, 13000));
    body.SetLaunched(true); // no snap to blur the slide
    body.Move(V3(300, -200, 80));
    EXPECT_GT(body.position.x, 1500.0f + 250.0f) << "along the crease";
    EXPECT_NEAR(body.position.z, 13000.0f, 2.0f);
    EXPECT_GE(body.Centre().y, rest - 1.0f) << "never into the slopes";
}

TEST_F(CrabBodyTest, AThrownBodyIsNotSnappedUntilItsSweepFindsTheFloor) {
    Place(V3(0, 3, 0));
    body.SetLaunched(true);
    body.Move(V3(0.02f, 0, 0));
    EXPECT_FALSE(body.IsGrounded()) << "no probe while launched";
    EXPECT_EQ(body.position.y, 3.0f);
    EXPECT_TRUE(body.IsLaunched());
    body.Move(V3(0, -50, 0));
    EXPECT_TRUE(body.IsGrounded()) << "the sweep itself met the sand";
    EXPECT_FALSE(body.IsLaunched());
    // Grounded and launched again, falling: the next update clears it.
    body.SetLaunched(true);
    body.velocity = V3(0, -10, 0);
    body.acceleration = V3(0, 0, 0);
    body.Update();
    EXPECT_FALSE(body.IsLaunched());
}

TEST_F(CrabBodyTest, ClampToGroundLeavesTheSphereTenBelowTheContact) {
    Place(V3(0, 500, 0));
    body.SetLaunched(true);
    body.ClampToGround();
    EXPECT_NEAR(body.position.y, -9.1f, 0.05f) << "9.1 into the sand: 20 up, 10 taken back, 0.001 of 900";
    EXPECT_TRUE(body.IsGrounded());
    EXPECT_FALSE(body.IsLaunched());
    body.position.y = 300.0f;
    body.ClampToGround();
    EXPECT_EQ(body.position.y, 300.0f) << "a grounded body stays";
}

TEST_F(CrabBodyTest, AZeroFrameTimeMovesNothing) {
    Place(V3(0, 50, 0));
    body.velocity = V3(100, 0, 0);
    gUpdateTimeDelta = 0.0f;
    body.Update();
    EXPECT_EQ(body.position.x, 0.0f);
    EXPECT_EQ(body.velocity.x, 100.0f);
    EXPECT_TRUE(std::isfinite(body.position.y));
}

TEST_F(CrabBodyTest, CopyDataKeepsTheOwnerAndCallback) {
    Place(V3(10, 20, 30));
    body.velocity = V3(1, 2, 3);
    CrabMersibleMO other;
    other.Init(50.0f, V3(0, 0, 0), (QEProp*)&other, 0, nullptr, nullptr);
    body.CopyData(&other);
    EXPECT_EQ(other.position.z, 30.0f);
    EXPECT_EQ(other.velocity.y, 2.0f);
    EXPECT_EQ(other.radius, 100.0f);
    EXPECT_EQ(other.pOwner, (QEProp*)&other);
    EXPECT_EQ(other.pHitCallback, nullptr);
    body.CopyData(nullptr);
}

} // namespace
