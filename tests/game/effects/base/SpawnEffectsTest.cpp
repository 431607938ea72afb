// The spawners: effect props made by name and used in turn, intervals,
// the box's points, switching on and off, a type without a message, the
// squibs' radii, clusters of three with their pause, passive phases, and
// counts that are negative or too large for the heap.
#include <gtest/gtest.h>

#include <cmath>

#include "game/effects/ImpactWorld.h"
#include "game/effects/base/SpawnEffects.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// Spark is the recorder prop that the spawners create by name, so its ids show what a fire sent.
// SilentBox differs from SparkBox just in lacking effectOnMessageID.
const char* const kSections = "[Spark]\nalias = CLS_Recorder\n"
                              "[SparkBox]\nalias = CLS_SpawnEffectBox\neffectOnMessageID = FunctionOn\n"
                              "[SilentBox]\nalias = CLS_SpawnEffectBox\n"
                              "[Squibs]\nalias = CLS_SpawnSquibEffect\neffectOnMessageID = FunctionOn\n"
                              "minRadius = 50\nmaxRadius = 200\n";

// Counts fires by the messages that reach the spawned recorder props, since the spawners keep no
// tally that the tests read.
class SpawnEffectsTest : public ImpactWorld {
protected:
    void SetUp() override {
        ImpactWorld::SetUp();
        StartScene(kSections);
    }
    // Frames at kDt with the level clock moving.
    template <class P> void Run(P* p, int frames) {
        for (int i = 0; i < frames; i++) {
            // The clock moves before the update, unlike in EffectsWorld::Frames, so after Run
            // gb.gameTime is the time the last update saw and nextSpawnTime can be compared with
            // it directly.
            gb.gameTime += kDt;
            p->Update();
        }
    }
    // The cast holds because the effects here are Spark props, made by the recorder row; a null
    // effect counts as no messages.
    static int Messages(QEProp* effect) { return effect ? (int)((RecorderProp*)effect)->ids.size() : 0; }
    static float DistanceXZ(const QEVector3& a, const QEVector3& b) {
        return sqrtf((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
    }
};

TEST_F(SpawnEffectsTest, TheBoxFiresItsEffectsInTurnInsideItself) {
    LoadChunk("[SparkBox] {\n  SpawnEffectName = Spark\n  createCount = 3\n  bInitiallyEnabled = 1\n"
              "  minSpawnEffectTime = 0.2\n  maxSpawnEffectTime = 0.3\n"
              "  box {\n    pos = 0 100 -200\n    scale = 200 100 50\n  }\n}\n");
    SpawnEffectBox* box = (SpawnEffectBox*)SceneProp("SparkBox");
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->createCount, 3);
    for (int i = 0; i < 3; i++) {
        ASSERT_NE(box->ppEffects[i], nullptr) << "made by name at the next loading step";
        EXPECT_NE(box->ppEffects[i], box->ppEffects[(i + 1) % 3]);
    }
    // An enabled box does not fire at once: its first fire is a full random interval away.
    EXPECT_GE(box->nextSpawnTime, 0.2f);
    EXPECT_LT(box->nextSpawnTime, 0.3f);
    // About 2.5 s: ten or so fires, shared out in turn.
    int fires = 0;
    for (int frame = 0; frame < 150; frame++) {
        const int before = Messages(box->ppEffects[0]) + Messages(box->ppEffects[1]) + Messages(box->ppEffects[2]);
        // The index is read before the frame, because a fire moves next on to the following prop.
        const int turn = box->next;
        Run(box, 1);
        const int after = Messages(box->ppEffects[0]) + Messages(box->ppEffects[1]) + Messages(box->ppEffects[2]);
        if (after > before) {
            fires++;
            QEProp* fired = box->ppEffects[turn];
            EXPECT_EQ(((RecorderProp*)fired)->ids.back(), 268);
            const QEVector3 p = fired->GetPos();
            // The scale is the box's full size, so 200 100 50 about (0, 100, -200) allows 100, 50
            // and 25 to either side.
            EXPECT_LE(fabsf(p.x), 100.0f);
            EXPECT_LE(fabsf(p.y - 100.0f), 50.0f);
            EXPECT_LE(fabsf(p.z + 200.0f), 25.0f);
            EXPECT_GE(box->nextSpawnTime - gb.gameTime, 0.2f - 1e-4f);
        }
    }
    // 150 frames are 2.5 s: at the longest interval, 18 frames, that gives 8 fires, and at the
    // shortest, 12 frames, 12. The upper bound leaves one to spare.
    EXPECT_GE(fires, 8);
    EXPECT_LE(fires, 13);
    EXPECT_LE(abs(Messages(box->ppEffects[0]) - Messages(box->ppEffects[2])), 1) << "round-robin";

    QEMessage off = {267};
    box->Message(&off);
    const int total = Messages(box->ppEffects[0]) + Messages(box->ppEffects[1]) + Messages(box->ppEffects[2]);
    // Two seconds is several times the longest interval, so a box still running would surely have
    // fired.
    Run(box, 120);
    EXPECT_EQ(Messages(box->ppEffects[0]) + Messages(box->ppEffects[1]) + Messages(box->ppEffects[2]), total);
    QEMessage on = {268};
    box->Message(&on);
    EXPECT_GE(box->nextSpawnTime - gb.gameTime, 0.2f) << "a fresh interval";
    // 20 frames are 0.333 s, just past the longest interval of 0.3 s, so at least one fire must
    // fall within them.
    Run(box, 20);
    EXPECT_GT(Messages(box->ppEffects[0]) + Messages(box->ppEffects[1]) + Messages(box->ppEffects[2]), total);
}

TEST_F(SpawnEffectsTest, NoNameNoMessageAndCountsOutOfReach) {
    LoadChunk("[SparkBox] {\n  createCount = 4\n  bInitiallyEnabled = 1\n}\n"
              "[SilentBox] {\n  SpawnEffectName = Spark\n  createCount = 2\n  bInitiallyEnabled = 1\n}\n"
              "[SparkBox] {\n  SpawnEffectName = Spark\n  createCount = -3\n}\n"
              "[SparkBox] {\n  SpawnEffectName = Spark\n  createCount = 2000000000\n}\n");
    // The index counts placements of one section, not of the chunk: SparkBox 0, 1 and 2 are the
    // first, third and fourth blocks of the text.
    SpawnEffectBox* unnamed = (SpawnEffectBox*)SceneProp("SparkBox", 0);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->ppEffects, nullptr) << "no name, no effect props";
    Run(unnamed, 60); // fires nothing, and survives

