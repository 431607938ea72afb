// Reference scenes compared pixel for pixel with PNG images in
// tests/golden/. QE_UPDATE_GOLDEN=1 rewrites the images instead (look at
// them before keeping them).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/gx/GxTestUtil.h"
#include "support/Golden.h"

namespace {

using gxtest::Rect;

// The name comes without its extension. The tests call this last, because it compares whatever the
// frame buffer holds at that moment.
void CompareWithGolden(const char* name) { Golden_ExpectEfbPicture((std::string(name) + ".png").c_str()); }

// fovDeg is the full horizontal angle; times pi / 360 it becomes half of it in radians. For 70
// degrees c is 1 / tan 35 = 1.43, and the 4:3 picture raises the vertical scale to c / 0.75 =
// 1.90. After the divide by w = -z, eye z = -n lands on -1 and z = -f on 0, the depth range GX
// clips to, so n and f must differ.
void Perspective(f32 fovDeg, f32 n, f32 f) {
    f32 c = 1.0f / tanf(fovDeg * 3.14159265f / 360.0f);
    Mtx44 p = {{c, 0, 0, 0}, {0, c / 0.75f, 0, 0}, {0, 0, -n / (f - n), -(f * n) / (f - n)}, {0, 0, -1, 0}};
    GXSetProjection(p, GX_PERSPECTIVE);
    GXSetViewport(0, 0, 512, 448, 0, 1);
    GXSetScissor(0, 0, 512, 448);
}

// Eye-space model matrix (looking down -z) of a rotated, placed object.
void Place(f32 x, f32 y, f32 z, f32 yaw, f32 pitch, f32 size) {
    f32 cy = cosf(yaw), sy = sinf(yaw), cp = cosf(pitch), sp = sinf(pitch);
    // The rotation is pitch about x followed by yaw about y, with the uniform size multiplied in
    // and the position in the last column.
    Mtx m = {{cy * size, sy * sp * size, sy * cp * size, x},
             {0, cp * size, -sp * size, y},
             {-sy * size, cy * sp * size, cy * cp * size, z}};
    GXLoadPosMtxImm(m, GX_PNMTX0);
    // The same rotation without the size: a uniform scale does not turn normals, and leaving it
    // out keeps unit normals at length 1, so a bigger cube is not lit more brightly.
    Mtx n = {{cy, sy * sp, sy * cp, 0}, {0, cp, -sp, 0}, {-sy, cy * sp, cy * cp, 0}};
    GXLoadNrmMtxImm(n, GX_PNMTX0);
}

// A unit cube, one quad per face with its normal, texture 0..1 per face.
void Cube(GXColor c) {
    static const f32 kFace[6][3] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    // Six faces of four corners make the 24 vertices announced here. The calls per vertex must
    // follow the descriptor: position, normal, colour, coordinate. The component types of format 1
    // are not set here, so they must be in place before the call.
    GXBegin(GX_QUADS, GX_VTXFMT1, 24);
    for (const auto& n : kFace) {
        // Two axes across the face, wound counter-clockwise seen from outside.
        f32 u[3] = {n[1] + n[2] != 0 ? 1.0f : 0.0f, 0, n[0] != 0 ? 1.0f : 0.0f};
        if (n[1] != 0) {
            u[0] = 1, u[2] = 0;
        }
        // v is n x u, which makes u x v point along n again and fixes the winding for both signs
        // of n. For n = (0, 0, 1), u is (1, 0, 0) and v (0, 1, 0), so the first corner is (-0.5,
        // -0.5, 0.5).
        f32 v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
        const f32 corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& k : corner) {
            GXPosition3f32(0.5f * (n[0] + k[0] * u[0] + k[1] * v[0]), 0.5f * (n[1] + k[0] * u[1] + k[1] * v[1]),
                           0.5f * (n[2] + k[0] * u[2] + k[1] * v[2]));
            GXNormal3f32(n[0], n[1], n[2]);
            GXColor4u8(c.r, c.g, c.b, c.a);
            GXTexCoord2f32(0.5f + 0.5f * k[0], 0.5f + 0.5f * k[1]);
        }
    }
    GXEnd();
}

