// The command stream: one big-endian decoder for the FIFO (immediate
// writes and raw writes) and for display lists.
#include <cstdio>
#include <cstring>
#include <utility>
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

// One step of copying a vertex from the stream with its indexed data: a
// run of direct bytes, or an attribute's data found by an index.
struct CopyStep {
    u8 kind; // 0 direct, 1 8-bit index, 2 16-bit index
    u8 size; // bytes written
    u8 slot; // the indexed attribute's load
};

// The decoder's readers (GXAttrLoad::reader).
enum : u8 {
    kReadPnMtx,
    kReadTexMtx,
    kReadPosF32, // three components
    kReadPosS16,
    kReadPos, // any format
    kReadNrmF32,
    kReadNrmS8,
    kReadNrm,
    kReadClrRGBA8,
    kReadClr,
    kReadTexF32, // two components
    kReadTexS16,
    kReadTex,
};

u8 Reader(const GXAttrLoad& d) {
    const int a = d.attr;
    if (a <= GX_VA_TEX7MTXIDX) {
        return a == GX_VA_PNMTXIDX ? kReadPnMtx : kReadTexMtx;
    }
    if (a == GX_VA_POS) {
        return d.n != 3 ? kReadPos : (d.type == GX_F32 ? kReadPosF32 : (d.type == GX_S16 ? kReadPosS16 : kReadPos));
    }
    if (a == GX_VA_NRM) {
        // Three components read; with binormal and tangent, nine stored.
        if (d.dataSize != 3 * d.cs) {
            return kReadNrm;
        }
        return d.type == GX_F32 ? kReadNrmF32 : (d.type == GX_S8 ? kReadNrmS8 : kReadNrm);
    }
    if (a == GX_VA_CLR0 || a == GX_VA_CLR1) {
        return d.type == GX_RGBA8 ? kReadClrRGBA8 : kReadClr;
    }
    return d.n != 2 ? kReadTex : (d.type == GX_F32 ? kReadTexF32 : (d.type == GX_S16 ? kReadTexS16 : kReadTex));
}

struct VtxLoader;
// Copies count vertices from the stream p to out, the indexed attributes'
// data from their arrays (base and stride by load).
using CopyFn = void (*)(const VtxLoader& L, const u8* const* base, const u32* stride, const u8* p, u32 count,
                        u8* out);

// How one vertex format is read, built again only when the descriptor or
// the format changes (the arrays are filled in per primitive).
struct VtxLoader {
    u32 serial = 0;
    GXVtxInput in;
    GXVtxInput flat; // the same with the indexed data stored in place
    u8 numIndexed = 0;
    u8 indexed[GX_VA_MAX_ATTR]; // the loads of the indexed attributes
    u8 numSteps = 0;
    CopyStep step[GX_VA_MAX_ATTR];
    CopyFn copy = nullptr;
};
VtxLoader gLoader[GX_MAX_VTXFMT];

// Bumped by every change of the descriptor or a format; a loader built
// under another count is built again.
u32 gLayoutSerial = 1;

void Flatten(const GXVtxInput& in, GXVtxInput& flat);
u8 FindDecoder(const GXVtxInput& in);
CopyFn Copier(const VtxLoader& L);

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
        d.reader = Reader(d);
        d.pad = 0;
        in.size += type == GX_INDEX8 ? 1 : (type == GX_INDEX16 ? 2 : (type == GX_DIRECT ? d.dataSize : 0));
    }
    Flatten(in, L.flat);
    L.flat.decoder = FindDecoder(L.flat);
    L.numIndexed = 0;
    L.numSteps = 0;
    for (int k = 0; k < in.count; k++) {
        const GXAttrLoad& ld = in.load[k];
        bool bIndex = ld.attr > GX_VA_TEX7MTXIDX && ld.desc != GX_DIRECT;
        if (bIndex) {
            L.indexed[L.numIndexed++] = (u8)k;
            L.step[L.numSteps++] = {(u8)(ld.desc == GX_INDEX8 ? 1 : 2), ld.dataSize, (u8)k};
        } else if (L.numSteps > 0 && L.step[L.numSteps - 1].kind == 0) {
            L.step[L.numSteps - 1].size += ld.dataSize; // direct bytes next to direct bytes
        } else {
            L.step[L.numSteps++] = {0, ld.dataSize, 0};
        }
    }
    L.copy = Copier(L);
    return L;
}

