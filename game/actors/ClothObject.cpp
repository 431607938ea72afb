/*
 * Gives a model's cloths their starting settings and later changes them through the array that
 * Init builds. Force slot 0 carries gravity and slot 1 the wind, so SetGravity and Update replace
 * different forces and leave each other's alone. Init has to come first, because the other calls
 * work from its model, array and count.
 */
#include "game/actors/ClothObject.h"

#include "engine/collision/QECloth.h"
#include "engine/core/QEHeap.h"
#include "engine/render/model/Model.h"
#include "engine/render/grass/QEWind.h"

void ClothObject::Init(Model* model, ClothObjectDescriptor* descriptor, bool) {
    pModel = model;
    pDescriptor = descriptor;
    windScale = 1.0f;
    count = model ? model->GetNmbrOfClothObjects() : 0;
    ppCloths = QEHeap_NewZeroedArray<QECloth*>(count);
    if (!ppCloths) {
        count = 0;
        return;
    }
    for (int i = 0; i < count; i++) {
        QECloth* cloth = model->GetClothObject(i);
        ppCloths[i] = cloth;
        // A missing cloth keeps its slot as a null entry, which is why the later loops test each
        // one.
        if (!cloth) {
            continue;
        }
        cloth->CreateForces(2);
        cloth->SetIterations(3);
        cloth->SetForce(0, QEVector(0.0f, -1000.0f, 0.0f), 0);
        cloth->SetFriction(1.0f);
    }
}

void ClothObject::Deinit() {
    if (ppCloths) {
        ::operator delete(ppCloths);
    }
    ppCloths = nullptr;
    count = 0;
}

void ClothObject::Reset() {
    if (pModel) {
        pModel->InitialiseCloth();
    }
}

void ClothObject::Update() {
    if (!pModel) {
        return;
    }
    // Sampled once at the model's position, so its cloths share one force: at wind scale 1, a wind
    // of (30, 0, 0) gives (60, 0, 0).
    const QEVector4 wind = QEWind_GetVelocity(*pModel->GetLocalToWorld()->Translation3());
    for (int i = 0; i < count; i++) {
        if (ppCloths[i]) {
            ppCloths[i]->SetForce(1, wind.ToVector3() * (2.0f * windScale), 1);
        }
    }
}

void ClothObject::SetFriction(float f) {
    for (int i = 0; i < count; i++) {
        if (ppCloths[i]) {
            ppCloths[i]->SetFriction(f);
        }
    }
}

void ClothObject::SetIterations(int n) {
    for (int i = 0; i < count; i++) {
        if (ppCloths[i]) {
            ppCloths[i]->SetIterations(n);
        }
    }
}

void ClothObject::SetGravity(float g) {
    for (int i = 0; i < count; i++) {
        if (ppCloths[i]) {
            ppCloths[i]->SetForce(0, QEVector(0.0f, -g, 0.0f), 0);
        }
    }
}
