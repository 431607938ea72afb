// The village (level Demo03's village chunk) as the game runs it: the
// walker walks its path and jumps onto the step, the guide runs ahead of
// the hero and waits for him, two villagers follow it in a column, the
// townsfolk stroll their lane, and the elder gives and takes back its
// missions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "DemoFriendsRun.h"
#include "game/flow/records/GameData.h"
#include "game/flow/records/MissionData.h"
#include "game/friends/FollowPathFriend.h"
#include "game/friends/IdleFriend.h"
#include "game/friends/Townie.h"

namespace {

class DemoVillageRun : public DemoFriendsRun {
protected:
    DemoVillageRun() : DemoFriendsRun("village") {}
    void TearDown() override {
        if (bGameData) {
            // The records live in this test's heap: freed with it.
            GetGameData()->Deinit();
        }
        DemoFriendsRun::TearDown();
    }
    static float DistXZ(const QEVector3& a, const QEVector3& b) {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
    }
    bool bGameData = false;
};

// The friends with the hero standing at the spawn point, 500 frames: the
// guide runs ahead and waits 1,500 away, its column stops behind it, the
// walker jumps up onto the step and waits at its path's end, and the
// townsfolk walk east along their lane and turn south at its junction.
TEST_F(DemoVillageRun, TheEscortsRunAheadFollowInAColumnAndClimbTheStep) {
    ASSERT_TRUE(RunUntilReady());
    FollowPathFriend* guide = One<FollowPathFriend>("VillageGuide");
    FollowPathFriend* walker = One<FollowPathFriend>("VillageWalker");
    // The column's first follows the guide, its second the first.
    FollowPathFriend* first = One<FollowPathFriend>("VillageFollower", 0);
    FollowPathFriend* second = One<FollowPathFriend>("VillageFollower", 1);
    if (first && first->pLeader != guide) {
        std::swap(first, second);
    }
    std::vector<Townie*> townies = DemoChunkPropsAs<Townie>("village", "VillageTownie");
    ASSERT_TRUE(guide && walker && first && second);
    ASSERT_EQ(townies.size(), 2u);
    ASSERT_EQ(first->pLeader, guide) << "followLeaderID";
    ASSERT_EQ(second->pLeader, first);
    const float startX[2] = {townies[0]->GetPos().x, townies[1]->GetPos().x};
    float eastmost[2] = {startX[0], startX[1]};
    bool bRanAhead = false;
    bool bColumnFollowed = false;
    bool bJumped = false;
    float highest = -1000.0f;
    for (int i = 0; i < 500; i++) {
        Frame();
        bColumnFollowed = bColumnFollowed || (first->GetState() == FollowPathFriend::STATE_FOLLOW &&
                                              second->GetState() == FollowPathFriend::STATE_FOLLOW);
        bRanAhead = bRanAhead || guide->GetState() == FollowPathFriend::STATE_RUN_AHEAD;
        bJumped = bJumped || walker->GetState() == FollowPathFriend::STATE_JUMP;
        highest = std::max(highest, walker->GetPos().y);
        for (int t = 0; t < 2; t++) {
            eastmost[t] = std::max(eastmost[t], townies[t]->GetPos().x);
        }
    }
    const QEVector3 hero = DemoZu()->GetPos();
    EXPECT_TRUE(bRanAhead) << "the hero starts within 1,300";
    EXPECT_EQ(guide->GetState(), FollowPathFriend::STATE_WAIT);
    EXPECT_NEAR(DistXZ(guide->GetPos(), hero), 1500.0f, 100.0f) << "waits once the hero is 1,500 behind";
    EXPECT_TRUE(bColumnFollowed);
    for (FollowPathFriend* f : {first, second}) {
        const float gap = DistXZ(f->GetPos(), f->pLeader->GetPos());
        EXPECT_GE(gap, 150.0f);
        EXPECT_LE(gap, 400.0f) << "stopped behind its leader";
    }
    EXPECT_TRUE(bJumped) << "the step's point is more than 30 degrees up";
    EXPECT_GT(highest, 110.0f) << "up on the step, 120 high";
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(townies[i]->GetState(), Townie::STATE_WALK);
        EXPECT_GT(eastmost[i], startX[i] + 100.0f) << "east along the lane";
    }
    // The one ahead has turned south at the junction (x -400), keeping to
    // its right: 25 + its radius west of the lane's southward leg.
    const Townie* ahead = startX[0] > startX[1] ? townies[0] : townies[1];
    EXPECT_NEAR(ahead->GetPos().x, -335.0f, 40.0f) << "down the lane's second segment";
    EXPECT_LT(ahead->GetPos().z, -400.0f) << "turned south at the junction";
}

// At the elder, "action" after "action": m5 taken back, then m6 given.
TEST_F(DemoVillageRun, TheElderTakesBackOneMissionAndGivesTheOther) {
    // The game's start-up reads the missions; the rig's start does not.
    bGameData = true;
    GetGameData()->Init();
    ASSERT_TRUE(RunUntilReady());
    Friend* elder = One<Friend>("VillageElder");
    ASSERT_NE(elder, nullptr);
    int m5 = 0, m6 = 0;
    ASSERT_TRUE(MissionData_GetMissionIDNumber("m5", &m5));
    ASSERT_TRUE(MissionData_GetMissionIDNumber("m6", &m6));
    Mission* taken = GetMissionData()->FindMission(m5);
    Mission* given = GetMissionData()->FindMission(m6);
    ASSERT_TRUE(taken && given);
    EXPECT_EQ(taken->GetStatus(), Mission::FULFILLED);
    EXPECT_EQ(given->GetStatus(), Mission::AVAILABLE);
    EXPECT_TRUE(elder->CanGiveOrCompleteMissions());
    TeleportHero(QEVector(0.0f, 50.0f, -620.0f), 0.0f, 10);
    Press(ZU_ACTION);
    Frame();
    EXPECT_EQ(taken->GetStatus(), Mission::COMPLETED) << "taken back first";
    EXPECT_EQ(given->GetStatus(), Mission::AVAILABLE);
    Press(ZU_ACTION);
    Frame();
    EXPECT_EQ(given->GetStatus(), Mission::ACTIVATED);
}

} // namespace
