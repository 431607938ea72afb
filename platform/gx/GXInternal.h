// State and stages of the GX stand-in, shared by its source files; what
// tests, tools and benchmarks may read of it is in platform/gxinspect.h.
#pragma once

#include "platform/gxinspect.h"

namespace plat {

// Clears a rectangle of the EFB to the copy-clear colour and depth (the
// rectangle lies inside the EFB).
void GX_ClearEfbRect(int left, int top, int width, int height);

// The 1 MB texture memory.
u8* GX_Tmem();

// ------------------------------------------------------ pipeline stages

// Decodes pending FIFO bytes; called before every state change and sync.
void GX_DrainFifo();

// The vertex descriptor or a vertex format changed: the decoder builds its
// readers again.
void GX_VertexLayoutChanged();

// How a primitive's vertices are read: the attributes present, in stream
// order, with their sizes and scales, and the matrix of vertices without
// an index. Built by the decoder from the descriptor and the format.
struct GXAttrLoad {
    u8 attr;
    u8 desc;     // GXAttrType
    u8 type;     // GXCompType
    u8 n;        // components read (position, texture coordinate)
    u8 cs;       // bytes per component
    u8 dataSize; // bytes of the data where it is stored
    u8 reader;   // the decoder's reader for this attribute and format
    u8 pad;      // zero: loads are compared whole
    f32 scale;
};
static_assert(sizeof(GXAttrLoad) == 12, "a load has no padding bytes");
struct GXVtxInput {
    u32 size = 0; // bytes per vertex in the stream
    u8 currentMtx = 0;
    u8 count = 0;
    u8 decoder = 0; // the decoder's reader of whole vertices for these loads
    GXAttrLoad load[GX_VA_MAX_ATTR];
};

// Long primitives go down the pipeline in blocks of this many vertices
// (a multiple of 2, 3 and 4), which stay in the cache and are transformed
// in parallel; strips repeat the last two vertices (an even count apart,
// so the facing alternates as in the whole strip), line strips the last
// one. Fans are not split.
constexpr u32 kGXBlockVerts = 384;

// Queues a primitive of count vertices read as in (which has no indexed
// attributes) with the current state and returns room for their bytes,
// which the caller fills before the next call. Decoding, transform and
// set-up run later on the worker pool, in the order of the calls. Short
// primitives of one kind queued one after the other under the same input
// and state share a block (a run of at most kGXBlockVerts vertices): a
// model's strips are a few vertices each.
u8* GX_QueuePrimitive(GXPrimitive prim, const GXVtxInput& in, u32 count);

// Something the transform stage reads changed (matrices, projection,
// viewport, channels, lights, texture-coordinate generation, culling).
void GX_TransformStateChanged();

// What a draw's transform, lighting and set-up read: the state when the
// draw was queued, copied once per change.
struct GXLightPlan {
    bool bLit;      // some channel in use is lit: normals are transformed
    u32 geomMask;   // lights whose direction and distance some channel reads
    u32 constMask;  // spot-function lights whose attenuation is constant
    f32 constAttn[8];
    f32 colour[8][4]; // r g b a / 255
};
struct GXXfState {
    f32 posMtx[64][4];
    f32 nrmMtx[64][3];
    f32 ptMtx[64][4];
    f32 proj[6];
    GXProjectionType projType;
    f32 viewport[6];
    GXChanState chan[4];
    u8 numChans;
    u8 numTexGens;
    u8 lineWidth, pointSize;
    GXCullMode cullMode;
    bool bClip;
    GXTexGenState texGen[GX_MAX_TEXCOORD];
    GXLightObj light[8];
    GXLightPlan plan;
    int nAttr; // interpolated attributes: colour channels, then s t q per coordinate
    // The matrix rows copied, a bit each: the others hold whatever the
    // snapshot's memory held, and no draw queued under it reads them.
    u64 posRows, nrmRows, ptRows;
};
// The matrix rows a primitive read through in reads under s: those of its
// matrix, its texture coordinates' and their post-transform ones, or all
// when its vertices carry matrix indices.
struct GXXfRows {
    u64 pos, nrm, pt;
};
GXXfRows GX_XfRowsOf(const GXState& s, const GXVtxInput& in);
// Snapshot of the transform state with these matrix rows; GX_AddXfRows
// adds rows to a snapshot of the state as it still is.
void GX_SnapshotXf(const GXState& s, GXXfState& out, const GXXfRows& rows);
void GX_AddXfRows(const GXState& s, GXXfState& out, const GXXfRows& rows);

// Screen-space vertex: x, y in pixels, z in 0..1 (window depth), 1/w, and
// the attributes divided by w (4 per colour channel, s t q per texcoord).
struct GXScreenVtx {
    f32 x, y, z, invW;
    f32 attr[32];
};

// Where a worker's triangles of one run of draws go (the rasteriser's).
struct GXTriSink;
// Transform stage, on any thread: transforms, lights, clips and culls one
// block of count vertices and sets up its triangles into the sink. The
// block is one primitive (counts null), or a run of numPrims short ones of
// the same kind, counts[i] vertices each, one after the other.
void GX_TransformBlock(const GXXfState& s, GXPrimitive prim, const GXVertex* v, u32 count, const u16* counts,
                       u32 numPrims, GXTriSink& sink);
// Decodes a queued block (a primitive, or a run of them as above) and hands
// it to the transform stage in blocks that stay in the cache, on any thread.
void GX_DecodeAndTransform(const GXVtxInput& in, const GXXfState& s, GXPrimitive prim, const u8* data, u32 count,
                           const u16* counts, u32 numPrims, GXTriSink& sink);
// Set-up of one triangle (vertices in any winding) into the sink.
void GX_SetupTriangle(GXTriSink& sink, const GXScreenVtx& a, const GXScreenVtx& b, const GXScreenVtx& c);
// Waits until every queued primitive is in the EFB.
void GX_RasterFlush();
// The same for the queued draws alone: texture copies may go on waiting.
void GX_RasterFlushDraws();
// Runs the texture copies that wait (see GXCopyTex), if any; gbCopiesWaiting
// says whether some do.
void GX_RunCopies();
extern bool gbCopiesWaiting;
// Runs fn(ctx, job) for every job below numJobs on the raster workers, the
// caller joining in, and returns when all have run. Caller's thread, with
// nothing queued (after GX_RasterFlush).
void GX_RunJobs(int numJobs, void (*fn)(void* ctx, int job), void* ctx);

// The CPU wrote texels in this range (called when the data cache is
// flushed over it, as the console's code must do before drawing with it).
void GX_DropTextureRange(const void* data, u32 size);

// Blend, logic, update and destination-alpha rules shared by pokes and
// the rasteriser; src and dst are r, g, b, a.
void GX_BlendPixel(GXBlendMode type, GXBlendFactor sf, GXBlendFactor df, GXLogicOp op, const u8 src[4], u8 dst[4]);

} // namespace plat
