// GX graphics library stand-in.
//
// This first part holds the embedded frame buffer (EFB), direct pixel
// access, the copy to the external frame buffer and the fixed state that
// start-up sets; the pipeline that draws primitives grows on top of it.
// Enum values are our own except where the engine relies on a number.
#pragma once

#include "platform/types.h"
#include "platform/vi.h"

typedef u8 GXBool;
#define GX_TRUE 1
#define GX_FALSE 0
#define GX_ENABLE 1
#define GX_DISABLE 0

struct GXColor {
    u8 r, g, b, a;
};

// The physical EFB is taller than any render mode's 448 lines, so copies of
// up to 528 lines work.
#define GX_EFB_WIDTH 640
#define GX_EFB_HEIGHT 528

enum GXPixelFmt {
    GX_PF_RGB8_Z24 = 0,
    GX_PF_RGBA6_Z24 = 1,
    GX_PF_RGB565_Z16 = 2,
};

enum GXZFmt16 {
    GX_ZC_LINEAR = 0,
    GX_ZC_NEAR = 1,
    GX_ZC_MID = 2,
    GX_ZC_FAR = 3,
};

enum GXGamma {
    GX_GM_1_0 = 0,
    GX_GM_1_7 = 1,
    GX_GM_2_2 = 2,
};

enum GXCompare {
    GX_NEVER = 0,
    GX_LESS,
    GX_EQUAL,
    GX_LEQUAL,
    GX_GREATER,
    GX_NEQUAL,
    GX_GEQUAL,
    GX_ALWAYS,
};

enum GXBlendMode {
    GX_BM_NONE = 0,
    GX_BM_BLEND,
    GX_BM_LOGIC,
    GX_BM_SUBTRACT,
};

enum GXBlendFactor {
    GX_BL_ZERO = 0,
    GX_BL_ONE,
    GX_BL_SRCCLR,
    GX_BL_INVSRCCLR,
    GX_BL_SRCALPHA,
    GX_BL_INVSRCALPHA,
    GX_BL_DSTALPHA,
    GX_BL_INVDSTALPHA,
};
#define GX_BL_DSTCLR GX_BL_SRCCLR
#define GX_BL_INVDSTCLR GX_BL_INVSRCCLR

enum GXLogicOp {
    GX_LO_CLEAR = 0,
    GX_LO_AND,
    GX_LO_REVAND,
    GX_LO_COPY,
    GX_LO_INVAND,
    GX_LO_NOOP,
    GX_LO_XOR,
    GX_LO_OR,
    GX_LO_NOR,
    GX_LO_EQUIV,
    GX_LO_INV,
    GX_LO_REVOR,
    GX_LO_INVCOPY,
    GX_LO_INVOR,
    GX_LO_NAND,
    GX_LO_SET,
};

enum GXCullMode {
    GX_CULL_NONE = 0,
    GX_CULL_FRONT = 1,
    GX_CULL_BACK = 2,
    GX_CULL_ALL = 3,
};

// Matrix memory row indices: position/normal slots are 3 rows apart.
enum GXPosNrmMtx {
    GX_PNMTX0 = 0,
    GX_PNMTX1 = 3,
    GX_PNMTX2 = 6,
    GX_PNMTX3 = 9,
    GX_PNMTX4 = 12,
    GX_PNMTX5 = 15,
    GX_PNMTX6 = 18,
    GX_PNMTX7 = 21,
    GX_PNMTX8 = 24,
    GX_PNMTX9 = 27,
};

enum GXTexMtx {
    GX_TEXMTX0 = 30,
    GX_TEXMTX1 = 33,
    GX_TEXMTX2 = 36,
    GX_TEXMTX3 = 39,
    GX_TEXMTX4 = 42,
    GX_TEXMTX5 = 45,
    GX_TEXMTX6 = 48,
    GX_TEXMTX7 = 51,
    GX_TEXMTX8 = 54,
    GX_TEXMTX9 = 57,
    GX_IDENTITY = 60,
};

enum GXTexCoordID {
    GX_TEXCOORD0 = 0,
    GX_TEXCOORD1,
    GX_TEXCOORD2,
    GX_TEXCOORD3,
    GX_TEXCOORD4,
    GX_TEXCOORD5,
    GX_TEXCOORD6,
    GX_TEXCOORD7,
    GX_MAX_TEXCOORD,
    GX_TEXCOORD_NULL = 0xff,
};

enum GXTexGenType {
    GX_TG_MTX3x4 = 0,
    GX_TG_MTX2x4,
    GX_TG_BUMP0,
    GX_TG_SRTG = 10,
};

