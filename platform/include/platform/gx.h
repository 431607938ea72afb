// GX graphics library stand-in: a software pipeline.
//
// Command stream (display lists and immediate writes share one big-endian
// decoder) -> transform, lighting, texture-coordinate generation -> clipping
// and set-up -> tile-parallel rasteriser -> TEV -> alpha test, depth, blend
// -> embedded frame buffer (EFB) -> copies to textures and to the external
// frame buffer. Enum values are our own except where the engine relies on a
// number (cull modes, primitive opcodes, COLOR0A0, spot COS2, fog types,
// texture format RGB5A3 = 5, matrix row indices).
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

// A signed 10-bit TEV register value (-1024..1023; 255 is 1.0).
struct GXColorS10 {
    s16 r, g, b, a;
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
typedef f32 Mtx44[4][4];

// Post-transform (dual texgen) matrices live in a memory of their own.
enum GXPTTexMtx {
    GX_PTTEXMTX0 = 64,
    GX_PTTEXMTX1 = 67,
    GX_PTTEXMTX2 = 70,
    GX_PTTEXMTX3 = 73,
    GX_PTTEXMTX4 = 76,
    GX_PTTEXMTX5 = 79,
    GX_PTTEXMTX6 = 82,
    GX_PTTEXMTX7 = 85,
    GX_PTTEXMTX8 = 88,
    GX_PTTEXMTX9 = 91,
    GX_PTIDENTITY = 125,
};

enum GXTexMtxType {
    GX_MTX3x4 = 0,
    GX_MTX2x4,
};

// The opcode is the high five bits of a command byte, the vertex format the
// low three; the .mdg display lists carry 0x98.
enum GXPrimitive {
    GX_QUADS = 0x80,
    GX_TRIANGLES = 0x90,
    GX_TRIANGLESTRIP = 0x98,
    GX_TRIANGLEFAN = 0xA0,
    GX_LINES = 0xA8,
    GX_LINESTRIP = 0xB0,
    GX_POINTS = 0xB8,
};
#define GX_NOP 0x00

enum GXAttrType {
    GX_NONE = 0,
    GX_DIRECT,
    GX_INDEX8,
    GX_INDEX16,
};

enum GXProjectionType {
    GX_PERSPECTIVE = 0,
    GX_ORTHOGRAPHIC,
};

enum GXClipMode {
    GX_CLIP_ENABLE = 0,
    GX_CLIP_DISABLE = 1,
};

enum GXSpotFn {
    GX_SP_OFF = 0,
    GX_SP_FLAT,
    GX_SP_COS,
    GX_SP_COS2 = 3,
    GX_SP_SHARP,
    GX_SP_RING1,
    GX_SP_RING2,
};

enum GXDistAttnFn {
    GX_DA_OFF = 0,
    GX_DA_GENTLE,
    GX_DA_MEDIUM,
    GX_DA_STEEP,
};

enum GXAlphaOp {
    GX_AOP_AND = 0,
    GX_AOP_OR,
    GX_AOP_XOR,
    GX_AOP_XNOR,
};

enum GXFogType {
    GX_FOG_NONE = 0,
    GX_FOG_PERSP_LIN = 2,
    GX_FOG_ORTHO_LIN = 10,
};

// TEV colour inputs.
enum GXTevColorArg {
    GX_CC_CPREV = 0,
    GX_CC_APREV,
    GX_CC_C0,
    GX_CC_A0,
    GX_CC_C1,
    GX_CC_A1,
    GX_CC_C2,
    GX_CC_A2,
    GX_CC_TEXC,
    GX_CC_TEXA,
    GX_CC_RASC,
    GX_CC_RASA,
    GX_CC_ONE,
    GX_CC_HALF,
    GX_CC_KONST,
    GX_CC_ZERO,
};

enum GXTevAlphaArg {
    GX_CA_APREV = 0,
    GX_CA_A0,
    GX_CA_A1,
    GX_CA_A2,
    GX_CA_TEXA,
    GX_CA_RASA,
    GX_CA_KONST,
    GX_CA_ZERO,
};

// Add and subtract compute d +- ((1 - c) a + c b); the compare operations
// d + (a OP b ? c : 0), on red, green-red, blue-green-red, per channel or
// on alpha.
enum GXTevOp {
    GX_TEV_ADD = 0,
    GX_TEV_SUB,
    GX_TEV_COMP_R8_GT,
    GX_TEV_COMP_R8_EQ,
    GX_TEV_COMP_GR16_GT,
    GX_TEV_COMP_GR16_EQ,
    GX_TEV_COMP_BGR24_GT,
    GX_TEV_COMP_BGR24_EQ,
    GX_TEV_COMP_RGB8_GT,
    GX_TEV_COMP_RGB8_EQ,
};
#define GX_TEV_COMP_A8_GT GX_TEV_COMP_RGB8_GT
#define GX_TEV_COMP_A8_EQ GX_TEV_COMP_RGB8_EQ

enum GXTevBias {
    GX_TB_ZERO = 0,
    GX_TB_ADDHALF,
    GX_TB_SUBHALF,
};

enum GXTevScale {
    GX_CS_SCALE_1 = 0,
    GX_CS_SCALE_2,
    GX_CS_SCALE_4,
    GX_CS_DIVIDE_2,
};

enum GXTevRegID {
    GX_TEVPREV = 0,
    GX_TEVREG0,
    GX_TEVREG1,
    GX_TEVREG2,
    GX_MAX_TEVREG,
};

enum GXTevKColorID {
    GX_KCOLOR0 = 0,
    GX_KCOLOR1,
    GX_KCOLOR2,
    GX_KCOLOR3,
    GX_MAX_KCOLOR,
};

enum GXTevKColorSel {
    GX_TEV_KCSEL_1 = 0,
    GX_TEV_KCSEL_7_8,
    GX_TEV_KCSEL_3_4,
    GX_TEV_KCSEL_5_8,
    GX_TEV_KCSEL_1_2,
    GX_TEV_KCSEL_3_8,
    GX_TEV_KCSEL_1_4,
    GX_TEV_KCSEL_1_8,
    GX_TEV_KCSEL_K0,
    GX_TEV_KCSEL_K1,
    GX_TEV_KCSEL_K2,
    GX_TEV_KCSEL_K3,
    GX_TEV_KCSEL_K0_R,
    GX_TEV_KCSEL_K1_R,
    GX_TEV_KCSEL_K2_R,
    GX_TEV_KCSEL_K3_R,
    GX_TEV_KCSEL_K0_G,
    GX_TEV_KCSEL_K1_G,
    GX_TEV_KCSEL_K2_G,
    GX_TEV_KCSEL_K3_G,
    GX_TEV_KCSEL_K0_B,
    GX_TEV_KCSEL_K1_B,
    GX_TEV_KCSEL_K2_B,
    GX_TEV_KCSEL_K3_B,
    GX_TEV_KCSEL_K0_A,
    GX_TEV_KCSEL_K1_A,
    GX_TEV_KCSEL_K2_A,
    GX_TEV_KCSEL_K3_A,
};

// The alpha selectors share the numbering; the K*  (colour) entries are not
// valid for alpha and read as the K*_A ones.
typedef GXTevKColorSel GXTevKAlphaSel;
#define GX_TEV_KASEL_1 GX_TEV_KCSEL_1
#define GX_TEV_KASEL_7_8 GX_TEV_KCSEL_7_8
#define GX_TEV_KASEL_3_4 GX_TEV_KCSEL_3_4
#define GX_TEV_KASEL_5_8 GX_TEV_KCSEL_5_8
#define GX_TEV_KASEL_1_2 GX_TEV_KCSEL_1_2
#define GX_TEV_KASEL_3_8 GX_TEV_KCSEL_3_8
#define GX_TEV_KASEL_1_4 GX_TEV_KCSEL_1_4
#define GX_TEV_KASEL_1_8 GX_TEV_KCSEL_1_8
#define GX_TEV_KASEL_K0_R GX_TEV_KCSEL_K0_R
#define GX_TEV_KASEL_K1_R GX_TEV_KCSEL_K1_R
#define GX_TEV_KASEL_K2_R GX_TEV_KCSEL_K2_R
#define GX_TEV_KASEL_K3_R GX_TEV_KCSEL_K3_R
#define GX_TEV_KASEL_K0_G GX_TEV_KCSEL_K0_G
#define GX_TEV_KASEL_K1_G GX_TEV_KCSEL_K1_G
#define GX_TEV_KASEL_K2_G GX_TEV_KCSEL_K2_G
#define GX_TEV_KASEL_K3_G GX_TEV_KCSEL_K3_G
#define GX_TEV_KASEL_K0_B GX_TEV_KCSEL_K0_B
#define GX_TEV_KASEL_K1_B GX_TEV_KCSEL_K1_B
#define GX_TEV_KASEL_K2_B GX_TEV_KCSEL_K2_B
#define GX_TEV_KASEL_K3_B GX_TEV_KCSEL_K3_B
#define GX_TEV_KASEL_K0_A GX_TEV_KCSEL_K0_A
#define GX_TEV_KASEL_K1_A GX_TEV_KCSEL_K1_A
#define GX_TEV_KASEL_K2_A GX_TEV_KCSEL_K2_A
#define GX_TEV_KASEL_K3_A GX_TEV_KCSEL_K3_A

enum GXTevSwapSel {
    GX_TEV_SWAP0 = 0,
    GX_TEV_SWAP1,
    GX_TEV_SWAP2,
    GX_TEV_SWAP3,
    GX_MAX_TEVSWAP,
};

enum GXTevColorChan {
    GX_CH_RED = 0,
    GX_CH_GREEN,
    GX_CH_BLUE,
    GX_CH_ALPHA,
};

// Texel formats; RGB5A3 is 5 (the card icon rule subtracts 3 to get 2).
enum GXTexFmt {
    GX_TF_I4 = 0x0,
    GX_TF_I8 = 0x1,
    GX_TF_IA4 = 0x2,
    GX_TF_IA8 = 0x3,
    GX_TF_RGB565 = 0x4,
    GX_TF_RGB5A3 = 0x5,
    GX_TF_RGBA8 = 0x6,
    GX_TF_CMPR = 0xE,
    // Depth: laid out as RGBA8 with depth bits 23-16, 15-8 and 7-0 in red,
    // green and blue (alpha 255).
    GX_TF_Z24X8 = 0x16,
    // Copy-only formats (A8 and R8 copies are laid out as I8).
    GX_CTF_R8 = 0x28,
    GX_CTF_A8 = 0x27,
};

enum GXTexWrapMode {
    GX_CLAMP = 0,
    GX_REPEAT,
    GX_MIRROR,
};

enum GXTexFilter {
    GX_NEAR = 0,
    GX_LINEAR,
    GX_NEAR_MIP_NEAR,
    GX_LIN_MIP_NEAR,
    GX_NEAR_MIP_LIN,
    GX_LIN_MIP_LIN,
};

enum GXAnisotropy {
    GX_ANISO_1 = 0,
    GX_ANISO_2,
    GX_ANISO_4,
};

enum GXTexCacheSize {
    GX_TEXCACHE_32K = 0,
    GX_TEXCACHE_128K,
    GX_TEXCACHE_512K,
    GX_TEXCACHE_NONE,
};

// Our own layouts; the engine reserves 32 bytes for a texture object.
struct GXTexObj {
    void* data;
    u16 width, height;
    u8 format, wrapS, wrapT, bMipMap;
    u8 minFilter, magFilter, bBiasClamp, bEdgeLod;
    u8 maxAniso, bPreloaded;
    s16 lodBias; // 1/256 units
    s16 minLod;  // 1/256 units
    s16 maxLod;  // 1/256 units
    u32 userData;
};

struct GXTexRegion {
    u32 tmemEven, sizeEven, tmemOdd, sizeOdd;
    u8 bIs32bMipmap, bPreload, pad[2];
};

struct GXLightObj {
    f32 pos[3];
    f32 dir[3];
    f32 a[3]; // angular attenuation
    f32 k[3]; // distance attenuation
    GXColor color;
};

typedef GXTexRegion* (*GXTexRegionCallback)(const GXTexObj* obj, GXTexMapID map);

// Texture memory: 1 MB, as two 512 KB banks.
#define GX_TMEM_SIZE (1u << 20)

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

// ------------------------------------------------------------ vertices
// The descriptor says which attributes a vertex carries and how (none,
// direct in the stream, or an 8/16-bit big-endian index into GXSetArray's
// array). Attributes follow in the fixed order matrix indices, position,
// normal, colour 0, colour 1, texture coordinates 0 to 7.
void GXClearVtxDesc();
void GXSetVtxDesc(GXAttr attr, GXAttrType type);
void GXSetArray(GXAttr attr, const void* base, u8 stride);

// Starts a primitive of vertexCount vertices in a vertex format: writes the
// command byte (primitive | format) and the big-endian count to the FIFO.
// The typed writes append big-endian data; GXEnd hands the primitive to the
// pipeline. A count that does not match the data is reported and the
// primitive dropped.
void GXBegin(GXPrimitive type, GXVtxFmt fmt, u16 vertexCount);
void GXEnd();

// The writes are inline: a vertex is a handful of them. They append to the
// FIFO's free space; GX_WriteSlow makes room (decoding what is complete)
// when it is full. Both are the platform's own, not for callers.
namespace plat {
struct GXWriteCursor {
    u8* at;
    u8* end;
};
extern GXWriteCursor gGXWrite;
void GX_WriteSlow(const u8* bytes, u32 n);
// count values of size bytes each (big-endian in bytes) with one check
// for room; without room, value by value as single writes are.
inline void GX_WriteBytes(const u8* bytes, u32 size, u32 count = 1) {
    u8* at = gGXWrite.at;
    const u32 n = size * count;
    if ((u32)(gGXWrite.end - at) >= n) {
        __builtin_memcpy(at, bytes, n); // one store: the cursor is read once
        gGXWrite.at = at + n;
    } else {
        for (u32 i = 0; i < count; i++) {
            GX_WriteSlow(bytes + i * size, size);
        }
    }
}
inline void GX_PutBE16(u8* b, u16 v) { b[0] = (u8)(v >> 8), b[1] = (u8)v; }
inline void GX_PutBE32(u8* b, u32 v) { b[0] = (u8)(v >> 24), b[1] = (u8)(v >> 16), b[2] = (u8)(v >> 8), b[3] = (u8)v; }
inline void GX_PutF32(u8* b, f32 v) {
    u32 u;
    __builtin_memcpy(&u, &v, 4);
    GX_PutBE32(b, u);
}
} // namespace plat

// Raw FIFO writes (big-endian), for code that writes command bytes itself.
inline void GXWriteU8(u8 v) { plat::GX_WriteBytes(&v, 1); }
inline void GXWriteU16(u16 v) {
    u8 b[2];
    plat::GX_PutBE16(b, v);
    plat::GX_WriteBytes(b, 2);
}
inline void GXWriteU32(u32 v) {
    u8 b[4];
    plat::GX_PutBE32(b, v);
    plat::GX_WriteBytes(b, 4);
}
inline void GXWriteF32(f32 v) {
    u32 u;
    __builtin_memcpy(&u, &v, 4);
    GXWriteU32(u);
}

inline void GXPosition3f32(f32 x, f32 y, f32 z) {
    u8 b[12];
    plat::GX_PutF32(b, x), plat::GX_PutF32(b + 4, y), plat::GX_PutF32(b + 8, z);
    plat::GX_WriteBytes(b, 4, 3);
}
inline void GXPosition2f32(f32 x, f32 y) {
    u8 b[8];
    plat::GX_PutF32(b, x), plat::GX_PutF32(b + 4, y);
    plat::GX_WriteBytes(b, 4, 2);
}
inline void GXPosition3s16(s16 x, s16 y, s16 z) {
    u8 b[6];
    plat::GX_PutBE16(b, (u16)x), plat::GX_PutBE16(b + 2, (u16)y), plat::GX_PutBE16(b + 4, (u16)z);
    plat::GX_WriteBytes(b, 2, 3);
}
inline void GXPosition1x16(u16 index) { GXWriteU16(index); }
inline void GXPosition1x8(u8 index) { GXWriteU8(index); }
inline void GXNormal3f32(f32 x, f32 y, f32 z) { GXPosition3f32(x, y, z); }
inline void GXNormal3s8(s8 x, s8 y, s8 z) {
    const u8 b[3] = {(u8)x, (u8)y, (u8)z};
    plat::GX_WriteBytes(b, 1, 3);
}
inline void GXNormal1x16(u16 index) { GXWriteU16(index); }
inline void GXColor4u8(u8 r, u8 g, u8 b, u8 a) { GXWriteU32(((u32)r << 24) | ((u32)g << 16) | ((u32)b << 8) | a); }
inline void GXColor1u32(u32 rgba) { GXWriteU32(rgba); }
inline void GXColor1x16(u16 index) { GXWriteU16(index); }
inline void GXColor1x8(u8 index) { GXWriteU8(index); }
inline void GXTexCoord2f32(f32 s, f32 t) { GXPosition2f32(s, t); }
inline void GXTexCoord2s16(s16 s, s16 t) {
    u8 b[4];
    plat::GX_PutBE16(b, (u16)s), plat::GX_PutBE16(b + 2, (u16)t);
    plat::GX_WriteBytes(b, 2, 2);
}
inline void GXTexCoord1x16(u16 index) { GXWriteU16(index); }
inline void GXTexCoord1x8(u8 index) { GXWriteU8(index); }
inline void GXMatrixIndex1x8(u8 index) { GXWriteU8(index); }

// Runs a display list of size bytes (primitives and NOP padding).
void GXCallDisplayList(const void* list, u32 size);

// ------------------------------------------------------------ transform
// The projection matrix in the column-vector convention of eye space,
// which looks down -z; clip volume -w <= z <= 0, depth = 1 + z / w.
void GXSetProjection(const Mtx44 m, GXProjectionType type);
// Packed form: type, then p00, p02 (perspective) or p03 (ortho), p11,
// p12 or p13, p22, p23.
void GXSetProjectionv(const f32 p[7]);
void GXGetProjectionv(f32 p[7]);
void GXGetViewportv(f32 v[6]);
void GXGetScissor(u32* left, u32* top, u32* width, u32* height);
void GXLoadTexMtxImm(const Mtx m, u32 id, GXTexMtxType type);
void GXSetClipMode(GXClipMode mode);
// Texture coordinates: matrix mtx (a row index of the shared matrix memory,
// or GX_IDENTITY), then normalisation, then post-matrix postMtx.
void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, u32 mtx, GXBool normalize, u32 postMtx);

