// The vector helpers the rasteriser's pixel paths share: comparisons,
// texel addressing and bilinear weighting, modulation, the blend and the
// EFB format's reduction four pixels at a time, bilinear sampling eight at
// a time, and the covered runs of a triangle's rows. Each is the scalar
// arithmetic of the general path, bit for bit.
#pragma once

#include <cstring>

#include "platform/gx/GXRaster.h"

namespace plat::gxr {

inline bool Compare(GXCompare f, s32 a, s32 b) {
    switch (f) {
    case GX_NEVER: return false;
    case GX_LESS: return a < b;
    case GX_EQUAL: return a == b;
    case GX_LEQUAL: return a <= b;
    case GX_GREATER: return a > b;
    case GX_NEQUAL: return a != b;
    case GX_GEQUAL: return a >= b;
    case GX_ALWAYS: return true;
    }
    return true;
}

#ifdef __SSE2__
// Compare on four signed lanes: all ones where it holds.
inline __m128i Compare4(GXCompare f, __m128i a, __m128i b) {
    const __m128i ones = _mm_set1_epi32(-1);
    switch (f) {
    case GX_NEVER: return _mm_setzero_si128();
    case GX_LESS: return _mm_cmpgt_epi32(b, a);
    case GX_EQUAL: return _mm_cmpeq_epi32(a, b);
    case GX_LEQUAL: return _mm_xor_si128(_mm_cmpgt_epi32(a, b), ones);
    case GX_GREATER: return _mm_cmpgt_epi32(a, b);
    case GX_NEQUAL: return _mm_xor_si128(_mm_cmpeq_epi32(a, b), ones);
    case GX_GEQUAL: return _mm_xor_si128(_mm_cmpgt_epi32(b, a), ones);
    case GX_ALWAYS: break;
    }
    return ones;
}
#endif

// floor without a library call (the base instruction set has no rounding
// instruction).
// Floor for texel addressing. Coordinates far outside any texture (or NaN)
// are pinned, so the conversion stays defined and x + 1 cannot overflow.
inline int FastFloor(f32 v) {
    const f32 kLimit = 1073741824.0f; // 2^30
    v = v > -kLimit ? v : -kLimit;    // NaN ends here too
    v = v < kLimit ? v : kLimit;
    int i = (int)v;
    return i - (v < (f32)i);
}

inline int WrapCoord(int i, int size, u8 mode) {
    switch (mode) {
    case GX_REPEAT: return (size & (size - 1)) == 0 ? (i & (size - 1)) : ((i % size) + size) % size;
    case GX_MIRROR: {
        int p = ((i % (2 * size)) + 2 * size) % (2 * size);
        return p < size ? p : 2 * size - 1 - p;
    }
    default: return i < 0 ? 0 : (i >= size ? size - 1 : i);
    }
}

// The four texels (top left, top right, bottom left, bottom right) and
// the weights in 1/256 of a bilinear sample.
inline void BilinearTexels(const u32* img, int w, int h, f32 u, f32 v, u8 ws, u8 wt, u32* t, u32* ax, u32* ay) {
    int fu = FastFloor((u * w - 0.5f) * 256.0f);
    int fv = FastFloor((v * h - 0.5f) * 256.0f);
    int x0 = fu >> 8, y0 = fv >> 8;
    *ax = (u32)(fu & 255), *ay = (u32)(fv & 255);
    int xa = WrapCoord(x0, w, ws), xb = WrapCoord(x0 + 1, w, ws);
    int ya = WrapCoord(y0, h, wt), yb = WrapCoord(y0 + 1, h, wt);
    t[0] = img[ya * w + xa], t[1] = img[ya * w + xb], t[2] = img[yb * w + xa], t[3] = img[yb * w + xb];
}

#ifdef __SSE2__
// The bilinear weighting of Bilinear on all four channels at once, exact:
// the horizontal sums fit 16 bits (at most 255 * 256), the vertical ones
// are formed in 32 bits from the low and high halves of the products.
inline u32 BlendTexels(u32 t00, u32 t10, u32 t01, u32 t11, u32 ax, u32 ay) {
    const __m128i zero = _mm_setzero_si128();
    __m128i top = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128((int)t00), _mm_cvtsi32_si128((int)t10)), zero);
    __m128i bot = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128((int)t01), _mm_cvtsi32_si128((int)t11)), zero);
    __m128i wx = _mm_unpacklo_epi64(_mm_set1_epi16((short)(256 - ax)), _mm_set1_epi16((short)ax));
    top = _mm_mullo_epi16(top, wx);
    bot = _mm_mullo_epi16(bot, wx);
    top = _mm_add_epi16(top, _mm_srli_si128(top, 8));
    bot = _mm_add_epi16(bot, _mm_srli_si128(bot, 8));
    __m128i tb = _mm_unpacklo_epi64(top, bot);
    __m128i wy = _mm_unpacklo_epi64(_mm_set1_epi16((short)(256 - ay)), _mm_set1_epi16((short)ay));
    __m128i lo = _mm_mullo_epi16(tb, wy), hi = _mm_mulhi_epu16(tb, wy);
    __m128i sum = _mm_add_epi32(_mm_unpacklo_epi16(lo, hi), _mm_unpackhi_epi16(lo, hi));
    sum = _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(32768)), 16);
    sum = _mm_packs_epi32(sum, sum);
    return (u32)_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum));
}
#endif

