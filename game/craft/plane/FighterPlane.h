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
#include "game/effects/screen/ScreenEffects.h"
#include "game/effects/trails/Trails.h"
#include "game/hero/HeroNeighbours.h"

class FighterMinigame;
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
    };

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
    // FunctionOn (268) activates, FunctionOff (267) deactivates.
    void Message(QEMessage* message) override;

    void SetInput(PXInput* input, int camera, FighterMinigame* minigame);
    // An AI pilot: the plane reads an input of its own, which the pilot
    // fills; until a pilot is fitted that input stays empty. The plane is
    // no longer player-controlled.
    bool CreateInput(int camera, FighterMinigame* minigame, bool friendly);
    // index above 0: a "GameCamera2" of that split-screen index; else the
    // game camera.
    void CreateCamera(int index);
    void Activate();
    void Deactivate();
    // Leader's side, or the given place and angles; a place or angles that
    // are not finite are refused.
    void Teleport(QEVector3 position, QEVector3 pyr, bool effect);
    void SetLeader(FighterPlane* leader) { pLeader = leader; }
    void SetAttackable(bool on, int team);
    void SetBlockable(bool on);
    int GetKillCount() const;
    float GetHealthPercent() const { return health / GetDescriptor()->maxHealth; }
    float GetPowerPercent() const { return power / GetDescriptor()->maxPower; }
    int GetState() const { return fsm.GetState(); }
    FighterPlaneDescriptor* GetDescriptor() const { return (FighterPlaneDescriptor*)pDescriptor; }
    PXCamera* GetCamera() const { return pCamera; }
    void SetIsFinalStageOfBossLevel(const bool& b) { bFinalStage = b; }
    void SetIsHoverStageOfBossLevel(const bool& b) { bHoverStage = b; }
    void SetState(int state) { fsm.SetState(this, state); }
    // Hands *voice (may be null) over as the fading voice, then lowers the
    // fading voice's volume by rate per second.
    void TakeAndFadeSound(int* voice, float rate);
    void ResetData();
    // Counts a kill for the plane, or for its type when kills are shared.
    void AddKill();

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
    PXInput ownInput; // the AI pilot's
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
    f32 dt; // this update's frame time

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