// ------------------------------------------------------------ lighting
void GXInitLightPos(GXLightObj* obj, f32 x, f32 y, f32 z);
void GXInitLightDir(GXLightObj* obj, f32 nx, f32 ny, f32 nz);
void GXInitLightColor(GXLightObj* obj, GXColor color);
void GXInitLightAttn(GXLightObj* obj, f32 a0, f32 a1, f32 a2, f32 k0, f32 k1, f32 k2);
void GXInitLightAttnA(GXLightObj* obj, f32 a0, f32 a1, f32 a2);
void GXInitLightAttnK(GXLightObj* obj, f32 k0, f32 k1, f32 k2);
void GXInitLightSpot(GXLightObj* obj, f32 cutoffDegrees, GXSpotFn fn);
// Reference distance and brightness: the light falls to refBright at
// refDist (GENTLE: k1 = (1 - b) / (b d)); out-of-range values turn it off.
void GXInitLightDistAttn(GXLightObj* obj, f32 refDist, f32 refBright, GXDistAttnFn fn);
void GXLoadLightObjImm(const GXLightObj* obj, GXLightID light);

// ------------------------------------------------------------ TEV
void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d);
void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d);
void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp, GXTevRegID out);
void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp, GXTevRegID out);
void GXSetTevColor(GXTevRegID reg, GXColor color);
// Values outside -1024..1023 are clamped to that range.
void GXSetTevColorS10(GXTevRegID reg, GXColorS10 color);
void GXSetTevKColor(GXTevKColorID id, GXColor color);
void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel);
void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel);
void GXSetTevSwapMode(GXTevStageID stage, GXTevSwapSel rasSel, GXTevSwapSel texSel);
void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan r, GXTevColorChan g, GXTevColorChan b, GXTevColorChan a);

