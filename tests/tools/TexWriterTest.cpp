// The .tex writer: every texel format round-trips through the pipeline's
// decoder; the file header, the mip chain and the writer's refusals.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gx.h"
#include "platform/gxinspect.h"
#include "support/TestFolder.h"
#include "tools/tex/TexWriter.h"

namespace {

// An image whose values each format stores exactly: channels are multiples
// of 0x11 (4-bit exact) or, for the 5/6-bit formats, expanded 5-bit values.
std::vector<uint8_t> Image(int w, int h, bool bAlpha, bool bFiveBit) {
    std::vector<uint8_t> v((size_t)w * h * 4);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            uint8_t* p = &v[((size_t)y * w + x) * 4];
            if (bFiveBit) {
                // Widens 5 bits to 8 by repeating the top three bits at the bottom, so 16 becomes
                // 0x84 and 31 becomes 0xFF. A decoder that widens the same way returns the
                // identical byte.
                auto e5 = [](int q) { return (uint8_t)((q << 3) | (q >> 2)); };
                p[0] = e5((x * 3 + y) & 31);
                p[1] = e5((x + y * 5) & 31);
                p[2] = e5((x * y) & 31);
            } else {
                // Multiplying by 0x11 puts the same nibble in both halves of the byte, so dropping
                // to 4 bits and widening again loses nothing.
                p[0] = (uint8_t)(((x + y) & 15) * 0x11);
                p[1] = (uint8_t)(((x * 2 + y) & 15) * 0x11);
                p[2] = (uint8_t)(((x * y) & 15) * 0x11);
            }
            // Alpha 255, or one of the translucent 3-bit steps (RGB5A3 keeps
            // 4-bit colour with them).
            static const uint8_t kA3[8] = {0, 36, 73, 109, 146, 182, 219, 255};
            // The remainder is 0 to 6, so the last entry, 255, is never picked. An opaque texel
            // would be stored by RGB5A3 with 5-bit colour, where 0x11 comes back as 0x10 and
            // breaks the exact comparison.
            p[3] = bAlpha ? kA3[(x + 2 * y) % 7] : 255;
        }
    }
    return v;
}

// Pairs a texel format with the kind of test image it can hold without loss. A wrong pairing would
// fail on rounding rather than on a fault in the encoder.
struct FormatCase {
    const char* name;
    int format;
    bool bAlpha, bFiveBit;
};

TEST(TexWriter, EveryFormatRoundTripsThroughThePipelineDecoder) {
    // RGB5A3 appears twice because it chooses per texel between opaque 5-bit colour and 4-bit
    // colour with 3-bit alpha; each image exercises one of the two layouts.
    const FormatCase cases[] = {
        {"RGBA8", TEX_FMT_RGBA8, true, false},   {"RGB565", TEX_FMT_RGB565, false, true},
        {"RGB5A3 opaque", TEX_FMT_RGB5A3, false, true}, {"RGB5A3 alpha", TEX_FMT_RGB5A3, true, false},
        {"I8", TEX_FMT_I8, false, false},        {"IA8", TEX_FMT_IA8, true, false},
    };
    // Sizes that fill whole tiles and sizes that leave padding.
    const int sizes[][2] = {{16, 8}, {13, 7}};
    for (const FormatCase& c : cases) {
        for (const auto& s : sizes) {
            int w = s[0], h = s[1];
            std::vector<uint8_t> src = Image(w, h, c.bAlpha, c.bFiveBit);
            if (c.format == TEX_FMT_RGB565) {
                for (int i = 0; i < w * h; i++) { // green keeps 6 bits: use 5-bit values doubled
                    uint8_t g5 = src[i * 4 + 1] >> 3;
                    // For example 5-bit 16 becomes 6-bit 32, which widens to 0x82. The 0x84 made
                    // by Image would come back as 0x86, since 6-bit widening repeats only the top
                    // two bits.
                    int g6 = g5 * 2;
                    src[i * 4 + 1] = (uint8_t)((g6 << 2) | (g6 >> 4));
                }
            }
            std::vector<uint8_t> texels;
            ASSERT_TRUE(Tex_EncodeTexels(src.data(), w, h, c.format, &texels)) << c.name;
            // The size includes the padding of partial tiles: 13x7 in I8, with its 8x4 tiles,
            // takes the same 128 bytes as 16x8.
            EXPECT_EQ(texels.size(), GXGetTexBufferSize((u16)w, (u16)h, (u32)c.format, GX_FALSE, 0)) << c.name;
            std::vector<uint8_t> out((size_t)w * h * 4);
            ASSERT_TRUE(plat::GX_DecodeTexels(texels.data(), (u16)w, (u16)h, (GXTexFmt)c.format, out.data()));
            for (int i = 0; i < w * h; i++) {
                const uint8_t* a = &src[i * 4];
                const uint8_t* b = &out[i * 4];
                // Intensity formats keep one grey value, and the encoder is expected to take it
                // from red. Green and blue differ from red in the source, so averaging the
                // channels would fail here.
                bool bIntensity = c.format == TEX_FMT_I8 || c.format == TEX_FMT_IA8;
                // I8 has no alpha of its own and decodes with the intensity in alpha too; IA8
                // keeps the source alpha.
                int wantA = c.format == TEX_FMT_I8 ? a[0] : a[3];
                ASSERT_EQ(b[0], a[0]) << c.name << " " << w << "x" << h << " texel " << i;
                ASSERT_EQ(b[1], bIntensity ? a[0] : a[1]) << c.name << " texel " << i;
                ASSERT_EQ(b[2], bIntensity ? a[0] : a[2]) << c.name << " texel " << i;
                ASSERT_EQ(b[3], wantA) << c.name << " texel " << i;
            }
        }
    }
}

