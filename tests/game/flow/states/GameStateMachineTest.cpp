// The game-state machine: when switches take effect (same frame, after
// the gap, with fades), what is updated and drawn in each phase, the fade
// colour, and the state heap's marks over the game's table.
#include "game/flow/states/GameStateMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "support/TestPlatform.h"

namespace {

// The state functions and the gap callback are plain function pointers with no context argument,
// so they record into these two globals. Frame() empties gCalls every time, while gFills adds up
// over frames until SetUp or Enter clears it.
std::vector<std::string> gCalls;
std::vector<float> gFills;

// The preprocessor turns n into both the function suffix and the text of the log entry, so
// STATE_FUNCTIONS(4) gives Init4, which records "init 4". The order of the entries is the order in
// which the machine called the functions.
#define STATE_FUNCTIONS(n)                                                                                      \
    void Init##n() { gCalls.push_back("init " #n); }                                                          \
    void Update##n() { gCalls.push_back("update " #n); }                                                      \
    void Draw##n() { gCalls.push_back("draw " #n); }                                                          \
    void Deinit##n() { gCalls.push_back("deinit " #n); }
STATE_FUNCTIONS(0)
STATE_FUNCTIONS(1)
STATE_FUNCTIONS(2)
STATE_FUNCTIONS(3)
STATE_FUNCTIONS(4)
STATE_FUNCTIONS(5)

void Gap(GameStateMachineInit*, float progress) { gFills.push_back(progress); }

// The game's table with recording functions (same ids, names and flags).
GameStateMachineState gTable[] = {
    {0, "S0", 0, -1, Init0, Update0, Draw0, Deinit0},
    {1, "S1", 3, -1, Init1, Update1, Draw1, Deinit1},
    {2, "S2", 1, -1, Init2, Update2, Draw2, Deinit2},
    {3, "S3", 2, -1, Init3, Update3, Draw3, Deinit3},
    {4, "S4", 1, -1, Init4, Update4, Draw4, Deinit4},
    {5, "S5", 2, -1, Init5, Update5, Draw5, Deinit5},
    {-1, nullptr, 0, -1, nullptr, nullptr, nullptr, nullptr},
};

class GameStateMachineTest : public testing::Test {
protected:
    void SetUp() override {
        gCalls.clear();
        gFills.clear();
        // A copy, so that putting the recording gap callback in does not alter the game's own
        // record, which TheGameTableAndSettings checks.
        settings = gameStateInit;
        settings.pfnDrawGap = Gap;
        savedPeriod = gDisplay.framePeriod;
        // Fades step by this period: 1/60 s over the 0.4 s fade time is 24 steps. It is a global,
        // hence the save here and the restore in TearDown.
        gDisplay.framePeriod = 1.0f / 60.0f;
    }
    void TearDown() override { gDisplay.framePeriod = savedPeriod; }

    // One frame: the update and the draw; the calls they made.
    std::vector<std::string> Frame() {
        gCalls.clear();
        m.Update();
        m.Draw();
        return gCalls;
    }
    // Straight into state s (from state 0, flags 0), calls cleared.
    void Enter(int s) {
        // Leaving state 0 with flags 0 needs no gap, so one frame is enough to arrive. That frame
        // also updates and draws s once, which is why the records are cleared afterwards.
        m.Init(gTable, &settings);
        m.SwitchState(s, 0, 0);
        Frame();
        ASSERT_EQ(m.currState, s);
        gCalls.clear();
        gFills.clear();
    }

    GameStateMachine m{};
    GameStateMachineInit settings{};
    float savedPeriod = 0.0f;
};

using Calls = std::vector<std::string>;

TEST_F(GameStateMachineTest, TheGameTableAndSettings) {
    const struct {
        const char* name;
        u32 flags;
    } rows[] = {{"LoadGlobalResources", 0}, {"Language", 3}, {"LoadFrontEnd", 1},
                {"FrontEnd", 2},            {"LoadLevel", 1}, {"InGame", 2}};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(gameStates[i].id, i);
        EXPECT_STREQ(gameStates[i].name, rows[i].name);
        EXPECT_EQ(gameStates[i].flags, rows[i].flags) << rows[i].name;
        EXPECT_EQ(gameStates[i].reserved, -1);
    }
    EXPECT_EQ(gameStates[6].id, -1);
    EXPECT_EQ(gameStates[2].pfnUpdate, gameStates[4].pfnUpdate) << "the loading states share their functions";
    EXPECT_EQ(gameStateInit.initialState, 0);
    EXPECT_FLOAT_EQ(gameStateInit.fadeInTime, 0.4f);
    EXPECT_FLOAT_EQ(gameStateInit.fadeOutTime, 0.4f);
    EXPECT_EQ(gameStateInit.fadeColour, 0x80000000u);
}

