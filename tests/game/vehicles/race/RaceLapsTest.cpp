// Lap tracking on the 12-waypoint ring, with the racer put where each case
// needs it: sections passed, a shortcut, a missed section, driving back, the
// line crossing, the bit set of a 32-waypoint lap, the wrong-way warning;
// then the driving states: the start boost window, extra gravity, the ice
// pumps and the pick-up requests.
#include <gtest/gtest.h>

#include <cmath>

#include "RaceWorld.h"
#include "engine/core/math/QERand.h"
#include "framework/PropFlags.h"
#include "game/flow/messages/GameMessages.h"
#include "game/vehicles/land/VehicleMessages.h"

namespace {

// Fixture for the lap tests. Apart from the driving-state tests, the cases call no Update: DriveTo
// places the racer and runs one tracking step, so one DriveTo stands for one frame in the progress
// history.
class RaceLapsTest : public RaceTrack {
protected:
    // A started racer in Move on the ring, just past the start line.
    void SetUp() override {
        RaceTrack::SetUp();
        race = MakeRace();
        racer = Racer(RacerType(), race);
        Start(racer);
        // No control is pressed in the lap tests, so the state is set by hand. The tracking reads
        // it: the wrong-way case below gets a different warning for the same direction when the
        // state changes.
        racer->movementState = Vehicle::MOVE_ACCELERATING;
    }
    // Puts the racer at fraction f of main section i and tracks it.
    void DriveTo(int i, float f) {
        Place(racer, Along(race, i, f));
        // Place alone leaves the waypoint, bits and progress as they were; this call judges the
        // new position.
        racer->UpdateRacePosition();
    }
    // Drives the sections from..to (inclusive, modulo the lap) at their middles.
    void DriveSections(int from, int to) {
        // One step in each section, so none is skipped and the shortcut handling stays out of it.
        // With from above to, nothing is driven.
        for (int i = from; i <= to; i++) {
            DriveTo(i, 0.5f);
        }
    }
    // One bit per main waypoint, 32 to a word: section 37 would be bit 5 of word 1.
    bool Bit(int i) const { return (racer->sectionBits[i / 32] >> (i % 32)) & 1u; }

