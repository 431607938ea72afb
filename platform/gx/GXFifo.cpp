// The command stream: one big-endian decoder for the FIFO (immediate
// writes and raw writes) and for display lists.
#include <cstdio>
#include <cstring>
#include <vector>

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

// How one vertex format is read, built again only when the descriptor or
// the format changes (the arrays are filled in per primitive).
struct VtxLoader {
    u32 serial = 0;
    GXVtxInput in;
    GXVtxInput flat; // the same with the indexed data stored in place
    bool bIndexed = false;
};
VtxLoader gLoader[GX_MAX_VTXFMT];

// Bumped by every change of the descriptor or a format; a loader built
// under another count is built again.
u32 gLayoutSerial = 1;

void Flatten(const GXVtxInput& in, GXVtxInput& flat);

VtxLoader& Loader(const GXState& s, int fmt) {
    VtxLoader& L = gLoader[fmt];
    if (L.serial == gLayoutSerial) {
        return L;
    }
    const GXVtxAttrFmtState* f = s.vtxFmt[fmt];
    L.serial = gLayoutSerial;
    GXVtxInput& in = L.in;
    in.count = 0;
    in.size = 0;
    for (int a = 0; a < GX_VA_MAX_ATTR; a++) {
        GXAttrType type = s.vtxDesc[a];
        if (type == GX_NONE) {
            continue;
        }
        GXAttrLoad& d = in.load[in.count++];
        d.attr = (u8)a;
        d.desc = (u8)type;
        d.type = (u8)f[a].type;
        d.cs = (u8)CompSize(f[a].type);
        d.n = a <= GX_VA_TEX7MTXIDX ? 1 : (u8)Components((GXAttr)a, f[a]);
        d.dataSize = a <= GX_VA_TEX7MTXIDX ? 1 : (u8)DataSize((GXAttr)a, f[a]);
        // Normal fractions are fixed: 6 bits for bytes, 14 for shorts.
        int frac = a == GX_VA_NRM ? (d.cs == 1 ? 6 : 14) : f[a].frac;
        d.scale = 1.0f / (f32)(1 << frac);
        d.pad[0] = d.pad[1] = 0;
        in.size += type == GX_INDEX8 ? 1 : (type == GX_INDEX16 ? 2 : (type == GX_DIRECT ? d.dataSize : 0));
    }
    Flatten(in, L.flat);
    L.bIndexed = false;
    for (int k = 0; k < in.count; k++) {
        L.bIndexed |= in.load[k].attr > GX_VA_TEX7MTXIDX && in.load[k].desc != GX_DIRECT;
    }
    return L;
}

