// The shock-wave field: ring heights across their bands, overlapping rings,
// the reach of IsWithin, enabling and disabling.
#include <gtest/gtest.h>

#include "engine/render/effects/QEShockWave.h"

namespace {

class ShockWave : public testing::Test {
protected:
    void TearDown() override { QEShockWave_Disable(); }
};

TEST_F(ShockWave, RingsLiftTheirBandsAndAdd) {
    QEShockWave_Enable(QEVector(10, 0, 0));
    EXPECT_EQ(QEShockWave_Height(QEVector(14, 0, 0)), 0.0f); // every ring off
    QEShockWave_Set(0, 4.0f, 2.0f, 1.5f);
    const struct {
        f32 x, height;
    } cases[] = {
        {14.0f, 1.5f},  // on the radius: full height
        {13.0f, 0.0f},  // inner edge
        {15.0f, 0.0f},  // outer edge
        {12.0f, 0.0f},  // inside the band's inner edge
        {14.5f, 1.5f * 0.7071068f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(QEShockWave_Height(QEVector(c.x, 0, 0)), c.height, 2e-3f) << c.x;
    }
    EXPECT_NEAR(QEShockWave_Height(QEVector(10, 4, 0)), 1.5f, 2e-3f); // three-dimensional distance
    QEShockWave_Set(1, 5.0f, 2.0f, 1.0f);                             // overlaps from 4 to 5
    EXPECT_NEAR(QEShockWave_Height(QEVector(14.5f, 0, 0)), 1.5f * 0.7071068f + 1.0f * 0.7071068f, 4e-3f);
}

TEST_F(ShockWave, IsWithinReachesRadiusPlusWidthOfTheRingsThatAreOn) {
    QEShockWave_Enable(QEVector(0, 0, 0));
    QEShockWave_Set(2, 6.0f, 1.0f, 0.0f); // no height: not counted
    QEShockWave_Set(0, 3.0f, 2.0f, 1.0f);
    EXPECT_EQ(gShockWaveData.largestRadius, 3.0f);
    EXPECT_EQ(gShockWaveData.largestWidth, 2.0f);
    EXPECT_TRUE(QEShockWave_IsWithin(QEVector(5.9f, 0, 0), 1.0f));  // reach 1 + 3 + 2
    EXPECT_FALSE(QEShockWave_IsWithin(QEVector(6.0f, 0, 0), 1.0f));
    QEShockWave_Set(QEVector(0, 0, 0), 1.0f, 1.0f, 1.0f); // centre and ring 0 only
    EXPECT_EQ(gShockWaveData.largestRadius, 1.0f);
    EXPECT_EQ(gShockWaveData.height[2], 0.0f);
}

TEST_F(ShockWave, DisablingKeepsTheRingsForTheNextEnable) {
    QEShockWave_Set(QEVector(0, 0, 0), 4.0f, 2.0f, 1.0f);
    QEShockWave_Disable();
    EXPECT_EQ(QEShockWave_Height(QEVector(4, 0, 0)), 0.0f);
    EXPECT_FALSE(QEShockWave_IsWithin(QEVector(4, 0, 0), 10.0f));
    EXPECT_EQ(gShockWaveData.radius[0], 4.0f);
    EXPECT_EQ(gShockWaveData.height[0], 1.0f);
}

} // namespace
