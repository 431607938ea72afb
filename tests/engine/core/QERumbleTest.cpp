// Rumble: effects summed per channel, commands only on change, stops.
#include <gtest/gtest.h>

#include "engine/core/QERumble.h"
#include "engine/core/System_GC.h"
#include "platform/pad.h"
#include "support/TestPlatform.h"

namespace {

class RumbleTest : public testing::Test {
protected:
    void SetUp() override {
        TestPlatform_Start();
        // Enable comes before Reset, because Reset does nothing while rumble is off. The record is
        // cleared last, so commands sent during the set-up aren't counted and mSeen can start at
        // 0.
        QERumble_Enable(true);
        QERumble_Reset();
        PADTest_Clear();
        gUpdateTimeDelta = 1.0f / 60.0f;
    }
    // Motor commands sent since the last call.
    std::vector<PADMotorRecord> Sent() {
        std::vector<PADMotorRecord> out;
        for (int i = mSeen; i < PADTest_GetMotorCount(); i++) {
            out.push_back(PADTest_GetMotor(i));
        }
        mSeen = PADTest_GetMotorCount();
        return out;
    }
    int mSeen = 0;
};

} // namespace

// An update works with the time before it moves on, so n updates of 0.25 show the level at (n - 1)
// * 0.25. Fade-in follows the time in seconds and not its share of the duration: at 0.25 of 10
// seconds it gives 0.25 * 255 = 63, and squared at 0.5 the same. Fade-out gives 0.75 * 255 = 191,
// the triangle 0.5 * 255 = 127 and the cosine cos(0.25) * 255 = 247.
TEST_F(RumbleTest, EnvelopesAndWavesShapeTheLevel) {
    const struct {
        const char* name;
        char flags;
        float duration, rate, dt;
        int updates;
        int level; // level sent by the last update
    } cases[] = {
        {"constant", 0, 10, 0, 0.25f, 1, 255},
        {"fade in, first update at time 0", QERUMBLE_FADE_IN, 10, 0, 0.25f, 1, 0},
        {"fade in at 0.25", QERUMBLE_FADE_IN, 10, 0, 0.25f, 2, 63},
        {"fade in squared at 0.5", QERUMBLE_FADE_IN | QERUMBLE_SQUARED, 10, 0, 0.25f, 3, 63},
        {"fade out wins over fade in", QERUMBLE_FADE_OUT | QERUMBLE_FADE_IN, 10, 0, 0.25f, 2, 191},
        {"triangle at phase 0.25", QERUMBLE_WAVE_TRIANGLE, 10, 0.1f, 0.25f, 2, 127},
        {"square off past half a period", QERUMBLE_WAVE_SQUARE, 10, 0.1f, 0.25f, 4, 0},
        {"square on in the first half", QERUMBLE_WAVE_SQUARE, 10, 0.1f, 0.25f, 3, 255},
        {"cosine at phase 0.25", QERUMBLE_WAVE_COSINE, 10, 0.1f, 0.25f, 2, 247},
        {"two wave bits are no wave", (char)(QERUMBLE_WAVE_SQUARE | QERUMBLE_WAVE_TRIANGLE), 10, 0.1f, 0.25f, 4, 255},
    };
    for (const auto& c : cases) {
        // Effects on one pad add up, so the one from the case before has to go first.
        QERumble_Reset();
        gUpdateTimeDelta = c.dt;
        QERumble_Play(INPUT_PAD2, 1.0f, 1.0f, c.duration, c.flags, c.rate);
        for (int i = 0; i < c.updates; i++) {
            QERumble_Update();
        }
        EXPECT_NEAR((int)ves[2].level, c.level, 1) << c.name;
    }
}

TEST_F(RumbleTest, SumsAreLimitedAndNegativeSumsStopTheMotor) {
    QERumble_Play(INPUT_PAD1, 0.8f, 1.0f, 5.0f, 0, 0);
    QERumble_Play(INPUT_PAD1, 0.8f, 1.0f, 5.0f, 0, 0);
    QERumble_Update();
    EXPECT_EQ(ves[1].level, 255u) << "the sum is limited to 1, not 408";

    // A fade-out of duration 2 goes negative in its second second and
    // takes the other effects of its pad down with it.
    QERumble_Reset();
    Sent();
    // Three updates see the times 0, 0.75 and 1.5. That is short of the duration of 2, so the
    // fade-out still counts when 1 - 1.5 has turned negative.
    gUpdateTimeDelta = 0.75f;
    QERumble_Play(INPUT_PAD3, 0.5f, 0.0f, 5.0f, 0, 0);
    QERumble_Play(INPUT_PAD3, 1.0f, 0.0f, 2.0f, QERUMBLE_FADE_OUT, 0);
    QERumble_Update(); // k = 1: 0.5 + 1 -> 255
    EXPECT_EQ(ves[3].level, 255u);
    QERumble_Update(); // k = 0.25: 0.75
    EXPECT_EQ(ves[3].level, 191u);
    QERumble_Update(); // k = -0.5: 0.5 - 0.5 = 0
    EXPECT_EQ(ves[3].level, 0u);
    auto sent = Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().chan, 3);
    EXPECT_EQ(sent.back().command, (u32)PAD_MOTOR_STOP_HARD);

    // Alone, the negative sum must not switch the motor on.
    QERumble_Reset();
    Sent();
    // With nothing to offset it the sum is -0.5, which has to be limited to 0 before it becomes a
    // level.
    QERumble_Play(INPUT_PAD3, 1.0f, 0.0f, 2.0f, QERUMBLE_FADE_OUT, 0);
    QERumble_Update();
    QERumble_Update();
    QERumble_Update(); // k = -0.5
    EXPECT_EQ(ves[3].level, 0u);
    EXPECT_EQ(PADTest_GetMotorState(3), (u32)PAD_MOTOR_STOP_HARD);
}

