// Depth-visibility requests on the frame buffer's destination alpha.
#include "engine/render/QEVisibilityTest.h"

#include <cmath>
#include <cstring>

#include "engine/core/QEHeap.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/View.h"
#include "platform/gx.h"
#include "platform/vi.h"

namespace {

// Null and a zero count mean there is no pool; QEZRequest_Create then finds nothing to scan and
// returns null.
QEZRequest* sRequests = nullptr;
u8* sBufferBlock = nullptr; // the buffers, 32 bytes of room for the alignment
u32 sRequestCount = 0;

const u8 kDstAlpha = 63; // start-up's destination alpha
const int kBox = 16;

void RestoreCopyFilter() {
    if (GXRenderModeObj* mode = GPGetRenderModeObj()) {
        GXSetCopyFilter(mode->aa, mode->sample_pattern, GX_TRUE, mode->vfilter);
    }
}

// Takes the marks out of the box again, leaving colour and depth alone (the
// clear of a texture copy would blank both in the middle of the picture).
void ClearBoxAlpha(int left, int top) {
    // The poke settings are separate from the pipeline's GXSet ones, so the drawing state survives
    // this. Only alpha is written: colour is off here and depth writes are off below.
    GXPokeColorUpdate(GX_FALSE);
    GXPokeAlphaUpdate(GX_TRUE);
    GXPokeDstAlpha(GX_FALSE, 0);
    GXPokeZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXPokeBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_SET);
    for (int y = top; y < top + kBox; y++) {
        for (int x = left; x < left + kBox; x++) {
            GXPokeARGB((u16)x, (u16)y, 0);
        }
    }
    // Start-up's settings for direct writes.
    GXPokeColorUpdate(GX_TRUE);
    GXPokeZMode(GX_FALSE, GX_ALWAYS, GX_TRUE);
    GXPokeBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_SET);
}

} // namespace

void QEVisibilityTest_InitModule() {}
void QEVisibilityTest_HandleDrawSync(unsigned short) {}

void QEZRequest_InitModule() {
    // Frees an earlier pool, so a repeated init does not leak it, and leaves the pointers null if
    // the new count is zero.
    QEZRequest_DeinitModule();
    sRequestCount = gQEDefaults.zRequestCount;
    if (!sRequestCount) {
        return;
    }
    sRequests = QE_NEW QEZRequest[sRequestCount];
    sBufferBlock = QE_NEW u8[sRequestCount * QEZREQUEST_BUFFER_SIZE + 32];
    // Rounds up to the 32-byte boundary that GXCopyTex needs for its destination: a block at
    // 0x1004 gives 0x1020. At most 31 bytes are skipped, which the extra 32 cover.
    u8* buffers = (u8*)(((uintptr_t)sBufferBlock + 31) & ~(uintptr_t)31);
    for (u32 i = 0; i < sRequestCount; i++) {
        memset(&sRequests[i], 0, sizeof(QEZRequest));
        sRequests[i].buffer = buffers + i * QEZREQUEST_BUFFER_SIZE;
    }
}

// Requests handed out earlier point into the freed array and must not be used after this.
void QEZRequest_DeinitModule() {
    delete[] sRequests;
    delete[] sBufferBlock;
    sRequests = nullptr;
    sBufferBlock = nullptr;
    sRequestCount = 0;
}

QEZRequest* QEZRequest_Create() {
    for (u32 i = 0; i < sRequestCount; i++) {
        QEZRequest* r = &sRequests[i];
        if (!r->bActive) {
            r->point = QEVector(0, 0, 0);
            r->visibility = 0.0f;
            // The first check counts this buffer before it copies anything, so a fresh request
            // starts at 0 instead of inheriting the last owner's marks.
            memset(r->buffer, 0, QEZREQUEST_BUFFER_SIZE);
            r->bActive = 1;
            return r;
        }
    }
    return nullptr;
}

void QEZRequest_Destroy(QEZRequest* request) {
    if (request) {
        request->bActive = 0;
    }
}

