#include "game/standins/StandInLockOnTarget.h"

#include "engine/render/Material.h"
#include "framework/PXPrimitive.h"
#include "game/flow/level/PropCreation.h"

namespace {

const QEVector4 kColour = {1.0f, 0.35f, 0.2f, 0.8f};

} // namespace

const float StandInLockOnTarget::kSize = 50.0f;

void StandInLockOnTarget::Init() {
    LockOnTarget::Init();
    matrix.SetIdentity();
    pLocalToWorld = &matrix;
    pBase = nullptr;
    offset = QEVector(0.0f, 0.0f, 0.0f);
    size = kSize;
    bShown = 0;
    // Over what it marks, and nothing to update.
    flags |= QEPROP_DRAW_VERY_LAST | QEPROP_NOT_UPDATED;
}

void StandInLockOnTarget::Start(QEVector3* base, const QEVector3& by, float s, bool /*flagA*/, bool /*flagB*/,
                                bool /*flagC*/, bool /*zoomIn*/, float scale) {
    if (!base) {
        return;
    }
    pBase = base;
    offset = by;
    size = s * scale > 0.0f ? s * scale : kSize;
    matrix.SetTranslation(*pBase + offset);
    bShown = 1;
}

// No shrinking: gone at once either way, and the followed point is let go.
void StandInLockOnTarget::Stop(bool /*bAtOnce*/) {
    bShown = 0;
    pBase = nullptr;
}

void StandInLockOnTarget::Draw() {
    if (!bShown) {
        return;
    }
    matrix.SetTranslation(*pBase + offset);
    // Flat vertex colour, whatever material the level left current.
    Material::UseNone(-1);
    PXPrimitive_DrawCameraFacingSprite(GetPos(), QEVector(size, size, 0.0f), 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, kColour);
}

QEProp* StandInLockOnTarget_Create(QEPropDescriptor* descriptor) {
    return PropCreatorHelper<StandInLockOnTarget>::Create(descriptor);
}
