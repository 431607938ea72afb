/*
 * Counts shadow volumes into the frame buffer's alpha, then tints the pixels left with bit 6 set.
 * For each sub-object, DetectEdges leaves world-space vertices and face tests in two shared
 * buffers, and RenderEdges reads them once under each volume stage, so these calls must not
 * interleave between sub-objects. QEShadow_EndScene reduces the count to one bit, copies the
 * picture into the capture texture and blends through it. QEShadow_InitModule comes first: until
 * then the edge capacity is zero and sub-objects with edges are refused.
 */
#include "engine/render/effects/QEShadow.h"

#include <cmath>
#include <cstring>

#include "engine/core/QEHeap.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "platform/gx.h"
#include "platform/os.h"

namespace {

using Vertex = QEShadowSubObjectMP::Vertex;
using Edge = QEShadowSubObjectMP::Edge;

// A vertex is four floats, so 16384 / 16 gives room for 1024.
constexpr int kMaxWorkVertices = QESHADOW_WORK_BUFFER_SIZE / (int)sizeof(Vertex);

// The locked data cache of the console: the vertices of one sub-object,
// copied in and transformed in place.
alignas(32) Vertex sWorkVertices[kMaxWorkVertices];
f32* pShadowEdgeResultBuffer = nullptr;
// Stays zero when there is no result buffer, so the size checks also guard against writing through
// null.
int sEdgeCapacity = 0;
Material* pCaptureMaterial = nullptr;

inline QEVector3 At(int i) { return QEVector(sWorkVertices[i].x, sWorkVertices[i].y, sWorkVertices[i].z); }

// The vertex layout of the volume passes includes a colour, so one must follow each position. It
// does not affect the count, because the TEV stage outputs register 0.
inline void Put(const QEVector3& p) {
    GXPosition3f32(p.x, p.y, p.z);
    GXColor1u32(0xFFFFFFFFu);
}

// v pushed away from the light by length.
inline QEVector3 Extrude(const QEVector3& v, const QEVector3& lightPos, float length) {
    QEVector3 d = v - lightPos;
    f32 m2 = d.Dot();
    // A vertex exactly at the light has no direction to move in and is returned unchanged, which
    // avoids a division by zero. Otherwise, d = (3, 0, 4) with length 10 moves it by (6, 0, 8).
    return m2 > 0.0f ? v + d * (length / sqrtf(m2)) : v;
}

Texture* CaptureTexture() {
    if (!pCaptureMaterial) {
        return nullptr;
    }
    return pCaptureMaterial->pAlias ? pCaptureMaterial->pAlias : pCaptureMaterial->pTexture;
}

// The shadowed pixels (stencil alpha 64 in the capture) blended toward the
// tint colour, alpha = capture alpha x tint alpha x 4.
void Darken(Texture* capture, bool additive) {
    Material::UseNone(-1);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    // The blend still uses the TEV alpha, but a constant 63 is stored, so bit 6 is clear again
    // wherever the quad lands.
    GXSetDstAlpha(GX_TRUE, 63);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, additive ? GX_BL_ONE : GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXLoadTexObj(&capture->texObj, GX_TEXMAP0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_A0, GX_CA_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    // Stencil 64 with the default alpha 64 gives about 64 x 64 / 255 x 4 = 64, a blend weight of a
    // quarter.
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_4, GX_TRUE, GX_TEVPREV);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    const QEVector4 white = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    Tools_RenderUnitQuad(QEVector(0, 0, 0), QEVector(1, 1, 0), 0.0f, 1.0f / 448.0f, 1.0f, 391.0f / 448.0f, white);
}


} // namespace

void QEShadow_InitModule() {
    const u32 edges = gQEDefaults.shadowEdgeCount;
    // Two floats per edge, rounded up to a multiple of 32: 10 edges need 80 bytes and get 96.
    const u32 bytes = (edges * 8 + 31) & ~31u;
    pShadowEdgeResultBuffer = bytes ? (f32*)QE_NEW u8[bytes] : nullptr;
    sEdgeCapacity = pShadowEdgeResultBuffer ? (int)edges : 0;
    pCaptureMaterial = Material::Create("capture");
}