#ifdef __SSE2__
// BlendTexels on four pixels at once (a texel of each in t00 ... t11, the
// weights 0 ... 255 in ax and ay), each channel in a 16-bit lane: the
// horizontal sums and the halves of the vertical products are the same
// integers.
inline __m128i BlendTexels4(__m128i t00, __m128i t10, __m128i t01, __m128i t11, __m128i ax, __m128i ay) {
    const __m128i zero = _mm_setzero_si128(), k256 = _mm_set1_epi16(256), round = _mm_set1_epi32(32768);
    // A pixel's weight in each of its four channels' lanes: pixels 0, 1
    // in the low register, 2, 3 in the high one.
    auto spread = [](__m128i w, __m128i* lo, __m128i* hi) {
        __m128i w16 = _mm_packs_epi32(w, w);
        w16 = _mm_unpacklo_epi16(w16, w16);
        *lo = _mm_unpacklo_epi32(w16, w16);
        *hi = _mm_unpackhi_epi32(w16, w16);
    };
    __m128i wx[2], wy[2];
    spread(ax, &wx[0], &wx[1]);
    spread(ay, &wy[0], &wy[1]);
    __m128i res[2];
    for (int h = 0; h < 2; h++) {
        auto half = [&](__m128i t) { return h ? _mm_unpackhi_epi8(t, zero) : _mm_unpacklo_epi8(t, zero); };
        __m128i iwx = _mm_sub_epi16(k256, wx[h]), iwy = _mm_sub_epi16(k256, wy[h]);
        __m128i top = _mm_add_epi16(_mm_mullo_epi16(half(t00), iwx), _mm_mullo_epi16(half(t10), wx[h]));
        __m128i bot = _mm_add_epi16(_mm_mullo_epi16(half(t01), iwx), _mm_mullo_epi16(half(t11), wx[h]));
        __m128i tl = _mm_mullo_epi16(top, iwy), th = _mm_mulhi_epu16(top, iwy);
        __m128i bl = _mm_mullo_epi16(bot, wy[h]), bh = _mm_mulhi_epu16(bot, wy[h]);
        __m128i s0 = _mm_add_epi32(_mm_unpacklo_epi16(tl, th), _mm_unpacklo_epi16(bl, bh));
        __m128i s1 = _mm_add_epi32(_mm_unpackhi_epi16(tl, th), _mm_unpackhi_epi16(bl, bh));
        s0 = _mm_srli_epi32(_mm_add_epi32(s0, round), 16);
        s1 = _mm_srli_epi32(_mm_add_epi32(s1, round), 16);
        res[h] = _mm_packs_epi32(s0, s1);
    }
    return _mm_packus_epi16(res[0], res[1]);
}
#endif

#ifdef __SSE2__
// A texture of power-of-two sides that repeats, for Pow2Index4.
struct Pow2Tex {
    const u32* img;
    __m128 fw, fh;       // the sides times 256
    __m128i mw, mh;      // the sides - 1
    __m128i rowShift;    // log2 of the width
};

inline Pow2Tex Pow2TexOf(const GXDecodedTex& t) {
    Pow2Tex p;
    p.img = t.level[0];
    p.fw = _mm_set1_ps((f32)t.w[0] * 256.0f), p.fh = _mm_set1_ps((f32)t.h[0] * 256.0f);
    p.mw = _mm_set1_epi32(t.w[0] - 1), p.mh = _mm_set1_epi32(t.h[0] - 1);
    p.rowShift = _mm_cvtsi32_si128(__builtin_ctz((unsigned)t.w[0]));
    return p;
}

