// The base of every land vehicle: a gameplay prop with a box collision
// object and a vehicle physics object, three states (Idle, Move, Finish),
// a control scheme that turns its input into acceleration and turn, the
// body tilted to the ground under three reference points, knocks and
// shatters for what it drives into, the hand-over of the hero's controls
// and camera, and the boost of speed pads. Main thread only.
#pragma once

#include "game/actors/BoxCollisionObject.h"
#include "game/actors/CollisionObject.h"
#include "game/effects/screen/ScreenEffects.h"
#include "game/hero/HeroNeighbours.h"
#include "game/props/base/GameProp.h"
#include "game/vehicles/land/VehiclePhysics.h"
#include "framework/sound/PXSoundPlayer.h"

class PXCamera;
class PXInput;
class Wake;

// The sound keys of the type; the sounds play from UpdateSounds
// (game/vehicles/racer/VehicleSounds.cpp).
struct VehicleSoundSettings {
    void Init();
    bool LoadLine(QEIniLine* line);

    int sndPowerUp, engineSoundEvent, engineStartupSoundEvent, skidSoundEvent, terrainSoundEvent;
    int sndCollision, sndVehicleCollision, sndWallScrape, extraLoopingSoundEvent;
    bool bEngineSound, bSkidSound, bTerrainSound, bExtraLoopingSound, bSndWallColCheck;
    int normalSkidVol;
    float engineSoundFadeIn, engineSoundFadeOut, engineSoundMinPitch, engineSoundAdditionalPitch;
    float skidSoundFadeInTime, skidSoundFadeOutTime, minSkidTurnValue, minSkidSpeed;
    float terrainSoundVehicleMinSpeed, terrainSoundMinPitch, terrainSoundAdditionalPitch;
    float terrainSoundFadeInTime, terrainSoundFadeOutTime;
    float sndCollisionMinSpeed, sndCollisionMinSpeedVol, sndCollisionMaxSpeed, maxColVolSpeed;
    float wallScrapeFadeInTime, wallScrapeFadeOutTime;
    float sndScrapeMinSpeed, sndScrapeMinSpeedPitchAddition, sndScrapeMaxSpeed, sndScrapeMaxSpeedPitchAddition;
    float powerSlidePitchAddition, minHandBrakeSpeed;
};

class VehicleDescriptor : public GamePropDescriptor {
public:
    enum { NAME_LENGTH = 32 };
    enum { SCHEME_BUTTON = 0, SCHEME_STICK = 1, SCHEME_GLIDE = 2 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    virtual void CreatePhysicsDescriptor();

    VehiclePhysicsDescriptor* pPhysics;
    ColObjDescriptor collision;
    float AccelerationRate;
    float shatterSpeed;
    float TurnDistance;
    float BrakingPower;
    float BounceOffRate;
    u8 bUseGameCamera;
    u8 AddDynamicCollision;
    u8 bSnapToGroundOnReset;
    u8 bCanAlterPitch;
    u8 bStickSteeringOnly;
    u8 bAnalogueThrottle;
    int controlScheme; // no key sets it: schemes 1 and 2 are chosen in code
    char refPointBL[NAME_LENGTH];
    char refPointBR[NAME_LENGTH];
    char refPointF[NAME_LENGTH];
    char shadow[NAME_LENGTH]; // read and kept; the shadow uses the model
    u8 bUpdateRollWithGround;
    u8 bBrakeHold;
    u8 bReverseSteering;
    char KartNumber[NAME_LENGTH];
    VehicleSoundSettings sounds;
};

class Vehicle : public GameProp {
public:
    enum { STATE_NONE = -1, STATE_IDLE = 0, STATE_MOVE = 1, STATE_FINISH = 2 };
    // Movement-state bits written by the control schemes.
    enum : u32 {
        MOVE_ACCELERATING = 0x2,
        MOVE_BRAKING = 0x4,
        MOVE_COASTING = 0x8,
        MOVE_REVERSING = 0x10,
        MOVE_ACCEL_FROM_BACKWARD = 0x20,
        MOVE_ROLLING_BACK = 0x40,
        MOVE_STEER_LEFT = 0x80,
        MOVE_STEER_RIGHT = 0x100,
        MOVE_PITCH_UP = 0x200,
        MOVE_PITCH_DOWN = 0x400,
        MOVE_SPECIAL_A = 0x800,
        MOVE_SPECIAL_B = 0x1000,
        MOVE_STATE_MASK = 0x7E,
    };
    enum { REF_FRONT = 0, REF_BACK_LEFT = 1, REF_BACK_RIGHT = 2 };
    // Controls the vehicles read.
    enum { CONTROL_LEFT = 2, CONTROL_RIGHT = 3, CONTROL_ACCELERATE = 5, CONTROL_BRAKE = 6 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void OnPropSwapIn() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    virtual void SendExtraCollideMsg(QEProp* prop);
    virtual void CreatePhysics();
    virtual void StateUpdate();
    virtual void IdleEnter();
    virtual void IdleExit() {}
    virtual void IdleUpdate();
    virtual void MoveEnter();
    virtual void MoveExit() {}
    virtual void MoveUpdate();
    virtual void FinishEnter() {}
    virtual void FinishExit();
    virtual void FinishUpdate() {}
    virtual void CheckForSpecialStates() {}
    virtual void SetUpControls();
    virtual void RestoreControls();
    virtual void SetupCollision();
    virtual void SetupPhysics();
    virtual void ShadowInit();
    virtual void ClearData();
    virtual void UpdateWake();
    virtual void UpdateCameraInfo();
    virtual void UpdateCameraDeltaStage() {}
    virtual void UpdateRoll();
    virtual void UpdatePitch();
    virtual void SetGroundColour(bool atLoad);
    virtual bool SetState(int s);
    virtual void UpdateSpeedPowerup();
    // True without contacts: the race vehicle's own relies on it.
    virtual bool HandleCollisions();
    virtual void Teleport(const QEVector3& p);
    virtual void Teleport(const QEVector3& p, const QEVector3& r);
    virtual void Teleport(Matrix* m);
    // The sound steps of the frame (game/vehicles/racer/VehicleSounds.cpp).
    virtual void UpdateSounds();
    virtual void SetSoundPosition() { soundPosition = GetPos(); }
    virtual void CheckForCollisionSound();
    virtual void UpdateEngineSoundPitchMoving();
    virtual void UpdateTerrainSounds();

