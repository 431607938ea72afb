// The bubble spawner in a pond over the room: the air column's edge and
// axis, the bubbles' lives in shallow and deep water, the health times,
// switching off and on, and a spawner with no water over it.
#include <gtest/gtest.h>

#include <vector>

#include "PickupWorld.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "framework/PropFlags.h"
#include "framework/support/PondDouble.h"
#include "game/effects/particles/LiquidParticles.h"
#include "game/traversal/pickups/BubbleSpawner.h"

namespace {

// Counts calls of the drown timer hook. SetUp clears it before the scene starts.
int gDrownResets = 0;
std::vector<float> gHealthAt; // game times of the health segments

class BubbleSpawnerTest : public PickupWorld {
protected:
    void SetUp() override {
        PickupWorld::SetUp();
        gDrownResets = 0;
        gHealthAt.clear();
        // The hero hooks are static and shared by all spawners, so the whole set is saved here and
        // put back in TearDown.
        saved = BubbleSpawner::hero;
        BubbleSpawner::hero.ResetDrownTimer = [] { gDrownResets++; };
        // Logs the current game time once per whole segment, so two segments gained at once would
        // show as two equal entries. The cast drops any fraction.
        BubbleSpawner::hero.GainHealth = [](float n) {
            for (int i = 0; i < (int)n; i++) {
                gHealthAt.push_back(gb.gameTime);
            }
        };
        savedRate = gDisplay.refreshRate;
        // The frame counts in the tests assume 60 Hz. This value has to agree with the fixture's
        // time step of 1/60 s.
        gDisplay.refreshRate = 60.0f;
        StartScene();
    }
    void TearDown() override {
        BubbleSpawner::hero = saved;
        gDisplay.refreshRate = savedRate;
        PickupWorld::TearDown();
    }
    // Each call loads another chunk, and the index runs on over them, so the second call in a test
    // returns spawner 1.
    BubbleSpawner* Place(const char* pos) {
        LoadChunk(std::string("[BubbleSpawner] {\n pos = ") + pos + "\n}\n");
        return Get<BubbleSpawner>("BubbleSpawner", spawners++);
    }
    BubbleSpawnerHero saved{};
    float savedRate = 0.0f;
    int spawners = 0;
};

TEST_F(BubbleSpawnerTest, TheColumnGivesAirOffItsAxisAndTheFirstSegmentAfterOneAndAHalfSeconds) {
    Pond pond(QEVector(0.0f, 450.0f, -200.0f), 1000.0f); // y from -50 to 950
    BubbleSpawner* s = Place("0 0 -200");
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->GetSurfaceHeight(), 950.0f);
    // The points bracket the column: its edge lies between 94 and 96 units from the axis, the axis
    // itself does not count, and a point within the radius but above the surface at 950 is
    // outside.
    const struct {
        QEVector3 at;
        bool bInside;
    } cases[] = {
        {QEVector(0.0f, 300.0f, -200.0f), false},  // exactly on the axis
        {QEVector(50.0f, 300.0f, -200.0f), true},
        {QEVector(94.0f, 300.0f, -200.0f), true},
        {QEVector(96.0f, 300.0f, -200.0f), false},
        {QEVector(50.0f, 1200.0f, -200.0f), false}, // above the surface
    };
    for (const auto& c : cases) {
        hero.MoveTo(c.at);
        EXPECT_EQ(s->HeroInColumn(), c.bInside) << c.at.x << " " << c.at.y;
    }
    hero.MoveTo(QEVector(50.0f, 300.0f, -200.0f));
    // 89 frames are 1.483 s, just short of the first segment. The two further frames below reach
    // 1.517 s, which leaves a frame of slack on either side of 1.5 s for rounding in the summed
    // time.
    Frames(s, 89);
    EXPECT_TRUE(gHealthAt.empty()) << "not before 1.5 s";
    EXPECT_EQ(gDrownResets, 89) << "the drowning timer restarts every frame in the column";
    Frames(s, 2);
    ASSERT_EQ(gHealthAt.size(), 1u);
    EXPECT_FLOAT_EQ(s->airTimer, BubbleSpawner::kLaterAirFrames * 60.0f) << "90 s at 60 Hz";
    // Another 89 s pass without a second segment. The 62 frames after that cross the 90 s mark by
    // a small margin.
    Frames(s, 60 * 89);
    EXPECT_EQ(gHealthAt.size(), 1u);
    Frames(s, 60 + 2);
    ASSERT_EQ(gHealthAt.size(), 2u);
    // The tolerance of 0.05 s is three frames.
    EXPECT_NEAR(gHealthAt[1] - gHealthAt[0], 90.0f, 0.05f);