void QEShadow_DeinitModule() {
    if (pShadowEdgeResultBuffer) {
        ::operator delete(pShadowEdgeResultBuffer);
    }
    pShadowEdgeResultBuffer = nullptr;
    sEdgeCapacity = 0;
    pCaptureMaterial = nullptr;
}

int QEShadow_MaxEdges() { return sEdgeCapacity; }

// The configured limit can lower the capacity but not raise it past the fixed buffer: 2000 gives
// 1024, 500 stays 500.
int QEShadow_MaxVertices() {
    int n = (int)gQEDefaults.shadowVertexCount;
    return n < kMaxWorkVertices ? n : kMaxWorkVertices;
}

const QEShadowSubObjectMP::Vertex* QEShadow_GetWorkVertices() { return sWorkVertices; }
const f32* QEShadow_GetEdgeResults() { return pShadowEdgeResultBuffer; }

void QEShadow_BeginScene() { Material::UseNone(-1); }

bool DetectEdges(const Vertex* vertices, const Edge* edges, int vertexCount, int edgeCount,
                 const Matrix* nodeMatrices, int nodeCount, const Matrix* localToWorld,
                 const QEVector3& direction) {
    if (vertexCount < 0 || edgeCount < 0 || vertexCount > QEShadow_MaxVertices() || edgeCount > sEdgeCapacity) {
        return false;
    }
    // The console waits for the cache DMA before and after the copy.
    memcpy(sWorkVertices, vertices, sizeof(Vertex) * (size_t)vertexCount);
    for (int i = 0; i < vertexCount; i++) {
        Vertex& v = sWorkVertices[i];
        int node = (int)v.node;
        // A vertex gets one matrix, never both, so a node matrix must already include the model's
        // placement in the world.
        const Matrix* m = (nodeMatrices && node >= 0 && node < nodeCount) ? &nodeMatrices[node] : localToWorld;
        QEVector3 p = ApplyMatrix(QEVector(v.x, v.y, v.z), m);
        v.x = p.x, v.y = p.y, v.z = p.z;
    }
    for (int e = 0; e < edgeCount; e++) {
        // These indices must lie below vertexCount; entries past it may still hold vertices of an
        // earlier sub-object.
        const u32* k = edges[e].v;
        QEVector3 p0 = At((int)k[0]), p1 = At((int)k[1]), p2 = At((int)k[2]), p3 = At((int)k[3]);
        // The engine's Cross (b x a). Which way a silhouette strip turns
        // follows from the faces' positions alone, whatever the order of an
        // edge's four vertices; with the right-handed product every strip
        // would be wound inside out for the two volume passes, and the
        // stencil would never count a shadow.
        QEVector3 nA = Cross(p2 - p0, p1 - p0);
        QEVector3 nB = Cross(p0 - p3, p1 - p3);
        // QEShadow_Render passes a direction running from the light to the model, so a result of
        // zero or less marks a lit face and a positive one a face turned away.
        pShadowEdgeResultBuffer[2 * e] = nA.Dot(direction);
        pShadowEdgeResultBuffer[2 * e + 1] = nB.Dot(direction);
    }
    return true;
}

void RenderEdges(const Edge* edges, int edgeCount, const QEVector3& lightPos, float length, const QEVector3& centre,
                 const QEVector3& farPoint) {
    for (int e = 0; e < edgeCount && e < sEdgeCapacity; e++) {
        f32 dA = pShadowEdgeResultBuffer[2 * e], dB = pShadowEdgeResultBuffer[2 * e + 1];
        int ia, ib;
        // Only an edge between a lit and an unlit face is on the silhouette. It is followed the
        // way its lit face runs, so that strips are wound consistently: -0.5 and 0.3 give v[0] to
        // v[1], 0.3 and -0.5 give v[1] to v[0], and two results on the same side are skipped.
        if (dA <= 0.0f && dB > 0.0f) {
            ia = (int)edges[e].v[0], ib = (int)edges[e].v[1];
        } else if (dB <= 0.0f && dA > 0.0f) {
            ia = (int)edges[e].v[1], ib = (int)edges[e].v[0];
        } else {
            continue;
        }
        QEVector3 a = At(ia), b = At(ib);
        // Near cap (a fan around the centre), the two side triangles, the
        // far cap (a fan around the far point).
        GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT1, 6);
        Put(centre);
        Put(b);
        Put(a);
        Put(Extrude(b, lightPos, length));
        Put(Extrude(a, lightPos, length));
        Put(farPoint);
        GXEnd();
    }
}