// ------------------------------------------------------------ indirect
// An indirect stage samples its own map at its own (scaled) coordinate; a
// TEV stage warped through it adds to its regular coordinate the offset,
// in texels of the stage's own (warped) map,
//     (ds, dt) = 2^scaleExp x M x (A - 128, B - 128, G - 128)
// with A, B, G the alpha, blue and green bytes of the indirect texel (the
// -128 only with signed offsets; unsigned ones use the bytes as they are).
// Replace mode drops the regular coordinate (only the offset is left).
// Stages at or above GXSetNumIndStages' count warp nothing.
enum GXIndTexStageID {
    GX_INDTEXSTAGE0 = 0,
    GX_INDTEXSTAGE1,
    GX_INDTEXSTAGE2,
    GX_INDTEXSTAGE3,
    GX_MAX_INDTEXSTAGE,
};

// The indirect coordinate is the regular one divided by 2^n.
enum GXIndTexScale {
    GX_ITS_1 = 0,
    GX_ITS_2,
    GX_ITS_4,
    GX_ITS_8,
    GX_ITS_16,
    GX_ITS_32,
    GX_ITS_64,
    GX_ITS_128,
    GX_ITS_256,
};

enum GXIndTexMtxID {
    GX_ITM_OFF = 0,
    GX_ITM_0,
    GX_ITM_1,
    GX_ITM_2,
};