// The bilinear sample's texel indices (top left, top right, bottom left,
// bottom right) and weights of four pixels: the texel positions in 1/256
// are FastFloor's, clamped and truncated and corrected in vector form, and
// a row's start is a shift.
inline void Pow2Index4(const Pow2Tex& p, __m128 u, __m128 v, __m128i idx[4], __m128i* wx, __m128i* wy) {
    const __m128 half = _mm_set1_ps(128.0f), lim = _mm_set1_ps(1073741824.0f), nlim = _mm_set1_ps(-1073741824.0f);
    const __m128i one = _mm_set1_epi32(1), k255 = _mm_set1_epi32(255);
    __m128 x = _mm_min_ps(_mm_max_ps(_mm_sub_ps(_mm_mul_ps(u, p.fw), half), nlim), lim);
    __m128 y = _mm_min_ps(_mm_max_ps(_mm_sub_ps(_mm_mul_ps(v, p.fh), half), nlim), lim);
    __m128i xi = _mm_cvttps_epi32(x), yi = _mm_cvttps_epi32(y);
    xi = _mm_add_epi32(xi, _mm_castps_si128(_mm_cmplt_ps(x, _mm_cvtepi32_ps(xi))));
    yi = _mm_add_epi32(yi, _mm_castps_si128(_mm_cmplt_ps(y, _mm_cvtepi32_ps(yi))));
    __m128i x0 = _mm_srai_epi32(xi, 8), y0 = _mm_srai_epi32(yi, 8);
    __m128i xa = _mm_and_si128(x0, p.mw), xb = _mm_and_si128(_mm_add_epi32(x0, one), p.mw);
    __m128i ya = _mm_sll_epi32(_mm_and_si128(y0, p.mh), p.rowShift);
    __m128i yb = _mm_sll_epi32(_mm_and_si128(_mm_add_epi32(y0, one), p.mh), p.rowShift);
    idx[0] = _mm_add_epi32(ya, xa);
    idx[1] = _mm_add_epi32(ya, xb);
    idx[2] = _mm_add_epi32(yb, xa);
    idx[3] = _mm_add_epi32(yb, xb);
    *wx = _mm_and_si128(xi, k255);
    *wy = _mm_and_si128(yi, k255);
}

// The four pixels' samples from their indices and weights.
inline __m128i Pow2Texels4(const Pow2Tex& p, const __m128i idx[4], __m128i wx, __m128i wy) {
    __m128i t[4];
    for (int c = 0; c < 4; c++) {
        alignas(16) s32 q[4];
        _mm_store_si128((__m128i*)q, idx[c]);
        t[c] = _mm_set_epi32((int)p.img[q[3]], (int)p.img[q[2]], (int)p.img[q[1]], (int)p.img[q[0]]);
    }
    return BlendTexels4(t[0], t[1], t[2], t[3], wx, wy);
}
#endif

#ifdef __SSE2__
// ModulatePacked on four pixels: texels t, the colour's channels (each
// 0 ... 255 in a 32-bit lane) c0 ... c3.
inline __m128i Modulate4(__m128i t, __m128i c0, __m128i c1, __m128i c2, __m128i c3) {
    const __m128i lo8 = _mm_set1_epi32(0x00FF00FF), k255 = _mm_set1_epi16(255), one = _mm_set1_epi16(1);
    const __m128i k128 = _mm_set1_epi16(128);
    __m128i trb = _mm_and_si128(t, lo8), tga = _mm_srli_epi16(t, 8);
    auto pair = [&](__m128i a, __m128i b) {
        __m128i c = _mm_or_si128(a, _mm_slli_epi32(b, 16));
        return _mm_add_epi16(c, _mm_and_si128(_mm_cmpeq_epi16(c, k255), one));
    };
    __m128i rb = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(trb, pair(c0, c2)), k128), 8);
    __m128i ga = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(tga, pair(c1, c3)), k128), 8);
    return _mm_or_si128(rb, _mm_slli_epi16(ga, 8));
}
#endif

// How a state's shaded pixels are written, held by value in the pixel
// loops: the blend, logic operation and destination alpha, the format's
// reduction (0 RGB8, 1 RGBA6, 2 RGB565, 3 none) and the bytes the updates
// write.
struct PixelWrite {
    GXBlendMode blendType;
    GXBlendFactor blendSrc, blendDst;
    GXLogicOp logicOp;
    bool bDstAlpha;
    u8 dstAlpha;
    u32 fmt;
    u32 keep;
};

