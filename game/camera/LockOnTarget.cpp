#include "game/camera/LockOnTarget.h"

void LockOnTarget::Start(QEVector3* /*base*/, const QEVector3& /*offset*/, float /*size*/, bool /*flagA*/,
                         bool /*flagB*/, bool /*flagC*/, bool /*zoomIn*/, float /*scale*/) {}

void LockOnTarget::Stop(bool /*bAtOnce*/) {}
