/*
 * Breaks a model into its fragment sub-objects and throws them about, with gravity, a bounce off
 * one plane per fragment and a fade in the last second. LoadDone lists the fragments, Shatter
 * borrows a pool from the shared gPools and gives each fragment a random velocity and spin, Update
 * moves them frame by frame, and Finish returns the pool. Positions, velocities and planes are in
 * world space but the matrices given to the model are in its own, so Update converts with the
 * inverse stored in the pool. InitModule and LoadDone must both come before Shatter.
 */
#include "framework/physics/PXShatter2.h"

#include <cstring>

#include "engine/collision/QECollision.h"
#include "engine/core/PtrList.h"
#include "engine/core/QEHeap.h"
#include "engine/core/math/QEQuat.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "engine/render/View.h"
#include "framework/physics/PXShatter.h"
#include "framework/sound/PXSound.h"

namespace {

PtrListDL<PXShatterPool> gPools;
bool gbPoolsUp = false;

// Height of the plane used where no ground is known. At the default gravity of 2000 a fragment
// falls about 0.5 * 2000 * 3 * 3 = 9000 units in the default 3 seconds, far short of it.
const float kFarPlane = -1000000.0f;

bool IsAnimated(Model* m) { return m->GetAnimation() != nullptr; }

} // namespace

void PXShatterPool::Init(Model* model, const unsigned short* list) {
    const int n = list ? list[0] : 0;
    // The array is fixed, so a longer list is cut. A null list gives an empty pool, which still
    // runs for its full life.
    count = n < PXSHATTER2_MAX_FRAGMENTS ? n : PXSHATTER2_MAX_FRAGMENTS;
    cursor = 0;
    time = 0.0f;
    Matrix* m = model->GetLocalToWorld();
    // Taken once: every later conversion of a fragment's world position uses the model's placement
    // at the moment of the break.
    inverseModel.Inverse(m);
    for (int i = 0; i < count; i++) {
        Fragment* f = &fragments[i];
        f->subObject = list[1 + i];
        f->matrix.SetIdentity();
        f->spinMatrix.SetIdentity();
        f->originOffset = model->GetSubObjectOrigin(SUBOBJECT_MESH, f->subObject);
        f->position = ApplyMatrix(f->originOffset, m);
        f->velocity = QEVector(0.0f, 0.0f, 0.0f);
        f->planeNormal = QEVector(0.0f, 1.0f, 0.0f);
        // Stays in force when bUpdateHitPlanes is off, since no ray then replaces it.
        f->planePoint = QEVector(0.0f, kFarPlane, 0.0f);
    }
}

void PXShatter2::InitModule() {
    if (gbPoolsUp) {
        return;
    }
    gPools.Init("Shatter Pool", PXSHATTER2_POOLS);
    gbPoolsUp = true;
}

// A PXShatter2 that still holds a pool must be finished or deinitialised first, because it gives
// the pool back to gPools without looking at gbPoolsUp.
void PXShatter2::DeinitModule() {
    if (gbPoolsUp) {
        gPools.Deinit();
        gbPoolsUp = false;
    }
}

int PXShatter2::GetFreePoolCount() {
    if (!gbPoolsUp) {
        return 0;
    }
    int n = 0;
    // Free entries lie just below Begin() in the list, ended by a null, so the walk goes
    // downwards.
    for (PXShatterPool** p = gPools.Begin() - 1; *p; p--) {
        n++;
    }
    return n;
}

// Overwrites the pointers without freeing what they held, so it belongs on a new object or after
// Deinit.
void PXShatter2::Init() {
    gravity = 2000.0f;
    bounce = 0.35f;
    airResistance = 0.0f;
    life = 3.0f;
    spinRate = 4.0f;
    power = 1250.0f;
    baseVelocity = QEVector(0.0f, 0.0f, 0.0f);
    ignoreFlags = 0;
    alpha = 1.0f;
    timeScale = 1.0f;
    nearDistance = 400.0f;
    bUpdateHitPlanes = 1;
    state = 0;
    pFragments = nullptr;
    pModel = nullptr;
    pPool = nullptr;
    pIntactVisible = nullptr;
    pShatterVisible = nullptr;
    pFinishedVisible = nullptr;
}

void PXShatter2::Deinit() {
    if (pPool) {
        // Must come before pPool is cleared: it walks the pool to find which sub-objects to detach
        // from their matrices.
        EnableSubObjectMatrices(false);
        gPools.Destroy(pPool);
        pPool = nullptr;
    }
    delete[] (u8*)pFragments;
    pFragments = nullptr;
    pIntactVisible = pShatterVisible = pFinishedVisible = nullptr;
}

