// The trail (level Demo03's trail chunk) as the game runs it: the
// companion follows the hero along its escort path, waits when he lags,
// and jumps up the steep step.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "DemoFriendsRun.h"
#include "game/friends/companions/Rivu.h"

namespace {

class DemoTrailRun : public DemoFriendsRun {
protected:
    DemoTrailRun() : DemoFriendsRun("trail") {}
};

// The hero walks north in two goes: the companion runs ahead along the
// path, waits for him, jumps up the step (its
// path's point there 100 up over 80) and patrols the loop at the end.
TEST_F(DemoTrailRun, TheCompanionFollowsWaitsJumpsTheStepAndPatrols) {
    ASSERT_TRUE(RunUntilReady());
    Rivu* r = One<Rivu>("TrailRivu");
    ASSERT_NE(r, nullptr);
    std::vector<int> states;
    float highest = -1000.0f;
    for (int i = 0; i < 600; i++) {
        pad.leftStickY = (i > 30 && i < 200) || (i > 300 && i < 420) ? 0.45f : 0.0f;
        Frame();
        if (states.empty() || states.back() != r->GetState()) {
            states.push_back(r->GetState());
        }
        highest = std::max(highest, r->GetPos().y);
    }
    auto seen = [&](int state) { return std::find(states.begin(), states.end(), state) != states.end(); };
    EXPECT_TRUE(seen(SmartFriend::STATE_FOLLOW));
    EXPECT_TRUE(seen(SmartFriend::STATE_IDLE)) << "waits for the hero";
    EXPECT_TRUE(seen(SmartFriend::STATE_JUMP));
    EXPECT_GT(highest, 90.0f) << "up on the step, 100 high";
    EXPECT_GT(r->GetPos().y, 90.0f) << "still on it";
    EXPECT_GT(r->GetPos().z, 250.0f);
    EXPECT_EQ(r->GetState(), SmartFriend::STATE_FOLLOW) << "patrolling its loop";
}

} // namespace
