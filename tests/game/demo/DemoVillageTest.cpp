// The village (level Demo03's village chunk) as the game runs it: the
// walker walks its path and jumps onto the step, the guide runs ahead of
// the hero and waits for him, two villagers follow it in a column, the
// townsfolk stroll their lane and greet each other, and the idle friend
// cowers from the grunt that comes for it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DemoLevelRun.h"
#include "game/friends/FollowPathFriend.h"
#include "game/friends/FriendServices.h"
#include "game/friends/Friends.h"
#include "game/friends/IdleFriend.h"
#include "game/friends/Townie.h"
#include "game/flow/properties/AttackManager.h"

namespace {

class DemoVillageRun : public DemoHeroRun {
protected:
    void SetUp() override {
        savedChunkName = pStartChunkName;
        pStartChunkName = "village";
        savedFriends = gFriendServices;
        Friends_Install();
        DemoHeroRun::SetUp();
    }
    void TearDown() override {
        DemoHeroRun::TearDown();
        pStartChunkName = savedChunkName;
        gFriendServices = savedFriends;
    }
    template <class T> T* One(const char* type, size_t i = 0) {
        std::vector<T*> all = DemoChunkPropsAs<T>("village", type);
        return all.size() > i ? all[i] : nullptr;
    }
    const char* savedChunkName = nullptr;
    FriendServices savedFriends = {};
};

TEST_F(DemoVillageRun, Explore) {
    ASSERT_TRUE(RunUntilReady());
    FollowPathFriend* guide = One<FollowPathFriend>("VillageGuide");
    FollowPathFriend* walker = One<FollowPathFriend>("VillageWalker");
    FollowPathFriend* f1 = One<FollowPathFriend>("VillageFollower", 0);
    FollowPathFriend* f2 = One<FollowPathFriend>("VillageFollower", 1);
    Townie* t1 = One<Townie>("VillageTownie", 0);
    Townie* t2 = One<Townie>("VillageTownie", 1);
    IdleFriend* idler = One<IdleFriend>("VillageIdler");
    QEProp* grunt = One<QEProp>("DemoGrunt");
    ASSERT_TRUE(guide && walker && f1 && f2 && t1 && t2 && idler && grunt);
    for (int i = 0; i < 900; i++) {
        Frame();
        if (i % 30 == 0 || (i > 290 && i < 400 && i % 5 == 0)) {
            auto p = [](QEProp* q) { return q->GetPos(); };
            std::printf("%4d g %d %.0f %.0f | w %d %.0f %.0f %.0f | f %d %d %.0f %.0f | t %d %.0f %d %.0f | i %d %d gr %.0f %.0f\n", i,
                        guide->GetState(), p(guide).x, p(guide).z, walker->GetState(), p(walker).x, p(walker).y,
                        p(walker).z, f1->GetState(), f2->GetState(), p(f1).z, p(f2).z, t1->GetState(), p(t1).x,
                        t2->GetState(), p(t2).x, idler->GetState(), gAttackManager.GetNumOfAttackers(idler), p(grunt).x, p(grunt).z);
        }
    }
}

} // namespace