    // 300 units from the axis is far beyond the edge, and a single frame outside is enough to
    // restart the wait.
    hero.MoveTo(QEVector(300.0f, 300.0f, -200.0f));
    Frames(s, 1);
    EXPECT_FLOAT_EQ(s->airTimer, 1.5f) << "stepping out starts the wait again";
}

TEST_F(BubbleSpawnerTest, BubblesLiveTheirRiseInShallowWaterAndAtMostTwentyFiveSecondsInDeep) {
    Pond shallow(QEVector(0.0f, 40.0f, -100.0f), 120.0f); // top at 100
    Pond deep(QEVector(20000.0f, 0.0f, 0.0f), 20000.0f);  // top at 10000
    BubbleSpawner* near = Place("0 0 -100");
    BubbleSpawner* far = Place("20000 0 0");
    ASSERT_NE(near->pBubbles, nullptr);
    ASSERT_NE(far->pBubbles, nullptr);
    EXPECT_FLOAT_EQ(near->GetSurfaceHeight(), 100.0f);
    EXPECT_FLOAT_EQ(far->GetSurfaceHeight(), 10000.0f);
    near->pBubbles->SimpleMessage(-3);
    far->pBubbles->SimpleMessage(-3);
    // Bubbles are spawned by hand and no frame runs before they are read, so none has aged or died
    // and both counts must be exactly 20.
    for (int i = 0; i < 20; i++) {
        near->SpawnBubble();
        far->SpawnBubble();
    }
    ASSERT_EQ(near->pBubbles->particleCount, 20);
    ASSERT_EQ(far->pBubbles->particleCount, 20);
    // Passed to both the first and the next call of a walk. The second loop can reuse it because
    // it begins with GetFirstParticle again.
    QEBaseParticleSystem::ParticleRec rec;
    // The time of death is kept in the birth-time field: the life given plus
    // the system's own random second at most.
    for (QEParticle* p = near->pBubbles->GetFirstParticle(&rec); p; p = near->pBubbles->GetNextParticle(&rec)) {
        const QEParticleSystem::ParticleData* d = QEParticleSystem::Data(p);
        const float left = d->birthTime - near->pBubbles->systemTime;
        EXPECT_NEAR(d->velocity.y, 8.0f * p->scale, 1e-3f) << "rise speed 8 x size";
        // From the spawner at y = 0 to the surface is 100 units. A bubble of size 2 rises 16 units
        // a second, needs 6.25 s, and so may have between 6.25 and 7.25 s left.
        EXPECT_GE(left, 100.0f / d->velocity.y - 1e-3f);
        EXPECT_LE(left, 100.0f / d->velocity.y + 1.0f);
    }
    for (QEParticle* p = far->pBubbles->GetFirstParticle(&rec); p; p = far->pBubbles->GetNextParticle(&rec)) {
        const float left = QEParticleSystem::Data(p)->birthTime - far->pBubbles->systemTime;
        // Here the surface is 10000 units up. A bubble would have to rise 400 units a second to
        // get there in 25 s, so it is the limit that sets the life, plus up to one random second.
        EXPECT_GE(left, 25.0f - 1e-3f);
        EXPECT_LE(left, 26.0f);
    }
}

TEST_F(BubbleSpawnerTest, FunctionOffStopsBubblesAndAirAndFunctionOnResumesThem) {
    Pond pond(QEVector(0.0f, 450.0f, -200.0f), 1000.0f);
    BubbleSpawner* s = Place("0 0 -200");
    s->pBubbles->SimpleMessage(-3);
    hero.MoveTo(QEVector(50.0f, 300.0f, -200.0f));
    s->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    // Ten seconds with the hero inside the column, so the zeros below come from the switch and not
    // from where he stands.
    Frames(s, 600);
    EXPECT_EQ(gDrownResets, 0);
    EXPECT_EQ(s->pBubbles->particleCount, 0);
    s->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    Frames(s, 600);
    // One restart for each of the 600 frames: air is back from the first frame after switching on.
    EXPECT_EQ(gDrownResets, 600) << "ten seconds of air: no drowning";
    EXPECT_GT(s->pBubbles->particleCount, 0);
}

TEST_F(BubbleSpawnerTest, ASpawnerOutsideEveryPondTakesItsOwnHeightAndGivesNoAir) {
    BubbleSpawner* s = Place("0 0 -200");
    s->pBubbles->SimpleMessage(-3);
    EXPECT_FLOAT_EQ(s->GetSurfaceHeight(), 0.0f);
    // Within the radius and level with the spawner, so that only the lack of water can be the
    // reason for no air.
    hero.MoveTo(QEVector(50.0f, 0.0f, -200.0f));
    Frames(s, 300);
    EXPECT_EQ(gDrownResets, 0);
    EXPECT_EQ(s->pBubbles->particleCount, 0);
}

} // namespace
