// GX state set-up calls: recorded for the pipeline and for tests.
#include <cmath>
#include <cstring>

#include "platform/gx/GXInternal.h"

namespace plat {

// Holds the one state record that the setters here write and the getters read back. It is built on
// the first call. Callers get a reference and not a copy, so a write takes effect at once, which
// is why most setters drain pending primitives before they store anything.
GXState& GX_State() {
    static GXState state;
    return state;
}

Efb& GX_Efb() {
    // Only the pointer is static: the buffer is made on the first call and no destructor runs for
    // it at exit, so references to it stay good until the process ends.
    static Efb* efb = new Efb();
    return *efb;
}

u8* GX_Tmem() {
    // The trailing parentheses zero the array. Its address must not change, because
    // GXLoadTexObjPreLoaded stores pointers into it in the texture maps.
    static u8* tmem = new u8[GX_TMEM_SIZE]();
    return tmem;
}

} // namespace plat

using plat::GX_State;

namespace {

// Pending primitives were sent under the old state: decode them first.
plat::GXState& Touch() {
    plat::GX_DrainFifo();
    plat::GXState& s = GX_State();
    // GXLoadTexObj raises this flag by itself after its own drain. A new setter for state that the
    // rasteriser reads needs the same pair: drain first, then mark.
    s.bRasterDirty = true;
    return s;
}

// The same for what only the decoder reads (descriptor, formats, arrays,
// current matrix): neither the transform's nor the rasteriser's copies of
// the state change.
plat::GXState& TouchInput() {
    plat::GX_DrainFifo();
    return GX_State();
}

// The same for what the transform stage reads: queued draws keep a copy
// of it, made again after a change (after the pending ones are queued).
plat::GXState& TouchXf() {
    plat::GXState& s = Touch();
    plat::GX_TransformStateChanged();
    return s;
}

} // namespace

// Resets everything to defaults. The order matters: waiting primitives and triangles are finished
// while the old state still exists, and only then is the state replaced. Matrices, the initialised
// flag and the FIFO size are written after the replacement, since it would wipe them. The base
// pointer is not stored, only handed back.
void* GXInit(void* fifoBase, u32 fifoSize) {
    plat::GX_DrainFifo();
    plat::GX_RasterFlush();
    plat::GX_DropTextureCache();
    GX_State() = plat::GXState();
    // The descriptor and formats have just been replaced, so anything derived from the old layout
    // has to be told, as after GXSetVtxDesc.
    plat::GX_VertexLayoutChanged();
    for (int r = 0; r < 3; r++) {
        // Only the diagonal is written, one entry in each of three rows; the other entries keep
        // what a fresh GXState holds. Post-transform ids start at 64, hence the subtraction for
        // ptMtx on the next line.
        GX_State().posMtx[GX_IDENTITY + r][r] = 1.0f;
        GX_State().ptMtx[GX_PTIDENTITY - 64 + r][r] = 1.0f;
    }
    plat::GX_TransformStateChanged();
    GX_State().bInitialised = true;
    GX_State().fifoSize = fifoSize;
    memset(&plat::GX_Efb(), 0, sizeof(plat::Efb));
    return fifoBase;
}

// A zero EFB height gives 1.0 instead of a division by zero. For 240 lines shown on 480 the factor
// is 2.0.
f32 GXGetYScaleFactor(u16 efbHeight, u16 xfbHeight) { return efbHeight ? (f32)xfbHeight / (f32)efbHeight : 1.0f; }

// Adding 0.5 before the cast rounds to the nearest line: 5 lines at 0.5 give 2.5, then 3.0, so 3.
u16 GXGetNumXfbLines(u16 efbHeight, f32 yScale) { return (u16)((f32)efbHeight * yScale + 0.5f); }

void GXSetViewport(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ) {
    TouchXf();
    f32* v = GX_State().viewport;
    v[0] = left;
    v[1] = top;
    v[2] = width;
    v[3] = height;
    v[4] = nearZ;
    v[5] = farZ;
}

void GXSetScissor(u32 left, u32 top, u32 width, u32 height) {
    Touch();
    u32* s = GX_State().scissor;
    s[0] = left;
    s[1] = top;
    s[2] = width;
    s[3] = height;
}

