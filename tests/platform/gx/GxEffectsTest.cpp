// What the frame-buffer effects need of the pipeline: indirect warps,
// depth from a texture, depth copies, the pixel-format switch in the
// scratch columns beside the picture, and clipping turned off.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/gx/GxTestUtil.h"

namespace {

using gxtest::Peek;
using gxtest::PeekZ;
using gxtest::Rect;

constexpr GXColor kWhite = {255, 255, 255, 255};

class GxEffects : public ::testing::Test {
protected:
    void SetUp() override { gxtest::Reset(GX_PF_RGB8_Z24); }

    // An RGBA8 texture of w x h texels from a function of (x, y), sampled
    // nearest and clamped, on map.
    void BindTexture(std::vector<u8>& store, GXTexMapID map, int w, int h, u32 (*texel)(int x, int y)) {
        std::vector<u8> rgba((size_t)w * h * 4);
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                u32 c = texel(x, y); // 0xRRGGBBAA
                for (int k = 0; k < 4; k++) {
                    rgba[((size_t)y * w + x) * 4 + k] = (u8)(c >> (24 - 8 * k));
                }
            }
        }
        store = gxtest::TileRGBA8(rgba, w, h);
        GXTexObj obj;
        GXInitTexObj(&obj, store.data(), (u16)w, (u16)h, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
        GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&obj, map);
    }

    // Stage 0 shows map 0 at coordinate 0 (the vertex coordinates).
    void TextureStage() {
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    }

    std::vector<u8> mapTexels, indTexels;
};

// The warped map: red counts texel columns, green rows, 16 apart.
u32 Ramp(int x, int y) { return ((u32)(x * 16) << 24) | ((u32)(y * 16) << 16) | 0xFF; }

} // namespace

