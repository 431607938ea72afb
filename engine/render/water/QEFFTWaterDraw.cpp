// FFT water on the graphics pipeline: the module's materials, the specular and
// indirect textures of a type, and the managed pass of a frame (stencil, one
// capture, the eight-stage final pass with its two indirect warps).
#include <cmath>
#include <cstring>

#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/water/QEFFTWater.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "platform/gx.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kTexels = QEFFTWATER_TEXTURE_SIZE * QEFFTWATER_TEXTURE_SIZE;

// Shared by every water type: InitModuleInternal fills the two materials and texture objects once,
// and SetupTEV_FinalPass binds the texture objects for each type it draws.
Material* pAlphaFogMat = nullptr;
GXTexObj alphaFogTexObj;
Material* pCaptureMat = nullptr;
GXTexObj clampedCaptureTexObj;
// Scratch texels that BuildTextures refills in full on each call, so nothing in them carries over
// from one type to the next.
MaterialPixel sSpecPixels[kTexels];
MaterialPixel sIndPixels[kTexels];

// Truncated into a byte, 0..255 (not-a-number gives 0).
u8 ClampByte(float v) {
    // Tested before the cast because converting a negative or not-a-number float to u8 is
    // undefined; 254.9 is cut to 254, not rounded.
    if (!(v > 0.0f)) {
        return 0;
    }
    return v >= 255.0f ? 255 : (u8)v;
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Red is in the top byte and alpha in the lowest, so 0x11223344 gives r = 0x11 and a = 0x44.
GXColor Unpack(u32 rgba) { return GXColor{(u8)(rgba >> 24), (u8)(rgba >> 16), (u8)(rgba >> 8), (u8)rgba}; }

// An alias wins over the material's own texture. The result points into the live texture, so code
// that wants other wrap modes copies the object first; null means there is nothing to bind.
const GXTexObj* TextureOf(Material* m) {
    if (!m) {
        return nullptr;
    }
    Texture* t = m->pAlias ? m->pAlias : m->pTexture;
    return t ? &t->texObj : nullptr;
}

// The camera's forward axis flattened and normalised; zero when it points
// (nearly) straight up or down.
void HorizontalForward(float* dx, float* dz) {
    *dx = *dz = 0.0f;
    if (const View* view = View::GetCurrent()) {
        const f32* f = &view->cameraMatrix.m[8];
        const float l2 = f[0] * f[0] + f[2] * f[2];
        // This is a squared length, so a horizontal part shorter than 0.001 counts as vertical.
        // Dividing by it would blow up noise; with zero, every slope gives the same specular
        // texel.
        if (l2 > 1e-6f) {
            const float inv = 1.0f / sqrtf(l2);
            *dx = f[0] * inv, *dz = f[2] * inv;
        }
    }
}

void Rows(const f32 rows[3][4], u32 id) {
    Mtx m;
    memcpy(m, rows, sizeof(m));
    GXLoadTexMtxImm(m, id, GX_MTX3x4);
}

// Also puts the stage back to no indirect offset and the plain channel order, so a stage left over
// from another material cannot leak in. A stage that wants a warp or a swap must therefore set it
// after this call.
void Order(GXTevStageID s, GXTexCoordID coord, GXTexMapID map, GXChannelID chan) {
    GXSetTevOrder(s, coord, map, chan);
    GXSetTevDirect(s);
    GXSetTevSwapMode(s, GX_TEV_SWAP0, GX_TEV_SWAP0);
}

// The stage computes d + (1 - c) * a + c * b, or d minus that blend with GX_TEV_SUB, then scales
// and clamps the result to 0..1.
void Colour(GXTevStageID s, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d,
            GXTevOp op = GX_TEV_ADD, GXTevScale scale = GX_CS_SCALE_1, GXTevRegID out = GX_TEVPREV) {
    GXSetTevColorIn(s, a, b, c, d);
    GXSetTevColorOp(s, op, GX_TB_ZERO, scale, GX_TRUE, out);
}

void Alpha(GXTevStageID s, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d,
           GXTevOp op = GX_TEV_ADD, GXTevRegID out = GX_TEVPREV) {
    GXSetTevAlphaIn(s, a, b, c, d);
    GXSetTevAlphaOp(s, op, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, out);
}

// With zeroes in a, b and c only d is left, so the alpha of the stage before passes through. The
// later stages use it to hand a value on while they change only the colour.
void KeepAlpha(GXTevStageID s) { Alpha(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV); }

// Colour writes are off and the destination alpha is a constant, so drawing the surfaces leaves
// only a mark in the frame's alpha. The depth test stays on without writing: water hidden behind
// nearer geometry is not marked, and the final pass can draw the same surfaces again at equal
// depth.
void SetupTEV_Stencil() {
    Material::UseNone(-1);
    GXSetColorUpdate(GX_FALSE);
    GXSetDstAlpha(GX_TRUE, 64);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
}

// Texture coordinates 0 (the view's area of the capture), 2 (the sky, or
// the screen mirrored vertically) and 3 (the fog ramp), all from the
// eye-space position; the camera looks down -z, so q = z.
void FinalPassCoords(const QEFFTWaterType* type, const View* view) {
    const f32 p00 = view->projectionMatrix.m[0], p11 = view->projectionMatrix.m[5];
    const f32 left = view->renderArea[0], top = view->renderArea[1];
    const f32 w = (view->renderArea[2] - left) / 639.0f, h = (view->renderArea[3] - top) / 512.0f;
    // After the divide by q = z, s = left / 639 + w * (0.5 + 0.5 * ndcX) and t = top / 512 + h *
    // (0.5 - 0.5 * ndcY). For an area of 0, 0, 639, 512 the screen centre reads (0.5, 0.5) and the
    // top edge t = 0. Because z is negative in front of the camera, the x and y terms carry the
    // opposite sign to the usual projection.
    const f32 screen[3][4] = {{-0.5f * p00 * w, 0, left / 639.0f + 0.5f * w, 0},
                              {0, 0.5f * p11 * h, top / 512.0f + 0.5f * h, 0},
                              {0, 0, 1, 0}};
    Rows(screen, GX_PTTEXMTX0);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_POS, GX_PNMTX0, GX_FALSE, GX_PTTEXMTX0);

    const f32* u = type->pIndMat->uvMatrix.m;
    // A texture coordinate enters as (s, t, 1, 1), so the translation from u[12] and u[13] sits in
    // the fourth column and the third stays 0. Loaded as 2x4, the last row is not used.
    Mtx ind = {{u[0], u[4], 0, u[12]}, {u[1], u[5], 0, u[13]}, {0, 0, 1, 0}};
    GXLoadTexMtxImm(ind, GX_TEXMTX0, GX_MTX2x4);
    GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0, GX_FALSE, GX_PTIDENTITY);

    if (type->pSkyMat) {
        const f32* f = &view->cameraMatrix.m[8];
        // The clamp keeps asinf defined when rounding leaves the axis slightly longer than 1.
        const float yaw = atan2f(f[0], f[2]), pitch = asinf(Clamp(f[1], -1.0f, 1.0f));
        const float fov = view->fieldOfView, tx = 1.0f / p00, ty = 1.0f / p11;
        // The sky is read as a panorama in which a full turn is one texture width: yaw 0 puts the
        // screen centre at s = 0.5, a quarter turn at 0.75, and the screen's width spans fov / 2
        // pi. Vertically a level view is centred on t = 1 and a view 45 degrees down on 0.5.
        const f32 sky[3][4] = {{-fov / (4.0f * kPi) * p00, 0, 0.5f + yaw / (2.0f * kPi), 0},
                               {0, -fov / kPi * (ty / tx) * p11, 1.0f + pitch / (kPi * 0.5f), 0},
                               {0, 0, 1, 0}};
        Rows(sky, GX_PTTEXMTX1);
    } else {
        const f32 mirror[3][4] = {{-0.5f * p00, 0, 0.5f, 0}, {0, -0.5f * p11, 0.5f, 0}, {0, 0, 1, 0}};
        Rows(mirror, GX_PTTEXMTX1);
    }
    GXSetTexCoordGen2(GX_TEXCOORD2, GX_TG_MTX3x4, GX_TG_POS, GX_PNMTX0, GX_FALSE, GX_PTTEXMTX1);
    QEMaterial_NumTexGens = 3;
    if (!type->bSubtractiveBase) {
        // t = (end + z) / (end - start): 1 at the fog start, 0 at its end.
        const f32 fog[3][4] = {{0, 0, 0, 0}, {0, 0, 1, view->fogEnd}, {0, 0, 0, view->fogEnd - view->fogStart}};
        Rows(fog, GX_PTTEXMTX2);
        GXSetTexCoordGen2(GX_TEXCOORD3, GX_TG_MTX3x4, GX_TG_POS, GX_PNMTX0, GX_FALSE, GX_PTTEXMTX2);
        QEMaterial_NumTexGens = 4;
    }
}

