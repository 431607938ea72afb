// The front end's pad readers: the front-end map, auto-repeat of the four
// directions at 60 Hz, waiting for a centred stick after a reset, and the
// per-device trackers.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/System_GC.h"
#include "framework/ui/UIControls.h"
#include "framework/support/Pads.h"
#include "support/TestPlatform.h"

namespace {

class UIControlsTest : public testing::Test {
protected:
    void SetUp() override {
        TestPlatform_Start();
        Pads_Start();
        gUpdateTimeDelta = 1.0f / 60.0f;
        UIControls_Setup();
        for (int i = 0; i < UICONTROLS_DEVICES; i++) {
            allControllers[i].Init((InputDevices)i);
        }
        UIControls_SetDevice(INPUT_PAD0);
    }
    void Frame(const PadState& p) {
        Pads_Frame(0, p);
        UIControls_Update();
    }
    // The frames (counted from 0) on which direction fires while p is held.
    std::vector<int> Fires(const PadState& p, FrontEndControls direction, int frames) {
        std::vector<int> out;
        for (int f = 0; f < frames; f++) {
            Frame(p);
            if (UIControls_DirectionPressed(direction, -1)) {
                out.push_back(f);
            }
        }
        return out;
    }
    // Releases everything and lets the repeat timers settle at -1.
    void Release() {
        Frame(PadState{});
        Frame(PadState{});
    }
};

PadState Buttons(u16 buttons) {
    PadState p;
    p.buttons = buttons;
    return p;
}

} // namespace

TEST_F(UIControlsTest, TheFrontEndMapBindsItsCommands) {
    const struct {
        u16 button;
        int command;
    } cases[] = {{PAD_BUTTON_START, 8}, {PAD_BUTTON_UP, FE_UP},      {PAD_BUTTON_RIGHT, FE_RIGHT},
                 {PAD_BUTTON_DOWN, FE_DOWN}, {PAD_BUTTON_LEFT, FE_LEFT}, {PAD_TRIGGER_Z, 13},
                 {PAD_BUTTON_Y, 6},     {PAD_BUTTON_X, 7},          {PAD_BUTTON_A, FE_SELECT},
                 {PAD_BUTTON_B, FE_CANCEL}};
    UIInputTracker* t = UIInput(0);
    EXPECT_EQ(t->stickMode, Octal);
    for (const auto& c : cases) {
        Frame(Buttons(c.button));
        for (int slot = 0; slot < ZU_COUNT; slot++) {
            EXPECT_EQ(t->controls[slot], slot == c.command ? 1.0f : 0.0f) << c.button << " " << slot;
        }
    }
    PadState l;
    l.l = 255;
    Frame(l);
    EXPECT_NEAR(t->controls[10], 150.0f / 255.0f, 1e-6f) << "L, as the engine delivers it";
    Frame(PadState{});
    EXPECT_TRUE(UIControls_AnyButtonPressed()) << "a release is a change too";
    Frame(PadState{});
    EXPECT_FALSE(UIControls_AnyButtonPressed());
}

TEST_F(UIControlsTest, AHeldDirectionRepeatsAfterAPauseThenEveryEighthOfASecond) {
    Release();
    std::vector<int> fires = Fires(Buttons(PAD_BUTTON_DOWN), FE_DOWN, 70);
    ASSERT_GE(fires.size(), 6u);
    EXPECT_EQ(fires[0], 0);
    EXPECT_EQ(fires[1], 23) << "0.375 s at full deflection, on the first frame past it";
    for (size_t i = 2; i < fires.size(); i++) {
        int gap = fires[i] - fires[i - 1];
        EXPECT_TRUE(gap == 7 || gap == 8) << i << ": " << gap;
    }
    // 0.125 s each on average.
    EXPECT_NEAR((fires.back() - fires[1]) / (double)(fires.size() - 2), 7.5, 0.5);
    EXPECT_FALSE(UIControls_DirectionPressed(FE_UP, -1));

    // Releasing and pressing again fires at once, and the pause starts anew.
    Frame(PadState{});
    EXPECT_EQ(Fires(Buttons(PAD_BUTTON_DOWN), FE_DOWN, 24), (std::vector<int>{0, 23}));

    // The stick alone repeats the same way at full deflection, slower when
    // half pushed: 3 / (1 + 7m) seconds.
    Release();
    PadState right;
    right.x = 58;
    EXPECT_EQ(Fires(right, FE_RIGHT, 24), (std::vector<int>{0, 23}));
    Release();
    PadState half;
    half.x = 40; // m about 0.5 after both dead zones: 3 / 4.5 s, 40 frames
    std::vector<int> slow = Fires(half, FE_RIGHT, 60);
    ASSERT_GE(slow.size(), 2u);
    EXPECT_GE(slow[1], 36);
    EXPECT_LE(slow[1], 44);
}