TEST_F(GxEffects, IndirectOffsetsMoveTheCoordinateByWholeTexels) {
    // A 16 x 16 map over a 16 x 16 rectangle: one texel a pixel, so a pixel
    // (x, y) shows texel (x + ds, y + dt), clamped, as red 16 (x + ds) and
    // green 16 (y + dt). The indirect map is one texel everywhere unless a
    // case says otherwise (alpha, blue, green = the s, t, u inputs).
    struct Case {
        const char* what;
        u8 indA, indB, indG;
        f32 m[2][3];
        s8 exp;
        GXBool bSigned, bReplace;
        u8 numInd;
        int ds, dt; // expected texel offsets; replace: the texel itself
    } cases[] = {
        {"signed, 2 x 0.5", 136, 124, 128, {{0.5f, 0, 0}, {0, 0.5f, 0}}, 1, GX_TRUE, GX_FALSE, 1, 8, -4},
        {"scale exponent -1", 136, 124, 128, {{2, 0, 0}, {0, 2, 0}}, -1, GX_TRUE, GX_FALSE, 1, 8, -4},
        {"third input, rows swapped", 128, 131, 133, {{0, 1, 0}, {0, 0, 1}}, 0, GX_TRUE, GX_FALSE, 1, 3, 5},
        {"unsigned", 2, 1, 0, {{1, 0, 0}, {0, 1, 0}}, 0, GX_FALSE, GX_FALSE, 1, 2, 1},
        {"no indirect stage", 136, 124, 128, {{1, 0, 0}, {0, 1, 0}}, 0, GX_TRUE, GX_FALSE, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        static u32 sInd;
        sInd = ((u32)c.indB << 16) | ((u32)c.indG << 8) | c.indA; // blue in red's byte is unused
        BindTexture(mapTexels, GX_TEXMAP0, 16, 16, Ramp);
        BindTexture(indTexels, GX_TEXMAP1, 4, 4, [](int, int) {
            // r, g, b, a = -, green, blue, alpha
            return ((sInd >> 8 & 255) << 16) | ((sInd >> 16 & 255) << 8) | (sInd & 255);
        });
        TextureStage();
        GXSetNumIndStages(c.numInd);
        GXSetIndTexOrder(GX_INDTEXSTAGE0, GX_TEXCOORD0, GX_TEXMAP1);
        GXSetIndTexCoordScale(GX_INDTEXSTAGE0, GX_ITS_1, GX_ITS_1);
        GXSetIndTexMtx(GX_ITM_0, c.m, c.exp);
        GXSetTevIndWarp(GX_TEVSTAGE0, GX_INDTEXSTAGE0, c.bSigned, c.bReplace, GX_ITM_0);
        Rect(0, 0, 16, 16, 0.5f, kWhite, true);
        for (int y = 0; y < 16; y++) {
            for (int x = 0; x < 16; x++) {
                int tx = std::min(std::max(x + c.ds, 0), 15), ty = std::min(std::max(y + c.dt, 0), 15);
                ASSERT_EQ(Peek((u16)x, (u16)y) & 0xFFFF00, ((u32)(tx * 16) << 16) | ((u32)(ty * 16) << 8))
                    << x << "," << y;
            }
        }
    }
}

TEST_F(GxEffects, IndirectReplaceScaleAndDirectStages) {
    BindTexture(mapTexels, GX_TEXMAP0, 16, 16, Ramp);
    // Left half of the indirect map offsets by 1 texel, right half by 3.
    BindTexture(indTexels, GX_TEXMAP1, 2, 2, [](int x, int) { return (u32)(x ? 131 : 129); });
    TextureStage();
    const f32 m[2][3] = {{1, 0, 0}, {0, 0, 0}};
    GXSetIndTexMtx(GX_ITM_1, m, 0);
    GXSetNumIndStages(1);
    GXSetIndTexOrder(GX_INDTEXSTAGE0, GX_TEXCOORD0, GX_TEXMAP1);
    GXSetTevIndWarp(GX_TEVSTAGE0, GX_INDTEXSTAGE0, GX_TRUE, GX_FALSE, GX_ITM_1);
    Rect(0, 0, 16, 16, 0.5f, kWhite, true);
    EXPECT_EQ(Peek(2, 0) >> 16 & 255, 3u * 16) << "left half: +1";
    EXPECT_EQ(Peek(10, 0) >> 16 & 255, 13u * 16) << "right half: +3";
    // Halving the indirect coordinate reads the left half everywhere.
    GXSetIndTexCoordScale(GX_INDTEXSTAGE0, GX_ITS_2, GX_ITS_1);
    Rect(0, 0, 16, 16, 0.5f, kWhite, true);
    EXPECT_EQ(Peek(10, 0) >> 16 & 255, 11u * 16);
    // Replace: the offset alone is the coordinate (texel 1 or 3 of row 0).
    GXSetIndTexCoordScale(GX_INDTEXSTAGE0, GX_ITS_1, GX_ITS_1);
    GXSetTevIndWarp(GX_TEVSTAGE0, GX_INDTEXSTAGE0, GX_TRUE, GX_TRUE, GX_ITM_1);
    Rect(0, 0, 16, 16, 0.5f, kWhite, true);
    EXPECT_EQ(Peek(2, 9) & 0xFFFF00, 0x100000u);
    EXPECT_EQ(Peek(13, 12) & 0xFFFF00, 0x300000u);
    // Direct again.
    GXSetTevDirect(GX_TEVSTAGE0);
    Rect(0, 0, 16, 16, 0.5f, kWhite, true);
    EXPECT_EQ(Peek(10, 4) & 0xFFFF00, 0xA04000u);
}

TEST_F(GxEffects, DepthCopiesRoundTripAsZ24X8) {
    const u32 z[4] = {0x102030, 0x102034, 0xFFFFFF, 0x000001};
    for (int i = 0; i < 4; i++) {
        GXPokeZ((u16)(520 + (i & 1)), (u16)(10 + (i >> 1)), z[i]);
    }
    std::vector<u8> out(64, 0xEE);
    GXSetTexCopySrc(520, 10, 2, 2);
    GXSetTexCopyDst(2, 2, GX_TF_Z24X8, GX_FALSE);
    GXCopyTex(out.data(), GX_FALSE);
    GXPixModeSync(); // copies finish before their texels are read
    // RGBA8 tiles: alpha, red pairs then green, blue pairs.
    std::vector<u8> rgba(2 * 2 * 4);
    ASSERT_TRUE(plat::GX_DecodeTexels(out.data(), 2, 2, GX_TF_Z24X8, rgba.data()));
    for (int i = 0; i < 4; i++) {
        int at = i * 4;
        EXPECT_EQ(((u32)rgba[at] << 16) | ((u32)rgba[at + 1] << 8) | rgba[at + 2], z[i]) << i;
        EXPECT_EQ(rgba[at + 3], 255);
    }
    EXPECT_EQ(out[1], 0x10) << "depth bits 23-16 in red";
    EXPECT_EQ(out[32], 0x20);
    EXPECT_EQ(out[33], 0x30);
    // Halved: the rounded mean of the four depths, and the clear.
    GXSetCopyClear(GXColor{0, 0, 0, 0}, 0x00ABCD);
    GXSetTexCopyDst(1, 1, GX_TF_Z24X8, GX_TRUE);
    GXCopyTex(out.data(), GX_TRUE);
    GXPixModeSync(); // copies finish before their texels are read
    u32 mean = (z[0] + z[1] + z[2] + z[3] + 2) / 4;
    EXPECT_EQ(((u32)out[1] << 16) | ((u32)out[32] << 8) | out[33], mean);
    EXPECT_EQ(PeekZ(521, 11), 0x00ABCDu);
}

// Rows wider than a few texels are copied several at a time: each texel
// is still its own depth, or the rounded mean of its 2 x 2 block, with
// the odd texels at the row's end done as the rest.
TEST_F(GxEffects, WideDepthCopiesKeepEveryTexelsDepth) {
    constexpr int kW = 26, kH = 4;
    u32 seed = 7;
    u32 z[kH][kW];
    for (int y = 0; y < kH; y++) {
        for (int x = 0; x < kW; x++) {
            seed = seed * 1664525u + 1013904223u;
            z[y][x] = (seed >> 8) & 0xFFFFFF;
            GXPokeZ((u16)(100 + x), (u16)(20 + y), z[y][x]);
        }
    }
    for (int step : {1, 2}) {
        const int w = kW / step, h = kH / step;
        std::vector<u8> out(32 * 4 * 4 * 4, 0xEE), rgba((size_t)w * h * 4);
        GXSetTexCopySrc(100, 20, kW, kH);
        GXSetTexCopyDst((u16)w, (u16)h, GX_TF_Z24X8, step == 2 ? GX_TRUE : GX_FALSE);
        GXCopyTex(out.data(), GX_FALSE);
        GXPixModeSync(); // copies finish before their texels are read
        ASSERT_TRUE(plat::GX_DecodeTexels(out.data(), w, h, GX_TF_Z24X8, rgba.data()));
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                const int sx = x * step, sy = y * step;
                const u32 want = step == 1 ? z[sy][sx]
                                           : (z[sy][sx] + z[sy][sx + 1] + z[sy + 1][sx] + z[sy + 1][sx + 1] + 2) >> 2;
                const u8* c = &rgba[(size_t)(y * w + x) * 4];
                ASSERT_EQ(((u32)c[0] << 16) | ((u32)c[1] << 8) | c[2], want) << step << ": " << x << "," << y;
                ASSERT_EQ(c[3], 255);
            }
        }
    }
}

