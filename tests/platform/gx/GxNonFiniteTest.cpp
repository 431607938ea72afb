// Values that are not numbers (or not finite) never reach a float-to-integer
// conversion: a triangle with such a vertex position is dropped by the
// rasteriser instead of overflowing its fixed-point set-up, lighting whose
// normal, light or matrix is not a number leaves that light out, depth and
// fog of undefined parameters end at a defined value, and attribute planes
// that overflow (a corner at w near 0) shade clamped values. Under the
// sanitizer build any such conversion aborts the test.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/gx/GxTestUtil.h"

namespace {

const f32 kNaN = std::numeric_limits<f32>::quiet_NaN();
const f32 kInf = std::numeric_limits<f32>::infinity();

TEST(GxNonFinite, TrianglesWithUnusableVerticesAreDropped) {
    gxtest::Reset();
    gxtest::Draw(GX_TRIANGLES, {{10, 10, 0.5f, 255, 0, 0, 255, 0, 0},
                                {kNaN, 40, 0.5f, 255, 0, 0, 255, 0, 0},
                                {10, 40, 0.5f, 255, 0, 0, 255, 0, 0}});
    GXSetClipMode(GX_CLIP_DISABLE);
    const f32 cases[] = {kNaN, kInf};
    for (f32 bad : cases) {
        gxtest::Draw(GX_TRIANGLES, {{10, 10, 0.5f, 255, 0, 0, 255, 0, 0},
                                    {bad, 40, 0.5f, 255, 0, 0, 255, 0, 0},
                                    {10, 40, 0.5f, 255, 0, 0, 255, 0, 0}});
    }
    GXSetClipMode(GX_CLIP_ENABLE);
    gxtest::Rect(60, 60, 70, 70, 0.5f, GXColor{0, 255, 0, 255});
    GXDrawDone();
    EXPECT_EQ(gxtest::Peek(12, 38) & 0xFFFFFF, 0u);
    EXPECT_EQ(gxtest::Peek(65, 65) & 0xFFFFFF, gxtest::SixARGB(255, 0, 255, 0) & 0xFFFFFF);
}

TEST(GxNonFinite, LightingThatIsNotANumberLeavesThatLightOut) {
    // Ambient (32) plus a light of (200, 100, 50) straight above: 0xE88452
    // when lit, 0x202020 with the light left out.
    struct Case {
        const char* what;
        f32 normal[3];
        f32 lightPos[3];
        f32 lightDir[3];
        f32 attnA0;
        f32 nrmMtx00;
        GXDiffuseFn diffFn;
        GXAttnFn attnFn;
        u32 expected;
    };
    const Case cases[] = {
        {"usable (the reference)", {0, 0, 1}, {4, 4, 1e6f}, {0, 0, -1}, 1, 1, GX_DF_CLAMP, GX_AF_NONE, 0xE88452u},
        {"normal not a number", {kNaN, 0, 1}, {4, 4, 1e6f}, {0, 0, -1}, 1, 1, GX_DF_CLAMP, GX_AF_NONE, 0x202020u},
        {"normal not a number, signed", {0, kNaN, 1}, {4, 4, 1e6f}, {0, 0, -1}, 1, 1, GX_DF_SIGN, GX_AF_NONE,
         0x202020u},
        {"infinite normal: no direction", {0, 0, kInf}, {4, 4, 1e6f}, {0, 0, -1}, 1, 1, GX_DF_SIGN, GX_AF_NONE,
         0x202020u},
        {"light position not a number", {0, 0, 1}, {4, kNaN, 1e6f}, {0, 0, -1}, 1, 1, GX_DF_CLAMP, GX_AF_NONE,
         0x202020u},
        {"spot direction not a number", {0, 0, 1}, {4, 4, 1e6f}, {0, kNaN, -1}, 1, 1, GX_DF_CLAMP, GX_AF_SPOT,
         0x202020u},
        {"spot coefficient not a number", {0, 0, 1}, {4, 4, 1e6f}, {0, 0, -1}, kNaN, 1, GX_DF_CLAMP, GX_AF_SPOT,
         0x202020u},
        {"specular direction not a number", {0, 0, 1}, {4, 4, 1e6f}, {kNaN, 0, -1}, 1, 1, GX_DF_NONE, GX_AF_SPEC,
         0x202020u},
        {"normal matrix not a number", {1, 0, 1}, {4, 4, 1e6f}, {0, 0, -1}, 1, kNaN, GX_DF_CLAMP, GX_AF_NONE,
         0x202020u},
    };
    for (const Case& c : cases) {
        gxtest::Reset(GX_PF_RGB8_Z24);
        Mtx nrm = {{c.nrmMtx00, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
        GXLoadNrmMtxImm(nrm, GX_PNMTX0);
        GXLightObj light = {};
        GXInitLightColor(&light, GXColor{200, 100, 50, 255});
        GXInitLightPos(&light, c.lightPos[0], c.lightPos[1], c.lightPos[2]);
        GXInitLightDir(&light, c.lightDir[0], c.lightDir[1], c.lightDir[2]);
        GXInitLightAttn(&light, c.attnA0, 0, 0, 1, 0, 0);
        GXLoadLightObjImm(&light, GX_LIGHT0);
        GXSetChanAmbColor(GX_COLOR0A0, GXColor{32, 32, 32, 255});
        GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0, c.diffFn, c.attnFn);
        gxtest::DrawLitQuad(c.normal[0], c.normal[1], c.normal[2]);
        GXDrawDone();
        EXPECT_EQ(gxtest::Peek(4, 4) & 0xFFFFFF, c.expected) << c.what;
    }
}

TEST(GxNonFinite, AnUnusableLightDoesNotDimTheOthers) {
    gxtest::Reset(GX_PF_RGB8_Z24);
    GXLightObj good = {}, bad = {};
    GXInitLightColor(&good, GXColor{200, 100, 50, 255});
    GXInitLightPos(&good, 4, 4, 1e6f);
    GXInitLightAttn(&good, 1, 0, 0, 1, 0, 0);
    GXLoadLightObjImm(&good, GX_LIGHT0);
    GXInitLightColor(&bad, GXColor{255, 255, 255, 255});
    GXInitLightPos(&bad, kNaN, 4, 1e6f);
    GXInitLightAttn(&bad, 1, 0, 0, 1, 0, 0);
    GXLoadLightObjImm(&bad, GX_LIGHT1);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{32, 32, 32, 255});
    GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0 | GX_LIGHT1, GX_DF_CLAMP, GX_AF_NONE);
    gxtest::DrawLitQuad(0, 0, 1);
    GXDrawDone();
    EXPECT_EQ(gxtest::Peek(4, 4) & 0xFFFFFF, 0xE88452u);
}

