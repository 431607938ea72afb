// The game's frame: the steps of Game_Update and Game_Draw in their order,
// over a state machine of empty states.
#include "game/main/GameMain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/System_GC.h"
#include "game/flow/states/GameStateMachine.h"
#include "support/TestPlatform.h"

namespace {

// Both the trace hook and the state's own callbacks append here, so one list shows how they
// interleave.
std::vector<std::string> gSteps;

void StateUpdate() { gSteps.push_back("state update"); }
void StateDraw() { gSteps.push_back("state draw"); }

TEST(GameMain, EachFrameRunsItsStepsInOrder) {
    TestPlatform_Start();
    GameStateMachineState table[] = {{0, "Only", 0, -1, nullptr, StateUpdate, StateDraw, nullptr},
                                     {-1, nullptr, 0, -1, nullptr, nullptr, nullptr, nullptr}};
    gGMState.Init(table, nullptr);
    // The trace names a step before it runs: "GameStateMachine::Update" stands ahead of the "state
    // update" it leads to.
    gpGameFrameTrace = [](const char* step) { gSteps.push_back(step); };
    Game_Update();
    Game_Draw();
    // Cleared before the comparison, so a frame run after this one adds nothing to the list.
    gpGameFrameTrace = nullptr;
    EXPECT_EQ(gSteps, (std::vector<std::string>{"Controls_Update", "UpdateState", "ChunkManager::Update",
                                                "GameStateMachine::Update",
                                                "state update", "PXSound_Update", "BeepPlayer::Update",
                                                "QERumble_Update", "ClearBuffer", "GameStateMachine::Draw",
                                                "state draw", "View::Use"}));
    // The table lives on this test's stack while the state machine is global, so the machine is
    // started again without a table before the test returns.
    gGMState.Init(nullptr, nullptr);
}

} // namespace
