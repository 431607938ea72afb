#include "engine/core/math/QETrig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(QETrigTest, TableHoldsSingleRoundedHalfTurn) {
    EXPECT_EQ(_sinTable.size(), 1025u);
    EXPECT_EQ(_sinTable[0], 0.0f);
    EXPECT_EQ(_sinTable[512], 1.0f);
    EXPECT_EQ(_sinTable[1024], 0.0f);
    for (int n = 0; n < 1024; n++) {
        EXPECT_EQ(_sinTable[n], (float)std::sin(n * 3.14159265358979323846 / 1024.0)) << "entry " << n;
    }
}

// Expected values worked out from the table algorithm in single precision
// (index a*K truncated toward zero, fraction (a - i*step)*K, sign bit forced
// by bit 10 of the index; the cosine a quarter turn on).
struct SinCosCase {
    float angle;
    float s;
    float c;
};

const SinCosCase kSinCos[] = {
    {0.0f, 0.0f, 1.0f},
    {1.0f, 0.8414707779884338f, 0.5403021574020386f},
    // Negative angles interpolate along the slope of the step above.
    {-1.0f, -0.8414783477783203f, 0.5403070449829102f},
    {1.57079637f, 1.0f, -0.0f},
    {-1.57079637f, -1.0f, 0.0f},
    {3.14159274f, -0.0f, -1.0f},
    {-3.14159274f, -0.0f, -1.0f},
    // Just past -pi the true sine is +0.001.
    {-3.14259267f, -0.0009999258909374475f, -1.0000015497207642f},
    {2.5f, 0.5984719395637512f, -0.8011431097984314f},
    {-2.5f, -0.5984768271446228f, -0.8011496067047119f},
    {4.0f, -0.7568018436431885f, -0.6536432504653931f},
    {10.0f, -0.544019877910614f, -0.8390709161758423f},
    {-10.0f, 0.5440223813056946f, -0.8390748500823975f},
    {100.0f, -0.5063649415969849f, 0.8623189330101013f},
    {-0.5f, -0.47942984104156494f, 0.877590537071228f},
    {6.0f, -0.2794155180454254f, 0.96016925573349f},
    {-1234.5f, -0.14540252089500427f, -0.9893755912780762f},
    // The index is close to the top of the 32-bit range; the cosine's quarter
    // turn on wraps.
    {6588397.0f, -0.3826834261417389f, 0.9238795042037964f},
    {-6588000.0f, 1.0f, -0.0f},
};

TEST(QETrigTest, SinAndSinCosFollowTheTableAlgorithmExactly) {
    for (const SinCosCase& k : kSinCos) {
        float s, c;
        _table_sincosf(k.angle, s, c);
        EXPECT_EQ(s, k.s) << "angle " << k.angle;
        EXPECT_EQ(c, k.c) << "angle " << k.angle;
        EXPECT_EQ(std::signbit(s), std::signbit(k.s)) << "angle " << k.angle;
        EXPECT_EQ(std::signbit(c), std::signbit(k.c)) << "angle " << k.angle;
        float s1 = _table_sinf(k.angle);
        EXPECT_EQ(std::bit_cast<u32>(s1), std::bit_cast<u32>(s)) << "angle " << k.angle;
    }
}

TEST(QETrigTest, AccuracyForPositiveAngles) {
    EXPECT_NEAR(_table_sinf(1.0f), std::sin(1.0), 3e-7);
    // Linear interpolation over steps of pi/1024 is off by at most step^2 / 8
    // (1.2e-6) within the first turn; beyond it the float angle's own rounding
    // adds a little.
    double worstFirstTurn = 0.0, worst = 0.0;
    for (int k = 0; k <= 200000; k++) {
        float a = (float)k * 0.0001f;
        float s, c;
        _table_sincosf(a, s, c);
        double e = std::fmax(std::fabs(s - std::sin((double)a)), std::fabs(c - std::cos((double)a)));
        double& bucket = a < 6.2831855f ? worstFirstTurn : worst;
        bucket = std::fmax(bucket, e);
    }
    EXPECT_LT(worstFirstTurn, 1.3e-6);
    EXPECT_LT(worst, 2e-6);
}

