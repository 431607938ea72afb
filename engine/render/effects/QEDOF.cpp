/*
 * Blurs what lies nearer or farther than a sharp range of distances. Each frame the scene's colour
 * and then its depth are captured at half size and redrawn into scratch columns of the frame
 * buffer, giving a small blurred image and a mask that is white where blur is wanted. Both are
 * copied back into the capture buffer, and a final quad lays the blurred image over the scene with
 * the mask as its opacity. The one buffer serves every stage, so the order of captures and copies
 * matters. QEDOF_InitModule must run before the effect draws anything.
 */
#include "engine/render/effects/QEDOF.h"

#include "engine/core/Game.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "platform/gx.h"

namespace {

// The four distances should rise in this order: fully blurred up to the first, sharp between the
// second and third, fully blurred again from the fourth.
float gNearBlur = 400.0f;
float gNearClear = 800.0f;
float gFarClear = 1500.0f;
float gFarBlur = 2500.0f;
// Overwritten from the view in each GenTextures call; the fog needs the planes the scene was drawn
// with.
float myNear = 20.0f;
float myFar = 7000.0f;
u8 bEnabled = 1;
u8 bDebug = 0;
u8 bInitialised = 0;
Material* pCaptureMaterial = nullptr;
// Both live in the capture's 256 KB buffer: the blur at its start, the
// mask 64 KB in.
GXTexObj blurTexObj;
GXTexObj blendTexObj;
// The blur takes 128 x 128 x 4 = 65536 bytes, so the mask starts just behind it.
constexpr u32 kBlendOffset = 65536;
// The scratch columns start at x 512, just right of the 512 x 512 square that CaptureFullBuffer
// reads, so drawing there leaves the captured picture alone.
constexpr int kRegionX = 512, kRegionSize = 128;

const QEVector4 kWhite = {1.0f, 1.0f, 1.0f, 1.0f};

// An alias takes precedence over the material's own texture.
Texture* CaptureTexture(Material* m) { return m ? (m->pAlias ? m->pAlias : m->pTexture) : nullptr; }

// The copy filter is global GX state, so the display mode's own filter has to be put back after a
// capture.
void RestoreCopyFilter() {
    if (const GXRenderModeObj* mode = GPGetRenderModeObj()) {
        GXSetCopyFilter(mode->aa, mode->sample_pattern, GX_TRUE, mode->vfilter);
    }
}

void Region(int top) {
    GXSetViewport((f32)kRegionX, (f32)top, (f32)kRegionSize, (f32)kRegionSize, 0.0f, 1.0f);
    GXSetScissor(kRegionX, (u32)top, kRegionSize, kRegionSize);
}

// v ends at 0.875, which takes in the first 448 of the 512 captured lines.
void CaptureQuad() { Tools_RenderUnitQuad(QEVector(0, 0, 0), QEVector(1, 1, 0), 0.0f, 0.0f, 1.0f, 0.875f, kWhite); }

void CopyRegion(int top, int size, void* dest) {
    GXSetTexCopySrc(kRegionX, (u16)top, kRegionSize, kRegionSize);
    // A destination smaller than the region is made by the hardware's halving filter: the mask
    // goes from 128 to 64, while the blur keeps its size.
    GXSetTexCopyDst((u16)size, (u16)size, GX_TF_RGBA8, size < kRegionSize ? GX_TRUE : GX_FALSE);
    // Also clears the copied region, leaving the scratch area ready for the next use.
    GXCopyTex(dest, GX_TRUE);
}

// Blur image and mask, in the scratch columns, then into their textures.
void GenTextures(View* view) {
    bool nearOn, farOn;
    AssertPlaneData(&nearOn, &farOn);
    myNear = view->nearPlane;
    myFar = view->farPlane;
    const bool bWasOrtho = view->SetOrtho(true);

    // The colour must be drawn into its region before the depth capture below overwrites the same
    // buffer.
    CaptureFullBuffer(pCaptureMaterial, false, false);
    pCaptureMaterial->Use();
    Region(0);
    CaptureQuad();

    CaptureFullBuffer(pCaptureMaterial, true, false);
    pCaptureMaterial->Use();
    Region(kRegionSize);
    GXSetTevColor(GX_TEVREG0, GXColor{255, 255, 255, 255});
    // The quad's colour is constant white, so fog towards black alone shapes the mask.
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    const GXColor black = {0, 0, 0, 255};
    if (farOn) {
        // Fog from far blur (none: white) to far clear (full: black) on the
        // captured depth.
        GXSetFog(GX_FOG_PERSP_LIN, gFarBlur, gFarClear, myNear, myFar, black);
        // The captured depth replaces the quad's own, so fog and depth test see the scene's
        // distances. The depth test has to come after texturing for this to work. With far clear
        // 1500 and far blur 2500, a pixel at 2000 comes out half grey.
        GXSetZTexture(GX_ZT_REPLACE, GX_TF_Z24X8, 0);
        GXSetZCompLoc(GX_FALSE);
        CaptureQuad();
        GXSetZTexture(GX_ZT_DISABLE, GX_TF_Z24X8, 0);
    }

    // The depth of a plane at the far-clear distance, so that only pixels
    // not beyond it take the near mask.
    view->SetOrtho(false);
    GXSetColorUpdate(GX_FALSE);
    // Written whatever depth is there, with colour off, so the far mask already drawn stays
    // intact.
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    Matrix identity;
    identity.SetIdentity();
    view->SetCameraMatrix(&identity);
    view->SetLocalToWorldMatrix(nullptr);
    QE_SetVDMode(QE_VDMODE_POS_CLR);
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT1, 4);
    const f32 corner[4][2] = {{-100000, -100000}, {-100000, 100000}, {100000, -100000}, {100000, 100000}};
    for (const auto& c : corner) {
        GXPosition3f32(c[0], c[1], gFarClear);
        GXColor1u32(0xFFFFFFFFu);
    }
    GXEnd();
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetColorUpdate(GX_TRUE);

