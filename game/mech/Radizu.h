// The boardable walking mech. Parked it sleeps at its placement; the hero
// boards it with "action" through a clear line of sight and the mech then
// is the game's hero (through its RadizuHeroInterface) until it is left.
// Its own force-limited velocity model with positive, downward gravity
// moves it (the character's signed integrator is never used), on the
// unscaled frame time so a global slow motion does not slow it.
// Lifecycle and frame update in Radizu.cpp, states in RadizuStates.cpp,
// boarding and the hero interface in RadizuBoarding.cpp.
//
// Main thread only.
#pragma once

#include "framework/input/InputRegistry.h"
#include "framework/PXSpline.h"
#include "framework/input/PXInput.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterRefPoint.h"
#include "game/actors/ToolsShape.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/services/GameServices.h"
#include "game/mech/RadizuDescriptor.h"

class PXCamera;
class QEAnimScript;
class Radizu;
struct QECollisionResult;
class Zu;
class AutoTarget;

// One of the six places where a drop-ship trooper clings to the mech. The
// derived mechs set the node indices; the troopers set and clear occupied.
struct RadizuFrillNode {
    void Init();
    void Deinit() {}
    bool IsValid() const { return nodeIndex >= 0; }
    void Reset(QEVector3* pos);
    // The node's animation matrix with its world position (w 1).
    void UpdateMatrix(Model* model);

    bool bOccupied;
    u8 spare;
    s32 nodeIndex; // -1: not a place
    Matrix matrix;
    f32 value; // 60.0 after Init
};

// The mech as the game's hero while it is boarded.
class RadizuHeroInterface : public BaseHeroInterface {
public:
    explicit RadizuHeroInterface(Radizu* mech = nullptr) : pRadizu(mech) {}
    int GetHeroType() override { return 1; }
    QEProp* GetProp() override;
    void Message(QEMessage* message) override;
    void Update() override;
    void Enable() override;
    void Disable() override;
    float GetCollideRadius() override;
    QEVector3 GetCollideCentre() override;
    u32 GetCollisionIgnoreMaterials() override;
    QECollisionInfo* GetCollisionInfo() override;
    int GetMaxHealth() override { return 100; }
    int GetCurrentHealth() override;
    PXInput* GetInput() override;
    bool IsInputActive() override { return true; }
    QEProp* GetCamera() override;
    void UpdateCameraInfo(const QEVector3& pos) override;
    bool IsActive() override { return true; }
    bool IsAttackable() override;
    bool IsInvincible() override;
    bool IsSpawning() override { return false; }
    bool IsDieing() override;
    bool IsRespawning() override { return false; }
    bool IsWarping() override { return false; }
    bool IsInFirstPerson() override;
    bool InAir() override;
    bool IsInWater() override;
    bool IsBiting() override { return false; }
    bool IsOnVehicle() override { return false; }
    QEProp* OnProp() override;
    QEVector3 GetHeadPos() override;
    float GetCollectHeight() override;
    float GetExclamationYOffset() override { return 260.0f; }
    bool CollidingWithSphere(const QEVector3& c, float r) override;

    Radizu* pRadizu;
};

class Radizu : public Character {
public:
    enum State {
        STATE_APPEAR = 0,
        STATE_DISAPPEAR = 1,
        STATE_START = 2,
        STATE_FINISH = 3,
        STATE_SLEEP = 4,
        STATE_IDLE = 5,
        STATE_MOVE = 6,
        STATE_JUMP = 7,
        STATE_FALL = 8,
        STATE_WATER_SURFACE = 9,
        STATE_UNDER_WATER = 10,
        STATE_HURT = 11,
        STATE_FIRST_PERSON = 12,
        STATE_OTHER = 13,
        STATE_DEATH = 14,
        STATE_RESPAWN = 15,
        STATE_HELD = 16,
        STATE_LAUNCHED = 17,
        NUM_STATES = 18,
    };
    enum { SUBMODE_FALLING = 5, SUBMODE_GLIDING = 6 };
    enum { REF_SEAT = 0, REF_LEFT_FOOT = 1, REF_RIGHT_FOOT = 2, REF_COUNT = 6 };

    // The overlay states and views the weapons switch on the mech's camera.
    enum CameraMessage {
        CAM_LOOK = 1069, // PXDataMessage<QEVector3>: (pitch, yaw, 0) of the first-person view
        CAM_PLAYER_ADJUST_ON = 1075,
        CAM_PLAYER_ADJUST_OFF = 1076,
        CAM_SMOOTH_BEHIND_ON = 1094,
        CAM_SMOOTH_BEHIND_OFF = 1095,
        CAM_SHOOT_ON = 1112,
        CAM_SHOOT_DIRECTION = 1113, // PXDataMessage<QEVector3>: the shot's direction
        CAM_SHOOT_OFF = 1114,
    };