inline PixelWrite PixelWriteOf(const RasterState& r) {
    PixelWrite w;
    w.blendType = r.blendType;
    w.blendSrc = r.blendSrc, w.blendDst = r.blendDst;
    w.logicOp = r.logicOp;
    w.bDstAlpha = r.bDstAlpha;
    w.dstAlpha = r.dstAlpha;
    w.fmt = (u32)r.pixelFmt <= GX_PF_RGB565_Z16 ? (u32)r.pixelFmt : 3;
    w.keep = (r.bColorUpdate ? 0x00FFFFFFu : 0u) | (r.bAlphaUpdate ? 0xFF000000u : 0u);
    return w;
}

#ifdef __SSE2__
// Four shaded pixels v over the EFB's d (read only by a blend or logic
// operation): the blend, the destination alpha and the format's
// reduction, in integers, the arithmetic of ShadeSpan's pixel loop.
inline __m128i BlendReduce4(const PixelWrite& r, __m128i v, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i k127 = _mm_set1_epi16(127), k255 = _mm_set1_epi16(255);
    // x / 255 for 0 <= x < 2^16 is (x * 0x8081) >> 23; a sum that
    // saturates at 2^16 - 1 gives 257, clamped to 255 as the exact one is.
    const __m128i kDiv = _mm_set1_epi16((short)0x8081);
    // A blend factor on 16-bit lanes of two pixels (GX_BlendPixel's).
    auto factor = [&](GXBlendFactor f, bool bSource, __m128i s16, __m128i d16, __m128i sa, __m128i da) -> __m128i {
        switch (f) {
        case GX_BL_ZERO: return zero;
        case GX_BL_ONE: return k255;
        case GX_BL_SRCCLR: return bSource ? d16 : s16;
        case GX_BL_INVSRCCLR: return _mm_sub_epi16(k255, bSource ? d16 : s16);
        case GX_BL_SRCALPHA: return sa;
        case GX_BL_INVSRCALPHA: return _mm_sub_epi16(k255, sa);
        case GX_BL_DSTALPHA: return da;
        case GX_BL_INVDSTALPHA: return _mm_sub_epi16(k255, da);
        }
        return zero;
    };
    if (r.blendType == GX_BM_SUBTRACT) {
        v = _mm_subs_epu8(d, v);
    } else if (r.blendType == GX_BM_LOGIC) {
        // Bit by bit, so a whole word at once.
        const __m128i ones = _mm_set1_epi32(-1);
        switch (r.logicOp) {
        case GX_LO_CLEAR: v = zero; break;
        case GX_LO_AND: v = _mm_and_si128(v, d); break;
        case GX_LO_REVAND: v = _mm_andnot_si128(d, v); break;
        case GX_LO_COPY: break;
        case GX_LO_INVAND: v = _mm_andnot_si128(v, d); break;
        case GX_LO_NOOP: v = d; break;
        case GX_LO_XOR: v = _mm_xor_si128(v, d); break;
        case GX_LO_OR: v = _mm_or_si128(v, d); break;
        case GX_LO_NOR: v = _mm_xor_si128(_mm_or_si128(v, d), ones); break;
        case GX_LO_EQUIV: v = _mm_xor_si128(_mm_xor_si128(v, d), ones); break;
        case GX_LO_INV: v = _mm_xor_si128(d, ones); break;
        case GX_LO_REVOR: v = _mm_or_si128(v, _mm_xor_si128(d, ones)); break;
        case GX_LO_INVCOPY: v = _mm_xor_si128(v, ones); break;
        case GX_LO_INVOR: v = _mm_or_si128(_mm_xor_si128(v, ones), d); break;
        case GX_LO_NAND: v = _mm_xor_si128(_mm_and_si128(v, d), ones); break;
        case GX_LO_SET: v = ones; break;
        }
    } else if (r.blendType == GX_BM_BLEND) {
        __m128i out[2];
        for (int h = 0; h < 2; h++) {
            __m128i s16 = h ? _mm_unpackhi_epi8(v, zero) : _mm_unpacklo_epi8(v, zero);
            __m128i d16 = h ? _mm_unpackhi_epi8(d, zero) : _mm_unpacklo_epi8(d, zero);
            __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
            __m128i da = _mm_shufflehi_epi16(_mm_shufflelo_epi16(d16, 0xFF), 0xFF);
            __m128i fs = factor(r.blendSrc, true, s16, d16, sa, da);
            __m128i fd = factor(r.blendDst, false, s16, d16, sa, da);
            __m128i sum = _mm_adds_epu16(_mm_adds_epu16(_mm_mullo_epi16(s16, fs), _mm_mullo_epi16(d16, fd)), k127);
            out[h] = _mm_srli_epi16(_mm_mulhi_epu16(sum, kDiv), 7);
        }
        v = _mm_packus_epi16(out[0], out[1]);
    }
    if (r.bDstAlpha) {
        v = _mm_or_si128(_mm_and_si128(v, _mm_set1_epi32(0x00FFFFFF)), _mm_set1_epi32((int)((u32)r.dstAlpha << 24)));
    }
    switch (r.fmt) {
    case 0: v = _mm_or_si128(v, _mm_set1_epi32((int)0xFF000000u)); break;
    case 1:
        v = _mm_or_si128(_mm_and_si128(v, _mm_set1_epi32((int)0xFCFCFCFCu)),
                         _mm_and_si128(_mm_srli_epi32(v, 6), _mm_set1_epi32(0x03030303)));
        break;
    case 2:
        v = _mm_or_si128(_mm_or_si128(_mm_and_si128(v, _mm_set1_epi32(0x00F8FCF8)),
                                      _mm_and_si128(_mm_srli_epi32(v, 5), _mm_set1_epi32(0x00070007))),
                         _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 6), _mm_set1_epi32(0x00000300)),
                                      _mm_set1_epi32((int)0xFF000000u)));
        break;
    default: break;
    }
    return v;
}
#endif

