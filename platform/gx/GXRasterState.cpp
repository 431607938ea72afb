// Raster states: what a draw's pixels read of the GX state (the TEV
// programme, textures, tests, blend, fog, scissor), built once per state
// change on the caller's thread, with the form of pixel path its
// triangles take.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/gx/GXRaster.h"

namespace plat::gxr {

namespace {

s32 KonstValue(const GXState& s, GXTevKColorSel sel, int channel) {
    static const s32 kFrac[8] = {255, 223, 191, 159, 128, 96, 64, 32};
    if (sel <= GX_TEV_KCSEL_1_8) {
        return kFrac[sel];
    }
    if (sel <= GX_TEV_KCSEL_K3) {
        const u8* k = &s.kColor[sel - GX_TEV_KCSEL_K0].r;
        return k[channel];
    }
    int n = sel - GX_TEV_KCSEL_K0_R;
    return (&s.kColor[n & 3].r)[n >> 2];
}

// 2^-scale for an indirect stage's scale (every state is built with all
// four, so a table rather than a library call).
f32 InvPow2(u32 scale) {
    static const f32 kInv[9] = {1.0f, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f, 0.015625f, 0.0078125f, 0.00390625f};
    return scale < 9 ? kInv[scale] : ldexpf(1.0f, -(int)scale);
}

// The indirect part of the programme: which stages are warped, through
// which matrix, and what each indirect stage samples.
void BuildIndirect(const GXState& s, RasterState& r) {
    r.indUsed = 0;
    for (int i = 0; i < r.numStages; i++) {
        const GXTevStageState& t = s.tev[i];
        StageProg& p = r.stage[i];
        p.ind = -1;
        bool bWarp = t.indMtx != GX_ITM_OFF || t.indReplace;
        if (!bWarp || t.indStage >= s.numIndStages) {
            continue;
        }
        p.ind = (s8)t.indStage;
        p.bIndSigned = t.indSigned;
        p.bIndReplace = t.indReplace;
        memset(p.indMtx, 0, sizeof(p.indMtx));
        if (t.indMtx != GX_ITM_OFF) {
            const GXIndMtxState& m = s.indMtx[t.indMtx - GX_ITM_0];
            f32 scale = ldexpf(1.0f, m.scaleExp);
            for (int row = 0; row < 2; row++) {
                for (int col = 0; col < 3; col++) {
                    p.indMtx[row][col] = m.m[row][col] * scale;
                }
            }
        }
        r.indUsed |= (u8)(1u << t.indStage);
    }
    for (int k = 0; k < GX_MAX_INDTEXSTAGE; k++) {
        const GXIndStageState& is = s.indStage[k];
        IndProg& ip = r.ind[k];
        ip.coord = (is.coord < GX_MAX_TEXCOORD && is.coord < s.numTexGens) ? (s8)is.coord : (s8)-1;
        ip.map = (is.map < GX_MAX_TEXMAP && s.texMap[is.map].bLoaded) ? (s8)is.map : (s8)-1;
        ip.scaleS = InvPow2(is.scaleS);
        ip.scaleT = InvPow2(is.scaleT);
    }
}

} // namespace

bool IsOneStage(const RasterState& r, const u8 (&colorIn)[4], const u8 (&alphaIn)[4]) {
    const StageProg& p = r.stage[0];
    static const u8 kId[4] = {0, 1, 2, 3};
    auto plain = [](const GXTevOpState& o) {
        return o.op == GX_TEV_ADD && o.bias == GX_TB_ZERO && o.scale == GX_CS_SCALE_1;
    };
    return r.numStages == 1 && p.ras >= 0 && p.ind < 0 && memcmp(p.rasSwap, kId, 4) == 0 &&
           memcmp(p.colorIn, colorIn, 4) == 0 && memcmp(p.alphaIn, alphaIn, 4) == 0 && plain(p.colorOp) &&
           plain(p.alphaOp);
}

namespace {

// A programme of one stage that modulates its texture by the rasterised
// colour (GX_MODULATE, the usual textured draw).
bool IsModulate(const RasterState& r) {
    const StageProg& p = r.stage[0];
    static const u8 kId[4] = {0, 1, 2, 3};
    static const u8 kC[4] = {GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO};
    static const u8 kA[4] = {GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO};
    return IsOneStage(r, kC, kA) && p.coord >= 0 && p.map >= 0 && r.tex[p.map].tex &&
           memcmp(p.texSwap, kId, 4) == 0 && r.zTexStage < 0;
}

// A state with a texture whose level of detail is computed reads the
// slopes of a triangle's planes.
bool NeedsSlopes(const RasterState& r) {
    for (int s = 0; s < r.numStages; s++) {
        const StageProg& p = r.stage[s];
        if (p.coord >= 0 && p.map >= 0 && r.tex[p.map].bLod) {
            return true;
        }
    }
    return false;
}

} // namespace

bool gbDirectPixels = true;

namespace {

int StageCount(const GXState& s) { return s.numTevStages < 1 ? 1 : (s.numTevStages > 16 ? 16 : s.numTevStages); }

// Each stage's inputs, operations, constants, coordinate, texture, colour
// channel and swaps.
void BuildStages(const GXState& s, RasterState& r) {
    r.numStages = StageCount(s);
    for (int i = 0; i < r.numStages; i++) {
        const GXTevStageState& t = s.tev[i];
        StageProg& p = r.stage[i];
        memcpy(p.colorIn, t.colorIn, 4);
        memcpy(p.alphaIn, t.alphaIn, 4);
        p.colorOp = t.colorOp;
        p.alphaOp = t.alphaOp;
        for (int c = 0; c < 3; c++) {
            p.konst[c] = KonstValue(s, t.kcsel, c);
        }
        // Alpha selectors name no colour constant: K0..K3 read their alpha.
        GXTevKAlphaSel ka = t.kasel;
        if (ka >= GX_TEV_KCSEL_K0 && ka <= GX_TEV_KCSEL_K3) {
            ka = (GXTevKAlphaSel)(GX_TEV_KCSEL_K0_A + (ka - GX_TEV_KCSEL_K0));
        }
        p.konst[3] = KonstValue(s, ka, 3);
        p.coord = (t.coord < GX_MAX_TEXCOORD && t.coord < s.numTexGens) ? (s8)t.coord : (s8)-1;
        p.map = (t.map < GX_MAX_TEXMAP && s.texMap[t.map].bLoaded) ? (s8)t.map : (s8)-1;
        switch (t.color) {
        case GX_COLOR0:
        case GX_ALPHA0:
        case GX_COLOR0A0: p.ras = 0; break;
        case GX_COLOR1:
        case GX_ALPHA1:
        case GX_COLOR1A1: p.ras = 1; break;
        default: p.ras = -1; break;
        }
        memcpy(p.rasSwap, s.swapTable[t.rasSwap], 4);
        memcpy(p.texSwap, s.swapTable[t.texSwap], 4);
    }
}

// The registers' set values, and those that some stage reads before an
// earlier one wrote that half (colour or alpha): only those need filling
// per batch (every stage writes both its outputs at every pixel, and the
// last stage's are the pixel's colour). Also which stages read a constant.
void BuildRegisters(const GXState& s, RasterState& r) {
    for (int g = 0; g < GX_MAX_TEVREG; g++) {
        for (int c = 0; c < 4; c++) {
            r.regInit[g][c] = s.tevReg[g][c];
        }
    }
    r.regsRead = 0;
    u8 colourSet = 0, alphaSet = 0;
    for (int i = 0; i < r.numStages; i++) {
        const StageProg& p = r.stage[i];
        r.bKonst[i] = false;
        for (int k = 0; k < 4; k++) {
            u8 c = p.colorIn[k], a = p.alphaIn[k];
            if (c <= GX_CC_A2 && !(((c & 1) ? alphaSet : colourSet) & (1u << (c / 2)))) {
                r.regsRead |= (u8)(1u << (c / 2));
            }
            if (a <= GX_CA_A2 && !(alphaSet & (1u << a))) {
                r.regsRead |= (u8)(1u << a);
            }
            r.bKonst[i] |= c == GX_CC_KONST || a == GX_CA_KONST;
        }
        colourSet |= (u8)(1u << p.colorOp.out);
        alphaSet |= (u8)(1u << p.alphaOp.out);
    }
}

// The interpolated attributes some stage reads: colour channels, and the
// coordinates of sampled stages and of the indirect stages warping them;
// the length of a triangle's record with their planes.
void BuildAttributes(RasterState& r) {
    r.attrUsed = 0;
    for (int i = 0; i < r.numStages; i++) {
        const StageProg& p = r.stage[i];
        if (p.ras >= 0) {
            r.attrUsed |= 0xFu << (4 * p.ras);
        }
        if (p.coord >= 0 && p.map >= 0) {
            r.attrUsed |= 0x7u << (kAttrTex + 3 * p.coord);
        }
    }
    for (int k = 0; k < GX_MAX_INDTEXSTAGE; k++) {
        if ((r.indUsed & (1u << k)) && r.ind[k].coord >= 0) {
            r.attrUsed |= 0x7u << (kAttrTex + 3 * r.ind[k].coord);
        }
    }
    // Set-up writes planes four attributes at a time: a record has room up
    // to the end of the four that hold the last attribute read.
    const int planes = r.attrUsed ? (32 - __builtin_clz(r.attrUsed) + 3) / 4 * 4 : 0;
    r.triBytes = (u16)(sizeof(Tri) + 3 * sizeof(f32) * planes);
}

// The maps a state's stages and indirect stages sample, a bit each.
u32 UsedMaps(const RasterState& r) {
    u32 used = 0;
    for (int i = 0; i < r.numStages; i++) {
        used |= r.stage[i].map >= 0 ? 1u << r.stage[i].map : 0;
    }
    for (int k = 0; k < GX_MAX_INDTEXSTAGE; k++) {
        used |= (r.indUsed & (1u << k)) && r.ind[k].map >= 0 ? 1u << r.ind[k].map : 0;
    }
    return used;
}

// The decoded textures of the maps some stage or indirect stage samples,
// with their wrap, filters and level-of-detail range.
void BuildTextures(const GXState& s, RasterState& r) {
    const u32 used = UsedMaps(r);
    for (int m = 0; m < GX_MAX_TEXMAP; m++) {
        TexBinding& b = r.tex[m];
        b.tex = nullptr;
        b.bLod = false;
        if (!(used & (1u << m))) {
            continue;
        }
        const GXTexObj& o = s.texMap[m].obj;
        b.tex = GX_DecodeTexture(o);
        b.wrapS = o.wrapS, b.wrapT = o.wrapT;
        b.minFilter = o.minFilter, b.magFilter = o.magFilter;
        b.bLod = b.tex && (b.minFilter != b.magFilter || b.tex->numLevels > 1);
        b.lodBias = o.lodBias / 256.0f;
        b.minLod = o.minLod / 256.0f;
        b.maxLod = o.maxLod / 256.0f;
    }
}

// Depth (test, update, depth texture), alpha test, blend, updates, fog
// and the scissor.
void BuildPixelTests(const GXState& s, RasterState& r) {
    r.bZCompare = s.zCompare;
    r.bZUpdate = s.zUpdate;
    // A depth texture is only known after texturing.
    const bool bZTex = (s.zTexOp == GX_ZT_ADD || s.zTexOp == GX_ZT_REPLACE) && s.zTexFmt == GX_TF_Z24X8;
    r.zTexStage = -1;
    if (bZTex && r.stage[r.numStages - 1].coord >= 0 && r.stage[r.numStages - 1].map >= 0) {
        r.zTexStage = (s8)(r.numStages - 1);
    }
    r.zTexOp = s.zTexOp;
    r.zTexBias = s.zTexBias;
    r.bZEarly = s.zCompLoc && !bZTex;
    r.zFunc = s.zFunc;
    r.alphaComp[0] = s.alphaComp[0], r.alphaComp[1] = s.alphaComp[1];
    r.alphaRef[0] = s.alphaRef[0], r.alphaRef[1] = s.alphaRef[1];
    r.alphaOp = s.alphaOp;
    r.bAlphaTest = !(s.alphaComp[0] == GX_ALWAYS && s.alphaComp[1] == GX_ALWAYS &&
                     (s.alphaOp == GX_AOP_AND || s.alphaOp == GX_AOP_OR));
    r.blendType = s.blendType;
    r.blendSrc = s.blendSrc, r.blendDst = s.blendDst;
    r.logicOp = s.logicOp;
    r.bColorUpdate = s.colorUpdate, r.bAlphaUpdate = s.alphaUpdate;
    r.bDstAlpha = s.dstAlphaEnable;
    r.dstAlpha = s.dstAlpha;
    r.pixelFmt = s.pixelFmt;
    r.fogType = s.fogType;
    memcpy(r.fog, s.fog, sizeof(r.fog));
    r.fogColor[0] = s.fogColor.r, r.fogColor[1] = s.fogColor.g, r.fogColor[2] = s.fogColor.b;
    int x0 = (int)s.scissor[0], y0 = (int)s.scissor[1];
    r.scissor[0] = x0 < 0 ? 0 : x0;
    r.scissor[1] = y0 < 0 ? 0 : y0;
    r.scissor[2] =
        (int)(s.scissor[0] + s.scissor[2]) > GX_EFB_WIDTH ? GX_EFB_WIDTH : (int)(s.scissor[0] + s.scissor[2]);
    r.scissor[3] =
        (int)(s.scissor[1] + s.scissor[3]) > GX_EFB_HEIGHT ? GX_EFB_HEIGHT : (int)(s.scissor[1] + s.scissor[3]);
}

// How tiles gather and shade the state's pixels: the modulation and slope cases, the coordinates read and those
// whose q may be skipped, and the direct path's form.
void BuildPixelPath(RasterState& r) {
    r.bModulate = IsModulate(r);
    r.bSlopes = NeedsSlopes(r);
    r.coords = 0;
    for (int c = 0; c < 8; c++) {
        if (r.attrUsed & (7u << (kAttrTex + 3 * c))) {
            r.coords |= (u8)(1u << c);
        }
    }
    // Indirect stages and levels of detail read q everywhere.
    r.qSkip = r.bSlopes ? 0 : r.coords;
    for (int k = 0; k < GX_MAX_INDTEXSTAGE; k++) {
        if ((r.indUsed & (1u << k)) && r.ind[k].coord >= 0) {
            r.qSkip &= (u8) ~(1u << r.ind[k].coord);
        }
    }
    r.direct = 0;
    r.directDraw = nullptr;
#ifdef QE_GX_DIRECT
    if (gbDirectPixels && (r.direct = DirectKind(r)) != 0) {
        DirectDrawOf(r);
    }
#endif
}

} // namespace

namespace {

// What the pixel path is chosen from: the state's fields up to bModulate,
// those of the stages past numStages left out (they are zero), and the
// first level's size of each bound texture (a decoded texture's record may
// be reused for another texture). The game sets the same few states again
// and again, and choosing the path is the costly part of building one.
constexpr size_t kStagesAt = offsetof(RasterState, stage);
constexpr size_t kAfterStages = offsetof(RasterState, regInit);
constexpr size_t kKeyEnd = offsetof(RasterState, bModulate);
static_assert(kStagesAt % 8 == 0 && kAfterStages % 8 == 0 && kKeyEnd % 8 == 0 && sizeof(StageProg) % 4 == 0,
              "the key is hashed in words");

// The key's two ranges: up to the last used stage, and from the registers on.
size_t UsedEnd(const RasterState& r) { return kStagesAt + (size_t)r.numStages * sizeof(StageProg); }

struct StateKey {
    u16 size[GX_MAX_TEXMAP][2];
};
static_assert(sizeof(StateKey) % 8 == 0, "the sizes are hashed in words");

StateKey KeyOf(const RasterState& r) {
    StateKey k = {};
    for (int m = 0; m < GX_MAX_TEXMAP; m++) {
        if (const GXDecodedTex* t = r.tex[m].tex) {
            k.size[m][0] = (u16)t->w[0];
            k.size[m][1] = (u16)t->h[0];
        }
    }
    return k;
}

// Four independent lanes over whole words (a tail of four bytes padded).
struct Hasher {
    static constexpr u64 kMul = 0x9E3779B97F4A7C15ull;
    u64 h0 = 1, h1 = 2, h2 = 3, h3 = 4;
    void Add(const void* data, size_t bytes) {
        const u8* p = (const u8*)data;
        u64 w[4];
        for (; bytes >= 32; bytes -= 32, p += 32) {
            memcpy(w, p, 32);
            h0 = (h0 ^ w[0]) * kMul, h1 = (h1 ^ w[1]) * kMul, h2 = (h2 ^ w[2]) * kMul, h3 = (h3 ^ w[3]) * kMul;
        }
        for (; bytes >= 8; bytes -= 8, p += 8) {
            memcpy(w, p, 8);
            h0 = (h0 ^ w[0]) * kMul;
            std::swap(h0, h1);
        }
        if (bytes) {
            w[0] = 0;
            memcpy(w, p, bytes);
            h2 = (h2 ^ w[0]) * kMul;
        }
    }
    u64 Done() const {
        const u64 out = h0 ^ (h1 >> 17) ^ (h2 << 13) ^ (h3 >> 29);
        return out ^ (out >> 32);
    }
};

u64 HashOf(const RasterState& r, const StateKey& k) {
    Hasher h;
    h.Add(&r, UsedEnd(r));
    h.Add((const u8*)(const void*)&r + kAfterStages, kKeyEnd - kAfterStages);
    h.Add(&k, sizeof(k));
    return h.Done();
}

bool SameKey(const RasterState& a, const RasterState& b) {
    const u8* pa = (const u8*)(const void*)&a;
    const u8* pb = (const u8*)(const void*)&b;
    return a.numStages == b.numStages && memcmp(pa, pb, UsedEnd(a)) == 0 &&
           memcmp(pa + kAfterStages, pb + kAfterStages, kKeyEnd - kAfterStages) == 0;
}

// Copies a state's bytes from at on, of its direct path's programmes only
// the one its form reads (the states are copied into batches and the
// cache a few thousand times a frame, most of them with neither).
constexpr size_t kDirectStageAt = offsetof(RasterState, directStage);
constexpr size_t kDirectTwoAt = offsetof(RasterState, directTwo);
static_assert(kKeyEnd < kDirectStageAt && kDirectStageAt < kDirectTwoAt &&
                  sizeof(RasterState) - (kDirectTwoAt + sizeof(RasterState::DirectTwo)) < alignof(RasterState),
              "the direct programmes end the state");
void CopyTail(u8* to, const u8* from, size_t at, u8 direct) {
    memcpy(to + at, from + at, kDirectStageAt - at);
    if (direct == RasterState::kDirectStage) {
        memcpy(to + kDirectStageAt, from + kDirectStageAt, sizeof(RasterState::DirectStage));
    } else if (direct == RasterState::kDirectTwo) {
        memcpy(to + kDirectTwoAt, from + kDirectTwoAt, sizeof(RasterState::DirectTwo));
    }
}

struct CachedState {
    bool bUsed;
    bool bDirect; // gbDirectPixels when it was built
    u64 hash;
    StateKey key;
    RasterState state;
};

// Direct-mapped; touched on the caller's thread only, as is the state
// being built (kept warm here rather than in a batch's slot).
constexpr int kCachedStates = 64;
CachedState gStateCache[kCachedStates];
RasterState gBuilt;

// What building a state reads of the GX state, field by field one after
// the other (no padding, so the bytes compare): the stages in use, the
// registers, constants and swaps, the indirect set-up, the texture
// objects they name, the pixel tests, blend, fog and scissor, and whether the
// direct path is on. A state built from the same bytes over the same
// decoded textures is the same state, so the states built before are
// kept by these bytes too: the game draws with a few dozen programmes
// that differ in tints and textures, each set again and again.
constexpr size_t kMaxInputBytes = 2304; // at most 2,244: sixteen stages of 113 bytes and 436 more
struct StateInputs {
    u32 size;
    u8 bytes[kMaxInputBytes];
    template <typename T> void Put(const T& v) {
        static_assert(std::has_unique_object_representations_v<T> || std::is_floating_point_v<T> ||
                          std::is_array_v<T>,
                      "only fields without padding");
        memcpy(bytes + size, &v, sizeof(T));
        size += sizeof(T);
    }
};

void GatherInputs(const GXState& s, StateInputs& in) {
    in.size = 0;
    const int numStages = StageCount(s);
    in.Put((u8)numStages), in.Put(s.numTexGens), in.Put(s.numIndStages), in.Put((u8)gbDirectPixels);
    for (int i = 0; i < numStages; i++) {
        const GXTevStageState& t = s.tev[i];
        in.Put(t.colorIn), in.Put(t.alphaIn);
        for (const GXTevOpState* o : {&t.colorOp, &t.alphaOp}) {
            in.Put(o->op), in.Put(o->bias), in.Put(o->scale), in.Put(o->clamp), in.Put(o->out);
        }
        in.Put(t.coord), in.Put(t.map), in.Put(t.color), in.Put(t.kcsel), in.Put(t.kasel);
        in.Put(t.rasSwap), in.Put(t.texSwap), in.Put(t.indStage), in.Put(t.indMtx);
        in.Put(t.indSigned), in.Put(t.indReplace);
    }
    in.Put(s.tevReg), in.Put(s.kColor), in.Put(s.swapTable);
    for (const GXIndStageState& k : s.indStage) {
        in.Put(k.coord), in.Put(k.map), in.Put(k.scaleS), in.Put(k.scaleT);
    }
    for (const GXIndMtxState& m : s.indMtx) {
        in.Put(m.m), in.Put(m.scaleExp);
    }
    // The texture maps the stages and indirect stages name, in their order
    // (the only ones a build reads; which they are is in the bytes before).
    auto putMap = [&](u32 map) {
        if (map < GX_MAX_TEXMAP) {
            in.Put(s.texMap[map].obj), in.Put(s.texMap[map].bLoaded);
        }
    };
    for (int i = 0; i < numStages; i++) {
        putMap(s.tev[i].map);
    }
    for (const GXIndStageState& k : s.indStage) {
        putMap(k.map);
    }
    in.Put(s.zCompare), in.Put(s.zUpdate), in.Put(s.zFunc), in.Put(s.zCompLoc), in.Put(s.zTexOp);
    in.Put(s.zTexFmt), in.Put(s.zTexBias), in.Put(s.alphaComp), in.Put(s.alphaRef), in.Put(s.alphaOp);
    in.Put(s.blendType), in.Put(s.blendSrc), in.Put(s.blendDst), in.Put(s.logicOp);
    in.Put(s.colorUpdate), in.Put(s.alphaUpdate), in.Put(s.dstAlphaEnable), in.Put(s.dstAlpha);
    in.Put(s.pixelFmt), in.Put(s.fogType), in.Put(s.fog), in.Put(s.fogColor), in.Put(s.scissor);
}

struct KeptState {
    bool bUsed;
    u64 hash;
    u32 maps;
    StateInputs in;
    RasterState state;
};
constexpr int kKeptStates = 64;
KeptState gKept[kKeptStates];
StateInputs gInputs;

// The state kept for these inputs, when its textures decode to the same
// records now (decoding them as building would: the copies waiting for
// them run, a texture changed since is decoded again).
const RasterState* KeptStateOf(const GXState& s, const StateInputs& in, u64 hash) {
    const KeptState& k = gKept[hash % kKeptStates];
    if (!k.bUsed || k.hash != hash || k.in.size != in.size || memcmp(k.in.bytes, in.bytes, in.size) != 0) {
        return nullptr;
    }
    bool bSame = true;
    for (u32 m = k.maps; m; m &= m - 1) {
        const int map = __builtin_ctz(m);
        bSame &= GX_DecodeTexture(s.texMap[map].obj) == k.state.tex[map].tex;
    }
    return bSame ? &k.state : nullptr;
}

void KeepState(const StateInputs& in, u64 hash, const RasterState& r) {
    KeptState& k = gKept[hash % kKeptStates];
    k.bUsed = true;
    k.hash = hash;
    k.maps = UsedMaps(r);
    k.in.size = in.size;
    memcpy(k.in.bytes, in.bytes, in.size);
    CopyState(k.state, r);
}

const RasterState& Build(const GXState& s);

} // namespace

const RasterState& BuildState() {
    const GXState& s = GX_State();
    GatherInputs(s, gInputs);
    Hasher h;
    h.Add(gInputs.bytes, gInputs.size);
    // Mixed once more: the slot is taken from the low bits, which the
    // lanes' multiplications fill from the words' low bits alone.
    u64 hash = h.Done();
    hash = (hash ^ (hash >> 33)) * 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 33;
    if (const RasterState* kept = KeptStateOf(s, gInputs, hash)) {
        return *kept;
    }
    const RasterState& r = Build(s);
    KeepState(gInputs, hash, r);
    return r;
}

namespace {

const RasterState& Build(const GXState& s) {
    RasterState& r = gBuilt;
    // Zeroed where the key reads it (padding included); BuildStages sets
    // numStages to this.
    const int numStages = StageCount(s);
    u8* bytes = (u8*)(void*)&r;
    memset(bytes, 0, kStagesAt + (size_t)numStages * sizeof(StageProg));
    memset(bytes + kAfterStages, 0, kKeyEnd - kAfterStages);
    BuildStages(s, r);
    BuildRegisters(s, r);
    BuildIndirect(s, r);
    BuildAttributes(r);
    BuildTextures(s, r);
    BuildPixelTests(s, r);
    const StateKey key = KeyOf(r);
    const u64 hash = HashOf(r, key);
    CachedState& c = gStateCache[hash % kCachedStates];
    if (c.bUsed && c.hash == hash && c.bDirect == gbDirectPixels && memcmp(&c.key, &key, sizeof(key)) == 0 &&
        SameKey(c.state, r)) {
        CopyTail((u8*)(void*)&r, (const u8*)(const void*)&c.state, kKeyEnd, c.state.direct);
        return r;
    }
    BuildPixelPath(r);
    c.bUsed = true;
    c.bDirect = gbDirectPixels;
    c.hash = hash;
    c.key = key;
    CopyState(c.state, r);
    return r;
}

} // namespace

bool SameState(const RasterState& a, const RasterState& b) {
    const StateKey ka = KeyOf(a), kb = KeyOf(b);
    return SameKey(a, b) && memcmp(&ka, &kb, sizeof(StateKey)) == 0;
}

void CopyState(RasterState& to, const RasterState& from) {
    // The stages past numStages are never read.
    const u8* f = (const u8*)(const void*)&from;
    u8* t = (u8*)(void*)&to;
    memcpy(t, f, UsedEnd(from));
    CopyTail(t, f, kAfterStages, from.direct);
}

} // namespace plat::gxr
