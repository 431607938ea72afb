/*
 * Collects ground shadows during the update and draws them as one batch of textured quads. Add and
 * AddCastDown each take a free queue entry and fill in a ground-aligned matrix, a size and an
 * alpha. The Draw without arguments walks the entries from firstUsed to end, then sets firstUsed
 * to end, which marks the queue as empty. LoadDone must run before any of these, since it sizes
 * the queue from the descriptor. The Draw that takes a position leaves the queue alone.
 */
#include "framework/PXDropShadow.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/collision/QECollision.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/View.h"
#include "framework/PXMath.h"
#include "platform/os.h"

namespace {

// Ground steeper than this (normal y below it, about 41 degrees) gets no
// shadow.
const float kFlatEnough = 0.75f;

// Far more shadows a frame than any scene draws: a larger count is a typing
// slip that would take the whole heap.
const int kMaxListSize = 4096;

// Right-handed a x b (the engine's Cross takes its operands the other way).
QEVector3 RightCross(const QEVector3& a, const QEVector3& b) { return Cross(b, a); }

} // namespace

// n must have unit length and must not lie along X, where the first cross product would be zero;
// the queueing methods rule that out by refusing a normal whose y is below kFlatEnough. For n =
// (0.6, 0.8, 0), z becomes (0, 0, 1) and x becomes (0.8, -0.6, 0).
void PXDropShadow_GroundFrame(Matrix* out, const QEVector3& n, const QEVector3& p) {
    const QEVector3 z = Normalise(RightCross(QEVector(1.0f, 0.0f, 0.0f), n));
    const QEVector3 x = RightCross(n, z);
    out->SetIdentity();
    out->SetXAxis(x);
    out->SetYAxis(n);
    out->SetZAxis(z);
    // This lift adds to the quad's own local height of 1: on flat ground the square lies 2 above
    // p, clear of the surface.
    out->SetTranslation(p + QEVector(0.0f, 1.0f, 0.0f));
}

// ---------------------------------------------------------------- descriptor

void PXDropShadowDescriptor::Init() {
    QEPropDescriptor::Init();
    listSize = 50;
    unitSize = 1.0f;
    shadowColour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    bOwnMaterial = false;
}

void PXDropShadowDescriptor::CreateGeometry() {
    char material[NAME_LENGTH * 2] = "";
    if (pMaterialName) {
        const char* formatted = name ? RemStaticPrefix(QEProp_FormatName(pMaterialName, name)) : pMaterialName;
        snprintf(material, sizeof(material), "%s", formatted);
    }
    QEPropDescriptor::CreateGeometry();
    // Ownership is taken only of a material made here, when the base left none and a name is
    // known. Deinit destroys no other.
    if (!pMaterial && material[0] && !gQEPropGeometry.pCreateMaterial) {
        pMaterial = Material::Create(material);
        bOwnMaterial = pMaterial != nullptr;
    }
}

void PXDropShadowDescriptor::Deinit() {
    // Nulling pMaterial keeps the base's Deinit from finding the destroyed material.
    if (bOwnMaterial && pMaterial) {
        pMaterial->Destroy();
        pMaterial = nullptr;
    }
    bOwnMaterial = false;
    QEPropDescriptor::Deinit();
}

bool PXDropShadowDescriptor::LoadLine(QEIniLine* line) {
    if (QEPropDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->LoadInt("listSize", &listSize)) {
        if (listSize < 0) {
            listSize = 0; // a negative count would make a huge queue
        } else if (listSize > kMaxListSize) {
            OSReport("PXDropShadow: listSize %d cut to %d\n", listSize, kMaxListSize);
            listSize = kMaxListSize;
        }
        return true;
    }
    float unit;
    // A refused value still counts as handled and leaves unitSize as it was, 1 after Init.
    if (line->LoadFloat("unitSize", &unit)) {
        // The ray's length divides by it: zero, below it or NaN is refused.
        if (unit > 0.0f && std::isfinite(unit)) {
            unitSize = unit;
        }
        return true;
    }
    return line->LoadVector4("ShadowColour", &shadowColour);
}

QEPropDescriptor* PXDropShadowDescriptor::Create() { return QE_NEW PXDropShadowDescriptor; }

// --------------------------------------------------------------------- prop

QEProp* PXDropShadow::Create(QEPropDescriptor*) { return QE_NEW PXDropShadow; }

void PXDropShadow::LoadDone() {
    QEProp::LoadDone();
    shadows.Init("shadows", GetDescriptor()->listSize);
}

void PXDropShadow::Deinit() {
    shadows.Deinit();
    QEProp::Deinit();
}

void PXDropShadow::Reset() {
    QEProp::Reset();
    shadows.firstUsed = shadows.end;
}

