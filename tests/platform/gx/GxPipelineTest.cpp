// The drawing pipeline: rasterisation rules, TEV programmes, pixel
// operations, culling, lighting and texture-coordinate generation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/gx/GxTestUtil.h"

namespace {

using gxtest::Peek;
using gxtest::PeekZ;
using gxtest::Rect;
using gxtest::SixARGB;

// Starts each test from the same GX state; tests that need another pixel format, or several
// pictures, call Reset again themselves. BindSolidTexture only loads the texture and its
// coordinate generator, so the caller still has to point a TEV stage at them.
class GxPipeline : public ::testing::Test {
protected:
    void SetUp() override { gxtest::Reset(); }

    // A texture of one colour (4 x 4 RGBA8).
    void BindSolidTexture(u8 r, u8 g, u8 b, u8 a) {
        std::vector<u8> rgba(16 * 4);
        for (int i = 0; i < 16; i++) {
            rgba[i * 4] = r, rgba[i * 4 + 1] = g, rgba[i * 4 + 2] = b, rgba[i * 4 + 3] = a;
        }
        texels = gxtest::TileRGBA8(rgba, 4, 4);
        GXTexObj obj;
        GXInitTexObj(&obj, texels.data(), 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
        GXLoadTexObj(&obj, GX_TEXMAP0);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    }
    // Backs the texture bound above. The texture object holds only the address, so the bytes have
    // to outlive the method and stay in place until the draws that sample them are finished.
    std::vector<u8> texels;
};

} // namespace

TEST_F(GxPipeline, TevProgrammes) {
    // The interpolated vertex colour that the rows below calculate with. The texture they sample
    // is (128, 255, 0, 200).
    const GXColor ras = {200, 100, 52, 128};
    struct Row {
        const char* name;
        // Changes the state from the pass-through stage the loop prepares; r, g, b and a are the
        // output expected in 8 bits, before the frame buffer cuts it to 6.
        std::function<void()> setUp;
        u8 r, g, b, a;
    };
    // Sets the colour half of stage 0 only, so a row that uses it keeps passing the vertex alpha
    // of 128 unless it sets the alpha half too. The stage computes d plus or minus the blend of a
    // and b by c, then applies bias, scale and clamp.
    auto oneStage = [](GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d, GXTevOp op, GXTevBias bias,
                       GXTevScale scale, GXBool clamp) {
        GXSetTevColorIn(GX_TEVSTAGE0, a, b, c, d);
        GXSetTevColorOp(GX_TEVSTAGE0, op, bias, scale, clamp, GX_TEVPREV);
    };
    // The modulate row by numbers: 200 x 128 / 255 is 100, 100 x 255 / 255 stays 100, 52 x 0 is 0,
    // and the alpha 128 x 200 / 255 is 100.
    const Row rows[] = {
        {"pass colour", [] { GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR); }, 200, 100, 52, 128},
        {"modulate with the texture", [] { GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE); }, 100, 100, 0, 100},
        {"konst 128 times colour, doubled, is neutral",
         [&] {
             // 128 is slightly more than half of 255, so doubling the product gives a little over
             // the input, 200 x 128 / 255 x 2 = 200.8, which the 6 stored bits cannot tell from
             // 200. Colour and alpha choose their constant through separate selectors.
             GXSetTevKColor(GX_KCOLOR0, GXColor{128, 128, 128, 128});
             GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K0);
             GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K0_A);
             oneStage(GX_CC_ZERO, GX_CC_RASC, GX_CC_KONST, GX_CC_ZERO, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_TRUE);
             GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_RASA, GX_CA_KONST, GX_CA_ZERO);
             GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV);
         },
         200, 100, 52, 128},
        {"one minus colour by subtraction",
         [&] {
             // With c at one the blend is b alone, so the stage computes 255 minus the colour: 55,
             // 155 and 203.
             oneStage(GX_CC_ZERO, GX_CC_RASC, GX_CC_ONE, GX_CC_ONE, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE);
         },
         55, 155, 203, 128},
        {"add half, clamped",
         [&] {
             // The bias adds 128: 328 is clamped to 255, the others become 228 and 180.
             oneStage(GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC, GX_TEV_ADD, GX_TB_ADDHALF, GX_CS_SCALE_1,
                      GX_TRUE);
         },
         255, 228, 180, 128},
        {"subtract half without clamping, clamped at the output",
         [&] {
             // Subtracting 128 leaves 72, -28 and -76. The stage may keep the negative values
             // because its clamp is off; they become 0 on the way to the frame buffer.
             oneStage(GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC, GX_TEV_ADD, GX_TB_SUBHALF, GX_CS_SCALE_1,
                      GX_FALSE);
         },
         72, 0, 0, 128},
        {"divide by two",
         [&] {
             oneStage(GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC, GX_TEV_ADD, GX_TB_ZERO, GX_CS_DIVIDE_2, GX_TRUE);
         },
         100, 50, 26, 128},
        {"alpha compare greater, passing",
         [] {
             // A compare stage adds c to d when a is greater than b, and 0 otherwise. The texture
             // alpha 200 exceeds 127, so the vertex alpha 128 comes through.
             GXSetTevKColor(GX_KCOLOR1, GXColor{0, 0, 0, 127});
             GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K1_A);
             GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_TEXA, GX_CA_KONST, GX_CA_RASA, GX_CA_ZERO);
             GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_COMP_A8_GT, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
         },
         200, 100, 52, 128},
        {"alpha compare greater, failing on equal",
         [] {
             // 200 against 200 is not greater, so only d is left, which is zero.
             GXSetTevKColor(GX_KCOLOR1, GXColor{0, 0, 0, 200});
             GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K1_A);
             GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_TEXA, GX_CA_KONST, GX_CA_RASA, GX_CA_ZERO);
             GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_COMP_A8_GT, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
         },
         200, 100, 52, 0},
        {"alpha compare equal",
         [] {
             // The vertex alpha 128 equals the constant, so the texture alpha 200 is the result.
             GXSetTevKColor(GX_KCOLOR1, GXColor{0, 0, 0, 128});
             GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K1_A);
             GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_RASA, GX_CA_KONST, GX_CA_TEXA, GX_CA_ZERO);
             GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_COMP_A8_EQ, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
         },
         200, 100, 52, 200},
        {"red compare selects the texture",
         [&] {
             GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_1_2);
             // Only red is compared, 200 against one half, but the outcome holds for the three
             // channels: the whole texture colour passes, including green, although the vertex
             // green of 100 is below one half.
             oneStage(GX_CC_RASC, GX_CC_KONST, GX_CC_TEXC, GX_CC_ZERO, GX_TEV_COMP_R8_GT, GX_TB_ZERO, GX_CS_SCALE_1,
                      GX_TRUE);
         },
         128, 255, 0, 128},
        {"per-channel compare",
         [&] {
             GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_1_2);
             // Here each channel decides for itself. Red at 200 passes and takes the texture's
             // 128; green at 100 and blue at 52 fail and give 0.
             oneStage(GX_CC_RASC, GX_CC_KONST, GX_CC_TEXC, GX_CC_ZERO, GX_TEV_COMP_RGB8_GT, GX_TB_ZERO, GX_CS_SCALE_1,
                      GX_TRUE);
         },
         128, 0, 0, 128},
        {"swap table: green into every channel",
         [] {
             // The table takes green for the alpha as well, so the texture's 255 replaces its
             // alpha of 200. The third argument of the next call selects the table for the
             // texture, the second the one for the vertex colour.
             GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN);
             GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP1);
             GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
         },
         255, 255, 255, 255},
        {"two stages through register 0",
         [] {
             GXSetTevColor(GX_TEVREG1, GXColor{10, 20, 30, 40});
             GXSetNumTevStages(2);
             // The first stage parks the vertex colour in register 0, while its alpha still goes
             // to the previous-stage register through the loop's pass-through setting.
             GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
             GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVREG0);
             GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
             // With c at zero the blend is a alone, so the stage adds register 1 to register 0:
             // 200 + 10, 100 + 20 and 52 + 30. The alpha of register 1 is not read; the 128 of the
             // first stage is handed on.
             GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_C1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
             GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
             GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
             GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
         },
         210, 120, 82, 128},
        {"signed register: below 0 and beyond 1 until the output clamp",
         [&] {
             // Through d the register counts with its sign: 200 - 90 is 110, 100 + 300 ends at
             // 255, and blue falls far below 0 and ends at 0. Its alpha of 135 is not used by the
             // stage.
             GXSetTevColorS10(GX_TEVREG0, GXColorS10{-90, 300, -2000, 135});
             oneStage(GX_CC_RASC, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_FALSE);
         },
         110, 255, 0, 128},
        {"constant selectors: 3/4 and K2 blue as alpha",
         [&] {
             GXSetTevKColor(GX_KCOLOR2, GXColor{1, 2, 77, 4});
             // Three quarters gives 191 in each colour channel. The alpha selector picks the blue
             // of constant 2, which is 77, not its alpha of 4.
             GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_3_4);
             GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K2_B);
             oneStage(GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_KONST, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE);
             GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
         },
         191, 191, 191, 77},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starting over for each row keeps constants, swap tables and stage counts from carrying
        // into the next one. The row's own set-up has to come last, because it overrides the
        // pass-through stage set just before it.
        gxtest::Reset();
        BindSolidTexture(128, 255, 0, 200);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
        row.setUp();
        Rect(10, 10, 20, 20, 0.5f, ras, true);
        // Both sides are in the 6-bit form: 200 keeps its top six bits, 50, and reads back as 50 x
        // 4 + 3 = 203. SixARGB takes the alpha first.
        EXPECT_EQ(Peek(15, 15), SixARGB(row.a, row.r, row.g, row.b));
    }
}

