// The direct path: the usual textured draws (one stage, or two such as
// two textures blended) shaded eight pixels at a time in 256-bit
// registers, where the host has them. Every function here is the
// four-pixel code of the general path on each 128-bit half (the unpacks,
// packs and shuffles of these instructions work within halves), or the
// same operation on eight lanes; no multiply-add is fused. Which states it
// takes is chosen once, as a state is built.
#include <cstring>

#include "platform/gx/GXRasterVec.h"

#ifdef QE_GX_DIRECT
namespace plat::gxr {

namespace {

enum {
    kDirectModulate = RasterState::kDirectModulate,
    kDirectColour = RasterState::kDirectColour,
    kDirectStage = RasterState::kDirectStage,
    kDirectTwo = RasterState::kDirectTwo
};

// A stage that passes the rasterised colour and alpha on unchanged (0 + d
// with d the colour, neither bias nor scale): TevArith gives d itself.
bool IsPassColour(const RasterState& r) {
    static const u8 kC[4] = {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC};
    static const u8 kA[4] = {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA};
    return IsOneStage(r, kC, kA);
}

// A texture the direct path samples as the general path does: bilinear at
// its first level, each axis clamping, or repeating with a power-of-two
// size.
bool IsDirectTexture(const TexBinding& b) {
    return b.tex && b.magFilter != GX_NEAR && !b.bLod && IsVectorAxis(b.wrapS, b.tex->w[0]) &&
           IsVectorAxis(b.wrapT, b.tex->h[0]);
}

// A stage the direct path computes: adding or subtracting, with any bias
// and scale, no indirect warp.
bool IsArithStage(const StageProg& p) {
    auto arith = [](const GXTevOpState& o) { return o.op == GX_TEV_ADD || o.op == GX_TEV_SUB; };
    return p.ind < 0 && arith(p.colorOp) && arith(p.alphaOp);
}

// TevArith's sign, bias, scale and clamp for each channel's half.
RasterState::DirectOps OpsOf(const StageProg& p) {
    RasterState::DirectOps d;
    for (int k = 0; k < 4; k++) {
        const GXTevOpState& o = k < 3 ? p.colorOp : p.alphaOp;
        d.bNeg[k] = o.op == GX_TEV_SUB;
        d.bias[k] = o.bias == GX_TB_ADDHALF ? 128 * 256 : (o.bias == GX_TB_SUBHALF ? -128 * 256 : 0);
        d.shift[k] = o.scale == GX_CS_SCALE_2 ? 1 : (o.scale == GX_CS_SCALE_4 ? 2 : 0);
        d.bDiv[k] = o.scale == GX_CS_DIVIDE_2;
        d.lo[k] = o.clamp ? 0 : -1024;
        d.hi[k] = o.clamp ? 255 : 1023;
    }
    return d;
}

// Where a stage's inputs come from, per channel, as ShadeSpan's colourArg
// and alphaArg read them: texel(k) and colour(k) give the slot of the
// texel's and the colour's channel k (swapped), reg(g, c) that of
// register g's channel c, value(v) that of a constant.
template <class Texel, class Colour, class Reg, class Value>
void SourcesOf(const StageProg& p, u8 (&src)[4][4], Texel texel, Colour colour, Reg reg, Value value) {
    for (int k = 0; k < 4; k++) {
        for (int i = 0; i < 4; i++) {
            u8 slot;
            if (k < 3) {
                const u8 arg = p.colorIn[i];
                switch (arg) {
                case GX_CC_TEXC: slot = texel(k); break;
                case GX_CC_TEXA: slot = texel(3); break;
                case GX_CC_RASC: slot = colour(k); break;
                case GX_CC_RASA: slot = colour(3); break;
                case GX_CC_ONE: slot = value(255); break;
                case GX_CC_HALF: slot = value(128); break;
                case GX_CC_KONST: slot = value(p.konst[k]); break;
                default:
                    // The registers: CPREV, APREV, C0, A0 ... A2.
                    slot = arg <= GX_CC_A2 ? reg(arg >> 1, (arg & 1) ? 3 : k) : value(0);
                    break;
                }
            } else {
                const u8 arg = p.alphaIn[i];
                switch (arg) {
                case GX_CA_TEXA: slot = texel(3); break;
                case GX_CA_RASA: slot = colour(3); break;
                case GX_CA_KONST: slot = value(p.konst[3]); break;
                default: slot = arg <= GX_CA_A2 ? reg(arg, 3) : value(0); break;
                }
            }
            src[k][i] = slot;
        }
    }
}

// The slot of constant v among values (numValues of them, from slot
// first on), added when new.
u8 ValueSlot(s32* values, u8& numValues, int first, s32 v) {
    for (int i = 0; i < numValues; i++) {
        if (values[i] == v) {
            return (u8)(first + i);
        }
    }
    values[numValues] = v;
    return (u8)(first + numValues++);
}

bool IsTextured(const RasterState& r, const StageProg& p) {
    return p.coord >= 0 && p.map >= 0 && r.tex[p.map].tex;
}

// A stage of its own (IsArithStage) as RasterState::DirectStage, with the
// general path's inputs: colourArg and alphaArg of ShadeSpan, a register
// being its starting value. False when it samples a texture the direct
// path cannot.
bool BuildDirectStage(RasterState& r) {
    const StageProg& p = r.stage[0];
    auto plain = [](const GXTevOpState& o) {
        return o.op == GX_TEV_ADD && o.bias == GX_TB_ZERO && o.scale == GX_CS_SCALE_1;
    };
    if (r.numStages != 1 || !IsArithStage(p)) {
        return false;
    }
    RasterState::DirectStage& d = r.directStage;
    d.bOps = !plain(p.colorOp) || !plain(p.alphaOp);
    d.ops = OpsOf(p);
    d.numValues = 0;
    d.bTex = d.bRas = false;
    const bool bTexBound = IsTextured(r, p);
    auto value = [&](s32 v) { return ValueSlot(d.value, d.numValues, 8, v); };
    auto texel = [&](int k) {
        d.bTex |= bTexBound;
        return bTexBound ? (u8)(4 + p.texSwap[k]) : value(0);
    };
    auto colour = [&](int k) {
        d.bRas |= p.ras >= 0;
        return p.ras >= 0 ? (u8)p.rasSwap[k] : value(0);
    };
    auto reg = [&](int g, int c) { return value(r.regInit[g][c]); };
    SourcesOf(p, d.src, texel, colour, reg, value);
    return !d.bTex || IsDirectTexture(r.tex[p.map]);
}

// Whether slot reads as a constant whose byte (all Lerp8 takes of it) is 0.
bool IsZeroByte(const RasterState::DirectTwo& d, u8 slot) {
    using Two = RasterState::DirectTwo;
    return slot >= Two::kTwoValues && (d.value[slot - Two::kTwoValues] & 255) == 0;
}

// Each channel's form: a plain add of a zero lerp is d itself (TevArith's
// (256 d + 128) >> 8, then the clamp), and a first-stage result that no
// input of the second stage reads is left out.
void TwoForms(RasterState::DirectTwo& d) {
    using Two = RasterState::DirectTwo;
    for (int s = 0; s < 2; s++) {
        Two::Stage& st = d.stage[s];
        const RasterState::DirectOps& o = st.ops;
        for (int k = 0; k < 4; k++) {
            const u8* src = st.src[k];
            const bool bPlain = !o.bNeg[k] && o.bias[k] == 0 && o.shift[k] == 0 && !o.bDiv[k];
            const bool bZeroLerp = IsZeroByte(d, src[0]) && (IsZeroByte(d, src[1]) || IsZeroByte(d, src[2]));
            st.form[k] = bPlain && bZeroLerp ? Two::kPassD : Two::kFull;
        }
    }
    for (int k = 0; k < 4; k++) {
        bool bRead = false;
        for (int c = 0; c < 4; c++) {
            for (int i = 0; i < 4; i++) {
                // Inputs of a pass-through other than d are not read.
                const bool bUsed = d.stage[1].form[c] == Two::kFull || i == 3;
                bRead |= bUsed && d.stage[1].src[c][i] == d.stage[0].out[k];
            }
        }
        if (!bRead) {
            d.stage[0].form[k] = Two::kUnread;
        }
    }
}

// Two stages of their own (IsArithStage) as RasterState::DirectTwo: the
// first reads the registers' starting values, the second those the first
// wrote. False when they read two colour channels or sample a texture the
// direct path cannot.
bool BuildDirectTwo(RasterState& r) {
    if (r.numStages != 2 || !IsArithStage(r.stage[0]) || !IsArithStage(r.stage[1])) {
        return false;
    }
    RasterState::DirectTwo& d = r.directTwo;
    using Two = RasterState::DirectTwo;
    d.numValues = 0;
    d.ras = -1;
    bool bOk = true;
    u16 written = 0; // bit per register channel the first stage wrote
    for (int s = 0; s < 2; s++) {
        const StageProg& p = r.stage[s];
        Two::Stage& st = d.stage[s];
        st.ops = OpsOf(p);
        st.bTex = false;
        st.coord = p.coord, st.map = p.map;
        const bool bTexBound = IsTextured(r, p);
        auto value = [&](s32 v) { return ValueSlot(d.value, d.numValues, Two::kTwoValues, v); };
        auto texel = [&](int k) {
            st.bTex |= bTexBound;
            return bTexBound ? (u8)(4 + p.texSwap[k]) : value(0);
        };
        auto colour = [&](int k) {
            if (p.ras < 0) {
                return value(0);
            }
            bOk &= d.ras < 0 || d.ras == p.ras;
            d.ras = p.ras;
            return (u8)p.rasSwap[k];
        };
        auto reg = [&](int g, int c) {
            const int slot = 4 * g + c;
            return (written & (1u << slot)) ? (u8)(Two::kTwoRegs + slot) : value(r.regInit[g][c]);
        };
        SourcesOf(p, st.src, texel, colour, reg, value);
        for (int k = 0; k < 4; k++) {
            const int slot = 4 * (k < 3 ? p.colorOp.out : p.alphaOp.out) + k;
            st.out[k] = (u8)(Two::kTwoRegs + slot);
            written |= (u16)(1u << slot);
        }
        bOk &= !st.bTex || IsDirectTexture(r.tex[p.map]);
    }
    // The pixel is the last stage's result, a byte.
    for (int k = 0; k < 4; k++) {
        d.stage[1].ops.lo[k] = 0, d.stage[1].ops.hi[k] = 255;
    }
    TwoForms(d);
    // Blending by the source's alpha keeps the buffer's pixel exactly where
    // that alpha is 0 ((255 d + 127) / 255 is d): when the second stage's
    // alpha does not read its texel, that texel is sampled only where some
    // pixel of a group has another alpha.
    const Two::Stage& last = d.stage[1];
    bool bAlphaReadsTexel = false;
    for (int i = last.form[3] == Two::kPassD ? 3 : 0; i < 4; i++) {
        bAlphaReadsTexel |= last.src[3][i] >= 4 && last.src[3][i] < 8;
    }
    d.bAlphaFirst = last.bTex && !bAlphaReadsTexel && r.blendType == GX_BM_BLEND &&
                    r.blendSrc == GX_BL_SRCALPHA && r.blendDst == GX_BL_INVSRCALPHA;
    return bOk;
}

} // namespace

// The kind of a state the direct path shades, or 0: one stage that
// modulates a bilinear texture (IsDirectTexture) by the colour, that
// passes the colour on, or another arithmetic one, or two arithmetic
// stages; no level of detail, indirect or depth texture; a blend of the
// four-pixel form; fog and the alpha test or none.
u8 DirectKind(RasterState& r) {
    if (!HostHasAvx2() || r.bSlopes || r.indUsed || r.zTexStage >= 0 || (u32)r.blendType > GX_BM_SUBTRACT) {
        return 0;
    }
    if (IsPassColour(r)) {
        return kDirectColour;
    }
    if (r.bModulate && IsDirectTexture(r.tex[r.stage[0].map])) {
        return kDirectModulate;
    }
    if (BuildDirectStage(r)) {
        return kDirectStage;
    }
    return BuildDirectTwo(r) ? kDirectTwo : 0;
}

namespace {

// Compare4 on eight lanes.
QE_AVX2_INLINE __m256i Compare8(GXCompare f, __m256i a, __m256i b) {
    const __m256i ones = _mm256_set1_epi32(-1);
    switch (f) {
    case GX_NEVER: return _mm256_setzero_si256();
    case GX_LESS: return _mm256_cmpgt_epi32(b, a);
    case GX_EQUAL: return _mm256_cmpeq_epi32(a, b);
    case GX_LEQUAL: return _mm256_xor_si256(_mm256_cmpgt_epi32(a, b), ones);
    case GX_GREATER: return _mm256_cmpgt_epi32(a, b);
    case GX_NEQUAL: return _mm256_xor_si256(_mm256_cmpeq_epi32(a, b), ones);
    case GX_GEQUAL: return _mm256_xor_si256(_mm256_cmpgt_epi32(b, a), ones);
    case GX_ALWAYS: break;
    }
    return ones;
}

// (The code of this path has no lambdas: they would not take the
// functions' instruction set.)

// Two colour channels in the 16-bit halves of each lane, 255 made 256.
QE_AVX2_INLINE __m256i Pair8(__m256i a, __m256i b) {
    const __m256i k255 = _mm256_set1_epi16(255), one = _mm256_set1_epi16(1);
    __m256i p = _mm256_or_si256(a, _mm256_slli_epi32(b, 16));
    return _mm256_add_epi16(p, _mm256_and_si256(_mm256_cmpeq_epi16(p, k255), one));
}

// Modulate4 on eight pixels.
QE_AVX2_INLINE __m256i Modulate8(__m256i t, const __m256i c[4]) {
    const __m256i lo8 = _mm256_set1_epi32(0x00FF00FF), k128 = _mm256_set1_epi16(128);
    __m256i trb = _mm256_and_si256(t, lo8), tga = _mm256_srli_epi16(t, 8);
    __m256i rb = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(trb, Pair8(c[0], c[2])), k128), 8);
    __m256i ga = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(tga, Pair8(c[1], c[3])), k128), 8);
    return _mm256_or_si256(rb, _mm256_slli_epi16(ga, 8));
}