    static constexpr float kStopAccel = 540000.0f;
    static constexpr float kTerminalSpeed = 3800.0f;
    static constexpr float kNearRadius = 200.0f; // the entry marker's circle
    static constexpr float kTimeScaleRate = 4.0f;
    static constexpr u32 kUnsafeFloors = 0x10000103;

    // ------------------------------------------------------- prop
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void Enable() override;
    void Disable() override;
    void TeleportPos(const QEVector3& pos, QEVector3* rot) override;
    void SetAnim(QEAnim* anim, float tweenTime, float speed, bool restart) override;
    void UpdateMovement() override;
    void UpdateAttackRequest() override;

    // ------------------------------------------------------- mech
    virtual void PreUpdate() {}
    virtual void PostUpdate();
    virtual bool NoOtherTriggerAround();
    virtual void ExtendedLavaEffects() {}
    virtual bool IsAttackable() { return true; }
    virtual bool IsInFirstPerson() { return GetState() == STATE_FIRST_PERSON; }
    virtual bool IsInWater() { return GetState() == STATE_WATER_SURFACE || GetState() == STATE_UNDER_WATER; }
    virtual QEVector3 GetHeadPos();

    virtual void AppearEnter();
    virtual void AppearUpdate();
    virtual void DisappearEnter();
    virtual void DisappearUpdate();
    virtual void StartEnter();
    virtual void StartExit();
    virtual void StartUpdate();
    virtual void FinishEnter();
    virtual void FinishExit();
    virtual void FinishUpdate();
    virtual void SleepEnter();
    virtual void SleepExit();
    virtual void SleepUpdate();
    virtual void IdleEnter();
    virtual void IdleExit();
    virtual void IdleUpdate();
    virtual void MoveEnter();
    virtual void MoveUpdate();
    virtual void JumpEnter();
    virtual void JumpExit();
    virtual void JumpUpdate();
    virtual void FallEnter();
    virtual void FallExit();
    virtual void FallUpdate();
    virtual void FirstPersonEnter();
    virtual void FirstPersonExit();
    virtual void FirstPersonUpdate();
    // Other (13): nothing in the plain mech; the derived mechs' own actions.
    virtual void OtherEnter() {}
    virtual void OtherExit() {}
    virtual void OtherUpdate() {}

    virtual void UpdateCameraInfo();
    virtual float GetCollectHeight() { return GetDesc()->collectionHeight; }
    // A null anim is not played (the plain mech's table is empty).
    virtual void SetAnimRadizu(QEAnim* anim, float blend, float speed, bool once);
    virtual void UpdateRefPoints() {}
    // The derived mechs' reference points: each with a node and a radius
    // gets a collision sphere that follows its record (none: the
    // character's own sphere), and their world positions (the mech's
    // position for a point the rig lacks), the seat and feet copied.
    void AddRefPointSpheres(CharacterRefPoint* points, int count);
    void MoveRefPoints(CharacterRefPoint* points, int count);
    virtual bool TouchingLava();
    virtual void ResetStatus();
    virtual void SwitchFromRadizu(bool launch);

    virtual bool JumpTransition();
    virtual bool FallTransition();
    virtual bool WaterTransition();
    virtual bool FinishTransition();
    virtual bool FirstPersonTransition();
    virtual bool HandleInputMessage(InputController* controller);

    // Combat (RadizuCombat.cpp). The derived mechs call CheckPunch from
    // UpdateAttacks and name their fist and weapons.
    virtual void UpdateAttacks() {}
    virtual QEVector3 GetPunchPos() { return QEVector(0.0f, 0.0f, 0.0f); }
    virtual const char* GetCurrentWeaponName() { return nullptr; }
    virtual void SetCurrentWeapon(int weapon);
    virtual bool GetIsWeaponEnabled(int weapon);
    void CheckPunch() { ProcessPunch(); }
    void ProcessPunch();
    void StartPunch(bool bQueued);
    virtual bool PunchSphereCollideCheck(const QEVector3& centre, float radius, int type);
    void SendPunchMessage(QEProp* prop, const QEVector3& centre, float radius, int type, QECollisionResult* result);
    virtual void ReturnUpperBodyToZero();
    virtual bool CurrentlyAttacking() { return bPunching || bFiring; }
    bool FindAttackTargetProp(float range);
    int GetCurrentWeapon() const { return bWeaponPending ? pendingWeapon : currentWeapon; }
    // More than one weapon: the wheel can open.
    bool IsWeaponHudAvailable() const { return GetDesc()->GetWeaponCount() > 1; }
    bool CanUpdateAndDrawWeaponTargetReticule(int weapon);
    void UpdateWeaponTargetReticule(float height);
    // A white square of 180 at the aim target in the descriptor's "FX_294".
    void DrawWeaponTargetReticule();
    // An arrow head, then a ribbon back along the arc fading out.
    void DrawWeaponTargetArc(QEVector4 colour);

