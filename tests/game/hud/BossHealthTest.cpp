// The boss bar: a whole decrement in one full-width fragment, hits during a
// flight merged into the next fragment, the 0.0001 floor, the fragment's
// path, and a maximum of 0 taken as 1.
#include "game/hud/BossHealth.h"

#include "HudFixture.h"
#include "game/hud/UITools.h"

namespace {

class BossBar : public HudUITest {
protected:
    void SetUp() override {
        HudUITest::SetUp();
        bar = (BossHealth*)BossHealth::descriptor.CreateInstance();
        bar->Setup("boss_face", 100);
    }
    void TearDown() override {
        bar->Destroy();
        HudUITest::TearDown();
    }
    // Frames until the running fragment is gone (or has handed over to the
    // next: shown drops).
    int Fall() {
        int frames = 0;
        const float shown = bar->shown;
        while (!bar->IsBreakFinished() && bar->shown == shown && frames < 1000) {
            bar->Update();
            frames++;
        }
        return frames;
    }
    BossHealth* bar = nullptr;
};

} // namespace

TEST_F(BossBar, ADecrementByTheMaximumEmptiesTheBarInOneFullWidthFragment) {
    EXPECT_STREQ(bar->portrait->textureName, "boss_face");
    bar->Decrement(100.0f);
    EXPECT_EQ(bar->value, 0.0f);
    EXPECT_EQ(bar->shown, 0.0f);
    EXPECT_EQ(bar->bar->attributes.width, 0.0f);
    ASSERT_TRUE(bar->fragment->bVisible);
    EXPECT_FLOAT_EQ(bar->fragment->attributes.width, 256.0f);
    EXPECT_FLOAT_EQ(bar->fragment->attributes.position.x, 0.0f);
    EXPECT_FLOAT_EQ(bar->fragment->uLeft, 0.0f);
    EXPECT_FLOAT_EQ(bar->fragment->uRight, 1.0f);
}

TEST_F(BossBar, HitsDuringAFlightBreakOffTogetherWhenItHasFallen) {
    bar->Decrement(10.0f);
    EXPECT_FLOAT_EQ(bar->fragment->attributes.width, 25.6f);
    // It covers exactly the piece lost: from 0.9 to 1.0 of the bar.
    EXPECT_FLOAT_EQ(bar->fragment->attributes.position.x, 256.0f * (0.95f - 0.5f));
    bar->Decrement(20.0f);
    bar->Decrement(30.0f);
    EXPECT_FLOAT_EQ(bar->shown, 0.9f) << "the bar waits for the fragment";
    Fall();
    ASSERT_TRUE(bar->fragment->bVisible) << "the second fragment starts at once";
    EXPECT_FLOAT_EQ(bar->shown, 0.4f);
    EXPECT_NEAR(bar->fragment->attributes.width, 0.5f * 256.0f, 1e-3f);
    EXPECT_NEAR(bar->fragment->uLeft, 0.4f, 1e-6f);
    EXPECT_NEAR(bar->fragment->uRight, 0.9f, 1e-6f);
    Fall();
    EXPECT_FALSE(bar->fragment->bVisible) << "two fragments for three hits";

    // A remainder below 0.0001 is none; Reset ends a break at once.
    bar->Decrement(39.995f);
    EXPECT_EQ(bar->value, 0.0f);
    bar->Reset(50.0f);
    EXPECT_FALSE(bar->fragment->bVisible);
    EXPECT_FLOAT_EQ(bar->shown, 0.5f);
    EXPECT_FLOAT_EQ(bar->bar->attributes.width, 128.0f);
}

TEST_F(BossBar, AFragmentJumpsTurnsAfterAThirdOfASecondAndFallsFiftyBelowTheBar) {
    gUpdateTimeDelta = 0.001f;
    bar->Decrement(50.0f);
    Attributes& a = bar->fragment->attributes;
    const float x0 = a.position.x;
    bar->Update();
    EXPECT_NEAR(bar->fragVelY, -175.0f + 0.5f, 1e-3f);
    float lowest = 0.0f;
    int turn = -1;
    int frames = 1;
    while (bar->fragment->bVisible && frames < 5000) {
        const float before = bar->fragVelY;
        bar->Update();
        frames++;
        if (before < 0.0f && bar->fragVelY >= 0.0f) {
            turn = frames;
        }
        lowest = a.position.y < lowest ? a.position.y : lowest;
        EXPECT_GE(bar->fragVelX, 0.0f) << "it drifts one way and stops";
    }
    EXPECT_NEAR(turn * 0.001f, 0.35f, 0.002f);
    EXPECT_NEAR(lowest, -175.0f * 0.35f / 2.0f, 0.5f) << "the top of its jump";
    EXPECT_NEAR(frames * 0.001f, 0.918f, 0.005f);
    EXPECT_GT(a.position.y, 50.0f);
    EXPECT_GT(a.position.x, x0);
    EXPECT_LT(a.rotation.z, -4.0f) << "spinning at 5 a second";
}

TEST_F(BossBar, AMaximumOfNoneCountsAsOne) {
    BossHealth* b = (BossHealth*)BossHealth::descriptor.CreateInstance();
    b->Reset(1.0f); // before Setup: no division by 0
    EXPECT_FLOAT_EQ(b->value, 1.0f);
    for (int max : {0, -5}) {
        b->Setup("boss_face", max);
        EXPECT_EQ(b->maximum, 1.0f);
        b->Reset(0.5f);
        EXPECT_FLOAT_EQ(b->value, 0.5f);
        b->Decrement(0.25f);
        EXPECT_FLOAT_EQ(b->value, 0.25f);
    }
    b->Destroy();
}