    if (nearOn) {
        // White up to near blur, black from near clear on. Without the depth plane, that black
        // would also cover the far mask.
        GXSetFog(GX_FOG_PERSP_LIN, gNearBlur, gNearClear, myNear, myFar, black);
        GXSetZTexture(GX_ZT_REPLACE, GX_TF_Z24X8, 0);
        GXSetZCompLoc(GX_FALSE);
        view->SetOrtho(true);
        CaptureQuad();
        GXSetZTexture(GX_ZT_DISABLE, GX_TF_Z24X8, 0);
    }

    GXSetFog(GX_FOG_NONE, 0, 0, 0, 0, black);
    // The captured depth is no longer needed, so its buffer can now take the two results.
    if (Texture* t = CaptureTexture(pCaptureMaterial); t && t->data) {
        CopyRegion(kRegionSize, 64, (u8*)t->data + kBlendOffset);
        CopyRegion(0, kRegionSize, t->data);
    }
    GXPixModeSync();
    GXInvalidateTexAll();
    view->SetOrtho(bWasOrtho);
    view->Use();
}

} // namespace

void QEDOF_InitModule() {
    bInitialised = 1;
    const char* menu = "Depth Of Field";
    QEDebugMenuSystem::ModifyAmount flag, step;
    flag.i = 1;
    step.f = 10.0f;
    QEDebugMenuSystem::AddOption(menu, "Enabled", QEDebugMenuSystem::OPTION_BOOL, &bEnabled, flag, nullptr, nullptr);
    QEDebugMenuSystem::AddOption(menu, "Debug", QEDebugMenuSystem::OPTION_BOOL, &bDebug, flag, nullptr, nullptr);
    QEDebugMenuSystem::AddOption(menu, "Near blurr", QEDebugMenuSystem::OPTION_FLOAT, &gNearBlur, step,
                                 validatePlaneData, nullptr);
    QEDebugMenuSystem::AddOption(menu, "Near clear", QEDebugMenuSystem::OPTION_FLOAT, &gNearClear, step,
                                 validatePlaneData, nullptr);
    QEDebugMenuSystem::AddOption(menu, "Far clear", QEDebugMenuSystem::OPTION_FLOAT, &gFarClear, step,
                                 validatePlaneData, nullptr);
    QEDebugMenuSystem::AddOption(menu, "Far blurr", QEDebugMenuSystem::OPTION_FLOAT, &gFarBlur, step,
                                 validatePlaneData, nullptr);
    pCaptureMaterial = Material::Create("capture");
    Texture* t = CaptureTexture(pCaptureMaterial);
    u8* base = t ? (u8*)t->data : nullptr;
    // The texture objects point straight into the capture texture's memory, so that memory must
    // stay in place while the effect is in use.
    GXInitTexObj(&blurTexObj, base, kRegionSize, kRegionSize, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&blurTexObj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXInitTexObj(&blendTexObj, base ? base + kBlendOffset : nullptr, 64, 64, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP,
                 GX_FALSE);
    GXInitTexObjLOD(&blendTexObj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
}

// Stores the distances as given, without validatePlaneData's ordering. Zero for both values of a
// pair switches that half off.
void QEDOF_SetPlanes(float nearBlur, float nearClear, float farClear, float farBlur) {
    gNearBlur = nearBlur;
    gNearClear = nearClear;
    gFarClear = farClear;
    gFarBlur = farBlur;
}

// Works from near to far so that a raised value pushes the later ones up: near blur 1600 over 800,
// 1500 and 2500 gives 1600, 1600, 1600, 2500.
void validatePlaneData(void*) {
    if (gNearClear < gNearBlur) {
        gNearClear = gNearBlur;
    }
    if (gFarClear < gNearClear) {
        gFarClear = gNearClear;
    }
    if (gFarBlur < gFarClear) {
        gFarBlur = gFarClear;
    }
}

// Checks no ordering; it reports which halves are in use, and either pointer may be null.
void AssertPlaneData(bool* nearOn, bool* farOn) {
    if (nearOn) {
        *nearOn = !(gNearClear == 0.0f && gNearBlur == 0.0f);
    }
    if (farOn) {
        *farOn = !(gFarClear == 0.0f && gFarBlur == 0.0f);
    }
}

void CaptureFullBuffer(Material* material, bool depth, bool clear) {
    Texture* t = CaptureTexture(material);
    if (t && t->data) {
        // Switched off so the copy does not mix neighbouring lines, which would falsify depth
        // values.
        GXSetCopyFilter(GX_FALSE, nullptr, GX_FALSE, nullptr);
        GXSetTexCopySrc(0, 0, 512, 512);
        // Halves 512 to 256 each way. Both formats use 4 bytes a pixel, so either capture fills
        // 256 KB.
        GXSetTexCopyDst(256, 256, depth ? GX_TF_Z24X8 : GX_TF_RGBA8, GX_TRUE);
        GXCopyTex(t->data, clear ? GX_TRUE : GX_FALSE);
        RestoreCopyFilter();
    }
    // The copy must finish, and the texture cache drop its old contents, before the buffer is read
    // as a texture.
    GXPixModeSync();
    GXInvalidateTexAll();
}

void QEDOF_ApplyEffect() {
    View* view = View::GetCurrent();
    if (!bEnabled || !bInitialised || !pCaptureMaterial || !view) {
        return;
    }
    GenTextures(view);

    Material::UseNone(-1);
    GXSetDstAlpha(GX_TRUE, 63);
    GXSetNumTexGens(2);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXLoadTexObj(&blendTexObj, GX_TEXMAP0);
    GXLoadTexObj(&blurTexObj, GX_TEXMAP1);
    // The mask's green in every channel.
    GXSetTevSwapModeTable(GX_TEV_SWAP3, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN);
    // Stage 0 puts the mask into both colour and alpha: the debug view shows the colour, the blend
    // uses the alpha.
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP3);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    if (bDebug) {
        GXSetNumTevStages(1);
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    } else {
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
        // Stage 1 multiplies the mask by this alpha, so even full white lays the blur on at about
        // 78% (200 of 255).
        GXSetTevColor(GX_TEVREG0, GXColor{0, 0, 0, 200});
        GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR_NULL);
        // Takes its colour from the blurred image alone; the mask passes on through alpha only.
        GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
        GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_APREV, GX_CA_A0, GX_CA_ZERO);
        GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetNumTevStages(2);
    }
    const bool bWasOrtho = view->SetOrtho(true);
    // v runs to 1 here because CaptureQuad already left out the unused lines.
    Tools_RenderUnitQuad(QEVector(0, 0, 0), QEVector(1, 1, 0), 0.0f, 0.0f, 1.0f, 1.0f, kWhite);
    view->SetOrtho(bWasOrtho);
}
