// The rasteriser's shared records: the state a draw's pixels are shaded
// with (built once per state change), the set-up triangle, and the batches
// of queued draws that the workers transform, bin and draw. Set-up and
// binning (GXRaster.cpp), the states (GXRasterState.cpp), the general
// pixel path (GXRasterGeneral.cpp) and the direct one (GXRasterDirect.cpp)
// share them.
#pragma once

#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The usual textured draw has eight-pixel code for hosts with 256-bit
// registers, chosen at run time.
#include <immintrin.h>
#define QE_GX_DIRECT 1
#endif

#include "platform/gx/GXInternal.h"

namespace plat::gxr {


constexpr int kTile = 64;
constexpr int kTilesX = (GX_EFB_WIDTH + kTile - 1) / kTile;
constexpr int kTilesY = (GX_EFB_HEIGHT + kTile - 1) / kTile;
constexpr int kMaxStates = 1024;
// A batch of queued draws goes to the workers once it makes about this
// many triangles and they are done with the one before, while the caller
// queues the next ones (until then it grows, up to a full batch, rather
// than wait for their slowest tile); without workers too, so that its
// triangles are still in the cache when its tiles are drawn.
constexpr u32 kKickTris = 4096;
constexpr u32 kMaxTris = 16384;
constexpr int kMaxBlocks = 1024;
constexpr u32 kMaxRunCounts = 8192;
constexpr int kMaxXf = 256;
constexpr int kMaxInputs = 1024;
// Transform jobs: runs of blocks of at least this many vertices, at most
// kMaxJobs of them per batch.
constexpr u32 kJobVerts = 256;
constexpr int kMaxJobs = 64;
constexpr int kTiles = kTilesX * kTilesY;
constexpr int kAttrTex = 8;

struct TexBinding {
    const GXDecodedTex* tex;
    u8 wrapS, wrapT, minFilter, magFilter;
    bool bLod; // a level of detail is computed per pixel (the filters differ, or levels)
    f32 lodBias, minLod, maxLod;
};

struct StageProg {
    u8 colorIn[4], alphaIn[4];
    GXTevOpState colorOp, alphaOp;
    s32 konst[4]; // selected constant: r, g, b for colour, [3] for alpha
    s8 coord;     // texture coordinate or -1
    s8 map;       // bound texture or -1
    s8 ras;       // 0, 1: colour channel; -1: zero
    u8 rasSwap[4], texSwap[4];
    s8 ind;       // indirect stage warping the coordinate, or -1
    bool bIndSigned, bIndReplace;
    f32 indMtx[2][3]; // the matrix times 2^scale exponent (zero when off)
};

struct IndProg {
    s8 coord, map; // -1 when the stage has no coordinate or no texture
    f32 scaleS, scaleT;
};

struct Tri;

struct RasterState {
    int numStages;
    u8 regsRead;  // bit per TEV register some stage reads (its start value matters)
    u32 attrUsed; // bit per interpolated attribute some stage reads
    u16 triBytes; // a triangle's record with the planes up to the last of them
    bool bKonst[GX_MAX_TEVSTAGE];
    StageProg stage[GX_MAX_TEVSTAGE];
    s32 regInit[GX_MAX_TEVREG][4];
    TexBinding tex[GX_MAX_TEXMAP];
    bool bZCompare, bZUpdate, bZEarly;
    GXCompare zFunc;
    GXCompare alphaComp[2];
    u8 alphaRef[2];
    GXAlphaOp alphaOp;
    bool bAlphaTest;
    GXBlendMode blendType;
    GXBlendFactor blendSrc, blendDst;
    GXLogicOp logicOp;
    bool bColorUpdate, bAlphaUpdate, bDstAlpha;
    u8 dstAlpha;
    GXPixelFmt pixelFmt;
    GXFogType fogType;
    f32 fog[4];
    s32 fogColor[3];
    int scissor[4]; // x0, y0, x1, y1 (exclusive)
    IndProg ind[GX_MAX_INDTEXSTAGE];
    u8 indUsed;     // bit per indirect stage some TEV stage is warped through
    s8 zTexStage;   // the stage whose texel is the depth texture, or -1
    GXZTexOp zTexOp;
    u32 zTexBias;
    // How tiles gather and shade this state's pixels: whether its one
    // stage modulates a texture by the colour (ModulatePacked), whether a
    // level of detail reads a triangle's plane slopes (its spans hold one
    // triangle each), the texture coordinates it reads, and those whose q
    // is read only where q is not the plane of 1/w (the triangles of a span
    // agree on which of them it is, and q is evaluated for those alone).
    bool bModulate;
    bool bSlopes;
    u8 coords;
    u8 qSkip;
    // Its triangles whose q is 1/w skip the span: DrawTileTri shades them
    // eight pixels at a time in registers (DirectTriangle), its one stage
    // being a modulation (kDirectModulate), the colour alone
    // (kDirectColour), another plain one (kDirectStage, read through
    // directStage), or its two stages plain ones (kDirectTwo, read
    // through directTwo); 0 when they do not. directDraw is the form of
    // DirectTriangle made for the state.
    enum : u8 { kDirectModulate = 1, kDirectColour = 2, kDirectStage = 3, kDirectTwo = 4 };
    u8 direct;
    void (*directDraw)(const Tri& t, const RasterState& r, int xa, int ya, int yb, int w);
    // Per channel (r, g, b, then alpha) a plain stage's operation: the
    // lerp subtracted, the bias (in 1/256), the scale's shift or the
    // halving, and TevArith's clamp.
    struct DirectOps {
        bool bNeg[4], bDiv[4];
        u8 shift[4];
        s32 bias[4];
        s32 lo[4], hi[4];
    };
    struct DirectStage {
        // Per channel (r, g, b, then alpha) where the stage's inputs a, b,
        // c, d come from: 0 ... 3 the colour's channels, 4 ... 7 the
        // texel's, 8 + i the constant value[i].
        u8 src[4][4];
        s32 value[16];
        u8 numValues;
        bool bTex, bRas; // some input is a texel, the colour
        // Whether some half is not a plain add, and then the operations.
        // (The clamp does not matter: the one stage's result is clamped to
        // a byte either way.)
        bool bOps;
        DirectOps ops;
    } directStage;
    // Two plain stages: their inputs come from the colour's channels (0 ...
    // 3, the one colour both read), the stage's own texel (4 ... 7), the
    // registers the first stage wrote (kTwoRegs + 4 g + c) and the
    // constants (kTwoValues + i, a register the first did not write being
    // its starting value). The last stage's result is clamped to a byte.
    struct DirectTwo {
        static constexpr int kTwoRegs = 8, kTwoValues = 24, kMaxValues = 32;
        // How a stage computes a channel: in full, as its d input alone
        // (a plain add whose lerp is zero: a = 0 and b or c = 0), or not at
        // all (the first stage's result that the second never reads).
        enum Form : u8 { kFull, kPassD, kUnread };
        struct Stage {
            u8 src[4][4];
            u8 form[4];
            u8 out[4]; // where the first stage's results go
            DirectOps ops;
            bool bTex;
            s8 coord, map;
        } stage[2];
        s32 value[kMaxValues];
        u8 numValues;
        s8 ras; // the colour channel read, or -1
        // The second stage's texel is sampled only for groups of pixels
        // whose result's alpha is not all 0 (the blend then keeps the
        // buffer's pixels whatever their colour).
        bool bAlphaFirst;
    } directTwo;
};

// A pixel centre is inside where a x + b y + c >= 0: c is E's constant
// less the fill rule's bias (0 for top-left edges, 1 otherwise).
struct Edge {
    s64 a, b, c; // E(x, y) = a x + b y + c at pixel centres
    double invA; // 1 / |a| (0 when a is), for the rows' covered runs
};

// A set-up triangle. Its record is followed by the planes of its state's
// attributes up to the last one the state reads (Attr; RasterState's
// triBytes long in all): a job's triangles lie one after the other, as
// long as their states need, so that the tiles read as few lines as the
// planes take.
struct Tri {
    Edge e[3];
    int minX, minY, maxX, maxY; // inclusive
    u16 state;                  // beside the bounds: read first, in one line
    u8 nAttr;
    u8 qNotW;                   // the state's texture coordinates whose q is not 1/w
    u16 bytes;                  // the record's length, planes included
    double z[3]; // plane: z = z0 x + z1 y + z2, 24-bit units
    f32 w[3];    // plane of 1/w
    // Attribute k's plane: a x + b y + c.
    const f32* Attr(int k) const { return (const f32*)(const void*)(this + 1) + 3 * k; }
    f32* Attr(int k) { return (f32*)(void*)(this + 1) + 3 * k; }
};

// One queued primitive block and the states it was queued under: a whole
// primitive, a part of a long one, or a run of short ones whose vertex
// counts are runCount[firstRun] on.
struct GeoBlock {
    GXPrimitive prim;
    u32 data, count; // the vertices' bytes in the batch's store
    u16 in, xf, state;
    bool bWhole;     // the whole of one primitive or a run: more may join
    u32 firstRun;
    u32 numPrims;    // more than one: a run
};

// What one transform job set up, in the order of its blocks, and its own
// tile bins: the triangles over tile t are bin[start[t]] to
// bin[start[t + 1] - 1], in the same order.
constexpr int kTileWords = (kTilesX * kTilesY + 63) / 64;
struct GeoJob {
    int firstBlock, endBlock;
    std::vector<u64> tris; // the triangles' records, triEnd bytes
    u32 triEnd = 0;
    std::vector<const Tri*> bin;
    u32 start[kTilesX * kTilesY + 1];
    u64 touched[kTileWords]; // bit per tile with triangles
};

// Queued draws, their states and the triangles set up from them. A batch
// is filled by the caller, then transformed, set up and binned on the
// workers, and drawn on the workers while the next batch is transformed:
// three of them rotate.
struct Batch {
    std::vector<u8> data; // the queued vertices, indexed data copied in
    u32 dataSize = 0;
    u32 numTris = 0; // as counted before culling and clipping
    GXVtxInput* in = nullptr;
    int numIn = 0;
    GeoBlock* blocks = nullptr;
    int numBlocks = 0;
    u16* runCount = nullptr;
    u32 numRunCounts = 0;
    GXXfState* xf = nullptr;
    int numXf = 0;
    RasterState* states = nullptr;
    int numStates = 0;
    GeoJob jobs[kMaxJobs + 1];
    int numJobs = 0;
    // The tiles with triangles, for the workers' job list.
    u16 touched[kTiles];
    int numTouched = 0;
};

// Whether states may take the direct path (tests compare it with the
// general one); read as states are built, on the caller's thread.
extern bool gbDirectPixels;

// A programme of one stage, with the colour's channels in order, that
// reads these inputs and adds without bias or scale.
bool IsOneStage(const RasterState& r, const u8 (&colorIn)[4], const u8 (&alphaIn)[4]);

// Builds the raster state of the current GX state, on the caller's thread;
// the result holds until the next call.
const RasterState& BuildState();
// Whether two built states draw alike (the same inputs, so the same path).
bool SameState(const RasterState& a, const RasterState& b);
// Copies a built state (its stages past numStages are left as they were:
// nothing reads them).
void CopyState(RasterState& to, const RasterState& from);

// Draws a batch's triangles over one tile, job by job: in draw order.
void DrawTile(Batch& b, int tile);

#ifdef QE_GX_DIRECT
#define QE_AVX2 __attribute__((target("avx2")))
// The eight-pixel helpers, always in their caller's loop.
#define QE_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

inline bool HostHasAvx2() {
    static const bool bYes = __builtin_cpu_supports("avx2");
    return bYes;
}

// The kind of a state the direct path shades, or 0.
u8 DirectKind(RasterState& r);
// Chooses the form of the direct path's triangle drawing for a direct state.
void DirectDrawOf(RasterState& r);
#endif

} // namespace plat::gxr
