// One input device a frame: control slots through a map, stick shaping in
// the four modes, idle timers gating rumble, presses after Reset, and the
// glyphs of button names in text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/QERumble.h"
#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "framework/support/Pads.h"
#include "support/TestPlatform.h"

namespace {

constexpr float kPi = 3.14159265358979f;

PXInputMapping Unbound() {
    PXInputMapping m;
    for (s32& c : m.command) {
        c = -1;
    }
    return m;
}

// Engine pad button ids.
enum { kStart = 3, kUp = 4, kZ = 9, kL = 10, kR = 11, kY = 12, kX = 13, kA = 14, kB = 15 };

class PXInputTest : public testing::Test {
protected:
    void SetUp() override {
        TestPlatform_Start();
        Pads_Start();
        gUpdateTimeDelta = 1.0f / 60.0f;
        PXInput::SetRemapTable(nullptr);
        map = Unbound();
        input.Init(INPUT_PAD0);
        input.SetMapping(&map);
    }
    void TearDown() override { PXInput::SetRemapTable(nullptr); }
    void Frame(const PadState& p) {
        Pads_Frame(0, p);
        input.Update();
    }
    PXInputMapping map;
    PXInput input;
};

} // namespace

TEST_F(PXInputTest, CommandsTakeTheLargestBoundButtonAndRawSlotsAreAlwaysFilled) {
    map.command[kA] = ZU_JUMP;
    map.command[kL] = ZU_JUMP;
    PadState p;
    p.l = 30 + 60; // the engine reads 60 of 150
    Frame(p);
    EXPECT_FLOAT_EQ(input.controls[ZU_JUMP], 60.0f / 255.0f) << "L alone drives jump";
    EXPECT_FLOAT_EQ(input.controls[24], 60.0f / 255.0f) << "L's raw slot";
    p.buttons = PAD_BUTTON_A;
    Frame(p);
    EXPECT_EQ(input.controls[ZU_JUMP], 1.0f) << "A at full beats L";
    EXPECT_EQ(input.controls[21], 1.0f) << "A's raw slot holds the same value";
    // An unbound button fills only its raw slot; the full trigger tops out
    // at 150 / 255 because the engine stops there.
    p = PadState{};
    p.buttons = PAD_BUTTON_X;
    p.r = 255;
    Frame(p);
    for (int slot = 0; slot < ZU_COUNT; slot++) {
        EXPECT_EQ(input.controls[slot], 0.0f) << slot;
    }
    EXPECT_EQ(input.controls[23], 1.0f) << "X";
    EXPECT_NEAR(input.controls[25], 0.588f, 0.001f) << "R";
    EXPECT_EQ(input.prevControls[21], 1.0f) << "last frame's A";

    // Each pad button lands in the raw slot of the fixed table.
    const struct {
        u16 button;
        int slot;
    } raw[] = {{PAD_BUTTON_START, 28}, {PAD_BUTTON_UP, 16},   {PAD_BUTTON_RIGHT, 19}, {PAD_BUTTON_DOWN, 17},
               {PAD_BUTTON_LEFT, 18},  {PAD_TRIGGER_Z, 27},   {PAD_BUTTON_Y, 20},     {PAD_BUTTON_X, 23},
               {PAD_BUTTON_A, 21},     {PAD_BUTTON_B, 22}};
    for (const auto& c : raw) {
        PadState q;
        q.buttons = c.button;
        Frame(q);
        for (int slot = ZU_COUNT; slot < PXINPUT_CONTROLS; slot++) {
            EXPECT_EQ(input.controls[slot], slot == c.slot ? 1.0f : 0.0f) << c.button << " slot " << slot;
        }
    }
}

