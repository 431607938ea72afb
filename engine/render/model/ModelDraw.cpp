// Drawing models on the graphics pipeline: culling answers, lighting, fog,
// omni lights, display lists in place, CPU skinning, the shock wave and the
// outline written straight into the FIFO, blobs and model particles.
#include <cmath>
#include <cstring>

#include "engine/core/files/QEEndian.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/ModelInternal.h"
#include "engine/render/OmniLight.h"
#include "engine/render/grass/QEGrass.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/effects/QEShockWave.h"
#include "engine/render/View.h"
#include "platform/gx.h"

// Draws a model slot by slot: for each material slot it follows the overlay chain, and for each
// pass it visits the listed sub-objects, sending stored display lists or vertices transformed on
// the CPU. Model::Draw builds one ModelDrawPass per call, which settles the pose, fog and lights
// before the first pass reads them. Paths that compute vertices on the CPU write world positions,
// so they need an identity local-to-world matrix. The light records in Model_pDrawInfos are
// scratch space shared by all models and hold good for the current draw alone. Blobs and model
// particles have their own entry points and set up their own state.
ModelDrawInfo* Model_pDrawInfos = nullptr;
int Model_drawInfoCount = 0;

namespace {

enum { NODE_INDICES = 256 }; // the node bytes of a weighted position

// The fog colour that materials and models share.
GXColor FogColour() {
    // Red sits in the top byte and alpha in the lowest, the layout PackColour produces: 0x10203040
    // gives red 0x10 and alpha 0x40.
    u32 c = Material::currentFogColour;
    return GXColor{(u8)(c >> 24), (u8)(c >> 16), (u8)(c >> 8), (u8)c};
}

// Both comparisons fail for a value that is not a number, which therefore gives 0.
u8 ClampByte(f32 v) { return v >= 255.0f ? 255 : (v > 0.0f ? (u8)v : 0); }

// A float times 128 kept to its low byte (values above 2.0 wrap, as blob
// colours always have); a value beyond any integer gives 0.
u8 WrapByte(f32 v) {
    // 1.0 becomes 128, 1.5 becomes 192, and 3.0 becomes 384, whose low byte is 128. The range test
    // comes before the cast because converting a float beyond the integer's range is undefined.
    f32 f = v * 128.0f;
    return (f > -2147483648.0f && f < 2147483648.0f) ? (u8)(s32)f : 0;
}

u32 PackColour(u8 r, u8 g, u8 b, u8 a) { return ((u32)r << 24) | ((u32)g << 16) | ((u32)b << 8) | a; }

// The matrix of a weighted position: the first node's, or the blend of both
// by the first node's weight. Nodes beyond the given matrices stay at rest.
struct Skin {
    const Matrix* matrices;
    int count;
    const Matrix* rest;