// A blend factor on 16-bit lanes (BlendReduce4's).
QE_AVX2_INLINE __m256i Factor8(GXBlendFactor f, bool bSource, __m256i s16, __m256i d16, __m256i sa, __m256i da) {
    const __m256i k255 = _mm256_set1_epi16(255);
    switch (f) {
    case GX_BL_ZERO: return _mm256_setzero_si256();
    case GX_BL_ONE: return k255;
    case GX_BL_SRCCLR: return bSource ? d16 : s16;
    case GX_BL_INVSRCCLR: return _mm256_sub_epi16(k255, bSource ? d16 : s16);
    case GX_BL_SRCALPHA: return sa;
    case GX_BL_INVSRCALPHA: return _mm256_sub_epi16(k255, sa);
    case GX_BL_DSTALPHA: return da;
    case GX_BL_INVDSTALPHA: return _mm256_sub_epi16(k255, da);
    }
    return _mm256_setzero_si256();
}

// BlendReduce4 on eight pixels.
QE_AVX2_INLINE __m256i BlendReduce8(const PixelWrite& r, __m256i v, __m256i d) {
    const __m256i zero = _mm256_setzero_si256(), ones = _mm256_set1_epi32(-1);
    const __m256i k127 = _mm256_set1_epi16(127);
    const __m256i kDiv = _mm256_set1_epi16((short)0x8081);
    if (r.blendType == GX_BM_SUBTRACT) {
        v = _mm256_subs_epu8(d, v);
    } else if (r.blendType == GX_BM_LOGIC) {
        switch (r.logicOp) {
        case GX_LO_CLEAR: v = zero; break;
        case GX_LO_AND: v = _mm256_and_si256(v, d); break;
        case GX_LO_REVAND: v = _mm256_andnot_si256(d, v); break;
        case GX_LO_COPY: break;
        case GX_LO_INVAND: v = _mm256_andnot_si256(v, d); break;
        case GX_LO_NOOP: v = d; break;
        case GX_LO_XOR: v = _mm256_xor_si256(v, d); break;
        case GX_LO_OR: v = _mm256_or_si256(v, d); break;
        case GX_LO_NOR: v = _mm256_xor_si256(_mm256_or_si256(v, d), ones); break;
        case GX_LO_EQUIV: v = _mm256_xor_si256(_mm256_xor_si256(v, d), ones); break;
        case GX_LO_INV: v = _mm256_xor_si256(d, ones); break;
        case GX_LO_REVOR: v = _mm256_or_si256(v, _mm256_xor_si256(d, ones)); break;
        case GX_LO_INVCOPY: v = _mm256_xor_si256(v, ones); break;
        case GX_LO_INVOR: v = _mm256_or_si256(_mm256_xor_si256(v, ones), d); break;
        case GX_LO_NAND: v = _mm256_xor_si256(_mm256_and_si256(v, d), ones); break;
        case GX_LO_SET: v = ones; break;
        }
    } else if (r.blendType == GX_BM_BLEND) {
        __m256i out[2];
        for (int h = 0; h < 2; h++) {
            __m256i s16 = h ? _mm256_unpackhi_epi8(v, zero) : _mm256_unpacklo_epi8(v, zero);
            __m256i d16 = h ? _mm256_unpackhi_epi8(d, zero) : _mm256_unpacklo_epi8(d, zero);
            __m256i sa = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xFF), 0xFF);
            __m256i da = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(d16, 0xFF), 0xFF);
            __m256i fs = Factor8(r.blendSrc, true, s16, d16, sa, da);
            __m256i fd = Factor8(r.blendDst, false, s16, d16, sa, da);
            __m256i sum = _mm256_adds_epu16(
                _mm256_adds_epu16(_mm256_mullo_epi16(s16, fs), _mm256_mullo_epi16(d16, fd)), k127);
            out[h] = _mm256_srli_epi16(_mm256_mulhi_epu16(sum, kDiv), 7);
        }
        v = _mm256_packus_epi16(out[0], out[1]);
    }
    if (r.bDstAlpha) {
        v = _mm256_or_si256(_mm256_and_si256(v, _mm256_set1_epi32(0x00FFFFFF)),
                            _mm256_set1_epi32((int)((u32)r.dstAlpha << 24)));
    }
    switch (r.fmt) {
    case 0: v = _mm256_or_si256(v, _mm256_set1_epi32((int)0xFF000000u)); break;
    case 1:
        v = _mm256_or_si256(_mm256_and_si256(v, _mm256_set1_epi32((int)0xFCFCFCFCu)),
                            _mm256_and_si256(_mm256_srli_epi32(v, 6), _mm256_set1_epi32(0x03030303)));
        break;
    case 2:
        v = _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(v, _mm256_set1_epi32(0x00F8FCF8)),
                                            _mm256_and_si256(_mm256_srli_epi32(v, 5), _mm256_set1_epi32(0x00070007))),
                            _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(v, 6), _mm256_set1_epi32(0x00000300)),
                                            _mm256_set1_epi32((int)0xFF000000u)));
        break;
    default: break;
    }
    return v;
}

