// The pixel stage's shortcuts against its general forms: the same picture
// whichever way a pixel is shaded.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gx/GxTestUtil.h"

namespace {

std::vector<u8> Colour() { return {plat::GX_Efb().rgba, plat::GX_Efb().rgba + sizeof(plat::GX_Efb().rgba)}; }
std::vector<u32> Depth() { return {plat::GX_Efb().z, plat::GX_Efb().z + sizeof(plat::GX_Efb().z) / 4}; }

// 64 x 64 texels of every byte value in some channel, alpha too.
std::vector<u8> Texels() {
    std::vector<u8> rgba(64 * 64 * 4);
    for (int i = 0; i < 64 * 64; i++) {
        u32 h = (u32)i * 2654435761u;
        rgba[i * 4 + 0] = (u8)i;
        rgba[i * 4 + 1] = (u8)(h >> 8);
        rgba[i * 4 + 2] = (u8)(255 - i);
        rgba[i * 4 + 3] = (u8)(h >> 20);
    }
    return gxtest::TileRGBA8(rgba, 64, 64);
}

// Small triangles over each other, some of them over many tiles, with
// colours and alphas of every kind (0 and 255 among them).
void Triangles(int count, bool bTex, bool bStateEach) {
    for (int i = 0; i < count; i++) {
        if (bStateEach) {
            // The same blend again is a new state.
            GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
        }
        u32 h = (u32)i * 2246822519u;
        f32 cx = (f32)(h % 600) + 20, cy = (f32)((h >> 10) % 480) + 20;
        f32 size = i % 17 == 0 ? 90.0f : 14.0f;
        std::vector<gxtest::V> v;
        for (int k = 0; k < 3; k++) {
            u32 g = h ^ ((u32)(k + 1) * 3266489917u);
            u8 c[4] = {(u8)g, (u8)(g >> 8), (u8)(g >> 16), (u8)(g >> 24)};
            if ((i + k) % 5 == 0) {
                c[k] = 255, c[3] = (u8)(i % 2 ? 255 : 0);
            }
            v.push_back({cx + size * (f32)((g >> 3) % 100) / 100.0f - size / 2,
                         cy + size * (f32)((g >> 13) % 100) / 100.0f - size / 2, (f32)((g >> 7) % 1000) / 1000.0f,
                         c[0], c[1], c[2], c[3], (f32)((g >> 5) % 300) / 100.0f, (f32)((g >> 17) % 300) / 100.0f});
        }
        gxtest::Draw(GX_TRIANGLES, v, bTex);
    }
}

class GxShading : public ::testing::Test {
protected:
    void SetUp() override {
        gxtest::Reset(GX_PF_RGB8_Z24);
        // A grey picture at the far depth.
        GXSetCopyClear(GXColor{40, 80, 120, 200}, 0xFFFFFF);
        GXSetTexCopySrc(0, 0, 640, 528);
        GXSetTexCopyDst(320, 264, GX_TF_RGBA8, GX_TRUE);
        GXCopyTex(nullptr, GX_TRUE);
        GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
    }
    void Texture(GXTexWrapMode wrap) {
        GXInitTexObj(&mTex, mTexels.data(), 64, 64, GX_TF_RGBA8, wrap, wrap, GX_FALSE);
        GXLoadTexObj(&mTex, GX_TEXMAP0);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    }
    std::vector<u8> mTexels = Texels();
    GXTexObj mTex;
};

} // namespace

// Triangles of one state share their tiles' pixel batches; where one
// covers a pixel that another of the batch covers, blending and the depth
// test must still see them one after the other, as triangles drawn under
// states of their own (each its own batch) do.
TEST_F(GxShading, TrianglesOfOneStateOverTheSamePixelsDrawInOrder) {
    for (bool bTex : {false, true}) {
        SCOPED_TRACE(bTex);
        std::vector<u8> colour[2];
        std::vector<u32> depth[2];
        for (int apart = 0; apart < 2; apart++) {
            SetUp();
            if (bTex) {
                Texture(GX_REPEAT);
            }
            Triangles(3000, bTex, apart == 1);
            GXDrawDone();
            colour[apart] = Colour();
            depth[apart] = Depth();
        }
        EXPECT_TRUE(colour[0] == colour[1]);
        EXPECT_TRUE(depth[0] == depth[1]);
    }
}

// One modulating stage is shaded in packed pixels (taken apart again for
// the alpha test and fog); followed by a stage that passes its result on,
// the same programme goes through the general TEV. Bilinear filtering of a
// repeating power-of-two texture takes four pixels at a time; clamped,
// coordinates that stay inside it (so that no texel wraps) read the same
// texels one pixel at a time.
TEST_F(GxShading, ShortcutsMatchTheGeneralPaths) {
    bool bFogged = false;
    auto draw = [this, &bFogged](GXTexWrapMode wrap, bool bPassStage) {
        SetUp();
        Texture(wrap);
        if (bFogged) {
            GXSetFog(GX_FOG_PERSP_LIN, 0.2f, 0.9f, 0.1f, 1.0f, GXColor{200, 90, 30, 255});
            GXSetAlphaCompare(GX_GREATER, 60, GX_AOP_AND, GX_ALWAYS, 0);
        }
        if (bPassStage) {
            GXSetNumTevStages(2);
            GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
            GXSetTevOp(GX_TEVSTAGE1, GX_PASSCLR);
        }
        // A mesh of quads inside the texture's texels 1 ... 62.
        for (int j = 0; j < 40; j++) {
            for (int i = 0; i < 40; i++) {
                u32 h = (u32)(j * 40 + i) * 2654435761u;
                auto c = [h](int k) { return (u8)(k % 3 == 0 ? 255 : h >> (8 * k)); };
                f32 s0 = (1.5f + (f32)i * 1.5f) / 64.0f, t0 = (1.5f + (f32)j * 1.5f) / 64.0f, d = 1.5f / 64.0f;
                f32 x = 10.0f + (f32)i * 13.7f, y = 10.0f + (f32)j * 11.3f, z = 0.1f + 0.02f * (f32)(i + j % 5);
                gxtest::Draw(GX_QUADS,
                             {{x, y, z, c(0), c(1), c(2), c(3), s0, t0},
                              {x + 13.7f, y, z, c(1), c(2), c(3), c(0), s0 + d, t0},
                              {x + 13.7f, y + 11.3f, z, c(2), c(3), c(0), c(1), s0 + d, t0 + d},
                              {x, y + 11.3f, z, c(3), c(0), c(1), c(2), s0, t0 + d}},
                             true);
            }
        }
        GXDrawDone();
        return Colour();
    };
    std::vector<u8> plain;
    for (bool bFog : {false, true}) {
        SCOPED_TRACE(bFog);
        bFogged = bFog;
        std::vector<u8> shortcut = draw(GX_REPEAT, false);
        EXPECT_TRUE(shortcut == draw(GX_REPEAT, true)) << "modulation";
        EXPECT_TRUE(shortcut == draw(GX_CLAMP, false)) << "filtering";
        EXPECT_TRUE(shortcut == draw(GX_CLAMP, true)) << "both";
        EXPECT_TRUE(shortcut != plain) << "fog and the alpha test change the picture";
        plain = shortcut;
    }
    SetUp();
    GXDrawDone();
    EXPECT_TRUE(plain != Colour()) << "something is drawn";
}