// A null sample pattern keeps the stored one, whereas a null vertical filter, or vf off, replaces
// the stored weights with kNone, which puts the whole weight on the middle entry. Nothing is
// drained here and the raster state is not marked as changed.
void GXSetCopyFilter(GXBool aa, const u8 samplePattern[12][2], GXBool vf, const u8 vfilter[7]) {
    auto& s = GX_State();
    s.copyAA = aa;
    if (samplePattern) {
        memcpy(s.samplePattern, samplePattern, sizeof(s.samplePattern));
    }
    s.copyVFilter = vf;
    static const u8 kNone[7] = {0, 0, 0, 64, 0, 0, 0};
    memcpy(s.vfilter, vf && vfilter ? vfilter : kNone, 7);
}

void GXSetPixelFmt(GXPixelFmt pixelFmt, GXZFmt16 zFmt) {
    Touch();
    GX_State().pixelFmt = pixelFmt;
    GX_State().zFmt = zFmt;
}

void GXSetCopyClear(GXColor clearColor, u32 clearZ) {
    GX_State().clearColor = clearColor;
    // Depths are 24 bits wide, so the top byte is cut off: 0xFF123456 is stored as 0x123456.
    GX_State().clearZ = clearZ & 0xFFFFFF;
}

void GXSetDispCopySrc(u16 left, u16 top, u16 width, u16 height) {
    u16* s = GX_State().dispSrc;
    s[0] = left;
    s[1] = top;
    s[2] = width;
    s[3] = height;
}

void GXSetDispCopyDst(u16 width, u16 height) {
    GX_State().dispDst[0] = width;
    GX_State().dispDst[1] = height;
}

u32 GXSetDispCopyYScale(f32 yScale) {
    GX_State().dispYScale = yScale;
    // The line count comes from the source height already stored, so GXSetDispCopySrc has to be
    // called first. With a height of 240 and a scale of 2.0 the result is 480.
    return GXGetNumXfbLines(GX_State().dispSrc[3], yScale);
}

void GXSetDispCopyGamma(GXGamma gamma) { GX_State().gamma = gamma; }
void GXSetDither(GXBool dither) {
    Touch();
    GX_State().dither = dither;
}

void GXLoadPosMtxImm(const Mtx m, u32 id) {
    TouchXf();
    // The id is a row number, not a matrix number, and a matrix fills three rows. The last id that
    // fits is 61; 62 would need row 64 and is ignored. Matrices whose ids lie less than three
    // apart overwrite each other's rows.
    if (id + 3 > 64) {
        return;
    }
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 4; c++) {
            GX_State().posMtx[id + r][c] = m[r][c];
        }
    }
}

void GXLoadNrmMtxImm(const Mtx m, u32 id) {
    TouchXf();
    if (id + 3 > 64) {
        return;
    }
    for (int r = 0; r < 3; r++) {
        // Only the 3 x 3 part is taken: normals are directions, so the translation column of the
        // source is left out.
        for (int c = 0; c < 3; c++) {
            GX_State().nrmMtx[id + r][c] = m[r][c];
        }
    }
}

void GXSetCurrentMtx(u32 id) {
    // Vertices already sent must be decoded with the old index, so the drain comes before the
    // store.
    TouchInput();
    GX_State().currentMtx = id;
}
void GXSetLineWidth(u8 width, u32) {
    TouchXf();
    GX_State().lineWidth = width;
}
void GXSetPointSize(u8 size, u32) {
    TouchXf();
    GX_State().pointSize = size;
}
void GXSetCullMode(GXCullMode mode) {
    TouchXf();
    GX_State().cullMode = mode;
}
void GXSetAlphaUpdate(GXBool update) {
    Touch();
    GX_State().alphaUpdate = update;
}
void GXSetColorUpdate(GXBool update) {
    Touch();
    GX_State().colorUpdate = update;
}

void GXSetDstAlpha(GXBool enable, u8 alpha) {
    Touch();
    GX_State().dstAlphaEnable = enable;
    GX_State().dstAlpha = alpha;
}

void GXSetZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable) {
    Touch();
    GX_State().zCompare = compareEnable;
    GX_State().zFunc = func;
    GX_State().zUpdate = updateEnable;
}

void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op) {
    Touch();
    GX_State().blendType = type;
    GX_State().blendSrc = src;
    GX_State().blendDst = dst;
    GX_State().logicOp = op;
}

void GXSetTexCoordGen(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, u32 mtx) {
    // The short form is the long one without normalising and with the identity post-transform
    // matrix, which GXInit sets up.
    GXSetTexCoordGen2(dst, func, src, mtx, GX_FALSE, GX_PTIDENTITY);
}

void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, u32 mtx, GXBool normalize, u32 postMtx) {
    TouchXf();
    if (dst >= GX_MAX_TEXCOORD) {
        return;
    }
    GX_State().texGen[dst] = plat::GXTexGenState{func, src, mtx, normalize, postMtx};
}

void GXSetNumTexGens(u8 count) {
    TouchXf();
    GX_State().numTexGens = count;
}

void GXSetVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt cnt, GXCompType type, u8 frac) {
    // Waiting vertex data can only be split up with the format it was sent under, so it is decoded
    // before the entry changes. The layout notice comes last, once the new format is in place.
    TouchInput();
    if (fmt >= GX_MAX_VTXFMT || attr >= GX_VA_MAX_ATTR) {
        return;
    }
    GX_State().vtxFmt[fmt][attr] = plat::GXVtxAttrFmtState{cnt, type, frac};
    plat::GX_VertexLayoutChanged();
}

void GXSetNumChans(u8 count) {
    TouchXf();
    GX_State().numChans = count;
}

namespace {

// Channel ids that name colour and alpha together set both records.
template <typename F> void ForChannels(GXChannelID chan, F f) {
    // Records 0 and 1 are the colour channels, 2 and 3 the alpha channels. GX_COLOR1A1 therefore
    // calls f on records 1 and 3, and an id that matches no case changes nothing.
    auto& c = GX_State().chan;
    switch (chan) {
    case GX_COLOR0: f(c[0]); break;
    case GX_COLOR1: f(c[1]); break;
    case GX_ALPHA0: f(c[2]); break;
    case GX_ALPHA1: f(c[3]); break;
    case GX_COLOR0A0:
        f(c[0]);
        f(c[2]);
        break;
    case GX_COLOR1A1:
        f(c[1]);
        f(c[3]);
        break;
    default: break;
    }
}

} // namespace

void GXSetChanCtrl(GXChannelID chan, GXBool enable, GXColorSrc ambSrc, GXColorSrc matSrc, u32 lightMask,
                   GXDiffuseFn diffFn, GXAttnFn attnFn) {
    TouchXf();
    ForChannels(chan, [&](plat::GXChanState& c) {
        c.enable = enable;
        c.ambSrc = ambSrc;
        c.matSrc = matSrc;
        c.lightMask = lightMask;
        c.diffFn = diffFn;
        c.attnFn = attnFn;
    });
}

void GXSetChanAmbColor(GXChannelID chan, GXColor color) {
    TouchXf();
    ForChannels(chan, [&](plat::GXChanState& c) { c.amb = color; });
}

void GXSetChanMatColor(GXChannelID chan, GXColor color) {
    TouchXf();
    ForChannels(chan, [&](plat::GXChanState& c) { c.mat = color; });
}

void GXSetNumTevStages(u8 count) {
    Touch();
    GX_State().numTevStages = count;
}