// One lookup of the slope texture drives both warps. The scale exponent 1 doubles the matrices, so
// the reflection moves by -0.2 and the refraction by 0.08 of the signed offset: opposite ways, the
// reflection 2.5 times as far.
void FinalPassIndirect() {
    const f32 reflect[2][3] = {{-0.1f, 0, 0}, {0, -0.1f, 0}};
    const f32 refract[2][3] = {{0.04f, 0, 0}, {0, 0.04f, 0}};
    GXSetNumIndStages(1);
    GXSetIndTexOrder(GX_INDTEXSTAGE0, GX_TEXCOORD1, GX_TEXMAP1);
    GXSetIndTexCoordScale(GX_INDTEXSTAGE0, GX_ITS_1, GX_ITS_1);
    GXSetIndTexMtx(GX_ITM_0, reflect, 1);
    GXSetIndTexMtx(GX_ITM_1, refract, 1);
    QEMaterial_NumIndStages = 1;
}

// The eight stages; PREV is the running colour, RASC/RASA the vertex's.
void FinalPassStages(const QEFFTWaterType* type) {
    // A sky material without a texture falls back to the capture in map 0, since map 4 is then not
    // loaded.
    const bool bSky = type->pSkyMat && TextureOf(type->pSkyMat);
    // 0: the reflection, warped (sky or capture); alpha 0.
    Order(GX_TEVSTAGE0, GX_TEXCOORD2, bSky ? GX_TEXMAP4 : GX_TEXMAP0, GX_COLOR_NULL);
    // Must follow Order, which switches the indirect offset off. The offsets are signed, so a
    // texel near 128 leaves the coordinate almost where it was.
    GXSetTevIndWarp(GX_TEVSTAGE0, GX_INDTEXSTAGE0, GX_TRUE, GX_FALSE, GX_ITM_0);
    Colour(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    Alpha(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
    // 1: specular + K2 x reflection.
    Order(GX_TEVSTAGE1, GX_TEXCOORD1, GX_TEXMAP3, GX_COLOR_NULL);
    GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K2);
    Colour(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_CPREV, GX_CC_KONST, GX_CC_TEXC);
    KeepAlpha(GX_TEVSTAGE1);
    // 2: REG0 = 2 specular.a x PREV; REG1.a = K0.a x RASA.
    Order(GX_TEVSTAGE2, GX_TEXCOORD1, GX_TEXMAP3, GX_COLOR0A0);
    GXSetTevKAlphaSel(GX_TEVSTAGE2, GX_TEV_KASEL_K0_A);
    // Goes to register 0 because stage 3 reuses PREV for the refraction; stage 7 adds it back. A
    // flat slope has specular alpha 127, and the doubling makes that about 1, so the reflection
    // keeps its brightness there.
    Colour(GX_TEVSTAGE2, GX_CC_ZERO, GX_CC_CPREV, GX_CC_TEXA, GX_CC_ZERO, GX_TEV_ADD, GX_CS_SCALE_2, GX_TEVREG0);
    Alpha(GX_TEVSTAGE2, GX_CA_ZERO, GX_CA_RASA, GX_CA_KONST, GX_CA_ZERO, GX_TEV_ADD, GX_TEVREG1);
    // 3: the refraction, warped; alpha 1 (register 2) where the texel is
    // marked water (alpha 65 = K1.a).
    Order(GX_TEVSTAGE3, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetTevIndWarp(GX_TEVSTAGE3, GX_INDTEXSTAGE0, GX_TRUE, GX_FALSE, GX_ITM_1);
    GXSetTevKAlphaSel(GX_TEVSTAGE3, GX_TEV_KASEL_K1_A);
    Colour(GX_TEVSTAGE3, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    // The compare yields c where a equals b and 0 elsewhere, so the result is a hard mask of 0 or
    // 1. It needs the exact value the marks have in the capture.
    Alpha(GX_TEVSTAGE3, GX_CA_TEXA, GX_CA_KONST, GX_CA_A2, GX_CA_ZERO, GX_TEV_COMP_A8_EQ);
    // 4: the displaced sample where it is water, else the undisplaced one.
    Order(GX_TEVSTAGE4, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    // Without this choice a displaced lookup could fetch an object standing in front of the water
    // and smear its colour over the surface next to it.
    Colour(GX_TEVSTAGE4, GX_CC_TEXC, GX_CC_CPREV, GX_CC_APREV, GX_CC_ZERO);
    KeepAlpha(GX_TEVSTAGE4);
    // 5: REG2 = K0 x RASC; without the subtractive base the fog ramp's
    // green raises REG1.a towards 1 (register 2's alpha).
    if (type->bSubtractiveBase) {
        Order(GX_TEVSTAGE5, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        KeepAlpha(GX_TEVSTAGE5);
    } else {
        Order(GX_TEVSTAGE5, GX_TEXCOORD3, GX_TEXMAP5, GX_COLOR0A0);
        // The alpha inputs can only see a texture's alpha channel, so the swap table routes the
        // ramp's green there.
        GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN);
        GXSetTevSwapMode(GX_TEVSTAGE5, GX_TEV_SWAP0, GX_TEV_SWAP2);
        Alpha(GX_TEVSTAGE5, GX_CA_A1, GX_CA_A2, GX_CA_TEXA, GX_CA_ZERO, GX_TEV_ADD, GX_TEVREG1);
    }
    GXSetTevKColorSel(GX_TEVSTAGE5, GX_TEV_KCSEL_K0);
    // Only the colour half of register 2 is written here. Its alpha must stay 1, as stage 3 and
    // the fog blend of this stage read it.
    Colour(GX_TEVSTAGE5, GX_CC_ZERO, GX_CC_RASC, GX_CC_KONST, GX_CC_ZERO, GX_TEV_ADD, GX_CS_SCALE_1, GX_TEVREG2);
    // 6: the base colour, taken off or blended over.
    Order(GX_TEVSTAGE6, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    if (type->bSubtractiveBase) {
        // Gives PREV - REG1.a * REG2, clamped at black, while the other branch mixes PREV towards
        // REG2 by REG1.a.
        Colour(GX_TEVSTAGE6, GX_CC_ZERO, GX_CC_C2, GX_CC_A1, GX_CC_CPREV, GX_TEV_SUB);
    } else {
        Colour(GX_TEVSTAGE6, GX_CC_CPREV, GX_CC_C2, GX_CC_A1, GX_CC_ZERO);
    }
    KeepAlpha(GX_TEVSTAGE6);
    // 7: + RASA x REG0 (the specular reflection).
    Order(GX_TEVSTAGE7, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    Colour(GX_TEVSTAGE7, GX_CC_ZERO, GX_CC_C0, GX_CC_RASA, GX_CC_CPREV);
    KeepAlpha(GX_TEVSTAGE7);
    QEMaterial_NumTevStages = 8;
}

void SetupTEV_FinalPass(const QEFFTWaterType* type) {
    const View* view = View::GetCurrent();
    if (!type || !view) {
        return;
    }
    GXSetFog(GX_FOG_PERSP_LIN, view->fogStart, view->fogEnd, view->nearPlane, view->farPlane,
             Unpack(Material::currentFogColour));
    Material::UseNone(-1);

    GXLoadTexObj(&clampedCaptureTexObj, GX_TEXMAP0);
    if (const GXTexObj* ind = TextureOf(type->pIndMat)) {
        GXLoadTexObj(ind, GX_TEXMAP1);
    }
    if (const GXTexObj* specular = TextureOf(type->pSpecMat)) {
        GXLoadTexObj(specular, GX_TEXMAP3);
    }
    if (const GXTexObj* sky = TextureOf(type->pSkyMat)) {
        // A local copy, so the sky material keeps its own wrap modes. Repeating in s lets the
        // panorama run on past a full turn; clamping in t holds its edge rows.
        GXTexObj wrapped = *sky;
        GXInitTexObjWrapMode(&wrapped, GX_REPEAT, GX_CLAMP);
        GXLoadTexObj(&wrapped, GX_TEXMAP4);
    }
    if (!type->bSubtractiveBase) {
        GXLoadTexObj(&alphaFogTexObj, GX_TEXMAP5);
    }

    GXSetTevKColor(GX_KCOLOR0, GXColor{ClampByte(255.0f * type->baseColor[0]), ClampByte(255.0f * type->baseColor[1]),
                                       ClampByte(255.0f * type->baseColor[2]), ClampByte(255.0f * type->baseColor[3])});
    // What stage 3 compares the captured alpha with. It has to change together with the alpha that
    // SetupTEV_Stencil writes.
    GXSetTevKColor(GX_KCOLOR1, GXColor{65, 65, 65, 65});
    const u8 b = ClampByte(255.0f * (type->pSkyMat ? type->reflectionBrightness : type->capture.brightness));
    GXSetTevKColor(GX_KCOLOR2, GXColor{b, b, b, b});
    // Alpha 1 for the mask of stage 3 and the fog blend of stage 5; the colour is overwritten in
    // stage 5.
    GXSetTevColor(GX_TEVREG2, GXColor{255, 255, 255, 255});

    FinalPassIndirect();
    FinalPassCoords(type, view);
    FinalPassStages(type);
    // The helpers above leave their counts in the QEMaterial globals, so these calls must come
    // after them: 3 or 4 coordinates depending on the fog ramp, and 8 stages.
    GXSetNumTexGens((u8)QEMaterial_NumTexGens);
    GXSetNumTevStages((u8)QEMaterial_NumTevStages);
    // Opaque, because the scene behind the water is already in the result through the capture.
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
}

// typesVisible holds slots of pWaterTypes, and empty slots are passed over. ManagedDraw builds the
// list once, so each of its passes goes over the same heads in the same order.
template <class F>
void ForEachVisibleHead(F f) {
    for (int i = 0; i < QEFFTWater::numTypesVisible; i++) {
        if (QEFFTWaterType* head = QEFFTWater::pWaterTypes[QEFFTWater::typesVisible[i]]) {
            f(head);
        }
    }
}

} // namespace

// The colour is a highlight sharpened by repeated squaring, and alpha is the weight of the
// reflection. Both depend only on the slope along the view direction, dot.
void QEFFTWater_SpecTexel(const QEFFTWaterType* t, float dx, float dz, float sx, float sz, u8 out[4]) {
    const float dot = dx * sx + dz * sz;
    float smax = t->specularLight[0];
    smax = t->specularLight[1] > smax ? t->specularLight[1] : smax;
    // The small addition keeps 1 / smax finite when the light is black.
    smax = (t->specularLight[2] > smax ? t->specularLight[2] : smax) + 1e-5f;
    float v = Clamp(0.5f - t->specularVariance * dot, 0.01f, 0.99f);
    // Each round doubles the exponent: a power of 3 gives v to the 8th, so 0.9 becomes about 0.43.
    for (int i = 0; i < t->specularPower; i++) {
        v *= v;
        if (!(v > 0.0f)) {
            break; // 0 (or not a number) however many squarings remain
        }
    }
    float f = t->specularScale * v;
    // Limits the brightest channel to full and scales the others with it, which keeps the light's
    // hue. Light (2, 1, 0.5) with scale 4 and v = 0.81 has f cut from 3.24 to just under 0.5,
    // giving 254, 127, 63.
    f = f < 1.0f / smax ? f : 1.0f / smax;
    for (int c = 0; c < 3; c++) {
        out[c] = ClampByte(255.0f * f * t->specularLight[c]);
    }
    out[3] = ClampByte(255.0f * (1.0f - Clamp(t->reflectionVariance * dot + 0.5f, 0.01f, 0.99f)));
}

// The low byte of v's integer part (0 where that has no 32-bit value).
static u8 WrapByte(float v) { return (v > -2147483648.0f && v < 2147483648.0f) ? (u8)(s32)v : 0; }

void QEFFTWater_IndTexel(float sx, float sz, u8 out[4]) {
    // Not clamped: slopes beyond +-1 wrap in the byte, as they always did.
    out[0] = out[1] = 0;
    // The indirect unit takes its S offset from alpha and T from blue, hence x in out[3] and z in
    // out[2]. Slope 0 gives 127, 1 gives 0 and -1 gives 255.
    out[2] = WrapByte(255.0f * (0.5f - 0.5f * sz));
    out[3] = WrapByte(255.0f * (0.5f - 0.5f * sx));
}

void QEFFTWaterType::BuildTextures() {
    float dx, dz;
    HorizontalForward(&dx, &dz);
    for (int p = 0; p < QEFFTWATER_TEXTURE_SIZE; p++) {
        for (int q = 0; q < QEFFTWATER_TEXTURE_SIZE; q++) {
            const QEFFTNormalMap::ComplexNumber& s = normalMap.slopes[p][q];
            const int i = p * QEFFTWATER_TEXTURE_SIZE + q;
            // Four bytes are written starting at r, so this relies on r, g, b and a lying next to
            // each other in MaterialPixel.
            QEFFTWater_SpecTexel(this, dx, dz, s.re, s.im, &sSpecPixels[i].r);
            QEFFTWater_IndTexel(s.re, s.im, &sIndPixels[i].r);
        }
    }
    pSpecMat->SetPixelBegin();
    pSpecMat->SetAllPixels(sSpecPixels);
    pSpecMat->SetPixelEnd();
    pIndMat->SetPixelBegin();
    pIndMat->SetAllPixels(sIndPixels);
    pIndMat->SetPixelEnd();
}

void QEFFTWater::InitModuleInternal() {
    pAlphaFogMat = Material::Create("QEAlphaFog");
    if (const GXTexObj* t = TextureOf(pAlphaFogMat)) {
        // The clamp and filter settings go on a copy, leaving the material's own texture object as
        // it is.
        alphaFogTexObj = *t;
        GXInitTexObjWrapMode(&alphaFogTexObj, GX_CLAMP, GX_CLAMP);
        GXInitTexObjLOD(&alphaFogTexObj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    }
    pCaptureMat = Material::Create("capture");
    if (const GXTexObj* t = TextureOf(pCaptureMat)) {
        // The copy refers to the same image memory as the material, so it shows each later capture
        // as long as the material keeps that buffer.
        clampedCaptureTexObj = *t;
        GXInitTexObjWrapMode(&clampedCaptureTexObj, GX_CLAMP, GX_CLAMP);
    }
}

void QEFFTWater::ManagedDraw() {
    if (!bWaterEnabled) {
        return;
    }
    BuildVisibleTypesList();
    ForEachVisibleHead([](QEFFTWaterType* head) {
        // Update comes first because BuildTextures reads the slopes it produces. Only heads are
        // simulated; the other instances of a name are drawn with the head's textures.
        head->Update();
        head->BuildTextures();
    });
    const u32 savedCull = gQEDefaults.bCullEnabled;
    gQEDefaults.bCullEnabled = 0;
    const s32 savedFill = gRenderState.fillMode;

    SetupTEV_Stencil();
    QEMaterial_DisableMaterialUse = 1;
    gRenderState.fillMode = 1;
    // All types are marked before the capture, so the one copy holds the marks of every surface,
    // and still none of the water's own colour.
    ForEachVisibleHead([](QEFFTWaterType* head) {
        gRenderState.pOverrideMaterial = head->pFresnelMat;
        head->DrawVisibleModels();
        gRenderState.pOverrideMaterial = nullptr;
    });
    gRenderState.fillMode = savedFill;
    QEMaterial_DisableMaterialUse = 0;
    Material::UseNone(-1);

    if (pCaptureMat) {
        // Has to lie between the two passes: earlier, the marks would be missing; later, water
        // already shaded would be refracted into other water.
        pCaptureMat->CaptureDrawBuffer(0, 0, 640, 512);
        captureCount++;
    }

    QEMaterial_DisableMaterialUse = 1;
    gRenderState.fillMode = 1;
    ForEachVisibleHead([](QEFFTWaterType* head) {
        SetupTEV_FinalPass(head);
        gRenderState.pOverrideMaterial = head->pFresnelMat;
        head->DrawVisibleModels();
        gRenderState.pOverrideMaterial = nullptr;
    });
    GXSetFog(GX_FOG_NONE, 0, 0, 0, 0, GXColor{0, 0, 0, 0});
    gRenderState.fillMode = savedFill;
    QEMaterial_DisableMaterialUse = 0;
    Material::UseNone(-1);
    gQEDefaults.bCullEnabled = savedCull != 0 ? 1 : 0;

    // Lists are emptied through the whole chain, as DrawVisibleModels drew every instance.
    // Otherwise a chunk not drawn next frame would show its old water again.
    ForEachVisibleHead([](QEFFTWaterType* head) {
        for (QEFFTWaterType* t = head; t; t = t->pNext) {
            t->pVisibleList[0] = 0;
            t->pVisibleList[1] = 0xFFFF;
        }
    });
}
