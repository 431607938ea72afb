// The race manager's route half: the ring of waypoints built from the
// level's race paths (type 4 the main lap, types 15 to 21 the alternate
// routes of kinds 1 to 7), the start grid behind the start/finish line and
// the geometric queries racers, drivers and weapons measure the track
// with. The route is built once (SetupTrack) and freed by FreeRoute; it is
// never rebuilt during a race. Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"

class PXPathSegment;
class RaceHud;
class RaceVehicle;

// One route waypoint. Main waypoints live in one array in lap order, each
// alternate route in an array of its own.
struct TAWayPointData {
    QEVector3 position; // dropped onto the ground
    float width;        // full track width here
    float length;       // straight distance to next
    int kind;           // 0 main route; 1 to 7 an alternate route of that kind
    float index;        // progress along the lap; alternates spread between branch and rejoin
    int id;             // unique over all waypoints, main route from 0
    int obstructionCount;
    int extraObstructionCount;
    QEProp** obstructions;
    QEProp* pickUpBox; // first waypoint of a kind-3 route: its bonus box, else null
    TAWayPointData* previous;
    TAWayPointData* next; // the last of an alternate route: where it rejoins
    TAWayPointData* branch;
};

class RaceProp : public QEProp {
public:
    enum { MAX_RACERS = 8 };
    enum { PATH_MAIN = 4, PATH_ALTERNATE_FIRST = 15, PATH_ALTERNATE_LAST = 21 };

    // One row of the racer table.
    struct RacerRecord {
        RaceVehicle* racer;
        int position; // race position 1.., 0 unknown
        bool bFinished;
        float gridHeading; // radians, written by SetupGrid
    };

    void Init() override;
    // NumberOfRacers and DefaultTrackWidth (the race's other keys come
    // with its race flow).
    bool LoadLine(QEIniLine* line) override;
    void Deinit() override;
    // Builds the route when it is not built yet; the paths and the width
    // markers of the chunk are loaded and resolved before it.
    void Resolve() override;
    // With the "routeDebug" switch: the route, its widths and the grid
    // slots drawn over the track (a developer's view).
    void Draw() override;

    // Builds the whole route. A main route that does not close (or has no
    // waypoints) is refused with a message: mainWaypoints stays null and
    // the race does not start. Returns whether the route was built.
    bool SetupTrack();
    // The sections of one lap: a walk from the section leading into the
    // first type-4 path along the shortest candidate at every junction,
    // capped at the number of type-4 segments. 0 when the walk does not
    // come back to its first section.
    int FindNumberOfSections();
    // The same walk, writing route[0 .. count - 1].
    void FindShortestRoute(PXPathSegment** route, int count);
    // False (nothing built) when the segments give no waypoint or the
    // array cannot be had.
    bool SetupMainRoute(PXPathSegment** route, int count);
    void SetupAlternateRoutes();
    // Only with bTeleportRacers; one slot per racer (raceData.racerCount).
    void SetupGrid();
    void CalcPointDistance();
    // Frees every array the route owns.
    void FreeRoute();

    TAWayPointData* GetStartingPoint() const { return startWaypoint; }
    // The nearest main waypoint (the first one without a route: null).
    TAWayPointData* GetNearestPoint(const QEVector3& p) const;
    // The nearest over the main route and every alternate route; null when
    // nothing is nearer than the largest float.
    TAWayPointData* GetNearestPointAll(const QEVector3& p) const;
    // p strictly beyond the plane through wp across the direction of travel.
    bool IsPastPoint(const TAWayPointData* wp, const QEVector3& p, bool bForward) const;
    // The fraction from wp to wp.next at which p projects (0 at wp, 1 at
    // next, unclamped; 0 for a segment of no length).
    float GetDistance(const TAWayPointData* wp, const QEVector3& p) const;
    // Distance of p from the line through a and b; *t (when given) the
    // fraction along a to b of the foot of the perpendicular.
    float GetDistanceFromCenterOfTrack(const TAWayPointData* a, const QEVector3& b, const QEVector3& p,
                                       float* t) const;
    // The racer one race position behind racer; null when none (or racer
    // is not in the table).
    RaceVehicle* GetRacerBehind(RaceVehicle* racer) const;
    // Ground drop of a route point: a hit between 100 above and 500 below
    // puts it 10 above the ground; a miss keeps its height.
    static void DropToGround(QEVector3* p);

    RaceHud* hud;
    QEPropDescriptor* bonusCrateDescriptor;
    float defaultTrackWidth;
    bool bTeleportRacers;
    int racerCount;
    RacerRecord racers[MAX_RACERS];
    QEProp** pickUpBoxes; // the race's pick-up boxes, filled by the race manager
    int pickUpBoxCount;

    TAWayPointData* mainWaypoints;
    TAWayPointData* startWaypoint;
    float routeLength;
    int mainWaypointCount;
    int waypointCount;
    QEVector4* gridPositions;
    int gridCount; // slots in gridPositions
    bool bRouteDebug;

private:
    // The walk shared by the count and the choice; route may be null.
    int WalkShortestRoute(PXPathSegment** route, int count);
    float WidthOf(float pointW) const;
    TAWayPointData* NearestMain(const QEVector3& p, float start, TAWayPointData* fallback) const;
    // One alternate route from segment s of kind k; false ends the set-up.
    bool BuildAlternate(PXPathSegment* s, int k);
};

// For the creation table.
QEProp* RaceProp_Create(QEPropDescriptor* descriptor);
