// Grass strips (extracted once per model template through the explorer) and
// the per-frame growing of grass copies on the visible strips near the
// camera, batched into Model::Blob_Draw.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/files/FileSys.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QEString.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/ModelInternal.h"
#include "engine/render/OmniLight.h"
#include "engine/render/grass/QEGrass.h"
#include "engine/render/effects/QEShockWave.h"
#include "engine/render/View.h"
#include "platform/os.h"

// Stays null unless something sets it. QEGrass_FlushSubObject calls it before Blob_Draw, and only
// for a batch that is really going to be drawn.
void (*QEGrass_pBatchTap)(QEGrassType* type, const Model::Blob* blobs, int count) = nullptr;

namespace {

// The batch and what the type being drawn set up for it.
Model::Blob gBlobs[QEGRASS_INSTANCES];
// Pending entries at the front of gBlobs. All of them belong to the type being drawn, because a
// flush uses a single model for the whole batch.
int gBlobCount = 0;
// Per sphere, 2 * pushAwayScale / radius of the type being drawn, or 0 for a sphere that is off.
// DrawSubObject fills it and GrowTriangle reads it.
f32 gPushFactors[QEGRASS_PUSH_SPHERES];
QEVector3 gWindOffset;

// Rounds up to a multiple of 16: 16 stays 16, 17 becomes 32.
u32 RoundUp16(u32 n) { return (n + 15u) & ~15u; }

// Takes from the main heap's temporary memory, or from malloc while there is no main heap.
// TempReAlloc and TempFree make the same choice again on each call, so the heap must not come or
// go during a block's life.
void* TempAlloc(int size) {
    QEHeap* h = QEHeap::Main();
    return h ? h->TAlloc(size, __FILE__, __LINE__, false) : malloc((size_t)size);
}

void* TempReAlloc(void* p, int size) {
    QEHeap* h = QEHeap::Main();
    return h ? h->TReAlloc(p, size, __FILE__, __LINE__) : realloc(p, (size_t)size);
}

void TempFree(void* p) {
    if (!p) {
        return;
    }
    QEHeap* h = QEHeap::Main();
    if (h) {
        h->TFree(p, __FILE__, __LINE__);
    } else {
        free(p);
    }
}

bool IsGrassOf(const Material* m, int type) {
    return m && m->effect == MATERIAL_EFFECT_GRASS && m->effectParam == type;
}

void AddToBox(QEVector3* lo, QEVector3* hi, const f32* p) {
    lo->x = fminf(lo->x, p[0]), lo->y = fminf(lo->y, p[1]), lo->z = fminf(lo->z, p[2]);
    hi->x = fmaxf(hi->x, p[0]), hi->y = fmaxf(hi->y, p[1]), hi->z = fmaxf(hi->z, p[2]);
}

// Records the explorer's current strip in rec and steps the explorer past
// its faces. False at the end of the walk.
bool RecordStrip(Model* model, ModelExplorer* e, GrassSubObject* rec) {
    // Read before stepping, since the explorer moves on below. A strip of n faces has n + 2
    // vertices, so 5 faces give 7.
    const int faces = e->faceCount;
    const u32 bytes = (u32)(rec->count + 1) * (u32)sizeof(GrassStrip);
    // Grows the array by one strip. If that fails, the strips recorded so far stay valid and this
    // one is left out, but the walk below still moves on.
    GrassStrip* strips = (GrassStrip*)TempReAlloc(rec->pStrips, (int)bytes);
    if (strips) {
        rec->pStrips = strips;
        GrassStrip* s = &strips[rec->count++];
        // Also starts longestEdge at 0, which the running maximum below relies on.
        memset((void*)s, 0, sizeof(*s));
        s->handle = model->ExploreGetStripHandle(e);
        s->vertexCount = (u16)(faces + 2);
        s->odd = (u16)(e->winding & 1);
        // An inside-out box, so that the first vertex sets both corners.
        QEVector3 lo = QEVector(1e30f, 1e30f, 1e30f), hi = QEVector(-1e30f, -1e30f, -1e30f);
        f32 previous[3] = {0, 0, 0};
        for (int i = 0; i < s->vertexCount; i++) {
            ModelExplorer::Vertex v = {};
            model->ExploreBuildVertex(s->handle, i, &v, 2 | 4 | 8);
            AddToBox(&lo, &hi, v.position);
            if (i > 0) {
                f32 dx = v.position[0] - previous[0], dy = v.position[1] - previous[1], dz = v.position[2] - previous[2];
                s->longestEdge = fmaxf(s->longestEdge, sqrtf(dx * dx + dy * dy + dz * dz));
            }
            memcpy(previous, v.position, sizeof(previous));
        }
        s->bounds.size = hi - lo;
        s->bounds.min = QEVector(lo.x, lo.y, lo.z);
        // The radius is kept in w of min, so it is written after min itself. A box of size 3, 4, 0
        // has the diagonal 5 and gets the radius 2.5.
        s->bounds.min.w = s->bounds.size.Magnitude() * 0.5f;
    }
    // One step per face brings the explorer to the strip after this one. A false on the way means
    // that the model has no more faces.
    for (int f = 0; f < faces; f++) {
        if (!model->ExploreNextFace(e)) {
            return false;
        }
    }
    return true;
}

// Walks the whole model for one type and collects its strips in records, which is indexed by mesh
// sub-object and must have n entries. The strip arrays are temporary; OptimiseGrassTypeData packs
// and frees them.
void CreateGrassStripData(Model* model, ModelExplorer* e, GrassUsedType* used, GrassSubObject* records, int n) {
    // The same records serve one type after another, and the previous type's counts are still in
    // them. Without this they would be taken for strips of this type.
    memset((void*)records, 0, sizeof(GrassSubObject) * (size_t)n);
    const ModelSubObjectData* subs = model->pTemplate->pData->pSubObjects.Get();
    bool bMore = model->ExploreRestart(e);
    // The sub-object last reported, so that a run of strips from one weighted sub-object gives a
    // single message.
    int warned = -1;
    while (bMore && e->subObject >= 0 && e->subObject < n) {
        if (!IsGrassOf(e->pMaterial, used->type)) {
            bMore = model->ExploreNextMaterial(e);
            continue;
        }
        if (subs[e->subObject].bWeighted) {
            // The explorer reads 12-byte positions: weighted ones would be
            // read wrongly.
            if (warned != e->subObject) {
                OSReport("grass: %s: weighted sub-object %d carries no grass\n", model->GetName(), e->subObject);
                warned = e->subObject;
            }
            bMore = true;
            // Steps past this strip's faces only, as RecordStrip does for a strip that it keeps.
            for (int f = e->faceCount; f > 0 && bMore; f--) {
                bMore = model->ExploreNextFace(e);
            }
            continue;
        }
        GrassSubObject* rec = &records[e->subObject];
        // Stored in the record because packing drops the empty entries, after which the position
        // no longer tells the sub-object.
        rec->index = (u16)e->subObject;
        bMore = RecordStrip(model, e, rec);
    }
}

// Packs the records that have strips into one block: first the GrassSubObject array, then each
// one's strips, every part rounded up to 16 bytes. With strip counts 3, 0, 2 the block holds two
// entries, for sub-objects 0 and 2. One block per type lets QEGrass_DestroyGrassData free it with
// one delete.
void OptimiseGrassTypeData(GrassUsedType* used, GrassSubObject* records, int n) {
    used->count = 0;
    for (int i = 0; i < n; i++) {
        used->count = (u16)(used->count + (records[i].count ? 1 : 0));
    }
    u32 size = RoundUp16((u32)used->count * (u32)sizeof(GrassSubObject));
    for (int i = 0; i < n; i++) {
        records[i].size = RoundUp16((u32)records[i].count * (u32)sizeof(GrassStrip));
        size += records[i].count ? records[i].size : 0;
    }
    // A type without strips gets a null block and the count 0, so the drawing loop passes over it.
    u8* block = used->count ? (u8*)QE_NEW u8[size] : nullptr;
    used->pSubObjects = (GrassSubObject*)block;
    u8* data = block ? block + RoundUp16((u32)used->count * (u32)sizeof(GrassSubObject)) : nullptr;
    int out = 0;
    for (int i = 0; i < n; i++) {
        GrassSubObject& r = records[i];
        if (r.count && block) {
            GrassSubObject& dst = used->pSubObjects[out++];
            dst = r;
            // The copy above still points at the temporary strips, which are freed below, so it is
            // redirected into the block.
            dst.pStrips = (GrassStrip*)data;
            memcpy(data, r.pStrips, (size_t)r.count * sizeof(GrassStrip));
            // Clears the padding between the last strip and the next 16-byte boundary.
            memset(data + (size_t)r.count * sizeof(GrassStrip), 0, r.size - r.count * sizeof(GrassStrip));
            data += r.size;
        }
        TempFree(r.pStrips);
        r.pStrips = nullptr;
    }
}

// One strip vertex: position and colour (tinted by the model colour and the
// lights), and h, a value of the untransformed position that keeps the same
// pattern on the same ground vertex.
s16 GetGrassVertex(QEVector3* pos, QEVector4* colour, QEVector3* normal, const GrassStrip* strip, int index,
                   Model* model, bool bShockWave, int lightCount, OmniLight** lights) {
    ModelExplorer::Vertex v = {};
    // Lights need the normal too, even when the caller did not ask for it.
    const bool bNormal = normal || lightCount > 0;
    model->ExploreBuildVertex(strip->handle, index, &v, 8 | (bNormal ? 0 : 4));
    for (int i = 0; i < 4; i++) {
        (&colour->x)[i] = v.colour[i] * model->colour[i];
    }
    u32 bx, bz;
    memcpy(&bx, &v.position[0], 4);
    memcpy(&bz, &v.position[2], 4);
    // Adds the upper halves of the two floats' bit patterns and keeps 16 bits. For x 1.0625
    // (0x3F88....) and z 2.0 (0x4000....) the sum is 0x7F88, whose low six bits are 8. It is taken
    // before the matrix is applied, so a moving model keeps its pattern.
    s16 h = (s16)(u16)((bx >> 16) + (bz >> 16));
    *pos = QEVector(v.position[0], v.position[1], v.position[2]);
    QEVector3 n = QEVector(v.normal[0], v.normal[1], v.normal[2]);
    // Only an untouched model is lifted by the shock wave. Any other one is taken through its
    // matrix instead and ignores bShockWave.
    if (!(model->flags & MODEL_FLAG_UNTOUCHED)) {
        *pos = ApplyMatrix(*pos, model->GetLocalToWorld());
    } else if (bShockWave) {
        pos->y += QEShockWave_Height(*pos);
    }
    if (normal) {
        *normal = n;
    }
    // Lights are evaluated at the final position and added up, with red, green and blue held at 1
    // after each light.
    for (int i = 0; i < lightCount; i++) {
        QEVector4 c = lights[i]->CalculateColor(*pos, n);
        colour->x = fminf(colour->x + c.x, 1.0f);
        colour->y = fminf(colour->y + c.y, 1.0f);
        colour->z = fminf(colour->z + c.z, 1.0f);
    }
    return h;
}

QEVector3 Rows(const QEVector3& a, f32 s, const QEVector3& b, f32 t) { return a * s + b * t; }

// The copies of one triangle (A, B, C; C newest) with the frame X, Y, Z.
void GrowTriangle(QEGrassType* type, QEGrassType::Data* d, const View* view, const QEVector3 (&p)[3],
                  const QEVector4 (&c)[3], const QEVector3& X, const QEVector3& Y, const QEVector3& Z, s16 h,
                  f32 fade) {
    // The fade thins the grass by whole clumps and shrinks the last one. With density 4, clumpSize
    // 3 and fade 0.6, amount is 2.4: two full clumps (6 copies) and a third at scale 0.4, so total
    // is 9. At fade 1 the total stops at density, 12 copies with none shrunk.
    const f32 amount = fade * (f32)d->density;
    const int clumps = (int)amount;
    const f32 fraction = amount - (f32)clumps;
    const int full = clumps * d->clumpSize;
    const int total = (clumps + 1 < d->density ? clumps + 1 : d->density) * d->clumpSize;
    // Makes room first, so that a triangle's copies share a batch when they fit in one.
    if (gBlobCount + total > QEGRASS_INSTANCES) {
        QEGrass_FlushSubObject(type);
    }
    const QEVector3* right = view->cameraMatrix.XAxis3();
    for (int j = 0; j < total; j++) {
        // More copies than a batch holds: flushed as it fills.
        if (gBlobCount == QEGRASS_INSTANCES) {
            QEGrass_FlushSubObject(type);
        }
        // The masks keep the indices inside the 64 and 16 entry tables, also for a negative h.
        // With h 8 and j 5, k is 13, r is 7 and q is 13. The step of 3 pairs instances with other
        // rotations than a step of 1 would, and as it is odd, 16 copies in a row still use all 16
        // rotations.
        const int k = (h + j) & 63, r = (h + 3 * j) & 15, q = k & 15;
        const f32 g = j < full ? 1.0f : fraction;
        const QEGrassType::Instance& e = d->instances[k];
        const QEGrassType::Rotation& rot = d->rotations[r];
        const f32 sway = d->swayOffsets[q];
        // The weights sum to 1, so the root lies in the plane of the triangle and follows its
        // vertices.
        QEVector3 P = p[0] * e.a + p[1] * e.b + p[2] * e.c;
        const f32 s = g * rot.scale;
        // Turns X and Z about Y by the table's angle. The scale includes g, so a partly faded
        // clump is smaller in all three directions.
        QEVector3 R0 = Rows(X, rot.sinA, Z, rot.cosA) * s;
        QEVector3 R1 = Y * s;
        QEVector3 R2 = Rows(X, rot.minusCosA, Z, rot.sinA) * s;
        // Sideways shift per unit of height: sway along the camera's right axis, plus wind. Only
        // the sway is reduced with g.
        f32 ox = g * sway * right->x + gWindOffset.x, oz = g * sway * right->z + gWindOffset.z;
        for (int i = 0; i < QEGRASS_PUSH_SPHERES; i++) {
            if (gPushFactors[i] == 0.0f) {
                continue;
            }
            const QEVector4& sphere = QEGrass_pushAwaySpheres[i];
            QEVector3 D = QEVector(P.x - sphere.x, P.y - sphere.y, P.z - sphere.z);
            f32 L2 = D.MagSquared();
            // Outside the sphere there is no push, and the lower limit avoids dividing by a zero
            // distance at the centre.
            if (L2 > 1e-6f && L2 < sphere.w * sphere.w) {
                // The push grows from 0 at the surface towards radius * factor = 2 * pushAwayScale
                // at the centre. With radius 2 and pushAwayScale 0.5 the factor is 0.5, and a root
                // at distance 1 gets D * 0.5. Only the x and z parts are used.
                f32 L = sqrtf(L2), push = (sphere.w - L) / L * gPushFactors[i];
                ox += D.x * push;
                oz += D.z * push;
            }
        }
        QEVector3* rows[3] = {&R0, &R1, &R2};
        // Shears the copy: each row moves sideways in proportion to its own y. The root P stays
        // where it is and heights do not change, so the copy leans without leaving the ground.
        for (QEVector3* row : rows) {
            row->x += row->y * ox;
            row->z += row->y * oz;
        }
        Model::Blob& b = gBlobs[gBlobCount++];
        b.localToWorld.SetXAxis(R0);
        b.localToWorld.SetYAxis(R1);
        b.localToWorld.SetZAxis(R2);
        b.localToWorld.SetTranslation(P);
        const QEVector4& tint = d->colours[q];
        // The ground colour at the root, blended with the weights that placed it, times the
        // table's tint.
        b.colour[0] = tint.x * (e.a * c[0].x + e.b * c[1].x + e.c * c[2].x);
        b.colour[1] = tint.y * (e.a * c[0].y + e.b * c[1].y + e.c * c[2].y);
        b.colour[2] = tint.z * (e.a * c[0].z + e.b * c[1].z + e.c * c[2].z);
        b.colour[3] = 1.0f;
        b.geometryIndex = e.subObject >> 24;
    }
}

void DrawSubObject(View* view, Model* model, QEGrassType* type, const GrassSubObject* s, bool bIdentity,
                   bool bShockWave, int lightCount, OmniLight** lights) {
    QEGrassType::Data* d = type->pData;
    // Done once per type and QEGrass_Draw, which clears the flag. A type with no sub-object in
    // reach therefore never calls Blob_Begin.
    if (!d->bDrawSetUp) {
        d->bDrawSetUp = true;
        for (int i = 0; i < QEGRASS_PUSH_SPHERES; i++) {
            f32 radius = QEGrass_pushAwaySpheres[i].w;
            // The push factors depend on the type's pushAwayScale, so they are worked out again
            // for each type. Radius 0 gives the factor 0, which GrowTriangle skips.
            gPushFactors[i] = radius != 0.0f ? 2.0f * d->pushAwayScale / radius : 0.0f;
        }
        d->pModel->Blob_Begin();
        gBlobCount = 0;
        // A type with movement 0 ignores the wind; otherwise the offset is the direction times its
        // strength w.
        gWindOffset = d->movement == 0.0f ? QEVector(0.0f, 0.0f, 0.0f)
                                          : QEVector(QEGrass_windDirection.x, QEGrass_windDirection.y,
                                                     QEGrass_windDirection.z) *
                                                QEGrass_windDirection.w;
    }
    Frustum& frustum = view->worldFrustum;
    const QEVector3& camera = QEGrass_cameraPos;
    const f32 upWeight = d->upVector.w;
    const QEVector3 up = QEVector(d->upVector.x, d->upVector.y, d->upVector.z);
    for (int si = 0; si < s->count; si++) {
        const GrassStrip* strip = &s->pStrips[si];
        QEVector3 centre = strip->bounds.GetCentre();
        if (!bIdentity) {
            centre = ApplyMatrix(centre, model->GetLocalToWorld());
        }
        const f32 radius = strip->bounds.GetRadius();
        const f32 reach = d->maxVisibleRadius + radius;
        // Compares squares to save the root: the strip is skipped when even the near side of its
        // sphere is beyond maxVisibleRadius.
        if (SquareDistance(centre, camera) > reach * reach ||
            !frustum.IsVisible(centre, d->visibilityScale * radius)) {
            continue;
        }
        QEVector3 p[3] = {}, normals[3] = {};
        QEVector4 c[3] = {};
        QEVector3* wantNormal = d->bNormalFacing ? normals : nullptr;
        GetGrassVertex(&p[0], &c[0], wantNormal, strip, 0, model, bShockWave, lightCount, lights);
        GetGrassVertex(&p[1], &c[1], wantNormal ? &normals[1] : nullptr, strip, 1, model, bShockWave, lightCount,
                       lights);
        // Weight of the face normal against the up vector, with a sign for the winding.
        // Neighbouring triangles of a strip wind in opposite ways, so the loop header flips it
        // each time: with w 0.7 it runs 0.3, -0.3, 0.3. It flips after a continue too.
        f32 side = strip->odd ? -(1.0f - upWeight) : 1.0f - upWeight;
        QEVector3 n = QEVector(0.0f, 0.0f, 0.0f);
        for (int v = 2; v < strip->vertexCount; v++, side = -side) {
            // The window of three vertices must slide before any test can skip the triangle, or
            // later triangles would be built from the wrong corners.
            if (v > 2) {
                p[0] = p[1], p[1] = p[2];
                c[0] = c[1], c[1] = c[2];
                normals[0] = normals[1], normals[1] = normals[2];
            }
            s16 h = GetGrassVertex(&p[2], &c[2], wantNormal ? &normals[2] : nullptr, strip, v, model, bShockWave,
                                   lightCount, lights);
            // Falls with the squared distance and is 1 at highDetailRadius. With radii 10 and 20
            // the factor is 1 / 100, so at distance 12 fade is 1 - (144 - 100) / 100 = 0.56.
            // Closer in it exceeds 1 and is clamped below.
            f32 fade = 1.0f - (SquareDistance(p[2], camera) - d->highDetailRadiusSquared) * d->fadeFactor;
            // The newest vertex stands for the triangle, with longestEdge as its radius. Written
            // as a negation, the test also drops a fade that is not a number.
            if (!(fade > 0.0f) || !frustum.IsVisible(p[2], strip->longestEdge)) {
                continue;
            }
            fade = fade > 1.0f ? 1.0f : fade;
            QEVector3 X, Y, Z;
            if (!d->bNormalFacing) {
                // (C - A) x (B - A) taken right-handed: the face normal
                // of a front face (the helper's order is b x a).
                QEVector3 m = Cross(p[1] - p[0], p[2] - p[0]);
                f32 m2 = m.MagSquared();
                // A triangle with almost no area has no usable normal and keeps the one of the
                // triangle before it, or zero at the start of the strip.
                if (m2 > 1e-6f) {
                    n = m * (1.0f / sqrtf(m2));
                }
                Y = Normalise(up * upWeight + n * side);
                Z = Cross(QEVector(1.0f, 0.0f, 0.0f), Y);
                X = Cross(Z, Y);
            } else {
                // With bNormalFacing the copies stand along the up vector as given, and the oldest
                // vertex's normal only decides which way they turn.
                Y = up;
                X = Cross(QEVector(0.0f, 1.0f, 0.0f), normals[0]);
                Z = Cross(X, Y);
            }
            GrowTriangle(type, d, view, p, c, X, Y, Z, h, fade);
        }
    }
}

} // namespace

