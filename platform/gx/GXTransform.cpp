// Transform stage: matrix memory, lighting, texture-coordinate generation,
// primitive assembly, culling, clipping and the viewport.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gx/GXInternal.h"

namespace plat {

namespace {

// A vertex in clip space with its attributes: colour channels at 0..7
// (0..255), texture coordinates s t q at 8 + 3 i.
struct ClipVtx {
    f32 c[4];
    f32 attr[32];
};

constexpr int kAttrTex = 8;
// Clip volume in x and y, in multiples of w: a guard band that keeps
// screen positions well inside the rasteriser's fixed-point range.
constexpr f32 kGuard = 16.0f;

inline f32 Dot3(const f32* a, const f32* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void MulRow3x4(const f32 (*m)[4], const f32 v[4], int rows, f32* out) {
    for (int r = 0; r < rows; r++) {
        out[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2] + m[r][3] * v[3];
    }
}

#if !defined(__SSE2__)
// A light's direction and distance from one vertex, shared by the colour
// and alpha channels (the same operations give the same values).
struct LightGeom {
    f32 d, d2;
    f32 Ln[3];
};

#endif

inline bool Finite(f32 v) { return v - v == 0.0f; }

void PlanLighting(const GXXfState& s, GXLightPlan& lp) {
    lp.bLit = (s.numChans > 0 && (s.chan[0].enable || s.chan[2].enable)) ||
              (s.numChans > 1 && (s.chan[1].enable || s.chan[3].enable));
    lp.geomMask = 0;
    lp.constMask = 0;
    u32 used = 0; // the lights some channel in use adds
    for (int c = 0; c < 4; c++) {
        const GXChanState& ch = s.chan[c];
        if ((c & 1) >= s.numChans || !ch.enable) {
            continue;
        }
        u32 mask = ch.lightMask & 0xFF;
        used |= mask;
        if (ch.diffFn != GX_DF_NONE || ch.attnFn != GX_AF_NONE) {
            lp.geomMask |= mask;
        }
    }
    for (int l = 0; l < 8; l++) {
        if (!(used & (1u << l))) {
            continue;
        }
        const GXLightObj& lo = s.light[l];
        const u8* lc = &lo.color.r;
        for (int i = 0; i < 4; i++) {
            lp.colour[l][i] = lc[i] * (1.0f / 255.0f);
        }
        // With zero cone and distance terms the spot attenuation is a0 / k0
        // for every vertex at a finite distance: the cosine and distance
        // are finite then (the direction's length is), and the zero terms
        // add +-0.
        bool bConst = lo.a[1] == 0.0f && lo.a[2] == 0.0f && lo.k[1] == 0.0f && lo.k[2] == 0.0f &&
                      Finite(lo.a[0]) && Finite(lo.k[0]) && Finite(Dot3(lo.dir, lo.dir));
        if (bConst) {
            lp.constMask |= 1u << l;
            lp.constAttn[l] = (lo.a[0] > 0.0f && lo.k[0] > 0.0f) ? lo.a[0] / lo.k[0] : 0.0f;
        }
    }
}

#if !defined(__SSE2__)
void LightGeometry(const GXXfState& s, u32 mask, const f32 eyePos[3], LightGeom* geom) {
    for (int l = 0; l < 8; l++) {
        if (!(mask & (1u << l))) {
            continue;
        }
        const GXLightObj& lo = s.light[l];
        LightGeom& g = geom[l];
        f32 L[3] = {lo.pos[0] - eyePos[0], lo.pos[1] - eyePos[1], lo.pos[2] - eyePos[2]};
        g.d2 = Dot3(L, L);
        g.d = sqrtf(g.d2);
        f32 inv = g.d > 0.0f ? 1.0f / g.d : 0.0f;
        g.Ln[0] = L[0] * inv, g.Ln[1] = L[1] * inv, g.Ln[2] = L[2] * inv;
    }
}

// One channel (colour or alpha) of one vertex.
void Light(const GXXfState& s, const GXLightPlan& lp, const GXChanState& ch, const LightGeom* geom, const f32 vtx[4],
           const f32 eyeNrm[3], int first, int count, f32* out) {
    f32 mat[4], amb[4];
    const u8* matReg = &ch.mat.r;
    const u8* ambReg = &ch.amb.r;
    for (int i = first; i < first + count; i++) {
        mat[i] = ch.matSrc == GX_SRC_VTX ? vtx[i] : (f32)matReg[i];
        amb[i] = ch.ambSrc == GX_SRC_VTX ? vtx[i] : (f32)ambReg[i];
    }
    if (!ch.enable) {
        for (int i = first; i < first + count; i++) {
            out[i] = mat[i];
        }
        return;
    }
    f32 lit[4] = {};
    for (int i = first; i < first + count; i++) {
        lit[i] = amb[i] * (1.0f / 255.0f);
    }
    for (int l = 0; l < 8; l++) {
        if (!(ch.lightMask & (1u << l))) {
            continue;
        }
        const GXLightObj& lo = s.light[l];
        const LightGeom& g = geom[l];
        const f32* Ln = g.Ln;
        f32 diff = 1.0f;
        if (ch.diffFn != GX_DF_NONE) {
            diff = Dot3(eyeNrm, Ln);
            if (ch.diffFn == GX_DF_CLAMP && diff < 0.0f) {
                diff = 0.0f;
            }
        }
        f32 attn = 1.0f;
        if (ch.attnFn == GX_AF_SPOT) {
            if ((lp.constMask & (1u << l)) && g.d2 < INFINITY) {
                attn = lp.constAttn[l];
            } else {
                // A spot never shines backwards: the polynomials of the cone
                // functions turn positive again for negative cosines.
                f32 cosA = -Dot3(Ln, lo.dir);
                cosA = cosA < 0.0f ? 0.0f : cosA;
                f32 aa = lo.a[0] + lo.a[1] * cosA + lo.a[2] * cosA * cosA;
                f32 da = lo.k[0] + lo.k[1] * g.d + lo.k[2] * g.d2;
                attn = (aa > 0.0f && da > 0.0f) ? aa / da : 0.0f;
            }
        } else if (ch.attnFn == GX_AF_SPEC) {
            f32 cosH = Dot3(eyeNrm, lo.dir);
            if (Dot3(eyeNrm, Ln) <= 0.0f || cosH < 0.0f) {
                cosH = 0.0f;
            }
            f32 aa = lo.a[0] + lo.a[1] * cosH + lo.a[2] * cosH * cosH;
            f32 da = lo.k[0] + lo.k[1] * cosH + lo.k[2] * cosH * cosH;
            attn = (aa > 0.0f && da > 0.0f) ? aa / da : 0.0f;
        }
        // A light that a normal, position or parameter not a number leaves
        // without a direction or strength adds nothing, rather than taking
        // the ambient term down with it.
        const f32* lc = lp.colour[l];
        for (int i = first; i < first + count; i++) {
            f32 add = lc[i] * diff * attn;
            lit[i] += add == add ? add : 0.0f;
        }
    }
    for (int i = first; i < first + count; i++) {
        // Written so that a sum not a number (infinite terms of opposite
        // signs) ends at 0: the rasteriser's conversions want 0..255.
        f32 v = lit[i] > 0.0f ? lit[i] : 0.0f;
        v = v < 1.0f ? v : 1.0f;
        out[i] = mat[i] * v;
    }
}
#endif

#if !defined(__SSE2__)
// Position, projection and eye-space normal of one vertex; e and en
// receive the eye-space position and normal for the lighting.
void TransformPos(const GXXfState& s, const GXLightPlan& lp, const GXVertex& v, ClipVtx& o, f32 e[3], f32 en[3]) {
    u32 pn = v.pnMtx < 62 ? v.pnMtx : 0;
    const f32(*pm)[4] = &s.posMtx[pn];
    f32 p4[4] = {v.pos[0], v.pos[1], v.pos[2], 1.0f};
    MulRow3x4(pm, p4, 3, e);
    const f32* P = s.proj;
    if (s.projType == GX_PERSPECTIVE) {
        o.c[0] = P[0] * e[0] + P[1] * e[2];
        o.c[1] = P[2] * e[1] + P[3] * e[2];
        o.c[2] = P[4] * e[2] + P[5];
        o.c[3] = -e[2];
    } else {
        o.c[0] = P[0] * e[0] + P[1];
        o.c[1] = P[2] * e[1] + P[3];
        o.c[2] = P[4] * e[2] + P[5];
        o.c[3] = 1.0f;
    }
    en[0] = en[1] = en[2] = 0.0f;
    if (lp.bLit) {
        const f32(*nm)[3] = &s.nrmMtx[pn];
        for (int r = 0; r < 3; r++) {
            en[r] = nm[r][0] * v.nrm[0] + nm[r][1] * v.nrm[1] + nm[r][2] * v.nrm[2];
        }
    }
}

#endif

// Texture coordinate t of one vertex.
void TexGenOne(const GXXfState& s, int t, const GXVertex& v, ClipVtx& o) {
    const GXTexGenState& g = s.texGen[t];
    f32 src[4] = {0, 0, 1, 1};
    switch (g.src) {
    case GX_TG_POS: memcpy(src, v.pos, 12); break;
    case GX_TG_NRM: memcpy(src, v.nrm, 12); break;
    case GX_TG_COLOR0:
    case GX_TG_COLOR1:
        src[0] = v.clr[g.src - GX_TG_COLOR0][0] / 255.0f;
        src[1] = v.clr[g.src - GX_TG_COLOR0][1] / 255.0f;
        break;
    case GX_TG_BINRM:
    case GX_TG_TANGENT: src[0] = src[1] = 0.0f; break;
    default:
        if (g.src >= GX_TG_TEX0 && g.src <= GX_TG_TEX7) {
            src[0] = v.tex[g.src - GX_TG_TEX0][0];
            src[1] = v.tex[g.src - GX_TG_TEX0][1];
        }
        break;
    }
    f32 stq[3] = {src[0], src[1], 1.0f};
    if (g.func == GX_TG_MTX2x4 || g.func == GX_TG_MTX3x4) {
        u32 mtx = v.texMtx[t] != 0xFF ? v.texMtx[t] : g.mtx;
        int rows = g.func == GX_TG_MTX3x4 ? 3 : 2;
        if (mtx + rows <= 64) {
            MulRow3x4(&s.posMtx[mtx], src, rows, stq);
        }
    } else if (g.func == GX_TG_SRTG) {
        stq[0] = v.clr[0][0] / 255.0f;
        stq[1] = v.clr[0][1] / 255.0f;
    }
    if (g.normalize) {
        f32 len2 = Dot3(stq, stq);
        if (len2 > 0.0f) {
            f32 inv = 1.0f / sqrtf(len2);
            stq[0] *= inv, stq[1] *= inv, stq[2] *= inv;
        }
    }
    if (g.postMtx != GX_PTIDENTITY && g.postMtx >= 64 && g.postMtx - 64 + 3 <= 64) {
        f32 in[4] = {stq[0], stq[1], stq[2], 1.0f};
        MulRow3x4(&s.ptMtx[g.postMtx - 64], in, 3, stq);
    }
    memcpy(&o.attr[kAttrTex + t * 3], stq, 12);
}

int TexGenCount(const GXXfState& s) {
    return s.numTexGens < GX_MAX_TEXCOORD ? (int)s.numTexGens : (int)GX_MAX_TEXCOORD;
}

#if defined(__SSE2__)
// Lighting of four vertices at a time, one lane each: every lane goes
// through the same single-precision operations in the same order as
// Light() and LightGeometry() (packed square roots and divides are exact),
// and each choice of theirs is a mask, so the colours are the same bits.
using F4 = __m128;

inline F4 Splat(f32 v) { return _mm_set1_ps(v); }
inline F4 Select(F4 m, F4 a, F4 b) { return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b)); }
inline F4 Dot3x4(const F4* a, const F4* b) {
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a[0], b[0]), _mm_mul_ps(a[1], b[1])), _mm_mul_ps(a[2], b[2]));
}
inline F4 Dot3x4(const F4* a, const f32* b) {
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a[0], Splat(b[0])), _mm_mul_ps(a[1], Splat(b[1]))),
                      _mm_mul_ps(a[2], Splat(b[2])));
}
// a0 + a1 x + a2 x x, as the scalar code groups it.
inline F4 Poly(const f32 a[3], F4 x, F4 x2Term) {
    return _mm_add_ps(_mm_add_ps(Splat(a[0]), _mm_mul_ps(Splat(a[1]), x)), x2Term);
}
// aa / da where both are positive, else 0.
inline F4 Ratio(F4 aa, F4 da) {
    const F4 zero = _mm_setzero_ps();
    F4 ok = _mm_and_ps(_mm_cmpgt_ps(aa, zero), _mm_cmpgt_ps(da, zero));
    return _mm_and_ps(ok, _mm_div_ps(aa, da));
}

