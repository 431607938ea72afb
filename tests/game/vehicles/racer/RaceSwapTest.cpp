// The warp's position swap on the ring: the waypoints credited to the racer
// that jumps forward (one section, across the line with a lap, never to one
// facing backward), the places, headings and speeds exchanged and capped,
// and a rail ride handed over with its sparks and gravity.
#include <gtest/gtest.h>

#include <cmath>

#include "RacerWorld.h"
#include "framework/PXMath.h"
#include "game/traversal/GrindRail.h"

namespace {

// Two racers are placed on the ring with At, a->SwapPos(b) runs, and what each racer holds
// afterwards is compared with what the pair held before. SetUp leaves both with cleared section
// data, lap count 0 and bWrongWay false, so a section bit or lap found later comes from the case
// itself. Positions and yaws needed for the comparison are copied before the swap, because it
// overwrites them.
class RaceSwapTest : public RacerTrack {
protected:
    void SetUp() override {
        RacerTrack::SetUp();
        race = MakeRace(2);
        RaceVehicleDescriptor* type = RacerType();
        a = Racer(type, race, 0);
        b = Racer(type, race, 1);
        for (TestRacer* v : {a, b}) {
            // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no case
            // runs on stale section bits.
            ASSERT_TRUE(v->ClearSectionData());
            v->lapCount = 0;
            v->bWrongWay = false;
        }
    }
    // On waypoint w's segment (halfway from its previous), facing along the
    // route or against it.
    void At(TestRacer* v, int w, bool bForward = true) {
        TAWayPointData* wp = &race->mainWaypoints[w];
        v->currentWaypoint = wp;
        v->previousWaypoint = wp->previous;
        v->nextWaypoint = wp->next;
        const QEVector3 p = (wp->previous->position + wp->position) * 0.5f;
        // The heading runs from w to its next waypoint, not along the segment the racer stands on,
        // so on a ring it is turned a little from that segment. Adding pi makes it face the other
        // way.
        const float yaw = PXMath_GetYaw(wp->next->position - wp->position) + (bForward ? 0.0f : 3.14159265f);
        // The yaw goes into both the physics rotation and the matrix so that they agree: the speed
        // case reads the rotation, the rail case the matrix's Z axis.
        v->pPhysics->rotation = QEVector(0.0f, yaw, 0.0f, 0.0f);
        v->pLocalToWorld->SetRotationPYR(QEVector(0.0f, yaw, 0.0f));
        Place(v, p);
    }
    // Bit i is bit i % 32 of word i / 32; index 35, for example, would be bit 3 of word 1.
    static bool Bit(const RaceVehicle* v, int i) { return (v->sectionBits[i / 32] >> (i % 32)) & 1u; }
    // Index 0 is the leftmost character, the reverse of a binary literal: with just bit 2 set the
    // text is "001000000000".
    static std::string Bits(const RaceVehicle* v) {
        std::string s;
        for (int i = 0; i < 12; i++) {
            s += Bit(v, i) ? '1' : '0';
        }
        return s;
    }
    ScriptedRace* race = nullptr;
    TestRacer* a = nullptr;
    TestRacer* b = nullptr;
};

TEST_F(RaceSwapTest, TheRacerBehindGainsTheWaypointsBetweenAndTheirPlacesAreExchanged) {
    At(a, 3);
    At(b, 5);
    const QEVector3 pa = a->GetPos(), pb = b->GetPos();
    const float yawA = a->pPhysics->rotation.y, yawB = b->pPhysics->rotation.y;
    a->SwapPos(b);
    // Waypoint w shows up as bit w - 1. Going from 3 to 5 sets bits 2, 3 and 4, so both the
    // section left and the one reached are included.
    EXPECT_EQ(Bits(a), "001110000000") << "from its section to the other's";
    EXPECT_EQ(Bits(b), "000000000000");
    EXPECT_EQ(a->lapCount, 0);
    EXPECT_EQ(a->currentWaypoint, &race->mainWaypoints[5]);
    EXPECT_EQ(b->currentWaypoint, &race->mainWaypoints[3]);
    EXPECT_EQ(a->previousWaypoint, &race->mainWaypoints[4]);
    EXPECT_NEAR(a->pPhysics->position.x, pb.x, 1.0f);
    EXPECT_NEAR(a->pPhysics->position.z, pb.z, 1.0f);
    EXPECT_NEAR(b->pPhysics->position.x, pa.x, 1.0f);
    EXPECT_FLOAT_EQ(a->pPhysics->rotation.y, yawB);
    EXPECT_FLOAT_EQ(b->pPhysics->rotation.y, yawA);
    EXPECT_TRUE(race->lapsReported.empty());
}

TEST_F(RaceSwapTest, SwappingAcrossTheLineCountsTheLapAndStartsTheNextOnesBits) {
    At(a, 11);
    At(b, 1);
    // Bits 0 to 9 are filled as if the lap had been driven up to here, which leaves 10 and 11 to
    // be covered by the jump over the line.
    for (int i = 0; i < 10; i++) {
        a->sectionBits[0] |= 1u << i;
    }
    a->SwapPos(b);
    EXPECT_EQ(a->lapCount, 1);
    ASSERT_EQ(race->lapsReported.size(), 1u);
    EXPECT_EQ(race->lapsReported[0], 2) << "the lap just begun";
    EXPECT_EQ(Bits(a), "100000000000") << "the index after the line starts the next lap";
}

TEST_F(RaceSwapTest, ARacerFacingBackwardOrGoingTheWrongWayIsNeverCredited) {
    // Either condition alone must block the credit: the first row faces backward with the flag
    // clear, the second faces forward with the flag set.
    const struct {
        bool forward, wrongWay;
    } rows[] = {{false, false}, {true, true}};
    for (const auto& row : rows) {
        // The first row leaves bit 4 set in b, which would otherwise carry over and satisfy the
        // second row's check by itself.
        a->ClearSectionData();
        b->ClearSectionData();
        At(a, 3, row.forward);
        At(b, 5);
        a->bWrongWay = row.wrongWay;
        a->SwapPos(b);
        EXPECT_EQ(Bits(a), "000000000000") << row.forward << row.wrongWay;
        EXPECT_EQ(Bits(b), "000010000000") << "the other one is, with nothing gained";
    }
}

TEST_F(RaceSwapTest, BothSpeedsAreCappedByTheCallersMaxSpeedAndTurnedToTheNewHeadings) {
    At(a, 3);
    At(b, 6);
    a->pPhysics->velocity = PXMath_GetDirection(a->pPhysics->rotation.y) * 500.0f;
    b->pPhysics->velocity = PXMath_GetDirection(b->pPhysics->rotation.y) * 3000.0f;
    a->SwapPos(b);
    // The size of the speed stays with its racer and the direction comes from the new place: a
    // still does 500, while b's 3000 is cut to 1200.
    EXPECT_NEAR(a->pPhysics->velocity.Magnitude(), 500.0f, 0.1f);
    EXPECT_NEAR(b->pPhysics->velocity.Magnitude(), 1200.0f, 0.1f) << "MaxSpeed 1200";
    for (TestRacer* v : {a, b}) {
        const QEVector3 heading = PXMath_GetDirection(v->pPhysics->rotation.y);
        EXPECT_GT(Normalise(v->pPhysics->velocity).Dot(heading), 0.999f);
    }
}

TEST_F(RaceSwapTest, ARailRideMovesWithItsSparksAndGravity) {
    GrindRail rail;
    IdRecorder sparksA, sparksB;
    sparksA.pLocalToWorld = sparksB.pLocalToWorld = nullptr;
    a->sparksEffect = &sparksA;
    b->sparksEffect = &sparksB;
    At(a, 3);
    At(b, 5);
    b->grindRail = &rail;
    b->railTime = 0.4f;
    b->railSpeed = 800.0f;
    b->railDirection = -1.0f;
    b->pPhysics->gravity = 0.0f;
    a->pPhysics->velocity = V3(300, 0, 0);
    // Copied as a value before the swap, so the check below measures b's new velocity against the
    // orientation it had on the rail.
    const QEVector3 back = -*b->pLocalToWorld->ZAxis3();
    a->SwapPos(b);
    EXPECT_EQ(a->grindRail, &rail);
    EXPECT_FLOAT_EQ(a->railTime, 0.4f);
    EXPECT_FLOAT_EQ(a->railSpeed, 800.0f);
    EXPECT_FLOAT_EQ(a->railDirection, -1.0f);
    EXPECT_FLOAT_EQ(a->pPhysics->gravity, 0.0f);
    EXPECT_FLOAT_EQ(a->pPhysics->velocity.Magnitude(), 0.0f) << "arriving on the rail";
    EXPECT_EQ(b->grindRail, nullptr);
    // The gravity comes back from the descriptor, as b's own value was 0 while it rode.
    EXPECT_FLOAT_EQ(b->pPhysics->gravity, b->GetDescriptor()->pPhysics->gravity);
    EXPECT_NEAR(b->pPhysics->velocity.Dot(back), 800.0f, 0.5f) << "drives on at its rail speed";
    ASSERT_FALSE(sparksA.ids.empty());
    ASSERT_FALSE(sparksB.ids.empty());
    EXPECT_EQ(sparksA.ids.back(), 268);
    EXPECT_EQ(sparksB.ids.back(), 267);
    // The spark recorders and the rail are locals of this case, so the racers must let go of them
    // before they go out of scope.
    a->sparksEffect = b->sparksEffect = nullptr;
    a->grindRail = nullptr;
}

} // namespace
