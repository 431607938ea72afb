// The warp flower: its path, standing on it, the hold time and the hero's
// refusal, the two code events of "SpitOut", the held-back "Disable" and
// the paths chosen by 303 and 304.
#include <gtest/gtest.h>

#include "PickupWorld.h"
#include "framework/PropFlags.h"
#include "game/traversal/pickups/WarpFlower.h"

namespace {

class WarpFlowerTest : public PickupWorld {
protected:
    void SetUp() override {
        PickupWorld::SetUp();
        StartScene();
    }
    // Each call loads one more flower at the same spot, and placed counts them so that the newest
    // is returned. The keys give two complete paths, midPt with endPt and midPt1 with endPt1,
    // whose coordinates differ so that a test can tell which one was built.
    WarpFlower* Place(const std::string& keys) {
        LoadChunk("[WarpFlower] {\n pos = 0 0 -200\n midPt = 0 400 -300\n endPt = 0 0 -450\n"
                  " midPt1 = 50 300 -100\n endPt1 = 80 0 50\n" +
                  keys + "}\n");
        return Get<WarpFlower>("WarpFlower", placed++);
    }
    // A frame in which the spit-out raises these code events.
    void Event(WarpFlower* f, u32 bits) {
        // The bits are a mask, 1 shifted by the event number, so one frame can carry several
        // events. They are cleared afterwards, or later frames would raise them again.
        f->animEvents.raised = bits;
        Frames(f, 1);
        f->animEvents.raised = 0;
    }
    int placed = 0;
};

TEST_F(WarpFlowerTest, TheHeroInTheTriggerIsSwallowedHeldAndLaunchedAlongThePath) {
    WarpFlower* f = Place("holdTime = 1\n OnLaunch = 0\n");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->path.numNodes, 3);
    EXPECT_NEAR(f->path.nodes[0].position.y, 80.0f, 1e-3f) << "from r_startPoint";
    EXPECT_FLOAT_EQ(f->path.nodes[2].position.z, -450.0f);
    hero.MoveTo(QEVector(60.0f, 0.0f, -200.0f));
    Frames(f, 1);
    ASSERT_EQ(hero.Count(WarpStartMessage::kId), 1);
    // The hero is given the address of the flower's own path, not that of another one.
    EXPECT_EQ(hero.pWarpPath, &f->path);
    EXPECT_FLOAT_EQ(hero.warpHold, 1.0f);
    EXPECT_EQ(f->GetState(), WarpFlower::STATE_LAUNCH);
    EXPECT_EQ(f->collisionInfo.enabled, 0) << "the hero on foot passes into the flower";
    Frames(f, 5);
    EXPECT_EQ(hero.Count(WarpStartMessage::kId), 1) << "not again while it launches";
    Event(f, 1u << WarpFlower::EVENT_HOLD);
    EXPECT_EQ(hero.Count(WarpStartMessage::ID_HIDE), 1);
    Event(f, 1u << WarpFlower::EVENT_LAUNCH);
    EXPECT_EQ(hero.Count(WarpStartMessage::ID_LAUNCH), 1);
    EXPECT_EQ(f->collisionInfo.enabled, 1);
    EXPECT_EQ(f->GetState(), WarpFlower::STATE_POST_LAUNCH);
    Frames(f, 1);
    EXPECT_EQ(f->GetState(), WarpFlower::STATE_IDLE) << "without a script the anim counts as ended";
}

TEST_F(WarpFlowerTest, MustStandOnNeedsTheHeroOnTheFlower) {
    WarpFlower* f = Place("bMuststandOn = true\n");
    hero.MoveTo(QEVector(0.0f, 0.0f, -200.0f));
    Frames(f, 10);
    EXPECT_EQ(hero.Count(WarpStartMessage::kId), 0) << "in the trigger but not on the flower";
    // Only pOn changes here; the hero has been at the flower's centre for ten frames already.
    hero.pOn = f;
    Frames(f, 1);
    EXPECT_EQ(hero.Count(WarpStartMessage::kId), 1);
}

