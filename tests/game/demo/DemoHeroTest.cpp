// The placeholder hero in the running demo level: placed by the global
// chunk at its start over the meadow, it becomes the hero gb knows, drops
// onto the meadow's ground within a few seconds, its shadow prop the
// level's drop shadow; its camera (the first player's) sits behind it and
// looks at it.
#include <gtest/gtest.h>

#include <cmath>

#include "DemoLevelRun.h"
#include "engine/core/System_GC.h"
#include "framework/PXInput.h"
#include "game/camera/PXCamera.h"
#include "game/flow/GameCamera.h"
#include "game/flow/GameGlobals.h"
#include "game/flow/GameServices.h"
#include "game/flow/SplitScreen.h"
#include "game/standins/StandInHero.h"
#include "game/standins/StandIns.h"

namespace {

class DemoHero : public DemoLevelRun {
protected:
    // The hero's services as the game installs them at start-up.
    void SetUp() override {
        saved = gHeroServices;
        savedInputs = gb.inputs;
        pad.Init(INPUT_PAD0);
        gb.inputs.pHeroInputs[0] = &pad;
        StandInHero_Install();
        Begin();
    }
    void TearDown() override {
        End();
        gb.inputs = savedInputs;
        gHeroServices = saved;
    }
    HeroServices saved = {};
    PXControlInputs savedInputs = {};
    PXInput pad; // the hero's, set by the tests (nothing reads a pad here)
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
    // The hero's camera is the game's, behind the hero (play's start put
    // it there) at the default time's distance, looking at the hero's
    // target above it.
    PXCamera* camera = hero->GetCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(gb.pCamera, camera);
    EXPECT_EQ(gSplitScreen.GetCameraAtIndex(0), camera);
    EXPECT_STREQ(camera->GetStateStack()->GetStateName(), "State_Chase");
    const QEVector3 at = camera->GetPosition(), feet = hero->GetPos();
    const QEVector3 behind = at - feet;
    const float across = std::sqrt(behind.x * behind.x + behind.z * behind.z);
    EXPECT_NEAR(across, camera->GetDelta()->GetCurrentZDelta(), 2.0f);
    EXPECT_GT(behind.Dot(-hero->GetDir()), 0.99f * across) << "behind the way it faces";
    EXPECT_GT(behind.y, 100.0f) << "above it";
    QEVector3 toTarget = camera->GetTarget() - at;
    toTarget.Normalise();
    EXPECT_GT(toTarget.Dot(*camera->cameraMatrix.ZAxis3()), 0.9999f);
    EXPECT_NEAR(camera->GetTarget().y - feet.y, camera->GetDelta()->GetCurrentTargetOffset().y, 0.5f);
}

// The stick walks the hero away from its camera, which lags behind while it
// walks (the drag lengthens the distance) and closes in again once it stops.
TEST_F(DemoHero, TheCameraFollowsTheWalkingHeroWithALag) {
    ASSERT_TRUE(RunUntilReady());
    StandInHero* hero = StandInHero_Get();
    ASSERT_NE(hero, nullptr);
    for (int i = 0; i < 90; i++) {
        Frame();
    }
    PXCamera* camera = hero->GetCamera();
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(StandInHero_GetInterface()->GetInput(), &pad);
    const float rest = camera->GetDelta()->GetCurrentZDelta();
    const QEVector3 look = camera->GetXZDir();
    const QEVector3 start = hero->GetPos();
    float longest = 0.0f;
    for (int i = 0; i < 45; i++) {
        pad.leftStickY = 1.0f;
        Frame();
        const QEVector3 d = camera->GetPosition() - hero->GetPos();
        longest = std::fmax(longest, std::sqrt(d.x * d.x + d.z * d.z));
    }
    pad.leftStickY = 0.0f;
    QEVector3 walked = hero->GetPos() - start;
    walked.y = 0.0f;
    EXPECT_GT(walked.Magnitude(), 500.0f);
    EXPECT_GT(walked.Dot(look), 0.99f * walked.Magnitude()) << "stick up walks where the camera looks";
    EXPECT_GT(longest, rest + 30.0f) << "the camera falls behind while the hero walks away";
    EXPECT_LT(longest, rest + 101.0f) << "but no further than the drag's away limit";
    for (int i = 0; i < 60; i++) {
        Frame();
    }
    const QEVector3 d = camera->GetPosition() - hero->GetPos();
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), rest, 3.0f) << "and settles back once it stops";
}

} // namespace
