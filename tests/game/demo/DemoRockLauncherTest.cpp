// The meadow's rock launcher, made only of data: its timer sends its two
// rocks the fire request every three seconds; a rock falls from where it
// hangs, bounces on the ground and hurts the hero standing under it (the
// placeholder hero reports each hurt).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DemoLevelRun.h"
#include "engine/core/QESceneManager.h"
#include "framework/PXInput.h"
#include "game/flow/ChunkManager.h"
#include "game/flow/GameGlobals.h"
#include "game/flow/GameServices.h"
#include "game/props/Projectile.h"
#include "game/standins/StandInHero.h"
#include "game/standins/StandIns.h"

namespace {

class DemoRockLauncher : public DemoHeroRun {};

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        n++;
    }
    return n;
}

TEST_F(DemoRockLauncher, FiresEveryThreeSecondsAndARockHurtsTheHeroBelow) {
    ASSERT_TRUE(RunUntilReady());
    StandInHero* hero = StandInHero_Get();
    ASSERT_NE(hero, nullptr);
    Projectile* rock = (Projectile*)QESceneManager::PropResolver_Resolve(60);
    Projectile* other = (Projectile*)QESceneManager::PropResolver_Resolve(61);
    ASSERT_NE(rock, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(rock->state, PROJECTILE_HIDE) << "a rock waits hidden for the launcher";
    EXPECT_NEAR(rock->position.x, -3000.0f, 0.01f) << "at its placement, not the world origin";
    EXPECT_NEAR(rock->position.y, 400.0f, 0.01f);
    EXPECT_NEAR(rock->position.z, 600.0f, 0.01f);

    // The hero stands under the first rock, which hangs 400 units up.
    TeleportMsg m = {};
    m.id = MSG_TELEPORT;
    m.position = QEVector(-3000.0f, 100.0f, 600.0f);
    m.yaw = 0.0f;
    hero->Message(&m);

    testing::internal::CaptureStderr();
    std::vector<int> fired, otherFired;
    ProjectileState was = rock->state, otherWas = other->state;
    float lowest = rock->position.y;
    QEVector3 landed = rock->position;
    for (int frame = 0; frame < 250; frame++) {
        Frame();
        if (rock->state == PROJECTILE_FIRE && was != PROJECTILE_FIRE) {
            fired.push_back(frame);
        }
        if (other->state == PROJECTILE_FIRE && otherWas != PROJECTILE_FIRE) {
            otherFired.push_back(frame);
        }
        if (fired.size() == 1 && rock->state == PROJECTILE_FIRE && rock->position.y < lowest) {
            lowest = rock->position.y;
            landed = rock->position;
        }
        was = rock->state;
        otherWas = other->state;
    }
    const std::string log = testing::internal::GetCapturedStderr();

    ASSERT_GE(fired.size(), 2u) << "two shots in over eight seconds";
    for (size_t i = 1; i < fired.size(); i++) {
        EXPECT_NEAR(fired[i] - fired[i - 1], 90, 1) << "three seconds (90 frames) apart";
    }
    EXPECT_EQ(otherFired, fired) << "the launcher fires both its rocks at once";
    // The first shot falls straight from where the rock hung onto the hero.
    EXPECT_NEAR(landed.x, -3000.0f, 60.0f);
    EXPECT_NEAR(landed.z, 600.0f, 60.0f);
    EXPECT_LT(lowest, 250.0f) << "it fell";
    EXPECT_GE(Count(log, "StandInHero: hurt"), 1) << "and hurt the hero under it";
    const QEVector3 at = hero->GetPos();
    EXPECT_NEAR(at.z, 600.0f, 200.0f) << "the hero was knocked back, not sent away";
}

// Rocks falling in the meadow are far from the hero's start: a hero
// standing there is never hurt by them.
TEST_F(DemoRockLauncher, TheRocksLeaveTheHeroAtItsStartAlone) {
    ASSERT_TRUE(RunUntilReady());
    Projectile* rock = (Projectile*)QESceneManager::PropResolver_Resolve(60);
    ASSERT_NE(rock, nullptr);
    testing::internal::CaptureStderr();
    int shots = 0;
    ProjectileState was = rock->state;
    for (int frame = 0; frame < 200; frame++) {
        Frame();
        shots += rock->state == PROJECTILE_FIRE && was != PROJECTILE_FIRE;
        was = rock->state;
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_GE(shots, 2);
    EXPECT_EQ(Count(log, "StandInHero: hurt"), 0);
}

} // namespace
