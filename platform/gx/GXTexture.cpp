// Textures: texture objects, the tiled big-endian texel layouts, a decode
// cache (dropped on GXInvalidateTexAll, as the console's texture cache
// must be after the CPU writes texels), texture memory with preloading,
// and EFB copies into textures.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/gx/GXRaster.h"

namespace plat {

namespace {

struct TileShape {
    int w, h, bytes; // texels per tile and bytes per tile
};

bool Shape(u32 fmt, TileShape* out) {
    switch (fmt) {
    case GX_TF_I4: *out = {8, 8, 32}; return true;
    case GX_TF_I8: *out = {8, 4, 32}; return true;
    case GX_TF_IA4: *out = {8, 4, 32}; return true;
    case GX_TF_IA8:
    case GX_TF_RGB565:
    case GX_TF_RGB5A3: *out = {4, 4, 32}; return true;
    case GX_TF_RGBA8:
    case GX_TF_Z24X8: *out = {4, 4, 64}; return true;
    case GX_TF_CMPR: *out = {8, 8, 32}; return true;
    default: return false;
    }
}

u32 LevelSize(u32 w, u32 h, const TileShape& t) { return ((w + t.w - 1) / t.w) * ((h + t.h - 1) / t.h) * t.bytes; }

int FullChain(int w, int h) {
    int n = 1;
    while (w > 1 || h > 1) {
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        n++;
    }
    return n;
}

inline u16 BE16(const u8* p) { return (u16)((p[0] << 8) | p[1]); }
inline u32 Rgba(u32 r, u32 g, u32 b, u32 a) { return r | (g << 8) | (b << 16) | (a << 24); }
inline u32 X5(u32 v) { return (v << 3) | (v >> 2); }
inline u32 X6(u32 v) { return (v << 2) | (v >> 4); }
inline u32 X4(u32 v) { return (v << 4) | v; }
inline u32 X3(u32 v) { return (v << 5) | (v << 2) | (v >> 1); }

u32 From565(u16 v) { return Rgba(X5(v >> 11), X6((v >> 5) & 63), X5(v & 31), 255); }

u32 From5A3(u16 v) {
    if (v & 0x8000) {
        return Rgba(X5((v >> 10) & 31), X5((v >> 5) & 31), X5(v & 31), 255);
    }
    return Rgba(X4((v >> 8) & 15), X4((v >> 4) & 15), X4(v & 15), X3((v >> 12) & 7));
}

// One 4 x 4 block of the compressed format.
void DecodeCmprBlock(const u8* b, u32 out[16]) {
    u16 c0 = BE16(b), c1 = BE16(b + 2);
    u32 p[4];
    p[0] = From565(c0);
    p[1] = From565(c1);
    u32 r0 = p[0] & 255, g0 = (p[0] >> 8) & 255, b0 = (p[0] >> 16) & 255;
    u32 r1 = p[1] & 255, g1 = (p[1] >> 8) & 255, b1 = (p[1] >> 16) & 255;
    if (c0 > c1) {
        p[2] = Rgba((2 * r0 + r1) / 3, (2 * g0 + g1) / 3, (2 * b0 + b1) / 3, 255);
        p[3] = Rgba((r0 + 2 * r1) / 3, (g0 + 2 * g1) / 3, (b0 + 2 * b1) / 3, 255);
    } else {
        p[2] = Rgba((r0 + r1) / 2, (g0 + g1) / 2, (b0 + b1) / 2, 255);
        p[3] = 0;
    }
    for (int y = 0; y < 4; y++) {
        u8 row = b[4 + y];
        for (int x = 0; x < 4; x++) {
            out[y * 4 + x] = p[(row >> (6 - 2 * x)) & 3];
        }
    }
}

// Decodes one level of w x h texels; out holds w * h entries.
// Rows of tiles ty0 to ty1 - 1 of a level.
void DecodeTileRows(const u8* src, int w, int h, u32 fmt, const TileShape& t, int ty0, int ty1, u32* out) {
    const int tilesX = (w + t.w - 1) / t.w;
    for (int ty = ty0; ty < ty1; ty++) {
        for (int tx = 0; tx < tilesX; tx++) {
            const u8* tile = src + (size_t)(ty * tilesX + tx) * t.bytes;
#ifdef __SSE2__
            if ((fmt == GX_TF_RGBA8 || fmt == GX_TF_Z24X8) && (tx + 1) * 4 <= w && (ty + 1) * 4 <= h) {
                // A whole tile straight into its four rows: each row's four
                // alpha-red pairs beside its green-blue pairs make a r g b
                // in each texel, turned to r g b a.
                for (int y = 0; y < 4; y++) {
                    const __m128i ar = _mm_loadl_epi64((const __m128i*)(tile + 8 * y));
                    const __m128i gb = _mm_loadl_epi64((const __m128i*)(tile + 32 + 8 * y));
                    const __m128i argb = _mm_unpacklo_epi16(ar, gb);
                    const __m128i rgba = _mm_or_si128(_mm_srli_epi32(argb, 8), _mm_slli_epi32(argb, 24));
                    _mm_storeu_si128((__m128i*)(out + (size_t)(ty * 4 + y) * w + tx * 4), rgba);
                }
                continue;
            }
#endif
            u32 texel[64];
            switch (fmt) {
            case GX_TF_I4:
                for (int i = 0; i < 64; i++) {
                    u32 v = X4((tile[i >> 1] >> ((i & 1) ? 0 : 4)) & 15);
                    texel[i] = Rgba(v, v, v, v);
                }
                break;
            case GX_TF_I8:
                for (int i = 0; i < 32; i++) {
                    texel[i] = Rgba(tile[i], tile[i], tile[i], tile[i]);
                }
                break;
            case GX_TF_IA4:
                for (int i = 0; i < 32; i++) {
                    u32 v = X4(tile[i] & 15);
                    texel[i] = Rgba(v, v, v, X4(tile[i] >> 4));
                }
                break;
            case GX_TF_IA8:
                for (int i = 0; i < 16; i++) {
                    u32 a = tile[2 * i], v = tile[2 * i + 1];
                    texel[i] = Rgba(v, v, v, a);
                }
                break;
            case GX_TF_RGB565:
                for (int i = 0; i < 16; i++) {
                    texel[i] = From565(BE16(tile + 2 * i));
                }
                break;
            case GX_TF_RGB5A3:
                for (int i = 0; i < 16; i++) {
                    texel[i] = From5A3(BE16(tile + 2 * i));
                }
                break;
            case GX_TF_RGBA8:
            case GX_TF_Z24X8:
                for (int i = 0; i < 16; i++) {
                    texel[i] = Rgba(tile[2 * i + 1], tile[32 + 2 * i], tile[32 + 2 * i + 1], tile[2 * i]);
                }
                break;
            case GX_TF_CMPR: {
                // Four blocks in the order top-left, top-right, bottom-left,
                // bottom-right.
                for (int b = 0; b < 4; b++) {
                    u32 blk[16];
                    DecodeCmprBlock(tile + b * 8, blk);
                    int bx = (b & 1) * 4, by = (b >> 1) * 4;
                    for (int i = 0; i < 16; i++) {
                        texel[(by + i / 4) * 8 + bx + (i & 3)] = blk[i];
                    }
                }
                break;
            }
            }
            for (int y = 0; y < t.h; y++) {
                int py = ty * t.h + y;
                if (py >= h) {
                    break;
                }
                for (int x = 0; x < t.w; x++) {
                    int px = tx * t.w + x;
                    if (px < w) {
                        out[(size_t)py * w + px] = texel[y * t.w + x];
                    }
                }
            }
        }
    }
}

// A band of a level's tile rows, for the workers.
struct DecodeBand {
    const u8* src;
    int w, h;
    u32 fmt;
    TileShape t;
    int rowsPerJob, tilesY;
    u32* out;
};

void DecodeBandJob(void* ctx, int job) {
    const DecodeBand& b = *(const DecodeBand*)ctx;
    const int ty0 = job * b.rowsPerJob;
    DecodeTileRows(b.src, b.w, b.h, b.fmt, b.t, ty0, ty0 + b.rowsPerJob < b.tilesY ? ty0 + b.rowsPerJob : b.tilesY,
                   b.out);
}

void DecodeLevel(const u8* src, int w, int h, u32 fmt, u32* out) {
    TileShape t;
    if (!Shape(fmt, &t)) {
        return;
    }
    const int tilesY = (h + t.h - 1) / t.h;
    // A large level (the screen captures, decoded again each frame) on the
    // workers, in up to 16 bands.
    if (w * h < 16384) {
        DecodeTileRows(src, w, h, fmt, t, 0, tilesY, out);
        return;
    }
    const int bands = tilesY < 16 ? tilesY : 16;
    DecodeBand b = {src, w, h, fmt, t, (tilesY + bands - 1) / bands, tilesY, out};
    GX_RunJobs((tilesY + b.rowsPerJob - 1) / b.rowsPerJob, DecodeBandJob, &b);
}

struct CacheEntry {
    const void* data;
    u32 format;
    u16 width, height;
    u8 levels;
    u32 bytes; // source bytes covered
    std::vector<u32> pixels;
    GXDecodedTex tex;
    bool bUsed;
};

std::vector<std::unique_ptr<CacheEntry>> gCache;

int LevelsOf(const GXTexObj& o) {
    if (!o.bMipMap) {
        return 1;
    }
    int full = FullChain(o.width, o.height);
    int byLod = (int)ceilf(o.maxLod / 256.0f) + 1;
    int n = byLod < full ? byLod : full;
    return n < 1 ? 1 : (n > 11 ? 11 : n);
}

void DropRange(const u8* lo, const u8* hi) {
    for (auto& e : gCache) {
        const u8* d = (const u8*)e->data;
        if (e->bUsed && d < hi && d + e->bytes > lo) {
            e->bUsed = false;
        }
    }
}

// Copies also write the one-channel formats, laid out as I8.
bool CopyShape(u32 fmt, TileShape* out) {
    if (fmt == GX_CTF_A8 || fmt == GX_CTF_R8) {
        *out = {8, 4, 32};
        return true;
    }
    bool bColour = fmt == GX_TF_RGBA8 || fmt == GX_TF_RGB565 || fmt == GX_TF_RGB5A3 || fmt == GX_TF_Z24X8;
    return bColour && Shape(fmt, out);
}

// The depth at (x, y), or the rounded mean of the 2 x 2 block there, as a
// Z24X8 texel: red, green, blue from the high byte down, alpha 255.
void DepthTexel(const Efb& efb, int x, int y, int step, u8 c[4]) {
    const u32* z = &efb.z[y * GX_EFB_WIDTH + x];
    u32 v = step == 2 ? (z[0] + z[1] + z[GX_EFB_WIDTH] + z[GX_EFB_WIDTH + 1] + 2) >> 2 : z[0];
    c[0] = (u8)(v >> 16);
    c[1] = (u8)(v >> 8);
    c[2] = (u8)v;
    c[3] = 255;
}

// Where texels go in a tiled destination of a copy format: the shape's
// sides are powers of two, so the tile and the place in it are shifts and
// masks.
struct CopyLayout {
    TileShape t;
    int tilesX;
    int shiftW, shiftH;
};

CopyLayout MakeCopyLayout(const TileShape& t, int w) {
    CopyLayout l;
    l.t = t;
    l.tilesX = (w + t.w - 1) / t.w;
    l.shiftW = __builtin_ctz((unsigned)t.w);
    l.shiftH = __builtin_ctz((unsigned)t.h);
    return l;
}

// Writes one texel into a tiled destination of a copy format.
inline void PutTexel(u8* dst, const CopyLayout& l, u32 fmt, int x, int y, const u8 c[4]) {
    u8* tile = dst + (size_t)((y >> l.shiftH) * l.tilesX + (x >> l.shiftW)) * l.t.bytes;
    int i = ((y & (l.t.h - 1)) << l.shiftW) + (x & (l.t.w - 1));
    switch (fmt) {
    case GX_TF_RGBA8:
    case GX_TF_Z24X8:
        tile[2 * i] = c[3];
        tile[2 * i + 1] = c[0];
        tile[32 + 2 * i] = c[1];
        tile[32 + 2 * i + 1] = c[2];
        break;
    case GX_TF_RGB565: {
        u16 v = (u16)(((c[0] >> 3) << 11) | ((c[1] >> 2) << 5) | (c[2] >> 3));
        tile[2 * i] = (u8)(v >> 8);
        tile[2 * i + 1] = (u8)v;
        break;
    }
    case GX_TF_RGB5A3: {
        u16 v;
        if (c[3] >= 224) {
            v = (u16)(0x8000 | ((c[0] >> 3) << 10) | ((c[1] >> 3) << 5) | (c[2] >> 3));
        } else {
            v = (u16)(((c[3] >> 5) << 12) | ((c[0] >> 4) << 8) | ((c[1] >> 4) << 4) | (c[2] >> 4));
        }
        tile[2 * i] = (u8)(v >> 8);
        tile[2 * i + 1] = (u8)v;
        break;
    }
    case GX_CTF_A8: tile[i] = c[3]; break;
    case GX_CTF_R8: tile[i] = c[0]; break;
    default: break;
    }
}

// A row of a copy's texels (r g b a each) into the tiled destination,
// with the format chosen once per row.
template <u32 kFmt> void PutRow(u8* dst, const CopyLayout& l, int y, int w, const u8* c) {
    int x = 0;
#ifdef __SSE2__
    if constexpr (kFmt == GX_TF_RGBA8 || kFmt == GX_TF_Z24X8) {
        // Four texels of a tile's row at once: their alpha-red pairs, then
        // their green-blue pairs 32 bytes on, as PutTexel writes them.
        if (l.t.w == 4) {
            const __m128i lo = _mm_set1_epi32(0xFF), pair = _mm_set1_epi32(0xFFFF);
            for (; x + 4 <= w; x += 4) {
                __m128i p = _mm_loadu_si128((const __m128i*)(c + x * 4));
                __m128i ar = _mm_or_si128(_mm_slli_epi32(_mm_and_si128(p, lo), 8), _mm_srli_epi32(p, 24));
                __m128i gb = _mm_and_si128(_mm_srli_epi32(p, 8), pair);
                // Sign-extended, the 16-bit pairs pack unchanged.
                ar = _mm_srai_epi32(_mm_slli_epi32(ar, 16), 16);
                gb = _mm_srai_epi32(_mm_slli_epi32(gb, 16), 16);
                __m128i both = _mm_packs_epi32(ar, gb);
                u8* tile = dst + (size_t)((y >> l.shiftH) * l.tilesX + (x >> l.shiftW)) * l.t.bytes;
                int i = ((y & (l.t.h - 1)) << l.shiftW) + (x & (l.t.w - 1));
                _mm_storel_epi64((__m128i*)(tile + 2 * i), both);
                _mm_storel_epi64((__m128i*)(tile + 32 + 2 * i), _mm_unpackhi_epi64(both, both));
            }
        }
    }
    if constexpr (kFmt == GX_CTF_A8 || kFmt == GX_CTF_R8) {
        // Eight texels of a tile's row at once: their alpha (or red) bytes.
        if (l.t.w == 8) {
            const __m128i lo = _mm_set1_epi32(0xFF);
            for (; x + 8 <= w; x += 8) {
                __m128i p0 = _mm_loadu_si128((const __m128i*)(c + x * 4));
                __m128i p1 = _mm_loadu_si128((const __m128i*)(c + x * 4 + 16));
                if (kFmt == GX_CTF_A8) {
                    p0 = _mm_srli_epi32(p0, 24), p1 = _mm_srli_epi32(p1, 24);
                } else {
                    p0 = _mm_and_si128(p0, lo), p1 = _mm_and_si128(p1, lo);
                }
                __m128i bytes = _mm_packs_epi32(p0, p1);
                bytes = _mm_packus_epi16(bytes, bytes);
                u8* tile = dst + (size_t)((y >> l.shiftH) * l.tilesX + (x >> l.shiftW)) * l.t.bytes;
                int i = ((y & (l.t.h - 1)) << l.shiftW) + (x & (l.t.w - 1));
                _mm_storel_epi64((__m128i*)(tile + i), bytes);
            }
        }
    }
#endif
    for (; x < w; x++) {
        PutTexel(dst, l, kFmt, x, y, c + x * 4);
    }
}

// A row of depth texels (DepthTexel's) from the EFB at (x, y) on, w of
// them, packed r g b a: four at a time where the host has 128-bit
// registers, the same sums. Returns the texels done.
int DepthRow(const Efb& efb, int x, int y, int step, int w, u8* out) {
    int i = 0;
#ifdef __SSE2__
    const u32* z = &efb.z[y * GX_EFB_WIDTH + x];
    const __m128i lo = _mm_set1_epi32(0xFF), mid = _mm_set1_epi32(0xFF00), alpha = _mm_set1_epi32((int)0xFF000000);
    for (; i + 4 <= w; i += 4) {
        __m128i v;
        if (step == 2) {
            // Each texel's two columns of both rows: the even and odd
            // depths of eight in a row, summed (24-bit values: the sums of
            // four fit 32 bits).
            const u32* z0 = z + 2 * i;
            const u32* z1 = z0 + GX_EFB_WIDTH;
            auto pairs = [](const u32* r) {
                __m128 a = _mm_castsi128_ps(_mm_loadu_si128((const __m128i*)r));
                __m128 b = _mm_castsi128_ps(_mm_loadu_si128((const __m128i*)(r + 4)));
                return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))),
                                     _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))));
            };
            v = _mm_add_epi32(_mm_add_epi32(pairs(z0), pairs(z1)), _mm_set1_epi32(2));
            v = _mm_srli_epi32(v, 2);
        } else {
            v = _mm_loadu_si128((const __m128i*)(z + i));
        }
        // Red the high byte, green the middle one, blue the low one.
        __m128i c = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 16), lo), _mm_and_si128(v, mid));
        c = _mm_or_si128(c, _mm_or_si128(_mm_slli_epi32(_mm_and_si128(v, lo), 16), alpha));
        _mm_storeu_si128((__m128i*)(out + i * 4), c);
    }
