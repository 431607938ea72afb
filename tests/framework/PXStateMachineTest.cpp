// The state-machine template: what runs on a change, a forced change, an
// update and an exit, the linked machine, and changes from inside Enter.
#include "framework/PXStateMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Owner {
    void Enter0() { log.push_back("enter0"); }
    void Exit0() { log.push_back("exit0"); }
    void Update0() { log.push_back("update0"); }
    void Enter1() {
        log.push_back("enter1");
        if (bHop) {
            bHop = false;
            machine.SetState(this, 2);
        }
    }
    void Exit1() { log.push_back("exit1"); }
    void Enter2() { log.push_back("enter2"); }
    void Exit2() { log.push_back("exit2"); }
    void SubExit() { log.push_back("subexit"); }

    std::vector<std::string> log;
    PXStateMachine<Owner> machine;
    PXStateMachine<Owner> sub;
    bool bHop = false;
};

typedef std::vector<std::string> Log;

// Constant tables: nothing at start-up fills them.
constexpr PXStateMachine<Owner>::State kStates[] = {
    {&Owner::Enter0, &Owner::Exit0, &Owner::Update0},
    {&Owner::Enter1, &Owner::Exit1, nullptr},
    {&Owner::Enter2, &Owner::Exit2, nullptr},
};
constexpr PXStateMachine<Owner>::State kSubStates[] = {{nullptr, &Owner::SubExit, nullptr}};

TEST(PXStateMachine, ChangesRunExitThenEnterAndARepeatOnlyWhenForced) {
    Owner o;
    o.machine.Init(kStates, &o, nullptr);
    o.machine.Update(&o, false);
    EXPECT_TRUE(o.log.empty());
    EXPECT_EQ(o.machine.GetState(), -1);

    o.machine.SetState(&o, 0);
    o.machine.SetState(&o, 2);
    EXPECT_EQ(o.log, (Log{"enter0", "exit0", "enter2"}));
    EXPECT_EQ(o.machine.GetLastState(), 0);

    o.log.clear();
    o.machine.SetState(&o, 2, false);
    EXPECT_TRUE(o.log.empty());
    EXPECT_EQ(o.machine.GetLastState(), 0);
    o.machine.SetState(&o, 2, true);
    EXPECT_EQ(o.log, (Log{"exit2", "enter2"}));
    EXPECT_EQ(o.machine.GetLastState(), 2);

    // A null update does nothing; state 0's runs.
    o.log.clear();
    o.machine.Update(&o, true);
    o.machine.SetState(&o, 0);
    o.machine.Update(&o, true);
    EXPECT_EQ(o.log, (Log{"exit2", "enter0", "update0"}));

    // Exit keeps previous; SetState(-1) leaves it stateless after the exit.
    o.log.clear();
    o.machine.Exit(&o);
    EXPECT_EQ(o.machine.GetState(), -1);
    EXPECT_EQ(o.machine.GetLastState(), 2);
    o.machine.SetState(&o, 1);
    o.machine.SetState(&o, -1);
    EXPECT_EQ(o.log, (Log{"exit0", "enter1", "exit1"}));
    EXPECT_EQ(o.machine.GetState(), -1);
    EXPECT_EQ(o.machine.GetLastState(), 1);

    o.log.clear();
    o.machine.SetState(&o, 0);
    o.machine.Deinit(&o);
    EXPECT_EQ(o.log, (Log{"enter0", "exit0"}));
    EXPECT_EQ(o.machine.table, nullptr);
}

TEST(PXStateMachine, LinkedMachineExitsOnEveryChangeAndEnterMayChangeAgain) {
    Owner o;
    o.sub.Init(kSubStates, &o, nullptr);
    o.machine.Init(kStates, &o, &o.sub);
    o.sub.SetState(&o, 0);
    o.machine.SetState(&o, 0);
    EXPECT_EQ(o.log, (Log{"subexit", "enter0"}));
    EXPECT_EQ(o.sub.GetState(), -1);

    // Enter 1 changes to 2 at once: its fields are already set, so the
    // nested change exits 1 and records it as previous.
    o.log.clear();
    o.bHop = true;
    o.machine.SetState(&o, 1);
    EXPECT_EQ(o.log, (Log{"exit0", "enter1", "exit1", "enter2"}));
    EXPECT_EQ(o.machine.GetState(), 2);
    EXPECT_EQ(o.machine.GetLastState(), 1);
    o.machine.Deinit();
    EXPECT_EQ(o.machine.linked, &o.sub); // the link stays
}

} // namespace
