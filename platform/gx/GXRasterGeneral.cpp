// The general pixel path: a tile's triangles gather their covered pixels
// into spans of one state, whose planes, depth test, texture sampling, TEV
// stages, alpha test, fog, blend and EFB writes then run over arrays, four
// pixels at a time where the host has 128-bit registers (the bilinear
// samples and the TEV arithmetic eight at a time where it has 256-bit
// ones). Any state can be drawn here; the direct path (GXRasterDirect.cpp)
// takes the usual ones.
#include <cmath>
#include <cstring>

#include "platform/gx/GXRasterVec.h"

namespace plat::gxr {

namespace {

// A batch of covered pixels inside one tile, of one triangle or of several
// in a row with the same state, shaded together so that every stage runs
// over long arrays. Its pixels are distinct (a triangle that covers one
// again starts a new batch), so shading them together is shading them in
// draw order. The planes are evaluated at each triangle's pixels once
// they are added, four at a time: the arrays filled then have room for a
// last group of four beyond the pixels.
constexpr int kBatch = 128;
constexpr int kBatchRoom = kBatch + 4;
struct Span {
    f32 fx[kBatchRoom], fy[kBatchRoom]; // pixel coordinates
    u32 at[kBatchRoom];                 // EFB index
    s32 reg[GX_MAX_TEVREG][4][kBatch];
    s32 ras[2][4][kBatch];
    s32 tex[4][kBatch];
    s32 konst[4][kBatch];
    f32 w[kBatchRoom]; // the plane of 1/w, then w
    f32 u[kBatch], v[kBatch], lod[kBatch];
    u32 z[kBatchRoom];
    u32 src[kBatch]; // the shaded pixels, r in the low byte
    u32 out[kBatch]; // the pixels as written
    u8 mask[kBatchRoom];
    s32 ind[GX_MAX_INDTEXSTAGE][3][kBatch]; // indirect texel: alpha, blue, green
    f32 attr[32][kBatchRoom];               // the attribute planes the stages read
    // What is being gathered: the pixel count, the covered pixels of each
    // row of the tile, the state, the coordinates whose q is not 1/w on
    // some triangle, and the triangle whose plane slopes the level of
    // detail needs (RasterState::bSlopes).
    int n = 0;
    u64 rows[kTile] = {};
    int state = -1;
    u32 qNotW = 0;
    const Tri* tri = nullptr;
};

const s32 kZero[kBatch] = {};
s32 kOne[kBatch];
s32 kHalf[kBatch];
struct ConstInit {
    ConstInit() {
        for (int i = 0; i < kBatch; i++) {
            kOne[i] = 255;
            kHalf[i] = 128;
        }
    }
} gConstInit;

inline u32 Bilinear(const u32* img, int w, int h, f32 u, f32 v, u8 ws, u8 wt) {
    u32 t[4], ax, ay;
    BilinearTexels(img, w, h, u, v, ws, wt, t, &ax, &ay);
#ifdef __SSE2__
    return BlendTexels(t[0], t[1], t[2], t[3], ax, ay);
#else
    const u32 t00 = t[0], t10 = t[1], t01 = t[2], t11 = t[3];
    u32 out = 0;
    for (int c = 0; c < 32; c += 8) {
        u32 a = (t00 >> c) & 255, b = (t10 >> c) & 255, d = (t01 >> c) & 255, e = (t11 >> c) & 255;
        u32 top = a * (256 - ax) + b * ax;
        u32 bot = d * (256 - ax) + e * ax;
        u32 val = (top * (256 - ay) + bot * ay + 32768) >> 16;
        out |= val << c;
    }
    return out;
#endif
}

inline u32 Nearest(const u32* img, int w, int h, f32 u, f32 v, u8 ws, u8 wt) {
    int x = WrapCoord(FastFloor(u * w), w, ws);
    int y = WrapCoord(FastFloor(v * h), h, wt);
    return img[y * w + x];
}

u32 SampleLevel(const GXDecodedTex& t, int level, bool bLinear, f32 u, f32 v, u8 ws, u8 wt) {
    const u32* img = t.level[level];
    return bLinear ? Bilinear(img, t.w[level], t.h[level], u, v, ws, wt)
                   : Nearest(img, t.w[level], t.h[level], u, v, ws, wt);
}

u32 Sample(const TexBinding& b, f32 u, f32 v, f32 lod) {
    const GXDecodedTex& t = *b.tex;
    if (!(lod > 0.0f)) { // not a number too: the level conversions below want 0..maxL
        return SampleLevel(t, 0, b.magFilter != GX_NEAR, u, v, b.wrapS, b.wrapT);
    }
    u8 f = b.minFilter;
    bool bLinear = f == GX_LINEAR || f == GX_LIN_MIP_NEAR || f == GX_LIN_MIP_LIN;
    if (f == GX_NEAR || f == GX_LINEAR || t.numLevels <= 1) {
        return SampleLevel(t, 0, bLinear, u, v, b.wrapS, b.wrapT);
    }
    f32 maxL = (f32)(t.numLevels - 1);
    if (lod > maxL) {
        lod = maxL;
    }
    if (f == GX_NEAR_MIP_NEAR || f == GX_LIN_MIP_NEAR) {
        return SampleLevel(t, (int)(lod + 0.5f), bLinear, u, v, b.wrapS, b.wrapT);
    }
    int l0 = (int)lod;
    int l1 = l0 + 1 < t.numLevels ? l0 + 1 : l0;
    u32 frac = (u32)((lod - (f32)l0) * 256.0f);
    u32 a = SampleLevel(t, l0, bLinear, u, v, b.wrapS, b.wrapT);
    u32 c = SampleLevel(t, l1, bLinear, u, v, b.wrapS, b.wrapT);
    u32 out = 0;
    for (int k = 0; k < 32; k += 8) {
        u32 x = (a >> k) & 255, y = (c >> k) & 255;
        out |= ((x * (256 - frac) + y * frac + 128) >> 8) << k;
    }
    return out;
}

#ifdef QE_GX_DIRECT
// The bilinear batch eight pixels at a time where each axis clamps or
// repeats with a power-of-two size, with the arithmetic of the loops
// below: Sample8 is the power-of-two repeating one's, SampleWrap8
// BilinearTexels'. Returns the pixels done (a multiple of 8).
QE_AVX2 int SampleBatch8(const TexBinding& b, bool bPow2, const f32* u, const f32* v, int n, u32* out) {
    const GXDecodedTex& t = *b.tex;
    int i = 0;
    if (bPow2) {
        for (; i + 8 <= n; i += 8) {
            _mm256_storeu_si256((__m256i*)(out + i), Sample8(t, _mm256_loadu_ps(u + i), _mm256_loadu_ps(v + i)));
        }
    } else {
        for (; i + 8 <= n; i += 8) {
            _mm256_storeu_si256((__m256i*)(out + i),
                                SampleWrap8(t, b.wrapS, b.wrapT, _mm256_loadu_ps(u + i), _mm256_loadu_ps(v + i)));
        }
    }
    return i;
}
#endif

// One level for the whole batch (no level of detail): the common case.
void SampleBatch(const TexBinding& b, const f32* u, const f32* v, int n, u32* out) {
    const GXDecodedTex& t = *b.tex;
    const u32* img = t.level[0];
    int w = t.w[0], h = t.h[0];
    bool bPow2 = b.wrapS == GX_REPEAT && b.wrapT == GX_REPEAT && (w & (w - 1)) == 0 && (h & (h - 1)) == 0;
    if (b.magFilter == GX_NEAR) {
        for (int i = 0; i < n; i++) {
            out[i] = Nearest(img, w, h, u[i], v[i], b.wrapS, b.wrapT);
        }
        return;
    }
#ifdef QE_GX_DIRECT
    if (HostHasAvx2() && IsVectorAxis(b.wrapS, w) && IsVectorAxis(b.wrapT, h)) {
        const int done = SampleBatch8(b, bPow2, u, v, n, out);
        u += done, v += done, out += done, n -= done;
    }
#endif
    if (!bPow2) {
        int i = 0;
#ifdef __SSE2__
        // The texels one pixel at a time, weighted four at a time.
        for (; i + 4 <= n; i += 4) {
            alignas(16) u32 t[4][4], ax[4], ay[4];
            for (int k = 0; k < 4; k++) {
                u32 tk[4];
                BilinearTexels(img, w, h, u[i + k], v[i + k], b.wrapS, b.wrapT, tk, &ax[k], &ay[k]);
                t[0][k] = tk[0], t[1][k] = tk[1], t[2][k] = tk[2], t[3][k] = tk[3];
            }
            __m128i blend = BlendTexels4(_mm_load_si128((const __m128i*)t[0]), _mm_load_si128((const __m128i*)t[1]),
                                         _mm_load_si128((const __m128i*)t[2]), _mm_load_si128((const __m128i*)t[3]),
                                         _mm_load_si128((const __m128i*)ax), _mm_load_si128((const __m128i*)ay));
            _mm_storeu_si128((__m128i*)(out + i), blend);
        }
#endif
        for (; i < n; i++) {
            out[i] = Bilinear(img, w, h, u[i], v[i], b.wrapS, b.wrapT);
        }
        return;
    }
    const int mw = w - 1, mh = h - 1;
    const f32 fw = (f32)w * 256.0f, fh = (f32)h * 256.0f;
#ifdef __SSE2__
    // The four texels' indices and the weights four pixels at a time, then
    // the texels.
    const Pow2Tex pt = Pow2TexOf(t);
    __m128i idx[kBatch / 4][4], wx[kBatch / 4], wy[kBatch / 4];
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        Pow2Index4(pt, _mm_loadu_ps(u + i), _mm_loadu_ps(v + i), idx[i / 4], &wx[i / 4], &wy[i / 4]);
    }
    for (int k = 0; k < i; k += 4) {
        _mm_storeu_si128((__m128i*)(out + k), Pow2Texels4(pt, idx[k / 4], wx[k / 4], wy[k / 4]));
    }
#else
    int i = 0;
#endif
    for (; i < n; i++) {
        int fu = FastFloor(u[i] * fw - 128.0f);
        int fv = FastFloor(v[i] * fh - 128.0f);
        int x0 = fu >> 8, y0 = fv >> 8;
        u32 ax = (u32)(fu & 255), ay = (u32)(fv & 255);
        int xa = x0 & mw, xb = (x0 + 1) & mw, ya = (y0 & mh) * w, yb = ((y0 + 1) & mh) * w;
        u32 t00 = img[ya + xa], t10 = img[ya + xb], t01 = img[yb + xa], t11 = img[yb + xb];
#ifdef __SSE2__
        out[i] = BlendTexels(t00, t10, t01, t11, ax, ay);
#else
        // Two channels at a time in 16-bit lanes.
        u32 r = 0;
        for (int c = 0; c < 2; c++) {
            u64 m = 0x00FF00FFull;
            u64 a = (t00 >> (8 * c)) & m, bb = (t10 >> (8 * c)) & m, d = (t01 >> (8 * c)) & m, e = (t11 >> (8 * c)) & m;
            u64 top = a * (256 - ax) + bb * ax; // 16.8 per lane
            u64 bot = d * (256 - ax) + e * ax;
            u64 lo = ((top & 0xFFFF) * (256 - ay) + (bot & 0xFFFF) * ay + 32768) >> 16;
            u64 hi = (((top >> 16) & 0xFFFF) * (256 - ay) + ((bot >> 16) & 0xFFFF) * ay + 32768) >> 16;
            r |= (u32)((lo & 255) | ((hi & 255) << 16)) << (8 * c);
        }
        out[i] = r;
#endif
    }
}

#ifdef __SSE2__
// TevArith's pixels four at a time, the same arithmetic: the lerp is one
// multiply-add of 16-bit pairs (a, b) and (256 - c, c). A zero a or d
// (the constant input) is left out, as are the unused scale paths.
// Returns the pixels done.
template <bool bAZero, bool bDZero, bool bNeg, bool bDiv>
int TevArith4(const s32* a, const s32* b, const s32* c, const s32* d, s32* out, int n, s32 bias, int shift, s32 lo,
              s32 hi) {
    const __m128i m255 = _mm_set1_epi32(255), k256 = _mm_set1_epi32(256), k1 = _mm_set1_epi32(1);
    const __m128i vBias = _mm_set1_epi32(bias * 256), vLo = _mm_set1_epi32(lo), vHi = _mm_set1_epi32(hi);
    const __m128i vShift = _mm_cvtsi32_si128(shift);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i vb = _mm_and_si128(_mm_loadu_si128((const __m128i*)(b + i)), m255);
        __m128i vc = _mm_and_si128(_mm_loadu_si128((const __m128i*)(c + i)), m255);
        vc = _mm_add_epi32(vc, _mm_and_si128(_mm_cmpeq_epi32(vc, m255), k1));
        __m128i ab = _mm_slli_epi32(vb, 16);
        if (!bAZero) {
            ab = _mm_or_si128(_mm_and_si128(_mm_loadu_si128((const __m128i*)(a + i)), m255), ab);
        }
        __m128i wc = _mm_or_si128(_mm_sub_epi32(k256, vc), _mm_slli_epi32(vc, 16));
        __m128i lerp = _mm_madd_epi16(ab, wc);
        if (bNeg) {
            lerp = _mm_sub_epi32(_mm_setzero_si128(), lerp);
        }
        __m128i v = _mm_add_epi32(lerp, vBias);
        if (!bDZero) {
            v = _mm_add_epi32(_mm_slli_epi32(_mm_loadu_si128((const __m128i*)(d + i)), 8), v);
        }
        if (bDiv) {
            v = _mm_srai_epi32(_mm_add_epi32(v, _mm_set1_epi32(256)), 9);
        } else {
            v = _mm_srai_epi32(_mm_add_epi32(_mm_sll_epi32(v, vShift), _mm_set1_epi32(128)), 8);
        }
        __m128i under = _mm_cmpgt_epi32(vLo, v);
        v = _mm_or_si128(_mm_and_si128(under, vLo), _mm_andnot_si128(under, v));
        __m128i over = _mm_cmpgt_epi32(v, vHi);
        v = _mm_or_si128(_mm_and_si128(over, vHi), _mm_andnot_si128(over, v));
        _mm_storeu_si128((__m128i*)(out + i), v);
    }
    return i;
}