// Reads an attribute in one of the usual formats (each reader gives the
// values of the general one); returns the bytes read.
template <u8 R> inline u32 ReadUsual(const u8* d, int attr, f32 sc, GXVertex& v) {
    if constexpr (R == kReadPosF32) {
        v.pos[0] = BEF32(d), v.pos[1] = BEF32(d + 4), v.pos[2] = BEF32(d + 8);
        return 12;
    } else if constexpr (R == kReadPosS16) {
        v.pos[0] = (s16)BE16(d) * sc, v.pos[1] = (s16)BE16(d + 2) * sc, v.pos[2] = (s16)BE16(d + 4) * sc;
        return 6;
    } else if constexpr (R == kReadNrmF32) {
        v.nrm[0] = BEF32(d), v.nrm[1] = BEF32(d + 4), v.nrm[2] = BEF32(d + 8);
        return 12;
    } else if constexpr (R == kReadNrmS8) {
        v.nrm[0] = (s8)d[0] * sc, v.nrm[1] = (s8)d[1] * sc, v.nrm[2] = (s8)d[2] * sc;
        return 3;
    } else if constexpr (R == kReadClrRGBA8) {
        f32* c = v.clr[attr - GX_VA_CLR0];
        c[0] = (f32)d[0], c[1] = (f32)d[1], c[2] = (f32)d[2], c[3] = (f32)d[3];
        return 4;
    } else if constexpr (R == kReadTexS16) {
        f32* t = v.tex[attr - GX_VA_TEX0];
        t[0] = (s16)BE16(d) * sc, t[1] = (s16)BE16(d + 2) * sc;
        return 4;
    } else {
        static_assert(R == kReadTexF32, "a reader of a usual format");
        f32* t = v.tex[attr - GX_VA_TEX0];
        t[0] = BEF32(d), t[1] = BEF32(d + 4);
        return 8;
    }
}

