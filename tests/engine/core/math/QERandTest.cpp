#include "engine/core/math/QERand.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/math/QETrig.h"

namespace {

// Read before any test runs: the shared seed's initial value.
const int kSeedAtStart = nRndSeed;

constexpr u32 kInitialSeed = 0xBABECAFEu;

// The first twelve seeds after 0xBABECAFE, worked out by hand from
// seed = seed * 214013 + 2531011 modulo 2^32.
const u32 kSeeds[12] = {0xDECFB5C9u, 0xB15BE168u, 0xF82A9A8Bu, 0x3854BB22u, 0x0A43755Du, 0x2C9FF2ACu,
                        0xCEC076BFu, 0x17ACF686u, 0x8E2D5331u, 0x594AA930u, 0xC4C76333u, 0xD1C3012Au};

class QERandTest : public testing::Test {
protected:
    void SetUp() override { QERand_SetSeed((int)kInitialSeed); }
    static u32 Seed() { return (u32)nRndSeed; }
};

TEST_F(QERandTest, SharedSeedStartsAtBabecafe) { EXPECT_EQ((u32)kSeedAtStart, kInitialSeed); }

TEST_F(QERandTest, IntSequenceFromInitialSeed) {
    // (seed >> 8) mod 100; the first is 14602165 mod 100.
    const int expected[8] = {65, 93, 34, 7, 29, 30, 86, 6};
    for (int k = 0; k < 8; k++) {
        EXPECT_EQ(QERand_Int(0, 100), expected[k]) << "draw " << k;
        EXPECT_EQ(Seed(), kSeeds[k]) << "draw " << k;
    }
}

TEST_F(QERandTest, IntWithNegativeMinimumUsesSignedRemainder) {
    const int expected[8] = {-2, 6, 7, 0, 2, 3, -1, -1};
    for (int k = 0; k < 8; k++) {
        EXPECT_EQ(QERand_Int(-7, 13), expected[k]) << "draw " << k;
    }
}

TEST_F(QERandTest, FloatSequenceFromInitialSeed) {
    // 0x3F800000 | ((seed >> 8) & 0x7FFFFF), minus 1.
    const u32 unitBits[8] = {0x3F3D9F6Au, 0x3EC56F84u, 0x3F705534u, 0x3EE152ECu,
                             0x3DA43750u, 0x3EB27FC8u, 0x3F1D80ECu, 0x3E3D67B0u};
    for (int k = 0; k < 8; k++) {
        EXPECT_EQ(std::bit_cast<u32>(QERand_Float(0.0f, 1.0f)), unitBits[k]) << "draw " << k;
        EXPECT_EQ(Seed(), kSeeds[k]);
    }
    QERand_SetSeed((int)kInitialSeed);
    EXPECT_FLOAT_EQ(QERand_Float(0.0f, 1.0f), 0.7407137f);

    QERand_SetSeed((int)kInitialSeed);
    const float ranged[8] = {0.9257097244262695f,  -1.9150686264038086f, 2.5104007720947266f,
                             -1.479313850402832f,  -4.3585309982299805f, -2.2109508514404297f,
                             -0.07801246643066406f, -3.520273208618164f};
    for (int k = 0; k < 8; k++) {
        EXPECT_FLOAT_EQ(QERand_Float(-5.0f, 3.0f), ranged[k]) << "draw " << k;
    }
}

TEST_F(QERandTest, CallerHeldSeedLeavesSharedSeedAlone) {
    QERand_SetSeed(12345);
    int seed = (int)kInitialSeed;
    EXPECT_EQ(QERand_Int(&seed, 0, 100), 65);
    EXPECT_EQ((u32)seed, kSeeds[0]);
    EXPECT_EQ(std::bit_cast<u32>(QERand_Float(&seed, 0.0f, 1.0f)), 0x3EC56F84u);
    EXPECT_EQ((u32)seed, kSeeds[1]);
    EXPECT_EQ(nRndSeed, 12345);
}

TEST_F(QERandTest, DegenerateRanges) {
    for (int k = 0; k < 50; k++) {
        EXPECT_EQ(QERand_Int(5, 6), 5);
        EXPECT_EQ(QERand_Float(2.0f, 2.0f), 2.0f);
    }
    // An empty integer range gives min and still draws once.
    QERand_SetSeed((int)kInitialSeed);
    EXPECT_EQ(QERand_Int(3, 3), 3);
    EXPECT_EQ(Seed(), kSeeds[0]);
    int seed = 7;
    EXPECT_EQ(QERand_Int(&seed, -9, -9), -9);
    // A range wider than 32 bits wraps: -294967296 as a divisor, above every
    // 24-bit draw, so the result is min + (seed >> 8).
    QERand_SetSeed((int)kInitialSeed);
    EXPECT_EQ(QERand_Int(-2000000000, 2000000000), -2000000000 + 14602165);
    QERand_SetSeed((int)kInitialSeed);
    EXPECT_EQ(QERand_Int(INT_MIN, INT_MAX), INT_MIN); // range -1
}

TEST_F(QERandTest, FloatCanBeMinButNeverMax) {
    // Seeds whose next step has bits 8 to 30 all clear, then all set.
    QERand_SetSeed((int)0xA170F641u);
    EXPECT_EQ(QERand_Float(0.0f, 1.0f), 0.0f);
    QERand_SetSeed((int)0x2170F641u);
    EXPECT_EQ(QERand_Float(0.0f, 1.0f), 0.0f);
    QERand_SetSeed((int)0x67BDC4ECu);
    EXPECT_EQ(QERand_Float(0.0f, 1.0f), 1.0f - 1.0f / 8388608.0f);
}

TEST_F(QERandTest, GaussianSequence) {
    // u, v from two draws; u - 1 when v lies above 1 - 3u^2 + 2u^3; times
    // sqrt(7.5).
    const float expected[3] = {-0.7100847363471985f, -0.16760285198688507f, 0.2195919156074524f};
    for (int k = 0; k < 3; k++) {
        float g = QERand_Gaussian();
        EXPECT_FLOAT_EQ(g, expected[k]) << "value " << k;
        EXPECT_EQ(Seed(), kSeeds[2 * k + 1]);
    }
    QERand_SetSeed(99);
    double sum = 0.0, sumSq = 0.0;
    const int n = 200000;
    for (int k = 0; k < n; k++) {
        float g = QERand_Gaussian();
        ASSERT_GE(g, -2.7386128f);
        ASSERT_LT(g, 2.7386128f);
        sum += g;
        sumSq += (double)g * g;
    }
    EXPECT_NEAR(sum / n, 0.0, 0.01);
    EXPECT_NEAR(sumSq / n, 1.0, 0.02);
}

TEST_F(QERandTest, VectorsDrawInTheirStatedOrder) {
    QEVector3 box = QERand_Box(10.0f);
    // First draw z, second y, third x.
    EXPECT_FLOAT_EQ(box.z, 4.814273834228516f);
    EXPECT_FLOAT_EQ(box.y, -2.2876715660095215f);
    EXPECT_FLOAT_EQ(box.x, 8.7760009765625f);

    QERand_SetSeed((int)kInitialSeed);
    QEVector3 v = QERand_Vector(QEVector(1.0f, 2.0f, 3.0f), QEVector(2.0f, 4.0f, 8.0f));
    EXPECT_FLOAT_EQ(v.x, 1.7407137155532837f);
    EXPECT_FLOAT_EQ(v.y, 2.771232843399048f);
    EXPECT_FLOAT_EQ(v.z, 7.694000244140625f);

    // The angle 4.654041767 drawn over [0, 2pi) gives (sin, 0, -cos) from
    // the table.
    QERand_SetSeed((int)kInitialSeed);
    QEVector3 xz = QERand_UnitVectorXZ();
    EXPECT_FLOAT_EQ(xz.x, -0.9982982277870178f);
    EXPECT_EQ(xz.y, 0.0f);
    EXPECT_FLOAT_EQ(xz.z, 0.05831442400813103f);

    QERand_SetSeed((int)kInitialSeed);
    QEVector3 u = QERand_UnitVector();
    EXPECT_FLOAT_EQ(u.x, -0.9718245267868042f);
    EXPECT_FLOAT_EQ(u.y, -0.22876715660095215f);
    EXPECT_FLOAT_EQ(u.z, 0.05676799267530441f);
}

TEST_F(QERandTest, EachVariantMakesItsNumberOfDraws) {
    struct {
        const char* name;
        std::function<void()> call;
        int draws;
    } const cases[] = {
        {"Int", [] { QERand_Int(0, 10); }, 1},
        {"Float", [] { QERand_Float(0.0f, 1.0f); }, 1},
        {"Gaussian", [] { QERand_Gaussian(); }, 2},
        {"Dispersion", [] { QERand_Dispersion(3, 4, 0.0f, 1.0f); }, 1},
        {"Wobble", [] { QERand_Wobble(3.3f); }, 0},
        {"UnitVectorXZ", [] { QERand_UnitVectorXZ(); }, 1},
        {"UnitVector", [] { QERand_UnitVector(); }, 2},
        {"Vector", [] { QERand_Vector(QEVector(0, 0, 0), QEVector(1, 1, 1)); }, 3},
        {"Box", [] { QERand_Box(1.0f); }, 3},
    };
    for (const auto& k : cases) {
        QERand_SetSeed((int)kInitialSeed);
        k.call();
        EXPECT_EQ(Seed(), k.draws == 0 ? kInitialSeed : kSeeds[k.draws - 1]) << k.name;
    }
}

TEST_F(QERandTest, UnitVectorsHaveUnitLength) {
    for (int k = 0; k < 1000; k++) {
        QEVector3 xz = QERand_UnitVectorXZ();
        EXPECT_NEAR(xz.Magnitude(), 1.0f, 2e-5f);
        QEVector3 u = QERand_UnitVector();
        EXPECT_NEAR(u.Magnitude(), 1.0f, 2e-5f);
    }
}

TEST_F(QERandTest, DispersionFillsStrataInBitReversedOrder) {
    // With 2 bits, indices 0..3 land in the quarters starting at 0, 1/2, 1/4,
    // 3/4; the draws are kSeeds[0..3].
    const float expected[4] = {0.18517842888832092f, 0.5964040756225586f, 0.4847000241279602f,
                               0.8600214719772339f};
    const float stratum[4] = {0.0f, 0.5f, 0.25f, 0.75f};
    for (int i = 0; i < 4; i++) {
        float v = QERand_Dispersion(i, 2, 0.0f, 1.0f);
        EXPECT_FLOAT_EQ(v, expected[i]) << i;
        EXPECT_GE(v, stratum[i]);
        EXPECT_LT(v, stratum[i] + 0.25f);
    }
    // Index 5 of 8 strata over [10, 20): reversed 101 is 5, so [16.25, 17.5).
    QERand_SetSeed((int)kInitialSeed);
    EXPECT_FLOAT_EQ(QERand_Dispersion(5, 3, 10.0f, 20.0f), 17.175891876220703f);
    // No bits: a plain uniform draw.
    QERand_SetSeed((int)kInitialSeed);
    float plain = QERand_Dispersion(37, 0, -5.0f, 3.0f);
    QERand_SetSeed((int)kInitialSeed);
    EXPECT_EQ(plain, QERand_Float(-5.0f, 3.0f));
}

TEST_F(QERandTest, DispersionBitsOutsideSixAreClamped) {
    struct {
        int bits;
        int as;
    } const cases[] = {{-1, 0}, {-40, 0}, {7, 6}, {40, 6}};
    for (const auto& k : cases) {
        QERand_SetSeed((int)kInitialSeed);
        float got = QERand_Dispersion(13, k.bits, 2.0f, 4.0f);
        QERand_SetSeed((int)kInitialSeed);
        EXPECT_EQ(got, QERand_Dispersion(13, k.as, 2.0f, 4.0f)) << k.bits;
        EXPECT_GE(got, 2.0f);
        EXPECT_LT(got, 4.0f);
    }
}

TEST_F(QERandTest, Wobble) {
    // B-spline through the table: (a + b)/2 + (b - a) f + (a - 2b + c) f^2 / 2
    // with x = t + 0.5 truncated toward zero.
    struct {
        float t;
        float value;
    } const cases[] = {
        {0.0f, -0.26119017601013184f},  {-0.5f, -0.5959991812705994f}, {0.25f, -0.06600646674633026f},
        {3.7f, 0.2888450622558594f},    {-1.3f, -0.9776114821434021f}, {-7.9f, 0.8182219862937927f},
        {40.2f, -0.6554661393165588f},  {31.5f, -0.5959991812705994f},
    };
    for (const auto& k : cases) {
        EXPECT_FLOAT_EQ(QERand_Wobble(k.t), k.value) << k.t;
    }
    // Period 32 for t >= 0 (exact for values whose fraction survives).
    const float ts[] = {0.0f, 0.25f, 1.5f, 3.75f, 17.125f, 29.5f};
    for (float t : ts) {
        EXPECT_EQ(QERand_Wobble(t + 32.0f), QERand_Wobble(t)) << t;
    }
    // Continuous across the knots for t >= 0. (Below 0 the truncation toward
    // zero extends each segment backwards, so there it jumps at the knots.)
    for (int i = 1; i < 40; i++) {
        float knot = (float)i - 0.5f;
        EXPECT_NEAR(QERand_Wobble(knot - 1e-4f), QERand_Wobble(knot + 1e-4f), 1e-3f) << knot;
    }
}

TEST_F(QERandTest, WobbleOfHugeOrNaNTimeIsDefined) {
    // A float this large is a whole multiple of 32: index 0, no fraction.
    EXPECT_EQ(QERand_Wobble(1e12f), QERand_Wobble(-0.5f));
    EXPECT_EQ(QERand_Wobble(-1e12f), QERand_Wobble(-0.5f));
    EXPECT_TRUE(std::isnan(QERand_Wobble(std::numeric_limits<float>::quiet_NaN())));
}

} // namespace
