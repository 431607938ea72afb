// The demo's weather and lightning as make run shows them: the grove's
// rain with a distant flash (the golden picture), the forge's snow with the
// ball of light its starter sets going, and the lightning kind's ring of
// light from the level's pool, zapping what it reaches.
#include <gtest/gtest.h>

#include <algorithm>

#include "DemoLevelRun.h"
#include "engine/core/QESceneManager.h"
#include "engine/render/Model.h"
#include "game/demo/DemoForge.h"
#include "game/effects/weather/ElectricBall.h"
#include "game/effects/weather/ElectricRibbons.h"
#include "game/effects/weather/ThunderRings.h"
#include "game/effects/weather/Weather.h"
#include "game/flow/services/GameGlobals.h"
#include "support/Golden.h"

namespace {

const float kNorth = 3.14159265f; // a yaw facing +Z

class DemoWeather : public DemoHeroRun {};

// The grove rains from the start: the weather's "rain" type is current,
// its streaks fall about the camera and a flash stands lit on the horizon
// ahead (placed there for the picture: the bursts' own places are random).
TEST_F(DemoWeather, TheGroveRainsWithDistantFlashes) {
    ASSERT_TRUE(RunUntilReady());
    const int rain = WeatherTypes_GetWeatherType("rain");
    ASSERT_GE(rain, 0);
    EXPECT_EQ(Weather_GetType(), rain);
    EXPECT_TRUE(Weather_GetEnabled());
    EXPECT_NE(Weather_GetCurrentEnableMask() & WEATHER_RAIN_SOUND, 0u) << "the grove's rain sound";
    TeleportHero(QEVector(1000.0f, 0.0f, -1400.0f), kNorth, 30);
    WeatherEffect* effect = Weather_GetEffect(rain);
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(effect->bParticles && effect->bLightning);
    Lightning& flash = effect->lightning;
    ASSERT_EQ(flash.init.modelCount, 2) << "two flash sheets";
    ASSERT_NE(flash.ppModels, nullptr);
    ASSERT_NE(flash.ppModels[0], nullptr);
    const QEVector3 hero = DemoZu()->pos;
    flash.model = 0;
    flash.secondModel = -1;
    flash.ppModels[0]->SetPosition(QEVector(hero.x + 900.0f, hero.y - 400.0f, hero.z + 6000.0f));
    flash.ppModels[0]->SetColour(0.8f, 0.85f, 1.0f, 1.0f);
    flash.bOn = true;
    flash.nextChange = gFrameCounter + 1000; // stays lit for the picture
    Frame(true);
    Golden_ExpectEfbPicture("demo_grove_rain_flash.png");
}

// Streaming the forge in makes the weather "snow" (with the hero's cold
// breath bit); over the machine the ball of light fades in within half a
// second of its start and holds.
TEST_F(DemoWeather, TheForgeSnowsAndItsBallOfLightComesEveryFiveSeconds) {
    ASSERT_TRUE(RunUntilReady() && StreamIn("forge"));
    TeleportHero(QEVector(-3300.0f, 100.0f, 2300.0f), kNorth, 5);
    EXPECT_EQ(Weather_GetType(), WeatherTypes_GetWeatherType("snow"));
    EXPECT_NE(Weather_GetCurrentEnableMask() & WEATHER_SNOW_EFFECTS, 0u);
    ElectricBall* ball = (ElectricBall*)QESceneManager::PropResolver_Resolve(880);
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(ball->pModel, nullptr) << "FX_ElectricBall";
    bool bHeld = false;
    const float start = seconds;
    while (seconds - start < 5.5f && !bHeld) {
        Frame();
        bHeld = ball->state == ElectricBall::STATE_HOLD;
    }
    EXPECT_TRUE(bHeld);
    EXPECT_FLOAT_EQ(ball->alpha, 1.0f);
    ASSERT_NE(ball->pPosition, nullptr);
    EXPECT_NEAR(ball->pPosition->y, 380.0f, 1.0f) << "over the machine block";
}

// The lightning kind's strike: a ring from the level's pool of two grows
// over the impact, leaps arcs of the shared ElectricArcs and, 2.25 s on, is
// back in its pool.
TEST_F(DemoWeather, TheLightningRingZapsAndGoesBackToItsPool) {
    ASSERT_TRUE(RunUntilReady());
    ThunderRingEffect2Descriptor* d = (ThunderRingEffect2Descriptor*)gb.pThunderRing2Desc;
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->pArcs, nullptr) << "the shared arcs, made by name";
    const QEVector3 at = DemoZu()->pos + QEVector(0.0f, 0.0f, -300.0f);
    const QEVector3 up = QEVector(0.0f, 1.0f, 0.0f);
    ThunderRingEffect2* ring = (ThunderRingEffect2*)d->Spawn(at, up, 400.0f, nullptr);
    ASSERT_NE(ring, nullptr);
    EXPECT_NE(d->Spawn(at, up, 400.0f, nullptr), nullptr);
    EXPECT_EQ(d->Spawn(at, up, 400.0f, nullptr), nullptr) << "a pool of two";
    int mostArcs = 0;
    const float start = seconds;
    while (seconds - start < 1.0f) {
        Frame();
        mostArcs = std::max(mostArcs, d->pArcs->arcs.GetSize());
    }
    EXPECT_GT(mostArcs, 0) << "zaps every 0.3 s";
    while (seconds - start < 2.6f) {
        Frame();
    }
    EXPECT_EQ(ring->phase, (s32)ThunderRingEffect2::PHASE_IDLE);
    EXPECT_NE(d->Spawn(at, up, 400.0f, nullptr), nullptr) << "back in its pool";
}

} // namespace
