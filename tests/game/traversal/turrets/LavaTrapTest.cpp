// The lava trap: the eruption timing, the throw speed, the blob count and
// spread, the hurt window and bounce, steam every quarter second, and a
// vent without its systems.
#include <gtest/gtest.h>

#include <cmath>

#include "HazardWorld.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "game/traversal/turrets/LavaTrap.h"

namespace {

// Each test places its vents through Vent and steps them by hand with Frames, so nothing moves
// between two calls and every expected time is a count of frames at 60 a second.
class LavaTrapTest : public HazardWorld {
protected:
    void SetUp() override {
        HazardWorld::SetUp();
        StartScene();
    }
    // The keys are pasted into the vent's block as they stand, so each needs its own line break.
    // The counter makes Get return the vent just placed when a test puts down a second one.
    LavaTrap* Vent(const std::string& keys) {
        LoadChunk("[LavaVent] {\n pos = 0 0 -300\n" + keys + "}\n");
        LavaTrap* v = Get<LavaTrap>("LavaVent", vents++);
        EXPECT_NE(v, nullptr);
        // The chunk would switch the systems on as they join its updates.
        for (QEProp* s : {v->pBlobs, v->pSteam}) {
            EXPECT_NE(s, nullptr);
            if (s) {
                s->SimpleMessage(-3);
            }
        }
        return v;
    }
    // A missing system counts as no particles. The cast is unchecked, so pass only a vent's own
    // systems.
    static int Live(QEProp* system) { return system ? ((QEParticleSystem*)system)->particleCount : 0; }
    int vents = 0;
};

// The 4.5 s delay less the offset of 2 gives 2.5 s, or frame 150. With 300 frames a cycle the
// starts fall near 150, 450 and 750, so 780 frames hold exactly three.
TEST_F(LavaTrapTest, TheFirstEruptionComesAfterDelayLessOffsetThenEveryFiveSeconds) {
    LavaTrap* v = Vent(" TimeOffset = 2\n Height = 500\n");
    std::vector<int> starts;
    int previous = v->state;
    for (int frame = 1; frame <= 60 * 13; frame++) {
        Frames(v, 1);
        // Only the change from waiting to erupting counts, otherwise each of the 30 or so erupting
        // frames would be taken as a start.
        if (v->state == LavaTrap::ERUPTING && previous == LavaTrap::WAITING) {
            starts.push_back(frame);
        }
        previous = v->state;
    }
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_NEAR(starts[0], 150, 1) << "2.5 s";
    EXPECT_NEAR(starts[1] - starts[0], 300, 2) << "4.5 s waiting and 0.5 erupting";
    EXPECT_NEAR(starts[2] - starts[1], 300, 2);
}

// Up to 600 the factor alone applies: 500 gives 825 and 600 gives 990. At 1000 it would give 1650,
// and the expected 1930 is 280 above that.
TEST_F(LavaTrapTest, TheColumnIsThrownAtOnePointSixFiveTimesItsHeightGrowingAbove600) {
    struct Case {
        float height, speed;
    } cases[] = {{500.0f, 825.0f}, {600.0f, 990.0f}, {1000.0f, 1930.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(LavaTrap::ThrowSpeed(c.height), c.speed, 1e-2f) << c.height;
    }
    EXPECT_NEAR(LavaTrap::ColumnGravity(500.0f), 496.0f, 1e-3f);
    LavaTrap* v = Vent(" Height = 500\n Delay = 0.1\n");
    while (v->state == LavaTrap::WAITING) {
        Frames(v, 1);
    }
    // The loop stops in the very frame that changes the state: the speed is already set but the
    // column has not risen yet.
    EXPECT_FLOAT_EQ(v->columnSpeed, 825.0f);
    EXPECT_EQ(v->columnHeight, 0.0f);
    Frames(v, 1);
    // The first step uses the full throw speed, 825 / 60 = 13.75. Gravity taken off before the
    // move would miss this tolerance.
    EXPECT_NEAR(v->columnHeight, 825.0f * kDt, 1e-3f);
}

TEST_F(LavaTrapTest, AnEruptionOfHeight500ThrowsAboutFortyBlobsWithinTheSpread) {
    LavaTrap* v = Vent(" Height = 500\n Delay = 0.1\n");
    while (v->state == LavaTrap::WAITING) {
        Frames(v, 1);
    }
    while (v->state == LavaTrap::ERUPTING) {
        Frames(v, 1);
    }
    QEParticleSystem* blobs = (QEParticleSystem*)v->pBlobs;
    EXPECT_NEAR(blobs->particleCount, 40, 2);
    // After half a second of erupting the hurt time is only about a frame below its full value, so
    // it runs down after the eruption and not during it.
    EXPECT_NEAR(v->hurtTime, 0.75f * blobs->maxParticleAge - kDt, 2 * kDt);
}

// A height of zero gives a throw speed of zero, where a spread worked out by division could turn
// into NaN. The blobs must stay finite and keep exactly the vent's x and z.
TEST_F(LavaTrapTest, AVentOfNoHeightThrowsItsBlobsStraightUp) {
    LavaTrap* v = Vent(" Delay = 0.1\n");
    while (v->state == LavaTrap::WAITING) {
        Frames(v, 1);
    }
    Frames(v, 10);
    QEParticleSystem* blobs = (QEParticleSystem*)v->pBlobs;
    ASSERT_GT(blobs->particleCount, 0);
    for (QEParticleChunk* c = blobs->pChunkHead; c; c = c->pNext) {
        // Particles lie in a list of chunks, and only the first count entries of a chunk are in
        // use.
        for (u32 i = 0; i < c->count; i++) {
            const QEParticle& p = c->particles[i];
            EXPECT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.position.z));
            EXPECT_EQ(p.position.x, 0.0f);
            EXPECT_EQ(p.position.z, -300.0f);
        }
    }
}

