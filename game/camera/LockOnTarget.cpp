#include "game/camera/LockOnTarget.h"

void LockOnTargetBase::Start(QEVector3* /*tracked*/, const QEVector3& /*offset*/, float /*cameraPush*/,
                             bool /*usePlayerMaterial*/, bool /*drawIn3D*/, bool /*restart*/, bool /*snap*/,
                             float /*size*/) {}

void LockOnTargetBase::Stop(bool /*immediately*/) {}