enum GXTexGenSrc {
    GX_TG_POS = 0,
    GX_TG_NRM,
    GX_TG_BINRM,
    GX_TG_TANGENT,
    GX_TG_TEX0,
    GX_TG_TEX1,
    GX_TG_TEX2,
    GX_TG_TEX3,
    GX_TG_TEX4,
    GX_TG_TEX5,
    GX_TG_TEX6,
    GX_TG_TEX7,
    GX_TG_COLOR0,
    GX_TG_COLOR1,
};

enum GXVtxFmt {
    GX_VTXFMT0 = 0,
    GX_VTXFMT1,
    GX_VTXFMT2,
    GX_VTXFMT3,
    GX_VTXFMT4,
    GX_VTXFMT5,
    GX_VTXFMT6,
    GX_VTXFMT7,
    GX_MAX_VTXFMT,
};

enum GXAttr {
    GX_VA_PNMTXIDX = 0,
    GX_VA_TEX0MTXIDX,
    GX_VA_TEX1MTXIDX,
    GX_VA_TEX2MTXIDX,
    GX_VA_TEX3MTXIDX,
    GX_VA_TEX4MTXIDX,
    GX_VA_TEX5MTXIDX,
    GX_VA_TEX6MTXIDX,
    GX_VA_TEX7MTXIDX,
    GX_VA_POS,
    GX_VA_NRM,
    GX_VA_CLR0,
    GX_VA_CLR1,
    GX_VA_TEX0,
    GX_VA_TEX1,
    GX_VA_TEX2,
    GX_VA_TEX3,
    GX_VA_TEX4,
    GX_VA_TEX5,
    GX_VA_TEX6,
    GX_VA_TEX7,
    GX_VA_MAX_ATTR,
};

enum GXCompCnt {
    GX_POS_XY = 0,
    GX_POS_XYZ = 1,
    GX_NRM_XYZ = 0,
    GX_NRM_NBT = 1,
    GX_CLR_RGB = 0,
    GX_CLR_RGBA = 1,
    GX_TEX_S = 0,
    GX_TEX_ST = 1,
};

enum GXCompType {
    GX_U8 = 0,
    GX_S8,
    GX_U16,
    GX_S16,
    GX_F32,
    GX_RGB565 = 0,
    GX_RGB8,
    GX_RGBX8,
    GX_RGBA4,
    GX_RGBA6,
    GX_RGBA8,
};

enum GXChannelID {
    GX_COLOR0 = 0,
    GX_COLOR1,
    GX_ALPHA0,
    GX_ALPHA1,
    GX_COLOR0A0,
    GX_COLOR1A1,
    GX_COLOR_ZERO,
    GX_ALPHA_BUMP,
    GX_ALPHA_BUMPN,
    GX_COLOR_NULL = 0xff,
};

enum GXColorSrc {
    GX_SRC_REG = 0,
    GX_SRC_VTX,
};

enum GXLightID {
    GX_LIGHT0 = 0x001,
    GX_LIGHT1 = 0x002,
    GX_LIGHT2 = 0x004,
    GX_LIGHT3 = 0x008,
    GX_LIGHT4 = 0x010,
    GX_LIGHT5 = 0x020,
    GX_LIGHT6 = 0x040,
    GX_LIGHT7 = 0x080,
    GX_LIGHT_NULL = 0x000,
};

enum GXDiffuseFn {
    GX_DF_NONE = 0,
    GX_DF_SIGN,
    GX_DF_CLAMP,
};

enum GXAttnFn {
    GX_AF_SPEC = 0,
    GX_AF_SPOT,
    GX_AF_NONE,
};

enum GXTevStageID {
    GX_TEVSTAGE0 = 0,
    GX_TEVSTAGE1,
    GX_TEVSTAGE2,
    GX_TEVSTAGE3,
    GX_TEVSTAGE4,
    GX_TEVSTAGE5,
    GX_TEVSTAGE6,
    GX_TEVSTAGE7,
    GX_TEVSTAGE8,
    GX_TEVSTAGE9,
    GX_TEVSTAGE10,
    GX_TEVSTAGE11,
    GX_TEVSTAGE12,
    GX_TEVSTAGE13,
    GX_TEVSTAGE14,
    GX_TEVSTAGE15,
    GX_MAX_TEVSTAGE,
};

enum GXTevMode {
    GX_MODULATE = 0,
    GX_DECAL,
    GX_BLEND,
    GX_REPLACE,
    GX_PASSCLR,
};

