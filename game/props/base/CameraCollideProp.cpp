/*
 * Lends the prop's collision info to the game camera at load and withdraws it from the active
 * cameras before the base teardown.
 */
#include "game/props/base/CameraCollideProp.h"

#include "game/camera/PXCameraMessages.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/states/SplitScreen.h"

void CameraCollideProp::LoadDone() {
    PXProp::LoadDone();
    if (GameCameraBase* camera = gb.GetCamera()) {
        AddCameraCollisionItemMessage add;
        add.Init(&collisionInfo, true);
        camera->Message(&add);
    }
}

void CameraCollideProp::Deinit() {
    RemoveCameraCollisionItemMessage remove;
    remove.Init(&collisionInfo);
    gSplitScreen.MessageActiveCameras(&remove);
    PXProp::Deinit();
}

void CameraCollideProp::Reset() {
    PXProp::Reset();
    // Cleared after the base Reset, so whatever that leaves in the byte is overridden.
    collisionInfo.enabled = 0;
}