TEST_F(GxPipeline, DestinationAlphaStencilArithmetic) {
    // Every material writes 63; shadow volumes add and subtract 4; bit 6 is
    // then isolated with a logic AND. RGBA6 keeps 6 bits of alpha.
    GXSetDstAlpha(GX_TRUE, 63);
    // 63 keeps only its top six bits, 15, and reads back as 15 x 4 = 60, just below the point
    // where bit 6 gets set.
    Rect(0, 0, 64, 8, 0.5f, GXColor{90, 90, 90, 255});
    EXPECT_EQ(Peek(1, 1) >> 24, 60u) << "63 reads back as 60";
    // The constant alpha has to go off, or it would replace the sums the volumes make; with colour
    // updates off as well, the following quads change nothing but alpha.
    GXSetDstAlpha(GX_FALSE, 0);
    GXSetColorUpdate(GX_FALSE);
    struct Step {
        GXBlendMode mode;
        // Right edge of the volume. The wide ones reach 32 and the narrow ones 16, and the pixel
        // checked at x 2 lies inside both kinds.
        int x1;
        u32 alphaAfter; // in the strip x < x1
    } steps[] = {
        {GX_BM_BLEND, 32, 65},    // 60 + 4 = 64, read back as 65
        {GX_BM_BLEND, 16, 69},    // 65 + 4
        {GX_BM_SUBTRACT, 16, 65}, // 69 - 4
        {GX_BM_SUBTRACT, 32, 60}, // 65 - 4 = 61, stored as 60
    };
    // Two nested volumes are entered and left again, and the alpha returns to the 60 it started
    // from. The losses in 6 bits do not add up: 64 reads back as 65, yet 65 + 4 - 4 - 4 = 61 is
    // stored as 60 again.
    for (const Step& s : steps) {
        GXSetBlendMode(s.mode, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
        Rect(0, 0, (f32)s.x1, 8, 0.5f, GXColor{0, 0, 0, 4});
        EXPECT_EQ(Peek(2, 2) >> 24, s.alphaAfter);
    }
    EXPECT_EQ(Peek(40, 2) >> 24, 60u) << "outside the volumes";
    // One volume again on the left, then the AND mask.
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
    Rect(0, 0, 16, 8, 0.5f, GXColor{0, 0, 0, 4});
    GXSetBlendMode(GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_AND);
    // In six bits the mask 64 is 16. Inside the volume 16 AND 16 leaves 16, read as 65; outside,
    // 15 AND 16 leaves 0.
    Rect(0, 0, 64, 8, 0.5f, GXColor{0, 0, 0, 64});
    EXPECT_EQ(Peek(2, 2) >> 24, 65u) << "bit 6 set: 64, read as 65";
    EXPECT_EQ(Peek(40, 2) >> 24, 0u);
    EXPECT_EQ(Peek(40, 2) & 0xFFFFFF, SixARGB(0, 90, 90, 90)) << "colour kept with updates off";

    GXSetColorUpdate(GX_TRUE);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    // The constant replaces the source alpha of 255 in what is written. 64 becomes 16 in six bits
    // and gains a low bit when read, giving 65, while 28 becomes 7 and returns as 28.
    for (u8 a : {64, 28}) {
        GXSetDstAlpha(GX_TRUE, a);
        Rect(0, 20, 8, 28, 0.5f, GXColor{1, 2, 3, 255});
        EXPECT_EQ(Peek(3, 23) >> 24, a == 64 ? 65u : 28u);
    }
}

TEST_F(GxPipeline, FillRuleCoversSharedEdgesOnce) {
    gxtest::Reset(GX_PF_RGB8_Z24);
    // Adding 16 per draw turns the blue channel into a counter: 0 for untouched, 16 for once, 32
    // for twice. Eight bits per channel keep these values exact.
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
    const GXColor c = {16, 16, 16, 255};
    // A fan of triangles around an off-centre point, and a neighbour
    // sharing a vertical edge that passes through pixel centres.
    const f32 cx = 30.3f, cy = 27.7f;
    // The corners sit on pixel centres, so the outline passes exactly through them and the tie
    // rule decides which pixels belong to the shape.
    const f32 ring[][2] = {{10.5f, 10.5f}, {50.5f, 10.5f}, {50.5f, 40.5f}, {10.5f, 40.5f}};
    for (int i = 0; i < 4; i++) {
        const f32* a = ring[i];
        const f32* b = ring[(i + 1) % 4];
        gxtest::Draw(GX_TRIANGLES, {{cx, cy, 0.5f, c.r, c.g, c.b, c.a, 0, 0},
                                    {a[0], a[1], 0.5f, c.r, c.g, c.b, c.a, 0, 0},
                                    {b[0], b[1], 0.5f, c.r, c.g, c.b, c.a, 0, 0}});
    }
    // Shares the edge x = 50.5 with the fan, so the pixels of column 50 lie exactly on the border
    // and must go to one of the two shapes.
    Rect(50.5f, 10.5f, 70.5f, 40.5f, 0.5f, c);
    int counts[3] = {};
    // The scan reaches beyond the shapes on each side, so a stray pixel outside them raises the
    // total as well. Anything other than 0 or 16 falls into the last counter.
    for (int y = 5; y < 46; y++) {
        for (int x = 5; x < 76; x++) {
            u32 v = Peek((u16)x, (u16)y) & 0xFF;
            counts[v == 0 ? 0 : (v == 16 ? 1 : 2)]++;
        }
    }
    EXPECT_EQ(counts[2], 0) << "no pixel drawn twice";
    // Centres on the left and top edges are in, on the right and bottom out.
    EXPECT_EQ(counts[1], 60 * 30) << "pixels 10..69 x 10..39";
    // Column 10 has its centre on the left edge and is drawn, while column 70 has it on the right
    // edge at 70.5 and is not. Rows 10 and 40 show the same for top and bottom.
    EXPECT_EQ(Peek(9, 20) & 0xFF, 0u);
    EXPECT_EQ(Peek(10, 20) & 0xFF, 16u);
    EXPECT_EQ(Peek(69, 39) & 0xFF, 16u);
    EXPECT_EQ(Peek(70, 39) & 0xFF, 0u);
    EXPECT_EQ(Peek(20, 40) & 0xFF, 0u);
    EXPECT_EQ(Peek(20, 10) & 0xFF, 16u);
}

TEST_F(GxPipeline, DepthTestEarlyAndLate) {
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetCopyClear(GXColor{0, 0, 0, 0}, 0xFFFFFF);
    GXSetTexCopySrc(0, 0, 64, 64);
    GXSetTexCopyDst(32, 32, GX_TF_RGBA8, GX_TRUE);
    // The copy is made for its clear: the 64 x 64 source area gets colour 0 and the farthest
    // depth, so the first quad below passes the depth test.
    GXCopyTex(nullptr, GX_TRUE);
    Rect(0, 0, 32, 32, 0.25f, GXColor{255, 0, 0, 255});
    // 0.5 lies behind the 0.25 already stored, so less-or-equal rejects it and both colour and
    // depth stay those of the red quad.
    Rect(0, 0, 32, 32, 0.5f, GXColor{0, 255, 0, 255});
    EXPECT_EQ(Peek(5, 5) & 0xFFFFFF, 0xFF0000u) << "the farther quad loses";
    EXPECT_NEAR((double)PeekZ(5, 5), 0.25 * 0xFFFFFF, 1.0);

    // Alpha-rejected fragments still write depth when the test comes first.
    GXSetAlphaCompare(GX_NEVER, 0, GX_AOP_AND, GX_NEVER, 0);
    GXSetZCompLoc(GX_TRUE);
    Rect(0, 0, 8, 8, 0.125f, GXColor{0, 0, 255, 255});
    // With the depth test after the alpha test, a rejected fragment does not get as far as the
    // depth write, and the second square keeps 0.25.
    GXSetZCompLoc(GX_FALSE);
    Rect(8, 0, 16, 8, 0.125f, GXColor{0, 0, 255, 255});
    EXPECT_EQ(Peek(4, 4) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NEAR((double)PeekZ(4, 4), 0.125 * 0xFFFFFF, 1.0);
    EXPECT_NEAR((double)PeekZ(12, 4), 0.25 * 0xFFFFFF, 1.0);
}

TEST_F(GxPipeline, CullModesAgainstTheSolidBoxWinding) {
    // The box of the shape module: faces -z, -y, +z, +y, -x, +x as one strip
    // with degenerate joins, each face in its own colour. The camera at the
    // origin looks along +z at the -z face; view matrix identity with the
    // z row negated, and the view module's perspective projection.
    const f32 a[3] = {-1, -1, 4}, b[3] = {1, 1, 6};
    const f32 faces[6][4][3] = {
        {{a[0], b[1], a[2]}, {b[0], b[1], a[2]}, {a[0], a[1], a[2]}, {b[0], a[1], a[2]}},
        {{a[0], a[1], a[2]}, {b[0], a[1], a[2]}, {a[0], a[1], b[2]}, {b[0], a[1], b[2]}},
        {{a[0], a[1], b[2]}, {b[0], a[1], b[2]}, {a[0], b[1], b[2]}, {b[0], b[1], b[2]}},
        {{a[0], b[1], b[2]}, {b[0], b[1], b[2]}, {a[0], b[1], a[2]}, {b[0], b[1], a[2]}},
        {{a[0], b[1], b[2]}, {a[0], b[1], a[2]}, {a[0], a[1], b[2]}, {a[0], a[1], a[2]}},
        {{b[0], b[1], a[2]}, {b[0], b[1], b[2]}, {b[0], a[1], a[2]}, {b[0], a[1], b[2]}},
    };
    const GXColor colours[6] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
    std::vector<gxtest::V> strip;
    for (int f = 0; f < 6; f++) {
        const GXColor& c = colours[f];
        auto put = [&](const f32* p) { strip.push_back({p[0], p[1], p[2], c.r, c.g, c.b, c.a, 0, 0}); };
        // Repeating the last corner and doubling the first of the next face makes triangles
        // without area. The two extra vertices put each face at an even place in the strip, 6 x f,
        // so the alternating winding starts alike on each one.
        if (f > 0) {
            strip.push_back(strip.back());
            put(faces[f][0]);
        }
        for (int v = 0; v < 4; v++) {
            put(faces[f][v]);
        }
    }
    // Four vertices for the first face and six for each of the other five.
    ASSERT_EQ(strip.size(), 34u);
    const f32 n = 0.5f, fa = 1000.0f, cot = 1.0f; // 90 degrees
    // The same form as a GX perspective matrix elsewhere: the near plane goes to -1 and the far
    // plane to 0 after the divide by w.
    Mtx44 proj = {{cot, 0, 0, 0}, {0, cot / 0.75f, 0, 0}, {0, 0, -n / (fa - n), -(fa * n) / (fa - n)}, {0, 0, -1, 0}};
    Mtx view = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}};
    struct Case {
        GXCullMode mode;
        u32 centre; // colour seen in the middle of the picture
    } cases[] = {
        {GX_CULL_FRONT, 0xFF0000}, // the engine's "back": the near, outward face stays
        {GX_CULL_BACK, 0x0000FF},  // outward faces removed: the inside of the far face
        {GX_CULL_NONE, 0xFF0000},  // with the depth test the near face wins
        {GX_CULL_ALL, 0x000000},
    };
    // The near face covers the middle from 4 units away and the far face from 6, so the pixel
    // there tells which of the two survived the culling.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        gxtest::Reset(GX_PF_RGB8_Z24);
        GXSetProjection(proj, GX_PERSPECTIVE);
        GXSetViewport(0, 0, 512, 448, 0, 1);
        GXSetScissor(0, 0, 512, 448);
        GXLoadPosMtxImm(view, GX_PNMTX0);
        GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
        // Puts the farthest depth under the one pixel the test looks at, so the less-or-equal test
        // cannot reject the first face drawn there.
        GXPokeZ(256, 224, 0xFFFFFF);
        GXSetCullMode(c.mode);
        gxtest::Draw(GX_TRIANGLESTRIP, strip);
        EXPECT_EQ(Peek(256, 224) & 0xFFFFFF, c.centre);
    }
}