// A state's fog in every lane (ShadeSpan's terms).
struct FogParams {
    bool bPersp, bRange;
    __m256 start, range, nz, fz, span, nzfz;
    __m256i colour[3]; // the fog colour's channels in the high 16 bits
};

QE_AVX2_INLINE FogParams FogParamsOf(const RasterState& r) {
    FogParams f;
    const f32 start = r.fog[0], end = r.fog[1], nz = r.fog[2], fz = r.fog[3];
    f.bPersp = r.fogType == GX_FOG_PERSP_LIN;
    f.bRange = end - start != 0.0f;
    f.start = _mm256_set1_ps(start), f.range = _mm256_set1_ps(end - start);
    f.nz = _mm256_set1_ps(nz), f.fz = _mm256_set1_ps(fz);
    f.span = _mm256_set1_ps(fz - nz), f.nzfz = _mm256_set1_ps(nz * fz);
    for (int k = 0; k < 3; k++) {
        f.colour[k] = _mm256_set1_epi32(r.fogColor[k] << 16);
    }
    return f;
}

// ShadeSpan's fog on eight packed pixels at depths z: each colour channel
// is one multiply-add of the pairs (c, fog) and (256 - f, f); alpha stays.
QE_AVX2_INLINE __m256i Fog8(const FogParams& p, __m256i z, __m256i src) {
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
    const __m256 zf = _mm256_mul_ps(_mm256_cvtepi32_ps(z), _mm256_set1_ps(1.0f / 16777215.0f));
    const __m256 ze = p.bPersp ? _mm256_div_ps(p.nzfz, _mm256_sub_ps(p.fz, _mm256_mul_ps(zf, p.span)))
                               : _mm256_add_ps(p.nz, _mm256_mul_ps(zf, p.span));
    __m256 f = p.bRange ? _mm256_div_ps(_mm256_sub_ps(ze, p.start), p.range) : one;
    f = _mm256_min_ps(_mm256_max_ps(f, zero), one);
    const __m256i fi = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(f, _mm256_set1_ps(256.0f)), _mm256_set1_ps(0.5f)));
    const __m256i wts = _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(256), fi), _mm256_slli_epi32(fi, 16));
    const __m256i k255 = _mm256_set1_epi32(255), round = _mm256_set1_epi32(128);
    __m256i out = _mm256_andnot_si256(_mm256_set1_epi32(0x00FFFFFF), src);
    for (int k = 0; k < 3; k++) {
        const __m256i c = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(src, 8 * k), k255), p.colour[k]);
        const __m256i v = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(c, wts), round), 8);
        out = _mm256_or_si256(out, _mm256_slli_epi32(v, 8 * k));
    }
    return out;
}

