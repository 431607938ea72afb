// The placeholder hero in the running demo level: placed by the global
// chunk at its start over the meadow, it becomes the hero gb knows, drops
// onto the meadow's ground within a few seconds, its shadow prop the
// level's drop shadow; the demo camera looks at it.
#include <gtest/gtest.h>

#include <cmath>

#include "DemoLevelRun.h"
#include "engine/core/System_GC.h"
#include "game/flow/GameCamera.h"
#include "game/flow/GameGlobals.h"
#include "game/flow/GameServices.h"
#include "game/standins/StandInHero.h"
#include "game/standins/StandIns.h"

namespace {

class DemoHero : public DemoLevelRun {
protected:
    // The hero's services as the game installs them at start-up.
    void SetUp() override {
        saved = gHeroServices;
        StandInHero_Install();
        Begin();
    }
    void TearDown() override {
        End();
        gHeroServices = saved;
    }
    HeroServices saved = {};
};

TEST_F(DemoHero, TheHeroStartsOverTheMeadowAndLandsOnItsGround) {
    ASSERT_TRUE(RunUntilReady());
    StandInHero* hero = StandInHero_Get();
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(gb.pHeroInterface, StandInHero_GetInterface());
    EXPECT_TRUE(gHeroServices.HeroExists());
    const QEVector3 start = hero->GetPos();
    EXPECT_NEAR(start.x, -2900.0f, 1.0f) << "at its start, not the origin";
    EXPECT_NEAR(start.z, 0.0f, 1.0f);
    ASSERT_NE(hero->GetDescriptor()->pShadowProp, nullptr) << "the level's drop shadow";
    int frames = 0;
    for (; frames < 150 && !hero->collision.HasHitFloor(); frames++) {
        Frame();
    }
    ASSERT_TRUE(hero->collision.HasHitFloor()) << "landed within five seconds";
    const QEVector3 landed = hero->GetPos();
    EXPECT_LT(landed.y, start.y - 100.0f) << "fell onto the ground";
    EXPECT_NEAR(landed.x, start.x, 20.0f) << "straight down (the ground slopes a little)";
    EXPECT_NEAR(landed.z, start.z, 20.0f);
    for (int i = 0; i < 30; i++) {
        Frame(i == 29); // the last one drawn, the hero through Hero_Draw
    }
    EXPECT_NEAR(hero->GetPos().y, landed.y, 2.5f) << "and stays there";
    // The demo camera looks at the hero from its sweep.
    ASSERT_NE(gb.pCamera, nullptr);
    const Matrix& m = gb.pCamera->cameraMatrix;
    QEVector3 toHero = hero->GetPos() + QEVector(0.0f, 40.0f, 0.0f) - *m.Translation3();
    toHero.Normalise();
    EXPECT_GT(toHero.Dot(*m.ZAxis3()), 0.999f);
}

} // namespace
