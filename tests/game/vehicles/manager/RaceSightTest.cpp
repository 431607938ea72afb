// The line of sight and the racer pairs: a hairpin whose two sides are
// 4000 apart but 6000 along the route, the run lists a row's marks make,
// the bit matrix's size, a racer out of the race, the 600-unit proximity
// messages, the avoidance range of the first and the later racers, and an
// obstruction's answer passed on to the racer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>

#include "RaceManagerWorld.h"
#include "game/flow/messages/GameMessages.h"
#include "game/props/hits/FlameMine.h"

namespace {

// BuildTable runs the whole setup of the sight table in one call; Count tells how often a racer
// heard a given message id.
class RaceSightTest : public RaceManagerWorld {
protected:
    // Builds the whole table as the load state does, one row a frame.
    static int BuildTable(RaceProp* r) {
        // Set by hand before the setup starts, since these tests do not run the load state.
        r->raceData.bRacersLoaded = true;
        r->InitLOSSetup();
        int frames = 0;
        // The table's appearance ends the loop. The cap turns a table that is never finished into
        // a failed check instead of a hang.
        while (!r->raceData.losEntries && frames < 10000) {
            r->UpdateLOSSetup();
            frames++;
        }
        return frames;
    }
    static int Count(const std::vector<int>& ids, int id) { return (int)std::count(ids.begin(), ids.end(), id); }
};

// From 2 to 5 the route runs 1000 + 4000 + 1000 = 6000, and the other way round the loop it is
// 8000. Waypoints 3 and 4 are also 4000 apart in a straight line, but the route between them is
// just as long, so they do see each other: the distance along the route decides.
TEST_F(RaceSightTest, AHairpinsSidesDoNotSeeEachOtherButNeighboursDo) {
    ClearTrack();
    // A 3000 x 4000 rectangle: waypoints 2 and 5 face each other 4000
    // apart, 6000 along the route.
    Lap({V3(0, 0, 0), V3(1000, 0, 0), V3(2000, 0, 0), V3(3000, 0, 0), V3(3000, 0, 4000), V3(2000, 0, 4000),
         V3(1000, 0, 4000), V3(0, 0, 4000)},
        {5, 5});
    RaceProp* r = Manager(1);
    ASSERT_EQ(r->mainWaypointCount, 8);
    EXPECT_EQ(BuildTable(r), 8 + 1) << "one frame a main waypoint, and one to build the table";
    EXPECT_EQ(r->raceData.losMatrix, nullptr) << "the matrix is freed once the table is built";
    EXPECT_FALSE(r->IsVisible(2, 5));
    EXPECT_FALSE(r->IsVisible(5, 2));
    EXPECT_TRUE(r->IsVisible(2, 3));
    EXPECT_TRUE(r->IsVisible(2, 1)) << "behind counts too";
    EXPECT_TRUE(r->IsVisible(3, 4)) << "4000 along the route";
}

TEST_F(RaceSightTest, ARowsMarksBecomeRunsAndAnEmptyRowSeesItself) {
    RaceProp* r = Manager(1);
    const int n = r->waypointCount;
    r->raceData.bRacersLoaded = true;
    r->InitLOSSetup();
    // Rounded up to whole 32-bit words: 32 waypoints need one word a row, 33 need two.
    const int words = (n + 31) / 32;
    EXPECT_EQ(r->raceData.losRowWords, words) << "a packed bit matrix";
    // Wipes the matrix so that the marks set below are the only ones.
    memset(r->raceData.losMatrix, 0, (size_t)(n * words) * sizeof(u32));
    for (int column : {3, 4, 5, 9}) {
        // Column c of a row is bit c % 32 of word c / 32. Columns 3, 4 and 5 touch and become one
        // run, 3 to 5; column 9 stands alone as 9 to 9.
        r->raceData.losMatrix[1 * words + column / 32] |= 1u << (column % 32);
    }
    r->raceData.losMatrix[2 * words] |= 1u << 11;
    // Called directly, without UpdateLOSSetup, so that the hand-made marks are what gets turned
    // into run lists.
    r->DeinitLOSSetup();
    ASSERT_NE(r->raceData.losEntries, nullptr);
    const RaceProp::LOSEntry* e = r->raceData.losEntries[1];
    ASSERT_EQ(e->count, 2);
    EXPECT_EQ(e->ranges[0].first, 3);
    EXPECT_EQ(e->ranges[0].last, 5);
    EXPECT_EQ(e->ranges[1].first, 9);
    EXPECT_EQ(e->ranges[1].last, 9);
    // Row 7 has no marks. It still gets one run, 7 to 7, so a list is not empty and a waypoint
    // sees itself.
    const RaceProp::LOSEntry* empty = r->raceData.losEntries[7];
    ASSERT_EQ(empty->count, 1);
    EXPECT_EQ(empty->ranges[0].first, 7);
    EXPECT_EQ(empty->ranges[0].last, 7);
    EXPECT_TRUE(r->IsVisible(2, 11));
    // A restart keeps the table and allocates nothing.
    r->InitLOSSetup();
    EXPECT_TRUE(r->raceData.bLOSDone);
    EXPECT_EQ(r->raceData.losMatrix, nullptr);
    // The same pointer as before shows that the row was kept and not built again.
    EXPECT_EQ(r->raceData.losEntries[1], e);
}

// Racer 1 is the later one in pair 0-1, which is therefore set to FLT_MAX in both directions. In
// pair 1-2 it is the earlier one, and that pair is measured as usual.
TEST_F(RaceSightTest, APairWhoseLaterRacerIsOutIsFarAndUnseen) {
    RaceProp* r = Manager(3);
    for (int i = 0; i < 3; i++) {
        Add(r, i);
    }
    BuildTable(r);
    r->racers[1].bOut = true;
    r->UpdateRacerPairs();
    EXPECT_EQ(r->racers[0].distances[1], FLT_MAX);
    EXPECT_EQ(r->racers[1].distances[0], FLT_MAX);
    EXPECT_EQ(r->racers[0].visible[1], 0);
    EXPECT_LT(r->racers[1].distances[2], 1000.0f) << "only the later racer of a pair is looked at";
    EXPECT_EQ(r->racers[2].distances[1], r->racers[1].distances[2]);
}

// The limit itself is outside: at exactly 600 nobody is told. Each racer of a close pair gets one
// message about the other.
TEST_F(RaceSightTest, RacersCloserThan600EachHearOfTheOtherOnceAFrame) {
    const struct {
        float apart;
        int messages;
    } cases[] = {{550.0f, 1}, {600.0f, 0}, {700.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.apart);
        RaceProp* r = Manager(2);
        TestRacer* a = Add(r, 0);
        TestRacer* b = Add(r, 1);
        Place(a, V3(0, 10, 0));
        Place(b, V3(c.apart, 10, 0));
        // Forgets what was heard while the racers were set up, so the counts cover this one
        // update.
        a->ids.clear();
        b->ids.clear();
        r->UpdateRacerPairs();
        EXPECT_EQ(Count(a->ids, ObsticleMsg::ID), c.messages);
        EXPECT_EQ(Count(b->ids, ObsticleMsg::ID), c.messages);
        EXPECT_NEAR(r->racers[0].distances[1], c.apart, 1e-2f);
        maker.Clear();
        // Lays the track afresh after the props are gone, for the next case's manager to load.
        ring = Circle(12, 2000.0f);
        ClearTrack();
        Lap(ring, {5, 4, 6});
    }
}

// Both racers get the same message object, and the first one to handle it fills in the distance.
// The second finds it filled and uses the wider range, so the order of the two calls matters.
TEST_F(RaceSightTest, TheFirstAIRacerToHandleAnObstacleAvoidsWithin400TheNextWithin600) {
    RaceProp* r = Manager(2);
    TestRacer* first = Add(r, 0);
    TestRacer* second = Add(r, 1);
    for (TestRacer* v : {first, second}) {
        v->SetAIDriven();
        Place(v, V3(0, 10, 0));
        v->pLocalToWorld->SetRotationPYR(QEVector(0.0f, 0.0f, 0.0f));
        v->aiAvoidSteer = v->aiAvoidBrake = 0.0f;
    }
    const QEVector3 p = V3(100, 10, -300); // ahead (forward is -Z) and to the +X side
    ObsticleMsg m;
    m.kind = 1;
    m.pPosition = &p;
    first->Message(&m);
    second->Message(&m);
    // About 316.2. Within 400 the steer is 316.2 x 0.209 / 680 = 0.097; within 600 it is 316.2 x
    // 0.473 / 1020 = 0.147.
    const float d = sqrtf(100.0f * 100.0f + 300.0f * 300.0f);
    EXPECT_NEAR(m.distance, d, 1e-2f) << "filled by the first";
    EXPECT_LT(m.direction, 0.0f);
    // Standing still, the whole offset counts as lateral.
    EXPECT_NEAR(first->aiAvoidSteer, d * ((400.0f - d) / 400.0f) / (1.7f * 400.0f), 1e-4f);
    EXPECT_NEAR(second->aiAvoidSteer, d * ((600.0f - d) / 600.0f) / (1.7f * 600.0f), 1e-4f);
    EXPECT_FLOAT_EQ(first->aiAvoidBrake, 0.0f) << "beyond 200: no brake";
    TestRacer* human = Add(r, 0);
    // A new message, since the first one already carries a distance.
    ObsticleMsg h;
    h.kind = 1;
    h.pPosition = &p;
    human->Message(&h);
    EXPECT_FLOAT_EQ(human->aiAvoidSteer, 0.0f) << "a human racer steers itself";
}

// Answers every IsWithIn with kind 4 and counts the questions.
class Answerer : public QEProp {
public:
    void Message(QEMessage* m) override {
        if (m->id == MSG_IS_WITHIN) {
            // The cast relies on the id checked just above.
            IsWithInMessage* q = reinterpret_cast<IsWithInMessage*>(m);
            asked++;
            asker = q->pAsker;
            q->bAnswer = 1;
            q->kind = 6;
        }
    }
    int asked = 0;
    QEProp* asker = nullptr;
};

// The pad is registered on waypoint 3 and the racer reports waypoint 2, so it is found through the
// next waypoint. The pad is asked once with the racer as asker, and its yes reaches the racer as
// one obstacle message.
TEST_F(RaceSightTest, AnObstructionsAnswerGoesToTheRacerItHolds) {
    RaceProp* r = Manager(1);
    TestRacer* v = Add(r, 0);
    Answerer pad;
    pad.pDescriptor = nullptr;
    ObstructionMsg add;
    add.id = MSG_OBSTRUCTION_ON;
    add.pProp = &pad;
    add.pTrackSection = &r->mainWaypoints[3];
    r->Message(&add);
    r->UpdateObstructionData();
    EXPECT_EQ(pad.asked, 0) << "no waypoint reported yet: nothing asked";
    r->racers[0].waypoint = &r->mainWaypoints[2]; // its next holds the pad
    v->ids.clear();
    r->UpdateObstructionData();
    EXPECT_EQ(pad.asked, 1);
    EXPECT_EQ(pad.asker, v);
    EXPECT_EQ(Count(v->ids, ObsticleMsg::ID), 1);
    r->racers[0].bOut = true;
    r->UpdateObstructionData();
    EXPECT_EQ(pad.asked, 1) << "a racer out of the race asks nothing";
}

} // namespace