TEST_F(GxEffects, DepthTextureReplacesTheDepthBeforeTheTestAndTheFog) {
    // A 4 x 4 depth texture: the left half at 0.25 of the range, the right
    // half at 0.75, made by a depth copy.
    const u32 zNear = 0x400000, zFar = 0xC00000;
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 4; x++) {
            GXPokeZ((u16)(600 + x), (u16)y, x < 2 ? zNear : zFar);
        }
    }
    std::vector<u8> depth(4 * 4 * 4);
    GXSetTexCopySrc(600, 0, 4, 4);
    GXSetTexCopyDst(4, 4, GX_TF_Z24X8, GX_FALSE);
    GXCopyTex(depth.data(), GX_FALSE);
    GXPixModeSync(); // copies finish before their texels are read
    GXInvalidateTexAll();
    GXTexObj obj;
    GXInitTexObj(&obj, depth.data(), 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    TextureStage();
    // The stage outputs white; the frame buffer holds depth 0.5.
    GXSetTevColor(GX_TEVREG0, kWhite);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 16; x++) {
            GXPokeZ((u16)x, (u16)y, 0x800000);
        }
    }
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetZCompLoc(GX_TRUE); // early is asked for; a depth texture makes it late
    GXSetZTexture(GX_ZT_REPLACE, GX_TF_Z24X8, 0);
    Rect(0, 0, 16, 4, 0.9f, kWhite, true);
    EXPECT_EQ(Peek(2, 1) & 0xFFFFFF, 0xFFFFFFu) << "texture depth 0.25 passes";
    EXPECT_EQ(PeekZ(2, 1), zNear);
    EXPECT_EQ(Peek(12, 1) & 0xFFFFFF, 0u) << "texture depth 0.75 fails";
    EXPECT_EQ(PeekZ(12, 1), 0x800000u);
    // Added to the fragment depth, with a bias.
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    GXSetZTexture(GX_ZT_ADD, GX_TF_Z24X8, 0x10);
    Rect(0, 4, 16, 8, 0.0f, kWhite, true);
    EXPECT_EQ(PeekZ(2, 5), zNear + 0x10);
    // Fog reads the replaced depth: with near 1 and far 3, depth 0.25 is
    // 1.2 units away, 0.75 is 2.0.
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetZTexture(GX_ZT_REPLACE, GX_TF_Z24X8, 0);
    GXSetFog(GX_FOG_PERSP_LIN, 1.0f, 2.0f, 1.0f, 3.0f, GXColor{0, 0, 0, 255});
    Rect(0, 8, 16, 12, 0.5f, kWhite, true);
    EXPECT_NEAR((int)(Peek(2, 9) & 255), 204, 1) << "fog 0.2";
    EXPECT_NEAR((int)(Peek(12, 9) & 255), 0, 1) << "fog 1";
    // Off again: the fragment's own depth (0.5, 1.5 units) sets the fog.
    GXSetZTexture(GX_ZT_DISABLE, GX_TF_Z24X8, 0);
    Rect(0, 8, 16, 12, 0.5f, kWhite, true);
    EXPECT_NEAR((int)(Peek(12, 9) & 255), 128, 1);
}