TEST_F(GameStateMachineTest, InitEntersTheInitialStateWithoutUpdatingIt) {
    m.Init(gTable, &settings);
    EXPECT_EQ(gCalls, (Calls{"init 0"}));
    // The closing row with id -1 ends the table and is not counted.
    EXPECT_EQ(m.stateCount, 6);
    EXPECT_EQ(m.currState, 0);
    EXPECT_EQ(m.lastState, -1);
    EXPECT_EQ(m.GetLastState(), nullptr);
    EXPECT_EQ(m.GetCurrState(), &gTable[0]);
}

TEST_F(GameStateMachineTest, SwitchWithFlagsZeroFromStateZeroEntersAndUpdatesInTheSameFrame) {
    m.Init(gTable, &settings);
    m.SwitchState(1, 0, 0);
    EXPECT_EQ(m.currState, 0) << "a request waits for the next update";
    EXPECT_EQ(Frame(), (Calls{"deinit 0", "init 1", "update 1", "draw 1"}));
    EXPECT_EQ(m.currState, 1);
    EXPECT_EQ(m.GetLastState(), &gTable[0]);
    EXPECT_EQ(m.framesInState, 1);
    EXPECT_TRUE(gFills.empty());
}

TEST_F(GameStateMachineTest, FromAReleasingStateEverySwitchLeavesAndWaitsThreeBlackGapFrames) {
    Enter(5);
    m.SwitchState(4, 0, 0);
    EXPECT_EQ(m.transitionFlags, (u32)GAMESTATE_LEAVE_FIRST) << "InGame's flag 2 adds bit 1";
    EXPECT_EQ(Frame(), (Calls{"deinit 5"})) << "left at once, nothing updated or drawn";
    for (int gap = 1; gap <= 3; gap++) {
        EXPECT_EQ(Frame(), Calls{}) << "gap frame " << gap;
        EXPECT_EQ(m.GetCurrState(), nullptr);
    }
    // Four fills for three loop passes: the frame that ran "deinit 5" already drew the gap once.
    EXPECT_EQ(gFills, (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f})) << "the gap is filled at full progress";
    // Full progress gives 128 << 24, which is 0x80000000, the same bit that the settings colour
    // already carries.
    EXPECT_EQ(m.GetFadeColor(), 0x80000000u) << "black with the alpha byte 0x80";
    EXPECT_EQ(Frame(), (Calls{"init 4", "update 4", "draw 4"})) << "entered on the fourth gap frame";
    EXPECT_EQ(m.phase, (int)GameStateMachine::PHASE_STEADY);
    EXPECT_EQ(m.GetFadeColor(), 0x80000000u);
}

TEST_F(GameStateMachineTest, ARequestDuringTheGapReplacesTheStateEntered) {
    Enter(3);
    m.SwitchState(4, 0, 0);
    Frame();
    Frame();
    // One gap frame has passed here. The new request must not restart the wait: two more gap
    // frames follow and the next one enters state 2. State 4 was never entered, so the last state
    // is still 3.
    m.SwitchState(2, 0, 0);
    Frame();
    Frame();
    EXPECT_EQ(Frame(), (Calls{"init 2", "update 2", "draw 2"}));
    EXPECT_EQ(m.GetLastState(), &gTable[3]);
}

