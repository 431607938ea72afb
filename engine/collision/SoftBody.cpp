#include "engine/collision/SoftBody.h"

#include <cstring>

#include "engine/core/QEHeap.h"
#include "engine/render/Animation.h"
#include "engine/render/Model.h"

QEDynamicBoneSystem gDynamicBones;


void SoftBody_Init() {
    QECloth::ResetPools();
    QECloth::clothCreateDisabled = 0;
}

// ------------------------------------------------------------ wobble bones

void QEDynamicBoneSystem::Init() { memset(bones, 0, sizeof(bones)); }

void QEDynamicBoneSystem::Update() {}

void QEDynamicBoneSystem::AddModel(Model* model) {
    Animation* a = model ? model->GetAnimation() : nullptr;
    const ModelCustomDataEntry* e = model ? model->pTemplate->FindCustomData(MODEL_CUSTOM_WOBBLE_BONES) : nullptr;
    if (!a || !e) {
        return;
    }
    a->EnableCustomMatrices(true);
    const u8* records = e->pData.Get();
    int next = 0;
    for (int r = 0; r < e->count; r++) {
        while (next < MAX_BONES && bones[next].pModel) {
            next++;
        }
        if (next == MAX_BONES) {
            return; // the pool is used up: the model's further bones stay still
        }
        memcpy(bones[next].record, records + MODEL_WOBBLE_RECORD_SIZE * r, MODEL_WOBBLE_RECORD_SIZE);
        bones[next].pModel = model;
    }
}

void QEDynamicBoneSystem::RemoveModel(Model* model) {
    for (Bone& b : bones) {
        if (b.pModel == model) {
            b.pModel = nullptr;
        }
    }
}

int QEDynamicBoneSystem::GetBoneCount(const Model* model) const {
    int n = 0;
    for (const Bone& b : bones) {
        n += b.pModel == model;
    }
    return n;
}

