// The fighter plane of the dogfight: a property prop that flies by its own
// flight model (the stick banks it, the bank turns it, its pitch holds a
// cruising height, it always moves forward at its speed through a sphere
// collision object) with manoeuvres as states of its state machine: normal
// flight, boost, power turn, three spline stunts, a barrel roll and a turn
// back into the arena. A pad or an AI pilot drives it through the same
// PXInput. Player-controlled planes run on the unscaled frame time.
//
// Creation table row "CLS_FighterPlane"; the minigame (FighterMinigame.h)
// makes its planes by type name. Main thread only.
#pragma once

#include "framework/input/PXInput.h"
#include "framework/PXPropEx.h"
#include "framework/sound/PXSoundPlayer.h"
#include "framework/PXSpline.h"
#include "framework/PXStateMachine.h"
#include "game/actors/CollisionObject.h"
#include "game/actors/ToolsShape.h"
#include "game/craft/plane/AIModule.h"
#include "game/craft/plane/FighterBullet.h"
#include "game/effects/screen/ScreenEffects.h"
#include "game/effects/trails/Trails.h"
#include "game/hero/HeroNeighbours.h"

class FighterBomb;
class FighterMinigame;
class PXParticleEmitter;
struct HitByProjectileMessage;
struct TargetRequestMsg;
class FighterPlaneHud;
class LockOnTarget;
class Material;
class PXCamera;
class RainbowEffect;

// Rotation keys (pitch, yaw, roll) sampled evenly over t in 0..1.
class RotPath {
public:
    // Room for n keys, none held.
    void Init(int n);
    void Deinit();
    void Reset() { count = 0; }
    // False, with nothing added, when full.
    bool Add(const QEVector3& pyr);
    // s = t (count - 1), i its integer part, f its fraction; at the last key
    // i steps back one and f = 1; out = keys i and i + 1 mixed at f. No keys
    // give zero, one key gives that key.
    void GetPYR(QEVector3* out, float t) const;

    int capacity = 0;
    int count = 0;
    QEVector3* keys = nullptr;
};

class FighterPlaneDescriptor : public PXPropExDescriptor {
public:
    enum { NAME_LENGTH = 32 };

    void Init() override;
    // The base keys, then the plane type's (see the .cpp's table).
    bool LoadLine(QEIniLine* line) override;
    // Gun sub-objects and muzzles, wing and crosshair points, materials;
    // a zero maxSpeed or fadeInOut is raised (both are divisors).
    void LoadDone() override;
    void Deinit() override;
    void SetIsEnemy();
    // Whether the type is a plane type (the live ones are listed).
    static bool IsPlaneType(const QEPropDescriptor* type);

    ColObjDescriptor collision;
    Material* pCrosshair;
    Material* pReticule;
    QEVector4 bulletColour;
    char gunSubObject[2][NAME_LENGTH];
    char bombDescriptor[NAME_LENGTH];
    s32 gunFlashIndex[2];  // -1: no such sub-object
    s32 wingRefPoint[2];   // left (+X), right; -1 none
    s32 gunRefPoint[2];    // the muzzles; -1 none
    s32 crossHairRefPoint[2];
    s32 gunCount;          // named guns
    s32 validMuzzles;      // named guns whose muzzle point exists
    s32 sharedKills;       // kills of the planes that share them
    f32 CollisionRadius;
    f32 maxPower;
    bool bCanBomb;
    bool bPlayerControlled;
    f32 rollSpeed;
    f32 yawSpeed;
    f32 yawDampen;
    f32 maxRoll;
    f32 maxYaw;
    f32 maxSpeed;
    f32 maxHealth;
    f32 acceleration;
    f32 bombLead;
    s32 hitSound, turnSound, fireSound, laserSound, warpUpSound, sndAmbient, explodeSound, healthUpSound,
        invincUpSound, nosediveSound;
    bool bAmbientSound;
    bool bInitialAmbientSoundOn;
    f32 fadeQuietTime;
    s32 maxVolume;
    f32 fadeInOut;
    FighterPlaneDescriptor* pNextPlaneType;
};