void GXSetNumIndStages(u8 count);
void GXSetIndTexOrder(GXIndTexStageID stage, GXTexCoordID coord, GXTexMapID map);
void GXSetIndTexCoordScale(GXIndTexStageID stage, GXIndTexScale scaleS, GXIndTexScale scaleT);
// A 2 x 3 matrix; scaleExp from -17 to 46 (outside: clamped).
void GXSetIndTexMtx(GXIndTexMtxID id, const f32 offset[2][3], s8 scaleExp);
// Warps the stage's coordinate through indirect stage indStage and matrix
// matrixSel (GX_ITM_OFF: no offset).
void GXSetTevIndWarp(GXTevStageID stage, GXIndTexStageID indStage, GXBool signedOffsets, GXBool replaceMode,
                     GXIndTexMtxID matrixSel);
// The stage samples its own coordinate, unwarped.
void GXSetTevDirect(GXTevStageID stage);

// ------------------------------------------------------------ textures
// Texel data are in the tiled big-endian layouts; mip-mapped images hold
// every level, each padded to whole tiles, largest first.
void GXInitTexObj(GXTexObj* obj, void* data, u16 width, u16 height, GXTexFmt format, GXTexWrapMode wrapS,
                  GXTexWrapMode wrapT, GXBool mipmap);