TEST_F(GxPipeline, FogBlendsColourByEyeDistance) {
    gxtest::Reset(GX_PF_RGB8_Z24);
    // Depth d gives eye distance n f / (f - d (f - n)); with n 1 and f 3,
    // d 0.3 is 1.25.
    struct Case {
        f32 start, end;
        // Fog amount times 255, since white fog lies over a black quad: (1.25 - 1) / (2 - 1) gives
        // 64. Swapped ends, 2 and 1, give 0.75 or 191, and distances beyond either end are clamped
        // to 255 and 0.
        int expected;
    } cases[] = {{1, 2, 64}, {2, 1, 191}, {0, 1, 255}, {2, 3, 0}};
    for (const Case& c : cases) {
        GXSetFog(GX_FOG_PERSP_LIN, c.start, c.end, 1, 3, GXColor{255, 255, 255, 255});
        // The depth is given directly as 0.3; the fog works out the eye distance from it with the
        // planes 1 and 3 passed to GXSetFog, whatever projection the quad was drawn with.
        Rect(0, 0, 8, 8, 0.3f, GXColor{0, 0, 0, 77});
        EXPECT_NEAR((int)(Peek(4, 4) & 0xFF), c.expected, 1) << c.start << " " << c.end;
    }
    // The same quad without fog has to be black again, which shows that the earlier fog setting
    // does not linger.
    GXSetFog(GX_FOG_NONE, 1, 2, 1, 3, GXColor{255, 255, 255, 255});
    Rect(0, 0, 8, 8, 0.3f, GXColor{0, 0, 0, 77});
    EXPECT_EQ(Peek(4, 4) & 0xFFFFFF, 0u);
}

TEST_F(GxPipeline, LightingChannels) {
    gxtest::Reset(GX_PF_RGB8_Z24);
    auto drawLit = [](f32 nz) { gxtest::DrawLitQuad(0, 0, nz); };
    GXLightObj light = {};
    GXInitLightColor(&light, GXColor{200, 100, 50, 255});
    // So far above the quad's middle that the direction to the light is practically +z at each
    // corner, and N.L is 1 or -1 depending on the normal.
    GXInitLightPos(&light, 4, 4, 1e6f);
    GXInitLightAttnA(&light, 1, 0, 0);
    GXInitLightDistAttn(&light, 0, 0, GX_DA_OFF);
    GXLoadLightObjImm(&light, GX_LIGHT0);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{32, 32, 32, 255});
    GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0, GX_DF_CLAMP, GX_AF_NONE);
    // 32 + 200, 32 + 100 and 32 + 50 are 232, 132 and 82, or E8 84 52.
    drawLit(1.0f);
    EXPECT_EQ(Peek(4, 4) & 0xFFFFFF, 0xE88452u) << "ambient + light";
    drawLit(-1.0f);
    EXPECT_EQ(Peek(4, 4) & 0xFFFFFF, 0x202020u) << "clamped diffuse: ambient only";

    // Gentle distance attenuation: k1 = (1 - b) / (b d); at d the light is
    // at brightness b.
    GXInitLightDistAttn(&light, 10, 0.5f, GX_DA_GENTLE);
    EXPECT_FLOAT_EQ(light.k[1], 0.1f);
    // Light 10 above the quad's centre: every corner is at d = sqrt(132),
    // with N.L = 10 / d = 0.8704 and 1 / (1 + 0.1 d) = 0.4654: 0.4051.
    GXInitLightPos(&light, 4, 4, 10.5f);
    // Changes to the light object reach the hardware only when it is loaded, so each change in
    // this test is followed by a new load before the draw.
    GXLoadLightObjImm(&light, GX_LIGHT0);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{0, 0, 0, 255});
    // The spot function is what brings the attenuation in; with GX_AF_NONE, as used above, the
    // distance terms just set would have no effect. The ambient was set to black so the result is
    // the light alone.
    GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0, GX_DF_CLAMP, GX_AF_SPOT);
    drawLit(1.0f);
    EXPECT_EQ(Peek(4, 4) & 0xFFFFFF, 0x512914u) << "0.4051 x (200, 100, 50)";
    // A spot shining away leaves the quad dark.
    GXInitLightDir(&light, 0, 0, 1);
    // The cutoff of 60 degrees puts the cone's edge at a cosine of 0.5. The direction +z points
    // away from the quad, so the cosine towards its corners is negative and outside the cone.
    GXInitLightSpot(&light, 60, GX_SP_COS2);
    GXLoadLightObjImm(&light, GX_LIGHT0);
    drawLit(1.0f);
    EXPECT_EQ(Peek(4, 4) & 0xFFFFFF, 0u);
    // Shining at it: cos 0.8704 inside the 60 degree cone gives
    // c (c - 0.5) / 0.5 = 0.6448, in all 0.2612.
    GXInitLightDir(&light, 0, 0, -1);
    GXLoadLightObjImm(&light, GX_LIGHT0);
    // The light is now the product of three factors, N.L, distance and cone: 0.4051 x 0.6448 =
    // 0.2612, which makes 52, 26 and 13.
    drawLit(1.0f);
    EXPECT_EQ(Peek(4, 4) & 0xFFFFFF, 0x341A0Du) << "0.2612 x (200, 100, 50)";
}

// Spot attenuation with no cone or distance terms is a0 / k0 at every
// vertex, and the colour and alpha channels lighting with one light each
// keep their own diffuse function.
TEST_F(GxPipeline, ConstantAttenuationAndChannelsSharingALight) {
    // The object is filled in once and survives the resets below; the loops change its attenuation
    // and load it again, because Reset starts the GX state afresh.
    GXLightObj light = {};
    GXInitLightColor(&light, GXColor{200, 100, 50, 255});
    GXInitLightPos(&light, 4, 4, 1e6f);
    GXInitLightDir(&light, 0, 0, -1);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{0, 0, 0, 0});
    struct Case {
        f32 a0, k0;
        u32 want; // r g b in RGB8
    } cases[] = {
        {1, 1, 0xC86432}, {0.5f, 1, 0x643219}, {2, 4, 0x643219}, {0, 1, 0}, {1, 0, 0}, {-1, -1, 0},
    };
    // Halves come out alike as 0.5 / 1 and 2 / 4, giving 100, 50 and 25. The last two cases give
    // no light: a zero k0 must not lead to an infinite brightness, and -1 / -1 is dark although
    // the quotient is 1.
    for (const Case& c : cases) {
        gxtest::Reset(GX_PF_RGB8_Z24);
        GXInitLightAttn(&light, c.a0, 0, 0, c.k0, 0, 0);
        GXLoadLightObjImm(&light, GX_LIGHT0);
        GXSetChanAmbColor(GX_COLOR0A0, GXColor{0, 0, 0, 0});
        GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0, GX_DF_CLAMP, GX_AF_SPOT);
        gxtest::DrawLitQuad(0, 0, 1.0f);
        EXPECT_EQ(Peek(4, 4) & 0xFFFFFF, c.want) << c.a0 << " / " << c.k0;
    }
    // One light, the normal facing away: the clamped channel goes dark,
    // the one without a diffuse function takes the whole light.
    for (bool bColourClamped : {true, false}) {
        // RGBA6 is needed here because the alpha channel's result is read back too.
        gxtest::Reset(GX_PF_RGBA6_Z24);
        GXInitLightAttn(&light, 1, 0, 0, 1, 0, 0);
        GXLoadLightObjImm(&light, GX_LIGHT0);
        GXSetChanAmbColor(GX_COLOR0A0, GXColor{0, 0, 0, 0});
        // Both channels use light 0 and differ only in the diffuse function, which the second
        // round swaps between them. A channel that picked up the other's function would fail in
        // one of the rounds.
        GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0,
                      bColourClamped ? GX_DF_CLAMP : GX_DF_NONE, GX_AF_SPOT);
        GXSetChanCtrl(GX_ALPHA0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0,
                      bColourClamped ? GX_DF_NONE : GX_DF_CLAMP, GX_AF_SPOT);
        gxtest::DrawLitQuad(0, 0, -1.0f);
        // RGBA6 keeps the top 6 bits of each channel and repeats the top two.
        EXPECT_EQ(Peek(4, 4), bColourClamped ? 0xFF000000u : 0x00CB6530u) << bColourClamped;
    }
}

