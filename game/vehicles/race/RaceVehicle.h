// A vehicle in a race run by the race manager (RaceProp): the player's
// racer or an AI racer. It tracks its place on the race route (sections
// passed this lap, progress, wrong way, line crossings), drives through
// the race's three states (Idle on the grid, Move racing, Finish driving
// on by itself), answers the race manager's flow messages, and holds the
// weapons, markers and effects that the pick-ups and effects use.
//
// RaceVehicleDescriptor is the per-type half: the Weight tuning, the
// level-wide pools of flame mines and storms, and the deferred model load
// of a placeholder type (LevelLoad 0) that the race manager loads once it
// knows which racer model a slot uses. Each racer has a type of its own.
// Main thread only.
#pragma once

#include "game/actors/NodeLookAt.h"
#include "game/flow/level/PropHandle.h"
#include "game/vehicles/manager/AIController.h"
#include "game/vehicles/land/Vehicle.h"
#include "game/vehicles/race/RaceMessages.h"

class FlameMine;
class GrindRail;
class LockOnTarget;
class RaceProp;
class RainbowEffect;
struct TAWayPointData;
struct ObsticleMsg;

class RaceVehicleDescriptor : public VehicleDescriptor {
public:
    enum { POOL_SIZE = 10 };
    // Weights outside keep the tuning from turning a value to 0 or below
    // (the frictions at 3, the acceleration at 5, the side grip below
    // 0.091): they are clamped with a message.
    static constexpr float kMinWeight = 0.1f;
    static constexpr float kMaxWeight = 2.9f;
    static constexpr float kNoKickIn = 3.4e38f; // extra gravity off

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    // Runs a pending deferred load.
    void Update() override;
    void Resolve() override;

    virtual void ResetModelData() {}
    // Null and -1 here: the kart's descriptor names its models.
    virtual const char* GetModelName(int number) const { return nullptr; }
    virtual void SetCurrentNumber(int number) {}
    virtual int GetModelNumber(const char* name) { return -1; }

    // A free mine (broken, inactive) of the pool, or null.
    static FlameMine* GetNextFlameMine();
    static void ResetFlameMines();
    // Every storm reset and disabled.
    static void ResetStorms();

    float Weight;
    float RaceLineDistance;
    float RaceLineMultiplier;
    float IntelligenceLevel;
    char HeadTurningNode[NAME_LENGTH];
    int sndSpeedBump, sndGrindRail, sndLockingOn, sndLockedOn, sndInvicibility, sndSlowDown;
    int sndIceBombReleaseSnd, sndIceBombTriggerSnd;
    float lockingOnPitch;
    float ExtraGravKickInTime;
    float ExtraGravMultiplier;
    int NumberPumps;
    bool LevelLoad;
    bool UseCollectables;
    char modelName[NAME_LENGTH]; // the Model key, for a deferred load

    int modelNumberOverride; // -1: the racer's own model number
    bool bLoadPending;
    bool bRaceStarted; // the countdown started (the marker arrow is drawn)
    int headNodeIndex;
    QESimpleMessage flattenMessage;
    class RaceVehicle* pRacerToLoad;

    static PropHandle pFlameMine[POOL_SIZE];
    static PropHandle pStorm[POOL_SIZE];
    static bool bPoolsCreated;
    static Matrix tempLocalToWorld; // where a placeholder's racers point

private:
    // The Weight formulas, once.
    void ApplyWeight();
    // Made once for the level, when still missing.
    static void CreatePools();
    // Every mine deactivated, every storm disabled.
    static void DeactivatePools();
};

class RaceVehicle : public Vehicle {
public:
    // The collision-move accumulator (message 48), applied in Update.
    struct CollisionImpulses {
        QEVector3 offsets;
        QEVector3 velocities;
        float count;
    };
    // The shrink state machine (game/vehicles/racer/Shrunk.cpp); scale 1
    // is normal size.
    struct Shrunk {
        enum { NORMAL = 0, SHRINKING = 1, SMALL = 2, FLATTENED = 3, GROWING = 4 };
        static constexpr float kSmallTime = 8.0f;
        static constexpr float kFlatTime = 2.0f;
        static constexpr float kFlatDrop = 15.0f;
        static constexpr float kFlatScale = 0.01f;

        void Init(RaceVehicle* v);
        void Start();
        // Only a small racer is flattened; true when it was.
        bool Flatten(RaceVehicle* v);
        void Update(RaceVehicle* v);
        // 1.0 at phase 1, 0.5 at phase 0, and 10 % above normal near
        // phase 0.79 on the way (the grow-back pop, radii scaled alike).
        static float Curve(float phase);