class FighterPlane : public PXPropEx {
public:
    enum {
        STATE_NONE = 0,
        STATE_IDLE = 1,
        STATE_ACTIVE = 2,
        STATE_NO_INPUT = 3,
        STATE_DUCK = 4,
        STATE_LTURN = 5,
        STATE_BOOST = 6,
        STATE_STURN = 7,
        STATE_DIEING = 8,
        STATE_DEAD = 9,
        STATE_TURN_TO_PLAY = 10,
        STATE_POWER_TURN = 11,
        STATE_ROLL = 12,
        STATE_COUNT = 13,
    };
    // Command indices of the plane's input.
    enum { CONTROL_STUNT = 4, CONTROL_BOOST = 5, CONTROL_FIRE = 6, CONTROL_BOMB = 7, CONTROL_POWER_TURN = 11 };
    enum { TRAIL_POINTS = 20, STUNT_NODES = 8, MISSILES = 20 };
    static constexpr float kRollEnd = 5.96902609f; // 1.9 pi
    static constexpr float kTurnToPlayTime = 6.0f;

    struct pickupParams {
        f32 healthTime;
        bool bHealthHold;
        f32 shieldTime;
        RainbowEffect* pRainbow;
        bool bShieldHold;
        f32 turboTime;
        s32 missileCount;
        bool bUseGuidedMissiles;
        s32 fireBombCount;
        f32 warpTime;

        // Timers of the last pick-up end, held ones (the health display, a
        // hit or teleport shield) excepted.
        void Reset();
        void EndEffects();
        void UpdateTimers(float dt);
        // The shield and the warp's time scale; othersWarp: another player
        // plane holds warp, so a plane without it leaves the scale alone.
        void UpdateEffects(float dt, bool othersWarp);
    };
    struct GunFlash {
        s32 gun;
        f32 time;
        bool bOn;
    };
    enum { PICKUP_HEALTH = 0, PICKUP_SHIELD = 1, PICKUP_TURBO = 2, PICKUP_MISSILES = 3, PICKUP_FIRE_BOMBS = 4,
           PICKUP_WARP = 5 };
    static constexpr float kMaxMissileDistSq = 196000000.0f; // 14000^2
    static constexpr float kMissileDot = 0.8f;
    static constexpr const char* kShellEmitterName = "FX024_shellcaseEmitter";
    static constexpr float kMissileMaxSpeed = 4400.0f;
    static constexpr float kMissileMinSpeed = 3200.0f;

    void Init() override;
    // controllerID, bFollowPaths, bDoVisibilityTests, attackDistance,
    // UseGuidedMissiles after the base keys and the prop-flag words.
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    // The plane's message table (FighterDamage.cpp).
    void Message(QEMessage* message) override;

    void SetInput(PXInput* input, int camera, FighterMinigame* minigame);
    // An AI pilot (AIModule) becomes the plane's input; the plane is no
    // longer player-controlled.
    bool CreateInput(int camera, FighterMinigame* minigame, bool friendly);
    // index above 0: a "GameCamera2" of that split-screen index; else the
    // game camera.
    void CreateCamera(int index);
    void Activate();
    void Deactivate();
    // Leader's side, or the given place and angles; a place or angles that
    // are not finite are refused.
    void Teleport(QEVector3 position, QEVector3 pyr, bool effect);
    // ---- AI targeting and formations (AIModule.cpp)
    void SetLeader(FighterPlane* leader);
    // The side the new wingman takes, -1 when none is free.
    int SetWingMan(FighterPlane* plane);
    void SwapWingManSide();
    void SwapWingSide();
    bool CanFollowLeader() const;
    void UpdateAITargeting();
    void UpdateAttackFlags();
    void CheckForFlyBy();
    // Beyond attackDistance, or (with bDoVisibilityTests) behind anything.
    void DropUnreachableTarget();
    AIModule* GetAI() const { return pAI; }
    void SetAttackable(bool on, int team);
    void SetBlockable(bool on);
    int GetKillCount() const;
    float GetHealthPercent() const { return health / GetDescriptor()->maxHealth; }
    float GetPowerPercent() const { return power / GetDescriptor()->maxPower; }
    int GetState() const { return fsm.GetState(); }
    FighterPlaneDescriptor* GetDescriptor() const { return (FighterPlaneDescriptor*)pDescriptor; }
    PXCamera* GetCamera() const { return pCamera; }
    void SetIsFinalStageOfBossLevel(const bool& b);
    void SetIsHoverStageOfBossLevel(const bool& b);
    void SetState(int state) { fsm.SetState(this, state); }
    // Hands *voice (may be null) over as the fading voice, then lowers the
    // fading voice's volume by rate per second.
    void TakeAndFadeSound(int* voice, float rate);
    void ResetData();
    // Counts a kill for the plane, or for its type when kills are shared.
    void AddKill();