struct LightGeom4 {
    F4 d, d2;
    F4 Ln[3];
};

void LightGeometry4(const GXXfState& s, u32 mask, const F4 e[3], LightGeom4* geom) {
    for (int l = 0; l < 8; l++) {
        if (!(mask & (1u << l))) {
            continue;
        }
        const GXLightObj& lo = s.light[l];
        LightGeom4& g = geom[l];
        F4 L[3] = {_mm_sub_ps(Splat(lo.pos[0]), e[0]), _mm_sub_ps(Splat(lo.pos[1]), e[1]),
                   _mm_sub_ps(Splat(lo.pos[2]), e[2])};
        g.d2 = Dot3x4(L, L);
        g.d = _mm_sqrt_ps(g.d2);
        F4 inv = _mm_and_ps(_mm_cmpgt_ps(g.d, _mm_setzero_ps()), _mm_div_ps(Splat(1.0f), g.d));
        g.Ln[0] = _mm_mul_ps(L[0], inv), g.Ln[1] = _mm_mul_ps(L[1], inv), g.Ln[2] = _mm_mul_ps(L[2], inv);
    }
}

// Light() for four vertices: vtx holds their colours by component.
void Light4(const GXXfState& s, const GXLightPlan& lp, const GXChanState& ch, const LightGeom4* geom, const F4 vtx[4],
            const F4 eyeNrm[3], int first, int count, F4* out) {
    const F4 zero = _mm_setzero_ps();
    const F4 one = Splat(1.0f);
    F4 mat[4], amb[4];
    const u8* matReg = &ch.mat.r;
    const u8* ambReg = &ch.amb.r;
    for (int i = first; i < first + count; i++) {
        mat[i] = ch.matSrc == GX_SRC_VTX ? vtx[i] : Splat((f32)matReg[i]);
        amb[i] = ch.ambSrc == GX_SRC_VTX ? vtx[i] : Splat((f32)ambReg[i]);
    }
    if (!ch.enable) {
        for (int i = first; i < first + count; i++) {
            out[i] = mat[i];
        }
        return;
    }
    F4 lit[4];
    for (int i = first; i < first + count; i++) {
        lit[i] = _mm_mul_ps(amb[i], Splat(1.0f / 255.0f));
    }
    for (int l = 0; l < 8; l++) {
        if (!(ch.lightMask & (1u << l))) {
            continue;
        }
        const GXLightObj& lo = s.light[l];
        const LightGeom4& g = geom[l];
        F4 diff = one;
        if (ch.diffFn != GX_DF_NONE) {
            diff = Dot3x4(eyeNrm, g.Ln);
            if (ch.diffFn == GX_DF_CLAMP) {
                diff = _mm_andnot_ps(_mm_cmplt_ps(diff, zero), diff);
            }
        }
        F4 attn = one;
        if (ch.attnFn == GX_AF_SPOT) {
            F4 constLanes = zero;
            if (lp.constMask & (1u << l)) {
                constLanes = _mm_cmplt_ps(g.d2, Splat(INFINITY));
            }
            if (_mm_movemask_ps(constLanes) == 0xF) {
                attn = Splat(lp.constAttn[l]);
            } else {
                F4 cosA = _mm_xor_ps(Dot3x4(g.Ln, lo.dir), Splat(-0.0f));
                cosA = _mm_andnot_ps(_mm_cmplt_ps(cosA, zero), cosA);
                F4 aa = Poly(lo.a, cosA, _mm_mul_ps(_mm_mul_ps(Splat(lo.a[2]), cosA), cosA));
                F4 da = Poly(lo.k, g.d, _mm_mul_ps(Splat(lo.k[2]), g.d2));
                attn = Select(constLanes, Splat(lp.constAttn[l]), Ratio(aa, da));
            }
        } else if (ch.attnFn == GX_AF_SPEC) {
            F4 cosH = Dot3x4(eyeNrm, lo.dir);
            F4 off = _mm_or_ps(_mm_cmple_ps(Dot3x4(eyeNrm, g.Ln), zero), _mm_cmplt_ps(cosH, zero));
            cosH = _mm_andnot_ps(off, cosH);
            F4 aa = Poly(lo.a, cosH, _mm_mul_ps(_mm_mul_ps(Splat(lo.a[2]), cosH), cosH));
            F4 da = Poly(lo.k, cosH, _mm_mul_ps(_mm_mul_ps(Splat(lo.k[2]), cosH), cosH));
            attn = Ratio(aa, da);
        }
        const f32* lc = lp.colour[l];
        for (int i = first; i < first + count; i++) {
            F4 add = _mm_mul_ps(_mm_mul_ps(Splat(lc[i]), diff), attn);
            lit[i] = _mm_add_ps(lit[i], _mm_and_ps(_mm_cmpeq_ps(add, add), add));
        }
    }
    for (int i = first; i < first + count; i++) {
        F4 v = _mm_and_ps(_mm_cmpgt_ps(lit[i], zero), lit[i]);
        v = Select(_mm_cmplt_ps(v, one), v, one);
        out[i] = _mm_mul_ps(mat[i], v);
    }
}

