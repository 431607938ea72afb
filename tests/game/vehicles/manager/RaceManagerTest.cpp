// The race manager's states and messages on the test ring: the start
// check (chunk enabled, race level, racers to race), the countdown's time
// left, the racer count against the PropNames entries, the ranking with
// ties, finished racers and the shown places, loading two racers of one
// placeholder type, the grid teleport, the lap sounds and the final-lap
// music, the restart and quit passing through the finish state, and the
// run-time obstructions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "RaceManagerWorld.h"
#include "game/hud/HudTimers.h"
#include "game/props/hits/FlameMine.h"

namespace {

// Puts a RaceProp into one situation at a time and checks what it leaves behind in its racer
// table, raceData, the HUD and the game globals. Most tests take a resolved manager from the
// fixture and fill its table with Add, which needs the grid that is there by then. From there a
// test either sends messages and runs frames, so that the state changes run as in a race, or
// writes state directly and calls a single step, which skips the enter and exit work. The
// fixture's chunk, level and ring are shared by the managers a test makes, so a test that loops
// over cases has to put them back itself.
class RaceManagerTest : public RaceManagerWorld {};

TEST_F(RaceManagerTest, TheStartCheckNeedsAnEnabledChunkOfARaceLevelAndRacers) {
    const struct {
        u32 chunkFlags;
        bool bRaceLevel;
        int entries, racers;
        int expected;
        const char* why;
    } cases[] = {
        {QECHUNK_APPLY_ALL, true, 2, 2, RaceProp::STATE_LOAD_PROPS, "enabled: the race loads"},
        {QECHUNK_APPLY_DRAWN | QECHUNK_APPLY_COLLISION, true, 2, 2, RaceProp::STATE_WAITING, "chunk without flag 2"},
        {QECHUNK_APPLY_ALL, false, 2, 2, RaceProp::STATE_WAITING, "not a race level"},
        {QECHUNK_APPLY_ALL, true, 0, 3, RaceProp::STATE_WAITING, "no PropNames: 0 racers"},
    };
    // The chunk flags and the level's flag are set before the manager is resolved and gets its
    // messages, so each row starts under its own conditions. In the last row 3 racers are asked
    // for but there are no entries, so racerCount is 0 and the Add loop makes nobody.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        chunk.appliedFlags = c.chunkFlags;
        level.bRaceLevel = c.bRaceLevel ? 1 : 0;
        RacePropDescriptor* d = RaceType(TypeLines(c.entries));
        RaceProp* r = RaceLoad(d, "NumberOfRacers = " + std::to_string(c.racers));
        r->chunk = &chunk;
        r->Resolve();
        for (int i = 0; i < r->racerCount; i++) {
            Add(r, i);
        }
        // 133 alone can start a race, as the load test below shows. 283 follows so that a refused
        // manager has to stay waiting under both messages, and an accepted one has to stay in its
        // load state.
        r->SimpleMessage(133);
        r->SimpleMessage(283);
        EXPECT_EQ(r->GetState(), c.expected);
        // The next row needs an unused track: the old one is dropped and the 12 waypoints are laid
        // again before another manager resolves on them.
        ClearTrack();
        ring = Circle(12, 2000.0f);
        Lap(ring, {5, 4, 6});
    }
}

TEST_F(RaceManagerTest, TheRacerCountIsClampedToThePropNamesEntriesAndEight) {
    const struct {
        int entries, asked, expected;
    } cases[] = {{6, 6, 6}, {3, 6, 3}, {12, 12, 8}, {6, -2, 0}};
    // The count is the smallest of the number asked, the number of entries and 8, and not below 0:
    // 12 asked with 12 entries gives 8, and -2 gives 0. It is settled by loading alone, since
    // Resolve is not called here.
    for (const auto& c : cases) {
        RacePropDescriptor* d = RaceType(TypeLines(c.entries));
        RaceProp* r = RaceLoad(d, "NumberOfRacers = " + std::to_string(c.asked));
        EXPECT_EQ(r->racerCount, c.expected) << c.entries << " entries, " << c.asked << " asked";
        // The type's own entry count is not cut: with 12 entries it stays 12 although 8 race.
        EXPECT_EQ(d->propNameCount, c.entries);
        maker.Clear();
    }
}