    // Damage, death and respawn (RadizuDamage.cpp).
    virtual bool IsInvincible();
    virtual void HurtEnter();
    virtual void HurtExit();
    virtual void HurtUpdate();
    virtual void DeathEnter();
    virtual void DeathUpdate();
    virtual void RespawnEnter();
    virtual void RespawnExit();
    virtual void RespawnUpdate();
    // Takes health off (below 0.001 it is 0); a boarded mech gets Hurt, or
    // under water only the invulnerability timer.
    void TakeDamage(float amount);
    void ZeroHealth() { health = 0.0f; }
    void SetKnockBack(const QEVector3& v);
    // The collected item is guided in (state 3) and the collector screen
    // opens for it: the body of the collect request (22), which the HUD
    // also calls.
    void StartCollectionScreen(QEProp* item);
    RadizuFrillNode* GetFrillNode(int i) { return i >= 0 && i < kFrillNodes ? &frillNodes[i] : nullptr; }
    int FindAvailableFrillNodeIndex(const QEVector3& from);
    int GetFrillAttackCount() const;
    bool DetachFrillCheck();
    void UpdateWiggleRate(float rate);
    float GetSpeedScale_FrillAttachment() const;

    // Swimming (RadizuSwim.cpp).
    virtual void WaterSurfaceEnter();
    virtual void WaterSurfaceExit();
    virtual void WaterSurfaceUpdate();
    virtual void UnderWaterEnter();
    virtual void UnderWaterExit();
    virtual void UnderWaterUpdate();
    void ProcessUnderWater();
    // The entry splash's size for a vertical speed (0: none).
    static float SplashSize(float verticalSpeed);
    void SpawnSplash(const QEVector3& previousPos);
    // A step of one foot: the floor's snow, sand or ice step prop is
    // toggled, any other floor gets dust (strength null: from the speed).
    virtual void AddFootEffect(bool left, bool landing, float* strength);
    virtual void AddFootEffectOnLand(bool landing);
    virtual void SpawnFootEffect(const QEVector3& pos, bool left, bool landing, float* strength);
    // The drawn model follows ground shock waves; the collision does not.
    virtual void UpdateShockWave();

    // ------------------------------------------------------- plain
    // The prop as a mech when it is a live one, else null.
    static Radizu* FromProp(QEProp* prop);
    static Radizu* pFirstMech;
    // The mech that last handed itself to the critters as the hero.
    static Radizu* pCritterHero;
    Radizu* pNextMech;
    RadizuDescriptor* GetDesc() const { return (RadizuDescriptor*)pDescriptor; }
    int GetState() const { return stateMachine.GetState(); }
    void SetState(int state, bool force);
    bool TryChangeState(bool condition, int state, int argument);
    PXCamera* GetCamera();
    PXInput* GetInput();
    bool IsDieing() const;
    bool InAir() { return !collision.HasHitFloor(); }
    bool IsBoarded() const { return bBoarded; }
    Zu* GetDriver() const { return pDriver; }
    QEVector3 GetCollideCentre() const { return collideCentre.ToVector3(); }
    float GetCollideRadius() const { return 0.8f * GetDesc()->colObjDesc.radius; }
    RadizuHeroInterface* GetHeroInterface() { return &heroInterface; }

    // Movement.
    void SetDesiredVelocity(const QEVector3& v, float accel);
    void SetDesiredVelocityHoriz(const QEVector3& v, float accel);
    void SetDesiredVelocityVertical(float vy, float accel);
    void SetForce(const QEVector3& force, float accel);
    void SetTerminalVelocity(float speed);
    void YawTowards(const QEVector3& dir, float rate);
    QEVector3 CalcTurnDir(float rate);
    float GetJoyYaw();
    int GetMoveState(float hysteresis);
    float GetSpeedScale() const { return GetSpeedScale_FrillAttachment(); }
    float ExtraSpeedScale() const { return 1.0f; }
    void SetMoveAnimAndSpeed();
    void UpdateCollisionObject(const QEVector3& move);
    void UpdatePlatform();
    QEProp* OnProp();
    bool TestFloorID(u32 mask) { return (GetFloorID() & mask) != 0; }
    bool TestWallID(u32 mask);
    bool InWaterDepth(float* depth);
    void Stop() { SetDesiredVelocityHoriz(QEVector(0.0f, 0.0f, 0.0f), kStopAccel); }
    void SetOnGroundFromFloor();
    bool StickMoved();
    bool Pressed(int command);
    bool Held(int command);

