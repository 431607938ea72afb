#include "game/camera/LockOnTarget.h"

#include "game/camera/GameCamera2.h"

void LockOnTarget::Start(const QEVector3& /*pos*/) {}

void LockOnTarget::Stop() {}

LockOnTarget* GameCamera2::LockOnPropData::GetMarker() const { return static_cast<LockOnTarget*>(pMarker); }
