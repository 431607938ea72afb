// Particle generators: the same field from the same place, the wrap of the
// cube, the height and count cases that draw nothing, the line streaks'
// shape and fades, scrolling by velocity and wind, the cyclic envelope, and
// a picture of rain lines with snow quads.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/effects/QEParticleGen.h"
#include "engine/render/grass/QEWind.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"
#include "support/Golden.h"

namespace {

using Seen = gxtest::SeenVertex;
std::vector<Seen>& gSeen = gxtest::SeenVertices();

class ParticleGenTest : public ::testing::Test {
protected:
    void SetUp() override {
        gxtest::Reset();
        QE_InvalidateVDMode();
        Material::pCurrent = nullptr;
        view.Init();
        view.SetCameraLookAt(QEVector(0, 0, 0), QEVector(0, 0, 1));
        view.Use();
        savedDelta = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 30.0f;
        type = QEParticleGenType{};
        type.alpha = 1.0f;
        type.radius = 10.0f;
        type.kind = QEPARTICLEGEN_LINE;
        type.halfWidth = 0.2f;
        type.halfHeight = 0.5f;
        for (QEVector4& c : type.colours) {
            c = {0.8f, 0.9f, 1.0f, 1.0f};
        }
        type.numParticles = 50;
        type.maxHeight = 1e6f;
        type.minHeight = -1e6f;
        type.SetEnvelope(still, 1);
        gen.Init(&type, nullptr);
        gSeen.clear();
        plat::GX_SetVertexTap(gxtest::RecordVertices);
    }
    void TearDown() override {
        plat::GX_SetVertexTap(nullptr);
        gen.Deinit();
        wind = QEWind{};
        Material::pCurrent = nullptr;
        View::pCurrentView = nullptr;
        gUpdateTimeDelta = savedDelta;
    }
    std::vector<Seen> DrawFrom(const QEVector3& camera, const QEVector3& reference) {
        gSeen.clear();
        gen.Draw(&view, camera, reference);
        GXDrawDone();
        return gSeen;
    }
    static void ExpectSame(const std::vector<Seen>& a, const std::vector<Seen>& b, f32 eps) {
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); i++) {
            for (int k = 0; k < 3; k++) {
                ASSERT_NEAR(a[i].v.pos[k], b[i].v.pos[k], eps) << i << " " << k;
            }
            ASSERT_NEAR(a[i].v.clr[0][3], b[i].v.clr[0][3], 1.0f) << i;
        }
    }

    View view;
    QEParticleGenType type;
    QEParticleGenType::Envelope still[1] = {{{0, 0, 0}, {0, 0, 0}}};
    QEParticleGen gen;
    f32 savedDelta = 0;
};

TEST_F(ParticleGenTest, TheSamePlaceGivesTheSameFieldAndAWholeCubeAwayToo) {
    const QEVector3 ref = QEVector(3, -2, 7);
    const std::vector<Seen> first = DrawFrom(QEVector(1, 2, 3), ref);
    ASSERT_EQ(first.size(), 100u);
    EXPECT_EQ(first[0].prim, GX_LINES);
    ExpectSame(first, DrawFrom(QEVector(1, 2, 3), ref), 0.0f);
    // The vertices are in the cube's space: one edge (2R) along any axis
    // brings the same particles back to the same places.
    ExpectSame(first, DrawFrom(QEVector(21, 2, 3), ref), 1e-3f);
    ExpectSame(first, DrawFrom(QEVector(1, -18, 3), ref), 1e-3f);
    ExpectSame(first, DrawFrom(QEVector(1, 2, 43), ref), 1e-3f);
    // Half a cube gives another picture.
    const std::vector<Seen> moved = DrawFrom(QEVector(11, 2, 3), ref);
    EXPECT_GT(fabsf(moved[0].v.pos[0] - first[0].v.pos[0]), 1e-2f);
}

TEST_F(ParticleGenTest, LinesAreVerticalStreaksInTheCubeFadingOutwards) {
    type.alpha = 0.5f;
    gen.alpha = 0.8f;
    const std::vector<Seen> s = DrawFrom(QEVector(0, 0, 0), QEVector(0, 0, 0));
    ASSERT_EQ(s.size(), 100u);
    for (size_t i = 0; i < s.size(); i += 2) {
        const plat::GXVertex &top = s[i].v, &bottom = s[i + 1].v;
        EXPECT_EQ(top.pos[0], bottom.pos[0]);
        EXPECT_EQ(top.pos[2], bottom.pos[2]);
        EXPECT_NEAR(top.pos[1] - bottom.pos[1], 1.0f, 1e-5f);
        const f32 y = top.pos[1] - 0.5f;
        for (f32 c : {top.pos[0], y, top.pos[2]}) {
            EXPECT_GE(c, -10.0f);
            EXPECT_LT(c, 10.0f);
        }
        const f32 d2 = top.pos[0] * top.pos[0] + y * y + top.pos[2] * top.pos[2];
        const f32 fade = 1.0f - fminf(d2, 100.0f) / 100.0f;
        EXPECT_NEAR(top.clr[0][3], floorf(255.0f * fade * 0.4f), 1.0f) << i;
        EXPECT_EQ(top.clr[0][0], floorf(255.0f * 0.8f));
    }
}

