// The crab submersible: a six-legged vehicle the hero boards and steers on
// land, through the air after a jump, on the water surface and on the sea
// floor. Its body is one sphere movement object (CrabMersibleMO); seven
// states (on ground, in air, both under water, on the water surface,
// respawning, exiting) choose how the stick moves it. At most one crab is
// ridden at a time (pCurrentActive); the ride can be handed to another
// placed crab (message 274). A crab is ridden exactly while its updating
// prop flag is set.
//
// Sources: CrabMersible.cpp (set-up, frame order), CrabMedia.cpp (motion
// by medium), CrabStates.cpp (transitions, messages, respawning),
// CrabBoarding.cpp (boarding, hatch, rider, camera). Creation row
// "CLS_CrabMersible". Main thread only.
#pragma once

#include "engine/render/model/QEAnimScript.h"
#include "framework/PXStateMachine.h"
#include "framework/PropFlags.h"
#include "framework/sound/PXSoundPlayer.h"
#include "game/craft/crab/CrabMersibleMO.h"
#include "game/hero/HeroNeighbours.h"
#include "game/props/base/GameProp.h"

class Animation;
class Material;
class PXInput;
class QELevelChunk;
class ShockWave;
class SimpleHealthMeter;

class CrabMersibleDescriptor : public GamePropDescriptor {
public:
    enum { NAME_LENGTH = 64 };
    enum : u32 { TYPE_FLAG = 0x100000 };
    static constexpr u32 kCollisionMask = 0x2200;

    // The base's; no rider file, mask 0x2200, terrain sound speed 0; at the
    // head of the list of crab types, with the working chunk.
    void Init() override;
    // The base's keys, "ZuAnimFileName" and "terrainSoundMinSpeed".
    bool LoadLine(QEIniLine* line) override;
    // The rider's script and animation from the rider file (none without
    // one or when the file is missing).
    void LoadDone() override;
    // Out of the list; the rider's script and animation destroyed.
    void Deinit() override;

    // The crab types whose chunk has registered its collision, from the
    // head or after this one; null at the end.
    static CrabMersibleDescriptor* GetFirstLinkedDesc();
    CrabMersibleDescriptor* GetNextLinkedDesc() const;
    // The prop as a crab when its type is one of the listed crab types.
    static class CrabMersible* FromProp(QEProp* prop);

    u32 collisionMask;
    char riderAnimFileName[NAME_LENGTH];
    Animation* pRiderAnimation;
    QEAnimScript riderAnimScript;
    f32 terrainSoundMinSpeed;
    QELevelChunk* pChunk;
    CrabMersibleDescriptor* pPrevDesc;
    CrabMersibleDescriptor* pNextDesc;

    static CrabMersibleDescriptor* pFirstDesc;
    // The crab being ridden, or null.
    static class CrabMersible* pCurrentActive;
};

class CrabMersible : public GameProp {
public:
    enum {
        STATE_ON_GROUND = 0,
        STATE_IN_AIR = 1,
        STATE_ON_GROUND_UNDER_WATER = 2,
        STATE_IN_AIR_UNDER_WATER = 3,
        STATE_ON_WATER_SURFACE = 4,
        STATE_RESPAWNING = 5,
        STATE_EXITING = 6,
        STATE_COUNT = 7,
    };
    enum {
        ANIM_IDLE,
        ANIM_WALK,
        ANIM_JUMP_ENTRY,
        ANIM_JUMP_LOOP,
        ANIM_JUMP_EXIT,
        ANIM_MELEE_ENTRY_L,
        ANIM_MELEE_EXIT_L,
        ANIM_MELEE_ENTRY_R,
        ANIM_MELEE_EXIT_R,
        ANIM_RANGED_L,
        ANIM_RANGED_R,
        ANIM_HATCH_DOWN,
        ANIM_HATCH_DOWN_IDLE,
        ANIM_HATCH_UP,
        ANIM_HATCH_UP_IDLE,
        ANIM_RESPAWN,
        ANIM_UNDER_WATER_JUMP,
        ANIM_SWIM_CLAW,
        ANIM_COUNT,
    };
    enum { HATCH_DOWN = 0, HATCH_OPENING = 1, HATCH_UP = 2, HATCH_CLOSING = 3 };
    enum { MISSILES = 6, LEGS = 6, DAMAGE_POINTS = 4, DAMAGE_NODES = 12, MAX_HEALTH = 8 };
    enum { PINCER_IDLE = 0, PINCER_STATES = 7 };
    // Controls of the rider's input.
    enum { CONTROL_ACTION = 4, CONTROL_JUMP = 5, CONTROL_THROW = 6, CONTROL_BITE = 7, CONTROL_FIRST_PERSON = 8 };
    enum { VEHICLE_KIND = 3 };
    // Sounds.
    enum { SOUND_BOARD = 1351, SOUND_LEAVE = 1352, SOUND_LAND = 1355, SOUND_FIRST_PERSON = 1363, SOUND_TERRAIN = 1374 };
    static constexpr f32 kBodyRadius = 100.0f;
    static constexpr f32 kDeepWater = 200.0f;
    // 30 where the crab compares its depth: the float just above it.
    static constexpr f32 kShallowWater = 30.000002f;
    static constexpr f32 kFloatDepth = 70.0f;
    static constexpr f32 kMaxVelocity = 2000.0f;

