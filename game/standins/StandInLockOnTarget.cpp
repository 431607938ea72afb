#include "game/standins/StandInLockOnTarget.h"

#include "engine/render/Material.h"
#include "framework/PXPrimitive.h"
#include "game/flow/PropCreation.h"

namespace {

const QEVector4 kColour = {1.0f, 0.35f, 0.2f, 0.8f};

} // namespace

const float StandInLockOnTarget::kSize = 50.0f;

void StandInLockOnTarget::Init() {
    LockOnTarget::Init();
    matrix.SetIdentity();
    pLocalToWorld = &matrix;
    bShown = 0;
    // Over what it marks, and nothing to update.
    flags |= QEPROP_DRAW_VERY_LAST | QEPROP_NOT_UPDATED;
}

void StandInLockOnTarget::Start(const QEVector3& pos) {
    *matrix.Translation3() = pos;
    bShown = 1;
}

void StandInLockOnTarget::Stop() { bShown = 0; }

void StandInLockOnTarget::Draw() {
    if (!bShown) {
        return;
    }
    // Flat vertex colour, whatever material the level left current.
    Material::UseNone(-1);
    PXPrimitive_DrawCameraFacingSprite(GetPos(), QEVector(kSize, kSize, 0.0f), 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, kColour);
}

QEProp* StandInLockOnTarget_Create(QEPropDescriptor* descriptor) {
    return PropCreatorHelper<StandInLockOnTarget>::Create(descriptor);
}
