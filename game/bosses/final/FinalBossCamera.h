// The gameplay camera messages both forms of the final boss send.
#pragma once

#include "engine/core/QEVector.h"

class QEProp;

// An id-only message (lock-on enter and exit, distance sets); nothing
// without a camera.
void FinalBoss_SendCamera(int id);
// This frame's lock-on target (1102): prop, looked at at at.
void FinalBoss_SendCameraTarget(QEProp* prop, const QEVector3& at);
// The lock-on moves on past prop (1103).
void FinalBoss_SendCameraNext(QEProp* prop);