#endif
    return i;
}

void PutRowOf(u32 fmt, u8* dst, const CopyLayout& l, int y, int w, const u8* c) {
    switch (fmt) {
    case GX_TF_RGBA8: PutRow<GX_TF_RGBA8>(dst, l, y, w, c); break;
    case GX_TF_Z24X8: PutRow<GX_TF_Z24X8>(dst, l, y, w, c); break;
    case GX_TF_RGB565: PutRow<GX_TF_RGB565>(dst, l, y, w, c); break;
    case GX_TF_RGB5A3: PutRow<GX_TF_RGB5A3>(dst, l, y, w, c); break;
    case GX_CTF_A8: PutRow<GX_CTF_A8>(dst, l, y, w, c); break;
    case GX_CTF_R8: PutRow<GX_CTF_R8>(dst, l, y, w, c); break;
    default: break;
    }
}

} // namespace

const GXDecodedTex* GX_DecodeTexture(const GXTexObj& o) {
    if (gbCopiesWaiting) {
        GX_RunCopies(); // they may write its texels
    }
    if (!o.data || !o.width || !o.height) {
        return nullptr;
    }
    TileShape t;
    if (!Shape(o.format, &t)) {
        return nullptr;
    }
    int levels = LevelsOf(o);
    CacheEntry* freeEntry = nullptr;
    for (auto& e : gCache) {
        if (!e->bUsed) {
            freeEntry = freeEntry ? freeEntry : e.get();
            continue;
        }
        if (e->data == o.data && e->format == o.format && e->width == o.width && e->height == o.height &&
            e->levels == levels) {
            return &e->tex;
        }
    }
    if (!freeEntry) {
        gCache.push_back(std::make_unique<CacheEntry>());
        freeEntry = gCache.back().get();
    }
    CacheEntry& e = *freeEntry;
    e.data = o.data;
    e.format = o.format;
    e.width = o.width;
    e.height = o.height;
    e.levels = (u8)levels;
    size_t texels = 0;
    u32 bytes = 0;
    for (int l = 0, w = o.width, h = o.height; l < levels; l++) {
        texels += (size_t)w * h;
        bytes += LevelSize(w, h, t);
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    e.bytes = bytes;
    e.pixels.resize(texels);
    const u8* src = (const u8*)o.data;
    size_t at = 0;
    e.tex.numLevels = (u8)levels;
    for (int l = 0, w = o.width, h = o.height; l < levels; l++) {
        DecodeLevel(src, w, h, o.format, &e.pixels[at]);
        e.tex.level[l] = &e.pixels[at];
        e.tex.w[l] = (u16)w;
        e.tex.h[l] = (u16)h;
        at += (size_t)w * h;
        src += LevelSize(w, h, t);
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    e.bUsed = true;
    return &e.tex;
}

void GX_DropTextureRange(const void* data, u32 size) {
    const u8* lo = (const u8*)data;
    const u8* hi = lo + size;
    for (auto& e : gCache) {
        const u8* d = (const u8*)e->data;
        if (e->bUsed && d < hi && d + e->bytes > lo) {
            // Queued triangles may still sample the old texels.
            GX_DrainFifo();
            GX_RasterFlush();
            DropRange(lo, hi);
            return;
        }
    }
}

void GX_DropTextureCache() {
    for (auto& e : gCache) {
        e->bUsed = false;
    }
}

bool GX_DecodeTexels(const void* data, u16 width, u16 height, GXTexFmt format, u8* rgbaOut) {
    if (gbCopiesWaiting) {
        GX_RunCopies(); // a look at memory after the copies into it
    }
    TileShape t;
    if (!data || !Shape(format, &t)) {
        return false;
    }
    std::vector<u32> px((size_t)width * height);
    DecodeLevel((const u8*)data, width, height, format, px.data());
    for (size_t i = 0; i < px.size(); i++) {
        for (int c = 0; c < 4; c++) {
            rgbaOut[i * 4 + c] = (u8)(px[i] >> (8 * c));
        }
    }
    return true;
}

namespace {

// One texture copy, as queued: what it reads of the EFB and where it goes.
struct TexCopy {
    const plat::Efb* efb;
    int left, top, w, h, step;
    u32 fmt;
    plat::CopyLayout layout;
    u8* dst;
    u32 size; // bytes written at dst
};

#ifdef QE_GX_DIRECT
// The halving box filter of a row eight texels at a time in 256-bit
// registers (the four-texel loop's sums on each 128-bit half, the halves'
// texels put back in order): the texels done.
QE_AVX2 int HalveRow8(const u8* p0, const u8* p1, int w, u8* out) {
    const __m256i zero = _mm256_setzero_si256(), two = _mm256_set1_epi16(2);
    int done = 0;
    for (; done + 8 <= w; done += 8) {
        __m256i s[2];
        for (int h = 0; h < 2; h++) {
            const __m256i a = _mm256_loadu_si256((const __m256i*)(p0 + done * 8 + 32 * h));
            const __m256i c = _mm256_loadu_si256((const __m256i*)(p1 + done * 8 + 32 * h));
            // Both rows of pixels 0, 1 | 4, 5 and 2, 3 | 6, 7, then each
            // texel's two columns: texels 0, 1 | 2, 3.
            const __m256i t0 = _mm256_add_epi16(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(c, zero));
            const __m256i t1 = _mm256_add_epi16(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(c, zero));
            const __m256i sum = _mm256_add_epi16(_mm256_unpacklo_epi64(t0, t1), _mm256_unpackhi_epi64(t0, t1));
            s[h] = _mm256_srli_epi16(_mm256_add_epi16(sum, two), 2);
        }
        // Texels 0, 1, 4, 5 | 2, 3, 6, 7 in pairs, into order.
        const __m256i packed = _mm256_packus_epi16(s[0], s[1]);
        _mm256_storeu_si256((__m256i*)(out + done * 4), _mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0)));
    }
    return done;
}
#endif

void CopyTexRows(const TexCopy& cp, int y0, int y1) {
    const int step = cp.step, w = cp.w, left = cp.left, top = cp.top;
    const u32 fmt = cp.fmt;
    u8* dst = cp.dst;
    const plat::CopyLayout& layout = cp.layout;
    // A row of texels: the halving box filter's, or the depths'.
    u8 filtered[GX_EFB_WIDTH * 4];
    for (int y = y0; y < y1; y++) {
        int done = 0;
#ifdef __SSE2__
        if (step == 2 && fmt != GX_TF_Z24X8) {
            // Four texels at a time, the same sums in 16-bit lanes.
            const u8* p0 = &cp.efb->rgba[((top + 2 * y) * GX_EFB_WIDTH + left) * 4];
            const u8* p1 = p0 + GX_EFB_WIDTH * 4;
            const __m128i zero = _mm_setzero_si128(), two = _mm_set1_epi16(2);
#ifdef QE_GX_DIRECT
            if (gxr::HostHasAvx2()) {
                done = HalveRow8(p0, p1, w, filtered);
            }
#endif
            for (; done + 4 <= w; done += 4) {
                __m128i a = _mm_loadu_si128((const __m128i*)(p0 + done * 8));
                __m128i b = _mm_loadu_si128((const __m128i*)(p0 + done * 8 + 16));
                __m128i c = _mm_loadu_si128((const __m128i*)(p1 + done * 8));
                __m128i d = _mm_loadu_si128((const __m128i*)(p1 + done * 8 + 16));
                // Both rows of each texel's two columns, then the columns.
                __m128i t0 = _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(c, zero));
                __m128i t1 = _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(c, zero));
                __m128i t2 = _mm_add_epi16(_mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(d, zero));
                __m128i t3 = _mm_add_epi16(_mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(d, zero));
                __m128i s01 = _mm_add_epi16(_mm_unpacklo_epi64(t0, t1), _mm_unpackhi_epi64(t0, t1));
                __m128i s23 = _mm_add_epi16(_mm_unpacklo_epi64(t2, t3), _mm_unpackhi_epi64(t2, t3));
                s01 = _mm_srli_epi16(_mm_add_epi16(s01, two), 2);
                s23 = _mm_srli_epi16(_mm_add_epi16(s23, two), 2);
                _mm_storeu_si128((__m128i*)(filtered + done * 4), _mm_packus_epi16(s01, s23));
            }
        }
#endif
        if (fmt == GX_TF_Z24X8) {
            done = plat::DepthRow(*cp.efb, left, top + y * step, step, w, filtered);
        }
        const u8* row = filtered;
        if (step == 1 && fmt != GX_TF_Z24X8) {
            row = &cp.efb->rgba[((top + y) * GX_EFB_WIDTH + left) * 4]; // the texels as they are
        } else {
            for (int x = done; x < w; x++) {
                u8* c = filtered + x * 4;
                int sx = left + x * step, sy = top + y * step;
                if (fmt == GX_TF_Z24X8) {
                    plat::DepthTexel(*cp.efb, sx, sy, step, c);
                } else {
                    // The halving box filter.
                    const u8* p0 = &cp.efb->rgba[(sy * GX_EFB_WIDTH + sx) * 4];
                    const u8* p1 = p0 + GX_EFB_WIDTH * 4;
                    for (int k = 0; k < 4; k++) {
                        c[k] = (u8)((p0[k] + p0[4 + k] + p1[k] + p1[4 + k] + 2) >> 2);
                    }
                }
            }
        }
        plat::PutRowOf(fmt, dst, layout, y, w, row);
    }
}

