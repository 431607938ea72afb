// GX state set-up calls: recorded for the pipeline and for tests.
#include <cstring>

#include "platform/gx/GXInternal.h"

namespace plat {

GXState& GX_State() {
    static GXState state;
    return state;
}

Efb& GX_Efb() {
    static Efb* efb = new Efb();
    return *efb;
}

} // namespace plat

using plat::GX_State;

void* GXInit(void* fifoBase, u32 fifoSize) {
    GX_State() = plat::GXState();
    GX_State().bInitialised = true;
    GX_State().fifoSize = fifoSize;
    memset(&plat::GX_Efb(), 0, sizeof(plat::Efb));
    return fifoBase;
}

f32 GXGetYScaleFactor(u16 efbHeight, u16 xfbHeight) {
    return efbHeight ? (f32)xfbHeight / (f32)efbHeight : 1.0f;
}

u16 GXGetNumXfbLines(u16 efbHeight, f32 yScale) { return (u16)((f32)efbHeight * yScale + 0.5f); }

void GXSetViewport(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ) {
    f32* v = GX_State().viewport;
    v[0] = left;
    v[1] = top;
    v[2] = width;
    v[3] = height;
    v[4] = nearZ;
    v[5] = farZ;
}

void GXSetScissor(u32 left, u32 top, u32 width, u32 height) {
    u32* s = GX_State().scissor;
    s[0] = left;
    s[1] = top;
    s[2] = width;
    s[3] = height;
}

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
    GX_State().pixelFmt = pixelFmt;
    GX_State().zFmt = zFmt;
}

void GXSetCopyClear(GXColor clearColor, u32 clearZ) {
    GX_State().clearColor = clearColor;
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
    return GXGetNumXfbLines(GX_State().dispSrc[3], yScale);
}

void GXSetDispCopyGamma(GXGamma gamma) { GX_State().gamma = gamma; }
void GXSetDither(GXBool dither) { GX_State().dither = dither; }

void GXLoadPosMtxImm(const Mtx m, u32 id) {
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
    if (id + 3 > 64) {
        return;
    }
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            GX_State().nrmMtx[id + r][c] = m[r][c];
        }
    }
}

void GXSetCurrentMtx(u32 id) { GX_State().currentMtx = id; }
void GXSetLineWidth(u8 width, u32) { GX_State().lineWidth = width; }
void GXSetPointSize(u8 size, u32) { GX_State().pointSize = size; }
void GXSetCullMode(GXCullMode mode) { GX_State().cullMode = mode; }
void GXSetAlphaUpdate(GXBool update) { GX_State().alphaUpdate = update; }
void GXSetColorUpdate(GXBool update) { GX_State().colorUpdate = update; }

void GXSetDstAlpha(GXBool enable, u8 alpha) {
    GX_State().dstAlphaEnable = enable;
    GX_State().dstAlpha = alpha;
}

void GXSetZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable) {
    GX_State().zCompare = compareEnable;
    GX_State().zFunc = func;
    GX_State().zUpdate = updateEnable;
}

void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op) {
    GX_State().blendType = type;
    GX_State().blendSrc = src;
    GX_State().blendDst = dst;
    GX_State().logicOp = op;
}

void GXSetTexCoordGen(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, u32 mtx) {
    if (dst >= GX_MAX_TEXCOORD) {
        return;
    }
    GX_State().texGen[dst] = plat::GXTexGenState{func, src, mtx};
}

void GXSetNumTexGens(u8 count) { GX_State().numTexGens = count; }

void GXSetVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt cnt, GXCompType type, u8 frac) {
    if (fmt >= GX_MAX_VTXFMT || attr >= GX_VA_MAX_ATTR) {
        return;
    }
    GX_State().vtxFmt[fmt][attr] = plat::GXVtxAttrFmtState{cnt, type, frac};
}

void GXSetNumChans(u8 count) { GX_State().numChans = count; }

namespace {

// Channel ids that name colour and alpha together set both records.
template <typename F>
void ForChannels(GXChannelID chan, F f) {
    auto& c = GX_State().chan;
    switch (chan) {
    case GX_COLOR0: f(c[0]); break;
    case GX_COLOR1: f(c[1]); break;
    case GX_ALPHA0: f(c[2]); break;
    case GX_ALPHA1: f(c[3]); break;
    case GX_COLOR0A0: f(c[0]); f(c[2]); break;
    case GX_COLOR1A1: f(c[1]); f(c[3]); break;
    default: break;
    }
}

} // namespace

void GXSetChanCtrl(GXChannelID chan, GXBool enable, GXColorSrc ambSrc, GXColorSrc matSrc, u32 lightMask,
                   GXDiffuseFn diffFn, GXAttnFn attnFn) {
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
    ForChannels(chan, [&](plat::GXChanState& c) { c.amb = color; });
}

void GXSetChanMatColor(GXChannelID chan, GXColor color) {
    ForChannels(chan, [&](plat::GXChanState& c) { c.mat = color; });
}

void GXSetNumTevStages(u8 count) { GX_State().numTevStages = count; }

void GXSetTevOp(GXTevStageID stage, GXTevMode mode) {
    if (stage < GX_MAX_TEVSTAGE) {
        GX_State().tev[stage].mode = mode;
    }
}

void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, GXTexMapID map, GXChannelID color) {
    if (stage < GX_MAX_TEVSTAGE) {
        auto& t = GX_State().tev[stage];
        t.coord = coord;
        t.map = map;
        t.color = color;
    }
}

void GXPokeZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable) {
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
    GXDrawSyncCallback prev = GX_State().drawSync;
    GX_State().drawSync = callback;
    return prev;
}

void GXInvalidateVtxCache() { GX_State().vtxCacheInvalidations++; }
void GXInvalidateTexAll() { GX_State().texInvalidations++; }
