// Material set-up on the graphics pipeline: texture coordinates, TEV
// stages, blending, depth and alpha tests and destination alpha for every
// render type; the untextured state; movie targets (Y, U and V planes to
// RGB); raw-data materials, the frame-buffer capture and the built-ins.
#include <cmath>
#include <cstring>

#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "platform/gx.h"
#include "platform/os.h"
#include "platform/vi.h"

Material* Material::pAlphaFogMaterial = nullptr;
u32 Material::currentFogColour = 0x80808000;

u32 QEMaterial_NumTevStages = 1;
u32 QEMaterial_NumTexGens = 0;
u32 QEMaterial_NumTexObjects = 0;
u32 QEMaterial_NumIndStages = 0;
u8 QEMaterial_DisableMaterialUse = 0;
u32 QELight_LightMask = 0;
GXTexObj Material_edgeFadeTexObj;

namespace {

constexpr u32 kNeutral = 0x80808080u;
constexpr int kEdgeFadeSize = 32;
constexpr int kCaptureSize = 256;
// The swap table that reads every channel from green (edge fade, alpha fog).
constexpr GXTevSwapSel kGreenSwap = GX_TEV_SWAP3;

// What the last Use saw: the mixed colour and whether omni lights were on.
u32 sLastMixed = 0;
bool sLastLit = false;
// A movie set-up overwrote constant colour 0, which holds the mixed colour.
bool sMixedColourLost = false;
bool sZCompLocSet = false;
GXBool sZCompLoc = GX_TRUE;
GXTexObj sPlaneObj[3];

alignas(32) u8 sCaptureTexels[kCaptureSize * kCaptureSize * 4];
alignas(32) u8 sEdgeFadeTexels[kEdgeFadeSize * kEdgeFadeSize * 2];

GXColor Unpack(u32 rgba) { return GXColor{(u8)(rgba >> 24), (u8)(rgba >> 16), (u8)(rgba >> 8), (u8)rgba}; }

// Truncated toward zero into 0..255 (not-a-number gives 0).
u8 ClampByte(f32 v) {
    if (!(v > 0.0f)) {
        return 0;
    }
    return v >= 255.0f ? 255 : (u8)v;
}

bool InPerspectiveView() {
    const View* v = View::GetCurrent();
    return !v || !v->bOrtho;
}

// A stage reads coord and map (or none) and the colour channel, directly
// with the default swaps.
void Order(u32 stage, GXTexCoordID coord, GXTexMapID map, GXChannelID chan) {
    GXTevStageID s = (GXTevStageID)stage;
    GXSetTevOrder(s, coord, map, chan);
    GXSetTevDirect(s);
    GXSetTevSwapMode(s, GX_TEV_SWAP0, GX_TEV_SWAP0);
}

void ColourStage(u32 stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d,
                 GXTevScale scale = GX_CS_SCALE_1) {
    GXSetTevColorIn((GXTevStageID)stage, a, b, c, d);
    GXSetTevColorOp((GXTevStageID)stage, GX_TEV_ADD, GX_TB_ZERO, scale, GX_TRUE, GX_TEVPREV);
}

void AlphaStage(u32 stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d,
                GXTevScale scale = GX_CS_SCALE_1) {
    GXSetTevAlphaIn((GXTevStageID)stage, a, b, c, d);
    GXSetTevAlphaOp((GXTevStageID)stage, GX_TEV_ADD, GX_TB_ZERO, scale, GX_TRUE, GX_TEVPREV);
}

// Masked cut-out: alpha = in where the texel alpha exceeds the reference in
// constant colour 1, else 0.
void MaskedAlpha(u32 stage, GXTevAlphaArg in) {
    GXSetTevKAlphaSel((GXTevStageID)stage, GX_TEV_KASEL_K1_A);
    GXSetTevAlphaIn((GXTevStageID)stage, GX_CA_TEXA, GX_CA_KONST, in, GX_CA_ZERO);
    GXSetTevAlphaOp((GXTevStageID)stage, GX_TEV_COMP_A8_GT, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
}

// A 3 x 4 matrix in the library's column-vector layout.
void LoadPostMatrix(const f32 rows[3][4], u32 id) {
    Mtx m;
    memcpy(m, rows, sizeof(m));
    GXLoadTexMtxImm(m, id, GX_MTX3x4);
}

// Sphere coordinates from normals (or positions) through the rotation-only
// model-view of matrix slot 2, normalised, then through post.
void SphereMap(GXTexCoordID coord, GXTexGenSrc src, const Matrix* uv, u32 postId) {
    // s = 0.5 x + 0.5, t = -0.5 y + 0.5.
    f32 rows[3][4] = {{0.5f, 0, 0, 0.5f}, {0, -0.5f, 0, 0.5f}, {0, 0, 0, 1}};
    if (uv) {
        // u' = u m00 + v m10 + m30, v' = u m01 + v m11 + m31, after the sphere.
        const f32* m = uv->m;
        f32 out[3][4];
        for (int c = 0; c < 4; c++) {
            out[0][c] = m[0] * rows[0][c] + m[4] * rows[1][c] + m[12] * rows[2][c];
            out[1][c] = m[1] * rows[0][c] + m[5] * rows[1][c] + m[13] * rows[2][c];
            out[2][c] = rows[2][c];
        }
        memcpy(rows, out, sizeof(rows));
    }
    LoadPostMatrix(rows, postId);
    GXSetTexCoordGen2(coord, GX_TG_MTX3x4, src, GX_PNMTX2, GX_TRUE, postId);
}

bool IsIdentity(const Matrix& m) {
    for (int i = 0; i < 16; i++) {
        if (m.m[i] != ((i % 5) == 0 ? 1.0f : 0.0f)) {
            return false;
        }
    }
    return true;
}

// Vertex texture coordinates, through the UV matrix when it moves them.
void VertexCoords(const Material* m) {
    if (IsIdentity(m->uvMatrix)) {
        GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
        return;
    }
    const f32* u = m->uvMatrix.m;
    Mtx t = {{u[0], u[4], 0, u[12]}, {u[1], u[5], 0, u[13]}, {0, 0, 1, 0}};
    GXLoadTexMtxImm(t, GX_TEXMTX0, GX_MTX2x4);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0, GX_FALSE, GX_PTIDENTITY);
}

// The texture of SetAllPixels and CaptureDrawBuffer: raw RGBA8 memory in
// whole tiles, or null.
Texture* RawRGBA8(Material* m) {
    Texture* t = m->pAlias ? m->pAlias : m->pTexture;
    if (!t || t->bMovieTarget || t->dataSize != -1 || !t->data || t->texObj.format != GX_TF_RGBA8 ||
        t->width <= 0 || t->height <= 0 || (t->width & 3) || (t->height & 3)) {
        return nullptr;
    }
    return t;
}

// The edge-fade table: opaque grey, 31 at the centre falling about
// linearly (a little above the line near the centre) to 0 at radius 15.5.
void BuildEdgeFade() {
    for (int y = 0; y < kEdgeFadeSize; y++) {
        for (int x = 0; x < kEdgeFadeSize; x++) {
            f32 d = sqrtf((x - 15.5f) * (x - 15.5f) + (y - 15.5f) * (y - 15.5f)) / 15.5f;
            int level = d >= 1.0f ? 0 : (int)(31.0f * (1.0f - powf(d, 1.15f)) + 0.5f);
            u16 texel = (u16)(0x8000 | (level << 10) | (level << 5) | level);
            // RGB5A3 tiles of 4 x 4, 32 bytes each, big-endian texels.
            int tile = (y / 4) * (kEdgeFadeSize / 4) + x / 4;
            u8* p = &sEdgeFadeTexels[tile * 32 + ((y & 3) * 4 + (x & 3)) * 2];
            p[0] = (u8)(texel >> 8);
            p[1] = (u8)texel;
        }
    }
    DCFlushRange(sEdgeFadeTexels, sizeof(sEdgeFadeTexels));
    GXInitTexObj(&Material_edgeFadeTexObj, sEdgeFadeTexels, kEdgeFadeSize, kEdgeFadeSize, GX_TF_RGB5A3, GX_CLAMP,
                 GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&Material_edgeFadeTexObj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
}

// The next stage, reading texture map 1 through coordinate 1 with every
// channel from green; two coordinates and two maps in use.
u32 GreenStage() {
    u32 s = QEMaterial_NumTevStages++;
    Order(s, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR_NULL);
    GXSetTevSwapModeTable(kGreenSwap, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN);
    GXSetTevSwapMode((GXTevStageID)s, GX_TEV_SWAP0, kGreenSwap);
    QEMaterial_NumTexGens = 2;
    QEMaterial_NumTexObjects = 2;
    return s;
}

void AlphaTestAlways() { GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0); }

void DestinationAlpha() {
    s32 v = gRenderState.dstAlphaOverride;
    GXSetDstAlpha(GX_TRUE, (v >= 0 && v <= 255) ? (u8)v : 63);
}

} // namespace

