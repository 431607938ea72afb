// The camera options block and the dynamic difficulty tracker.
#include "game/flow/records/CameraData.h"

#include <gtest/gtest.h>

#include "game/flow/CameraDouble.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/states/SplitScreen.h"

namespace {

TEST(GameDDA, HeroHitsAndKillsInGame) {
    GameDDA dda;
    dda.Init();
    const float afterHits[] = {0.46f, 0.38f, 0.26f};
    for (float v : afterHits) {
        dda.UpdateDDA(GameDDA::DDA_HERO_HIT, 1.0f);
        EXPECT_NEAR(dda.GetValue(), v, 1e-6f);
    }
    // Starting over puts the value back to 0.5; without it the kill series would go on from 0.26.
    dda.Init();
    const float afterKills[] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.54f, 0.58f, 0.62f};
    for (float v : afterKills) {
        dda.UpdateDDA(GameDDA::DDA_ENEMY_KILL, 1.0f);
        EXPECT_NEAR(dda.GetValue(), v, 1e-6f);
    }
}

TEST(GameDDA, ContextsGateEventsAndValuesStayInRange) {
    GameDDA dda;
    dda.Init();
    // activeType picks the slot of the value and count arrays that an event works on, and decides
    // which events are accepted.
    dda.activeType = GameDDA::DDA_RACE;
    dda.UpdateDDA(GameDDA::DDA_ENEMY_KILL, 6.0f);         // in-game only
    dda.UpdateDDA(GameDDA::DDA_OBJECTIVE_SUCCESS, 1.0f);  // helicopter only
    EXPECT_EQ(dda.enemyKills, 0);
    EXPECT_EQ(dda.objectiveSuccesses, 0.0f);
    dda.UpdateDDA(GameDDA::DDA_PENALTY, 2.0f);
    EXPECT_EQ(dda.penaltyCount[1], 8);
    // A negative amount must not take penalties back.
    dda.UpdateDDA(GameDDA::DDA_PENALTY, -1.0f);
    EXPECT_EQ(dda.penaltyCount[1], 8);
    dda.UpdateDDA(GameDDA::DDA_RACE_A, 1.0f);
    // 0.5 + 0.0025 x 8 + 0.09 x 1
    EXPECT_NEAR(dda.value[1], 0.61f, 1e-6f);
    EXPECT_EQ(dda.value[0], 0.5f);
    // Forty more steps would run far past 1, so this reaches the upper clamp.
    for (int i = 0; i < 40; i++) {
        dda.UpdateDDA(GameDDA::DDA_RACE_A, 1.0f);
    }
    EXPECT_EQ(dda.value[1], 1.0f);
    dda.activeType = GameDDA::DDA_HELICOPTER;
    dda.UpdateDDA(GameDDA::DDA_OBJECTIVE_SUCCESS, 9.0f);
    EXPECT_EQ(dda.value[2], 0.0f);
    dda.activeType = 3; // the fourth slot: counts, no value
    dda.UpdateDDA(GameDDA::DDA_HERO_HIT, 2.0f);
    EXPECT_EQ(dda.hitCount[3], 2);
    EXPECT_EQ(dda.value[3], 0.5f);
    // Amounts far out of range neither overflow nor leave 0..1.
    dda.activeType = GameDDA::DDA_INGAME;
    // 1e30 does not fit an int, so the count has to saturate at the largest int, and the second
    // event must not add past it.
    dda.UpdateDDA(GameDDA::DDA_HERO_HIT, 1e30f);
    dda.UpdateDDA(GameDDA::DDA_HERO_HIT, 1e30f);
    EXPECT_EQ(dda.hitCount[0], 2147483647);
    EXPECT_EQ(dda.value[0], 0.0f);
}

TEST(CameraData, DefaultsMultipliersAndInversion) {
    CameraData c;
    EXPECT_FLOAT_EQ(c.GetFirstPersonPitchMultiplier(), -0.5f) << "inverted, times the rotate speed";
    EXPECT_TRUE(c.GetFirstPersonInvertPitch());
    c.SetFirstPersonInvertPitch(false);
    EXPECT_EQ(c.fpPitch, 1.0f);
    c.SetPlayerRotateInvertYaw(true);
    c.SetRotateSpeed(2.0f);
    // The stored yaw sign -1 times the rotate speed 2.
    EXPECT_FLOAT_EQ(c.GetPlayerRotateYawMultiplier(), -2.0f);
    EXPECT_FLOAT_EQ(c.GetCameraSplineTime(), 0.2f);
    EXPECT_EQ(c.GetFirstPersonLookDir(), CameraData::LOOK_HERO);
    EXPECT_TRUE(c.GetEnableAutoCenter());
    CameraDouble first, second;
    gSplitScreen.Init(4);
    gSplitScreen.AddCamera(&first, 0);
    EXPECT_TRUE(c.GetEnableAutoCenter());
    gSplitScreen.AddCamera(&second, 1);
    EXPECT_FALSE(c.GetEnableAutoCenter()) << "two split-screen cameras";
    // The two cameras are locals, so the global split screen and gb.pCamera must let go of them
    // before the test returns.
    gSplitScreen.Deinit();
    gb.pCamera = nullptr;
    // The options take 32 bytes, the same span as 80 to 111 in the save header.
    u8 image[32];
    c.Write(image);
    CameraData back;
    back.Read(image);
    EXPECT_EQ(back.prYaw, -1.0f);
    EXPECT_EQ(back.rotateSpeed, 2.0f);
}

} // namespace
