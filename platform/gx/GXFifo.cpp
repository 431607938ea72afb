// The command stream: one big-endian decoder for the FIFO (immediate
// writes and raw writes) and for display lists.
#include <cstdio>
#include <cstring>

#include "platform/gx/GXInternal.h"

namespace plat {

namespace {

// Pending FIFO bytes; decoded at GXEnd, before state changes and syncs,
// and whenever the buffer fills up.
constexpr u32 kFifoSize = 256 * 1024;
u8 gFifo[kFifoSize];
u32 gFifoLen = 0;
bool gDraining = false;

// One primitive's vertices: the count is 16 bits.
GXVertex gVerts[65536];
GXVertexTap gTap = nullptr;
bool gDiscard = false;

inline u16 BE16(const u8* p) { return (u16)((p[0] << 8) | p[1]); }
inline u32 BE32(const u8* p) { return ((u32)p[0] << 24) | ((u32)p[1] << 16) | ((u32)p[2] << 8) | p[3]; }
inline f32 BEF32(const u8* p) {
    u32 u = BE32(p);
    f32 f;
    memcpy(&f, &u, 4);
    return f;
}

int CompSize(GXCompType t) {
    switch (t) {
    case GX_U8:
    case GX_S8: return 1;
    case GX_U16:
    case GX_S16: return 2;
    default: return 4;
    }
}

int ColourSize(GXCompType t) {
    switch (t) {
    case GX_RGB565:
    case GX_RGBA4: return 2;
    case GX_RGB8:
    case GX_RGBA6: return 3;
    default: return 4;
    }
}

// Components an attribute carries in a vertex format.
int Components(GXAttr attr, const GXVtxAttrFmtState& f) {
    if (attr == GX_VA_POS) {
        return f.cnt == GX_POS_XY ? 2 : 3;
    }
    if (attr == GX_VA_NRM) {
        return f.cnt == GX_NRM_NBT ? 9 : 3;
    }
    return f.cnt == GX_TEX_S ? 1 : 2;
}

// Size of an attribute's data where it is stored (stream or array).
int DataSize(GXAttr attr, const GXVtxAttrFmtState& f) {
    if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) {
        return ColourSize(f.type);
    }
    return Components(attr, f) * CompSize(f.type);
}

f32 ReadComp(const u8* p, GXCompType t, int frac) {
    f32 scale = 1.0f / (f32)(1 << frac);
    switch (t) {
    case GX_U8: return p[0] * scale;
    case GX_S8: return (s8)p[0] * scale;
    case GX_U16: return BE16(p) * scale;
    case GX_S16: return (s16)BE16(p) * scale;
    default: return BEF32(p);
    }
}

void ReadColour(const u8* p, GXCompType t, f32 out[4]) {
    u32 r = 255, g = 255, b = 255, a = 255;
    switch (t) {
    case GX_RGB565: {
        u16 v = BE16(p);
        r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
        r = (r << 3) | (r >> 2), g = (g << 2) | (g >> 4), b = (b << 3) | (b >> 2);
        break;
    }
    case GX_RGB8:
    case GX_RGBX8: r = p[0], g = p[1], b = p[2]; break;
    case GX_RGBA4: {
        u16 v = BE16(p);
        r = ((v >> 12) & 15) * 17, g = ((v >> 8) & 15) * 17, b = ((v >> 4) & 15) * 17, a = (v & 15) * 17;
        break;
    }
    case GX_RGBA6: {
        u32 v = ((u32)p[0] << 16) | ((u32)p[1] << 8) | p[2];
        u32 c[4] = {(v >> 18) & 63, (v >> 12) & 63, (v >> 6) & 63, v & 63};
        r = (c[0] << 2) | (c[0] >> 4), g = (c[1] << 2) | (c[1] >> 4), b = (c[2] << 2) | (c[2] >> 4),
        a = (c[3] << 2) | (c[3] >> 4);
        break;
    }
    default: r = p[0], g = p[1], b = p[2], a = p[3]; break;
    }
    out[0] = (f32)r, out[1] = (f32)g, out[2] = (f32)b, out[3] = (f32)a;
}

// Bytes per vertex in the stream for the current descriptor and a format.
int VertexSize(const GXState& s, int fmt) {
    int size = 0;
    for (int a = 0; a < GX_VA_MAX_ATTR; a++) {
        switch (s.vtxDesc[a]) {
        case GX_NONE: break;
        case GX_INDEX8: size += 1; break;
        case GX_INDEX16: size += 2; break;
        case GX_DIRECT: size += a <= GX_VA_TEX7MTXIDX ? 1 : DataSize((GXAttr)a, s.vtxFmt[fmt][a]); break;
        }
    }
    return size;
}

// Decodes one vertex; returns false when an index points outside memory
// the caller gave (no array set).
// The attributes a vertex carries, found once per primitive.
struct ActiveAttrs {
    u8 attr[GX_VA_MAX_ATTR];
    int count;
};

void FindActive(const GXState& s, ActiveAttrs& out) {
    out.count = 0;
    for (int a = 0; a < GX_VA_MAX_ATTR; a++) {
        if (s.vtxDesc[a] != GX_NONE) {
            out.attr[out.count++] = (u8)a;
        }
    }
}

bool DecodeVertex(const GXState& s, const ActiveAttrs& active, int fmt, const u8*& p, GXVertex& v) {
    v.pnMtx = (u8)s.currentMtx;
    for (int i = 0; i < 8; i++) {
        v.texMtx[i] = 0xFF;
    }
    bool ok = true;
    for (int k = 0; k < active.count; k++) {
        int a = active.attr[k];
        GXAttrType type = s.vtxDesc[a];
        if (a <= GX_VA_TEX7MTXIDX) {
            u8 idx = *p++;
            if (a == GX_VA_PNMTXIDX) {
                v.pnMtx = idx;
            } else {
                v.texMtx[a - GX_VA_TEX0MTXIDX] = idx;
            }
            continue;
        }
        const GXVtxAttrFmtState& f = s.vtxFmt[fmt][a];
        const u8* d = p;
        if (type == GX_DIRECT) {
            p += DataSize((GXAttr)a, f);
        } else {
            u32 idx = type == GX_INDEX8 ? *p : BE16(p);
            p += type == GX_INDEX8 ? 1 : 2;
            const GXArrayState& arr = s.array[a];
            if (!arr.base) {
                ok = false;
                continue;
            }
            d = arr.base + (size_t)idx * arr.stride;
        }
        if (a == GX_VA_POS) {
            int n = Components(GX_VA_POS, f), cs = CompSize(f.type);
            for (int i = 0; i < 3; i++) {
                v.pos[i] = i < n ? ReadComp(d + i * cs, f.type, f.frac) : 0.0f;
            }
        } else if (a == GX_VA_NRM) {
            // Normal fractions are fixed: 6 bits for bytes, 14 for shorts.
            int frac = CompSize(f.type) == 1 ? 6 : 14, cs = CompSize(f.type);
            for (int i = 0; i < 3; i++) {
                v.nrm[i] = ReadComp(d + i * cs, f.type, frac);
            }
        } else if (a == GX_VA_CLR0 || a == GX_VA_CLR1) {
            ReadColour(d, f.type, v.clr[a - GX_VA_CLR0]);
        } else {
            int t = a - GX_VA_TEX0, n = Components((GXAttr)a, f), cs = CompSize(f.type);
            v.tex[t][0] = ReadComp(d, f.type, f.frac);
            v.tex[t][1] = n > 1 ? ReadComp(d + cs, f.type, f.frac) : 0.0f;
        }
    }
    return ok;
}

void ResetVertex(GXVertex& v) {
    memset(&v, 0, sizeof(v));
    for (int c = 0; c < 2; c++) {
        for (int i = 0; i < 4; i++) {
            v.clr[c][i] = 255.0f;
        }
    }
}

// Decodes complete commands from data; returns the bytes consumed. With
// bFinal, a truncated primitive or an unknown command is reported and the
// rest dropped.
u32 Decode(const u8* data, u32 size, bool bFinal) {
    GXState& s = GX_State();
    u32 pos = 0;
    while (pos < size) {
        u8 cmd = data[pos];
        if (cmd == GX_NOP) {
            pos++;
            continue;
        }
        if ((cmd & 0xC0) != 0x80 || (cmd & 0xF8) == 0x88) {
            fprintf(stderr, "GX: unknown command 0x%02X in the command stream; rest dropped\n", cmd);
            s.streamErrors++;
            return size;
        }
        if (pos + 3 > size) {
            break;
        }
        int fmt = cmd & 7;
        u32 count = BE16(data + pos + 1);
        u32 vsize = (u32)VertexSize(s, fmt);
        u32 need = 3 + count * vsize;
        if (pos + need > size) {
            break;
        }
        const u8* p = data + pos + 3;
        pos += need;
        if (gDiscard) {
            continue;
        }
        ActiveAttrs active;
        FindActive(s, active);
        bool ok = true;
        for (int k = 0; k < active.count; k++) {
            int a = active.attr[k];
            ok &= a <= GX_VA_TEX7MTXIDX || s.vtxDesc[a] == GX_DIRECT || s.array[a].base != nullptr;
        }
        if (!ok) {
            fprintf(stderr, "GX: indexed attribute without an array; primitive dropped\n");
            s.streamErrors++;
            continue;
        }
        GXPrimitive prim = (GXPrimitive)(cmd & 0xF8);
        // Long primitives go down the pipeline in blocks that stay in the
        // cache; strips repeat the last two vertices (an even count apart,
        // so the facing alternates as in the whole strip), line strips one.
        constexpr u32 kBlock = 384; // a multiple of 2, 3 and 4
        u32 overlap = prim == GX_TRIANGLESTRIP ? 2 : (prim == GX_LINESTRIP ? 1 : 0);
        u32 block = (prim == GX_TRIANGLEFAN || count <= kBlock + overlap) ? count : kBlock;
        u32 have = 0;
        for (u32 done = 0; done < count;) {
            u32 take = count - done < block ? count - done : block;
            for (u32 i = 0; i < take; i++) {
                ResetVertex(gVerts[have + i]);
                DecodeVertex(s, active, fmt, p, gVerts[have + i]);
            }
            if (gTap) {
                gTap(prim, gVerts + have, take);
            }
            GX_DrawPrimitive(prim, gVerts, have + take);
            done += take;
            if (overlap && done < count) {
                memmove(gVerts, gVerts + have + take - overlap, overlap * sizeof(GXVertex));
                have = overlap;
            }
        }
    }
    if (bFinal && pos < size) {
        fprintf(stderr, "GX: primitive shorter than its vertex count (%u bytes); dropped\n", size - pos);
        s.streamErrors++;
        return size;
    }
    return pos;
}

inline void Put(const void* p, u32 n) {
    if (gFifoLen + n > kFifoSize) {
        // Decode what is complete and keep the tail.
        u32 used = Decode(gFifo, gFifoLen, false);
        memmove(gFifo, gFifo + used, gFifoLen - used);
        gFifoLen -= used;
        if (gFifoLen + n > kFifoSize) {
            fprintf(stderr, "GX: primitive larger than the FIFO; dropped\n");
            GX_State().streamErrors++;
            gFifoLen = 0;
            return;
        }
    }
    memcpy(gFifo + gFifoLen, p, n);
    gFifoLen += n;
}

inline void PutU8(u8 v) {
    if (gFifoLen < kFifoSize) {
        gFifo[gFifoLen++] = v;
    } else {
        Put(&v, 1);
    }
}

inline void PutU16(u16 v) {
    u8 b[2] = {(u8)(v >> 8), (u8)v};
    Put(b, 2);
}

inline void PutU32(u32 v) {
    u8 b[4] = {(u8)(v >> 24), (u8)(v >> 16), (u8)(v >> 8), (u8)v};
    Put(b, 4);
}

inline void PutF32(f32 f) {
    u32 u;
    memcpy(&u, &f, 4);
    PutU32(u);
}

} // namespace

