/*
 * Turns a pad's button and stick readings into control values, and replaces control names in texts
 * with button characters. Update saves the last values before reading new ones, and a press is the
 * difference between the two arrays, so an extra Update within a frame loses presses. A button
 * feeds the command slot its mapping names and a fixed raw slot. MapControlToASCII searches the
 * same mapping backwards, so texts show the button currently bound.
 */
#include "framework/input/PXInput.h"

#include <cmath>
#include <cstring>

#include "engine/core/QERumble.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"

// Each button also has a raw slot of its own, from 16 to 31, filled whether or not the input has a
// mapping.
const s32 defaultMapping[PXINPUT_BUTTONS] = {29, 30, 31, 28, 16, 19, 17, 18, 26, 27, 24, 25, 20, 23, 21, 22};

const float PXInput::thumbstickDeadZone = 0.16f;
const float PXInput::buttonDeadZone = 0.0f;
const float PXInput::malteseDeadAngle = atanf(0.15f);
// Entries 0 to 15 are indexed by button and the later ones directly by slot; see
// MapControlToASCII.
const char PXInput::DEFAULT_ASCII_MAP[PXINPUT_ASCII_MAP_LENGTH + 1] =
    "\x8B\x8E\x8F\x8D\x81\x82\x83\x84\x80\x8A\x7F\x89\x85\x86\x87\x88"
    "\x90\x7F\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A";
const char* PXInput::FRENCH_ASCII_MAP = PXInput::DEFAULT_ASCII_MAP;
const char* PXInput::pAsciiMap = PXInput::DEFAULT_ASCII_MAP;
const char** PXInput::pRemapTable = nullptr;
PXInput* PXInput::pCurrentInput = nullptr;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kQuarter = kPi / 4.0f;
// Below this a stick is taken as centred; shaped components below it are 0.
constexpr float kTiny = 0.0001f;
constexpr float kDiagonal = 0.707f;
constexpr float kIdleRumbleCutOff = 10.0f;

// Stick axis ids of the engine: X, Y of the left stick, X, Y of the C stick.
constexpr int kLeftX = 17, kLeftY = 16, kRightX = 19, kRightY = 18;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

float Axis(InputDevices device, int id) { return ((float)Input_GetButtonState(device, id, nullptr) - 127.5f) / 127.5f; }

// The stick's length shaped by the dead zone: 0 inside it, 1 at full.
float ShapedLength(float len) {
    // Rescales what lies beyond the dead zone so the output starts from 0 at its edge: 0.58 gives
    // 0.42 / 0.84 = 0.5. The clamp also catches corners, where the length can pass 1.
    float d = PXInput::thumbstickDeadZone;
    return Clamp((len - d) / (1.0f - d), 0.0f, 1.0f);
}

float PerAxis(float n) {
    float d = PXInput::thumbstickDeadZone;
    return n > 0.0f ? Clamp((n - d) / (1.0f - d), 0.0f, 1.0f) : Clamp((n + d) / (1.0f - d), -1.0f, 0.0f);
}

void Maltese(float x, float y, float* outX, float* outY) {
    float angle = atan2f(x, y);
    float m = ShapedLength(sqrtf(x * x + y * y));
    // Stretches angles away from the nearest diagonal by about 1.23, and the clamp holds whatever
    // would pass an axis on that axis. A stick 5 degrees off straight up goes from 40 to 49
    // degrees off the diagonal, is held at 45 and points straight up; one at 30 degrees moves to
    // about 26.5.
    float k = kQuarter / (kQuarter - PXInput::malteseDeadAngle);
    const float diagonals[] = {-3.0f * kQuarter, -kQuarter, kQuarter, 3.0f * kQuarter};
    for (float c : diagonals) {
        if (fabsf(angle - c) < kQuarter) {
            angle = c + Clamp(k * (angle - c), -kQuarter, kQuarter);
        }
    }
    float sx = sinf(angle) * m, sy = cosf(angle) * m;
    *outX = fabsf(sx) < kTiny ? 0.0f : sx;
    *outY = fabsf(sy) < kTiny ? 0.0f : sy;
}

void OctalSnap(float x, float y, float* outX, float* outY) {
    float angle = atan2f(x, y);
    float m = ShapedLength(sqrtf(x * x + y * y));
    float dm = kDiagonal * m;
    // Upper bounds of the eight sectors from straight down (negative) round.
    static const struct {
        float below;
        float x, y; // multiples of m (or of 0.707 m for diagonals)
        bool bDiagonal;
    } kSectors[] = {
        {-2.74889f, 0, -1, false}, {-1.9635f, -1, -1, true}, {-1.1781f, -1, 0, false},
        {-0.392699f, -1, 1, true}, {0.392699f, 0, 1, false}, {1.1781f, 1, 1, true},
        {1.9635f, 1, 0, false},    {2.74889f, 1, -1, true},
    };
    // The first bound above the angle wins, so the bounds must ascend. Angles past the last one
    // are the other half of straight down. A stick at (0.5, 0.5) has angle 0.785 and shaped length
    // 0.65, giving about 0.46 on both axes.
    for (const auto& s : kSectors) {
        if (angle < s.below) {
            float f = s.bDiagonal ? dm : m;
            *outX = s.x * f;
            *outY = s.y * f;
            return;
        }
    }
    *outX = 0.0f;
    *outY = -m;
}