TEST(QETrigTest, NegativeAnglesAreLessAccurateAndWrongJustPastOddPi) {
    EXPECT_NEAR(_table_sinf(-1.0f), std::sin(-1.0), 1e-5);
    EXPECT_GT(std::fabs(_table_sinf(-1.0f) - std::sin(-1.0)), 3e-7);
    double worst = 0.0;
    for (int k = 1; k <= 200000; k++) {
        float a = (float)k * -0.0001f;
        // Within one step below -pi, -3pi, ... the result keeps the sign of
        // the turn's second half although the true sine is positive.
        double turns = (-(double)a - 3.14159265358979323846) / 6.28318530717958647692;
        double past = (turns - std::floor(turns)) * 6.28318530717958647692;
        if (past >= 0.0 && past < 0.0031) {
            EXPECT_LE(_table_sinf(a), 0.0f) << a;
            continue;
        }
        worst = std::fmax(worst, std::fabs(_table_sinf(a) - std::sin((double)a)));
    }
    EXPECT_LT(worst, 1e-5);
}

TEST(QETrigTest, SecondHalfOfEveryTurnIsNeverPositive) {
    for (int k = 0; k < 20000; k++) {
        float a = 3.1416f + (float)k * 0.000157f; // (pi, 2pi)
        ASSERT_TRUE(std::signbit(_table_sinf(a))) << a;
        ASSERT_TRUE(std::signbit(_table_sinf(a + 6.2831855f * 3.0f))) << a;
        ASSERT_TRUE(std::signbit(_table_sinf(-a + 3.1415927f))) << a; // (-pi, 0)
    }
}

TEST(QETrigTest, HugeAndNonFiniteAnglesGiveDefinedResults) {
    struct {
        float angle;
        float s;
        float c;
    } const cases[] = {
        {6588397.5f, 0.0f, 1.0f}, // first angle whose index no longer fits
        {1e10f, 0.0f, 1.0f},
        {-3e38f, 0.0f, 1.0f},
    };
    for (const auto& k : cases) {
        float s, c;
        _table_sincosf(k.angle, s, c);
        EXPECT_EQ(s, k.s) << k.angle;
        EXPECT_EQ(c, k.c) << k.angle;
        EXPECT_EQ(_table_sinf(k.angle), k.s) << k.angle;
    }
    const float nonFinite[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity()};
    for (float a : nonFinite) {
        float s, c;
        _table_sincosf(a, s, c);
        EXPECT_TRUE(std::isnan(s)) << a;
        EXPECT_TRUE(std::isnan(c)) << a;
        EXPECT_TRUE(std::isnan(_table_sinf(a))) << a;
    }
}

TEST(QETrigTest, NormaliseAngle) {
    const float twoPi = 6.2831855f;
    struct {
        float in;
        float out;
    } const cases[] = {
        {-twoPi, 0.0f},
        {7.0f, 7.0f - twoPi},
        {3.0f, 3.0f},
        {0.0f, 0.0f},
        {twoPi, 0.0f},
        {13.0f, 13.0f - 2.0f * twoPi},
        {-0.5f, -0.5f + twoPi},
        {-7.0f, -7.0f + 2.0f * twoPi},
        // Rounds to 2pi exactly, which becomes 0.
        {-1e-9f, 0.0f},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(NormaliseAngle(k.in), k.out) << k.in;
    }
    EXPECT_TRUE(std::isnan(NormaliseAngle(std::numeric_limits<float>::quiet_NaN())));
    // Past the 32-bit range of the turn count the result is still defined.
    EXPECT_TRUE(std::isfinite(NormaliseAngle(1e20f)));
    EXPECT_TRUE(std::isfinite(NormaliseAngle(-1e20f)));
}

TEST(QETrigTest, GetAngleDifference) {
    const float twoPi = 6.2831855f;
    EXPECT_NEAR(GetAngleDifference(0.1f, twoPi - 0.1f), -0.2f, 1e-6f);
    EXPECT_NEAR(GetAngleDifference(twoPi - 0.1f, 0.1f), 0.2f, 1e-6f);
    EXPECT_NEAR(GetAngleDifference(-3.0f, 3.0f), 6.0f - twoPi, 1e-6f);
    EXPECT_FLOAT_EQ(GetAngleDifference(1.0f, 2.5f), 1.5f);
    const float angles[] = {-20.0f, -4.0f, -1.0f, 0.0f, 0.3f, 2.0f, 3.0f, 5.5f, 9.0f, 40.0f};
    for (float a : angles) {
        for (float b : angles) {
            float d = GetAngleDifference(a, b);
            EXPECT_GE(d, -3.1415927f);
            EXPECT_LE(d, 3.1415927f);
            EXPECT_FLOAT_EQ(d, -GetAngleDifference(b, a)) << a << " " << b;
        }
    }
}

} // namespace