template <bool bAZero, bool bDZero>
int TevArith4Op(const s32* a, const s32* b, const s32* c, const s32* d, s32* out, int n, bool bNeg, bool bDiv,
                s32 bias, int shift, s32 lo, s32 hi) {
    if (bNeg) {
        return bDiv ? TevArith4<bAZero, bDZero, true, true>(a, b, c, d, out, n, bias, shift, lo, hi)
                    : TevArith4<bAZero, bDZero, true, false>(a, b, c, d, out, n, bias, shift, lo, hi);
    }
    return bDiv ? TevArith4<bAZero, bDZero, false, true>(a, b, c, d, out, n, bias, shift, lo, hi)
                : TevArith4<bAZero, bDZero, false, false>(a, b, c, d, out, n, bias, shift, lo, hi);
}
#endif

#ifdef QE_GX_DIRECT
// TevArith4 on eight pixels at a time (the multiply-add of 16-bit pairs
// works within 32-bit lanes, so it is the same on each half).
template <bool bAZero, bool bDZero, bool bNeg, bool bDiv>
QE_AVX2 int TevArith8(const s32* a, const s32* b, const s32* c, const s32* d, s32* out, int n, s32 bias, int shift,
                      s32 lo, s32 hi) {
    const __m256i m255 = _mm256_set1_epi32(255), k256 = _mm256_set1_epi32(256), k1 = _mm256_set1_epi32(1);
    const __m256i vBias = _mm256_set1_epi32(bias * 256), vLo = _mm256_set1_epi32(lo), vHi = _mm256_set1_epi32(hi);
    const __m128i vShift = _mm_cvtsi32_si128(shift);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i vb = _mm256_and_si256(_mm256_loadu_si256((const __m256i*)(b + i)), m255);
        __m256i vc = _mm256_and_si256(_mm256_loadu_si256((const __m256i*)(c + i)), m255);
        vc = _mm256_add_epi32(vc, _mm256_and_si256(_mm256_cmpeq_epi32(vc, m255), k1));
        __m256i ab = _mm256_slli_epi32(vb, 16);
        if (!bAZero) {
            ab = _mm256_or_si256(_mm256_and_si256(_mm256_loadu_si256((const __m256i*)(a + i)), m255), ab);
        }
        __m256i wc = _mm256_or_si256(_mm256_sub_epi32(k256, vc), _mm256_slli_epi32(vc, 16));
        __m256i lerp = _mm256_madd_epi16(ab, wc);
        if (bNeg) {
            lerp = _mm256_sub_epi32(_mm256_setzero_si256(), lerp);
        }
        __m256i v = _mm256_add_epi32(lerp, vBias);
        if (!bDZero) {
            v = _mm256_add_epi32(_mm256_slli_epi32(_mm256_loadu_si256((const __m256i*)(d + i)), 8), v);
        }
        if (bDiv) {
            v = _mm256_srai_epi32(_mm256_add_epi32(v, k256), 9);
        } else {
            v = _mm256_srai_epi32(_mm256_add_epi32(_mm256_sll_epi32(v, vShift), _mm256_set1_epi32(128)), 8);
        }
        v = _mm256_min_epi32(_mm256_max_epi32(v, vLo), vHi);
        _mm256_storeu_si256((__m256i*)(out + i), v);
    }
    return i;
}