// Vertices are transformed and lit several at a time: within one long
// primitive every vertex keeps its own position and normal matrix, normal
// and colour, including the last few of a block.
TEST_F(GxPipeline, EachVertexKeepsItsOwnMatricesNormalAndColour) {
    gxtest::Reset(GX_PF_RGB8_Z24);
    const f32 kShift[3] = {0, 160, 320}; // position matrix j moves x by this
    const f32 kScale[3] = {1, 0.8f, 0.5f}; // normal matrix j scales by this
    for (int j = 0; j < 3; j++) {
        Mtx m = {{1, 0, 0, kShift[j]}, {0, 1, 0, 0}, {0, 0, 1, 0}};
        Mtx n = {{kScale[j], 0, 0, 0}, {0, kScale[j], 0, 0}, {0, 0, kScale[j], 0}};
        // Position and normal matrices share an index, and the indices go up in steps of 3, one
        // per matrix row.
        GXLoadPosMtxImm(m, GX_PNMTX0 + 3 * j);
        GXLoadNrmMtxImm(n, GX_PNMTX0 + 3 * j);
    }
    GXLightObj light = {};
    GXInitLightColor(&light, GXColor{255, 255, 255, 255});
    // Far in front of the triangles, so the direction to the light is close to +z and N.L is
    // simply the z of the eye-space normal.
    GXInitLightPos(&light, 60, 8, 1e6f);
    GXInitLightAttnA(&light, 1, 0, 0);
    GXInitLightDistAttn(&light, 0, 0, GX_DA_OFF);
    GXLoadLightObjImm(&light, GX_LIGHT0);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{0, 0, 0, 255});
    GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0, GX_DF_CLAMP, GX_AF_NONE);
    GXClearVtxDesc();
    // With a matrix index in the descriptor each vertex names its own matrices, and the index has
    // to be sent before the position.
    GXSetVtxDesc(GX_VA_PNMTXIDX, GX_DIRECT);
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    // Seven triangles (21 vertices: five blocks of four and one more), one
    // per 16-pixel cell; a triangle's corners use three different matrices
    // that all bring them to the same cell and the same eye normal.
    const int kTris = 7;
    // For t from 0 to 6 the channels stay within a byte, ending at 220, 100 and 220, so no colour
    // wraps round.
    auto colourOf = [](int t) { return GXColor{(u8)(40 + 30 * t), (u8)(250 - 25 * t), (u8)(100 + 20 * t), 255}; };
    // The brightness falls from 1 to 0.28 in distinct steps, so a normal taken from a neighbouring
    // triangle shows.
    auto cosOf = [](int t) { return 1.0f - 0.12f * (f32)t; };
    GXBegin(GX_TRIANGLES, GX_VTXFMT1, 3 * kTris);
    const f32 corner[3][2] = {{1, 1}, {15, 1}, {1, 15}};
    for (int t = 0; t < kTris; t++) {
        f32 c = cosOf(t), sn = std::sqrt(1.0f - c * c);
        GXColor col = colourOf(t);
        for (int k = 0; k < 3; k++) {
            // The three corners of a triangle take three different matrices, and the starting one
            // moves on with t, so a matrix does not stay tied to one place within a block.
            int j = (t + k) % 3;
            GXMatrixIndex1x8((u8)(GX_PNMTX0 + 3 * j));
            // Takes away beforehand what the matrix will add. For t 1 and k 1, matrix 2 is used:
            // 16 + 15 - 320 = -289 is sent and comes out at 31. A wrong matrix would move the
            // corner by 160 pixels or more.
            GXPosition3f32(16.0f * (f32)t + corner[k][0] - kShift[j], corner[k][1], 0.5f);
            // Dividing by the scale lets the matrix restore the unit normal (0, sn, c). A wrong
            // matrix would change its length and with it the brightness.
            GXNormal3f32(0, sn / kScale[j], c / kScale[j]);
            GXColor4u8(col.r, col.g, col.b, col.a);
        }
    }
    GXEnd();
    for (int t = 0; t < kTris; t++) {
        SCOPED_TRACE(t);
        // The point (5, 5) of the cell is well inside the triangle, whose long side runs from (15,
        // 1) to (1, 15).
        u32 got = Peek((u16)(16 * t + 5), 5);
        GXColor col = colourOf(t);
        const u8 want[3] = {col.r, col.g, col.b};
        for (int i = 0; i < 3; i++) {
            f32 w = (f32)want[i] * cosOf(t);
            // Channel 0 is red in bits 16 to 23, followed by green and blue. The tolerance of 1
            // leaves room for rounding in the interpolation.
            f32 g = (f32)((got >> (16 - 8 * i)) & 0xFF);
            EXPECT_NEAR(g, w, 1.0f) << "channel " << i;
        }
    }
}

