/*
 * Reads the copies into one block of records at load time, then on each Draw works out their
 * alphas from the camera position and hands the whole array to the model. The block is allocated
 * once, and blobCount counts the records filled, so a failed allocation simply leaves nothing to
 * draw. LoadDone needs the records complete, because the bounding box is grown from their
 * positions.
 */
#include "game/traversal/pickups/BlobDrawProp.h"

#include <cmath>

#include "engine/core/files/QEIni.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/View.h"
#include "platform/os.h"

namespace {

void DrawBatch(Model* model, int count, Model::Blob* blobs, int subObject) {
    model->Blob_Draw(count, blobs, subObject);
}

// An empty or null name fails before its second character is read. "C_base" is hidden, "Crate" is
// not.
bool IsHiddenName(const char* name) {
    return name && (name[0] == 'C' || name[0] == 'c') && name[1] == '_';
}

// Fields missing from the sub-line keep these defaults: at the origin, unrotated, full size,
// opaque white. "color" and "groundColor" fill the same value, so the later one wins.
void LoadBlob(QEIniLine* line, Model::Blob* blob) {
    QEVector3 pos = QEVector(0.0f, 0.0f, 0.0f);
    QEVector3 rot = QEVector(0.0f, 0.0f, 0.0f);
    QEVector3 scale = QEVector(1.0f, 1.0f, 1.0f);
    QEVector4 colour = {1.0f, 1.0f, 1.0f, 1.0f};
    PickupBlock_ForEachSubLine(line, [&](QEIniLine* sub) {
        sub->LoadVector3("pos", &pos) || sub->LoadVector3("rot", &rot) || sub->LoadVector3("scale", &scale) ||
            sub->LoadVector4("color", &colour) || sub->LoadVector4("groundColor", &colour);
    });
    Matrix& m = blob->localToWorld;
    m.SetIdentity();
    m.SetRotationPYR(rot);
    const float s[3] = {scale.x, scale.y, scale.z};
    // Has to follow SetRotationPYR, which fills the elements multiplied here. Each row takes one
    // factor: a scale of (2, 1, 1) doubles elements 0 to 2 and leaves the other rows alone.
    for (int row = 0; row < 3; row++) {
        for (int col = 0; col < 3; col++) {
            m.m[row * 4 + col] *= s[row];
        }
    }
    m.SetTranslation(pos);
    blob->colour[0] = colour.x;
    blob->colour[1] = colour.y;
    blob->colour[2] = colour.z;
    blob->colour[3] = colour.w;
    blob->geometryIndex = 0;
}

} // namespace

void (*BlobDrawProp::pSubmitBatch)(Model* model, int count, Model::Blob* blobs, int subObject) = DrawBatch;

void BlobDrawPropDescriptor::Init() {
    PXPropDescriptor::Init();
    maxBlobDrawDist = kDefaultMaxDist;
}

bool BlobDrawPropDescriptor::LoadLine(QEIniLine* line) {
    return line->LoadFloat("maxBlobDrawDist", &maxBlobDrawDist) || PXPropDescriptor::LoadLine(line);
}

void BlobDrawProp::Init() {
    PXProp::Init();
    blobCount = 0;
    pBlobs = nullptr;
    blobBlock = PickupBlock{};
}

void BlobDrawProp::Deinit() {
    // pBlobs points into this block, so pointer and count are cleared along with it.
    PickupBlock_Free(&blobBlock);
    pBlobs = nullptr;
    blobCount = 0;
    PXProp::Deinit();
}

bool BlobDrawProp::LoadLine(QEIniLine* line) {
    if (line->IsField("BlobArray")) {
        const int n = line->GetNmbrOfSubLines();
        if (pBlobs) {
            OSReport("BlobDrawProp: a second BlobArray block is ignored\n");
        } else if (n > 0 && PickupBlock_Alloc(&blobBlock, sizeof(Model::Blob) * (size_t)n)) {
            pBlobs = static_cast<Model::Blob*>(blobBlock.pData);
            PickupBlock_ForEachSubLine(line, [this, n](QEIniLine* sub) {
                // Keeps the writes inside the n records allocated above.
                if (blobCount < n) {
                    LoadBlob(sub, &pBlobs[blobCount++]);
                }
            });
        } else if (n > 0) {
            OSReport("BlobDrawProp: no room for %d blobs\n", n);
        }
    }
    return PXProp::LoadLine(line);
}

