// Level objectives over the HUD double and mission m1: counting (up, to
// the goal with a clock, down), the clock's ticking and its rising pitch,
// failure back to waiting and the retry, restarting after success, the
// counter's stay, the hero's death, the clock's reset and an objective
// taken down while it runs. Receivers stand for the events: 1 start,
// 2 success, 3 fail, 4 end, 5 increment, 6 reset, 7 abort, 8 decrement.
#include "game/props/mission/LevelObjective.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/flow/records/MissionData.h"
#include "game/props/ObjectiveHudDouble.h"
#include "game/props/ObjectiveWorld.h"

namespace {

using Log = std::vector<std::string>;

// Plays level objectives through their messages and checks the events they fire, in order.
// Objective wires each event to a receiver of its own, Send delivers a message, Run lets the clock
// pass, and Got turns the log back into names through this table, indexed by receiver number. The
// HUD double holds the clock and counter items an objective creates, so the tests can read what is
// displayed. The typeFlags lines are sums of bits written in decimal, and a test combines those it
// needs.
const char* kEventNames[] = {"", "start", "success", "fail", "end", "inc", "reset", "abort", "dec"};

class LevelObjectiveTest : public ObjectiveWorld {
protected:
    void SetUp() override {
        ObjectiveWorld::SetUp();
        hud.Install();
    }
    void TearDown() override {
        ObjectiveWorld::TearDown();
        // Comes after the base TearDown, because an objective destroys its HUD items when it is
        // taken down and still needs the double then.
        hud.Uninstall();
    }
    LevelObjective* Objective(const std::string& extra) {
        std::string lines;
        // All events are wired, so one that a test does not expect shows up in Got as well.
        for (int i = 0; i < LevelObjective::EVENT_COUNT; i++) {
            lines += Events(LevelObjective::eventKeys[i], {{"Enable", EventReceiver(i)}});
        }
        return Place<LevelObjective>(40, lines + extra);
    }
    static int EventReceiver(int event) {
        // Indexed by the position of the event in eventKeys: position 3 goes to receiver 7, the
        // abort. A new event needs an entry here and a name in kEventNames.
        static const int receiver[] = {1, 2, 3, 7, 4, 5, 8, 6};
        return receiver[event];
    }
    // The events since the last call, by name.
    Log Got() {
        Log out;
        for (const std::string& e : Take()) {
            // In an entry such as "Enable@2/40" the number is read from behind the @ and stops at
            // the slash, giving 2, "success".
            const int r = std::stoi(e.substr(e.find('@') + 1));
            out.push_back(kEventNames[r]);
        }
        return out;
    }
    void Repeat(QEProp* p, const char* m, int n) {
        for (int i = 0; i < n; i++) {
            Send(p, m);
        }
    }
    ObjectiveHudItem* Counter() {
        // Takes the first item with a type other than 0 and skips empty slots, so the result is
        // null when no counter exists.
        for (auto& i : hud.items) {
            if (i && i->type != 0) {
                return i.get();
            }
        }
        return nullptr;
    }
    ObjectiveHudDouble hud;
};

TEST_F(LevelObjectiveTest, CountingToTheGoal) {
    // A stay of 0 lets the end follow the success within the same message. With a longer stay it
    // would come later.
    LevelObjective* o = Objective("typeFlags = 4\ncountGoal = 3\ncounterType = 1\ncounterStayTimer = 0\n");
    ASSERT_NE(Counter(), nullptr);
    Send(o, "ObjectiveIncrement");
    EXPECT_EQ(o->count, 0) << "not before the start";
    Send(o, "ObjectiveActivate");
    EXPECT_EQ(Got(), Log({"start"}));
    EXPECT_TRUE(Counter()->bShown);
    Repeat(o, "ObjectiveIncrement", 2);
    EXPECT_EQ(Counter()->value, 2);
    Send(o, "ObjectiveIncrement");
    EXPECT_EQ(Got(), Log({"inc", "inc", "inc", "success", "end"})) << "the increment, then the success";
    EXPECT_TRUE(o->IsDone());
    EXPECT_FALSE(Counter()->bShown);
    Send(o, "ObjectiveIncrement");
    EXPECT_TRUE(Got().empty()) << "a fourth does nothing";
}

TEST_F(LevelObjectiveTest, ACountWithAClockEndsOnlyWhenTheClockDoes) {
    for (int counted : {3, 2}) {
        SCOPED_TRACE(counted);
        // 6 is 4 + 2, a count together with a clock.
        LevelObjective* o = Objective("typeFlags = 6\ncountGoal = 3\ntimeGoal = 5\ncounterStayTimer = 0\n");
        Send(o, "ObjectiveActivate");
        Repeat(o, "ObjectiveIncrement", counted);
        // Half a second short of the time goal, so the next frame is the one that decides.
        Run(4.5f, {o});
        EXPECT_TRUE(o->IsActive()) << "the goal reached early does not end it";
        Got();
        Run(0.5f, {o});
        EXPECT_EQ(Got(), counted == 3 ? Log({"success", "end"}) : Log({"fail", "end"}));
    }
}

TEST_F(LevelObjectiveTest, CountingDown) {
    // 65540 is 65536 + 4, the count with the bit that turns it downwards.
    LevelObjective* o = Objective("typeFlags = 65540\ncountGoal = 5\ncounterType = 1\ncounterStayTimer = 0\n");
    EXPECT_EQ(Counter()->value, 5) << "the counter starts at the goal";
    Send(o, "ObjectiveActivate");
    EXPECT_EQ(o->count, 5);
    // Increments lower the value here, 5 - 4 = 1, and are reported as "dec". The decrement below
    // takes the last step to 0.
    Repeat(o, "ObjectiveIncrement", 4);
    EXPECT_EQ(Counter()->value, 1);
    EXPECT_TRUE(o->IsActive());
    Send(o, "ObjectiveDecrement");
    EXPECT_EQ(Got(), Log({"start", "dec", "dec", "dec", "dec", "dec", "success", "end"}));
    EXPECT_EQ(o->count, 0);
}

TEST_F(LevelObjectiveTest, TheLastThirtySecondsTickWithARisingPitch) {
    LevelObjective* o = Objective("typeFlags = 1\ntimeGoal = 40\n");
    Send(o, "ObjectiveActivate");
    // The ticking starts at 30 s left, and this stops one frame before that.
    Run(9.5f, {o});
    EXPECT_FALSE(o->bTicking) << "30.5 s left";
    Run(0.5f, {o});
    EXPECT_TRUE(o->bTicking) << "30 s left";
    // The frame that reaches 30 s already adds its own half second of rise to the starting pitch
    // of 0.75.
    EXPECT_NEAR(o->warningPitch, 0.75f + 0.5f * LevelObjective::kPitchRate, 1e-4f);
    // Leaves 1.5 s on the clock. With the half second before, the pitch has risen for 29 s, from
    // 0.75 to 1.5.
    Run(28.5f, {o});
    EXPECT_TRUE(o->bTicking);
    EXPECT_NEAR(o->warningPitch, 1.5f, 1e-3f) << "29 s of rise";
    // Exactly 1 s is left, which already belongs to the quiet part, and the pitch is back at its
    // start.
    Run(0.5f, {o});
    EXPECT_FALSE(o->bTicking) << "quiet in the last second";
    EXPECT_EQ(o->warningPitch, LevelObjective::kWarningPitch);
    Got();
    Run(1.0f, {o});
    EXPECT_EQ(Got(), Log({"fail", "end"})) << "a time limit fails at 0";
}

TEST_F(LevelObjectiveTest, ResettingTheClockStopsTheTicking) {
    LevelObjective* o = Objective("typeFlags = 2\ntimeGoal = 40\n");
    Send(o, "ObjectiveActivate");
    Run(20.0f, {o});
    EXPECT_TRUE(o->bTicking);
    // Gives the full 40 s back without ending the objective, so both the sound and its pitch have
    // to start over.
    Send(o, "ObjectiveResetTimer");
    EXPECT_FALSE(o->bTicking);
    EXPECT_EQ(o->warningPitch, LevelObjective::kWarningPitch);
    // 40 - 9.5 = 30.5, just above the limit for ticking.
    Run(9.5f, {o});
    EXPECT_FALSE(o->bTicking) << "40 s on the clock again";
    EXPECT_NEAR(o->GetTime(), 30.5f, 1e-3f);
    EXPECT_TRUE(o->IsActive());
}

TEST_F(LevelObjectiveTest, FailureReturnsTheMissionAndSuccessRestartsOnlyWhenAllowed) {
    LoadMissions();
    m1->status = Mission::WAITING;
    LevelObjective* o = Objective("missionID = m1\ntypeFlags = 4\ncountGoal = 1\ncounterStayTimer = 0\n");
    Send(o, "ObjectiveActivate");
    EXPECT_EQ(m1->GetStatus(), Mission::ACTIVATED);
    // A failure leaves the objective neither active nor done, which is what allows the retry
    // below.
    Send(o, "ObjectiveFailure");
    EXPECT_EQ(m1->GetStatus(), Mission::WAITING) << "back to waiting";
    EXPECT_FALSE(o->IsActive());
    EXPECT_FALSE(o->IsDone());
    Got();
    Send(o, "ObjectiveActivate");
    EXPECT_EQ(Got(), Log({"start"})) << "started again";
    Send(o, "ObjectiveIncrement");
    EXPECT_EQ(m1->GetStatus(), Mission::FULFILLED);

    // 68 is 64 + 4. The 64 is what permits a new start after a success.
    for (const char* flags : {"4", "68"}) {
        SCOPED_TRACE(flags);
        LevelObjective* once = Objective(std::string("typeFlags = ") + flags + "\ncountGoal = 1\ncounterStayTimer = 0\n");
        Send(once, "ObjectiveActivate");
        Send(once, "ObjectiveIncrement");
        Got();
        Send(once, "ObjectiveActivate");
        EXPECT_EQ(Got(), std::string(flags) == "4" ? Log() : Log({"start"}));
    }
}

TEST_F(LevelObjectiveTest, TheCounterStaysAfterSuccessAndFades) {
    // The stay of 2 s is followed by a fade of 1 s. The alpha is 1 after 2 s and 0.5 after 2.5 s,
    // and the end comes at 3 s.
    LevelObjective* o = Objective("typeFlags = 4\ncountGoal = 1\ncounterType = 2\ncounterStayTimer = 2\n");
    Send(o, "ObjectiveActivate");
    Send(o, "ObjectiveIncrement");
    EXPECT_EQ(Got(), Log({"start", "inc", "success"}));
    Run(2.0f, {o});
    EXPECT_EQ(Counter()->alpha, 1.0f);
    Run(0.5f, {o});
    EXPECT_NEAR(Counter()->alpha, 0.5f, 1e-4f) << "fading in the last second";
    EXPECT_TRUE(Got().empty());
    Run(0.5f, {o});
    EXPECT_EQ(Got(), Log({"end"})) << "3 s after the success";
    EXPECT_FALSE(Counter()->bShown);
}

TEST_F(LevelObjectiveTest, TheHerosDeath) {
    // 12 is 8 + 4, where the death fails the objective. 20 is 16 + 4, where it resets the count
    // and the objective runs on. Plain 4 has neither bit.
    const struct {
        const char* flags;
        Log after;
        bool bActive;
    } cases[] = {{"12", {"fail", "end"}, false}, {"20", {"reset"}, true}, {"4", {}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        LevelObjective* o = Objective(std::string("typeFlags = ") + c.flags + "\ncountGoal = 3\n");
        Send(o, "ObjectiveActivate");
        Send(o, "ObjectiveIncrement");
        Got();
        Send(o, LevelObjective::MSG_HERO_DIED);
        // Each of these could end a running objective. While the hero is away they must be
        // dropped, or the outcome would be settled before his return.
        for (const char* m : {"ObjectiveSuccess", "ObjectiveFailure", "ObjectiveAbort"}) {
            Send(o, m);
        }
        if (std::string(c.flags) != "4") {
            EXPECT_TRUE(Got().empty()) << "nothing while the hero is away";
            EXPECT_TRUE(o->IsWaitingForHero());
            Send(o, LevelObjective::MSG_HERO_BACK);
            EXPECT_EQ(Got(), c.after);
            EXPECT_EQ(o->IsActive(), c.bActive);
            EXPECT_EQ(o->count, 0);
        } else {
            // The first of the three messages takes effect at once, and the other two find the
            // objective done.
            EXPECT_EQ(Got(), Log({"success"})) << "without either bit the death means nothing";
        }
    }
}

TEST_F(LevelObjectiveTest, TakenDownWhileRunningGivesBackWhatItSet) {
    LoadMissions();
    m1->status = Mission::WAITING;
    // 1541 is 1024 + 512 + 4 + 1, a count under a time limit that also claims the two globals
    // checked below.
    LevelObjective* o = Objective("missionID = m1\ntypeFlags = 1541\ncountGoal = 2\ntimeGoal = 30\ncounterType = 1\n");
    Send(o, "ObjectiveActivate");
    EXPECT_TRUE(gb.bObjectiveRunning);
    EXPECT_EQ(gb.pMinigame, o);
    // The clock and the counter.
    EXPECT_EQ(hud.Live(), 2);
    // Taken down in the middle of a run, it must release both globals and return the mission to
    // waiting, as no end will come to do it.
    o->Deinit();
    EXPECT_FALSE(gb.bObjectiveRunning);
    EXPECT_EQ(gb.pMinigame, nullptr);
    EXPECT_EQ(m1->GetStatus(), Mission::WAITING);
    EXPECT_EQ(hud.Live(), 0) << "its items destroyed";
    o->Init(); // taken down again by the fixture

    // One that never set them leaves them as they were.
    LevelObjective* other = Objective("typeFlags = 4\ncountGoal = 2\n");
    Send(other, "ObjectiveActivate");
    // Set as if someone else owned them. An objective may clear what it set itself, and no more.
    gb.bObjectiveRunning = true;
    gb.pMinigame = &receivers[0];
    other->Deinit();
    EXPECT_TRUE(gb.bObjectiveRunning);
    EXPECT_EQ(gb.pMinigame, &receivers[0]);
    other->Init();
    // The pointer aims into the fixture's receivers and must not outlive them.
    gb.pMinigame = nullptr;
}

TEST_F(LevelObjectiveTest, QuitFromThePauseMenuAbortsAMinigame) {
    // 516 is 512 + 4. The 512 makes it a minigame, which holds gb.pMinigame while it runs.
    LevelObjective* o = Objective("typeFlags = 516\ncountGoal = 2\n");
    Send(o, "ObjectiveActivate");
    Got();
    // The abort is reported before the end, and the global is given back.
    Send(o, LevelObjective::MSG_QUIT_MINIGAME);
    EXPECT_EQ(Got(), Log({"abort", "end"}));
    EXPECT_EQ(gb.pMinigame, nullptr);
    // The message box answered no, or closed, ends it too.
    for (int answer : {LevelObjective::MSG_TEXT_BOX_NO, LevelObjective::MSG_TEXT_BOX_CLOSED}) {
        // The objective is already over here, yet each answer brings one more end and no second
        // abort.
        Send(o, answer);
        EXPECT_EQ(Got(), Log({"end"}));
    }
}

} // namespace