TEST_F(GxPipeline, TexCoordGenerationFromPositions) {
    gxtest::Reset(GX_PF_RGB8_Z24);
    // Columns 0-1 red, 2-3 green.
    std::vector<u8> rgba(16 * 4);
    for (int i = 0; i < 16; i++) {
        bool bGreen = (i % 4) >= 2;
        rgba[i * 4] = bGreen ? 0 : 255, rgba[i * 4 + 1] = bGreen ? 255 : 0, rgba[i * 4 + 3] = 255;
    }
    std::vector<u8> tex = gxtest::TileRGBA8(rgba, 4, 4);
    GXTexObj obj;
    GXInitTexObj(&obj, tex.data(), 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    // Nearest filtering keeps the border between red and green sharp at s = 0.5; blending near it
    // would mix the two colours.
    GXInitTexObjFilter(&obj, GX_NEAR, GX_NEAR);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXSetNumTexGens(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    // s is x / 64 and t a constant 0.5 from the last column. The third row is not used by a 2x4
    // generator.
    Mtx scale = {{1.0f / 64, 0, 0, 0}, {0, 0, 0, 0.5f}, {0, 0, 0, 1}};
    // Applied after the first matrix, this adds 0.5 to s: x 10 moves from 0.16 to 0.66 and turns
    // green, while x 50 goes past 1 and is clamped to the last green column.
    Mtx shift = {{1, 0, 0, 0.5f}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    // The third row makes q a constant 2, so s is halved by the divide: x 50 gives 0.79 / 2 = 0.39
    // and stays red, where without the divide it would be green.
    Mtx proj = {{1.0f / 64, 0, 0, 0}, {0, 0, 0, 0.5f}, {0, 0, 0, 2}};
    GXLoadTexMtxImm(scale, GX_TEXMTX0, GX_MTX2x4);
    GXLoadTexMtxImm(proj, GX_TEXMTX1, GX_MTX3x4);
    GXLoadTexMtxImm(shift, GX_PTTEXMTX0, GX_MTX3x4);
    struct Case {
        const char* name;
        GXTexGenType type;
        u32 mtx, post;
        u32 at10, at50; // colour at x 10 and x 50
    } cases[] = {
        {"2x4 from position", GX_TG_MTX2x4, GX_TEXMTX0, GX_PTIDENTITY, 0xFF0000, 0x00FF00},
        {"with a post-matrix", GX_TG_MTX2x4, GX_TEXMTX0, GX_PTTEXMTX0, 0x00FF00, 0x00FF00},
        {"3x4 with the projective divide", GX_TG_MTX3x4, GX_TEXMTX1, GX_PTIDENTITY, 0xFF0000, 0xFF0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GXSetTexCoordGen2(GX_TEXCOORD0, c.type, GX_TG_POS, c.mtx, GX_FALSE, c.post);
        // The quad is drawn without texture coordinates of its own; they come from the position
        // through the matrices.
        Rect(0, 0, 64, 8, 0.5f, GXColor{0, 0, 0, 255});
        EXPECT_EQ(Peek(10, 4) & 0xFFFFFF, c.at10);
        EXPECT_EQ(Peek(50, 4) & 0xFFFFFF, c.at50);
    }
}

TEST_F(GxPipeline, PictureDoesNotDependOnTheThreadCount) {
    auto scene = [] {
        gxtest::Reset();
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
        for (int i = 0; i < 300; i++) {
            // Steps of 37 and 53 scatter the triangles while many still overlap, and with alpha
            // blending the order of overlapping draws shows in the result.
            f32 x = (f32)((i * 37) % 600), y = (f32)((i * 53) % 500);
            gxtest::Draw(GX_TRIANGLES, {{x, y, 0.5f, (u8)i, (u8)(i * 3), (u8)(i * 7), 128, 0, 0},
                                        {x + 90.3f, y + 10.1f, 0.5f, 255, 0, 0, 200, 0, 0},
                                        {x + 20.7f, y + 70.9f, 0.5f, 0, 0, 255, 60, 0, 0}});
        }
        // The buffer is read directly below, so the queued drawing has to be finished first.
        GXDrawDone();
        return std::vector<u8>(plat::GX_Efb().rgba, plat::GX_Efb().rgba + sizeof(plat::GX_Efb().rgba));
    };
    // The thread count is shared by the whole process; it is kept here and put back before the
    // check, so later tests run as they would have.
    int before = plat::GX_GetRasterThreads();
    plat::GX_SetRasterThreads(1);
    std::vector<u8> one = scene();
    plat::GX_SetRasterThreads(7);
    std::vector<u8> seven = scene();
    plat::GX_SetRasterThreads(before);
    EXPECT_TRUE(one == seven);
}

// The usual draws (one stage modulating a bilinear, repeating texture of
// power-of-two sides by the colour, or passing the colour on) have a
// direct path of their own on hosts with 256-bit registers: it must leave
// the colour and depth the general path leaves, under each kind of pixel
// write, alpha test and fog, flat and in perspective, with coordinates
// far outside the texture.
TEST_F(GxPipeline, TheDirectPathDrawsWhatTheGeneralPathDraws) {
#if defined(__x86_64__)
    // Without AVX2 both scenes would run the same code and the comparison would prove nothing.
    if (!__builtin_cpu_supports("avx2")) {
        GTEST_SKIP() << "no direct path on this host";
    }
#endif
    // Textures of distinct texels: 16 x 16, and 12 x 16 for clamping.
    auto texels = [](int w, int h) {
        std::vector<u8> rgba((size_t)w * h * 4);
        // For fewer than 257 texels i x 7 gives a different red each time, as 7 has no factor in
        // common with 256, so a texel fetched from the wrong place is noticed.
        for (int i = 0; i < w * h; i++) {
            rgba[i * 4] = (u8)(i * 7), rgba[i * 4 + 1] = (u8)(i * 13 + 5), rgba[i * 4 + 2] = (u8)(255 - i);
            rgba[i * 4 + 3] = (u8)(i * 29 + 3);
        }
        return gxtest::TileRGBA8(rgba, w, h);
    };
    // These live to the end of the test because the texture objects made by the scenes point into
    // them.
    const std::vector<u8> tiled = texels(16, 16), odd = texels(12, 16);
    // A mask whose green is 0 over the left half of each row: blending by
    // it keeps whole groups of pixels as they were, and others not.
    const std::vector<u8> masked = [] {
        std::vector<u8> rgba(16 * 16 * 4);
        for (int i = 0; i < 16 * 16; i++) {
            // Green is 0 in columns 0 to 7 of each row, and the same formula as in the other
            // textures is used for the rest.
            rgba[i * 4] = (u8)(i * 7), rgba[i * 4 + 1] = (u8)(i % 16 < 8 ? 0 : i * 13 + 5);
            rgba[i * 4 + 2] = (u8)(255 - i), rgba[i * 4 + 3] = (u8)(i * 29 + 3);
        }
        return gxtest::TileRGBA8(rgba, 16, 16);
    }();
    // A stage of its own inputs, adding without bias or scale.
    auto stage = [](GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d, GXTevAlphaArg aa,
                    GXTevAlphaArg ab, GXTevAlphaArg ac, GXTevAlphaArg ad, GXTevStageID id = GX_TEVSTAGE0) {
        GXSetTevColorIn(id, a, b, c, d);
        GXSetTevAlphaIn(id, aa, ab, ac, ad);
        // The colour is clamped to 0..255 but the alpha below is not, so sums above 255 can remain
        // in its register. Rows that want another operation must call it after this helper, which
        // would otherwise overwrite it.
        GXSetTevColorOp(id, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevAlphaOp(id, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_FALSE, GX_TEVPREV);
    };
    // Two stages, the second sampling the clamped texture as map 1.
    auto twoStages = [&odd](GXTexMapID secondMap, GXChannelID secondColour) {
        GXSetNumTevStages(2);
        GXTexObj obj;
        // 12 is not a power of two, so this texture is clamped across; down, where it has 16 rows,
        // it may repeat.
        GXInitTexObj(&obj, (void*)odd.data(), 12, 16, GX_TF_RGBA8, GX_CLAMP, GX_REPEAT, GX_FALSE);
        GXLoadTexObj(&obj, GX_TEXMAP1);
        // The second stage uses the same coordinate as the first. With GX_TEXMAP_NULL as the map,
        // the texture just loaded is not sampled.
        GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, secondMap, secondColour);
    };
    auto clampTexture = [&odd](GXTexWrapMode s, GXTexWrapMode t) {
        GXTexObj obj;
        GXInitTexObj(&obj, (void*)odd.data(), 12, 16, GX_TF_RGBA8, s, t, GX_FALSE);
        GXLoadTexObj(&obj, GX_TEXMAP0);
    };
    // Constant colour 0 as the stage's constant.
    auto konst = [] {
        GXSetTevKColor(GX_KCOLOR0, GXColor{90, 255, 128, 40});
        // The selectors belong to stage 0; a second stage that wants a constant has to set its
        // own.
        GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K0);
        GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K0_A);
    };
    struct Row {
        const char* name;
        // The frame buffer format handed to Reset, which decides how many bits of colour, alpha
        // and depth are compared.
        GXPixelFmt fmt;
        // Runs after the scene has drawn its background and chosen its defaults, a modulating
        // stage with blending untouched and depth testing off, so a row states only what differs.
        std::function<void()> setUp;
    };
    // The rows cover the pixel writes first, then fog and alpha tests, and then stages with inputs
    // of their own, up to two stages that hand on registers.
    const Row rows[] = {
        {"opaque, depth tested and written, RGB8", GX_PF_RGB8_Z24, [] { GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE); }},
        {"alpha blended over, depth read only", GX_PF_RGBA6_Z24,
         [] {
             // Greater without a depth write compares against the background's depths throughout,
             // since the triangles leave them as they are.
             GXSetZMode(GX_TRUE, GX_GREATER, GX_FALSE);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
         }},
        {"additive, colour kept", GX_PF_RGBA6_Z24,
         [] {
             GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
             GXSetColorUpdate(GX_FALSE);
             // With colour off and alpha on, the additive blend may change one byte of each pixel
             // and has to leave the other three.
             GXSetAlphaUpdate(GX_TRUE);
         }},
        {"subtract, alpha kept, RGB565", GX_PF_RGB565_Z16,
         [] {
             GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
             GXSetAlphaUpdate(GX_FALSE);
             GXSetZMode(GX_TRUE, GX_NEQUAL, GX_TRUE);
         }},
        {"logic xor, destination alpha", GX_PF_RGBA6_Z24,
         [] {
             GXSetBlendMode(GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_XOR);
             // The constant 77 is stored instead of the result the XOR has for alpha.
             GXSetDstAlpha(GX_TRUE, 77);
         }},
        {"fogged in perspective", GX_PF_RGBA6_Z24,
         [] {
             GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
             // The planes 1 and 11 are those of the scene's perspective matrix, so there the fog
             // distances are true eye distances.
             GXSetFog(GX_FOG_PERSP_LIN, 1.5f, 6.0f, 1.0f, 11.0f, GXColor{30, 200, 90, 255});
         }},
        {"fogged orthographically, blended", GX_PF_RGBA6_Z24,
         [] {
             GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
             // In orthographic fog with planes 0 and 1 the depth itself is the distance: none up
             // to 0.3 and full from 0.7 on.
             GXSetFog(GX_FOG_ORTHO_LIN, 0.3f, 0.7f, 0.0f, 1.0f, GXColor{250, 10, 120, 255});
         }},
        {"alpha tested, depth after it", GX_PF_RGBA6_Z24,
         [] {
             GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
             GXSetZCompLoc(GX_FALSE);
             // Alphas from 61 to 199 pass. As the depth comes after this test, a rejected pixel
             // must keep its old depth in both paths.
             GXSetAlphaCompare(GX_GREATER, 60, GX_AOP_AND, GX_LESS, 200);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
         }},
        {"alpha tested, depth before it, fogged", GX_PF_RGBA6_Z24,
         [] {
             GXSetZMode(GX_TRUE, GX_GEQUAL, GX_TRUE);
             GXSetZCompLoc(GX_TRUE);
             // Exactly one of the two tests has to hold, so alphas 0 to 90 pass except 17. With
             // the depth first, rejected pixels still write theirs.
             GXSetAlphaCompare(GX_LEQUAL, 90, GX_AOP_XOR, GX_EQUAL, 17);
             GXSetFog(GX_FOG_PERSP_LIN, 1.5f, 6.0f, 1.0f, 11.0f, GXColor{30, 200, 90, 255});
         }},
        {"the colour alone, alpha tested and blended", GX_PF_RGBA6_Z24,
         [] {
             GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
             GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
             GXSetZCompLoc(GX_FALSE);
             // OR with a test that fails throughout leaves the first one alone: alphas of 100 and
             // more pass.
             GXSetAlphaCompare(GX_GEQUAL, 100, GX_AOP_OR, GX_NEVER, 0);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
         }},
        {"the colour alone, fogged, written over", GX_PF_RGB8_Z24,
         [] {
             GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
             // No coordinate and no map here, unlike the preceding row, which passes the colour on
             // while the texture is still assigned to the stage.
             GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
             GXSetZMode(GX_TRUE, GX_LESS, GX_TRUE);
             GXSetFog(GX_FOG_ORTHO_LIN, 0.3f, 0.7f, 0.0f, 1.0f, GXColor{250, 10, 120, 255});
         }},
        {"texture colour by the colour, the colour's alpha, clamped", GX_PF_RGBA6_Z24,
         [&] {
             // The colour is texture times vertex colour, but the alpha is the vertex alpha by
             // itself, so the alpha test and blending do not depend on the texture.
             stage(GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
             clampTexture(GX_CLAMP, GX_CLAMP);
             GXSetAlphaCompare(GX_GREATER, 40, GX_AOP_AND, GX_ALWAYS, 0);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
         }},
        {"a register's colour, texture alpha by a register, clamped across", GX_PF_RGBA6_Z24,
         [&] {
             GXSetTevColor(GX_TEVREG0, GXColor{200, 40, 90, 170});
             // The colour is register 0 unchanged and the texture supplies only alpha, scaled by
             // 170 / 255. The stage has no vertex colour assigned.
             stage(GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_A0, GX_CA_ZERO);
             GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
             clampTexture(GX_CLAMP, GX_REPEAT);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
             GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
         }},
        {"a constant times the colour plus a negative register, repeating, fogged", GX_PF_RGBA6_Z24,
         [&] {
             konst();
             // As d these count with their signs. The colour stage blends from texture to constant
             // by the vertex colour and then adds -300, 70 and -20, so red falls below 0 and is
             // clamped; the alpha sum with 500 goes far past 255.
             GXSetTevColorS10(GX_TEVREG1, GXColorS10{-300, 70, -20, 500});
             stage(GX_CC_TEXC, GX_CC_KONST, GX_CC_RASC, GX_CC_C1, GX_CA_KONST, GX_CA_TEXA, GX_CA_RASA, GX_CA_A1);
             GXSetZMode(GX_TRUE, GX_LESS, GX_TRUE);
             GXSetFog(GX_FOG_PERSP_LIN, 1.5f, 6.0f, 1.0f, 11.0f, GXColor{30, 200, 90, 255});
         }},
        {"the colour alone, depth tested", GX_PF_RGB8_Z24,
         [] {
             GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
             GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
         }},
        {"a clamped texture by the colour", GX_PF_RGBA6_Z24,
         [&] {
             clampTexture(GX_CLAMP, GX_CLAMP);
             GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
         }},
        {"a constant times the texture plus the colour, repeating", GX_PF_RGBA6_Z24,
         [&] {
             konst();
             // Texture times constant plus vertex colour can exceed 255; the colour is clamped in
             // the stage, the alpha only at the output.
             stage(GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_RASC, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_RASA);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
         }},
        {"a register's colour, texture alpha by a register plus a register, by four", GX_PF_RGBA6_Z24,
         [&] {
             GXSetTevColor(GX_TEVREG0, GXColor{200, 40, 90, 70});
             GXSetTevColorS10(GX_TEVREG2, GXColorS10{-20, 300, 60, 10});
             stage(GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_A0, GX_CA_A2);
             // The alpha is (texture x 70 / 255 + 10) x 4, which for a texture alpha of 255 is 320
             // and clamps to 255. It replaces the operation set inside stage, so it has to follow
             // that call.
             GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_4, GX_TRUE, GX_TEVPREV);
             GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
         }},
        {"the colour less half the texture plus a half, halved; alpha less a half, doubled, alpha tested",
         GX_PF_RGBA6_Z24,
         [&] {
             konst();
             stage(GX_CC_ZERO, GX_CC_TEXC, GX_CC_HALF, GX_CC_RASC, GX_CA_TEXA, GX_CA_RASA, GX_CA_KONST, GX_CA_ZERO);
             // The colour is (vertex colour - texture / 2 + 128) / 2, left unclamped.
             GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_SUB, GX_TB_ADDHALF, GX_CS_DIVIDE_2, GX_FALSE, GX_TEVPREV);
             // The alpha blends texture and vertex alpha by 40 / 255, subtracts 128 and doubles,
             // so small alphas go negative before the alpha test sees them. It goes to register 1
             // while the colour goes to the previous-stage register.
             GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_SUBHALF, GX_CS_SCALE_2, GX_FALSE, GX_TEVREG1);
             clampTexture(GX_CLAMP, GX_CLAMP);
             GXSetAlphaCompare(GX_GREATER, 100, GX_AOP_AND, GX_ALWAYS, 0);
             GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
         }},
        {"two textures blended by the colour's alpha, alpha blended", GX_PF_RGBA6_Z24,
         [&] {
             twoStages(GX_TEXMAP1, GX_COLOR0A0);
             // The first stage simply fetches texture 0. The second blends from it to texture 1 by
             // the vertex alpha, for colour and alpha alike.
             stage(GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
             stage(GX_CC_CPREV, GX_CC_TEXC, GX_CC_RASA, GX_CC_ZERO, GX_CA_APREV, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO,
                   GX_TEVSTAGE1);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
             GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
         }},
        {"a texture less a register into registers unclamped, then read with the colour, alpha tested, fogged",
         GX_PF_RGBA6_Z24,
         [&] {
             twoStages(GX_TEXMAP1, GX_COLOR0A0);
             konst();
             // A second constant for the second stage, with selectors of its own, so mixing up the
             // stages' constants changes the picture.
             GXSetTevKColor(GX_KCOLOR1, GXColor{17, 230, 64, 199});
             GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K1);
             GXSetTevKAlphaSel(GX_TEVSTAGE1, GX_TEV_KASEL_K1_A);
             GXSetTevColor(GX_TEVREG0, GXColor{200, 40, 90, 170});
             GXSetTevColorS10(GX_TEVREG1, GXColorS10{-300, 70, -20, 500});
             // The first stage below writes registers 1 and 0 and leaves this one alone, so the
             // second stage reads these preset values, among them -40 and 260 outside the range of
             // a byte.
             GXSetTevColorS10(GX_TEVPREV, GXColorS10{12, -40, 260, 90});
             stage(GX_CC_KONST, GX_CC_TEXC, GX_CC_C0, GX_CC_C1, GX_CA_TEXA, GX_CA_KONST, GX_CA_A1, GX_CA_A0);
             // The first stage reads register 1 as d and writes its result back to the same
             // register, doubled and unclamped; the alpha goes to register 0 instead. Both calls
             // must come after stage, which points the results at the previous-stage register.
             GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_SUB, GX_TB_ADDHALF, GX_CS_SCALE_2, GX_FALSE, GX_TEVREG1);
             GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_SUBHALF, GX_CS_DIVIDE_2, GX_FALSE, GX_TEVREG0);
             // C1 and A0 as the first stage left them, CPREV and A1 as set.
             stage(GX_CC_C1, GX_CC_TEXC, GX_CC_A0, GX_CC_CPREV, GX_CA_A0, GX_CA_RASA, GX_CA_KONST, GX_CA_A1,
                   GX_TEVSTAGE1);
             GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_SUBHALF, GX_CS_SCALE_4, GX_TRUE, GX_TEVREG2);
             GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_SUB, GX_TB_ADDHALF, GX_CS_SCALE_1, GX_FALSE, GX_TEVPREV);
             GXSetAlphaCompare(GX_GREATER, 30, GX_AOP_AND, GX_ALWAYS, 0);
             GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
             GXSetFog(GX_FOG_PERSP_LIN, 1.5f, 6.0f, 1.0f, 11.0f, GXColor{30, 200, 90, 255});
         }},
        {"the colour by a constant, then the first stage's alpha over a register, untextured", GX_PF_RGB8_Z24,
         [&] {
             twoStages(GX_TEXMAP_NULL, GX_COLOR0A0);
             // Takes texture and coordinate away from the first stage too, so nothing is sampled
             // although textures are loaded in both maps.
             GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
             konst();
             GXSetTevColor(GX_TEVREG2, GXColor{30, 140, 250, 60});
             stage(GX_CC_ZERO, GX_CC_RASC, GX_CC_KONST, GX_CC_ZERO, GX_CA_ZERO, GX_CA_RASA, GX_CA_KONST, GX_CA_ZERO);
             // Blends from register 2 to the first stage's colour by that stage's alpha and adds
             // one half, so the second stage depends on both results of the first.
             stage(GX_CC_C2, GX_CC_CPREV, GX_CC_APREV, GX_CC_HALF, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV,
                   GX_TEVSTAGE1);
             GXSetZMode(GX_TRUE, GX_LESS, GX_TRUE);
         }},
        {"a mask's green by a register as the alpha of a second texture, the first colour unread", GX_PF_RGBA6_Z24,
         [&] {
             twoStages(GX_TEXMAP1, GX_COLOR_NULL);
             GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
             // The table copies green into each channel, alpha included, so the first stage's
             // texture alpha is really the mask's green.
             GXSetTevSwapModeTable(GX_TEV_SWAP3, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN);
             GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP3);
             GXSetTevColor(GX_TEVREG0, GXColor{0, 0, 0, 200});
             stage(GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
             // The colour comes from the second texture alone; the first stage matters only
             // through its alpha, here scaled by 200 / 255. Its colour result is computed but not
             // read.
             stage(GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC, GX_CA_ZERO, GX_CA_APREV, GX_CA_A0, GX_CA_ZERO,
                   GX_TEVSTAGE1);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
         }},
        {"a half-black mask's green as the alpha of a second texture, the destination's alpha set", GX_PF_RGBA6_Z24,
         [&] {
             twoStages(GX_TEXMAP1, GX_COLOR_NULL);
             GXTexObj obj;
             GXInitTexObj(&obj, (void*)masked.data(), 16, 16, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
             // Takes the place of the scene's usual texture in map 0; the twoStages call above has
             // filled map 1.
             GXLoadTexObj(&obj, GX_TEXMAP0);
             GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
             GXSetTevSwapModeTable(GX_TEV_SWAP3, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN);
             GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP3);
             GXSetTevColor(GX_TEVREG0, GXColor{0, 0, 0, 200});
             stage(GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
             stage(GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC, GX_CA_ZERO, GX_CA_APREV, GX_CA_A0, GX_CA_ZERO,
                   GX_TEVSTAGE1);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
             // Where the mask is 0 the blend keeps the old colour, but the constant alpha is still
             // written there, so a path may not skip such pixels altogether.
             GXSetDstAlpha(GX_TRUE, 63);
         }},
        {"unclamped registers passed on as they are, a zero lerp's other inputs set", GX_PF_RGB8_Z24,
         [&] {
             twoStages(GX_TEXMAP1, GX_COLOR0A0);
             // Read through a, b or c a register counts with its low byte, so -300 acts as 212 and
             // 700 as 188; read through d it keeps its full signed value.
             GXSetTevColorS10(GX_TEVREG1, GXColorS10{-300, 70, 700, 500});
             // The texture less the register's low byte (188 in blue) goes
             // below 0, its alpha doubled past 255, both unclamped.
             stage(GX_CC_ZERO, GX_CC_C1, GX_CC_ONE, GX_CC_TEXC, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
             // Register 1 is both an input and the destination of this stage, so it has to be read
             // before the result is stored.
             GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, GX_FALSE, GX_TEVREG1);
             GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_FALSE, GX_TEVREG1);
             // A zero a with c zero, and with b zero: d alone, clamped.
             stage(GX_CC_ZERO, GX_CC_TEXC, GX_CC_ZERO, GX_CC_C1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA, GX_CA_A1,
                   GX_TEVSTAGE1);
         }},
        {"neither colour nor alpha written, depth only", GX_PF_RGBA6_Z24,
         [] {
             GXSetColorUpdate(GX_FALSE);
             GXSetAlphaUpdate(GX_FALSE);
             // Color and alpha stay as the background left them, so the depth bytes are what a
             // difference would show up in.
             GXSetZMode(GX_TRUE, GX_LESS, GX_TRUE);
         }},
    };
    // Draws one picture with the row's state and returns its colour bytes followed by its depth
    // bytes. Called twice with equal arguments it issues the same draws, so a difference must come
    // from the chosen pixel path.
    auto scene = [&](const Row& row, bool bPerspective) {
        gxtest::Reset(row.fmt);
        GXTexObj obj;
        GXInitTexObj(&obj, (void*)tiled.data(), 16, 16, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
        GXLoadTexObj(&obj, GX_TEXMAP0);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        // What is under the draws: a gradient, and depths to test against.
        GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
        // Always passing and writing depth lays down the background; its depths between 0.2 and
        // 0.8 let the random triangles pass in some places and fail in others.
        GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
        gxtest::Draw(GX_QUADS, {{0, 0, 0.2f, 10, 200, 30, 90, 0, 0},
                                {640, 0, 0.8f, 250, 20, 130, 250, 0, 0},
                                {640, 528, 0.5f, 40, 90, 230, 10, 0, 0},
                                {0, 528, 0.6f, 140, 60, 0, 170, 0, 0}});
        if (bPerspective) {
            // Near plane 1 and far plane 11: 1 / 10 and 11 / 10 are the two entries of the third
            // row. It is set after the background, which is given in screen coordinates.
            Mtx44 p = {{1.2f, 0, 0, 0}, {0, 1.6f, 0, 0}, {0, 0, -0.1f, -1.1f}, {0, 0, -1, 0}};
            GXSetProjection(p, GX_PERSPECTIVE);
        }
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
        // Default for rows that set no depth mode of their own; it undoes the background's depth
        // writes.
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
        row.setUp();
        // A fixed seed at the start of each scene repeats the same triangles for both paths and
        // for the picture with writes off.
        u32 seed = 99;
        auto rnd = [&] {
            seed = seed * 1664525u + 1013904223u;
            // The upper 24 bits divided by 2 to the 24 give values from 0 up to but not including
            // 1, and a float holds them exactly.
            return (f32)(seed >> 8) / (f32)(1 << 24);
        };
        for (int i = 0; i < 400; i++) {
            std::vector<gxtest::V> v(3);
            // One triangle in ten spreads over up to 300 pixels, the others over up to 40, for
            // long runs of pixels as well as very short ones.
            const f32 cx = rnd() * 640, cy = rnd() * 528, size = i % 10 == 0 ? 300.0f : 40.0f;
            // The usual coordinates lie within 4 repeats of the origin, the rare ones up to 50000
            // away, where wrapping and precision are hard to keep alike.
            const f32 far = i % 37 == 0 ? 1e5f : 8.0f; // now and then coordinates far outside the texture
            f32 firstY = 0;
            for (int k = 0; k < 3; k++) {
                gxtest::V& p = v[k];
                p.x = cx + (rnd() - 0.5f) * size, p.y = cy + (rnd() - 0.5f) * size, p.z = rnd();
                // Now and then an edge along a row, and a corner far off the
                // screen (the covered runs of long, steep edges).
                firstY = k == 0 ? p.y : firstY;
                if (k == 1 && i % 40 == 3) {
                    // Gives the second corner the height of the first, which makes the edge
                    // between them horizontal.
                    p.y = firstY;
                }
                if (k == 2 && i % 25 == 7) {
                    p.x = -4000.0f - 3000.0f * rnd();
                }
                // Corners on pixel centres: edges through them exactly.
                if (i % 5 == 1) {
                    p.x = floorf(p.x) + 0.5f, p.y = floorf(p.y) + 0.5f;
                }
                if (bPerspective) {
                    // Depths from 1 to 10 stay between the planes. Multiplying the screen position
                    // by d cancels the later divide by w, so the triangle lands near its flat
                    // position, 1.2 times as far from the middle, while its corners have different
                    // w.
                    const f32 d = 1.0f + 9.0f * rnd();
                    p.x = (p.x / 320.0f - 1.0f) * d, p.y = (1.0f - p.y / 264.0f) * d, p.z = -d;
                }
                // The draws of random numbers are in a fixed order here, as commas separate full
                // assignments; their order is part of what makes the scenes repeatable.
                p.r = (u8)(rnd() * 255), p.g = (u8)(rnd() * 255), p.b = (u8)(rnd() * 255), p.a = (u8)(rnd() * 255);
                p.s = (rnd() - 0.5f) * far, p.t = (rnd() - 0.5f) * far;
            }
            gxtest::Draw(GX_TRIANGLES, v, true);
        }
        // Waits for the queued drawing, since the buffers are copied straight from memory next.
        GXDrawDone();
        std::vector<u8> efb(plat::GX_Efb().rgba, plat::GX_Efb().rgba + sizeof(plat::GX_Efb().rgba));
        const u8* z = (const u8*)plat::GX_Efb().z;
        // Depth follows colour, so a first difference at or beyond the size of the colour buffer
        // is a difference in depth.
        efb.insert(efb.end(), z, z + sizeof(plat::GX_Efb().z));
        return efb;
    };
    for (const Row& row : rows) {
        for (bool bPerspective : {false, true}) {
            SCOPED_TRACE(testing::Message() << row.name << (bPerspective ? ", in perspective" : ", flat"));
            // Relies on the direct path being switched on when the test begins; it is switched on
            // again after each general picture.
            const std::vector<u8> direct = scene(row, bPerspective);
            plat::GX_SetDirectPixels(false);
            const std::vector<u8> general = scene(row, bPerspective);
            // Comes before the assertion, which leaves the test when it fails and would otherwise
            // leave the direct path off for later tests.
            plat::GX_SetDirectPixels(true);
            ASSERT_EQ(direct.size(), general.size());
            // Starts at the size, beyond the last index, so the first difference found lowers it
            // to its position.
            size_t differ = 0, first = direct.size();
            for (size_t i = 0; i < direct.size(); i++) {
                if (direct[i] != general[i]) {
                    differ++;
                    first = first < i ? first : i;
                }
            }
            EXPECT_EQ(differ, 0u) << "first at byte " << first;
            // The draws changed the picture under them.
            const std::vector<u8> under = [&] {
                Row none = row;
                // The same triangles with colour and alpha writes off; as the scene's default has
                // depth off too, only the background remains.
                none.setUp = [] { GXSetColorUpdate(GX_FALSE), GXSetAlphaUpdate(GX_FALSE); };
                return scene(none, bPerspective);
            }();
            // Without this a row whose triangles were rejected everywhere would compare two
            // identical backgrounds and pass. For the depth-only row the difference is in the
            // depth bytes.
            EXPECT_NE(direct, under);
        }
    }
}

