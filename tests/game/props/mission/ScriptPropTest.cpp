// Script props: when the steps go out (inside the start's handler, one per
// delay, all at once), pausing and resuming, switching, a script placed
// running, a step that starts its own script again, and steps all of
// digit 0.
#include "game/props/mission/ScriptProp.h"

#include <gtest/gtest.h>

#include "framework/PropFlags.h"
#include "game/props/ObjectiveWorld.h"

namespace {

using Log = std::vector<std::string>;

// Three steps to receivers 1, 2 and 3 ("Enable"), step 1 with a second
// event; extra names a message the second step also sends to prop 10.
std::string Steps(const char* extra = nullptr) {
    // The digit after Message is the step, and blocks with the same digit go out together in file
    // order. The two Message1 blocks here make one step, so four blocks give three steps.
    std::string s = "Message {\n"
                    "  Message0 {\n    message = Enable\n    targetID = 1\n  }\n"
                    "  Message1 {\n    message = Enable\n    targetID = 2\n  }\n"
                    "  Message1 {\n    message = Disable\n    targetID = 2\n  }\n";
    if (extra) {
        s += "  Message1 {\n    message = " + std::string(extra) + "\n    targetID = 10\n  }\n";
    }
    return s + "  Message2 {\n    message = Enable\n    targetID = 3\n  }\n}\n";
}

// The number after the slash is the sender, here the script's own id 10.
const Log kAll = {"Enable@1/10", "Enable@2/10", "Disable@2/10", "Enable@3/10"};

class ScriptPropTest : public ObjectiveWorld {
protected:
    // Id 10, which the steps may address: an earlier script of the test
    // leaves the resolver first.
    ScriptProp* Script(const std::string& lines) {
        // Two props with id 10 in the resolver could send a step meant for the new script to an
        // old one.
        if (last) {
            QESceneManager::PropResolver_Remove(last);
        }
        return last = Place<ScriptProp>(10, lines);
    }
    ScriptProp* last = nullptr;
    void Frames(ScriptProp* s, float seconds) { Run(seconds, {s}); }
};

TEST_F(ScriptPropTest, DelayZeroSendsEveryStepInsideTheStartsHandler) {
    // With no delay to wait for, bDelayEachMessage must make no difference, so both values expect
    // the same log.
    for (const char* each : {"false", "true"}) {
        SCOPED_TRACE(each);
        ScriptProp* s = Script(Steps() + "bDelayEachMessage = " + each + "\n");
        EXPECT_EQ(s->GetStepCount(), 3);
        EXPECT_FALSE(s->IsFunctioning()) << "placed without bFunctioning it waits";
        Frames(s, 1.0f);
        EXPECT_TRUE(log.empty());
        Send(s, "FunctionOn");
        EXPECT_EQ(Take(), kAll) << "before the message returns";
        EXPECT_FALSE(s->IsFunctioning()) << "idle after the last step";
        Frames(s, 1.0f);
        EXPECT_TRUE(log.empty());
    }
}

TEST_F(ScriptPropTest, OneStepPerDelayAtTwoFourAndSixSeconds) {
    ScriptProp* s = Script(Steps() + "delay = 2\nbDelayEachMessage = true\n");
    Send(s, "FunctionOn");
    EXPECT_TRUE(log.empty());
    // Half-second frames and a delay of 2 put a step on every fourth frame: indexes 3, 7 and 11,
    // which are 2, 4 and 6 seconds. The first step waits a full delay as well.
    const Log expected[] = {{}, {}, {}, {"Enable@1/10"}, {}, {}, {}, {"Enable@2/10", "Disable@2/10"},
                            {}, {}, {}, {"Enable@3/10"}};
    for (int frame = 0; frame < 12; frame++) {
        Frames(s, 0.5f);
        EXPECT_EQ(Take(), expected[frame]) << "at " << (frame + 1) * 0.5f << " s";
        // The script goes idle in the same update that sends its last step, at index 11.
        EXPECT_EQ(s->IsFunctioning(), frame < 11);
    }
    Frames(s, 4.0f);
    EXPECT_TRUE(log.empty());
}

TEST_F(ScriptPropTest, ADelayWithoutEachMessageSendsEverythingOnceItRunsOut) {
    ScriptProp* s = Script(Steps() + "delay = 1.5\n");
    Send(s, "FunctionOn");
    Frames(s, 1.0f);
    EXPECT_TRUE(log.empty());
    // 1.0 + 0.5 reaches the delay of 1.5 exactly, and reaching it is enough.
    Frames(s, 0.5f);
    EXPECT_EQ(Take(), kAll);
    EXPECT_FALSE(s->IsFunctioning());
}

TEST_F(ScriptPropTest, PauseAndResume) {
    // Idle: both ignored.
    ScriptProp* idle = Script(Steps() + "delay = 1\nbDelayEachMessage = true\n");
    // A pause sent to an idle script must not stick, or it would hold back a later start.
    Send(idle, "PauseScript");
    EXPECT_FALSE(idle->bPaused);
    Send(idle, "ResumeScript");
    Frames(idle, 3.0f);
    EXPECT_TRUE(log.empty());

    // With a delay the countdown continues where it stopped.
    ScriptProp* s = Script(Steps() + "delay = 2\nbDelayEachMessage = true\n");
    Send(s, "FunctionOn");
    // Uses up 1.5 of the 2 seconds. The 5 seconds spent paused do not count, so 0.5 remains after
    // the resume.
    Frames(s, 1.5f);
    Send(s, "PauseScript");
    Frames(s, 5.0f);
    EXPECT_TRUE(log.empty()) << "held while paused";
    Send(s, "ResumeScript");
    EXPECT_TRUE(log.empty()) << "a delay above 0 waits on";
    Frames(s, 0.5f);
    EXPECT_EQ(Take(), Log({"Enable@1/10"})) << "half a second was left";

    // Delay 0: a step pausing its own script holds the rest; the resume
    // sends them at once.
    ScriptProp* self = Script(Steps("PauseScript"));
    // The pause is the last message of the second step, so that step is complete and only the
    // third is held. It does not show in the log because it goes to the script itself.
    Send(self, "FunctionOn");
    EXPECT_EQ(Take(), Log({"Enable@1/10", "Enable@2/10", "Disable@2/10"}));
    // A paused script still counts as functioning; code that asks whether it is idle must not read
    // a pause as the end.
    EXPECT_TRUE(self->IsFunctioning()) << "paused inside running";
    Frames(self, 2.0f);
    EXPECT_TRUE(log.empty());
    Send(self, "ResumeScript");
    EXPECT_EQ(Take(), Log({"Enable@3/10"}));
    EXPECT_FALSE(self->IsFunctioning());
}

TEST_F(ScriptPropTest, SwitchingOffDisablingAndPlacedRunning) {
    ScriptProp* s = Script(Steps() + "delay = 1\n");
    Send(s, "Disable");
    Send(s, "FunctionOn");
    Frames(s, 2.0f);
    EXPECT_TRUE(log.empty()) << "a disabled script ignores the start";
    Send(s, "Enable");
    Send(s, "FunctionOn");
    Frames(s, 0.5f);
    // Half of the 1 second delay is left here, and the 2 seconds that follow would be ample to
    // send everything if the countdown went on.
    Send(s, "FunctionOff");
    Frames(s, 2.0f);
    EXPECT_TRUE(log.empty()) << "stopped where it was";

    // No FunctionOn is sent: the flag alone sets it running, and the steps wait for an update
    // instead of going out at placement.
    ScriptProp* placed = Script(Steps() + "bFunctioning = true\n");
    EXPECT_TRUE(placed->IsFunctioning());
    Frames(placed, 0.5f);
    EXPECT_EQ(Take(), kAll) << "the first update, the timer at 0";
    EXPECT_FALSE(placed->IsFunctioning());
}

TEST_F(ScriptPropTest, AStartFromItsOwnStepRestartsAtTheNextUpdate) {
    for (const char* each : {"false", "true"}) {
        SCOPED_TRACE(each);
        // The second step starts the script over, so the third is never reached and Enable@3 must
        // not appear.
        ScriptProp* s = Script(Steps("FunctionOn") + "bDelayEachMessage = " + each + "\n");
        Send(s, "FunctionOn");
        EXPECT_EQ(Take(), Log({"Enable@1/10", "Enable@2/10", "Disable@2/10"})) << "no recursion in the handler";
        EXPECT_TRUE(s->IsFunctioning());
        // The restart is put off to the update, which sends steps 0 and 1 and meets the start
        // again. One pass per update keeps a script that restarts itself from looping forever
        // inside a single call.
        Frames(s, 0.5f);
        EXPECT_EQ(Take(), Log({"Enable@1/10", "Enable@2/10", "Disable@2/10"})) << "once a frame, from step 0";
        // A new restart is already pending from the pass above, so the stop has to clear that as
        // well as the running state.
        Send(s, "FunctionOff");
        Frames(s, 1.0f);
        EXPECT_TRUE(log.empty()) << "switching off drops the pending restart";
    }
}

TEST_F(ScriptPropTest, StepsAllOfDigitZeroSendNothing) {
    // Two messages under digit 0 plus a Message5 whose message is none give a step count of 0, so
    // a start has nothing to go through and neither Enable is sent.
    ScriptProp* s = Script("Message {\n  Message0 {\n    message = Enable\n    targetID = 1\n  }\n"
                           "  Message0 {\n    message = Enable\n    targetID = 2\n  }\n"
                           "  Message5 {\n    message = none\n  }\n}\n");
    EXPECT_EQ(s->GetStepCount(), 0);
    Send(s, "FunctionOn");
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(s->IsFunctioning()) << "idle at once";
}

} // namespace