        int state; // 0 normal, 1 shrinking, 2 small, 3 flattened, 4 growing
        float endTime;
        float phase;
        float scale;

    private:
        void Place(RaceVehicle* v) const;
    };
    // Rubber-banding of AI racers toward the human racers
    // (game/vehicles/racer/VehicleDDA.cpp).
    struct VehicleDDA {
        void Init(RaceVehicle* v);
        void Update(RaceVehicle* v);
        void CheckDistanceToHero(RaceVehicle* v);
        // 1 + 0.38 (level - 0.88), the level clamped to [0, 1] first (a
        // saved value is read before it is recomputed).
        static float Factor(float level);

        float rateUp, rateDown, relaxRate, nearDistanceSquared, maxMultiplier, minMultiplier;
        float baseMaxSpeed, baseAcceleration, baseTurnDistance, baseGrip, baseTurnRate;
        float multiplier;
        float fireFactor;
    };
    enum { SAFE_WATCHING = 0, SAFE_HUMAN_STUCK = 1, SAFE_AI_STUCK = 2, SAFE_RESET_PENDING = 3 };
    static constexpr float kHumanTurnFactor = 1.09f;
    static constexpr float kMaxFallSpeed = 20000.0f;
    enum { MAX_SECTION_WORDS = 1 << 16 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void CreatePhysics() override;
    void IdleEnter() override;
    void IdleUpdate() override;
    void MoveEnter() override;
    void MoveUpdate() override;
    void FinishUpdate() override;
    void SetUpControls() override;
    void RestoreControls() override;
    void SetupCollision() override;
    void SetupPhysics() override;
    void ClearData() override;
    void SetGroundColour(bool atLoad) override;
    void Teleport(const QEVector3& p) override;
    using Vehicle::Teleport;

    virtual void SendFinishMessage(RaceFinishLinePassed* msg);

    // Sounds, effects and camera data (game/vehicles/racer/RaceEffects.cpp).
    void UpdateSounds() override;
    void SetSoundPosition() override;
    void UpdateTerrainSounds() override;
    void UpdateCameraInfo() override;
    virtual void CreateEffects();
    virtual void MessageEffects(QEMessage* message);
    virtual void UpdateEffects();
    virtual void DrawEffects();
    void TurnHead();
    void UpdatePickUpSounds();
    void UpdateLockOnSound();
    void UpdateInvincibilitySound();
    void UpdateSlowDownSound();
    void UpdateBumpSound();
    void UpdateCloth(Model* m);
    // The camera's heading: the spin's, the matrix's or the travel's.
    float CameraHeading() const;
    // The effect props' engine flags 4 and 8 (the two-player modes): the
    // racer runs them itself.
    bool DrivesEffects() const;

    // Rails (game/vehicles/racer/RaceRails.cpp).
    void GrindRailEnter();
    virtual void GridRailUpdate();
    void UpdatePitch() override;
    void UpdateRoll() override;
    void UpdateSpeedPowerup() override;
    // Mounts rail r (the hit point given); false when refused.
    bool MountRail(GrindRail* r, const QEVector3& hit, bool bWallHit);
    // The ride's end: speed kept as horizontal velocity.
    void LeaveRail(const QEVector3& forward);

    // Recovery (game/vehicles/racer/RaceRecovery.cpp).
    void UpdateSafePos();
    virtual bool ResetToSafePos();
    // The route waypoint nearest to p over the main and alternate routes.
    TAWayPointData* NearestRouteWaypoint(const QEVector3& p) const;
    // Another racer of the race within 1.5 ObjectRadius of p.
    bool SpotOccupied(const QEVector3& p) const;

    // A flattened racer cannot accelerate, brake, fire or hop (Shrunk.cpp).
    void BlockFlattenedControls();

    // Position swap (game/vehicles/racer/RaceSwap.cpp).
    virtual void SwapPos(RaceVehicle* other);
    // Credits the waypoint indices from one place to another (a lap
    // counted when every section is then passed).
    void CreditWaypoints(int first, int count);

    // The racer-side steps of a deferred load (geometry, physics, load,
    // resolve, reset), for a racer whose type has its model already.
    void CompleteDeferredLoad();
    // The racer is driven by its AI controller from now on.
    void SetAIDriven();