    // ---- weapons and pick-ups (FighterWeapons.cpp)
    void CheckFire();
    void FireBullet();
    bool CheckBomb();
    FighterBomb* IsBombAvailable() const;
    void UpdateBombReticule(bool snap);
    // The player's markers, drawn from the plane's own camera: a sprite at
    // each crosshair point, and the reticule flat on the ground below.
    void DrawCrosshairs();
    void DrawBombReticule();
    bool FindAttackTargetProp(float range, QEVector3 point);
    QEProp* FindAttackTargetProp(TargetRequestMsg* msg, unsigned int typeMask, QEVector3 point);
    void GetMissileTarget(const float& range, const QEVector3& from);
    void SwitchGunFlash(int gun, bool on);
    void TurnAllGunFlashOff();
    void UpdateGunFlashes();
    // Lasers, the missile target and the lock-on marker of a player plane.
    void UpdateLasersAndMissiles();
    void Collect(int kind);
    // Whether a player plane other than this one holds warp.
    bool OtherPlayerWarps() const;

    // ---- damage, death and messages (FighterDamage.cpp)
    bool IsHittable() const;
    void HitByProjectile(HitByProjectileMessage* hit);
    void HandleCollision();
    void SetParticlesOnHealth();
    void Explode(const QEVector3& at, const float& size, const bool& big);
    void SendAttackRequest(QEProp* target);
    // The short shield of a player plane after a hit or a crash.
    void HitShield();
    // Kills - 1, never below 0 (a crash of its own).
    void LoseKill();
    void ViewOff();
    void SendPendingViews();
    void DieingEnter();
    void DieingUpdate();
    void DieingExit();
    void DeadUpdate();
    void DeadExit();

    // ---- flight (FighterFlight.cpp)
    void CalculateRoll(bool useStick);
    void CalculateYaw(float rate);
    void CalculatePitch();
    void ApplyPYRAndImpulse();
    void ApplyStuntFlipUpdate();
    bool CheckPlayArea();
    bool CheckBoost();
    bool CheckPowerTurn();
    bool CheckFlip();
    bool CheckRoll();
    void ActiveTransition();
    // The camera's view of the plane: its matrix moved 400 ahead and its
    // collision info (1034).
    void UpdateCameraInfo();
    // The critically damped roll spring toward target with stiffness w.
    void RollSpring(float target, float w);

    void ActiveEnter();
    void ActiveUpdate();
    void NoInputUpdate();
    void DuckEnter();
    void LTurnEnter();
    void STurnEnter();
    void STurnExit();
    void STurnUpdate();
    void BoostEnter();
    void BoostExit();
    void BoostUpdate();
    void DeadEnter();
    void TurnToPlayEnter();
    void TurnToPlayExit();
    void TurnToPlayUpdate();
    void PowerTurnEnter();
    void PowerTurnExit();
    void PowerTurnUpdate();
    void RollEnter();
    void RollExit();
    void RollUpdate();

