/*
 * Passes three kinds of request to the current camera: a bare id, a prop with a target position,
 * and a next prop. Each message lives on the stack for one call, and without a camera the request
 * is dropped, not queued.
 */
#include "game/bosses/final/FinalBossCamera.h"

#include "game/camera/GameCamera2Messages.h"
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
