// Heat haze: the table of texture coordinates and alphas, the clocks, and
// a reference picture through a captured screen.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/ModelFixture.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/effects/QEHeatwave.h"
#include "platform/gx/GxTestUtil.h"
#include "support/Golden.h"

namespace {

// Each test starts with a haze square around the origin, seen face on from 10 units away. Init's
// first argument makes it reach 2 units to each side.
class QEHeatwaveTest : public ModelFixture {
protected:
    void SetUp() override {
        Begin("[heatwave]\nalias capture\nblend alpha\naddress on\n");
        savedDelta = gUpdateTimeDelta;
        view.SetCameraLookAt(QEVector(0, 0, -10), QEVector(0, 0, 0));
        view.SetProjection(1.2f, 0.5f, 100.0f);
        view.Use();
        haze.Init(2.0f, 0.5f, 0.1f, 1.5f);
    }
    void TearDown() override {
        haze.Deinit();
        gUpdateTimeDelta = savedDelta;
        // This override replaces the base TearDown, so that one is called by hand, last, once the
        // haze is shut down.
        ModelFixture::TearDown();
    }
    // Screen position of a point, 0..1 with v down.
    void Screen(const QEVector3& p, float* u, float* v) {
        // The 2D space is 640 by 512 whatever the frame buffer's size, so a point on the view axis
        // gives (0.5, 0.5).
        QEVector3 o;
        view.TransformPoint3Dto2D(&o, p);
        *u = o.x / 640.0f;
        *v = o.y / 512.0f;
    }

    QEHeatwave haze;
    // One strip per band, its vertices in pairs: k / 2 is the column and k % 2 picks the band's
    // upper (0) or lower (1) edge.
    QEHeatwave::Vertex strips[QEHeatwave::BANDS][2 * QEHeatwave::COLUMNS];
    float savedDelta = 0;
};

} // namespace

TEST_F(QEHeatwaveTest, WithoutAmplitudeTheSquareShowsTheScreenBehindIt) {
    // With no amplitude the coordinates run evenly between the two corners. At the last band's
    // lower edge j + e = 40 gives y = 2 - 40 * 0.1 = -2, the bottom of the square.
    haze.amplitude = 0.0f;
    haze.BuildStrips(strips);
    float uA, vA, uB, vB;
    Screen(QEVector(-2, 2, 0), &uA, &vA);
    Screen(QEVector(2, -2, 0), &uB, &vB);
    for (int j = 0; j < QEHeatwave::BANDS; j++) {
        for (int k = 0; k < 2 * QEHeatwave::COLUMNS; k++) {
            const QEHeatwave::Vertex& v = strips[j][k];
            const int i = k / 2, e = k % 2;
            EXPECT_NEAR(v.u, uA + (uB - uA) * i / 4.0f, 2e-3f);
            EXPECT_NEAR(v.v, vA + (vB - vA) * (j + e) / 40.0f, 3e-3f);
            EXPECT_FLOAT_EQ(v.x, -2.0f + i * 1.0f);
            EXPECT_NEAR(v.y, 2.0f - (j + e) * 0.1f, 1e-5f);
        }
    }
}

TEST_F(QEHeatwaveTest, AlphaFadesToTheBorder) {
    haze.SetAlpha(0.6f);
    haze.BuildStrips(strips);
    const float weight[5] = {0, 0.5f, 1, 0.5f, 0};
    for (int j = 0; j < QEHeatwave::BANDS; j++) {
        for (int k = 0; k < 2 * QEHeatwave::COLUMNS; k++) {
            // The top edge of the first band and the bottom edge of the last are transparent
            // whatever the column. Elsewhere column 1 gets 0.6 * 0.5 = 0.3 and column 2 the full
            // 0.6.
            const bool bOuter = (j == 0 && k % 2 == 0) || (j == QEHeatwave::BANDS - 1 && k % 2 == 1);
            EXPECT_FLOAT_EQ(strips[j][k].alpha, bOuter ? 0.0f : 0.6f * weight[k / 2]) << j << "," << k;
        }
    }
}

TEST_F(QEHeatwaveTest, ACornerBehindTheCameraReadsTheOrigin) {
    haze.SetPosition(QEVector(0, 0, -10.5f)); // the top-left corner's w is below 1e-6 too
    view.SetCameraLookAt(QEVector(0, 0, -10), QEVector(0, 0, 0));
    haze.amplitude = 0.0f;
    haze.radius = 1.0f;
    haze.BuildStrips(strips);
    // Both corners lie behind: every coordinate is built from (0, 0).
    EXPECT_EQ(strips[0][0].u, 0.0f);
    EXPECT_EQ(strips[0][0].v, 0.0f);
    EXPECT_EQ(strips[QEHeatwave::BANDS - 1][9].u, 0.0f);
}

TEST_F(QEHeatwaveTest, ClocksWrapAtTheirPeriods) {
    gUpdateTimeDelta = 0.5f;
    // A clock wraps only once it passes its period, and keeps the remainder: time1 stands at 2.0
    // after four updates and reads 0.5, not 0, after five.
    const struct {
        int updates;
        float t1, t2;
    } cases[] = {{3, 1.5f, 1.5f}, {4, 2.0f, 2.0f}, {5, 0.5f, 2.5f}, {7, 1.5f, 3.5f - 3.3333333f}};
    for (const auto& c : cases) {
        haze.time1 = haze.time2 = 0.0f;
        for (int i = 0; i < c.updates; i++) {
            haze.Update();
        }
        EXPECT_NEAR(haze.time1, c.t1, 1e-5f) << c.updates;
        EXPECT_NEAR(haze.time2, c.t2, 1e-5f) << c.updates;
    }
    // The last case left time1 at 1.5; a running clock would read 2.0 after this update.
    haze.bActive = false;
    haze.Update();
    EXPECT_NEAR(haze.time1, 1.5f, 1e-5f) << "inactive: the clock stands";
}

TEST_F(QEHeatwaveTest, ShimmerOverACapturedScreen) {
    // A chequered backdrop, captured into the "capture" texture that the
    // heat-wave material shows.
    ClearFrame(GXColor{30, 30, 60, 0});
    Material::UseNone(-1);
    view.SetLocalToWorldMatrix(nullptr);
    QE_InvalidateVDMode();
    QE_SetVDMode(QE_VDMODE_POS_CLR);
    GXSetCullMode(GX_CULL_NONE);
    for (int y = -6; y < 6; y++) {
        for (int x = -8; x < 8; x++) {
            bool bDark = (x + y) & 1;
            GXBegin(GX_QUADS, GX_VTXFMT1, 4);
            const float c[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (const auto& k : c) {
                GXPosition3f32((x + k[0]) * 0.6f, (y + k[1]) * 0.6f, 2.0f);
                GXColor4u8(bDark ? 40 : 230, bDark ? 80 : 200, bDark ? 160 : 90, 255);
            }
            GXEnd();
        }
    }
    Material* capture = Material::Create("capture");
    // The capture has to follow the backdrop and precede Draw, or the haze would have no chequers
    // to bend.
    capture->CaptureDrawBuffer(0, 0, 0, 0);
    haze.SetAlpha(1.0f);
    haze.amplitude = 0.3f;
    // Fixed clock values instead of Update calls keep the picture the same on each run.
    haze.time1 = 0.4f;
    haze.time2 = 1.1f;
    haze.Draw();
    Golden_ExpectEfbPicture("heat_wave.png");
}
