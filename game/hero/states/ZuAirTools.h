// Small questions the air states (jump, fall, launch, bite) and the break
// share: the controls, the stick, both hands ready, a bare camera message,
// a hero-state message, the effects prop's speed lines, and the 2-D and
// positional sounds. Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "framework/input/PXInput.h"
#include "game/camera/PXCamera.h"
#include "game/hero/Zu.h"

// Held: the control's value is at least 16/255; pressed: held this frame
// and below it last frame. No input: neither.
inline bool ZuAir_Held(Zu* zu, int control) {
    PXInput* in = zu->GetInput();
    return in && in->controls[control] >= PXINPUT_PRESS_THRESHOLD;
}
inline bool ZuAir_Pressed(Zu* zu, int control) {
    PXInput* in = zu->GetInput();
    return in && in->WasPressed(control);
}
// The left stick's magnitude (0 without input).
inline float ZuAir_Stick(Zu* zu) {
    PXInput* in = zu->GetInput();
    return in ? in->leftStickMagnitude : 0.0f;
}
// The boomerang manager is on and both hands hold their boomerang.
inline bool ZuAir_BothHandsReady(Zu* zu) {
    return zu->rangManager.bEnabled && zu->rangManager.IsReady(0) && zu->rangManager.IsReady(1);
}
// A bare message to the hero's camera (none: nothing).
inline void ZuAir_Camera(Zu* zu, int id) {
    if (PXCamera* camera = zu->GetCamera()) {
        camera->SimpleMessage(id);
    }
}
// Clip id of the hero's table plays on the whole body, or the script lacks
// it: a state that waits for a clip to end then never waits for ever.
inline bool ZuAir_Playing(Zu* zu, int id) {
    return !zu->GetQEAnim(id) || zu->IsCurrentAnim(id, Zu::ANIM_SCRIPT_WHOLE_BODY);
}
// A bare hero-state message of id (405 to 422).
inline QEMessage ZuAir_StateMsg(int id) {
    QEMessage m;
    m.id = id;
    return m;
}
// The speed lines of the hero's effects prop on or off (none yet: nothing).
void ZuAir_SpeedLines(Zu* zu, bool bOn);
// Sound event at the hero's position with a material mask.
void ZuAir_Sound3d(Zu* zu, int event, u32 material);
// The 2-D landing sound: the floor's material, or 0x200 inside water.
void ZuAir_LandingSound(Zu* zu);
// The two landing messages the camera takes on a landing (1093, 1078).
void ZuAir_LandedCamera(Zu* zu);
