// The state of one input device for one frame: 32 control values with last
// frame's, two shaped sticks, a button-to-command map, idle timers that gate
// rumble during play, and the substitution of button glyphs in on-screen
// text. Main thread only.
//
// Control slots: 0 to 15 are the game's commands (zuControls), filled from
// every pad button the map binds to them (the largest value wins); 16 to 31
// are the raw pad buttons, always filled (see defaultMapping in PXInput.cpp).
// A button value is raw / 255, so the analogue L and R triggers, which the
// engine stops at 150, top out at 0.588: game code comparing trigger values
// must allow for that.
#pragma once

#include "engine/core/Input_GC.h"
#include "platform/types.h"

enum zuControls {
    ZU_UP = 0,
    ZU_DOWN = 1,
    ZU_LEFT = 2,
    ZU_RIGHT = 3,
    ZU_ACTION = 4,
    ZU_JUMP = 5,
    ZU_THROW = 6,
    ZU_BITE = 7,
    ZU_FIRSTPERSON = 8,
    ZU_EXTRA = 9,
    ZU_EXTRA2 = 10,
    ZU_ENEMYCAMERA = 11,
    ZU_START = 12,
    ZU_SELECT = 13,
    ZU_LTHUMB = 14,
    ZU_RTHUMB = 15,
    ZU_COUNT = 16,
};

enum {
    PXINPUT_CONTROLS = 32,
    PXINPUT_BUTTONS = 16, // pad buttons, engine ids 0 to 15
    PXINPUT_ASCII_MAP_LENGTH = 29,
};

// Stick shaping modes.
enum PXStickMode {
    PXSTICK_PER_AXIS = 0,
    SphericalDeadZone = 1,
    MalteseCross = 2,
    Octal = 3,
};

// Pad button (engine id 0 to 15) -> the command slot it drives, -1 for none.
struct PXInputMapping {
    s32 command[PXINPUT_BUTTONS];
};

// A control counts as pressed from this value up.
constexpr float PXINPUT_PRESS_THRESHOLD = 16.0f / 255.0f;

class PXInput {
public:
    f32 leftStickX = 0, leftStickY = 0; // each in [-1, 1], up and right positive
    f32 rightStickX = 0, rightStickY = 0;
    f32 leftStickMagnitude = 0; // at most 1
    f32 rightStickMagnitude = 0;
    f32 controls[PXINPUT_CONTROLS] = {};     // this frame, each in [0, 1]
    f32 prevControls[PXINPUT_CONTROLS] = {}; // last frame
    PXInputMapping* pMapping = nullptr;
    InputDevices device = INPUT_PAD0; // 0 to 3 a pad, 4 any pad; others read as absent
    u8 bLocked = 0;                   // Update clears everything instead of reading
    f32 idleTime = 0;                 // seconds since any value was nonzero
    f32 rumbleIdleTime = 0;           // the same, also reset when bIgnoreIdle changes
    u8 bIgnoreIdle = 1;               // 0 (during play): ten idle seconds stop rumble
    s32 stickMode = PXSTICK_PER_AXIS;

    // No mapping, the device, unlocked, stick mode 0, idle ignored, all clear.
    void Init(InputDevices device);
    // Every value, both magnitudes and both idle timers to 0.
    void ClearData();
    // Reads the pad once (through the virtual Update) and makes this frame's
    // values last frame's too, so a held button is not a new press next
    // frame; clears bLocked.
    void Reset();
    // Reads one frame. A locked input, or a device that is not ready, reads
    // all zero with no previous values either.
    virtual void Update();
    // Stores the map and calls Reset.
    void SetMapping(PXInputMapping* mapping);
    // Any command slot (0 to 15) crossed the press threshold since last
    // frame, upward or downward.
    bool AnyButtonChanged() const;
    // The slot crossed the press threshold upward since last frame.
    bool WasPressed(int slot) const;
    // Passes its arguments with the device to QERumble_Play, except during
    // play after ten idle seconds, when it stops the rumble instead.
    void RumblePlay(float strength, float pulse, float duration, char flags, float rate);
    void RumbleStop();
    // The font code of the glyph for a control slot; a space when there is
    // no mapping, no glyph, or (for a command) no button drives it.
    char MapControlToASCII(int slot) const;
    // Rewrites a text in place: with a remap table, <btn=name> tags become
    // the glyph of the control the name stands for (names match as
    // prefixes of the table's entries, ignoring case; an unknown name drops
    // the tag) and other tags pass unchanged; without one, the single-byte
    // glyph codes 149 ... 179 and 185 are replaced. The text never grows.
    // The second form reads and writes only the first bufferSize bytes and
    // terminates the text inside them.
    void RemapString(char* text) const;
    void RemapString(char* text, int bufferSize) const;
    void DrawDebug() {}

    // A null-terminated list of <btn=...> names; the index of a name is the
    // control slot whose glyph it gives (16 and above: the glyph map's entry).
    static void SetRemapTable(const char** table);
    static PXInput* GetCurrentInput() { return pCurrentInput; }

    // The shaping of one stick in a mode, from the normalised axes (each
    // (raw - 127.5) / 127.5, the Y axis already turned up positive).
    static void ShapeStick(int mode, float x, float y, float* outX, float* outY);

    static const float thumbstickDeadZone; // 0.16
    static const float buttonDeadZone;     // 0
    static const float malteseDeadAngle;   // atan(0.15)
    static const char DEFAULT_ASCII_MAP[PXINPUT_ASCII_MAP_LENGTH + 1];
    static const char* FRENCH_ASCII_MAP;
    static const char* pAsciiMap;
    static const char** pRemapTable;
    static PXInput* pCurrentInput;
};

// Pad button -> raw slot (16 to 31).
extern const s32 defaultMapping[PXINPUT_BUTTONS];