TEST_F(WarpFlowerTest, ARefusalStopsAHeldLaunchButNotAnInstantOne) {
    // Set before the first frame, since the flower asks the hero in the same frame in which it
    // finds him in the trigger.
    hero.bAcceptWarp = false;
    WarpFlower* held = Place("holdTime = 1\n");
    hero.MoveTo(QEVector(0.0f, 0.0f, -200.0f));
    Frames(held, 1);
    EXPECT_EQ(held->GetState(), WarpFlower::STATE_IDLE);
    EXPECT_EQ(held->collisionInfo.enabled, 1) << "collision back on after the refusal";
    // The second flower is placed at the same point with the hero still there, so the first is
    // switched off before it loads.
    held->SimpleMessage(PROPFLAG_MSG_DISABLE);

    WarpFlower* instant = Place("holdTime = 0\n");
    Frames(instant, 1);
    EXPECT_EQ(instant->GetState(), WarpFlower::STATE_LAUNCH) << "launches although refused";
    // Hold and launch arrive in one frame. With a hold time of zero the hold event hides nobody,
    // while the launch event still counts.
    Event(instant, (1u << WarpFlower::EVENT_HOLD) | (1u << WarpFlower::EVENT_LAUNCH));
    EXPECT_EQ(hero.Count(WarpStartMessage::ID_HIDE), 0) << "no hold, no hiding";
    EXPECT_EQ(hero.Count(WarpStartMessage::ID_LAUNCH), 1);
}

TEST_F(WarpFlowerTest, DisableDuringALaunchWaitsForIdle) {
    WarpFlower* f = Place("holdTime = 0\n");
    hero.MoveTo(QEVector(0.0f, 0.0f, -200.0f));
    Frames(f, 1);
    ASSERT_EQ(f->GetState(), WarpFlower::STATE_LAUNCH);
    f->SimpleMessage(PROPFLAG_MSG_DISABLE);
    EXPECT_TRUE(f->bDisablePending);
    EXPECT_TRUE(f->flags & PROPFLAG_UPDATING) << "held back";
    Event(f, 1u << WarpFlower::EVENT_LAUNCH);
    // The hero is taken 700 units away, otherwise the flower could swallow him again as soon as it
    // is idle. The two frames then cover the end of the launch and the delivery of the held
    // message.
    hero.MoveTo(QEVector(0.0f, 0.0f, 500.0f));
    Frames(f, 2);
    EXPECT_EQ(f->GetState(), WarpFlower::STATE_IDLE);
    EXPECT_FALSE(f->bDisablePending);
    EXPECT_FALSE(f->flags & PROPFLAG_UPDATING) << "delivered once idle";
}

TEST_F(WarpFlowerTest, PathMessagesChooseAndRebuildThePath) {
    WarpFlower* f = Place("defaultPath = 1\n");
    // The end of path 1 has x = 80 and that of path 0 has x = 0, so one coordinate shows which
    // path is active. The checks below use values that differ in the same way, such as a middle
    // height of 400 against 300.
    EXPECT_FLOAT_EQ(f->path.nodes[2].position.x, 80.0f);
    f->SimpleMessage(WarpFlower::MSG_ACTIVATE_PATH0);
    EXPECT_FLOAT_EQ(f->path.nodes[2].position.z, -450.0f);
    EXPECT_FLOAT_EQ(f->path.nodes[1].position.y, 400.0f);
    f->SimpleMessage(WarpFlower::MSG_ACTIVATE_PATH1);
    EXPECT_FLOAT_EQ(f->path.nodes[1].position.x, 50.0f);
    // Still three nodes after two switches: a rebuild replaces the old nodes and does not append
    // to them.
    EXPECT_EQ(f->path.numNodes, 3);
}

} // namespace