TEST(PXInputShape, SticksAreShapedAsEachModeSays) {
    auto n = [](int raw) { return ((float)raw - 127.5f) / 127.5f; };
    auto at = [](float degrees, float len, float* x, float* y) {
        *x = sinf(degrees * kPi / 180.0f) * len;
        *y = cosf(degrees * kPi / 180.0f) * len;
    };
    float x, y;
    // Mode 0, per axis.
    PXInput::ShapeStick(PXSTICK_PER_AXIS, n(127), -n(127), &x, &y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    PXInput::ShapeStick(PXSTICK_PER_AXIS, n(255), -n(0), &x, &y);
    EXPECT_EQ(x, 1.0f) << "raw 255 is exactly 1";
    EXPECT_EQ(y, 1.0f) << "raw 0 on the Y axis is up";
    PXInput::ShapeStick(PXSTICK_PER_AXIS, n(64), 0.5f, &x, &y);
    EXPECT_NEAR(x, (n(64) + 0.16f) / 0.84f, 1e-6f);
    EXPECT_NEAR(y, (0.5f - 0.16f) / 0.84f, 1e-6f);
    // Mode 1 keeps a tiny offset, rescales the rest along its direction.
    PXInput::ShapeStick(SphericalDeadZone, 0.00005f, 0.00005f, &x, &y);
    EXPECT_EQ(x, 0.00005f);
    EXPECT_EQ(y, 0.00005f);
    PXInput::ShapeStick(SphericalDeadZone, 0.3f, 0.4f, &x, &y);
    float m = (0.5f - 0.16f) / 0.84f;
    EXPECT_NEAR(x, 0.6f * m, 1e-6f);
    EXPECT_NEAR(y, 0.8f * m, 1e-6f);
    PXInput::ShapeStick(SphericalDeadZone, 0.1f, 0.1f, &x, &y);
    EXPECT_EQ(x, 0.0f) << "inside the dead zone";
    // Modes 2 and 3 leave an exact centre alone.
    for (int mode : {MalteseCross, Octal}) {
        PXInput::ShapeStick(mode, 0.0f, 0.0f, &x, &y);
        EXPECT_EQ(x, 0.0f);
        EXPECT_EQ(y, 0.0f);
    }
    // Mode 2: angles near an axis snap to it; the rest spreads from the diagonals.
    const struct {
        float in, out;
    } maltese[] = {{5, 0}, {-5, 0}, {30, 26.49f}, {45, 45}, {85, 90}, {135, 135}, {-120, -116.49f}};
    for (const auto& c : maltese) {
        float ix, iy;
        at(c.in, 1.0f, &ix, &iy);
        PXInput::ShapeStick(MalteseCross, ix, iy, &x, &y);
        EXPECT_NEAR(atan2f(x, y) * 180.0f / kPi, c.out, 0.05f) << c.in;
        EXPECT_NEAR(sqrtf(x * x + y * y), 1.0f, 1e-5f) << c.in;
    }
    PXInput::ShapeStick(MalteseCross, 0.0f, 0.5f, &x, &y);
    EXPECT_EQ(x, 0.0f) << "components below 0.0001 are 0";
    EXPECT_NEAR(y, m, 1e-6f);
    // Mode 3 snaps to eight directions; the diagonal factor is 0.707.
    const struct {
        float in, x, y;
    } octal[] = {{22, 0, 1}, {23, 0.707f, 0.707f}, {90, 1, 0}, {-100, -1, 0}, {180, 0, -1}, {-160, 0, -1},
                 {-140, -0.707f, -0.707f}, {-45, -0.707f, 0.707f}, {140, 0.707f, -0.707f}};
    for (const auto& c : octal) {
        float ix, iy;
        at(c.in, 0.5f, &ix, &iy);
        PXInput::ShapeStick(Octal, ix, iy, &x, &y);
        EXPECT_FLOAT_EQ(x, c.x * m) << c.in;
        EXPECT_FLOAT_EQ(y, c.y * m) << c.in;
    }
}

TEST_F(PXInputTest, SticksReadThroughThePadAndLongOnesAreNormalised) {
    PadState p;
    p.x = 127;
    p.y = 127;
    p.cy = -127;
    Frame(p);
    // About (1, 1) in mode 0 (the engine's circle trims the raw axes a little).
    EXPECT_FLOAT_EQ(hypotf(input.leftStickX, input.leftStickY), 1.0f) << "normalised";
    EXPECT_NEAR(input.leftStickX, sqrtf(0.5f), 0.01f);
    EXPECT_NEAR(input.leftStickY, sqrtf(0.5f), 0.01f);
    EXPECT_EQ(input.leftStickMagnitude, 1.0f);
    EXPECT_EQ(input.rightStickX, 0.0f);
    EXPECT_EQ(input.rightStickY, -1.0f) << "the C stick pulled down";
    EXPECT_EQ(input.rightStickMagnitude, 1.0f);
    Frame(PadState{});
    EXPECT_EQ(input.leftStickX, 0.0f) << "at rest (raw 128) inside the dead zone";
    EXPECT_EQ(input.leftStickMagnitude, 0.0f);
}

TEST_F(PXInputTest, IdleTimersStopRumbleDuringPlayOnly) {
    QERumble_Enable(true);
    QERumble_Reset();
    PADTest_Clear();
    Pads_Start();
    auto motor = [] { return PADTest_GetMotorState(0); };
    auto frame = [&](const PadState& p) {
        Frame(p);
        QERumble_Update();
    };
    input.bIgnoreIdle = 0;
    frame(PadState{});
    input.RumblePlay(1.0f, 1.0f, 60.0f, 0, 1.0f);
    frame(PadState{});
    EXPECT_EQ(motor(), (u32)PAD_MOTOR_RUMBLE);
    // The motor runs until the frame on which ten idle seconds are reached.
    int frames = 0;
    while (motor() == (u32)PAD_MOTOR_RUMBLE && frames < 1000) {
        frame(PadState{});
        frames++;
    }
    EXPECT_GE(input.rumbleIdleTime, 10.0f);
    EXPECT_LT(input.rumbleIdleTime, 10.0f + 1.5f / 60.0f) << "stopped on the frame that reached ten seconds";
    EXPECT_EQ(motor(), (u32)PAD_MOTOR_STOP_HARD);
    EXPECT_EQ(effectsPlaying, 0);
    int sent = PADTest_GetMotorCount();
    input.RumblePlay(1.0f, 1.0f, 60.0f, 0, 1.0f);
    frame(PadState{});
    EXPECT_EQ(effectsPlaying, 0) << "new rumble is refused while idle";
    EXPECT_EQ(PADTest_GetMotorCount(), sent);

    PadState moved;
    moved.buttons = PAD_BUTTON_B;
    frame(moved);
    EXPECT_EQ(input.idleTime, 0.0f);
    input.RumblePlay(1.0f, 1.0f, 60.0f, 0, 1.0f);
    frame(moved);
    EXPECT_EQ(motor(), (u32)PAD_MOTOR_RUMBLE) << "a moved control lifts the cut-off";

    // In the front end idleness never stops rumble.
    input.bIgnoreIdle = 1;
    for (int i = 0; i < 700; i++) {
        frame(PadState{});
    }
    EXPECT_GT(input.rumbleIdleTime, 10.0f);
    EXPECT_EQ(motor(), (u32)PAD_MOTOR_RUMBLE);
    input.RumblePlay(1.0f, 1.0f, 60.0f, 0, 1.0f);
    EXPECT_EQ(effectsPlaying, 2);
    QERumble_Reset();
}

TEST_F(PXInputTest, PressesAfterResetLockingAndAbsentDevices) {
    map.command[kA] = ZU_JUMP;
    PadState held;
    held.buttons = PAD_BUTTON_A;
    Pads_Frame(0, held);
    input.Reset();
    Frame(held);
    EXPECT_EQ(input.controls[ZU_JUMP], 1.0f);
    EXPECT_FALSE(input.WasPressed(ZU_JUMP)) << "held through Reset";
    EXPECT_FALSE(input.AnyButtonChanged());
    Frame(PadState{});
    EXPECT_TRUE(input.AnyButtonChanged()) << "a release is a change";
    EXPECT_FALSE(input.WasPressed(ZU_JUMP));
    Frame(held);
    EXPECT_TRUE(input.WasPressed(ZU_JUMP));
    EXPECT_TRUE(input.WasPressed(21)) << "its raw slot too";

    input.bLocked = 1;
    Frame(held);
    EXPECT_EQ(input.controls[ZU_JUMP], 0.0f);
    EXPECT_EQ(input.prevControls[ZU_JUMP], 0.0f) << "locked: no previous values either";
    // Reset reads while still locked, so the held button is new next frame.
    input.Reset();
    EXPECT_EQ(input.bLocked, 0);
    EXPECT_EQ(input.controls[ZU_JUMP], 0.0f);
    Frame(held);
    EXPECT_TRUE(input.WasPressed(ZU_JUMP));

    // Absent and not-ready ports, and devices the engine has no pad for,
    // read all zero, every frame.
    PADTest_SetStatus(2, Pads_Status(held));
    PadState notReady = held;
    notReady.err = PAD_ERR_NOT_READY;
    PADTest_SetStatus(3, Pads_Status(notReady));
    Pads_Frame(1, Pads_Absent());
    for (int device : {1, 3, 5, 6}) {
        PXInput other;
        other.Init((InputDevices)device);
        other.SetMapping(&map);
        other.Update();
        for (int slot = 0; slot < PXINPUT_CONTROLS; slot++) {
            ASSERT_EQ(other.controls[slot], 0.0f) << device;
        }
        EXPECT_EQ(other.leftStickX, 0.0f);
        EXPECT_EQ(other.leftStickY, 0.0f) << "not the engine's absent 127";
    }
    PXInput two;
    two.Init(INPUT_PAD2);
    two.Update();
    EXPECT_EQ(two.controls[21], 1.0f) << "port 2 is there";
    PADTest_SetStatus(2, Pads_Status(Pads_Absent()));
    PADTest_SetStatus(3, Pads_Status(Pads_Absent()));
}

TEST_F(PXInputTest, GlyphsOfControlSlots) {
    PXInput none;
    none.Init(INPUT_PAD0);
    EXPECT_EQ(none.MapControlToASCII(ZU_JUMP), ' ') << "no mapping";
    EXPECT_EQ(none.MapControlToASCII(16), ' ');
    map.command[kA] = ZU_JUMP;
    map.command[kB] = ZU_JUMP;
    map.command[kStart] = ZU_START;
    map.command[kZ] = ZU_ACTION;
    const struct {
        int slot;
        unsigned char glyph;
    } cases[] = {
        {ZU_JUMP, 0x87},   // the first button (A before B) in button order
        {ZU_START, 0x8D}, {ZU_ACTION, 0x8A}, {ZU_THROW, ' '}, // nothing drives throw
        {16, 0x90},       {17, 0x7F},        {23, 0x85},      {28, 0x8A},
        {29, ' '},        {-1, ' '},         {400, ' '},
    };
    for (const auto& c : cases) {
        EXPECT_EQ((unsigned char)input.MapControlToASCII(c.slot), c.glyph) << c.slot;
    }
}

TEST_F(PXInputTest, RemapStringReplacesButtonTagsInPlace) {
    static const char* names[] = {"up", "down", "left", "right", "action", "jump", "throw", "bite",
                                  "firstperson", "extra", "extra2", "enemycamera", "start", "select",
                                  "lthumb", "rthumb", "dpad", "l1", nullptr};
    map.command[kA] = ZU_JUMP;
    map.command[kUp] = ZU_UP;
    map.command[kY] = ZU_EXTRA;
    PXInput::SetRemapTable(names);
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Press <btn=jump> now", "Press \x87 now"},
        {"<b>bold</b>", "<b>bold</b>"},
        {"a<btn=nosuch>b", "ab"},
        {"<BTN=Jump>", "\x87"},
        {"end <btn=jump", "end "},          // an unclosed tag is dropped
        {"end <b", "end "},
        {"<btn=ext>", "\x85"},               // a prefix of "extra"
        {"<btn=>", "\x81"},                  // an empty name is the first, "up"
        {"<b=jump>", "\x87"},                // "btn" compared over the tag's length
        {"<=jump>", "\x87"},
        {"<btnx=jump>", "<btnx=jump>"},
        {"<btn=throw>", " "},                // nothing bound to throw
        {"<btn=dpad>", "\x90"},
        {"<COLOUR=1,0,0,1>red</COLOUR>", "<COLOUR=1,0,0,1>red</COLOUR>"},
        {"\x95 stays", "\x95 stays"},         // codes are not replaced with a table
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        input.RemapString(buffer.data());
        EXPECT_STREQ(buffer.data(), c.out) << c.in;
    }

    // Without a table the single-byte codes stand for the command slots.
    PXInput::SetRemapTable(nullptr);
    char codes[] = "\x95|\x96|\x9D|\xAB|\xB9|\xB3|x";
    input.RemapString(codes);
    EXPECT_STREQ(codes, "\x81| |\x87|\x85|\x90| |x");
}

TEST_F(PXInputTest, RemapStringStaysInsideItsBuffer) {
    static const char* names[] = {"up", "down", "left", "right", "action", "jump", nullptr};
    map.command[kA] = ZU_JUMP;
    PXInput::SetRemapTable(names);
    // Texts without a terminator inside the buffer: the rewrite ends inside
    // it and terminates there. (The vectors are exactly the buffer, so ASan
    // catches any read past it.)
    const struct {
        const char* bytes;
        const char* out;
    } cases[] = {
        {"abc", "ab"}, {"x<btn=jump>", "x\x87"}, {"x<btn=ju", "x"}, {"<b", ""},
    };
    for (const auto& c : cases) {
        std::vector<char> buffer(c.bytes, c.bytes + strlen(c.bytes));
        input.RemapString(buffer.data(), (int)buffer.size());
        EXPECT_STREQ(buffer.data(), c.out) << c.bytes;
    }
    input.RemapString(nullptr);
    char one[1] = {'q'};
    input.RemapString(one, 1);
    EXPECT_EQ(one[0], '\0');
}
