// The ocean on the graphics pipeline: the mesh's colours rendered small into
// the frame buffer's spare columns (x 512 to 639) and copied into a texture,
// then the projected grid displaced by the waves and written vertex by
// vertex, mixing that copy, the fresnel detail and the reflected sky.
#include <cmath>
#include <initializer_list>

#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/water/QEOcean.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "platform/gx.h"
#include "platform/os.h"
#include "platform/vi.h"

Material* QEOcean::pOceanOffscreenMat = nullptr;

namespace {

constexpr int kCopySize = 128;
constexpr u16 kCopyX = 512;

// Cuts to a byte without rounding, so 127.5 gives 127. Testing for "not above zero" also sends a
// NaN to 0 instead of into the cast.
u8 ClampByte(float v) {
    if (!(v > 0.0f)) {
        return 0;
    }
    return v >= 255.0f ? 255 : (u8)v;
}

Texture* TextureOf(Material* m) { return m ? (m->pAlias ? m->pAlias : m->pTexture) : nullptr; }

void RestoreCopyFilter() {
    if (const GXRenderModeObj* mode = GPGetRenderModeObj()) {
        GXSetCopyFilter(mode->aa, mode->sample_pattern, GX_TRUE, mode->vfilter);
    }
}

void SetupTEV_OceanFinalPass(const QEOcean* ocean) {
    SetZCompLoc(0);
    if (Texture* copy = TextureOf(QEOcean::pOceanOffscreenMat)) {
        GXLoadTexObj(&copy->texObj, GX_TEXMAP0);
    }
    if (Texture* fres = TextureOf(ocean->pFresnelMat)) {
        GXLoadTexObj(&fres->texObj, GX_TEXMAP1);
    }
    if (Texture* sky = TextureOf(ocean->pSkyMat)) {
        // The wrap mode is changed on a local copy, so the sky texture's own object keeps its
        // setting.
        GXTexObj wrapped = sky->texObj;
        GXInitTexObjWrapMode(&wrapped, GX_REPEAT, GX_CLAMP);
        GXLoadTexObj(&wrapped, GX_TEXMAP2);
    }
    // The vertex's coordinate sets are taken in reverse: the third samples the copy, the second
    // the fresnel texture and the first the sky, which alone goes through a matrix.
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX2, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX1, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    const f32* u = ocean->pSkyMat->uvMatrix.m;
    Mtx sky = {{u[0], u[4], 0, u[12]}, {u[1], u[5], 0, u[13]}, {0, 0, 1, 0}};
    GXLoadTexMtxImm(sky, GX_TEXMTX1, GX_MTX2x4);
    GXSetTexCoordGen2(GX_TEXCOORD2, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX1, GX_FALSE, GX_PTIDENTITY);
    GXSetNumTexGens(3);
    GXSetNumIndStages(0);

    // The stages form a chain. The first takes the copy's colour and alpha, the second multiplies
    // the colour by the fresnel texture's alpha, and the third moves it towards the sky by the
    // vertex alpha: 0 keeps the water colour, 255 gives pure sky. The copy's alpha passes through
    // to the blend.
    const GXTevStageID s0 = GX_TEVSTAGE0, s1 = GX_TEVSTAGE1, s2 = GX_TEVSTAGE2;
    GXSetTevOrder(s0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetTevColorIn(s0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    GXSetTevAlphaIn(s0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    GXSetTevOrder(s1, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR_NULL);
    GXSetTevColorIn(s1, GX_CC_ZERO, GX_CC_CPREV, GX_CC_TEXA, GX_CC_ZERO);
    GXSetTevAlphaIn(s1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    GXSetTevOrder(s2, GX_TEXCOORD2, GX_TEXMAP2, GX_COLOR0A0);
    GXSetTevColorIn(s2, GX_CC_CPREV, GX_CC_TEXC, GX_CC_RASA, GX_CC_ZERO);
    GXSetTevAlphaIn(s2, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    for (GXTevStageID s : {s0, s1, s2}) {
        GXSetTevDirect(s);
        GXSetTevSwapMode(s, GX_TEV_SWAP0, GX_TEV_SWAP0);
        GXSetTevColorOp(s, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevAlphaOp(s, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    }
    GXSetNumTevStages(3);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_AND, GX_ALWAYS, 0);
}

// One grid vertex as the strips send it.
struct GridVertex {
    f32 x, y, z;
    u8 alpha;
    f32 s0, t0, s1, t1, s2, t2;
};

// These calls must stay in the order of the vertex mode set in RenderOceanCPUGC. The colour is
// plain white because the final pass reads just its alpha.
void Send(const GridVertex& v) {
    GXPosition3f32(v.x, v.y, v.z);
    GXColor4u8(255, 255, 255, v.alpha);
    GXTexCoord2f32(v.s0, v.t0);
    GXTexCoord2f32(v.s1, v.t1);
    GXTexCoord2f32(v.s2, v.t2);
}

// The colour copy: the mesh in base colour times its vertex colours, into
// the spare columns, then into the off-screen texture (clearing them).
void RenderColourCopy(QEOcean* o, u16* list) {
    GXSetViewport(kCopyX, 0, kCopySize, kCopySize, 0, 1);
    GXSetScissor(kCopyX, 0, kCopySize, kCopySize);
    GXSetCopyFilter(GX_FALSE, nullptr, GX_FALSE, nullptr);
    Material::UseNone(-1);
    QEMaterial_DisableMaterialUse = 1;
    const GXColor k0 = {ClampByte(255.0f * o->baseColor[0]), ClampByte(255.0f * o->baseColor[1]),
                        ClampByte(255.0f * o->baseColor[2]), ClampByte(255.0f * o->baseColor[3])};
    GXSetTevKColor(GX_KCOLOR0, k0);
    GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K0);
    GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K0_A);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_RASC, GX_CC_KONST, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_RASA, GX_CA_KONST, GX_CA_ZERO);
    // With blending and the constant destination alpha both off, vertex alpha times base alpha
    // lands in the frame buffer itself. The RGBA8 copy picks it up, and the final pass blends with
    // it.
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetDstAlpha(GX_FALSE, 0);
    GXSetNumTexGens(0);
    GXSetNumIndStages(0);
    gRenderState.pOverrideMaterial = o->pFresnelMat;
    o->pModel->Draw(list);
    gRenderState.pOverrideMaterial = nullptr;

    if (Texture* t = TextureOf(QEOcean::pOceanOffscreenMat)) {
        GXSetTexCopySrc(kCopyX, 0, kCopySize, kCopySize);
        GXSetTexCopyDst(kCopySize, kCopySize, GX_TF_RGBA8, GX_FALSE);
        // The copy also clears the region for the next use. The sync holds later drawing until the
        // copy is done, and the invalidation drops texels cached from the previous one.
        GXCopyTex(t->data, GX_TRUE);
        GXPixModeSync();
        GXInvalidateTexAll();
    }
    QEMaterial_DisableMaterialUse = 0;
    RestoreCopyFilter();
    // The viewport and scissor still lie on the spare columns, so the view is put in use again
    // before the grid is drawn.
    if (View* view = View::GetCurrent()) {
        view->Use();
    }
}

} // namespace

void QEOcean::InitModuleInternal() {
    pOceanOffscreenMat =
        Material::CreateFromRawData("Ocean_Offscreen", nullptr, TEXTURE_RAW_RGBA8, kCopySize, kCopySize);
    if (Texture* t = TextureOf(pOceanOffscreenMat)) {
        GXInitTexObjWrapMode(&t->texObj, GX_CLAMP, GX_CLAMP);
    }
}

void QEOcean::Draw(u16* list) {
    if (!pSkyMat || !TextureOf(pSkyMat)) {
        // What the reflection of no sky would be is not settled: nothing is
        // drawn, and GetHeight goes on.
        static bool bReported = false;
        // One flag serves all oceans, so only the first one found without a sky is reported.
        if (!bReported) {
            OSReport("QEOcean: %s has no sky map (useSkyMap) and is not drawn\n", typeName);
            bReported = true;
        }
        return;
    }
    if (!pModel || !View::GetCurrent()) {
        return;
    }
    // The order matters: the copy sets up its own viewport and stages, so it goes first.
    // GenerateRenderData fills the rows that RenderOceanCPUGC walks, and the final stages are set
    // after the sky material's Use so that they are the ones in force.
    RenderColourCopy(this, list);
    BuildFresnel();
    pSkyMat->flags |= MATERIAL_FLAG_CLAMP_V;
    CreateSkyMatrix(pSkyMat, true, 2.0f);
    GenerateRenderData();
    pSkyMat->blend = MATERIAL_BLEND_BLEND;
    pSkyMat->Use();
    brightness = reflectionBrightness;
    SetupTEV_OceanFinalPass(this);
    RenderOceanCPUGC();
    Material::UseNone(-1);
}

void QEOcean::RenderOceanCPUGC() {
    QE_SetVDMode(QE_VDMODE_POS_CLR_TEX3);
    GXSetChanCtrl(GX_COLOR0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXFlush();
    const float m = 255.0f * (Material::pCurrent ? Material::pCurrent->colour[3] : 1.0f);
    // Columns lie 1/39 of the screen apart, and 41 of them span 40 steps, one more than the
    // screen. With a columnFraction of 0.5 they run from about -0.013 to 1.013, covering both
    // edges.
    const float u0 = -columnFraction / 39.0f;
    const QEVector3 eye = *camera.Translation3();
    const QEVector3 right = QEVector(camera.m[0], camera.m[1], camera.m[2]);
    // Repeats of the detail texture per world unit: a patchWidth of 5 means 500 world units, so x
    // = 500 gives a coordinate of 1.
    const float patch = 1.0f / (100.0f * normalMap.patchWidth);
    static GridVertex prev[QEOCEAN_COLUMNS], cur[QEOCEAN_COLUMNS];
    for (int r = 0; r < QEOCEAN_ROWS; r++) {
        QEVector3 p = rowStart[r];
        const QEVector3 step = rowStep[r];
        QEVector4 ph[QEOCEAN_DRAWN_WAVES];
        // Only the first four of the eight waves are drawn. They are copied because the column
        // loop turns them as it goes.
        for (int w = 0; w < QEOCEAN_DRAWN_WAVES; w++) {
            ph[w] = rowWaves[r][w];
        }
        for (int c = 0; c < QEOCEAN_COLUMNS; c++) {
            float h = 0.0f, gx = 0.0f, gz = 0.0f;
            // y holds a sin and x holds a cos, so the sum of y is the height, and x times the
            // frequency is the slope along that axis.
            for (int w = 0; w < QEOCEAN_DRAWN_WAVES; w++) {
                h += ph[w].y;
                gx += waves[w].xFreq * ph[w].x;
                gz += waves[w].zFreq * ph[w].x;
            }
            const float inv = 1.0f / sqrtf(1.0f + gx * gx + gz * gz);
            // The normal points down, (0, -1, 0) on a flat sea. The absolute value taken below
            // makes its sign irrelevant to k.
            const QEVector3 n = QEVector(gx * inv, -inv, gz * inv);
            QEVector3 e = eye - p;
            const float el2 = e.Dot(e);
            e = el2 > 0.0f ? e * (1.0f / sqrtf(el2)) : QEVector(0.0f, 1.0f, 0.0f);
            // k is 0 looking straight down and 1 at a grazing angle. Its cube keeps the sky faint
            // until the view is shallow: with k = 0.5, m = 255 and brightness 1, alpha is 31.
            const float k = 1.0f - fabsf(e.Dot(n));
            GridVertex& v = cur[c];
            v.x = p.x, v.y = p.y + heightScaler * h, v.z = p.z;
            v.alpha = ClampByte(m * brightness * k * k * k);
            const float uc = u0 + c / 39.0f, un = u0 + (c + 1) / 39.0f;
            v.s0 = uc + wobbleAmount * (right.x * n.x + right.z * n.z);
            v.t0 = rowV[r] + wobbleAmount * (forwardH.x * n.x + forwardH.z * n.z);
            v.s1 = p.x * patch, v.t1 = p.z * patch;
            // The copy at the next column's screen position, as it always was.
            v.s2 = un, v.t2 = rowV[r] + (un - 0.5f) * rollSlope;
            p = p + step;
            // Turns each wave by its step angle with the addition formulas, which spares a sine
            // and cosine per vertex. Both old values are saved first, as each new one needs both.
            for (int w = 0; w < QEOCEAN_DRAWN_WAVES; w++) {
                const float ac = ph[w].x, as = ph[w].y;
                ph[w].x = ac * ph[w].z - as * ph[w].w;
                ph[w].y = as * ph[w].z + ac * ph[w].w;
            }
        }
        // Each strip joins the previous row to this one, so the first row only fills the buffer.
        // GXBegin is promised 82 vertices, and the loop must send exactly that many.
        if (r > 0) {
            GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT1, 2 * QEOCEAN_COLUMNS);
            for (int c = 0; c < QEOCEAN_COLUMNS; c++) {
                Send(prev[c]);
                Send(cur[c]);
            }
            GXEnd();
        }
        for (int c = 0; c < QEOCEAN_COLUMNS; c++) {
            prev[c] = cur[c];
        }
    }
}
