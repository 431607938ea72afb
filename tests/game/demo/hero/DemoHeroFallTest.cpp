// The tower east of the hero's course in the grove: a long fall from its
// height onto each pad below it ends by the pad (soft: a splat that costs
// nothing; bounce: a launch; net: the head stuck in it; the bare apron: a
// splat that costs a point), and a jump from the apron rises 238. (The
// demo's script lacks the splat's clips, so the splat passes in a frame.)
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "DemoLevelRun.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/Zu.h"
#include "game/hero/states/ZuFallState.h"
#include "game/hero/states/ZuIdleState.h"

namespace {

class DemoHeroFall : public DemoHeroRun {
protected:
    // Dropped from y 1100 at (x, z): the states and fall sub-states the
    // hero passes through until it has stood still for a while.
    void Drop(float x, float z) {
        states.clear();
        subs.clear();
        bHeadStuck = false;
        TeleportHero(QEVector(x, 1100.0f, z), 0.0f, 0);
        Zu* hero = DemoZu();
        for (int i = 0; i < 150; i++) {
            Frame();
            if (states.empty() || states.back() != hero->GetState()) {
                states.push_back(hero->GetState());
            }
            if (hero->GetState() == Zu::STATE_FALL) {
                const int sub = static_cast<ZuFallState*>(hero->stateMachine.GetStateObject(Zu::STATE_FALL))->GetSub();
                if (subs.empty() || subs.back() != sub) {
                    subs.push_back(sub);
                }
            }
            if (hero->GetState() == Zu::STATE_IDLE) {
                const int sub = static_cast<ZuIdleState*>(hero->stateMachine.GetStateObject(Zu::STATE_IDLE))->GetSub();
                bHeadStuck = bHeadStuck || sub == ZuIdleState::SUB_HEAD_STUCK;
            }
        }
    }
    bool Saw(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

    std::vector<int> states;
    std::vector<int> subs;
    bool bHeadStuck = false;
};

TEST_F(DemoHeroFall, ALongFallFromTheTowerEndsByThePadBelow) {
    ASSERT_TRUE(RunUntilReady());
    Zu* hero = DemoZu();
    ASSERT_NE(hero, nullptr);
    for (int i = 0; i < 45; i++) {
        Frame();
    }
    const int full = hero->GetHealth()->GetInfo()->current;
    {
        SCOPED_TRACE("the soft pad");
        Drop(470.0f, -1350.0f);
        EXPECT_TRUE(Saw(subs, ZuFallState::SUB_LONG_FALL));
        EXPECT_FALSE(bHeadStuck);
        EXPECT_EQ(hero->GetHealth()->GetInfo()->current, full) << "unhurt";
        EXPECT_EQ(hero->GetState(), Zu::STATE_IDLE) << "up again";
    }
    {
        SCOPED_TRACE("the bounce pad");
        Drop(540.0f, -1350.0f);
        EXPECT_TRUE(Saw(states, Zu::STATE_LAUNCH));
    }
    {
        SCOPED_TRACE("the net");
        Drop(605.0f, -1350.0f);
        EXPECT_TRUE(bHeadStuck);
        EXPECT_EQ(hero->GetHealth()->GetInfo()->current, full) << "unhurt";
    }
    {
        SCOPED_TRACE("the bare apron");
        Drop(600.0f, -1500.0f);
        EXPECT_TRUE(Saw(subs, ZuFallState::SUB_LONG_FALL));
        EXPECT_FALSE(bHeadStuck);
        EXPECT_EQ(hero->GetHealth()->GetInfo()->current, full - 1) << "a point lost";
    }
    // A jump from the apron at rest.
    const float ground = hero->GetPos().y;
    pad.controls[ZU_JUMP] = 1.0f;
    float top = ground;
    for (int i = 0; i < 30; i++) {
        Frame();
        pad.prevControls[ZU_JUMP] = pad.controls[ZU_JUMP];
        top = std::max(top, hero->GetPos().y);
    }
    pad.controls[ZU_JUMP] = pad.prevControls[ZU_JUMP] = 0.0f;
    EXPECT_NEAR(top - ground, 238.1f, 4.0f);
}

} // namespace
