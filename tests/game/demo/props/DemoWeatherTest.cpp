// The demo's weather and lightning as make run shows them: the grove's
// rain with a distant flash (the golden picture) and the forge's snow with
// the ball of light its starter sets going.
#include <gtest/gtest.h>


#include "DemoLevelRun.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/Model.h"
#include "game/demo/DemoForge.h"
#include "game/effects/weather/ElectricBall.h"
#include "game/effects/weather/Weather.h"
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
    const QEVector3 hero = DemoZu()->GetPos();
    flash.model = 0;
    flash.secondModel = -1;
    flash.ppModels[0]->SetPosition(QEVector(hero.x + 1500.0f, hero.y - 900.0f, hero.z + 2500.0f));
    flash.ppModels[0]->SetColour(0.9f, 0.9f, 1.0f, 1.0f);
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

} // namespace