// ------------------------------------------------------------------ strips

void QEGrass_ProcessGrassStripData(Model* model) {
    ModelTemplate* t = model->pTemplate;
    const ModelTemplateData* data = t->pData;
    // A template that already has its data is left alone, so calling this for each instance
    // extracts only once.
    if (!gnGrassTypes || t->pGrassData) {
        return;
    }
    // A gutted model: its geometry in temporary memory for this call only
    // (there is no geometry unload to go back to).
    u8* temporary = nullptr;
    if (model->IsGutted()) {
        int size = 0;
        // The override surrounds just the load, so that later allocations go back to their usual
        // heap.
        QEHeap::ActivateTempMemOverride();
        void* mdg = FileSys_Load(Str_Printf("%s.mdg", t->name), &size, nullptr, -1);
        QEHeap::DeactivateTempMemOverride();
        const char* why = nullptr;
        // The file is checked against the model data before the explorer reads it. On failure
        // pGrassData stays null, so a later call tries again.
        if (mdg && !ModelData_CheckGeometry(data, (const u8*)mdg, size, &why)) {
            OSReport("grass: %s.mdg: %s\n", t->name, why);
            ::operator delete(mdg);
            mdg = nullptr;
        }
        if (!mdg) {
            return;
        }
        temporary = (u8*)mdg;
        // The explorer works on the template's geometry, so the loaded block is lent to it until
        // the end of this call.
        t->pGeometry = temporary;
        t->geometrySize = size;
    }
    ModelExplorer* e = model->Explore(nullptr, nullptr, nullptr);
    if (e) {
        u8* bUsed = (u8*)TempAlloc(gnGrassTypes);
        memset(bUsed, 0, (size_t)gnGrassTypes);
        int usedCount = 0;
        bool bMore = model->ExploreRestart(e);
        while (bMore && e->materialSlot < data->materialCount) {
            const Material* m = e->pMaterial;
            // A grass material of no known type (-1) is not used.
            if (m && m->effect == MATERIAL_EFFECT_GRASS && m->effectParam >= 0 && m->effectParam < gnGrassTypes &&
                !bUsed[m->effectParam]) {
                bUsed[m->effectParam] = 1;
                usedCount++;
            }
            bMore = model->ExploreNextMaterial(e);
        }
        if (usedCount) {
            const int n = data->meshCount;
            GrassModelData* g =
                (GrassModelData*)QE_NEW u8[sizeof(GrassModelData) + sizeof(GrassUsedType) * (size_t)usedCount];
            g->refCount = 0;
            g->count = (u32)usedCount;
            // Scratch with one record per mesh sub-object, used again for each type. It has at
            // least one entry, so a size of zero is never asked for.
            GrassSubObject* records = (GrassSubObject*)TempAlloc((int)sizeof(GrassSubObject) * (n > 0 ? n : 1));
            int u = 0;
            for (int type = 0; type < gnGrassTypes; type++) {
                if (!bUsed[type]) {
                    continue;
                }
                GrassUsedType* used = &g->Used()[u++];
                used->type = (u16)type;
                used->count = 0;
                used->pSubObjects = nullptr;
                CreateGrassStripData(model, e, used, records, n);
                OptimiseGrassTypeData(used, records, n);
            }
            TempFree(records);
            t->pGrassData = g;
        }
        TempFree(bUsed);
        // The explorer is closed before the lent geometry is freed below.
        model->ExploreClose(e);
    }
    if (temporary) {
        ::operator delete(temporary);
        // Takes the lent geometry back, so that the template does not keep a pointer to freed
        // memory.
        t->pGeometry = nullptr;
        t->geometrySize = 0;
    }
}