// Position, projection and eye-space normal of n (1..4) vertices into o;
// E and N receive the eye-space positions and normals by component (lanes
// past n repeat the last vertex).
void TransformPos4(const GXXfState& s, const GXLightPlan& lp, const GXVertex* v, u32 n, ClipVtx* o, F4 E[3],
                   F4 N[3]) {
    const GXVertex* vk[4];
    u32 pn[4];
    for (u32 k = 0; k < 4; k++) {
        vk[k] = &v[k < n ? k : n - 1];
        pn[k] = vk[k]->pnMtx < 62 ? vk[k]->pnMtx : 0;
    }
    // pos is followed by nrm and nrm by the colours: the fourth float read
    // with each is in the vertex and goes unused.
    static_assert(offsetof(GXVertex, nrm) == offsetof(GXVertex, pos) + 12 &&
                      offsetof(GXVertex, clr) == offsetof(GXVertex, nrm) + 12,
                  "a vertex's position and normal are read four floats at a time");
    F4 X = _mm_loadu_ps(vk[0]->pos), Y = _mm_loadu_ps(vk[1]->pos), Z = _mm_loadu_ps(vk[2]->pos),
       W = _mm_loadu_ps(vk[3]->pos);
    _MM_TRANSPOSE4_PS(X, Y, Z, W);
    // Usually one matrix for all four: its elements are splatted rather
    // than gathered (the same values in every lane either way).
    const bool bOneMtx = pn[0] == pn[1] && pn[0] == pn[2] && pn[0] == pn[3];
    for (int r = 0; r < 3; r++) {
        F4 m0, m1, m2, m3;
        if (bOneMtx) {
            const f32* row = s.posMtx[pn[0] + r];
            m0 = Splat(row[0]), m1 = Splat(row[1]), m2 = Splat(row[2]), m3 = Splat(row[3]);
        } else {
            m0 = _mm_loadu_ps(s.posMtx[pn[0] + r]), m1 = _mm_loadu_ps(s.posMtx[pn[1] + r]),
            m2 = _mm_loadu_ps(s.posMtx[pn[2] + r]), m3 = _mm_loadu_ps(s.posMtx[pn[3] + r]);
            _MM_TRANSPOSE4_PS(m0, m1, m2, m3);
        }
        // The row times (x, y, z, 1), the last product being the term itself.
        E[r] = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(m0, X), _mm_mul_ps(m1, Y)), _mm_mul_ps(m2, Z)), m3);
    }
    const f32* P = s.proj;
    F4 C[4];
    if (s.projType == GX_PERSPECTIVE) {
        C[0] = _mm_add_ps(_mm_mul_ps(Splat(P[0]), E[0]), _mm_mul_ps(Splat(P[1]), E[2]));
        C[1] = _mm_add_ps(_mm_mul_ps(Splat(P[2]), E[1]), _mm_mul_ps(Splat(P[3]), E[2]));
        C[2] = _mm_add_ps(_mm_mul_ps(Splat(P[4]), E[2]), Splat(P[5]));
        C[3] = _mm_xor_ps(E[2], Splat(-0.0f));
    } else {
        C[0] = _mm_add_ps(_mm_mul_ps(Splat(P[0]), E[0]), Splat(P[1]));
        C[1] = _mm_add_ps(_mm_mul_ps(Splat(P[2]), E[1]), Splat(P[3]));
        C[2] = _mm_add_ps(_mm_mul_ps(Splat(P[4]), E[2]), Splat(P[5]));
        C[3] = Splat(1.0f);
    }
    _MM_TRANSPOSE4_PS(C[0], C[1], C[2], C[3]);
    for (u32 k = 0; k < n; k++) {
        _mm_storeu_ps(o[k].c, C[k]);
    }
    if (!lp.bLit) {
        N[0] = N[1] = N[2] = _mm_setzero_ps();
        return;
    }
    X = _mm_loadu_ps(vk[0]->nrm), Y = _mm_loadu_ps(vk[1]->nrm), Z = _mm_loadu_ps(vk[2]->nrm),
    W = _mm_loadu_ps(vk[3]->nrm);
    _MM_TRANSPOSE4_PS(X, Y, Z, W);
    for (int r = 0; r < 3; r++) {
        F4 m[4];
        if (bOneMtx) {
            const f32* row = s.nrmMtx[pn[0] + r];
            m[0] = Splat(row[0]), m[1] = Splat(row[1]), m[2] = Splat(row[2]);
        } else {
            for (int k = 0; k < 4; k++) {
                const f32* row = s.nrmMtx[pn[k] + r];
                m[k] = _mm_setr_ps(row[0], row[1], row[2], 0.0f);
            }
            _MM_TRANSPOSE4_PS(m[0], m[1], m[2], m[3]);
        }
        N[r] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(m[0], X), _mm_mul_ps(m[1], Y)), _mm_mul_ps(m[2], Z));
    }
}