    const Matrix* Node(int i) const { return i < count ? &matrices[i] : rest; }
    // A weighted position holds three big-endian floats in bytes 0 to 11, the two node numbers in
    // bytes 12 and 13, and the first node's weight in byte 14.
    void Blend(const u8* position, Matrix* out) const {
        const Matrix* a = Node(position[12]);
        // Full weight copies the first node's matrix, and the second node number is not looked at.
        if (position[14] == 255) {
            *out = *a;
            return;
        }
        const Matrix* b = Node(position[13]);
        // A stored weight of 51 gives 0.2, so the result is one fifth the first node and four
        // fifths the second. All 16 elements are blended linearly, with no renormalising
        // afterwards.
        f32 w = position[14] * (1.0f / 255.0f);
        for (int k = 0; k < 16; k++) {
            out->m[k] = b->m[k] + (a->m[k] - b->m[k]) * w;
        }
    }
};

// Saturating; a value that is not a number gives 0.
s8 SaturateByte(f32 v) { return v >= 127.0f ? 127 : (v <= -128.0f ? -128 : (v == v ? (s8)v : 0)); }

// Each strip's command (the stored one, or the plain strip command) and
// vertex count go to the FIFO, then vertex(p) runs for each of its vertex
// records.
template <class F>
void WalkStrips(const u8* strips, u32 stripCount, bool bStoredCommand, F vertex) {
    const u8* p = strips;
    for (u32 s = 0; s < stripCount; s++) {
        // A strip starts with its command byte, followed by a big-endian 16-bit vertex count; the
        // next strip begins right after the last vertex record.
        u32 n = BE16(p + 1);
        GXWriteU8(bStoredCommand ? p[0] : (u8)MESH_STRIP_COMMAND);
        GXWriteU16((u16)n);
        p += MESH_STRIP_HEADER_SIZE;
        for (u32 v = 0; v < n; v++, p += MESH_VERTEX_SIZE) {
            // The count has already gone to the FIFO, so the callback must write exactly one
            // complete vertex in the current vertex format. A missing or extra byte would shift
            // everything after it.
            vertex(p);
        }
    }
}

// The vertex record's colour, as stored.
void WriteColour(const u8* p) {
    // Sent byte by byte in stored order, so no endian conversion is needed. Bytes 0 and 1 of the
    // record are the position index and bytes 2 to 4 the normal.
    GXWriteU8(p[5]);
    GXWriteU8(p[6]);
    GXWriteU8(p[7]);
    GXWriteU8(p[8]);
}

void DrawWeightedLit(const u8* strips, const u8* positions, u32 stripCount, const Skin& skin) {
    WalkStrips(strips, stripCount, false, [&](const u8* p) {
        // The index is widened before the multiplication, so the byte offset is computed at full
        // pointer width.
        const u8* pos = positions + (size_t)BE16(p) * MESH_WEIGHTED_POSITION_SIZE;
        Matrix m;
        skin.Blend(pos, &m);
        QEVector3 x = {BEF32(pos), BEF32(pos + 4), BEF32(pos + 8), 0.0f};
        QEVector3 o = ApplyMatrix(x, &m);
        QEVector3 nrm = {(f32)(s8)p[2], (f32)(s8)p[3], (f32)(s8)p[4], 0.0f};
        QEVector3 on = ApplyRotMatrix(nrm, &m);
        GXWriteF32(o.x);
        GXWriteF32(o.y);
        GXWriteF32(o.z);
        // The turned normal is not renormalised, so a scaling matrix can push it past a signed
        // byte. Saturating makes 130 into 127, where a plain cast would wrap it to a negative
        // value and flip the normal.
        GXWriteU8((u8)SaturateByte(on.x));
        GXWriteU8((u8)SaturateByte(on.y));
        GXWriteU8((u8)SaturateByte(on.z));
        WriteColour(p);
    });
}

void DrawPushed(const u8* strips, const u8* positions, u32 stripCount, u32 stride, const Skin* skin,
                const Matrix* matrix) {
    View* view = View::GetCurrent();
    QEVector3 d = *matrix->Translation3() - *view->cameraMatrix.Translation3();
    // The push grows with the distance from the camera, which keeps the outline from thinning out
    // far away, and distances under 1 count as 1. At distance 8 it is 0.02; after the division by
    // 64, a normal byte of 64 moves the vertex by exactly that much.
    f32 push = 0.0025f * d.Magnitude();
    push = (push > 0.0025f ? push : 0.0025f) / 64.0f;
    WalkStrips(strips, stripCount, false, [&](const u8* p) {
        const u8* pos = positions + (size_t)BE16(p) * stride;
        // The push is added before the matrix is applied, so any scale in the matrix scales the
        // push as well.
        QEVector3 x = {BEF32(pos) + (s8)p[2] * push, BEF32(pos + 4) + (s8)p[3] * push,
                       BEF32(pos + 8) + (s8)p[4] * push, 0.0f};
        Matrix blended;
        const Matrix* m = matrix;
        if (skin) {
            // The blended matrix replaces the given one for the transform alone; the push distance
            // was fixed above for the whole chunk.
            skin->Blend(pos, &blended);
            m = &blended;
        }
        QEVector3 o = ApplyMatrix(x, m);
        GXWriteF32(o.x);
        GXWriteF32(o.y);
        GXWriteF32(o.z);
        WriteColour(p);
    });
}

// sin(x) as the odd polynomial to the ninth power.
f32 PolySin(f32 x) {
    // This is the nested form of x - x^3/6 + x^5/120 - x^7/5040 + x^9/362880. The argument is not
    // reduced to one period, so accuracy falls as it grows: at pi the result is about 0.007
    // instead of 0.
    f32 x2 = x * x;
    return x * (1.0f - x2 / 6.0f * (1.0f - x2 / 20.0f * (1.0f - x2 / 42.0f * (1.0f - x2 / 72.0f))));
}

void SetArrays(MeshChunkGC* c, u8 positionStride) {
    // Just the position stride varies, because weighted positions carry node and weight bytes
    // after their floats.
    GXSetArray(GX_VA_CLR0, c->GetColours(), 4);
    GXSetArray(GX_VA_POS, c->GetPositions(), positionStride);
    GXSetArray(GX_VA_TEX0, c->GetTexCoords(), 4);
}

// Calls the draw of each listed mesh sub-object index (all when list is null).
template <class F>
void ForEachListed(const unsigned short* list, int meshCount, F f) {
    // The first entry of a list is its length, and the top bit of each later entry is masked off:
    // {2, 0x8001, 5} visits sub-objects 1 and 5. Indices at or beyond meshCount are skipped.
    int n = list ? list[0] : meshCount;
    for (int k = 0; k < n; k++) {
        int s = list ? (list[1 + k] & 0x7FFF) : k;
        if (s < meshCount) {
            f(s);
        }
    }
}

// The model-view choice (identity, the instance's matrix, a node's, or a
// sub-object's custom product), loaded only when it changes. The key names
// the choice: null for identity.
struct LocalToWorld {
    View* view;
    const void* key = nullptr;
    // Needed because null is a real key: without this flag the first request for identity would
    // look like a repeat and not be loaded.
    bool bKnown = false;

    void Set(const void* choice, const Matrix* m) {
        // Addresses are compared, not contents, so a matrix used as a key must not change during
        // the draw.
        if (bKnown && choice == key) {
            return;
        }
        view->SetLocalToWorldMatrix(const_cast<Matrix*>(m));
        key = choice;
        bKnown = true;
    }
};

void SetFog(View* v, GXColor c) { GXSetFog(GX_FOG_PERSP_LIN, v->fogStart, v->fogEnd, v->nearPlane, v->farPlane, c); }

} // namespace