enum GXTexMapID {
    GX_TEXMAP0 = 0,
    GX_TEXMAP1,
    GX_TEXMAP2,
    GX_TEXMAP3,
    GX_TEXMAP4,
    GX_TEXMAP5,
    GX_TEXMAP6,
    GX_TEXMAP7,
    GX_MAX_TEXMAP,
    GX_TEXMAP_NULL = 0xff,
};

typedef f32 Mtx[3][4];

// ---------------------------------------------------------------- set-up

// Starts the library on a FIFO of the given size; returns the FIFO object.
void* GXInit(void* fifoBase, u32 fifoSize);

// ---------------------------------------------------- render mode helpers

// Scale from EFB lines to XFB lines.
f32 GXGetYScaleFactor(u16 efbHeight, u16 xfbHeight);
// XFB lines that a copy of efbHeight lines at yScale gives.
u16 GXGetNumXfbLines(u16 efbHeight, f32 yScale);

// ------------------------------------------------------------------ state
void GXSetViewport(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ);
void GXSetScissor(u32 left, u32 top, u32 width, u32 height);
void GXSetCopyFilter(GXBool aa, const u8 samplePattern[12][2], GXBool vf, const u8 vfilter[7]);
void GXSetPixelFmt(GXPixelFmt pixelFmt, GXZFmt16 zFmt);
void GXSetCopyClear(GXColor clearColor, u32 clearZ);
void GXSetDispCopySrc(u16 left, u16 top, u16 width, u16 height);
void GXSetDispCopyDst(u16 width, u16 height);
// Returns the number of XFB lines the copy writes.
u32 GXSetDispCopyYScale(f32 yScale);
void GXSetDispCopyGamma(GXGamma gamma);
void GXSetDither(GXBool dither);

void GXLoadPosMtxImm(const Mtx m, u32 id);
void GXLoadNrmMtxImm(const Mtx m, u32 id);
void GXSetCurrentMtx(u32 id);
void GXSetLineWidth(u8 width, u32 texOffsets);
void GXSetPointSize(u8 size, u32 texOffsets);
void GXSetCullMode(GXCullMode mode);
void GXSetAlphaUpdate(GXBool update);
void GXSetColorUpdate(GXBool update);
void GXSetDstAlpha(GXBool enable, u8 alpha);
void GXSetZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable);
void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op);
void GXSetTexCoordGen(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, u32 mtx);
void GXSetNumTexGens(u8 count);
void GXSetVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt cnt, GXCompType type, u8 frac);
void GXSetNumChans(u8 count);
void GXSetChanCtrl(GXChannelID chan, GXBool enable, GXColorSrc ambSrc, GXColorSrc matSrc, u32 lightMask,
                   GXDiffuseFn diffFn, GXAttnFn attnFn);
void GXSetChanAmbColor(GXChannelID chan, GXColor color);
void GXSetChanMatColor(GXChannelID chan, GXColor color);
void GXSetNumTevStages(u8 count);
void GXSetTevOp(GXTevStageID stage, GXTevMode mode);
void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, GXTexMapID map, GXChannelID color);

// -------------------------------------------------------- direct EFB access
// Pokes use their own z, blend and update settings, independent of the
// drawing state.
void GXPokeARGB(u16 x, u16 y, u32 color); // 0xAARRGGBB
void GXPeekARGB(u16 x, u16 y, u32* color);
void GXPokeZ(u16 x, u16 y, u32 z);
void GXPeekZ(u16 x, u16 y, u32* z);
void GXPokeZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable);
void GXPokeBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op);
void GXPokeAlphaUpdate(GXBool update);
void GXPokeColorUpdate(GXBool update);
void GXPokeDstAlpha(GXBool enable, u8 alpha);
void GXPokeAlphaRead(u32 mode);

// ------------------------------------------------------------------ copies
// Copies the display-copy source rectangle of the EFB to a YCbCr 4:2:2
// frame buffer (bytes Y0 Cb Y1 Cr), scaled vertically and filtered as set;
// with clear, the copied EFB area is then cleared to the copy-clear colour
// and depth.
void GXCopyDisp(void* dest, GXBool clear);

// ------------------------------------------------------- synchronisation
typedef void (*GXDrawSyncCallback)(u16 token);
GXDrawSyncCallback GXSetDrawSyncCallback(GXDrawSyncCallback callback);
// Passes the token to the draw-sync callback once the commands before it
// are done (at once here), in interrupt context.
void GXSetDrawSync(u16 token);
void GXSetDrawDone();
void GXWaitDrawDone(); // a platform wait
void GXDrawDone();
void GXFlush();
void GXInvalidateVtxCache();
void GXInvalidateTexAll();
