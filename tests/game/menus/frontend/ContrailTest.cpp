// Contrail trails: sampling at the rate or once a frame when frames are
// slower, a sample's two-second life and its fade, the strips drawn (none
// for one sample, a quad with a transparent old end for two), Reset, and a
// trail without a rate.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/math/QERand.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/View.h"
#include "game/menus/frontend/Contrail.h"
#include "platform/gx/GxTestUtil.h"

namespace {

class ContrailTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDt = gUpdateTimeDelta;
        // The strip's half width is random within a range; a fixed seed makes every run see the
        // same widths.
        QERand_SetSeed(99);
        // 60 samples at 30 a second give the two-second life the tests count on.
        trail.Setup("FX_330", 60, 30.0f);
        trail.Reset();
    }
    // The vertex tap, current view, current material and frame time are globals, so they are put
    // back here for the tests that follow.
    void TearDown() override {
        trail.Deinit();
        plat::GX_SetVertexTap(nullptr);
        View::pCurrentView = nullptr;
        Material::pCurrent = nullptr;
        gUpdateTimeDelta = savedDt;
    }
    // Frames of dt flying along +x at 3000 units a second, trailing -x.
    void Fly(int frames, float dt) {
        gUpdateTimeDelta = dt;
        for (int i = 0; i < frames; i++) {
            // x is kept between calls, so several flights in one test form one continuous path,
            // even after the trail is reset.
            x += 3000.0f * dt;
            trail.Update({x, 100.0f, 0.0f, 1.0f}, {-1.0f, 0.0f, 0.0f, 0.0f}, 100.0f);
        }
    }
    // Draws the trail once and returns the vertices it sent. The vertex mode is invalidated first,
    // so that the draw sets its own and does not rely on what an earlier draw left. The tap is in
    // place just around the draw, and the view pointer is cleared before the local view goes out
    // of scope.
    std::vector<gxtest::SeenVertex> Drawn() {
        gxtest::Reset();
        QE_InvalidateVDMode();
        View view;
        view.Init();
        view.Use();
        gxtest::SeenVertices().clear();
        plat::GX_SetVertexTap(gxtest::RecordVertices);
        trail.Draw();
        GXDrawDone();
        plat::GX_SetVertexTap(nullptr);
        View::pCurrentView = nullptr;
        return gxtest::SeenVertices();
    }

    Contrail trail;
    float x = 0.0f;
    float savedDt = 0.0f;
};

TEST_F(ContrailTest, SamplesAtItsRateOrOnceAFrameWhenFramesAreSlower) {
    // At 30 samples a second one is due every 0.033 s. With frames of 0.01 s that falls on every
    // fourth frame, so samples come at frames 1, 5, 9, 13, 17 and 21: six of them, 0.04 s apart. A
    // frame of 0.1 s is longer than the interval and still takes a single sample, so six frames
    // give six.
    const struct {
        float dt;
        int frames, samples;
        float spacing; // seconds between the newest two samples
    } cases[] = {{0.01f, 21, 6, 0.04f}, {0.1f, 6, 6, 0.1f}}; // each run ends on a sampling frame
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dt);
        trail.Reset();
        Fly(c.frames, c.dt);
        EXPECT_EQ(trail.ribbons[0].count, c.samples);
        EXPECT_EQ(trail.ribbons[1].count, c.samples);
        const auto* newest = trail.ribbons[0].Last();
        const auto* before = trail.ribbons[0].Get(c.samples - 2);
        // Life counts down, so the newer sample has more left and the difference is the time
        // between the two.
        EXPECT_NEAR(newest->life - before->life, c.spacing, 1e-4f);
        EXPECT_NEAR(newest->edge0.x + newest->edge1.x, 2.0f * x, 1e-2f) << "centred on the wing tip";
    }
}

TEST_F(ContrailTest, TheTwoRingsCrossTheirDiagonalsAtAHalfWidthOf40To60) {
    Fly(1, 0.05f);
    const auto* a = trail.ribbons[0].Get(0);
    const auto* b = trail.ribbons[1].Get(0);
    // The flight is along x at a height of 100, so the ribbon's width lies in y and z, and y is
    // measured from that height.
    const float w = std::fabs(a->edge1.y - 100.0f);
    EXPECT_GE(w, 40.0f);
    EXPECT_LT(w, 60.0f);
    EXPECT_NEAR(std::fabs(a->edge1.z), w, 1e-3f) << "the same width sideways and up";
    EXPECT_NEAR(a->edge1.z, b->edge1.z, 1e-3f);
    EXPECT_NEAR(a->edge1.y - 100.0f, 100.0f - b->edge1.y, 1e-3f) << "ring 1 runs the other diagonal";
    EXPECT_EQ(a->texV0, 0.0f);
    EXPECT_NEAR(a->texV1, 0.05f / 2.0f, 1e-6f) << "one frame of a 2 s life";
}

