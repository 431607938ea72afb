// The embedded frame buffer: direct pixel access and the display copy.
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/gx/GXInternal.h"
#include "platform/os/Internal.h"

namespace plat {

namespace {

// Keeps the top bits of v and fills the low ones by repeating them, so full scale stays 255. With
// 5 bits, 135 gives q = 16, stored as 128 | 4 = 132, and reducing 132 again gives 132. The shift
// by 2 * bits - 8 needs bits to be at least 4.
inline u8 Reduce(u8 v, int bits) {
    if (bits >= 8) {
        return v;
    }
    u32 q = v >> (8 - bits);
    // Expand back so that the stored value is what a read returns.
    return (u8)((q << (8 - bits)) | (q >> (2 * bits - 8)));
}

inline u32 Pack(u8 a, u8 r, u8 g, u8 b) { return ((u32)a << 24) | ((u32)r << 16) | ((u32)g << 8) | b; }

// Returns a weight from 0 to 255 that stands for 0 to 1. The channel matters just for the colour
// factors; the alpha factors give all four channels the same weight.
u8 BlendFactor(GXBlendFactor f, const u8 src[4], const u8 dst[4], int channel, bool bSource) {
    switch (f) {
    case GX_BL_ZERO: return 0;
    case GX_BL_ONE: return 255;
    // The third and fourth factors read the other side's colour.
    case GX_BL_SRCCLR: return bSource ? dst[channel] : src[channel];
    case GX_BL_INVSRCCLR: return (u8)(255 - (bSource ? dst[channel] : src[channel]));
    case GX_BL_SRCALPHA: return src[3];
    case GX_BL_INVSRCALPHA: return (u8)(255 - src[3]);
    case GX_BL_DSTALPHA: return dst[3];
    case GX_BL_INVDSTALPHA: return (u8)(255 - dst[3]);
    }
    return 0;
}

u8 LogicOp(GXLogicOp op, u8 s, u8 d) {
    switch (op) {
    case GX_LO_CLEAR: return 0;
    case GX_LO_AND: return s & d;
    case GX_LO_REVAND: return s & (u8)~d;
    case GX_LO_COPY: return s;
    case GX_LO_INVAND: return (u8)~s & d;
    case GX_LO_NOOP: return d;
    case GX_LO_XOR: return s ^ d;
    case GX_LO_OR: return s | d;
    case GX_LO_NOR: return (u8) ~(s | d);
    case GX_LO_EQUIV: return (u8) ~(s ^ d);
    case GX_LO_INV: return (u8)~d;
    case GX_LO_REVOR: return s | (u8)~d;
    case GX_LO_INVCOPY: return (u8)~s;
    case GX_LO_INVOR: return (u8)~s | d;
    case GX_LO_NAND: return (u8) ~(s & d);
    case GX_LO_SET: return 255;
    }
    return s;
}

inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

} // namespace

void GX_BlendPixel(GXBlendMode type, GXBlendFactor sf, GXBlendFactor df, GXLogicOp op, const u8 src[4], u8 dst[4]) {
    u8 out[4];
    for (int c = 0; c < 4; c++) {
        switch (type) {
        case GX_BM_NONE: out[c] = src[c]; break;
        case GX_BM_BLEND: {
            // Adding 127 rounds the division by 255. With source 200, destination 100, source
            // alpha 128 and the usual alpha factors: (200 * 128 + 100 * 127 + 127) / 255 = 150.
            // Two full weights can reach 510, hence the cap below.
            u32 v = (src[c] * BlendFactor(sf, src, dst, c, true) + dst[c] * BlendFactor(df, src, dst, c, false) + 127) /
                    255;
            out[c] = (u8)(v > 255 ? 255 : v);
            break;
        }
        case GX_BM_LOGIC: out[c] = LogicOp(op, src[c], dst[c]); break;
        // Destination minus source, stopping at 0 instead of wrapping; the factors play no part.
        case GX_BM_SUBTRACT: out[c] = (u8)(dst[c] > src[c] ? dst[c] - src[c] : 0); break;
        }
    }
    memcpy(dst, out, 4);
}

// Gives the colour as the current pixel format can hold it, so writers store what a later peek
// returns. The two formats without alpha force it to 255. In RGB565, 0x80878787 becomes
// 0xFF848684.
u32 GX_QuantiseARGB(u32 argb) {
    u8 a = (u8)(argb >> 24), r = (u8)(argb >> 16), g = (u8)(argb >> 8), b = (u8)argb;
    switch (GX_State().pixelFmt) {
    case GX_PF_RGBA6_Z24: return Pack(Reduce(a, 6), Reduce(r, 6), Reduce(g, 6), Reduce(b, 6));
    case GX_PF_RGB565_Z16: return Pack(255, Reduce(r, 5), Reduce(g, 6), Reduce(b, 5));
    case GX_PF_RGB8_Z24: return Pack(255, r, g, b);
    }
    return argb;
}

// Fills colour and depth with the clear values. The rectangle is not clipped here, so the caller
// must pass one that lies inside the buffer.
void GX_ClearEfbRect(int left, int top, int width, int height) {
    if (gbCopiesWaiting) {
        GX_RunCopies(); // they read what this clears
    }
    const GXState& s = GX_State();
    Efb& efb = GX_Efb();
    u32 c = GX_QuantiseARGB(((u32)s.clearColor.a << 24) | ((u32)s.clearColor.r << 16) | ((u32)s.clearColor.g << 8) |
                            s.clearColor.b);
    // The pixel as the EFB holds it: r, g, b, a in memory order.
    const u8 bytes[4] = {(u8)(c >> 16), (u8)(c >> 8), (u8)c, (u8)(c >> 24)};
    // One word holding the four bytes in memory order lets the wide and the single stores write
    // the same pixel on any host.
    u32 word;
    memcpy(&word, bytes, 4);
    const u32 z = s.clearZ;
    for (int y = top; y < top + height; y++) {
        u8* row = &efb.rgba[(y * GX_EFB_WIDTH + left) * 4];
        u32* zrow = &efb.z[y * GX_EFB_WIDTH + left];
        int x = 0;
#ifdef __SSE2__
        // Four pixels a store: a full-screen clear is a frame's fixed cost.
        const __m128i vc = _mm_set1_epi32((int)word), vz = _mm_set1_epi32((int)z);
        for (; x + 4 <= width; x += 4) {
            _mm_storeu_si128((__m128i*)(row + x * 4), vc);
            _mm_storeu_si128((__m128i*)(zrow + x), vz);
        }
#endif
        // Finishes what the wide stores left, such as the last 2 pixels of a width of 10, or the
        // whole row without SSE2.
        for (; x < width; x++) {
            memcpy(row + x * 4, &word, 4);
            zrow[x] = z;
        }
    }
}

} // namespace plat