void GX_SetVertexTap(GXVertexTap tap) { gTap = tap; }
void GX_SetDiscardPrimitives(bool bDiscard) { gDiscard = bDiscard; }

void GX_DrainFifo() {
    if (gFifoLen == 0 || gDraining) {
        return;
    }
    gDraining = true;
    Decode(gFifo, gFifoLen, true);
    gFifoLen = 0;
    gDraining = false;
}

} // namespace plat

using namespace plat;

void GXBegin(GXPrimitive type, GXVtxFmt fmt, u16 vertexCount) {
    GX_DrainFifo();
    PutU8((u8)((type & 0xF8) | (fmt & 7)));
    PutU16(vertexCount);
}

void GXEnd() { GX_DrainFifo(); }

void GXPosition3f32(f32 x, f32 y, f32 z) {
    PutF32(x);
    PutF32(y);
    PutF32(z);
}
void GXPosition2f32(f32 x, f32 y) {
    PutF32(x);
    PutF32(y);
}
void GXPosition3s16(s16 x, s16 y, s16 z) {
    PutU16((u16)x);
    PutU16((u16)y);
    PutU16((u16)z);
}
void GXPosition1x16(u16 index) { PutU16(index); }
void GXPosition1x8(u8 index) { PutU8(index); }
void GXNormal3f32(f32 x, f32 y, f32 z) { GXPosition3f32(x, y, z); }
void GXNormal3s8(s8 x, s8 y, s8 z) {
    PutU8((u8)x);
    PutU8((u8)y);
    PutU8((u8)z);
}
void GXNormal1x16(u16 index) { PutU16(index); }
void GXColor4u8(u8 r, u8 g, u8 b, u8 a) { PutU32(((u32)r << 24) | ((u32)g << 16) | ((u32)b << 8) | a); }
void GXColor1u32(u32 rgba) { PutU32(rgba); }
void GXColor1x16(u16 index) { PutU16(index); }
void GXColor1x8(u8 index) { PutU8(index); }
void GXTexCoord2f32(f32 s, f32 t) { GXPosition2f32(s, t); }
void GXTexCoord2s16(s16 s, s16 t) {
    PutU16((u16)s);
    PutU16((u16)t);
}
void GXTexCoord1x16(u16 index) { PutU16(index); }
void GXTexCoord1x8(u8 index) { PutU8(index); }
void GXMatrixIndex1x8(u8 index) { PutU8(index); }

void GXWriteU8(u8 v) { PutU8(v); }
void GXWriteU16(u16 v) { PutU16(v); }
void GXWriteU32(u32 v) { PutU32(v); }
void GXWriteF32(f32 v) { PutF32(v); }

void GXCallDisplayList(const void* list, u32 size) {
    GX_DrainFifo();
    if (list && size) {
        Decode((const u8*)list, size, true);
    }
}
