// AI racers' dynamic difficulty against one or two human racers: far
// behind, far ahead, near, the mean of two, the difficulty factor and the
// fire factor, and human racers left on their base values.
#include <gtest/gtest.h>

#include <cmath>

#include "RacerWorld.h"

namespace {

// A case sets laps, progress, distance or difficulty, calls dda.Update on one racer and reads back
// the multiplier and the driving values derived from it. The human racer is found through
// gb.pPlayerVehicles, so it has to be registered there before the update. All the racers share one
// descriptor, which is why a turn rate set by an update is read from type->pPhysics and not from
// the racer.
class VehicleDDATest : public RacerTrack {
protected:
    void SetUp() override {
        RacerTrack::SetUp();
        type = RacerType();
        human = Racer(type, nullptr);
        ai = Racer<AiRacer>(type, nullptr);
        gb.pPlayerVehicles[0] = human;
        Place(human, V3(0, 10, 0));
        // 3000 apart is outside the 1414 within which the multiplier relaxes, so the lap and
        // progress rules apply unless a case moves the racer closer.
        Place(ai, V3(3000, 10, 0));
    }
    RaceVehicleDescriptor* type = nullptr;
    TestRacer* human = nullptr;
    TestRacer* ai = nullptr;
};

TEST_F(VehicleDDATest, TheMultiplierFollowsTheHumanRacersLapsAndProgress) {
    SetDifficulty(0.88f); // d = 1
    const float base = ai->dda.baseAcceleration;
    ASSERT_GT(base, 0.0f);
    const struct {
        int aiLap, humanLap;
        float aiProgress, humanProgress;
        float nearX; // the AI racer's x (the human sits at 0)
        // m0 is the multiplier before a single update and m the one after it. A lap's difference
        // jumps straight to 1.7 or 0.8, progress on the same lap moves it by 0.2 / 60 = 0.0033,
        // and near the human it closes 1% of the gap to 1, so 1.5 becomes 1.495.
        float m0, m;
        const char* what;
    } rows[] = {
        {0, 1, 0, 0, 3000, 1.0f, 1.7f, "a lap behind"},
        {2, 1, 0, 0, 3000, 1.0f, 0.8f, "a lap ahead"},
        {1, 1, 10, 20, 3000, 1.0f, 1.0f + 0.2f / 60.0f, "behind on the lap"},
        {1, 1, 20, 10, 3000, 1.0f, 1.0f - 0.2f / 60.0f, "ahead on the lap"},
        {1, 1, 20, 10, 3000, 0.8f, 0.8f, "never below 0.8"},
        {1, 1, 10, 20, 3000, 1.7f, 1.7f, "never above 1.7"},
        {1, 1, 15, 15, 3000, 1.3f, 1.3f, "level"},
        {0, 1, 0, 0, 1400, 1.5f, 1.5f + (1.0f - 1.5f) * 0.6f / 60.0f, "within 1414 it relaxes, laps aside"},
    };
    for (const auto& row : rows) {
        ai->lapCount = row.aiLap;
        human->lapCount = row.humanLap;
        ai->raceProgress = row.aiProgress;
        human->raceProgress = row.humanProgress;
        Place(ai, V3(row.nearX, 10, 0));
        ai->dda.multiplier = row.m0;
        ai->dda.Update(ai);
        EXPECT_NEAR(ai->dda.multiplier, row.m, 1e-5f) << row.what;
        EXPECT_NEAR(ai->accelerationRate, base * row.m, 1e-2f) << row.what;
        // The turn rate does not scale like the others: a multiplier of 1 already gives twice the
        // base, 0.8 gives 1.7 times and 1.7 gives 3.05 times.
        EXPECT_NEAR(type->pPhysics->rotateRate, ai->dda.baseTurnRate * (0.5f + 1.5f * row.m), 1e-4f) << row.what;
        EXPECT_NEAR(ai->turnDistance, ai->dda.baseTurnDistance * row.m, 1e-3f) << row.what;
    }
}

TEST_F(VehicleDDATest, WithTwoHumanRacersTheMultiplierIsTheMeanOfBoth) {
    SetDifficulty(0.88f);
    TestRacer* second = Racer(type, nullptr);
    gb.pPlayerVehicles[1] = second;
    // This is 3000 from the AI racer as well, so neither human brings in the near rule.
    Place(second, V3(6000, 10, 0));
    ai->lapCount = 1;
    human->lapCount = 2; // ahead of the AI racer: 1.7
    second->lapCount = 0; // behind it: 0.8
    ai->dda.Update(ai);
    EXPECT_NEAR(ai->dda.multiplier, 1.25f, 1e-5f);
    // SetUp refills slot 0 but not slot 1, and gb is global, so a pointer left here would reach
    // later cases.
    gb.pPlayerVehicles[1] = nullptr;
}

TEST_F(VehicleDDATest, TheDifficultyLevelScalesTheAIAndSetsTheFireFactor) {
    const struct {
        // The levels in range fit d = 0.6656 + 0.38 * level: 0.88 gives 0.6656 + 0.3344 = 1. The
        // fire factor is 0.93 / d for the low level and 1 once d is at least 1.
        float level, d, fire;
    } rows[] = {
        {0.88f, 1.0f, 1.0f}, {0.0f, 0.6656f, 0.93f / 0.6656f}, {1.0f, 1.0456f, 1.0f},
        {-3.0f, 0.6656f, 0.93f / 0.6656f}, // a saved value out of range is clamped
    };
    EXPECT_NEAR(0.93f / 0.6656f, 1.397f, 1e-3f);
    for (const auto& row : rows) {
        EXPECT_NEAR(RaceVehicle::VehicleDDA::Factor(row.level), row.d, 1e-4f) << row.level;
        ai->dda.fireFactor = 1.0f;
        ai->dda.multiplier = 1.0f;
        // Equal laps and progress hold the multiplier at 1, so the changes below come from d
        // alone.
        ai->lapCount = human->lapCount = 1;
        ai->raceProgress = human->raceProgress = 5.0f;
        SetDifficulty(row.level < 0.0f ? 0.0f : row.level);
        ai->dda.Update(ai);
        EXPECT_NEAR(ai->dda.fireFactor, row.fire, 1e-3f) << row.level;
        EXPECT_NEAR(ai->accelerationRate, ai->dda.baseAcceleration * row.d, 1e-1f) << row.level;
        const float g = ai->dda.baseGrip;
        // Grip follows d within 0.8 to 1.5 times its base: d = 0.6656 stops at 0.8, while 1.0456
        // passes unchanged.
        const float grip = std::fmin(std::fmax(g * row.d, 0.8f * g), 1.5f * g);
        EXPECT_NEAR(ai->pPhysics->grip, grip, 1e-4f) << row.level;
    }
}

TEST_F(VehicleDDATest, AHumanRacerKeepsItsBaseValuesAtAnyDifficulty) {
    for (float level : {0.0f, 0.5f, 1.0f}) {
        SetDifficulty(level);
        // Wrong values are planted first, so the update has to write the base values back to pass.
        // The multiplier of 1.4 must be neither applied nor changed.
        human->accelerationRate = 1.0f;
        type->pPhysics->rotateRate = 1.0f;
        const float grip = human->pPhysics->grip;
        human->dda.multiplier = 1.4f;
        human->dda.Update(human);
        EXPECT_FLOAT_EQ(human->accelerationRate, human->dda.baseAcceleration) << level;
        EXPECT_FLOAT_EQ(type->pPhysics->rotateRate, human->dda.baseTurnRate) << level;
        EXPECT_FLOAT_EQ(human->pPhysics->grip, grip) << level;
        EXPECT_FLOAT_EQ(human->dda.multiplier, 1.4f) << level;
    }
}

} // namespace