TEST_F(LavaTrapTest, TheUpperQuarterHurtsWhileDangerousAndBouncesStraightUp) {
    // The default 4.5 s wait outlasts the hurt time after the eruption.
    LavaTrap* v = Vent(" Height = 500\n TimeOffset = 4.4\n");
    // The offset shortens the first wait alone, to 4.5 - 4.4 = 0.1 s.
    while (v->state == LavaTrap::WAITING) {
        Frames(v, 1);
    }
    Frames(v, 30);
    // At the column's top, off to the side by less than the end reach.
    const float top = v->columnHeight;
    PlaceHero(100.0f, top, -300.0f);
    Frames(v, 1);
    ASSERT_FALSE(heroProp.hurts.empty());
    const HurtMessage& h = heroProp.hurts.back();
    EXPECT_EQ(h.type, (u32)HurtMessage::TYPE_KNOCK_TO_SAFETY);
    // The hero stands 100 to the side, yet the push has no sideways part: the bounce does not
    // depend on where he stands.
    EXPECT_EQ(h.knockBack.x, 0.0f);
    EXPECT_EQ(h.knockBack.y, 10.0f);
    EXPECT_EQ(h.knockBack.z, 0.0f);
    EXPECT_TRUE(h.bBlockable);
    // Below the upper quarter (and beyond the end reach) no hurt.
    heroProp.hurts.clear();
    // The height is read again because the column has moved since top was taken.
    PlaceHero(0.0f, 0.3f * v->columnHeight, -300.0f);
    Frames(v, 1);
    EXPECT_TRUE(heroProp.hurts.empty());
    // Once the hurt time has run out the column no longer hurts.
    for (int i = 0; i < 600 && v->hurtTime > 0.0f; i++) {
        Frames(v, 1);
    }
    // A new eruption would renew the hurt time, so the vent must still be waiting for the next
    // check to mean anything.
    ASSERT_EQ(v->state, LavaTrap::WAITING);
    heroProp.hurts.clear();
    for (int i = 0; i < 30; i++) {
        // The hero is moved along with the column's top each frame, which keeps him where he would
        // be hurt if the column were still dangerous.
        PlaceHero(0.0f, v->columnHeight, -300.0f);
        Frames(v, 1);
    }
    EXPECT_TRUE(heroProp.hurts.empty());
}

TEST_F(LavaTrapTest, SteamPuffsComeEveryQuarterSecondWhateverTheState) {
    LavaTrap* waiting = Vent(" Height = 500\n Delay = 100\n");
    // A puff every 15 frames makes four in 60, provided each adds one particle that outlives the
    // second. The delay of 100 keeps this vent waiting throughout.
    Frames(waiting, 60);
    EXPECT_EQ(Live(waiting->pSteam), 4);
    LavaTrap* erupting = Vent(" Height = 500\n Delay = 0\n");
    erupting->state = LavaTrap::ERUPTING;
    const int before = Live(erupting->pSteam);
    for (int i = 0; i < 60; i++) {
        erupting->timer = 0.0f; // held erupting
        Frames(erupting, 1);
    }
    EXPECT_EQ(Live(erupting->pSteam) - before, 4);
}

TEST_F(LavaTrapTest, WithoutItsSystemsTheVentSkipsTheEffectsAndHurtsFor1Point875Seconds) {
    LavaTrap* v = Vent(" Height = 500\n Delay = 0.1\n");
    v->pBlobs = v->pSteam = nullptr;
    while (v->state == LavaTrap::WAITING) {
        Frames(v, 1);
    }
    Frames(v, 1);
    // With no blob system to give a particle age the default stands in, 0.75 * 2.5 = 1.875. It is
    // still full after an erupting frame.
    EXPECT_FLOAT_EQ(v->hurtTime, 0.75f * LavaTrap::kDefaultBlobAge);
}

} // namespace