    // Tracking (RaceLaps.cpp).
    void UpdateRacePosition();
    void FindCurrentSection();
    bool DistanceCheck(const TAWayPointData* a, const TAWayPointData* b) const;
    // Allocate the bits when missing, then clear / set every word; false
    // (with a message) when no memory could be had.
    bool ClearSectionData();
    bool SetSectionData();
    void FreeSectionData();
    void UpdateSectionData();
    bool PassedAllSections() const;
    float GetSegmentValue() const;
    TAWayPointData* SelectNewSection();
    void FindTargetPos();

    RaceVehicleDescriptor* GetDescriptor() const { return (RaceVehicleDescriptor*)pDescriptor; }
    VehiclePhysicsObject* GetPhysics() const { return pPhysics; }
    bool IsLoaded() const { return GetDescriptor()->LevelLoad; }
    bool IsProtected() const;

    bool bHeadTurning;
    bool bStartBoost;
    bool bWrongWay;
    float aiDriveTimer, aiStuckTime;
    float brakeEndTime;
    u32* sectionBits;
    int sectionWordCount;
    float segmentFraction;
    float raceProgress;
    float previousProgress;
    float backtrackValue;
    float trappedTime;
    CollisionImpulses collisionImpulses;
    int pumpCount;
    int lapCount;
    TAWayPointData* currentWaypoint;
    TAWayPointData* nextWaypoint;
    TAWayPointData* previousWaypoint;
    TAWayPointData* branchEntryMain;
    TAWayPointData* branchEntryAlt;
    RaceProp* race;
    Matrix previousMatrix;
    bool bSafePosTracking;
    bool bShowWrongWay;
    bool bWrongWayShown; // what the race HUD was last told
    bool bPlayer;
    int racerIndex;
    int mapSlot; // the race map's slot, given at the countdown
    int modelNumber;
    float aiSteerJitter, aiAvoidSteer, aiAvoidBrake;
    int pickUpShots;
    Shrunk shrink;
    float spinEndTime, spinRate, spinCameraYaw;
    float airTime;
    float frozenEndTime;
    float invincibleEndTime;
    float warpTimer;
    float warpShieldEndTime;
    bool bShieldVisible;
    int pickUpKind;
    QEProp* iceCrystal;
    float arrowPhase;
    float resetFade;
    float hitTimer;
    float baseTurnRate; // five times RotateRate after Resolve: this racer's own
    bool bLockedOn;
    RaceVehicle* missileTarget;
    RaceVehicle* lockingRacer;
    Model* playerArrow;
    QEVector4 arrowColour;
    // The weapon rack, made by type name at load; a type the data lacks
    // leaves its slots empty and that weapon off.
    enum { FROSTY_SLOTS = 6, RACK_SLOTS = 2 };
    PropHandle frostyMissiles[FROSTY_SLOTS];
    PropHandle flameMissiles[RACK_SLOTS], flameTrails[RACK_SLOTS];
    PropHandle doomMissiles[RACK_SLOTS], ultraMissiles[RACK_SLOTS];
    AIController aiController;

    VehicleDDA dda;
    int safePosState;
    float safePosTimer;
    int stuckCount;
    QEVector3 stuckPosition;
    GrindRail* grindRail;
    float railTime, railDirection, railSpeed, railBlend, railSavedBoost;
    bool bRailFacing;
    Matrix sparksMatrix;
    LockOnTarget* lockOnMarker;
    LockOnTarget* warpMarker;
    LockOnTarget* activeMarker;
    RainbowEffect* rainbowEffect;
    QEProp* sparksEffect;
    NodeLookAt headLookAt;
    PXSoundFader grindFader, invincibilityFader, slowDownFader;
    bool bLockedOnSoundPlayed, bLockingSoundPlayed, bSlowDownSound;
    float bumpSoundTimer;

private:
    // 58: another racer near, or an obstruction the racer is in; true when
    // consumed.
    bool HandleObstacle(ObsticleMsg* m);
    bool Pressed(int control) const;
    void ShatterIceCrystal();
    void MarkPassed(int from, int count);
    void ShowWrongWay(bool bShow);
    void RaceEnd();
    void ReportProgress(TAWayPointData* wp);
    // The marker arrow above a human racer, for the other player's view.
    void DrawArrow();
    // Asks the race's boxes in turn until one gives a pick-up (45).
    void RequestPickUp();
    void CreateRack();
    // Floor contacts with a type of the sticky bit push a slow racer on.
    void PushFromStickyFloor(float dt);
    // Every rack missile and trail that is there gets Reset.
    void ResetRack();
};