template <bool bAZero, bool bDZero>
int TevArith8Op(const s32* a, const s32* b, const s32* c, const s32* d, s32* out, int n, bool bNeg, bool bDiv,
                s32 bias, int shift, s32 lo, s32 hi) {
    if (bNeg) {
        return bDiv ? TevArith8<bAZero, bDZero, true, true>(a, b, c, d, out, n, bias, shift, lo, hi)
                    : TevArith8<bAZero, bDZero, true, false>(a, b, c, d, out, n, bias, shift, lo, hi);
    }
    return bDiv ? TevArith8<bAZero, bDZero, false, true>(a, b, c, d, out, n, bias, shift, lo, hi)
                : TevArith8<bAZero, bDZero, false, false>(a, b, c, d, out, n, bias, shift, lo, hi);
}
#endif

// d +- lerp(a, b, c), with bias and scale, in 1/256 steps; c = 255 is 1.
void TevArith(const s32* a, const s32* b, const s32* c, const s32* d, s32* out, int n, const GXTevOpState& op) {
    s32 sign = op.op == GX_TEV_SUB ? -1 : 1;
    s32 bias = op.bias == GX_TB_ADDHALF ? 128 : (op.bias == GX_TB_SUBHALF ? -128 : 0);
    int shift = op.scale == GX_CS_SCALE_2 ? 1 : (op.scale == GX_CS_SCALE_4 ? 2 : 0);
    bool bDiv = op.scale == GX_CS_DIVIDE_2;
    s32 lo = op.clamp ? 0 : -1024, hi = op.clamp ? 255 : 1023;
    int i = 0;
#ifdef __SSE2__
    {
        const bool bNeg = sign < 0;
        const bool bAZero = a == kZero, bDZero = d == kZero;
#ifdef QE_GX_DIRECT
        // Eight at a time where the host can, then four.
        if (HostHasAvx2()) {
            auto op8 = bAZero ? (bDZero ? &TevArith8Op<true, true> : &TevArith8Op<true, false>)
                              : (bDZero ? &TevArith8Op<false, true> : &TevArith8Op<false, false>);
            i = op8(a, b, c, d, out, n, bNeg, bDiv, bias, shift, lo, hi);
        }
#endif
        auto op4 = bAZero ? (bDZero ? &TevArith4Op<true, true> : &TevArith4Op<true, false>)
                          : (bDZero ? &TevArith4Op<false, true> : &TevArith4Op<false, false>);
        i += op4(a + i, b + i, c + i, d + i, out + i, n - i, bNeg, bDiv, bias, shift, lo, hi);
    }
#endif
    for (; i < n; i++) {
        s32 ai = a[i] & 255, bi = b[i] & 255, ci = c[i] & 255;
        ci += ci == 255; // 255 is 1.0, 128 exactly one half
        s32 lerp = ai * (256 - ci) + bi * ci;
        s32 v = d[i] * 256 + sign * lerp + bias * 256;
        v = bDiv ? (v + 256) >> 9 : ((v << shift) + 128) >> 8;
        out[i] = v < lo ? lo : (v > hi ? hi : v);
    }
}

// d + (a OP b ? c : 0) with a, b packed by the caller.
void TevCompare(const s32* ka, const s32* kb, bool bEqual, const s32* c, const s32* d, s32* out, int n, bool bClamp) {
    s32 lo = bClamp ? 0 : -1024, hi = bClamp ? 255 : 1023;
    for (int i = 0; i < n; i++) {
        bool t = bEqual ? ka[i] == kb[i] : ka[i] > kb[i];
        s32 v = d[i] + (t ? (c[i] & 255) : 0);
        out[i] = v < lo ? lo : (v > hi ? hi : v);
    }
}

// Depth test and update in one pass (a span covers each pixel once, so
// testing and writing pixel by pixel is the same as two passes), with the
// comparison chosen outside the loop. Returns whether any pixel is left.
template <GXCompare F> bool DepthLoop(bool bUpdate, Span& sp, u32* zbuf, int n) {
    u8 any = 0;
    int i = 0;
#ifdef __SSE2__
    // Four pixels at once; the depths compare as signed words, as below,
    // and the lanes that fail or are masked keep the buffer's value (the
    // span's pixels are distinct and in the tile, so writing that back
    // changes nothing). Pixels side by side in a row (the usual case) are
    // read and written as one.
    const __m128i step = _mm_set_epi32(3, 2, 1, 0), zero = _mm_setzero_si128();
    int anyPass = 0;
    for (; i + 4 <= n; i += 4) {
        const u32* at = sp.at + i;
        __m128i vat = _mm_loadu_si128((const __m128i*)at);
        bool bRow = _mm_movemask_epi8(_mm_cmpeq_epi32(vat, _mm_add_epi32(_mm_set1_epi32((int)at[0]), step))) == 0xFFFF;
        u32 m4;
        memcpy(&m4, sp.mask + i, 4);
        __m128i m = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128((int)m4), zero), zero);
        __m128i z = _mm_loadu_si128((const __m128i*)(sp.z + i));
        __m128i zb = bRow ? _mm_loadu_si128((const __m128i*)(zbuf + at[0]))
                          : _mm_set_epi32((int)zbuf[at[3]], (int)zbuf[at[2]], (int)zbuf[at[1]], (int)zbuf[at[0]]);
        __m128i pass = _mm_and_si128(Compare4(F, z, zb), _mm_cmpgt_epi32(m, zero));
        if (bUpdate) {
            __m128i nz = _mm_or_si128(_mm_and_si128(pass, z), _mm_andnot_si128(pass, zb));
            if (bRow) {
                _mm_storeu_si128((__m128i*)(zbuf + at[0]), nz);
            } else {
                alignas(16) u32 w[4];
                _mm_store_si128((__m128i*)w, nz);
                zbuf[at[0]] = w[0], zbuf[at[1]] = w[1], zbuf[at[2]] = w[2], zbuf[at[3]] = w[3];
            }
        }
        __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(pass, pass), zero);
        m4 = (u32)_mm_cvtsi128_si32(bytes) & 0x01010101u;
        memcpy(sp.mask + i, &m4, 4);
        anyPass |= (int)m4;
    }
    any |= anyPass != 0;
#endif
    for (; i < n; i++) {
        if (!sp.mask[i]) {
            continue;
        }
        u32 at = sp.at[i], z = sp.z[i];
        if (!Compare(F, (s32)z, (s32)zbuf[at])) {
            sp.mask[i] = 0;
            continue;
        }
        if (bUpdate) {
            zbuf[at] = z;
        }
        any = 1;
    }
    return any != 0;
}

bool DepthTest(GXCompare f, bool bUpdate, Span& sp, u32* zbuf, int n) {
    switch (f) {
    case GX_NEVER: return DepthLoop<GX_NEVER>(bUpdate, sp, zbuf, n);
    case GX_LESS: return DepthLoop<GX_LESS>(bUpdate, sp, zbuf, n);
    case GX_EQUAL: return DepthLoop<GX_EQUAL>(bUpdate, sp, zbuf, n);
    case GX_LEQUAL: return DepthLoop<GX_LEQUAL>(bUpdate, sp, zbuf, n);
    case GX_GREATER: return DepthLoop<GX_GREATER>(bUpdate, sp, zbuf, n);
    case GX_NEQUAL: return DepthLoop<GX_NEQUAL>(bUpdate, sp, zbuf, n);
    case GX_GEQUAL: return DepthLoop<GX_GEQUAL>(bUpdate, sp, zbuf, n);
    case GX_ALWAYS: break;
    }
    return DepthLoop<GX_ALWAYS>(bUpdate, sp, zbuf, n);
}

