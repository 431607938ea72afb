// Material set-up on the pipeline: when Use rebuilds, the stages, texture
// coordinates, blending, depth and alpha tests of each material, movie
// frames to RGB, the fog colour, pixels and captures of raw-data
// materials, and the built-ins.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "engine/core/DiscFixture.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/material/Texture.h"
#include "engine/core/QEVertexModes.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"
#include "platform/os.h"
#include "engine/core/files/IniFixture.h"
#include "support/Golden.h"
#include "support/TexFiles.h"

namespace {

using gxtest::Peek;
using gxtest::SixARGB;

const char* kGlobalMad = R"(
[checker]
blend blend
[maskedraw]
masked true
[t_decal]
[t_opaque]
blend opaque
[t_alpha]
blend alpha
[t_additive]
blend additive
[t_subtractive]
blend subtractive
[t_masked]
masked true
[t_tint]
[t_omni]
blend opaque
[t_edgefade]
type edgefadeout
[t_sphere]
envmap sphere
blend opaque
[t_reflection]
envmap reflection
blend opaque
[t_screen]
envmap screen
blend opaque
[t_alphafog]
type alphaFog
blend alpha
[t_movie]
[t_spherelit]
envmap spherelit
blend opaque
[t_rotate]
blend opaque
)";

class MaterialPipeline : public DiscFixture {
protected:
    void SetUp() override {
        DiscFixture::SetUp();
        WriteArchive("Data_GC.rkv",
                     {MakeFile("global.mad.bni", CompileIniText(kGlobalMad)), MakeFile("checker.tex", FlatTexture(8, 8, 200))});
        Start();
        GXInit(nullptr, 0);
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
        GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
        gxtest::SetEngineVertexFormats();
        QE_InvalidateVDMode();
        gxtest::SetPixelSpace();
        GXSetCullMode(GX_CULL_NONE);
        // A cleared frame buffer at the far depth.
        Golden_ClearEfb(GXColor{0, 0, 0, 0});
        Texture::InitModule();
        Material::InitModule();
        QEMaterial_MixedColor = 0x80808080;
        QELight_LightMask = 0;
        memset(&gRenderState, 0, sizeof(gRenderState));
        gRenderState.dstAlphaOverride = -1;
        View::pCurrentView = nullptr;
        // Plain vertex colour for the pictures the tests draw first.
        Material::UseNone(-1);
    }
    void TearDown() override {
        Material::DeinitModule();
        Texture::DeinitModule();
        QEMaterial_MixedColor = 0x80808080;
        QELight_LightMask = 0;
        // Tests switch the alpha test off; the next suite gets start-up's.
        memset(&gRenderState, 0, sizeof(gRenderState));
        gRenderState.dstAlphaOverride = -1;
        View::pCurrentView = nullptr;
        DiscFixture::TearDown();
    }
    View view; // current where a test needs a view
    static plat::GXState& S() { return plat::GX_State(); }
    // Makes the next Use rebuild after a field was changed by hand.
    static void Rebuild(Material* m) {
        m->flags |= MATERIAL_FLAG_SETUP_PENDING;
        m->Use();
    }
    // A raw RGBA8 material of one colour per half (left, right).
    Material* RawMaterial(const char* name, int w, int h, MaterialPixel left, MaterialPixel right) {
        Material* m = Material::CreateFromRawData(name, nullptr, TEXTURE_RAW_RGBA8, w, h);
        std::vector<MaterialPixel> px((size_t)w * h);
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                px[(size_t)y * w + x] = x < w / 2 ? left : right;
            }
        }
        m->SetAllPixels(px.data());
        return m;
    }
    // The default view with fog planes, current; matrix slot 1 holds the
    // identity as after start-up (the clears draw through it).
    void UseFoggedView(f32 start, f32 end) {
        Mtx id = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
        GXLoadPosMtxImm(id, GX_PNMTX1);
        view.Init();
        view.SetFogPlanes(start, end);
        view.Use();
    }
    // A quad in pixel space with position, colour and texture coordinates.
    static void TexturedRect(f32 x0, f32 y0, f32 x1, f32 y1, GXColor c) {
        GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
        gxtest::Rect(x0, y0, x1, y1, 0.5f, c, true);
    }
};

} // namespace

TEST_F(MaterialPipeline, UseRebuildsOnlyWhenMaterialTintStateOrLightsChange) {
    Material* m = Material::Create("checker");
    ASSERT_NE(m->pTexture, nullptr);
    m->Use();
    EXPECT_EQ(Material::pCurrent, m);
    EXPECT_EQ(S().numTevStages, 1);
    EXPECT_EQ(S().numTexGens, 1);
    EXPECT_EQ(S().kColor[0].r, 0x80);

    // A marker that only a rebuild overwrites.
    GXSetNumTevStages(9);
    m->Use();
    EXPECT_EQ(S().numTevStages, 9);

    // Neutral to tinted: the tint stage comes first.
    QEMaterial_MixedColor = 0x40608020;
    m->Use();
    EXPECT_EQ(S().numTevStages, 2);
    EXPECT_EQ(S().kColor[0].r, 0x40);
    EXPECT_EQ(S().tev[0].kcsel, GX_TEV_KCSEL_K0);
    EXPECT_EQ(S().tev[0].colorOp.scale, GX_CS_SCALE_2);

    // One tint to another: constant colour 0 only.
    GXSetNumTevStages(9);
    QEMaterial_MixedColor = 0x10203040;
    m->Use();
    EXPECT_EQ(S().numTevStages, 9);
    EXPECT_EQ(S().kColor[0].r, 0x10);
    EXPECT_EQ(S().kColor[0].a, 0x40);

    // Omni lights on: one more stage on colour channel 1.
    QELight_LightMask = 0x8;
    m->Use();
    EXPECT_EQ(S().numTevStages, 3);
    EXPECT_EQ(S().tev[1].color, GX_COLOR1A1);
    EXPECT_EQ(S().numChans, 2);
    // Not for additive materials.
    m->blend = MATERIAL_BLEND_ADDITIVE;
    Rebuild(m);
    EXPECT_EQ(S().numTevStages, 2);

    // A texture alias marks the material pending.
    GXSetNumTevStages(9);
    Material* other = Material::CreateFromRawData("other", nullptr, TEXTURE_RAW_RGBA8, 8, 8);
    m->SetTextureAlias(other->pTexture);
    m->Use();
    EXPECT_EQ(S().numTevStages, 2);
    EXPECT_EQ(S().texMap[0].obj.data, other->pTexture->data);

    // Switched off by the water passes.
    QEMaterial_DisableMaterialUse = 1;
    other->Use();
    QEMaterial_DisableMaterialUse = 0;
    EXPECT_EQ(Material::pCurrent, m);
}

