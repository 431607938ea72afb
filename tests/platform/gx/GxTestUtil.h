// Helpers for the GX pipeline tests: a known state, pixel-space drawing
// and big-endian byte building.
#pragma once

#include <cstring>
#include <vector>

#include "platform/gx.h"
#include "platform/gxinspect.h"
#include "support/TestPlatform.h"

namespace gxtest {

// Big-endian bytes as the console's memory formats hold them.
struct Bytes {
    std::vector<u8> b;
    Bytes& U8(u8 v) {
        b.push_back(v);
        return *this;
    }
    Bytes& U16(u16 v) { return U8((u8)(v >> 8)).U8((u8)v); }
    Bytes& U32(u32 v) { return U16((u16)(v >> 16)).U16((u16)v); }
    Bytes& F32(f32 f) {
        u32 u;
        memcpy(&u, &f, 4);
        return U32(u);
    }
};

// The two vertex formats start-up sets.
inline void SetEngineVertexFormats() {
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 6);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_S16, 12);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    for (int t = 0; t < 3; t++) {
        GXSetVtxAttrFmt(GX_VTXFMT1, (GXAttr)(GX_VA_TEX0 + t), GX_TEX_ST, GX_F32, 0);
    }
}

// Orthographic pixel space: x, y in EFB pixels, z is the depth (0..1).
inline void SetPixelSpace(f32 w = 640, f32 h = 528) {
    f32 p[7] = {(f32)GX_ORTHOGRAPHIC, 2.0f / w, -1.0f, -2.0f / h, 1.0f, 1.0f, -1.0f};
    GXSetProjectionv(p);
    GXSetViewport(0, 0, w, h, 0, 1);
    GXSetScissor(0, 0, (u32)w, (u32)h);
    Mtx id = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(id, GX_PNMTX0);
    GXLoadNrmMtxImm(id, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
}

// A fresh library: RGBA6 frame buffer, vertex colour passed through one
// stage, no culling, depth test off, no blending.
inline void Reset(GXPixelFmt fmt = GX_PF_RGBA6_Z24) {
    TestPlatform_Start();
    GXInit(nullptr, 0);
    GXSetPixelFmt(fmt, GX_ZC_LINEAR);
    SetEngineVertexFormats();
    SetPixelSpace();
    GXSetCullMode(GX_CULL_NONE);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
}

struct V {
    f32 x, y, z;
    u8 r, g, b, a;
    f32 s, t;
};

// Draws vertices with position, colour and (with bTex) texture
// coordinates, all direct, in format 1.
inline void Draw(GXPrimitive prim, const std::vector<V>& v, bool bTex = false) {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    if (bTex) {
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    }
    GXBegin(prim, GX_VTXFMT1, (u16)v.size());
    for (const V& p : v) {
        GXPosition3f32(p.x, p.y, p.z);
        GXColor4u8(p.r, p.g, p.b, p.a);
        if (bTex) {
            GXTexCoord2f32(p.s, p.t);
        }
    }
    GXEnd();
}

// A white quad over 0..8, lit through channel 0, with one normal for all
// four corners (position, normal and colour direct, in format 1).
inline void DrawLitQuad(f32 nx, f32 ny, f32 nz) {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXBegin(GX_QUADS, GX_VTXFMT1, 4);
    const f32 p[4][2] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
    for (auto& q : p) {
        GXPosition3f32(q[0], q[1], 0.5f);
        GXNormal3f32(nx, ny, nz);
        GXColor4u8(255, 255, 255, 255);
    }
    GXEnd();
}

// An axis-aligned rectangle in pixel space, texture 0..1 across it.
inline void Rect(f32 x0, f32 y0, f32 x1, f32 y1, f32 z, GXColor c, bool bTex = false, f32 s1 = 1, f32 t1 = 1) {
    Draw(GX_QUADS,
         {{x0, y0, z, c.r, c.g, c.b, c.a, 0, 0},
          {x1, y0, z, c.r, c.g, c.b, c.a, s1, 0},
          {x1, y1, z, c.r, c.g, c.b, c.a, s1, t1},
          {x0, y1, z, c.r, c.g, c.b, c.a, 0, t1}},
         bTex);
}

inline u32 Peek(u16 x, u16 y) {
    u32 c;
    GXPeekARGB(x, y, &c);
    return c;
}

inline u32 PeekZ(u16 x, u16 y) {
    u32 z;
    GXPeekZ(x, y, &z);
    return z;
}

// What RGBA6 stores for an 8-bit value.
inline u32 Six(u32 v) { return ((v >> 2) << 2) | (v >> 6); }
inline u32 SixARGB(u32 a, u32 r, u32 g, u32 b) { return (Six(a) << 24) | (Six(r) << 16) | (Six(g) << 8) | Six(b); }

// Every decoded vertex with its primitive, gathered by RecordVertices as
// the vertex tap (GX_SetVertexTap).
struct SeenVertex {
    GXPrimitive prim;
    plat::GXVertex v;
};
inline std::vector<SeenVertex>& SeenVertices() {
    static std::vector<SeenVertex> seen;
    return seen;
}
inline void RecordVertices(GXPrimitive prim, const plat::GXVertex* v, u32 count) {
    for (u32 i = 0; i < count; i++) {
        SeenVertices().push_back({prim, v[i]});
    }
}

// Writes RGBA texels (r, g, b, a per texel) in the RGBA8 tiled layout.
inline std::vector<u8> TileRGBA8(const std::vector<u8>& rgba, int w, int h) {
    int tilesX = (w + 3) / 4, tilesY = (h + 3) / 4;
    std::vector<u8> out((size_t)tilesX * tilesY * 64);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            u8* tile = &out[(size_t)((y / 4) * tilesX + x / 4) * 64];
            int i = (y % 4) * 4 + x % 4;
            const u8* c = &rgba[((size_t)y * w + x) * 4];
            tile[2 * i] = c[3];
            tile[2 * i + 1] = c[0];
            tile[32 + 2 * i] = c[1];
            tile[32 + 2 * i + 1] = c[2];
        }
    }
    return out;
}

} // namespace gxtest
