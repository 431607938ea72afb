// Enemy-wave missions over three recording spawners: what each wave tells
// each spawner (switched off by 0 and 0, the first spawner left alone after
// the first wave), the counter of 6 then 12, a paused wave, the hero's
// return restarting the wave, short and missing wave data.
#include "game/props/mission/M2Mission.h"

#include <gtest/gtest.h>

#include "game/props/mission/EnemySpawner.h"
#include "game/props/ObjectiveWorld.h"

namespace {

using Log = std::vector<std::string>;

// "s<n> a/b" for a wave of amount a and b alive, "s<n> off".
class WaveSpawner : public QEProp {
public:
    WaveSpawner() { pDescriptor = nullptr; } // Init reads it
    void Message(QEMessage* m) override {
        if (m->id == StartWaveMsg::ID) {
            const StartWaveMsg* w = static_cast<StartWaveMsg*>(m);
            pLog->push_back(name + " " + std::to_string(w->maxSpawnAmount) + "/" + std::to_string(w->maxActive));
        } else if (m->id == M2Mission::MSG_FUNCTION_OFF) {
            pLog->push_back(name + " off");
        }
    }
    std::string name;
    Log* pLog = nullptr;
};

// Each wave line is three pairs of amount and alive limit, one per spawner, then a pause flag.
// Line one gives s1 3/2, s2 0 and 0 (off), s3 4/1 and no pause; the closing 1 of line two makes
// that wave wait for ActionOn. Line three stops after the first pair.
const char* kWaves = "WaveData {\n"
                     "  wave = 3 2 0 0 4 1 0\n"
                     "  wave = 5 3 6 2 1 1 1\n"
                     "  wave = 2 1\n"
                     "}\n";

class M2MissionTest : public ObjectiveWorld {
protected:
    void SetUp() override {
        ObjectiveWorld::SetUp();
        for (int i = 0; i < 3; i++) {
            spawners[i].Init();
            spawners[i].id = 51 + i;
            spawners[i].chunkIndex = -1;
            spawners[i].name = "s" + std::to_string(i + 1);
            spawners[i].pLog = &log;
            // Registered before a test places the mission, whose SpawnerID lines look for 51 to
            // 53.
            QESceneManager::PropResolver_Add(&spawners[i], "spawner");
        }
    }
    void TearDown() override {
        // The world goes first because the mission in it was placed with a pointer to this type.
        ObjectiveWorld::TearDown();
        type.Deinit();
    }
    M2Mission* Mission(const char* waves, const std::string& extra = "") {
        type.Init();
        // Null leaves the type without any wave data, which is how a test gets the ordinary
        // objective.
        if (waves) {
            waveIni.Load(waves);
            type.LoadLine(waveIni.ini.GetFirstLine());
        }
        // The goal of 20 differs from both 6 and 12, so a count read in a test shows whether it
        // came from the waves or from countGoal.
        return Place<M2Mission>(45,
                                "SpawnerID01 = 51\nSpawnerID02 = 52\nSpawnerID03 = 53\ntypeFlags = 65540\n"
                                "countGoal = 20\ncounterStayTimer = 0\n" +
                                    Events("WaveComplete", {{"Enable", 1}}) + Events("onSuccess", {{"Enable", 2}}) +
                                    extra,
                                true, &type);
    }
    void Defeat(M2Mission* m, int n) {
        for (int i = 0; i < n; i++) {
            Send(m, "ObjectiveIncrement");
        }
    }
    void Frame(M2Mission* m) { Run(gUpdateTimeDelta, {m}); }

    WaveSpawner spawners[3];
    M2MissionDescriptor type;
    CompiledIni waveIni;
};

TEST_F(M2MissionTest, WavesTellTheirSpawnersAndCountSixThenTwelve) {
    M2Mission* m = Mission(kWaves);
    ASSERT_EQ(type.waveCount, 3);
    Send(m, "ObjectiveActivate");
    EXPECT_EQ(Take(), Log({"s1 3/2", "s2 off", "s3 4/1"})) << "0 and 0 switch a spawner off";
    // The count is not the sum of the amounts: this wave spawns 3 + 4 = 7 but counts 6, and the
    // last one spawns 2 but takes 12 defeats.
    EXPECT_EQ(m->count, 6) << "whatever countGoal says";
    Defeat(m, 5);
    Frame(m);
    EXPECT_TRUE(log.empty());
    // The sixth defeat moves on to the next wave and refills the count inside the message, with no
    // update in between.
    Defeat(m, 1);
    EXPECT_EQ(m->wave, 1);
    EXPECT_EQ(m->count, 12);
    EXPECT_EQ(Take(), Log({"Enable@1/45"})) << "the second wave pauses: WaveComplete";
    Frame(m);
    Frame(m);
    EXPECT_TRUE(log.empty()) << "waiting for the go";
    Send(m, "ActionOn");
    Frame(m);
    EXPECT_EQ(Take(), Log({"s2 6/2", "s3 1/1"})) << "the first spawner gets nothing";
    Frame(m);
    EXPECT_TRUE(log.empty()) << "once";

    Defeat(m, 3);
    EXPECT_EQ(m->count, 9);
    // Unlike a normal advance, a restart tells the first spawner too, and it neither waits for
    // ActionOn again nor keeps the 3 defeats already counted.
    Send(m, LevelObjective::MSG_HERO_BACK);
    EXPECT_EQ(Take(), Log({"s1 5/3", "s2 6/2", "s3 1/1"})) << "the current wave again";
    EXPECT_EQ(m->count, 12);
    EXPECT_EQ(m->wave, 1);

    // The missing pause value also reads as 0, so the third wave starts on the next update without
    // ActionOn. Its 2/1 for s1 is not logged, since the first spawner is skipped on an advance.
    Defeat(m, 12);
    Frame(m);
    EXPECT_EQ(Take(), Log({"s2 off", "s3 off"})) << "a short line reads its missing values as 0";
    Defeat(m, 12);
    EXPECT_EQ(Take(), Log({"Enable@2"})) << "after the last wave the objective succeeds";
    EXPECT_TRUE(m->IsDone());
}

TEST_F(M2MissionTest, WithoutWaveDataItIsAnOrdinaryObjective) {
    M2Mission* m = Mission(nullptr);
    Send(m, "ObjectiveActivate");
    EXPECT_TRUE(m->IsActive());
    EXPECT_EQ(m->count, 20) << "its own goal";
    Defeat(m, 20);
    EXPECT_EQ(Take(), Log({"Enable@2"}));
    Send(m, "ActionOn");
    Frame(m);
    EXPECT_TRUE(log.empty()) << "no spawner told anything";
}

} // namespace