TEST_F(GameStateMachineTest, FadesAdvanceByTheDisplayPeriodAndUpdateOnlyWithTheirUpdateBits) {
    m.Init(gTable, &settings);
    gDisplay.framePeriod = 1.0f / 50.0f;
    // If this were used, a fade step would be 0.25 / 0.4 = 0.625 and the fade would end within a
    // few frames instead of about twenty.
    gUpdateTimeDelta = 0.25f; // the measured frame time plays no part
    m.SwitchState(2, GAMESTATE_FADE_OUT | GAMESTATE_FADE_IN_UPDATE, 0);
    EXPECT_EQ(Frame(), (Calls{"draw 0"})) << "fading out without updates";
    EXPECT_EQ(m.phase, (int)GameStateMachine::PHASE_FADE_OUT);
    Frame();
    // The first frame only starts the fade at progress 0; the second adds the first step of 0.05.
    EXPECT_FLOAT_EQ(m.fadeProgress, 0.02f / 0.4f);
    // 128 * 0.05 is 6.4, cut to 6, so the expected colour is 0x80000000 | 0x06000000 = 0x86000000.
    EXPECT_EQ(m.GetFadeColor(), 0x80000000u | ((u32)(int)(128.0f * 0.05f) << 24));
    int frames = 2;
    // The limit makes a fade that never ends fail the count below instead of hanging.
    while (m.phase == GameStateMachine::PHASE_FADE_OUT && frames < 100) {
        Frame();
        frames++;
    }
    // Twenty steps of 0.05 plus the starting frame make 21; the tolerance of one covers rounding
    // in the summed floats.
    EXPECT_NEAR(frames, 21, 1) << "0.4 s of 50 Hz periods, then left";
    EXPECT_EQ(m.currState, -1);
    for (int i = 0; i < 3; i++) {
        Frame();
    }
    EXPECT_EQ(Frame(), (Calls{"init 2", "update 2", "draw 2"}));
    EXPECT_EQ(m.phase, (int)GameStateMachine::PHASE_FADE_IN);
    EXPECT_EQ(Frame(), (Calls{"update 2", "draw 2"})) << "bit 16 updates the new state while it fades in";
    // TearDown puts back only framePeriod, so this global has to be set again here.
    gUpdateTimeDelta = 1.0f / 60.0f;
}

TEST_F(GameStateMachineTest, MinusOneDuringAFadeOutLeavesNoStateAndFramesStillCount) {
    Enter(2);
    m.SwitchState(-1, 0, 0);
    EXPECT_EQ(Frame(), (Calls{"update 2", "draw 2"})) << "-1 in the steady phase is no request";
    m.SwitchState(3, GAMESTATE_FADE_OUT, 0);
    Frame();
    // During the fade-out -1 does replace the pending state 3, so the machine leaves state 2 and
    // enters nothing.
    m.SwitchState(-1, 0, 0);
    // Forty frames cover the 24 fade steps and the gap after them.
    for (int i = 0; i < 40; i++) {
        Frame();
    }
    EXPECT_EQ(m.GetCurrState(), nullptr);
    EXPECT_EQ(m.currState, -1);
    EXPECT_EQ(m.phase, (int)GameStateMachine::PHASE_STEADY);
    const int before = m.framesInState;
    EXPECT_EQ(Frame(), Calls{});
    EXPECT_EQ(m.framesInState, before + 1);
}

TEST_F(GameStateMachineTest, FadeColourTakesTheRequestColourAndFallsBackWithoutASettingsRecord) {
    m.Init(gTable, nullptr);
    EXPECT_EQ(m.GetFadeColor(), 0u);
    // Half progress gives 128 * 0.5 = 64, or 0x40 in the top byte. No frame runs in this test, so
    // the progress stays at 0.5 and only the colour part changes below.
    m.fadeProgress = 0.5f;
    EXPECT_EQ(m.GetFadeColor(), 64u << 24);
    m.SwitchState(1, 0, 0x00FF00FFu);
    EXPECT_EQ(m.GetFadeColor(), 0x40FF00FFu);
    m.SwitchState(1, 0, 0);
    EXPECT_EQ(m.GetFadeColor(), 0x40FF00FFu) << "colour 0 keeps the last one";
}

TEST_F(GameStateMachineTest, StateIdsOutsideTheTableAreRefused) {
    m.Init(gTable, &settings);
    // Id 6 is the first one past the table's 0 to 5. In a debug build the call dies in a child
    // process and m here is untouched; with NDEBUG it runs in this process, so the check below can
    // see that no request was stored.
    EXPECT_DEBUG_DEATH(m.SwitchState(6, 0, 0), "no such game state");
#ifdef NDEBUG
    EXPECT_EQ(m.nextState, -1);
#endif
}

