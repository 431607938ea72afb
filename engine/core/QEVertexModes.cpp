/*
 * Keeps a table of vertex layouts and loads one into the GX descriptor on request. The setter
 * remembers the mode it loaded and returns early on a repeat. Code that changes the descriptor by
 * other means must therefore invalidate that memory, or the next request may be skipped.
 */
#include "engine/core/QEVertexModes.h"

#include "platform/gx.h"

namespace {

enum : u8 { NONE = 0, DIR = 1, IDX = 2 };

struct VDModeDesc {
    u8 pos, nrm, clr, tex0, tex12;
};

const VDModeDesc kModes[QE_VDMODE_COUNT] = {
    {DIR, NONE, DIR, DIR, NONE}, // 0
    {DIR, NONE, DIR, NONE, NONE}, // 1
    {DIR, NONE, NONE, DIR, NONE}, // 2
    {IDX, DIR, IDX, IDX, NONE},  // 3
    {DIR, DIR, IDX, IDX, NONE},  // 4
    {DIR, DIR, DIR, DIR, NONE},  // 5
    {DIR, NONE, IDX, IDX, NONE}, // 6
    {DIR, NONE, DIR, DIR, DIR},  // 7
    {DIR, NONE, IDX, IDX, NONE}, // 8
};

int sLastMode = -1;

GXAttrType ToGX(u8 kind) { return kind == DIR ? GX_DIRECT : GX_INDEX16; }

void Set(GXAttr attr, u8 kind) {
    if (kind != NONE) {
        GXSetVtxDesc(attr, ToGX(kind));
    }
}

} // namespace

void QE_SetVDMode(QE_VertexDescriptorMode mode) {
    if ((int)mode == sLastMode || (int)mode < 0 || (int)mode >= QE_VDMODE_COUNT) {
        return;
    }
    sLastMode = (int)mode;
    const VDModeDesc& d = kModes[mode];
    // Set skips absent attributes, so this clear is what removes those of the previous mode.
    GXClearVtxDesc();
    Set(GX_VA_POS, d.pos);
    Set(GX_VA_NRM, d.nrm);
    Set(GX_VA_CLR0, d.clr);
    Set(GX_VA_TEX0, d.tex0);
    Set(GX_VA_TEX1, d.tex12);
    Set(GX_VA_TEX2, d.tex12);
}

int QE_GetVDMode() { return sLastMode; }

void QE_InvalidateVDMode() { sLastMode = -1; }
