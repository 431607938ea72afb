// Pad input: raw shaping, per-pad and any-pad queries, absent ports, motors.
#include <gtest/gtest.h>

#include "engine/core/Input_GC.h"
#include "platform/pad.h"
#include "support/TestPlatform.h"

namespace {

// With no arguments this is a connected pad at rest, since err 0 is PAD_ERR_NONE.
PADStatus Pad(u16 buttons = 0, s8 x = 0, s8 y = 0, s8 cx = 0, s8 cy = 0, u8 l = 0, u8 r = 0, s8 err = 0) {
    PADStatus s = {};
    s.button = buttons;
    s.stickX = x;
    s.stickY = y;
    s.substickX = cx;
    s.substickY = cy;
    s.triggerL = l;
    s.triggerR = r;
    s.err = err;
    return s;
}

PADStatus Absent() { return Pad(0, 0, 0, 0, 0, 0, 0, PAD_ERR_NO_CONTROLLER); }

// Starts each test with pad 0 at rest and ports 1 to 3 empty. Two frames are read before the test
// begins, so its own first frame already has resting frames behind it.
class InputTest : public testing::Test {
protected:
    void SetUp() override {
        TestPlatform_Start();
        PADTest_Clear();
        for (int i = 0; i < 4; i++) {
            PADTest_SetStatus(i, i == 0 ? Pad() : Absent());
        }
        Input_InitModule();
        Input_Update(true);
        Input_Update(true);
    }
    // Changes one port and reads a frame; the other ports keep the status they had.
    void Frame(s32 port, const PADStatus& s) {
        PADTest_SetStatus(port, s);
        Input_Update(true);
    }
};

} // namespace

TEST(InputClamp, SticksAndTriggersAreShapedAsTheTableSays) {
    struct Case {
        s8 x, y;
        // r2 is r squared and has to match it: 56 x 56 = 3136. The radius of 200 lies beyond the
        // reach of the sticks used with it, so those cases show the limits of s8 alone: 85 x 1.5 =
        // 127.5 gives 127.
        float r, r2;
        s8 wantX, wantY;
    } cases[] = {
        {0, 0, 56, 3136, 0, 0},
        {14, -14, 56, 3136, 0, 0},         // inside the dead zone
        {15, -15, 56, 3136, 0, 0},         // at the dead zone: reduced to 0
        {25, 0, 56, 3136, 15, 0},          // (25 - 15) x 1.5
        {0, 127, 56, 3136, 0, 84},         // circle 56, x 1.5
        {127, 127, 56, 3136, 58, 58},      // 112,112 -> 39.59 each -> 39 x 1.5 = 58.5
        {-128, 0, 44, 1936, -66, 0},       // C stick: -113 -> -44 -> -66
        {100, 0, 200, 40000, 127, 0},      // 85 x 1.5 limited to 127
        {-128, 0, 200, 40000, -128, 0},    // -113 x 1.5 limited to -128
    };
    for (const Case& c : cases) {
        s8 x = c.x, y = c.y;
        ClampGenericStick(&x, &y, c.r, c.r2, 15);
        EXPECT_EQ(x, c.wantX) << (int)c.x << "," << (int)c.y;
        EXPECT_EQ(y, c.wantY) << (int)c.x << "," << (int)c.y;
    }
    struct Trigger {
        // Values up to 30 give 0 and values from 180 on give 180 - 30 = 150; between them 30 is
        // taken off, so 100 gives 70.
        u8 in, out;
    } triggers[] = {{0, 0}, {30, 0}, {31, 1}, {100, 70}, {180, 150}, {255, 150}};
    for (const Trigger& t : triggers) {
        u8 v = t.in;
        ClampGenericTrigger(&v, 30, 180);
        EXPECT_EQ(v, t.out) << (int)t.in;
    }
}

