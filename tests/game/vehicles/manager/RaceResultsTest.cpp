// How races end, on six racers of the test ring: second of six, two
// players with an AI racer first, a win by elimination (no time: the best
// times stay and the reward is the plain one), the adventure rewards with
// and without a new best time, a mission race that stores nothing, a quit
// of two players, a mission block read or not by the mission's status,
// and the time estimate of a racer still on the track.
#include <gtest/gtest.h>

#include <string>

#include "RaceManagerWorld.h"
#include "engine/core/files/IniFixture.h"
#include "game/flow/level/LevelData.h"
#include "game/flow/records/GameData.h"
#include "game/flow/records/MissionData.h"

namespace {

// Mission m1, a race, in the status the case gives it.
std::string Missions(int status) {
    return "missionData {\n  missions {\n    mission {\n      id = m1\n      type = race\n      status = " +
           std::to_string(status) + "\n      titleID = 11\n    }\n  }\n}\n";
}

// Race puts the field on the track, Cross and Drop feed it events, and Finish closes it; the tests
// then read the tables in gb, the level record and the opal count. Level, opals and missions are
// global state, so SetUp swaps in values of its own and TearDown puts the old ones back.
class RaceResultsTest : public RaceManagerWorld {
protected:
    void SetUp() override {
        RaceManagerWorld::SetUp();
        savedCreateMaterial = MissionData::pfnCreateMaterial;
        // Missions are loaded here without a material hook; the old hook is kept and put back in
        // TearDown.
        MissionData::pfnCreateMaterial = nullptr;
        GameData* data = GetGameData();
        savedLevels = data->pLevelData;
        savedLevelCount = data->levelCount;
        savedOpals = data->header.opalCount;
        // The level's best to beat: a win in 55 leaves it standing, a win in 40 replaces it.
        levels[0].bestRaceTime = 50.0f;
        data->pLevelData = levels;
        data->levelCount = 1;
        // Counting from zero lets a test compare the opal count with the reward itself.
        data->header.opalCount = 0;
        level.index = 0;
    }
    void TearDown() override {
        // The props go first, while the missions and the level they were made with still stand.
        // The level array is a member of this fixture, so the global pointer to it has to be put
        // back before the fixture is gone.
        maker.Clear();
        GetMissionData()->Deinit();
        GameData* data = GetGameData();
        data->pLevelData = savedLevels;
        data->levelCount = savedLevelCount;
        data->header.opalCount = savedOpals;
        MissionData::pfnCreateMaterial = savedCreateMaterial;
        RaceManagerWorld::TearDown();
    }
    void LoadMissions(int status) {
        // Dropping the old missions first lets one test load the block several times with a
        // different status. Mission pointers from before the call must not be used after it.
        GetMissionData()->Deinit();
        // The parsed text is kept in a member, so it outlives this call.
        missions.Load(Missions(status));
        GetMissionData()->InitFromIni(&missions.ini);
    }
    // Looks the mission up by its name on each call instead of keeping a pointer, which a later
    // LoadMissions would leave stale.
    Mission* M1() const {
        int id = 0;
        MissionData_GetMissionIDNumber("m1", &id);
        return GetMissionData()->FindMission(id);
    }
    // Six racers under way, player 1 in row 0 (player 2 in row 1 with two).
    RaceProp* Race(int players = 1, const std::string& type = "", const std::string& placement = "") {
        RaceProp* r = Manager(6, "NumberOfLaps = 3\n" + placement, type);
        for (int i = 0; i < 6; i++) {
            // Row i gets model 10 + i, so a record can be traced back to its row: racer 13 in the
            // table is row 3.
            Add(r, i)->modelNumber = 10 + i;
        }
        r->playerCount = players;
        r->LoadPropsExit();
        // Set by hand, so a test starts in the running race without going through the countdown.
        r->state = RaceProp::STATE_ACTIVE;
        for (int i = 0; i < 6; i++) {
            // Progress falls from 100 in row 0 to 95 in row 5, which makes the order on the track
            // the order of the rows until a test changes it.
            r->racers[i].progress = 100.0 - i;
        }
        r->UpdateVehiclePositions();
        return r;
    }
    // Sends a racer over the line for good: the race has three laps, so passing the line into lap
    // 4 means it is done. The time goes into the HUD's clock, which is where the finisher's record
    // takes it from; the first test sets the manager's own raceTime to 61 and still expects 60 in
    // the table.
    static void Cross(RaceProp* r, int row, float at) {
        r->hud->raceTime = at;
        RaceFinishLinePassed m;
        m.lap = 4;
        m.racerIndex = row;
        m.pRacer = r->racers[row].vehicle;
        r->Message(&m);
        r->UpdateVehiclePositions(); // as the frame goes on
    }
    // The message names the dead vehicle and no row, so the manager has to find the racer by its
    // pointer.
    static void Drop(RaceProp* r, int row) {
        PropHasDiedMessage m;
        m.pProp = r->racers[row].vehicle;
        r->Message(&m);
    }
    // The finish state's end (no screen mask here: it is held at once).
    static void Finish(RaceProp* r) {
        // A failed ASSERT leaves this helper but not the test that called it, so the checks after
        // a Finish still run.
        ASSERT_EQ(r->GetState(), RaceProp::STATE_FINISH);
        r->FinishUpdate();
        ASSERT_EQ(r->GetState(), RaceProp::STATE_WAITING);
        EXPECT_EQ(gb.raceOver, 1);
    }

