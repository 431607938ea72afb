// The hero's effects prop on its own: the glow's fade in and out, the hit
// bursts into a framework particle system of the test's, and the breath
// that only cold weather gives.
#include <gtest/gtest.h>

#include "engine/core/System_GC.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "framework/particles/PXParticleSystem.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/ZuEffectsProp.h"
#include "game/effects/weather/Weather.h"
#include "engine/core/files/IniFixture.h"

namespace {

class ZuEffectsPropTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDt = gUpdateTimeDelta;
        savedEffects = gEffectServices;
        savedHero = gb.pHero;
        gb.pHero = nullptr; // no hero: the glow takes alpha 1
        // A fixed step of 1/60 s lets the tests turn frame counts into seconds.
        gUpdateTimeDelta = 1.0f / 60.0f;
        // The particle module is started before any system is set up, and TearDown stops it after
        // the last one is gone.
        QEParticleSystem_InitModule(2400);
        burstType.name = nullptr;
        burstType.Init();
        burstType.LoadDone();
        bursts.pDescriptor = &burstType;
        bursts.Init();
        bursts.SimpleMessage(QEPROP_MSG_UPDATE_ON);
        propType.Init();
        fx.pDescriptor = &propType;
        fx.Init();
        // Only the impact slot is filled, after Init and before Resolve, so the shrug-off has no
        // system to emit into.
        fx.pSystems[ZuEffectsProp::EMIT_IMPACT] = &bursts;
        fx.Resolve();
        glowType.Init();
        glow.pDescriptor = &glowType;
        glow.Init();
        // Two types that differ in their mask: mild has none, cold enables snowEffects, so the
        // breath can be tied to that mask.
        weatherIni.Load("weather = mild\nweather = cold {\n  enableMask = snowEffects\n}\n");
        WeatherTypes_InitFromIni(&weatherIni.ini);
    }
    void TearDown() override {
        // Props go before their descriptors, and fx before the burst system it points at.
        WeatherTypes_Deinit();
        glow.Deinit();
        glowType.Deinit();
        fx.Deinit();
        propType.Deinit();
        bursts.Deinit();
        burstType.Deinit();
        QEParticleSystem_DeinitModule();
        gEffectServices = savedEffects;
        gb.pHero = savedHero;
        gUpdateTimeDelta = savedDt;
    }

    float savedDt = 0.0f;
    EffectServices savedEffects = {};
    CompiledIni weatherIni;
    QEProp* savedHero = nullptr;
    PXParticleSystemDescriptor burstType;
    PXParticleSystem bursts;
    QEPropDescriptor propType;
    ZuEffectsProp fx;
    PXPropDescriptor glowType;
    ZuGlowEffect glow;
};

TEST_F(ZuEffectsPropTest, TheGlowReachesHalfInAboutSevenTenthsOfASecondAndGoesOut) {
    glow.TurnOn();
    glow.Update(QEVector(10, 20, 30));
    EXPECT_GT(glow.level, 0.0f) << "lit from the first frame";
    int frames = 1;
    // The frame limit makes a fade that never gets there fail the test instead of hanging it.
    while (glow.level < 0.5f && frames < 600) {
        glow.Update(QEVector(10, 20, 30));
        frames++;
    }
    // Each frame keeps (1 - 0.5 dt)^2 of the gap: half after ln 2 / 1 s.
    EXPECT_NEAR(frames / 60.0f, 0.69f, 1.5f / 60.0f);
    glow.TurnOff();
    frames = 0;
    while (glow.level > 0.0f && frames < 6000) {
        glow.Update(QEVector(10, 20, 30));
        frames++;
    }
    EXPECT_EQ(glow.level, 0.0f) << "out once below 0.0001, not fading for ever";
    EXPECT_LT(frames, 6000);
}

TEST_F(ZuEffectsPropTest, TwoHitsInOneFrameBurstTwiceAndLeaveTheSecondPosition) {
    // Counted as a difference, so particles already present would not matter.
    const int before = bursts.particleCount;
    fx.EmitHit(QEVector(0, 0, 0));
    fx.EmitHit(QEVector(100, 0, 0));
    EXPECT_EQ(bursts.particleCount - before, 80) << "two bursts of the impact emitter's 40";
    // Both bursts are made, but a single position is kept, that of the later hit.
    EXPECT_NEAR((fx.emitPos - QEVector(100, 0, 0)).Magnitude(), 0.0f, 1e-6f);
    // A shrug-off without its system makes nothing (and does not fail).
    fx.EmitNoDamage(QEVector(5, 5, 5));
    EXPECT_EQ(bursts.particleCount - before, 80);
}

TEST_F(ZuEffectsPropTest, OnlyColdWeatherGivesBreath) {
    fx.EmitBreath();
    EXPECT_FALSE(fx.bBreath) << "no weather current";
    Weather_SetType(WeatherTypes_GetWeatherType("mild"));
    fx.EmitBreath();
    EXPECT_FALSE(fx.bBreath);
    Weather_SetType(WeatherTypes_GetWeatherType("cold"));
    fx.EmitBreath();
    EXPECT_TRUE(fx.bBreath);
    // The type is still cold and the breath was on just before, so this shows that EmitBreath also
    // clears the flag when weather is switched off.
    Weather_Enable(false);
    fx.EmitBreath();
    EXPECT_FALSE(fx.bBreath) << "weather off";
}

} // namespace