// Queued draws are decoded later, but what they index is read when they
// are made: the caller may rewrite or free an array once the call returns.
// (Under AddressSanitizer a later read of the freed array fails.)
// The pixel path chosen for a state is kept for states set again alike;
// a decoded texture's record that is freed and taken by a texture of
// another size must not bring back the old size's path (a repeating
// 16 x 16 texture samples in vectors, a repeating 12 x 12 one cannot).
TEST_F(GxPipeline, AStateSetAgainOverATextureOfAnotherSizeTakesThatTexturesPath) {
    std::vector<u8> rgba(16 * 16 * 4);
    for (size_t i = 0; i < rgba.size(); i++) {
        rgba[i] = (u8)(i * 37 + (i >> 6) * 11);
    }
    const std::vector<u8> tiled = gxtest::TileRGBA8(rgba, 16, 16);
    // Draws the two sizes one after the other with one path and returns both pictures joined, the
    // 16 x 16 one first.
    auto scene = [&](bool bDirect) {
        plat::GX_SetDirectPixels(bDirect);
        std::vector<u8> picture;
        for (int size : {16, 12}) {
            gxtest::Reset();
            // Both sizes take the same freed record of the same texels.
            plat::GX_DropTextureCache();
            GXTexObj obj;
            // Same address and format for both sizes. The smaller one takes 9 tiles of 64 bytes,
            // 576 of the 1024 available.
            GXInitTexObj(&obj, (void*)tiled.data(), (u16)size, (u16)size, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
            GXLoadTexObj(&obj, GX_TEXMAP0);
            GXSetNumTexGens(1);
            GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
            GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
            GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
            // The coordinates run from negative values to about 3 in both directions, so repeating
            // is needed across the whole screen and cannot be mistaken for clamping.
            gxtest::Draw(GX_QUADS, {{0, 0, 0.5f, 255, 255, 255, 255, -1.3f, -0.7f},
                                    {640, 0, 0.5f, 255, 255, 255, 255, 3.1f, -0.7f},
                                    {640, 528, 0.5f, 255, 255, 255, 255, 3.1f, 2.9f},
                                    {0, 528, 0.5f, 255, 255, 255, 255, -1.3f, 2.9f}});
            GXDrawDone();
            picture.insert(picture.end(), plat::GX_Efb().rgba, plat::GX_Efb().rgba + sizeof(plat::GX_Efb().rgba));
        }
        // Leaves the direct path on for whatever runs next, also after the round that switched it
        // off.
        plat::GX_SetDirectPixels(true);
        return picture;
    };
    // The direct pictures are made first, so a path kept from the 16 x 16 texture would be used
    // for the 12 x 12 one and differ from the general result.
    const std::vector<u8> direct = scene(true), general = scene(false);
    ASSERT_EQ(direct.size(), general.size());
    size_t differ = 0;
    for (size_t i = 0; i < direct.size(); i++) {
        differ += direct[i] != general[i];
    }
    EXPECT_EQ(differ, 0u);
    // The two sizes drew different pictures.
    const size_t half = direct.size() / 2;
    EXPECT_NE(memcmp(direct.data(), direct.data() + half, half), 0);
}

TEST_F(GxPipeline, IndexedDataIsReadWhenTheDrawIsMade) {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    GXSetVtxDesc(GX_VA_CLR0, GX_INDEX8);
    gxtest::Bytes pos;
    const f32 corners[4][2] = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
    for (auto& c : corners) {
        pos.F32(c[0]).F32(c[1]).F32(0.5f);
    }
    // On the heap, so that the test can end the arrays' lives itself before the picture is looked
    // at.
    auto* positions = new std::vector<u8>(pos.b);
    // Two colours of four bytes, of which the draw uses the first, index 0.
    auto* colours = new std::vector<u8>{200, 40, 12, 255, 0, 0, 0, 0};
    // The stride is 12 bytes for three floats, and 4 for a colour below. Index i is read at i
    // times the stride.
    GXSetArray(GX_VA_POS, positions->data(), 12);
    GXSetArray(GX_VA_CLR0, colours->data(), 4);
    GXBegin(GX_QUADS, GX_VTXFMT1, 4);
    for (int i = 0; i < 4; i++) {
        // The position index has 16 bits and the colour index 8, as the descriptor says; a
        // different width would shift the data that follows.
        GXPosition1x16((u16)i);
        GXColor1x8(0);
    }
    GXEnd();
    (*colours)[0] = 0;
    // The red byte was cleared just before and now the memory goes too, both before Peek looks at
    // the result. A read put off until then would find no red, or freed memory.
    delete colours;
    delete positions;
    EXPECT_EQ(Peek(8, 8), SixARGB(255, 200, 40, 12));
}

// Draws are transformed and set up later, on other threads, in batches:
// each must keep the matrix and the colour it was drawn with, however the
// batches fall and whatever the thread count. Every cell of the grid has
// its own position matrix and TEV colour, over more vertices and states
// than one batch holds, drawn twice so that the second pass must land last.
TEST_F(GxPipeline, EachQueuedDrawKeepsItsOwnState) {
    // 40 x 16 by 33 x 16 pixels cover the full 640 x 528 buffer with 1320 cells, so the two passes
    // make 2640 draws of four vertices.
    const int kCols = 40, kRows = 33, kCell = 16;
    auto colour = [](int pass, int i) {
        // Blue tells the passes apart: at most 31 in the first and 200 to 231 in the second. Red
        // and green vary from cell to cell to expose a neighbour's state.
        return GXColor{(u8)(i * 7 + pass * 90), (u8)(i * 13), (u8)(pass * 200 + (i & 31)), 255};
    };
    auto scene = [&] {
        gxtest::Reset();
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        // The output colour is register 0 alone and the vertices are black, so a cell shows
        // exactly the register value its draw was given.
        GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
        for (int pass = 0; pass < 2; pass++) {
            for (int i = 0; i < kCols * kRows; i++) {
                Mtx m = {{1, 0, 0, (f32)(i % kCols * kCell)}, {0, 1, 0, (f32)(i / kCols * kCell)}, {0, 0, 1, 0}};
                GXLoadPosMtxImm(m, GX_PNMTX0);
                GXSetTevColor(GX_TEVREG0, colour(pass, i));
                // The rectangle is the same in each draw; only the matrix decides which cell it
                // fills, so a wrong matrix leaves a cell with the wrong colour.
                Rect(0, 0, kCell, kCell, 0.5f, GXColor{0, 0, 0, 255});
            }
        }
        GXDrawDone();
        return std::vector<u8>(plat::GX_Efb().rgba, plat::GX_Efb().rgba + sizeof(plat::GX_Efb().rgba));
    };
    int before = plat::GX_GetRasterThreads();
    std::vector<u8> pictures[2];
    const int threads[2] = {1, 7};
    for (int k = 0; k < 2; k++) {
        SCOPED_TRACE(threads[k]);
        plat::GX_SetRasterThreads(threads[k]);
        pictures[k] = scene();
        int wrong = 0;
        for (int i = 0; i < kCols * kRows; i++) {
            GXColor c = colour(1, i);
            // The middle of the cell, away from the edges it shares with its neighbours.
            u16 x = (u16)(i % kCols * kCell + kCell / 2), y = (u16)(i / kCols * kCell + kCell / 2);
            // Counting the wrong cells gives one failure with a number rather than up to 1320
            // separate messages. The second pass's colour is expected, as it covers the first.
            wrong += Peek(x, y) != SixARGB(255, c.r, c.g, c.b);
        }
        EXPECT_EQ(wrong, 0);
    }
    plat::GX_SetRasterThreads(before);
    // The cell checks look at single pixels; this compares the whole pictures made with 1 and 7
    // threads.
    EXPECT_TRUE(pictures[0] == pictures[1]);
}

// Short primitives of one kind drawn one after the other share a block on
// their way down the pipeline: each must still make only its own
// triangles (no strip or fan running on into the next, the facing of a
// strip's triangles counted from its own start), in the order drawn. Drawn
// as they come and with a state change between each (which keeps them
// apart), the pictures are the same.
TEST_F(GxPipeline, ShortPrimitivesDrawTheSameTogetherAndApart) {
    // Strips and fans carry vertices over from one triangle to the next, while the others do not,
    // so both sorts of joining are tried.
    const GXPrimitive kinds[] = {GX_TRIANGLESTRIP, GX_TRIANGLEFAN, GX_TRIANGLES, GX_QUADS,
                                 GX_LINES,         GX_LINESTRIP,   GX_POINTS};
    for (GXPrimitive kind : kinds) {
        SCOPED_TRACE((int)kind);
        auto scene = [kind](bool bApart) {
            gxtest::Reset();
            GXSetCullMode(GX_CULL_BACK);
            for (u32 i = 0; i < 600; i++) {
                if (bApart) {
                    // Sets the value already in force: the picture cannot change through it, but
                    // the call separates the primitive from the one before.
                    GXSetCullMode(GX_CULL_BACK);
                }
                // Overlapping small shapes of 3 to 9 vertices in any winding.
                u16 n = (u16)(3 + i % 7);
                f32 cx = (f32)(20 + (i * 97) % 600), cy = (f32)(20 + (i * 61) % 480);
                GXBegin(kind, GX_VTXFMT1, n);
                for (u32 k = 0; k < n; k++) {
                    // A repeatable scramble of i and k; the unsigned arithmetic wraps by
                    // definition, so both scenes get the same shapes.
                    u32 h = (i * 7919u + k * 104729u) ^ (k * 2654435761u);
                    // Offsets of -20 to 20 around centres at least 20 pixels from the left and top
                    // keep the shapes on the screen, and neighbours overlap enough for the order
                    // to show.
                    GXPosition3f32(cx + (f32)(h % 41) - 20.0f, cy + (f32)((h >> 8) % 41) - 20.0f, 0.5f);
                    GXColor4u8((u8)i, (u8)(k * 40), (u8)(i * 3), 255);
                }
                GXEnd();
            }
            GXDrawDone();
            return std::vector<u8>(plat::GX_Efb().rgba, plat::GX_Efb().rgba + sizeof(plat::GX_Efb().rgba));
        };
        std::vector<u8> together = scene(false), apart = scene(true);
        // A picture with nothing drawn, so that two equal but empty results do not count as
        // success.
        gxtest::Reset();
        GXDrawDone();
        std::vector<u8> empty(plat::GX_Efb().rgba, plat::GX_Efb().rgba + sizeof(plat::GX_Efb().rgba));
        EXPECT_TRUE(together != empty) << "something is drawn";
        EXPECT_TRUE(together == apart);
    }
}
