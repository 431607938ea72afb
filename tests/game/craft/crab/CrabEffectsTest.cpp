// The crab's effects and sounds: the water's edges crossed fast or slow,
// the bubble bursts' rhythm (quicker after a splash), the fan stream's
// pace, the scrape of rolling over fading once upright, and the terrain
// sound at rest.
#include <gtest/gtest.h>

#include <cmath>

#include "game/craft/crab/CrabMersible.h"
#include "game/craft/crab/CrabRig.h"

namespace {

using crabworld::V3;

class CrabEffectsTest : public crabworld::CrabRig {};

TEST_F(CrabEffectsTest, EdgesOfTheWaterSoundOnlyWhenCrossedFastEnough) {
    CrabMersible* c = Ridden();
    Frames(c, 10);
    const struct {
        float previous, depth, vy;
        int sound; // 0: none
        bool bBurst;
    } cases[] = {
        {40, 60, -700, 0, false},    {40, 60, -701, 1368, false}, // entering: above 700 only
        {150, 250, -200, 0, false},  {150, 250, -201, 1369, true}, // going under: above 200
        {60, 40, 201, 1370, true},   {60, 40, 200, 0, false},      // leaving
        {250, 150, 900, 0, false},   // rising through 200: no edge of its own
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.depth);
        c->previousWaterDepth = k.previous;
        c->waterDepth = k.depth;
        c->body.velocity = V3(0.0f, k.vy, 0.0f);
        c->splashTime = 0.0f;
        c->bubbleBurstTime = 3.0f;
        const size_t before = voices.played.size();
        c->UpdateWaterEffects();
        if (k.sound) {
            ASSERT_EQ(voices.played.size(), before + 1);
            EXPECT_EQ(voices.played.back(), k.sound);
        } else {
            EXPECT_EQ(voices.played.size(), before);
        }
        EXPECT_EQ(c->splashTime, k.bBurst ? 1.0f : 0.0f);
        EXPECT_EQ(c->bubbleBurstTime, k.bBurst ? 0.0f : 3.0f) << "a splash brings the burst on at once";
    }
}

TEST_F(CrabEffectsTest, BubbleBurstsComeEverySixSecondsAndSoonerAfterASplash) {
    CrabMersible* c = Ridden();
    Frames(c, 10);
    c->waterDepth = 500.0f;
    c->body.velocity = V3(0.0f, 0.0f, 0.0f);
    std::vector<float> bursts, fan;
    float t = 0.0f;
    float lastFan = c->bubbleFanTime, lastBurst = c->bubbleBurstTime;
    for (int i = 0; i < 13 * 60; i++, t += kDt) {
        c->UpdateBubbles(kDt);
        if (c->bubbleBurstTime > lastBurst) {
            bursts.push_back(t);
        }
        if (c->bubbleFanTime > lastFan) {
            fan.push_back(t);
        }
        lastBurst = c->bubbleBurstTime;
        lastFan = c->bubbleFanTime;
    }
    ASSERT_EQ(bursts.size(), 3u);
    EXPECT_NEAR(bursts[1] - bursts[0], 6.0f, 2 * kDt);
    EXPECT_NEAR(bursts[2] - bursts[1], 6.0f, 2 * kDt);
    ASSERT_GT(fan.size(), 2u);
    EXPECT_NEAR(fan[2] - fan[1], 0.2f, 2 * kDt) << "the fan stream at rest";
    // After a splash the burst timer runs eleven times as fast for 1 s.
    c->splashTime = 1.0f;
    c->bubbleBurstTime = 6.0f;
    int frames = 0;
    for (float last = c->bubbleBurstTime; frames < 120; frames++) {
        c->UpdateBubbles(kDt);
        if (c->bubbleBurstTime > last) {
            break;
        }
        last = c->bubbleBurstTime;
    }
    EXPECT_NEAR(frames * kDt, 6.0f / 11.0f, 3 * kDt);
    EXPECT_NEAR(c->bubbleSingleTime, 0.4f, 1e-5f);
    // At speed 9 or more the fan streams every 0.1 s.
    c->body.velocity = V3(9.0f, 0.0f, 0.0f);
    c->bubbleFanTime = -1.0f;
    c->UpdateBubbles(kDt);
    EXPECT_FLOAT_EQ(c->bubbleFanTime, 0.1f);
    // Out of the water: the timers run, nothing comes.
    c->waterDepth = 10.0f;
    c->bubbleBurstTime = -1.0f;
    c->UpdateBubbles(kDt);
    EXPECT_LT(c->bubbleBurstTime, 0.0f);
}

TEST_F(CrabEffectsTest, TheScrapeOfRollingOverFadesOverASecondOnceUpright) {
    CrabMersible* c = Ridden();
    Frames(c, 30);
    ASSERT_TRUE(c->body.IsGrounded());
    c->impactTime = 1.0f;
    c->body.velocity = V3(800.0f, 0.0f, 0.0f);
    c->UpdateTumbling(kDt);
    EXPECT_EQ(Played(1365), 1) << "dry ground scrapes";
    EXPECT_GT(c->dryScrapeSound, 0);
    EXPECT_FLOAT_EQ(c->dryVolume, 1.0f);
    for (int i = 0; i < 40; i++) {
        c->UpdateTumbling(kDt);
    }
    EXPECT_NEAR(c->dryVolume, 0.8f, 0.01f) << "toward clamp(|v| / 1000, 0.3, 1)";
    EXPECT_EQ(Played(1365), 1) << "one loop";
    c->impactTime = 0.0f;
    c->uprightControl = 1.0f;
    int frames = 0;
    for (; frames < 120 && c->dryScrapeSound > 0; frames++) {
        c->UpdateTumbling(kDt);
    }
    EXPECT_NEAR(frames * kDt, 0.8f, 3 * kDt) << "the volume falls by the frame time";
    EXPECT_LE(c->wetScrapeSound, 0);
    EXPECT_EQ(Played(1373), 0) << "no wet scrape on dry ground";
}

TEST_F(CrabEffectsTest, TheTerrainSoundPlaysAtRestWithAZeroMinimumButNotAirborneOnSoftFloors) {
    CrabMersible* c = Ridden();
    Frames(c, 30);
    ASSERT_EQ(c->GetDesc()->terrainSoundMinSpeed, 0.0f);
    c->body.velocity = V3(0.0f, 0.0f, 0.0f);
    EXPECT_GT(Played(1374), 0) << "at rest on sand";
    // Airborne over a floor of material 64 it goes quiet.
    CrabMersible* flyer = Ridden(3000.0f, 3000.0f, 0.0f);
    ASSERT_FALSE(flyer->body.IsGrounded());
    flyer->terrainFader.Stop();
    const int before = Played(1374);
    flyer->body.floor.collisionFlags = 64;
    flyer->UpdateTerrainSound();
    EXPECT_EQ(Played(1374), before);
}

} // namespace
