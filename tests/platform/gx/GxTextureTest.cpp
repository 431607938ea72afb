// Texel layouts against hand-made blocks, filtering and wrapping, mip-maps,
// copies from the EFB and preloaded texture memory.
#include <gtest/gtest.h>

#include <memory>

#include "platform/gx/GXInternal.h"
#include "platform/gx/GxTestUtil.h"

namespace {

using gxtest::Bytes;
using gxtest::Peek;
using gxtest::Rect;

// Checks the GX texture path from tiled texels to pixels in the EFB, and back again through
// texture copies. Layout tests decode blocks built byte by byte and compare single texels; the
// others load a texture object, draw with it and peek the pixel that results. The fixture resets
// GX before each test and leaves stage 0 replacing colour with the texel, so a test that draws
// plain colours must switch to GX_PASSCLR and switch back before it samples. Tests that copy call
// GXPixModeSync before reading the destination memory.
struct Texel {
    int x, y;
    u8 r, g, b, a;
};

// Returns w * h texels as row-major RGBA bytes, whatever tiling the format uses. A refused format
// is reported by EXPECT_TRUE but doesn't stop the test, so the zero-filled output then fails the
// texel checks too.
std::vector<u8> Decode(const std::vector<u8>& data, int w, int h, GXTexFmt fmt) {
    std::vector<u8> out((size_t)w * h * 4);
    EXPECT_TRUE(plat::GX_DecodeTexels(data.data(), (u16)w, (u16)h, fmt, out.data()));
    return out;
}

// w must be the width the image was decoded with, as it turns (x, y) into an offset: (3, 1) in a
// 16-wide image starts at byte (16 + 3) * 4 = 76. The coordinates are added to each failure, since
// many texels share these lines.
void ExpectTexels(const std::vector<u8>& rgba, int w, std::initializer_list<Texel> texels) {
    for (const Texel& t : texels) {
        const u8* p = &rgba[((size_t)t.y * w + t.x) * 4];
        EXPECT_EQ(p[0], t.r) << t.x << "," << t.y;
        EXPECT_EQ(p[1], t.g) << t.x << "," << t.y;
        EXPECT_EQ(p[2], t.b) << t.x << "," << t.y;
        EXPECT_EQ(p[3], t.a) << t.x << "," << t.y;
    }
}

class GxTexture : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first, because the calls after it build on a known state. GX_REPLACE
        // then makes a drawn pixel show the texel itself, with no share of the vertex colour.
        gxtest::Reset(GX_PF_RGB8_Z24);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    }
    // One pixel sampled at a fixed texture coordinate.
    u32 SampleAt(f32 s, f32 t) {
        // All four corners carry the same s and t, so the coordinate doesn't change across the
        // quad and pixel (0, 0) shows exactly that point of the texture.
        gxtest::Draw(GX_QUADS,
                     {{0, 0, 0.5f, 0, 0, 0, 255, s, t},
                      {1, 0, 0.5f, 0, 0, 0, 255, s, t},
                      {1, 1, 0.5f, 0, 0, 0, 255, s, t},
                      {0, 1, 0.5f, 0, 0, 0, 255, s, t}},
                     true);
        // Drops alpha, so callers compare 0xRRGGBB only.
        return Peek(0, 0) & 0xFFFFFF;
    }
};

} // namespace

