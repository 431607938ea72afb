// The ocean: its areas behind GetHeight, the waves and their clock, the
// projected grid in the cases that bend it, and its drawing (a golden
// picture, the visible list, an ocean without a sky map).
#include <gtest/gtest.h>

#include <cmath>

#include "WaterFixture.h"
#include "engine/core/System_GC.h"
#include "support/Golden.h"

namespace {

// An ocean sub-object "ocean_<name>" over x0..x1, z0..z1 at height y, and
// a plain sub-object elsewhere.
MdlModel OceanModel(const std::string& name, float x0, float z0, float x1, float z1, float y) {
    const u8 sea[4] = {40, 120, 170, 255};
    return WaterModel({WaterQuad("rock", -100, -100, -99, -99, 0),
                       WaterQuad("ocean_" + name, x0, z0, x1, z1, y, nullptr, sea)});
}

const char kIni[] = "[ocean]\nuseSkyMap sky\nWave1XFrequency 5\nWaveHeight 0.01\nbaseColor 0.3 0.6 0.8 1\n"
                    "reflectionBrightness 0.8\n";

class QEOceanTest : public WaterFixture {
protected:
    void BeginOceans(const char* ini = kIni) {
        AddModel("SeaA", OceanModel("a", -50, -50, 50, 50, -1.0f));
        AddModel("SeaB", OceanModel("b", 40, 0, 120, 60, 2.0f));
        AddFile("sky.tex", PlainTexture(8, 150, 180, 230));
        BeginWater(ini);
    }

    // Makes the current view look from eye along pitch (up positive), yaw
    // and roll, with a far plane.
    void Look(const QEVector3& eye, float pitch, float yaw, float roll, float farPlane = 500.0f) {
        Matrix m;
        m.SetRotationPYR(QEVector(pitch, yaw, roll));
        *m.Translation3() = eye;
        m.m[15] = 1.0f;
        view.SetCameraMatrix(&m);
        view.SetProjection(1.1f, 1.0f, farPlane);
        view.Use();
    }