void PXShatter2::LoadDone(Model* model) {
    pModel = model;
    delete[] (u8*)pFragments;
    pFragments = nullptr;
    if (!model) {
        return;
    }
    const int n = model->GetNmbrOfSubObjects(SUBOBJECT_MESH);
    int count = 0;
    for (int i = 0; i < n; i++) {
        count += PXShatter_IsFragmentName(model->GetSubObjectName(SUBOBJECT_MESH, i)) ? 1 : 0;
    }
    // Two extra entries, for the count in front and the end mark. Fragments at sub-objects 2 and 5
    // give {2, 2, 5, 0xFFFF}. The list may hold more than 50; the limit is applied when a pool is
    // filled.
    pFragments = QEHeap_NewZeroedArray<unsigned short>(count + 2);
    pFragments[0] = (unsigned short)count;
    int k = 1;
    for (int i = 0; i < n; i++) {
        if (PXShatter_IsFragmentName(model->GetSubObjectName(SUBOBJECT_MESH, i))) {
            pFragments[k++] = (unsigned short)i;
        }
    }
    pFragments[k] = 0xFFFF;
    if (IsAnimated(model)) {
        model->GetAnimation()->EnableCustomMatrices(true);
    }
    SetVisible(pIntactVisible);
}

void PXShatter2::SetVisible(unsigned short* list) {
    if (!pModel) {
        return;
    }
    const int n = pModel->GetNmbrOfSubObjects(SUBOBJECT_MESH);
    for (int i = 0; i < n; i++) {
        pModel->EnableSubObject(SUBOBJECT_MESH, i, false, SUBOBJECT_FLAG_HIDDEN);
    }
    if (!list) {
        return;
    }
    for (int i = 0; i < list[0]; i++) {
        pModel->EnableSubObject(SUBOBJECT_MESH, list[1 + i], true, SUBOBJECT_FLAG_HIDDEN);
    }
}

void PXShatter2::EnableSubObjectMatrices(bool bEnable) {
    if (!pPool || !pModel) {
        return;
    }
    const bool bAnimated = IsAnimated(pModel);
    for (int i = 0; i < pPool->count; i++) {
        PXShatterPool::Fragment* f = &pPool->fragments[i];
        if (bAnimated) {
            // Update sets an animated model's bone matrices every frame, so enabling needs nothing
            // here and only the removal is done. A sub-object without a bone (a negative index) is
            // left alone.
            if (!bEnable) {
                const int bone = pModel->GetSubObjectBoneIndex(f->subObject);
                if (bone >= 0) {
                    pModel->GetAnimation()->SetNodeMatrix(bone, nullptr, false);
                }
            }
        } else {
            pModel->SetSubObjectLocalMatrix(f->subObject, bEnable ? &f->matrix : nullptr);
        }
    }
}

// Half the mean of the box's three sides: 30 by 20 by 10 gives 60 / 6 = 10. Needs a held pool and
// a valid i; neither is checked.
float PXShatter2::GetRadius(int i) {
    const BoundingVolume* b = pModel->GetBoundingVolume(SUBOBJECT_MESH, pPool->fragments[i].subObject);
    return (b->size.x + b->size.y + b->size.z) / 6.0f;
}

QEVector3 PXShatter2::GetFragmentPosition(int i) {
    if (!pPool || i < 0 || i >= pPool->count) {
        return pModel ? *pModel->GetLocalToWorld()->Translation3() : QEVector(0.0f, 0.0f, 0.0f);
    }
    return pPool->fragments[i].position;
}

void PXShatter2::Shatter(int sound, QEVector3* position) {
    if (!pModel) {
        return;
    }
    // Breaking again in mid-flight gives the old pool back first; otherwise its pointer would be
    // overwritten below and the pool never returned.
    if (pPool) {
        Reset();
    }
    pPool = gbPoolsUp ? gPools.Get() : nullptr;
    if (!pPool) {
        Finish();
        return;
    }
    pPool->Init(pModel, pFragments);
    EnableSubObjectMatrices(true);
    pModel->SetFlag(MODEL_FLAG_CUSTOM_MATRICES, true);
    const float dt = gUpdateTimeDelta * timeScale;
    for (int i = 0; i < pPool->count; i++) {
        PXShatterPool::Fragment* f = &pPool->fragments[i];
        pModel->EnableSubObject(SUBOBJECT_MESH, f->subObject, true, SUBOBJECT_FLAG_HIDDEN);
        f->velocity = QERand_Box(power) + baseVelocity;
        QuatRotation q;
        // The turn per frame is fixed here from this frame's dt and not rescaled later. With
        // spinRate 4 at 1/60 second the box size is about 0.067.
        q.ConvertVector(QERand_Box(spinRate * dt));
        f->spinMatrix.SetIdentity();
        f->spinMatrix.SetRotationQ(&q);
    }
    if (sound != 0) {
        QEVector3 at = position ? *position : *pModel->GetLocalToWorld()->Translation3();
        PXSound_Play3d(sound, &at);
    }
    SetInitialGroundPlane();
    state = 1;
    // This hides the fragments enabled in the loop above, unless they are listed; Update and Draw
    // enable them again.
    SetVisible(pShatterVisible);
}