TEST_F(GxTexture, DecodersReadTheTiledLayouts) {
    {
        SCOPED_TRACE("I8: 8 x 4 tiles");
        Bytes b;
        // Two tiles of 32 bytes. Texel (3, 1) is byte 1 * 8 + 3 = 11, value 33; texel (9, 2) is
        // byte 32 + 2 * 8 + 1 = 49, value 147.
        for (int i = 0; i < 64; i++) {
            b.U8((u8)(i * 3));
        }
        // 16 x 4: the second tile holds x 8..15.
        ExpectTexels(Decode(b.b, 16, 4, GX_TF_I8), 16, {{3, 1, 33, 33, 33, 33}, {9, 2, 147, 147, 147, 147}});
    }
    {
        SCOPED_TRACE("IA8: alpha, then intensity");
        Bytes b;
        // Texel (1, 2) is entry 2 * 4 + 1 = 9 of the tile: alpha 209, intensity 90. The two ranges
        // don't overlap, so swapped bytes would show.
        for (int i = 0; i < 16; i++) {
            b.U8((u8)(200 + i)).U8((u8)(10 * i));
        }
        ExpectTexels(Decode(b.b, 4, 4, GX_TF_IA8), 4, {{1, 2, 90, 90, 90, 209}});
    }
    {
        SCOPED_TRACE("RGB565, 8 x 8 as four tiles");
        Bytes b;
        // Tile 1 (top right) is red, tile 2 (bottom left) green, tiles 0 and 3 blue. A decoder
        // that ran down the columns of tiles first would swap red and green.
        for (int t = 0; t < 4; t++) {
            for (int i = 0; i < 16; i++) {
                b.U16(t == 1 ? 0xF800 : (t == 2 ? 0x07E0 : 0x001F));
            }
        }
        ExpectTexels(Decode(b.b, 8, 8, GX_TF_RGB565), 8,
                     {{5, 1, 255, 0, 0, 255}, {1, 5, 0, 255, 0, 255}, {6, 6, 0, 0, 255, 255}});
    }
    {
        SCOPED_TRACE("RGB5A3: opaque 5-5-5 and 3-4-4-4");
        Bytes b;
        // With the top bit set, 5-bit channels widen by repeating their top bits: 16 gives 128 + 4
        // = 132 and 1 gives 8. 0x3F80 has the top bit clear: alpha 3 of 7 becomes 0x6D, then red
        // 15, green 8 and blue 0 become 255, 136 and 0.
        b.U16(0x8000 | (31 << 10) | (16 << 5) | 1).U16(0x3F80);
        for (int i = 2; i < 16; i++) {
            b.U16(0);
        }
        ExpectTexels(Decode(b.b, 4, 4, GX_TF_RGB5A3), 4, {{0, 0, 255, 132, 8, 255}, {1, 0, 255, 136, 0, 0x6D}});
    }
    {
        SCOPED_TRACE("RGBA8: AR pairs, then GB pairs 32 bytes later");
        std::vector<u8> b(64, 0);
        int i = 2 * 4 + 1; // texel (1, 2)
        // With i = 9 the texel uses bytes 18 and 19 for alpha and red, and 50 and 51 for green and
        // blue. Four different values reveal any swap of channels.
        b[2 * i] = 0x11, b[2 * i + 1] = 0x22, b[32 + 2 * i] = 0x33, b[32 + 2 * i + 1] = 0x44;
        ExpectTexels(Decode(b, 4, 4, GX_TF_RGBA8), 4, {{1, 2, 0x22, 0x33, 0x44, 0x11}, {0, 0, 0, 0, 0, 0}});
    }
    {
        SCOPED_TRACE("CMPR: four colours, three and transparent, block order");
        Bytes b;
        // Block 0 (top left): c0 red > c1 blue; row 0 indices 0 1 2 3.
        b.U16(0xF800).U16(0x001F).U8(0x1B).U8(0).U8(0).U8(0);
        // Block 1 (top right): c0 <= c1: index 2 halfway, 3 transparent.
        b.U16(0x001F).U16(0xF800).U8(0xAF).U8(0).U8(0).U8(0);
        // Blocks 2 and 3 (bottom): green.
        for (int k = 0; k < 2; k++) {
            // Equal end colours select the three-colour mode, but index 0 still gives the first
            // colour, so the blocks are plain opaque green.
            b.U16(0x07E0).U16(0x07E0).U8(0).U8(0).U8(0).U8(0);
        }
        // In block 0, index 2 is two thirds red and one third blue, (170, 0, 85), and index 3 the
        // reverse. In block 1, 0xAF holds indices 2 2 3 3, so x = 4 is the halfway colour and x =
        // 6 transparent. Its other rows use index 0, which is blue there.
        ExpectTexels(Decode(b.b, 8, 8, GX_TF_CMPR), 8,
                     {{0, 0, 255, 0, 0, 255},
                      {1, 0, 0, 0, 255, 255},
                      {2, 0, 170, 0, 85, 255},
                      {3, 0, 85, 0, 170, 255},
                      {4, 0, 127, 0, 127, 255},
                      {6, 0, 0, 0, 0, 0},
                      {4, 1, 0, 0, 255, 255},
                      {5, 6, 0, 255, 0, 255}});
    }
}

