/*
 * Builds stack messages for the gameplay camera and fills in targeting requests in place, so the
 * asker reads its answer from the message it sent. The senders fetch the camera on each call and
 * drop the message when there is none. FinalBoss_AnswerAimPosition casts without looking at the
 * id, so its caller must have matched it first; FinalBoss_AnswerAlways tests the id itself and
 * reports whether it took the message.
 */
#include "game/bosses/final/FinalBossTools.h"

#include "game/camera/GameCamera2Messages.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"

void FinalBoss_SendCamera(int id) {
    if (GameCameraBase* camera = gb.GetCamera()) {
        QESimpleMessage m;
        m.id = id;
        m.data = 0;
        camera->Message(&m);
    }
}

void FinalBoss_SendCameraTarget(QEProp* prop, const QEVector3& at) {
    if (GameCameraBase* camera = gb.GetCamera()) {
        LockOnPropSetTargetPosMessage m;
        m.Init(at, prop);
        camera->Message(&m);
    }
}

void FinalBoss_SendCameraNext(QEProp* prop) {
    if (GameCameraBase* camera = gb.GetCamera()) {
        LockOnPropNextPropMessage m;
        m.Init(prop);
        camera->Message(&m);
    }
}

void FinalBoss_AddTargetNode(TargetRequestMsg* request, QEProp* prop, const QEVector3& aim) {
    // A full request is left as it is, with no sign to the caller.
    if (request->answers.added < 10) {
        TargetRequestMsg::TargetNode node;
        node.pos = node.pos2 = aim;
        node.pProp = prop;
        node.flags[0] = node.flags[1] = node.flags[2] = node.flags[3] = 0;
        request->answers.Add(node);
    }
}

void FinalBoss_AnswerAimPosition(QEMessage* request, const QEVector3& aim) {
    TargetPositionRequest* m = (TargetPositionRequest*)request;
    m->bAnswered = 1;
    m->position = aim;
}

bool FinalBoss_AnswerAlways(QEMessage* message) {
    if (message->id == AttackRequestMsg::MSG_ID) {
        AttackRequestMsg* m = (AttackRequestMsg*)message;
        // Added to, not set, so counts already in the request survive.
        m->numAttackers++;
        m->numVorrath++;
        return true;
    }
    if (message->id == MSG_GC2_CAN_DRAW_LOCK_ON_TARGET) {
        ((CanDrawLockOnTargetMessage*)message)->bMayDraw = 0;
        return true;
    }
    return false;
}