using plat::GX_Efb;
using plat::GX_State;

void GXPokeARGB(u16 x, u16 y, u32 color) {
    if (x >= GX_EFB_WIDTH || y >= GX_EFB_HEIGHT) {
        return;
    }
    // Drawing queued earlier must land first: the blend reads the pixel, and a late draw would
    // overwrite the poke.
    plat::GX_DrainFifo();
    plat::GX_RasterFlush();
    const plat::GXPokeState& p = GX_State().poke;
    u8* px = &GX_Efb().rgba[(y * GX_EFB_WIDTH + x) * 4];
    u8 src[4] = {(u8)(color >> 16), (u8)(color >> 8), (u8)color, (u8)(color >> 24)};
    u8 out[4] = {px[0], px[1], px[2], px[3]};
    if (p.blendType == GX_BM_NONE) {
        memcpy(out, src, 4);
    } else {
        plat::GX_BlendPixel(p.blendType, p.blendSrc, p.blendDst, p.logicOp, src, out);
    }
    // The constant alpha replaces the blended one before quantising, so a format without alpha
    // still stores 255.
    if (p.dstAlphaEnable) {
        out[3] = p.dstAlpha;
    }
    u32 q = plat::GX_QuantiseARGB(((u32)out[3] << 24) | ((u32)out[0] << 16) | ((u32)out[1] << 8) | out[2]);
    // The update flags mask the store, not the blend: a channel group that is switched off keeps
    // its old bytes.
    if (p.colorUpdate) {
        px[0] = (u8)(q >> 16);
        px[1] = (u8)(q >> 8);
        px[2] = (u8)q;
    }
    if (p.alphaUpdate) {
        px[3] = (u8)(q >> 24);
    }
}

void GXPeekARGB(u16 x, u16 y, u32* color) {
    plat::GX_DrainFifo();
    plat::GX_RasterFlush();
    if (x >= GX_EFB_WIDTH || y >= GX_EFB_HEIGHT) {
        *color = 0;
        return;
    }
    const u8* px = &GX_Efb().rgba[(y * GX_EFB_WIDTH + x) * 4];
    *color = ((u32)px[3] << 24) | ((u32)px[0] << 16) | ((u32)px[1] << 8) | px[2];
}

void GXPokeZ(u16 x, u16 y, u32 z) {
    plat::GX_DrainFifo();
    plat::GX_RasterFlush();
    if (x < GX_EFB_WIDTH && y < GX_EFB_HEIGHT && GX_State().poke.zUpdate) {
        // Depth is kept to 24 bits, so 0x1234567 is stored as 0x234567.
        GX_Efb().z[y * GX_EFB_WIDTH + x] = z & 0xFFFFFF;
    }
}

void GXPeekZ(u16 x, u16 y, u32* z) {
    plat::GX_DrainFifo();
    plat::GX_RasterFlush();
    *z = (x < GX_EFB_WIDTH && y < GX_EFB_HEIGHT) ? GX_Efb().z[y * GX_EFB_WIDTH + x] : 0;
}

