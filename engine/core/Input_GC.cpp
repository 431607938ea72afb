/*
 * Turns the raw status of the four controller ports into per-pad state and answers questions about
 * it. Input_Update reads into pad, shapes the values in place, moves joyPad's current values to
 * the previous ones and derives new ones. The button queries then look only at joyPad, through
 * PadState for values and PadEdges for changes, so their answers hold until the next update. A
 * press or release is the difference between two updates, so updating twice in one frame would
 * lose it. Device status comes straight from pad, and motor commands keep no state here.
 */
#include "engine/core/Input_GC.h"

#include <cmath>

PADStatus pad[PAD_MAX_CONTROLLERS];
// Each entry points at the pad element of the same index, and Input_Update relies on that link.
// The sticks start at 127, the absent value, so before the first update they read as neutral
// rather than pushed to 0.
JoyPad joyPad[PAD_MAX_CONTROLLERS] = {
    {&pad[0], 0, 0, {127, 127, 127, 127}, {127, 127, 127, 127}, {0, 0}, {0, 0}},
    {&pad[1], 0, 0, {127, 127, 127, 127}, {127, 127, 127, 127}, {0, 0}, {0, 0}},
    {&pad[2], 0, 0, {127, 127, 127, 127}, {127, 127, 127, 127}, {0, 0}, {0, 0}},
    {&pad[3], 0, 0, {127, 127, 127, 127}, {127, 127, 127, 127}, {0, 0}, {0, 0}},
};

// Indexed by button id, so the order must match the ids. A zero mask makes the id read as never
// pressed; the triggers and sticks are handled before this table is consulted.
const u16 ButtonMasks[INPUT_ID_COUNT] = {
    0,                // 0 unused1
    0,                // 1 lstick
    0,                // 2 rstick
    PAD_BUTTON_START, // 3
    PAD_BUTTON_UP,    // 4
    PAD_BUTTON_RIGHT, // 5
    PAD_BUTTON_DOWN,  // 6
    PAD_BUTTON_LEFT,  // 7
    0,                // 8 unused
    PAD_TRIGGER_Z,    // 9
    0,                // 10 L, analogue
    0,                // 11 R, analogue
    PAD_BUTTON_Y,     // 12
    PAD_BUTTON_X,     // 13
    PAD_BUTTON_A,     // 14
    PAD_BUTTON_B,     // 15
    0, 0, 0, 0,       // 16-19 sticks
};

namespace {

// Values from 107 to 147 count as a stick at rest when searching the pads, which covers both 128
// (centred) and 127 (absent). On an axis that is not negated, a shaped 9 gives 146 and is ignored,
// while 10 gives 148 and counts.
const int kStickLow = 107;
const int kStickHigh = 147;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

bool IsPad(InputDevices d) { return d >= INPUT_PAD0 && d <= INPUT_PAD3; }

// Position of a stick id in the analogue array.
int AnalogueIndex(int id) {
    // The ids name the vertical axis first but the array stores x before y, hence the swapped
    // pairs. The default serves id 19; PadState lets only stick ids through.
    switch (id) {
    case 16: return 1;
    case 17: return 0;
    case 18: return 3;
    default: return 2;
    }
}

int PadState(int p, int id) {
    const JoyPad& j = joyPad[p];
    if (id < 0 || id >= INPUT_ID_COUNT) {
        return 0;
    }
    if (Input_IsButtonStick(id)) {
        return j.analogue[AnalogueIndex(id)];
    }
    if (id == 10 || id == 11) {
        return j.triggers[id - 10];
    }
    // Digital buttons report 255 or 0, the same ends as a full stick range, while triggers give
    // their shaped amount.
    return (j.buttons & ButtonMasks[id]) ? 255 : 0;
}

// now: set this frame; before: set last frame.
void PadEdges(int p, int id, bool* now, bool* before) {
    const JoyPad& j = joyPad[p];
    *now = *before = false;
    // Both results are already false here, so a stick or an id outside the table yields neither a
    // press nor a release.
    if (id < 0 || id >= INPUT_ID_COUNT || Input_IsButtonStick(id)) {
        return;
    }
    // A trigger counts as down at any shaped value above 0, so a raw 31 is already a press.
    if (id == 10 || id == 11) {
        *now = j.triggers[id - 10] != 0;
        *before = j.previousTriggers[id - 10] != 0;
        return;
    }
    *now = (j.buttons & ButtonMasks[id]) != 0;
    *before = (j.previousButtons & ButtonMasks[id]) != 0;
}

bool PadPressed(int p, int id) {
    bool now, before;
    PadEdges(p, id, &now, &before);
    return now && !before;
}

bool PadReleased(int p, int id) {
    bool now, before;
    PadEdges(p, id, &now, &before);
    return !now && before;
}

// Maps a shaped axis to 0..255 with 128 at rest; the y axes are negated so that up is low.
// Doubling saturates early: 64 becomes 128, is cut to 127 and gives 255, while -64 gives 0. The
// arithmetic is done in int because the doubled value does not fit an s8.
int AxisValue(s8 raw, bool bNegate) {
    int v = bNegate ? -2 * (int)raw : 2 * (int)raw;
    return Clamp(v, -128, 127) + 128;
}

} // namespace