// Presets for a whole stage. The four inputs are a, b, c and d of the TEV formula d + (1 - c) * a
// + c * b, and the arrays start out passing the incoming colour and alpha through d. The
// operations go back to their defaults as well, so own settings from GXSetTevColorOp or
// GXSetTevAlphaOp must follow this call.
void GXSetTevOp(GXTevStageID stage, GXTevMode mode) {
    Touch();
    if (stage >= GX_MAX_TEVSTAGE) {
        return;
    }
    plat::GXTevStageState& t = GX_State().tev[stage];
    t.mode = mode;
    // Later stages take the previous stage where the first takes the
    // rasterised colour.
    u8 cIn = stage == GX_TEVSTAGE0 ? GX_CC_RASC : GX_CC_CPREV;
    u8 aIn = stage == GX_TEVSTAGE0 ? GX_CA_RASA : GX_CA_APREV;
    u8 c[4] = {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, cIn};
    u8 a[4] = {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, aIn};
    switch (mode) {
    // With a and d zero the formula leaves b * c, texture times incoming colour: 0.5 and 0.8 give
    // 0.4.
    case GX_MODULATE:
        c[1] = GX_CC_TEXC, c[2] = cIn, c[3] = GX_CC_ZERO;
        a[1] = GX_CA_TEXA, a[2] = aIn, a[3] = GX_CA_ZERO;
        break;
    // The texture's alpha mixes from the incoming colour (0) to the texture colour (1). The alpha
    // inputs are not touched, so the incoming alpha passes through.
    case GX_DECAL: c[0] = cIn, c[1] = GX_CC_TEXC, c[2] = GX_CC_TEXA, c[3] = GX_CC_ZERO; break;
    case GX_BLEND:
        // Each texture component mixes from the incoming colour towards one, while alpha is
        // multiplied as in GX_MODULATE.
        c[0] = cIn, c[1] = GX_CC_ONE, c[2] = GX_CC_TEXC, c[3] = GX_CC_ZERO;
        a[1] = GX_CA_TEXA, a[2] = aIn, a[3] = GX_CA_ZERO;
        break;
    case GX_REPLACE:
        c[3] = GX_CC_TEXC;
        a[3] = GX_CA_TEXA;
        break;
    // The values set up before the switch already pass the incoming colour and alpha on.
    case GX_PASSCLR: break;
    }
    memcpy(t.colorIn, c, 4);
    memcpy(t.alphaIn, a, 4);
    t.colorOp = plat::GXTevOpState();
    t.alphaOp = plat::GXTevOpState();
}

void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, GXTexMapID map, GXChannelID color) {
    Touch();
    if (stage < GX_MAX_TEVSTAGE) {
        auto& t = GX_State().tev[stage];
        t.coord = coord;
        t.map = map;
        t.color = color;
    }
}

void GXPokeZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable) {
    // Poke settings live in a record of their own. Draw state set by GXSetZMode or GXSetBlendMode
    // stays as it is, so there is nothing to drain or mark.
    auto& p = GX_State().poke;
    p.zCompare = compareEnable;
    p.zFunc = func;
    p.zUpdate = updateEnable;
}

void GXPokeBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op) {
    auto& p = GX_State().poke;
    p.blendType = type;
    p.blendSrc = src;
    p.blendDst = dst;
    p.logicOp = op;
}

void GXPokeAlphaUpdate(GXBool update) { GX_State().poke.alphaUpdate = update; }
void GXPokeColorUpdate(GXBool update) { GX_State().poke.colorUpdate = update; }

void GXPokeDstAlpha(GXBool enable, u8 alpha) {
    GX_State().poke.dstAlphaEnable = enable;
    GX_State().poke.dstAlpha = alpha;
}

void GXPokeAlphaRead(u32) {}

GXDrawSyncCallback GXSetDrawSyncCallback(GXDrawSyncCallback callback) {
    // The old callback is returned so that a caller can put it back later.
    GXDrawSyncCallback prev = GX_State().drawSync;
    GX_State().drawSync = callback;
    return prev;
}

void GXInvalidateVtxCache() {
    plat::GX_DrainFifo();
    GX_State().vtxCacheInvalidations++;
}

void GXInvalidateTexAll() {
    // Queued triangles still sample the old texels.
    Touch();
    plat::GX_RasterFlush();
    // The cache goes last. Dropping only marks entries as free, and the next decode may reuse
    // their pixel buffers, which triangles still in the queue could be sampling.
    plat::GX_DropTextureCache();
    GX_State().texInvalidations++;
}

// ------------------------------------------------------------ vertices

void GXClearVtxDesc() {
    plat::GXState& s = TouchInput();
    for (auto& d : s.vtxDesc) {
        d = GX_NONE;
    }
    plat::GX_VertexLayoutChanged();
}

