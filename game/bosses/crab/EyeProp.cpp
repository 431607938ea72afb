/*
 * Runs a short flight on the prop's own matrix: Enable places it and loads the speed and the 2.5
 * second life, Update then moves it and counts the life down, and Draw fades it by what is left.
 * Reset leaves it disabled, so nothing moves until Enable is called.
 */
#include "game/bosses/crab/EyeProp.h"

#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "game/flow/level/PropCreation.h"

QEPropDescriptor* EyePropDescriptor_Create() { return ExDescriptorCreatorHelper<EyeProp, PXPropExDescriptor>::Create(); }

QEProp* EyeProp_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<EyeProp, PXPropExDescriptor>::Create(descriptor);
}

void EyeProp::Reset() {
    PXPropEx::Reset();
    life = 0.0f;
    velocity = QEVector(0.0f, 0.0f, 0.0f);
    Disable();
}

void EyeProp::Enable(const Matrix& matrix, const QEVector3& v, const f32 colour[4]) {
    PXPropEx::Enable();
    if (pLocalToWorld) {
        *pLocalToWorld = matrix;
    }
    velocity = v;
    life = LIFE;
    if (pModel) {
        pModel->SetColour(colour[0], colour[1], colour[2], colour[3]);
    }
}

void EyeProp::Update() {
    PXPropEx::Update();
    const float dt = gUpdateTimeDelta;
    life -= dt;
    // The speed changes before the move uses it: from rest, a step of 0.05 seconds gives 20 units
    // a second downward and a drop of 1 unit.
    velocity.y -= GRAVITY * dt;
    if (pLocalToWorld) {
        pLocalToWorld->SetTranslation(GetPos() + velocity * dt);
    }
    if (life <= 0.0f) {
        Disable();
    }
}

void EyeProp::Draw() {
    if (pModel) {
        const float fade = life < 0.0f ? 0.0f : (life > 1.0f ? 1.0f : life);
        pModel->colour[3] *= fade;
    }
    PXPropEx::Draw();
}
