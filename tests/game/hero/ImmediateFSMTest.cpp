// The sub-state machine on an owner that logs each handler with the
// machine's state at the time of the call: re-entry only when forced, the
// old row's Deinit before the new row's Init and already seeing the new
// state, Deinit keeping the last state, null rows skipped, and a bad index
// refused.
#include "game/hero/ImmediateFSM.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Owner {
    typedef ImmediateFSM<Owner> FSM;

    void Log(const char* what) { log += std::string(what) + std::to_string(fsm.GetState()) + " "; }
    void AInit() { Log("AInit@"); }
    void ADeinit() { Log("ADeinit@"); }
    void AUpdate() { Log("AUpdate@"); }
    void ATransition() { Log("ATransition@"); }
    void BInit() { Log("BInit@"); }
    void BDeinit() { Log("BDeinit@"); }

    FSM fsm;
    std::string log;
    static FSM::State rows[3];
};

Owner::FSM::State Owner::rows[3] = {
    {&Owner::AInit, &Owner::ADeinit, &Owner::AUpdate, &Owner::ATransition},
    {&Owner::BInit, &Owner::BDeinit, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

TEST(ImmediateFSMTest, StartsEmptyAndInitRunsTheFirstRow) {
    Owner o;
    EXPECT_EQ(o.fsm.GetState(), -1);
    EXPECT_STREQ(o.fsm.GetStateName(0), "NoState");
    o.fsm.Init(Owner::rows, 0, &o);
    EXPECT_EQ(o.log, "AInit@0 ");
    EXPECT_EQ(o.fsm.GetState(), 0);
    EXPECT_EQ(o.fsm.GetLastState(), -1);
    EXPECT_STREQ(o.fsm.GetStateName(7), "In Debug Only");
}

TEST(ImmediateFSMTest, SetStateReentersOnlyWhenForcedDeinitFirstSeeingTheNewState) {
    struct Case {
        const char* what;
        int from, to;
        bool force;
        const char* wantLog;
        int wantState, wantLast;
    } cases[] = {
        {"same sub-state unforced: nothing", 0, 0, false, "", 0, -1},
        {"same sub-state forced: Deinit then Init", 0, 0, true, "ADeinit@0 AInit@0 ", 0, 0},
        {"to another: the old Deinit already sees the new state", 0, 1, false, "ADeinit@1 BInit@1 ", 1, 0},
        {"into a row of null handlers", 1, 2, false, "BDeinit@2 ", 2, 1},
        {"out of a row of null handlers", 2, 0, false, "AInit@0 ", 0, 2},
        {"to none: only the old Deinit", 1, -1, false, "BDeinit@-1 ", -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Owner o;
        o.fsm.Init(Owner::rows, c.from, &o);
        o.log.clear();
        o.fsm.SetState(&o, c.to, c.force);
        EXPECT_EQ(o.log, c.wantLog);
        EXPECT_EQ(o.fsm.GetState(), c.wantState);
        EXPECT_EQ(o.fsm.GetLastState(), c.wantLast);
    }
}

TEST(ImmediateFSMTest, DeinitKeepsTheLastStateAndNamesNoState) {
    Owner o;
    o.fsm.Init(Owner::rows, 0, &o);
    o.fsm.SetState(&o, 1);
    o.log.clear();
    o.fsm.Deinit(&o);
    EXPECT_EQ(o.log, "BDeinit@1 ");
    EXPECT_EQ(o.fsm.GetState(), -1);
    EXPECT_EQ(o.fsm.GetLastState(), 0);
    EXPECT_STREQ(o.fsm.GetStateName(1), "NoState");
    // A second Deinit and an Update with no sub-state call nothing.
    o.fsm.Deinit(&o);
    o.fsm.Update(&o, true);
    EXPECT_EQ(o.log, "BDeinit@1 ");
}

TEST(ImmediateFSMTest, UpdateCallsOnlyTheCurrentUpdateNeverTransition) {
    Owner o;
    o.fsm.Init(Owner::rows, 0, &o);
    o.log.clear();
    o.fsm.Update(&o, false);
    o.fsm.Update(&o, true);
    EXPECT_EQ(o.log, "AUpdate@0 AUpdate@0 ");
    o.fsm.SetState(&o, 1);
    o.log.clear();
    o.fsm.Update(&o);
    EXPECT_EQ(o.log, "");
}

// A sub-state outside the table stops a developer build; otherwise the
// call changes nothing.
TEST(ImmediateFSMDeathTest, BadIndexAssertsOrIsIgnored) {
    for (int bad : {3, -2, 1000}) {
        SCOPED_TRACE(bad);
        Owner o;
        o.fsm.Init(Owner::rows, 1, &o);
        o.log.clear();
        EXPECT_DEBUG_DEATH(o.fsm.SetState(&o, bad, true), "outside its table");
        EXPECT_EQ(o.fsm.GetState(), 1);
        EXPECT_EQ(o.log, "");
        Owner fresh;
        EXPECT_DEBUG_DEATH(fresh.fsm.Init(Owner::rows, bad, &fresh), "outside its table");
        EXPECT_EQ(fresh.log, "");
    }
}

} // namespace