TEST_F(RaceManagerTest, PropNamesKeepTheirAlternateForAMissionRace) {
    RacePropDescriptor* d = RaceType(
        "PropNames {\n  PropName = Buggy BuggyMission\n  PropName = Truck\n}\nResetDescriptors {\n"
        "  Descriptor = Crate\n}\nCollectionCount = 4\n");
    EXPECT_STREQ(d->GetPropName(0, false), "Buggy");
    EXPECT_STREQ(d->GetPropName(0, true), "BuggyMission");
    EXPECT_STREQ(d->GetPropName(1, true), "Truck") << "no alternate: its own type";
    // Two entries have the indices 0 and 1, so 2 is the first past the end and answers null
    // instead of a name.
    EXPECT_EQ(d->GetPropName(2, false), nullptr);
    ASSERT_EQ(d->resetDescriptorCount, 1);
    EXPECT_STREQ(d->resetDescriptors[0], "Crate");
    EXPECT_EQ(d->CollectionCount, 4);
    // The ini text gives no missionID, so this is the value of a type without one.
    EXPECT_EQ(d->missionID, -1);
}

TEST_F(RaceManagerTest, TheCountdownAnswersFiveOutsideItsStateAndTheClockInIt) {
    RaceProp* r = Manager(1);
    Add(r, 0);
    GetCountDown m;
    r->Message(&m);
    EXPECT_FLOAT_EQ(m.reply, 5.0f) << "waiting";
    r->SetState(RaceProp::STATE_LOAD_PROPS);
    r->Message(&m);
    EXPECT_FLOAT_EQ(m.reply, 5.0f) << "loading";
    ASSERT_TRUE(r->hud);
    // SetState, unlike a plain write to state, runs the state's enter step, which starts the clock
    // that the next reply is read from.
    r->SetState(RaceProp::STATE_COUNT_DOWN);
    r->Message(&m);
    EXPECT_FLOAT_EQ(m.reply, 3.0f) << "the HUD's 3-2-1 has just started";
}

TEST_F(RaceManagerTest, TheRaceLoadsFliesOverAndCountsDownToTheStart) {
    RaceProp* r = Manager(2);
    TestRacer* a = Add(r, 0);
    TestRacer* b = Add(r, 1);
    r->SimpleMessage(133);
    ASSERT_EQ(r->GetState(), RaceProp::STATE_LOAD_PROPS);
    EXPECT_EQ(r->result, RaceProp::RESULT_NONE);
    // The hero is stopped and hidden.
    for (int id : {71, 258, 256, 278, 263}) {
        EXPECT_NE(std::find(hero.ids.begin(), hero.ids.end(), id), hero.ids.end()) << id;
    }
    EXPECT_EQ(std::find(hero.ids.begin(), hero.ids.end(), 73), hero.ids.end()) << "the camera stays in the split screen";
    // The cap of 2000 frames, about 33 s, keeps a fly-by that does not end from hanging the test;
    // the state check after the loop then fails instead.
    int frames = 0;
    while (r->GetState() == RaceProp::STATE_LOAD_PROPS && frames < 2000) {
        Frames(r, 1);
        frames++;
    }
    ASSERT_EQ(r->GetState(), RaceProp::STATE_COUNT_DOWN) << "the fly-by ends at its path's end";
    EXPECT_TRUE(r->raceData.bLOSDone);
    EXPECT_TRUE(r->bTeleported);
    for (TestRacer* v : {a, b}) {
        EXPECT_NE(std::find(v->ids.begin(), v->ids.end(), 142), v->ids.end()) << "teleported to the grid";
    }
    EXPECT_GT(SquareDistance(a->GetPos(), b->GetPos()), 100.0f * 100.0f) << "two grid slots";
    EXPECT_TRUE(a->bPlayer);
    EXPECT_FALSE(b->bPlayer) << "the second row is driven by the AI";
    EXPECT_EQ(b->pInput, &b->aiController);
    // 3 s of countdown at 1/60 s.
    Frames(r, 179);
    // 179 frames are 2.98 s, just short of the 3 s; two more make 181 frames or 3.02 s. The frame
    // of slack on either side absorbs the rounding of the summed steps.
    EXPECT_EQ(r->GetState(), RaceProp::STATE_COUNT_DOWN);
    Frames(r, 2);
    EXPECT_EQ(r->GetState(), RaceProp::STATE_ACTIVE);
    EXPECT_EQ(gb.pMinigame, r);
}

