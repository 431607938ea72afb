// The hero's side of the gameplay camera: the data sent every frame, the
// camera controls, and the set-up after a reset.
#include "game/hero/Zu.h"

#include "framework/input/PXInput.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCamera.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"

namespace {

// The camera controls wait this long after the game clock's reference time.
const float kCameraButtonDelay = 0.5f;

bool Held(const PXInput* input, int control) { return input->controls[control] >= PXINPUT_PRESS_THRESHOLD; }

bool Pressed(const PXInput* input, int control) {
    return Held(input, control) && input->prevControls[control] < PXINPUT_PRESS_THRESHOLD;
}

bool SelectionWheelOpen() {
    return gHeroHud.BoomerangHudRangSelectionIsEnabled && gHeroHud.BoomerangHudRangSelectionIsEnabled();
}

} // namespace

void Zu::UpdateCameraInfo() {
    if (abilities & ZU_ABILITY_CAMERA_INFO) {
        QEVector3 target = GetPos();
        if (!SelectionWheelOpen()) {
            target.y += shockWaveHeight;
        }
        Hero::UpdateCameraInfo(target);
    }
    if (pCamera) {
        // Sent even when the state takes the camera elsewhere: the zoom and
        // the lock-on reach follow the held kind, not the view. Without a
        // held kind there is no "distance", and the camera keeps its reach.
        const BoomerangDescriptor* held = rangManager.GetCurrentRangDescriptor();
        pCamera->SimpleMessage(held && held->HasAbility(RANG_DISTANCE) ? MSG_GC2_FIRST_PERSON_ZOOM_ON
                                                                       : MSG_GC2_FIRST_PERSON_ZOOM_OFF);
        if (held) {
            LockOnPropRangeMessage reach;
            reach.Init(held->GetRange());
            pCamera->Message(&reach);
        }
    }
}

void Zu::SendCameraInfoMessage(HeroDataMessage* message) {
    message->bFlag = GetState() == STATE_UNDER_WATER;
    Hero::SendCameraInfoMessage(message);
}

void Zu::CheckCameraButtons() {
    if (bCameraLocked || !bCameraFollow || gb.gameTime - gb.cameraButtonTime <= kCameraButtonDelay || !pCamera) {
        return;
    }
    PXInput* input = GetInput();
    if (!input) {
        return;
    }
    pCamera->SimpleMessage(Held(input, ZU_UP) || Held(input, ZU_DOWN) ? MSG_GC2_DELTA_TIME_ADJUST_TRIGGERS
                                                                      : MSG_GC2_DELTA_TIME_ADJUST_OFF2);
    if (!(abilities & ZU_ABILITY_CAMERA_BUTTONS)) {
        return;
    }
    if (!bEnemyCameraOn) {
        if (Pressed(input, ZU_ENEMYCAMERA)) {
            pCamera->SimpleMessage(MSG_GC2_LOCK_ON_ENTER);
            bEnemyCameraOn = 1;
        }
    } else if (!Held(input, ZU_ENEMYCAMERA)) {
        pCamera->SimpleMessage(MSG_GC2_LOCK_ON_EXIT);
        bEnemyCameraOn = 0;
    }
}

void Zu::SetupCamera() {
    if (pCamera) {
        pCamera->SimpleMessage(MSG_GC2_WALL_SLIDE_ON);
        pCamera->SimpleMessage(MSG_GC2_DISTANCE_HOLD_ENABLE);
    }
}
