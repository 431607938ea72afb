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

// A component at a fixed-point scale found once per format (1 / 2^frac).
inline f32 ReadComp(const u8* p, GXCompType t, f32 scale) {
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

// How one vertex format is read: the attributes present, in stream order,
// with their sizes and scales. Built again only when the descriptor or the
// format changes.
struct AttrLoad {
    u8 attr;
    u8 desc;     // GXAttrType
    u8 type;     // GXCompType
    u8 n;        // components read (position, texture coordinate)
    u8 cs;       // bytes per component
    u8 dataSize; // bytes of the data where it is stored
    f32 scale;
};

struct VtxLoader {
    u32 serial = 0;
    int count = 0;
    AttrLoad load[GX_VA_MAX_ATTR];
    u32 size = 0; // bytes per vertex in the stream
};
VtxLoader gLoader[GX_MAX_VTXFMT];

// Bumped by every change of the descriptor or a format; a loader built
// under another count is built again.
u32 gLayoutSerial = 1;

const VtxLoader& Loader(const GXState& s, int fmt) {
    VtxLoader& L = gLoader[fmt];
    if (L.serial == gLayoutSerial) {
        return L;
    }
    const GXVtxAttrFmtState* f = s.vtxFmt[fmt];
    L.serial = gLayoutSerial;
    L.count = 0;
    L.size = 0;
    for (int a = 0; a < GX_VA_MAX_ATTR; a++) {
        GXAttrType type = s.vtxDesc[a];
        if (type == GX_NONE) {
            continue;
        }
        AttrLoad& d = L.load[L.count++];
        d.attr = (u8)a;
        d.desc = (u8)type;
        d.type = (u8)f[a].type;
        d.cs = (u8)CompSize(f[a].type);
        d.n = a <= GX_VA_TEX7MTXIDX ? 1 : (u8)Components((GXAttr)a, f[a]);
        d.dataSize = a <= GX_VA_TEX7MTXIDX ? 1 : (u8)DataSize((GXAttr)a, f[a]);
        // Normal fractions are fixed: 6 bits for bytes, 14 for shorts.
        int frac = a == GX_VA_NRM ? (d.cs == 1 ? 6 : 14) : f[a].frac;
        d.scale = 1.0f / (f32)(1 << frac);
        L.size += type == GX_INDEX8 ? 1 : (type == GX_INDEX16 ? 2 : (type == GX_DIRECT ? d.dataSize : 0));
    }
    return L;
}

// Decodes one vertex; returns false when an index points outside memory
// the caller gave (no array set).
bool DecodeVertex(const GXState& s, const VtxLoader& L, const u8*& p, GXVertex& v) {
    v.pnMtx = (u8)s.currentMtx;
    for (int i = 0; i < 8; i++) {
        v.texMtx[i] = 0xFF;
    }
    bool ok = true;
    for (int k = 0; k < L.count; k++) {
        const AttrLoad& ld = L.load[k];
        int a = ld.attr;
        if (a <= GX_VA_TEX7MTXIDX) {
            u8 idx = *p++;
            if (a == GX_VA_PNMTXIDX) {
                v.pnMtx = idx;
            } else {
                v.texMtx[a - GX_VA_TEX0MTXIDX] = idx;
            }
            continue;
        }
        const u8* d = p;
        if (ld.desc == GX_DIRECT) {
            p += ld.dataSize;
        } else {
            u32 idx = ld.desc == GX_INDEX8 ? *p : BE16(p);
            p += ld.desc == GX_INDEX8 ? 1 : 2;
            const GXArrayState& arr = s.array[a];
            if (!arr.base) {
                ok = false;
                continue;
            }
            d = arr.base + (size_t)idx * arr.stride;
        }
        GXCompType t = (GXCompType)ld.type;
        if (a == GX_VA_POS) {
            for (int i = 0; i < 3; i++) {
                v.pos[i] = i < ld.n ? ReadComp(d + i * ld.cs, t, ld.scale) : 0.0f;
            }
        } else if (a == GX_VA_NRM) {
            for (int i = 0; i < 3; i++) {
                v.nrm[i] = ReadComp(d + i * ld.cs, t, ld.scale);
            }
        } else if (a == GX_VA_CLR0 || a == GX_VA_CLR1) {
            ReadColour(d, t, v.clr[a - GX_VA_CLR0]);
        } else {
            int tc = a - GX_VA_TEX0;
            v.tex[tc][0] = ReadComp(d, t, ld.scale);
            v.tex[tc][1] = ld.n > 1 ? ReadComp(d + ld.cs, t, ld.scale) : 0.0f;
        }
    }
    return ok;
}

// What a vertex reads for attributes it does not carry: zeros, white, no
// matrix indices (the decoder sets those).
const GXVertex kResetVertex = [] {
    GXVertex v;
    memset(&v, 0, sizeof(v));
    for (int c = 0; c < 2; c++) {
        for (int i = 0; i < 4; i++) {
            v.clr[c][i] = 255.0f;
        }
    }
    return v;
}();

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
        const VtxLoader& loader = Loader(s, fmt);
        u32 vsize = loader.size;
        u32 need = 3 + count * vsize;
        if (pos + need > size) {
            break;
        }
        const u8* p = data + pos + 3;
        pos += need;
        if (gDiscard) {
            continue;
        }
        bool ok = true;
        for (int k = 0; k < loader.count; k++) {
            int a = loader.load[k].attr;
            ok &= a <= GX_VA_TEX7MTXIDX || loader.load[k].desc == GX_DIRECT || s.array[a].base != nullptr;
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
                gVerts[have + i] = kResetVertex;
                DecodeVertex(s, loader, p, gVerts[have + i]);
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

inline u32 FifoLen();

} // namespace

GXWriteCursor gGXWrite = {gFifo, gFifo + kFifoSize};

void GX_VertexLayoutChanged() { gLayoutSerial++; }

namespace {
inline u32 FifoLen() { return (u32)(gGXWrite.at - gFifo); }
} // namespace

void GX_WriteSlow(const u8* bytes, u32 n) {
    if (FifoLen() + n > kFifoSize) {
        // Decode what is complete and keep the tail.
        u32 len = FifoLen();
        u32 used = Decode(gFifo, len, false);
        memmove(gFifo, gFifo + used, len - used);
        gGXWrite.at = gFifo + (len - used);
        if (FifoLen() + n > kFifoSize) {
            fprintf(stderr, "GX: primitive larger than the FIFO; dropped\n");
            GX_State().streamErrors++;
            gGXWrite.at = gFifo;
            return;
        }
    }
    memcpy(gGXWrite.at, bytes, n);
    gGXWrite.at += n;
}

void GX_SetVertexTap(GXVertexTap tap) { gTap = tap; }
void GX_SetDiscardPrimitives(bool bDiscard) { gDiscard = bDiscard; }

void GX_DrainFifo() {
    if (FifoLen() == 0 || gDraining) {
        return;
    }
    gDraining = true;
    Decode(gFifo, FifoLen(), true);
    gGXWrite.at = gFifo;
    gDraining = false;
}

} // namespace plat

using namespace plat;

void GXBegin(GXPrimitive type, GXVtxFmt fmt, u16 vertexCount) {
    GX_DrainFifo();
    GXWriteU8((u8)((type & 0xF8) | (fmt & 7)));
    GXWriteU16(vertexCount);
}

void GXEnd() { GX_DrainFifo(); }

void GXCallDisplayList(const void* list, u32 size) {
    GX_DrainFifo();
    if (list && size) {
        Decode((const u8*)list, size, true);
    }
}