// ------------------------------------------- indirect and depth textures

// The texels of every indirect stage that some TEV stage is warped
// through, as the matrices' three inputs (alpha, blue, green). A stage
// without a coordinate or texture reads zeros.
void SampleIndirect(const RasterState& r, Span& sp, int n) {
    for (int k = 0; k < GX_MAX_INDTEXSTAGE; k++) {
        if (!(r.indUsed & (1u << k))) {
            continue;
        }
        const IndProg& ip = r.ind[k];
        s32* in[3] = {sp.ind[k][0], sp.ind[k][1], sp.ind[k][2]};
        if (ip.coord < 0 || ip.map < 0 || !r.tex[ip.map].tex) {
            for (int c = 0; c < 3; c++) {
                memset(in[c], 0, sizeof(s32) * n);
            }
            continue;
        }
        const f32* S = sp.attr[kAttrTex + ip.coord * 3];
        const f32* T = sp.attr[kAttrTex + ip.coord * 3 + 1];
        const f32* Q = sp.attr[kAttrTex + ip.coord * 3 + 2];
        f32 u[kBatch], v[kBatch];
        u32 texels[kBatch];
        for (int i = 0; i < n; i++) {
            f32 iq = Q[i] != 0.0f ? 1.0f / Q[i] : 0.0f;
            u[i] = S[i] * iq * ip.scaleS;
            v[i] = T[i] * iq * ip.scaleT;
        }
        SampleBatch(r.tex[ip.map], u, v, n, texels);
        for (int i = 0; i < n; i++) {
            in[0][i] = (s32)(texels[i] >> 24);
            in[1][i] = (s32)((texels[i] >> 16) & 255);
            in[2][i] = (s32)((texels[i] >> 8) & 255);
        }
    }
}

// Adds a warped stage's offsets, in texels of its map (tw x th), to its
// normalised coordinates (or replaces them).
void WarpCoords(const StageProg& p, const Span& sp, int n, f32 tw, f32 th, f32* u, f32* v) {
    const s32* in[3] = {sp.ind[p.ind][0], sp.ind[p.ind][1], sp.ind[p.ind][2]};
    const s32 bias = p.bIndSigned ? 128 : 0;
    const f32(&m)[2][3] = p.indMtx;
    for (int i = 0; i < n; i++) {
        f32 a = (f32)(in[0][i] - bias), b = (f32)(in[1][i] - bias), c = (f32)(in[2][i] - bias);
        f32 ds = m[0][0] * a + m[0][1] * b + m[0][2] * c;
        f32 dt = m[1][0] * a + m[1][1] * b + m[1][2] * c;
        u[i] = (p.bIndReplace ? 0.0f : u[i]) + ds / tw;
        v[i] = (p.bIndReplace ? 0.0f : v[i]) + dt / th;
    }
}

// The depth texture: the last stage's texel read as Z24X8 replaces or is
// added to the fragment depth.
void DepthFromTexture(const RasterState& r, Span& sp, int n) {
    for (int i = 0; i < n; i++) {
        u32 tz = ((u32)sp.tex[0][i] << 16) | ((u32)sp.tex[1][i] << 8) | (u32)sp.tex[2][i];
        u32 z = (r.zTexOp == GX_ZT_REPLACE ? tz : sp.z[i] + tz) + r.zTexBias;
        sp.z[i] = z > 0xFFFFFFu ? 0xFFFFFFu : z;
    }
}

// v = clamp(v, 0, 255).
void ClampByte(s32* v, int n) {
    int i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi32(255);
    for (; i + 4 <= n; i += 4) {
        __m128i x = _mm_loadu_si128((const __m128i*)(v + i));
        x = _mm_and_si128(x, _mm_cmpgt_epi32(x, zero));
        __m128i over = _mm_cmpgt_epi32(x, top);
        _mm_storeu_si128((__m128i*)(v + i), _mm_or_si128(_mm_and_si128(over, top), _mm_andnot_si128(over, x)));
    }
#endif
    for (; i < n; i++) {
        v[i] = v[i] < 0 ? 0 : (v[i] > 255 ? 255 : v[i]);
    }
}


// A modulating stage (IsModulate) straight into packed pixels: per
// channel (t c' + 128) >> 8 with c' = c + (c == 255), which is what
// TevArith gives for 0 + lerp(0, t, c) with neither bias nor scale, and
// what the clamps leave (it is 0 ... 255); two channels of a pixel at once
// in 16-bit lanes.
void ModulatePacked(const u32* texels, const s32* const ras[4], int n, u32* out) {
    int i = 0;
#ifdef __SSE2__
    for (; i + 4 <= n; i += 4) {
        auto ch = [&](int k) { return _mm_loadu_si128((const __m128i*)(ras[k] + i)); };
        _mm_storeu_si128((__m128i*)(out + i),
                         Modulate4(_mm_loadu_si128((const __m128i*)(texels + i)), ch(0), ch(1), ch(2), ch(3)));
    }
#endif
    for (; i < n; i++) {
        u32 v = 0;
        for (int k = 0; k < 4; k++) {
            s32 t = (s32)((texels[i] >> (8 * k)) & 255), c = ras[k][i];
            c += c == 255;
            v |= (u32)((t * c + 128) >> 8) << (8 * k);
        }
        out[i] = v;
    }
}