    ScriptedRace* race = nullptr;
    TestRacer* racer = nullptr;
};

// The lap count starts at -1 with the bits set, so the first crossing passes the full-lap test and
// gives 0. Reported laps are one higher than lapCount: 1 at the first crossing, 2 after the full
// lap.
TEST_F(RaceLapsTest, TheFirstCrossingStartsLapOneAndAFullLapCountsTheNext) {
    DriveTo(0, 0.3f);
    EXPECT_EQ(racer->lapCount, 0) << "every bit was set at the countdown";
    EXPECT_EQ(race->lapsReported, std::vector<int>{1});
    EXPECT_EQ(racer->sectionBits[0], 0u) << "cleared at the line";
    DriveTo(1, 0.5f);
    // 0x3 is bits 0 and 1: the section being driven is marked along with the one behind it.
    EXPECT_EQ(racer->sectionBits[0], 0x3u) << "the section behind marked";
    DriveSections(2, 11);
    EXPECT_EQ(racer->sectionBits[0], 0xFFFu);
    EXPECT_EQ(racer->lapCount, 0);
    DriveTo(0, 0.2f);
    EXPECT_EQ(racer->lapCount, 1);
    EXPECT_EQ(race->lapsReported, (std::vector<int>{1, 2}));
    // Fraction plus 5 per section plus 6.1 per waypoint for each lap: 0.2 + 0 + 73.2 = 73.4.
    // Within a lap the sum reaches at most 5 * 11 + 1 = 56, less than the 73.2 of a lap, so a
    // racer one lap ahead ranks first wherever the two are.
    EXPECT_NEAR(racer->raceProgress, 0.2f + 0.0f + 1 * 6.1f * 12, 1e-3f);
    EXPECT_EQ(race->lastWaypoint, racer->previousWaypoint);
    // Progress rises along the lap.
    DriveTo(3, 0.5f);
    // 0.5 + 15 + 73.2 = 88.7.
    EXPECT_NEAR(racer->raceProgress, 0.5f + 5.0f * 3 + 6.1f * 12, 1e-3f);
}

TEST_F(RaceLapsTest, AShortcutOffEverySectionJumpsAheadAndMarksWhatItSkipped) {
    DriveTo(0, 0.3f);
    DriveSections(1, 2);
    // Straight across the infield, near waypoint 8, outside every section.
    Place(racer, race->mainWaypoints[8].position * 0.2f);
    racer->UpdateRacePosition();
    // The thousandth of waypoint 7's position takes the racer slightly off the straight line from
    // the origin through waypoint 8, while 8 stays the nearest.
    Place(racer, race->mainWaypoints[8].position * 0.3f + race->mainWaypoints[7].position * 0.001f);
    racer->UpdateRacePosition();
    EXPECT_EQ(racer->currentWaypoint, &race->mainWaypoints[8]) << "the nearest waypoint";
    // Sections 0 to 2 were driven; 3 to 6 are marked by the jump itself. Without those marks the
    // crossing below would count no lap.
    for (int i = 0; i < 7; i++) {
        EXPECT_TRUE(Bit(i)) << i;
    }
    DriveSections(8, 11);
    DriveTo(0, 0.2f);
    EXPECT_EQ(racer->lapCount, 1) << "the lap completes";
}

TEST_F(RaceLapsTest, AMissedSectionKeepsTheSegmentValueAtTheBacktrackValue) {
    DriveTo(0, 0.3f);
    DriveSections(1, 3);
    // Jump from section 3 into section 5 without passing 4's middle: the
    // position tests fail and the nearest waypoint (6) is taken.
    racer->sectionBits[0] &= ~(1u << 4);
    racer->currentWaypoint = &race->mainWaypoints[6];
    DriveTo(5, 0.5f);
    EXPECT_FALSE(Bit(4));
    EXPECT_FLOAT_EQ(racer->GetSegmentValue(), racer->backtrackValue);
    // With every bit behind it set, the same place would give 0.5 + 5 * 5 = 25.5; the missing bit
    // takes the section term away.
    EXPECT_LT(racer->raceProgress, 5.0f * 3) << "behind every racer that passed all sections";
    // Crossing the line with a clear bit counts no lap.
    DriveSections(6, 11);
    DriveTo(0, 0.2f);
    EXPECT_EQ(racer->lapCount, 0);
    EXPECT_EQ(race->lapsReported, std::vector<int>{1});
}

TEST_F(RaceLapsTest, DrivingBackOneSectionCostsOneAndRisingProgressRestoresIt) {
    DriveTo(0, 0.3f);
    DriveSections(1, 4);
    racer->movementState = Vehicle::MOVE_REVERSING;
    DriveTo(4, 0.2f);
    DriveTo(3, 0.5f);
    // The current waypoint is the one at the end of the section, so falling back from section 4
    // into 3 makes it waypoint 4.
    EXPECT_EQ(racer->currentWaypoint, &race->mainWaypoints[4]);
    EXPECT_FLOAT_EQ(racer->backtrackValue, -1.0f);
    racer->movementState = Vehicle::MOVE_ACCELERATING;
    // Each frame judges the progress of the two before it.
    DriveTo(3, 0.9f);
    // The two frames before this one are 4 at 0.2 and 3 at 0.5, still a fall, so the cost stays
    // although the racer already moves forward. The next call compares 0.5 with 0.9 and clears it.
    EXPECT_FLOAT_EQ(racer->backtrackValue, -1.0f);
    DriveTo(3, 0.95f);
    EXPECT_FLOAT_EQ(racer->backtrackValue, 0.0f);
}

TEST_F(RaceLapsTest, TheWrongWayWarningShowsKeepsCoastingAndHidesReversing) {
    DriveTo(0, 0.3f);
    DriveSections(1, 5);
    // bWrongWay holds the verdict, bWrongWayShown what the player sees. The verdict lags one
    // frame: at 0.3 it judges the fall from 0.5 to 0.4, and at 0.6 it still judges the fall from
    // 0.2 to 0.1.
    const struct {
        float f;
        u32 move;
        bool wrong, shown;
        const char* what;
    } frames[] = {
        {0.4f, Vehicle::MOVE_ACCELERATING, false, false, "progress fell: judged next frame"},
        {0.3f, Vehicle::MOVE_ACCELERATING, true, true, "accelerating the wrong way"},
        {0.2f, Vehicle::MOVE_COASTING, true, true, "kept while coasting"},
        {0.1f, Vehicle::MOVE_REVERSING, true, false, "not shown while reversing"},
        {0.6f, Vehicle::MOVE_ACCELERATING, true, true, "progress rose, judged next frame"},
        {0.8f, Vehicle::MOVE_ACCELERATING, false, false, "the right way again"},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.what);
        racer->movementState = f.move;
        DriveTo(5, f.f);
        EXPECT_EQ(racer->bWrongWay, f.wrong);
        EXPECT_EQ(racer->bWrongWayShown, f.shown);
    }
}

