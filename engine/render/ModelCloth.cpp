// The model's side of cloth: building its cloth objects from the template's
// cloth records, registering its global collision reference points, and
// tearing both down.
#include "engine/collision/SoftBody.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QEString.h"
#include "engine/render/ModelInternal.h"

namespace {

// Size of the stack array that gathers one model's local reference points. Gathering stops once 16
// are held, and later ones get no collision primitive.
enum { MAX_LOCAL_REFPOINTS = 16 };

// Compares six characters in any case, so R_P_G_wall counts as global. The test splits reference
// points between the shared table and each cloth's own collision set.
bool IsGlobalPrimName(const char* name) { return strnicmp(name, "r_p_g_", 6) == 0; }

// Takes the first free slot of the shared table; when none is free the loop runs out and the point
// stays unregistered. The type picks the allocator here and the matching release in
// Model_DestroyCloth, so both must keep the same type tests.
void RegisterGlobalPrim(Model* m, int refPoint) {
    for (QEClothGlobalPrim& slot : QECloth::globalCollisionPrim) {
        if (slot.bInUse) {
            continue;
        }
        int type = m->GetRefPointType(refPoint);
        slot.bInUse = 1;
        slot.pModel = m;
        slot.refPoint = refPoint;
        slot.prim = type == MODEL_REFPOINT_TYPE_CAPSULE ? QECloth::AllocateCapsule()
                    : type == MODEL_REFPOINT_TYPE_PLANE ? QECloth::AllocatePlane()
                                                        : QECloth::AllocateSphere();
        return;
    }
}

} // namespace

// Global points are registered before the cloth checks, so a model without cloth records, or one
// set up while creation is disabled, can still own shared slots. Model_DestroyCloth therefore has
// to run even when pCloth stayed null.
void Model_SetupCloth(Model* m) {
    m->pCloth = nullptr;
    ModelTemplate* t = m->pTemplate;
    const ModelCustomDataEntry* run = t->FindCustomData(MODEL_CUSTOM_CLOTH_REFPOINTS);
    if (run) {
        // The record's word is the first reference point index: word 5 with count 3 visits points
        // 5, 6 and 7.
        for (int i = run->word; i < run->word + run->count; i++) {
            if (IsGlobalPrimName(m->GetRefPointName(i))) {
                RegisterGlobalPrim(m, i);
            }
        }
    }
    const ModelCustomDataEntry* cloths = t->FindCustomData(MODEL_CUSTOM_CLOTH);
    if (!cloths || cloths->count < 1 || QECloth::clothCreateDisabled) {
        return;
    }
    ModelCloth* mc = QEHeap_NewZeroedArray<ModelCloth>(1);
    mc->count = cloths->count;
    mc->bUpdateEnabled = 1;
    mc->bManualUpdate = 0;
    mc->box = t->pData->box;
    mc->pModel = m;

    int local[MAX_LOCAL_REFPOINTS], localCount = 0, capsules = 0, planes = 0;
    if (run) {
        for (int i = run->word; i < run->word + run->count && localCount < MAX_LOCAL_REFPOINTS; i++) {
            if (!IsGlobalPrimName(m->GetRefPointName(i))) {
                local[localCount++] = i;
                int type = m->GetRefPointType(i);
                capsules += type == MODEL_REFPOINT_TYPE_CAPSULE;
                planes += type == MODEL_REFPOINT_TYPE_PLANE;
            }
        }
    }
    const ModelCustomDataEntry* hulls = t->FindCustomData(MODEL_CUSTOM_HULLS);
    mc->pObjects = QEHeap_NewZeroedArray<QECloth>(mc->count);
    m->pCloth = mc;
    ModelClothData* records = (ModelClothData*)cloths->pData.Get();
    for (int c = 0; c < mc->count; c++) {
        QECloth* cloth = &mc->pObjects[c];
        ModelClothData* r = &records[c];
        cloth->pModel = m;
        cloth->pRecord = r;
        cloth->Init();
        cloth->ppSlotMaterials = QEHeap_NewZeroedArray<Material*>(r->slotCount);
        for (int k = 0; k < r->slotCount; k++) {
            // Slots are groups of four elements with the material index second, so slot 2 reads
            // element 9.
            cloth->ppSlotMaterials[k] = m->GetTemplateMaterial((s32)r->pSlots.Get()[4 * k + 1]);
        }
        cloth->pParticles = QEHeap_NewZeroedArray<QEClothParticle>(r->particleCount);
        cloth->pRestPositions = QEHeap_NewZeroedArray<QEVector3>(r->restCount);
        const f32* rest = r->pRest.Get();
        for (int k = 0; k < r->restCount; k++) {
            // Rest positions are packed as three floats: entry 2 comes from elements 6, 7 and 8.
            cloth->pRestPositions[k] = {rest[3 * k], rest[3 * k + 1], rest[3 * k + 2], 0.0f};
        }
        cloth->Create();
        if (localCount) {
            cloth->CreateInternalCollisionCapsules(capsules);
            cloth->CreateInternalCollisionPlanes(planes);
            // Whatever is neither capsule nor plane counts as a sphere: 5 local points with 2
            // capsules and 1 plane leave 2 spheres.
            cloth->CreateInternalCollisionSpheres(localCount - capsules - planes);
            int nc = 0, np = 0, ns = 0;
            // Repeats the type tests used for counting, so each index stays below the number of
            // primitives requested above.
            for (int k = 0; k < localCount; k++) {
                int type = m->GetRefPointType(local[k]);
                if (type == MODEL_REFPOINT_TYPE_CAPSULE) {
                    cloth->pCapsuleRefs[nc++] = local[k];
                } else if (type == MODEL_REFPOINT_TYPE_PLANE) {
                    cloth->pPlaneRefs[np++] = local[k];
                } else {
                    cloth->pSphereRefs[ns++] = local[k];
                }
            }
            cloth->UpdateCollisionPrims();
        }
        // Points into the template's hull data instead of copying it, so that data has to outlive
        // the cloth.
        cloth->pHulls = hulls ? hulls->pData.Get() : nullptr;
        cloth->hullCount = hulls ? hulls->count : 0;
    }
}