// Ids 16 and 17 are the main stick's vertical and horizontal axes, 18 and 19 the C stick's. A
// shaped value is doubled and put around 128, with up counting downwards. Fully up is 84 after
// shaping, so 128 - 168 falls below the range and reads 0; fully down, 128 + 168 = 296 reads 255.
TEST_F(InputTest, StickIdsReadUpLowRightHighWithAbsentPadsAt127) {
    struct Case {
        s8 x, y, cx, cy;
        int id16, id17, id18, id19;
    } cases[] = {
        {0, 0, 0, 0, 128, 128, 128, 128},
        {0, 127, 0, 0, 0, 128, 128, 128},   // fully up: saturates to 0
        {0, -127, 0, 0, 255, 128, 128, 128}, // fully down
        {127, 0, 0, 0, 128, 255, 128, 128},
        {-128, 0, 0, 0, 128, 0, 128, 128},
        {0, 0, 25, 25, 128, 128, 98, 158},   // C stick: 15 x 2 either way of 128
    };
    for (const Case& c : cases) {
        Frame(0, Pad(0, c.x, c.y, c.cx, c.cy));
        EXPECT_EQ(Input_GetButtonState(INPUT_PAD0, 16, nullptr), c.id16);
        EXPECT_EQ(Input_GetButtonState(INPUT_PAD0, 17, nullptr), c.id17);
        EXPECT_EQ(Input_GetButtonState(INPUT_PAD0, 18, nullptr), c.id18);
        EXPECT_EQ(Input_GetButtonState(INPUT_PAD0, 19, nullptr), c.id19);
    }
    for (int id = 16; id <= 19; id++) {
        // An absent pad reads 127 where a centred stick reads 128, so the two can be told apart.
        EXPECT_EQ(Input_GetButtonState(INPUT_PAD2, id, nullptr), 127);
    }
}

TEST_F(InputTest, ButtonIdsFollowTheMaskTable) {
    const struct {
        int id;
        u16 bit;
    } buttons[] = {{3, PAD_BUTTON_START}, {4, PAD_BUTTON_UP}, {5, PAD_BUTTON_RIGHT}, {6, PAD_BUTTON_DOWN},
                   {7, PAD_BUTTON_LEFT},  {9, PAD_TRIGGER_Z}, {12, PAD_BUTTON_Y},    {13, PAD_BUTTON_X},
                   {14, PAD_BUTTON_A},    {15, PAD_BUTTON_B}};
    for (const auto& b : buttons) {
        Frame(0, Pad(b.bit));
        // All sixteen ids are read for every button, so a bit that also showed up under a second
        // id would fail here.
        for (int id = 0; id < 16; id++) {
            int want = id == b.id ? 255 : 0;
            EXPECT_EQ(Input_GetButtonState(INPUT_PAD0, id, nullptr), want) << "bit " << b.bit << " id " << id;
        }
        Frame(0, Pad());
    }
    // With all button bits set, ids that have no button must still read 0, and so must negative
    // ids and ids past the sticks.
    Frame(0, Pad(0xFFFF));
    for (int id : {0, 1, 2, 8, 20, -1, 1000}) {
        EXPECT_EQ(Input_GetButtonState(INPUT_PAD0, id, nullptr), 0) << id;
        EXPECT_FALSE(Input_WasButtonPressed(INPUT_PAD0, id, nullptr)) << id;
    }
}

// The state is the trigger after shaping: 30 gives 0, 31 gives 1, and 200 is limited to 180 and
// gives 150. A press is the step from zero to non-zero, so pulling further from 31 to 200 is not a
// second press.
TEST_F(InputTest, TriggerCountsAsPressedOnlyAboveThirty) {
    Frame(0, Pad(0, 0, 0, 0, 0, 30, 0));
    EXPECT_EQ(Input_GetButtonState(INPUT_PAD0, 10, nullptr), 0);
    EXPECT_FALSE(Input_WasButtonPressed(INPUT_PAD0, 10, nullptr));
    Frame(0, Pad(0, 0, 0, 0, 0, 31, 0));
    EXPECT_EQ(Input_GetButtonState(INPUT_PAD0, 10, nullptr), 1);
    EXPECT_TRUE(Input_WasButtonPressed(INPUT_PAD0, 10, nullptr));
    EXPECT_TRUE(Input_HasAnyButtonChanged());
    Frame(0, Pad(0, 0, 0, 0, 0, 200, 0));
    EXPECT_EQ(Input_GetButtonState(INPUT_PAD0, 10, nullptr), 150);
    EXPECT_FALSE(Input_WasButtonPressed(INPUT_PAD0, 10, nullptr)) << "reported once";
    EXPECT_FALSE(Input_HasAnyButtonChanged());
    Frame(0, Pad());
    EXPECT_TRUE(Input_WasButtonReleased(INPUT_PAD0, 10, nullptr));
}