TEST_F(GxTexture, FilteringAndWrapping) {
    // 2 x 1 texels: black, white.
    std::vector<u8> rgba = {0, 0, 0, 255, 255, 255, 255, 255};
    std::vector<u8> tex = gxtest::TileRGBA8(rgba, 2, 1);
    // Nearest takes texel floor(s * 2) after wrapping; linear blends around s * 2 - 0.5. At s =
    // 0.375 that is 0.25, a quarter of white, 64. At s = 0 it is -0.5: repeat fetches the white
    // texel from the far edge and gives 128, while clamp uses the black one twice and gives 0.
    // Mirror turns 1.75 into 0.25, the black texel.
    struct Case {
        GXTexWrapMode wrap;
        GXTexFilter filter;
        f32 s;
        u32 grey;
    } cases[] = {
        {GX_CLAMP, GX_NEAR, 0.5f, 255},  {GX_CLAMP, GX_LINEAR, 0.5f, 128}, {GX_CLAMP, GX_LINEAR, 0.375f, 64},
        {GX_CLAMP, GX_NEAR, 1.75f, 255}, {GX_REPEAT, GX_NEAR, 1.75f, 255}, {GX_REPEAT, GX_NEAR, 1.25f, 0},
        {GX_MIRROR, GX_NEAR, 1.75f, 0},  {GX_MIRROR, GX_NEAR, 1.25f, 255}, {GX_REPEAT, GX_LINEAR, 0.0f, 128},
        {GX_CLAMP, GX_LINEAR, 0.0f, 0},
    };
    for (const Case& c : cases) {
        GXTexObj obj;
        GXInitTexObj(&obj, tex.data(), 2, 1, GX_TF_RGBA8, c.wrap, c.wrap, GX_FALSE);
        GXInitTexObjFilter(&obj, c.filter, c.filter);
        GXLoadTexObj(&obj, GX_TEXMAP0);
        // t = 0.5 is the centre of the only row, so vertical filtering adds nothing. One channel
        // is enough because the texels are grey.
        EXPECT_EQ(SampleAt(c.s, 0.5f) & 0xFF, c.grey) << "wrap " << c.wrap << " filter " << c.filter << " s " << c.s;
    }
}

