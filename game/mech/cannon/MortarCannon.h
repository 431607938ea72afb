// The manned twin cannon: a fixed gun emplacement the hero mans with the
// "action" command (or that "FunctionOn" mans for him). Manned, it takes
// the hero out of play, looks through its sight in first person and fires
// two converging energy beams (RadizuCannonBeam) charged through three
// levels by tapping "throw"; a beam touching a prop sends it a
// HitByProjectileMessage whose damage follows the level. It has health of
// its own, shown on a meter with the scope HUD while manned, and loses a
// point for each shot that is not the player's and for each knock (at most
// one every 2 s); at 0 the hero dies, the screen closes and the cannon is
// whole again. Enemies attack it through the attack manager. The mortar
// keys of its type are read and kept; nothing fires mortars.
// Creation table row "CLS_MortarCannon".
//
// Main thread only.
#pragma once

#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/input/InputRegistry.h"
#include "framework/sound/PXSoundPlayer.h"
#include "framework/PXStateMachine.h"
#include "game/flow/level/TriggerObject.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/records/ControlTextParameters.h"
#include "game/mech/cannon/RadizuCannonBeam.h"
#include "game/enemies/base/LivePropList.h"
#include "game/props/base/GameProp.h"

class MortarScopeHud;
class PXCamera;
class PXEnvParticleSystem;
class QEBaseParticleSystem;
class SimpleHealthMeter;
struct QECollisionResult;

class MortarCannonDescriptor : public GamePropDescriptor {
public:
    enum { MORTAR_NAME_SIZE = 32 };

    void Init() override;
    // The gameplay keys, the cannon's keys, then the control-text block.
    bool LoadLine(QEIniLine* line) override;
    // Flag bit 64, the five animations, "m_base" and the text block's
    // avatar; "maxHealth" below 1 becomes 1 (the meter divides by it).
    void LoadDone() override;
    void Deinit() override;

    f32 cameraFOV;
    f32 cameraZoomSpeed;
    f32 maxCameraZoom;
    s32 maxHealth;
    // Sound events; 0 none.
    s32 enterSound;
    s32 exitSound;
    s32 laserPulseSound;
    s32 laserFireSound;
    s32 laserHitSound;
    ControlTextParameters controlText;
    // Read and kept; nothing uses them.
    char mortarName[MORTAR_NAME_SIZE];
    s32 maxMortars;
    s32 mortarClipSize;
    f32 mortarReloadTime; // at least 1/3 after LoadDone
    f32 mortarFireSpeed;
    f32 enterDistance;
    // Only "Fire", "Idle" and "FirstPerson" are played.
    QEAnim* pTurnLeftAnim;
    QEAnim* pTurnRightAnim;
    QEAnim* pFireAnim;
    QEAnim* pIdleAnim;
    QEAnim* pFirstPersonAnim;
    s32 baseSubObject; // "m_base", -1 when the model has none
};

class MortarCannon : public GameProp {
public:
    enum State { STATE_NONE = 0, STATE_BEING_PICKED_UP = 1, STATE_ATTACHED = 2, STATE_DEATH = 3, STATE_COUNT = 4 };
    enum {
        MSG_CUTSCENE_LOADING = 117,
        MSG_HERO_CONTROLS_OFF = 256,
        MSG_HERO_CONTROLS_ON = 257,
        MSG_FUNCTION_OFF = 267,
        MSG_FUNCTION_ON = 268,
        MSG_ENABLE = 277,
        MSG_DISABLE = 278,
        MSG_OBJECTIVE_SUCCESS = 290,
        MSG_DIE = 342,
        MSG_SET_INVINCIBLE = 398,
        ENTER_GLOBAL_SOUND = 755,
        EXCLAMATION_KIND = 16,
        HERO_STATE_CLAIM = 12,
        ZAPS_PER_HIT = 5,
    };
    static constexpr f32 kTriggerRadius = 180.0f;
    static constexpr f32 kCollisionRadius = 200.0f;
    static constexpr f32 kKnockInterval = 2.0f;
    static constexpr f32 kPulseInterval = 0.316f;
    static constexpr f32 kZapInterval = 0.25f;
    static constexpr f32 kStickRate = 3.5f;
    static constexpr f32 kInsideScale = 5.0f; // of the bounding volume while manned: not culled from inside
    static constexpr f32 kDegreesToRadians = 0.017453292f;

    // One gun: its own script on the cannon's model, its node and muzzle.
    struct FirePoint {
        void Init(MortarCannon* cannon, const char* nodeName, const char* muzzleName);
        void Deinit();
        void Play(QEAnim* anim, float blend);
        bool HasMuzzle() const { return muzzle >= 0; }

        QEAnimScript script;
        bool bScript;
        s32 node;   // -1 none
        s32 muzzle; // reference point, -1 none
    };

    // The two beams, their charge and their hits.
    class BlastLasers {
    public:
        enum { GUN_LEFT = 0, GUN_RIGHT = 1, GUNS = 2 };
        static constexpr f32 kPressCharge = 0.25f;
        static constexpr f32 kHoldCharge = 0.25f;
        static constexpr f32 kLevel2 = 0.5f;
        static constexpr f32 kLevel3 = 1.0f;
        static constexpr f32 kIntensityRate = 6.0f;
        static constexpr f32 kAimDistance = 10000.0f;
        static constexpr f32 kVisibleFraction = 0.125f;

