// The shallows (level Demo03's shallows chunk) as the game runs it: the
// walker finds its rig, gaits and patrol path and wades its loop leaving
// ripples under the player's fighter plane, which the campaign battle puts
// the player in; the plane's shots take its legs in order, each loss
// changing its gait, until it is destroyed; the trace of it stored, the
// walker wading pictured.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "DemoPlaneBossRun.h"
#include "game/bosses/walker/RuzaVez.h"

namespace {

class DemoShallowsRun : public DemoPlaneBossRun {
protected:
    DemoShallowsRun() : DemoPlaneBossRun("shallows", 1505) {}
    void Find() {
        ASSERT_TRUE(RunUntilReady());
        std::vector<RuzaVez*> walkers = DemoChunkPropsAs<RuzaVez>("shallows", "RuzaVez");
        ASSERT_EQ(walkers.size(), 1u);
        walker = walkers[0];
        ASSERT_NE(Fly(), nullptr) << "the battle puts the player in its plane";
    }
    // The plane's shot on the walker's hull.
    void Shoot() {
        PlaneHit(plane, walker, &walker->collisionInfo, walker->GetPos() + QEVector(0.0f, 1300.0f, 0.0f));
    }
    int Ripples() const {
        int n = 0;
        for (const RuzaVez::Leg& l : walker->legs) {
            for (const QEWake::Ripple& r : l.wake.ripples) {
                n += r.age < l.wake.maxAge;
            }
        }
        return n;
    }
    int Gait() const {
        const RuzaVezDescriptor* d = walker->GetDescriptor();
        QEAnim* now = walker->animScript ? walker->animScript->GetCurrentAnim() : nullptr;
        for (int i = 0; i < RuzaVezDescriptor::GAITS; i++) {
            if (now && now == d->gaits[i]) {
                return i + 1;
            }
        }
        return now && now == d->death ? 0 : -1;
    }
    // From the south-west, above the water, at the walker.
    void Picture(const char* name) {
        const QEVector3 w = walker->GetPos();
        DemoPlaneBossRun::Picture(QEVector(w.x - 3500.0f, 2200.0f, w.z - 3500.0f), w + QEVector(0.0f, 800.0f, 0.0f),
                                  name);
    }

    RuzaVez* walker = nullptr;
};

TEST_F(DemoShallowsRun, TheWalkerFindsItsRigAndWadesItsLoop) {
    Find();
    const RuzaVezDescriptor* d = walker->GetDescriptor();
    for (int i = 0; i < RuzaVezDescriptor::LEGS; i++) {
        EXPECT_GE(d->shinNodes[i], 0) << RuzaVezDescriptor::kShinNames[i];
        EXPECT_GE(d->footNodes[i], 0) << RuzaVezDescriptor::kFootNames[i];
        EXPECT_NE(d->gaits[i], nullptr) << RuzaVezDescriptor::kGaitNames[i];
        EXPECT_EQ(walker->legs[i].hitPoints, 4);
    }
    EXPECT_NE(d->death, nullptr);
    const QEVector3 from = walker->GetPos();
    for (int i = 0; i < 90; i++) {
        Frame();
    }
    EXPECT_EQ(walker->GetState(), RuzaVez::STATE_PATROL);
    EXPECT_EQ(Gait(), 6) << "walk06 on six legs";
    float depth = 0.0f;
    int flags = 0;
    EXPECT_TRUE(walker->InWater(&depth, &flags));
    EXPECT_NEAR(depth, 500.0f, 60.0f);
    EXPECT_GT((walker->GetPos() - from).Magnitude(), 1000.0f) << "it wades on";
    EXPECT_GT(Ripples(), 0) << "the legs in the water leave ripples";
    // The player's plane flies above it, in the boss level, the walker
    // never a final or hover stage.
    EXPECT_TRUE(plane->bInBossLevel);
    EXPECT_NEAR(plane->GetPos().y, 3500.0f, 150.0f);
    EXPECT_EQ(plane->GetState(), FighterPlane::STATE_ACTIVE);
    EXPECT_FALSE(plane->bFinalStage || plane->bHoverStage);
}

// The fight against its stored trace: a shot every two thirds of a second
// until the walker is destroyed; pictured wading on four legs.
TEST_F(DemoShallowsRun, ShotsTakeItsLegsOneByOneAsStored) {
    Find();
    std::string trace, last;
    bool pictured = false;
    int order[RuzaVez::LEGS] = {}, lost = 0;
    for (int frame = 0; frame < 30 * 60 && walker->GetState() != RuzaVez::STATE_DESTROYED; frame++) {
        if (frame % 20 == 19) {
            Shoot();
        }
        Frame();
        for (int i = 0; i < RuzaVez::LEGS; i++) {
            if (walker->legs[i].hitPoints == 0 && lost < RuzaVez::LEGS && (lost == 0 || order[lost - 1] != i)) {
                bool seen = false;
                for (int k = 0; k < lost; k++) {
                    seen = seen || order[k] == i;
                }
                if (!seen) {
                    order[lost++] = i;
                }
            }
        }
        char line[128];
        std::snprintf(line, sizeof line, "state %d legs lost %d gait %d leg hits %d %d %d %d %d %d\n",
                      walker->GetState(), walker->legsLost, Gait(), walker->legs[0].hitPoints,
                      walker->legs[1].hitPoints, walker->legs[2].hitPoints, walker->legs[3].hitPoints,
                      walker->legs[4].hitPoints, walker->legs[5].hitPoints);
        if (last != line) {
            char at[16];
            std::snprintf(at, sizeof at, "%5d ", frame);
            trace += std::string(at) + line;
            last = line;
        }
        if (walker->legsLost == 2 && !pictured) {
            for (int i = 0; i < 30; i++) {
                Frame();
            }
            Picture("demo_shallows_wading.png");
            pictured = true;
        }
    }
    EXPECT_EQ(walker->GetState(), RuzaVez::STATE_DESTROYED);
    EXPECT_EQ(walker->legsLost, RuzaVez::LEGS);
    for (int i = 0; i < RuzaVez::LEGS; i++) {
        EXPECT_EQ(order[i], i) << "the legs go in their order";
    }
    EXPECT_TRUE(pictured);
    Golden_ExpectText("demo_shallows_fight.txt", trace, "the walker's fight");
}

} // namespace