TEST_F(MaterialPipeline, MaterialWithoutTextureDrawsAsUseNone) {
    QEMaterial_MixedColor = 0x20202020;
    Material* m = Material::Create("nosuchtexture");
    ASSERT_EQ(m->pTexture, nullptr);
    m->Use();
    EXPECT_EQ(Material::pCurrent, nullptr);
    EXPECT_EQ(S().numTexGens, 0);
    EXPECT_EQ(S().numTevStages, 1);
    EXPECT_EQ(S().tev[0].map, GX_TEXMAP_NULL);
    EXPECT_EQ(QEMaterial_MixedColor, 0x80808080u);
    EXPECT_EQ(S().kColor[0].r, 0x80);
    EXPECT_EQ(S().dstAlpha, 63);
    EXPECT_TRUE(S().dstAlphaEnable);

    // Swaps left by a set-up of many stages go back to the default on all 16.
    GXSetTevSwapMode(GX_TEVSTAGE15, GX_TEV_SWAP2, GX_TEV_SWAP3);
    Material::UseNone(-1);
    EXPECT_EQ(S().tev[15].rasSwap, GX_TEV_SWAP0);
    EXPECT_EQ(S().tev[15].texSwap, GX_TEV_SWAP0);
}

TEST_F(MaterialPipeline, AlphaTestReferences) {
    Material* m = Material::Create("checker");
    View& ortho = view;
    ortho.Init();
    struct Case {
        const char* what;
        f32 aref;
        u32 mixed;
        bool bMasked, bOrtho, bTestOff;
        GXCompare comp;
        u8 ref;
    };
    const Case cases[] = {
        {"reference times the mixed alpha", 0.25f, 0x80808040, false, false, false, GX_GREATER, 31},
        {"a reference above 1 is capped", 2.0f, 0x808080FF, false, false, false, GX_GREATER, 255},
        {"a negative reference passes everything drawn", -1.0f, 0x80808080, false, false, false, GX_GREATER, 0},
        {"masked in perspective: the stages cut out", 0.5f, 0x80808080, true, false, false, GX_GREATER, 0},
        {"masked in ortho: as unmasked", 0.5f, 0x80808080, true, true, false, GX_GREATER, 127},
        {"alpha test off", 0.5f, 0x80808080, false, false, true, GX_ALWAYS, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m->alphaRef = c.aref;
        m->flags = c.bMasked ? (m->flags | MATERIAL_FLAG_MASKED) : (m->flags & ~MATERIAL_FLAG_MASKED);
        QEMaterial_MixedColor = c.mixed;
        View::pCurrentView = &ortho;
        ortho.bOrtho = c.bOrtho;
        gRenderState.bAlphaTestOff = c.bTestOff;
        Rebuild(m);
        EXPECT_EQ(S().alphaComp[0], c.comp);
        EXPECT_EQ(S().alphaRef[0], c.ref);
        bool bCut = c.bMasked && !c.bOrtho;
        EXPECT_EQ(S().tev[S().numTevStages - 1].alphaOp.op, bCut ? GX_TEV_COMP_A8_GT : GX_TEV_ADD);
        if (bCut) {
            EXPECT_EQ(S().kColor[1].a, 127);
        }
    }
}

TEST_F(MaterialPipeline, MaskedMaterialPassesTexelsAboveTheReference) {
    Material* m = RawMaterial("maskedraw", 8, 8, MaterialPixel{255, 0, 0, 127}, MaterialPixel{255, 0, 0, 128});
    ASSERT_TRUE(m->flags & MATERIAL_FLAG_MASKED);
    gxtest::Rect(0, 0, 100, 100, 0.9f, GXColor{0, 0, 255, 255});
    m->flags |= MATERIAL_FLAG_NOFILTER;
    m->Use();
    TexturedRect(10, 10, 90, 90, GXColor{255, 255, 255, 255});
    EXPECT_EQ(Peek(20, 50) & 0xFFFFFF, 0x0000FFu); // alpha 127: cut out
    EXPECT_EQ(Peek(80, 50), SixARGB(63, 255, 0, 0)); // alpha 128: drawn
}

TEST_F(MaterialPipeline, BlendDepthAndDestinationAlphaFollowTheMaterial) {
    Material* m = Material::Create("checker");
    view.Init();
    View::pCurrentView = &view;
    struct Case {
        const char* what;
        int blend;
        u32 flags;
        bool bViewNoWrite;
        s32 dstAlpha;
        GXBlendMode mode;
        GXBlendFactor src, dst;
        bool bTest, bWrite, bEarly;
        u8 written;
    };
    const Case cases[] = {
        {"opaque", MATERIAL_BLEND_OPAQUE, 0, false, -1, GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, true, true, true,
         63},
        {"opaque masked tests late", MATERIAL_BLEND_OPAQUE, MATERIAL_FLAG_MASKED, false, -1, GX_BM_BLEND,
         GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, true, true, false, 63},
        {"blend", MATERIAL_BLEND_BLEND, 0, false, 200, GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, true, true,
         false, 200},
        {"additive", MATERIAL_BLEND_ADDITIVE, MATERIAL_FLAG_NO_ZWRITE, false, -1, GX_BM_BLEND, GX_BL_SRCALPHA,
         GX_BL_ONE, true, false, false, 63},
        {"subtractive", MATERIAL_BLEND_SUBTRACTIVE, MATERIAL_FLAG_NO_ZTEST, false, 300, GX_BM_SUBTRACT, GX_BL_ONE,
         GX_BL_ONE, false, true, false, 63},
        {"the view's no-depth-write", MATERIAL_BLEND_OPAQUE, 0, true, 0, GX_BM_BLEND, GX_BL_SRCALPHA,
         GX_BL_INVSRCALPHA, true, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m->blend = c.blend;
        m->flags = c.flags;
        view.bNoDepthWrite = c.bViewNoWrite;
        gRenderState.dstAlphaOverride = c.dstAlpha;
        Rebuild(m);
        EXPECT_EQ(S().blendType, c.mode);
        EXPECT_EQ(S().blendSrc, c.src);
        EXPECT_EQ(S().blendDst, c.dst);
        EXPECT_EQ(S().zCompare, c.bTest);
        EXPECT_EQ(S().zFunc, GX_LEQUAL);
        EXPECT_EQ(S().zUpdate, c.bWrite);
        EXPECT_EQ(S().zCompLoc, c.bEarly);
        EXPECT_TRUE(S().dstAlphaEnable);
        EXPECT_EQ(S().dstAlpha, c.written);
    }
}

TEST_F(MaterialPipeline, TextureCoordinatesByRenderType) {
    Material* m = Material::Create("checker");
    view.Init();
    view.SetFogPlanes(10, 50);
    View::pCurrentView = &view;
    struct Case {
        const char* what;
        int type;
        bool bUvMoved;
        GXTexGenType func;
        GXTexGenSrc src;
        u32 mtx, post;
        bool bNormalise;
        u8 texGens, stages;
    };
    const Case cases[] = {
        {"decal", MATERIAL_TYPE_DECAL, false, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_PTIDENTITY, false, 1, 1},
        {"decal with a UV offset", MATERIAL_TYPE_DECAL, true, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0, GX_PTIDENTITY,
         false, 1, 1},
        {"prelit", MATERIAL_TYPE_PRELIT, false, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_PTIDENTITY, false, 1, 1},
        {"edge fade", MATERIAL_TYPE_EDGEFADE, false, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_PTIDENTITY, false, 2, 2},
        {"sphere map", MATERIAL_TYPE_ENVMAP_SPHERE, false, GX_TG_MTX3x4, GX_TG_NRM, GX_PNMTX2, GX_PTTEXMTX0, true, 1,
         1},
        {"lit sphere map", MATERIAL_TYPE_ENVMAP_SPHERELIT, false, GX_TG_MTX3x4, GX_TG_NRM, GX_PNMTX2, GX_PTTEXMTX0,
         true, 1, 1},
        {"reflection map", MATERIAL_TYPE_ENVMAP_REFLECTION, false, GX_TG_MTX3x4, GX_TG_POS, GX_PNMTX2, GX_PTTEXMTX0,
         true, 1, 1},
        {"screen map", MATERIAL_TYPE_ENVMAP_SCREEN, false, GX_TG_MTX3x4, GX_TG_POS, GX_PNMTX0, GX_PTTEXMTX0, false, 1,
         1},
        {"alpha fog", MATERIAL_TYPE_ALPHAFOG, false, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_PTIDENTITY, false, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m->type = c.type;
        m->uvMatrix.SetIdentity();
        if (c.bUvMoved) {
            m->ScrollUVOffset(0.25f, 0.5f);
        }
        Rebuild(m);
        const plat::GXTexGenState& g = S().texGen[0];
        EXPECT_EQ(g.func, c.func);
        EXPECT_EQ(g.src, c.src);
        EXPECT_EQ(g.mtx, c.mtx);
        EXPECT_EQ(g.postMtx, c.post);
        EXPECT_EQ(g.normalize, c.bNormalise);
        EXPECT_EQ(S().numTexGens, c.texGens);
        EXPECT_EQ(S().numTevStages, c.stages);
        EXPECT_EQ(S().texMap[0].obj.data, m->pTexture->texObj.data);
    }
    // The UV offset reaches texture matrix 0.
    m->type = MATERIAL_TYPE_DECAL;
    m->uvMatrix.SetIdentity();
    m->ScrollUVOffset(0.5f, 0.75f);
    Rebuild(m);
    EXPECT_FLOAT_EQ(S().posMtx[GX_TEXMTX0][3], 0.5f);
    EXPECT_FLOAT_EQ(S().posMtx[GX_TEXMTX0 + 1][3], 0.75f);

    // A sphere map goes through the sphere matrix, then the UV matrix.
    m->type = MATERIAL_TYPE_ENVMAP_SPHERE;
    m->uvMatrix.SetRotationRoll(0.5f);
    m->ScrollUVOffset(0.25f, 0.5f);
    Rebuild(m);
    const f32(*sp)[4] = &S().ptMtx[GX_PTTEXMTX0 - 64];
    const f32* uv = m->uvMatrix.m;
    const f32 normals[2][3] = {{0.6f, 0.8f, 0.0f}, {-0.8f, 0.0f, 0.6f}};
    for (const f32* n : normals) {
        f32 u = 0.5f * n[0] + 0.5f, v = -0.5f * n[1] + 0.5f;
        f32 s = sp[0][0] * n[0] + sp[0][1] * n[1] + sp[0][2] * n[2] + sp[0][3];
        f32 t = sp[1][0] * n[0] + sp[1][1] * n[1] + sp[1][2] * n[2] + sp[1][3];
        EXPECT_NEAR(s, u * uv[0] + v * uv[4] + uv[12], 1e-5f);
        EXPECT_NEAR(t, u * uv[1] + v * uv[5] + uv[13], 1e-5f);
    }

    // Alpha fog: t runs from 0 at the fog start to 1 at its end.
    m->type = MATERIAL_TYPE_ALPHAFOG;
    Rebuild(m);
    const plat::GXTexGenState& fog = S().texGen[1];
    EXPECT_EQ(fog.src, GX_TG_POS);
    EXPECT_EQ(fog.mtx, (u32)GX_PNMTX0);
    ASSERT_EQ(fog.postMtx, (u32)GX_PTTEXMTX2);
    const f32(*p)[4] = &S().ptMtx[GX_PTTEXMTX2 - 64];
    for (f32 depth : {10.0f, 30.0f, 50.0f}) {
        f32 t = (p[1][2] * -depth + p[1][3]) / (p[2][2] * -depth + p[2][3]);
        EXPECT_NEAR(t, (depth - 10.0f) / 40.0f, 1e-6f);
    }
    EXPECT_EQ(S().texMap[1].obj.data, Material::pAlphaFogMaterial->pTexture->data);
    EXPECT_EQ(S().tev[1].texSwap, GX_TEV_SWAP3);
    EXPECT_EQ(S().swapTable[GX_TEV_SWAP3][3], GX_CH_GREEN);
}

TEST_F(MaterialPipeline, MovieFramesConvertToFullRangeRgb) {
    Material* movie = Material::CreateMpegTarget("movie", nullptr, 8, 8);
    ASSERT_TRUE(movie->pTexture->bMovieTarget);
    EXPECT_EQ(movie->type, MATERIAL_TYPE_PRELIT);
    EXPECT_EQ(movie->blend, MATERIAL_BLEND_OPAQUE);

    // Before its first frame: opaque black.
    gxtest::Rect(0, 0, 40, 40, 0.9f, GXColor{0, 200, 0, 255});
    movie->Use();
    TexturedRect(0, 0, 40, 40, GXColor{255, 255, 255, 255});
    EXPECT_EQ(Peek(20, 20), SixARGB(63, 0, 0, 0));

    // I8 tiles are 8 x 4: the 4 x 4 chroma planes take one.
    alignas(32) static u8 y[64], u[32], v[32];
    Texture* t = movie->pTexture;
    t->planes[0] = y, t->planes[1] = u, t->planes[2] = v;
    struct Yuv {
        u8 y, u, v;
    };
    const Yuv samples[] = {{128, 128, 128}, {76, 85, 255}, {150, 44, 21}, {29, 255, 107}, {235, 128, 128}};
    for (const Yuv& s : samples) {
        SCOPED_TRACE(testing::Message() << "Y " << (int)s.y << " U " << (int)s.u << " V " << (int)s.v);
        memset(y, s.y, sizeof(y));
        memset(u, s.u, sizeof(u));
        memset(v, s.v, sizeof(v));
        DCFlushRange(y, sizeof(y));
        DCFlushRange(u, sizeof(u));
        DCFlushRange(v, sizeof(v));
        movie->Use(); // the movie material stays pending: every Use rebuilds
        EXPECT_EQ(S().numTevStages, 4);
        EXPECT_EQ(S().blendType, GX_BM_NONE);
        TexturedRect(0, 0, 40, 40, GXColor{255, 255, 255, 255});
        auto expect = [](f32 c) { return c < 0 ? 0 : (c > 255 ? 255 : c); };
        f32 r = expect(s.y + 1.402f * (s.v - 128)), g = expect(s.y - 0.344f * (s.u - 128) - 0.714f * (s.v - 128)),
            b = expect(s.y + 1.772f * (s.u - 128));
        u32 c = Peek(20, 20);
        // Within the frame buffer's 6-bit steps and the 8-bit constants.
        EXPECT_NEAR((f32)((c >> 16) & 0xFF), r, 6.0f);
        EXPECT_NEAR((f32)((c >> 8) & 0xFF), g, 6.0f);
        EXPECT_NEAR((f32)(c & 0xFF), b, 6.0f);
    }

    // The next material gets its tint back in constant colour 0, though the
    // mixed colour did not change.
    Material* plain = Material::Create("checker");
    plain->Use();
    EXPECT_EQ(S().kColor[0].r, 0x80);
    EXPECT_EQ(S().kColor[0].b, 0x80);
}

TEST_F(MaterialPipeline, FogColourIsReversedWithAlphaScaled) {
    EXPECT_EQ(Material::currentFogColour, 0x80808000u);
    EXPECT_EQ(Material::SetFogColour(0x80FFFFFF), 0x80808000u);
    EXPECT_EQ(Material::currentFogColour, 0xFFFFFFFFu);
    Material::SetFogColour(0x40332211);
    EXPECT_EQ(Material::currentFogColour, 0x1122337Fu); // 64 x 255 / 128
    Material::SetFogColour(0xC0000000);
    EXPECT_EQ(Material::currentFogColour & 0xFF, 255u); // capped
}

TEST_F(MaterialPipeline, SetAllPixelsWritesTheTiledLayout) {
    Material* m = Material::CreateFromRawData("pixels", nullptr, TEXTURE_RAW_RGBA8, 8, 12);
    std::vector<MaterialPixel> px(8 * 12);
    for (int i = 0; i < 8 * 12; i++) {
        px[i] = MaterialPixel{(u8)i, (u8)(i * 3), (u8)(255 - i), (u8)(i * 7)};
    }
    m->SetAllPixels(px.data());
    std::vector<u8> rgba(8 * 12 * 4);
    ASSERT_TRUE(plat::GX_DecodeTexels(m->pTexture->data, 8, 12, GX_TF_RGBA8, rgba.data()));
    EXPECT_EQ(0, memcmp(rgba.data(), px.data(), rgba.size()));

    // Not whole tiles, or not raw RGBA8: refused, the memory untouched.
    for (Material* bad : {Material::CreateFromRawData("odd", nullptr, TEXTURE_RAW_RGBA8, 6, 8),
                          Material::CreateFromRawData("i8", nullptr, TEXTURE_RAW_I8, 8, 8)}) {
        memset(bad->pTexture->data, 0x5A, 48);
        bad->SetAllPixels(px.data());
        EXPECT_EQ(((u8*)bad->pTexture->data)[0], 0x5A);
    }
}

TEST_F(MaterialPipeline, CaptureHalvesTheFrameIntoNarrowTextures) {
    // Left of x 64 red, right green; below line 224 blue.
    gxtest::Rect(0, 0, 64, 448, 0.5f, GXColor{255, 0, 0, 255});
    gxtest::Rect(64, 0, 512, 448, 0.5f, GXColor{0, 255, 0, 255});
    gxtest::Rect(0, 224, 512, 448, 0.5f, GXColor{0, 0, 255, 255});
    const int kSize = 64 * 64 * 4;
    alignas(32) static u8 buffer[kSize + 256];
    memset(buffer, 0xEE, sizeof(buffer));
    Material* m = Material::CreateFromRawData("shot", buffer, TEXTURE_RAW_RGBA8, 64, 64);
    m->CaptureDrawBuffer(0, 0, 0, 0);
    for (int i = kSize; i < kSize + 256; i++) {
        ASSERT_EQ(buffer[i], 0xEE) << "written past the texture at " << i;
    }
    std::vector<u8> rgba(kSize);
    ASSERT_TRUE(plat::GX_DecodeTexels(buffer, 64, 64, GX_TF_RGBA8, rgba.data()));
    auto texel = [&](int x, int y) {
        const u8* p = &rgba[(y * 64 + x) * 4];
        return (u32)p[0] << 16 | (u32)p[1] << 8 | p[2];
    };
    // The strips are 128 pixels wide here: x 64 of the frame is texel 32.
    EXPECT_EQ(texel(31, 0), 0xFF0000u);
    EXPECT_EQ(texel(32, 0), 0x00FF00u);
    EXPECT_EQ(texel(63, 27), 0x00FF00u); // strip 6 starts at line 168
    EXPECT_EQ(texel(63, 32), 0x0000FFu); // strip 8 starts at line 224
    EXPECT_EQ(texel(0, 63), 0x0000FFu);

    // 64 strips over 448 lines start at 7 x i, made even: strip 1 starts at
    // line 6, so its first row mixes line 6 (red) with line 7 (green).
    gxtest::Rect(0, 0, 512, 7, 0.5f, GXColor{255, 0, 0, 255});
    gxtest::Rect(0, 7, 512, 448, 0.5f, GXColor{0, 255, 0, 255});
    Material* tall = Material::CreateFromRawData("tall", nullptr, TEXTURE_RAW_RGBA8, 8, 256);
    tall->CaptureDrawBuffer(0, 0, 0, 0);
    std::vector<u8> tallRgba(8 * 256 * 4);
    ASSERT_TRUE(plat::GX_DecodeTexels(tall->pTexture->data, 8, 256, GX_TF_RGBA8, tallRgba.data()));
    EXPECT_NEAR(tallRgba[4 * 8 * 4], 128, 4);     // red of texel (0, 4)
    EXPECT_NEAR(tallRgba[4 * 8 * 4 + 1], 128, 4); // green

    // A file texture is not raw memory: refused.
    Material* file = Material::Create("checker");
    std::vector<u8> before((u8*)file->pTexture->data, (u8*)file->pTexture->data + 64);
    file->CaptureDrawBuffer(0, 0, 0, 0);
    EXPECT_EQ(0, memcmp(before.data(), file->pTexture->data, 64));
}

TEST_F(MaterialPipeline, BuiltIns) {
    Material* capture = Material::Create("capture");
    ASSERT_NE(capture->pTexture, nullptr);
    EXPECT_EQ(capture->pTexture->width, 256);
    EXPECT_EQ(capture->refCount, 2); // the built-in, shared
    ASSERT_NE(Material::pAlphaFogMaterial, nullptr);
    Texture* fog = Material::pAlphaFogMaterial->pTexture;
    ASSERT_NE(fog, nullptr);
    EXPECT_EQ(fog->texObj.wrapS, GX_CLAMP);
    std::vector<u8> ramp(8 * 32 * 4);
    ASSERT_TRUE(plat::GX_DecodeTexels(fog->data, 8, 32, GX_TF_RGBA8, ramp.data()));
    for (int y : {0, 10, 16, 31}) {
        u8 want = (u8)(255 - 255 * y / 31);
        EXPECT_EQ(ramp[(y * 8 + 5) * 4 + 1], want) << "row " << y;
        EXPECT_EQ(ramp[(y * 8 + 5) * 4 + 3], want) << "row " << y;
    }
    // The edge fade: bright and grey in the middle, black at the rim and in
    // the corners.
    std::vector<u8> fade(32 * 32 * 4);
    ASSERT_TRUE(plat::GX_DecodeTexels(Material_edgeFadeTexObj.data, 32, 32, GX_TF_RGB5A3, fade.data()));
    auto at = [&](int x, int y) { return &fade[(y * 32 + x) * 4]; };
    EXPECT_GE(at(15, 16)[1], 230);
    EXPECT_EQ(at(15, 16)[0], at(15, 16)[2]);
    EXPECT_EQ(at(0, 0)[1], 0);
    EXPECT_EQ(at(0, 15)[1], 0);
    EXPECT_EQ(at(15, 16)[3], 255);
    EXPECT_GT(at(23, 16)[1], at(27, 16)[1]);
    EXPECT_GT(at(19, 16)[1], at(23, 16)[1]);
}

namespace {

// The test mesh: a sphere of radius r with normals and texture
// coordinates (twice around, once down), in vertex mode 5.
void DrawTestMesh(f32 r) {
    const int segments = 24, rings = 14;
    QE_SetVDMode(QE_VDMODE_POS_NRM_CLR_TEX);
    for (int i = 0; i < rings; i++) {
        GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT1, (u16)(2 * segments + 2));
        for (int j = 0; j <= segments; j++) {
            for (int k = 0; k < 2; k++) {
                f32 t = 3.14159265f * (f32)(i + k) / rings, l = 6.2831853f * (f32)j / segments;
                f32 n[3] = {sinf(t) * sinf(l), cosf(t), -sinf(t) * cosf(l)};
                GXPosition3f32(r * n[0], r * n[1], r * n[2]);
                GXNormal3f32(n[0], n[1], n[2]);
                GXColor4u8(255, 255, 255, 255);
                GXTexCoord2f32(2.0f * (f32)j / segments, 2.0f * (f32)(i + k) / rings);
            }
        }
        GXEnd();
    }
}

// An I8 plane in its 8 x 4 tiles.
void TileI8(u8* out, int w, int h, const std::function<u8(int, int)>& f) {
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            out[((y / 4) * (w / 8) + x / 8) * 32 + (y & 3) * 8 + (x & 7)] = f(x, y);
        }
    }
    DCFlushRange(out, (u32)(w * h));
}

// A white quad over a third of a default view's screen (0 left, 1 middle,
// 2 right) at depth z, with normal (nx, 0, nz), in vertex mode 5.
void ScreenThird(int i, f32 z, f32 nx, f32 nz) {
    f32 x0 = (-1.0f + i * 2.0f / 3.0f) * z, x1 = x0 + z * 2.0f / 3.0f;
    QE_SetVDMode(QE_VDMODE_POS_NRM_CLR_TEX);
    GXBegin(GX_QUADS, GX_VTXFMT1, 4);
    const f32 corners[4][2] = {{x0, z}, {x1, z}, {x1, -z}, {x0, -z}};
    for (const f32* c : corners) {
        GXPosition3f32(c[0], c[1] * 0.5f, z);
        GXNormal3f32(nx, 0, nz);
        GXColor4u8(255, 255, 255, 255);
        GXTexCoord2f32(0.5f, 0.5f);
    }
    GXEnd();
}

} // namespace