void GXSetVtxDesc(GXAttr attr, GXAttrType type) {
    // The range check stands before the drain, so a rejected attribute costs nothing and changes
    // nothing.
    if (attr < GX_VA_MAX_ATTR) {
        TouchInput().vtxDesc[attr] = type;
        plat::GX_VertexLayoutChanged();
    }
}

void GXSetArray(GXAttr attr, const void* base, u8 stride) {
    if (attr < GX_VA_MAX_ATTR) {
        // Only the address and stride are kept. The array must stay alive and unchanged until the
        // primitives that index it have been decoded.
        TouchInput().array[attr] = plat::GXArrayState{(const u8*)base, stride};
    }
}

// ------------------------------------------------------------ transform

void GXSetProjection(const Mtx44 m, GXProjectionType type) {
    // Packs the type and the six entries that matter. A perspective matrix has its x and y offsets
    // in column 2, where they scale with z; an orthographic one has them as translations in column
    // 3.
    f32 p[7] = {(f32)type,
                m[0][0],
                type == GX_PERSPECTIVE ? m[0][2] : m[0][3],
                m[1][1],
                type == GX_PERSPECTIVE ? m[1][2] : m[1][3],
                m[2][2],
                m[2][3]};
    GXSetProjectionv(p);
}

void GXSetProjectionv(const f32 p[7]) {
    plat::GXState& s = TouchXf();
    // Zero means perspective and every other value orthographic. GXGetProjectionv writes the type
    // back in the same form, so a saved array can be loaded again.
    s.projType = p[0] == 0.0f ? GX_PERSPECTIVE : GX_ORTHOGRAPHIC;
    memcpy(s.proj, p + 1, sizeof(s.proj));
}

void GXGetProjectionv(f32 p[7]) {
    const plat::GXState& s = GX_State();
    p[0] = (f32)s.projType;
    memcpy(p + 1, s.proj, sizeof(s.proj));
}

void GXGetViewportv(f32 v[6]) { memcpy(v, GX_State().viewport, sizeof(GX_State().viewport)); }

void GXGetScissor(u32* left, u32* top, u32* width, u32* height) {
    const u32* s = GX_State().scissor;
    *left = s[0];
    *top = s[1];
    *width = s[2];
    *height = s[3];
}

void GXLoadTexMtxImm(const Mtx m, u32 id, GXTexMtxType type) {
    plat::GXState& s = TouchXf();
    // A 2x4 load writes two rows and leaves the third row of that slot as it was.
    int rows = type == GX_MTX2x4 ? 2 : 3;
    f32(*mem)[4] = s.posMtx;
    // Ids below 64 share memory with the position matrices, so a texture matrix can overwrite one
    // of those. From 64 on they address the post-transform rows: id 67 starts at row 3 of ptMtx.
    if (id >= 64) {
        mem = s.ptMtx;
        id -= 64;
    }
    // The limit depends on the type: id 62 fits as 2x4 (rows 62 and 63) but is ignored as 3x4.
    if (id + rows > 64) {
        return;
    }
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < 4; c++) {
            mem[id + r][c] = m[r][c];
        }
    }
}

void GXSetClipMode(GXClipMode mode) { TouchXf().bClip = mode == GX_CLIP_ENABLE; }

// ------------------------------------------------------------ lighting

void GXInitLightPos(GXLightObj* obj, f32 x, f32 y, f32 z) {
    obj->pos[0] = x;
    obj->pos[1] = y;
    obj->pos[2] = z;
}

void GXInitLightDir(GXLightObj* obj, f32 nx, f32 ny, f32 nz) {
    obj->dir[0] = nx;
    obj->dir[1] = ny;
    obj->dir[2] = nz;
}

void GXInitLightColor(GXLightObj* obj, GXColor color) { obj->color = color; }

void GXInitLightAttn(GXLightObj* obj, f32 a0, f32 a1, f32 a2, f32 k0, f32 k1, f32 k2) {
    GXInitLightAttnA(obj, a0, a1, a2);
    GXInitLightAttnK(obj, k0, k1, k2);
}

