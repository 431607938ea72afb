// Transform stage: matrix memory, lighting, texture-coordinate generation,
// primitive assembly, culling, clipping and the viewport.
#include <cmath>
#include <cstring>
#include <vector>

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

// A light's direction and distance from one vertex, shared by the colour
// and alpha channels (the same operations give the same values).
struct LightGeom {
    f32 d, d2;
    f32 Ln[3];
};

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

void TransformVertex(const GXXfState& s, const GXLightPlan& lp, const GXVertex& v, ClipVtx& o) {
    u32 pn = v.pnMtx < 62 ? v.pnMtx : 0;
    const f32(*pm)[4] = &s.posMtx[pn];
    f32 p4[4] = {v.pos[0], v.pos[1], v.pos[2], 1.0f};
    f32 e[3];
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
    f32 en[3] = {0, 0, 0};
    LightGeom geom[8];
    if (lp.bLit) {
        const f32(*nm)[3] = &s.nrmMtx[pn];
        for (int r = 0; r < 3; r++) {
            en[r] = nm[r][0] * v.nrm[0] + nm[r][1] * v.nrm[1] + nm[r][2] * v.nrm[2];
        }
        LightGeometry(s, lp.geomMask, e, geom);
    }
    for (int c = 0; c < 2; c++) {
        f32* out = &o.attr[c * 4];
        if (c >= s.numChans) {
            out[0] = out[1] = out[2] = out[3] = 0.0f;
            continue;
        }
        Light(s, lp, s.chan[c], geom, v.clr[c], en, 0, 3, out);
        Light(s, lp, s.chan[2 + c], geom, v.clr[c], en, 3, 1, out);
    }
    for (int t = 0; t < s.numTexGens && t < GX_MAX_TEXCOORD; t++) {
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
}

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
                for (int k = 0; k < nAttr; k++) {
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

void GX_SnapshotXf(const GXState& s, GXXfState& o) {
    memcpy(o.posMtx, s.posMtx, sizeof(o.posMtx));
    memcpy(o.nrmMtx, s.nrmMtx, sizeof(o.nrmMtx));
    memcpy(o.ptMtx, s.ptMtx, sizeof(o.ptMtx));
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
    for (int t = 0; t < GX_MAX_TEXCOORD; t++) {
        o.texGen[t] = s.texGen[t];
    }
    for (int l = 0; l < 8; l++) {
        o.light[l] = s.light[l];
    }
    PlanLighting(o, o.plan);
    o.nAttr = AttrCount(o);
}

void GX_TransformBlock(const GXXfState& s, GXPrimitive prim, const GXVertex* v, u32 count, GXTriSink& sink) {
    Scratch& sc = tScratch;
    if (sc.clip.size() < count) {
        sc.clip.resize(count);
        sc.screen.resize(count);
        sc.state.resize(count);
    }
    ClipVtx* clip = sc.clip.data();
    const int nAttr = s.nAttr;
    const GXLightPlan& lp = s.plan;
    for (u32 i = 0; i < count; i++) {
        TransformVertex(s, lp, v[i], clip[i]);
    }
    bool bTris = prim == GX_TRIANGLES || prim == GX_TRIANGLESTRIP || prim == GX_TRIANGLEFAN || prim == GX_QUADS;
    if (bTris) {
        for (u32 i = 0; i < count; i++) {
            bool bIn = Inside(clip[i], s.bClip);
            sc.state[i] = bIn ? 1 : 0;
            if (bIn) {
                ToScreenPos(s, clip[i], sc.screen[i]);
            }
        }
    }
    Prim P{s, sink, clip, sc.screen.data(), sc.state.data(), nAttr};
    const ClipVtx* c = clip;
    switch (prim) {
    case GX_TRIANGLES:
        for (u32 i = 0; i + 2 < count; i += 3) {
            DrawTriangle(P, i, i + 1, i + 2);
        }
        break;
    case GX_TRIANGLESTRIP:
        // Every second triangle is flipped so that the strip faces one way.
        for (u32 i = 2; i < count; i++) {
            if (i & 1) {
                DrawTriangle(P, i - 1, i - 2, i);
            } else {
                DrawTriangle(P, i - 2, i - 1, i);
            }
        }
        break;
    case GX_TRIANGLEFAN:
        for (u32 i = 2; i < count; i++) {
            DrawTriangle(P, 0, i - 1, i);
        }
        break;
    case GX_QUADS:
        for (u32 i = 0; i + 3 < count; i += 4) {
            DrawTriangle(P, i, i + 1, i + 2);
            DrawTriangle(P, i, i + 2, i + 3);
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

} // namespace plat
