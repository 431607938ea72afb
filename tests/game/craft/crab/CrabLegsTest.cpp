// The crab's legs and body tilt: legs relaxed in the air and folded while
// swimming, probes that plant the feet on ground within reach, the foot
// events that only planted feet answer, and the lean against motion and
// into turns (stronger on the surface), kept while the tilt is tiny.
#include <gtest/gtest.h>

#include <cmath>

#include "game/craft/crab/CrabMersible.h"
#include "game/craft/crab/CrabRig.h"

namespace {

using crabworld::V3;

class CrabLegsTest : public crabworld::CrabRig {};

TEST_F(CrabLegsTest, LegsRelaxInTheAirAndFoldWhileSwimming) {
    CrabMersible* c = BonedRidden(0.0f, 3000.0f, 0.0f);
    for (CrabMersible::Leg& leg : c->legs) {
        leg.angles[0] = leg.angles[1] = 0.7f;
    }
    Frames(c, 20);
    ASSERT_FALSE(c->body.IsGrounded());
    for (int k = 0; k < CrabMersible::LEGS; k++) {
        EXPECT_NEAR(c->legs[k].angles[0], 0.0f, 1e-3f) << k;
        EXPECT_NEAR(c->legs[k].angles[1], 0.0f, 1e-3f) << k;
        EXPECT_FALSE(c->legs[k].bPlanted);
    }
    Sea();
    CrabMersible* swimmer = BonedRidden(12000.0f, 0.0f, 0.0f);
    int frames = 0;
    for (; frames < 240 && !(swimmer->GetState() == CrabMersible::STATE_ON_WATER_SURFACE &&
                             !swimmer->body.IsGrounded());
         frames++) {
        Frames(swimmer, 1);
    }
    ASSERT_EQ(swimmer->GetState(), CrabMersible::STATE_ON_WATER_SURFACE);
    // Rate 20 a second: folded within a quarter of a second.
    Frames(swimmer, 15);
    for (int k = 0; k < CrabMersible::LEGS; k++) {
        const float side = k < 3 ? 1.0f : -1.0f;
        EXPECT_NEAR(swimmer->legs[k].angles[0], -0.1f * side, 0.01f) << k;
        EXPECT_NEAR(swimmer->legs[k].angles[1], 1.3f * side, 0.05f) << k;
    }
}

TEST_F(CrabLegsTest, ProbesPlantTheFeetOnGroundWithinReachAndOnlyPlantedFeetStep) {
    // In the trough: both slopes rise within the side legs' probes.
    CrabMersible* c = BonedRidden(2000.0f, -900.0f, 13000.0f);
    Frames(c, 60);
    ASSERT_TRUE(c->body.IsGrounded());
    int planted = 0;
    for (int k = 0; k < CrabMersible::LEGS; k++) {
        const CrabMersible::Leg& leg = c->legs[k];
        if (!leg.bPlanted) {
            EXPECT_FLOAT_EQ(leg.lift, 0.0f) << k;
            continue;
        }
        planted++;
        const float side = k < 3 ? 1.0f : -1.0f;
        EXPECT_NEAR(leg.angles[0], 0.015f * leg.lift * side, 0.02f) << "thigh of " << k;
        EXPECT_NEAR(leg.angles[1], -0.006f * leg.lift * side, 0.02f) << "calf of " << k;
    }
    EXPECT_GT(planted, 0);
    for (int k : {0, 3}) {
        SCOPED_TRACE(k);
        const int sound = k == 0 ? 1347 : 1348;
        c->legs[k].bPlanted = false;
        c->AddFootEffect(k);
        EXPECT_EQ(Played(sound), 0) << "an unplanted foot is silent";
        c->legs[k].bPlanted = true;
        c->AddFootEffect(k);
        EXPECT_EQ(Played(sound), 1) << "a dry front foot";
    }
    c->legs[1].bPlanted = true;
    const size_t before = voices.played.size();
    c->AddFootEffect(1);
    EXPECT_EQ(voices.played.size(), before) << "middle feet make no sound";
}

TEST_F(CrabLegsTest, TheBodyLeansAgainstMotionAndIntoTurnsMoreOnTheSurface) {
    CrabMersible* c = BonedRidden();
    Frames(c, 60);
    EXPECT_LT(c->tiltVector.Magnitude(), 1e-4f) << "at rest on flat ground";
    // One step from no tilt gives the target times the same factor on the
    // ground and on the surface, so their ratio is the factors'.
    auto firstStep = [](CrabMersible* c, bool bSurface, const QEVector3& v, float turn) {
        c->tiltVector = V3(0.0f, 0.0f, 0.0f);
        c->body.velocity = v;
        c->turnAngle = turn;
        c->stateMachine.current = bSurface ? CrabMersible::STATE_ON_WATER_SURFACE : CrabMersible::STATE_ON_GROUND;
        c->UpdateBodyTilt();
        return c->tiltVector;
    };
    const QEVector3 lean = firstStep(c, false, V3(300.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_LT(lean.x, 0.0f) << "against the motion";
    const QEVector3 turnLean = firstStep(c, false, V3(0.0f, 0.0f, 0.0f), 0.05f);
    const QEVector3 x = *c->pLocalToWorld->XAxis3(), z = *c->pLocalToWorld->ZAxis3();
    EXPECT_LT(turnLean.Dot(x), 0.0f) << "turning in place leans along x";
    EXPECT_GT(turnLean.Dot(z), 0.0f) << "and along z";
    // The surface's factors are for a crab afloat: one off the ground.
    CrabMersible* afloat = BonedRidden(3000.0f, 3000.0f, 0.0f);
    ASSERT_FALSE(afloat->body.IsGrounded());
    const QEVector3 surfaceLean = firstStep(afloat, true, V3(300.0f, 0.0f, 0.0f), 0.0f);
    const QEVector3 surfaceTurn = firstStep(afloat, true, V3(0.0f, 0.0f, 0.0f), 0.05f);
    EXPECT_NEAR(surfaceLean.Magnitude() / lean.Magnitude(), 10.0f, 0.01f);
    EXPECT_NEAR(surfaceTurn.Magnitude() / turnLean.Magnitude(), 5.0f, 0.01f);
}

TEST_F(CrabLegsTest, ATinyTiltLeavesTheRootAsItWas) {
    CrabMersible* c = BonedRidden();
    Frames(c, 30);
    Matrix kept;
    kept.SetIdentity();
    kept.SetRotationPitch(0.05f);
    c->bodyTilt = kept;
    c->tiltVector = V3(0.0005f, 0.0f, 0.0f);
    c->body.velocity = V3(0.0f, 0.0f, 0.0f);
    c->turnAngle = 0.0f;
    c->UpdateBodyTilt();
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(c->bodyTilt.m[i], kept.m[i]) << i;
    }
    // A tilt that counts turns the root about the body's origin.
    c->tiltVector = V3(0.0f, 0.0f, 0.2f);
    c->body.velocity = V3(0.0f, 0.0f, -2000.0f);
    c->UpdateBodyTilt();
    EXPECT_NE(c->bodyTilt.m[5], kept.m[5]);
    const QEVector3 origin = c->pModel->GetAnimation()->GetNodeOrigin(c->rootNode);
    const QEVector3 moved = ApplyMatrix(origin, &c->bodyTilt);
    EXPECT_NEAR((moved - origin).Magnitude(), 0.0f, 1e-3f) << "the root's origin stays put";
}

} // namespace