void PXShatter2::SetInitialGroundPlane() {
    if (!bUpdateHitPlanes || !pPool) {
        return;
    }
    // One ray straight down from the model's centre serves all fragments as a first guess;
    // SetHitPlane later refines it for one fragment at a time.
    const QEVector3 centre = pModel->GetWorldCentre();
    QECollisionResult hit;
    hit.Init();
    QEVector3 normal = QEVector(0.0f, 1.0f, 0.0f);
    QEVector3 point = QEVector(centre.x, kFarPlane, centre.z);
    if (QECollision_RayCollide(centre, centre + QEVector(0.0f, -1000000.0f, 0.0f), &hit, QECOLLISION_MODE_ALL,
                               ignoreFlags)) {
        normal = hit.normal;
        point = hit.pos;
    }
    for (int i = 0; i < pPool->count; i++) {
        pPool->fragments[i].planeNormal = normal;
        // Raised by the fragment's own radius, so that testing its centre against the plane makes
        // its underside meet the ground.
        pPool->fragments[i].planePoint = point + QEVector(0.0f, GetRadius(i), 0.0f);
    }
}

void PXShatter2::SetHitPlane(int i) {
    PXShatterPool::Fragment* f = &pPool->fragments[i];
    const float dt = gUpdateTimeDelta * timeScale;
    const float radius = GetRadius(i);
    QEVector3 pos = f->position;
    QEVector3 v = f->velocity;
    // Runs the motion of Update ahead by count + 1 frames, because this fragment's next turn comes
    // only after count frames. With 50 fragments it looks 51 steps ahead, so the plane found
    // covers the whole wait.
    for (int k = 0; k < pPool->count + 1; k++) {
        v.y -= gravity * dt;
        v -= v * (airResistance * dt);
        pos += v * dt;
    }
    // Lengthens the ray by the radius, so ground that only the underside would reach is found too.
    pos.y -= radius;
    QECollisionResult hit;
    hit.Init();
    if (QECollision_RayCollide(f->position, pos, &hit, QECOLLISION_MODE_ALL, ignoreFlags)) {
        f->planeNormal = hit.normal;
        f->planePoint = hit.pos + QEVector(0.0f, radius, 0.0f);
    } else {
        f->planeNormal = QEVector(0.0f, 1.0f, 0.0f);
        f->planePoint = QEVector(f->position.x, kFarPlane + radius, f->position.z);
    }
}