// Adds for faces pointing away from the viewer that lie at or behind the visible surface. Depth is
// tested but not written, so the scene's depth stays intact for the second stage and for later
// casters.
void QEShadow_VolumeRenderStage1() {
    GXSetColorUpdate(GX_FALSE);
    GXSetAlphaUpdate(GX_TRUE);
    GXSetDstAlpha(GX_FALSE, 0);
    GXSetZMode(GX_TRUE, GX_GEQUAL, GX_FALSE);
    GXSetCullMode(GX_CULL_FRONT);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
}

// Subtracts for the faces pointing toward the viewer. A surface in front of a whole volume has
// both faces behind it and goes 63, 67, 63; one inside has only the back face behind it and stays
// at 67.
void QEShadow_VolumeRenderStage2() {
    GXSetColorUpdate(GX_FALSE);
    GXSetAlphaUpdate(GX_TRUE);
    GXSetDstAlpha(GX_FALSE, 0);
    GXSetZMode(GX_TRUE, GX_GEQUAL, GX_FALSE);
    GXSetCullMode(GX_CULL_BACK);
    GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
}

void QEShadow_Render(Model* model, const QEVector3& lightPos, float length, const QEVector3&) {
    ModelTemplate* t = model ? model->pTemplate : nullptr;
    const ModelCustomDataEntry* entry = t ? t->pShadowEntry : nullptr;
    View* view = View::GetCurrent();
    if (!entry || entry->count <= 0 || !t->pGeometry || !view) {
        return;
    }
    // The box centre placed by the model's matrix, as the vertices are.
    const Matrix* localToWorld = model->GetLocalToWorld();
    const QEVector3 c = model->GetWorldCentre();
    const QEVector3 d = Normalise(c - lightPos);
    const QEVector3 F = c + d * (length + 100.0f);
    const f32* vp = view->viewProjectionMatrix.m;
    // Computes just clip z and w of the far point and gives up unless it is past the near plane.
    // Written as a negated test, it also rejects NaN.
    f32 z = F.x * vp[2] + F.y * vp[6] + F.z * vp[10] + vp[14];
    f32 w = F.x * vp[3] + F.y * vp[7] + F.z * vp[11] + vp[15];
    if (!(z > -w)) {
        return;
    }
    // Without a usable animation these stay empty, and DetectEdges places the vertices by the
    // model's own matrix.
    const Matrix* nodes = nullptr;
    int nodeCount = 0;
    Animation* a = model->GetAnimation();
    if (a && !a->IsGutted()) {
        nodeCount = a->GetNmbrOfNodes();
        nodes = a->CalculateMatrices(nullptr, nodeCount, nullptr, model->GetLocalToWorld());
    }

    // DetectEdges has already moved the vertices to world space, so no model matrix may be applied
    // on top.
    view->SetLocalToWorldMatrix(nullptr);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    // The count's step per face. From 63, one volume gives 67 and sixteen give 127, all with bit 6
    // set; a seventeenth would give 131, where that bit is clear.
    GXSetTevColor(GX_TEVREG0, GXColor{4, 4, 4, 4});
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    QE_SetVDMode(QE_VDMODE_POS_CLR);
    GXSetClipMode(GX_CLIP_DISABLE);

    const ModelShadowData* records = (const ModelShadowData*)entry->pData.Get();
    // Flags of shadow sub-objects follow those of the meshes: with meshCount 5, shadow sub-object
    // 2 reads flag 7.
    const u8* flags = model->GetSubObjectFlags() + t->pData->meshCount;
    for (int i = 0; i < entry->count; i++) {
        if (flags[i] & SUBOBJECT_FLAG_DISABLE_MASK) {
            continue;
        }
        const u8* mdg = t->pGeometry;
        const auto* h = (const QEShadowSubObjectMP::Header*)(mdg + records[i].mdgOffset);
        const auto* vertices = (const Vertex*)(mdg + h->vertexOffset);
        const auto* edges = (const Edge*)(mdg + h->edgeOffset);
        if (!DetectEdges(vertices, edges, h->vertexCount, h->edgeCount, nodes, nodeCount, localToWorld, d)) {
            continue;
        }
        QEShadow_VolumeRenderStage1();
        RenderEdges(edges, h->edgeCount, lightPos, length, c, F);
        QEShadow_VolumeRenderStage2();
        RenderEdges(edges, h->edgeCount, lightPos, length, c, F);
    }
    GXSetClipMode(GX_CLIP_ENABLE);
    GXSetCullMode(GX_CULL_NONE);
    Material::UseNone(-1);
}

