// Events, screen input priority and the UI system's stack and transitions:
// push and pop, repeated requests, requests before the first Update, a
// screen that delays its exit, a later request during a running exit,
// changes to ids that are no screen, and the stack bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/support/Pads.h"
#include "framework/support/UIProbe.h"

namespace {

using Log = std::vector<std::string>;

PadState Buttons(u16 buttons) {
    PadState p;
    p.buttons = buttons;
    return p;
}

// Two probe screens S and T and a plain screen "plain"; S's events send
// their own message ids to probe p so that the log shows which fired.
const char* kScreens = R"(
top {
    UIProbeScreen {
        id = S
        OnCancelPressed {
            target = p
            message = Enable
        }
        OnSelectPressed {
            target = p
            message = Disable
        }
        OnLeftPressed {
            target = p
            message = Select
        }
        OnRightPressed {
            target = p
            message = Deselect
        }
        OnUpPressed {
            target = p
            message = SelectNext
        }
        OnDownPressed {
            target = p
            message = SelectPrevious
        }
        UIProbe {
            id = p
        }
    }
    UIProbeScreen {
        id = T
    }
    UIProbeScreen {
        id = slow
        bDelayExit = 1
    }
    UIContainer {
        id = notascreen
    }
}
)";

class UISystemTest : public UITest {
protected:
    void Frame(const PadState& pad = PadState{}) {
        Pads_Frame(0, pad);
        system->Update();
        RenderContext ctx;
        system->Draw(ctx);
    }
    UIProbeScreen* Screen(const char* name) { return (UIProbeScreen*)system->FindChild(name); }
    // Only the screen-level lines of the log.
    Log Transitions() {
        Log out;
        for (const std::string& l : TakeLog()) {
            if (l.rfind("p:", 0) == 0) {
                continue;
            }
            if (l.find(":enter") != std::string::npos || l.find(":exit") != std::string::npos ||
                l.find(":draw") != std::string::npos) {
                out.push_back(l);
            }
        }
        return out;
    }
};

} // namespace