    LevelData levels[1] = {};
    LevelData* savedLevels = nullptr;
    int savedLevelCount = 0;
    int savedOpals = 0;
    CompiledIni missions;
    Material* (*savedCreateMaterial)(const char*, u32) = nullptr;
};

// Row 3 crosses first and settles nothing for the player; row 0 crosses second and loses at once,
// though four racers are still on their way. Those four get records 2 to 5 with estimated times.
TEST_F(RaceResultsTest, SecondOfSixLosesAtOnceAndTheOthersGetEstimatedTimes) {
    RaceProp* r = Race();
    r->raceTime = 61.0f;
    Cross(r, 3, 60.0f);
    EXPECT_EQ(r->result, RaceProp::RESULT_NONE);
    EXPECT_EQ(r->GetState(), RaceProp::STATE_ACTIVE);
    Cross(r, 0, 62.5f);
    EXPECT_EQ(r->result, RaceProp::RESULT_LOST);
    Cross(r, 0, 70.0f);
    EXPECT_EQ(r->raceData.finisherCount, 2) << "crossing again places nobody";
    EXPECT_EQ(r->racers[0].place, 2);
    Finish(r);
    EXPECT_EQ(gb.raceRecords[0].racer, 13);
    EXPECT_FLOAT_EQ(gb.raceRecords[0].time, 60.0f);
    EXPECT_EQ(gb.raceRecords[1].racer, 10);
    EXPECT_FLOAT_EQ(gb.raceRecords[1].time, 62.5f);
    // Places in gb count from 0, so second place is stored as 1, while the racer's own place field
    // counts from 1. A player who is not in the race has -1.
    EXPECT_EQ(gb.playerPlaces[0], 1);
    EXPECT_EQ(gb.playerPlaces[1], -1);
    for (int i = 2; i < 6; i++) {
        EXPECT_GE(gb.raceRecords[i].time, 62.5f) << "record " << i << " estimated from the race time";
    }
    EXPECT_FLOAT_EQ(gb.raceRecords[6].time, -1.0f) << "no seventh racer";
    EXPECT_EQ(GetGameData()->header.opalCount, 0) << "a loss pays nothing";
}

// An AI racer in front settles the result for both players, but the race goes on until each of
// them has crossed. Row 1 comes in second and row 0 third, stored as 1 and 0-based 2.
TEST_F(RaceResultsTest, TwoPlayersRaceOnAfterAnAIWinUntilBothAreHome) {
    gb.gameMode = 1;
    RaceProp* r = Race(2);
    Cross(r, 4, 50.0f);
    EXPECT_EQ(r->result, RaceProp::RESULT_LOST);
    EXPECT_EQ(r->GetState(), RaceProp::STATE_ACTIVE);
    Cross(r, 1, 52.0f);
    EXPECT_EQ(r->GetState(), RaceProp::STATE_ACTIVE);
    Cross(r, 0, 53.0f);
    EXPECT_EQ(r->result, RaceProp::RESULT_LOST) << "a result once set stays";
    Finish(r);
    EXPECT_EQ(gb.playerPlaces[0], 2);
    EXPECT_EQ(gb.playerPlaces[1], 1);
}

// Five drops leave the player alone, who wins without crossing the line and so has a time of -1.
// As -1 is below 45, a bare "less than the best" test would take it for a record and pay the bonus
// too.
TEST_F(RaceResultsTest, AWinByEliminationKeepsTheBestTimesAndPaysThePlainReward) {
    LoadMissions(Mission::COMPLETED); // a race that is no mission race, with a mission record
    M1()->bestTime = 45.0f;
    levels[0].bestRaceTime = 45.0f; // as the race's load leaves it
    RaceProp* r = Race(1, "MissionID = m1\n");
    // The type alone names m1 here and the mission is already completed. The mission race further
    // down names it in type and placement, with the mission activated.
    ASSERT_FALSE(r->bMissionRace);
    r->bestTime = 45.0f;
    for (int i = 1; i < 6; i++) {
        Drop(r, i);
        Drop(r, i); // a second report of the same racer counts nothing
    }
    EXPECT_EQ(r->result, RaceProp::RESULT_ELIMINATION);
    Finish(r);
    EXPECT_FLOAT_EQ(M1()->bestTime, 45.0f) << "no time of -1 as the best";
    EXPECT_FLOAT_EQ(levels[0].bestRaceTime, 45.0f);
    EXPECT_EQ(GetGameData()->header.opalCount, 1000) << "Reward, not 1.5 x";
    EXPECT_EQ(gb.raceRecords[0].racer, 10) << "the player first";
    EXPECT_FLOAT_EQ(gb.raceRecords[0].time, -1.0f);
    EXPECT_EQ(gb.playerPlaces[0], 0);
}

// A time of 55 does not beat 50, so the plain 1000 is paid and the level keeps 50. A time of 40
// does, so 1000 x 1.5 = 1500 is paid and 40 is stored.
TEST_F(RaceResultsTest, AdventureWinsPayRewardOrOneAndAHalfForANewBest) {
    const struct {
        float time;
        int paid;
        float levelBest;
    } cases[] = {{55.0f, 1000, 50.0f}, {40.0f, 1500, 40.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        // The second case must not start from the record and the opals the first one left.
        levels[0].bestRaceTime = 50.0f;
        GetGameData()->header.opalCount = 0;
        RaceProp* r = Race();
        r->bestTime = 50.0f;
        Cross(r, 0, c.time);
        EXPECT_EQ(r->result, RaceProp::RESULT_WON);
        Finish(r);
        EXPECT_EQ(GetGameData()->header.opalCount, c.paid);
        EXPECT_FLOAT_EQ(levels[0].bestRaceTime, c.levelBest);
        // Takes this race down before the next case builds its own.
        maker.Clear();
    }
}

// A time of 40 beats both the mission's 70 and the level's 50, yet neither changes and no bonus is
// paid; what the win does change is the mission's status, from activated to fulfilled.
TEST_F(RaceResultsTest, AMissionRaceStoresNoBestTimeAndFulfilsItsMission) {
    LoadMissions(Mission::ACTIVATED);
    M1()->bestTime = 70.0f;
    RaceProp* r = Race(1, "MissionID = m1\n", "MissionID = m1\n");
    ASSERT_TRUE(r->bMissionRace);
    r->bestTime = 70.0f;
    Cross(r, 0, 40.0f);
    Finish(r);
    EXPECT_FLOAT_EQ(M1()->bestTime, 70.0f);
    EXPECT_FLOAT_EQ(levels[0].bestRaceTime, 50.0f);
    EXPECT_EQ(GetGameData()->header.opalCount, 1000) << "no best-time bonus";
    EXPECT_EQ(M1()->GetStatus(), Mission::FULFILLED);
}

TEST_F(RaceResultsTest, QuittingATwoPlayerRacePutsThePlayersSeventhAndEighth) {
    gb.gameMode = 1;
    RaceProp* r = Race(2);
    for (int i = 0; i < 6; i++) {
        // Both players hold good places, first and second, when the quit comes, so the seventh and
        // eighth must come from the quit and not from where they were.
        r->racers[i].place = i + 1;
    }
    r->SimpleMessage(124);
    EXPECT_EQ(r->GetState(), RaceProp::STATE_WAITING);
    // Counted from 0, 6 and 7 lie behind all six rows; the records at the same indices hold the
    // players' models, 10 and 11.
    EXPECT_EQ(gb.playerPlaces[0], 6);
    EXPECT_EQ(gb.playerPlaces[1], 7);
    EXPECT_EQ(gb.raceRecords[6].racer, 10);
    EXPECT_EQ(gb.raceRecords[7].racer, 11);
    for (const GameGlobals::RaceRecord& rec : gb.raceRecords) {
        EXPECT_FLOAT_EQ(rec.time, -1.0f) << "an aborted race keeps no times";
    }
}

TEST_F(RaceResultsTest, AMissionBlockIsReadOnlyWhileItsMissionIsNotCompleted) {
    const std::string block = "MissionID = m1\nMissionData {\n  NumberOfRacers = 2\n  TimeLimit = 30\n"
                              "  ModelName01 = kart_a\n  ModelName02 = none\n}\n";
    const struct {
        int status;
        int racers;
        // A limit of -1 stands for a race without one.
        float limit;
    } cases[] = {{Mission::ACTIVATED, 2, 30.0f}, {Mission::COMPLETED, 6, -1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // The mission has to be loaded before the manager is made, since its status decides
        // whether the block is read.
        LoadMissions(c.status);
        RaceProp* r = Manager(6, "NumberOfLaps = 3\n" + block, "MissionID = m1\n");
        EXPECT_EQ(r->racerCount, c.racers);
        EXPECT_FLOAT_EQ(r->raceData.timeLimit, c.limit);
        if (c.racers == 2) {
            ASSERT_EQ(r->raceData.missionModelCount, 2);
            EXPECT_STREQ(r->raceData.missionModelNames[0], "kart_a");
            // The word "none" takes up an entry like any model name and is kept as text, so the
            // count is 2.
            EXPECT_STREQ(r->raceData.missionModelNames[1], "none");
        }
        maker.Clear();
    }
}

TEST_F(RaceResultsTest, ARacerHalfwayRoundItsLastOrSecondLapIsGivenHalfALapMore) {
    RaceProp* r = Race();
    const float L = r->routeLength;
    const int n = r->mainWaypointCount;
    for (int lapCount : {2, 1}) {
        SCOPED_TRACE(lapCount);
        RaceVehicle* v = r->racers[1].vehicle;
        Place(v, r->mainWaypoints[6].position);
        v->currentWaypoint = &r->mainWaypoints[7];
        // A waypoint passed is worth 5 and a lap 6.1 for each main waypoint. With 12 of them and
        // two laps done that is 30 + 146.4 = 176.4; with one lap done, 30 + 73.2 = 103.2.
        r->racers[1].progress = 5.0 * 6 + lapCount * 6.1 * n;
        r->racers[0].place = 1;
        r->racers[1].place = 2;
        for (int i = 2; i < 6; i++) {
            r->racers[i].place = i + 1;
        }
        for (GameGlobals::RaceRecord& rec : gb.raceRecords) {
            // Clears the estimate of the pass before, which would otherwise satisfy the check by
            // itself.
            rec.time = -1.0f;
        }
        // The player is home in record 0, so the racer in place 2 belongs in record 1.
        gb.raceRecords[0].time = 80.0f;
        gb.playerPlaces[0] = 0;
        r->raceTime = 90.0f;
        r->CleanUpTimes();
        // Minus 2 laps, as estimated: halfway along lap 2 of 3 adds no
        // whole lap either.
        EXPECT_NEAR(gb.raceRecords[1].time, 90.0f + L * 0.5f / 3500.0f, 1e-3f);
    }
}

} // namespace