void Model_InitModuleGC() {
    // A count of 0 leaves the table null, and FindLights then leaves omni lights off for every
    // model.
    Model_drawInfoCount = (int)gQEDefaults.maxSubObjectDrawInfos;
    Model_pDrawInfos = Model_drawInfoCount > 0 ? (ModelDrawInfo*)QE_NEW u8[sizeof(ModelDrawInfo) * Model_drawInfoCount]
                                               : nullptr;
    if (Model_pDrawInfos) {
        memset(Model_pDrawInfos, 0, sizeof(ModelDrawInfo) * Model_drawInfoCount);
    }
}

// Returns 0 when the box lies wholly beyond one clip plane, 1 when it is wholly inside, and -1
// when neither is shown or there is no current view. The matrix must take the box straight to clip
// space.
int Model_TrivialRejectTest(BoundingVolume* box, Matrix* m) {
    View* view = View::GetCurrent();
    if (!view) {
        return -1;
    }
    f32 depth = view->farPlane - view->nearPlane;
    int all = 0xFF, any = 0;
    for (int c = 0; c < 8; c++) {
        // The bits of c choose the corner: c = 5 adds the size in x and z but not in y.
        f32 p[3] = {box->min.x + ((c & 1) ? box->size.x : 0.0f), box->min.y + ((c & 2) ? box->size.y : 0.0f),
                    box->min.z + ((c & 4) ? box->size.z : 0.0f)};
        f32 x = p[0] * m->m[0] + p[1] * m->m[4] + p[2] * m->m[8] + m->m[12];
        f32 y = p[0] * m->m[1] + p[1] * m->m[5] + p[2] * m->m[9] + m->m[13];
        f32 w = p[0] * m->m[3] + p[1] * m->m[7] + p[2] * m->m[11] + m->m[15];
        // One bit per plane: 1 and 2 for near and far, judged by w, then 4 and 16 for the two x
        // sides and 8 and 32 for the two y sides.
        int code = (w < 0.0f ? 1 : 0) | (w > depth ? 2 : 0) | (x > w ? 16 : 0) | (y > w ? 32 : 0) |
                   (x < -w ? 4 : 0) | (y < -w ? 8 : 0);
        all &= code;
        any |= code;
    }
    // A bit survives in all when every corner is beyond that same plane. Corners with codes 4 and
    // 32 share no bit, so all is 0, any is not, and the answer is the cautious -1.
    return all ? 0 : (any ? -1 : 1);
}

void SetLight(const QEVector3& pos, const QEVector4& colour, float range, int slot) {
    View* view = View::GetCurrent();
    // Without a current view the position is used untransformed.
    QEVector3 p = view ? ApplyMatrix(pos, &view->viewMatrix) : pos;
    GXLightObj light = {};
    // Z changes sign because the hardware's eye space looks down negative z.
    GXInitLightPos(&light, p.x, p.y, -p.z);
    GXInitLightColor(&light, GXColor{ClampByte(colour.x * 255.0f), ClampByte(colour.y * 255.0f),
                                     ClampByte(colour.z * 255.0f), 255});
    GXInitLightDir(&light, 0.0f, -1.0f, 0.0f);
    GXInitLightAttnA(&light, 1.0f, 0.0f, 0.0f);
    // Brightness falls to half at a quarter of the range: a range of 20 gives half brightness at
    // distance 5.
    GXInitLightDistAttn(&light, range * 0.25f, 0.5f, GX_DA_GENTLE);
    // Slots start at hardware light 3, as lights 0 to 2 serve the lit material types on the first
    // channel. Slot 0 sets bit 3, value 8. The mask gathers bits across calls, so the caller has
    // to clear it beforehand.
    QELight_LightMask |= 1u << (slot + 3);
    GXLoadLightObjImm(&light, (GXLightID)(GX_LIGHT0 << (slot + 3)));
}

void Model_DrawWeightedLit(unsigned char* strips, float* positions, unsigned long stripCount,
                           const Matrix* nodeMatrices) {
    // Node numbers are single bytes, so a count of 256 covers each possible value and the null
    // rest matrix is never reached. The caller's array must hold every node the positions name.
    Skin skin = {nodeMatrices, NODE_INDICES, nullptr};
    DrawWeightedLit(strips, (const u8*)positions, (u32)stripCount, skin);
}

void Model_DrawWeightedPushed(unsigned char* strips, float* positions, unsigned long stripCount,
                              const Matrix* matrices, bool bWeighted) {
    Skin skin = {matrices, NODE_INDICES, nullptr};
    // Unweighted, matrices is the one transform for every vertex. Weighted, it is the node array,
    // and its first matrix also sets the push distance.
    DrawPushed(strips, (const u8*)positions, (u32)stripCount,
               bWeighted ? MESH_WEIGHTED_POSITION_SIZE : MESH_POSITION_SIZE, bWeighted ? &skin : nullptr, matrices);
}