TEST_F(RaceLapsTest, ALapOf32WaypointsHasTwoWordsAndNeedsNoBitOfTheSecond) {
    // The fixture's ring has to go first, or its segments would still be there when the new lap is
    // built.
    ClearTrack();
    // Neighbouring segments share their end points, so 11 + 11 + 13 = 35 points give 35 - 3 = 32
    // waypoints.
    Lap(Circle(32, 4000.0f), {11, 11, 13});
    ScriptedRace* big = MakeRace();
    ASSERT_EQ(big->mainWaypointCount, 32);
    TestRacer* r = Racer(RacerType(), big);
    Start(r);
    EXPECT_EQ(r->sectionWordCount, 2);
    // All 32 sections fit in word 0, so word 1 has no section to stand for and must not hold the
    // lap back. Clearing bit 31, the last section, must.
    r->sectionBits[0] = 0xFFFFFFFFu;
    r->sectionBits[1] = 0u;
    EXPECT_TRUE(r->PassedAllSections());
    r->sectionBits[0] = 0x7FFFFFFFu;
    EXPECT_FALSE(r->PassedAllSections());
}

// ------------------------------------------------------------- driving states

TEST_F(RaceLapsTest, AcceleratingInTheLastQuarterSecondEarnsTheStartBoost) {
    // The limit of 0.25 s is included. Each case takes a new racer, as the start uses the flag up.
    const struct {
        float left;
        bool boost;
    } cases[] = {{0.3f, false}, {0.25f, true}, {0.1f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        TestRacer* r = Racer(RacerType(), race);
        r->SimpleMessage(34);
        race->countdown = c.left;
        Press(Vehicle::CONTROL_ACCELERATE, true);
        r->Update();
        EXPECT_EQ(r->bStartBoost, c.boost);
        // The second frame must neither earn a boost nor lose one already earned.
        Press(Vehicle::CONTROL_ACCELERATE, true); // held: no new press
        r->Update();
        EXPECT_EQ(r->bStartBoost, c.boost);
        // Cleared so that the count below sees just what message 275, the start, makes the racer
        // send.
        r->ids.clear();
        r->SimpleMessage(275);
        const bool sent = std::count(r->ids.begin(), r->ids.end(), (int)MSG_SPEED_POWERUP) == 1;
        EXPECT_EQ(sent, c.boost);
        if (c.boost) {
            EXPECT_FLOAT_EQ(r->boostAmount, 0.2f);
            EXPECT_FLOAT_EQ(r->boostTimeLeft, 0.5f);
        }
        EXPECT_FALSE(r->bStartBoost);
        // Released twice, so that no earlier press is left in the control's history and the next
        // case's press counts as new.
        Press(Vehicle::CONTROL_ACCELERATE, false);
        Press(Vehicle::CONTROL_ACCELERATE, false);
    }
}

TEST_F(RaceLapsTest, ExtraGravityGrowsPastItsKickInTime) {
    TestRacer* r = Racer(RacerType("ExtraGravKickInTime = 0.5\nExtraGravMultiplier = 2\n"), race);
    Start(r);
    Place(r, V3(0, 2000, 0)); // far above the floor
    const float g = r->GetDescriptor()->pPhysics->gravity;
    // Update adds one step first, so the gravity is worked out at 1.5 s: 1.0 s past the kick-in of
    // 0.5, times the multiplier 2, gives g * (1 + 2) = 3 g.
    r->airTime = 1.5f - kDt;
    r->Update();
    EXPECT_NEAR(r->airTime, 1.5f, 1e-4f);
    EXPECT_NEAR(r->pPhysics->gravity, 3.0f * g, 1e-2f);
    // Never beyond the terminal speed.
    r->airTime = 1e6f;
    r->pPhysics->velocity.y = -1e6f;
    r->Update();
    EXPECT_GE(r->pPhysics->velocity.y, -RaceVehicle::kMaxFallSpeed);
    // Without the keys nothing grows.
    racer->airTime = 100.0f;
    Place(racer, V3(0, 2000, 0));
    racer->Update();
    EXPECT_FLOAT_EQ(racer->pPhysics->gravity, g);
}

TEST_F(RaceLapsTest, AFrozenHumanBreaksFreeAfterItsPumps) {
    TestRacer* r = Racer(RacerType("NumberPumps = 3\n"), race);
    Start(r);
    IdRecorder crystal;
    r->iceCrystal = &crystal;
    // Ten seconds ahead, so the ice cannot run out during these few frames and the presses alone
    // must end it.
    r->frozenEndTime = gb.gameTime + 10.0f;
    // The release gets a frame of its own; otherwise the second press would be a held button and
    // not count. The check at the top shows that two pumps are not enough.
    for (int i = 0; i < 3; i++) {
        EXPECT_GT(r->frozenEndTime, 0.0f) << "press " << i;
        Press(Vehicle::CONTROL_ACCELERATE, true);
        r->Update();
        Press(Vehicle::CONTROL_ACCELERATE, false);
        r->Update();
    }
    EXPECT_FLOAT_EQ(r->frozenEndTime, 0.0f);
    EXPECT_EQ(r->iceCrystal, nullptr);
    EXPECT_EQ(crystal.ids, std::vector<int>{271}) << "shattered";
    // Back to zero, so that the next freeze takes the full number of pumps again.
    EXPECT_EQ(r->pumpCount, 0);
}

TEST_F(RaceLapsTest, OnlyARacerWithoutAPickUpAsksTheBoxes) {
    IdRecorder box;
    QEProp* boxes[1] = {&box};
    // The race gets a pointer to a local array, which is taken back at the end of the test because
    // the race outlives it.
    race->pickUpBoxes = boxes;
    race->pickUpBoxCount = 1;
    racer->Update();
    EXPECT_EQ(std::count(box.ids.begin(), box.ids.end(), (int)MSG_COLLECT_REQUEST), 1);
    box.ids.clear();
    racer->pickUpKind = 2;
    racer->Update();
    EXPECT_TRUE(box.ids.empty()) << "holding a pick-up";
    TestRacer* never = Racer(RacerType("UseCollectables = 0\n"), race);
    Start(never);
    never->Update();
    EXPECT_TRUE(box.ids.empty());
    race->pickUpBoxes = nullptr;
    race->pickUpBoxCount = 0;
}

} // namespace