// ------------------------------------------------------------------ Use

void SetZCompLoc(unsigned char before) {
    GXBool b = before ? GX_TRUE : GX_FALSE;
    if (!sZCompLocSet || b != sZCompLoc) {
        GXSetZCompLoc(b);
        sZCompLoc = b;
        sZCompLocSet = true;
    }
}

namespace {

// Constant colour 0 follows the mixed colour; a change between neutral and
// tinted, or of the omni lights, needs new stages. True when the material
// has to set the pipeline up again.
bool NeedsSetUp(Material* m, u32 mixed, bool bLit) {
    if (!Material::pCurrent || mixed != sLastMixed || sMixedColourLost) {
        GXSetTevKColor(GX_KCOLOR0, Unpack(mixed));
        sMixedColourLost = false;
        if ((mixed == kNeutral) != (sLastMixed == kNeutral)) {
            m->flags |= MATERIAL_FLAG_SETUP_PENDING;
        }
    }
    if (bLit != sLastLit) {
        m->flags |= MATERIAL_FLAG_SETUP_PENDING;
    }
    sLastMixed = mixed;
    sLastLit = bLit;
    return Material::pCurrent != m || (m->flags & MATERIAL_FLAG_SETUP_PENDING);
}

// Wrapping and filtering as the material's flags say.
void SampleTexture(const Material* m, Texture* tex) {
    GXInitTexObjWrapMode(&tex->texObj, (m->flags & MATERIAL_FLAG_CLAMP_U) ? GX_CLAMP : GX_REPEAT,
                         (m->flags & MATERIAL_FLAG_CLAMP_V) ? GX_CLAMP : GX_REPEAT);
    if (m->flags & MATERIAL_FLAG_NOFILTER) {
        GXInitTexObjFilter(&tex->texObj, GX_NEAR, GX_NEAR);
    } else {
        // Without mip-maps trilinear is plain linear.
        GXInitTexObjFilter(&tex->texObj, tex->texObj.bMipMap ? GX_LIN_MIP_LIN : GX_LINEAR, GX_LINEAR);
    }
}

// The texture stage's alpha: the masked cut-out, the capture's vertex
// alpha alone, or texel alpha times in.
void TextureAlpha(u32 stage, GXTevAlphaArg in, bool bMasked, bool bCapture) {
    if (bMasked) {
        MaskedAlpha(stage, in);
    } else if (bCapture) {
        AlphaStage(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, in);
    } else {
        AlphaStage(stage, GX_CA_ZERO, GX_CA_TEXA, in, GX_CA_ZERO);
    }
}

// The colour stages: the texture times the vertex colour, or with a tint
// or omni lights the tint first (128 is 1.0, hence the doubling), then the
// lights, then the texture.
void ColourStages(u32 mixed, bool bLit, bool bAddSub, bool bMasked, bool bCapture) {
    u32 chans = 1;
    if (mixed == kNeutral && !bLit) {
        Order(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        ColourStage(0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO);
        TextureAlpha(0, GX_CA_RASA, bMasked, bCapture);
    } else {
        Order(0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K0);
        GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K0_A);
        ColourStage(0, GX_CC_ZERO, GX_CC_KONST, GX_CC_RASC, GX_CC_ZERO, GX_CS_SCALE_2);
        AlphaStage(0, GX_CA_ZERO, GX_CA_KONST, GX_CA_RASA, GX_CA_ZERO, GX_CS_SCALE_2);
        if (bLit && !bAddSub) {
            Order(1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR1A1);
            ColourStage(1, GX_CC_RASC, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
            AlphaStage(1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
            QEMaterial_NumTevStages++;
            chans = 2;
        }
        u32 texStage = QEMaterial_NumTevStages++;
        Order(texStage, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
        ColourStage(texStage, GX_CC_ZERO, GX_CC_TEXC, GX_CC_CPREV, GX_CC_ZERO);
        TextureAlpha(texStage, GX_CA_APREV, bMasked, bCapture);
    }
    GXSetNumChans((u8)chans);
}

// Texture coordinates by render type, with the edge-fade and alpha-fog
// types' second stage.
void TypeCoords(Material* m, const View* view, bool bSub) {
    switch (m->type) {
    case MATERIAL_TYPE_EDGEFADE: {
        VertexCoords(m);
        SphereMap(GX_TEXCOORD1, GX_TG_NRM, nullptr, GX_PTTEXMTX1);
        GXLoadTexObj(&Material_edgeFadeTexObj, GX_TEXMAP1);
        u32 s = GreenStage();
        if (bSub) {
            ColourStage(s, GX_CC_ZERO, GX_CC_TEXC, GX_CC_CPREV, GX_CC_ZERO);
        } else {
            ColourStage(s, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
        }
        AlphaStage(s, GX_CA_ZERO, GX_CA_TEXA, GX_CA_APREV, GX_CA_ZERO);
        break;
    }
    case MATERIAL_TYPE_ENVMAP_SPHERE:
    case MATERIAL_TYPE_ENVMAP_SPHERELIT:
    case MATERIAL_TYPE_ENVMAP_REFLECTION:
        SphereMap(GX_TEXCOORD0, m->type == MATERIAL_TYPE_ENVMAP_REFLECTION ? GX_TG_POS : GX_TG_NRM, &m->uvMatrix,
                  GX_PTTEXMTX0);
        break;
    case MATERIAL_TYPE_ALPHAFOG: {
        VertexCoords(m);
        GXSetTevKColor(GX_KCOLOR2, Unpack(Material::currentFogColour));
        // t = (start - eye z) / (start - end): 0 at the fog start, 1 at
        // its end (eye space looks down -z).
        f32 start = view ? view->fogStart : 0.0f, end = view ? view->fogEnd : 0.0f;
        const f32 rows[3][4] = {{0, 0, 0, 0}, {0, 0, 1, start}, {0, 0, 0, start - end}};
        LoadPostMatrix(rows, GX_PTTEXMTX2);
        GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX3x4, GX_TG_POS, GX_PNMTX0, GX_FALSE, GX_PTTEXMTX2);
        if (Material::pAlphaFogMaterial && Material::pAlphaFogMaterial->pTexture) {
            GXLoadTexObj(&Material::pAlphaFogMaterial->pTexture->texObj, GX_TEXMAP1);
        }
        u32 s = GreenStage();
        GXSetTevKColorSel((GXTevStageID)s, GX_TEV_KCSEL_K2_A);
        GXSetTevKAlphaSel((GXTevStageID)s, GX_TEV_KASEL_K2_A);
        if (bSub) {
            ColourStage(s, GX_CC_KONST, GX_CC_CPREV, GX_CC_TEXC, GX_CC_ZERO);
        } else {
            ColourStage(s, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
        }
        AlphaStage(s, GX_CA_KONST, GX_CA_APREV, GX_CA_TEXA, GX_CA_ZERO);
        break;
    }
    case MATERIAL_TYPE_ENVMAP_SCREEN: {
        // Eye space looks down -z, so w = -z: s = 0.5 x / w + 0.5,
        // t = -0.5 y / w + 0.5 with x, y through the view's projection.
        f32 p00 = view ? view->projectionMatrix.m[0] : 1.0f, p11 = view ? view->projectionMatrix.m[5] : 1.0f;
        const f32 rows[3][4] = {{0.5f * p00, 0, -0.5f, 0}, {0, -0.5f * p11, -0.5f, 0}, {0, 0, -1, 0}};
        LoadPostMatrix(rows, GX_PTTEXMTX0);
        GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_POS, GX_PNMTX0, GX_FALSE, GX_PTTEXMTX0);
        break;
    }
    default: VertexCoords(m); break;
    }
}

// Blending, the depth test and write, and the alpha test.
void BlendAndTests(const Material* m, const View* view, u32 mixed, bool bMasked) {
    if (m->blend == MATERIAL_BLEND_SUBTRACTIVE) {
        GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
    } else if (m->blend == MATERIAL_BLEND_ADDITIVE) {
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, GX_LO_CLEAR);
    } else {
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    }
    const bool bWrite = !(m->flags & MATERIAL_FLAG_NO_ZWRITE) && !(view && view->bNoDepthWrite);
    GXSetZMode((m->flags & MATERIAL_FLAG_NO_ZTEST) ? GX_FALSE : GX_TRUE, GX_LEQUAL, bWrite ? GX_TRUE : GX_FALSE);
    SetZCompLoc(m->blend == MATERIAL_BLEND_OPAQUE && !(m->flags & MATERIAL_FLAG_MASKED));
    if (gRenderState.bAlphaTestOff) {
        AlphaTestAlways();
    } else if (bMasked) {
        GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_AND, GX_ALWAYS, 0);
    } else {
        // Capped: a reference above 1 or a strong tint would wrap.
        f32 ref = 255.0f * m->alphaRef * ((f32)(mixed & 0xFF) / 128.0f);
        GXSetAlphaCompare(GX_GREATER, ClampByte(ref), GX_AOP_AND, GX_ALWAYS, 0);
    }
}

} // namespace

void Material::Use() {
    if (QEMaterial_DisableMaterialUse) {
        return;
    }
    const u32 mixed = QEMaterial_MixedColor;
    const bool bLit = QELight_LightMask != 0;
    if (!NeedsSetUp(this, mixed, bLit)) {
        return;
    }
    flags &= ~MATERIAL_FLAG_SETUP_PENDING;
    pCurrent = this;

    Texture* tex = gRenderState.pOverrideTexture ? gRenderState.pOverrideTexture : (pAlias ? pAlias : pTexture);
    if (!tex) {
        UseNone(-1);
        return;
    }
    SampleTexture(this, tex);
    // The capture is written by pixel copies; its alpha is not the scene's.
    const bool bCapture = QEResource_NameEquals(tex->name, "capture");
    if (bCapture) {
        GXPixModeSync();
    }

    const bool bMasked = (flags & MATERIAL_FLAG_MASKED) && InPerspectiveView();
    const bool bAddSub = blend == MATERIAL_BLEND_ADDITIVE || blend == MATERIAL_BLEND_SUBTRACTIVE;
    QEMaterial_NumTevStages = 1;
    QEMaterial_NumTexGens = 1;
    QEMaterial_NumTexObjects = 1;
    QEMaterial_NumIndStages = 0;
    if (bMasked) {
        GXSetTevKColor(GX_KCOLOR1, GXColor{255, 0, 0, ClampByte(255.0f * alphaRef)});
    }
    ColourStages(mixed, bLit, bAddSub, bMasked, bCapture);

    if (tex->bMovieTarget) {
        MPGStateChanges(tex);
        // The planes change every frame and constant colour 0 was taken:
        // the next Use rebuilds.
        flags |= MATERIAL_FLAG_SETUP_PENDING;
    } else {
        const View* view = View::GetCurrent();
        TypeCoords(this, view, blend == MATERIAL_BLEND_SUBTRACTIVE);
        tex->Use();
        BlendAndTests(this, view, mixed, bMasked);
    }
    DestinationAlpha();
    GXSetNumIndStages((u8)QEMaterial_NumIndStages);
    GXSetNumTexGens((u8)QEMaterial_NumTexGens);
    GXSetNumTevStages((u8)QEMaterial_NumTevStages);
}

void Material::UseNone(int) {
    pCurrent = nullptr;
    Order(0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    ColourStage(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
    AlphaStage(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    Order(1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    SetZCompLoc(GX_FALSE);
    if (gRenderState.bAlphaTestOff) {
        AlphaTestAlways();
    } else {
        GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_AND, GX_ALWAYS, 0);
    }
    GXSetColorUpdate(GX_TRUE);
    DestinationAlpha();
    QEMaterial_NumTevStages = 1;
    QEMaterial_NumTexGens = 0;
    QEMaterial_NumIndStages = 0;
    QEMaterial_NumTexObjects = 0;
    GXSetNumTevStages(1);
    GXSetNumTexGens(0);
    GXSetNumIndStages(0);
    for (int s = 0; s < GX_MAX_TEVSTAGE; s++) {
        GXSetTevSwapMode((GXTevStageID)s, GX_TEV_SWAP0, GX_TEV_SWAP0);
        GXSetTevDirect((GXTevStageID)s);
    }
    QEMaterial_MixedColor = kNeutral;
    GXSetTevKColor(GX_KCOLOR0, Unpack(kNeutral));
}

// --------------------------------------------------------------- movies

void MPGStateChanges(Texture* t) {
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    AlphaTestAlways();
    if (!t->planes[0] || !t->planes[1] || !t->planes[2]) {
        // No frame yet: opaque black.
        Order(0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
        GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_1);
        ColourStage(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO);
        AlphaStage(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
        QEMaterial_NumTevStages = 1;
        QEMaterial_NumTexGens = 0;
        QEMaterial_NumTexObjects = 0;
        return;
    }
    const u16 w = (u16)t->width, h = (u16)t->height;
    const u16 sizes[3][2] = {{w, h}, {(u16)(w / 2), (u16)(h / 2)}, {(u16)(w / 2), (u16)(h / 2)}};
    for (int p = 0; p < 3; p++) {
        GXInitTexObj(&sPlaneObj[p], t->planes[p], sizes[p][0], sizes[p][1], GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
        GXInitTexObjLOD(&sPlaneObj[p], GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&sPlaneObj[p], (GXTexMapID)p);
    }
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    // Full-range BT.601 at half strength in red and blue, doubled by stage
    // 1's scale: R = Y + 1.402 (V - 128), B = Y + 1.772 (U - 128); green,
    // built in alpha, needs no doubling.
    GXSetTevColorS10(GX_TEVREG0, GXColorS10{-90, 0, -114, 135});
    GXSetTevKColor(GX_KCOLOR0, GXColor{0, 0, 226, 88});
    GXSetTevKColor(GX_KCOLOR1, GXColor{179, 0, 0, 182});
    GXSetTevKColor(GX_KCOLOR2, GXColor{255, 0, 255, 128});
    sMixedColourLost = true;

    Order(0, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR_NULL);
    GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K0);
    GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K0_A);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_C0);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_FALSE, GX_TEVPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_A0);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, GX_FALSE, GX_TEVPREV);

    Order(1, GX_TEXCOORD1, GX_TEXMAP2, GX_COLOR_NULL);
    GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K1);
    GXSetTevKAlphaSel(GX_TEVSTAGE1, GX_TEV_KASEL_K1_A);
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV);
    GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_FALSE, GX_TEVPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_APREV);
    GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, GX_FALSE, GX_TEVPREV);

    Order(2, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    ColourStage(2, GX_CC_TEXC, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
    AlphaStage(2, GX_CA_TEXA, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);

    // Red and blue from the colour, green from the alpha.
    Order(3, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    GXSetTevKColorSel(GX_TEVSTAGE3, GX_TEV_KCSEL_K2);
    ColourStage(3, GX_CC_APREV, GX_CC_CPREV, GX_CC_KONST, GX_CC_ZERO);
    AlphaStage(3, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);

    QEMaterial_NumTevStages = 4;
    QEMaterial_NumTexGens = 2;
    QEMaterial_NumTexObjects = 3;
}

// ----------------------------------------------------------- fog colour

u32 Material::SetFogColour(unsigned int c) {
    u32 previous = currentFogColour;
    u32 r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF, a = (c >> 24) & 0xFF;
    a = a * 255 / 128;
    // 128 is full strength; beyond it would wrap.
    if (a > 255) {
        a = 255;
    }
    currentFogColour = (r << 24) | (g << 16) | (b << 8) | a;
    return previous;
}

// ------------------------------------------------------ raw-data materials

Material* Material::CreateFromRawData(const char* matName, void* texels, int format, int width, int height) {
    Material* m = CreateListed(matName);
    m->pTexture = Texture::CreateFromRawData(matName, texels, format, width, height);
    return m;
}

Material* Material::CreateMpegTarget(const char* matName, void*, int width, int height) {
    Material* m = CreateListed(matName);
    m->type = MATERIAL_TYPE_PRELIT;
    m->blend = MATERIAL_BLEND_OPAQUE;
    m->flags |= MATERIAL_FLAG_CLAMP_U | MATERIAL_FLAG_CLAMP_V;
    m->pTexture = Texture::CreateMpegTarget(matName, nullptr, width, height);
    return m;
}

void Material::CaptureDrawBuffer(float, float, float, float) {
    Texture* t = RawRGBA8(this);
    if (!t) {
        OSReport("Material %s: capture needs a raw RGBA8 texture\n", name);
        return;
    }
    const int xBlocks = t->width / 4, yBlocks = t->height / 4;
    const u32 rowSize = (u32)xBlocks * 64;
    // Each strip is halved into one row of tiles: twice the texture's width
    // (at most the 512 of the render target), so narrow textures are not
    // overrun.
    const u16 stripWidth = (u16)(t->width * 2 < 512 ? t->width * 2 : 512);
    GXSetCopyFilter(GX_FALSE, nullptr, GX_FALSE, nullptr);
    for (int i = 0; i < yBlocks; i++) {
        u16 line = (u16)((i * 448 / yBlocks) & ~1);
        GXSetTexCopySrc(0, line, stripWidth, 8);
        GXSetTexCopyDst((u16)(stripWidth / 2), 4, GX_TF_RGBA8, GX_TRUE);
        GXCopyTex((u8*)t->data + (u32)i * rowSize, GX_FALSE);
    }
    GXPixModeSync();
    GXInvalidateTexAll();
    if (const GXRenderModeObj* mode = GPGetRenderModeObj()) {
        GXSetCopyFilter(mode->aa, mode->sample_pattern, GX_TRUE, mode->vfilter);
    }
}

void Material::SetAllPixels(MaterialPixel* pixels) {
    Texture* t = RawRGBA8(this);
    if (!t || !pixels) {
        OSReport("Material %s: pixels need a raw RGBA8 texture\n", name);
        return;
    }
    const u32 size = (u32)t->width * (u32)t->height * 4;
    u8* out = (u8*)t->data;
    memset(out, 0, size);
    const int tilesPerRow = t->width / 4;
    for (int y = 0; y < t->height; y++) {
        for (int x = 0; x < t->width; x++) {
            const MaterialPixel& p = pixels[y * t->width + x];
            u8* tile = out + ((y / 4) * tilesPerRow + x / 4) * 64;
            int k = 2 * (4 * (y & 3) + (x & 3));
            tile[k] = p.a;
            tile[k + 1] = p.r;
            tile[k + 32] = p.g;
            tile[k + 33] = p.b;
        }
    }
    DCFlushRange(out, size);
}

// ------------------------------------------------------------- built-ins

void Material::CreateBuiltIns() {
    CreateFromRawData("capture", sCaptureTexels, TEXTURE_RAW_RGBA8, kCaptureSize, kCaptureSize);
    pAlphaFogMaterial = CreateFromRawData("QEAlphaFog", nullptr, TEXTURE_RAW_RGBA8, 8, 32);
    if (Texture* t = pAlphaFogMaterial->pTexture) {
        GXInitTexObjLOD(&t->texObj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXInitTexObjWrapMode(&t->texObj, GX_CLAMP, GX_CLAMP);
        MaterialPixel ramp[8 * 32];
        for (int y = 0; y < 32; y++) {
            u8 v = (u8)(255 - 255 * y / 31);
            for (int x = 0; x < 8; x++) {
                ramp[y * 8 + x] = MaterialPixel{v, v, v, v};
            }
        }
        pAlphaFogMaterial->SetAllPixels(ramp);
    }
    BuildEdgeFade();
    currentFogColour = 0x80808000;
    pCurrent = nullptr;
    sZCompLocSet = false;
    sLastMixed = 0;
    sLastLit = false;
    sMixedColourLost = false;
}
