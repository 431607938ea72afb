// The window's pads: SDL game controllers (hot-plugged, ports in the order
// they are found) and the keyboard on port 0, with the controllers' rumble
// as the motors and a key for the console's reset button.
//
// Controllers, by position on the console's pad: bottom face button A, left
// B, right X, top Y; right shoulder Z; Start; d-pad; left stick the main
// stick, right stick the C stick; the analogue triggers L and R.
// Keyboard, by default (the settings file's [keys] maps them anew): W A S D
// main stick, I J K L C stick, arrow keys d-pad, Space A, B, X, Y and Z
// their buttons, Enter Start, Q and E the L and R triggers, F12 the reset
// button.
#include <SDL.h>

#include "platform/backend/Backend.h"
#include "platform/backend/Settings.h"
#include "platform/os/Internal.h"
#include "platform/pad/PadInternal.h"

namespace plat {

namespace {

SDL_GameController* gControllers[PAD_MAX_CONTROLLERS];
bool gStarted = false;
// What the main thread read last: the disc-error screen reads the pads on
// the idle thread, which leaves SDL alone.
PADStatus gLast[PAD_MAX_CONTROLLERS];
bool gHaveLast = false;
// The keyboard's map, by SettingsKey; SDL_SCANCODE_UNKNOWN: no key.
SDL_Scancode gKeys[KEY_COUNT];

// A host stick's full deflection gives about 100 raw, which saturates as
// the console's pad does.
s8 Axis(Sint16 v, bool bNegate) {
    int raw = v * 100 / 32768;
    return (s8)(bNegate ? -raw : raw);
}

u8 Trigger(Sint16 v) { return (u8)(v <= 0 ? 0 : v * 255 / 32767); }

void FindControllers() {
    for (int i = 0; i < PAD_MAX_CONTROLLERS; i++) {
        if (gControllers[i] && !SDL_GameControllerGetAttached(gControllers[i])) {
            SDL_GameControllerClose(gControllers[i]);
            gControllers[i] = nullptr;
        }
    }
    for (int j = 0; j < SDL_NumJoysticks(); j++) {
        if (!SDL_IsGameController(j)) {
            continue;
        }
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(j);
        bool bOpen = false;
        for (SDL_GameController* c : gControllers) {
            bOpen = bOpen || (c && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id);
        }
        for (int i = 0; !bOpen && i < PAD_MAX_CONTROLLERS; i++) {
            if (!gControllers[i]) {
                gControllers[i] = SDL_GameControllerOpen(j);
                bOpen = true;
            }
        }
    }
}

void ReadController(SDL_GameController* c, PADStatus* s) {
    static const struct {
        SDL_GameControllerButton button;
        u16 bit;
    } kButtons[] = {
        {SDL_CONTROLLER_BUTTON_A, PAD_BUTTON_A},
        {SDL_CONTROLLER_BUTTON_X, PAD_BUTTON_B},
        {SDL_CONTROLLER_BUTTON_B, PAD_BUTTON_X},
        {SDL_CONTROLLER_BUTTON_Y, PAD_BUTTON_Y},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PAD_TRIGGER_Z},
        {SDL_CONTROLLER_BUTTON_START, PAD_BUTTON_START},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_BUTTON_UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_BUTTON_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_BUTTON_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_BUTTON_RIGHT},
    };
    for (const auto& b : kButtons) {
        if (SDL_GameControllerGetButton(c, b.button)) {
            s->button |= b.bit;
        }
    }
    s->stickX = Axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX), false);
    s->stickY = Axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY), true);
    s->substickX = Axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX), false);
    s->substickY = Axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY), true);
    s->triggerL = Trigger(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    s->triggerR = Trigger(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
}

void MapKeys() {
    const Settings& settings = Settings_Current();
    for (int k = 0; k < KEY_COUNT; k++) {
        gKeys[k] = settings.keys[k].empty() ? SDL_SCANCODE_UNKNOWN : SDL_GetScancodeFromName(settings.keys[k].c_str());
    }
}

// Adds the keyboard to port 0.
void ReadKeyboard(PADStatus* s) {
    const Uint8* k = SDL_GetKeyboardState(nullptr);
    auto held = [&](int key) { return gKeys[key] != SDL_SCANCODE_UNKNOWN && k[gKeys[key]]; };
    static const struct {
        SettingsKey key;
        u16 bit;
    } kButtons[] = {
        {KEY_A, PAD_BUTTON_A},          {KEY_B, PAD_BUTTON_B},           {KEY_X, PAD_BUTTON_X},
        {KEY_Y, PAD_BUTTON_Y},          {KEY_Z, PAD_TRIGGER_Z},          {KEY_START, PAD_BUTTON_START},
        {KEY_DPAD_UP, PAD_BUTTON_UP},   {KEY_DPAD_DOWN, PAD_BUTTON_DOWN}, {KEY_DPAD_LEFT, PAD_BUTTON_LEFT},
        {KEY_DPAD_RIGHT, PAD_BUTTON_RIGHT},
    };
    // Alt+Enter is the window's full-screen key, whatever it is mapped to.
    bool bAlt = (SDL_GetModState() & KMOD_ALT) != 0;
    for (const auto& m : kButtons) {
        if (held(m.key) && !(bAlt && gKeys[m.key] == SDL_SCANCODE_RETURN)) {
            s->button |= m.bit;
        }
    }
    auto axis = [&](int minus, int plus, s8* v) {
        int d = (held(plus) ? 100 : 0) - (held(minus) ? 100 : 0);
        if (d) {
            *v = (s8)d;
        }
    };
    axis(KEY_STICK_LEFT, KEY_STICK_RIGHT, &s->stickX);
    axis(KEY_STICK_DOWN, KEY_STICK_UP, &s->stickY);
    axis(KEY_C_STICK_LEFT, KEY_C_STICK_RIGHT, &s->substickX);
    axis(KEY_C_STICK_DOWN, KEY_C_STICK_UP, &s->substickY);
    if (held(KEY_L)) {
        s->triggerL = 255;
    }
    if (held(KEY_R)) {
        s->triggerR = 255;
    }
}

bool Start() {
    if (!Window_IsOpen()) {
        return false;
    }
    if (!gStarted) {
        gStarted = true;
        MapKeys();
        // SDL names face buttons by their labels on some layouts unless told
        // otherwise; the console's pad reads them by position.
        SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            SDL_Log("pads: no game controllers: %s", SDL_GetError());
        }
    }
    return true;
}

} // namespace