    SpawnEffectBox* silent = (SpawnEffectBox*)SceneProp("SilentBox");
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(silent->GetDescriptor()->effectMessage, 0) << "no effectOnMessageID: only moved";
    ASSERT_NE(silent->ppEffects[0], nullptr);
    // A place far outside the box marks the prop as not yet moved, and clearing the ids drops
    // anything received while loading, so what follows comes from the box's fires alone.
    silent->ppEffects[0]->pLocalToWorld->SetTranslation(QEVector(999, 999, 999));
    ((RecorderProp*)silent->ppEffects[0])->ids.clear();
    Run(silent, 60);
    EXPECT_TRUE(((RecorderProp*)silent->ppEffects[0])->ids.empty());
    EXPECT_LT(silent->ppEffects[0]->GetPos().x, 999.0f) << "moved all the same";

    SpawnEffectBox* negative = (SpawnEffectBox*)SceneProp("SparkBox", 1);
    SpawnEffectBox* huge = (SpawnEffectBox*)SceneProp("SparkBox", 2);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(negative->createCount, 0);
    EXPECT_EQ(negative->ppEffects, nullptr);
    EXPECT_EQ(huge->createCount, 0) << "an array the heap cannot hold: none";
    EXPECT_EQ(huge->ppEffects, nullptr);
    QEMessage on = {268};
    // Count and array must agree: with both at zero and null, switching the box on and running it
    // for a second has no effect to touch.
    huge->Message(&on);
    Run(huge, 60);
}

// Adds a squib spawner with four effects and a hero to aim at. Its phases alternate between active
// and passive by phaseTimer, which the tests set by hand to hold it in one of them.
class SquibTest : public SpawnEffectsTest {
protected:
    void Load(const std::string& keys) {
        LoadChunk("[Squibs] {\n  SpawnEffectName = Spark\n  createCount = 4\n  bInitiallyEnabled = 1\n" + keys +
                  "}\n");
        squibs = (SpawnSquibEffect*)SceneProp("Squibs");
        ASSERT_NE(squibs, nullptr);
        PlaceHero(QEVector(0, 40, -200));
        // Discards whatever sounded during loading, so a test's first TakeSounds holds its own
        // fires.
        TakeSounds();
    }
    // Frames of an active phase that does not end, each fire's point.
    std::vector<QEVector3> ActiveFrames(int frames) {
        squibs->bActive = true;
        // 1000 s outlasts the few seconds the tests run, so no change of phase interrupts the
        // fires.
        squibs->phaseTimer = 1000.0f;
        std::vector<QEVector3> points;
        for (int i = 0; i < frames; i++) {
            const int turn = squibs->next;
            const int before = Messages(squibs->ppEffects[turn]);
            Run(squibs, 1);
            if (Messages(squibs->ppEffects[turn]) > before) {
                points.push_back(squibs->ppEffects[turn]->GetPos());
            }
        }
        return points;
    }
    SpawnSquibEffect* squibs = nullptr;
};