void QEZRequest_CheckRequest(QEZRequest* request) {
    View* view = View::GetCurrent();
    if (!request || !view) {
        return;
    }
    QEVector3 screen;
    view->TransformPoint3Dto2D(&screen, request->point);
    // From 640 x 512 ortho units to 512 x 448 frame buffer pixels: (320, 256) becomes (256, 224).
    f32 fx = 512.0f * screen.x / 640.0f, fy = 448.0f * screen.y / 512.0f;
    // Written so that NaN fails too; the position range check comes before
    // any conversion to an integer.
    bool bDepth = screen.z >= 0.0f && screen.z <= 1.0f;
    bool bNear = fx > -(f32)kBox && fx < 512.0f + kBox && fy > -(f32)kBox && fy < 448.0f + kBox;
    int px = bNear ? (int)fx : 0, py = bNear ? (int)fy : 0;
    // The first range was a loose one; this is the exact overlap of the box with the picture. At
    // px = 519 the box starts at 511 and still counts, at 520 it is out.
    if (!bDepth || !bNear || px + kBox / 2 <= 0 || px - kBox / 2 >= 512 || py + kBox / 2 <= 0 ||
        py - kBox / 2 >= 448) {
        // Nothing is drawn or copied on this path, so the buffer keeps its earlier contents.
        request->visibility = 0.0f;
        return;
    }

    // Point sizes are in sixths of a pixel: 60 is 10 pixels, hence at most 100 marks.
    GXSetPointSize(60, 0);
    QE_SetVDMode(QE_VDMODE_POS_CLR);
    Material::UseNone(-1);
    GXSetColorUpdate(GX_FALSE);
    GXSetAlphaUpdate(GX_TRUE); // the marks are alpha writes
    // Tests against the scene's depth without changing it.
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
    // The count looks for the exact mark value, so filtering and dithering must not alter it on
    // the way to the copy.
    GXSetCopyFilter(GX_FALSE, nullptr, GX_FALSE, nullptr);
    GXSetDither(GX_FALSE);
    int left = px - kBox / 2, top = py - kBox / 2;
    // Keeps the whole box inside the frame, then rounds up to the even position the copy source
    // needs: px = 101 gives 93, then 94. The upper limits 496 and 432 are even, so rounding cannot
    // push the box out.
    left = left < 0 ? 0 : (left > 512 - kBox ? 512 - kBox : left);
    top = top < 0 ? 0 : (top > 448 - kBox ? 448 - kBox : top);
    left = (left + 1) & ~1;
    top = (top + 1) & ~1;

    GXSetDstAlpha(GX_TRUE, QEZREQUEST_MARK);
    view->SetLocalToWorldMatrix(nullptr);
    view->Use();
    GXBegin(GX_POINTS, GX_VTXFMT1, 1);
    GXPosition3f32(request->point.x, request->point.y, request->point.z);
    GXColor1u32(0xFFFFFFFFu);
    GXEnd();

    // The copy of the previous call.
    int count = 0;
    // Must come before the new copy is started into the same buffer. The tiled texel order does
    // not matter to a count.
    for (int i = 0; i < QEZREQUEST_BUFFER_SIZE; i++) {
        count += request->buffer[i] == QEZREQUEST_MARK;
    }
    // 45 marks give 0.45.
    f32 v = (f32)count / 100.0f;
    request->visibility = v > 1.0f ? 1.0f : v;

    GXSetTexCopySrc((u16)left, (u16)top, kBox, kBox);
    // One byte per texel, so 16 x 16 fills the 256-byte buffer exactly.
    GXSetTexCopyDst(kBox, kBox, GX_CTF_A8, GX_FALSE);
    GXCopyTex(request->buffer, GX_FALSE);
    GXPixModeSync();
    ClearBoxAlpha(left, top);
    GXSetDstAlpha(GX_TRUE, kDstAlpha);
    RestoreCopyFilter();
    GXSetDither(GX_TRUE);
    Material::UseNone(-1);
}
