// What both forms of the final boss share: the gameplay camera messages
// they send and the targeting and lock-on questions they answer alike.
#pragma once

#include "engine/core/math/QEVector.h"

class QEProp;
struct QEMessage;
struct TargetRequestMsg;

// An id-only message (lock-on enter and exit, distance sets); nothing
// without a camera.
void FinalBoss_SendCamera(int id);
// This frame's lock-on target (1102): prop, looked at at at.
void FinalBoss_SendCameraTarget(QEProp* prop, const QEVector3& at);
// The lock-on moves on past prop (1103).
void FinalBoss_SendCameraNext(QEProp* prop);

// A target node {aim, prop, flags 0} while the request has room (10).
void FinalBoss_AddTargetNode(TargetRequestMsg* request, QEProp* prop, const QEVector3& aim);
// TargetPositionRequest (197): answered with aim.
void FinalBoss_AnswerAimPosition(QEMessage* request, const QEVector3& aim);
// The answers that do not depend on the fight: the attack request's two
// counters grow by one (138), the lock-on marker is refused (1195). False
// for any other id.
bool FinalBoss_AnswerAlways(QEMessage* message);