TEST(GxNonFinite, DepthAndFogOfUndefinedParametersAreDefined) {
    // Depth: a viewport whose depth range is not a number gives depth 0
    // (and the triangle draws); fog whose range or planes are not numbers
    // (or whose planes coincide, 0 / 0) leaves the colour unfogged.
    struct Case {
        const char* what;
        f32 nearZ;
        GXFogType fog;
        f32 fogParams[4];
        u32 expectedZ;
    };
    const u32 kZ = 0x800000; // 0.5 of 24 bits
    const Case cases[] = {
        {"depth range not a number", kNaN, GX_FOG_NONE, {0, 1, 0, 1}, 0},
        {"fog planes coincide", 0, GX_FOG_PERSP_LIN, {0, 1, 0, 0}, kZ},
        {"fog start not a number", 0, GX_FOG_ORTHO_LIN, {kNaN, 1, 0, 1}, kZ},
        {"fog far plane not a number", 0, GX_FOG_PERSP_LIN, {0, 1, 1, kNaN}, kZ},
    };
    for (const Case& c : cases) {
        gxtest::Reset(GX_PF_RGB8_Z24);
        GXSetViewport(0, 0, 640, 528, c.nearZ, 1);
        GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
        GXSetFog(c.fog, c.fogParams[0], c.fogParams[1], c.fogParams[2], c.fogParams[3],
                 GXColor{255, 255, 255, 255});
        gxtest::Rect(0, 0, 8, 8, 0.5f, GXColor{10, 20, 30, 255});
        GXDrawDone();
        EXPECT_EQ(gxtest::Peek(4, 4) & 0xFFFFFF, 0x0A141Eu) << c.what;
        EXPECT_NEAR((double)gxtest::PeekZ(4, 4), (double)c.expectedZ, 1.0) << c.what;
    }
}


TEST(GxNonFinite, AVertexAtTheEyePlaneShadesDefinedPixels) {
    // Perspective with every depth in the volume (c2 = 0), one corner with
    // a tiny w: its attributes over w come near the largest float (1e-36)
    // or past it (1e-38), the attribute planes overflow to infinities and
    // pixels interpolate infinities and values that are not numbers. The
    // conversions still see 0..255: the far side of the triangle keeps its
    // colour while only the planes overflow, and where the corner's
    // attributes themselves are infinite every plane is not a number, which
    // shades as 0.
    struct Case {
        f32 w;
        u8 r, g, b;
        bool bColourKept;
    };
    const Case cases[] = {{1e-30f, 1, 2, 3, true}, {1e-36f, 200, 100, 50, true}, {1e-38f, 255, 255, 255, false}};
    for (const Case& c : cases) {
        gxtest::Reset(GX_PF_RGB8_Z24);
        f32 p[7] = {(f32)GX_PERSPECTIVE, 1, 0, 1, 0, 0, 0};
        GXSetProjectionv(p);
        // Eye positions of the NDC corners (-0.5, -0.5) at w, (0.5, -0.5)
        // and (0, 0.5) at w = 1.
        gxtest::Draw(GX_TRIANGLES, {{-0.5f * c.w, -0.5f * c.w, -c.w, c.r, c.g, c.b, 255, 0, 0},
                                    {0.5f, -0.5f, -1, c.r, c.g, c.b, 255, 0, 0},
                                    {0, 0.5f, -1, c.r, c.g, c.b, 255, 0, 0}});
        GXDrawDone();
        u32 want = c.bColourKept ? (u32)c.r << 16 | (u32)c.g << 8 | c.b : 0;
        // NDC (0.4, -0.45) and (0, 0.4), near the ordinary corners.
        EXPECT_EQ(gxtest::Peek(448, 383) & 0xFFFFFF, want) << c.w;
        EXPECT_EQ(gxtest::Peek(320, 158) & 0xFFFFFF, want) << c.w;
    }
}

} // namespace
