// What tests, tools and benchmarks may inspect and switch in the GX
// stand-in: the state it has been told, the embedded frame buffer, decoded
// vertices, texel decoding and the rasteriser's thread count. Never for
// engine or game code, which only sees platform/gx.h.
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
    GXBool normalize = GX_FALSE;
    u32 postMtx = GX_PTIDENTITY;
};

struct GXTevOpState {
    GXTevOp op = GX_TEV_ADD;
    GXTevBias bias = GX_TB_ZERO;
    GXTevScale scale = GX_CS_SCALE_1;
    GXBool clamp = GX_TRUE;
    GXTevRegID out = GX_TEVPREV;
};

struct GXTevStageState {
    GXTevMode mode = GX_PASSCLR;
    GXTexCoordID coord = GX_TEXCOORD_NULL;
    GXTexMapID map = GX_TEXMAP_NULL;
    GXChannelID color = GX_COLOR_NULL;
    u8 colorIn[4] = {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC};
    u8 alphaIn[4] = {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA};
    GXTevOpState colorOp;
    GXTevOpState alphaOp;
    GXTevKColorSel kcsel = GX_TEV_KCSEL_1;
    GXTevKAlphaSel kasel = GX_TEV_KCSEL_1;
    GXTevSwapSel rasSwap = GX_TEV_SWAP0;
    GXTevSwapSel texSwap = GX_TEV_SWAP0;
    // Indirect warp (matrix GX_ITM_OFF: direct).
    GXIndTexStageID indStage = GX_INDTEXSTAGE0;
    GXIndTexMtxID indMtx = GX_ITM_OFF;
    GXBool indSigned = GX_FALSE;
    GXBool indReplace = GX_FALSE;
};

struct GXIndStageState {
    GXTexCoordID coord = GX_TEXCOORD0;
    GXTexMapID map = GX_TEXMAP0;
    GXIndTexScale scaleS = GX_ITS_1;
    GXIndTexScale scaleT = GX_ITS_1;
};

struct GXIndMtxState {
    f32 m[2][3] = {{0.5f, 0, 0}, {0, 0.5f, 0}};
    s8 scaleExp = 0;
};

struct GXArrayState {
    const u8* base = nullptr;
    u8 stride = 0;
};

struct GXTexMapState {
    GXTexObj obj = {};
    bool bLoaded = false;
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

    // Vertex input.
    GXAttrType vtxDesc[GX_VA_MAX_ATTR] = {};
    GXArrayState array[GX_VA_MAX_ATTR];

    // Transform. Position and texture matrices share posMtx (rows 0-59, 60
    // is the identity); post-transform matrices are ptMtx[id - 64].
    GXProjectionType projType = GX_PERSPECTIVE;
    f32 proj[6] = {1, 0, 1, 0, -1, -1}; // p00, p02|p03, p11, p12|p13, p22, p23
    f32 ptMtx[64][4] = {};
    bool bClip = true;
    GXLightObj light[8] = {};

    // TEV.
    s16 tevReg[GX_MAX_TEVREG][4] = {};
    GXColor kColor[GX_MAX_KCOLOR] = {};
    u8 swapTable[GX_MAX_TEVSWAP][4] = {{0, 1, 2, 3}, {0, 0, 0, 3}, {1, 1, 1, 3}, {2, 2, 2, 3}};
    u8 numIndStages = 0;
    GXIndStageState indStage[GX_MAX_INDTEXSTAGE];
    GXIndMtxState indMtx[3];

    // Textures.
    GXTexMapState texMap[GX_MAX_TEXMAP];
    GXTexRegionCallback texRegionCallback = nullptr;