void BlobDrawProp::LoadDone() {
    PXProp::LoadDone();
    if (pModel) {
        const int n = pModel->GetNmbrOfSubObjects(SUBOBJECT_MESH);
        for (int i = 0; i < n; i++) {
            if (IsHiddenName(pModel->GetSubObjectName(SUBOBJECT_MESH, i))) {
                // SubmitBatches skips disabled sub-objects, so this one setting keeps the part out
                // of every later draw.
                pModel->EnableSubObject(SUBOBJECT_MESH, i, false, 1);
            }
        }
    }
    ResizeBoundingBox();
}

// Needs at least one blob, a model and a matrix, else it changes nothing. The spread is added to
// the box's present size, so a second call would grow the box again; LoadDone makes the one call.
void BlobDrawProp::ResizeBoundingBox() {
    if (blobCount < 1 || !pModel || !pLocalToWorld) {
        return;
    }
    // Only the blobs' positions count here, not their scale or rotation: heights from 0 to 300 add
    // 300 to the box's height.
    QEVector3 lo = *pBlobs[0].localToWorld.Translation3();
    QEVector3 hi = lo;
    for (int i = 1; i < blobCount; i++) {
        const QEVector3& p = *pBlobs[i].localToWorld.Translation3();
        lo.x = p.x < lo.x ? p.x : lo.x;
        lo.y = p.y < lo.y ? p.y : lo.y;
        lo.z = p.z < lo.z ? p.z : lo.z;
        hi.x = p.x > hi.x ? p.x : hi.x;
        hi.y = p.y > hi.y ? p.y : hi.y;
        hi.z = p.z > hi.z ? p.z : hi.z;
    }
    pLocalToWorld->SetLookAt(*pBlobs[0].localToWorld.Translation3(), *pBlobs[blobCount - 1].localToWorld.Translation3());
    // The matrix was changed through its pointer, so the model has to be told.
    pModel->SetLocalToWorldDirty();
    if (BoundingVolume* box = pModel->GetBoundingVolume(SUBOBJECT_MESH, -1)) {
        box->size.x += hi.z - lo.z;
        box->size.y += hi.y - lo.y;
        box->size.z += hi.x - lo.x;
    }
}

void BlobDrawProp::UpdateAlphas(const QEVector3& eye) {
    const float m2 = GetDescriptor()->maxBlobDrawDist * GetDescriptor()->maxBlobDrawDist;
    for (int i = 0; i < blobCount; i++) {
        const QEVector3& p = *pBlobs[i].localToWorld.Translation3();
        const float dx = p.x - eye.x, dy = p.y - eye.y, dz = p.z - eye.z;
        const float d2 = dx * dx + dy * dy + dz * dz;
        // Squared distances are compared, which saves a root. A maxBlobDrawDist of 0 makes this
        // true for every blob, so the division below never has a zero divisor.
        if (!(d2 < m2)) {
            pBlobs[i].colour[3] = 0.0f;
            continue;
        }
        const float near = 1.0f - d2 / m2;
        // Level 7 starts where d2 / m2 reaches about 0.646, or 80 percent of the maximum distance.
        // At 4500 of 5000 the ratio is 0.81, near is 0.19 and v about 7.71, so the alpha is 1 -
        // 0.71 = 0.29.
        const float v = (float)FADE_LEVELS * (1.0f - near * near);
        const int level = v < (float)FADE_LEVELS ? (int)v : FADE_LEVELS;
        if (level == FADE_LEVEL) {
            const float w = v > 0.0f ? v : 0.0f;
            pBlobs[i].colour[3] = 1.0f - (w - std::floor(w));
        }
    }
}

void BlobDrawProp::SubmitBatches() {
    if (!pModel || blobCount < 1) {
        return;
    }
    pModel->Blob_Begin();
    const int n = pModel->GetNmbrOfSubObjects(SUBOBJECT_MESH);
    for (int i = 0; i < n; i++) {
        if (pModel->IsSubObjectEnabled(SUBOBJECT_MESH, i)) {
            pSubmitBatch(pModel, blobCount, pBlobs, i);
        }
    }
}

void BlobDrawProp::Draw() {
    View* view = View::GetCurrent();
    if (blobCount < 1 || !view) {
        return;
    }
    // The alphas are stored in the records themselves and hold for one eye only, so they have to
    // be worked out just before the batches go out.
    UpdateAlphas(*view->cameraMatrix.Translation3());
    SubmitBatches();
}
