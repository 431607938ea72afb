// The front end's pad readers: one UIInputTracker per input device (0 to 6)
// reading the front-end map, with auto-repeat of the four directions. The
// UI system updates them once a frame (UIControls_Update); screens read the
// current one. Main thread only.
#pragma once

#include "framework/input/PXInput.h"

// Front-end commands: the slots FrontEndControlsMapping fills.
enum FrontEndControls {
    FE_UP = 0,
    FE_DOWN = 1,
    FE_LEFT = 2,
    FE_RIGHT = 3,
    FE_CANCEL = 4, // B
    FE_SELECT = 5, // A
};

enum {
    UICONTROLS_DEVICES = 7,
};

extern PXInputMapping FrontEndControlsMapping;

class UIInputTracker : public PXInput {
public:
    f32 repeatTimer[4] = {}; // per direction (FrontEndControls 0 to 3)
    u8 bPressed[4] = {};     // the direction fired this frame
    u8 bWaitForNeutral = 0;  // directions stay silent until the stick reads (0, 0)

    // PXInput::Init, octal sticks, the front-end map; timers and flags 0 (so
    // the first press of a direction repeats after one short interval).
    void Init(InputDevices device);
    // PXInput::Reset, then waits for the stick to be centred.
    void Reset();
    // The pad (PXInput::Update), then the directions. Not an override: a call
    // through PXInput::Update only reads the pad.
    void UpdateTracker();
    // One pair of directions from their D-pad values and the stick axis: a
    // direction fires at once, again after 3 / (1 + 7m) seconds, then every
    // 1 / (1 + 7m) s (m the larger of button and stick); button and stick
    // pointing apart fire nothing.
    void CheckDirection(int positive, int negative, float axis);
    void SetDevice(InputDevices newDevice) { device = newDevice; }
    PXInput* GetInput() { return this; }
};

extern UIInputTracker allControllers[UICONTROLS_DEVICES];

// Once (later calls do nothing): tracker i reads device i; device 0 current.
void UIControls_Setup();
// Devices outside 0 to 6 are ignored.
void UIControls_SetDevice(InputDevices device);
void UIControls_Update();
void UIControls_Reset();
// The tracker of the device, or the current one for a device outside 0 to 6.
UIInputTracker* UIInput(int device);
bool UIControls_DirectionPressed(FrontEndControls direction, int device);
bool UIControls_AnyButtonPressed();
