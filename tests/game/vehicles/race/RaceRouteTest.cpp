// The race route: the lap built from three type-4 segments, alternate
// routes and their spread indices, the width rule and the width marker,
// the start grid (the stated slots, a short first segment, eight racers
// on two short segments), the queries, and networks that are no lap.
#include <gtest/gtest.h>

#include <cmath>

#include "RaceWorld.h"
#include "framework/PXMath.h"
#include "game/vehicles/race/WidthProp.h"

namespace {

using RaceRouteTest = RaceWorld;

TEST_F(RaceRouteTest, ThreeSegmentsOfFiveFourAndSixPointsGiveARingOfTwelve) {
    const std::vector<QEVector3> ring = Circle(12, 1000.0f);
    Lap(ring, {5, 4, 6});
    RaceProp* race = Race();
    ASSERT_TRUE(race->SetupTrack());
    ASSERT_EQ(race->mainWaypointCount, 12);
    EXPECT_EQ(race->waypointCount, 12);
    EXPECT_EQ(race->GetStartingPoint(), &race->mainWaypoints[0]);
    float lap = 0.0f;
    for (int i = 0; i < 12; i++) {
        const TAWayPointData& w = race->mainWaypoints[i];
        EXPECT_EQ(w.id, i);
        EXPECT_EQ(w.index, (float)i);
        EXPECT_EQ(w.kind, 0);
        EXPECT_EQ(w.next, &race->mainWaypoints[(i + 1) % 12]);
        EXPECT_EQ(w.previous, &race->mainWaypoints[(i + 11) % 12]);
        EXPECT_NEAR(w.position.x, ring[i].x, 1e-3f);
        EXPECT_NEAR(w.position.z, ring[i].z, 1e-3f);
        EXPECT_FLOAT_EQ(w.position.y, 10.0f) << "dropped onto the floor";
        EXPECT_NEAR(w.length, 2000.0f * sinf(3.14159265f / 12.0f), 0.05f);
        EXPECT_EQ(w.width, 1500.0f) << "DefaultTrackWidth";
        if (i < 11) {
            lap += w.length;
        }
    }
    EXPECT_NEAR(race->routeLength, lap, 0.1f) << "without the closing link";
}

TEST_F(RaceRouteTest, NegativePointValuesAreWidthsAndTheWidthMarkerWritesOne) {
    const std::vector<QEVector3> ring = Circle(12, 1000.0f);
    Lap(ring, {5, 4, 6});
    paths[0]->segment.GetPoint(1)->w = -350.0f;
    paths[0]->segment.GetPoint(2)->w = 0.0f;
    WidthPropDescriptor* d = PlainType<WidthPropDescriptor>();
    // Point 3 of the second segment (1-based), a box 600 by 800 across.
    WidthProp* marker = PlainProp<WidthProp>(
        d, "pathSegmentID = 101\nPoint = 3\nBOX\n{\npos = 1 2 3\nscale = 600 80 800\n}\n");
    EXPECT_FLOAT_EQ(marker->halfWidth, 500.0f);
    EXPECT_EQ(marker->pointIndex, 2);
    EXPECT_EQ(marker->pLocalToWorld, &d->matrix);
    EXPECT_FLOAT_EQ(paths[1]->segment.GetPoint(2)->w, -500.0f);
    // A point beyond the path writes nothing.
    WidthProp* beyond = PlainProp<WidthProp>(d, "pathSegmentID = 101\nPoint = 9\n");
    EXPECT_EQ(beyond->pPathSegment, &paths[1]->segment);
    WidthProp* nowhere = PlainProp<WidthProp>(d, "pathSegmentID = 55\nPoint = 1\n");
    EXPECT_EQ(nowhere->pPathSegment, nullptr);

    RaceProp* race = Race();
    ASSERT_TRUE(race->SetupTrack());
    EXPECT_EQ(race->mainWaypoints[1].width, 350.0f);
    EXPECT_EQ(race->mainWaypoints[2].width, 1500.0f);
    EXPECT_EQ(race->mainWaypoints[6].width, 500.0f) << "the second segment's third point";
}

// An alternate route of 6 points from main waypoint `from` to `to` on a
// lap of 16 (inner points on a smaller circle).
struct AlternateCase {
    int from, to;
    float indices[4];
    const char* what;
};

TEST_F(RaceRouteTest, AlternateRoutesSpreadTheirIndicesBetweenBranchAndRejoin) {
    const AlternateCase cases[] = {
        {10, 14, {10.8f, 11.6f, 12.4f, 13.2f}, "inside the lap"},
        {10, 3, {11.4f, 12.8f, 14.2f, 15.6f}, "across the start line: the absolute difference, built as stated"},
    };
    for (const AlternateCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<QEVector3> ring = Circle(16, 2000.0f);
        Lap(ring, {6, 6, 7});
        std::vector<QEVector3> alt = {ring[c.from]};
        for (int j = 1; j <= 4; j++) {
            alt.push_back(ring[(c.from + j) % 16] * 0.8f);
        }
        alt.push_back(ring[c.to]);
        Path(RaceProp::PATH_ALTERNATE_FIRST + 2, alt); // kind 3
        RaceProp* race = Race();
        ASSERT_TRUE(race->SetupTrack());
        TAWayPointData* a = &race->mainWaypoints[c.from];
        ASSERT_NE(a->branch, nullptr);
        EXPECT_EQ(race->waypointCount, 20);
        TAWayPointData* w = a->branch;
        for (int j = 0; j < 4; j++, w = w->next) {
            EXPECT_NEAR(w->index, c.indices[j], 1e-4f);
            EXPECT_EQ(w->kind, 3);
            EXPECT_EQ(w->id, 16 + j);
            EXPECT_EQ(w->previous, j == 0 ? a : w - 1);
            EXPECT_EQ(w->pickUpBox, nullptr);
        }
        EXPECT_EQ(w, &race->mainWaypoints[c.to]) << "the last one rejoins";
        ClearTrack();
    }
}

TEST_F(RaceRouteTest, AShortAlternateOrASecondOneFromTheSameWaypointEndsTheSetUp) {
    const std::vector<QEVector3> ring = Circle(16, 2000.0f);
    Lap(ring, {6, 6, 7});
    Path(RaceProp::PATH_ALTERNATE_FIRST, {ring[2], ring[3] * 0.8f, ring[4]});          // kind 1: built
    Path(RaceProp::PATH_ALTERNATE_FIRST, {ring[2], ring[3] * 0.9f, ring[5]});          // kind 1: same anchor
    Path(RaceProp::PATH_ALTERNATE_FIRST + 1, {ring[8], ring[9] * 0.8f, ring[10]});     // kind 2: never reached
    RaceProp* race = Race();
    ASSERT_TRUE(race->SetupTrack());
    ASSERT_NE(race->mainWaypoints[2].branch, nullptr);
    EXPECT_EQ(race->mainWaypoints[2].branch->next, &race->mainWaypoints[4]);
    EXPECT_EQ(race->mainWaypoints[8].branch, nullptr);
    EXPECT_EQ(race->waypointCount, 17);
}

// A lap straight along Z behind the start: the start at (kX, 0, 0) (off
// the floor's cell corners, where the ground ray could slip through), the
// waypoints behind it at z = behind[0], behind[1], ..., then round a wide
// loop back to the start from -Z.
constexpr float kX = 137.0f;
std::vector<QEVector3> GridLap(const std::vector<float>& behind) {
    std::vector<QEVector3> ring = {V3(kX, 0, 0), V3(kX, 0, -2000), V3(2000, 0, -2000), V3(2000, 0, 2500),
                                   V3(kX, 0, 2500)};
    for (int i = (int)behind.size() - 1; i >= 0; i--) {
        ring.push_back(V3(kX, 0, behind[i]));
    }
    return ring;
}

TEST_F(RaceRouteTest, GridSlotsStandBehindTheStartInPairsAndFollowTheTrackBack) {
    const float yaw = PXMath_GetYaw(V3(0, 0, -1));
    struct {
        std::vector<float> behind;
        int racers;
        std::vector<QEVector3> slots; // x and z
        const char* what;
    } cases[] = {
        {{1250}, 4, {V3(130, 0, 30), V3(-70, 0, 70), V3(70, 0, 230), V3(-130, 0, 270)}, "the stated slots"},
        {{250, 1250}, 4, {V3(130, 0, 30), V3(-70, 0, 70), V3(70, 0, 230), V3(-130, 0, 270)},
         "slot 3 20 along the segment before"},
        {{250, 600, 1250},
         8,
         {V3(130, 0, 30), V3(-70, 0, 70), V3(70, 0, 230), V3(-130, 0, 270), V3(130, 0, 430), V3(-70, 0, 470),
          V3(70, 0, 630), V3(-130, 0, 670)},
         "eight racers on 600 units: on past w0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<QEVector3> ring = GridLap(c.behind);
        Path(RaceProp::PATH_MAIN, {ring[0], ring[1], ring[2]});
        std::vector<QEVector3> rest(ring.begin() + 2, ring.end());
        rest.push_back(ring[0]);
        Path(RaceProp::PATH_MAIN, rest);
        RaceProp* race = Race();
        race->racerCount = c.racers;
        ASSERT_TRUE(race->SetupTrack());
        ASSERT_NE(race->gridPositions, nullptr);
        for (int i = 0; i < c.racers; i++) {
            EXPECT_NEAR(race->gridPositions[i].x, kX + c.slots[i].x, 0.02f) << "slot " << i;
            EXPECT_NEAR(race->gridPositions[i].z, c.slots[i].z, 0.02f) << "slot " << i;
            EXPECT_FLOAT_EQ(race->gridPositions[i].y, 10.0f) << "slot " << i;
            EXPECT_NEAR(race->racers[i].gridHeading, yaw, 1e-5f) << "slot " << i;
        }
        ClearTrack();
    }
}

TEST_F(RaceRouteTest, QueriesMeasureAlongTheSegmentAndFindTheNearestWaypoint) {
    const std::vector<QEVector3> ring = Circle(12, 1000.0f);
    Lap(ring, {5, 4, 6});
    Path(RaceProp::PATH_ALTERNATE_FIRST, {ring[1], V3(0, 0, 0), V3(300, 0, 0), ring[4]});
    RaceProp* race = Race();
    ASSERT_TRUE(race->SetupTrack());
    TAWayPointData* wp = &race->mainWaypoints[3];
    // On the plane through wp across the direction of travel: not past.
    const QEVector3 t = wp->next->position - wp->previous->position;
    const QEVector3 across = V3(t.z, 0.0f, -t.x);
    EXPECT_FALSE(race->IsPastPoint(wp, wp->position + across * 0.5f, true));
    EXPECT_TRUE(race->IsPastPoint(wp, wp->position + t * 0.01f, true));
    EXPECT_FALSE(race->IsPastPoint(wp, wp->position + t * 0.01f, false));
    EXPECT_TRUE(race->IsPastPoint(wp, wp->position - t * 0.01f, false));

    EXPECT_FLOAT_EQ(race->GetDistance(wp, wp->position), 0.0f);
    EXPECT_FLOAT_EQ(race->GetDistance(wp, wp->next->position), 1.0f);
    EXPECT_NEAR(race->GetDistance(wp, wp->position * 2.0f - wp->next->position), -1.0f, 1e-5f) << "unclamped";
    float f = 0.0f;
    const QEVector3 mid = (wp->position + wp->next->position) * 0.5f;
    EXPECT_NEAR(race->GetDistanceFromCenterOfTrack(wp, wp->next->position, mid + V3(0, 40, 0), &f), 40.0f, 1e-2f);
    EXPECT_NEAR(f, 0.5f, 1e-5f);

    const QEVector3 nearAlt = V3(20, 10, 0);
    EXPECT_EQ(race->GetNearestPoint(nearAlt)->kind, 0);
    TAWayPointData* alt = race->GetNearestPointAll(nearAlt);
    ASSERT_NE(alt, nullptr);
    EXPECT_EQ(alt->kind, 1);
    EXPECT_FLOAT_EQ(alt->position.x, 0.0f);
    // On a main waypoint the main one wins: the alternate must be strictly nearer.
    EXPECT_EQ(race->GetNearestPointAll(race->mainWaypoints[7].position), &race->mainWaypoints[7]);
}

TEST_F(RaceRouteTest, NetworksThatAreNoLapAreRefused) {
    struct {
        std::vector<std::vector<QEVector3>> segments;
        const char* what;
    } cases[] = {
        {{}, "no type-4 path"},
        {{{V3(0, 0, 0), V3(0, 0, -1000)}, {V3(0, 0, -1000), V3(1000, 0, -1000)}}, "an open line"},
        // The walk falls into a loop (the last two) that never leads back to
        // its first section.
        {{{V3(0, 0, 0), V3(0, 0, -1000)},
          {V3(0, 0, -1000), V3(1000, 0, -1000)},
          {V3(1000, 0, -1000), V3(1000, 0, -2000), V3(2000, 0, -2000)},
          {V3(2000, 0, -2000), V3(2000, 0, -1000), V3(1000, 0, -1000)}},
         "a loop off the first section"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& s : c.segments) {
            Path(RaceProp::PATH_MAIN, s);
        }
        RaceProp* race = Race();
        EXPECT_FALSE(race->SetupTrack());
        EXPECT_EQ(race->mainWaypoints, nullptr);
        EXPECT_EQ(race->GetStartingPoint(), nullptr);
        ClearTrack();
    }
}

TEST_F(RaceRouteTest, ABranchingLapFollowsTheShortestCandidateAtEachJunction) {
    // Two ways from (1000, 0, -1000) back to the start: a short one and a
    // long detour; the lap takes the short one and the count agrees.
    Path(RaceProp::PATH_MAIN, {V3(0, 0, 0), V3(0, 0, -1000), V3(1000, 0, -1000)});
    Path(RaceProp::PATH_MAIN, {V3(1000, 0, -1000), V3(3000, 0, -1000), V3(3000, 0, 2000), V3(0, 0, 0)});
    Path(RaceProp::PATH_MAIN, {V3(1000, 0, -1000), V3(1000, 0, 0), V3(0, 0, 0)});
    RaceProp* race = Race();
    EXPECT_EQ(race->FindNumberOfSections(), 2);
    ASSERT_TRUE(race->SetupTrack());
    ASSERT_EQ(race->mainWaypointCount, 4);
    EXPECT_FLOAT_EQ(race->mainWaypoints[3].position.x, 1000.0f);
    EXPECT_FLOAT_EQ(race->mainWaypoints[3].position.z, 0.0f);
}

} // namespace
