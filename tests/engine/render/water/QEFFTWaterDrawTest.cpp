// The managed water pass in pixels: the stencil in the frame-buffer alpha,
// the sky's reflection, the refraction masked to water, the two base-colour
// modes, and a golden picture of a water quad over a checkerboard.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "WaterFixture.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/material/Texture.h"
#include "platform/gx/GxTestUtil.h"
#include "support/Golden.h"

namespace {

using ColourAt = std::function<void(float x, float z, u8 rgb[3])>;

// A ground of square cells, each one flat colour from its centre.
MdlModel Ground(float half, float cell, const ColourAt& colour) {
    MdlModel m;
    m.materials = {"ground"};
    MdlSubObject s;
    s.name = "ground";
    MdlPart p;
    for (float z = -half; z < half - 1e-4f; z += cell) {
        for (float x = -half; x < half - 1e-4f; x += cell) {
            u8 rgb[3];
            colour(x + 0.5f * cell, z + 0.5f * cell, rgb);
            std::vector<MdlVertex> strip;
            const float corners[4][2] = {{x, z}, {x + cell, z}, {x, z + cell}, {x + cell, z + cell}};
            for (const auto& c : corners) {
                MdlVertex v;
                v.pos[0] = c[0], v.pos[2] = c[1];
                v.colour[0] = rgb[0], v.colour[1] = rgb[1], v.colour[2] = rgb[2], v.colour[3] = 255;
                strip.push_back(v);
            }
            p.strips.push_back(strip);
        }
    }
    s.parts.push_back(p);
    m.subObjects.push_back(s);
    return m;
}

void Checker(float x, float z, u8 rgb[3]) {
    const bool bLight = ((int)floorf(x) + (int)floorf(z)) & 1;
    rgb[0] = bLight ? 220 : 50, rgb[1] = bLight ? 200 : 60, rgb[2] = bLight ? 170 : 80;
}

void Gradient(float x, float, u8 rgb[3]) { rgb[0] = (u8)(120 + 20 * x), rgb[1] = 90, rgb[2] = 60; }

// Sub-object 0: the water quad over the middle of the ground; texture
// coordinates v 0.2 to 0.3 of the slope patch.
const float kQuadUV[4] = {0.0f, 0.2f, 0.1f, 0.3f};

class QEFFTWaterDrawTest : public WaterFixture {
protected:
    // The ground, a water model "Pool" of one quad and a red sky.
    void BeginScene(const ColourAt& colour, const std::string& waterIni) {
        AddModel("Ground", Ground(6.0f, 1.0f, colour));
        AddModel("Pool", WaterModel({WaterQuad("pool_main", -2.5f, -2.0f, 2.5f, 2.0f, 0.5f, kQuadUV)}));
        AddFile("sky.tex", PlainTexture(8, 200, 30, 30));
        BeginWater(waterIni, "[ground]\ncullmode none\n");
        view.SetCameraLookAt(QEVector(0, 6, -5), QEVector(0, 0, 0.5f));
        view.SetProjection(1.1f, 0.5f, 100.0f);
        view.Use();
        ground = Model::Create("Ground");
        ASSERT_TRUE(ground);
        ground->SetRenderTypeOverride(3);
        water = MakeWater("Pool");
        ASSERT_EQ(water->numTypes, 1);
    }

    QEFFTWaterType& Type() { return water->pTypes[0]; }

    // One frame: the ground, then the water pass.
    void Render() {
        ClearFrame(GXColor{30, 40, 60, 0});
        GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
        ground->Draw();
        u16 list[] = {1, 0, 0xFFFF};
        water->Draw(list, 0);
        QEFFTWater::ManagedDraw();
        GXDrawDone();
    }

    // The EFB pixel showing a world point.
    void PixelOf(float x, float y, float z, u16* px, u16* py) {
        QEVector3 p;
        view.TransformPoint3Dto2D(&p, QEVector(x, y, z));
        *px = (u16)(p.x * 512.0f / 640.0f), *py = (u16)(p.y * 448.0f / 512.0f);
    }
    u32 Pixel(float x, float y, float z) {
        u16 px, py;
        PixelOf(x, y, z, &px, &py);
        return gxtest::Peek(px, py);
    }

    // The capture texel that frame-buffer pixel (px, py) went into.
    static u8 CaptureAlpha(u16 px, u16 py) {
        Texture* t = Material::Find("capture")->pTexture;
        const int x = px / 2, y = (py / 7) * 4;
        const u8* tile = (const u8*)t->data + ((y / 4) * (t->width / 4) + x / 4) * 64;
        return tile[2 * (4 * (y & 3) + (x & 3))];
    }

    // The slope field of a single wave, about dh/dx = -1 across the quad's
    // texture rows and still in time.
    void TiltSlopes() {
        QEFFTNormalMap& m = Type().normalMap;
        memset(m.h0, 0, sizeof(m.h0));
        memset(m.omega, 0, sizeof(m.omega));
        m.h0[1][0].re = m.patchWidth / (4.0f * 3.14159265f);
    }

    static int Channel(u32 argb, int shift) { return (int)((argb >> shift) & 0xFF); }

