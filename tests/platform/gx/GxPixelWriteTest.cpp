// The rasteriser's pixel writes against the pixel rules pokes use (blend,
// destination alpha, the format's precision, the update masks), over
// random source and destination colours.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gx/GxTestUtil.h"

namespace {

// Runs the GX pipeline two ways and demands the same bytes. One test draws a textured square over
// random pixels, saves the frame buffer, puts the old pixels back, pokes the texels one at a time
// under the same state and compares. The other copies random pixels out to a texture and compares
// them with a filter and tiling computed on the CPU. Both reach into the emulated frame buffer
// directly, so queued GX work has to be finished before each such access.
constexpr int kSize = 64;
// Off the tiles and the 4-pixel groups, so that runs of every
// length and position are written.
constexpr int kX0 = 3, kY0 = 5;

// One pixel state, applied once to the draw and once to the pokes. The factors count only under
// GX_BM_BLEND and the operator only under GX_BM_LOGIC.
struct Case {
    const char* name;
    GXPixelFmt fmt;
    GXBlendMode type;
    GXBlendFactor src, dst;
    GXLogicOp op;
    bool bDstAlpha, bColour, bAlpha, bAlphaTest;
};

// Advances the caller's seed, with unsigned wrap-around as the modulus. The low eight bits are
// dropped because in such a generator they repeat within 256 steps; callers take a byte or a
// remainder from what is left.
u32 NextRandom(u32& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

} // namespace

TEST(GxPixelWrite, DrawnPixelsFollowTheRulesOfPokes) {
    // The logic cases together cover all sixteen operators.
    const Case cases[] = {
        {"replace, RGB8", GX_PF_RGB8_Z24, GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY, false, true, true, false},
        {"replace, RGBA6, alpha-tested", GX_PF_RGBA6_Z24, GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY, false, true,
         true, true},
        {"alpha blend, RGBA6", GX_PF_RGBA6_Z24, GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY, false, true,
         true, false},
        {"alpha blend, RGB565, destination alpha", GX_PF_RGB565_Z16, GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA,
         GX_LO_COPY, true, true, true, false},
        {"alpha blend, RGB8, colour only, alpha-tested", GX_PF_RGB8_Z24, GX_BM_BLEND, GX_BL_SRCALPHA,
         GX_BL_INVSRCALPHA, GX_LO_COPY, false, true, false, true},
        {"alpha blend, RGBA6, alpha only, destination alpha", GX_PF_RGBA6_Z24, GX_BM_BLEND, GX_BL_SRCALPHA,
         GX_BL_INVSRCALPHA, GX_LO_COPY, true, false, true, false},
        {"additive, RGBA6", GX_PF_RGBA6_Z24, GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY, false, true, true, false},
        {"source alpha over one, RGB8", GX_PF_RGB8_Z24, GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, GX_LO_COPY, false, true,
         true, false},
        {"destination alpha, RGBA6", GX_PF_RGBA6_Z24, GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_INVDSTALPHA, GX_LO_COPY, false,
         true, true, false},
        {"the other side's colour, RGBA6", GX_PF_RGBA6_Z24, GX_BM_BLEND, GX_BL_SRCCLR, GX_BL_INVSRCCLR, GX_LO_COPY,
         false, true, true, false},
        {"the other side's inverse colour, RGB565", GX_PF_RGB565_Z16, GX_BM_BLEND, GX_BL_INVSRCCLR, GX_BL_SRCCLR,
         GX_LO_COPY, false, true, true, false},
        {"zero over inverse source alpha, RGB8", GX_PF_RGB8_Z24, GX_BM_BLEND, GX_BL_ZERO, GX_BL_INVSRCALPHA, GX_LO_COPY,
         false, true, true, false},
        {"logic xor, RGB8", GX_PF_RGB8_Z24, GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_XOR, false, true, true, false},
        {"logic clear", GX_PF_RGBA6_Z24, GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR, false, true, true, false},
        {"logic and", GX_PF_RGBA6_Z24, GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_AND, false, true, true, false},
        {"logic and reversed", GX_PF_RGBA6_Z24, GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_REVAND, false, true, true,
         false},
        {"logic copy", GX_PF_RGBA6_Z24, GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY, false, true, true, false},
        {"logic and inverted", GX_PF_RGBA6_Z24, GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_INVAND, false, true, true,
         false},
        {"logic no-op", GX_PF_RGBA6_Z24, GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_NOOP, false, true, true, false},
        {"logic or", GX_PF_RGBA6_Z24, GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_OR, false, true, true, false},
        {"logic nor", GX_PF_RGBA6_Z24, GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_NOR, false, true, true, false},
        {"logic equivalence", GX_PF_RGBA6_Z24, GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_EQUIV, false, true, true,
         false},
        {"logic invert", GX_PF_RGBA6_Z24, GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_INV, false, true, true, false},
        {"logic or reversed", GX_PF_RGBA6_Z24, GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_REVOR, false, true, true,
         false},
        {"logic inverted copy", GX_PF_RGBA6_Z24, GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_INVCOPY, false, true, true,
         false},
        {"logic or inverted", GX_PF_RGBA6_Z24, GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_INVOR, false, true, true,
         false},
        {"logic nand", GX_PF_RGBA6_Z24, GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_NAND, false, true, true, false},
        {"logic set, destination alpha", GX_PF_RGBA6_Z24, GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_SET, true, true,
         true, false},
        {"subtract, RGB565", GX_PF_RGB565_Z16, GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY, false, true, true,
         false},
    };
    // The seed runs on from case to case, so inserting or moving a case changes the random data of
    // those after it.
    u32 seed = 2024;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed for each case: the alpha compare below is set only where a case asks for it, and
        // would otherwise carry over into the next.
        gxtest::Reset(c.fmt);
        std::vector<u8> rgba(kSize * kSize * 4);
        for (u8& v : rgba) {
            v = (u8)NextRandom(seed);
        }
        // A few texels at the ends of the alpha range, where the blend's
        // rounding and the alpha test's edge are.
        for (int i = 0; i < 64; i++) {
            // Odd i gives 255 down to 248, even i gives 126 up to 133: i = 1 is 255, i = 62 is 7 +
            // 126 = 133. Alphas 126 and 127 fail the test against 127, and 128 is the first to
            // pass.
            rgba[(NextRandom(seed) % (kSize * kSize)) * 4 + 3] = (u8)(i & 1 ? 255 - i / 8 : i / 8 + 126);
        }
        // The texture object refers to these bytes, so they must live until the draw has finished.
        std::vector<u8> tiled = gxtest::TileRGBA8(rgba, kSize, kSize);
        GXTexObj obj;
        GXInitTexObj(&obj, tiled.data(), kSize, kSize, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
        // With nearest filtering and a rectangle of the texture's own size, each pixel receives
        // one unmixed texel, which the poke loop can look up by position.
        GXInitTexObjFilter(&obj, GX_NEAR, GX_NEAR);
        GXLoadTexObj(&obj, GX_TEXMAP0);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        // The texel replaces the vertex colour, so the black passed to Rect below has no effect.
        GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
        GXSetBlendMode(c.type, c.src, c.dst, c.op);
        GXSetDstAlpha(c.bDstAlpha ? GX_TRUE : GX_FALSE, 77);
        GXSetColorUpdate(c.bColour ? GX_TRUE : GX_FALSE);
        GXSetAlphaUpdate(c.bAlpha ? GX_TRUE : GX_FALSE);
        if (c.bAlphaTest) {
            GXSetAlphaCompare(GX_GREATER, 127, GX_AOP_AND, GX_ALWAYS, 0);
        }
        GXDrawDone();
        plat::Efb& efb = plat::GX_Efb();
        std::vector<u8> before(efb.rgba, efb.rgba + sizeof efb.rgba);
        // Covers the square and a border one pixel wide (x 2 to 67, y 4 to 69), so that a write
        // just outside the square shows up against random bytes.
        for (int y = 0; y < kSize + 2; y++) {
            for (int x = 0; x < kSize + 2; x++) {
                u8* px = &before[((kY0 - 1 + y) * GX_EFB_WIDTH + kX0 - 1 + x) * 4];
                for (int k = 0; k < 4; k++) {
                    px[k] = (u8)NextRandom(seed);
                }
            }
        }
        memcpy(efb.rgba, before.data(), before.size());
        gxtest::Rect(kX0, kY0, kX0 + kSize, kY0 + kSize, 0.5f, GXColor{0, 0, 0, 255}, true);
        // The draw must be complete before its pixels are saved and then overwritten.
        GXDrawDone();
        std::vector<u8> drawn(efb.rgba, efb.rgba + sizeof efb.rgba);

        // The same pixels poked one by one under the same rules.
        memcpy(efb.rgba, before.data(), before.size());
        // Pokes have their own state, separate from the draw's, so every setting made above is
        // repeated here.
        GXPokeBlendMode(c.type, c.src, c.dst, c.op);
        GXPokeDstAlpha(c.bDstAlpha ? GX_TRUE : GX_FALSE, 77);
        GXPokeColorUpdate(c.bColour ? GX_TRUE : GX_FALSE);
        GXPokeAlphaUpdate(c.bAlpha ? GX_TRUE : GX_FALSE);
        for (int y = 0; y < kSize; y++) {
            for (int x = 0; x < kSize; x++) {
                const u8* t = &rgba[(y * kSize + x) * 4];
                // The alpha test is applied by hand: a texel that fails is not poked, which leaves
                // the old pixel in place.
                if (c.bAlphaTest && t[3] <= 127) {
                    continue;
                }
                // Texels are stored r, g, b, a, while a poke takes alpha in the top byte: 11 22 33
                // 44 in hex becomes 0x44112233.
                u32 argb = ((u32)t[3] << 24) | ((u32)t[0] << 16) | ((u32)t[1] << 8) | t[2];
                GXPokeARGB((u16)(kX0 + x), (u16)(kY0 + y), argb);
            }
        }
        int differ = 0, changed = 0;
        // Goes over the whole frame buffer, so a stray write far from the square counts too.
        for (size_t i = 0; i < drawn.size(); i += 4) {
            differ += memcmp(&drawn[i], &efb.rgba[i], 4) != 0;
            changed += memcmp(&drawn[i], &before[i], 4) != 0;
        }
        EXPECT_EQ(differ, 0);
        // Guards against both ways agreeing because nothing was written. A quarter is 1024 of 4096
        // pixels, which leaves room for the alpha-tested cases, where about half the texels are
        // rejected.
        EXPECT_GT(changed, kSize * kSize / 4); // the draw did write
    }
}

// Texture copies of random pixels, with and without the halving box
// filter, from a corner off the 4-texel groups and sizes that are not a
// multiple of them, against the filter and tiling done here.
TEST(GxPixelWrite, CopiesFilterAndTileEveryTexel) {
    gxtest::Reset(GX_PF_RGB8_Z24);
    GXDrawDone();
    plat::Efb& efb = plat::GX_Efb();
    u32 seed = 77;
    for (u8& v : efb.rgba) {
        v = (u8)NextRandom(seed);
    }
    const int w = 37, h = 22, left = 7, top = 3;
    for (int step = 1; step <= 2; step++) {
        SCOPED_TRACE(step);
        std::vector<u8> expect(w * h * 4);
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                const u8* p0 = &efb.rgba[((top + y * step) * GX_EFB_WIDTH + left + x * step) * 4];
                // The row below; it is read only when halving.
                const u8* p1 = p0 + GX_EFB_WIDTH * 4;
                for (int k = 0; k < 4; k++) {
                    // Adding 2 before the shift rounds to nearest: 1, 2, 2, 2 sum to 7, and (7 +
                    // 2) >> 2 is 2, where 7 >> 2 would give 1.
                    expect[(y * w + x) * 4 + k] =
                        step == 1 ? p0[k] : (u8)((p0[k] + p0[4 + k] + p1[k] + p1[4 + k] + 2) >> 2);
                }
            }
        }
        std::vector<u8> tiled = gxtest::TileRGBA8(expect, w, h);
        // 37 x 22 texels take 10 x 6 tiles, or 3840 bytes. The texels that pad the edge tiles are
        // zero in both buffers, so the comparison also requires the copy to leave them alone.
        std::vector<u8> out(tiled.size(), 0);
        // The source is one pixel wider than the texels need (38 for 37, or 75 for 74), and that
        // extra column must not affect the result.
        GXSetTexCopySrc(left, top, (u16)(w * step + 1), (u16)(h * step));
        GXSetTexCopyDst(w, h, GX_TF_RGBA8, step == 2 ? GX_TRUE : GX_FALSE);
        // Copying without a clear keeps the random pixels for the second pass.
        GXCopyTex(out.data(), GX_FALSE);
        GXPixModeSync(); // copies finish before their texels are read
        EXPECT_TRUE(out == tiled);
    }
}