TEST_F(MaterialPipeline, MaterialTypesPicture) {
    Mtx id = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(id, GX_PNMTX1);
    view.Init();
    view.SetCameraLookAt(QEVector(0, 0, -10), QEVector(0, 0, 0));
    view.SetFogPlanes(8.6f, 9.8f);
    view.Use();
    view.ClearBuffer(40, 44, 60, 0);
    GXSetCullMode(GX_CULL_NONE);
    // Stripes behind the meshes show what each blend does to the scene.
    for (int i = 0; i < 12; i++) {
        f32 x0 = -12.0f + 2.0f * i, v = (i & 1) ? 0.85f : 0.35f;
        Matrix local;
        local.SetIdentity();
        view.SetLocalToWorldMatrix(&local);
        QEPrimitive(QEPRIM_TRIANGLESTRIP | QEPRIM_UNLIT | QEPRIM_NO_MATERIAL, 0);
        QEBegin(4);
        QESetColor(v, v * 0.9f, v * 0.7f, 1);
        QESetPosition(x0, 9, 4);
        QESetPosition(x0 + 1, 9, 4);
        QESetPosition(x0, -9, 4);
        QESetPosition(x0 + 1, -9, 4);
        QEEnd();
        QEEndPrimitive();
    }

    // Textures: a checker with a translucent half, holes for the mask.
    auto checker = [](int x, int y) {
        bool bOn = ((x / 8) + (y / 8)) & 1;
        return MaterialPixel{(u8)(bOn ? 250 : 40), (u8)(bOn ? 190 : 120), (u8)(bOn ? 60 : 220), (u8)(bOn ? 255 : 110)};
    };
    auto holes = [](int x, int y) {
        int dx = (x & 15) - 8, dy = (y & 15) - 8;
        return MaterialPixel{230, 230, 240, (u8)(dx * dx + dy * dy < 20 ? 0 : 255)};
    };
    auto fine = [](int x, int y) {
        bool bOn = ((x / 2) + (y / 2)) & 1;
        return MaterialPixel{(u8)(bOn ? 250 : 30), (u8)(bOn ? 250 : 90), (u8)(bOn ? 250 : 160), 255};
    };
    auto rings = [](int x, int y) {
        int d = (x - 16) * (x - 16) + (y - 16) * (y - 16);
        u8 v = (u8)(((d / 24) & 1) ? 230 : 50);
        return MaterialPixel{v, (u8)(255 - v / 2), (u8)(v / 2 + 60), 255};
    };
    struct Cell {
        const char* name;
        std::function<MaterialPixel(int, int)> tex;
        u32 mixed;
        bool bOmni;
    };
    const Cell cells[] = {
        {"t_decal", checker, 0x80808080, false},    {"t_opaque", checker, 0x80808080, false},
        {"t_alpha", checker, 0x80808080, false},    {"t_additive", checker, 0x80808080, false},
        {"t_subtractive", checker, 0x80808080, false}, {"t_masked", holes, 0x80808080, false},
        {"t_tint", checker, 0xFF503080, false},     {"t_omni", checker, 0x80808080, true},
        {"t_edgefade", checker, 0x80808080, false}, {"t_sphere", rings, 0x80808080, false},
        {"t_reflection", rings, 0x80808080, false}, {"t_screen", fine, 0x80808080, false},
        {"t_alphafog", checker, 0x80808080, false}, {"t_movie", nullptr, 0x80808080, false},
        {"t_spherelit", rings, 0x80808080, false},  {"t_rotate", checker, 0x80808080, false},
    };
    // The omni light: orange, near the omni cell, in hardware light 3 on
    // colour channel 1.
    const QEVector3 omniCell = QEVector(4.5f, 1.8f, 0);
    QEVector3 lp = omniCell + QEVector(-1.2f, 1.5f, -1.8f);
    const f32* vm = view.viewMatrix.m;
    f32 eye[3] = {lp.x * vm[0] + lp.y * vm[4] + lp.z * vm[8] + vm[12], lp.x * vm[1] + lp.y * vm[5] + lp.z * vm[9] + vm[13],
                  -(lp.x * vm[2] + lp.y * vm[6] + lp.z * vm[10] + vm[14])};
    GXLightObj omni;
    GXInitLightPos(&omni, eye[0], eye[1], eye[2]);
    // Shining at the cell (eye space looks down -z).
    const QEVector3 at = omniCell;
    f32 to[3] = {at.x * vm[0] + at.y * vm[4] + at.z * vm[8] + vm[12] - eye[0],
                 at.x * vm[1] + at.y * vm[5] + at.z * vm[9] + vm[13] - eye[1],
                 -(at.x * vm[2] + at.y * vm[6] + at.z * vm[10] + vm[14]) - eye[2]};
    f32 len = sqrtf(to[0] * to[0] + to[1] * to[1] + to[2] * to[2]);
    GXInitLightDir(&omni, to[0] / len, to[1] / len, to[2] / len);
    GXInitLightColor(&omni, GXColor{255, 150, 40, 255});
    GXInitLightAttnA(&omni, 1, 0, 0);
    GXInitLightAttnK(&omni, 0.3f, 0, 0.12f);
    GXLoadLightObjImm(&omni, GX_LIGHT3);

    alignas(32) static u8 yPlane[32 * 32], uPlane[16 * 16], vPlane[16 * 16];
    TileI8(yPlane, 32, 32, [](int x, int y) { return (u8)(40 + x * 6); });
    TileI8(uPlane, 16, 16, [](int x, int y) { return (u8)(30 + y * 12); });
    TileI8(vPlane, 16, 16, [](int x, int y) { return (u8)(220 - x * 10); });

    std::vector<Material*> made;
    for (int i = 0; i < 16; i++) {
        const Cell& c = cells[i];
        SCOPED_TRACE(c.name);
        Material* m = nullptr;
        if (c.tex) {
            m = Material::CreateFromRawData(c.name, nullptr, TEXTURE_RAW_RGBA8, 32, 32);
            std::vector<MaterialPixel> px(32 * 32);
            for (int p = 0; p < 32 * 32; p++) {
                px[p] = c.tex(p % 32, p / 32);
            }
            m->SetAllPixels(px.data());
        } else {
            m = Material::CreateMpegTarget(c.name, nullptr, 32, 32);
            Texture* t = m->pTexture;
            t->planes[0] = yPlane, t->planes[1] = uPlane, t->planes[2] = vPlane;
        }
        if (!strcmp(c.name, "t_rotate")) {
            m->uvMatrix.SetRotationRoll(0.6f);
            m->ScrollUVOffset(0.3f, 0.1f);
        }
        made.push_back(m);
        QEMaterial_MixedColor = c.mixed;
        QELight_LightMask = c.bOmni ? GX_LIGHT3 : 0;
        m->Use();
        // Lit by the view's lights on channel 0 (only the ambient colour
        // under the omni light, which adds to it), the omni light on 1.
        GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, c.bOmni ? 0 : GX_LIGHT0 | GX_LIGHT1 | GX_LIGHT2,
                      GX_DF_CLAMP, GX_AF_NONE);
        GXSetChanCtrl(GX_ALPHA0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetChanCtrl(GX_COLOR1, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT3, GX_DF_CLAMP, GX_AF_SPOT);
        GXSetChanAmbColor(GX_COLOR1A1, GXColor{0, 0, 0, 0});
        GXSetChanMatColor(GX_COLOR1A1, GXColor{255, 255, 255, 255});
        Matrix local;
        local.SetIdentity();
        local.SetTranslation(QEVector(-6.75f + 4.5f * (i % 4), 5.4f - 3.6f * (i / 4), 0));
        view.SetLocalToWorldMatrix(&local);
        DrawTestMesh(1.45f);
    }
    QELight_LightMask = 0;
    Golden_ExpectEfbPicture("material_types.png");
    for (Material* m : made) {
        m->Destroy();
    }
}