void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt, f32 minLod, f32 maxLod, f32 lodBias,
                     GXBool biasClamp, GXBool edgeLod, GXAnisotropy maxAniso);
void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode s, GXTexWrapMode t);
void GXInitTexObjFilter(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt);
void GXInitTexObjData(GXTexObj* obj, void* data);
void GXInitTexObjUserData(GXTexObj* obj, u32 userData);
u32 GXGetTexObjUserData(const GXTexObj* obj);
void GXLoadTexObj(const GXTexObj* obj, GXTexMapID map);
// Bytes of one image (with all mip levels up to maxLod when mipmap).
u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, GXBool mipmap, u8 maxLod);

// Texture memory. Cache regions only matter on the console; preloading
// copies the whole image into texture memory, so the main-memory image may
// be freed afterwards.
void GXInitTexCacheRegion(GXTexRegion* region, GXBool is32bMipmap, u32 tmemEven, GXTexCacheSize sizeEven, u32 tmemOdd,
                          GXTexCacheSize sizeOdd);
void GXInitTexPreLoadRegion(GXTexRegion* region, u32 tmemEven, u32 sizeEven, u32 tmemOdd, u32 sizeOdd);
GXTexRegionCallback GXSetTexRegionCallback(GXTexRegionCallback callback);
void GXPreLoadEntireTexture(const GXTexObj* obj, const GXTexRegion* region);
void GXLoadTexObjPreLoaded(const GXTexObj* obj, const GXTexRegion* region, GXTexMapID map);

