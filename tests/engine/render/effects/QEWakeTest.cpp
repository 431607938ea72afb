// Wakes: the trail arithmetic of AddNextPoint, ageing and bounds, the
// ripple slope texture, what Draw leaves alone, and a reference picture.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/ModelFixture.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/effects/QEWake.h"
#include "engine/render/material/Texture.h"
#include "platform/gx/GxTestUtil.h"
#include "support/Golden.h"

namespace {

class QEWakeTest : public ModelFixture {
protected:
    void SetUp() override {
        Begin();
        GXSetCullMode(GX_CULL_NONE); // as the scene's last primitive leaves it
        savedDelta = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
        wake.Init("wake", 600.0f, 1.0f);
    }
    void TearDown() override {
        wake.Deinit();
        gUpdateTimeDelta = savedDelta;
        ModelFixture::TearDown();
    }

    int Live() const {
        int n = 0;
        for (const auto& r : wake.ripples) {
            n += r.age < wake.maxAge;
        }
        return n;
    }

    QEWake wake;
    float savedDelta = 0;
};

} // namespace

TEST_F(QEWakeTest, TrailPointsFallEverySpacingAlongTheMove) {
    EXPECT_FLOAT_EQ(wake.pointSpacing, 20.0f);
    EXPECT_EQ(Live(), 0) << "every ripple starts expired";
    // Accumulator 5, step 1.5, a move of 50: total 56.5, two points.
    wake.bPointAddedLastUpdate = true;
    wake.distanceAccumulator = 5.0f;
    wake.AddNextPoint(QEVector(50, 0, 0), 0.25f, 40.0f);
    EXPECT_FLOAT_EQ(wake.distanceAccumulator, 16.5f);
    EXPECT_EQ(Live(), 2);
    const float t[2] = {15.0f / 51.5f, 35.0f / 51.5f};
    const int slot[2] = {29, 28}; // each new ripple goes before the newest
    for (int i = 0; i < 2; i++) {
        const QEWake::Ripple& r = wake.ripples[slot[i]];
        EXPECT_NEAR(r.position.x, 50.0f * t[i], 1e-4f);
        EXPECT_NEAR(r.age, (1.0f / 60.0f) * (1.0f - t[i]), 1e-6f) << "born during the frame";
        EXPECT_EQ(r.radius, 40.0f);
        EXPECT_EQ(r.strength, 0.25f);
    }
    EXPECT_EQ(wake.newest, 28);
    EXPECT_TRUE(wake.bPointAddedThisUpdate);
}

TEST_F(QEWakeTest, AJumpOfThirtyPointsDropsNoneAndThirtyOneDropsOne) {
    const struct {
        float move;
        int dropped;
    } cases[] = {{598.5f, 0}, {618.5f, 1}, {38.5f, 2}};
    for (const auto& c : cases) {
        wake.Init("wake", 600.0f, 1.0f);
        wake.bPointAddedLastUpdate = true;
        wake.AddNextPoint(QEVector(c.move, 0, 0), 1.0f, 10.0f);
        EXPECT_EQ(Live(), c.dropped) << c.move;
    }
}

TEST_F(QEWakeTest, StandingStillStillDropsPointsAndAPauseRestartsTheTrail) {
    // 1.5 units a frame against a spacing of 20: a point every 13.3 frames.
    int dropped = 0;
    for (int frame = 0; frame < 40; frame++) {
        int before = Live();
        wake.AddNextPoint(QEVector(3, 0, 4), 1.0f, 10.0f);
        dropped += Live() - before;
        wake.Update();
    }
    EXPECT_EQ(dropped, 3);
    // A frame without a point: the trail restarts at the next point instead
    // of filling the distance from the last one.
    wake.Update();
    wake.distanceAccumulator = 0.0f;
    int before = Live();
    wake.AddNextPoint(QEVector(500, 0, 4), 1.0f, 10.0f);
    EXPECT_EQ(Live(), before);
}

TEST_F(QEWakeTest, ZeroSpacingDropsNoTrailPoints) {
    for (float speed : {0.0f, 600.0f}) {
        for (float age : {1.0f, 0.0f}) {
            if (speed * age != 0.0f) {
                continue;
            }
            wake.Init("wake", speed, age);
            wake.bPointAddedLastUpdate = true;
            wake.AddNextPoint(QEVector(50, 0, 0), 1.0f, 10.0f);
            EXPECT_EQ(wake.pointSpacing, 0.0f);
            EXPECT_TRUE(std::isfinite(wake.distanceAccumulator));
            for (const auto& r : wake.ripples) {
                EXPECT_EQ(r.radius, 0.0f);
            }
        }
    }
}