// ShadeSpan's 1/w of eight pixels from their planes' 1/w (0 where it is 0).
QE_AVX2_INLINE __m256 OneOverW8(__m256 iw) {
    return _mm256_and_ps(_mm256_cmp_ps(iw, _mm256_setzero_ps(), _CMP_NEQ_UQ), _mm256_div_ps(_mm256_set1_ps(1.0f), iw));
}

// A plane's three factors in every lane.
QE_AVX2_INLINE void Broadcast3(const f32* pl, __m256* o) {
    o[0] = _mm256_set1_ps(pl[0]), o[1] = _mm256_set1_ps(pl[1]), o[2] = _mm256_set1_ps(pl[2]);
}

// A plane at eight pixels: (a x + b y) + c, as EvalPlanes.
QE_AVX2_INLINE __m256 Plane8(const __m256* pl, __m256 fx, __m256 fy) {
    return _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(pl[0], fx), _mm256_mul_ps(pl[1], fy)), pl[2]);
}

// The depth plane at four pixels, in doubles, clamped and truncated to 24
// bits as EvalPlanes does (not a number: 0).
QE_AVX2_INLINE __m128i Depth4(__m256d z0, __m256d z1, __m256d z2, __m128 x, __m128 y) {
    const __m256d zv = _mm256_add_pd(
        _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(z0, _mm256_cvtps_pd(x)), _mm256_mul_pd(z1, _mm256_cvtps_pd(y))), z2),
        _mm256_set1_pd(0.5));
    return _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(zv, _mm256_setzero_pd()), _mm256_set1_pd(16777215.0)));
}

// Eight pixels of buf at the EFB indices at: one load where they lie side
// by side in a row (the indices past a triangle's last pixel repeat it).
QE_AVX2_INLINE __m256i LoadPixels8(const u32* buf, const u32* at, bool bRow) {
    return bRow ? _mm256_loadu_si256((const __m256i*)(buf + at[0])) : Load8(buf, at);
}

// The lanes of v where m is set into buf at at.
QE_AVX2_INLINE void StorePixels8(u32* buf, const u32* at, bool bRow, __m256i v, __m256i m) {
    const int bits = _mm256_movemask_ps(_mm256_castsi256_ps(m));
    if (bRow && bits == 255) {
        _mm256_storeu_si256((__m256i*)(buf + at[0]), v);
        return;
    }
    alignas(32) u32 w[8];
    _mm256_store_si256((__m256i*)w, v);
    if (bits == 255) {
        for (int j = 0; j < 8; j++) {
            buf[at[j]] = w[j];
        }
        return;
    }
    for (int left = bits; left; left &= left - 1) {
        const int j = __builtin_ctz((unsigned)left);
        buf[at[j]] = w[j];
    }
}