TEST_F(ParticleGenTest, NothingIsDrawnWithoutParticlesOrOutsideTheHeights) {
    const struct {
        int kind, count;
        f32 cameraY;
    } cases[] = {
        {QEPARTICLEGEN_POINT, 50, 0},    // points draw nothing
        {QEPARTICLEGEN_LINE, 0, 0},      // no particles
        {QEPARTICLEGEN_LINE, 50, -110.5f}, // more than R below the minimum
        {QEPARTICLEGEN_QUAD, 50, -110.5f},
        {QEPARTICLEGEN_QUAD, 50, 210.5f}, // more than R above the maximum
    };
    type.minHeight = -100.0f;
    type.maxHeight = 200.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind * 1000 + c.count);
        type.kind = c.kind;
        type.numParticles = c.count;
        EXPECT_TRUE(DrawFrom(QEVector(5, c.cameraY, 6), QEVector(0, 0, 0)).empty());
        EXPECT_EQ(gen.cameraPosition[1], c.cameraY) << "the camera position is stored anyway";
        EXPECT_EQ(gen.cameraPosition[2], 6.0f);
    }
    type.kind = QEPARTICLEGEN_LINE;
    type.numParticles = 50;
    EXPECT_EQ(DrawFrom(QEVector(5, -109.5f, 6), QEVector(0, 0, 0)).size(), 100u) << "within R of the band";
    gbDrawParticles = false;
    EXPECT_TRUE(DrawFrom(QEVector(0, 0, 0), QEVector(0, 0, 0)).empty());
    gbDrawParticles = true;
}

TEST_F(ParticleGenTest, QuadsFaceTheCameraAndSkipParticlesOutsideTheLocalHeights) {
    type.kind = QEPARTICLEGEN_QUAD;
    type.colours[2] = {1, 0, 0, 1};
    std::vector<Seen> s = DrawFrom(QEVector(0, 0, 0), QEVector(0, 0, 0));
    ASSERT_EQ(s.size(), 200u);
    EXPECT_EQ(s[0].prim, GX_TRIANGLESTRIP);
    // Right +x, up +y: P + (up h - right w), P + (up h + right w), ...
    EXPECT_NEAR(s[1].v.pos[0] - s[0].v.pos[0], 0.4f, 1e-5f);
    EXPECT_NEAR(s[0].v.pos[1] - s[2].v.pos[1], 1.0f, 1e-5f);
    EXPECT_EQ(s[3].v.tex[0][0], 1.0f);
    EXPECT_EQ(s[3].v.tex[0][1], 1.0f);
    EXPECT_EQ(s[2].v.clr[0][1], 0.0f) << "each corner its own colour";
    EXPECT_EQ(s[3].v.clr[0][1], 229.0f);
    // The heights are compared with the cube's local y here; the skipped
    // particles still draw their numbers, so the rest stay where they were.
    type.minHeight = 0.0f;
    std::vector<Seen> upper = DrawFrom(QEVector(0, 0, 0), QEVector(0, 0, 0));
    EXPECT_LT(upper.size(), s.size());
    EXPECT_GT(upper.size(), 0u);
    size_t j = 0;
    for (size_t i = 0; i < s.size(); i += 4) {
        const f32 y = (s[i].v.pos[1] + s[i + 3].v.pos[1]) * 0.5f;
        if (y >= 0.0f) {
            ASSERT_LT(j, upper.size());
            EXPECT_EQ(upper[j].v.pos[0], s[i].v.pos[0]);
            j += 4;
        }
    }
    EXPECT_EQ(j, upper.size());
}

TEST_F(ParticleGenTest, UpdateScrollsByBothVelocitiesAndOnlySamplesTheWindWhenAsked) {
    QEWind_Set(400, 40000, 0, 400, QEVector(30, 0, 0), 0); // a steady base wind
    type.velocity[1] = -6.0f;
    gen.velocity = QEVector(3, 0, 0);
    gUpdateTimeDelta = 0.5f;
    gen.Update();
    EXPECT_FLOAT_EQ(gen.offset.x, 1.5f);
    EXPECT_FLOAT_EQ(gen.offset.y, -3.0f);
    type.windMultiplier = 0.1f;
    gen.Update();
    EXPECT_FLOAT_EQ(gen.offset.x, 1.5f + 1.5f + 0.5f * 30 * 0.1f);
    // Scrolling moves the field against the reference: an offset of d looks
    // like a reference moved by d.
    const std::vector<Seen> scrolled = DrawFrom(QEVector(0, 0, 0), QEVector(0, 0, 0));
    gen.offset = QEVector(0, 0, 0);
    ExpectSame(scrolled, DrawFrom(QEVector(0, 0, 0), QEVector(4.5f, -6, 0)), 1e-3f);
}