TEST_F(GxEffects, PixelFormatSwitchInTheScratchColumnsLeavesThePictureAlone) {
    // The picture in RGBA6 with a stencil alpha of 65, as shadow volumes
    // leave it; a pass in the scratch columns at 8 bits, then back.
    gxtest::Reset(GX_PF_RGBA6_Z24);
    GXSetDstAlpha(GX_TRUE, 64);
    Rect(0, 0, 512, 448, 0.5f, GXColor{0x81, 0x42, 0x23, 255});
    const u32 picture = Peek(511, 100);
    EXPECT_EQ(picture >> 24, 65u);
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    GXSetDstAlpha(GX_FALSE, 0);
    GXSetScissor(512, 0, 128, 128);
    Rect(0, 0, 640, 528, 0.5f, GXColor{0x81, 0x7F, 0x03, 0x11});
    EXPECT_EQ(Peek(512, 0), 0xFF817F03u) << "8 bits kept, alpha reads 255";
    EXPECT_EQ(Peek(639, 127), 0xFF817F03u);
    EXPECT_EQ(Peek(639, 128) & 0xFFFFFF, 0u) << "scissored";
    EXPECT_EQ(Peek(511, 100), picture);
    std::vector<u8> r8(128 * 128);
    GXSetTexCopySrc(512, 0, 128, 128);
    GXSetTexCopyDst(128, 128, GX_CTF_R8, GX_FALSE);
    GXCopyTex(r8.data(), GX_FALSE);
    GXPixModeSync(); // copies finish before their texels are read
    EXPECT_EQ(r8[0], 0x81);
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetScissor(0, 0, 640, 528);
    for (u16 y : {0, 200, 447}) {
        for (u16 x : {0, 300, 511}) {
            EXPECT_EQ(Peek(x, y), picture) << x << "," << y;
        }
    }
}

TEST_F(GxEffects, ClippingOffStillDropsWhatLiesBehindTheEye) {
    const f32 n = 1, f = 40, c = 1.0f;
    Mtx44 p = {{c, 0, 0, 0}, {0, c, 0, 0}, {0, 0, -n / (f - n), -(f * n) / (f - n)}, {0, 0, -1, 0}};
    GXSetProjection(p, GX_PERSPECTIVE);
    GXSetViewport(0, 0, 512, 448, 0, 1);
    GXSetScissor(0, 0, 512, 448);
    struct Case {
        const char* what;
        f32 z;
        GXClipMode clip;
        bool bDrawn;
    } cases[] = {
        {"behind the eye, clipping off", 5, GX_CLIP_DISABLE, false},
        {"beyond far, clipping on", -50, GX_CLIP_ENABLE, false},
        {"beyond far, clipping off", -50, GX_CLIP_DISABLE, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        GXSetCopyClear(GXColor{0, 0, 0, 0}, 0);
        GXSetTexCopySrc(0, 0, 512, 448);
        GXSetTexCopyDst(512, 448, GX_TF_RGBA8, GX_FALSE);
        GXCopyTex(nullptr, GX_TRUE);
        GXSetClipMode(k.clip);
        GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
        f32 s = -k.z; // the triangle covers the centre wherever it is
        gxtest::Draw(GX_TRIANGLES,
                     {{-s, -s, k.z, 255, 255, 255, 255, 0, 0},
                      {s, -s, k.z, 255, 255, 255, 255, 0, 0},
                      {0, s, k.z, 255, 255, 255, 255, 0, 0}});
        GXDrawDone();
        int lit = 0;
        for (int y = 0; y < 448; y += 4) {
            for (int x = 0; x < 512; x += 4) {
                lit += (Peek((u16)x, (u16)y) & 0xFFFFFF) != 0;
            }
        }
        EXPECT_EQ(lit > 0, k.bDrawn) << lit;
        if (k.bDrawn) {
            EXPECT_EQ(PeekZ(256, 230), 0xFFFFFFu) << "depth held at the far end";
        }
    }
    GXSetClipMode(GX_CLIP_ENABLE);
}