// A checker in RGB5A3 with a translucent square, 16 x 16, two mip levels.
std::vector<u8> Checker() {
    std::vector<u8> out;
    for (int size : {16, 8}) {
        int tiles = size / 4;
        // A 4 x 4 tile of 16-bit texels takes 32 bytes: 512 bytes for the first level and 128 for
        // the second.
        std::vector<u8> level((size_t)tiles * tiles * 32);
        for (int y = 0; y < size; y++) {
            for (int x = 0; x < size; x++) {
                // The cell shrinks with the level, 4 texels and then 2, so both levels show the
                // same 4 x 4 pattern and blend into each other without a jump.
                int cell = size / 4;
                bool bDark = ((x / cell) + (y / cell)) & 1;
                // With the top bit set a texel is opaque with 5 bits per channel; with it clear,
                // as for the square below, it has 3 bits of alpha and 4 per channel.
                u16 v =
                    bDark ? (u16)(0x8000 | (6 << 10) | (10 << 5) | 20) : (u16)(0x8000 | (30 << 10) | (28 << 5) | 18);
                if (x >= size / 4 && x < size / 2 && y >= size / 4 && y < size / 2) {
                    v = (u16)((3 << 12) | (15 << 8) | (2 << 4) | 2); // translucent red
                }
                // Tiles run row by row, and so do the texels inside one. Texel (5, 2) of the large
                // level is in tile 1 at index 9, so it goes to bytes 50 and 51, high byte first.
                u8* tile = &level[(size_t)((y / 4) * tiles + x / 4) * 32];
                int i = (y % 4) * 4 + x % 4;
                tile[2 * i] = (u8)(v >> 8);
                tile[2 * i + 1] = (u8)v;
            }
        }
        out.insert(out.end(), level.begin(), level.end());
    }
    return out;
}

class GxGolden : public ::testing::Test {
protected:
    void SetUp() override {
        gxtest::Reset();
        // The red, green and blue match the fog colour of the cube scene, so distant cubes fade
        // into the background.
        Golden_ClearEfb(GXColor{30, 40, 70, 0});
    }
};

} // namespace

TEST_F(GxGolden, LitTexturedCubesWithFog) {
    std::vector<u8> tex = Checker();
    GXTexObj obj;
    GXInitTexObj(&obj, tex.data(), 16, 16, GX_TF_RGB5A3, GX_REPEAT, GX_REPEAT, GX_TRUE);
    // The level range 0 to 1 matches the two levels Checker makes; a higher maximum would ask for
    // texels beyond the end of tex.
    GXInitTexObjLOD(&obj, GX_LIN_MIP_LIN, GX_LINEAR, 0, 1, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    Perspective(70, 1, 40);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetCullMode(GX_CULL_BACK);
    GXSetNumChans(1);
    GXLightObj l0 = {}, l1 = {};
    GXInitLightColor(&l0, GXColor{230, 220, 200, 255});
    // A million units away the light is practically directional: from the upper left, behind the
    // viewer. The second one shines from the right and slightly below.
    GXInitLightPos(&l0, -1e6f, 1e6f, 1e6f);
    GXInitLightAttnA(&l0, 1, 0, 0);
    GXInitLightDistAttn(&l0, 0, 0, GX_DA_OFF);
    GXLoadLightObjImm(&l0, GX_LIGHT0);
    GXInitLightColor(&l1, GXColor{40, 60, 160, 255});
    GXInitLightPos(&l1, 1e6f, -3e5f, 0);
    GXInitLightAttnA(&l1, 1, 0, 0);
    GXInitLightDistAttn(&l1, 0, 0, GX_DA_OFF);
    GXLoadLightObjImm(&l1, GX_LIGHT1);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{40, 40, 50, 255});
    GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0 | GX_LIGHT1, GX_DF_CLAMP, GX_AF_NONE);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    // The last two distances repeat the planes given to Perspective, which the fog needs to turn
    // depth back into eye distance. The rows of cubes at 4, 12 and 20 units get about 0, 1/4 and
    // 7/12 of the fog at their centres.
    GXSetFog(GX_FOG_PERSP_LIN, 6, 30, 1, 40, GXColor{30, 40, 70, 255});
    for (int i = 0; i < 12; i++) {
        f32 x = -6.0f + (i % 4) * 4.0f, z = -4.0f - (i / 4) * 8.0f;
        Place(x, -1.0f + (i % 3), z, 0.4f * i, 0.3f + 0.2f * i, 2.0f);
        Cube(GXColor{255, (u8)(160 + 8 * i), (u8)(255 - 10 * i), 255});
    }
    // Blended, alpha-tested cube in front, close enough to clip at near.
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
    GXSetAlphaCompare(GX_GREATER, 16, GX_AOP_AND, GX_ALWAYS, 0);
    // The blended cube comes after the opaque ones and tests depth without writing it, so its own
    // faces do not hide one another.
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
    Place(1.0f, -0.5f, -2.2f, 0.7f, 0.5f, 2.5f);
    Cube(GXColor{255, 255, 255, 160});
    CompareWithGolden("gx_lit_textured_cubes");
}

