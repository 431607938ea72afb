/*
 * Turns the state of seven input devices into front-end commands, with the four directions
 * repeating while held. UIControls_Setup prepares the trackers; then each UIControls_Update reads
 * the pads, clears the last frame's direction flags and lets CheckDirection set new ones. Callers
 * reach a tracker through UIInput, where an index such as -1 selects the current device.
 */
#include "framework/ui/UIControls.h"

#include "engine/core/System_GC.h"

PXInputMapping FrontEndControlsMapping = {{-1, -1, -1, 8, FE_UP, FE_RIGHT, FE_DOWN, FE_LEFT, -1, 13, 10, 11, 6, 7,
                                           FE_SELECT, FE_CANCEL}};

UIInputTracker allControllers[UICONTROLS_DEVICES];

namespace {

int sCurrentController = 0;
bool sbSetup = false;

constexpr float kFirstRepeat = 3.0f;
constexpr float kTimerFloor = -0.9f;
constexpr float kStickFloor = 0.05f;

} // namespace

void UIInputTracker::Init(InputDevices newDevice) {
    PXInput::Init(newDevice);
    stickMode = Octal;
    pMapping = &FrontEndControlsMapping;
    for (int i = 0; i < 4; i++) {
        repeatTimer[i] = 0.0f;
        bPressed[i] = 0;
    }
    bWaitForNeutral = 0;
}

void UIInputTracker::Reset() {
    PXInput::Reset();
    // A stick held during the reset fires nothing until it has been let go. The D-pad directions
    // are silent for that time too.
    bWaitForNeutral = 1;
}

void UIInputTracker::UpdateTracker() {
    PXInput::Update();
    for (u8& p : bPressed) {
        p = 0;
    }
    if (bWaitForNeutral) {
        if (leftStickX == 0.0f && leftStickY == 0.0f) {
            bWaitForNeutral = 0;
        }
        return;
    }
    CheckDirection(FE_UP, FE_DOWN, leftStickY);
    CheckDirection(FE_RIGHT, FE_LEFT, leftStickX);
}

void UIInputTracker::CheckDirection(int positive, int negative, float axis) {
    const float t = PXINPUT_PRESS_THRESHOLD;
    float pv = controls[positive], nv = controls[negative];
    int active;
    float m;
    if ((pv >= t && axis < 0.0f) || (nv >= t && axis > 0.0f)) {
        // -1 marks a released direction: its next press fires at once and is followed by the long
        // first delay.
        repeatTimer[positive] = repeatTimer[negative] = -1.0f;
        return;
    }
    if (pv >= t || axis > 0.0f) {
        repeatTimer[negative] = -1.0f;
        active = positive;
        m = pv > axis ? pv : axis;
    } else if (nv >= t || axis < 0.0f) {
        repeatTimer[positive] = -1.0f;
        active = negative;
        m = nv > -axis ? nv : -axis;
    } else {
        repeatTimer[positive] = repeatTimer[negative] = -1.0f;
        return;
    }
    float& timer = repeatTimer[active];
    if (timer <= 0.0f) {
        bPressed[active] = 1;
        // A fresh press loads 3; a repeat adds 1 to what is left, so -0.2 becomes 0.8 and the
        // overshoot isn't lost. At m = 1 the timer drains 8 units a second: the first repeat comes
        // after 0.375 s, later ones every 0.125 s.
        timer = timer == -1.0f ? kFirstRepeat : timer + 1.0f;
    }
    // A deflection of 0.05 or less fires once, but its timer stands still, so it doesn't repeat.
    if (m > kStickFloor) {
        timer -= gUpdateTimeDelta * (1.0f + 7.0f * m);
        // The floor stays above -1, so a long frame can't make a held direction look released.
        if (timer < kTimerFloor) {
            timer = kTimerFloor;
        }
    }
}

void UIControls_Setup() {
    if (sbSetup) {
        return;
    }
    sbSetup = true;
    for (int i = 0; i < UICONTROLS_DEVICES; i++) {
        allControllers[i].Init((InputDevices)i);
    }
    sCurrentController = 0;
}

void UIControls_SetDevice(InputDevices device) {
    if ((int)device >= 0 && (int)device < UICONTROLS_DEVICES) {
        sCurrentController = device;
    }
}

void UIControls_Update() {
    for (UIInputTracker& t : allControllers) {
        t.UpdateTracker();
    }
}

void UIControls_Reset() {
    for (UIInputTracker& t : allControllers) {
        t.Reset();
    }
}

UIInputTracker* UIInput(int device) {
    return &allControllers[device >= 0 && device < UICONTROLS_DEVICES ? device : sCurrentController];
}

bool UIControls_DirectionPressed(FrontEndControls direction, int device) {
    if (direction < 0 || direction > FE_RIGHT) {
        return false;
    }
    return UIInput(device)->bPressed[direction] != 0;
}

bool UIControls_AnyButtonPressed() { return UIInput(-1)->AnyButtonChanged(); }