TEST_F(GxTexture, MipLevelFollowsTheScreenSize) {
    // 4 x 4 red, 2 x 2 blue, 1 x 1 green; each level padded to a tile.
    auto level = [](int w, int h, u8 r, u8 g, u8 b) {
        std::vector<u8> rgba((size_t)w * h * 4);
        for (int i = 0; i < w * h; i++) {
            rgba[i * 4] = r, rgba[i * 4 + 1] = g, rgba[i * 4 + 2] = b, rgba[i * 4 + 3] = 255;
        }
        return gxtest::TileRGBA8(rgba, w, h);
    };
    std::vector<u8> tex = level(4, 4, 255, 0, 0);
    // Levels follow each other in memory from the largest down, each starting on a new tile.
    for (auto& l : {level(2, 2, 0, 0, 255), level(1, 1, 0, 255, 0)}) {
        tex.insert(tex.end(), l.begin(), l.end());
    }
    // Three levels of one 64-byte tile each make 192 bytes. If the sizes differed, the later
    // levels would be looked for at the wrong offsets, hence the ASSERT.
    ASSERT_EQ(tex.size(), GXGetTexBufferSize(4, 4, GX_TF_RGBA8, GX_TRUE, 3));
    GXTexObj obj;
    GXInitTexObj(&obj, tex.data(), 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_TRUE);
    // Picks the single nearest level with no blending between levels, so each case must give one
    // pure colour.
    GXInitTexObjLOD(&obj, GX_NEAR_MIP_NEAR, GX_NEAR, 0, 2, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    struct Case {
        f32 size; // pixels the 4 texels cover
        u32 colour;
    } cases[] = {{8, 0xFF0000}, {4, 0xFF0000}, {2, 0x0000FF}, {1, 0x00FF00}};
    // The level is log2(4 / size): 2 pixels give level 1 and 1 pixel gives level 2. At 8 pixels it
    // would be -1, which is held at level 0.
    for (const Case& c : cases) {
        Rect(100, 100, 100 + c.size, 100 + c.size, 0.5f, GXColor{0, 0, 0, 255}, true);
        EXPECT_EQ(Peek(100, 100) & 0xFFFFFF, c.colour) << c.size;
    }
}

TEST_F(GxTexture, BoxFilteredCopyWritesTheTiledLayout) {
    // Two 2 x 2 blocks side by side.
    const u32 px[2][4] = {{0xFF000000, 0xFF040404, 0xFF080808, 0xFF0C0C0D},
                          {0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF}};
    for (int b = 0; b < 2; b++) {
        for (int i = 0; i < 4; i++) {
            GXPokeARGB((u16)(b * 2 + (i & 1)), (u16)(i >> 1), px[b][i]);
        }
    }
    // The filler differs from every expected byte, so a byte the copy leaves alone fails its
    // check.
    std::vector<u8> out(64, 0xEE);
    GXSetTexCopySrc(0, 0, 4, 2);
    // The destination size is the size after filtering: 4 x 2 pixels become 2 x 1 texels.
    GXSetTexCopyDst(2, 1, GX_TF_RGBA8, GX_TRUE);
    GXCopyTex(out.data(), GX_FALSE);
    GXPixModeSync(); // copies finish before their texels are read
    // Texel 0: (0 + 4 + 8 + 12 + 2) / 4 = 6 for red and green, blue 6.
    EXPECT_EQ(out[0], 255); // alpha
    EXPECT_EQ(out[1], 6);
    EXPECT_EQ(out[32], 6);
    // Blue adds up to 0 + 4 + 8 + 13 = 25, and (25 + 2) / 4 = 6.75 is cut to 6.
    EXPECT_EQ(out[33], 6);
    // Texel 1: red (510 + 2) / 4 = 128, green 64, blue 64.
    EXPECT_EQ(out[2], 255);
    EXPECT_EQ(out[3], 128);
    EXPECT_EQ(out[34], 64);
    EXPECT_EQ(out[35], 64);

    // Without the filter, in RGB565, with the clear.
    GXSetCopyClear(GXColor{0, 0, 255, 0}, 0x00ABCD);
    std::vector<u8> o565(32, 0);
    GXSetTexCopySrc(2, 0, 2, 2);
    GXSetTexCopyDst(2, 2, GX_TF_RGB565, GX_FALSE);
    // The clear comes after the pixels are taken: the texels below hold the old red and green,
    // while the EFB shows the clear colour and depth.
    GXCopyTex(o565.data(), GX_TRUE);
    GXPixModeSync(); // copies finish before their texels are read
    EXPECT_EQ(o565[0], 0xF8);
    EXPECT_EQ(o565[1], 0x00);
    EXPECT_EQ(o565[8], 0x07) << "texel (0, 1) green, one tile row down";
    EXPECT_EQ(o565[9], 0xE0);
    EXPECT_EQ(Peek(2, 0) & 0xFFFFFF, 0x0000FFu) << "source cleared";
    EXPECT_EQ(gxtest::PeekZ(3, 1), 0x00ABCDu);
    EXPECT_EQ(Peek(1, 0) & 0xFFFFFF, 0x040404u) << "outside the source kept";
}

TEST_F(GxTexture, OneChannelCopiesTakeAlphaOrRed) {
    // The fixture's RGB8 format stores no alpha, so the alpha copy needs this one.
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    // A 16 x 8 block whose alpha and red count up, at (32, 40); 6-bit
    // channels read back with their top bits repeated.
    auto Want = [](int x, int y) {
        // 16 * 8 = 128 pixels run through the 64 values twice. For q = 33 the result is 132 | 2 =
        // 134.
        u32 q = (u32)(y * 16 + x) & 63;
        return (u8)((q << 2) | (q >> 4));
    };
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 16; x++) {
            // Only the upper six bits of the byte are set, so storing it in a 6-bit channel loses
            // nothing. Green stays at 255 and blue at 0, so a copy of the wrong channel can't
            // match.
            u32 v = ((u32)(y * 16 + x) & 63) * 4;
            GXPokeARGB((u16)(32 + x), (u16)(40 + y), (v << 24) | (v << 16) | 0x00FF00);
        }
    }
    // A depth value inside the block: pixel (1, 1) must still copy as its colour or alpha, 69.
    GXPokeZ(33, 41, 0x123456);
    for (u32 fmt : {(u32)GX_CTF_A8, (u32)GX_CTF_R8}) {
        std::vector<u8> out(128, 0xEE);
        GXSetTexCopySrc(32, 40, 16, 8);
        GXSetTexCopyDst(16, 8, (GXTexFmt)fmt, GX_FALSE);
        GXCopyTex(out.data(), GX_FALSE);
        GXPixModeSync(); // copies finish before their texels are read
        // I8 layout: tiles of 8 x 4, one byte a texel.
        for (int y = 0; y < 8; y++) {
            for (int x = 0; x < 16; x++) {
                // For example (9, 5) lies in tile 1 * 2 + 1 = 3, at byte 96 + 8 + 1 = 105.
                int tile = (y / 4) * 2 + x / 8;
                ASSERT_EQ(out[tile * 32 + (y % 4) * 8 + x % 8], Want(x, y)) << fmt << " " << x << "," << y;
            }
        }
    }
}