// Colour channels of n (1..4) vertices from their eye-space positions and
// normals by component.
void LightVertices(const GXXfState& s, const GXLightPlan& lp, const GXVertex* v, u32 n, const F4 E[3], const F4 N[3],
                   ClipVtx* o) {
    LightGeom4 geom[8];
    if (lp.bLit) {
        LightGeometry4(s, lp.geomMask, E, geom);
    }
    const u32 last = n - 1;
    for (int c = 0; c < 2; c++) {
        if (c >= s.numChans) {
            for (u32 k = 0; k < n; k++) {
                memset(&o[k].attr[c * 4], 0, 16);
            }
            continue;
        }
        F4 clr[4];
        for (u32 k = 0; k < 4; k++) {
            clr[k] = _mm_loadu_ps(v[k < n ? k : last].clr[c]);
        }
        _MM_TRANSPOSE4_PS(clr[0], clr[1], clr[2], clr[3]);
        F4 out[4];
        Light4(s, lp, s.chan[c], geom, clr, N, 0, 3, out);
        Light4(s, lp, s.chan[2 + c], geom, clr, N, 3, 1, out);
        _MM_TRANSPOSE4_PS(out[0], out[1], out[2], out[3]);
        for (u32 k = 0; k < n; k++) {
            _mm_storeu_ps(&o[k].attr[c * 4], out[k]);
        }
    }
}

// m times (x, y, z, w) for rows of a matrix the same in every lane, as
// MulRow3x4 groups it.
inline F4 Row4(const f32* m, const F4 in[4]) {
    return _mm_add_ps(
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(Splat(m[0]), in[0]), _mm_mul_ps(Splat(m[1]), in[1])),
                   _mm_mul_ps(Splat(m[2]), in[2])),
        _mm_mul_ps(Splat(m[3]), in[3]));
}