TEST_F(UISystemTest, EventsResolveTargetsAndObjectArgumentsAndRefuseWhatIsMissing) {
    ASSERT_TRUE(LoadSystem("events.ui", R"(
top {
    UIScreen {
        id = S
        OnEnter {
            target = system
            message = PushScreen
            argument = T
        }
        OnExit {
            target = nobody
            message = Hide
        }
        OnUpPressed {
            argument = 3
            target = g
            message = SetSelection
        }
        OnDownPressed {
            target = g
            message = NoSuchMessage
        }
        OnLeftPressed {
            message = Hide
        }
        UIProbe {
            id = g
        }
    }
    UIScreen {
        id = T
    }
}
)"));
    UIScreen* s = (UIScreen*)system->FindChild("S");
    EXPECT_EQ(s->events[UIScreen::EVENT_ENTER].pTarget, system);
    EXPECT_EQ((UIObject*)s->events[UIScreen::EVENT_ENTER].argument, system->FindChild("T"));
    EXPECT_EQ(s->events[UIScreen::EVENT_EXIT].pTarget, nullptr);
    EXPECT_EQ(s->events[UIScreen::EVENT_EXIT].Send(), -1);   // unknown target
    EXPECT_EQ(s->events[UIScreen::EVENT_LEFT].Send(), -1);   // no target
    EXPECT_EQ(s->events[UIScreen::EVENT_DOWN].message, 0);   // unknown name is None
    EXPECT_EQ(s->events[UIScreen::EVENT_DOWN].Send(), -1);
    // "argument" before "message" is read as no argument.
    UIProbe* g = (UIProbe*)s->FindChild("g");
    EXPECT_EQ(s->events[UIScreen::EVENT_UP].Send(), 0);
    EXPECT_EQ(g->lastArgument, 0);
    EXPECT_EQ(GetMessageFromString("deactive"), UIMSG_DEACTIVE);
    EXPECT_EQ(GetScriptArgType(UIMSG_SET_SELECTION), UIARG_INT);
    EXPECT_EQ(GetScriptArgType(UIMSG_EXIT_FINISHED), UIARG_NONE);
}

TEST_F(UISystemTest, ScreenInputFiresOneEventAFrameByPriority) {
    ASSERT_TRUE(LoadSystem("screens.ui", kScreens));
    system->ChangeScreen("S");
    const struct {
        u16 buttons;
        const char* fired; // the probe's line, empty for none
    } cases[] = {
        {PAD_BUTTON_A | PAD_BUTTON_B | PAD_BUTTON_LEFT, "p:msg 4"}, // cancel first
        {PAD_BUTTON_A | PAD_BUTTON_LEFT, "p:msg 5"},                // then select
        {PAD_BUTTON_LEFT | PAD_BUTTON_UP, "p:msg 8"}, // horizontal before vertical
        {PAD_BUTTON_RIGHT | PAD_BUTTON_DOWN, "p:msg 9"},
        {PAD_BUTTON_UP, "p:msg 10"},
        {PAD_BUTTON_DOWN, "p:msg 11"},
        {0, ""},
    };
    Frame(); // enters S
    for (const auto& tc : cases) {
        Frame();
        Frame();
        TakeLog();
        Frame(Buttons(tc.buttons));
        Log fired;
        for (const std::string& l : TakeLog()) {
            if (l.rfind("p:msg", 0) == 0) {
                fired.push_back(l);
            }
        }
        EXPECT_EQ(fired, tc.fired[0] ? Log{tc.fired} : Log{}) << std::hex << tc.buttons;
    }
}

TEST_F(UISystemTest, PushRunsExitAndEnterInOneUpdateAndPopReturns) {
    ASSERT_TRUE(LoadSystem("screens.ui", kScreens));
    system->ChangeScreen("S"); // before the first Update: not drawn yet
    RenderContext ctx;
    system->Draw(ctx);
    EXPECT_EQ(Transitions(), Log{});
    Frame();
    EXPECT_EQ(Transitions(), (Log{"S:enter", "S:draw"}));
    system->PushScreen("T");
    Frame();
    EXPECT_EQ(Transitions(), (Log{"S:exit", "T:enter", "T:draw"}));
    EXPECT_EQ(system->top, 1);
    EXPECT_EQ(system->pPrevious, Screen("S"));
    system->PopScreen();
    Frame();
    EXPECT_EQ(Transitions(), (Log{"T:exit", "S:enter", "S:draw"}));
    EXPECT_EQ(system->top, 0);
    EXPECT_EQ(system->GetCurrentScreen(), Screen("S"));
    EXPECT_EQ(system->transitionType, UISystem::TRANSITION_NONE);
}

TEST_F(UISystemTest, AChangeRequestedEveryFrameTowardOneScreenMakesOneTransition) {
    ASSERT_TRUE(LoadSystem("screens.ui", kScreens));
    system->ChangeScreen("slow");
    Frame();
    TakeLog();
    for (int i = 0; i < 5; i++) {
        system->ChangeScreen("T"); // slow holds its exit: the request stays pending
        Frame();
    }
    EXPECT_EQ(Transitions(), (Log{"slow:exit", "slow:draw", "slow:draw", "slow:draw", "slow:draw", "slow:draw"}));
    Screen("slow")->FinishExit();
    system->ChangeScreen("T");
    Frame();
    system->ChangeScreen("T"); // already current and idle: a fresh change, one exit and enter
    Frame();
    EXPECT_EQ(Transitions(), (Log{"T:enter", "T:draw", "T:exit", "T:enter", "T:draw"}));
}

TEST_F(UISystemTest, ADelayedExitKeepsTheOldScreenAndALaterRequestWins) {
    ASSERT_TRUE(LoadSystem("screens.ui", kScreens));
    system->ChangeScreen("slow");
    Frame();
    TakeLog();
    system->PushScreen("S");
    Frame();
    Frame();
    EXPECT_EQ(Transitions(), (Log{"slow:exit", "slow:draw", "slow:draw"}));
    system->ChangeScreen("T"); // replaces the push and asks for the exit again
    Frame();
    EXPECT_EQ(Transitions(), (Log{"slow:exit", "slow:draw"}));
    Screen("slow")->FinishExit();
    Frame();
    EXPECT_EQ(Transitions(), (Log{"T:enter", "T:draw"}));
    EXPECT_EQ(system->top, 0);
    EXPECT_EQ(system->pPrevious, Screen("slow"));
}

TEST_F(UISystemTest, ScreenChangeFromAnEventCompletesOnTheNextFrame) {
    ASSERT_TRUE(LoadSystem("chain.ui", R"(
top {
    UIProbeScreen {
        id = A
        OnSelectPressed {
            target = system
            message = ChangeScreen
            argument = B
        }
    }
    UIProbeScreen {
        id = B
    }
}
)"));
    system->ChangeScreen("A");
    Frame();
    Frame();
    TakeLog();
    Frame(Buttons(PAD_BUTTON_A));
    EXPECT_EQ(Transitions(), (Log{"A:draw"})); // the old screen on the frame of the request
    Frame();
    EXPECT_EQ(Transitions(), (Log{"A:exit", "B:enter", "B:draw"}));
}

TEST_F(UISystemTest, AChangeToSomethingThatIsNoScreenLeavesNothingCurrent) {
    ASSERT_TRUE(LoadSystem("screens.ui", kScreens));
    for (const char* target : {"notascreen", "nobody"}) {
        system->ChangeScreen("S");
        Frame();
        TakeLog();
        system->ChangeScreen(target);
        Frame();
        EXPECT_EQ(Transitions(), (Log{"S:exit"})) << target;
        EXPECT_EQ(system->GetCurrentScreen(), nullptr);
        Frame();
        EXPECT_EQ(TakeLog(), Log{}) << target; // nothing updates or draws
    }
}

TEST_F(UISystemTest, PushOntoAFullStackAndPopAtTheBottomAreIgnored) {
    ASSERT_TRUE(LoadSystem("screens.ui", kScreens));
    system->PopScreen(); // nothing stacked
    Frame();
    EXPECT_EQ(system->top, 0);
    system->ChangeScreen("S");
    Frame();
    for (int i = 1; i < UISystem::STACK_SIZE + 3; i++) {
        system->PushScreen(i % 2 ? "T" : "S");
        Frame();
    }
    EXPECT_EQ(system->top, UISystem::STACK_SIZE - 1);
    for (int i = 0; i < UISystem::STACK_SIZE + 3; i++) {
        system->PopScreen();
        Frame();
    }
    EXPECT_EQ(system->top, 0);
    EXPECT_EQ(system->GetCurrentScreen(), Screen("S"));
    // Clearing the stack leaves only the given screen.
    system->PushScreen("T");
    Frame();
    system->PushScreen("S");
    Frame();
    system->ClearStack(Screen("T"));
    Frame();
    EXPECT_EQ(system->top, 0);
    EXPECT_EQ(system->stack[1], nullptr);
    EXPECT_EQ(system->GetCurrentScreen(), Screen("T"));
}

TEST_F(UISystemTest, ARequestWhileAnEnterIsPendingIsAppliedAtOnceWithoutAnExit) {
    ASSERT_TRUE(LoadSystem("screens.ui", kScreens));
    system->ChangeScreen("S");
    EXPECT_EQ(system->bEnterPending, 1);
    system->ChangeScreen("T"); // S was never entered: no exit for it
    EXPECT_EQ(system->GetCurrentScreen(), Screen("T"));
    Frame();
    EXPECT_EQ(Transitions(), (Log{"T:enter", "T:draw"}));
    EXPECT_EQ(system->top, 0);
}