// Decodes one vertex of a queued primitive (its data all in the stream).
void DecodeVertex(const GXVtxInput& in, const u8*& p, GXVertex& v) {
    v.pnMtx = in.currentMtx;
    for (int i = 0; i < 8; i++) {
        v.texMtx[i] = 0xFF;
    }
    for (int k = 0; k < in.count; k++) {
        const GXAttrLoad& ld = in.load[k];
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
        p += ld.dataSize;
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

// Decodes a primitive in blocks (kGXBlockVerts), calling block(vertices
// new in this block, their count, the block's count) for each, in order.
constexpr u32 kBlock = kGXBlockVerts;

template <typename F>
void ForBlocks(const GXVtxInput& in, GXPrimitive prim, const u8* p, u32 count, GXVertex* verts, F block) {
    u32 overlap = prim == GX_TRIANGLESTRIP ? 2 : (prim == GX_LINESTRIP ? 1 : 0);
    u32 size = (prim == GX_TRIANGLEFAN || count <= kBlock + overlap) ? count : kBlock;
    u32 have = 0;
    for (u32 done = 0; done < count;) {
        u32 take = count - done < size ? count - done : size;
        for (u32 i = 0; i < take; i++) {
            verts[have + i] = kResetVertex;
            DecodeVertex(in, p, verts[have + i]);
        }
        block(verts + have, take, have + take);
        done += take;
        if (overlap && done < count) {
            memmove(verts, verts + have + take - overlap, overlap * sizeof(GXVertex));
            have = overlap;
        }
    }
}

// The input of a primitive whose indexed attributes are stored in place.
void Flatten(const GXVtxInput& in, GXVtxInput& flat) {
    flat.currentMtx = in.currentMtx;
    flat.count = in.count;
    flat.size = 0;
    for (int k = 0; k < in.count; k++) {
        GXAttrLoad& ld = flat.load[k];
        ld = in.load[k];
        if (ld.attr > GX_VA_TEX7MTXIDX) {
            ld.desc = GX_DIRECT;
        }
        flat.size += ld.dataSize;
    }
}

// An attribute's bytes (1 to 36) as two fixed-size copies that may
// overlap: a copy of a variable size is a slow string instruction here.
inline void CopySmall(u8* out, const u8* in, u32 size) {
    if (size >= 8) {
        if (size > 16) {
            memcpy(out, in, size);
            return;
        }
        u64 a, b;
        memcpy(&a, in, 8);
        memcpy(&b, in + size - 8, 8);
        memcpy(out, &a, 8);
        memcpy(out + size - 8, &b, 8);
    } else if (size >= 4) {
        u32 a, b;
        memcpy(&a, in, 4);
        memcpy(&b, in + size - 4, 4);
        memcpy(out, &a, 4);
        memcpy(out + size - 4, &b, 4);
    } else if (size >= 2) {
        u16 a, b;
        memcpy(&a, in, 2);
        memcpy(&b, in + size - 2, 2);
        memcpy(out, &a, 2);
        memcpy(out + size - 2, &b, 2);
    } else if (size == 1) {
        out[0] = in[0];
    }
}

// Copies vertices, the indexed attributes' data from their arrays.
void CopyVertices(const GXVtxInput& in, const u8* const* base, const u32* stride, const u8* p, u32 count, u8* out) {
    const int n = in.count;
    for (u32 i = 0; i < count; i++) {
        for (int k = 0; k < n; k++) {
            const GXAttrLoad& ld = in.load[k];
            const u8* d = p;
            if (ld.attr <= GX_VA_TEX7MTXIDX || ld.desc == GX_DIRECT) {
                p += ld.dataSize;
            } else if (ld.desc == GX_INDEX8) {
                d = base[k] + (size_t)*p * stride[k];
                p++;
            } else {
                d = base[k] + (size_t)BE16(p) * stride[k];
                p += 2;
            }
            CopySmall(out, d, ld.dataSize);
            out += ld.dataSize;
        }
    }
}

// Room for the longest block a primitive of this many vertices makes.
u32 BlockRoom(GXPrimitive prim, u32 count) { return prim == GX_TRIANGLEFAN || count <= kBlock + 2 ? count : kBlock + 2; }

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
        VtxLoader& L = Loader(s, fmt);
        const GXVtxInput& loader = L.in;
        u32 vsize = loader.size;
        u32 need = 3 + count * vsize;
        if (pos + need > size) {
            break;
        }
        const u8* p = data + pos + 3;
        pos += need;
        if (count > 0) {
            s.primitiveCount++;
        }
        if (gDiscard) {
            continue;
        }
        // The arrays of this primitive's indexed attributes.
        const u8* base[GX_VA_MAX_ATTR];
        u32 stride[GX_VA_MAX_ATTR];
        bool ok = true;
        for (int k = 0; k < loader.count; k++) {
            const GXAttrLoad& ld = loader.load[k];
            int a = ld.attr;
            base[k] = nullptr;
            stride[k] = 0;
            if (a > GX_VA_TEX7MTXIDX && ld.desc != GX_DIRECT) {
                base[k] = s.array[a].base;
                stride[k] = s.array[a].stride;
                ok &= base[k] != nullptr;
            }
        }
        if (!ok) {
            fprintf(stderr, "GX: indexed attribute without an array; primitive dropped\n");
            s.streamErrors++;
            continue;
        }
        if (count == 0) {
            continue;
        }
        GXPrimitive prim = (GXPrimitive)(cmd & 0xF8);
        // Queued with the indexed data copied in: the arrays are read now,
        // the rest is done later.
        GXVtxInput& flat = L.flat;
        flat.currentMtx = (u8)s.currentMtx;
        u8* room = GX_QueuePrimitive(prim, flat, count);
        if (!L.bIndexed) {
            memcpy(room, p, count * flat.size);
        } else {
            CopyVertices(loader, base, stride, p, count, room);
        }
        if (gTap) {
            ForBlocks(flat, prim, room, count, gVerts, [prim](GXVertex* v, u32 n, u32) { gTap(prim, v, n); });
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

void GX_DecodeAndTransform(const GXVtxInput& in, const GXXfState& s, GXPrimitive prim, const u8* data, u32 count,
                           GXTriSink& sink) {
    // Each worker's own vertices, grown to the longest block it met.
    static thread_local std::vector<GXVertex> tVerts;
    u32 room = BlockRoom(prim, count);
    if (tVerts.size() < room) {
        tVerts.resize(room);
    }
    ForBlocks(in, prim, data, count, tVerts.data(), [&](GXVertex*, u32, u32 n) {
        GX_TransformBlock(s, prim, tVerts.data(), n, sink);
    });
}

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