    // Pixel engine.
    GXBool zCompLoc = GX_TRUE;
    GXCompare alphaComp[2] = {GX_ALWAYS, GX_ALWAYS};
    u8 alphaRef[2] = {0, 0};
    GXAlphaOp alphaOp = GX_AOP_AND;
    GXFogType fogType = GX_FOG_NONE;
    f32 fog[4] = {0, 1, 0.1f, 1}; // start, end, near, far
    GXColor fogColor = {0, 0, 0, 0};
    GXZTexOp zTexOp = GX_ZT_DISABLE;
    GXTexFmt zTexFmt = GX_TF_Z24X8;
    u32 zTexBias = 0;

    // Texture copies.
    u16 texCopySrc[4] = {0, 0, 640, 480};
    u16 texCopyDst[2] = {640, 480};
    GXTexFmt texCopyFmt = GX_TF_RGBA8;
    GXBool texCopyMip = GX_FALSE;

    // Set when anything the rasteriser reads changes.
    bool bRasterDirty = true;

    GXPokeState poke;
    GXDrawSyncCallback drawSync = nullptr;
    u32 drawDoneCount = 0;
    u32 vtxCacheInvalidations = 0;
    u32 texInvalidations = 0;
    u32 copyDispCount = 0;
    u32 copyTexCount = 0;
    // Whole primitive commands with vertices that the decoder has parsed,
    // from the FIFO and from display lists (a frame's draw calls, for
    // benchmarks), discarded ones included.
    u32 primitiveCount = 0;
    u32 streamErrors = 0; // primitives dropped by the decoder
};

GXState& GX_State();
Efb& GX_Efb();

// Reduces a colour to what the current pixel format stores.
u32 GX_QuantiseARGB(u32 argb);

// Decoded vertex, as the decoder hands it to the transform stage.
struct GXVertex {
    f32 pos[3];
    f32 nrm[3];
    f32 clr[2][4]; // 0..255
    f32 tex[8][2];
    u8 pnMtx;
    u8 texMtx[8];
};

// Test tap: sees every decoded vertex of every primitive once, long
// primitives in several calls.
typedef void (*GXVertexTap)(GXPrimitive prim, const GXVertex* v, u32 count);
void GX_SetVertexTap(GXVertexTap tap);
// Benchmarks: while set, the decoder parses primitives and drops them, so
// that the time of the code that issues them can be told from the
// pipeline's.
void GX_SetDiscardPrimitives(bool bDiscard);

// Threads of the pipeline, which decode, transform, set up and rasterise
// queued draws (1 = the calling thread only); 0 picks the host's count
// (QE_GX_THREADS overrides it).
void GX_SetRasterThreads(int count);
int GX_GetRasterThreads();
// Tests: while off, every draw takes the general pixel path (on by
// default, the usual textured draw is shaded row by row in registers, to
// the same pixels).
void GX_SetDirectPixels(bool bOn);
// Benchmarks: while on, the time spent inside the pipeline's geometry jobs
// (decoding, transform, lighting, set-up and binning) and tile jobs is
// summed over its threads; taking the sums (in ms) clears them.
void GX_SetStageTiming(bool bOn);
void GX_TakeStageTimes(f64* geometryMs, f64* rasterMs);
// Benchmarks: the raster workers' CPU time since the last call, and that
// of the jobs they ran meanwhile while stage timing was on (in ms); the
// difference is what idle workers cost (spinning, waking, sleeping).
void GX_TakeWorkerTimes(f64* workerMs, f64* jobMs);

// Texture stage: decoded RGBA8 image levels, cached until the next
// invalidation. Returns null for formats not sampled yet.
struct GXDecodedTex {
    const u32* level[11]; // 0xAABBGGRR per texel, row-major
    u16 w[11], h[11];
    u8 numLevels;
};
const GXDecodedTex* GX_DecodeTexture(const GXTexObj& obj);
// Forgets every decoded texture (tests that rewrite texels in place).
void GX_DropTextureCache();
// Decodes one texel image (no mip levels) to RGBA (r, g, b, a bytes),
// for tests and tools.
bool GX_DecodeTexels(const void* data, u16 width, u16 height, GXTexFmt format, u8* rgbaOut);

} // namespace plat