namespace {

using RaceChoiceTest = RaceTrack;

TEST_F(RaceChoiceTest, AnAiRacerTakesAnAlternateByItsKindAndAHumanNever) {
    ClearTrack();
    const std::vector<QEVector3> ring = Circle(16, 2000.0f);
    Lap(ring, {6, 6, 7});
    Path(RaceProp::PATH_ALTERNATE_FIRST + 0, {ring[2], ring[3] * 0.8f, ring[4]});  // kind 1 at 2
    Path(RaceProp::PATH_ALTERNATE_FIRST + 1, {ring[6], ring[7] * 0.8f, ring[8]});  // kind 2 at 6
    Path(RaceProp::PATH_ALTERNATE_FIRST + 6, {ring[10], ring[11] * 0.8f, ring[12]}); // kind 7 at 10
    ScriptedRace* race = MakeRace(2);
    RaceVehicleDescriptor* d = RacerType();
    TestRacer* human = Racer(d, race, 0);
    AiRacer* ai = Racer<AiRacer>(d, race, 1);
    // Over 400 picks the chances give about 200, 360 and 40 alternates; the bounds leave room for
    // chance around them. A chance of zero must give exactly none.
    const struct {
        int at;
        float lead; // the AI's progress less the human's
        int low, high; // alternates taken of 400
        const char* what;
    } cases[] = {
        {2, 1.0f, 160, 240, "kind 1, ahead: one in two"},
        {2, -1.0f, 0, 0, "kind 1, behind: never"},
        {6, -1.0f, 340, 380, "kind 2, well behind: nine in ten"},
        {6, 10.0f, 20, 60, "kind 2, just ahead: one in ten"},
        {6, 40.0f, 0, 0, "kind 2, far ahead: never"},
        {10, 1.0f, 0, 0, "kind 7: never"},
    };
    // A fixed seed makes the picks the same on every run.
    QERand_SetSeed(1234);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        human->raceProgress = 100.0f;
        ai->raceProgress = 100.0f + c.lead;
        TAWayPointData* w = &race->mainWaypoints[c.at];
        // Picking a section does not advance the racer, so one setting serves all 400 picks.
        ai->currentWaypoint = human->currentWaypoint = w;
        int taken = 0;
        for (int i = 0; i < 400; i++) {
            TAWayPointData* next = ai->SelectNewSection();
            EXPECT_TRUE(next == w->branch || next == w->next);
            taken += next == w->branch;
            EXPECT_EQ(human->SelectNewSection(), w->next);
        }
        EXPECT_GE(taken, c.low);
        EXPECT_LE(taken, c.high);
    }
}