// Per-axis shaping can give (1, 1); that becomes about (0.707, 0.707) with magnitude 1. Shorter
// sticks are left alone.
void Normalise(float* x, float* y, float* magnitude) {
    float len = sqrtf(*x * *x + *y * *y);
    if (len > 1.0f) {
        *x /= len;
        *y /= len;
        *magnitude = 1.0f;
    } else {
        *magnitude = len;
    }
}

// The command slots that the glyph codes of texts without a remap table
// stand for, in slot order 0 to 15; code 185 is the map's entry 16.
const unsigned char kGlyphCodes[ZU_COUNT] = {149, 150, 151, 152, 155, 157, 158, 160,
                                             166, 171, 172, 173, 175, 176, 178, 179};
constexpr unsigned char kDpadCode = 185;

} // namespace

void PXInput::ShapeStick(int mode, float x, float y, float* outX, float* outY) {
    *outX = x;
    *outY = y;
    float len = sqrtf(x * x + y * y);
    switch (mode) {
    case PXSTICK_PER_AXIS:
        *outX = PerAxis(x);
        *outY = PerAxis(y);
        break;
    case SphericalDeadZone:
        if (len > kTiny) {
            float m = ShapedLength(len);
            *outX = x * m / len;
            *outY = y * m / len;
        }
        break;
    case MalteseCross:
        if (len != 0.0f) {
            Maltese(x, y, outX, outY);
        }
        break;
    case Octal:
        if (len != 0.0f) {
            OctalSnap(x, y, outX, outY);
        }
        break;
    default:
        break;
    }
}

void PXInput::Init(InputDevices newDevice) {
    pMapping = nullptr;
    device = newDevice;
    bLocked = 0;
    stickMode = PXSTICK_PER_AXIS;
    bIgnoreIdle = 1;
    ClearData();
}

void PXInput::ClearData() {
    memset(controls, 0, sizeof(controls));
    memset(prevControls, 0, sizeof(prevControls));
    leftStickX = leftStickY = rightStickX = rightStickY = 0.0f;
    leftStickMagnitude = rightStickMagnitude = 0.0f;
    idleTime = rumbleIdleTime = 0.0f;
}

// Reads the pad and makes the result the previous state as well, so what is held now is not a new
// press. The lock goes last: a locked input still clears itself here and first reads its pad at
// the next Update.
void PXInput::Reset() {
    Update();
    memcpy(prevControls, controls, sizeof(controls));
    bLocked = 0;
}

void PXInput::Update() {
    // Clears the previous values too, so losing the pad shows no change, and a button held when it
    // returns counts as pressed.
    if (bLocked || Input_GetDeviceStatus(device) != 0) {
        ClearData();
        return;
    }
    memcpy(prevControls, controls, sizeof(controls));
    memset(controls, 0, sizeof(controls));
    for (int b = 0; b < PXINPUT_BUTTONS; b++) {
        float raw = (float)Input_GetButtonState(device, b, nullptr) / 255.0f;
        float v = Clamp((raw - buttonDeadZone) / (1.0f - buttonDeadZone), 0.0f, 1.0f);
        if (pMapping) {
            int slot = pMapping->command[b];
            // With several buttons on one command the strongest counts: 0.3 and 0.8 give 0.8.
            if (slot >= 0 && slot < ZU_COUNT && v > controls[slot]) {
                controls[slot] = v;
            }
        }
        float& rawSlot = controls[defaultMapping[b]];
        if (v > rawSlot) {
            rawSlot = v;
        }
    }
    ShapeStick(stickMode, Axis(device, kLeftX), -Axis(device, kLeftY), &leftStickX, &leftStickY);
    ShapeStick(stickMode, Axis(device, kRightX), -Axis(device, kRightY), &rightStickX, &rightStickY);
    Normalise(&leftStickX, &leftStickY, &leftStickMagnitude);
    Normalise(&rightStickX, &rightStickY, &rightStickMagnitude);

    bool bIdle = leftStickX == 0.0f && leftStickY == 0.0f && rightStickX == 0.0f && rightStickY == 0.0f;
    for (int i = 0; i < PXINPUT_CONTROLS && bIdle; i++) {
        bIdle = controls[i] == 0.0f;
    }
    if (bIdle) {
        idleTime += gUpdateTimeDelta;
        rumbleIdleTime += gUpdateTimeDelta;
    } else {
        idleTime = rumbleIdleTime = 0.0f;
    }
    if (!bIgnoreIdle && rumbleIdleTime >= kIdleRumbleCutOff) {
        RumbleStop();
    }
}