void Model_DrawShockwave(unsigned char* strips, MeshChunkGC* chunk, int stride) {
    // Ring centres and stored positions are compared directly, so the chunk's positions must
    // already be world positions. ModelDrawPass::Pose ensures this by requiring an identity matrix
    // and no animation.
    const QEShockWaveData& w = gShockWaveData;
    const u8* positions = chunk->GetPositions();
    WalkStrips(strips, chunk->GetStripCount(), true, [&](const u8* p) {
        const u8* pos = positions + (size_t)BE16(p) * (u32)stride;
        f32 x = BEF32(pos), y = BEF32(pos + 4), z = BEF32(pos + 8);
        f32 dx = x - w.centre.x, dy = y - w.centre.y, dz = z - w.centre.z;
        f32 d = dx * dx + dy * dy + dz * dz;
        // Below this limit the squared distance is kept as it is, which is near enough to zero
        // either way and skips the square root.
        if (d > 1e-6f) {
            d = std::sqrt(d);
        }
        f32 offset = 0.0f;
        for (int k = 0; k < QESHOCKWAVE_RINGS; k++) {
            // A ring acts between its inner radius and that radius plus its width. With radius 10
            // and width 4, a vertex at distance 12 has t = 2 and one at 15 is untouched.
            // Overlapping rings add up.
            f32 t = d - w.innerRadius[k];
            if (t > 0.0f && t < w.width[k]) {
                offset += PolySin(t * w.wavenumber[k]) * w.height[k];
            }
        }
        GXWriteF32(x);
        // The wave moves vertices along y alone; x and z go out as stored.
        GXWriteF32(y + offset);
        GXWriteF32(z);
        WriteColour(p);
    });
}

namespace {

// One Model::Draw, step by step: the pose, fog and shock-wave choices and
// the omni lights first, then every pass of every material slot over the
// listed sub-objects, then cloth, grass, particles and the outline. The
// pipeline state it changes is compared with the last value it set.
class ModelDrawPass {
public:
    ModelDrawPass(Model* model, View* view, unsigned short* list)
        : m(*model), t(model->pTemplate), d(model->pTemplate->pData), subs(d->pSubObjects.Get()), view(view),
          list(list), l2w{view} {}

    void Run() {
        Pose();
        FindLights();
        for (int slot = 0; slot < d->materialCount; slot++) {
            // An override material stands in for every slot, so the slots then differ only in
            // which chunks they pick.
            Material* mat = gRenderState.pOverrideMaterial ? gRenderState.pOverrideMaterial : m.ppMaterials[slot];
            // A material that is its own overlay ends the chain, and the pass limit stops a longer
            // loop of overlays. A slot with no material draws nothing.
            for (int pass = 0; mat && pass < MODEL_MAX_MATERIAL_PASSES;
                 pass++, mat = mat->pOverlay == mat ? nullptr : mat->pOverlay) {
                // Skipping an invisible material does not end the chain, so its overlays are still
                // drawn.
                if (!(mat->flags & MATERIAL_FLAG_INVISIBLE)) {
                    DrawMaterialPass(slot, mat);
                }
            }
        }
        Finish();
    }

private:
    // The node matrices, whether fog is needed and whether the shock wave
    // may reach the model.
    void Pose() {
        if (m.pAnimation && !m.pAnimation->IsGutted()) {
            nodeCount = m.pAnimation->GetNmbrOfNodes();
            // The model's matrix is passed in, so the node matrices lead straight to world space.
            // If nodes stays null, the later steps treat the model as unposed.
            nodes = m.pAnimation->CalculateMatrices(nullptr, nodeCount, nullptr, &m.localToWorld);
        }
        skin = {nodes, nodeCount, &m.localToWorld};
        // Fog planes with no range between them (the views' 0, 0) mean no
        // fog: the level's sky dome is drawn that way.
        bFogNeeded = view->fogStart < view->fogEnd && view->fogStart < view->farPlane &&
                     m.renderTypeOverride != MATERIAL_TYPE_ALPHAFOG;
        const BoundingVolume& box = d->box;
        const bool bIdentity = memcmp(&m.localToWorld, &Matrix::identity, sizeof(Matrix)) == 0;
        bShockWave = gShockWaveData.bEnabled && bIdentity && !m.pAnimation &&
                     QEShockWave_IsWithin(box.GetCentre(), box.size.x + box.size.y + box.size.z);
    }

    // Omni lights: per sub-object for models standing where they were
    // authored (their boxes are world boxes), else once for the model.
    void FindLights() {
        bPerSubObject = (m.flags & MODEL_FLAG_UNTOUCHED) != 0;
        if (!Model_pDrawInfos) {
            return;
        }
        const BoundingVolume& box = d->box;
        if (!bPerSubObject) {
            // The first record stands for the whole model here, and SetLights reads it for every
            // sub-object.
            ModelDrawInfo& info = Model_pDrawInfos[0];
            info.lightCount = OmniLight_FindNearestGroup(box.GetCentre() + *m.localToWorld.Translation3(),
                                                         box.GetRadius(), info.lights, 4);
            bLights = info.lightCount > 0;
            return;
        }
        // One test on the whole box saves a search per sub-object when no omni light reaches the
        // model.
        if (!OmniLight_IsLit(box.GetCentre(), box.GetRadius())) {
            return;
        }
        const int n = d->meshCount < Model_drawInfoCount ? d->meshCount : Model_drawInfoCount;
        // The records still hold the previous model's lights. Clearing them gives sub-objects that
        // the loop skips a light count of 0.
        memset(Model_pDrawInfos, 0, sizeof(ModelDrawInfo) * n);
        ForEachListed(list, n, [&](int s) {
            if (!(m.pSubObjectFlags[s] & SUBOBJECT_FLAG_DRAW_SKIP)) {
                ModelDrawInfo& info = Model_pDrawInfos[s];
                info.lightCount =
                    OmniLight_FindNearestGroup(subs[s].box.GetCentre(), subs[s].box.GetRadius(), info.lights, 4);
                bLights |= info.lightCount > 0;
            }
        });
    }