// floor(num / d) for 0 < d < 2^30 and |num| < 2^52 (inv = 1 / d rounded),
// without a 64-bit division. A numerator of that size is exact in a
// double and the product lies within a quarter of the quotient (d > 1; 1
// is exact), so the truncation of a non-negative one is the floor or one
// off either way; the checks settle it in integers.
inline s64 FloorDiv(s64 num, s64 d, double inv) {
    bool bNeg = num < 0;
    s64 m = bNeg ? -num + d - 1 : num; // floor(-x / d) = -ceil(x / d)
    s64 q = (s64)((double)m * inv);
    q -= q * d > m;
    q += (q + 1) * d <= m;
    return bNeg ? -q : q;
}

// Calls row(y, x, count) for each row of the triangle's pixels inside
// the columns xa ... xa + w - 1 and rows ya ... yb, top to bottom: the
// covered run of a row is where every edge e + a i >= 0 (i from 0 at
// column xa). An edge with a = 0 covers a whole row or none: it narrows
// the rows, once. Any other bounds the run at floor(e / |a|) (from below:
// -floor(e / a) for a > 0; from above for a < 0), which is kept with its
// remainder as the rows step e by b: exact, in integers, with no division
// per row, and no branch on the carry. Edges far outside the guard band
// are dropped at set-up, so every value here is below 2^51.
inline void FlatEdgeRows(const Tri& t, int& ya, int& yb) {
    for (int k = 0; k < 3; k++) {
        const Edge& e = t.e[k];
        if (e.a != 0) {
            continue;
        }
        s64 v = e.b * ya + e.c; // the rows from ya: v + b j >= 0
        if (e.b > 0 && v < 0) {
            s64 j = FloorDiv(-v + e.b - 1, e.b, 1.0 / (double)e.b);
            ya = j < yb - ya + 1 ? ya + (int)j : yb + 1;
        } else if (e.b < 0) {
            s64 j = v < 0 ? -1 : FloorDiv(v, -e.b, 1.0 / (double)-e.b);
            yb = j < yb - ya ? ya + (int)j : yb;
        } else if (e.b == 0 && v < 0) {
            yb = ya - 1;
        }
    }
}