void GXInitLightAttnA(GXLightObj* obj, f32 a0, f32 a1, f32 a2) {
    obj->a[0] = a0;
    obj->a[1] = a1;
    obj->a[2] = a2;
}

void GXInitLightAttnK(GXLightObj* obj, f32 k0, f32 k1, f32 k2) {
    obj->k[0] = k0;
    obj->k[1] = k1;
    obj->k[2] = k2;
}

void GXInitLightSpot(GXLightObj* obj, f32 cutoff, GXSpotFn fn) {
    // Polynomials in the cosine of the angle to the spot direction that
    // reach 0 at the cut-off angle.
    f32 a0 = 1, a1 = 0, a2 = 0;
    // A cut-off outside the range above 0 up to 90 degrees, or GX_SP_OFF, leaves 1, 0, 0: the same
    // strength in all directions.
    if (cutoff > 0.0f && cutoff <= 90.0f && fn != GX_SP_OFF) {
        f32 cr = cosf(cutoff * 3.14159265f / 180.0f);
        f32 d = 1.0f - cr, d2 = d * d;
        switch (fn) {
        case GX_SP_FLAT: a0 = -1000.0f * cr, a1 = 1000.0f, a2 = 0; break;
        // At 60 degrees cr and d are both 0.5, giving a0 = -1 and a1 = 2: strength 1 straight
        // ahead (cosine 1) and 0 at the cut-off (cosine 0.5).
        case GX_SP_COS: a0 = -cr / d, a1 = 1.0f / d, a2 = 0; break;
        case GX_SP_COS2: a0 = 0, a1 = -cr / d, a2 = 1.0f / d; break;
        case GX_SP_SHARP: a0 = cr * (cr - 2.0f) / d2, a1 = 2.0f / d2, a2 = -1.0f / d2; break;
        // Zero both on the axis and at the cut-off, with the peak halfway between their cosines.
        // At 60 degrees the terms are -8, 24 and -16, which give 1 at cosine 0.75.
        case GX_SP_RING1: a0 = -4.0f * cr / d2, a1 = 4.0f * (1.0f + cr) / d2, a2 = -4.0f / d2; break;
        case GX_SP_RING2: a0 = 1.0f - 2.0f * cr * cr / d2, a1 = 4.0f * cr / d2, a2 = -2.0f / d2; break;
        case GX_SP_OFF: break;
        }
    }
    GXInitLightAttnA(obj, a0, a1, a2);
}

void GXInitLightDistAttn(GXLightObj* obj, f32 refDist, f32 refBright, GXDistAttnFn fn) {
    f32 k0 = 1, k1 = 0, k2 = 0;
    if (refDist > 0.0f && refBright > 0.0f && refBright < 1.0f) {
        // The coefficients form the divisor k0 + k1 * d + k2 * d * d, and t is what must be added
        // to 1 at the reference distance. A brightness of 0.25 gives t = 3, so the divisor there
        // is 4. The gentle curve puts t into the linear term, the steep one into the square term,
        // the medium one half into each. Arguments out of range leave the divisor at 1, no
        // fall-off.
        f32 t = (1.0f - refBright) / refBright;
        switch (fn) {
        case GX_DA_GENTLE: k1 = t / refDist; break;
        case GX_DA_MEDIUM: k1 = 0.5f * t / refDist, k2 = 0.5f * t / (refDist * refDist); break;
        case GX_DA_STEEP: k2 = t / (refDist * refDist); break;
        case GX_DA_OFF: break;
        }
    }
    GXInitLightAttnK(obj, k0, k1, k2);
}

void GXLoadLightObjImm(const GXLightObj* obj, GXLightID light) {
    plat::GXState& s = TouchXf();
    for (int i = 0; i < 8; i++) {
        // Light ids are single bits, so 1 << 2 fills slot 2; an id of zero or with several bits
        // matches no slot. The object is copied, and later changes to it need another load.
        if ((u32)light == (1u << i)) {
            s.light[i] = *obj;
        }
    }
}

// ------------------------------------------------------------ TEV

void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d) {
    if (stage < GX_MAX_TEVSTAGE) {
        u8* in = Touch().tev[stage].colorIn;
        in[0] = (u8)a, in[1] = (u8)b, in[2] = (u8)c, in[3] = (u8)d;
    }
}