    // One pass of a material over the listed sub-objects: cull mode,
    // colour, render type, fog, then the material's set-up.
    void DrawMaterialPass(int slot, Material* mat) {
        SetCull(mat);
        const bool bModelColour = !(mat->flags & MATERIAL_FLAG_IGNORE_MODEL_COLOR);
        u8 rgba[4];
        for (int i = 0; i < 4; i++) {
            // In these colours 128 stands for 1.0: a material value of 0.5 under a model colour of
            // 1.0 gives 64.
            rgba[i] = ClampByte(mat->colour[i] * 128.0f * (bModelColour ? m.colour[i] : 1.0f));
        }
        // The override replaces just these two types, so materials of other types keep their own
        // under it.
        const int type = (m.renderTypeOverride != -1 &&
                          (mat->type == MATERIAL_TYPE_DECAL || mat->type == MATERIAL_TYPE_ENVMAP_SPHERELIT))
                             ? m.renderTypeOverride
                             : mat->type;
        SetRenderType(type);
        // Comes before the colour is packed, because additive and subtractive passes rewrite rgba
        // in there.
        SetFogFor(mat, type, rgba);
        QEMaterial_MixedColor = PackColour(rgba[0], rgba[1], rgba[2], rgba[3]);
        Use(mat, type);
        ForEachListed(list, d->meshCount, [&](int s) { DrawSubObject(slot, s, mat, type); });
    }

    void SetCull(const Material* mat) {
        const int c = mat->GetCullMode();
        // The names cross over because the engine and the hardware call opposite windings the
        // front: culling the material's back faces means culling the hardware's front ones.
        const int gxCull = c == MATERIAL_CULL_BACK    ? GX_CULL_FRONT
                           : c == MATERIAL_CULL_FRONT ? GX_CULL_BACK
                           : c == MATERIAL_CULL_NONE  ? GX_CULL_NONE
                                                      : (gQEDefaults.bCullEnabled ? GX_CULL_FRONT : GX_CULL_NONE);
        if (gxCull != cull) {
            GXSetCullMode((GXCullMode)gxCull);
            cull = gxCull;
        }
    }

    void SetRenderType(int type) {
        if (type == renderType) {
            return;
        }
        if (type == MATERIAL_TYPE_DECAL || type == MATERIAL_TYPE_ENVMAP_SPHERELIT) {
            // These two types are lit by hardware lights 0 to 2 with a register colour; the other
            // types take the vertex colour unlit. Omni lights go through the second channel, set
            // in SetLights.
            GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0 | GX_LIGHT1 | GX_LIGHT2, GX_DF_CLAMP,
                          GX_AF_SPOT);
        } else {
            GXSetChanCtrl(GX_COLOR0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
        }
        renderType = type;
    }

    // Alpha fog switches pipeline fog off; additive and subtractive blends
    // fog to black with the colour scaled by its alpha; others fog to the
    // shared colour.
    void SetFogFor(const Material* mat, int type, u8* rgba) {
        if (type == MATERIAL_TYPE_ALPHAFOG) {
            if (bFogOn) {
                GXSetFog(GX_FOG_NONE, 0, 0, 0, 0, GXColor{0, 0, 0, 0});
                bFogOn = false;
            }
        } else if (mat->blend == MATERIAL_BLEND_ADDITIVE || mat->blend == MATERIAL_BLEND_SUBTRACTIVE) {
            // Sent when fog is off or has the shared colour; a repeat of black fog costs nothing.
            if (bFogNeeded && !(bFogOn && bFogBlack)) {
                SetFog(view, GXColor{0, 0, 0, 0});
                bFogOn = bFogBlack = true;
            }
            // An alpha of 64 turns a red of 128 into 128 * 64 >> 7 = 64. Alpha then becomes 128,
            // which is 1.0, so that it is not applied a second time.
            if (rgba[3] != 128) {
                for (int i = 0; i < 3; i++) {
                    rgba[i] = (u8)((rgba[i] * rgba[3]) >> 7);
                }
                rgba[3] = 128;
            }
        } else if (bFogNeeded && !(bFogOn && !bFogBlack)) {
            SetFog(view, FogColour());
            bFogOn = true;
            bFogBlack = false;
        }
    }

