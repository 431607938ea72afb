// The meadow's rock launcher: its timer sends it "Fire" every
// two seconds, and it lobs an idle rock from above itself at a hero within
// its range; the rock arcs over, lands by the hero (the hurt it
// deals is the hero's). A hero out of range draws no fire.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DemoLevelRun.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/input/PXInput.h"
#include "game/demo/DemoRockLauncher.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/hits/Projectile.h"
#include "game/hero/Zu.h"
#include "game/standins/StandIns.h"

namespace {

class DemoRockLauncherRun : public DemoHeroRun {
protected:
    // Frames until one of the launcher's rocks enters its flight; -1 when
    // none does within limit frames.
    int FramesUntilAShot(int limit, Projectile** which) {
        for (int frame = 0; frame < limit; frame++) {
            ProjectileState was[2] = {rocks[0]->state, rocks[1]->state};
            Frame();
            for (int i = 0; i < 2; i++) {
                if (rocks[i]->state == PROJECTILE_FIRE && was[i] != PROJECTILE_FIRE) {
                    *which = rocks[i];
                    return frame;
                }
            }
        }
        return -1;
    }
    bool Find() {
        launcher = (DemoRockLauncher*)QESceneManager::PropResolver_Resolve(62);
        rocks[0] = (Projectile*)QESceneManager::PropResolver_Resolve(60);
        rocks[1] = (Projectile*)QESceneManager::PropResolver_Resolve(61);
        return launcher && rocks[0] && rocks[1];
    }
    DemoRockLauncher* launcher = nullptr;
    Projectile* rocks[2] = {};
};

float Flat(const QEVector3& a, const QEVector3& b) { return hypotf(a.x - b.x, a.z - b.z); }

TEST_F(DemoRockLauncherRun, LobsARockInAnArcThatLandsOnTheHeroInRange) {
    ASSERT_TRUE(RunUntilReady());
    ASSERT_TRUE(Find());
    EXPECT_EQ(rocks[0]->state, PROJECTILE_HIDE) << "rocks wait hidden for the launcher";
    const QEVector3 base = launcher->GetPos();
    const QEVector3 stand = base + QEVector(0.0f, 0.0f, -600.0f);
    TeleportHero(stand, 0.0f);

    Projectile* rock = nullptr;
    const int first = FramesUntilAShot(70, &rock);
    ASSERT_GE(first, 0) << "a shot within the timer's two seconds";
    const QEVector3 from = rock->position;
    EXPECT_NEAR(from.x, base.x, 1.0f) << "from above the launcher";
    EXPECT_NEAR(from.y, base.y + launcher->launchHeight, 40.0f);
    EXPECT_NEAR(from.z, base.z, 1.0f);
    const QEVector3 hero = DemoZu()->GetPos();

    // The flight: rising first (an arc, not a fall), then down onto the hero.
    float highest = from.y;
    QEVector3 lowest = from;
    int frames = 0;
    while (rock->state == PROJECTILE_FIRE && frames < 120 && rock->bounceCount == 0) {
        Frame();
        frames++;
        highest = fmaxf(highest, rock->position.y);
        lowest = rock->position;
    }
    EXPECT_GT(highest, from.y + 50.0f) << "the lob climbs before it comes down";
    // The rock's flight time is the square of distance over speed.
    const float d = Flat(from, hero) / 500.0f;
    EXPECT_NEAR(frames, d * d * 30.0f, 8.0f);
    EXPECT_LT(Flat(lowest, hero), 120.0f) << "it comes down by the hero";
}

TEST_F(DemoRockLauncherRun, FiresEveryTwoSecondsWhileTheHeroStaysInRange) {
    ASSERT_TRUE(RunUntilReady());
    ASSERT_TRUE(Find());
    // Beside the launcher, out of the rocks' way of landing on its own base.
    TeleportHero(launcher->GetPos() + QEVector(500.0f, 0.0f, 0.0f), 0.0f);
    std::vector<int> shots;
    int at = 0;
    for (int n = 0; n < 3; n++) {
        Projectile* rock = nullptr;
        const int f = FramesUntilAShot(90, &rock);
        ASSERT_GE(f, 0);
        at += f + 1;
        shots.push_back(at);
    }
    EXPECT_NEAR(shots[2] - shots[1], 60, 1) << "two seconds (60 frames) apart";
    EXPECT_NEAR(shots[1] - shots[0], 60, 1);
}

TEST_F(DemoRockLauncherRun, AHeroOutOfRangeOrAtTheStartDrawsNoFire) {
    ASSERT_TRUE(RunUntilReady());
    ASSERT_TRUE(Find());
    Projectile* rock = nullptr;
    EXPECT_EQ(FramesUntilAShot(130, &rock), -1) << "the start is out of the launcher's range";
    TeleportHero(launcher->GetPos() + QEVector(0.0f, 0.0f, -(launcher->range + 50.0f)), 0.0f);
    EXPECT_EQ(FramesUntilAShot(130, &rock), -1) << "just beyond the range";
}

} // namespace