    static const PXStateMachine<FighterPlane>::State fighterPlaneStates[STATE_COUNT];

    PXStateMachine<FighterPlane> fsm;
    s32 cameraIndex;
    PXCamera* pCamera;
    s32 hitVoice, fireVoice, turnVoice, nosediveVoice, crashVoice;
    f32 lastCrashTime;
    bool bAmbientOn;
    bool bShieldSoundOn;
    bool bAmbientDip;
    f32 dipFadeTime;
    f32 dipQuietTime;
    PXSoundFader* pAmbientFader;
    PXSoundFader* pShieldFader;
    s32 fadingVoice;
    f32 fadingLevel; // the fading voice's volume, 0..1
    bool bInBossLevel;
    bool bFinalStage;
    bool bHoverStage;
    PXInput* pInput;
    AIModule* pAI; // an AI plane's own pilot, pInput too
    FighterMinigame* pMinigame;
    FighterPlaneDescriptor* pPlaneDescriptor;
    CollisionObject collision;
    bool bCollisionReady;
    Tools_SendMessageHelper* pNearbyProps; // player planes only
    FighterPlaneHud* pHud;
    s32 controllerID;
    bool bStandalone;
    s32 radarSlot;
    SpeedLines speedLines;
    GlideTrail trails[2];
    QEProp* pBomb;
    QEProp* pAttackTarget;
    FighterPlane* pLeader;
    bool bIsLeader;
    FighterPlane* pWingMen[2];
    s32 wingSide;
    QEProp* lasers[2];
    QEVector3 laserStart[2], laserEnd[2];
    f32 laserTime[2];
    QEProp* missileTargets[MISSILES];
    QEVector3* missileTargetPos[MISSILES];
    QEVector3 missileOwnTarget[MISSILES];
    GunFlash gunFlashes[2];
    FighterBullet bullets;
    QEProp* pMissileTarget;
    QEVector3* pMissileTargetPos;
    LockOnTarget* pLockOn;
    QEProp* missiles[MISSILES];
    Shadow shadow;
    f32 stuntTime;
    PXUniformSpline stuntPath;
    RotPath stuntRotations;
    QEVector3 displacement;
    QEVector3 angularVelocity; // y: turn rate; z: roll rate
    QEVector3 bombReticule;
    QEVector3 bombAim;
    QEVector3 wingTips[2];
    s32 gunIndex;
    s32 kills;
    s32 team;
    f32 fireTime;
    f32 speed, targetSpeed;
    f32 power;
    f32 yaw, roll, pitch, targetRoll;
    f32 health;
    f32 rollTurned;
    f32 cruiseHeight;
    f32 savedTimeScale;
    f32 attackDistance;
    bool bTurnLeft;
    bool bPlayerControlled;
    bool bFriendly;
    bool bAttackable;
    bool bViewOverride;
    bool bInvulnerable;
    bool bSharedKills;
    bool bBombArmed;
    bool bFollowPaths;
    bool bDoVisibilityTests;
    bool bViewExitPending, bViewEnterPending;
    bool bSnapReticule;
    f32 attackHoldTime;
    pickupParams pickup;
    // The shell-case emitter of the type's "FX024_shellcaseEmitter"
    // property (in the plane's own instance memory), or null.
    PXParticleEmitter* pShellEmitter;
    f32 dt; // this update's frame time
    FighterPlane* pNextPlane;

private:
    bool Held(int control) const;
    bool NewlyPressed(int control) const;
    bool CutscenePlaying() const;
    bool OutsidePlayArea() const;
    // Enters state when condition holds; returns condition.
    bool EnterIf(bool condition, int state);
    void RebuildRotation(bool withPitch);
    void MoveBy(const QEVector3& move);
    void StartStunt(int state);
    void PlayTurnSound();
    void UpdateEngineSound();
};

QEPropDescriptor* FighterPlane_CreateDescriptor();
QEProp* FighterPlane_Create(QEPropDescriptor* descriptor);
