// Counter objectives: counting to the goal (or never, with the default),
// the floor at 0, what a done or stopped counter ignores, and the
// activation during the load.
#include "game/props/mission/CounterObjective.h"

#include <gtest/gtest.h>

#include "game/props/ObjectiveWorld.h"

namespace {

using Log = std::vector<std::string>;

// Sends objective messages to counters and compares the events they fire with an expected log. The
// counter's outcomes are wired to separate receivers, 1 for activation, 2 for success and 3 for
// failure, so "Enable@2/30" means that counter 30 reported success. Take hands over the log and
// empties it, so a comparison covers what happened since the one before.
class CounterObjectiveTest : public ObjectiveWorld {
protected:
    CounterObjective* Counter(const std::string& extra) {
        return Place<CounterObjective>(30, Events("OnActivate", {{"Enable", 1}}) + Events("OnSuccess", {{"Enable", 2}}) +
                                               Events("OnFailure", {{"Enable", 3}}) + extra);
    }
    void Repeat(QEProp* p, const char* m, int n) {
        for (int i = 0; i < n; i++) {
            Send(p, m);
        }
    }
};

TEST_F(CounterObjectiveTest, CountsToItsGoal) {
    // The default goal is not reached even by 50, two of three fall short, three are exact, and
    // six leave three to be ignored.
    const struct {
        const char* lines;
        int increments;
        bool bSucceeds;
    } cases[] = {{"", 50, false}, {"maxCount = 3\n", 2, false}, {"maxCount = 3\n", 3, true}, {"maxCount = 3\n", 6, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lines) + std::to_string(c.increments));
        CounterObjective* o = Counter(c.lines);
        // Had these two been kept, the case with two increments would reach 4 and succeed.
        Repeat(o, "ObjectiveIncrement", 2);
        EXPECT_TRUE(log.empty()) << "not counting before the activation";
        Send(o, "ObjectiveActivate");
        EXPECT_EQ(Take(), Log({"Enable@1/30"}));
        Repeat(o, "ObjectiveIncrement", c.increments);
        EXPECT_EQ(Take(), c.bSucceeds ? Log({"Enable@2/30"}) : Log()) << "success once";
        EXPECT_EQ(o->count, c.bSucceeds ? 3 : c.increments) << "a done counter ignores the rest";
        // A running counter ignores a second activation: the log below holds the failure but no
        // new "Enable@1/30".
        Send(o, "ObjectiveActivate");
        Send(o, "ObjectiveFailure");
        EXPECT_EQ(Take(), c.bSucceeds ? Log() : Log({"Enable@3/30"})) << "done ignores every objective message";
    }
}

TEST_F(CounterObjectiveTest, StoppingAndTheFloor) {
    CounterObjective* o = Counter("maxCount = 3\n");
    Send(o, "ObjectiveActivate");
    Send(o, "ObjectiveDecrement");
    EXPECT_EQ(o->count, 0) << "a decrement at 0 keeps 0";
    Repeat(o, "ObjectiveIncrement", 2);
    Send(o, "ObjectiveDecrement");
    EXPECT_EQ(o->count, 1);
    // Each round starts from a running counter, which the last two sends of the round before set
    // up again.
    for (const char* stop : {"ObjectiveDeactivate", "ObjectiveAbort", "ObjectiveFailure"}) {
        SCOPED_TRACE(stop);
        Send(o, stop);
        // Three would reach the goal if a stopped counter still counted.
        Repeat(o, "ObjectiveIncrement", 3);
        EXPECT_FALSE(o->bActive);
        EXPECT_FALSE(o->bDone) << "a stopped counter counts no more";
        Take();
        Send(o, "ObjectiveActivate");
        EXPECT_EQ(o->count, 0) << "a new activation counts from 0";
        Send(o, "ObjectiveIncrement");
    }
}

TEST_F(CounterObjectiveTest, InitiallyActiveSendsOnActivateDuringTheLoad) {
    // The false holds back the rest of the placement, so the event in the log comes from the load
    // itself.
    CounterObjective* o = Place<CounterObjective>(30, Events("OnActivate", {{"Enable", 1}}) + "bInitiallyActive = true\n",
                                                  false);
    EXPECT_EQ(Take(), Log({"Enable@1/30"})) << "before the chunk resolves";
    EXPECT_TRUE(o->IsRunning());
    // The flag is static and shared by all placements. Left set, it would start the plain counter
    // below.
    EXPECT_FALSE(CounterObjective::bInitiallyActive) << "not kept for the next placement";
    CounterObjective* plain = Counter("");
    EXPECT_FALSE(plain->IsRunning());
}

} // namespace