    // The nine values a medium gives the crab's motion.
    struct Medium {
        f32 gravity;
        f32 uprightDrag;  // 1/s
        f32 tumblingDrag; // 1/s
        f32 jumpSpeed;
        f32 jumpForwardSpeed;
        f32 acceleration;
        f32 deceleration;
        f32 maxDriveSpeed;
        f32 minDriveSpeedPerStick;
    };
    // One leg (0 to 2 left front to back, 3 to 5 right): its ground probe
    // in model space and last hit, nodes, foot point, how far the ground
    // lies below its reach, and the thigh and calf roll angles.
    struct Leg {
        QEVector3 probeTop;
        QEVector3 probeBottom;
        QECollisionResult probe;
        s32 thighNode;
        s32 calfNode;
        s32 footPoint;
        f32 lift;
        f32 angles[2];
        bool bPlanted;
    };
    struct DamagePoint {
        s32 node;
        f32 sparkTime;
        f32 smokeTime;
    };
    struct TargetMarker {
        bool bActive;
        f32 timer;
        QEVector3 position;
    };

    CrabMersible();

    void Init() override;
    void CreateGeometry() override;
    // The base keys and "bStartEnabled" (absent reads false).
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    // Disables itself unless it starts enabled and no crab is ridden.
    void Resolve() override;
    void Reset() override;
    // Skipped for a frame time of 0 or less.
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void Enable() override;
    void Disable() override;

    CrabMersibleDescriptor* GetDesc() const { return (CrabMersibleDescriptor*)pDescriptor; }
    bool IsActive() const { return (flags & PROPFLAG_UPDATING) != 0; }
    int GetState() const { return stateMachine.GetState(); }
    void SetState(int state) { stateMachine.SetState(this, state); }
    // Snaps the crab to a placement, standing still on "idle".
    void Teleport(Matrix* m);

    // Motion by medium (CrabMedia.cpp).
    void UpdateStick(f32 dt);
    void UpdateWaterDepth();
    void SetMedium(const Medium& m) { medium = m; }
    static const Medium& DryMedium();
    // The buoyancy of the surface band at depth (with the bob, phase kept).
    f32 Buoyancy(f32 depth, f32 dt);
    void UpdateOnGround();
    void UpdateInAir();
    void UpdateOnWaterSurface();
    void UpdateBodyAngularSpeed(const QEVector3& before, f32 dt);
    void SetLTW(const Matrix* m);
    void UpdatePlatform();
    void Launch();

    // States, messages, respawning (CrabStates.cpp).
    void UpdateStateTransitions();
    void RespawningUpdate();
    // A hit: health, the meter and the respawn at 0; a knock-back also asks
    // for a launch.
    void StuntReward();

    // Pincers, missiles, ramming and damage (CrabCombat.cpp).
    void SetPincerState(int state);
    void UpdatePincers(f32 dt);
    void ApplyPincerCollision(int side);
    void FirePincerMissile(int side);
    void SetUpMissiles();
    void UpdateMissileTargets(f32 dt);
    void DrawMissileTargets();
    void HitProp(QEProp* prop, QECollisionResult* result);
    // A hit: health, the meter and the respawn at 0; a knock-back also asks
    // for a launch, even when the hit itself is refused.
    void TakeDamage(int amount, const QEVector3* knockBack);
    void UpdateDamageEffects(f32 dt);
    // A damage node no point uses yet, -1 when the draw found a used one
    // (or the model has none of the names).
    int SelectRandomDamageNode();
    void GenerateSpark(DamagePoint* point, f32 scale, f32 dt);
    void RefreshClawPoints();

    // Legs, feet and body tilt (CrabLegs.cpp).
    void SetUpLegs(Animation* animation);
    void UpdateBodyTilt();
    void UpdateLegs(f32 dt);
    void AddFootEffect(int leg);

    // Effects and sounds (CrabEffects.cpp).
    void UpdateWaterEffects();
    void UpdateBubbles(f32 dt);
    void UpdateFan(f32 dt);
    void UpdateTumbling(f32 dt);
    void UpdateEngine();
    void UpdateTerrainSound();
    // A point of the fan's stream: the fan node with a random scatter.
    QEVector3 FanPoint();

    // Boarding, hatch, rider, camera (CrabBoarding.cpp).
    void UpdateEnterExitVehicle();
    void EnterVehicle(bool bInstant);
    void ExitVehicle(bool bInstant);
    void UpdateZuAnim();
    void UpdateCameraInfo();
    void UpdateHatch(f32 dt);
    void SetHatchState(int state);
    void SwapCrabs();
    // The input the rider steers with, or null.
    PXInput* GetInput() const;

    static bool HitPropCallback(QEProp* owner, QECollisionResult* result);

