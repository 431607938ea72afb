// Pad input: the four controller ports read once a frame, with the raw
// sticks and triggers shaped (dead zone, circular limit, scaling), this
// frame's and last frame's state per pad, and the pads' motors.
#pragma once

#include "platform/pad.h"
#include "platform/types.h"

enum InputDevices : int {
    INPUT_PAD0 = 0,
    INPUT_PAD1 = 1,
    INPUT_PAD2 = 2,
    INPUT_PAD3 = 3,
    INPUT_ANYPAD = 4,
};

// Button ids: 0 to 15 digital buttons and the analogue triggers (10 L,
// 11 R, 0 to 150), 16 to 19 stick directions (0 to 255: 16 main stick
// vertical, up low; 17 main stick horizontal, right high; 18 and 19 the same
// for the C stick). Ids 0, 1, 2 and 8 always read 0; ids outside 0 to 19
// read as a button that is never pressed.
enum {
    INPUT_BUTTON_COUNT = 16,
    INPUT_ID_COUNT = 20,
};

// This frame's and last frame's state of one pad.
struct JoyPad {
    PADStatus* status;
    u16 previousButtons;
    u16 buttons;
    s32 analogue[4]; // main x, main y, C x, C y: 0 to 255, 128 at rest, 127 absent
    s32 previousAnalogue[4];
    u8 triggers[2]; // left, right: 0 to 150
    u8 previousTriggers[2];
};

extern PADStatus pad[PAD_MAX_CONTROLLERS];
extern JoyPad joyPad[PAD_MAX_CONTROLLERS];
extern const u16 ButtonMasks[INPUT_ID_COUNT];

// Does nothing: the state starts from its initial values.
void Input_InitModule();
// Once a frame: shifts this frame's state to last frame's and derives the
// new one. With bReadPads false the last raw status is used again and no
// port is reset.
void Input_Update(bool bReadPads);

// The value of a button id (see above). For INPUT_ANYPAD the first pad that
// shows it: for a stick id the first value outside 107..147, else the first
// nonzero value; 127 (stick) or 0 when none does. which, when not null,
// receives the pad asked last.
int Input_GetButtonState(InputDevices device, int id, InputDevices* which);
// Set this frame and clear last frame (triggers: nonzero now, zero before).
// Never true for a stick id. For INPUT_ANYPAD the first pad for which it is
// true; which receives it.
bool Input_WasButtonPressed(InputDevices device, int id, InputDevices* which);
bool Input_WasButtonReleased(InputDevices device, int id, InputDevices* which);
// Any id 0 to 15 of any pad pressed or released this frame.
bool Input_HasAnyButtonChanged();
// 0 ready, 1 not ready yet, 2 absent or failed. INPUT_ANYPAD: 0 when some
// pad is ready, else pad 3's status. Other devices: 2.
int Input_GetDeviceStatus(InputDevices device);
bool Input_IsButtonStick(int id);

// Motor of the pad on when level is nonzero, else stopped hard. Devices
// outside 0 to 3 address pad 0; pulse has no effect on this console.
void Input_Vibrate(InputDevices device, int level, bool pulse);
// Stops the motors of all four pads hard.
void Input_StopAllVibration();

// Key remapping does not exist on this console: the first does nothing,
// the second returns false.
void Input_EnableKeyMapping(bool bEnable);
bool Input_IsKeyMappingEnabled();

// The raw shaping, applied to each connected pad's status by Input_Update.
// Per axis dead zone, then the circular limit, then x 1.5 within -128..127.
void ClampGenericStick(s8* x, s8* y, float radius, float radiusSquared, long deadZone);
// 0 up to min, then min(t, max) - min.
void ClampGenericTrigger(u8* t, int min, int max);
void myPADClampCircle(PADStatus* status);