// TevArith's lerp(a, b, c) of channel inputs src on eight pixels, in
// 1/256 steps with c = 255 as 1.
QE_AVX2_INLINE __m256i Lerp8(const u8* src, const __m256i* in) {
    const __m256i k255 = _mm256_set1_epi32(255), k256 = _mm256_set1_epi32(256), one = _mm256_set1_epi32(1);
    const __m256i a = _mm256_and_si256(in[src[0]], k255), b = _mm256_and_si256(in[src[1]], k255);
    __m256i c = _mm256_and_si256(in[src[2]], k255);
    c = _mm256_add_epi32(c, _mm256_and_si256(_mm256_cmpeq_epi32(c, k255), one));
    return _mm256_madd_epi16(_mm256_or_si256(a, _mm256_slli_epi32(b, 16)),
                             _mm256_or_si256(_mm256_sub_epi32(k256, c), _mm256_slli_epi32(c, 16)));
}

// TevArith's d + -lerp + bias of channel k, then halved or scaled (not
// clamped).
QE_AVX2_INLINE __m256i Arith8(const RasterState::DirectOps& o, int k, const u8* src, const __m256i* in) {
    const __m256i lerp = Lerp8(src, in);
    __m256i v = _mm256_add_epi32(o.bNeg[k] ? _mm256_sub_epi32(_mm256_setzero_si256(), lerp) : lerp,
                                 _mm256_set1_epi32(o.bias[k]));
    v = _mm256_add_epi32(_mm256_slli_epi32(in[src[3]], 8), v);
    return o.bDiv[k] ? _mm256_srai_epi32(_mm256_add_epi32(v, _mm256_set1_epi32(256)), 9)
                     : _mm256_srai_epi32(_mm256_add_epi32(_mm256_sll_epi32(v, _mm_cvtsi32_si128(o.shift[k])),
                                                          _mm256_set1_epi32(128)),
                                         8);
}

// TevArith of a plain stage (RasterState::DirectStage) on eight pixels,
// each channel 0 + lerp(a, b, c) + d, then clamped to a byte as ShadeSpan
// does: the packed pixels.
QE_AVX2_INLINE __m256i Stage8(const RasterState::DirectStage& ds, const __m256i* in) {
    const __m256i k255 = _mm256_set1_epi32(255);
    const __m256i round = _mm256_set1_epi32(128), zero = _mm256_setzero_si256();
    __m256i out = zero;
    for (int k = 0; k < 4; k++) {
        const u8* src = ds.src[k];
        __m256i v;
        if (!ds.bOps) {
            v = _mm256_srai_epi32(
                _mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(in[src[3]], 8), Lerp8(src, in)), round), 8);
        } else {
            v = Arith8(ds.ops, k, src, in);
        }
        // TevArith's clamp and then the byte's, or the byte's alone: the same.
        v = _mm256_min_epi32(_mm256_max_epi32(v, zero), k255);
        out = _mm256_or_si256(out, _mm256_slli_epi32(v, 8 * k));
    }
    return out;
}

// Two plain stages (RasterState::DirectTwo) on eight pixels whose colour
// is in in[0 ... 3] and whose stages' texels are texel[0], texel[1]:
// the first stage's results, clamped, into their registers' slots (every
// channel computed before any is written, as TevArith reads all its
// inputs first), the second's packed.
QE_AVX2_INLINE __m256i Two8(const RasterState::DirectTwo& d, __m256i* in, const __m256i* texel) {
    using Two = RasterState::DirectTwo;
    __m256i v[4] = {};
    __m256i out = _mm256_setzero_si256();
    for (int s = 0; s < 2; s++) {
        const Two::Stage& st = d.stage[s];
        if (st.bTex) {
            for (int k = 0; k < 4; k++) {
                in[4 + k] = _mm256_and_si256(_mm256_srli_epi32(texel[s], 8 * k), _mm256_set1_epi32(255));
            }
        }
        for (int k = 0; k < 4; k++) {
            if (st.form[k] == Two::kUnread) {
                continue;
            }
            const __m256i x = st.form[k] == Two::kPassD ? in[st.src[k][3]] : Arith8(st.ops, k, st.src[k], in);
            v[k] = _mm256_min_epi32(_mm256_max_epi32(x, _mm256_set1_epi32(st.ops.lo[k])), _mm256_set1_epi32(st.ops.hi[k]));
        }
        for (int k = 0; k < 4; k++) {
            if (s == 0) {
                if (st.form[k] != Two::kUnread) {
                    in[st.out[k]] = v[k];
                }
            } else {
                out = _mm256_or_si256(out, _mm256_slli_epi32(v[k], 8 * k));
            }
        }
    }
    return out;
}

// The texel a stage of two samples at eight pixels whose texture
// coordinate planes are ps, pt (1 / w being wv).
QE_AVX2_INLINE __m256i StageTexel8(const RasterState& r, const RasterState::DirectTwo::Stage& st, const __m256* ps,
                                   const __m256* pt, __m256 fx, __m256 fy, __m256 wv) {
    const TexBinding& b = r.tex[st.map];
    const __m256 u = _mm256_mul_ps(Plane8(ps, fx, fy), wv), v = _mm256_mul_ps(Plane8(pt, fx, fy), wv);
    return b.wrapS == GX_REPEAT && b.wrapT == GX_REPEAT ? Sample8(*b.tex, u, v)
                                                        : SampleWrap8(*b.tex, b.wrapS, b.wrapT, u, v);
}

// DepthLoop on a group: the lanes of pass whose depth z passes against
// the buffer's, which an update writes.
QE_AVX2_INLINE __m256i DepthTest8(u32* zbuf, const u32* at, bool bRow, GXCompare f, bool bUpdate,
                                  __m256i z, __m256i pass) {
    pass = _mm256_and_si256(pass, Compare8(f, z, LoadPixels8(zbuf, at, bRow)));
    if (bUpdate && !_mm256_testz_si256(pass, pass)) {
        StorePixels8(zbuf, at, bRow, z, pass);
    }
    return pass;
}