    // Use with the render type in place of the material's own; a different
    // type rebuilds the set-up now and again after.
    static void Use(Material* mat, int type) {
        // The material may be shared with other models, so its own type is put back before
        // returning.
        const s32 own = mat->type;
        if (own != type) {
            mat->type = type;
            mat->flags |= MATERIAL_FLAG_SETUP_PENDING;
        }
        mat->Use();
        if (own != type) {
            mat->type = own;
            mat->flags |= MATERIAL_FLAG_SETUP_PENDING;
        }
    }

    // The sub-object's omni lights; a changed light mask switches the
    // second channel and sets the material up again.
    void SetLights(int s, Material* mat, int type) {
        QELight_LightMask = 0;
        if (bLights) {
            // A sub-object beyond the table has no record and gets no omni lights.
            const ModelDrawInfo* info =
                !bPerSubObject ? &Model_pDrawInfos[0] : (s < Model_drawInfoCount ? &Model_pDrawInfos[s] : nullptr);
            for (int i = 0; info && i < info->lightCount; i++) {
                OmniLight* light = info->lights[i];
                SetLight(light->position, light->colour, light->range, i);
            }
        }
        // Two sub-objects with different lights can have the same mask. The light objects were
        // loaded above in any case, so just the channel and material work is skipped. The
        // remembered mask starts at 0, so an unlit first sub-object changes nothing.
        if (QELight_LightMask != lastMask) {
            GXSetChanCtrl(GX_COLOR1, QELight_LightMask != 0, GX_SRC_REG, GX_SRC_REG, QELight_LightMask, GX_DF_CLAMP,
                          GX_AF_SPOT);
            lastMask = QELight_LightMask;
            Use(mat, type);
        }
    }

    // Every chunk of the sub-object's chain for this material slot: the
    // shock wave, CPU skinning, or the display list in place under the
    // node's matrix, the custom sub-object matrix (while the model's
    // custom-matrix flag is set) or the model's own.
    void DrawSubObject(int slot, int s, Material* mat, int type) {
        if (m.pSubObjectFlags[s] & SUBOBJECT_FLAG_DRAW_SKIP) {
            return;
        }
        // No chunk means that this sub-object has no geometry in this material, and returning here
        // also saves loading its lights.
        MeshChunkGC* chunk = t->GetChunk(slot, s);
        if (!chunk) {
            return;
        }
        const ModelSubObjectData& so = subs[s];
        const bool bShock = bShockWave && type == MATERIAL_TYPE_PRELIT &&
                            QEShockWave_IsWithin(so.box.GetCentre(), so.box.GetRadius());
        SetLights(s, mat, type);
        const u8 stride = so.bWeighted ? MESH_WEIGHTED_POSITION_SIZE : MESH_POSITION_SIZE;
        Matrix* customLocal = (m.flags & MODEL_FLAG_CUSTOM_MATRICES) ? m.ppCustomLocalMatrices[s] : nullptr;
        Matrix custom;
        for (; chunk; chunk = t->GetChunkAt(chunk->GetNextOffset())) {
            // Each chunk in the chain has its own arrays, so they are set again before its indices
            // are used.
            SetArrays(chunk, stride);
            if (bShock) {
                QE_SetVDMode(QE_VDMODE_POS_ICLR_ITEX);
                l2w.Set(nullptr, nullptr);
                GXFlush();
                Model_DrawShockwave(chunk->GetDisplayList(), chunk, stride);
            } else if (nodes && so.bWeighted) {
                QE_SetVDMode(QE_VDMODE_POS_NRM_ICLR_ITEX);
                l2w.Set(nullptr, nullptr);
                GXFlush();
                DrawWeightedLit(chunk->GetDisplayList(), chunk->GetPositions(), chunk->GetStripCount(), skin);
            } else {
                QE_SetVDMode(QE_VDMODE_INDEXED);
                // A weighted sub-object of an unposed model also ends up in this branch and is
                // drawn from its stored positions, with the larger stride skipping the node bytes.
                if (nodes && so.node >= 0 && so.node < nodeCount) {
                    l2w.Set(&nodes[so.node], &nodes[so.node]);
                } else if (customLocal) {
                    custom.Multiply(customLocal, &m.localToWorld);
                    // The key is the sub-object's own matrix and not the local product, whose
                    // stack address can come round again for another sub-object with different
                    // contents.
                    l2w.Set(customLocal, &custom);
                } else {
                    l2w.Set(&m.localToWorld, &m.localToWorld);
                }
                GXCallDisplayList(chunk->GetDisplayList(), chunk->GetDisplayListSize());
            }
        }
    }