TEST_F(SquibTest, WithoutGroupsEverySquibLandsRoundTheHeroAndSounds) {
    Load("  minSpawnEffectTime = 0.05\n  maxSpawnEffectTime = 0.1\n");
    const std::vector<QEVector3> points = ActiveFrames(300);
    // 300 frames are 5 s; at the longest interval of 0.1 s that is 50 fires, and 40 allows for
    // intervals rounded up to whole frames.
    ASSERT_GE(points.size(), 40u);
    for (const QEVector3& p : points) {
        // The distance ignores height, so the hero's y of 40 does not matter here; it is checked
        // on its own below.
        const float r = DistanceXZ(p, QEVector(0, 0, -200));
        EXPECT_GE(r, 50.0f - 1e-3f);
        EXPECT_LE(r, 200.0f + 1e-3f);
        EXPECT_EQ(p.y, 40.0f) << "on the hero's ground";
    }
    // One comparison covers two rules: as many sounds as fires, and event 294 for each.
    EXPECT_EQ(TakeSounds(), std::vector<int>(points.size(), 294));
    EXPECT_EQ(squibs->groupCount, 0);
}

TEST_F(SquibTest, ClustersOfThreeThenThePause) {
    Load("  minSpawnEffectTime = 0.05\n  maxSpawnEffectTime = 0.06\n  groupOfThreePause = 1\n"
         "  maxClusterSpread = 10\n");
    // The phase is held open here as in ActiveFrames, which is not used because the time of each
    // fire is needed as well as its point.
    squibs->bActive = true;
    squibs->phaseTimer = 1000.0f;
    // Times of each fire: three close together, then a second's pause.
    std::vector<float> times;
    std::vector<QEVector3> points;
    for (int i = 0; i < 400; i++) {
        const int turn = squibs->next;
        const int before = Messages(squibs->ppEffects[turn]);
        Run(squibs, 1);
        if (Messages(squibs->ppEffects[turn]) > before) {
            times.push_back(gb.gameTime);
            points.push_back(squibs->ppEffects[turn]->GetPos());
        }
    }
    ASSERT_GE(points.size(), 9u);
    for (size_t i = 0; i + 1 < points.size(); i++) {
        const float gap = times[i + 1] - times[i];
        // With fires numbered from 0, the gap after fire 2 separates two groups, and 2 + 1 is
        // divisible by 3. The gaps after fires 0 and 1 lie inside a group; distance is checked
        // there alone, since a new group may land elsewhere round the hero.
        if ((i + 1) % 3 == 0) {
            EXPECT_GT(gap, 1.0f) << "the pause after a group of three, " << i;
        } else {
            EXPECT_LT(gap, 0.1f) << i;
            const float d = DistanceXZ(points[i + 1], points[i]);
            EXPECT_GE(d, 1.0f - 1e-3f) << "within the spread of the one before";
            EXPECT_LE(d, 10.0f + 1e-3f);
        }
    }
}

TEST_F(SquibTest, APassivePhaseFiresNothingAndOffStopsAtOnce) {
    Load("  minSpawnEffectTime = 0.05\n  maxSpawnEffectTime = 0.06\n");
    squibs->bActive = false;
    squibs->phaseTimer = 3.0f;
    // 170 frames are 2.83 s, short of the 3 s set, so the passive phase cannot end during the run.
    // Silence stands for no fires, as each fire sounds.
    Run(squibs, 170);
    EXPECT_TRUE(TakeSounds().empty()) << "passive";
    // Phases are drawn afresh when one ends: between 2 s and the maximum.
    squibs->phaseTimer = 0.0f;
    // An expired timer makes this frame draw a new phase, which may be of either kind, so the
    // upper bound depends on bActive: 10 s active, 5 s passive. The lower bound allows for one
    // frame already counted off.
    Run(squibs, 1);
    EXPECT_GE(squibs->phaseTimer, 2.0f - kDt);
    EXPECT_LE(squibs->phaseTimer, squibs->bActive ? 10.0f : 5.0f);

    ActiveFrames(30);
    EXPECT_FALSE(TakeSounds().empty());
    QEMessage off = {267};
    squibs->Message(&off);
    // Off also zeroes the timer, yet an expired timer must not start a new phase while the spawner
    // is disabled; the two seconds below check that.
    EXPECT_EQ(squibs->phaseTimer, 0.0f);
    Run(squibs, 120);
    EXPECT_TRUE(TakeSounds().empty()) << "off";
    squibs->Reset();
    // The placement had bInitiallyEnabled = 1, so Reset undoes the off message.
    EXPECT_TRUE(squibs->bEnabled) << "Reset: as placed";
}

} // namespace