// Converts the source rectangle to packed YUV 4:2:2 at dest, then clears it if asked. A null dest
// skips the conversion and the notification but still counts the copy and performs the clear.
void GXCopyDisp(void* dest, GXBool clear) {
    plat::GX_DrainFifo();
    plat::GX_RasterFlush();
    plat::GXState& s = GX_State();
    plat::Efb& efb = GX_Efb();
    s.copyDispCount++;
    int left = s.dispSrc[0], top = s.dispSrc[1];
    // Two pixels share one chroma pair, so the width must be even.
    int width = s.dispSrc[2] & ~1, height = s.dispSrc[3];
    if (left + width > GX_EFB_WIDTH) {
        // Trims to the buffer's edge: left 600 with width 80 leaves 40. A start beyond the edge
        // gives a width of 0 or less, which returns below.
        width = (GX_EFB_WIDTH - left) & ~1;
    }
    if (top + height > GX_EFB_HEIGHT) {
        height = GX_EFB_HEIGHT - top;
    }
    if (width <= 0 || height <= 0) {
        return;
    }
    int stride = s.dispDst[0];
    int lines = GXGetNumXfbLines((u16)height, s.dispYScale);
    u8* out = (u8*)dest;
    if (out) {
        // Weight 64 on the centre line alone gives (v * 64 + 32) / 64 = v, so the unfiltered copy
        // shares the filter loop.
        static const u8 kNone[7] = {0, 0, 0, 64, 0, 0, 0};
        const u8* vf = s.copyVFilter ? s.vfilter : kNone;
        // A line wider than the stride would run into the next one.
        if (width > stride) {
            width = stride & ~1;
        }
        for (int y = 0; y < lines; y++) {
            int sy = (int)(((f32)y + 0.5f) / s.dispYScale);
            sy = plat::Clamp(sy, 0, height - 1);
            // The stride counts pixels, at two bytes each.
            u8* line = out + (size_t)y * stride * 2;
            for (int x = 0; x < width; x += 2) {
                int rgb[2][3] = {};
                for (int p = 0; p < 2; p++) {
                    for (int t = 0; t < 7; t++) {
                        if (!vf[t]) {
                            continue;
                        }
                        // Taps 0 to 6 cover three lines above to three below. At the edges the
                        // border line repeats, so nothing outside the copied rectangle bleeds in.
                        int ly = top + plat::Clamp(sy + t - 3, 0, height - 1);
                        const u8* px = &efb.rgba[(ly * GX_EFB_WIDTH + left + x + p) * 4];
                        for (int c = 0; c < 3; c++) {
                            rgb[p][c] += px[c] * vf[t];
                        }
                    }
                    for (int c = 0; c < 3; c++) {
                        rgb[p][c] = plat::Clamp((rgb[p][c] + 32) / 64, 0, 255);
                    }
                }
                // BT.601, studio range.
                int yv[2];
                for (int p = 0; p < 2; p++) {
                    // White gives 16 + 56228 / 256 = 235 and black gives 16.
                    yv[p] = 16 + (66 * rgb[p][0] + 129 * rgb[p][1] + 25 * rgb[p][2] + 128) / 256;
                }
                // Chroma comes from the average of the pair. The weights of each chroma sum to
                // zero, so greys give 128.
                int r = (rgb[0][0] + rgb[1][0]) / 2, g = (rgb[0][1] + rgb[1][1]) / 2, b = (rgb[0][2] + rgb[1][2]) / 2;
                int cb = 128 + (-38 * r - 74 * g + 112 * b + 128) / 256;
                int cr = 128 + (112 * r - 94 * g - 18 * b + 128) / 256;
                // Byte order is Y0, Cb, Y1, Cr.
                line[x * 2 + 0] = (u8)plat::Clamp(yv[0], 16, 235);
                line[x * 2 + 1] = (u8)plat::Clamp(cb, 16, 240);
                line[x * 2 + 2] = (u8)plat::Clamp(yv[1], 16, 235);
                line[x * 2 + 3] = (u8)plat::Clamp(cr, 16, 240);
            }
        }
    }
    // The clear must follow the conversion, which reads the same pixels.
    if (clear) {
        plat::GX_ClearEfbRect(left, top, width, height);
    }
    if (out) {
        plat::Present_Notify(dest);
    }
}

void GXSetDrawSync(u16 token) {
    plat::GX_DrainFifo();
    plat::GX_RasterFlush();
    // Earlier drawing is finished by now, so the callback runs at once, before this returns, with
    // interrupts off.
    if (GXDrawSyncCallback cb = GX_State().drawSync) {
        BOOL level = OSDisableInterrupts();
        cb(token);
        OSRestoreInterrupts(level);
    }
}

void GXSetDrawDone() {
    plat::GX_DrainFifo();
    plat::GX_RasterFlush();
    GX_State().drawDoneCount++;
}

// GXSetDrawDone has already finished the drawing on the calling thread, so no condition is waited
// for here.
void GXWaitDrawDone() { plat::WaitScope wait; }

void GXDrawDone() {
    GXSetDrawDone();
    GXWaitDrawDone();
}

// Drains the queued commands without flushing the rasteriser, unlike the draw-done and sync calls.
void GXFlush() { plat::GX_DrainFifo(); }