    void UpdateGrassPushAway();
    // The players the type asks for, each made once (LoadDone, last).
    void CreateSoundPlayers();
    // Every player stopped (message -4, Deinit).
    void StopSoundPlayers();
    // 110 and -4; the rest is left to the caller.
    void SoundMessage(QEMessage* message);
    void CheckForPowerUpSound();
    void UpdateWallScrapingSounds();
    void UpdateEngineSounds();
    void UpdateSkidSounds();
    void UpdateExtraLoopingSounds();
    bool VehicleIsSkidding() const;
    // s / maxColVolSpeed of 255, or -1 (the event's own) at or above it.
    int CalculateCollisionVolume() const;
    // The scraped material, 0 when none (scraping lasts 0.2 s past contact).
    unsigned IsScrapingWall();
    void ApplySpeedPowerup(QEVector3 direction, float increase, float duration);
    // The control schemes.
    void UpdateButtonAccel();
    void UpdateJoyStickAccel();
    void UpdateGlideAccel();
    // Which of the two player-vehicle slots holds this vehicle; -1 none.
    int PlayerSlot() const;

    VehicleDescriptor* GetDescriptor() const { return (VehicleDescriptor*)pDescriptor; }
    int GetState() const { return state; }
    // The movement state word masked to the acceleration bits.
    u32 GetMoveStateValue() const { return movementState & MOVE_STATE_MASK; }

    BoxCollisionObject* pBoxCollision;
    VehiclePhysicsObject* pPhysics;
    int state;
    float brakeTimer;
    SpeedLines speedLines;
    float boostTimeLeft;
    float boostAmount;
    QEVector3 boostDirection;
    QEVector3 refPointPos[3];
    int refPointIndex[3];
    QEVector3 groundNormal;
    u8 bInWater[3];
    u8 bOnWater;
    int IgnoreID;
    u32 movementState;
    float accelerationRate;
    float turnDistance;
    float heading;
    float steerInput;
    float pitchInput;
    QEVector3 lastPosition;
    QEVector3 targetPosition;
    float speed;
    Wake* pWake;
    QEMessage* pExtraCollisionMessage;
    Shadow shadow;
    int cameraIndex;
    PXInput* pInput;
    u8 bControlsSetUp;
    PXCamera* pCamera;
    QEVector3 soundPosition;
    float nextCollisionSoundTime;
    // The players, null when the type has none; they point into the
    // storage below, so nothing is allocated per vehicle.
    PXSoundFader* pEngineFader;
    PXSoundFader* pSkidFader;
    PXSoundFader* pExtraFader;
    PXSoundCrossFader* pTerrainFader;
    PXSoundCrossFader* pScrapeFader;
    int engineVolume, terrainVolume;
    u8 bEngineOn, bExtraOn, bPowerUpSoundPlayed, bCollideMsgSent, bScraping, bSkidding;
    float scrapeEndTime;
    PXSoundFader engineFader, skidFader, extraFader;
    PXSoundCrossFader terrainFader, scrapeFader;

private:
    // Whether control c reads as pressed (16/255).
    bool Pressed(int c) const;
    float ThrottleFactor() const;
    void SetAccelerationForState(float m);
    // Puts the body at the physics start and stops it (Idle and Finish).
    void PlaceAtStart();
};