// A band of a queued copy's rows: whole rows of tiles, so that jobs share
// no byte of a texture.
struct CopyBand {
    const TexCopy* copy;
    int y0, y1;
};

// Copies wait here until something could see them (a draw, a texture
// decode, a clear, a sync), then run together on the workers: the game
// captures the screen in hundreds of strips a frame, each too small to be
// worth the workers on its own. They never overlap (an overlapping one
// runs those before it first), and nothing writes the EFB while they wait.
std::vector<TexCopy> gCopies;
std::vector<CopyBand> gBands;

void CopyBandJob(void* ctx, int job) {
    const CopyBand& b = ((const CopyBand*)ctx)[job];
    CopyTexRows(*b.copy, b.y0, b.y1);
}

} // namespace

bool gbCopiesWaiting = false;

void GX_RunCopies() {
    if (gCopies.empty()) {
        return;
    }
    gBands.clear();
    for (const TexCopy& c : gCopies) {
        // A large copy in up to 16 bands, a strip in one.
        const int tileRows = (c.h + c.layout.t.h - 1) / c.layout.t.h;
        const int bands = c.w * c.h >= 16384 ? (tileRows < 16 ? tileRows : 16) : 1;
        const int rows = (tileRows + bands - 1) / bands * c.layout.t.h;
        for (int y = 0; y < c.h; y += rows) {
            gBands.push_back({&c, y, y + rows < c.h ? y + rows : c.h});
        }
    }
    GX_RunJobs((int)gBands.size(), CopyBandJob, gBands.data());
    gCopies.clear();
    gbCopiesWaiting = false;
}

} // namespace plat