    // After the materials: fog and cull back, cloth, the channels reset,
    // grass, particles, fog off, the view's matrix back to identity and
    // the outline.
    void Finish() {
        // Covers a model whose passes never turned fog on, or whose last pass was alpha fog.
        if (bFogNeeded && !bFogOn) {
            SetFog(view, FogColour());
            bFogOn = true;
        }
        GXSetCullMode(GX_CULL_NONE);
        if (m.pCloth) {
            // Cloth takes the model's colour alone, with no material colour multiplied in.
            QEMaterial_MixedColor = PackColour(ClampByte(m.colour[0] * 128.0f), ClampByte(m.colour[1] * 128.0f),
                                               ClampByte(m.colour[2] * 128.0f), ClampByte(m.colour[3] * 128.0f));
            m.pCloth->Draw();
        }
        // Four bytes of 128 are the neutral colour, 1.0 in each component.
        QEMaterial_MixedColor = 0x80808080;
        GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetChanCtrl(GX_COLOR1A1, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
        QELight_LightMask = 0;
        if (t->pGrassData) {
            QEGrass_Draw(&m);
        }
        if (t->particleRefPointCount) {
            m.DrawModelParticles(nodes);
        }
        if (bFogOn) {
            // Fog goes off after the particles, which change the fog colour but rely on the range
            // already set.
            GXSetFog(GX_FOG_NONE, 0, 0, 0, 0, GXColor{0, 0, 0, 0});
        }
        // Skipped when identity was the last choice loaded, since the view then already has it.
        if (!l2w.bKnown || l2w.key != nullptr) {
            view->SetLocalToWorldMatrix(nullptr);
        }
        if (m.bToonOutline && m.pAnimation) {
            GXFlush();
            m.DrawCartoonBlack(nodes, list);
        }
    }

    Model& m;
    ModelTemplate* t;
    // Members are initialised in the order they are declared, so this must stay above subs, which
    // is read through it.
    const ModelTemplateData* d;
    const ModelSubObjectData* subs;
    View* view;
    unsigned short* list;
    Matrix* nodes = nullptr;
    int nodeCount = 0;
    Skin skin = {nullptr, 0, nullptr};
    bool bFogNeeded = false, bFogOn = false, bFogBlack = false;
    bool bShockWave = false;
    bool bPerSubObject = false, bLights = false;
    LocalToWorld l2w;
    // Neither start value matches a real mode, so the first material always sends its state.
    int cull = -1, renderType = -1;
    u32 lastMask = 0;
};

} // namespace

void Model::Draw(unsigned short* list) {
    View* view = View::GetCurrent();
    // An alpha under 0.01 scales to about 1 out of 128, too faint to be worth drawing.
    if (colour[3] < 0.01f || IsGutted() || !view) {
        return;
    }
    ModelDrawPass(this, view, list).Run();
}

void Model::DrawCartoonBlack(Matrix* nodeMatrices, unsigned short* list) {
    View* view = View::GetCurrent();
    if (!view || IsGutted()) {
        return;
    }
    const ModelTemplateData* d = pTemplate->pData;
    const ModelSubObjectData* subs = d->pSubObjects.Get();
    // Stays 0 unless both the matrices and the animation are present, which sends every sub-object
    // through the model's own matrix.
    int nodeCount = (nodeMatrices && pAnimation) ? pAnimation->GetNmbrOfNodes() : 0;
    Skin skin = {nodeMatrices, nodeCount, &localToWorld};
    // DrawPushed applies the matrices on the CPU and writes world positions.
    view->SetLocalToWorldMatrix(nullptr);
    // This is the opposite of the usual culling: the near side of the pushed-out shell is dropped
    // and its far side remains. The depth test hides that behind the model, except for a rim
    // around the silhouette.
    GXSetCullMode(GX_CULL_BACK);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetNumTexGens(0);
    GXSetNumIndStages(0);
    // The clear operation writes zeros whatever colour arrives, which makes the outline black.
    GXSetBlendMode(GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetColorUpdate(GX_TRUE);
    GXSetDstAlpha(GX_TRUE, 63);
    for (int m = 0; m < d->materialCount; m++) {
        ForEachListed(list, d->meshCount, [&](int s) {
            if (pSubObjectFlags[s] & SUBOBJECT_FLAG_DRAW_SKIP) {
                return;
            }
            const ModelSubObjectData& so = subs[s];
            const u8 stride = so.bWeighted ? MESH_WEIGHTED_POSITION_SIZE : MESH_POSITION_SIZE;
            bool bSkinned = so.bWeighted && nodeCount > 0;
            // Skinned: the node matrices, whose first sets the push distance.
            const Matrix* matrix = bSkinned                              ? &nodeMatrices[0]
                                   : (so.node >= 0 && so.node < nodeCount) ? &nodeMatrices[so.node]
                                                                         : &localToWorld;
            for (MeshChunkGC* c = pTemplate->GetChunk(m, s); c; c = pTemplate->GetChunkAt(c->GetNextOffset())) {
                SetArrays(c, stride);
                QE_SetVDMode(QE_VDMODE_OUTLINE);
                GXFlush();
                DrawPushed(c->GetDisplayList(), c->GetPositions(), c->GetStripCount(), stride,
                           bSkinned ? &skin : nullptr, matrix);
            }
        });
    }
    GXSetCullMode(GX_CULL_NONE);
    // The pipeline state was set by hand above, so no material's set-up can be taken as current
    // any more.
    Material::UseNone(-1);
}

void Model::Blob_Begin() {
    QE_SetVDMode(QE_VDMODE_INDEXED);
    // Black with alpha 128 while the material is set up; each blob's own colour arrives later
    // through a constant colour register in Blob_Draw. Blob_Begin has to come first, as Blob_Draw
    // sets neither the vertex mode nor the material.
    QEMaterial_MixedColor = 0x00000080;
    if (pTemplate->pData->materialCount > 0 && ppMaterials[0]) {
        ppMaterials[0]->Use();
    }
    QEMaterial_MixedColor = 0x80808080;
}

void Model::Blob_Draw(int count, Blob* blobs, int geometryIndex) {
    View* view = View::GetCurrent();
    const ModelTemplateData* d = pTemplate->pData;
    const u32 entries = (u32)(d->materialCount * d->meshCount);
    // The unsigned cast turns any negative index other than -1 into a huge number, so -2 is
    // refused along with indices past the table.
    if (!view || IsGutted() || (geometryIndex != -1 && (u32)geometryIndex >= entries)) {
        return;
    }
    const u32* table = d->pGeometry.Get();
    MeshChunkGC* given = geometryIndex != -1 ? pTemplate->GetChunkAt(table[geometryIndex]) : nullptr;
    MeshChunkGC* previous = nullptr;
    for (int i = 0; i < count; i++) {
        Blob& b = blobs[i];
        MeshChunkGC* chunk = given;
        if (geometryIndex == -1) {
            // With a geometryIndex of -1 each blob names its own chunk, and a blob whose index is
            // out of range is passed over.
            chunk = b.geometryIndex < entries ? pTemplate->GetChunkAt(table[b.geometryIndex]) : nullptr;
        }
        if (!chunk) {
            continue;
        }
        view->SetLocalToWorldMatrix(&b.localToWorld);
        GXSetTevKColor(GX_KCOLOR0,
                       GXColor{WrapByte(b.colour[0]), WrapByte(b.colour[1]), WrapByte(b.colour[2]), WrapByte(b.colour[3])});
        // Neighbouring blobs with the same chunk share one array set-up, so grouping blobs by
        // geometry saves work.
        if (chunk != previous) {
            SetArrays(chunk, MESH_POSITION_SIZE);
            previous = chunk;
        }
        GXCallDisplayList(chunk->GetDisplayList(), chunk->GetDisplayListSize());
    }
}

void Model::DrawModelParticles(Matrix* nodeMatrices) {
    ModelTemplate* t = pTemplate;
    View* view = View::GetCurrent();
    if (!t->particleRefPointCount || !view) {
        return;
    }
    // The particles are turned to the camera, so the model's matrix contributes just the lengths
    // of its x and y axes as scale.
    f32 sx = localToWorld.XAxis3()->Magnitude(), sy = localToWorld.YAxis3()->Magnitude();
    QEVector3 right = *view->cameraMatrix.XAxis3(), up = *view->cameraMatrix.YAxis3();
    int nodeCount = (nodeMatrices && pAnimation) ? pAnimation->GetNmbrOfNodes() : 0;
    int material = -1;
    bool bOpen = false;
    for (int i = 0; i < t->particleRefPointCount; i++) {
        const ModelRefPointData* r = t->pFirstParticleRefPoint[i].Get();
        // No batch is open before the first drawn point, whatever its index.
        if (!bOpen || r->material != material) {
            Material* mat = GetTemplateMaterial(r->material);
            if (!mat) {
                continue; // a material index beyond the slots draws nothing
            }
            // The old batch is closed once the new material is known to exist. A point skipped
            // above leaves it open, and a later point with the old material carries on in it.
            if (bOpen) {
                QEEndPrimitive();
            }
            mat->Use();
            bool bBlack = mat->blend == MATERIAL_BLEND_ADDITIVE || mat->blend == MATERIAL_BLEND_SUBTRACTIVE;
            // Blends that add or subtract must fade to black, as fogging to a colour would add
            // that colour to the picture.
            GXSetFogColor(bBlack ? GXColor{0, 0, 0, 0} : FogColour());
            QEPrimitive(QEPRIM_UNLIT | QEPRIM_TRIANGLESTRIP, 0);
            bOpen = true;
            material = r->material;
        }
        QEVector3 o = {r->origin[0], r->origin[1], r->origin[2], 0.0f};
        // Node matrices already include the model's placement, so either choice leads to world
        // space.
        const Matrix* m = (r->node >= 0 && r->node < nodeCount) ? &nodeMatrices[r->node] : &localToWorld;
        QEVector3 p = ApplyMatrix(o, m);
        // Half extents: a particle of size 2 on a model scaled by 3 reaches 3 * 2 * 0.5 = 3 units
        // each way from its centre.
        QEVector3 R = right * (sx * r->particleSize * 0.5f), U = up * (sy * r->particleSize * 0.5f);
        QEBegin(4);
        QESetColor(colour[0], colour[1], colour[2], colour[3]);
        QESetTexCoord1(0, 0);
        // The corners run upper left, upper right, lower left, lower right, the order in which a
        // four-vertex strip forms two triangles sharing a diagonal.
        QESetPosition(p + U - R);
        QESetTexCoord1(1, 0);
        QESetPosition(p + U + R);
        QESetTexCoord1(0, 1);
        QESetPosition(p - U - R);
        QESetTexCoord1(1, 1);
        QESetPosition(p - U + R);
        QEEnd();
    }
    // Nothing is open when every point lacked a material, and the fog colour was then not changed
    // either.
    if (bOpen) {
        QEEndPrimitive();
        GXSetFogColor(FogColour());
    }
}