TEST_F(RaceChoiceTest, TheTargetIsTheWaypointAheadOrPastItWithinTheTurnDistance) {
    ScriptedRace* race = MakeRace();
    TestRacer* r = Racer(RacerType("TurnDistance = 300\n"), race);
    Start(r);
    TAWayPointData* cur = &race->mainWaypoints[3];
    r->currentWaypoint = cur;
    r->nextWaypoint = nullptr;
    const QEVector3 d = cur->position - cur->previous->position;
    // Far from the waypoint ahead: straight at it.
    Place(r, cur->previous->position + d * 0.2f);
    r->FindTargetPos();
    EXPECT_NEAR((r->targetPosition - cur->position).Magnitude(), 0.0f, 1e-2f);
    EXPECT_EQ(r->nextWaypoint, cur->next) << "chosen when still open";
    // 100 short of it: 200 on toward the one after.
    Place(r, cur->position - Normalise(d) * 100.0f);
    r->FindTargetPos();
    // The turn distance of 300 less the 100 left to the waypoint is 200, laid along the next
    // section so that the racer starts its turn early.
    const QEVector3 on = Normalise(cur->next->position - cur->position) * 200.0f;
    EXPECT_NEAR((r->targetPosition - (cur->position + on)).Magnitude(), 0.0f, 0.5f);
    // Braking clears the throttle bits.
    gb.gameTime = 1.0f;
    r->brakeEndTime = 2.0f;
    // Both throttle bits are set to show that each is cleared, and a steering bit to show that
    // braking leaves steering alone.
    r->movementState = Vehicle::MOVE_ACCELERATING | Vehicle::MOVE_REVERSING | Vehicle::MOVE_STEER_LEFT;
    r->FindTargetPos();
    EXPECT_EQ(r->movementState, (u32)(Vehicle::MOVE_BRAKING | Vehicle::MOVE_STEER_LEFT));
}

} // namespace