using plat::GX_State;

void GXInitTexObj(GXTexObj* obj, void* data, u16 width, u16 height, GXTexFmt format, GXTexWrapMode wrapS,
                  GXTexWrapMode wrapT, GXBool mipmap) {
    memset(obj, 0, sizeof(*obj));
    obj->data = data;
    obj->width = width;
    obj->height = height;
    obj->format = (u8)format;
    obj->wrapS = (u8)wrapS;
    obj->wrapT = (u8)wrapT;
    obj->bMipMap = mipmap;
    obj->magFilter = GX_LINEAR;
    obj->minFilter = mipmap ? GX_LIN_MIP_LIN : GX_LINEAR;
    obj->maxLod = (s16)(mipmap ? (plat::FullChain(width, height) - 1) * 256 : 0);
}

void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt, f32 minLod, f32 maxLod, f32 lodBias,
                     GXBool biasClamp, GXBool edgeLod, GXAnisotropy maxAniso) {
    obj->minFilter = (u8)minFilt;
    obj->magFilter = (u8)(magFilt == GX_NEAR ? GX_NEAR : GX_LINEAR);
    auto fix = [](f32 v, f32 lo, f32 hi) { return (s16)lrintf((v < lo ? lo : (v > hi ? hi : v)) * 256.0f); };
    obj->minLod = fix(minLod, 0.0f, 10.0f);
    obj->maxLod = fix(maxLod, 0.0f, 10.0f);
    obj->lodBias = fix(lodBias, -4.0f, 3.99f);
    obj->bBiasClamp = biasClamp;
    obj->bEdgeLod = edgeLod;
    obj->maxAniso = (u8)maxAniso;
}