void ShadeSpan(const RasterState& r, Span& sp, int n) {
    Efb& efb = GX_Efb();
    u8* mask = sp.mask;
    // Every float-to-integer conversion below clamps first, in the float,
    // in the order that sends a value not a number to the low end: a plane
    // of huge or undefined attributes gives defined pixels, and the clamps
    // are min / max instructions in the vector loops.
    // The early depth test (depth was evaluated with the planes).
    u32* zbuf = efb.z;
    if (r.bZCompare && r.bZEarly) {
        if (!DepthTest(r.zFunc, r.bZUpdate, sp, zbuf, n)) {
            return;
        }
    }
    int iw4 = 0;
#ifdef __SSE2__
    // The one division per pixel, four at a time (the compiler leaves the
    // guarded division scalar); 1 / 0 is masked to 0 as below.
    for (; iw4 + 4 <= n; iw4 += 4) {
        __m128 iw = _mm_loadu_ps(sp.w + iw4);
        __m128 rcp = _mm_div_ps(_mm_set1_ps(1.0f), iw);
        _mm_storeu_ps(sp.w + iw4, _mm_and_ps(_mm_cmpneq_ps(iw, _mm_setzero_ps()), rcp));
    }
#endif
    for (int i = iw4; i < n; i++) {
        f32 iw = sp.w[i];
        sp.w[i] = iw != 0.0f ? 1.0f / iw : 0.0f;
    }
    // Rasterised colours of the channels the stages read.
    bool bRas[2] = {false, false};
    for (int s = 0; s < r.numStages; s++) {
        if (r.stage[s].ras >= 0) {
            bRas[r.stage[s].ras] = true;
        }
    }
    for (int c = 0; c < 2; c++) {
        if (!bRas[c]) {
            continue;
        }
        int i0 = 0;
#ifdef __SSE2__
        // The four components in one pass over the pixels, four at a time,
        // with the same operations in the same order as the loop below.
        {
            const __m128 half = _mm_set1_ps(0.5f), top = _mm_set1_ps(255.0f), zero = _mm_setzero_ps();
            for (; i0 + 4 <= n; i0 += 4) {
                __m128 w = _mm_loadu_ps(sp.w + i0);
                for (int k = 0; k < 4; k++) {
                    __m128 v = _mm_loadu_ps(sp.attr[c * 4 + k] + i0);
                    v = _mm_add_ps(_mm_mul_ps(v, w), half);
                    // max and min are a > b ? a : b and a < b ? a : b, as
                    // below (not a number: 0).
                    v = _mm_min_ps(_mm_max_ps(v, zero), top);
                    _mm_storeu_si128((__m128i*)(sp.ras[c][k] + i0), _mm_cvttps_epi32(v));
                }
            }
        }
#endif
        for (int k = 0; k < 4; k++) {
            const f32* pl = sp.attr[c * 4 + k];
            s32* out = sp.ras[c][k];
            for (int i = i0; i < n; i++) {
                f32 v = pl[i] * sp.w[i] + 0.5f;
                v = v > 0.0f ? v : 0.0f;
                v = v < 255.0f ? v : 255.0f;
                out[i] = (s32)v;
            }
        }
    }
    for (int g = 0; g < GX_MAX_TEVREG; g++) {
        if (!(r.regsRead & (1u << g))) {
            continue;
        }
        for (int c = 0; c < 4; c++) {
            s32 v = r.regInit[g][c];
            for (int i = 0; i < n; i++) {
                sp.reg[g][c][i] = v;
            }
        }
    }
    if (r.indUsed) {
        SampleIndirect(r, sp, n);
    }
    bool bDepthTexel = false;
    // The colour is in packed pixels (sp.src), not in the registers.
    bool bPacked = false;
    int lastColour = GX_TEVPREV, lastAlpha = GX_TEVPREV;
    for (int s = 0; s < r.numStages; s++) {
        const StageProg& p = r.stage[s];
        // Texture.
        bool bTex = p.coord >= 0 && p.map >= 0 && r.tex[p.map].tex;
        if (bTex) {
            const TexBinding& b = r.tex[p.map];
            const f32* pS = sp.attr[kAttrTex + p.coord * 3];
            const f32* pT = sp.attr[kAttrTex + p.coord * 3 + 1];
            const f32* pQ = sp.attr[kAttrTex + p.coord * 3 + 2];
            const bool bLod = b.bLod;
            f32 tw = (f32)b.tex->w[0], th = (f32)b.tex->h[0];
            // Affine coordinates (q = 1 at every vertex) divide by w, known:
            // q's plane is then the plane of 1/w, so 1 / q would be w.
            bool bQisW = !(sp.qNotW & (1u << p.coord));
            if (bQisW && !bLod) {
                // The common case on its own, free of branches for the vectoriser.
                for (int i = 0; i < n; i++) {
                    sp.u[i] = pS[i] * sp.w[i];
                    sp.v[i] = pT[i] * sp.w[i];
                }
            } else {
                // The slopes are a single triangle's (see Span::tri).
                const f32* ps = bLod ? sp.tri->Attr(kAttrTex + p.coord * 3) : nullptr;
                const f32* pt = bLod ? sp.tri->Attr(kAttrTex + p.coord * 3 + 1) : nullptr;
                const f32* pq = bLod ? sp.tri->Attr(kAttrTex + p.coord * 3 + 2) : nullptr;
                for (int i = 0; i < n; i++) {
                    f32 S = pS[i], T = pT[i], Q = pQ[i];
                    f32 iq = bQisW ? sp.w[i] : (Q != 0.0f ? 1.0f / Q : 0.0f);
                    sp.u[i] = S * iq;
                    sp.v[i] = T * iq;
                    if (bLod) {
                        f32 iq2 = iq * iq;
                        f32 dudx = (ps[0] * Q - S * pq[0]) * iq2 * tw, dvdx = (pt[0] * Q - T * pq[0]) * iq2 * th;
                        f32 dudy = (ps[1] * Q - S * pq[1]) * iq2 * tw, dvdy = (pt[1] * Q - T * pq[1]) * iq2 * th;
                        f32 rx = dudx * dudx + dvdx * dvdx, ry = dudy * dudy + dvdy * dvdy;
                        f32 rho2 = rx > ry ? rx : ry;
                        f32 lod = 0.5f * log2f(rho2 > 1e-20f ? rho2 : 1e-20f) + b.lodBias;
                        lod = lod > b.minLod ? lod : b.minLod;
                        sp.lod[i] = lod < b.maxLod ? lod : b.maxLod;
                    } else {
                        sp.lod[i] = 0.0f;
                    }
                }
            }
            if (p.ind >= 0) {
                WarpCoords(p, sp, n, tw, th, sp.u, sp.v);
            }
            bDepthTexel = s == r.zTexStage;
            u32* texels = (u32*)sp.lod; // the level of detail is read before it is overwritten
            if (!bLod) {
                SampleBatch(b, sp.u, sp.v, n, texels);
            } else {
                for (int i = 0; i < n; i++) {
                    texels[i] = mask[i] ? Sample(b, sp.u[i], sp.v[i], sp.lod[i]) : 0;
                }
            }
            if (r.bModulate) {
                const s32* const ras[4] = {sp.ras[(int)p.ras][0], sp.ras[(int)p.ras][1], sp.ras[(int)p.ras][2],
                                           sp.ras[(int)p.ras][3]};
                ModulatePacked(texels, ras, n, sp.src);
                bPacked = true;
                lastColour = p.colorOp.out;
                lastAlpha = p.alphaOp.out;
                break;
            }
            for (int i = 0; i < n; i++) {
                u32 texel = texels[i];
                sp.tex[0][i] = (s32)(texel & 255);
                sp.tex[1][i] = (s32)((texel >> 8) & 255);
                sp.tex[2][i] = (s32)((texel >> 16) & 255);
                sp.tex[3][i] = (s32)(texel >> 24);
            }
        }
        const s32* texCh[4];
        const s32* rasCh[4];
        for (int k = 0; k < 4; k++) {
            texCh[k] = bTex ? sp.tex[p.texSwap[k]] : kZero;
            rasCh[k] = p.ras >= 0 ? sp.ras[(int)p.ras][p.rasSwap[k]] : kZero;
            if (r.bKonst[s]) {
                s32 kv = p.konst[k];
                for (int i = 0; i < n; i++) {
                    sp.konst[k][i] = kv;
                }
            }
        }
        auto colourArg = [&](u8 arg, int k) -> const s32* {
            switch (arg) {
            case GX_CC_CPREV: return sp.reg[GX_TEVPREV][k];
            case GX_CC_APREV: return sp.reg[GX_TEVPREV][3];
            case GX_CC_C0: return sp.reg[GX_TEVREG0][k];
            case GX_CC_A0: return sp.reg[GX_TEVREG0][3];
            case GX_CC_C1: return sp.reg[GX_TEVREG1][k];
            case GX_CC_A1: return sp.reg[GX_TEVREG1][3];
            case GX_CC_C2: return sp.reg[GX_TEVREG2][k];
            case GX_CC_A2: return sp.reg[GX_TEVREG2][3];
            case GX_CC_TEXC: return texCh[k];
            case GX_CC_TEXA: return texCh[3];
            case GX_CC_RASC: return rasCh[k];
            case GX_CC_RASA: return rasCh[3];
            case GX_CC_ONE: return kOne;
            case GX_CC_HALF: return kHalf;
            case GX_CC_KONST: return sp.konst[k];
            default: return kZero;
            }
        };
        auto alphaArg = [&](u8 arg) -> const s32* {
            switch (arg) {
            case GX_CA_APREV: return sp.reg[GX_TEVPREV][3];
            case GX_CA_A0: return sp.reg[GX_TEVREG0][3];
            case GX_CA_A1: return sp.reg[GX_TEVREG1][3];
            case GX_CA_A2: return sp.reg[GX_TEVREG2][3];
            case GX_CA_TEXA: return texCh[3];
            case GX_CA_RASA: return rasCh[3];
            case GX_CA_KONST: return sp.konst[3];
            default: return kZero;
            }
        };
        // Both halves read the inputs before either writes its register.
        // Each result depends on its own pixel's inputs alone, so the
        // alpha half (the last to read) and a colour half whose channels
        // read nothing it writes go straight into their registers.
        s32 outCBuf[3][kBatch];
        s32* outC[3] = {outCBuf[0], outCBuf[1], outCBuf[2]};
        s32* outA = sp.reg[p.alphaOp.out][3];
        const GXTevOpState& co = p.colorOp;
        const GXTevOpState& ao = p.alphaOp;
        // The narrower compares combine several channels of the colour
        // inputs (in either half): those must not change channel by channel.
        auto bAcross = [](GXTevOp op) { return op >= GX_TEV_COMP_R8_GT && op <= GX_TEV_COMP_BGR24_EQ; };
        bool bColourDirect = !bAcross(co.op) && !bAcross(ao.op);
        if (!bColourDirect) {
            // Does any colour input read the register written?
            bool bReads = false;
            for (int k = 0; k < 4; k++) {
                u8 arg = p.colorIn[k];
                bReads |= arg <= GX_CC_A2 && (arg >> 1) == co.out;
            }
            bColourDirect = !bReads;
        }
        if (bColourDirect) {
            for (int k = 0; k < 3; k++) {
                outC[k] = sp.reg[co.out][k];
            }
        }
        if (co.op <= GX_TEV_SUB) {
            for (int k = 0; k < 3; k++) {
                TevArith(colourArg(p.colorIn[0], k), colourArg(p.colorIn[1], k), colourArg(p.colorIn[2], k),
                         colourArg(p.colorIn[3], k), outC[k], n, co);
            }
        } else {
            bool bEq = (co.op - GX_TEV_COMP_R8_GT) & 1;
            int kind = (co.op - GX_TEV_COMP_R8_GT) >> 1; // 0 R8, 1 GR16, 2 BGR24, 3 RGB8
            for (int k = 0; k < 3; k++) {
                if (kind == 3) {
                    TevCompare(colourArg(p.colorIn[0], k), colourArg(p.colorIn[1], k), bEq, colourArg(p.colorIn[2], k),
                               colourArg(p.colorIn[3], k), outC[k], n, co.clamp);
                    continue;
                }
                s32 ka[kBatch], kb[kBatch];
                for (int i = 0; i < n; i++) {
                    s32 va = 0, vb = 0;
                    for (int j = kind; j >= 0; j--) {
                        va = (va << 8) | (colourArg(p.colorIn[0], j)[i] & 255);
                        vb = (vb << 8) | (colourArg(p.colorIn[1], j)[i] & 255);
                    }
                    ka[i] = va, kb[i] = vb;
                }
                TevCompare(ka, kb, bEq, colourArg(p.colorIn[2], k), colourArg(p.colorIn[3], k), outC[k], n, co.clamp);
            }
        }
        if (ao.op <= GX_TEV_SUB) {
            TevArith(alphaArg(p.alphaIn[0]), alphaArg(p.alphaIn[1]), alphaArg(p.alphaIn[2]), alphaArg(p.alphaIn[3]),
                     outA, n, ao);
        } else {
            bool bEq = (ao.op - GX_TEV_COMP_R8_GT) & 1;
            int kind = (ao.op - GX_TEV_COMP_R8_GT) >> 1;
            if (kind == 3) {
                TevCompare(alphaArg(p.alphaIn[0]), alphaArg(p.alphaIn[1]), bEq, alphaArg(p.alphaIn[2]),
                           alphaArg(p.alphaIn[3]), outA, n, ao.clamp);
            } else {
                // The wider compares read the colour inputs.
                s32 ka[kBatch], kb[kBatch];
                for (int i = 0; i < n; i++) {
                    s32 va = 0, vb = 0;
                    for (int j = kind; j >= 0; j--) {
                        va = (va << 8) | (colourArg(p.colorIn[0], j)[i] & 255);
                        vb = (vb << 8) | (colourArg(p.colorIn[1], j)[i] & 255);
                    }
                    ka[i] = va, kb[i] = vb;
                }
                TevCompare(ka, kb, bEq, alphaArg(p.alphaIn[2]), alphaArg(p.alphaIn[3]), outA, n, ao.clamp);
            }
        }
        if (!bColourDirect) {
            for (int k = 0; k < 3; k++) {
                memcpy(sp.reg[co.out][k], outC[k], sizeof(s32) * n);
            }
        }
        lastColour = co.out;
        lastAlpha = ao.out;
    }
    s32* outR = sp.reg[lastColour][0];
    s32* outG = sp.reg[lastColour][1];
    s32* outB = sp.reg[lastColour][2];
    s32* outAl = sp.reg[lastAlpha][3];
    if (bPacked && (r.bAlphaTest || r.fogType != GX_FOG_NONE)) {
        // The alpha test and fog read the channels (all 0 ... 255).
        for (int i = 0; i < n; i++) {
            u32 v = sp.src[i];
            outR[i] = (s32)(v & 255), outG[i] = (s32)((v >> 8) & 255);
            outB[i] = (s32)((v >> 16) & 255), outAl[i] = (s32)(v >> 24);
        }
        bPacked = false;
    } else if (!bPacked) {
        for (s32* out : {outR, outG, outB, outAl}) {
            ClampByte(out, n);
        }
    }
    if (r.bAlphaTest) {
        int i = 0;
#ifdef __SSE2__
        // Four at a time, the same comparisons of the same integers.
        {
            const __m128i ones = _mm_set1_epi32(-1), zero = _mm_setzero_si128();
            const __m128i ref0 = _mm_set1_epi32(r.alphaRef[0]), ref1 = _mm_set1_epi32(r.alphaRef[1]);
            for (; i + 4 <= n; i += 4) {
                __m128i a = _mm_loadu_si128((const __m128i*)(outAl + i));
                __m128i a0 = Compare4(r.alphaComp[0], a, ref0), a1 = Compare4(r.alphaComp[1], a, ref1), pass;
                switch (r.alphaOp) {
                case GX_AOP_AND: pass = _mm_and_si128(a0, a1); break;
                case GX_AOP_OR: pass = _mm_or_si128(a0, a1); break;
                case GX_AOP_XOR: pass = _mm_xor_si128(a0, a1); break;
                default: pass = _mm_xor_si128(_mm_xor_si128(a0, a1), ones); break;
                }
                u32 m4;
                memcpy(&m4, mask + i, 4);
                m4 &= (u32)_mm_cvtsi128_si32(_mm_packs_epi16(_mm_packs_epi32(pass, pass), zero));
                memcpy(mask + i, &m4, 4);
            }
        }
#endif
        for (; i < n; i++) {
            bool a0 = Compare(r.alphaComp[0], outAl[i], r.alphaRef[0]);
            bool a1 = Compare(r.alphaComp[1], outAl[i], r.alphaRef[1]);
            bool pass;
            switch (r.alphaOp) {
            case GX_AOP_AND: pass = a0 && a1; break;
            case GX_AOP_OR: pass = a0 || a1; break;
            case GX_AOP_XOR: pass = a0 != a1; break;
            default: pass = a0 == a1; break;
            }
            if (!pass) {
                mask[i] = 0;
            }
        }
    }
    if (bDepthTexel) {
        DepthFromTexture(r, sp, n);
    }
    if (r.bZCompare && !r.bZEarly) {
        DepthTest(r.zFunc, r.bZUpdate, sp, zbuf, n);
    }
    if (r.fogType != GX_FOG_NONE) {
        f32 start = r.fog[0], end = r.fog[1], nz = r.fog[2], fz = r.fog[3];
        f32 range = end - start;
        bool bPersp = r.fogType == GX_FOG_PERSP_LIN;
        int i = 0;
#ifdef __SSE2__
        // Four at a time in the same operations; each channel's blend is
        // one multiply-add of the pairs (c, fog) and (256 - f, f).
        {
            const __m128 scale = _mm_set1_ps(1.0f / 16777215.0f), vnz = _mm_set1_ps(nz), vfz = _mm_set1_ps(fz);
            const __m128 span = _mm_set1_ps(fz - nz), nzfz = _mm_set1_ps(nz * fz), vstart = _mm_set1_ps(start);
            const __m128 vrange = _mm_set1_ps(range), zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
            const __m128 k256 = _mm_set1_ps(256.0f), half = _mm_set1_ps(0.5f);
            const __m128i w256 = _mm_set1_epi32(256), round = _mm_set1_epi32(128);
            s32* ch[3] = {outR, outG, outB};
            for (; i + 4 <= n; i += 4) {
                __m128 z = _mm_mul_ps(_mm_cvtepi32_ps(_mm_loadu_si128((const __m128i*)(sp.z + i))), scale);
                __m128 ze = bPersp ? _mm_div_ps(nzfz, _mm_sub_ps(vfz, _mm_mul_ps(z, span)))
                                   : _mm_add_ps(vnz, _mm_mul_ps(z, span));
                __m128 f = range != 0.0f ? _mm_div_ps(_mm_sub_ps(ze, vstart), vrange) : one;
                f = _mm_min_ps(_mm_max_ps(f, zero), one);
                __m128i fi = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(f, k256), half));
                __m128i wts = _mm_or_si128(_mm_sub_epi32(w256, fi), _mm_slli_epi32(fi, 16));
                for (int k = 0; k < 3; k++) {
                    __m128i c = _mm_or_si128(_mm_loadu_si128((const __m128i*)(ch[k] + i)),
                                             _mm_set1_epi32(r.fogColor[k] << 16));
                    __m128i v = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(c, wts), round), 8);
                    _mm_storeu_si128((__m128i*)(ch[k] + i), v);
                }
            }
        }
