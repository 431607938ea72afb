// The reactor core by simulation at 60 Hz: a hit every frame completes it
// in about 2.67 s, a single hit lifts it to 0.125 in a third of a second
// and drains back, hits T apart gain 0.125 - 0.375 (T - 1/3), 2/3 s apart
// never complete it; other punches do nothing; the query; OnComplete once;
// the hit sound 467 stays unplayed.
#include <gtest/gtest.h>

#include "BreakWorld.h"
#include "game/actors/CharacterMessages.h"
#include "game/props/breakables/Shatterable.h"
#include "game/traversal/breakables/ReactorCore.h"

namespace {

class ReactorTest : public BreakWorld {
protected:
    void SetUp() override {
        BreakWorld::SetUp();
        StartScene();
        LoadChunk("[Reactor] {\n pos = 0 0 -200\n}\n");
        core = Get<ReactorCore>("Reactor");
        ASSERT_NE(core, nullptr);
        gate.id = 77;
        QESceneManager::PropResolver_Add(&gate, "");
        core->onComplete.word0 = 300;
        core->onComplete.word1 = 77;
    }
    // Frames until complete (target 1 reached) or the limit; every period
    // frames a hit of that type (0: none).
    int Run(int period, int type, int limit) {
        for (int f = 0; f < limit; f++) {
            if (period > 0 && f % period == 0) {
                if (type == MSG_FIRE) {
                    core->SimpleMessage(MSG_FIRE);
                } else {
                    Punch(core, type);
                }
            }
            Frames(core, 1);
            if (core->level == 1.0f) {
                return f + 1;
            }
        }
        return -1;
    }
    bool Query() {
        GenericQuery q;
        core->Message(&q);
        return q.bAnswer != 0;
    }
    ReactorCore* core = nullptr;
    HostProp gate{PROP_Prop};
};

TEST_F(ReactorTest, AHitEveryFrameCompletesItInAboutTwoAndTwoThirdSeconds) {
    EXPECT_TRUE(Query());
    const int frames = Run(1, ReactorCore::PUNCH_B, 600);
    EXPECT_NEAR(frames * kDt, 2.67f, 0.05f);
    EXPECT_EQ(gate.Count(300), 1);
    EXPECT_FALSE(Query()) << "complete: its target is 1";
    Run(1, ReactorCore::PUNCH_A, 120);
    Frames(core, 120);
    EXPECT_EQ(core->level, 1.0f) << "it stays full";
    EXPECT_EQ(gate.Count(300), 1) << "the event goes once";
    EXPECT_EQ(Played(ReactorCore::SND_HIT), 0) << "the hit sound stays unplayed";
}

TEST_F(ReactorTest, OneHitRisesToAnEighthInAThirdOfASecondAndDrainsBack) {
    core->SimpleMessage(MSG_FIRE); // landed liquid fire counts as a hit
    EXPECT_FLOAT_EQ(core->target, MOVEMENTRATE);
    Frames(core, 20);
    EXPECT_NEAR(core->level, 0.125f, 1e-5f);
    EXPECT_EQ(core->target, 0.0f);
    Frames(core, 20);
    EXPECT_NEAR(core->level, 0.0f, 1e-5f);
    EXPECT_TRUE(Query());
}

TEST_F(ReactorTest, HitsFarApartGainLessAndTwoThirdsOfASecondNeverCompletes) {
    // 0.5 s apart: each hit gains 0.125 - 0.375 (0.5 - 1/3) = 0.0625.
    const int frames = Run(30, ReactorCore::PUNCH_A, 60 * 60);
    EXPECT_NEAR(frames * kDt, 6.8f, 0.6f);
    core->Reset();
    EXPECT_EQ(Run(40, ReactorCore::PUNCH_B, 60 * 120), -1) << "2/3 s apart";
    core->Reset();
    EXPECT_EQ(Run(1, 3, 600), -1) << "the freezing punch does nothing";
    EXPECT_EQ(core->target, 0.0f);
    EXPECT_EQ(Run(1, 7, 600), -1);
}

} // namespace