        struct Gun {
            RadizuCannonBeam::EnergyBeam* pBeam;
            QEVector3 start;      // the muzzle
            QEVector3 end;        // the aim point
            QEVector3 visibleEnd; // where the drawn beam stops
            s32 muzzle;           // reference point, -1 none
        };

        void Init();
        bool LoadLine(QEIniLine* line);
        void LoadDone(MortarCannon* cannon);
        void Deinit();
        void Resolve();
        void Reset();
        void FirePressed() { chargeTimer += kPressCharge; }
        // The charge falls by the state's rate; never below 0.
        void UpdatePressedTimer();
        void Update();
        void UpdateStartPos();
        // Aims both guns along the camera, casts their rays and sends the
        // hits; one cool-down for both guns, so one gun's hit blocks the
        // other's in that frame.
        void UpdateEndPos();
        void EmitBeamHitFX(const QEVector3& p);
        void StopLasers();
        // The hit damage of a power state (0 off and 1: none).
        static float DamageOf(int state) { return state >= 3 ? 2.0f : state == 2 ? 1.0f : 0.0f; }

        MortarCannon* pCannon;
        RadizuCannonBeam* pBeams; // made by class name in Init; owned
        f32 chargeTimer;
        s32 powerState; // 0 off, 1, 2, 3
        f32 intensity;
        f32 targetIntensity;
        f32 hitDelayTime;
        f32 hitCoolDown;
        bool bHit;
        QEProp* pLastHit;
        Gun guns[GUNS];

    private:
        void SpawnBeams();
        void KillBeams();
        void SendHit(const QECollisionResult& hit);
    };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override { GameProp::Draw(); }
    void Message(QEMessage* message) override;
    void PropUpdate() override;
    virtual bool HandleInput(InputController* controller);

    MortarCannonDescriptor* GetDescriptor() const { return (MortarCannonDescriptor*)pDescriptor; }
    PXInput* GetInput() const { return pInput; }
    PXCamera* GetCamera() const;
    int GetState() const { return stateMachine.GetState(); }
    bool IsManned() const { return bManned; }
    // p as a cannon when it is a live one, else null (a prop found by id).
    static MortarCannon* Find(const QEProp* p) { return LivePropList<MortarCannon>::Find(p); }

    int GetHealth() const;
    void SetHealth(int h);
    void DecHealth();
    void SetFireAnims(bool bFiring);
    void GetCameraInfoLTW(Matrix* out);
    void EnterFirstPersonCamera();
    void ExitFirstPersonCamera();

    // States.
    void NoneEnter();
    void NoneUpdate();
    void BeingPickedUpEnter();
    void BeingPickedUpUpdate();
    void AttachedToCannonEnter();
    void AttachedToCannonUpdate();
    void AttachedToCannonExit();
    void DeathEnter();
    void DeathUpdate();
    void DeathExit();

    PXStateMachine<MortarCannon> stateMachine;
    TriggerSphereObject trigger;
    EventMessage onStart;
    EventMessage onEnd;
    bool bTriggerOnStartOnce;
    bool bTriggerOnEndOnce;
    bool bOnStartSent;
    bool bOnEndSent;
    bool bDisplayControlsOnEnter;
    bool bEnterAnimation; // read; no effect
    f32 placementYaw;
    f32 placementPitch;
    f32 yawClamp;   // radians, the half-range about the placement yaw
    f32 pitchClamp; // radians
    PXInput* pInput;
    InputListener listener;
    bool bListening;
    QECollisionInfo sphereInfo; // the cannon's collision sphere, radius 200
    bool bSphereAdded;
    s32 rotateGunsNode; // -1 none
    s32 cameraRefPoint; // -1 none
    alignas(16) Matrix rotateGuns; // the custom matrix of "z_RotateGuns"
    BoundingVolume savedBounds;
    bool bBoundsSaved;
    FirePoint firePoints[BlastLasers::GUNS];
    BlastLasers lasers;
    PXEnvParticleSystem* pZaps;
    QEBaseParticleSystem* pSmoke;
    SimpleHealthMeter* pMeter;
    MortarScopeHud* pScope;
    PXSoundCrossFader fireSound;
    PXSoundFader hitSound;
    s32 enterVoice;
    s32 exitVoice;
    s32 pulseVoice;
    f32 lastPulseTime;
    f32 lastKnockTime;
    f32 lastZoomLevel;
    f32 savedZoomLevel;
    f32 stickValue;
    f32 zapTimer;
    bool bInFirstPerson;
    bool bManned;
    bool bUseRequested;
    bool bRestoreByReAim;
    bool bObjectiveSucceeded;
    bool bControlTextShown;
    LivePropList<MortarCannon> live;

private:
    void Enter();
    void Exit();
    void UpdateSounds();
    void UpdateAnimation();
    void UpdateZapParticles();
    void TurnGuns();
    void LeaveCannon();
    void SendOnce(const EventMessage& event, bool bOnce, bool* bSent);
    void SendToHero(int id);
    void MessageCameras(QEMessage* message);
    void SetSphere(bool bOn) { sphereInfo.enabled = bOn ? 1 : 0; }
    bool CutscenePlaying() const;
    void PlayOwnAnim(QEAnim* anim, float blend);
};

QEPropDescriptor* MortarCannonDescriptor_Create();
QEProp* MortarCannon_Create(QEPropDescriptor* descriptor);