    static u16 sOceanOnly[3];
};

u16 QEOceanTest::sOceanOnly[3] = {1, 1, 0xFFFF};

TEST_F(QEOceanTest, AreasFindTheLatestOceanWithBoundsIncluded) {
    BeginOceans();
    QEOcean* a = MakeWater("SeaA")->pOcean;
    QEOcean* b = MakeWater("SeaB")->pOcean;
    ASSERT_TRUE(a && b);
    struct Case {
        float x, z;
        QEOcean* expected;
    } cases[] = {
        {-50, -50, a}, {50, -50, a},  // corners of a, inclusive
        {0, 0, a},     {45, 30, b},   // the overlap goes to the later one
        {120, 60, b},  {120.01f, 60, nullptr}, {-51, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        EXPECT_EQ(QEOcean::FindOcean(QEVector(c.x, 0, c.z)), c.expected);
        const float h = QEOcean::GetHeight(QEVector(c.x, 0, c.z));
        if (c.expected) {
            EXPECT_NEAR(h, c.expected->surfaceY, 20.0f * c.expected->waveHeight * 100.0f);
        } else {
            EXPECT_EQ(h, 0.0f);
        }
    }
    // The ocean given wins over the areas.
    EXPECT_FLOAT_EQ(QEOcean::GetHeight(QEVector(500, 0, 500), a), a->GetSurfaceHeight(QEVector(500, 0, 500)));
    // Freed, b's area goes and a's shows through.
    FreeWater(systems[1]);
    EXPECT_EQ(QEOcean::FindOcean(QEVector(45, 0, 30)), a);
    EXPECT_EQ(QEOcean::FindOcean(QEVector(100, 0, 30)), nullptr);
}

TEST_F(QEOceanTest, AnEleventhAreaIsLeftOut) {
    BeginOceans();
    for (int i = 0; i < 11; i++) {
        MakeWater("SeaA");
    }
    EXPECT_EQ(QEOcean::pAreaTop, QEOcean::pAreaBegin);
    EXPECT_EQ(QEOcean::FindOcean(QEVector(0, 0, 0)), systems[9]->pOcean);
}

TEST_F(QEOceanTest, WavesReplaceTheIniFrequencyAndRunOnlyWhileDrawn) {
    BeginOceans();
    QEFFTWater* w = MakeWater("SeaA");
    QEOcean* o = w->pOcean;
    EXPECT_NE(o->waves[0].xFreq, 5.0f);
    // Wavelengths run geometrically from the largest to the smallest.
    EXPECT_FLOAT_EQ(o->waves[0].wavelength, 100.0f * o->largestWaveLength);
    EXPECT_NEAR(o->waves[7].wavelength, 100.0f * o->smallestWaveLength, 1e-2f);
    Look(QEVector(0, 20, -60), -0.3f, 0.0f, 0.0f);
    const QEVector3 p = QEVector(3, 0, 7);
    const float h0 = QEOcean::GetHeight(p);
    gUpdateTimeDelta = 0.5f;
    // Off screen (not in the list) the clock stands still.
    u16 rockOnly[] = {1, 0, 0xFFFF};
    for (int i = 0; i < 3; i++) {
        w->PreDrawOcean(rockOnly);
    }
    EXPECT_EQ(QEOcean::GetHeight(p), h0);
    EXPECT_EQ(o->normalMap.time, 0.0f);
    w->PreDrawOcean(sOceanOnly);
    EXPECT_FLOAT_EQ(o->normalMap.time, 0.5f);
    EXPECT_NE(QEOcean::GetHeight(p), h0);
    // Disabled, it is neither updated nor drawn.
    o->bEnabled = false;
    w->PreDrawOcean(sOceanOnly);
    EXPECT_FLOAT_EQ(o->normalMap.time, 0.5f);
}

TEST_F(QEOceanTest, TheGridFollowsTheCamera) {
    BeginOceans();
    QEOcean* o = MakeWater("SeaA")->pOcean;
    const float y = o->surfaceY;

    // Above the water the rows run from the bottom of the screen up to the
    // horizon; below it from the horizon up to the top.
    Look(QEVector(0, y + 10, 0), -0.2f, 0.3f, 0.0f);
    o->GenerateRenderData();
    EXPECT_GT(o->rowV[0], o->rowV[QEOCEAN_ROWS - 1]);
    EXPECT_FLOAT_EQ(o->rowV[QEOCEAN_ROWS - 1], o->horizonV);
    EXPECT_FLOAT_EQ(o->farV, 1.0f);
    Look(QEVector(0, y - 5, 0), 0.2f, 0.3f, 0.0f);
    o->GenerateRenderData();
    EXPECT_LT(o->rowV[0], o->rowV[QEOCEAN_ROWS - 1]);
    EXPECT_FLOAT_EQ(o->farV, 0.0f);

    // A roll of 2/3 radian or more doubles the reach below the horizon.
    for (float roll : {0.3f, 0.7f, 1.2f}) {
        Look(QEVector(0, y + 10, 0), 0.0f, 0.0f, roll);
        o->GenerateRenderData();
        EXPECT_NEAR(o->farV, 0.5f + 0.5f * (1.0f + std::min(1.0f, 1.5f * roll)), 1e-3f) << roll;
    }

    // Whatever the camera, rows stay finite and no nearer than 0.9 of the
    // far plane; far rows bunch at that limit. A quarter-turn roll gives a
    // steep but finite roll slope.
    const float farPlane = 200.0f;
    for (float pitch : {-1.5f, -0.4f, -0.05f, 0.0f, 0.3f}) {
        for (float roll : {0.0f, 0.5f, 1.5707964f, 3.0f}) {
            SCOPED_TRACE(testing::Message() << "pitch " << pitch << " roll " << roll);
            Look(QEVector(0, y + 30, 0), pitch, 0.7f, roll, farPlane);
            o->GenerateRenderData();
            ASSERT_TRUE(std::isfinite(o->rollSlope));
            const QEVector3 forward = QEVector(view.cameraMatrix.m[8], view.cameraMatrix.m[9], view.cameraMatrix.m[10]);
            for (int r = 0; r < QEOCEAN_ROWS; r++) {
                const QEVector3 centre = o->rowStart[r] + o->rowStep[r] * (19.5f + o->columnFraction);
                ASSERT_TRUE(std::isfinite(centre.x) && std::isfinite(centre.y) && std::isfinite(centre.z)) << r;
                const float depth = (centre - *view.cameraMatrix.Translation3()).Dot(forward);
                ASSERT_LE(depth, 0.9f * farPlane * 1.001f) << r;
            }
        }
    }
    Look(QEVector(0, y + 30, 0), -0.05f, 0.0f, 0.0f, farPlane);
    o->GenerateRenderData();
    const QEVector3 last = o->rowStart[QEOCEAN_ROWS - 1] + o->rowStep[QEOCEAN_ROWS - 1] * (19.5f + o->columnFraction);
    EXPECT_NEAR((last - *view.cameraMatrix.Translation3()).Dot(QEVector(view.cameraMatrix.m[8], view.cameraMatrix.m[9],
                                                                         view.cameraMatrix.m[10])),
                0.9f * farPlane, 0.01f * farPlane);
}

TEST_F(QEOceanTest, ReflectionFadesLookingStraightDown) {
    BeginOceans();
    QEFFTWater* w = MakeWater("SeaA");
    auto strongest = [&](float pitch) {
        Look(QEVector(0, 30, 0), pitch, 0.0f, 0.0f);
        Tap();
        w->PreDrawOcean(sOceanOnly);
        int best = 0;
        for (size_t i = 1; i < tapped.size(); i++) { // after the mesh's copy
            for (const auto& v : tapped[i].vertices) {
                best = std::max(best, (int)v.clr[0][3]);
            }
        }
        return best;
    };
    EXPECT_LT(strongest(-1.5707f), 8);
    EXPECT_GT(strongest(-0.3f), 60);
}

TEST_F(QEOceanTest, AnOceanOutOfViewOrWithoutASkyIsNotDrawn) {
    BeginOceans("[ocean]\nWaveHeight 0.01\n");
    QEFFTWater* w = MakeWater("SeaA");
    Look(QEVector(0, 20, -60), -0.3f, 0.0f, 0.0f);
    gUpdateTimeDelta = 0.1f;
    Tap();
    w->PreDrawOcean(sOceanOnly);
    EXPECT_EQ(TappedVertexCount(), 0u);
    EXPECT_NE(QEOcean::GetHeight(QEVector(0, 0, 0)), 0.0f); // the heights still work
    EXPECT_FLOAT_EQ(w->pOcean->normalMap.time, 0.1f);
}

TEST_F(QEOceanTest, OceanPicture) {
    BeginOceans("[ocean]\nuseSkyMap sky\nWaveHeight 0.012\nbaseColor 0.25 0.55 0.75 1\nreflectionBrightness 0.9\n"
                "LargestWaveLength 0.3\nSmallestWaveLength 0.04\nrandomSeed 9\n");
    QEFFTWater* w = MakeWater("SeaB");
    ClearFrame(GXColor{90, 110, 140, 0});
    Look(QEVector(60, 14, -30), -0.35f, 0.2f, 0.0f, 400.0f);
    gUpdateTimeDelta = 1.5f;
    Tap();
    w->PreDrawOcean(sOceanOnly);
    // The mesh's copy, then 56 strips of 82.
    EXPECT_EQ(TappedVertexCount(), (size_t)(4 + (QEOCEAN_ROWS - 1) * 2 * QEOCEAN_COLUMNS));
    Golden_ExpectEfbPicture("ocean.png");
}

} // namespace
