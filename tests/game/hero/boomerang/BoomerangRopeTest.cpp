// The boomerang rope: short frames only pin the ends, a link at its rest
// length is left out of the swing plane, the relaxed span of 14 links is
// 14/15 of the length given, a teleport keeps the rope's speed and does
// nothing with the rope off, and a hanging rope settles under gravity.
#include "game/hero/boomerang/BoomerangRope.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/System_GC.h"

namespace {

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }
float Dist(const QEVector3& a, const QEVector3& b) { return std::sqrt((a - b).Dot()); }

class BoomerangRopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDelta = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
        matrix.SetIdentity();
    }
    void TearDown() override {
        rope.Deinit();
        gUpdateTimeDelta = savedDelta;
    }
    // 14 links over length, from start, with the lash boomerang's settings
    // (gravity g) and the given step.
    void Make(float length, float g = 1980.0f, float step = 1.0f / 60.0f) {
        ASSERT_TRUE(rope.Init(&start, &end, &matrix, length, 14, nullptr, 3.0f, 4, 3, step, g));
        rope.Reset();
    }
    // The points laid on the straight line from *pEnd (point 0) to *pStart.
    void Straight() {
        const int n = rope.NumLinks();
        for (int i = 0; i <= n; i++) {
            rope.GetPoint(i)->ResetPos(end + (start - end) * ((float)i / (float)n));
        }
    }

    BoomerangRope rope;
    QEVector3 start = V(0, 0, 0);
    QEVector3 end = V(0, 0, 0);
    Matrix matrix;
    float savedDelta = 0.0f;
};

TEST_F(BoomerangRopeTest, TheLinksRunFromTheStartPointToPointZero) {
    Make(150.0f);
    ASSERT_EQ(rope.NumLinks(), 14);
    for (int j = 0; j < 14; j++) {
        EXPECT_EQ(rope.GetLink(j)->GetStartPoint(), rope.GetPoint(14 - j));
        EXPECT_EQ(rope.GetLink(j)->GetEndPoint(), rope.GetPoint(13 - j));
        EXPECT_FLOAT_EQ(rope.GetLink(j)->restLengthSq, 100.0f);
    }
}

TEST_F(BoomerangRopeTest, AFrameShorterThanTheStepOnlyPinsTheEnds) {
    Make(300.0f);
    end = V(200, 50, 0);
    Straight();
    start = V(10, 0, 0);
    end = V(210, 60, 5);
    const QEVector3 middle = rope.GetPoint(7)->pos;
    gUpdateTimeDelta = 0.01f;
    rope.Update(false);
    EXPECT_EQ(rope.GetPoint(7)->pos.x, middle.x);
    EXPECT_EQ(rope.GetPoint(7)->pos.y, middle.y);
    EXPECT_FLOAT_EQ(rope.GetPoint(0)->pos.y, 60.0f);
    EXPECT_FLOAT_EQ(rope.GetPoint(14)->pos.x, 10.0f);
    // The time carries over: the next short frame completes a step.
    rope.Update(false);
    EXPECT_NE(rope.GetPoint(7)->pos.y, middle.y);
    EXPECT_NEAR(rope.timeAccumulator, 0.02f - 1.0f / 60.0f, 1e-6f);
}

TEST_F(BoomerangRopeTest, ALinkAtItsRestLengthIsNotProjectedIntoThePlane) {
    BoomerangRope::Point a = {V(0, 0, 5), V(0, 0, 5), V(0, 0, 0)};
    BoomerangRope::Point b = {V(10, 0, 5), V(10, 0, 5), V(0, 0, 0)};
    BoomerangRope::Link link = {&a, &b, 100.0f};
    const QEVector3 plane = V(0, 0, 1); // z = 0
    link.Update(&plane, 0.0f);
    EXPECT_EQ(a.pos.z, 5.0f);
    EXPECT_EQ(b.pos.z, 5.0f);
    // Stretched: the correction pulls the ends together by the same amount,
    // then both go onto the plane.
    b.pos = V(12, 0, 5);
    link.Update(&plane, 0.0f);
    EXPECT_FLOAT_EQ(a.pos.x, -(100.0f / 244.0f - 0.5f) * 12.0f);
    EXPECT_FLOAT_EQ(a.pos.x + b.pos.x, 12.0f);
    EXPECT_FLOAT_EQ(a.pos.z, 0.0f);
    EXPECT_FLOAT_EQ(b.pos.z, 0.0f);
}

TEST_F(BoomerangRopeTest, FourteenLinksRelaxToFourteenFifteenthsOfTheLength) {
    const float length = 450.0f;
    Make(1.0f, 0.0f);
    rope.SetMaxLength(length);
    EXPECT_NEAR(rope.GetLink(3)->restLengthSq, 900.0f, 1e-3f);
    // Laid straight over 14/15 of the length, every link is at rest: the
    // rope stays where it is. Over the whole length it is stretched: the
    // points by the pinned ends are pulled in.
    struct Case {
        float span;
        bool bMoves;
    } cases[] = {{length * 14.0f / 15.0f, false}, {length, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span);
        end = V(0, 0, c.span);
        Straight();
        const QEVector3 before = rope.GetPoint(13)->pos;
        rope.Update(false);
        EXPECT_EQ(Dist(rope.GetPoint(13)->pos, before) > 0.1f, c.bMoves);
    }
}

TEST_F(BoomerangRopeTest, ATeleportMovesTheRopeWithoutSpeedAndNothingWithTheRopeOff) {
    Make(150.0f, 0.0f);
    end = V(140, 0, 0);
    Straight();
    rope.Teleport(V(0, 100, 0));
    for (int i = 0; i <= 14; i++) {
        EXPECT_FLOAT_EQ(rope.GetPoint(i)->pos.y, 100.0f);
        EXPECT_FLOAT_EQ(rope.GetPoint(i)->prevPos.y, 100.0f);
    }
    start = start + V(0, 100, 0);
    end = end + V(0, 100, 0);
    rope.Update(false);
    EXPECT_NEAR(rope.GetPoint(7)->pos.y, 100.0f, 1e-3f);

    BoomerangRope off;
    ASSERT_TRUE(off.Init(&start, &end, &matrix, 150.0f, 14, nullptr, 3.0f, 4, 3, 0.0f, 1980.0f));
    off.Reset();
    off.Teleport(V(0, 500, 0));
    off.Update(false);
    EXPECT_FLOAT_EQ(off.GetPoint(7)->pos.y, start.y);
    off.Deinit();
}

TEST_F(BoomerangRopeTest, HeldInTheSwingPlaneAHangingRopeStaysInItAndSags) {
    Make(300.0f);
    end = V(200, 0, 0);
    Straight();
    // The plane holds the ends and the matrix's Y axis: z = 0 here.
    for (int i = 1; i < 14; i++) {
        rope.GetPoint(i)->pos.z = 20.0f;
    }
    for (int frame = 0; frame < 240; frame++) {
        rope.Update(true);
    }
    float lowest = 0.0f;
    for (int i = 1; i < 14; i++) {
        EXPECT_NEAR(rope.GetPoint(i)->pos.z, 0.0f, 1e-3f) << i;
        lowest = std::min(lowest, rope.GetPoint(i)->pos.y);
    }
    // Longer than the gap between the ends, it hangs below them.
    EXPECT_LT(lowest, -20.0f);
    EXPECT_GT(lowest, -150.0f);
}

} // namespace