// Heap marks over the game's flags, on a heap of this test's own.
class GameStateHeapTest : public GameStateMachineTest {
protected:
    void SetUp() override {
        GameStateMachineTest::SetUp();
        TestPlatform_StartOsHeap();
        QEHeap::InitModule();
        heap.Init(256 * 1024, 16, "StateTest", nullptr);
        // Makes this heap the current one, which is the heap the state marks work on.
        heap.Push();
    }
    void TearDown() override {
        // Empties the heap stack while the heap member still exists, since the fixture's members
        // are destroyed after TearDown.
        while (QEHeap::Pop()) {
        }
        QEHeap::InitModule();
        GameStateMachineTest::TearDown();
    }
    // Runs frames until state s is current (at most 10).
    void RunTo(int s) {
        m.SwitchState(s, 0, 0);
        // Ten frames are enough for the longest way without fades: one frame to leave, three of
        // gap and one to enter.
        for (int i = 0; i < 10 && m.currState != s; i++) {
            Frame();
        }
        ASSERT_EQ(m.currState, s);
    }
    QEHeap heap{};
};

TEST_F(GameStateHeapTest, AFullCycleGivesBackEverythingTheStatesTook) {
    m.Init(gTable, &settings);
    // The level every release must return to. It still matches after a state has pushed its mark,
    // so a mark takes no room on the heap itself.
    u8* const start = heap.GetTop();
    // m.heap.top is the index of the newest mark: 0 means one mark is held, -1 none.
    RunTo(1);
    EXPECT_EQ(m.heap.top, 0) << "Language pushes a mark";
    heap.Alloc(1000, __FILE__, __LINE__);
    RunTo(2);
    EXPECT_EQ(m.heap.top, 0) << "released on entering LoadFrontEnd, which pushes its own";
    EXPECT_EQ(heap.GetTop(), start);
    heap.Alloc(2000, __FILE__, __LINE__);
    RunTo(3);
    heap.Alloc(3000, __FILE__, __LINE__);
    RunTo(4);
    EXPECT_EQ(m.heap.top, 0);
    EXPECT_EQ(heap.GetTop(), start) << "LoadLevel after FrontEnd releases all and pushes one";
    heap.Alloc(4000, __FILE__, __LINE__);
    RunTo(5);
    heap.Alloc(5000, __FILE__, __LINE__);
    RunTo(4);
    EXPECT_EQ(heap.GetTop(), start) << "LoadLevel after InGame releases all";
    heap.Alloc(6000, __FILE__, __LINE__);
    // LoadLevel has flag 1 without flag 2, so leaving it releases nothing and its 6000 bytes stay.
    // FrontEnd has flag 2, so the next switch gives them back.
    RunTo(3);
    EXPECT_GT(heap.GetTop(), start) << "the front end keeps the load's mark";
    RunTo(4);
    EXPECT_EQ(heap.GetTop(), start);
    m.heap.HeapMarkPopAll();
    EXPECT_EQ(m.heap.top, -1);
    EXPECT_EQ(heap.GetTop(), start);
}

TEST_F(GameStateHeapTest, MarksAreBoundedAndWithoutAHeapNothingHappens) {
    GameStateHeap h;
    h.Init();
    for (int i = 0; i < GameStateHeap::MAX_MARKS; i++) {
        h.HeapMarkPush();
    }
    EXPECT_EQ(h.top, GameStateHeap::MAX_MARKS - 1);
    // In a release build this push runs in this process with the marks already full, and the pop
    // below must still bring top to -1.
    EXPECT_DEBUG_DEATH(h.HeapMarkPush(), "bounded");
    h.HeapMarkPopAll();
    EXPECT_EQ(h.top, -1);
    EXPECT_DEBUG_DEATH(h.HeapMarkPop(), "no state heap mark");
    // With no current heap the same pop that dies above in a debug build must return quietly, so
    // the heap check has to come before the check for an empty mark stack.
    while (QEHeap::Pop()) {
    }
    h.HeapMarkPush();
    EXPECT_EQ(h.top, -1) << "no current heap: nothing pushed";
    h.HeapMarkPop();
    EXPECT_EQ(h.top, -1);
}

} // namespace