template <typename Row> inline void CoveredRows(const Tri& t, int xa, int ya, int yb, int w, Row&& row) {
    FlatEdgeRows(t, ya, yb);
    s64 q[3], rem[3], dq[3], dr[3], d[3];
    for (int k = 0; k < 3; k++) {
        const Edge& e = t.e[k];
        q[k] = (s64)1 << 40, rem[k] = 0, dq[k] = 0, dr[k] = 0, d[k] = 1; // bounds nothing
        if (e.a != 0) {
            s64 v = e.a * xa + e.b * ya + e.c;
            d[k] = e.a < 0 ? -e.a : e.a;
            q[k] = FloorDiv(v, d[k], e.invA);
            rem[k] = v - q[k] * d[k];
            dq[k] = FloorDiv(e.b, d[k], e.invA);
            dr[k] = e.b - dq[k] * d[k];
        }
    }
    for (int y = ya; y <= yb; y++) {
        s64 lo64 = 0, hi64 = w - 1;
        for (int k = 0; k < 3; k++) {
            if (t.e[k].a > 0) {
                lo64 = -q[k] > lo64 ? -q[k] : lo64;
            } else {
                hi64 = q[k] < hi64 ? q[k] : hi64;
            }
            s64 r2 = rem[k] + dr[k];
            s64 carry = r2 >= d[k];
            rem[k] = r2 - (d[k] & -carry);
            q[k] += dq[k] + carry;
        }
        if (lo64 <= hi64) {
            row(y, xa + (int)lo64, (int)(hi64 - lo64) + 1);
        }
    }
}

// An axis that the eight-pixel samplers address: clamping, or repeating
// with a power-of-two size.
inline bool IsVectorAxis(u8 mode, int size) {
    return size > 0 && (mode == GX_CLAMP || (mode == GX_REPEAT && (size & (size - 1)) == 0));
}

#ifdef QE_GX_DIRECT
// Bilinear sampling eight pixels at a time in 256-bit registers, for the
// direct path and the general one's batches: each is the four-pixel code
// above on each 128-bit half. (No lambdas: they would not take the
// functions' instruction set.)

// A pixel's weight in each of its four channels' lanes: pixels 0, 1 of
// each half in lo, 2, 3 in hi.
QE_AVX2_INLINE void Spread8(__m256i w, __m256i* lo, __m256i* hi) {
    __m256i w16 = _mm256_packs_epi32(w, w);
    w16 = _mm256_unpacklo_epi16(w16, w16);
    *lo = _mm256_unpacklo_epi32(w16, w16);
    *hi = _mm256_unpackhi_epi32(w16, w16);
}

// The bytes of pixels 0, 1 (h = 0) or 2, 3 (h = 1) of each half in 16-bit
// lanes.
QE_AVX2_INLINE __m256i Widen8(__m256i t, int h) {
    const __m256i zero = _mm256_setzero_si256();
    return h ? _mm256_unpackhi_epi8(t, zero) : _mm256_unpacklo_epi8(t, zero);
}

// BlendTexels4 on eight pixels.
QE_AVX2_INLINE __m256i BlendTexels8(__m256i t00, __m256i t10, __m256i t01, __m256i t11, __m256i ax, __m256i ay) {
    const __m256i k256 = _mm256_set1_epi16(256), round = _mm256_set1_epi32(32768);
    __m256i wx[2], wy[2];
    Spread8(ax, &wx[0], &wx[1]);
    Spread8(ay, &wy[0], &wy[1]);
    __m256i res[2];
    for (int h = 0; h < 2; h++) {
        __m256i iwx = _mm256_sub_epi16(k256, wx[h]), iwy = _mm256_sub_epi16(k256, wy[h]);
        __m256i top =
            _mm256_add_epi16(_mm256_mullo_epi16(Widen8(t00, h), iwx), _mm256_mullo_epi16(Widen8(t10, h), wx[h]));
        __m256i bot =
            _mm256_add_epi16(_mm256_mullo_epi16(Widen8(t01, h), iwx), _mm256_mullo_epi16(Widen8(t11, h), wx[h]));
        __m256i tl = _mm256_mullo_epi16(top, iwy), th = _mm256_mulhi_epu16(top, iwy);
        __m256i bl = _mm256_mullo_epi16(bot, wy[h]), bh = _mm256_mulhi_epu16(bot, wy[h]);
        __m256i s0 = _mm256_add_epi32(_mm256_unpacklo_epi16(tl, th), _mm256_unpacklo_epi16(bl, bh));
        __m256i s1 = _mm256_add_epi32(_mm256_unpackhi_epi16(tl, th), _mm256_unpackhi_epi16(bl, bh));
        s0 = _mm256_srli_epi32(_mm256_add_epi32(s0, round), 16);
        s1 = _mm256_srli_epi32(_mm256_add_epi32(s1, round), 16);
        res[h] = _mm256_packs_epi32(s0, s1);
    }
    return _mm256_packus_epi16(res[0], res[1]);
}