#endif
        for (; i < n; i++) {
            f32 z = (f32)sp.z[i] * (1.0f / 16777215.0f);
            f32 ze = bPersp ? nz * fz / (fz - z * (fz - nz)) : nz + z * (fz - nz);
            f32 f = range != 0.0f ? (ze - start) / range : 1.0f;
            f = f > 0.0f ? f : 0.0f;
            f = f < 1.0f ? f : 1.0f;
            s32 fi = (s32)(f * 256.0f + 0.5f);
            outR[i] = (outR[i] * (256 - fi) + r.fogColor[0] * fi + 128) >> 8;
            outG[i] = (outG[i] * (256 - fi) + r.fogColor[1] * fi + 128) >> 8;
            outB[i] = (outB[i] * (256 - fi) + r.fogColor[2] * fi + 128) >> 8;
        }
    }
    // The channels into pixels (the modulating stage made them packed).
    u32* const src = sp.src;
    if (!bPacked) {
        int i = 0;
#ifdef __SSE2__
        for (; i + 4 <= n; i += 4) {
            __m128i v = _mm_loadu_si128((const __m128i*)(outR + i));
            v = _mm_or_si128(v, _mm_slli_epi32(_mm_loadu_si128((const __m128i*)(outG + i)), 8));
            v = _mm_or_si128(v, _mm_slli_epi32(_mm_loadu_si128((const __m128i*)(outB + i)), 16));
            v = _mm_or_si128(v, _mm_slli_epi32(_mm_loadu_si128((const __m128i*)(outAl + i)), 24));
            _mm_storeu_si128((__m128i*)(src + i), v);
        }
#endif
        for (; i < n; i++) {
            src[i] = (u32)outR[i] | ((u32)outG[i] << 8) | ((u32)outB[i] << 16) | ((u32)outAl[i] << 24);
        }
    }
    // The format's precision on a whole pixel (r in the low byte of the
    // host's little-endian word): RGB8 (alpha reads 255), RGBA6, RGB565
    // (alpha reads 255), then the unchanged value for any other number. A
    // channel of b bits keeps its top b bits and repeats its top bits
    // below them.
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "EFB pixels are read as little-endian words");
    const u32 fmt = (u32)r.pixelFmt <= GX_PF_RGB565_Z16 ? (u32)r.pixelFmt : 3;
    auto reduce = [fmt](u32 p) -> u32 {
        switch (fmt) {
        case 0: return p | 0xFF000000u;                                  // RGB8
        case 1: return (p & 0xFCFCFCFCu) | ((p >> 6) & 0x03030303u);     // RGBA6
        case 2:                                                          // RGB565
            return (p & 0x00F8FCF8u) | ((p >> 5) & 0x00070007u) | ((p >> 6) & 0x00000300u) | 0xFF000000u;
        default: return p;
        }
    };
    // The bytes of a pixel that the updates write.
    const u32 keep = (r.bColorUpdate ? 0x00FFFFFFu : 0u) | (r.bAlphaUpdate ? 0xFF000000u : 0u);
    if (keep == 0) {
        return;
    }
    bool bSrcAlphaBlend =
        r.blendType == GX_BM_BLEND && r.blendSrc == GX_BL_SRCALPHA && r.blendDst == GX_BL_INVSRCALPHA;
    u8* const rgba = efb.rgba;
    auto load = [rgba](u32 at) -> u32 {
        u32 v;
        memcpy(&v, rgba + at * 4, 4);
        return v;
    };
    u32* val = sp.out;
    int i = 0;