// Texture coordinate t of n (1..4) vertices, four lanes at a time where
// the coordinate is a matrix times a position, normal or coordinate and
// the four share the matrix (each lane as TexGenOne computes it); false
// where that is not so.
bool TexGen4(const GXXfState& s, int t, const GXVertex* v, u32 n, ClipVtx* o) {
    const GXTexGenState& g = s.texGen[t];
    if (g.func != GX_TG_MTX2x4 && g.func != GX_TG_MTX3x4) {
        return false;
    }
    const bool bTex = g.src >= GX_TG_TEX0 && g.src <= GX_TG_TEX7;
    if (!bTex && g.src != GX_TG_POS && g.src != GX_TG_NRM) {
        return false;
    }
    const GXVertex* vk[4];
    for (u32 k = 0; k < 4; k++) {
        vk[k] = &v[k < n ? k : n - 1];
    }
    u32 mtx = vk[0]->texMtx[t] != 0xFF ? vk[0]->texMtx[t] : g.mtx;
    for (u32 k = 1; k < n; k++) {
        if ((vk[k]->texMtx[t] != 0xFF ? vk[k]->texMtx[t] : g.mtx) != mtx) {
            return false;
        }
    }
    const F4 one = Splat(1.0f);
    F4 src[4];
    if (bTex) {
        const int c = g.src - GX_TG_TEX0;
        src[0] = _mm_setr_ps(vk[0]->tex[c][0], vk[1]->tex[c][0], vk[2]->tex[c][0], vk[3]->tex[c][0]);
        src[1] = _mm_setr_ps(vk[0]->tex[c][1], vk[1]->tex[c][1], vk[2]->tex[c][1], vk[3]->tex[c][1]);
        src[2] = one;
    } else {
        const size_t at = g.src == GX_TG_POS ? offsetof(GXVertex, pos) : offsetof(GXVertex, nrm);
        F4 a[4];
        for (int k = 0; k < 4; k++) {
            a[k] = _mm_loadu_ps((const f32*)((const u8*)vk[k] + at)); // the fourth goes unused
        }
        _MM_TRANSPOSE4_PS(a[0], a[1], a[2], a[3]);
        src[0] = a[0], src[1] = a[1], src[2] = a[2];
    }
    src[3] = one;
    const int rows = g.func == GX_TG_MTX3x4 ? 3 : 2;
    F4 stq[3] = {src[0], src[1], one};
    if (mtx + rows <= 64) {
        for (int r = 0; r < rows; r++) {
            stq[r] = Row4(s.posMtx[mtx + r], src);
        }
    }
    if (g.normalize) {
        F4 len2 = Dot3x4(stq, stq);
        F4 pos = _mm_cmpgt_ps(len2, _mm_setzero_ps());
        F4 inv = _mm_div_ps(one, _mm_sqrt_ps(len2));
        for (int i = 0; i < 3; i++) {
            stq[i] = Select(pos, _mm_mul_ps(stq[i], inv), stq[i]);
        }
    }
    if (g.postMtx != GX_PTIDENTITY && g.postMtx >= 64 && g.postMtx - 64 + 3 <= 64) {
        F4 in[4] = {stq[0], stq[1], stq[2], one};
        for (int r = 0; r < 3; r++) {
            stq[r] = Row4(s.ptMtx[g.postMtx - 64 + r], in);
        }
    }
    alignas(16) f32 out[3][4];
    for (int i = 0; i < 3; i++) {
        _mm_store_ps(out[i], stq[i]);
    }
    for (u32 k = 0; k < n; k++) {
        f32* d = &o[k].attr[kAttrTex + t * 3];
        d[0] = out[0][k], d[1] = out[1][k], d[2] = out[2][k];
    }
    return true;
}

// Transforms, lights and generates texture coordinates for a run of
// vertices, four at a time.
void TransformVertices(const GXXfState& s, const GXLightPlan& lp, const GXVertex* v, u32 count, ClipVtx* o) {
    const int numTexGens = TexGenCount(s);
    for (u32 i = 0; i < count; i += 4) {
        u32 n = count - i < 4 ? count - i : 4;
        F4 E[3], N[3];
        TransformPos4(s, lp, &v[i], n, &o[i], E, N);
        LightVertices(s, lp, &v[i], n, E, N, &o[i]);
        for (int t = 0; t < numTexGens; t++) {
            if (!TexGen4(s, t, &v[i], n, &o[i])) {
                for (u32 k = 0; k < n; k++) {
                    TexGenOne(s, t, v[i + k], o[i + k]);
                }
            }
        }
    }
}
#else
void TransformVertices(const GXXfState& s, const GXLightPlan& lp, const GXVertex* v, u32 count, ClipVtx* o) {
    for (u32 k = 0; k < count; k++) {
        f32 e[3], en[3];
        TransformPos(s, lp, v[k], o[k], e, en);
        LightGeom geom[8];
        if (lp.bLit) {
            LightGeometry(s, lp.geomMask, e, geom);
        }
        for (int c = 0; c < 2; c++) {
            f32* out = &o[k].attr[c * 4];
            if (c >= s.numChans) {
                out[0] = out[1] = out[2] = out[3] = 0.0f;
                continue;
            }
            Light(s, lp, s.chan[c], geom, v[k].clr[c], en, 0, 3, out);
            Light(s, lp, s.chan[2 + c], geom, v[k].clr[c], en, 3, 1, out);
        }
        for (int t = 0; t < TexGenCount(s); t++) {
            TexGenOne(s, t, v[k], o[k]);
        }
    }
}
#endif

// Signed distance to one clip plane (inside >= 0).
inline f32 PlaneDist(const ClipVtx& v, int plane) {
    const f32* c = v.c;
    switch (plane) {
    case 0: return c[2] + c[3];          // near: z >= -w
    case 1: return -c[2];                // far: z <= 0
    case 2: return kGuard * c[3] - c[0]; // guard band
    case 3: return kGuard * c[3] + c[0];
    case 4: return kGuard * c[3] - c[1];
    case 5: return kGuard * c[3] + c[1];
    default: return c[3] - 1e-6f; // w > 0 (clipping off)
    }
}

void Lerp(const ClipVtx& a, const ClipVtx& b, f32 t, int nAttr, ClipVtx& o) {
    for (int i = 0; i < 4; i++) {
        o.c[i] = a.c[i] + (b.c[i] - a.c[i]) * t;
    }
    for (int i = 0; i < nAttr; i++) {
        o.attr[i] = a.attr[i] + (b.attr[i] - a.attr[i]) * t;
    }
}

// Clips a polygon against the planes in use; returns the vertex count.
int ClipPolygon(ClipVtx* poly, ClipVtx* tmp, int n, int nAttr, bool bClip) {
    static const int kPlanesOn[] = {0, 1, 2, 3, 4, 5};
    static const int kPlanesOff[] = {6, 2, 3, 4, 5};
    const int* planes = bClip ? kPlanesOn : kPlanesOff;
    int numPlanes = bClip ? 6 : 5;
    ClipVtx* in = poly;
    ClipVtx* out = tmp;
    for (int pi = 0; pi < numPlanes && n > 0; pi++) {
        int plane = planes[pi];
        bool allIn = true;
        for (int i = 0; i < n; i++) {
            if (PlaneDist(in[i], plane) < 0.0f) {
                allIn = false;
                break;
            }
        }
        if (allIn) {
            continue;
        }
        int m = 0;
        for (int i = 0; i < n; i++) {
            const ClipVtx& a = in[i];
            const ClipVtx& b = in[(i + 1) % n];
            f32 da = PlaneDist(a, plane), db = PlaneDist(b, plane);
            if (da >= 0.0f) {
                out[m++] = a;
            }
            if ((da >= 0.0f) != (db >= 0.0f)) {
                Lerp(a, b, da / (da - db), nAttr, out[m++]);
            }
        }
        n = m;
        ClipVtx* t = in;
        in = out;
        out = t;
    }
    if (in != poly) {
        for (int i = 0; i < n; i++) {
            poly[i] = in[i];
        }
    }
    return n;
}