TEST_F(RaceManagerTest, RankingCountsOnlyStrictlySmallerProgressAndKeepsFinishedPlaces) {
    RaceProp* r = Manager(4);
    for (int i = 0; i < 4; i++) {
        Add(r, i);
    }
    r->state = RaceProp::STATE_ACTIVE;
    const double progress[4] = {50.0, 50.0, 20.0, 70.0};
    for (int i = 0; i < 4; i++) {
        r->racers[i].progress = progress[i];
    }
    // A place is the number of racers less those with strictly smaller progress. For 50, 50, 20
    // and 70 that gives 4 - 1 = 3 for both tied racers, 4 - 0 = 4 and 4 - 3 = 1, so place 2 stays
    // empty.
    r->UpdateVehiclePositions();
    EXPECT_EQ(r->racers[0].place, 3) << "a tie does not push the other back";
    EXPECT_EQ(r->racers[1].place, 3);
    EXPECT_EQ(r->racers[2].place, 4);
    EXPECT_EQ(r->racers[3].place, 1);
    EXPECT_EQ(r->raceData.leader, r->racers[3].vehicle);
    r->racers[3].progress = 50.0;
    r->racers[2].progress = 60.0;
    r->UpdateVehiclePositions();
    EXPECT_EQ(r->racers[2].place, 1);
    r->racers[2].bFinished = true;
    r->racers[2].progress = 0.0;
    r->UpdateVehiclePositions();
    EXPECT_EQ(r->racers[2].place, 1) << "a finished racer keeps its place";
    r->racers[2].bFinished = false;
    r->racers[2].progress = 50.0;
    // With all four at 50 nobody has a smaller one behind, so each gets 4 - 0 = 4; no racer holds
    // place 1 and the leader is cleared.
    r->UpdateVehiclePositions();
    EXPECT_EQ(r->raceData.leader, nullptr) << "four tied: nobody is first";
    r->state = RaceProp::STATE_LOAD_PROPS;
    r->racers[0].progress = 99.0;
    // 99 against three times 50 would give place 1; the 4 left from the tie shows that the call
    // changed nothing.
    r->UpdateVehiclePositions();
    EXPECT_EQ(r->racers[0].place, 4) << "no ranking before the countdown";
}

TEST_F(RaceManagerTest, ShownPlacesChangeEveryCountdownFrameAndEveryQuarterSecondInTheRace) {
    RaceProp* r = Manager(2);
    Add(r, 0);
    Add(r, 1);
    ASSERT_TRUE(r->hud);
    RaceHudPlayer& shown = r->hud->players[0];
    r->state = RaceProp::STATE_COUNT_DOWN;
    r->racers[0].progress = 1.0;
    r->racers[1].progress = 2.0;
    r->CountDownUpdate();
    r->UpdateVehiclePositions();
    EXPECT_EQ(shown.position, 2);
    r->racers[0].progress = 3.0;
    r->CountDownUpdate();
    r->UpdateVehiclePositions();
    EXPECT_EQ(shown.position, 1) << "the countdown refreshes at once";
    r->state = RaceProp::STATE_ACTIVE;
    shown.positionTimer = 0.2f;
    r->racers[0].progress = 1.0;
    // The ranking itself is not delayed: finalPosition turns to 2 in this call while the shown
    // position still waits for its timer.
    r->UpdateVehiclePositions();
    EXPECT_EQ(shown.position, 1) << "not yet a quarter second";
    EXPECT_EQ(shown.finalPosition, 2);
    // Exactly 0.25 already counts as due, and showing the place starts the timer again from 0.
    shown.positionTimer = 0.25f;
    r->UpdateVehiclePositions();
    EXPECT_EQ(shown.position, 2);
    EXPECT_FLOAT_EQ(shown.positionTimer, 0.0f);
}