void PXShatter2::Update() {
    if (state != 1 || !pPool) {
        return;
    }
    const float dt = gUpdateTimeDelta * timeScale;
    if (dt == 0.0f) {
        return; // a paused frame: the bounce would divide by it
    }
    if (pPool->time >= life) {
        Finish();
        return;
    }
    // In the last second the planes are ignored and the fragments sink through the ground while
    // they fade. With life 3 and time 2.25, alpha is 0.75.
    const bool bLastSecond = pPool->time > life - 1.0f;
    if (bLastSecond) {
        alpha = life - pPool->time;
    } else if (bUpdateHitPlanes && pPool->count > 0) {
        // One ray per frame, taking the fragments in turn, keeps the collision cost the same
        // however many there are.
        SetHitPlane(pPool->cursor);
        pPool->cursor = (pPool->cursor + 1) % pPool->count;
    }
    const bool bAnimated = IsAnimated(pModel);
    for (int i = 0; i < pPool->count; i++) {
        PXShatterPool::Fragment* f = &pPool->fragments[i];
        pModel->EnableSubObject(SUBOBJECT_MESH, f->subObject, true, SUBOBJECT_FLAG_HIDDEN);
        // Must be taken before the position changes, as it has to match the translation already in
        // f->matrix.
        const QEVector3 oldLocal = ApplyMatrix(f->position, &pPool->inverseModel);
        // Negative while the fragment is in front of its plane, positive once it is behind it.
        float d0 = (f->planePoint - f->position).Dot(f->planeNormal);
        // Already behind, for example because a new plane was found above it: it is put 0.1 in
        // front, and d0 is set to match so the crossing test below still works.
        if (d0 > 0.0f && !bLastSecond) {
            f->position += f->planeNormal * (d0 + 0.1f);
            d0 = -0.1f;
        }
        f->velocity.y -= gravity * dt;
        f->velocity -= f->velocity * (airResistance * dt);
        const QEVector3 next = f->position + f->velocity * dt;
        const float d1 = (f->planePoint - next).Dot(f->planeNormal);
        // The step crosses the plane. With d0 = -10 and d1 = 5, s is 2/3: the fragment goes two
        // thirds of the way to the contact, and the last third follows the reflected step.
        if (!bLastSecond && d0 < 0.0f && d1 >= 0.0f) {
            const float s = d0 / (d0 - d1);
            const QEVector3 contact = f->position + (next - f->position) * s;
            QEVector3 v = next - f->position;
            // Here v is the step, not a speed. A normal part of -15 with bounce 0.35 becomes 5.25,
            // while the part along the plane is kept; dividing by dt then gives the velocity.
            v -= f->planeNormal * ((1.0f + bounce) * v.Dot(f->planeNormal));
            f->position = contact + v * (1.0f - s);
            f->velocity = v * (1.0f / dt);
        } else {
            f->position = next;
        }
        const QEVector3 newLocal = ApplyMatrix(f->position, &pPool->inverseModel);
        Matrix m = f->matrix, turned;
        // Removing the old position, turning and adding the new one makes the fragment spin about
        // its own origin instead of the model's.
        m.SetTranslation(*m.Translation3() - oldLocal);
        turned.Multiply(&m, &f->spinMatrix);
        turned.SetTranslation(*turned.Translation3() + newLocal);
        f->matrix = turned;
        if (bAnimated) {
            const int bone = pModel->GetSubObjectBoneIndex(f->subObject);
            if (bone >= 0) {
                pModel->GetAnimation()->SetNodeMatrix(bone, &f->matrix, false);
            }
        }
    }
    pPool->time += dt;
}

void PXShatter2::Draw() {
    if (!pModel) {
        return;
    }
    const bool bEmptyIntact = !pIntactVisible || pIntactVisible[0] == 0;
    const bool bEmptyFinished = !pFinishedVisible || pFinishedVisible[0] == 0;
    if ((state == 0 && bEmptyIntact) || (state == 2 && bEmptyFinished)) {
        return;
    }
    View* view = View::GetCurrent();
    if (view) {
        const QEVector3 centre = ApplyMatrix(pModel->GetCentre(), pModel->GetLocalToWorld());
        const f32 d2 = SquareDistance(centre, *view->cameraMatrix.Translation3());
        pModel->SetFlag(MODEL_FLAG_NEAR, d2 < nearDistance * nearDistance);
    }
    if (state != 1 || !pPool) {
        pModel->Draw();
        return;
    }
    // The parts that stay are drawn first at the model's own alpha; only the fragments fade.
    if (pShatterVisible && pShatterVisible[0] > 0) {
        pModel->Draw(pShatterVisible);
    }
    for (int i = 0; i < pPool->count; i++) {
        pModel->EnableSubObject(SUBOBJECT_MESH, pPool->fragments[i].subObject, true, SUBOBJECT_FLAG_HIDDEN);
    }
    const float saved = pModel->colour[3];
    // The fade is multiplied into the model's colour for this one draw and then put back, or it
    // would build up from frame to frame.
    pModel->colour[3] = saved * alpha;
    pModel->Draw(pFragments);
    pModel->colour[3] = saved;
    SetVisible(pShatterVisible);
}

void PXShatter2::Finish() {
    state = 2;
    SetVisible(pFinishedVisible);
    if (pPool) {
        // Matrices are detached while the pool is still held, since EnableSubObjectMatrices does
        // nothing without one.
        EnableSubObjectMatrices(false);
        gPools.Destroy(pPool);
        pPool = nullptr;
    }
    if (pModel) {
        pModel->SetFlag(MODEL_FLAG_CUSTOM_MATRICES, false);
    }
}

void PXShatter2::Reset() {
    Finish();
    alpha = 1.0f;
    state = 0;
    SetVisible(pIntactVisible);
}