TEST_F(RumbleTest, EffectsEndAndTheNinthIsDropped) {
    for (int i = 0; i < 9; i++) {
        QERumble_Play(INPUT_PAD0, 0.1f, 0.0f, 1.0f, 0, 0);
    }
    EXPECT_EQ(effectsPlaying, 8);
    // Valid channels run from 0 to 7, so 8 and -1 are the nearest values outside.
    QERumble_Play((InputDevices)8, 1.0f, 1.0f, 1.0f, 0, 0);
    QERumble_Play((InputDevices)-1, 1.0f, 1.0f, 1.0f, 0, 0);
    EXPECT_EQ(effectsPlaying, 8) << "out-of-range channels are dropped too";

    // Duration 0: counts in exactly one update.
    QERumble_Reset();
    QERumble_Play(INPUT_PAD1, 1.0f, 1.0f, 0.0f, 0, 0);
    QERumble_Update();
    EXPECT_EQ(ves[1].level, 255u);
    EXPECT_EQ(effectsPlaying, 0);
    QERumble_Update();
    EXPECT_EQ(ves[1].level, 0u);

    // Channels 4 to 7 drive pad 0.
    QERumble_Reset();
    Sent();
    QERumble_Play((InputDevices)6, 1.0f, 0.0f, 1.0f, 0, 0);
    QERumble_Update();
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].chan, 0);
    EXPECT_EQ(sent[0].command, (u32)PAD_MOTOR_RUMBLE);
}

TEST_F(RumbleTest, StopSendsOneCommandThenSilence) {
    QERumble_Play(INPUT_PAD1, 1.0f, 1.0f, 10.0f, 0, 0);
    QERumble_Play(INPUT_PAD2, 1.0f, 0.0f, 10.0f, 0, 0);
    QERumble_Update();
    // Discards the start commands, so that only what the stop causes is counted below.
    Sent();
    QERumble_Stop(INPUT_PAD1);
    // Stop removes the effect at once, but the motor command follows with the next update. Pad 2
    // keeps its output and so sends nothing.
    EXPECT_EQ(effectsPlaying, 1);
    QERumble_Update();
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].chan, 1);
    EXPECT_EQ(sent[0].command, (u32)PAD_MOTOR_STOP_HARD);
    for (int i = 0; i < 5; i++) {
        QERumble_Update();
    }
    EXPECT_TRUE(Sent().empty()) << "nothing while the outputs stay the same";
}

TEST_F(RumbleTest, DisablingStopsAtOnceAndKeepsTheEffectsForLater) {
    gUpdateTimeDelta = 0.5f;
    QERumble_Play(INPUT_PAD2, 1.0f, 0.0f, 3.0f, 0, 0);
    QERumble_Update();
    EXPECT_EQ(PADTest_GetMotorState(2), (u32)PAD_MOTOR_RUMBLE);
    Sent();
    // Enable returns the state before the call: true here, false when it is switched on again.
    EXPECT_TRUE(QERumble_Enable(false));
    auto sent = Sent();
    EXPECT_EQ(sent.size(), 8u) << "one stop per channel";
    EXPECT_EQ(PADTest_GetMotorState(2), (u32)PAD_MOTOR_STOP_HARD);
    // While off, an update neither sends nor moves the time: it stays at the 0.5 of the first
    // update and reaches 1.0 with the next one after switching on.
    QERumble_Update();
    QERumble_Play(INPUT_PAD1, 1.0f, 0.0f, 3.0f, 0, 0);
    QERumble_Stop(INPUT_PAD2);
    QERumble_Reset();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(effectsPlaying, 1) << "play, stop and reset do nothing while off";
    EXPECT_FLOAT_EQ(vibrationEffect[0].time, 0.5f);
    EXPECT_FALSE(QERumble_Enable(true));
    QERumble_Update();
    EXPECT_FLOAT_EQ(vibrationEffect[0].time, 1.0f) << "resumes from its time";
    EXPECT_EQ(PADTest_GetMotorState(2), (u32)PAD_MOTOR_RUMBLE);
}