int AttrCount(const GXXfState& s) { return kAttrTex + 3 * (s.numTexGens < 8 ? s.numTexGens : 8); }

bool Inside(const ClipVtx& v, bool bClip) {
    if (bClip) {
        for (int p = 0; p < 6; p++) {
            if (PlaneDist(v, p) < 0.0f) {
                return false;
            }
        }
        return true;
    }
    return PlaneDist(v, 6) >= 0.0f && PlaneDist(v, 2) >= 0.0f && PlaneDist(v, 3) >= 0.0f && PlaneDist(v, 4) >= 0.0f &&
           PlaneDist(v, 5) >= 0.0f;
}

// Each vertex of a primitive is projected once, its position first: the
// attributes are divided only for vertices of a triangle that is drawn.
// The arrays are each worker's own, grown to the longest block it met.
struct Scratch {
    std::vector<ClipVtx> clip;
    std::vector<GXScreenVtx> screen;
    std::vector<u8> state; // 0 outside, 1 position projected, 2 attributes too
};
thread_local Scratch tScratch;

// One block on its way through the stage.
struct Prim {
    const GXXfState& s;
    GXTriSink& sink;
    const ClipVtx* cv;
    GXScreenVtx* screen;
    u8* state;
    int nAttr;
};

void ToScreenPos(const GXXfState& s, const ClipVtx& c, GXScreenVtx& o) {
    f32 invW = 1.0f / c.c[3];
    const f32* vp = s.viewport;
    o.x = vp[0] + vp[2] * 0.5f * (1.0f + c.c[0] * invW);
    o.y = vp[1] + vp[3] * 0.5f * (1.0f - c.c[1] * invW);
    f32 depth = 1.0f + c.c[2] * invW;
    depth = depth > 0.0f ? depth : 0.0f; // not a number ends at 0 too
    depth = depth < 1.0f ? depth : 1.0f;
    o.z = vp[4] + (vp[5] - vp[4]) * depth;
    o.invW = invW;
}

void ToScreen(const GXXfState& s, const ClipVtx& c, int nAttr, GXScreenVtx& o) {
    ToScreenPos(s, c, o);
    for (int i = 0; i < nAttr; i++) {
        o.attr[i] = c.attr[i] * o.invW;
    }
}

// The state of each vertex (0 outside, 1 inside) and the screen position
// of those inside.
#if defined(__SSE2__)
// Four at a time, each lane through the operations of Inside() and
// ToScreenPos() in their order (every choice a mask).
void ProjectVertices(const GXXfState& s, const ClipVtx* clip, u32 count, GXScreenVtx* screen, u8* state) {
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), guard = _mm_set1_ps(kGuard);
    const f32* vp = s.viewport;
    const __m128 vp0 = _mm_set1_ps(vp[0]), vp1 = _mm_set1_ps(vp[1]), vp4 = _mm_set1_ps(vp[4]);
    const __m128 halfW = _mm_set1_ps(vp[2] * 0.5f), halfH = _mm_set1_ps(vp[3] * 0.5f);
    const __m128 range = _mm_set1_ps(vp[5] - vp[4]);
    for (u32 i = 0; i < count; i += 4) {
        const u32 n = count - i < 4 ? count - i : 4;
        __m128 C[4];
        for (u32 k = 0; k < 4; k++) {
            C[k] = _mm_loadu_ps(clip[i + (k < n ? k : n - 1)].c);
        }
        _MM_TRANSPOSE4_PS(C[0], C[1], C[2], C[3]);
        const __m128 X = C[0], Y = C[1], Z = C[2], W = C[3];
        // Inside where no plane distance is below 0 (not a number is not).
        const __m128 gw = _mm_mul_ps(guard, W);
        const __m128 inX = _mm_and_ps(_mm_cmpnlt_ps(_mm_sub_ps(gw, X), zero), _mm_cmpnlt_ps(_mm_add_ps(gw, X), zero));
        const __m128 inY = _mm_and_ps(_mm_cmpnlt_ps(_mm_sub_ps(gw, Y), zero), _mm_cmpnlt_ps(_mm_add_ps(gw, Y), zero));
        __m128 in = _mm_and_ps(inX, inY);
        if (s.bClip) {
            in = _mm_and_ps(in, _mm_and_ps(_mm_cmpnlt_ps(_mm_add_ps(Z, W), zero),
                                           _mm_cmpnlt_ps(_mm_xor_ps(Z, _mm_set1_ps(-0.0f)), zero)));
        } else {
            in = _mm_and_ps(in, _mm_cmpnlt_ps(_mm_sub_ps(W, _mm_set1_ps(1e-6f)), zero));
        }
        const int mask = _mm_movemask_ps(in);
        if (mask == 0) {
            memset(state + i, 0, n);
            continue;
        }
        const __m128 invW = _mm_div_ps(one, W);
        __m128 sx = _mm_add_ps(vp0, _mm_mul_ps(halfW, _mm_add_ps(one, _mm_mul_ps(X, invW))));
        __m128 sy = _mm_add_ps(vp1, _mm_mul_ps(halfH, _mm_sub_ps(one, _mm_mul_ps(Y, invW))));
        __m128 depth = _mm_add_ps(one, _mm_mul_ps(Z, invW));
        depth = _mm_and_ps(_mm_cmpgt_ps(depth, zero), depth); // not a number ends at 0 too
        const __m128 below = _mm_cmplt_ps(depth, one);
        depth = _mm_or_ps(_mm_and_ps(below, depth), _mm_andnot_ps(below, one));
        __m128 sz = _mm_add_ps(vp4, _mm_mul_ps(range, depth));
        __m128 w = invW;
        _MM_TRANSPOSE4_PS(sx, sy, sz, w);
        const __m128 out[4] = {sx, sy, sz, w};
        for (u32 k = 0; k < n; k++) {
            const bool bIn = (mask >> k) & 1;
            state[i + k] = bIn ? 1 : 0;
            if (bIn) {
                _mm_storeu_ps(&screen[i + k].x, out[k]);
            }
        }
    }
}
#else
void ProjectVertices(const GXXfState& s, const ClipVtx* clip, u32 count, GXScreenVtx* screen, u8* state) {
    for (u32 i = 0; i < count; i++) {
        bool bIn = Inside(clip[i], s.bClip);
        state[i] = bIn ? 1 : 0;
        if (bIn) {
            ToScreenPos(s, clip[i], screen[i]);
        }
    }
}
#endif