// buf at eight indices, one by one: faster here than a gather.
QE_AVX2_INLINE __m256i Load8(const u32* buf, const u32* at) {
    __m128i lo = _mm_cvtsi32_si128((int)buf[at[0]]), hi = _mm_cvtsi32_si128((int)buf[at[4]]);
    lo = _mm_insert_epi32(lo, (int)buf[at[1]], 1), hi = _mm_insert_epi32(hi, (int)buf[at[5]], 1);
    lo = _mm_insert_epi32(lo, (int)buf[at[2]], 2), hi = _mm_insert_epi32(hi, (int)buf[at[6]], 2);
    lo = _mm_insert_epi32(lo, (int)buf[at[3]], 3), hi = _mm_insert_epi32(hi, (int)buf[at[7]], 3);
    return _mm256_set_m128i(hi, lo);
}

// buf at the eight indices of idx.
QE_AVX2_INLINE __m256i Load8(const u32* buf, __m256i idx) {
    alignas(32) u32 at[8];
    _mm256_store_si256((__m256i*)at, idx);
    return Load8(buf, at);
}

// The texels at i and i + 1 (lanes 0, 1), and at j and j + 1 (lanes 2, 3).
// (A texel pair need not sit on an 8-byte boundary: both loads are
// unaligned ones.)
QE_AVX2_INLINE __m128i TexelPairs2(const u32* img, u32 i, u32 j) {
    const __m128d lo = _mm_castsi128_pd(_mm_loadl_epi64((const __m128i*)(const void*)(img + i)));
    return _mm_castpd_si128(_mm_loadh_pd(lo, (const double*)(const void*)(img + j)));
}

// The texels at idx and idx + 1 of eight pixels, in 64-bit loads (faster
// here than gathers).
QE_AVX2_INLINE void TexelPairs8(const u32* img, __m256i idx, __m256i* left, __m256i* right) {
    alignas(32) u32 ix[8];
    _mm256_store_si256((__m256i*)ix, idx);
    // Pixels 0, 1 and 4, 5 in one, 2, 3 and 6, 7 in the other: each
    // half's left and right texels are then in order.
    const __m256 a = _mm256_castsi256_ps(
        _mm256_set_m128i(TexelPairs2(img, ix[4], ix[5]), TexelPairs2(img, ix[0], ix[1])));
    const __m256 b = _mm256_castsi256_ps(
        _mm256_set_m128i(TexelPairs2(img, ix[6], ix[7]), TexelPairs2(img, ix[2], ix[3])));
    *left = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    *right = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
}

// Pow2Index4 and Pow2Texels4 on eight pixels, the texels read (every
// index lies inside the texture).
QE_AVX2_INLINE __m256i Sample8(const GXDecodedTex& t, __m256 u, __m256 v) {
    const __m256 half = _mm256_set1_ps(128.0f), lim = _mm256_set1_ps(1073741824.0f);
    const __m256 nlim = _mm256_set1_ps(-1073741824.0f);
    const __m256i one = _mm256_set1_epi32(1), k255 = _mm256_set1_epi32(255);
    const __m256 fw = _mm256_set1_ps((f32)t.w[0] * 256.0f), fh = _mm256_set1_ps((f32)t.h[0] * 256.0f);
    const __m256i mw = _mm256_set1_epi32(t.w[0] - 1), mh = _mm256_set1_epi32(t.h[0] - 1);
    const __m128i rowShift = _mm_cvtsi32_si128(__builtin_ctz((unsigned)t.w[0]));
    __m256 x = _mm256_min_ps(_mm256_max_ps(_mm256_sub_ps(_mm256_mul_ps(u, fw), half), nlim), lim);
    __m256 y = _mm256_min_ps(_mm256_max_ps(_mm256_sub_ps(_mm256_mul_ps(v, fh), half), nlim), lim);
    __m256i xi = _mm256_cvttps_epi32(x), yi = _mm256_cvttps_epi32(y);
    xi = _mm256_add_epi32(xi, _mm256_castps_si256(_mm256_cmp_ps(x, _mm256_cvtepi32_ps(xi), _CMP_LT_OS)));
    yi = _mm256_add_epi32(yi, _mm256_castps_si256(_mm256_cmp_ps(y, _mm256_cvtepi32_ps(yi), _CMP_LT_OS)));
    __m256i x0 = _mm256_srai_epi32(xi, 8), y0 = _mm256_srai_epi32(yi, 8);
    __m256i xa = _mm256_and_si256(x0, mw), xb = _mm256_and_si256(_mm256_add_epi32(x0, one), mw);
    __m256i ya = _mm256_sll_epi32(_mm256_and_si256(y0, mh), rowShift);
    __m256i yb = _mm256_sll_epi32(_mm256_and_si256(_mm256_add_epi32(y0, one), mh), rowShift);
    const __m256i ax = _mm256_and_si256(xi, k255), ay = _mm256_and_si256(yi, k255);
    if (_mm256_testz_si256(_mm256_cmpeq_epi32(xa, mw), _mm256_set1_epi32(-1))) {
        // No pixel's right texel wraps to the row's start: each row's two
        // texels side by side are one 64-bit load.
        __m256i t00, t10, t01, t11;
        TexelPairs8(t.level[0], _mm256_add_epi32(ya, xa), &t00, &t10);
        TexelPairs8(t.level[0], _mm256_add_epi32(yb, xa), &t01, &t11);
        return BlendTexels8(t00, t10, t01, t11, ax, ay);
    }
    const u32* img = t.level[0];
    return BlendTexels8(Load8(img, _mm256_add_epi32(ya, xa)), Load8(img, _mm256_add_epi32(ya, xb)),
                        Load8(img, _mm256_add_epi32(yb, xa)), Load8(img, _mm256_add_epi32(yb, xb)), ax, ay);
}