#ifdef __SSE2__
    // Four pixels at a time: the blends, logic operations and the format's
    // reduction in integers, the same arithmetic as the pixel loop below.
    if ((u32)r.blendType <= GX_BM_SUBTRACT) {
        const PixelWrite pw = PixelWriteOf(r);
        for (; i + 4 <= n; i += 4) {
            __m128i d = _mm_setzero_si128();
            if (r.blendType != GX_BM_NONE) {
                d = _mm_set_epi32((int)load(sp.at[i + 3]), (int)load(sp.at[i + 2]), (int)load(sp.at[i + 1]),
                                  (int)load(sp.at[i]));
            }
            _mm_storeu_si128((__m128i*)(val + i),
                             BlendReduce4(pw, _mm_loadu_si128((const __m128i*)(src + i)), d));
        }
    }
#endif
    for (; i < n; i++) {
        if (!mask[i]) {
            continue;
        }
        u8* px = &efb.rgba[sp.at[i] * 4];
        u8 src4[4];
        memcpy(src4, &src[i], 4);
        u8 out[4];
        if (r.blendType == GX_BM_NONE) {
            memcpy(out, src4, 4);
        } else if (bSrcAlphaBlend) {
            // The usual blend inline; the same arithmetic as GX_BlendPixel.
            u32 sa = src4[3], da = 255 - sa;
            for (int c = 0; c < 4; c++) {
                u32 v = (src4[c] * sa + px[c] * da + 127) / 255;
                out[c] = (u8)(v > 255 ? 255 : v);
            }
        } else {
            memcpy(out, px, 4);
            GX_BlendPixel(r.blendType, r.blendSrc, r.blendDst, r.logicOp, src4, out);
        }
        if (r.bDstAlpha) {
            out[3] = r.dstAlpha;
        }
        u32 value = (u32)out[0] | ((u32)out[1] << 8) | ((u32)out[2] << 16) | ((u32)out[3] << 24);
        val[i] = reduce(value);
    }
    // Whole words where both updates are on, four side by side in a row
    // in one store.
    if (keep == 0xFFFFFFFFu) {
        int k = 0;
#ifdef __SSE2__
        const __m128i step = _mm_set_epi32(3, 2, 1, 0);
        for (; k + 4 <= n; k += 4) {
            u32 a0 = sp.at[k], m4;
            memcpy(&m4, mask + k, 4);
            __m128i at = _mm_loadu_si128((const __m128i*)(sp.at + k));
            if (m4 == 0x01010101u) {
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(at, _mm_add_epi32(_mm_set1_epi32((int)a0), step))) == 0xFFFF) {
                    memcpy(rgba + a0 * 4, val + k, 16);
                } else {
                    for (int j = k; j < k + 4; j++) {
                        memcpy(rgba + sp.at[j] * 4, &val[j], 4);
                    }
                }
                continue;
            }
            for (int j = k; j < k + 4; j++) {
                if (mask[j]) {
                    memcpy(rgba + sp.at[j] * 4, &val[j], 4);
                }
            }
        }
#endif
        for (; k < n; k++) {
            if (mask[k]) {
                memcpy(rgba + sp.at[k] * 4, &val[k], 4);
            }
        }
    } else {
        for (int k = 0; k < n; k++) {
            if (mask[k]) {
                u32 v = (load(sp.at[k]) & ~keep) | (val[k] & keep);
                memcpy(rgba + sp.at[k] * 4, &v, 4);
            }
        }
    }
}

// Shades the pixels gathered and empties the span.
void FlushSpan(const RasterState& r, Span& sp) {
    if (sp.n > 0) {
        ShadeSpan(r, sp, sp.n);
#ifdef __SSE2__
        for (int y = 0; y < kTile; y += 2) {
            _mm_storeu_si128((__m128i*)(sp.rows + y), _mm_setzero_si128());
        }
#else
        memset(sp.rows, 0, sizeof(sp.rows));
#endif
    }
    sp.n = 0;
    sp.qNotW = 0;
}

#ifdef __SSE2__
// N planes at once over the span's pixels from .. to - 1 (see EvalPlanes).
template <int N> void PlaneGroup(const f32* const* pl, f32* const* out, const Span& sp, int from, int to) {
    __m128 a[N], b[N], c[N];
    for (int q = 0; q < N; q++) {
        a[q] = _mm_set1_ps(pl[q][0]), b[q] = _mm_set1_ps(pl[q][1]), c[q] = _mm_set1_ps(pl[q][2]);
    }
    for (int k = from; k < to; k += 4) {
        __m128 fx = _mm_loadu_ps(sp.fx + k), fy = _mm_loadu_ps(sp.fy + k);
        for (int q = 0; q < N; q++) {
            _mm_storeu_ps(out[q] + k, _mm_add_ps(_mm_add_ps(_mm_mul_ps(a[q], fx), _mm_mul_ps(b[q], fy)), c[q]));
        }
    }
}
#endif