// False when the polygon is culled or has no area.
bool Facing(const GXXfState& s, const GXScreenVtx* const* sv, int n) {
    // Facing, with y up on the screen: counter-clockwise is positive.
    // Mode 1 (front) removes the counter-clockwise ones, which is what the
    // engine's winding makes of back faces; mode 2 the clockwise ones.
    f32 area = 0.0f;
    for (int i = 0; i < n; i++) {
        const GXScreenVtx& p = *sv[i];
        const GXScreenVtx& q = *sv[(i + 1) % n];
        area += p.x * (-q.y) - q.x * (-p.y);
    }
    if (area == 0.0f) {
        return false;
    }
    switch (s.cullMode) {
    case GX_CULL_ALL: return false;
    case GX_CULL_FRONT: return !(area > 0.0f);
    case GX_CULL_BACK: return !(area < 0.0f);
    case GX_CULL_NONE: break;
    }
    return true;
}

void DrawTriangle(Prim& P, u32 ia, u32 ib, u32 ic) {
    const GXXfState& s = P.s;
    const int nAttr = P.nAttr;
    u8* st = P.state;
    GXScreenVtx* scr = P.screen;
    if (st[ia] && st[ib] && st[ic]) {
        // Nothing to clip (the usual case): no copies into the clipper.
        const GXScreenVtx* sv[3] = {&scr[ia], &scr[ib], &scr[ic]};
        if (!Facing(s, sv, 3)) {
            return;
        }
        const u32 idx[3] = {ia, ib, ic};
        for (u32 i : idx) {
            if (st[i] == 1) {
                int k = 0;
#if defined(__SSE2__)
                const __m128 invW = _mm_set1_ps(scr[i].invW);
                for (; k + 4 <= nAttr; k += 4) {
                    _mm_storeu_ps(&scr[i].attr[k], _mm_mul_ps(_mm_loadu_ps(&P.cv[i].attr[k]), invW));
                }
#endif
                for (; k < nAttr; k++) {
                    scr[i].attr[k] = P.cv[i].attr[k] * scr[i].invW;
                }
                st[i] = 2;
            }
        }
        GX_SetupTriangle(P.sink, *sv[0], *sv[1], *sv[2]);
        return;
    }
    GXScreenVtx sv[16];
    ClipVtx poly[16], tmp[16];
    poly[0] = P.cv[ia], poly[1] = P.cv[ib], poly[2] = P.cv[ic];
    int n = ClipPolygon(poly, tmp, 3, nAttr, s.bClip);
    if (n < 3) {
        return;
    }
    const GXScreenVtx* pv[16];
    for (int i = 0; i < n; i++) {
        ToScreen(s, poly[i], nAttr, sv[i]);
        pv[i] = &sv[i];
    }
    if (!Facing(s, pv, n)) {
        return;
    }
    for (int i = 1; i + 1 < n; i++) {
        GX_SetupTriangle(P.sink, sv[0], sv[i], sv[i + 1]);
    }
}

// Lines and points become screen-aligned quads; they are never culled.
void DrawQuad(GXTriSink& sink, const GXScreenVtx& a, const GXScreenVtx& b, f32 dxA, f32 dyA, f32 dxB, f32 dyB) {
    GXScreenVtx q[4] = {a, a, b, b};
    q[0].x -= dxA, q[0].y -= dyA;
    q[1].x += dxA, q[1].y += dyA;
    q[2].x += dxB, q[2].y += dyB;
    q[3].x -= dxB, q[3].y -= dyB;
    GX_SetupTriangle(sink, q[0], q[1], q[2]);
    GX_SetupTriangle(sink, q[0], q[2], q[3]);
}

void DrawLine(const GXXfState& s, GXTriSink& sink, const ClipVtx& a, const ClipVtx& b, int nAttr) {
    ClipVtx poly[16], tmp[16];
    poly[0] = a, poly[1] = b;
    // A two-vertex polygon clips as a segment.
    int n = ClipPolygon(poly, tmp, 2, nAttr, s.bClip);
    if (n < 2) {
        return;
    }
    GXScreenVtx sa, sb;
    ToScreen(s, poly[0], nAttr, sa);
    ToScreen(s, poly[n - 1], nAttr, sb);
    f32 half = s.lineWidth / 12.0f;
    // The width is measured across the minor axis.
    if (fabsf(sb.x - sa.x) >= fabsf(sb.y - sa.y)) {
        DrawQuad(sink, sa, sb, 0, half, 0, half);
    } else {
        DrawQuad(sink, sa, sb, half, 0, half, 0);
    }
}

void DrawPoint(const GXXfState& s, GXTriSink& sink, const ClipVtx& a, int nAttr) {
    if (!Inside(a, s.bClip)) {
        return;
    }
    GXScreenVtx sa;
    ToScreen(s, a, nAttr, sa);
    f32 half = s.pointSize / 12.0f;
    GXScreenVtx l = sa, r = sa;
    l.x -= half;
    r.x += half;
    DrawQuad(sink, l, r, 0, half, 0, half);
}

} // namespace

namespace {

// Copies the rows of mask, a run of neighbouring rows at a time.
template <int N> void CopyRows(f32 (*to)[N], const f32 (*from)[N], u64 mask) {
    while (mask) {
        const int r = __builtin_ctzll(mask);
        const u64 rest = ~(mask >> r);
        const int n = rest == 0 ? 64 - r : __builtin_ctzll(rest);
        memcpy(to[r], from[r], (size_t)n * sizeof(*to));
        mask &= n == 64 ? 0 : ~(((1ull << n) - 1) << r);
    }
}

} // namespace