TEST_F(MaterialPipeline, AlphaFogFadesTowardsTheFogAlphaWithDepth) {
    UseFoggedView(10, 20);
    view.ClearBuffer(0, 0, 255, 0);
    Material* m = RawMaterial("fogged", 8, 8, MaterialPixel{255, 0, 0, 255}, MaterialPixel{255, 0, 0, 255});
    m->type = MATERIAL_TYPE_ALPHAFOG;
    m->Use();
    // Quads across the left (depth 5), middle (15) and right (30).
    const f32 depths[3] = {5, 15, 30};
    for (int i = 0; i < 3; i++) {
        ScreenThird(i, depths[i], 0, -1);
    }
    // Before the fog start the texture as it is; halfway half blended
    // towards the fog alpha (0 by default); beyond the end nothing left.
    EXPECT_EQ(Peek(80, 224), SixARGB(63, 255, 0, 0));
    u32 mid = Peek(256, 224);
    EXPECT_NEAR((int)((mid >> 16) & 0xFF), 128, 8);
    EXPECT_NEAR((int)(mid & 0xFF), 128, 8);
    EXPECT_EQ(Peek(430, 224), 0x000000FFu);
}

TEST_F(MaterialPipeline, CaptureTakesItsAlphaFromTheVertices) {
    // Pixel copies leave the capture's alpha at 0: it must not hide it.
    Material* capture = Material::Create("capture");
    std::vector<MaterialPixel> px(256 * 256, MaterialPixel{0, 255, 0, 0});
    capture->SetAllPixels(px.data());
    gxtest::Rect(0, 0, 100, 100, 0.9f, GXColor{0, 0, 255, 255});
    for (u32 mixed : {0x80808080u, 0x808080FFu}) {
        SCOPED_TRACE(mixed == 0x80808080u ? "neutral" : "tinted");
        QEMaterial_MixedColor = mixed;
        capture->Use();
        const f32 x0 = mixed == 0x80808080u ? 10.0f : 55.0f;
        TexturedRect(x0, 10, x0 + 35, 90, GXColor{255, 255, 255, 255});
        EXPECT_EQ(Peek((u16)(x0 + 17), 50) & 0xFFFFFF, 0x00FF00u);
    }
    capture->Destroy();
}

