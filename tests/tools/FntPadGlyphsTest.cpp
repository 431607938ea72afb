// The font writer's pad-button glyphs: every code of the game's glyph map
// gets a square cell with its picture, on a page that keeps its own glyphs
// and still builds; pages they cannot go on are refused.
#include <gtest/gtest.h>

#include "tools/fnt/FntWriter.h"

namespace {

int Covered(const FntGlyph& g) {
    int n = 0;
    for (uint8_t v : g.coverage) {
        n += v > 128;
    }
    return n;
}

} // namespace

TEST(FntPadGlyphs, EveryButtonCodeGetsASquarePicture) {
    FntPageSource page;
    page.lineHeight = 24;
    page.blankWidth = 6;
    FntGlyph a;
    a.code = 'A';
    a.width = 10;
    a.coverage.assign(10 * 24, 255);
    page.glyphs.push_back(a);
    std::string error;
    ASSERT_TRUE(Fnt_AddPadGlyphs(&page, &error)) << error;
    ASSERT_EQ(page.glyphs.size(), 1u + FNT_PAD_GLYPH_LAST - FNT_PAD_GLYPH_FIRST + 1);
    EXPECT_EQ(page.glyphs[0].code, 'A') << "the page's own glyphs stay";
    int letterA = 0, ring = 0, cross = 0;
    for (size_t i = 1; i < page.glyphs.size(); i++) {
        const FntGlyph& g = page.glyphs[i];
        EXPECT_EQ(g.code, FNT_PAD_GLYPH_FIRST + (int)i - 1);
        EXPECT_EQ(g.width, 24) << g.code;
        ASSERT_EQ(g.coverage.size(), 24u * 24u) << g.code;
        EXPECT_GT(Covered(g), 40) << g.code;
        for (int y = 0; y < 24; y++) {
            EXPECT_EQ(g.coverage[(size_t)y * 24], 0) << "a clear column each side: " << g.code;
            EXPECT_EQ(g.coverage[(size_t)y * 24 + 23], 0) << g.code;
        }
        letterA = g.code == 0x87 ? Covered(g) : letterA;
        ring = g.code == 0x80 ? Covered(g) : ring;
        cross = g.code == 0x90 ? Covered(g) : cross;
    }
    // A disc with a letter cut out covers more than a ring and less than a
    // full disc (about 0.66 of the 22 x 22 square).
    EXPECT_GT(letterA, ring);
    EXPECT_LT(letterA, 22 * 22 * 66 / 100);
    EXPECT_GT(cross, 100);
    std::vector<uint8_t> fnt, tex;
    EXPECT_TRUE(Fnt_BuildPage(page, &fnt, &tex, &error)) << error;

    // Refused: a page that already has one of the codes, or a line too low.
    EXPECT_FALSE(Fnt_AddPadGlyphs(&page, &error));
    EXPECT_NE(error.find("127"), std::string::npos) << error;
    FntPageSource low;
    low.lineHeight = 3;
    EXPECT_FALSE(Fnt_AddPadGlyphs(&low, &error));
    EXPECT_TRUE(low.glyphs.empty());
}