// BilinearTexels and BlendTexels4 on eight pixels of a texture that clamps
// or repeats (with power-of-two sides) on each axis.
// A texel position in 1/256 as BilinearTexels makes it: FastFloor of
// (c size - 1/2) 256.
QE_AVX2_INLINE __m256i Floor256(__m256 c, int size) {
    __m256 x = _mm256_mul_ps(_mm256_sub_ps(_mm256_mul_ps(c, _mm256_set1_ps((f32)size)), _mm256_set1_ps(0.5f)),
                             _mm256_set1_ps(256.0f));
    x = _mm256_min_ps(_mm256_max_ps(x, _mm256_set1_ps(-1073741824.0f)), _mm256_set1_ps(1073741824.0f));
    const __m256i xi = _mm256_cvttps_epi32(x);
    return _mm256_add_epi32(xi, _mm256_castps_si256(_mm256_cmp_ps(x, _mm256_cvtepi32_ps(xi), _CMP_LT_OS)));
}

// WrapCoord for a clamping axis, or a repeating one of a power-of-two size.
QE_AVX2_INLINE __m256i Wrap8(__m256i i, int size, u8 mode) {
    const __m256i top = _mm256_set1_epi32(size - 1);
    return mode == GX_REPEAT ? _mm256_and_si256(i, top)
                             : _mm256_min_epi32(_mm256_max_epi32(i, _mm256_setzero_si256()), top);
}

QE_AVX2_INLINE __m256i SampleWrap8(const GXDecodedTex& t, u8 ws, u8 wt, __m256 u, __m256 v) {
    const __m256i one = _mm256_set1_epi32(1), k255 = _mm256_set1_epi32(255);
    const int w = t.w[0], h = t.h[0];
    const __m256i fu = Floor256(u, w), fv = Floor256(v, h);
    const __m256i x0 = _mm256_srai_epi32(fu, 8), y0 = _mm256_srai_epi32(fv, 8);
    const __m256i xa = Wrap8(x0, w, ws), xb = Wrap8(_mm256_add_epi32(x0, one), w, ws);
    const __m256i vw = _mm256_set1_epi32(w);
    const __m256i ya = _mm256_mullo_epi32(Wrap8(y0, h, wt), vw);
    const __m256i yb = _mm256_mullo_epi32(Wrap8(_mm256_add_epi32(y0, one), h, wt), vw);
    const u32* img = t.level[0];
    const __m256i ax = _mm256_and_si256(fu, k255), ay = _mm256_and_si256(fv, k255);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(xb, _mm256_add_epi32(xa, one))) == -1) {
        // Every pixel's right texel is the one after its left one (no edge
        // clamped or wrapped between them): each row's pair is one 64-bit
        // load, as in Sample8.
        __m256i t00, t10, t01, t11;
        TexelPairs8(img, _mm256_add_epi32(ya, xa), &t00, &t10);
        TexelPairs8(img, _mm256_add_epi32(yb, xa), &t01, &t11);
        return BlendTexels8(t00, t10, t01, t11, ax, ay);
    }
    return BlendTexels8(Load8(img, _mm256_add_epi32(ya, xa)), Load8(img, _mm256_add_epi32(ya, xb)),
                        Load8(img, _mm256_add_epi32(yb, xa)), Load8(img, _mm256_add_epi32(yb, xb)), ax, ay);
}

#endif

} // namespace plat::gxr