// Copies wait until something could see them and then run together: each
// still takes the picture as it was when it was made, before later draws
// and clears, and of two copies into the same memory the later one wins.
TEST_F(GxTexture, CopiesTakeThePictureAsItWasWhenTheyWereMade) {
    // The rectangles must show their own colour here, not a texel.
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    // Copies may still be pending when this returns, so the destination vector must stay alive and
    // keep its size until GXPixModeSync.
    auto copy = [](std::vector<u8>& to, bool bClear) {
        GXSetTexCopySrc(16, 16, 8, 8);
        GXSetTexCopyDst(8, 8, GX_TF_RGBA8, GX_FALSE);
        GXCopyTex(to.data(), bClear ? GX_TRUE : GX_FALSE);
    };
    auto red = [](const std::vector<u8>& t) { return t[1]; }; // texel 0: A R in the first half, G B in the second
    auto blue = [](const std::vector<u8>& t) { return t[33]; };
    std::vector<u8> first(256, 0), second(256, 0), twice(256, 0);
    Rect(16, 16, 24, 24, 0.5f, GXColor{255, 0, 0, 255});
    copy(first, false);
    copy(twice, false);
    Rect(16, 16, 24, 24, 0.5f, GXColor{0, 0, 255, 255}); // drawn after the copies
    // Takes the blue picture first and clears it afterwards, which is why the next copy into twice
    // finds black.
    copy(second, true);
    copy(twice, false); // over the first copy into it: after the clear
    // Must come before the vectors are read, as it completes the waiting copies.
    GXPixModeSync();
    EXPECT_EQ(red(first), 255);
    EXPECT_EQ(blue(first), 0);
    EXPECT_EQ(red(second), 0);
    EXPECT_EQ(blue(second), 255);
    EXPECT_EQ(red(twice), 0) << "the later copy, of the cleared area";
    EXPECT_EQ(blue(twice), 0);
    EXPECT_EQ(Peek(20, 20) & 0xFFFFFF, 0u) << "cleared after the copy that clears it";
}