// ------------------------------------------------------------ pixel engine
// Early (before texturing: depth is written even for alpha-rejected
// fragments) or late depth test.
void GXSetZCompLoc(GXBool beforeTex);
void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1);
// Depth from a texture: the texel that the last TEV stage samples, read as
// Z24X8 (red, green, blue = depth bits 23-16, 15-8, 7-0), replaces the
// fragment depth (GX_ZT_REPLACE) or is added to it (GX_ZT_ADD), plus bias,
// before the depth test and the fog. The depth test is then always made
// after texturing. Formats other than Z24X8 turn the depth texture off.
enum GXZTexOp {
    GX_ZT_DISABLE = 0,
    GX_ZT_ADD,
    GX_ZT_REPLACE,
};
void GXSetZTexture(GXZTexOp op, GXTexFmt fmt, u32 bias);

// Linear fog on colour: f = clamp((eye distance - start) / (end - start)),
// start > end allowed; the distance comes from depth through near and far.
void GXSetFog(GXFogType type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ, GXColor color);
void GXSetFogColor(GXColor color);

// Copies the texture-copy source rectangle of the EFB into dest in the
// tiled layout of format (RGBA8, RGB565, RGB5A3, the one-channel A8 and R8
// in the I8 layout, and the depth buffer as Z24X8); with mipmap the copy
// is halved in both directions by a 2 x 2 box filter (of depth values, for
// Z24X8). With clear the source area is cleared afterwards.
void GXSetTexCopySrc(u16 left, u16 top, u16 width, u16 height);
void GXSetTexCopyDst(u16 width, u16 height, GXTexFmt format, GXBool mipmap);
void GXCopyTex(void* dest, GXBool clear);
void GXPixModeSync();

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