TEST_F(QEWakeTest, UpdateAgesGrowsAndBoundsTheLiveRipples) {
    for (int i = 0; i < 31; i++) {
        wake.AddSingleRipple(QEVector((float)i, 0, 0), 1.0f, 1.0f);
    }
    // The 31st overwrote the oldest slot (the first ripple's).
    EXPECT_EQ(wake.newest, 29);
    EXPECT_EQ(wake.ripples[29].position.x, 30.0f);
    wake.Update();
    const float r = 1.0f + 2.0f * 90.0f / 60.0f;
    EXPECT_FLOAT_EQ(wake.ripples[0].radius, r);
    EXPECT_FLOAT_EQ(wake.ripples[0].age, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(wake.bounds[0], 1.0f - r);
    EXPECT_FLOAT_EQ(wake.bounds[2], 30.0f + r);
    EXPECT_FLOAT_EQ(wake.bounds[1], -r);
    EXPECT_FLOAT_EQ(wake.bounds[3], r);
    // The walk stops at the first expired ripple.
    wake.ripples[(wake.newest + 2) % 30].age = 5.0f;
    wake.Update();
    EXPECT_FLOAT_EQ(wake.bounds[0], 29.0f - (r + 3.0f));
    EXPECT_FLOAT_EQ(wake.ripples[(wake.newest + 3) % 30].age, 1.0f / 60.0f);
}

TEST_F(QEWakeTest, RippleTextureIsFlatAtTheBorderAndCentre) {
    Material* m = QEWake::CreateRipple("ripple_test", 1.0f, true);
    Texture* t = m->pTexture;
    ASSERT_TRUE(t && t->data);
    std::vector<u8> rgba(64 * 64 * 4);
    ASSERT_TRUE(plat::GX_DecodeTexels(t->data, 64, 64, GX_TF_RGBA8, rgba.data()));
    int brightest = 0, darkest = 255;
    for (int i = 0; i < 64; i++) {
        for (int j = 0; j < 64; j++) {
            const u8* p = &rgba[(i * 64 + j) * 4];
            EXPECT_EQ(p[0], p[2]);
            EXPECT_EQ(p[3], 255);
            if (i == 0 || j == 0 || i == 63 || j == 63) {
                ASSERT_EQ(p[0], 128) << i << "," << j;
            }
            brightest = p[0] > brightest ? p[0] : brightest;
            darkest = p[0] < darkest ? p[0] : darkest;
        }
    }
    EXPECT_EQ(brightest, 255);
    EXPECT_LT(darkest, 100);
    // The four centre texels lie 0.016 from the middle, where the slope is
    // nearly flat.
    for (int c : {31, 32}) {
        EXPECT_NEAR(rgba[(c * 64 + c) * 4], 128, 3) << "the centre is flat";
    }
    EXPECT_NEAR(QEWake::GetHeight(0.5f, 0, 1), (sinf(2 * 3.14159265f) - 2 * sinf(3.14159265f)) / 25.1f, 1e-6f);
    EXPECT_EQ(QEWake::GetHeight(2, 0, 1), 0.0f) << "outside the ring";
    EXPECT_EQ(t->texObj.wrapS, GX_CLAMP);
}

TEST_F(QEWakeTest, NothingIsDrawnWhenExpiredOrWithoutArea) {
    Tap();
    wake.Update();
    wake.Draw();
    EXPECT_EQ(TappedVertexCount(), 0u) << "every ripple expired";
    wake.AddSingleRipple(QEVector(0, 0, 0), 1.0f, 0.0f);
    wake.rippleSpeed = 0.0f; // the ring does not grow: a point
    wake.Update();
    wake.Draw();
    EXPECT_EQ(TappedVertexCount(), 0u) << "bounds without area";
}

TEST_F(QEWakeTest, TrailCirclingOnWater) {
    ClearFrame(GXColor{40, 90, 150, 0});
    view.SetCameraLookAt(QEVector(0, 120, -90), QEVector(0, 0, 0));
    view.SetProjection(1.1f, 1.0f, 1000.0f);
    view.Use();
    // A character swimming round a circle of radius 50, a splash each second.
    for (int frame = 0; frame < 90; frame++) {
        float a = frame * 0.05f;
        wake.AddNextPoint(QEVector(50 * cosf(a), 0, 50 * sinf(a)), 0.25f, 40.0f);
        if (frame % 30 == 29) {
            wake.AddSingleRipple(QEVector(0, 0, 0), 1.0f, 20.0f);
        }
        wake.Update();
    }
    wake.Draw();
    GXDrawDone();
    // The scratch area holds the slope map; the pixel format is back.
    EXPECT_EQ(plat::GX_State().pixelFmt, GX_PF_RGBA6_Z24);
    Golden_ExpectEfbPicture("wake_ripples.png");
}