TEST_F(GxGolden, LinesPointsBlendModesAndTextureCopy) {
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    // Gradient triangles, additive and subtractive overlaps.
    gxtest::Draw(GX_TRIANGLEFAN, {{256, 224, 0.5f, 255, 255, 255, 255, 0, 0},
                                  {40, 40, 0.5f, 255, 0, 0, 255, 0, 0},
                                  {472, 40, 0.5f, 0, 255, 0, 255, 0, 0},
                                  {472, 408, 0.5f, 0, 0, 255, 255, 0, 0},
                                  {40, 408, 0.5f, 255, 255, 0, 255, 0, 0},
                                  {40, 40, 0.5f, 255, 0, 0, 255, 0, 0}});
    // Adds the colour times its alpha of 128 / 255, about (0, 45, 100), to what is there; the next
    // mode takes its full colour away from the destination.
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, GX_LO_COPY);
    Rect(60, 60, 200, 200, 0.5f, GXColor{0, 90, 200, 128});
    GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
    Rect(150, 150, 300, 260, 0.5f, GXColor{120, 60, 10, 255});
    GXSetBlendMode(GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_XOR);
    // XOR with 255 in each channel inverts the gradient under the rectangle.
    Rect(280, 80, 440, 180, 0.5f, GXColor{255, 255, 255, 255});
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    // Lines of several widths and a star of points, under a scissor.
    GXSetScissor(20, 20, 472, 300);
    for (int i = 0; i < 12; i++) {
        // Widths count sixths of a pixel, so the lines grow from 1 to 6.5 pixels; the point size
        // of 30 below is 5 pixels.
        GXSetLineWidth((u8)(6 + 3 * i), 0);
        f32 a = i * 0.26f;
        gxtest::Draw(GX_LINES, {{256, 224, 0.5f, 255, 255, 255, 255, 0, 0},
                                {256 + 240 * cosf(a), 224 - 240 * sinf(a), 0.5f, (u8)(20 * i), 0, 255, 255, 0, 0}});
    }
    GXSetPointSize(30, 0);
    std::vector<gxtest::V> pts;
    for (int i = 0; i < 40; i++) {
        // The radius grows from 60 to 216 over a little less than one turn, so the points form a
        // spiral.
        f32 a = i * 0.157f, r = 60 + 4.0f * i;
        pts.push_back({256 + r * cosf(a), 224 + r * sinf(a), 0.5f, 255, (u8)(6 * i), 0, 255, 0, 0});
    }
    gxtest::Draw(GX_POINTS, pts);
    GXSetLineWidth(12, 0);
    gxtest::Draw(GX_LINESTRIP, {{30, 430, 0.5f, 255, 0, 255, 255, 0, 0},
                                {120, 330, 0.5f, 0, 255, 255, 255, 0, 0},
                                {200, 440, 0.5f, 255, 255, 0, 255, 0, 0}});
    GXSetScissor(0, 0, 512, 448);
    // Copy the middle with the box filter and draw it back, swapped and
    // tinted by a constant, into the lower right corner.
    std::vector<u8> copy(GXGetTexBufferSize(128, 112, GX_TF_RGBA8, GX_FALSE, 0));
    // The source is twice the destination in both directions, and the GX_TRUE below asks for the
    // box filter that halves it.
    GXSetTexCopySrc(128, 112, 256, 224);
    GXSetTexCopyDst(128, 112, GX_TF_RGBA8, GX_TRUE);
    GXCopyTex(copy.data(), GX_FALSE);
    GXPixModeSync(); // copies finish before their texels are read
    // The copy wrote the memory behind the GPU's texture cache, which could otherwise still hold
    // older texels for these addresses.
    GXInvalidateTexAll();
    GXTexObj obj;
    GXInitTexObj(&obj, copy.data(), 128, 112, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetNumTevStages(2);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    // Red takes the copy's blue, green its red and blue its green. The second stage then
    // multiplies by the constant: (100, 50, 200) becomes (200, 100, 50) and then about (200, 78,
    // 23).
    GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_BLUE, GX_CH_RED, GX_CH_GREEN, GX_CH_ALPHA);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP2);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    GXSetTevKColor(GX_KCOLOR0, GXColor{255, 200, 120, 255});
    GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K0);
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_CPREV, GX_CC_KONST, GX_CC_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    Rect(330, 300, 510, 446, 0.5f, GXColor{255, 255, 255, 255}, true);
    CompareWithGolden("gx_lines_points_blend_copy");
}