TEST_F(UIControlsTest, ButtonAndStickPointingApartFireNothing) {
    Release();
    PadState conflict = Buttons(PAD_BUTTON_UP);
    conflict.y = -58; // stick down
    Frame(conflict);
    UIInputTracker* t = UIInput(-1);
    EXPECT_FALSE(UIControls_DirectionPressed(FE_UP, -1));
    EXPECT_FALSE(UIControls_DirectionPressed(FE_DOWN, -1));
    EXPECT_EQ(t->repeatTimer[FE_UP], -1.0f);
    EXPECT_EQ(t->repeatTimer[FE_DOWN], -1.0f);
    // Horizontal directions are a pair of their own.
    conflict.buttons |= PAD_BUTTON_LEFT;
    Frame(conflict);
    EXPECT_TRUE(UIControls_DirectionPressed(FE_LEFT, -1));
    EXPECT_EQ(t->repeatTimer[FE_RIGHT], -1.0f);
}

TEST_F(UIControlsTest, FirstPressAfterSetUpRepeatsSoonAndResetWaitsForACentredStick) {
    // Set-up leaves the timers at 0, not -1: the very first press repeats
    // after one short interval instead of the long pause.
    std::vector<int> first = Fires(Buttons(PAD_BUTTON_UP), FE_UP, 10);
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[1], 8) << "1 / 8 s after the first";

    Release();
    PadState pushed;
    pushed.x = 58;
    Pads_Frame(0, pushed);
    UIControls_Reset();
    EXPECT_EQ(UIInput(0)->bWaitForNeutral, 1);
    EXPECT_TRUE(Fires(pushed, FE_RIGHT, 30).empty()) << "silent while the stick stays out";
    Frame(PadState{});
    EXPECT_EQ(UIInput(0)->bWaitForNeutral, 0) << "centred once";
    EXPECT_FALSE(UIControls_DirectionPressed(FE_RIGHT, -1)) << "nothing tested on that frame";
    EXPECT_EQ(Fires(pushed, FE_RIGHT, 1), (std::vector<int>{0}));
}

TEST_F(UIControlsTest, TrackersFollowTheirDevicesAndAVirtualUpdateOnlyReadsThePad) {
    Release();
    Pads_Set(1, Buttons(PAD_BUTTON_LEFT));
    Frame(PadState{});
    EXPECT_TRUE(UIControls_DirectionPressed(FE_LEFT, 1));
    EXPECT_FALSE(UIControls_DirectionPressed(FE_LEFT, -1)) << "device 0 is current";
    EXPECT_FALSE(UIControls_DirectionPressed(FE_LEFT, 0));
    EXPECT_TRUE(UIControls_DirectionPressed(FE_LEFT, INPUT_ANYPAD)) << "tracker 4 reads any pad";
    EXPECT_FALSE(UIControls_DirectionPressed(FE_LEFT, 6)) << "device 6 has no pad";
    UIControls_SetDevice(INPUT_PAD1);
    EXPECT_EQ(UIInput(-1), UIInput(1));
    EXPECT_EQ(UIInput(9), UIInput(1)) << "outside 0 to 6: the current one";
    UIControls_SetDevice((InputDevices)9);
    EXPECT_EQ(UIInput(-1), UIInput(1)) << "ignored";
    EXPECT_TRUE(UIControls_DirectionPressed(FE_LEFT, -1));
    EXPECT_FALSE(UIControls_DirectionPressed((FrontEndControls)7, -1));

    // PXInput::Update through the base reads the pad and leaves the
    // direction flags and timers alone.
    PXInput* base = UIInput(1)->GetInput();
    float timer = UIInput(1)->repeatTimer[FE_LEFT];
    Pads_Frame(1, PadState{});
    base->Update();
    EXPECT_EQ(base->controls[FE_LEFT], 0.0f);
    EXPECT_TRUE(UIControls_DirectionPressed(FE_LEFT, 1));
    EXPECT_EQ(UIInput(1)->repeatTimer[FE_LEFT], timer);
    UIControls_SetDevice(INPUT_PAD0);
}