TEST_F(GxTexture, CopiedTextureIsSampledAfterInvalidation) {
    std::vector<u8> tex(64, 0);
    GXTexObj obj;
    GXInitTexObj(&obj, tex.data(), 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjFilter(&obj, GX_NEAR, GX_NEAR);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    // Besides checking the black start, this draw makes the renderer use the old texels, so the
    // second sample can tell whether they were dropped.
    EXPECT_EQ(SampleAt(0.5f, 0.5f), 0u);
    // Render green into the EFB, copy it into the texture, sample again.
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    // Kept well away from pixel (0, 0), which SampleAt draws over and reads.
    Rect(200, 200, 208, 208, 0.5f, GXColor{0, 255, 0, 255});
    GXSetTexCopySrc(200, 200, 8, 8);
    GXSetTexCopyDst(4, 4, GX_TF_RGBA8, GX_TRUE);
    GXCopyTex(tex.data(), GX_FALSE);
    GXPixModeSync(); // copies finish before their texels are read
    // The copy changed the memory behind a texture that has already been sampled; the invalidation
    // tells GX not to reuse texels it holds from before.
    GXInvalidateTexAll();
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    EXPECT_EQ(SampleAt(0.5f, 0.5f), 0x00FF00u);
}

TEST_F(GxTexture, PreloadedTextureOutlivesItsSource) {
    // Held by pointer so that the texel memory itself can be freed in mid-test.
    auto source = std::make_unique<std::vector<u8>>();
    std::vector<u8> rgba(16 * 4);
    for (int i = 0; i < 16; i++) {
        rgba[i * 4] = 255, rgba[i * 4 + 2] = 255, rgba[i * 4 + 3] = 255;
    }
    *source = gxtest::TileRGBA8(rgba, 4, 4);
    GXTexObj obj;
    GXInitTexObj(&obj, source->data(), 4, 4, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXTexRegion region;
    // RGBA8 is split in texture memory: the alpha-red halves of the tiles go to the first range,
    // the green-blue halves to the second.
    GXInitTexPreLoadRegion(&region, 0x40000, 0x8000, 0xC0000, 0x8000);
    GXPreLoadEntireTexture(&obj, &region);
    // Zeroed before it is freed, so a renderer that went back to the source would be likely to
    // show black instead of magenta.
    std::fill(source->begin(), source->end(), 0);
    source.reset();
    GXLoadTexObjPreLoaded(&obj, &region, GX_TEXMAP0);
    EXPECT_EQ(SampleAt(0.5f, 0.5f), 0xFF00FFu);
    EXPECT_EQ(plat::GX_Tmem()[0x40000 + 1], 255) << "red of texel 0 in texture memory";
}

TEST_F(GxTexture, CpuWrittenTexelsShowOnceTheirRangeIsFlushed) {
    std::vector<u8> rgba(16 * 4, 0);
    for (int i = 0; i < 16; i++) {
        rgba[i * 4 + 3] = 255;
    }
    std::vector<u8> tex = gxtest::TileRGBA8(rgba, 4, 4);
    GXTexObj obj;
    GXInitTexObj(&obj, tex.data(), 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    // Samples the black texels first, so that the later write has older texels to replace.
    EXPECT_EQ(SampleAt(0.5f, 0.5f), 0u);
    for (int i = 0; i < 16; i++) {
        rgba[i * 4 + 2] = 200;
    }
    std::vector<u8> blue = gxtest::TileRGBA8(rgba, 4, 4);
    // Same address, size and format as before: nothing in the texture object tells that the texels
    // changed.
    memcpy(tex.data(), blue.data(), tex.size());
    // Only 4 of the 64 bytes are named, yet the whole texture must refresh: any overlap with the
    // range counts.
    plat::GX_DropTextureRange(tex.data() + 40, 4);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    // 0xC8 is the 200 written to blue. The default filter doesn't matter, as all texels are equal.
    EXPECT_EQ(SampleAt(0.5f, 0.5f), 0x0000C8u);
}
