/*
 * Drives a test camera's state stack with enter and exit ids and compares the calls its states
 * log, the state left on top, the depth and the user flags. Ids reach the stack in two ways:
 * ProcessCameraStateRequest acts at once, while the rig's Send queues an id for the next frame to
 * handle. The camera's own log records state calls, and gLogs collects the debug text that arrives
 * through a global hook, which the fixture sets and clears.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/camera/CameraFixture.h"

namespace {

std::vector<std::string> gLogs;

void RecordLog(PXCameraDebug::LogKind, const char* text) { gLogs.push_back(text); }

class CameraStatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig.Start();
        // Both logs start empty and the hook goes in after Start, so a test sees only what it
        // causes itself.
        rig.camera.log.clear();
        gLogs.clear();
        PXCameraDebug::pLogHook = RecordLog;
    }
    void TearDown() override {
        PXCameraDebug::pLogHook = nullptr;
        rig.Deinit();
    }

    CameraRig rig;
};

struct StackCase {
    const char* name;
    std::vector<int> ids; // requests, in order, from a reset camera (chase on its own)
    // State calls in order, as verb and state index. A push over a state with flag 8 logs that
    // state's exit first, so pushing state 2 over the chase gives "exit 0", "enter 2".
    std::vector<std::string> log;
    const char* top;
    // Counts the chase too, so three pushes fill the stack at 4 and the next one is refused.
    int depth;
    // Entering a state sets these; uncovering one does not. When Cover is popped off Plain, which
    // lacks flag 4, nothing enters Plain again, so the result is 0 and not Plain's 0x100.
    u32 userFlags;
};

// Every case starts on the chase master (flags 14: master, re-enter, exit
// when covered).
const StackCase kStackCases[] = {
    {"entering replaces the user flags", {TESTCAM_MSG_PLAIN_ENTER}, {"exit 0", "enter 2"}, "State_Plain", 2, 0x100},
    {"a covered state without flag 8 is not left, and without flag 4 not entered again",
     {TESTCAM_MSG_PLAIN_ENTER, TESTCAM_MSG_COVER_ENTER, TESTCAM_MSG_COVER_EXIT},
     {"exit 0", "enter 2", "enter 3", "exit 3"},
     "State_Plain",
     2,
     0},
    {"a covered state with flag 8 is left, and with flag 4 entered again",
     {TESTCAM_MSG_COVER_ENTER, TESTCAM_MSG_PLAIN_ENTER, TESTCAM_MSG_PLAIN_EXIT},
     {"exit 0", "enter 3", "exit 3", "enter 2", "exit 2", "enter 3"},
     "State_Cover",
     2,
     0x200},
    {"a flag-1 pop removes two non-master states under it and re-enters the master",
     {TESTCAM_MSG_PLAIN_ENTER, TESTCAM_MSG_COVER_ENTER, TESTCAM_MSG_POP_ENTER, TESTCAM_MSG_POP_EXIT},
     {"exit 0", "enter 2", "enter 3", "exit 3", "enter 4", "exit 4", "exit 3", "exit 2", "enter 0"},
     "State_Chase",
     1,
     TESTCAM_CHASE_FLAGS},
    {"an exit id of a state below the top pops nothing",
     {TESTCAM_MSG_PLAIN_ENTER, TESTCAM_MSG_COVER_ENTER, TESTCAM_MSG_PLAIN_EXIT},
     {"exit 0", "enter 2", "enter 3", "enter 3"},
     "State_Cover",
     3,
     0x200},
    {"1028 clears to the master state without re-entering it, then pushes",
     {TESTCAM_MSG_PLAIN_ENTER, TESTCAM_MSG_COVER_ENTER, MSG_CAMERA_DEBUG_ENTER},
     {"exit 0", "enter 2", "enter 3", "exit 3", "exit 2", "exit 0", "enter 5"},
     "State_Debug",
     2,
     PXCAMUSER_DEBUG_STATE},
    {"a fifth push is refused",
     {TESTCAM_MSG_PLAIN_ENTER, TESTCAM_MSG_COVER_ENTER, TESTCAM_MSG_POP_ENTER, TESTCAM_MSG_PLAIN_ENTER},
     {"exit 0", "enter 2", "enter 3", "exit 3", "enter 4"},
     "State_Pop",
     4,
     0x400},
    {"an id without a row changes nothing", {4321}, {}, "State_Chase", 1, TESTCAM_CHASE_FLAGS},
};

TEST_F(CameraStatesTest, StackCases) {
    for (const StackCase& c : kStackCases) {
        SCOPED_TRACE(c.name);
        rig.camera.ResetCamera();
        // The cases share one camera, so the reset brings back the lone chase state and this drops
        // the lines of the case before.
        rig.camera.log.clear();
        for (int id : c.ids) {
            // Bypasses the queue: no frame runs, which is why the expected logs hold no "update"
            // lines.
            rig.camera.ProcessCameraStateRequest(id);
        }
        EXPECT_EQ(rig.camera.log, c.log);
        EXPECT_STREQ(rig.camera.GetStateStack()->GetStateName(), c.top);
        EXPECT_EQ(rig.camera.GetStateStack()->GetActiveElements(), c.depth);
        EXPECT_EQ(rig.camera.activeUserFlags, c.userFlags);
    }
}

TEST_F(CameraStatesTest, PoppingBelowTheTopIsLogged) {
    rig.camera.ProcessCameraStateRequest(TESTCAM_MSG_PLAIN_ENTER);
    rig.camera.ProcessCameraStateRequest(TESTCAM_MSG_COVER_ENTER);
    EXPECT_EQ(rig.camera.GetStateStack()->Pop(TESTCAM_PLAIN), -1);
    ASSERT_FALSE(gLogs.empty());
    EXPECT_EQ(gLogs.back(), "trying to pop State_Cover off the stack that is not at the top");
    // The refused pop changed nothing, so Cover is still on top, and a pop that succeeds returns
    // its id.
    EXPECT_EQ(rig.camera.GetStateStack()->Pop(TESTCAM_COVER), TESTCAM_COVER);
}

// Ids queue as they arrive and act at the start of the next update, oldest
// first: a push then a pop of one state in one frame leaves the chase on top.
TEST_F(CameraStatesTest, MessagesOfOneFrameActInOrderAtTheNextUpdate) {
    rig.Send(TESTCAM_MSG_PLAIN_ENTER);
    rig.Send(TESTCAM_MSG_PLAIN_EXIT);
    EXPECT_TRUE(rig.camera.log.empty());
    EXPECT_STREQ(rig.camera.GetStateStack()->GetStateName(), "State_Chase");

    rig.Frames(1);
    // "update 0" comes last: the whole queue is worked through before the state then on top is
    // updated.
    const std::vector<std::string> expected = {"exit 0", "enter 2", "exit 2", "enter 0", "update 0"};
    EXPECT_EQ(rig.camera.log, expected);
    EXPECT_EQ(rig.camera.GetStateStack()->GetActiveElements(), 1);
    EXPECT_EQ(rig.camera.pStateRequests->GetCount(), 0);
}

TEST_F(CameraStatesTest, OnlyStateIdsQueueAndASixteenthIsDropped) {
    rig.Send(MSG_CAMERA_EFFECTS_ENABLE);
    EXPECT_EQ(rig.camera.pStateRequests->GetCount(), 0);

    for (int i = 0; i < 16; i++) {
        // Even i pushes Cover and odd i pops it, so slot 14 holds the eighth push and i = 15 is
        // the pop that finds no room.
        rig.Send(i % 2 ? TESTCAM_MSG_COVER_EXIT : TESTCAM_MSG_COVER_ENTER);
    }
    ASSERT_EQ(rig.camera.pStateRequests->GetCount(), PXCameraStateChangeRequest::MAX_REQUESTS);
    EXPECT_EQ(rig.camera.pStateRequests->GetId(14), TESTCAM_MSG_COVER_ENTER);

    // Seven pairs and one push: the dropped sixteenth would have popped it.
    rig.Frames(1);
    EXPECT_STREQ(rig.camera.GetStateStack()->GetStateName(), "State_Cover");
}

TEST_F(CameraStatesTest, UserFlagNames) {
    char text[128];
    EXPECT_STREQ(rig.camera.GetUserStateFlagsName(PXCAMUSER_UPDATE_MOVE_YAW | PXCAMUSER_ALLOW_JUMP_OFFSET |
                                                      PXCAMUSER_FADE_OUT_PROPS,
                                                  text, sizeof(text)),
                 " UpdateMoveYaw AllowJumpOffset FadeOutProps");
    // Neither bit has a name here, so the text is "none" and not empty.
    EXPECT_STREQ(rig.camera.GetUserStateFlagsName(PXCAMUSER_SNAP_TO_SAFETY | 0x400, text, sizeof(text)), "none");
}

TEST(CameraStateStack, EmptyStackAnswersNone) {
    PXCameraStateStack stack;
    // No camera is needed, because an empty stack has no state to call.
    stack.Init(nullptr, TestCamera::StateTable(), TESTCAM_STATE_COUNT);
    EXPECT_STREQ(stack.GetStateName(), "none");
    EXPECT_EQ(stack.GetUserStateFlag(), 0u);
    EXPECT_EQ(stack.PopObjectOffStack(), nullptr);
    EXPECT_FALSE(stack.HandleStateMessage(4321));
    stack.Update();
    EXPECT_EQ(stack.GetActiveElements(), 0);
}

} // namespace