    // The ground and surface updates' shared steps: rolling, righting and
    // upright control; the turn toward the stick and the drive; the jump
    // (true when taken); the move and the re-orthonormalised matrix; the
    // walk and idle clips.
    void RollAndRight(Matrix* m, const QEVector3& n, const QEVector3& lateral, bool bFloating, f32 dt);
    f32 Steer(const Matrix& m, const QEVector3& sHat, f32 stickLength, const Medium& limits, f32 angleScale, f32 dt);
    bool TryJump(const QEVector3& y, const QEVector3& n, const QEVector3& sHat, bool bDeepClip);
    void FinishGroundMove(Matrix* m, f32 turn, bool bJumped, f32 dt);
    void PlayWalk(bool bIdle, f32 turn, f32 speedFactor, f32 dt);

    // State table entries.
    void OnGroundEnter();
    void InAirEnter();
    void InAirUpdate();
    void InAirExit();
    void OnWaterSurfaceEnter();
    void OnWaterSurfaceExit();
    void RespawningEnter();
    void ExitingEnter();
    void ExitingExit();
    static const PXStateMachine<CrabMersible>::State states[STATE_COUNT];

    s32 riderSeatPoint;
    QEAnim* anims[ANIM_COUNT];
    bool bExitAllowed;
    bool bBoardRequest;
    PXStateMachine<CrabMersible> stateMachine;
    CrabMersibleMO body;
    bool bControlsOn;
    // Water, of the last UpdateWaterDepth.
    f32 waterDepth;
    f32 waterSurfaceHeight;
    f32 previousWaterDepth;
    f32 splashTime;
    s32 waterType;
    Matrix bodyTilt;
    f32 turnAngle; // this frame's, radians
    QEVector3 tiltVector;
    f32 impactTime;      // 0 to 2 s
    f32 uprightControl;  // 0 to 1
    f32 driveSpeed;
    f32 bodyAngularSpeed; // rad/s
    QEVector3 bodyAngularAxis;
    f32 landingBlendTime;
    f32 bobPhase;
    f32 bobAmplitude;
    bool bDiving;
    QEVector3 stick;
    QEVector3 previousStick;
    QEVector3 flickDirection;
    f32 flickTime;
    Medium medium;
    QEVector3 tumbleAxis;
    f32 tumbleSpeed;
    SimpleHealthMeter* pHealthMeter;
    ShockWave* pShockWave;
    s32 health;
    f32 invulnerabilityTime;
    QEProp* pHurtFlash;
    s32 shockWaveHandle;
    s32 respawnStep;
    s32 pincerState;
    QEAnimScript pincerLayer;
    s32 waistNode;
    bool bNextHand;
    bool bMeleeRequest;
    bool bMissileRequest;
    QEProp* pMissiles[MISSILES];
    QEVector3 missileTargets[MISSILES];
    Leg legs[LEGS];
    s32 hatchState;
    QEAnimScript hatchLayer;
    s32 hatchNode;
    f32 hatchHoldTime;
    QEProp* pBubbles;
    QEProp* pBubbleGroup;
    QEProp* pSparks;
    QEProp* pBlackSmoke;
    QEProp* pFroth;
    DamagePoint damagePoints[DAMAGE_POINTS];
    s32 damagePointCount;
    f32 smokeTime;
    f32 smokePuffTime;
    s32 fanNode;
    f32 fanSpeed;
    f32 fanAngle;
    f32 fanFrothTime;
    Shadow shadow;
    bool bShadowEnabled;
    QEProp* pPlatform;
    s32 dryScrapeSound;
    s32 wetScrapeSound;
    f32 scrapeVolume;
    f32 dryVolume;
    f32 wetVolume;
    bool bSwimClawSound;
    bool bLaunchRequest;
    QEVector3 launchVelocity;
    Material* pMarkerMaterial;
    TargetMarker targetMarkers[MISSILES];
    // Tumble of the flight so far: total, and about the body's x, y, z.
    f32 tumbleTotal;
    f32 tumbleAbout[3];
    QELevelChunk* pChunk;
    bool bStartEnabled;
    f32 savedTargetHeightDiff;
    // Claws: attack and missile points (left, right), the attack points'
    // previous and current world positions, their froth times.
    s32 clawPoints[2];
    s32 missilePoints[2];
    QEVector3 clawPrevious[2];
    QEVector3 clawCurrent[2];
    f32 clawFrothTime[2];
    // The damage nodes the model has (the names it lacks are not used).
    s32 damageNodes[DAMAGE_NODES];
    s32 damageNodeCount;
    s32 rootNode;
    f32 bubbleSingleTime;
    f32 bubbleBurstTime;
    f32 bubbleFanTime;
    PXSoundFader engineFader;
    PXSoundCrossFader terrainFader;
    // Whether the hatch and main scripts are set up (CreateGeometry ran
    // with a script).
    bool bLayers;
    bool bUpdatedThisFrame;
};

// The hero whose targeting the crab borrows: the hero on foot, or null.
class Zu;
Zu* Crab_TargetingHero();

QEPropDescriptor* CrabMersible_CreateDescriptor();
QEProp* CrabMersible_Create(QEPropDescriptor* descriptor);