void PXDropShadow::Add(const QEVector3& position, const QEVector3& normal, float size, float alpha) {
    // Tested before Take, so a refused shadow uses up no entry.
    if (normal.y < kFlatEnough) {
        return;
    }
    ShadowStruct* s = shadows.Take();
    if (!s) {
        return;
    }
    PXDropShadow_GroundFrame(&s->matrix, normal, position);
    s->size = size;
    s->alpha = alpha * 0.5f;
}

void PXDropShadow::AddCastDown(const QEVector3& position, float size, float alpha, float fadeHeight) {
    const float u = GetDescriptor()->unitSize;
    QECollisionResult hit;
    hit.Init();
    // The start lies just above position so that ground at exactly that height is still crossed.
    // With unitSize 2 the ray runs from 0.005 above to 10 below.
    const QEVector3 start = QEVector(position.x, position.y + 0.01f / u, position.z);
    const QEVector3 end = QEVector(position.x, position.y - 20.0f / u, position.z);
    if (!QECollision_RayCollide(start, end, &hit, QECOLLISION_MODE_ALL, 0)) {
        return;
    }
    if (hit.normal.y < kFlatEnough) {
        return;
    }
    ShadowStruct* s = shadows.Take();
    if (!s) {
        return;
    }
    PXDropShadow_GroundFrame(&s->matrix, hit.normal, hit.pos);
    // Zero turns the fade off and avoids the division. The distance is measured to the raised
    // translation: flat ground 5 below position counts as 4, so a fadeHeight of 8 gives f = 1 - 16
    // / 64 = 0.75, and a size of 2 becomes 1.5. The alpha does not fade.
    if (fadeHeight != 0.0f) {
        const float d2 = SquareDistance(position, *s->matrix.Translation3());
        float f = 1.0f - d2 / (fadeHeight * fadeHeight);
        f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
        size *= f;
    }
    s->size = size;
    s->alpha = alpha;
}

// Must run between QEPrimitive and QEEndPrimitive. The corners go in strip order, row by row, so
// the two triangles share a diagonal. The shadow's matrix stays set on return, and both callers
// clear the local-to-world matrix after their last quad.
void PXDropShadow::DrawQuad(const Matrix& matrix, float size, const QEVector4& colour) {
    QESetMatrix(matrix);
    QEBegin(4);
    QESetColor(colour);
    QESetTexCoord1(0.0f, 0.0f);
    QESetPosition(-size, 1.0f, -size);
    QESetTexCoord1(1.0f, 0.0f);
    QESetPosition(size, 1.0f, -size);
    QESetTexCoord1(0.0f, 1.0f);
    QESetPosition(-size, 1.0f, size);
    QESetTexCoord1(1.0f, 1.0f);
    QESetPosition(size, 1.0f, size);
    QEEnd();
}

void PXDropShadow::Draw() {
    PXDropShadowDescriptor* d = GetDescriptor();
    if (shadows.Count() == 0) {
        return;
    }
    if (d->pMaterial) {
        d->pMaterial->Use();
    }
    QEPrimitive(QEPRIM_TRIANGLESTRIP | QEPRIM_UNLIT, 0);
    // Each shadow's alpha on a copy: the descriptor's colour is what the
    // single-shadow form scales, so a batch drawn before it must not change it.
    QEVector4 colour = d->shadowColour;
    for (ShadowStruct* s = shadows.firstUsed; s < shadows.end; s++) {
        colour.w = s->alpha;
        DrawQuad(s->matrix, s->size, colour);
    }
    shadows.firstUsed = shadows.end;
    QEEndPrimitive();
    if (View* view = View::GetCurrent()) {
        view->SetLocalToWorldMatrix(nullptr);
    }
}

void PXDropShadow::Draw(const QEVector3& position, float size, float alpha, QECollisionResult* hit) {
    View* view = View::GetCurrent();
    if (!view) {
        return;
    }
    PXDropShadowDescriptor* d = GetDescriptor();
    view->bNoDepthWrite = 1;
    // The identity stays when the ground normal gives no frame (zero, or
    // along Z).
    Matrix m;
    m.SetIdentity();
    PXMath_BuildMatrixFromUp(&m, hit ? hit->normal : QEVector(0.0f, 1.0f, 0.0f), QEVector(0.0f, 0.0f, -1.0f));
    m.SetTranslation(position);
    if (d->pMaterial) {
        d->pMaterial->Use();
    }
    QEVector4 colour = d->shadowColour;
    // Here alpha scales the descriptor's own alpha, so 0.8 and 0.5 give 0.4; the queue draw
    // replaces it instead.
    colour.w *= alpha;
    QEPrimitive(QEPRIM_TRIANGLESTRIP | QEPRIM_UNLIT, 0);
    DrawQuad(m, size, colour);
    QEEndPrimitive();
    view->bNoDepthWrite = 0;
    view->SetLocalToWorldMatrix(nullptr);
}