// Frees each used type's block, then the header block. Deleting the null block of a type without
// strips does nothing. Clearing the pointer makes a second call harmless and lets the strips be
// built again.
void QEGrass_DestroyGrassData(ModelTemplate* t) {
    GrassModelData* g = (GrassModelData*)t->pGrassData;
    if (!g) {
        return;
    }
    for (u32 i = 0; i < g->count; i++) {
        ::operator delete(g->Used()[i].pSubObjects);
    }
    ::operator delete(g);
    t->pGrassData = nullptr;
}

// ------------------------------------------------------------------ drawing

void QEGrass_InitDraw() {}

// Without a record or a model the pending blobs are dropped, because the count is reset in every
// case. An empty batch draws nothing, so callers need not check first.
void QEGrass_FlushSubObject(QEGrassType* t) {
    if (gBlobCount > 0 && t->pData && t->pData->pModel) {
        if (QEGrass_pBatchTap) {
            QEGrass_pBatchTap(t, gBlobs, gBlobCount);
        }
        t->pData->pModel->Blob_Draw(gBlobCount, gBlobs, -1);
    }
    gBlobCount = 0;
}

// For each enabled type, finds the template's sub-objects that carry it, culls them and passes the
// rest to DrawSubObject, which goes down to strips and triangles.
void QEGrass_Draw(Model* model) {
    View* view = View::GetCurrent();
    GrassModelData* data = (GrassModelData*)model->pTemplate->pGrassData;
    if (!QEGrass_bEnable || !view || !data || model->IsGutted()) {
        return;
    }
    // The bottom plane (forward, left, right, bottom, top) leans forward
    // while grass draws, so that blades rooted just below the screen's edge
    // still reach into it.
    Frustum& frustum = view->worldFrustum;
    // The change is made in the view's own frustum, so the old plane is kept and put back at the
    // end. A return added in between would leave the plane tilted.
    const QEVector3 bottom = frustum.bottom;
    frustum.bottom = Normalise(bottom + frustum.forward * 0.5f);
    // Normalise is meant for the direction only; the plane keeps its old w.
    frustum.bottom.w = bottom.w;
    // The camera matrix's translation: the view's position field follows
    // only look-at cameras, and the game's camera sets the matrix itself.
    QEGrass_cameraPos = *view->cameraMatrix.Translation3();
    const bool bClean = (model->flags & MODEL_FLAG_UNTOUCHED) != 0;
    const QEVector3 one = QEVector(1.0f, 1.0f, 1.0f);
    const QEVector3 mapped = ApplyMatrix(one, model->GetLocalToWorld());
    // When true, DrawSubObject uses the strip centres as they are and saves a matrix
    // multiplication per strip.
    const bool bIdentity = bClean && mapped.x == 1.0f && mapped.y == 1.0f && mapped.z == 1.0f;
    const BoundingVolume& box = model->pTemplate->pData->box;
    QEVector3 centre = box.GetCentre();
    if (!bClean) {
        centre = ApplyMatrix(centre, model->GetLocalToWorld());
    }
    // One search for the whole model; if no light is near it, the search per sub-object is
    // skipped.
    const bool bLightsNear = OmniLight_FindNearest(centre, box.GetRadius()) != nullptr;
    const u8* flags = model->GetSubObjectFlags();
    for (int i = 0; i < gnGrassTypes; i++) {
        QEGrassType* t = &gpGrassTypes[i];
        QEGrassType::Data* d = t->pData;
        if (!d || !d->bEnabled || !d->pModel || d->pModel->IsGutted()) {
            continue;
        }
        // Makes the first sub-object drawn set up the push factors, wind and batch for this type.
        d->bDrawSetUp = false;
        for (u32 u = 0; u < data->count; u++) {
            GrassUsedType* e = &data->Used()[u];
            // Faces of one type also grow the types overlaid on it. If A has the overlay B, an
            // entry of A is drawn when i is A and again when i is B, each time with that type's
            // own model and settings.
            if (e->type != i && !gpGrassTypes[e->type].IsInOverlayChain(t)) {
                continue;
            }
            for (int k = 0; k < e->count; k++) {
                const GrassSubObject* s = &e->pSubObjects[k];
                if (flags[s->index] & SUBOBJECT_FLAG_DISABLE_MASK) {
                    continue;
                }
                BoundingVolume* sb = model->GetBoundingVolume(SUBOBJECT_MESH, s->index);
                const QEVector3 sc = sb->GetCentre();
                const f32 reach = d->maxVisibleRadius + sb->GetRadius();
                // Only untouched models are culled here. Sub-objects of the others go on to the
                // strip tests in DrawSubObject, which use transformed centres.
                if (bClean && (SquareDistance(sc, QEGrass_cameraPos) > reach * reach || !frustum.IsVisible(sb))) {
                    continue;
                }
                const bool bShockWave = gShockWaveData.bEnabled && QEShockWave_IsWithin(sc, sb->GetRadius());
                OmniLight* lights[4];
                // At most four lights, the size of the array, are applied to each vertex.
                const int lightCount = bLightsNear ? OmniLight_FindNearestGroup(sc, sb->GetRadius(), lights, 4) : 0;
                DrawSubObject(view, model, t, s, bIdentity, bShockWave, lightCount, lights);
            }
            // Sends the rest of this entry's blobs while t is still the type they were built for;
            // the next type draws with another record and model.
            QEGrass_FlushSubObject(t);
        }
    }
    frustum.bottom = bottom;
}
