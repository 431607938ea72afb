#include "engine/collision/SoftBody.h"

#include <cstring>

#include "engine/core/QEHeap.h"
#include "engine/render/Animation.h"
#include "engine/render/Model.h"

QEClothManager gClothManager;
bool QECloth::clothCreateDisabled = false;
QEClothGlobalPrim QECloth::globalCollisionPrim[QECloth::MAX_GLOBAL_PRIMS];
QEVector3 QECloth::globalCapsules[QECloth::MAX_GLOBAL_CAPSULES];
QEVector3 QECloth::globalPlanes[QECloth::MAX_GLOBAL_PLANES];
QEVector3 QECloth::globalSpheres[QECloth::MAX_GLOBAL_SPHERES];
u8 QECloth::capsuleInUse[QECloth::MAX_GLOBAL_CAPSULES];
u8 QECloth::planeInUse[QECloth::MAX_GLOBAL_PLANES];
u8 QECloth::sphereInUse[QECloth::MAX_GLOBAL_SPHERES];

namespace {

int Allocate(u8* inUse, int count) {
    for (int i = 0; i < count; i++) {
        if (!inUse[i]) {
            inUse[i] = 1;
            return i;
        }
    }
    return -1;
}

void Release(u8* inUse, int count, int i) {
    if (i >= 0 && i < count) {
        inUse[i] = 0;
    }
}

void FreeArray(void* p) {
    if (p) {
        ::operator delete(p);
    }
}

// Every particle at its rest position under the model's matrix.
void PlaceParticles(QECloth* c, bool bKeepPrevious) {
    const Matrix* m = c->pModel->GetLocalToWorld();
    for (int i = 0; i < c->pRecord->particleCount; i++) {
        QEVector3 p = ApplyMatrix(c->pRestPositions[i], m);
        c->pParticles[i].previous = bKeepPrevious ? c->pParticles[i].position : p;
        c->pParticles[i].position = p;
    }
}

} // namespace

void SoftBody_Init() {
    memset(QECloth::globalCollisionPrim, 0, sizeof(QECloth::globalCollisionPrim));
    memset(QECloth::capsuleInUse, 0, sizeof(QECloth::capsuleInUse));
    memset(QECloth::planeInUse, 0, sizeof(QECloth::planeInUse));
    memset(QECloth::sphereInUse, 0, sizeof(QECloth::sphereInUse));
    QECloth::clothCreateDisabled = false;
}

// ------------------------------------------------------------ cloth manager

void QEClothManager::Init() { modelCount = 0; }

void QEClothManager::Update() {
    for (int i = 0; i < modelCount; i++) {
        ModelCloth* c = models[i]->pCloth;
        if (c && c->bUpdateEnabled && !c->bManualUpdate) {
            models[i]->UpdateCloth();
        }
    }
}

bool QEClothManager::AddModel(Model* model) {
    if (modelCount >= MAX_MODELS) {
        return false;
    }
    models[modelCount++] = model;
    return true;
}

void QEClothManager::RemoveModel(Model* model) {
    for (int i = 0; i < modelCount; i++) {
        if (models[i] == model) {
            models[i] = models[0];
            models[0] = models[--modelCount];
            return;
        }
    }
}

// ------------------------------------------------------------ cloth objects

int QECloth::AllocateCapsule() { return Allocate(capsuleInUse, MAX_GLOBAL_CAPSULES); }
int QECloth::AllocatePlane() { return Allocate(planeInUse, MAX_GLOBAL_PLANES); }
int QECloth::AllocateSphere() { return Allocate(sphereInUse, MAX_GLOBAL_SPHERES); }
void QECloth::ReleaseCapsule(int i) { Release(capsuleInUse, MAX_GLOBAL_CAPSULES, i); }
void QECloth::ReleasePlane(int i) { Release(planeInUse, MAX_GLOBAL_PLANES, i); }
void QECloth::ReleaseSphere(int i) { Release(sphereInUse, MAX_GLOBAL_SPHERES, i); }