// CoveredRows' runs, with each covered pixel's position and EFB index
// written to fx, fy and at one run after the other (each array has room
// for sixteen past the last; the eight indices past it repeat the last
// one, so that a group's lanes past the end read a pixel of the
// triangle): their count. Four rows at a time, each edge's
// bound floor(v / |a|) in doubles, where every value is an integer below
// 2^53 and so exact, the estimate from the inverse corrected as FloorDiv
// does (it is one off at most either way): no carry kept per row.
QE_AVX2_INLINE int CoveredPixels(const Tri& t, int xa, int ya, int yb, int w, f32* fx, f32* fy, u32* at) {
    FlatEdgeRows(t, ya, yb);
    int n = 0;
    const __m256i step = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    const __m256d one = _mm256_set1_pd(1.0), sign = _mm256_set1_pd(-0.0);
    const __m256d below = _mm256_set1_pd(-1.0), past = _mm256_set1_pd((double)w);
    __m256d v[3], b4[3], d[3], inv[3], lower[3], upper[3];
    for (int k = 0; k < 3; k++) {
        const Edge& e = t.e[k];
        const s64 v0 = e.a * xa + e.b * ya + e.c;
        v[k] = _mm256_add_pd(_mm256_set1_pd((double)v0),
                             _mm256_mul_pd(_mm256_set1_pd((double)e.b), _mm256_set_pd(3.0, 2.0, 1.0, 0.0)));
        b4[k] = _mm256_set1_pd(4.0 * (double)e.b);
        d[k] = _mm256_set1_pd((double)(e.a < 0 ? -e.a : e.a));
        inv[k] = _mm256_set1_pd(e.invA);
        // Which bound the edge sets: none where a = 0.
        lower[k] = _mm256_castsi256_pd(_mm256_set1_epi64x(e.a > 0 ? -1 : 0));
        upper[k] = _mm256_castsi256_pd(_mm256_set1_epi64x(e.a < 0 ? -1 : 0));
    }
    for (int y = ya; y <= yb; y += 4) {
        __m256d lo = _mm256_setzero_pd(), hi = _mm256_set1_pd((double)(w - 1));
        for (int k = 0; k < 3; k++) {
            __m256d q = _mm256_round_pd(_mm256_mul_pd(v[k], inv[k]), _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
            q = _mm256_sub_pd(q, _mm256_and_pd(_mm256_cmp_pd(_mm256_mul_pd(q, d[k]), v[k], _CMP_GT_OQ), one));
            q = _mm256_add_pd(
                q, _mm256_and_pd(_mm256_cmp_pd(_mm256_mul_pd(_mm256_add_pd(q, one), d[k]), v[k], _CMP_LE_OQ), one));
            lo = _mm256_blendv_pd(lo, _mm256_max_pd(lo, _mm256_xor_pd(q, sign)), lower[k]);
            hi = _mm256_blendv_pd(hi, _mm256_min_pd(hi, q), upper[k]);
            v[k] = _mm256_add_pd(v[k], b4[k]);
        }
        // Kept within -1 ... w, so that they convert; rows past yb cover
        // nothing.
        const __m128i l4 = _mm256_cvttpd_epi32(_mm256_min_pd(lo, past));
        const __m128i h4 = _mm256_cvttpd_epi32(_mm256_max_pd(hi, below));
        __m128i c4 = _mm_max_epi32(_mm_sub_epi32(_mm_add_epi32(h4, _mm_set1_epi32(1)), l4), _mm_setzero_si128());
        c4 = _mm_and_si128(c4, _mm_cmpgt_epi32(_mm_set1_epi32(yb - y + 1), _mm_set_epi32(3, 2, 1, 0)));
        alignas(16) s32 l[4], c[4];
        _mm_store_si128((__m128i*)l, l4);
        _mm_store_si128((__m128i*)c, c4);
        for (int j = 0; j < 4; j++) {
            const int x = xa + l[j], count = c[j];
            const __m256 vfy = _mm256_set1_ps((f32)(y + j));
            const __m256i vx = _mm256_add_epi32(_mm256_set1_epi32(x), step);
            const __m256i vat = _mm256_add_epi32(_mm256_set1_epi32((y + j) * GX_EFB_WIDTH + x), step);
            // Two groups of eight whatever the run's length (an empty
            // run's are written over by the next), more for a long one.
            const __m256i eight = _mm256_set1_epi32(8);
            _mm256_storeu_ps(fx + n, _mm256_cvtepi32_ps(vx));
            _mm256_storeu_ps(fx + n + 8, _mm256_cvtepi32_ps(_mm256_add_epi32(vx, eight)));
            _mm256_storeu_ps(fy + n, vfy);
            _mm256_storeu_ps(fy + n + 8, vfy);
            _mm256_storeu_si256((__m256i*)(at + n), vat);
            _mm256_storeu_si256((__m256i*)(at + n + 8), _mm256_add_epi32(vat, eight));
            for (int i = 16; i < count; i += 8) {
                const __m256i vi = _mm256_set1_epi32(i);
                _mm256_storeu_ps(fx + n + i, _mm256_cvtepi32_ps(_mm256_add_epi32(vx, vi)));
                _mm256_storeu_ps(fy + n + i, vfy);
                _mm256_storeu_si256((__m256i*)(at + n + i), _mm256_add_epi32(vat, vi));
            }
            n += count;
        }
    }
    if (n > 0) {
        _mm256_storeu_si256((__m256i*)(at + n), _mm256_set1_epi32((int)at[n - 1]));
    }
    return n;
}

// A direct state's triangle inside one tile: its pixels gathered as a
// span's, then shaded eight at a time with the general path's arithmetic:
// its planes (EvalPlanes), the early depth test (DepthLoop), 1 / w, the
// colour and the texture coordinates (ShadeSpan), the sample
// (SampleBatch), the modulation (ModulatePacked), the blend and the
// format (BlendReduce4) and the masked writes. The pixels are distinct, so
// this is the general path's result. Made for each kind of state, for
// textures repeating on both axes or not (kRepeat), and for states with
// fog or the alpha test (kExtra) or neither.
template <u8 kKind, bool kRepeat, bool kExtra>
QE_AVX2 void DirectTriangle(const Tri& t, const RasterState& r, int xa, int ya, int yb, int w) {
    struct Pixels {
        f32 fx[kTile * kTile + 16], fy[kTile * kTile + 16];
        u32 at[kTile * kTile + 16];
    };
    static thread_local Pixels px;
    // Before any register is set up: the call would clobber them all.
    Efb& efb = GX_Efb();
    const int n = CoveredPixels(t, xa, ya, yb, w, px.fx, px.fy, px.at);
    const PixelWrite pw = PixelWriteOf(r);
    const bool bZCompare = r.bZCompare, bZUpdate = r.bZUpdate;
    const GXCompare zFunc = r.zFunc;
    if (n == 0 || (pw.keep == 0 && !(bZCompare && bZUpdate))) {
        return;
    }
    const StageProg& p = r.stage[0];
    const RasterState::DirectStage& ds = r.directStage;
    constexpr bool bStage = kKind == kDirectStage;
    const bool bTexture = kKind == kDirectModulate || (bStage && ds.bTex);
    const TexBinding* binding = bTexture ? &r.tex[p.map] : nullptr;
    // Both axes repeating (with power-of-two sides): the sample of the
    // general path's power-of-two form.
    constexpr bool bRepeat = kRepeat;
    // The stage's inputs: the colour's and the texel's channels, then its
    // constants.
    using Two = RasterState::DirectTwo;
    constexpr bool bTwo = kKind == kDirectTwo;
    const Two& d2 = r.directTwo;
    __m256i in[Two::kTwoValues + Two::kMaxValues];
    for (int i = 0; bStage && i < ds.numValues; i++) {
        in[8 + i] = _mm256_set1_epi32(ds.value[i]);
    }
    for (int i = 0; bTwo && i < d2.numValues; i++) {
        in[Two::kTwoValues + i] = _mm256_set1_epi32(d2.value[i]);
    }
    // Depth is tested before shading unless the alpha test (before it in
    // the general path's late order) can drop a pixel.
    const bool bAlphaTest = kExtra && r.bAlphaTest, bEarly = r.bZEarly || !bAlphaTest;
    const GXCompare alphaComp0 = r.alphaComp[0], alphaComp1 = r.alphaComp[1];
    const GXAlphaOp alphaOp = r.alphaOp;
    const __m256i alphaRef0 = _mm256_set1_epi32(r.alphaRef[0]), alphaRef1 = _mm256_set1_epi32(r.alphaRef[1]);
    __m256 pw3[3], ps3[3] = {}, pt3[3] = {}, pc3[4][3] = {};
    Broadcast3(t.w, pw3);
    if (bTexture) {
        Broadcast3(t.Attr(kAttrTex + p.coord * 3), ps3);
        Broadcast3(t.Attr(kAttrTex + p.coord * 3 + 1), pt3);
    }
    // The colour's planes (a plain stage may read no colour channel).
    const bool bColour = bTwo ? d2.ras >= 0 : (!bStage || ds.bRas);
    const int ras = bTwo ? d2.ras : p.ras;
    for (int k = 0; bColour && k < 4; k++) {
        Broadcast3(t.Attr(ras * 4 + k), pc3[k]);
    }
    // The two stages' coordinates.
    __m256 ps2[2][3] = {}, pt2[2][3] = {};
    for (int s = 0; bTwo && s < 2; s++) {
        if (d2.stage[s].bTex) {
            Broadcast3(t.Attr(kAttrTex + d2.stage[s].coord * 3), ps2[s]);
            Broadcast3(t.Attr(kAttrTex + d2.stage[s].coord * 3 + 1), pt2[s]);
        }
    }
    // Depth parallel to the screen (flat draws): every pixel's sum is z2.
    const bool bFlatZ = t.z[0] == 0.0 && t.z[1] == 0.0;
    double flat = t.z[2] + 0.5;
    flat = flat > 0.0 ? flat : 0.0;
    flat = flat < 16777215.0 ? flat : 16777215.0;
    const __m256i flatZ = _mm256_set1_epi32(bFlatZ ? (int)(u32)flat : 0);
    const __m256d z0 = _mm256_set1_pd(t.z[0]), z1 = _mm256_set1_pd(t.z[1]), z2 = _mm256_set1_pd(t.z[2]);
    const __m256 zero = _mm256_setzero_ps();
    const __m256 half = _mm256_set1_ps(0.5f), top = _mm256_set1_ps(255.0f);
    const __m256i step = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    const bool bReadsDst = pw.blendType != GX_BM_NONE || pw.keep != 0xFFFFFFFFu;
    const bool bFog = kExtra && r.fogType != GX_FOG_NONE;
    const FogParams fog = bFog ? FogParamsOf(r) : FogParams{};
    u32* const zbuf = efb.z;
    u32* const cbuf = (u32*)(void*)efb.rgba;
    // 1/w parallel to the screen (flat draws): (0 x + 0 y) + c is c at
    // every pixel (x, y >= 0; a zero of either sign gives 0 either way), so
    // its inverse is one division for the triangle.
    const bool bFlatW = t.w[0] == 0.0f && t.w[1] == 0.0f;
    const __m256 flatWv = bFlatW ? OneOverW8(Plane8(pw3, zero, zero)) : zero;
    for (int i = 0; i < n; i += 8) {
        const u32* at = px.at + i;
        const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), step);
        // The eight in one row (a tile is far narrower than the EFB).
        const bool bRow = n - i >= 8 && at[7] == at[0] + 7;
        const __m256 fx = _mm256_loadu_ps(px.fx + i), fy = _mm256_loadu_ps(px.fy + i);
        __m256i pass = live;
        __m256i z = flatZ;
        if (!bFlatZ && (bZCompare || bFog)) {
            z = _mm256_set_m128i(Depth4(z0, z1, z2, _mm256_extractf128_ps(fx, 1), _mm256_extractf128_ps(fy, 1)),
                                 Depth4(z0, z1, z2, _mm256_castps256_ps128(fx), _mm256_castps256_ps128(fy)));
        }
        if (bZCompare && bEarly) {
            pass = DepthTest8(zbuf, at, bRow, zFunc, bZUpdate, z, pass);
            if (_mm256_testz_si256(pass, pass)) {
                continue;
            }
        }
        if (pw.keep == 0 && bEarly) {
            continue;
        }
        const __m256 wv = bFlatW ? flatWv : OneOverW8(Plane8(pw3, fx, fy));
        __m256i c[4];
        for (int ch = 0; ch < 4; ch++) {
            const __m256 v = bColour ? _mm256_add_ps(_mm256_mul_ps(Plane8(pc3[ch], fx, fy), wv), half) : zero;
            c[ch] = _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(v, zero), top));
        }
        __m256i src, texel = _mm256_setzero_si256();
        if (bTexture) {
            const __m256 u = _mm256_mul_ps(Plane8(ps3, fx, fy), wv), v = _mm256_mul_ps(Plane8(pt3, fx, fy), wv);
            texel = bRepeat ? Sample8(*binding->tex, u, v)
                            : SampleWrap8(*binding->tex, binding->wrapS, binding->wrapT, u, v);
        }
        if constexpr (kKind == kDirectModulate) {
            src = Modulate8(texel, c);
        } else if constexpr (bStage) {
            for (int k = 0; k < 4; k++) {
                in[k] = c[k];
                if (ds.bTex) {
                    in[4 + k] = _mm256_and_si256(_mm256_srli_epi32(texel, 8 * k), _mm256_set1_epi32(255));
                }
            }
            src = Stage8(ds, in);
        } else if constexpr (bTwo) {
            __m256i texels[2] = {};
            for (int s = 0; s < 2; s++) {
                if (d2.stage[s].bTex && !(s == 1 && d2.bAlphaFirst)) {
                    texels[s] = StageTexel8(r, d2.stage[s], ps2[s], pt2[s], fx, fy, wv);
                }
            }
            for (int k = 0; k < 4; k++) {
                in[k] = c[k];
            }
            src = Two8(d2, in, texels);
            // The second texel only where some pixel's alpha lets it show.
            if (d2.bAlphaFirst &&
                !_mm256_testz_si256(pass, _mm256_and_si256(src, _mm256_set1_epi32((int)0xFF000000u)))) {
                texels[1] = StageTexel8(r, d2.stage[1], ps2[1], pt2[1], fx, fy, wv);
                for (int k = 0; k < 4; k++) {
                    in[k] = c[k];
                }
                src = Two8(d2, in, texels);
            }
        } else {
            src = _mm256_or_si256(_mm256_or_si256(c[0], _mm256_slli_epi32(c[1], 8)),
                                  _mm256_or_si256(_mm256_slli_epi32(c[2], 16), _mm256_slli_epi32(c[3], 24)));
        }
        if (bAlphaTest) {
            const __m256i a = _mm256_srli_epi32(src, 24);
            const __m256i a0 = Compare8(alphaComp0, a, alphaRef0), a1 = Compare8(alphaComp1, a, alphaRef1);
            __m256i ok;
            switch (alphaOp) {
            case GX_AOP_AND: ok = _mm256_and_si256(a0, a1); break;
            case GX_AOP_OR: ok = _mm256_or_si256(a0, a1); break;
            case GX_AOP_XOR: ok = _mm256_xor_si256(a0, a1); break;
            default: ok = _mm256_xor_si256(_mm256_xor_si256(a0, a1), _mm256_set1_epi32(-1)); break;
            }
            pass = _mm256_and_si256(pass, ok);
            if (_mm256_testz_si256(pass, pass)) {
                continue;
            }
        }
        if (bZCompare && !bEarly) {
            pass = DepthTest8(zbuf, at, bRow, zFunc, bZUpdate, z, pass);
            if (_mm256_testz_si256(pass, pass)) {
                continue;
            }
        }
        if (pw.keep == 0) {
            continue;
        }
        if (bFog) {
            src = Fog8(fog, z, src);
        }
        const __m256i dst = bReadsDst ? LoadPixels8(cbuf, at, bRow) : _mm256_setzero_si256();
        __m256i v = BlendReduce8(pw, src, dst);
        if (pw.keep != 0xFFFFFFFFu) {
            const __m256i vk = _mm256_set1_epi32((int)pw.keep);
            v = _mm256_or_si256(_mm256_andnot_si256(vk, dst), _mm256_and_si256(v, vk));
        }
        StorePixels8(cbuf, at, bRow, v, pass);
    }
}
} // namespace