    Model* ground = nullptr;
    QEFFTWater* water = nullptr;
};

// Still water that shows only what lies under it.
const char kClear[] = "[pool]\noverallWaveHeight 0\nbaseColor 0 0 0 0\nreflectionBrightness 0\n";

TEST_F(QEFFTWaterDrawTest, TheStencilMarksWaterWith65AndTheRestReads60) {
    BeginScene(Checker, kClear);
    Render();
    u16 wx, wy, gx, gy;
    PixelOf(0.0f, 0.5f, 0.5f, &wx, &wy);
    PixelOf(5.0f, 0.0f, 0.5f, &gx, &gy);
    EXPECT_EQ(CaptureAlpha(wx, wy), 65);
    EXPECT_EQ(CaptureAlpha(gx, gy), 60);
    // Clear water shows the ground under it (here the middle of a dark
    // cell) as it was.
    const u32 seen = Pixel(0.5f, 0.5f, 0.0f);
    EXPECT_NEAR(Channel(seen, 16), 50, 8);
}

TEST_F(QEFFTWaterDrawTest, TheSkyIsReflectedScaledByTheReflectionBrightness) {
    BeginScene(Checker, "[pool]\noverallWaveHeight 0\nbaseColor 0 0 0 0\nuseSkyMap sky\nreflectionBrightness 0.5\n");
    Render();
    const u32 lit = Pixel(-0.5f, 0.5f, 0.5f);
    Type().reflectionBrightness = 0.0f;
    Render();
    const u32 plain = Pixel(-0.5f, 0.5f, 0.5f);
    // 2 x the specular alpha (127) x 0.5 x the sky: about half of (200, 30, 30).
    EXPECT_NEAR(Channel(lit, 16) - Channel(plain, 16), 100, 8);
    EXPECT_NEAR(Channel(lit, 8) - Channel(plain, 8), 15, 5);
    EXPECT_NEAR(Channel(lit, 0) - Channel(plain, 0), 15, 5);
}

TEST_F(QEFFTWaterDrawTest, RefractionOffWaterFallsBackToTheUndisplacedTexel) {
    BeginScene(Gradient, kClear);
    Render();
    u16 px[2], py[2];
    PixelOf(-2.5f, 0.5f, 0.5f, &px[0], &py[0]);
    PixelOf(2.5f, 0.5f, 0.5f, &px[1], &py[1]);
    const int left = std::min(px[0], px[1]), right = std::max(px[0], px[1]), row = py[0];
    const int inner = (left + right) / 2, edge = right - 6;
    const u32 still[2] = {gxtest::Peek((u16)inner, (u16)row), gxtest::Peek((u16)edge, (u16)row)};

    // Slopes of -1 shift the refraction by 10 capture texels (20 pixels)
    // to the right: inside the water it shows what lies 20 pixels on; near
    // the right edge that is ground, so the texel under the water stays.
    TiltSlopes();
    Render();
    const int redStill = Channel(still[0], 16);
    const int redShifted = Channel(gxtest::Peek((u16)inner, (u16)row), 16);
    const int redRight = Channel(gxtest::Peek((u16)(inner + 20), (u16)row), 16);
    EXPECT_GT(std::abs(redShifted - redStill), 5);
    EXPECT_NEAR(redShifted, redRight, 3);
    EXPECT_NEAR(Channel(gxtest::Peek((u16)edge, (u16)row), 16), Channel(still[1], 16), 2);
}

TEST_F(QEFFTWaterDrawTest, SubtractiveBaseDarkensWhereBlendingMixes) {
    BeginScene(Checker, "[pool]\noverallWaveHeight 0\nbaseColor 0.5 0.5 0.5 0.5\nreflectionBrightness 0\n");
    struct Probe {
        float x, z;
    } probes[] = {{0.5f, 0.5f}, {-0.5f, 0.5f}}; // a light and a dark cell
    int under[2];
    Type().baseColor[3] = 0.0f;
    Render();
    for (int i = 0; i < 2; i++) {
        under[i] = Channel(Pixel(probes[i].x, 0.5f, probes[i].z), 16);
    }
    Type().baseColor[3] = 0.5f;
    for (bool bSubtractive : {true, false}) {
        SCOPED_TRACE(bSubtractive ? "subtractive" : "blended");
        Type().bSubtractiveBase = bSubtractive;
        Render();
        for (int i = 0; i < 2; i++) {
            // alpha 127/255 x colour 127: about 63 taken off, or a mix
            // halfway to 127.
            const int seen = Channel(Pixel(probes[i].x, 0.5f, probes[i].z), 16);
            const int expected = bSubtractive ? std::max(under[i] - 63, 0) : (under[i] + 127) / 2;
            EXPECT_NEAR(seen, expected, 5) << "under " << under[i];
        }
    }
}

TEST_F(QEFFTWaterDrawTest, WaterOverACheckerboard) {
    BeginScene(Checker, "[pool]\nbaseColor 0.1 0.3 0.35 0.6\nuseSkyMap sky\nreflectionBrightness 0.35\n"
                        "specularLight 1 0.9 0.7\nspecularPower 2\nspecularScale 1.5\noverallWaveHeight 0.003\n"
                        "subTractiveBase 0\nrandomSeed 42\n");
    view.SetFogPlanes(4.0f, 14.0f);
    view.Use();
    gUpdateTimeDelta = 0.4f;
    Render();
    Golden_ExpectEfbPicture("water_over_checker.png");
}

} // namespace