GXXfRows GX_XfRowsOf(const GXState& s, const GXVtxInput& in) {
    for (int k = 0; k < in.count; k++) {
        if (in.load[k].attr <= GX_VA_TEX7MTXIDX) {
            return {~0ull, ~0ull, ~0ull};
        }
    }
    // As the transform reads them: a matrix past 61 is matrix 0.
    const u32 pn = in.currentMtx < 62 ? in.currentMtx : 0;
    GXXfRows rows = {7ull << pn, 7ull << pn, 0};
    const int numTexGens = s.numTexGens < GX_MAX_TEXCOORD ? (int)s.numTexGens : (int)GX_MAX_TEXCOORD;
    for (int t = 0; t < numTexGens; t++) {
        const GXTexGenState& g = s.texGen[t];
        if (g.func == GX_TG_MTX2x4 || g.func == GX_TG_MTX3x4) {
            const u32 n = g.func == GX_TG_MTX3x4 ? 3 : 2;
            if (g.mtx + n <= 64) {
                rows.pos |= ((1ull << n) - 1) << g.mtx;
            }
        }
        if (g.postMtx != GX_PTIDENTITY && g.postMtx >= 64 && g.postMtx - 64 + 3 <= 64) {
            rows.pt |= 7ull << (g.postMtx - 64);
        }
    }
    return rows;
}

void GX_AddXfRows(const GXState& s, GXXfState& o, const GXXfRows& rows) {
    const u64 pos = rows.pos & ~o.posRows, nrm = rows.nrm & ~o.nrmRows, pt = rows.pt & ~o.ptRows;
    if ((pos | nrm | pt) == 0) {
        return;
    }
    CopyRows(o.posMtx, s.posMtx, pos);
    CopyRows(o.nrmMtx, s.nrmMtx, nrm);
    CopyRows(o.ptMtx, s.ptMtx, pt);
    o.posRows |= pos, o.nrmRows |= nrm, o.ptRows |= pt;
}

void GX_SnapshotXf(const GXState& s, GXXfState& o, const GXXfRows& rows) {
    // Most draws read one matrix of the hundred and ninety-two rows.
    o.posRows = o.nrmRows = o.ptRows = 0;
    GX_AddXfRows(s, o, rows);
    memcpy(o.proj, s.proj, sizeof(o.proj));
    o.projType = s.projType;
    memcpy(o.viewport, s.viewport, sizeof(o.viewport));
    for (int c = 0; c < 4; c++) {
        o.chan[c] = s.chan[c];
    }
    o.numChans = s.numChans;
    o.numTexGens = s.numTexGens;
    o.lineWidth = s.lineWidth;
    o.pointSize = s.pointSize;
    o.cullMode = s.cullMode;
    o.bClip = s.bClip;
    // Of the coordinates and lights, only those the transform reads: the
    // coordinates generated, the lights of the channels that are lit (a
    // snapshot is written to memory the caches no longer hold, a few
    // thousand a frame).
    const int numTexGens = s.numTexGens < GX_MAX_TEXCOORD ? (int)s.numTexGens : (int)GX_MAX_TEXCOORD;
    for (int t = 0; t < numTexGens; t++) {
        o.texGen[t] = s.texGen[t];
    }
    u32 lights = 0;
    for (int c = 0; c < 4; c++) {
        lights |= s.chan[c].enable ? s.chan[c].lightMask & 0xFF : 0;
    }
    for (; lights; lights &= lights - 1) {
        const int l = __builtin_ctz(lights);
        o.light[l] = s.light[l];
    }
    PlanLighting(o, o.plan);
    o.nAttr = AttrCount(o);
}

namespace {

// The triangles, lines or points of one primitive whose vertices are
// first to first + count - 1 of the block.
void Assemble(Prim& P, GXPrimitive prim, u32 first, u32 count) {
    const GXXfState& s = P.s;
    GXTriSink& sink = P.sink;
    const int nAttr = P.nAttr;
    const ClipVtx* c = P.cv + first;
    const u32 f = first;
    switch (prim) {
    case GX_TRIANGLES:
        for (u32 i = 0; i + 2 < count; i += 3) {
            DrawTriangle(P, f + i, f + i + 1, f + i + 2);
        }
        break;
    case GX_TRIANGLESTRIP:
        // Every second triangle is flipped so that the strip faces one way.
        for (u32 i = 2; i < count; i++) {
            if (i & 1) {
                DrawTriangle(P, f + i - 1, f + i - 2, f + i);
            } else {
                DrawTriangle(P, f + i - 2, f + i - 1, f + i);
            }
        }
        break;
    case GX_TRIANGLEFAN:
        for (u32 i = 2; i < count; i++) {
            DrawTriangle(P, f, f + i - 1, f + i);
        }
        break;
    case GX_QUADS:
        for (u32 i = 0; i + 3 < count; i += 4) {
            DrawTriangle(P, f + i, f + i + 1, f + i + 2);
            DrawTriangle(P, f + i, f + i + 2, f + i + 3);
        }
        break;
    case GX_LINES:
        for (u32 i = 0; i + 1 < count; i += 2) {
            DrawLine(s, sink, c[i], c[i + 1], nAttr);
        }
        break;
    case GX_LINESTRIP:
        for (u32 i = 1; i < count; i++) {
            DrawLine(s, sink, c[i - 1], c[i], nAttr);
        }
        break;
    case GX_POINTS:
        for (u32 i = 0; i < count; i++) {
            DrawPoint(s, sink, c[i], nAttr);
        }
        break;
    }
}

} // namespace

void GX_TransformBlock(const GXXfState& s, GXPrimitive prim, const GXVertex* v, u32 count, const u16* counts,
                       u32 numPrims, GXTriSink& sink) {
    Scratch& sc = tScratch;
    if (sc.clip.size() < count) {
        sc.clip.resize(count);
        sc.screen.resize(count);
        sc.state.resize(count);
    }
    ClipVtx* clip = sc.clip.data();
    const int nAttr = s.nAttr;
    const GXLightPlan& lp = s.plan;
    TransformVertices(s, lp, v, count, clip);
    bool bTris = prim == GX_TRIANGLES || prim == GX_TRIANGLESTRIP || prim == GX_TRIANGLEFAN || prim == GX_QUADS;
    if (bTris) {
        ProjectVertices(s, clip, count, sc.screen.data(), sc.state.data());
    }
    Prim P{s, sink, clip, sc.screen.data(), sc.state.data(), nAttr};
    if (!counts) {
        Assemble(P, prim, 0, count);
        return;
    }
    for (u32 k = 0, first = 0; k < numPrims; first += counts[k], k++) {
        Assemble(P, prim, first, counts[k]);
    }
}

} // namespace plat