TEST_F(ContrailTest, ASampleLivesTwoSecondsAndFadesOverTheLastHalf) {
    ASSERT_FLOAT_EQ(trail.Lifetime(), 2.0f);
    // One frame is exactly one sample interval, so each frame adds a sample and an index can be
    // worked out from an age.
    const float dt = 1.0f / 30.0f;
    Fly(2, dt);
    // Follow the second sample (the first is the transparent old end).
    float peak = 0.0f;
    float atHalf = -1.0f;
    for (int f = 1; f < 80; f++) {
        Fly(1, dt);
        const int age = f; // frames since the followed sample was taken
        // The newest sample is at count - 1, and one of age f sits f places before it. After the
        // first pass count is 3 and f is 1, which gives index 1, the second sample. Once the ring
        // is full at 60, f = 59 gives 0: the sample has become the oldest, whose alpha is forced
        // to zero, so the loop stops there.
        const int index = trail.ribbons[0].count - 1 - age;
        if (index < 1) {
            break;
        }
        const auto* s = trail.ribbons[0].Get(index);
        peak = std::fmax(peak, s->alpha);
        // A tenth of the life is gone at 1.8 s left and half of it at 1.0 s. The window stays 0.05
        // s inside both, so that rounding cannot pull in a fading sample.
        if (s->life > 1.05f && s->life < 1.75f) {
            atHalf = s->alpha;
        }
        // This is 0.8 s left, a little after the fade starts at 1.0 s, so the alpha has clearly
        // dropped by then.
        if (s->life < 0.5f * 2.0f - 0.2f) {
            EXPECT_LT(s->alpha, 0.5f) << "fading in the last half, life " << s->life;
        }
    }
    EXPECT_FLOAT_EQ(peak, 0.5f) << "full strength within a tenth of the life";
    EXPECT_FLOAT_EQ(atHalf, 0.5f) << "steady from a tenth of the life until half of it is gone";
    Fly(60, dt);
    ASSERT_EQ(trail.ribbons[0].count, 60);
    EXPECT_GT(trail.ribbons[0].Get(0)->life, 0.0f);
    EXPECT_EQ(trail.ribbons[0].Get(0)->alpha, 0.0f) << "the oldest is always transparent";
    EXPECT_EQ(trail.ribbons[0].Get(1)->alpha, 0.0f) << "faded out before it dies";
}

TEST_F(ContrailTest, OneSampleDrawsNothingTwoDrawAQuadWithATransparentOldEnd) {
    Fly(1, 0.1f);
    EXPECT_TRUE(Drawn().empty());
    Fly(1, 0.1f);
    Fly(1, 0.01f); // no sample due: the newer one fades in a step
    ASSERT_EQ(trail.ribbons[0].count, 2);
    const auto seen = Drawn();
    ASSERT_EQ(seen.size(), 8u) << "two strips of two pairs";
    for (const auto& v : seen) {
        EXPECT_EQ(v.prim, GX_TRIANGLESTRIP);
    }
    for (int ring = 0; ring < 2; ring++) {
        const auto& s = trail.ribbons[ring];
        // Each strip goes from the older sample to the newer, edge0 before edge1. So k / 2 picks
        // the sample and k % 2 the edge: k = 3 is edge1 of the newer one. The second ring's
        // vertices start at 4.
        for (int k = 0; k < 4; k++) {
            const plat::GXVertex& v = seen[ring * 4 + k].v;
            const auto* sample = const_cast<PXCircularQueue<Contrail::TrailData>&>(s).Get(k / 2);
            const QEVector3& e = k % 2 ? sample->edge1 : sample->edge0;
            EXPECT_NEAR(v.pos[0], e.x, 1e-3f);
            EXPECT_NEAR(v.pos[1], e.y, 1e-3f);
            EXPECT_EQ(v.tex[0][0], k % 2 ? 1.0f : 0.0f);
            EXPECT_NEAR(v.tex[0][1], k % 2 ? sample->texV1 : sample->texV0, 1e-5f);
            if (k < 2) {
                EXPECT_EQ(v.clr[0][0], 0.0f) << "the older end is black: nothing on an additive trail";
            } else {
                EXPECT_NEAR(v.clr[0][0], 255.0f * 0.05f, 1.0f) << "its alpha darkens the colour";
            }
        }
    }
}

TEST_F(ContrailTest, ResetClearsTheTrailAtOnce) {
    Fly(10, 0.1f);
    ASSERT_GE(trail.ribbons[0].count, 2);
    trail.Reset();
    EXPECT_EQ(trail.ribbons[0].count, 0);
    EXPECT_EQ(trail.ribbons[1].count, 0);
    EXPECT_TRUE(Drawn().empty());
    Fly(1, 0.1f);
    EXPECT_EQ(trail.ribbons[0].count, 1) << "and samples again";
}

// With a rate of zero the lifetime has to come out as 0 and not as 60 / 0. The local trail is
// released by hand, since TearDown knows just the fixture's own.
TEST_F(ContrailTest, ATrailWithoutARateTakesNoSamples) {
    Contrail still;
    still.Setup("FX_330", 60, 0.0f);
    still.Reset();
    gUpdateTimeDelta = 0.1f;
    still.Update({0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f, 0.0f}, 100.0f);
    EXPECT_EQ(still.ribbons[0].count, 0);
    EXPECT_EQ(still.Lifetime(), 0.0f);
    still.Deinit();
}

} // namespace