TEST(TexWriter, CompressedBlocksKeepTwoColoursAndTransparency) {
    // Each 4 x 4 block holds two 565-exact colours, one block a transparent
    // hole: the compressed format keeps all of it.
    int w = 16, h = 16;
    std::vector<uint8_t> src((size_t)w * h * 4);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            uint8_t* p = &src[((size_t)y * w + x) * 4];
            // Blocks are numbered 0 to 15 in rows of four. The number goes into the red of the
            // first colour, so a block written to the wrong place is noticed.
            int block = (y / 4) * 4 + x / 4;
            // A checkerboard gives each block eight texels of either colour.
            bool bSecond = ((x + y) & 1) != 0;
            p[0] = bSecond ? 0xFF : (uint8_t)((block * 2) << 3 | (block * 2) >> 2);
            p[1] = bSecond ? 0x00 : 0x82; // 6-bit 32
            p[2] = bSecond ? 0x84 : 0x00; // 5-bit 16
            p[3] = 255;
            if (block == 5 && bSecond) {
                // Colour is cleared along with alpha because the loop below compares all four
                // bytes, and a transparent texel decodes to zeros.
                p[0] = p[1] = p[2] = p[3] = 0;
            }
        }
    }
    std::vector<uint8_t> texels;
    ASSERT_TRUE(Tex_EncodeTexels(src.data(), w, h, TEX_FMT_CMPR, &texels));
    std::vector<uint8_t> out((size_t)w * h * 4);
    ASSERT_TRUE(plat::GX_DecodeTexels(texels.data(), (u16)w, (u16)h, GX_TF_CMPR, out.data()));
    for (int i = 0; i < w * h * 4; i++) {
        ASSERT_EQ(out[i], src[i]) << "byte " << i;
    }
    // A smooth gradient stays close (a block's colours do not lie on one
    // line, so the two end colours cannot hold them all).
    for (int i = 0; i < w * h; i++) {
        src[i * 4] = (uint8_t)(i % 16 * 16);
        src[i * 4 + 1] = (uint8_t)(i / 16 * 16);
        src[i * 4 + 2] = 128;
        src[i * 4 + 3] = 255;
    }
    texels.clear();
    ASSERT_TRUE(Tex_EncodeTexels(src.data(), w, h, TEX_FMT_CMPR, &texels));
    ASSERT_TRUE(plat::GX_DecodeTexels(texels.data(), (u16)w, (u16)h, GX_TF_CMPR, out.data()));
    for (int i = 0; i < w * h * 4; i++) {
        // Alpha is held to the same tolerance. As this format decodes alpha to 0 or 255 only, a
        // single texel wrongly made transparent fails.
        ASSERT_NEAR(out[i], src[i], 40) << "byte " << i;
    }
}

// Reads a big-endian word from the file. The caller must make sure that at + 3 is inside the
// vector, as the index is not checked.
uint32_t BE32(const std::vector<uint8_t>& v, size_t at) {
    return (uint32_t)v[at] << 24 | (uint32_t)v[at + 1] << 16 | (uint32_t)v[at + 2] << 8 | v[at + 3];
}