TEST_F(ParticleGenTest, AFourRowEnvelopeCyclesBackToItsFirstRow) {
    QEParticleGenType::Envelope rows[4] = {
        {{0, 0, 0}, {}}, {{1, 0, 0}, {}}, {{1, 1, 0}, {}}, {{0, 1, 2}, {}}};
    type.SetEnvelope(rows, 4);
    EXPECT_EQ(type.envelopeRows, 4.0f);
    EXPECT_EQ(rows[0].delta[0], 1.0f);
    EXPECT_EQ(rows[3].delta[1], -1.0f) << "the last row leads back to the first";
    EXPECT_EQ(rows[3].delta[2], -2.0f);
    type.envelopeRate = 2.0f;
    const std::vector<Seen> start = DrawFrom(QEVector(0, 0, 0), QEVector(0, 0, 0));
    gUpdateTimeDelta = 0.25f;
    gen.Update();
    EXPECT_FLOAT_EQ(gen.envelopePhase, 0.5f);
    const std::vector<Seen> half = DrawFrom(QEVector(0, 0, 0), QEVector(0, 0, 0));
    for (int i = 0; i < 7; i++) {
        gen.Update();
    }
    EXPECT_NEAR(fminf(gen.envelopePhase, 4.0f - gen.envelopePhase), 0.0f, 1e-5f) << "two seconds: row 0 again";
    ExpectSame(start, DrawFrom(QEVector(0, 0, 0), QEVector(0, 0, 0)), 1e-3f);
    // Half a row on, every particle sits half way to its next row (or to
    // the first from the last), so the field differs.
    f32 moved = 0;
    for (size_t i = 0; i < start.size(); i++) {
        moved += fabsf(half[i].v.pos[0] - start[i].v.pos[0]) + fabsf(half[i].v.pos[2] - start[i].v.pos[2]);
    }
    EXPECT_GT(moved, 1.0f);
}

TEST_F(ParticleGenTest, RainLinesWithSnowQuadsPicture) {
    plat::GX_SetVertexTap(nullptr);
    Mtx id = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(id, GX_PNMTX1);
    view.SetCameraLookAt(QEVector(0, 1, 0), QEVector(0.3f, 0.6f, 4));
    view.SetProjection(1.4f, 0.2f, 40.0f);
    view.Use();
    view.ClearBuffer(25, 30, 45, 0);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    // Rain: a thousand streaks in a cube of radius 6, pale at the top.
    type.radius = 6.0f;
    type.numParticles = 1000;
    type.halfHeight = 0.25f;
    type.colours[0] = {0.7f, 0.8f, 1.0f, 0.9f};
    type.colours[1] = {0.7f, 0.8f, 1.0f, 0.1f};
    gen.Draw(&view, view.cameraPosition, QEVector(0, 0, 0));
    // Snow: round flakes from a material, in a smaller cube of its own.
    std::vector<MaterialPixel> px(8 * 8);
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) {
            const int dx = 2 * x - 7, dy = 2 * y - 7;
            px[y * 8 + x] = MaterialPixel{255, 255, 255, (u8)(dx * dx + dy * dy < 40 ? 255 : 0)};
        }
    }
    Material* flake = Material::CreateFromRawData("flake", nullptr, TEXTURE_RAW_RGBA8, 8, 8);
    flake->SetAllPixels(px.data());
    flake->blend = MATERIAL_BLEND_ALPHA;
    flake->flags |= MATERIAL_FLAG_NO_ZWRITE | MATERIAL_FLAG_NO_ZTEST;
    QEMaterial_MixedColor = 0x80808080;
    QEParticleGenType snowType = type;
    snowType.kind = QEPARTICLEGEN_QUAD;
    snowType.radius = 3.0f;
    snowType.numParticles = 150;
    snowType.halfWidth = snowType.halfHeight = 0.05f;
    for (int i = 0; i < 4; i++) {
        snowType.colours[i] = {1, 1, 1, 0.6f + 0.1f * (f32)i};
    }
    QEParticleGen snow;
    snow.Init(&snowType, flake);
    EXPECT_EQ(flake->refCount, 2);
    snow.Draw(&view, view.cameraPosition, QEVector(0, 0, 0));
    Golden_ExpectEfbPicture("particlegen_rain_snow.png");
    snow.Deinit();
    EXPECT_EQ(flake->refCount, 1);
    flake->Destroy();
}

} // namespace