void QEShadow_ApplyAlphaTint(unsigned char alpha, float size) {
    f32 saved[7];
    GXGetProjectionv(saved);
    // Maps 0..100 onto the clip square with y pointing down: x = 0 and 100 become -1 and 1, y = 0
    // and 100 become 1 and -1.
    Mtx44 p = {{2.0f / 100.0f, 0, 0, -1}, {0, -2.0f / 100.0f, 0, 1}, {0, 0, -1, -1}, {0, 0, 0, 1}};
    GXSetProjection(p, GX_ORTHOGRAPHIC);
    GXSetCurrentMtx(GX_PNMTX1);
    QE_SetVDMode(QE_VDMODE_POS_CLR_TEX);
    const f32 corner[4][4] = {{0, 0, 0, 0}, {0, size, 0, 0.875f}, {size, 0, 1, 0}, {size, size, 1, 0.875f}};
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT1, 4);
    for (const auto& k : corner) {
        GXPosition3f32(k[0], k[1], 0.0f);
        GXColor4u8(255, 255, 255, alpha);
        GXTexCoord2f32(k[2], k[3]);
    }
    GXEnd();
    GXSetProjectionv(saved);
    GXSetCurrentMtx(GX_PNMTX0);
}

void QEShadow_EndScene(bool, bool additive, QEVector4* tint) {
    f32 viewport[6];
    u32 scissor[4];
    GXGetViewportv(viewport);
    GXGetScissor(&scissor[0], &scissor[1], &scissor[2], &scissor[3]);
    GXSetViewport(0, 0, 512, 448, 0, 1);
    GXSetScissor(0, 0, 512, 448);
    Material::UseNone(-1);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetClipMode(GX_CLIP_DISABLE);
    GXSetCullMode(GX_CULL_NONE);
    GXSetColorUpdate(GX_FALSE);
    // With colour updates off, the AND touches alpha alone: 67 & 64 leaves 64, while an unshadowed
    // 63 & 64 leaves 0.
    GXSetBlendMode(GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_AND);
    GXSetDstAlpha(GX_FALSE, 0);
    // One bit of stencil: 64 in shadow, 0 elsewhere.
    QEShadow_ApplyAlphaTint(64, 100.0f);

    GXSetColorUpdate(GX_TRUE);
    GXColor colour = {0, 0, 0, 64};
    if (tint) {
        // Zero, negatives and NaN give 0, and values from 1 up give 255. The rest are truncated,
        // so 0.25 becomes 63.
        auto Byte = [](f32 v) -> u8 { return !(v > 0.0f) ? 0 : (v >= 1.0f ? 255 : (u8)(v * 255.0f)); };
        colour = GXColor{Byte(tint->x), Byte(tint->y), Byte(tint->z), Byte(tint->w)};
    }
    GXSetTevColor(GX_TEVREG0, colour);
    // Without the capture's memory there is no stencil to read: the pass
    // would darken by whatever texture map 0 held.
    Texture* capture = CaptureTexture();
    if (capture && capture->data) {
        GXSetTexCopySrc(0, 0, 512, 512);
        // The last argument filters the copy down to half size, so a texel on a shadow's border
        // can average 64 and 0 and soften the edge.
        GXSetTexCopyDst(256, 256, GX_TF_RGBA8, GX_TRUE);
        GXCopyTex(capture->data, GX_FALSE);
        // The texture cache may still hold texels from the previous contents of this memory, so it
        // is emptied before Darken samples it.
        GXInvalidateTexAll();
        Darken(capture, additive);
    }
    GXSetViewport(viewport[0], viewport[1], viewport[2], viewport[3], viewport[4], viewport[5]);
    GXSetScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    GXSetClipMode(GX_CLIP_ENABLE);
    Material::UseNone(-1);
}