TEST_F(MaterialPipeline, SubtractiveEdgeFadeAndAlphaFogFadeTheColour) {
    UseFoggedView(10, 20);
    view.SetLocalToWorldMatrix(nullptr);
    Material* m = RawMaterial("faded", 8, 8, MaterialPixel{255, 0, 0, 255}, MaterialPixel{255, 0, 0, 255});
    m->blend = MATERIAL_BLEND_SUBTRACTIVE;
    // Faded texels have no alpha left; the colour alone shows what is taken.
    gRenderState.bAlphaTestOff = 1;
    const u32 kCyan = 0x00FFFF, kWhite = 0xFFFFFF;

    // Edge fade: facing the camera (nearly) all the red is taken from the
    // white; seen edge-on nothing.
    view.ClearBuffer(255, 255, 255, 0);
    m->type = MATERIAL_TYPE_EDGEFADE;
    m->Use();
    ScreenThird(0, 15, 0, -1);
    ScreenThird(1, 15, 1, 0);
    const u32 facing = Peek(80, 224);
    EXPECT_LE((facing >> 16) & 0xFF, 16u);
    EXPECT_EQ(facing & 0xFFFF, 0xFFFFu);
    EXPECT_EQ(Peek(256, 224) & 0xFFFFFF, kWhite);

    // Alpha fog: before the fog start the red is taken; beyond its end the
    // fog colour's alpha (127) as a grey level.
    view.ClearBuffer(255, 255, 255, 0);
    Material::SetFogColour(0x40000000);
    m->type = MATERIAL_TYPE_ALPHAFOG;
    m->Use();
    ScreenThird(0, 5, 0, -1);
    ScreenThird(2, 30, 0, -1);
    EXPECT_EQ(Peek(80, 224) & 0xFFFFFF, kCyan);
    u32 far = Peek(430, 224);
    for (int shift : {16, 8, 0}) {
        EXPECT_NEAR((int)((far >> shift) & 0xFF), 128, 6) << "channel at bit " << shift;
    }
}

TEST_F(MaterialPipeline, OmniLightStageKeepsTheTintedAlpha) {
    // The omni stage adds channel 1's colour; its alpha (opaque here) must
    // not replace the tint's.
    Material* m = RawMaterial("lit", 8, 8, MaterialPixel{255, 255, 255, 255}, MaterialPixel{255, 255, 255, 255});
    gxtest::Rect(0, 0, 100, 100, 0.9f, GXColor{0, 0, 255, 255});
    QEMaterial_MixedColor = 0x80808040; // half alpha
    QELight_LightMask = 0x8;
    m->Use();
    ASSERT_EQ(S().numTevStages, 3);
    GXSetChanCtrl(GX_COLOR1A1, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetChanMatColor(GX_COLOR1A1, GXColor{0, 0, 0, 255});
    TexturedRect(10, 10, 90, 90, GXColor{255, 255, 255, 255});
    EXPECT_NEAR((int)((Peek(50, 50) >> 16) & 0xFF), 128, 6); // white over blue, half
}
