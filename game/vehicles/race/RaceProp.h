// The race manager: one per race level. It creates the racers named by its
// type, builds the route (a ring of waypoints from the level's race paths:
// type 4 the main lap, types 15 to 21 the alternate routes of kinds 1 to
// 7, RaceRoute.cpp) and the line-of-sight table (RaceSight.cpp), flies the
// camera over the track while the racers' models load (RaceFlyBy.cpp),
// places the racers on the grid, counts down, ranks the racers while they
// race and at the finish works out the result and the rewards
// (RaceResults.cpp). The states and messages are in RaceManager.cpp.
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"
#include "game/flow/messages/GameMessages.h"
#include "framework/PXSpline.h"
#include "game/flow/messages/EventMessage.h"
#include "game/vehicles/race/RaceMessages.h"

class PXPathSegment;
class QELevelChunk;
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

class RacePropDescriptor;
class RaceProp;

// The race's states, one row of enter, exit and update each.
struct RaceStateRow {
    void (RaceProp::*Enter)();
    void (RaceProp::*Exit)();
    void (RaceProp::*Update)();
};

// 58: the race manager tells a racer of another party near it or of an
// obstruction it is in.
struct ObsticleMsg : QEMessage {
    enum { ID = 58 };
    ObsticleMsg() : word(0), pPosition(nullptr), kind(0), distance(0.0f), direction(0.0f), value(0) { id = ID; }
    s32 word;
    const QEVector3* pPosition; // where the other party is
    int kind;
    float distance;
    float direction;
    s32 value; // the answer's value (an override's main waypoint index, kind 5)
};

// 243 / 244 (the run-time obstructions) are the props' ObstructionMsg
// (game/props/hits/FlameMine.h): a prop and the waypoint it obstructs.
struct ObstructionMsg;

// 173: a prop has died (a racer dropped out): PropHasDiedMessage
// (game/flow/messages/GameMessages.h).

// 46: every racer but the sender gets an id-only message.
struct SendMessageToRacers : QEMessage {
    enum { ID = 46 };
    SendMessageToRacers() : word(0), pSender(nullptr), messageId(0) { id = ID; }
    s32 word;
    QEProp* pSender;
    int messageId;
};

// 32: which row of the table a racer holds.
struct TimeAttackGetRaceInformation : QEMessage {
    enum { ID = 32 };
    TimeAttackGetRaceInformation() : word(0), bFlag(false), pRacer(nullptr), index(-1) { id = ID; }
    s32 word;
    bool bFlag;
    QEProp* pRacer;
    int index;
};

class RaceProp : public QEProp {
public:
    enum { MAX_RACERS = 8 };
    enum { PATH_MAIN = 4, PATH_ALTERNATE_FIRST = 15, PATH_ALTERNATE_LAST = 21 };
    enum { PATH_FLYBY_CAMERA = 2, PATH_FLYBY_LOOK = 13 };
    enum State { STATE_WAITING, STATE_LOAD_PROPS, STATE_COUNT_DOWN, STATE_ACTIVE, STATE_FINISH, STATE_COUNT };
    enum Result { RESULT_NONE, RESULT_LOST, RESULT_WON, RESULT_ELIMINATION, RESULT_ABORTED, RESULT_RESTARTED };
    enum { FLYBY_MUSIC_LENGTH = 30, OBSTRUCTION_TYPES = 7, EXTRA_OBSTRUCTIONS = 3 };
    static constexpr float kNoCountDown = 5.0f;
    static constexpr float kSightRange = 5000.0f;
    static constexpr float kNearRange = 600.0f;
    static constexpr float kFlyBySpeed = 2000.0f;
    static const char* const kObstructionTypes[OBSTRUCTION_TYPES];

    // One row of the racer table.
    struct RacerRecord {
        float gridHeading; // radians, written by SetupGrid
        const char* modelName;
        RaceVehicle* vehicle;
        int place; // the grid slot after the teleport, then the race position (1 leading)
        double progress;
        TAWayPointData* waypoint; // last reported
        bool bFinished;
        bool bOut;
        float finishTime; // seconds, -1 none
        float distances[MAX_RACERS];
        float directions[MAX_RACERS];
        u8 visible[MAX_RACERS];
    };
    struct LOSRange {
        int first, last;
    };
    struct LOSEntry {
        LOSRange* ranges;
        int count;
    };
    struct RaceData {
        float timeLimit;
        int laps;
        int finisherCount;
        int racerLoadIndex;
        int packageHandle;
        int extraRacers;
        bool bRacersLoaded;
        bool bRacerLoading;
        char** missionModelNames;
        int missionModelCount;
        RaceVehicle* leader;
        // Line of sight: the matrix is a packed bit matrix (row A, column
        // B); null with bLOSFailed when it could not be had.
        bool bLOSDone;
        bool bLOSFailed;
        LOSEntry** losEntries;
        int losEntryCount;
        u32* losMatrix;
        int losRowWords;
        TAWayPointData* losCurrent;
        TAWayPointData* losReturn;
        TAWayPointData* losCandidate;
        int losCandidateIndex;
        int losRowsDone;
        bool bFinalLapMusic;
        bool bMusicDucked;
        int duckVoice;

