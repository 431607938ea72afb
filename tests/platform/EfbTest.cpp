/*
 * Pokes pixels into the framebuffer and peeks them back, then copies whole pictures out to memory
 * and looks at the bytes. The fixture restarts the platform for each test and selects the 6-bit
 * RGBA format, so expected values are the poked ones after rounding to that format unless a test
 * picks another. Blend, alpha, clear and filter settings stay in force for the pokes and copies
 * after them, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/gx.h"
#include "platform/gx/GXInternal.h"
#include "support/TestPlatform.h"

namespace {

class Efb : public ::testing::Test {
protected:
    void SetUp() override {
        TestPlatform_Restart(PlatformOptions{});
        GXInit(nullptr, 0);
        GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    }
    static u32 Peek(u16 x, u16 y) {
        u32 c;
        GXPeekARGB(x, y, &c);
        return c;
    }
};

} // namespace

TEST_F(Efb, SixBitAlphaReadsBackAsStored) {
    // The shadow and water passes rely on these exact read-backs.
    struct Case {
        u8 written, read;
    } cases[] = {{63, 60}, {64, 65}, {28, 28}, {255, 255}, {0, 0}, {65, 65}};
    // A channel keeps its top 6 bits, and the read fills the low two with a copy of the top two:
    // 63 >> 2 is 15 and reads 60, while 64 >> 2 is 16 and reads 64 | 1 = 65.
    for (const Case& c : cases) {
        GXPokeARGB(10, 10, (u32)c.written << 24);
        EXPECT_EQ(Peek(10, 10) >> 24, c.read) << (int)c.written;
    }
}

TEST_F(Efb, PixelFormatsReduceColour) {
    const u32 colour = 0xFF817F43;
    struct Case {
        GXPixelFmt fmt;
        u32 read;
    } cases[] = {
        {GX_PF_RGB8_Z24, 0xFF817F43},
        {GX_PF_RGBA6_Z24, 0xFF827D41},
        {GX_PF_RGB565_Z16, 0xFF847D42},
    };
    // Red 0x81 reads 0x82 from 6 bits (0x20) but 0x84 from 5 bits (0x10, its top three bits
    // repeated below).
    for (const Case& c : cases) {
        GXSetPixelFmt(c.fmt, GX_ZC_LINEAR);
        GXPokeARGB(3, 4, colour);
        EXPECT_EQ(Peek(3, 4), c.read) << c.fmt;
    }
}

TEST_F(Efb, PokesFollowTheirOwnBlendAndUpdateState) {
    GXPokeARGB(0, 0, 0xFF404040);
    GXPokeBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_SET);
    GXPokeARGB(0, 0, 0x00101010);
    // 0x40 was stored as 0x41 (6 bits per channel); 0x41 + 0x10 stays exact.
    EXPECT_EQ(Peek(0, 0) & 0xFFFFFF, 0x515151u) << "additive";
    GXPokeBlendMode(GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, GX_LO_SET);
    // 0x51 - 0xF0 would wrap round to 0x61 without the clamp.
    GXPokeARGB(0, 0, 0x00F00000);
    EXPECT_EQ(Peek(0, 0) & 0xFF0000, 0u) << "subtract saturates at 0";
    GXPokeBlendMode(GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_AND);
    GXPokeARGB(0, 0, 0xFF000000);
    EXPECT_EQ(Peek(0, 0) & 0xFFFFFF, 0u);

    GXPokeBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    GXPokeDstAlpha(GX_TRUE, 28);
    GXPokeARGB(1, 1, 0xFFFFFFFF);
    EXPECT_EQ(Peek(1, 1), 0x1CFFFFFFu) << "constant destination alpha";
    GXPokeAlphaUpdate(GX_FALSE);
    GXPokeDstAlpha(GX_FALSE, 0);
    // Had this alpha been written, 0x80 would read back as 0x82 in place of the 0x1C left by the
    // poke before.
    GXPokeARGB(1, 1, 0x80000000);
    EXPECT_EQ(Peek(1, 1), 0x1C000000u) << "alpha kept, colour written";
}

TEST_F(Efb, DisplayCopyConvertsToYCbCrScalesAndClears) {
    // Left half white, right half black, one red pair in the middle.
    for (u16 y = 0; y < 448; y++) {
        for (u16 x = 0; x < 640; x++) {
            GXPokeARGB(x, y, x < 320 ? 0xFFFFFFFF : 0xFF000000);
        }
    }
    GXPokeARGB(100, 200, 0xFFFF0000);
    GXPokeARGB(101, 200, 0xFFFF0000);
    GXSetCopyClear(GXColor{0, 0, 255, 0}, 0x123456);
    GXSetDispCopySrc(0, 0, 640, 448);
    GXSetDispCopyDst(640, 542);
    u32 lines = GXSetDispCopyYScale(GXGetYScaleFactor(448, 542));
    EXPECT_EQ(lines, 542u);
    std::vector<u8> xfb(640 * 542 * 2, 0xEE);
    GXCopyDisp(xfb.data(), GX_TRUE);

    // Two bytes per pixel, but chroma is shared: an even x starts a group of luma, Cb, luma, Cr.
    // The red pair therefore starts at the even column 100.
    auto at = [&](int x, int y) { return &xfb[((size_t)y * 640 + x) * 2]; };
    const u8* white = at(0, 0);
    EXPECT_EQ(white[0], 235);
    EXPECT_EQ(white[1], 128);
    EXPECT_EQ(white[2], 235);
    EXPECT_EQ(white[3], 128);
    const u8* black = at(600, 541);
    EXPECT_EQ(black[0], 16);
    EXPECT_EQ(black[1], 128);
    // Red maps near (82, 90, 240) in BT.601; line 200 lands on 242 at this scale.
    const u8* red = at(100, 242);
    EXPECT_NEAR(red[0], 82, 2);
    EXPECT_NEAR(red[1], 90, 2);
    EXPECT_NEAR(red[3], 240, 2);
    // The buffer was filled with 0xEE, so a last line left out would show that here.
    EXPECT_EQ(xfb[640 * 542 * 2 - 1], 128) << "every line written";

    u32 z;
    GXPeekZ(5, 5, &z);
    EXPECT_EQ(Peek(5, 5), 0x000000FFu) << "cleared to the copy-clear colour";
    EXPECT_EQ(z, 0x123456u);
    EXPECT_EQ(Peek(5, 460), 0u) << "below the copied rows nothing is cleared";
}

TEST_F(Efb, VerticalFilterBlendsNeighbouringLines) {
    for (u16 x = 0; x < 640; x++) {
        GXPokeARGB(x, 10, 0xFFFFFFFF);
    }
    const u8 filter[7] = {0, 0, 16, 32, 16, 0, 0};
    GXSetCopyFilter(GX_FALSE, nullptr, GX_TRUE, filter);
    GXSetDispCopySrc(0, 0, 640, 448);
    GXSetDispCopyDst(640, 448);
    GXSetDispCopyYScale(1.0f);
    std::vector<u8> xfb(640 * 448 * 2);
    GXCopyDisp(xfb.data(), GX_FALSE);
    int y9 = xfb[(9 * 640) * 2], y10 = xfb[(10 * 640) * 2], y11 = xfb[(11 * 640) * 2], y12 = xfb[(12 * 640) * 2];
    EXPECT_EQ(y12, 16);
    EXPECT_GT(y10, y9);
    EXPECT_EQ(y9, y11);
    EXPECT_GT(y9, 16);
}
