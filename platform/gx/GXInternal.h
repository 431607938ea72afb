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

// Transform stage: draws a decoded primitive.
void GX_DrawPrimitive(GXPrimitive prim, const GXVertex* v, u32 count);

// Screen-space vertex: x, y in pixels, z in 0..1 (window depth), 1/w, and
// the attributes divided by w (4 per colour channel, s t q per texcoord).
struct GXScreenVtx {
    f32 x, y, z, invW;
    f32 attr[32];
};
// Rasteriser: queues one triangle (vertices in any winding) with the
// current state.
void GX_RasterTriangle(const GXScreenVtx& a, const GXScreenVtx& b, const GXScreenVtx& c);
// Waits until every queued triangle is in the EFB.
void GX_RasterFlush();

// The CPU wrote texels in this range (called when the data cache is
// flushed over it, as the console's code must do before drawing with it).
void GX_DropTextureRange(const void* data, u32 size);

// Blend, logic, update and destination-alpha rules shared by pokes and
// the rasteriser; src and dst are r, g, b, a.
void GX_BlendPixel(GXBlendMode type, GXBlendFactor sf, GXBlendFactor df, GXLogicOp op, const u8 src[4], u8 dst[4]);

} // namespace plat