        // A new entry of count ranges (at least one), each {0, 0}.
        static LOSEntry* CreateLOSEntry(int count);
        static bool InEntry(const LOSEntry* e, int id);
    };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    // Binds the racers, resolves the bonus crate, gathers the pick-up
    // boxes of the chunk and builds the route when it is not built yet.
    void Resolve() override;
    void Update() override;
    // With the "routeDebug" switch: the route, its widths and the grid
    // slots drawn over the track (a developer's view).
    void Draw() override;
    void Message(QEMessage* message) override;

    RacePropDescriptor* GetDescriptor() const { return (RacePropDescriptor*)pDescriptor; }
    int GetState() const { return state; }
    // Stores the new state, runs the old one's exit, then the new one's
    // enter (a change to the current state does nothing).
    void SetState(int newState);
    bool IsAdventure() const;
    bool IsOnePlayerMode() const;

    // The route (RaceRoute.cpp).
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
    // Only with bTeleportRacers; one slot per racer (racerCount).
    void SetupGrid();
    void CalcPointDistance();
    // Frees every array the route owns (with the obstruction arrays).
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

    // The race flow (RaceManager.cpp).
    bool LoadRacerData();
    void TeleportRacers();
    void RaceStart();
    void UpdateVehiclePositions();
    void UpdateSounds();
    void PlayLapPassSound(int lap);
    // The row whose vehicle is v, -1 when none.
    int RowOf(const QEProp* v) const;
    void LoadPropsEnter();
    void LoadPropsUpdate();
    void LoadPropsExit();
    void CountDownEnter();
    void CountDownUpdate();
    void ActiveEnter();
    void ActiveUpdate();
    void FinishEnter();
    void FinishUpdate();
    void FinishExit();

    // Results (RaceResults.cpp).
    void UpdateRace();
    void UpdateFinishLine(RaceFinishLinePassed* m);
    void RacerDropped(QEProp* prop);
    void RaceOver();
    void UpdateResults();
    void CleanUpTimes();
    bool LoadMissionData(QEIniLine* line);

    // The fly-by (RaceFlyBy.cpp).
    void InitFlyBy();
    void UpdateFlyBy();
    void EndFlyBy();
    // The bounded copy of flyByMusic (29 characters, a longer name logged).
    void SetFlyByMusic(const char* name);

    // Line of sight and obstructions (RaceSight.cpp).
    void InitLOSSetup();
    void UpdateLOSSetup();
    void CheckAgainstMainPath();
    void CheckAgainstOtherPaths();
    bool CheckSegDist(TAWayPointData* a, TAWayPointData* b) const;
    void DeinitLOSSetup();
    void FreeLOSEntries();
    void FreeLOSMatrix();
    // The per-frame racer pair update.
    void UpdateRacerPairs();
    bool IsVisible(int fromId, int toId) const;
    void SetupObstructionList();
    void UpdateObstructionData();
    void AddObstruction(ObstructionMsg* m);
    void RemoveObstruction(ObstructionMsg* m);

    // The state and what the race holds.
    int state;
    QELevelChunk* chunk;
    RaceHud* hud;
    int bonusCrateID;
    QEPropDescriptor* bonusCrateDescriptor;
    Matrix matrix;
    EventMessage onStart, onLose, onBestTime, onExit;
    float bestTime;
    float raceTime;
    float finishTimer;
    float defaultTrackWidth;
    int playerCount;
    int result;
    int reward;
    int missionID;
    bool bTeleportRacers;
    bool bMissionRace;
    int racerCount;
    RaceData raceData;
    RacerRecord racers[MAX_RACERS];
    QEProp* racerProps[MAX_RACERS]; // made deferred at LoadDone, bound at Resolve
    QEProp** pickUpBoxes; // the race's pick-up boxes, gathered at Resolve
    int pickUpBoxCount;

    // The fly-by.
    Matrix cameraMatrix;
    bool bFlyByDone;
    bool bTeleported;
    bool bFollowRoute;
    bool bFlyBySplines; // lookSpline (and without bFollowRoute cameraSpline) hold nodes
    float lookTime;
    float cameraTime;
    PXUniformSpline lookSpline;
    PXUniformSpline cameraSpline;
    char flyByMusic[FLYBY_MUSIC_LENGTH];

    TAWayPointData* mainWaypoints;
    TAWayPointData* startWaypoint;
    float routeLength;
    int mainWaypointCount;
    int waypointCount;
    QEVector4* gridPositions;
    int gridCount; // slots in gridPositions
    bool bRouteDebug;

    static const RaceStateRow raceStates[STATE_COUNT];

private:
    // The walk shared by the count and the choice; route may be null.
    int WalkShortestRoute(PXPathSegment** route, int count);
    float WidthOf(float pointW) const;
    TAWayPointData* NearestMain(const QEVector3& p, float start, TAWayPointData* fallback) const;
    // One alternate route from segment s of kind k; false ends the set-up.
    bool BuildAlternate(PXPathSegment* s, int k);
    void StartCheck();
    void HeroMessages(bool bLoad);
    void ShowPlace(int player, int place, bool bAtOnce);
    void GatherPickUpBoxes();
    void FreeRacerData();
    // Fills the obstruction arrays of w (count, then one allocation).
    void FillObstructions(TAWayPointData* w, QEPropDescriptor** types);
    void MarkVisible(TAWayPointData* a, TAWayPointData* b);
    bool Marked(int row, int column) const;
};

// For the creation table.
QEProp* RaceProp_Create(QEPropDescriptor* descriptor);