// The dead zone is subtracted, not just cut off, so movement starts smoothly from 0. With radius
// 56 and dead zone 15, a raw (80, 0) becomes 65, is pulled back to 56 and scaled to 84; a raw (60,
// 60) becomes (45, 45), then (39, 39), then (58, 58). radiusSquared must be the square of radius.
void ClampGenericStick(s8* x, s8* y, float radius, float radiusSquared, long deadZone) {
    int v[2] = {*x, *y};
    for (int& a : v) {
        if (a > -deadZone && a < deadZone) {
            a = 0;
        } else if (a > 0) {
            a -= (int)deadZone;
        } else {
            a += (int)deadZone;
        }
    }
    float fx = (float)v[0], fy = (float)v[1];
    if (fx * fx + fy * fy > radiusSquared) {
        float len = sqrtf(fx * fx + fy * fy);
        v[0] = (int)((fx / len) * radius);
        v[1] = (int)((fy / len) * radius);
    }
    for (int& a : v) {
        float s = 1.5f * (float)a;
        if (s > 127.0f) {
            s = 127.0f;
        }
        if (s < -128.0f) {
            s = -128.0f;
        }
        a = (int)s;
    }
    *x = (s8)v[0];
    *y = (s8)v[1];
}

// With 30 and 180, a raw 100 gives 70, and 200 is held at 180 and gives 150.
void ClampGenericTrigger(u8* t, int min, int max) {
    if (*t <= min) {
        *t = 0;
    } else {
        *t = (u8)((*t < max ? *t : max) - min);
    }
}

void myPADClampCircle(PADStatus* status) {
    for (int i = 0; i < PAD_MAX_CONTROLLERS; i++) {
        PADStatus& s = status[i];
        // A port with an error keeps its values as read; Input_Update ignores them and uses
        // neutral ones.
        if (s.err != PAD_ERR_NONE) {
            continue;
        }
        ClampGenericStick(&s.stickX, &s.stickY, 56.0f, 3136.0f, 15);
        ClampGenericStick(&s.substickX, &s.substickY, 44.0f, 1936.0f, 15);
        ClampGenericTrigger(&s.triggerL, 30, 180);
        ClampGenericTrigger(&s.triggerR, 30, 180);
    }
}

void Input_InitModule() {}

void Input_Update(bool bReadPads) {
    // Shaping overwrites pad, so it runs only on a fresh read. Shaping old values again would take
    // the dead zone off twice.
    if (bReadPads) {
        PADRead(pad);
        myPADClampCircle(pad);
    }
    u32 resetMask = 0;
    for (int i = 0; i < PAD_MAX_CONTROLLERS; i++) {
        JoyPad& j = joyPad[i];
        const PADStatus& s = *j.status;
        // The old state must be saved before the error check below: a pad pulled out with a button
        // held then shows one release, and nothing on the next update.
        j.previousButtons = j.buttons;
        for (int a = 0; a < 4; a++) {
            j.previousAnalogue[a] = j.analogue[a];
        }
        j.previousTriggers[0] = j.triggers[0];
        j.previousTriggers[1] = j.triggers[1];
        // Only empty ports are collected for a reset; other errors also make the pad neutral but
        // leave its port alone.
        if (s.err == PAD_ERR_NO_CONTROLLER) {
            resetMask |= PAD_CHAN_BIT(i);
        }
        if (s.err != PAD_ERR_NONE) {
            j.buttons = 0;
            for (int a = 0; a < 4; a++) {
                j.analogue[a] = 127;
            }
            j.triggers[0] = j.triggers[1] = 0;
            continue;
        }
        j.buttons = s.button;
        j.analogue[0] = AxisValue(s.stickX, false);
        j.analogue[1] = AxisValue(s.stickY, true);
        j.analogue[2] = AxisValue(s.substickX, false);
        j.analogue[3] = AxisValue(s.substickY, true);
        j.triggers[0] = s.triggerL;
        j.triggers[1] = s.triggerR;
    }
    if (bReadPads && resetMask) {
        PADReset(resetMask);
    }
}