TEST_F(InputTest, PressAndReleaseAreEdgesAndReadWithoutPadsKeepsTheRawStatus) {
    Frame(0, Pad(PAD_BUTTON_A));
    EXPECT_TRUE(Input_WasButtonPressed(INPUT_PAD0, 14, nullptr));
    EXPECT_FALSE(Input_WasButtonReleased(INPUT_PAD0, 14, nullptr));
    // A frame without reading: the raw status is used again, so the button
    // is held and no longer pressed.
    PADTest_SetStatus(0, Pad());
    // Ports 1 to 3 are absent and get reset on every frame that reads the pads, so an unchanged
    // count shows that Input_Update(false) left the hardware alone.
    int resets = PADTest_GetResetCount();
    Input_Update(false);
    EXPECT_EQ(Input_GetButtonState(INPUT_PAD0, 14, nullptr), 255);
    EXPECT_FALSE(Input_WasButtonPressed(INPUT_PAD0, 14, nullptr));
    EXPECT_EQ(PADTest_GetResetCount(), resets) << "no reset without a read";
    // The button was let go before the skipped frame, but the release only becomes visible with
    // this next real read.
    Input_Update(true);
    EXPECT_TRUE(Input_WasButtonReleased(INPUT_PAD0, 14, nullptr));
    EXPECT_FALSE(Input_WasButtonPressed(INPUT_PAD0, 17, nullptr)) << "sticks never press";
}

TEST_F(InputTest, AbsentPortReadsRestValuesAndIsResetEveryReadFrame) {
    // The reset log counts from zero, so the old count is also the index of the next entry. The
    // ASSERT below makes sure that entry exists before it is read.
    int before = PADTest_GetResetCount();
    Input_Update(true);
    ASSERT_EQ(PADTest_GetResetCount(), before + 1);
    // One call carries the bits of all three absent ports.
    EXPECT_EQ(PADTest_GetReset(before), PAD_CHAN_BIT(1) | PAD_CHAN_BIT(2) | PAD_CHAN_BIT(3));
    // Channel 0 is the top bit, so channel 2 is 0x80000000 shifted right by two.
    EXPECT_EQ(PAD_CHAN_BIT(2), 0x20000000u);
    EXPECT_EQ(Input_GetButtonState(INPUT_PAD2, 14, nullptr), 0);

    // The error codes and their device status; a transfer error is not reset.
    const struct {
        s8 err;
        int status;
        bool reset;
    } errors[] = {{PAD_ERR_NONE, 0, false},
                  {PAD_ERR_NOT_READY, 1, false},
                  {PAD_ERR_NO_CONTROLLER, 2, true},
                  {PAD_ERR_TRANSFER, 2, false},
                  {-7, 2, false}};
    for (const auto& e : errors) {
        // Button, sticks and triggers are filled in even for the error cases, so the zero expected
        // below shows that input from a port in error is dropped.
        PADStatus s = Pad(PAD_BUTTON_A, 100, 100, 0, 0, 200, 200, e.err);
        before = PADTest_GetResetCount();
        Frame(2, s);
        EXPECT_EQ(Input_GetDeviceStatus(INPUT_PAD2), e.status) << (int)e.err;
        // Absent ports 1 and 3 cause a reset in each of these frames, so a higher count proves
        // nothing about port 2; its own bit has to be looked at.
        bool reset = PADTest_GetResetCount() > before && (PADTest_GetReset(before) & PAD_CHAN_BIT(2));
        EXPECT_EQ(reset, e.reset) << (int)e.err;
        int want = e.err == 0 ? 255 : 0;
        EXPECT_EQ(Input_GetButtonState(INPUT_PAD2, 14, nullptr), want) << (int)e.err;
    }
    // Device numbers outside the enum's pads report 2, like an absent controller.
    EXPECT_EQ(Input_GetDeviceStatus((InputDevices)5), 2);
    EXPECT_EQ(Input_GetDeviceStatus((InputDevices)-1), 2);
}