TEST(TexWriter, FilesCarryTheHeaderAndTheWholeMipChain) {
    std::vector<uint8_t> src = Image(64, 32, false, true);
    std::vector<uint8_t> tex;
    std::string error;
    ASSERT_TRUE(Tex_Write(src.data(), 64, 32, TEX_KIND_CMPR, true, &tex, &error)) << error;
    // The header is 32 bytes of big-endian words: the kind at 0, width at 4, height at 8 and the
    // mipmap flag at 20.
    EXPECT_EQ(BE32(tex, 0), 2u);
    EXPECT_EQ(BE32(tex, 4), 64u);
    EXPECT_EQ(BE32(tex, 8), 32u);
    EXPECT_EQ(BE32(tex, 20), 1u);
    EXPECT_EQ(Tex_MipLevelCount(64, 32), 3); // 64x32, 32x16, 16x8
    // At half a byte per texel the levels take 1024, 256 and 64 bytes, so the file is 1376 bytes
    // long.
    EXPECT_EQ(tex.size(), 32u + GXGetTexBufferSize(64, 32, GX_TF_CMPR, GX_TRUE, 3)); // 3 levels
    // The smallest level of a one-colour image decodes to that colour.
    std::vector<uint8_t> flat(64 * 32 * 4);
    for (size_t i = 0; i < flat.size(); i += 4) {
        // This colour is exact in 565 and averaging equal texels does not change it, so even the
        // third level must match exactly.
        flat[i] = 0xFF, flat[i + 1] = 0x82, flat[i + 2] = 0x00, flat[i + 3] = 255;
    }
    ASSERT_TRUE(Tex_Write(flat.data(), 64, 32, TEX_KIND_CMPR, true, &tex, &error));
    // Skips the header and the two larger levels: 32 + 1024 + 256 = 1312.
    size_t last = 32 + GXGetTexBufferSize(64, 32, GX_TF_CMPR, GX_TRUE, 2);
    std::vector<uint8_t> out(16 * 8 * 4);
    ASSERT_TRUE(plat::GX_DecodeTexels(&tex[last], 16, 8, GX_TF_CMPR, out.data()));
    EXPECT_EQ(out[0], 0xFF);
    EXPECT_EQ(out[1], 0x82);
    EXPECT_EQ(out[3], 255);

    // The vector still holds the previous, mipmapped file. The exact size below, 4128 bytes, also
    // shows that the writer replaces old contents instead of adding to them.
    ASSERT_TRUE(Tex_Write(src.data(), 64, 32, TEX_KIND_RGB5A3, false, &tex, &error));
    EXPECT_EQ(BE32(tex, 0), 0u);
    EXPECT_EQ(BE32(tex, 20), 0u);
    EXPECT_EQ(tex.size(), 32u + 64 * 32 * 2);
}

TEST(TexWriter, RefusesWhatTheEngineCannotRead) {
    std::vector<uint8_t> src = Image(8, 8, false, false), tex;
    std::string error;
    EXPECT_FALSE(Tex_Write(src.data(), 8, 8, 1, false, &tex, &error));
    EXPECT_FALSE(error.empty());
    // Mipmaps are refused for this kind, though the same kind without them is written in the test
    // above.
    EXPECT_FALSE(Tex_Write(src.data(), 8, 8, TEX_KIND_RGB5A3, true, &tex, &error));
    // The compressed kind does take mipmaps, but not for an image as small as 4x4.
    EXPECT_FALSE(Tex_Write(src.data(), 4, 4, TEX_KIND_CMPR, true, &tex, &error));
    // The source holds only 8x8 texels, so the size has to be refused before any texel is read.
    EXPECT_FALSE(Tex_Write(src.data(), 2048, 1, TEX_KIND_RGB5A3, false, &tex, &error));
    EXPECT_FALSE(Tex_EncodeTexels(src.data(), 8, 8, 0x2 /* IA4 */, &tex));
}

TEST(TexWriter, ReadsPngFiles) {
    TestFolder folder;
    std::string path = folder.File("in.png");
    std::vector<uint8_t> src = Image(5, 3, true, false);
    png_image image = {};
    // libpng's simplified interface needs the version set and the rest of the structure zeroed
    // before use.
    image.version = PNG_IMAGE_VERSION;
    image.width = 5;
    image.height = 3;
    image.format = PNG_FORMAT_RGBA;
    // The zeros ask for no conversion to 8 bits and for tightly packed rows; the null is the
    // colour map, which RGBA does not use.
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, src.data(), 0, nullptr));
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    std::string error;
    ASSERT_TRUE(Tex_ReadPng(path, &w, &h, &rgba, &error)) << error;
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    // Colour must survive under zero alpha: the texel at x 3, y 2 is 0x55, 0x88, 0x66 with alpha
    // 0, so a reader that multiplied by alpha would fail.
    EXPECT_EQ(rgba, src);
    EXPECT_FALSE(Tex_ReadPng(path + ".missing", &w, &h, &rgba, &error));
}

} // namespace