// The planes at the span's pixels from .. to - 1 (of one triangle), in
// the order of operations of the plane itself: (a x + b y) + c.
void EvalPlanes(const Tri& t, u32 used, Span& sp, int from, int to) {
    int i = from;
    if (t.z[0] == 0.0 && t.z[1] == 0.0) {
        // Depth parallel to the screen (flat draws): the products are
        // zeros, so every pixel's sum is z2, then z2 + 0.5.
        double zv = t.z[2] + 0.5;
        zv = zv > 0.0 ? zv : 0.0;
        zv = zv < 16777215.0 ? zv : 16777215.0;
        for (u32 z = (u32)zv; i < to; i++) {
            sp.z[i] = z;
        }
    }
#ifdef __SSE2__
    {
        const __m128d z0 = _mm_set1_pd(t.z[0]), z1 = _mm_set1_pd(t.z[1]), z2 = _mm_set1_pd(t.z[2]);
        const __m128d half = _mm_set1_pd(0.5), zero = _mm_setzero_pd(), top = _mm_set1_pd(16777215.0);
        for (; i < to; i += 2) {
            // Two floats by an unaligned 64-bit load (a pair need not sit on
            // an 8-byte boundary).
            __m128d fx = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64((const __m128i*)(sp.fx + i))));
            __m128d fy = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64((const __m128i*)(sp.fy + i))));
            __m128d zv = _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(z0, fx), _mm_mul_pd(z1, fy)), z2), half);
            zv = _mm_min_pd(_mm_max_pd(zv, zero), top); // not a number: 0
            _mm_storel_epi64((__m128i*)(sp.z + i), _mm_cvttpd_epi32(zv));
        }
    }
#endif
    for (; i < to; i++) {
        double zv = t.z[0] * sp.fx[i] + t.z[1] * sp.fy[i] + t.z[2] + 0.5;
        zv = zv > 0.0 ? zv : 0.0;
        zv = zv < 16777215.0 ? zv : 16777215.0;
        sp.z[i] = (u32)zv;
    }
    // The planes four at a time over the pixels, their factors held in
    // registers.
    const f32* pl[33];
    f32* out[33];
    int np = 0;
    pl[np] = t.w, out[np++] = sp.w;
    for (u32 m = used; m; m &= m - 1) {
        int k = __builtin_ctz(m);
        pl[np] = t.Attr(k), out[np++] = sp.attr[k];
    }
    for (int p = 0; p < np; p += 4) {
        int count = np - p < 4 ? np - p : 4;
#ifdef __SSE2__
        switch (count) {
        case 1: PlaneGroup<1>(pl + p, out + p, sp, from, to); break;
        case 2: PlaneGroup<2>(pl + p, out + p, sp, from, to); break;
        case 3: PlaneGroup<3>(pl + p, out + p, sp, from, to); break;
        default: PlaneGroup<4>(pl + p, out + p, sp, from, to); break;
        }
#else
        for (int q = p; q < p + count; q++) {
            for (int k = from; k < to; k++) {
                out[q][k] = pl[q][0] * sp.fx[k] + pl[q][1] * sp.fy[k] + pl[q][2];
            }
        }
#endif
    }
}


// Adds a triangle's pixels inside one tile to the span (of its state),
// shading what it holds first where it is full or holds a pixel again; a
// direct state's triangle whose q is 1/w is drawn at once, row by row.
void DrawTileTri(const Tri& t, const RasterState& r, int tx, int ty, Span& sp) {
    int x0 = tx * kTile, y0 = ty * kTile;
    int xa = t.minX > x0 ? t.minX : x0;
    int xb = t.maxX < x0 + kTile - 1 ? t.maxX : x0 + kTile - 1;
    int ya = t.minY > y0 ? t.minY : y0;
    int yb = t.maxY < y0 + kTile - 1 ? t.maxY : y0 + kTile - 1;
    if (xa > xb || ya > yb) {
        return;
    }
    int w = xb - xa + 1;
    const u32 qNotW = t.qNotW;
#ifdef QE_GX_DIRECT
    if (r.direct && qNotW == 0) {
        // The pixels gathered before this triangle's come first.
        FlushSpan(r, sp);
        r.directDraw(t, r, xa, ya, yb, w);
        return;
    }
#endif
    if (sp.n > 0 && ((sp.qNotW ^ qNotW) & r.qSkip)) {
        FlushSpan(r, sp);
    }
    u32 used = r.attrUsed;
    for (u32 m = r.qSkip & ~qNotW; m; m &= m - 1) {
        used &= ~(1u << (kAttrTex + 3 * __builtin_ctz(m) + 2));
    }
    int n = sp.n, first = n; // this triangle's pixels from first on
    CoveredRows(t, xa, ya, yb, w, [&](int y, int x, int count) {
        u64 bits = ((2ull << (count - 1)) - 1) << (x - x0);
        u64& covered = sp.rows[y - y0];
        if (n + count > kBatch || (covered & bits)) {
            EvalPlanes(t, used, sp, first, n);
            sp.n = n;
            FlushSpan(r, sp);
            n = first = 0;
        }
        covered |= bits;
        sp.qNotW |= qNotW;
        u32 row = (u32)(y * GX_EFB_WIDTH + x);
        f32 fy = (f32)y;
        int i = 0;
#ifdef __SSE2__
        {
            const __m128i step = _mm_set_epi32(3, 2, 1, 0);
            const __m128 vfy = _mm_set1_ps(fy);
            // Groups of four, the last one reaching past the run.
            for (int m = n; i < count; i += 4, m += 4) {
                __m128i vi = _mm_add_epi32(_mm_set1_epi32(i), step);
                _mm_storeu_ps(sp.fx + m, _mm_cvtepi32_ps(_mm_add_epi32(vi, _mm_set1_epi32(x))));
                _mm_storeu_ps(sp.fy + m, vfy);
                _mm_storeu_si128((__m128i*)(sp.at + m), _mm_add_epi32(vi, _mm_set1_epi32((int)row)));
                const u32 ones = 0x01010101u;
                memcpy(sp.mask + m, &ones, 4);
            }
            n += count;
        }
#endif
        for (; i < count; i++) {
            sp.fx[n] = (f32)(x + i);
            sp.fy[n] = fy;
            sp.at[n] = row + (u32)i;
            sp.mask[n] = 1;
            n++;
        }
    });
    EvalPlanes(t, used, sp, first, n);
    sp.n = n;
}

} // namespace

// Triangles in a row with the same state share spans.
void DrawTile(Batch& b, int tile) {
    static thread_local Span sp;
    int tx = tile % kTilesX, ty = tile / kTilesX;
    // The tile's colour and depth rows were last touched a batch ago:
    // ask for them all while the first triangles are set up.
    {
        Efb& efb = GX_Efb();
        int y1 = (ty + 1) * kTile < GX_EFB_HEIGHT ? (ty + 1) * kTile : GX_EFB_HEIGHT;
        for (int y = ty * kTile; y < y1; y++) {
            const u8* c = efb.rgba + (y * GX_EFB_WIDTH + tx * kTile) * 4;
            const u32* z = efb.z + y * GX_EFB_WIDTH + tx * kTile;
            for (int l = 0; l < kTile * 4; l += 64) {
                __builtin_prefetch(c + l);
                __builtin_prefetch((const u8*)z + l);
            }
        }
    }
    for (int k = 0; k < b.numJobs; k++) {
        const GeoJob& j = b.jobs[k];
        // The triangles' edges, bounds and planes come from far away in
        // the job's store: ask for them (up to the colour and first texture
        // coordinate planes) two triangles ahead.
        auto prefetch = [](const Tri* t) {
            for (int line = 0; line < 6; line++) {
                __builtin_prefetch((const char*)t + 64 * line);
            }
        };
        for (u32 i = j.start[tile], end = j.start[tile + 1]; i < end && i < j.start[tile] + 2; i++) {
            prefetch(j.bin[i]);
        }
        for (u32 i = j.start[tile], end = j.start[tile + 1]; i < end; i++) {
            if (i + 2 < end) {
                prefetch(j.bin[i + 2]);
            }
            const Tri& t = *j.bin[i];
            const RasterState& r = b.states[t.state];
            if (t.state != sp.state) {
                if (sp.state >= 0) {
                    FlushSpan(b.states[sp.state], sp);
                }
                sp.state = t.state;
            }
            sp.tri = &t;
            DrawTileTri(t, r, tx, ty, sp);
            if (r.bSlopes) {
                FlushSpan(r, sp);
            }
        }
    }
    if (sp.state >= 0) {
        FlushSpan(b.states[sp.state], sp);
    }
    sp.state = -1;
}

} // namespace plat::gxr