void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode s, GXTexWrapMode t) {
    obj->wrapS = (u8)s;
    obj->wrapT = (u8)t;
}

void GXInitTexObjFilter(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt) {
    obj->minFilter = (u8)minFilt;
    obj->magFilter = (u8)(magFilt == GX_NEAR ? GX_NEAR : GX_LINEAR);
}

void GXInitTexObjData(GXTexObj* obj, void* data) { obj->data = data; }
void GXInitTexObjUserData(GXTexObj* obj, u32 userData) { obj->userData = userData; }
u32 GXGetTexObjUserData(const GXTexObj* obj) { return obj->userData; }

u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, GXBool mipmap, u8 maxLod) {
    plat::TileShape t;
    if (!plat::Shape(format, &t)) {
        return 0;
    }
    int levels = mipmap ? maxLod : 1;
    int full = plat::FullChain(width, height);
    levels = levels > full ? full : (levels < 1 ? 1 : levels);
    u32 size = 0;
    for (int l = 0, w = width, h = height; l < levels; l++) {
        size += plat::LevelSize(w, h, t);
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return size;
}

void GXLoadTexObj(const GXTexObj* obj, GXTexMapID map) {
    if (map >= GX_MAX_TEXMAP) {
        return;
    }
    plat::GX_DrainFifo();
    plat::GXState& s = GX_State();
    if (s.texRegionCallback) {
        s.texRegionCallback(obj, map);
    }
    s.texMap[map].obj = *obj;
    s.texMap[map].bLoaded = true;
    s.bRasterDirty = true;
}

void GXInitTexCacheRegion(GXTexRegion* region, GXBool is32bMipmap, u32 tmemEven, GXTexCacheSize sizeEven, u32 tmemOdd,
                          GXTexCacheSize sizeOdd) {
    static const u32 kSize[4] = {32 * 1024, 128 * 1024, 512 * 1024, 0};
    memset(region, 0, sizeof(*region));
    region->tmemEven = tmemEven;
    region->sizeEven = kSize[sizeEven & 3];
    region->tmemOdd = tmemOdd;
    region->sizeOdd = kSize[sizeOdd & 3];
    region->bIs32bMipmap = is32bMipmap;
}

void GXInitTexPreLoadRegion(GXTexRegion* region, u32 tmemEven, u32 sizeEven, u32 tmemOdd, u32 sizeOdd) {
    memset(region, 0, sizeof(*region));
    region->tmemEven = tmemEven;
    region->sizeEven = sizeEven;
    region->tmemOdd = tmemOdd;
    region->sizeOdd = sizeOdd;
    region->bPreload = 1;
}

GXTexRegionCallback GXSetTexRegionCallback(GXTexRegionCallback callback) {
    GXTexRegionCallback prev = GX_State().texRegionCallback;
    GX_State().texRegionCallback = callback;
    return prev;
}

void GXPreLoadEntireTexture(const GXTexObj* obj, const GXTexRegion* region) {
    plat::GX_DrainFifo();
    plat::GX_RasterFlush();
    u32 at = region->tmemEven;
    u32 size = GXGetTexBufferSize(obj->width, obj->height, obj->format, obj->bMipMap, (u8)(obj->maxLod / 256 + 1));
    // The image goes into the region (both banks, as one span of memory
    // here); what does not fit is dropped.
    u32 room = region->sizeEven + region->sizeOdd;
    if (at >= GX_TMEM_SIZE || !obj->data) {
        fprintf(stderr, "GX: preload region outside texture memory\n");
        return;
    }
    if (size > room) {
        size = room;
    }
    if (size > GX_TMEM_SIZE - at) {
        size = GX_TMEM_SIZE - at;
    }
    u8* dst = plat::GX_Tmem() + at;
    plat::DropRange(dst, dst + size);
    memcpy(dst, obj->data, size);
}

void GXLoadTexObjPreLoaded(const GXTexObj* obj, const GXTexRegion* region, GXTexMapID map) {
    if (map >= GX_MAX_TEXMAP || region->tmemEven >= GX_TMEM_SIZE) {
        return;
    }
    plat::GX_DrainFifo();
    plat::GXState& s = GX_State();
    s.texMap[map].obj = *obj;
    s.texMap[map].obj.data = plat::GX_Tmem() + region->tmemEven;
    s.texMap[map].obj.bPreloaded = 1;
    s.texMap[map].bLoaded = true;
    s.bRasterDirty = true;
}

void GXCopyTex(void* dest, GXBool clear) {
    plat::GX_DrainFifo();
    // The copies before this one may wait with it.
    plat::GX_RasterFlushDraws();
    plat::GXState& s = GX_State();
    plat::Efb& efb = plat::GX_Efb();
    s.copyTexCount++;
    int left = s.texCopySrc[0], top = s.texCopySrc[1], sw = s.texCopySrc[2], sh = s.texCopySrc[3];
    if (left + sw > GX_EFB_WIDTH) {
        sw = GX_EFB_WIDTH - left;
    }
    if (top + sh > GX_EFB_HEIGHT) {
        sh = GX_EFB_HEIGHT - top;
    }
    int step = s.texCopyMip ? 2 : 1;
    int w = s.texCopyDst[0], h = s.texCopyDst[1];
    if (w > sw / step) {
        w = sw / step;
    }
    if (h > sh / step) {
        h = sh / step;
    }
    u32 fmt = s.texCopyFmt;
    plat::TileShape t;
    bool bFormat = plat::CopyShape(fmt, &t);
    if (!bFormat) {
        fprintf(stderr, "GX: texture copy format 0x%X not supported; nothing copied\n", fmt);
    }
    if (dest && bFormat && w > 0 && h > 0) {
        u8* dst = (u8*)dest;
        u32 size = plat::LevelSize(w, h, t);
        for (const plat::TexCopy& q : plat::gCopies) {
            if (q.dst < dst + size && dst < q.dst + q.size) {
                plat::GX_RunCopies();
                break;
            }
        }
        plat::gCopies.push_back({&efb, left, top, w, h, step, fmt, plat::MakeCopyLayout(t, w), dst, size});
        plat::gbCopiesWaiting = true;
        plat::DropRange(dst, dst + size);
    }
    if (clear) {
        plat::GX_ClearEfbRect(left, top, sw, sh); // after the copies, which read what it clears
    }
}
