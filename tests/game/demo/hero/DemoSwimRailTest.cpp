// Swimming and grinding on the demo level, the brook streamed in: the hero
// dropped into the brook's water floats 50 below its surface and swims
// with the stick; the hero coming down onto the one-way rail north of the
// pool rides it at 600 and up, with sparks (the golden picture), and is
// thrown off at its end with a low jump.
#include <gtest/gtest.h>

#include <cmath>

#include "DemoLevelRun.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/Zu.h"
#include "game/hero/states/ZuGrindRailState.h"
#include "game/traversal/GrindRail.h"
#include "support/Golden.h"

namespace {

class DemoSwimRail : public DemoHeroRun {
protected:
    void SetUp() override {
        savedTraversal = gHeroTraversal;
        GrindRail::InstallHeroEntries();
        DemoHeroRun::SetUp();
    }
    void TearDown() override {
        DemoHeroRun::TearDown();
        gHeroTraversal = savedTraversal;
    }
    HeroTraversalNeighbour savedTraversal = {};
};

TEST_F(DemoSwimRail, TheHeroFloatsAndSwimsInTheBrooksWater) {
    ASSERT_TRUE(RunUntilReady() && StreamIn("brook"));
    Zu* hero = DemoZu();
    ASSERT_NE(hero, nullptr);
    TeleportHero(QEVector(2400.0f, 0.0f, -1000.0f), 0.0f, 90);
    ASSERT_EQ(hero->GetState(), Zu::STATE_WATER_SURFACE);
    float depth = 0.0f;
    ASSERT_TRUE(hero->InWater(&depth, nullptr));
    EXPECT_NEAR(depth, 50.0f, 1.0f) << "afloat 50 below the surface";
    // A few strokes (the water here is a narrow strip).
    pad.leftStickY = 1.0f;
    for (int i = 0; i < 4; i++) {
        Frame();
    }
    EXPECT_EQ(hero->GetState(), Zu::STATE_WATER_SURFACE);
    const float flat = std::sqrt(hero->velocity.x * hero->velocity.x + hero->velocity.z * hero->velocity.z);
    EXPECT_GT(flat, 100.0f);
    EXPECT_LE(flat, 360.5f) << "swimming is never faster than 360";
    EXPECT_TRUE(hero->soundPlayer.SoundIsFadingIn(0)) << "the swim loop";
    pad.leftStickY = 0.0f;
}

TEST_F(DemoSwimRail, ARailCatchesTheHeroAndThrowsItOffAtItsEnd) {
    ASSERT_TRUE(RunUntilReady() && StreamIn("brook"));
    Zu* hero = DemoZu();
    ASSERT_NE(hero, nullptr);
    // Facing east along the rail's way, above its second quarter.
    TeleportHero(QEVector(2300.0f, 500.0f, 0.0f), -1.5707963f, 0);
    int frames = 0;
    while (hero->GetState() != Zu::STATE_GRIND_RAIL && frames < 60) {
        Frame();
        frames++;
    }
    ASSERT_EQ(hero->GetState(), Zu::STATE_GRIND_RAIL);
    ZuGrindRailState* grind = (ZuGrindRailState*)hero->stateMachine.GetStateObject(Zu::STATE_GRIND_RAIL);
    const float startPos = grind->railPos;
    for (int i = 0; i < 20; i++) {
        Frame();
    }
    ASSERT_EQ(hero->GetState(), Zu::STATE_GRIND_RAIL);
    EXPECT_GT(grind->railPos, startPos) << "toward the rail's end";
    EXPECT_GT(grind->speed, 590.0f);
    EXPECT_TRUE(hero->soundPlayer.SoundIsFadingIn(1)) << "the grind loop";
    pad.leftStickY = 1.0f;
    Frame(true);
    Golden_ExpectEfbPicture("demo_rail_grind.png");
    for (int i = 0; i < 240 && hero->GetState() == Zu::STATE_GRIND_RAIL; i++) {
        Frame();
    }
    pad.leftStickY = 0.0f;
    EXPECT_EQ(hero->GetState(), Zu::STATE_JUMP) << "off at the end";
    EXPECT_EQ(hero->bLowJump, 1);
    EXPECT_GT(hero->GetPos().x, 3100.0f);
}

} // namespace
