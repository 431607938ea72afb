// The flame mine as a race vehicle drops it: falling and landing, growing
// into its collision, the racers' within test, breaking with its blast and
// obstruction messages, a mine over a void, and a chain of ten.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/props/BreakableWorld.h"
#include "game/props/hits/FlameMine.h"

namespace {

// The race prop: the obstruction messages in order, with the blasts.
class RaceProp : public QEProp {
public:
    void Message(QEMessage* m) override {
        if (m->id == MSG_OBSTRUCTION_ON || m->id == MSG_OBSTRUCTION_OFF) {
            log.push_back(m->id);
            // The fixture gives each mine the race prop as its track section too, so the message
            // must carry this same pointer back.
            EXPECT_EQ(static_cast<ObstructionMsg*>(m)->pTrackSection, (void*)this);
        }
    }
    // Holds message ids in order of arrival, with a 0 put in by the broadcast hook for each blast,
    // so one list shows how blasts and obstruction messages follow each other.
    std::vector<int> log;
};

class FlameMineTest : public BreakableWorld {
protected:
    void AddModels() override {
        BreakableWorld::AddModels();
        AddModel("P1247_FlameMine", NamedBoxes({{"M_Flame", 0}}));
    }
    void SetUp() override {
        BreakableWorld::SetUp();
        // The broadcast hook is a plain function pointer without captures and reaches the fixture
        // through this pointer.
        gWorld = this;
        savedBroadcast = FlameMine::pBroadcast;
        // The blast as the scene's range broadcast delivers it: to every
        // mine within range, nested inside the sender's break.
        FlameMine::pBroadcast = [](QEMessage* m, u32 mask, QEVector3* pos, float range) {
            gWorld->race.log.push_back(0);
            // depth counts the broadcasts now running and deepest keeps its peak. A mine that
            // breaks inside the loop below calls this hook again before the outer call returns.
            gWorld->depth++;
            gWorld->deepest = std::max(gWorld->deepest, gWorld->depth);
            EXPECT_EQ(mask, (u32)(PROP_Enemy | PROP_RaceVehicle | PROP_Shatterable));
            // Nested blasts walk this same vector, so no mine may be added while one is running.
            for (FlameMine* mine : gWorld->mines) {
                if ((mine->position - *pos).MagSquared() <= range * range) {
                    mine->Message(m);
                }
            }
            gWorld->depth--;
        };
        type = PotType("rangAbility = none\n");
    }
    void TearDown() override {
        // The hook uses gWorld, so it is taken out before that pointer is cleared.
        FlameMine::pBroadcast = savedBroadcast;
        gWorld = nullptr;
        BreakableWorld::TearDown();
    }
    FlameMine* Mine(const QEVector3& at, bool onGround) {
        FlameMine* m = Pot<FlameMine>(type);
        // The race prop must be set before Start, because Start already sends it the obstruction
        // message. The mine joins the list afterwards and can be hit by blasts from then on.
        m->pRaceProp = &race;
        m->pTrackSection = &race;
        m->Start(at, QEVector(0, 1, 0), nullptr, onGround);
        mines.push_back(m);
        return m;
    }
    void Frames(FlameMine* m, int n) {
        for (int i = 0; i < n; i++) {
            m->Update();
        }
    }