// The form of DirectTriangle for a direct state.
void DirectDrawOf(RasterState& r) {
    const bool bTex = r.direct == kDirectModulate || (r.direct == kDirectStage && r.directStage.bTex);
    // Without a texture the stage's map may be none (-1).
    const TexBinding* b = bTex ? &r.tex[r.stage[0].map] : nullptr;
    const bool bRepeat = b && b->wrapS == GX_REPEAT && b->wrapT == GX_REPEAT;
    const bool bExtra = r.bAlphaTest || r.fogType != GX_FOG_NONE;
    using Draw = void (*)(const Tri&, const RasterState&, int, int, int, int);
    static const Draw kModulate[2][2] = {
        {&DirectTriangle<kDirectModulate, false, false>, &DirectTriangle<kDirectModulate, false, true>},
        {&DirectTriangle<kDirectModulate, true, false>, &DirectTriangle<kDirectModulate, true, true>}};
    static const Draw kStage[2][2] = {
        {&DirectTriangle<kDirectStage, false, false>, &DirectTriangle<kDirectStage, false, true>},
        {&DirectTriangle<kDirectStage, true, false>, &DirectTriangle<kDirectStage, true, true>}};
    static const Draw kColour[2] = {&DirectTriangle<kDirectColour, false, false>,
                                    &DirectTriangle<kDirectColour, false, true>};
    static const Draw kTwo[2] = {&DirectTriangle<kDirectTwo, false, false>, &DirectTriangle<kDirectTwo, false, true>};
    r.directDraw = r.direct == kDirectModulate ? kModulate[bRepeat][bExtra]
                   : r.direct == kDirectStage  ? kStage[bRepeat][bExtra]
                   : r.direct == kDirectTwo    ? kTwo[bExtra]
                                               : kColour[bExtra];
}

} // namespace plat::gxr
#endif