    // Boarding.
    bool CanZuEnterRadizu();
    void SwitchToRadizu();
    void UpdateZuPosition();
    QEVector3 GetSeatPos();
    void HackyMultiplayerSetupFunction(PXInput* input, PXCamera* camera, AutoTarget* target, int player);
    void SendCamera(int id);
    void SendEvent(const EventMessage& event) { event.Send(this); }
    void ShowMarker(bool show);

    // Instance keys.
    EventMessage onStart;
    EventMessage onEnd;
    bool bDisplayControlsOnEnter;
    bool bActivateAtLevelStart;
    bool bCanExitFromRadizu;
    bool bUseRadizuCameraDistances;
    bool bRespawnAtCheckPoint;
    bool bDieOnFinish;

    // State.
    f32 stateTime;
    f32 secondTimer;
    f32 runningTime;
    s32 subMode;
    bool bSubModeEntered;
    s32 stateArgument;
    bool bTransitionTaken;
    bool bGlideRequested;
    bool bQuickStart;
    Zu* pDriver;
    PXInput* pOwnInput;
    PXCamera* pOwnCamera;
    AutoTarget* pOwnAutoTarget;
    bool bPlayerControl;
    f32 health;
    f32 power;
    f32 invulnerableTime;
    f32 fade;
    f32 timeScaleTarget;
    bool bBoarded;
    bool bHeroNear;
    bool bOnGround;
    bool bFirstUpdate;
    bool bSafeCandidate;
    QEVector4 safeCandidate;
    bool bWeaponsAllowed;
    bool bDrawBody;
    bool bDrawBodyOverride; // the cutscene system keeps the mech drawn
    bool bControlsShown;
    bool bActionLatched;
    f32 firstPersonTimer;
    bool bFirstPersonPending;
    CharacterRefPoint refPoints[REF_COUNT];
    bool bRefPointsResolved;
    s32 waistNode;
    s32 punchPivotNode;
    s32 driverSubObject;

    QEVector4 velocity;
    f32 gravity;
    f32 terminalSpeed;
    f32 airControlDamping;
    f32 turnRate;
    s32 gear;
    f32 currentMoveSpeed;
    QEVector4 externalForce;
    QEVector4 lastFloorNormal;
    QEVector4 collideCentre;
    QEVector4 rememberedPos;
    s32 framesWithoutFloor;
    f32 lavaTimer;
    f32 shockWaveOffset;

    enum { STEP_SNOW = 0, STEP_SAND = 1, STEP_ICE = 2, STEP_PROPS = 3 };
    QEProp* pStepProps[STEP_PROPS];
    QEVector4 footEffectPos;

    // Combat.
    static constexpr int kAimArcNodes = 10;
    bool bPunching;
    bool bPunchQueued;
    bool bRecovering;
    bool bFiring;
    s32 armSide;
    f32 torsoTwist;
    f32 torsoTwistTarget;
    QEProp* pPunchTarget;
    QEAnimScript* pUpperBodyScript; // null: the plain mech has no upper body
    s32 currentWeapon;
    s32 pendingWeapon;
    bool bWeaponPending;
    bool bRecharging;
    QEVector4 aimTarget;
    f32 aimReach;
    PXUniformSpline aimArc; // launch point, raised midpoint, target
    QEVector4 aimArcNodes[2 * kAimArcNodes]; // the spline's room

    // Damage.
    static constexpr int kFrillNodes = 6;
    static constexpr float kMinKnockBack = 10.0f;
    bool bHurt;
    bool bHurtInDeepWater;
    QEVector4 knockBack;
    QEVector4 attackerPos;
    f32 yawTarget;
    f32 pitchTarget;
    RadizuFrillNode frillNodes[kFrillNodes];
    s32 frillCount;
    f32 wiggle;
    f32 wiggleAngle;

    // Swimming.
    f32 swimSpeed;
    s32 strokeLevel;
    f32 strokeReleaseTimer;
    bool bDiveLoop; // diving in: the dive animation follows the dive start
    bool bSplashOn;

    RadizuHeroInterface heroInterface;
    InputListener inputListener;
    InputController inputController;
    Tools_SendMessageHelper nearby;
};

QEProp* Radizu_Create(QEPropDescriptor* descriptor);
// The take-off speed of a jump: sqrt(5400 * 2.4 * 100 * jump scale), 0.8
// times that from the water surface.
float Radizu_JumpSpeed(const RadizuDescriptor* d, bool bFromWater);
// Fills the hero's record of the mech (gHeroMech).
void Mech_Install();