    static FlameMineTest* gWorld;
    void (*savedBroadcast)(QEMessage*, u32, QEVector3*, float) = nullptr;
    ShatterableDescriptor* type = nullptr;
    RaceProp race;
    std::vector<FlameMine*> mines;
    int depth = 0;
    int deepest = 0;
};
FlameMineTest* FlameMineTest::gWorld = nullptr;

TEST_F(FlameMineTest, IsInactiveUntilStartedAndExplodesOnBreaking) {
    FlameMine* idle = Pot<FlameMine>(type);
    EXPECT_EQ(idle->state, Shatterable::STATE_INACTIVE);
    // The type's text does not ask for an explosion; making a flame mine from it switches the flag
    // on in the shared type.
    EXPECT_TRUE(type->bSpawnExplosionOnShatter);
}

TEST_F(FlameMineTest, FallsAtNineEightyThenSinksIntoTheGroundAndGrowsItsFlame) {
    FlameMine* m = Mine(QEVector(10.3f, 100, 7.1f), false);
    EXPECT_FLOAT_EQ(m->flameScale, FlameMine::kAirFlameScale);
    m->Update();
    EXPECT_FLOAT_EQ(m->position.y, 100.0f - 980.0f * kDt);
    EXPECT_FALSE(m->bLanded);
    int frames = 1;
    // Each frame falls 980 / 60, about 16.3 units. Six frames leave the mine at 2, and the seventh
    // step would carry it through the floor. The limit of 20 ends the loop if it does not land.
    while (!m->bLanded && frames < 20) {
        m->Update();
        frames++;
    }
    // 100 units at 980 a second: the ray of the seventh frame meets the floor.
    EXPECT_EQ(frames, 7);
    // It rests 5 units below the floor and stays there in the frames after.
    EXPECT_FLOAT_EQ(m->position.y, -5.0f);
    EXPECT_NEAR(m->rotation.x, 0.0f, 1e-5f); // level ground: no tilt
    EXPECT_NEAR(m->rotation.z, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(m->flameScale, FlameMine::kAirFlameScale); // grows from the frame after landing
    m->Update();
    EXPECT_FLOAT_EQ(m->flameScale, FlameMine::kAirFlameScale + 1.5f * kDt);
    EXPECT_FLOAT_EQ(m->position.y, -5.0f);

    FlameMine* onGround = Mine(QEVector(100, 0, 0), true);
    // A mine placed on the ground starts almost without a flame, where a dropped one begins at
    // kAirFlameScale.
    EXPECT_FLOAT_EQ(onGround->flameScale, 0.001f);
}

TEST_F(FlameMineTest, CollidesOnlyOnceItHasGrownToFourTenths) {
    FlameMine* m = Mine(QEVector(0, 0, 0), true);
    Frames(m, 15); // 0.001 + 15 x 0.025 = 0.376
    EXPECT_EQ(m->collisionInfo.enabled, 0);
    // The sixteenth frame gives 0.001 + 16 x 0.025 = 0.401, just past the limit.
    Frames(m, 1);
    EXPECT_GE(m->scale, FlameMine::kCollideScale);
    EXPECT_EQ(m->collisionInfo.enabled, 1);
}

TEST_F(FlameMineTest, AnswersAboutHalfTheWithinQueriesEvenAtItsMiddle) {
    FlameMine* m = Mine(QEVector(50, 0, 50), true);
    int answered = 0;
    // The answer is random. At even odds 1000 queries spread by about 16 around 500, so the limits
    // of 400 and 600 leave more than six times that on either side. The message is built anew each
    // time so that no earlier answer carries over.
    for (int i = 0; i < 1000; i++) {
        IsWithInMessage q{};
        q.base.id = MSG_IS_WITHIN;
        q.position = QEVector(50, 10, 50);
        m->Message(&q.base);
        if (q.bAnswer) {
            answered++;
            EXPECT_EQ(q.kind, 1);
            EXPECT_FLOAT_EQ(q.position.x, 50.0f);
        }
    }
    EXPECT_GT(answered, 400);
    EXPECT_LT(answered, 600);
    IsWithInMessage far{};
    far.base.id = MSG_IS_WITHIN;
    far.position = QEVector(5000, 0, 0);
    // One refusal would prove nothing, as about half are refused even at close range; fifty in a
    // row show that distance decides.
    for (int i = 0; i < 50; i++) {
        m->Message(&far.base);
    }
    EXPECT_FALSE(far.bAnswer);
}

TEST_F(FlameMineTest, RingBreaksItAndTheObstructionEndsAfterTheBlast) {
    FlameMine* m = Mine(QEVector(0, 0, 0), true);
    EXPECT_EQ(race.log, std::vector<int>{MSG_OBSTRUCTION_ON});
    AOEMessage ring(nullptr, QEVector(0, 0, 0), AOEMessage::KIND_FIRE);
    m->Message(&ring);
    EXPECT_EQ(m->state, Shatterable::STATE_SHATTERING);
    // 243 at Start, the blast broadcast, then 244.
    EXPECT_EQ(race.log, (std::vector<int>{MSG_OBSTRUCTION_ON, 0, MSG_OBSTRUCTION_OFF}));
    EXPECT_EQ(m->loopVoice, 0);
    // Once broken and shattered it hears nothing, "Reset" included.
    QESimpleMessage off;
    off.id = QEPROP_MSG_UPDATE_OFF;
    m->Message(&off);
    m->Update();
    ASSERT_EQ(m->state, Shatterable::STATE_SHATTERED);
    m->SimpleMessage(MSG_RESET);
    m->Message(&ring);
    EXPECT_EQ(m->state, Shatterable::STATE_SHATTERED);
    // Still three entries: the second ring sets off no further blast and no second end of the
    // obstruction.
    EXPECT_EQ(race.log.size(), 3u);
}

TEST_F(FlameMineTest, MineOverAVoidIsSwitchedOffAfterTenSeconds) {
    FlameMine* m = Mine(QEVector(-3000, 100, 0), false);
    // 599 frames are just under ten seconds and 601 just over. The check steps over frame 600
    // itself, where the summed float time could fall on either side.
    Frames(m, 599);
    EXPECT_EQ(m->state, Shatterable::STATE_INTACT);
    Frames(m, 2);
    EXPECT_EQ(m->state, Shatterable::STATE_INACTIVE);
    // There is no 0 between the two: the mine is switched off without a blast but still ends its
    // obstruction.
    EXPECT_EQ(race.log, (std::vector<int>{MSG_OBSTRUCTION_ON, MSG_OBSTRUCTION_OFF}));
    const float y = m->position.y;
    Frames(m, 10);
    EXPECT_EQ(m->position.y, y);
}

TEST_F(FlameMineTest, ChainOfTenBreaksThroughNestedBlasts) {
    // The mines stand 400 apart, from -1800 to 1800, and just the first gets a message; the others
    // break through their neighbours' blasts.
    for (int i = 0; i < 10; i++) {
        Mine(QEVector(400.0f * (float)i - 1800.0f, 0, 0), true);
    }
    mines[0]->SimpleMessage(MSG_SHATTER);
    for (FlameMine* m : mines) {
        EXPECT_EQ(m->state, Shatterable::STATE_SHATTERING);
    }
    // Ten deep means that each break ran inside the blast before it. Blasts also reach mines that
    // are already breaking, including the sender, and the ten closing messages show that none of
    // them broke twice.
    EXPECT_EQ(deepest, 10);
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(std::count(race.log.begin(), race.log.end(), MSG_OBSTRUCTION_OFF), 10);
}

} // namespace