int Input_GetButtonState(InputDevices device, int id, InputDevices* which) {
    bool bStick = Input_IsButtonStick(id);
    if (IsPad(device)) {
        if (which) {
            *which = device;
        }
        return PadState(device, id);
    }
    if (device != INPUT_ANYPAD) {
        return bStick ? 127 : 0;
    }
    // which is written before each test, so when no pad answers it ends as pad 3. For a device
    // that is neither a pad nor INPUT_ANYPAD it is not written.
    for (int i = 0; i < PAD_MAX_CONTROLLERS; i++) {
        if (which) {
            *which = (InputDevices)i;
        }
        int v = PadState(i, id);
        if (bStick ? (v < kStickLow || v > kStickHigh) : v != 0) {
            return v;
        }
    }
    return bStick ? 127 : 0;
}

bool Input_WasButtonPressed(InputDevices device, int id, InputDevices* which) {
    // The edge is tested per pad, so a press on pad 2 is found even while pad 0 holds the same
    // button. which is left untouched when nothing is found.
    for (int i = 0; i < PAD_MAX_CONTROLLERS; i++) {
        if ((device == INPUT_ANYPAD || device == i) && PadPressed(i, id)) {
            if (which) {
                *which = (InputDevices)i;
            }
            return true;
        }
    }
    return false;
}

bool Input_WasButtonReleased(InputDevices device, int id, InputDevices* which) {
    for (int i = 0; i < PAD_MAX_CONTROLLERS; i++) {
        if ((device == INPUT_ANYPAD || device == i) && PadReleased(i, id)) {
            if (which) {
                *which = (InputDevices)i;
            }
            return true;
        }
    }
    return false;
}

bool Input_HasAnyButtonChanged() {
    for (int p = 0; p < PAD_MAX_CONTROLLERS; p++) {
        // Stops before the stick ids, so moving a stick is no change, but pulling or letting go of
        // a trigger is.
        for (int id = 0; id < INPUT_BUTTON_COUNT; id++) {
            if (PadPressed(p, id) || PadReleased(p, id)) {
                return true;
            }
        }
    }
    return false;
}

int Input_GetDeviceStatus(InputDevices device) {
    // Calls itself with single pads only, so the recursion is one level deep.
    if (device == INPUT_ANYPAD) {
        for (int i = 0; i < PAD_MAX_CONTROLLERS; i++) {
            if (Input_GetDeviceStatus((InputDevices)i) == 0) {
                return 0;
            }
        }
        return Input_GetDeviceStatus(INPUT_PAD3);
    }
    if (!IsPad(device)) {
        return 2;
    }
    switch (pad[device].err) {
    case PAD_ERR_NONE: return 0;
    case PAD_ERR_NOT_READY: return 1;
    default: return 2;
    }
}

bool Input_IsButtonStick(int id) { return id >= 16 && id <= 19; }

void Input_Vibrate(InputDevices device, int level, bool) {
    s32 chan = IsPad(device) ? device : 0;
    PADControlMotor(chan, level ? PAD_MOTOR_RUMBLE : PAD_MOTOR_STOP_HARD);
}

void Input_StopAllVibration() {
    for (int i = 0; i < PAD_MAX_CONTROLLERS; i++) {
        PADControlMotor(i, PAD_MOTOR_STOP_HARD);
    }
}

void Input_EnableKeyMapping(bool) {}
bool Input_IsKeyMappingEnabled() { return false; }