TEST_F(InputTest, AnyPadAsksThePadsInOrder) {
    InputDevices which = INPUT_PAD0;
    // Pad 0 is centred at 128 and does not answer, so the search runs on to the last pad, whose
    // 127 for an absent port is returned.
    EXPECT_EQ(Input_GetButtonState(INPUT_ANYPAD, 17, &which), 127);
    EXPECT_EQ(which, INPUT_PAD3) << "every pad asked";
    EXPECT_EQ(Input_GetDeviceStatus(INPUT_ANYPAD), 0) << "pad 0 is ready";

    PADTest_SetStatus(1, Pad());
    PADTest_SetStatus(3, Pad(PAD_BUTTON_B, 60, 0));
    Input_Update(true);
    // 60 is shaped to 45 x 1.5 = 67, and 67 x 2 + 128 = 262 is limited to 255. Pad 1 is connected
    // but centred, so it is passed over.
    EXPECT_EQ(Input_GetButtonState(INPUT_ANYPAD, 17, &which), 255);
    EXPECT_EQ(which, INPUT_PAD3);
    EXPECT_EQ(Input_GetButtonState(INPUT_ANYPAD, 15, &which), 255);
    EXPECT_EQ(which, INPUT_PAD3);
    EXPECT_TRUE(Input_WasButtonPressed(INPUT_ANYPAD, 15, &which));
    EXPECT_EQ(which, INPUT_PAD3);
    // Stick values inside 107..147 do not answer for any pad.
    PADTest_SetStatus(3, Pad(0, 0, 0));
    PADTest_SetStatus(1, Pad(0, 22, 0)); // 7 x 1.5 = 10, x 2 + 128 = 148
    Input_Update(true);
    EXPECT_EQ(Input_GetButtonState(INPUT_ANYPAD, 17, &which), 148);
    EXPECT_EQ(which, INPUT_PAD1);

    // Only pad 3 differs from the others, so the status of 1 below can have come from no other
    // pad.
    for (int i = 0; i < 4; i++) {
        PADTest_SetStatus(i, Pad(0, 0, 0, 0, 0, 0, 0, i == 3 ? PAD_ERR_NOT_READY : PAD_ERR_TRANSFER));
    }
    Input_Update(true);
    EXPECT_EQ(Input_GetDeviceStatus(INPUT_ANYPAD), 1) << "pad 3's status when none is ready";
}

// The motor is only on or off: any level but 0 starts it, even -5, and 0 stops it hard. The
// any-pad device and the unlisted number 7 both go to channel 0. Each call must send exactly one
// command.
TEST_F(InputTest, VibrateDrivesTheAddressedMotor) {
    const struct {
        InputDevices device;
        int level;
        s32 chan;
        u32 command;
    } cases[] = {{INPUT_PAD1, 255, 1, PAD_MOTOR_RUMBLE},   {INPUT_PAD1, 0, 1, PAD_MOTOR_STOP_HARD},
                 {INPUT_ANYPAD, 1, 0, PAD_MOTOR_RUMBLE},   {(InputDevices)7, 0, 0, PAD_MOTOR_STOP_HARD},
                 {INPUT_PAD3, -5, 3, PAD_MOTOR_RUMBLE}};
    for (const auto& c : cases) {
        int n = PADTest_GetMotorCount();
        Input_Vibrate(c.device, c.level, true);
        ASSERT_EQ(PADTest_GetMotorCount(), n + 1);
        EXPECT_EQ(PADTest_GetMotor(n).chan, c.chan);
        EXPECT_EQ(PADTest_GetMotor(n).command, c.command);
    }
    Input_StopAllVibration();
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(PADTest_GetMotorState(i), (u32)PAD_MOTOR_STOP_HARD);
    }
    Input_EnableKeyMapping(true);
    // Key mapping still reads as off after the request to enable it.
    EXPECT_FALSE(Input_IsKeyMappingEnabled());
}