TEST_F(GxGolden, IndirectWarpOfACheckerThroughRipples) {
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    // The checker, repeated, warped through a 32 x 32 map of ripple slopes
    // (alpha: x slope, blue: y slope) at half the coordinate rate; the left
    // half with signed offsets through one matrix, the right half replaced
    // by the offsets of a stronger one.
    std::vector<u8> checker = Checker();
    GXTexObj map;
    GXInitTexObj(&map, checker.data(), 16, 16, GX_TF_RGB5A3, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXLoadTexObj(&map, GX_TEXMAP0);
    std::vector<u8> slopes(32 * 32 * 4);
    for (int y = 0; y < 32; y++) {
        for (int x = 0; x < 32; x++) {
            // The centre lies between texels, and the sine gives rings about 10.5 texels apart
            // whose slope points along the radius.
            f32 dx = x - 15.5f, dy = y - 15.5f, r = sqrtf(dx * dx + dy * dy);
            f32 s = sinf(r * 0.6f);
            u8* t = &slopes[(y * 32 + x) * 4];
            t[0] = 0;
            t[1] = 128;
            // 128 stands for no offset, and the amplitude of 120 keeps the bytes within 8 to 248.
            // At x 18, y 15 the sine is almost 1 and the direction (0.98, -0.20), giving alpha 245
            // and blue 104.
            t[2] = (u8)(128 + 120 * s * (r > 0 ? dy / r : 0));
            t[3] = (u8)(128 + 120 * s * (r > 0 ? dx / r : 0));
        }
    }
    std::vector<u8> ind = gxtest::TileRGBA8(slopes, 32, 32);
    GXTexObj indObj;
    GXInitTexObj(&indObj, ind.data(), 32, 32, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXLoadTexObj(&indObj, GX_TEXMAP1);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    GXSetNumIndStages(1);
    GXSetIndTexOrder(GX_INDTEXSTAGE0, GX_TEXCOORD0, GX_TEXMAP1);
    GXSetIndTexCoordScale(GX_INDTEXSTAGE0, GX_ITS_2, GX_ITS_2);
    const f32 soft[2][3] = {{0.03f, 0, 0}, {0, 0.03f, 0}};
    const f32 strong[2][3] = {{0.1f, 0.02f, 0}, {-0.02f, 0.1f, 0}};
    // The exponent -1 halves the entries, so 0.03 acts as 0.015. Green plays no part because the
    // third column is 0 in both matrices.
    GXSetIndTexMtx(GX_ITM_0, soft, -1);
    GXSetIndTexMtx(GX_ITM_1, strong, -1);
    GXSetTevIndWarp(GX_TEVSTAGE0, GX_INDTEXSTAGE0, GX_TRUE, GX_FALSE, GX_ITM_0);
    Rect(16, 16, 248, 432, 0.5f, GXColor{255, 255, 255, 255}, true, 6, 10);
    // The second GX_TRUE selects replacement: the offsets alone become the coordinate instead of
    // being added to the regular one.
    GXSetTevIndWarp(GX_TEVSTAGE0, GX_INDTEXSTAGE0, GX_TRUE, GX_TRUE, GX_ITM_1);
    Rect(264, 16, 496, 432, 0.5f, GXColor{255, 255, 255, 255}, true, 6, 10);
    GXSetTevDirect(GX_TEVSTAGE0);
    GXSetNumIndStages(0);
    CompareWithGolden("gx_indirect_warp");
}