class OneModel : public RaceVehicleDescriptor {
public:
    const char* GetModelName(int number) const override { return nullptr; }
};

TEST_F(RaceManagerTest, TwoRacersOfOnePlaceholderTypeBothGetTheirPhysics) {
    RaceProp* r = Manager(2);
    // Both racers share this one type, so the table is filled by hand: Add would make a separate
    // type for each racer.
    OneModel* d = maker.Type<OneModel, TestRacer>(std::string(kRacerKeys) + "LevelLoad = 0\n");
    for (int i = 0; i < 2; i++) {
        TestRacer* v = maker.Make<RaceVehicleDescriptor, TestRacer>(d, "pos = 0 0 0\n");
        v->race = r;
        r->racerProps[i] = v;
        r->racers[i].vehicle = v;
        ASSERT_EQ(v->GetPhysics(), nullptr);
    }
    int loads = 0;
    for (int step = 0; step < 20 && !r->raceData.bRacersLoaded; step++) {
        // Counts the changes of bLoadPending from false to true across the call, that is, the
        // loads begun. A second racer that began another load of the shared type would make it 2.
        const bool bPendingBefore = d->bLoadPending;
        r->LoadRacerData();
        loads += !bPendingBefore && d->bLoadPending ? 1 : 0;
        d->Update(); // the type completes its pending load in its own update
    }
    ASSERT_TRUE(r->raceData.bRacersLoaded);
    EXPECT_EQ(loads, 1) << "the type's model is set up once";
    for (int i = 0; i < 2; i++) {
        EXPECT_NE(r->racers[i].vehicle->GetPhysics(), nullptr) << i;
        // tempLocalToWorld is a single static matrix; two racers still pointing to it would share
        // one position and heading.
        EXPECT_NE(r->racers[i].vehicle->pLocalToWorld, &RaceVehicleDescriptor::tempLocalToWorld) << i;
    }
    EXPECT_FALSE(r->raceData.bLOSDone) << "the line of sight starts now";
    r->TeleportRacers();
    for (int i = 0; i < 2; i++) {
        // The slot is looked up by the racer's place, not by its index in the table. The 400 is a
        // squared distance, so a racer may stand up to 20 units off.
        EXPECT_NEAR(SquareDistance(r->racers[i].vehicle->GetPos(), r->gridPositions[r->racers[i].place].ToVector3()),
                    0.0f, 400.0f)
            << "racer " << i << " stands on its slot";
    }
}

TEST_F(RaceManagerTest, LapSoundsDuckTheMusicAndTheFinalLapMusicStartsOnce) {
    RaceProp* r = Manager(2);
    TestRacer* player = Add(r, 0);
    Add(r, 1);
    r->state = RaceProp::STATE_ACTIVE;
    RaceFinishLinePassed m;
    m.pRacer = player;
    m.racerIndex = 0;
    m.lap = 2;
    r->Message(&m);
    EXPECT_TRUE(r->raceData.bMusicDucked);
    EXPECT_FALSE(r->raceData.bFinalLapMusic);
    r->UpdateSounds();
    EXPECT_FALSE(r->raceData.bMusicDucked) << "the sound is over: un-ducked in the frame it is found stopped";
    // The manager has the default 3 laps, so lap 3 is the last one, while lap 2 above left the
    // final-lap music off.
    m.lap = 3;
    r->Message(&m);
    EXPECT_TRUE(r->raceData.bFinalLapMusic);
    r->raceData.bFinalLapMusic = true;
    r->PlayLapPassSound(3);
    EXPECT_TRUE(r->raceData.bFinalLapMusic);
    RaceFinishLinePassed ai;
    ai.pRacer = r->racers[1].vehicle;
    ai.racerIndex = 1;
    ai.lap = 2;
    // Cleared by hand, so that a duck seen after the AI racer's message could only come from that
    // message.
    r->raceData.bMusicDucked = false;
    r->Message(&ai);
    EXPECT_FALSE(r->raceData.bMusicDucked) << "an AI racer's laps play nothing";
}