// Decodes one vertex of a queued primitive (its data all in the stream),
// each attribute by the reader its load names.
void DecodeVertex(const GXVtxInput& in, const u8*& stream, GXVertex& v) {
    v.pnMtx = in.currentMtx;
    memset(v.texMtx, 0xFF, sizeof(v.texMtx));
    const u8* p = stream; // not through the reference: the stores to v could alias it
    for (int k = 0; k < in.count; k++) {
        const GXAttrLoad& ld = in.load[k];
        const u8* d = p;
        p += ld.dataSize;
        const f32 sc = ld.scale;
        switch (ld.reader) {
        case kReadPnMtx: v.pnMtx = *d; break;
        case kReadTexMtx: v.texMtx[ld.attr - GX_VA_TEX0MTXIDX] = *d; break;
        case kReadPosF32: ReadUsual<kReadPosF32>(d, ld.attr, sc, v); break;
        case kReadPosS16: ReadUsual<kReadPosS16>(d, ld.attr, sc, v); break;
        case kReadPos:
            for (int i = 0; i < 3; i++) {
                v.pos[i] = i < ld.n ? ReadComp(d + i * ld.cs, (GXCompType)ld.type, sc) : 0.0f;
            }
            break;
        case kReadNrmF32: ReadUsual<kReadNrmF32>(d, ld.attr, sc, v); break;
        case kReadNrmS8: ReadUsual<kReadNrmS8>(d, ld.attr, sc, v); break;
        case kReadNrm:
            for (int i = 0; i < 3; i++) {
                v.nrm[i] = ReadComp(d + i * ld.cs, (GXCompType)ld.type, sc);
            }
            break;
        case kReadClrRGBA8: ReadUsual<kReadClrRGBA8>(d, ld.attr, sc, v); break;
        case kReadClr: ReadColour(d, (GXCompType)ld.type, v.clr[ld.attr - GX_VA_CLR0]); break;
        case kReadTexF32: ReadUsual<kReadTexF32>(d, ld.attr, sc, v); break;
        case kReadTexS16: ReadUsual<kReadTexS16>(d, ld.attr, sc, v); break;
        default: {
            f32* t = v.tex[ld.attr - GX_VA_TEX0];
            t[0] = ReadComp(d, (GXCompType)ld.type, sc);
            t[1] = ld.n > 1 ? ReadComp(d + ld.cs, (GXCompType)ld.type, sc) : 0.0f;
            break;
        }
        }
    }
    stream = p;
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

// Whether a fixed layout reads the attribute with one of two readers.
template <u16... Steps>
constexpr bool LayoutHas(u8 reader0, u8 reader1, u8 attr) {
    for (u16 st : {Steps...}) {
        if (((st >> 8) == reader0 || (st >> 8) == reader1) && (st & 0xFF) == attr) {
            return true;
        }
    }
    return false;
}

template <u16... Steps>
constexpr u32 LayoutTexMask() {
    u32 m = 0;
    for (int t = 0; t < 8; t++) {
        m |= LayoutHas<Steps...>(kReadTexS16, kReadTexF32, (u8)(GX_VA_TEX0 + t)) ? 1u << t : 0;
    }
    return m;
}

// Decodes vertices of one fixed layout (a position first): every field is
// written once, those the layout leaves out with what kResetVertex holds.
template <u16... Steps>
void DecodeFixed(const GXVtxInput& in, const u8*& stream, u32 count, GXVertex* out) {
    constexpr int n = sizeof...(Steps);
    constexpr bool bNrm = LayoutHas<Steps...>(kReadNrmS8, kReadNrmF32, GX_VA_NRM);
    constexpr bool bClr[2] = {LayoutHas<Steps...>(kReadClrRGBA8, kReadClrRGBA8, GX_VA_CLR0),
                              LayoutHas<Steps...>(kReadClrRGBA8, kReadClrRGBA8, GX_VA_CLR1)};
    constexpr u32 texMask = LayoutTexMask<Steps...>();
    f32 sc[n];
    for (int k = 0; k < n; k++) {
        sc[k] = in.load[k].scale;
    }
    const u8* p = stream;
    for (u32 i = 0; i < count; i++) {
        GXVertex& v = out[i];
        v.pnMtx = in.currentMtx;
        memset(v.texMtx, 0xFF, sizeof(v.texMtx));
        if constexpr (!bNrm) {
            memset(v.nrm, 0, sizeof(v.nrm));
        }
        for (int c = 0; c < 2; c++) {
            if (!bClr[c]) {
                memcpy(v.clr[c], kResetVertex.clr[c], sizeof(v.clr[c]));
            }
        }
        for (int t = 0; t < 8; t++) {
            if (!(texMask & (1u << t))) {
                memset(v.tex[t], 0, sizeof(v.tex[t]));
            }
        }
        [&]<size_t... I>(std::index_sequence<I...>) {
            ((p += ReadUsual<(u8)(Steps >> 8)>(p, Steps & 0xFF, sc[I], v)), ...);
        }(std::make_index_sequence<n>{});
    }
    stream = p;
}

// The engine's usual layouts as queued (models: normals in bytes, texture
// coordinates in shorts; the immediate calls: floats).
constexpr u16 Fixed(u8 reader, u8 attr) { return (u16)((reader << 8) | attr); }
constexpr u16 kPosF = Fixed(kReadPosF32, GX_VA_POS), kNrmB = Fixed(kReadNrmS8, GX_VA_NRM),
              kNrmF = Fixed(kReadNrmF32, GX_VA_NRM), kClr0 = Fixed(kReadClrRGBA8, GX_VA_CLR0),
              kTex0S = Fixed(kReadTexS16, GX_VA_TEX0), kTex0F = Fixed(kReadTexF32, GX_VA_TEX0);
struct FixedDecoder {
    u8 count;
    u16 step[4];
    void (*decode)(const GXVtxInput& in, const u8*& p, u32 count, GXVertex* out);
};
const FixedDecoder kFixedDecoders[] = {
    {4, {kPosF, kNrmB, kClr0, kTex0S}, DecodeFixed<kPosF, kNrmB, kClr0, kTex0S>},
    {4, {kPosF, kNrmF, kClr0, kTex0F}, DecodeFixed<kPosF, kNrmF, kClr0, kTex0F>},
    {3, {kPosF, kClr0, kTex0F}, DecodeFixed<kPosF, kClr0, kTex0F>},
    {2, {kPosF, kClr0}, DecodeFixed<kPosF, kClr0>},
};

// GXVtxInput::decoder for a layout: one of kFixedDecoders (its index
// plus one), or 0 for attribute by attribute.
u8 FindDecoder(const GXVtxInput& in) {
    for (u32 d = 0; d < sizeof(kFixedDecoders) / sizeof(kFixedDecoders[0]); d++) {
        const FixedDecoder& f = kFixedDecoders[d];
        bool bSame = f.count == in.count;
        for (int k = 0; bSame && k < in.count; k++) {
            bSame = f.step[k] == Fixed(in.load[k].reader, in.load[k].attr);
        }
        if (bSame) {
            return (u8)(d + 1);
        }
    }
    return 0;
}

// Decodes count vertices of a queued primitive into out.
void DecodeVertices(const GXVtxInput& in, const u8*& p, u32 count, GXVertex* out) {
    if (in.decoder > 0) {
        kFixedDecoders[in.decoder - 1].decode(in, p, count, out);
        return;
    }
    for (u32 i = 0; i < count; i++) {
        out[i] = kResetVertex;
        DecodeVertex(in, p, out[i]);
    }
}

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
        DecodeVertices(in, p, take, verts + have);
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

// CopyFn for any format.
void CopyVertices(const VtxLoader& L, const u8* const* base, const u32* stride, const u8* p, u32 count, u8* out) {
    const int n = L.numSteps;
    for (u32 i = 0; i < count; i++) {
        for (int k = 0; k < n; k++) {
            const CopyStep& st = L.step[k];
            const u8* d = p;
            if (st.kind == 0) {
                p += st.size;
            } else if (st.kind == 1) {
                d = base[st.slot] + (size_t)*p * stride[st.slot];
                p++;
            } else {
                d = base[st.slot] + (size_t)BE16(p) * stride[st.slot];
                p += 2;
            }
            CopySmall(out, d, st.size);
            out += st.size;
        }
    }
}

// CopyFn for one sequence of steps, each (kind << 8) | size: fixed-size
// copies without a choice per attribute.
template <u16 Step>
inline void CopyOne(const u8*& p, u8*& out, const u8* base, u32 stride) {
    constexpr u32 kind = Step >> 8, size = Step & 0xFF;
    const u8* d = p;
    if constexpr (kind == 0) {
        p += size;
    } else if constexpr (kind == 1) {
        d = base + (size_t)*p * stride;
        p++;
    } else {
        d = base + (size_t)BE16(p) * stride;
        p += 2;
    }
    memcpy(out, d, size);
    out += size;
}

template <u16... Steps>
void CopyFixed(const VtxLoader& L, const u8* const* base, const u32* stride, const u8* p, u32 count, u8* out) {
    constexpr int n = sizeof...(Steps);
    const u8* b[n];
    u32 st[n];
    for (int k = 0; k < n; k++) {
        const bool bIndex = L.step[k].kind != 0; // only those have arrays
        b[k] = bIndex ? base[L.step[k].slot] : nullptr;
        st[k] = bIndex ? stride[L.step[k].slot] : 0;
    }
    for (u32 i = 0; i < count; i++) {
        [&]<size_t... I>(std::index_sequence<I...>) {
            (CopyOne<Steps>(p, out, b[I], st[I]), ...);
        }(std::make_index_sequence<n>{});
    }
}

// The engine's model formats (16-bit indices: position, colour and texture
// coordinate of 12, 4 and 4 bytes; normals of 3): position indexed or not,
// with or without the normal.
constexpr u16 kI16 = 2 << 8;
struct FixedCopier {
    u8 numSteps;
    u16 step[4];
    CopyFn copy;
};
const FixedCopier kFixedCopiers[] = {
    {4, {kI16 | 12, 3, kI16 | 4, kI16 | 4}, CopyFixed<kI16 | 12, 3, kI16 | 4, kI16 | 4>},
    {3, {15, kI16 | 4, kI16 | 4}, CopyFixed<15, kI16 | 4, kI16 | 4>},
    {3, {12, kI16 | 4, kI16 | 4}, CopyFixed<12, kI16 | 4, kI16 | 4>},
};

CopyFn Copier(const VtxLoader& L) {
    for (const FixedCopier& f : kFixedCopiers) {
        bool bSame = f.numSteps == L.numSteps;
        for (int k = 0; bSame && k < L.numSteps; k++) {
            bSame = f.step[k] == ((L.step[k].kind << 8) | L.step[k].size);
        }
        if (bSame) {
            return f.copy;
        }
    }
    return CopyVertices;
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
        // The arrays of this primitive's indexed attributes (by load; the
        // others are not read).
        const u8* base[GX_VA_MAX_ATTR];
        u32 stride[GX_VA_MAX_ATTR];
        bool ok = true;
        for (int i = 0; i < L.numIndexed; i++) {
            int k = L.indexed[i];
            const GXArrayState& arr = s.array[loader.load[k].attr];
            base[k] = arr.base;
            stride[k] = arr.stride;
            ok &= base[k] != nullptr;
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
        if (L.numIndexed == 0) {
            memcpy(room, p, count * flat.size);
        } else {
            L.copy(L, base, stride, p, count, room);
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
                           const u16* counts, u32 numPrims, GXTriSink& sink) {
    // Each worker's own vertices, grown to the longest block it met.
    static thread_local std::vector<GXVertex> tVerts;
    u32 room = counts ? count : BlockRoom(prim, count);
    if (tVerts.size() < room) {
        tVerts.resize(room);
    }
    if (counts) {
        // A run is never longer than a block.
        const u8* p = data;
        DecodeVertices(in, p, count, tVerts.data());
        GX_TransformBlock(s, prim, tVerts.data(), count, counts, numPrims, sink);
        return;
    }
    ForBlocks(in, prim, data, count, tVerts.data(), [&](GXVertex*, u32, u32 n) {
        GX_TransformBlock(s, prim, tVerts.data(), n, nullptr, 1, sink);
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