void QECloth::UpdateGlobalCollisionPrims() {
    for (const QEClothGlobalPrim& slot : globalCollisionPrim) {
        if (!slot.bInUse || slot.prim < 0) {
            continue;
        }
        QEVector3 p = slot.pModel->GetRefPointWorldPosition(slot.refPoint);
        int type = slot.pModel->GetRefPointType(slot.refPoint);
        if (type == MODEL_REFPOINT_TYPE_CAPSULE && slot.prim < MAX_GLOBAL_CAPSULES) {
            globalCapsules[slot.prim] = p;
        } else if (type == MODEL_REFPOINT_TYPE_PLANE && slot.prim < MAX_GLOBAL_PLANES) {
            globalPlanes[slot.prim] = p;
        } else if (slot.prim < MAX_GLOBAL_SPHERES) {
            globalSpheres[slot.prim] = p;
        }
    }
}

void QECloth::Init() {
    pParticles = nullptr;
    pCapsules = pPlanes = pSpheres = nullptr;
    pCapsuleRefs = pPlaneRefs = pSphereRefs = nullptr;
    capsuleCount = planeCount = sphereCount = 0;
    gravity = {0.0f, -9.8f, 0.0f, 0.0f};
    friction = 0.5f;
    iterations = 1;
    bCreated = 0;
}

void QECloth::Create() {
    PlaceParticles(this, false);
    bCreated = 1;
}

void QECloth::Reset() { PlaceParticles(this, false); }

void QECloth::Deinit() {
    FreeArray(pParticles);
    FreeArray(pRestPositions);
    FreeArray(ppSlotMaterials);
    FreeArray(pCapsules);
    FreeArray(pPlanes);
    FreeArray(pSpheres);
    FreeArray(pCapsuleRefs);
    FreeArray(pPlaneRefs);
    FreeArray(pSphereRefs);
    pParticles = nullptr;
    pRestPositions = nullptr;
    ppSlotMaterials = nullptr;
    pCapsules = pPlanes = pSpheres = nullptr;
    pCapsuleRefs = pPlaneRefs = pSphereRefs = nullptr;
    capsuleCount = planeCount = sphereCount = 0;
}

const char* QECloth::GetName() const { return pRecord ? pRecord->name : ""; }

void QECloth::CreateInternalCollisionCapsules(int count) {
    capsuleCount = count > 0 ? count : 0;
    pCapsules = QEHeap_NewZeroedArray<QEVector3>(capsuleCount);
    pCapsuleRefs = QEHeap_NewZeroedArray<s32>(capsuleCount);
}

void QECloth::CreateInternalCollisionPlanes(int count) {
    planeCount = count > 0 ? count : 0;
    pPlanes = QEHeap_NewZeroedArray<QEVector3>(planeCount);
    pPlaneRefs = QEHeap_NewZeroedArray<s32>(planeCount);
}

void QECloth::CreateInternalCollisionSpheres(int count) {
    sphereCount = count > 0 ? count : 0;
    pSpheres = QEHeap_NewZeroedArray<QEVector3>(sphereCount);
    pSphereRefs = QEHeap_NewZeroedArray<s32>(sphereCount);
}

void QECloth::UpdateCollisionPrims() {
    for (int i = 0; i < capsuleCount; i++) {
        pCapsules[i] = pModel->GetRefPointWorldPosition(pCapsuleRefs[i]);
    }
    for (int i = 0; i < planeCount; i++) {
        pPlanes[i] = pModel->GetRefPointWorldPosition(pPlaneRefs[i]);
    }
    for (int i = 0; i < sphereCount; i++) {
        pSpheres[i] = pModel->GetRefPointWorldPosition(pSphereRefs[i]);
    }
}

// ------------------------------------------------------------ model cloth

void ModelCloth::Update() {
    for (int c = 0; c < count; c++) {
        QECloth* cloth = &pObjects[c];
        if (!cloth->bCreated) {
            cloth->Create();
        } else {
            PlaceParticles(cloth, true);
        }
        cloth->UpdateCollisionPrims();
    }
}

void ModelCloth::Draw() {}