TEST_F(RaceManagerTest, RestartAndQuitPassThroughTheFinishAndWaitAgain) {
    RaceProp* r = Manager(1);
    Add(r, 0);
    r->state = RaceProp::STATE_ACTIVE;
    // The whole way through the finish and back to waiting happens inside this one message, with
    // no frame run between.
    r->SimpleMessage(124);
    EXPECT_EQ(r->result, RaceProp::RESULT_ABORTED);
    EXPECT_EQ(r->GetState(), RaceProp::STATE_WAITING);
    EXPECT_EQ(gb.raceOver, 1) << "the finish exit ended the race";
    // Places here count from 0, so 7 is the eighth, even though this race has one racer.
    EXPECT_EQ(gb.playerPlaces[0], 7) << "quitting puts the player last of eight";
    // Quitting left the manager waiting, so it is put back into the race by hand. The restart then
    // has to clear both the timer set here and the aborted result.
    r->state = RaceProp::STATE_ACTIVE;
    r->finishTimer = 2.0f;
    r->SimpleMessage(59);
    EXPECT_FLOAT_EQ(r->finishTimer, 0.0f);
    EXPECT_EQ(r->GetState(), RaceProp::STATE_LOAD_PROPS) << "its own 283 starts it again";
    EXPECT_EQ(r->result, RaceProp::RESULT_NONE);
}

TEST_F(RaceManagerTest, RunTimeObstructionsHoldThreeAndRemoveOnlyListedProps) {
    RaceProp* r = Manager(1);
    TAWayPointData* w = &r->mainWaypoints[4];
    ASSERT_NE(w->obstructions, nullptr);
    QEProp props[5] = {};
    auto send = [&](int id, QEProp* p, TAWayPointData* at) {
        ObstructionMsg m;
        m.id = id;
        m.pProp = p;
        m.pTrackSection = at;
        r->Message(&m);
    };
    // Run-time props are kept in the same array behind the waypoint's fixed ones, from index
    // obstructionCount on. Props 0, 1 and 2 fill the three places.
    for (int i = 0; i < 4; i++) {
        send(MSG_OBSTRUCTION_ON, &props[i], w);
    }
    EXPECT_EQ(w->extraObstructionCount, 3) << "a fourth is ignored";
    // Without a waypoint the prop is not listed anywhere, so the removal that follows names a prop
    // that w does not hold.
    send(MSG_OBSTRUCTION_ON, &props[4], nullptr);
    send(MSG_OBSTRUCTION_OFF, &props[4], w);
    EXPECT_EQ(w->extraObstructionCount, 3) << "an unlisted prop changes nothing";
    // The order is not kept on removal: 0, 1, 2 becomes 2, 1, as the last one takes the place of
    // prop 0.
    send(MSG_OBSTRUCTION_OFF, &props[0], w);
    ASSERT_EQ(w->extraObstructionCount, 2);
    EXPECT_EQ(w->obstructions[w->obstructionCount], &props[2]) << "the last moved into the gap";
    EXPECT_EQ(w->obstructions[w->obstructionCount + 1], &props[1]);
    send(MSG_OBSTRUCTION_OFF, &props[1], nullptr);
    EXPECT_EQ(w->extraObstructionCount, 2) << "no waypoint: ignored";
}

TEST_F(RaceManagerTest, AFlyByMusicNameIsCutTo29Characters) {
    const std::string longName(40, 'm');
    RaceProp* r = Manager(1, "flyByMusic = " + longName + "\n");
    // strlen also relies on the cut name still ending in a terminator, which takes a thirtieth
    // character.
    EXPECT_EQ(strlen(r->flyByMusic), 29u);
    EXPECT_EQ(std::string(r->flyByMusic), longName.substr(0, 29));
}

} // namespace
