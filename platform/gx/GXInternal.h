// State of the GX stand-in, shared by its source files.
#pragma once

#include "platform/gx.h"

namespace plat {

// The embedded frame buffer. Colours are kept as 8-bit channels already
// reduced to the precision of the pixel format (6 bits per channel in
// RGBA6, so 64 reads back as 65), depth as 24 bits.
struct Efb {
    u8 rgba[GX_EFB_WIDTH * GX_EFB_HEIGHT * 4];
    u32 z[GX_EFB_WIDTH * GX_EFB_HEIGHT];
};

struct GXPokeState {
    GXBool zCompare = GX_FALSE;
    GXCompare zFunc = GX_ALWAYS;
    GXBool zUpdate = GX_TRUE;
    GXBlendMode blendType = GX_BM_NONE;
    GXBlendFactor blendSrc = GX_BL_ONE;
    GXBlendFactor blendDst = GX_BL_ZERO;
    GXLogicOp logicOp = GX_LO_COPY;
    GXBool alphaUpdate = GX_TRUE;
    GXBool colorUpdate = GX_TRUE;
    GXBool dstAlphaEnable = GX_FALSE;
    u8 dstAlpha = 0;
};

struct GXChanState {
    GXBool enable = GX_FALSE;
    GXColorSrc ambSrc = GX_SRC_REG;
    GXColorSrc matSrc = GX_SRC_REG;
    u32 lightMask = 0;
    GXDiffuseFn diffFn = GX_DF_NONE;
    GXAttnFn attnFn = GX_AF_NONE;
    GXColor amb = {0, 0, 0, 0};
    GXColor mat = {255, 255, 255, 255};
};

struct GXVtxAttrFmtState {
    GXCompCnt cnt = GX_POS_XYZ;
    GXCompType type = GX_F32;
    u8 frac = 0;
};

struct GXTexGenState {
    GXTexGenType func = GX_TG_MTX2x4;
    GXTexGenSrc src = GX_TG_TEX0;
    u32 mtx = GX_IDENTITY;
};

struct GXTevStageState {
    GXTevMode mode = GX_PASSCLR;
    GXTexCoordID coord = GX_TEXCOORD_NULL;
    GXTexMapID map = GX_TEXMAP_NULL;
    GXChannelID color = GX_COLOR_NULL;
};

// Everything the library has been told, readable by tests.
struct GXState {
    bool bInitialised = false;
    u32 fifoSize = 0;

    f32 viewport[6] = {0, 0, 640, 480, 0, 1};
    u32 scissor[4] = {0, 0, 640, 480};
    GXBool copyAA = GX_FALSE;
    u8 samplePattern[12][2] = {};
    GXBool copyVFilter = GX_FALSE;
    u8 vfilter[7] = {0, 0, 0, 64, 0, 0, 0};
    GXPixelFmt pixelFmt = GX_PF_RGB8_Z24;
    GXZFmt16 zFmt = GX_ZC_LINEAR;
    GXColor clearColor = {0, 0, 0, 0};
    u32 clearZ = 0xFFFFFF;
    u16 dispSrc[4] = {0, 0, 640, 480};
    u16 dispDst[2] = {640, 480};
    f32 dispYScale = 1.0f;
    GXGamma gamma = GX_GM_1_0;
    GXBool dither = GX_TRUE;

    f32 posMtx[64][4] = {};
    f32 nrmMtx[64][3] = {};
    u32 currentMtx = 0;
    u8 lineWidth = 6;
    u8 pointSize = 6;
    GXCullMode cullMode = GX_CULL_BACK;
    GXBool alphaUpdate = GX_TRUE;
    GXBool colorUpdate = GX_TRUE;
    GXBool dstAlphaEnable = GX_FALSE;
    u8 dstAlpha = 0;
    GXBool zCompare = GX_TRUE;
    GXCompare zFunc = GX_LEQUAL;
    GXBool zUpdate = GX_TRUE;
    GXBlendMode blendType = GX_BM_NONE;
    GXBlendFactor blendSrc = GX_BL_ONE;
    GXBlendFactor blendDst = GX_BL_ZERO;
    GXLogicOp logicOp = GX_LO_COPY;
    GXTexGenState texGen[GX_MAX_TEXCOORD];
    u8 numTexGens = 0;
    GXVtxAttrFmtState vtxFmt[GX_MAX_VTXFMT][GX_VA_MAX_ATTR];
    u8 numChans = 0;
    GXChanState chan[4]; // COLOR0, COLOR1, ALPHA0, ALPHA1
    u8 numTevStages = 1;
    GXTevStageState tev[GX_MAX_TEVSTAGE];

    GXPokeState poke;
    GXDrawSyncCallback drawSync = nullptr;
    u32 drawDoneCount = 0;
    u32 vtxCacheInvalidations = 0;
    u32 texInvalidations = 0;
    u32 copyDispCount = 0;
};

GXState& GX_State();
Efb& GX_Efb();

// Reduces a colour to what the current pixel format stores.
u32 GX_QuantiseARGB(u32 argb);

} // namespace plat