// Keeps the pointer, not a copy, so later edits to the map take effect at the next Update.
void PXInput::SetMapping(PXInputMapping* mapping) {
    pMapping = mapping;
    Reset();
}

bool PXInput::AnyButtonChanged() const {
    for (int i = 0; i < ZU_COUNT; i++) {
        bool bNow = controls[i] >= PXINPUT_PRESS_THRESHOLD, bBefore = prevControls[i] >= PXINPUT_PRESS_THRESHOLD;
        if (bNow != bBefore) {
            return true;
        }
    }
    return false;
}

bool PXInput::WasPressed(int slot) const {
    if (slot < 0 || slot >= PXINPUT_CONTROLS) {
        return false;
    }
    return controls[slot] >= PXINPUT_PRESS_THRESHOLD && prevControls[slot] < PXINPUT_PRESS_THRESHOLD;
}

void PXInput::RumblePlay(float strength, float pulse, float duration, char flags, float rate) {
    // A pad idle past the cut-off refuses new rumble and ends any that is running; input seen by
    // Update lifts this.
    if (!bIgnoreIdle && rumbleIdleTime >= kIdleRumbleCutOff) {
        RumbleStop();
        return;
    }
    QERumble_Play(device, strength, pulse, duration, flags, rate);
}

void PXInput::RumbleStop() { QERumble_Stop(device); }

char PXInput::MapControlToASCII(int slot) const {
    if (!pMapping || slot < 0 || !pAsciiMap) {
        return ' ';
    }
    if (slot >= ZU_COUNT) {
        return slot < (int)strlen(pAsciiMap) ? pAsciiMap[slot] : ' ';
    }
    // Goes from command back to button; if several share the command, the lowest button number is
    // shown. An unbound command gives a space.
    for (int b = 0; b < PXINPUT_BUTTONS; b++) {
        if (pMapping->command[b] == slot) {
            return pAsciiMap[b];
        }
    }
    return ' ';
}

void PXInput::SetRemapTable(const char** table) { pRemapTable = table; }

void PXInput::RemapString(char* text) const {
    if (text) {
        RemapString(text, (int)strlen(text) + 1);
    }
}

void PXInput::RemapString(char* text, int bufferSize) const {
    if (!text || bufferSize <= 0) {
        return;
    }
    int n = bufferSize;
    if (!pRemapTable) {
        for (int i = 0; i < n && text[i]; i++) {
            unsigned char c = (unsigned char)text[i];
            if (c == kDpadCode) {
                text[i] = pAsciiMap[16];
                continue;
            }
            for (int slot = 0; slot < ZU_COUNT; slot++) {
                if (c == kGlyphCodes[slot]) {
                    text[i] = MapControlToASCII(slot);
                    break;
                }
            }
        }
        return;
    }
    // w never passes r, since each step writes no more than it reads, so the text can be rewritten
    // in its own buffer.
    int r = 0, w = 0;
    while (r < n && text[r]) {
        if (text[r] != '<') {
            text[w++] = text[r++];
            continue;
        }
        int stop = r + 1;
        while (stop < n && text[stop] && text[stop] != '/' && text[stop] != '=' && text[stop] != '>') {
            stop++;
        }
        if (stop >= n || !text[stop]) {
            break; // an unclosed tag is dropped
        }
        int tagLength = stop - (r + 1);
        // With btn=jump as the tag, "jump" is entry 5 of remapTable, so the whole tag shrinks to
        // the one character MapControlToASCII(5) returns. A name not in the table leaves nothing
        // behind.
        if (text[stop] == '=' && strnicmp(text + r + 1, "btn", tagLength) == 0) {
            int nameStart = stop + 1, end = nameStart;
            while (end < n && text[end] && text[end] != '>') {
                end++;
            }
            if (end >= n || !text[end]) {
                break;
            }
            int nameLength = end - nameStart;
            for (int k = 0; pRemapTable[k]; k++) {
                if (strnicmp(pRemapTable[k], text + nameStart, nameLength) == 0) {
                    text[w++] = MapControlToASCII(k);
                    break;
                }
            }
            r = end + 1;
            continue;
        }
        // Other tags are kept: the text up to the stop character is copied here and the rest
        // follows as ordinary characters.
        while (r <= stop) {
            text[w++] = text[r++];
        }
    }
    text[w < n ? w : n - 1] = '\0';
}
