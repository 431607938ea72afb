// The pad library's records of motor commands and resets: kept for tests
// that ask for them, and nothing at all in a run that does not (the game
// resets the pads every frame, for as long as it runs).
#include <gtest/gtest.h>
#include <malloc.h>

#include "platform/pad.h"
#include "support/TestPlatform.h"

namespace {

// What the game does to the pads in a frame of play.
void PlayFrames(int frames) {
    for (int i = 0; i < frames; i++) {
        PADReset(PAD_CHAN_BIT(1) | PAD_CHAN_BIT(2) | PAD_CHAN_BIT(3));
        PADControlMotor(0, i & 1 ? PAD_MOTOR_RUMBLE : PAD_MOTOR_STOP);
    }
}

} // namespace

TEST(Pad, ARunThatAsksForNoRecordsKeepsNone) {
    TestPlatform_Restart(PlatformOptions{});
    PlayFrames(1000); // the host heap's own first growth
    size_t before = mallinfo2().uordblks;
    PlayFrames(100000);
    size_t after = mallinfo2().uordblks;
    EXPECT_EQ(PADTest_GetResetCount(), 0);
    EXPECT_EQ(PADTest_GetMotorCount(), 0);
    EXPECT_EQ(PADTest_GetMotorState(0), (u32)PAD_MOTOR_RUMBLE) << "the motor state is kept all the same";
    EXPECT_LT(after, before + 4096) << "the host heap grew by " << after - before << " bytes";

    PADTest_Clear();
    PlayFrames(3);
    ASSERT_EQ(PADTest_GetResetCount(), 3);
    EXPECT_EQ(PADTest_GetReset(2), PAD_CHAN_BIT(1) | PAD_CHAN_BIT(2) | PAD_CHAN_BIT(3));
    ASSERT_EQ(PADTest_GetMotorCount(), 3);
    EXPECT_EQ(PADTest_GetMotor(1).command, (u32)PAD_MOTOR_RUMBLE);
}