// Releases the shared slots ahead of the pCloth test, for models that own slots but no cloth. The
// type is read from the model again, so its reference points must still be available at this time.
void Model_DestroyCloth(Model* m) {
    for (QEClothGlobalPrim& slot : QECloth::globalCollisionPrim) {
        if (!slot.bInUse || slot.pModel != m) {
            continue;
        }
        int type = m->GetRefPointType(slot.refPoint);
        if (type == MODEL_REFPOINT_TYPE_CAPSULE) {
            QECloth::ReleaseCapsule(slot.prim);
        } else if (type == MODEL_REFPOINT_TYPE_PLANE) {
            QECloth::ReleasePlane(slot.prim);
        } else {
            QECloth::ReleaseSphere(slot.prim);
        }
        slot.bInUse = 0;
        slot.pModel = nullptr;
    }
    if (!m->pCloth) {
        return;
    }
    // A direct operator delete runs no destructors, so each object gets its Deinit before the
    // array's memory goes.
    for (int c = 0; c < m->pCloth->count; c++) {
        m->pCloth->pObjects[c].Deinit();
    }
    ::operator delete(m->pCloth->pObjects);
    ::operator delete(m->pCloth);
    // Lets a second call return early and makes the accessors below report no cloth.
    m->pCloth = nullptr;
}

int Model::GetNmbrOfClothObjects() const { return pCloth ? pCloth->count : 0; }

QECloth* Model::GetClothObject(int i) const {
    return (pCloth && i >= 0 && i < pCloth->count) ? &pCloth->pObjects[i] : nullptr;
}

void Model::InitialiseCloth() {
    // The count is 0 without cloth, so the loop needs no null test of its own.
    for (int c = 0; c < GetNmbrOfClothObjects(); c++) {
        pCloth->pObjects[c].Reset();
    }
}

void Model::UpdateCloth() {
    if (pCloth) {
        pCloth->Update();
    }
}

void Model::SetClothManualUpdate(bool bManual) {
    if (pCloth) {
        pCloth->bManualUpdate = bManual ? 1 : 0;
    }
}

void Model::EnableClothUpdate(bool bEnable) {
    if (pCloth) {
        pCloth->bUpdateEnabled = bEnable ? 1 : 0;
    }
}
