// The rainbow: duration 0 shows one frame's fade-in, a 0.1 s frame adds at
// most three sparkles and never more than 25 live, a restart before the
// end carries on without a gap, the fade-out still follows its owner, and
// the unscaled frame time when asked for; the glow's picture turns about
// its middle through the material's texture matrix.
#include <gtest/gtest.h>

#include <cmath>

#include "game/effects/EffectsWorld.h"
#include "engine/render/material/Material.h"
#include "game/effects/screen/RainbowEffect.h"

namespace {

class RainbowEffectTest : public EffectsWorld {
protected:
    void SetUp() override {
        EffectsWorld::SetUp();
        rainbow = Start<RainbowEffect>();
        gb.gameTime = 5.0f;
    }
    // One frame at dt, the level clock moving with it.
    void Frame(float dt) {
        gUpdateTimeDelta = dt;
        rainbow->Update();
        gb.gameTime += dt;
    }
    RainbowEffect* rainbow = nullptr;
    QEVector3 owner = {100, 0, 0, 0};
};

TEST_F(RainbowEffectTest, DurationZeroShowsOneFramesFadeIn) {
    rainbow->StartEffect(0.0f, &owner, 1.0f, QEVector(0.0f, 0.0f, 0.0f));
    Frame(kDt);
    EXPECT_NEAR(rainbow->fadeLevel, 2.0f * kDt, 1e-6f);
    EXPECT_EQ(rainbow->particleCount, 0) << "no sparkle is due in one 60 Hz frame";
    Frame(kDt);
    EXPECT_FLOAT_EQ(rainbow->fadeLevel, 0.0f);
    Frame(0.1f);
    EXPECT_EQ(rainbow->particleCount, 0) << "nothing emitted once it has ended";
}

TEST_F(RainbowEffectTest, ATenthOfASecondAddsAtMostThreeSparklesAndNeverMoreThan25) {
    rainbow->StartEffect(100.0f, &owner, 1.0f, QEVector(0.0f, 0.0f, 0.0f));
    int last = 0;
    for (int i = 0; i < 40; i++) {
        Frame(0.1f);
        EXPECT_LE(rainbow->particleCount - last, 3) << "frame " << i;
        EXPECT_LE(rainbow->particleCount, RainbowEffect::MAX_SPARKLES);
        last = rainbow->particleCount;
    }
    EXPECT_EQ(last, RainbowEffect::MAX_SPARKLES) << "held alive while it runs";
}

TEST_F(RainbowEffectTest, ARestartBeforeTheEndCarriesOnWithoutAGap) {
    const QEVector3 offset = {0, 20, 0, 0};
    rainbow->StartEffect(1.0f, &owner, 1.0f, offset);
    for (int i = 0; i < 31; i++) {
        Frame(kDt);
    }
    ASSERT_FLOAT_EQ(rainbow->fadeLevel, 1.0f);
    const int sparkles = rainbow->particleCount;
    rainbow->StartEffect(0.5f, &owner, 1.0f, offset);
    for (int i = 0; i < 20; i++) {
        Frame(kDt);
        EXPECT_FLOAT_EQ(rainbow->fadeLevel, 1.0f) << "frame " << i;
        EXPECT_GE(rainbow->particleCount, sparkles);
    }
    EXPECT_FLOAT_EQ(rainbow->matrix.Translation3()->x, 100.0f);
    EXPECT_FLOAT_EQ(rainbow->matrix.Translation3()->y, 20.0f) << "the owner's place and the offset";
    // Ended: the glow fades out at 2 a second, still following.
    for (int i = 0; i < 12; i++) {
        Frame(kDt);
    }
    owner.x = 300.0f;
    Frame(kDt);
    EXPECT_LT(rainbow->fadeLevel, 1.0f);
    EXPECT_GT(rainbow->fadeLevel, 0.0f);
    EXPECT_FLOAT_EQ(rainbow->matrix.Translation3()->x, 300.0f);
}

TEST_F(RainbowEffectTest, TheUnscaledFlagRunsOnTheUnscaledFrameTime) {
    rainbow->bUnscaledTime = true;
    gb.savedFrameTime = 2.0f * kDt;
    rainbow->StartEffect(10.0f, &owner, 1.0f, QEVector(0.0f, 0.0f, 0.0f));
    Frame(0.25f * kDt); // a slowed frame
    EXPECT_NEAR(rainbow->fadeLevel, 4.0f * kDt, 1e-6f);
    EXPECT_FLOAT_EQ(gUpdateTimeDelta, 0.25f * kDt) << "the game's frame time restored";
}

TEST_F(RainbowEffectTest, ANullFollowStopsIt) {
    rainbow->StartEffect(10.0f, &owner, 1.0f, QEVector(0.0f, 0.0f, 0.0f));
    Frame(kDt);
    rainbow->StartEffect(0.0f, nullptr, 1.0f, QEVector(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(rainbow->IsRunning());
    Frame(kDt);
    EXPECT_FLOAT_EQ(rainbow->fadeLevel, 0.0f);
}

// The glow's texture matrix turns the picture about its middle: the
// middle stays, a corner goes round it, and the material is set up again.
TEST_F(RainbowEffectTest, TheGlowTurnsItsPictureAboutItsMiddle) {
    ASSERT_NE(rainbow->pGlow, nullptr);
    struct Case {
        float angle;
        float u, v;   // a texture coordinate
        float u2, v2; // where the matrix takes it
    };
    const float kHalfPi = 1.5707963f;
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},       {kHalfPi, 0.5f, 0.5f, 0.5f, 0.5f},
        {kHalfPi, 1.0f, 0.5f, 0.5f, 1.0f},    {2.0f * kHalfPi, 0.0f, 0.0f, 1.0f, 1.0f},
        {-kHalfPi, 0.5f, 0.0f, 0.0f, 0.5f},
    };
    for (const Case& c : cases) {
        rainbow->pGlow->flags &= ~MATERIAL_FLAG_SETUP_PENDING;
        RainbowEffect_TurnTexture(rainbow->pGlow, c.angle);
        const float* m = rainbow->pGlow->uvMatrix.m;
        EXPECT_NEAR(m[0] * c.u + m[4] * c.v + m[12], c.u2, 1e-5f) << c.angle;
        EXPECT_NEAR(m[1] * c.u + m[5] * c.v + m[13], c.v2, 1e-5f) << c.angle;
        EXPECT_TRUE(rainbow->pGlow->flags & MATERIAL_FLAG_SETUP_PENDING);
    }
}

} // namespace