bool PadSdl_Read(s32 chan, PADStatus* status) {
    if (!Thread_IsMain()) {
        if (!gHaveLast || chan < 0 || chan >= PAD_MAX_CONTROLLERS) {
            return false;
        }
        *status = gLast[chan];
        return true;
    }
    if (!Start()) {
        return false;
    }
    if (chan == 0) {
        FindControllers();
        const Uint8* k = SDL_GetKeyboardState(nullptr);
        Pad_SetHostResetButton(gKeys[KEY_RESET] != SDL_SCANCODE_UNKNOWN && k[gKeys[KEY_RESET]] != 0);
    }
    PADStatus s = {};
    s.err = PAD_ERR_NONE;
    bool bConnected = false;
    if (gControllers[chan]) {
        ReadController(gControllers[chan], &s);
        bConnected = true;
    }
    if (chan == 0) {
        ReadKeyboard(&s);
        bConnected = true; // the keyboard is always there
    }
    if (!bConnected) {
        s.err = PAD_ERR_NO_CONTROLLER;
    }
    *status = s;
    gLast[chan] = s;
    gHaveLast = true;
    return true;
}

void PadSdl_Motor(s32 chan, u32 command) {
    if (!gStarted || chan < 0 || chan >= PAD_MAX_CONTROLLERS || !gControllers[chan]) {
        return;
    }
    if (command == PAD_MOTOR_RUMBLE) {
        SDL_GameControllerRumble(gControllers[chan], 0xFFFF, 0xFFFF, 10000);
    } else {
        SDL_GameControllerRumble(gControllers[chan], 0, 0, 0);
    }
}

} // namespace plat