void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d) {
    if (stage < GX_MAX_TEVSTAGE) {
        u8* in = Touch().tev[stage].alphaIn;
        in[0] = (u8)a, in[1] = (u8)b, in[2] = (u8)c, in[3] = (u8)d;
    }
}

void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp, GXTevRegID out) {
    if (stage < GX_MAX_TEVSTAGE) {
        Touch().tev[stage].colorOp = plat::GXTevOpState{op, bias, scale, clamp, out};
    }
}

void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp, GXTevRegID out) {
    if (stage < GX_MAX_TEVSTAGE) {
        Touch().tev[stage].alphaOp = plat::GXTevOpState{op, bias, scale, clamp, out};
    }
}

void GXSetTevColor(GXTevRegID reg, GXColor color) {
    if (reg < GX_MAX_TEVREG) {
        s16* r = Touch().tevReg[reg];
        // Writes the same registers as GXSetTevColorS10, but from unsigned bytes, so the values
        // lie between 0 and 255 and need no clamp.
        r[0] = color.r, r[1] = color.g, r[2] = color.b, r[3] = color.a;
    }
}

void GXSetTevColorS10(GXTevRegID reg, GXColorS10 color) {
    if (reg < GX_MAX_TEVREG) {
        s16* r = Touch().tevReg[reg];
        const s16 in[4] = {color.r, color.g, color.b, color.a};
        for (int c = 0; c < 4; c++) {
            // Keeps each component in the signed 10-bit-plus-sign range: 2000 becomes 1023 and
            // -3000 becomes -1024.
            r[c] = in[c] < -1024 ? -1024 : (in[c] > 1023 ? 1023 : in[c]);
        }
    }
}

void GXSetTevKColor(GXTevKColorID id, GXColor color) {
    if (id < GX_MAX_KCOLOR) {
        Touch().kColor[id] = color;
    }
}

void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel) {
    if (stage < GX_MAX_TEVSTAGE) {
        Touch().tev[stage].kcsel = sel;
    }
}

void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel) {
    if (stage < GX_MAX_TEVSTAGE) {
        Touch().tev[stage].kasel = sel;
    }
}

void GXSetTevSwapMode(GXTevStageID stage, GXTevSwapSel rasSel, GXTevSwapSel texSel) {
    // All three indices are checked before either write, so a bad one cannot leave the stage with
    // only half of the pair changed.
    if (stage < GX_MAX_TEVSTAGE && rasSel < GX_MAX_TEVSWAP && texSel < GX_MAX_TEVSWAP) {
        Touch().tev[stage].rasSwap = rasSel;
        GX_State().tev[stage].texSwap = texSel;
    }
}

void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan r, GXTevColorChan g, GXTevColorChan b, GXTevColorChan a) {
    if (table < GX_MAX_TEVSWAP) {
        u8* t = Touch().swapTable[table];
        // The mask keeps each selector between 0 and 3, one of the four colour components.
        t[0] = (u8)(r & 3), t[1] = (u8)(g & 3), t[2] = (u8)(b & 3), t[3] = (u8)(a & 3);
    }
}

// ------------------------------------------------------------ indirect

void GXSetNumIndStages(u8 count) { Touch().numIndStages = count > (u8)GX_MAX_INDTEXSTAGE ? (u8)GX_MAX_INDTEXSTAGE : count; }

void GXSetIndTexOrder(GXIndTexStageID stage, GXTexCoordID coord, GXTexMapID map) {
    if (stage < GX_MAX_INDTEXSTAGE) {
        plat::GXIndStageState& s = Touch().indStage[stage];
        s.coord = coord;
        s.map = map;
    }
}

void GXSetIndTexCoordScale(GXIndTexStageID stage, GXIndTexScale scaleS, GXIndTexScale scaleT) {
    if (stage < GX_MAX_INDTEXSTAGE) {
        plat::GXIndStageState& s = Touch().indStage[stage];
        s.scaleS = scaleS > GX_ITS_256 ? GX_ITS_256 : scaleS;
        s.scaleT = scaleT > GX_ITS_256 ? GX_ITS_256 : scaleT;
    }
}

