/*
 * Eases an opacity value toward a target on each update and writes it into the model's colour just
 * before drawing. The on, off and pulse calls change the target, not the opacity itself. The owner
 * also supplies the bubble's placement.
 */
#include "game/bosses/vederar/BubbleShield.h"

#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameGlobals.h"

QEPropDescriptor* BubbleShieldDescriptor_Create() {
    return ExDescriptorCreatorHelper<BubbleShield, PXPropExDescriptor>::Create();
}

QEProp* BubbleShield_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<BubbleShield, PXPropExDescriptor>::Create(descriptor);
}

void BubbleShield::Init() {
    PXPropEx::Init();
    targetAlpha = alpha = 1.0f;
}

void BubbleShield::Update() {
    PXPropEx::Update();
    alpha = PXMath_Smooth(alpha, targetAlpha, RATE, gUpdateTimeDelta);
    // Easing may only approach 1, so 0.99 counts as the peak of a flash. Init starts at 1, so a
    // new bubble settles to 0.4 by the same route.
    if (alpha >= 0.99f) {
        targetAlpha = SETTLED_ALPHA;
    }
}

void BubbleShield::Draw() {
    if (pModel) {
        pModel->colour[3] = alpha;
    }
    PXPropEx::Draw();
}

void BubbleShield::SetMatrix(const Matrix* m) {
    if (pLocalToWorld && m) {
        pLocalToWorld->CopyRotation(m);
        pLocalToWorld->CopyTranslation(m);
    }
}

void BubbleShield::TurnOn() {
    if (pModel) {
        pModel->SetColour(1.0f, 1.0f, 1.0f, alpha);
    }
    targetAlpha = SETTLED_ALPHA;
}

void BubbleShield::TurnOff() { targetAlpha = 0.0f; }

void BubbleShield::Pulse() { targetAlpha = 1.0f; }