void GXSetIndTexMtx(GXIndTexMtxID id, const f32 offset[2][3], s8 scaleExp) {
    if (id < GX_ITM_0 || id > GX_ITM_2) {
        return;
    }
    // Matrix ids do not start at GX_ITM_0's slot number, so it is subtracted to get the array
    // index. The check above has already turned away GX_ITM_OFF and ids past GX_ITM_2.
    plat::GXIndMtxState& m = Touch().indMtx[id - GX_ITM_0];
    memcpy(m.m, offset, sizeof(m.m));
    // Exponents are held between -17 and 46, which is 64 values; 100 is stored as 46.
    m.scaleExp = scaleExp < -17 ? (s8)-17 : (scaleExp > 46 ? (s8)46 : scaleExp);
}

void GXSetTevIndWarp(GXTevStageID stage, GXIndTexStageID indStage, GXBool signedOffsets, GXBool replaceMode,
                     GXIndTexMtxID matrixSel) {
    if (stage < GX_MAX_TEVSTAGE) {
        plat::GXTevStageState& t = Touch().tev[stage];
        t.indStage = indStage < GX_MAX_INDTEXSTAGE ? indStage : GX_INDTEXSTAGE0;
        // A selector other than the three plain matrices switches the indirect offset off, so the
        // stored value is either GX_ITM_OFF or a valid matrix id.
        t.indMtx = matrixSel >= GX_ITM_0 && matrixSel <= GX_ITM_2 ? matrixSel : GX_ITM_OFF;
        t.indSigned = signedOffsets;
        t.indReplace = replaceMode;
    }
}

void GXSetTevDirect(GXTevStageID stage) {
    if (stage < GX_MAX_TEVSTAGE) {
        plat::GXTevStageState& t = Touch().tev[stage];
        t.indStage = GX_INDTEXSTAGE0;
        t.indMtx = GX_ITM_OFF;
        t.indSigned = GX_FALSE;
        t.indReplace = GX_FALSE;
    }
}

// ------------------------------------------------------------ pixel engine

void GXSetZCompLoc(GXBool beforeTex) { Touch().zCompLoc = beforeTex; }

void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1) {
    plat::GXState& s = Touch();
    s.alphaComp[0] = comp0;
    s.alphaComp[1] = comp1;
    s.alphaRef[0] = ref0;
    s.alphaRef[1] = ref1;
    s.alphaOp = op;
}

void GXSetFog(GXFogType type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ, GXColor color) {
    plat::GXState& s = Touch();
    s.fogType = type;
    s.fog[0] = startZ;
    s.fog[1] = endZ;
    s.fog[2] = nearZ;
    s.fog[3] = farZ;
    s.fogColor = color;
}

void GXSetFogColor(GXColor color) { Touch().fogColor = color; }

void GXSetZTexture(GXZTexOp op, GXTexFmt fmt, u32 bias) {
    plat::GXState& s = Touch();
    s.zTexOp = op;
    s.zTexFmt = fmt;
    // The bias is cut to 24 bits, like the clear depth.
    s.zTexBias = bias & 0xFFFFFF;
}

void GXSetTexCopySrc(u16 left, u16 top, u16 width, u16 height) {
    // Stored as given. GXCopyTex trims the rectangle to the EFB when it copies.
    u16* s = Touch().texCopySrc;
    s[0] = left, s[1] = top, s[2] = width, s[3] = height;
}

void GXSetTexCopyDst(u16 width, u16 height, GXTexFmt format, GXBool mipmap) {
    plat::GXState& s = Touch();
    s.texCopyDst[0] = width;
    s.texCopyDst[1] = height;
    s.texCopyFmt = format;
    // With this set, GXCopyTex averages 2 x 2 pixels into each texel and limits the size to half
    // the source: a source 640 wide yields at most 320 texels.
    s.texCopyMip = mipmap;
}

void GXPixModeSync() {
    plat::GX_DrainFifo();
    // GXCopyTex only queues its work. Running the waiting copies here puts their texels in memory
    // before the caller goes on.
    if (plat::gbCopiesWaiting) {
        plat::GX_RunCopies();
    }
}
