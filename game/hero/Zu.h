// The player's hero ("CLS_Zu", one per player): the hero prop with the 21
// states it switches between, the medium it moves through (none, land,
// water surface, under water, air), the ability word that each state
// shapes, and the per-frame fields the states read and write. The states
// change only through TryChangeState; every change resets the per-state
// settings (OnStateChange). Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/render/model/QEAnimScript.h"
#include "engine/render/effects/QEWake.h"
#include "game/actors/AnimTables.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/level/PropHandle.h"
#include "framework/sound/PXSoundPlayer.h"
#include "game/flow/services/Tools.h"
#include "game/hero/Hero.h"
#include "game/hero/ImmediateFSM.h"
#include "game/hero/ZuDescriptor.h"
#include "game/hero/ZuState.h"
#include "game/hero/boomerang/BoomerangManager.h"

class GrindRail;
class PXInput;
class RopeBridge;
class ZuCollisionObject;
class ZuEffectsProp;
struct ContextInfo;
struct HeroDataMessage;
struct HurtMessage;
struct Matrix;
struct PlatformMoveMsg;
struct TeleportMsg;

// Sets one node's (or, with node -1, the whole model's) pitch, yaw and
// roll.
class NodeHelper {
public:
    void Init(Model* model, int node);
    void SetPYR(const QEVector3& pyr);

    Model* pModel = nullptr;
    s32 node = -1;
};

// Turns one node (or the whole model) toward angles at a rate (radians a
// second; 900 means at once).
class ZuRotation : public NodeHelper {
public:
    // Also takes the pitch, yaw and roll of the model matrix.
    void Init(Model* model, int node);
    void RotateTowards(float pitch, float yaw, float roll, float rate);
    void PitchTowards(const QEVector3& dir, float rate);
    void PitchTowards(float pitch, float rate);
    void YawTowards(const QEVector3& dir, float rate);
    void YawTowards(float yaw, float rate);
    void RollTowards(float roll, float rate);
    // All three angles back to 0.
    void ResetPYR();

    QEVector3 pyr = {};
};

// The opal magnet: for 20 s the hero collects from 500 away and a stream
// of particles flows in toward it.
class ZuOpalMagnet {
public:
    void Init(Matrix* heroMatrix);
    void Deinit();
    // The particle system asked of the scene manager by name (deferred).
    void LoadDone();
    void Resolve();
    void Reset();
    // Active for 20 s from now (again from now when active already).
    void Activate();
    bool IsActive();
    // lift: the hero's shock-wave height. One particle every 0.02 s of the
    // clock while active, several in a long frame; none without a system
    // or when its pool is empty, but the timing still runs.
    void Update(float lift);
    float GetCurrentRange();

    QEProp* pParticleSystem = nullptr; // a QEParticleSystem by its data
    Tools_Timer activeUntil = {};
    f32 emitInterval = 0.02f;
    f32 nextEmit = 0.0f;
    f32 clock = 0.0f;
    Matrix* pHeroMatrix = nullptr;
    QEPropDescriptor* pOpalDescriptor = nullptr;
};

// The fireflies that circle in front of the hero in a special idle: the
// level's critter field "CSZuFly" (none: the swarm's point still moves,
// nothing is shown).
class ZuFlies {
public:
    enum { STATE_FOLLOWING = 0, STATE_LEAVING = 1, STATE_PARKED = 2 };
    void Init();
    void Deinit();
    void Resolve(Matrix* heroMatrix);
    void Enable();
    void Disable();
    void Update(float lift);

    QEProp* pCritterField = nullptr;
    s32 state = STATE_PARKED;
    Matrix* pHeroMatrix = nullptr;
    // Where the field is (it follows this point).
    QEVector3 fieldPos = {};
};

// The hero's looping sounds, five slots (slots outside 0..4 are ignored).
// The positional ones play at the position of the hero that owns them.
class ZuSoundPlayer {
public:
    enum { NUM_SLOTS = 5 };
    enum SlotState { SLOT_FADING_IN = 0, SLOT_FADING_OUT = 1, SLOT_STOPPED = 2 };
    struct Slot {
        PXSoundFader fader;
        s32 state;
        s32 soundEvent;
        u8 bPositional;
        u8 bSpeedChanged;
        f32 speed;
        QEVector3 position;
    };
    void Init();
    void Deinit();
    void Message(QEMessage* msg);
    void Update();
    void FadeIn(int slot);
    void FadeOut(int slot);
    void SetSpeed(int slot, float speed);
    bool SoundIsPlaying(int slot);
    bool SoundIsFadingIn(int slot);
    bool SoundIsFadingOut(int slot);

    Slot slots[NUM_SLOTS];
    QEProp* pOwner = nullptr; // the hero; null plays at the origin
};

// The ability word's bits (Zu::abilities).
enum ZuAbility : u32 {
    ZU_ABILITY_THROW = 0x1,
    ZU_ABILITY_ANIMATE = 0x2,
    ZU_ABILITY_EDGE_DETECT = 0x4,
    ZU_ABILITY_CLIP_AT_DROP = 0x8,
    ZU_ABILITY_GROUND_GLUE = 0x10,
    ZU_ABILITY_FIRST_PERSON = 0x20,
    ZU_ABILITY_ATTACKABLE = 0x40,
    ZU_ABILITY_PLATFORMS = 0x80,
    ZU_ABILITY_RANG_SELECT = 0x100,
    ZU_ABILITY_CAMERA_INFO = 0x200,
    ZU_ABILITY_PUSH_OUT = 0x400,
    ZU_ABILITY_ON_ROPE_BRIDGE = 0x800,
    ZU_ABILITY_NET_TRACKING = 0x1000,
    ZU_ABILITY_UNHURTABLE = 0x2000,
    ZU_ABILITY_RANGS_AWAY = 0x4000,
    ZU_ABILITY_CAMERA_BUTTONS = 0x8000,
    ZU_ABILITY_LEAN = 0x10000,
    ZU_ABILITY_KEPT = 0x80000000u, // kept across state changes; no hero code sets it
    // The word after every change of state.
    ZU_ABILITIES_RESET = 0x197f7,
};

class Zu : public Hero {
public:
    enum Medium { MEDIUM_NONE = 0, MEDIUM_LAND = 1, MEDIUM_WATER_SURFACE = 2, MEDIUM_UNDER_WATER = 3, MEDIUM_AIR = 4,
                  NUM_MEDIUMS = 5 };
    enum State {
        STATE_MOVE = 0, STATE_IDLE, STATE_JUMP, STATE_FALL, STATE_BREAK_AND_TURN, STATE_BITE, STATE_SLIDE,
        STATE_WARP, STATE_FIRST_PERSON, STATE_WATER_SURFACE, STATE_UNDER_WATER, STATE_HURT, STATE_CLAIM,
        STATE_LAUNCH, STATE_DEATH, STATE_GRIND_RAIL, STATE_CLIMB, STATE_WATER_SLIDE, STATE_RUZEZIDIR,
        STATE_VEHICLE, STATE_CLOSE_COMBAT, NUM_STATES
    };
    enum AnimScriptNode { ANIM_SCRIPT_WHOLE_BODY = 0, ANIM_SCRIPT_UPPER_BODY = 1, NUM_ANIM_SCRIPTS = 2 };
    enum Heads { HEAD_NORMAL = 0, HEAD_BITE = 1 };
    enum Nodes {
        NODE_RANG_L = 0, NODE_RANG_R, NODE_HEAD, NODE_WAIST, NODE_BICEP_L, NODE_BICEP_R, NODE_ROOT, NODE_CLAIM,
        NODE_PELVIS, NODE_GLOVE_L, NODE_GLOVE_R, NODE_TOE_L, NODE_TOE_R, NODE_HAND_L, NUM_NODES
    };
    enum SubObjects { SUBOBJECT_HEAD = 0, SUBOBJECT_BITE_HEAD, SUBOBJECT_GLOVE, NUM_SUBOBJECTS };
    enum RefPoints {
        REFPT_SPHERE01 = 0, REFPT_WING_L, REFPT_WING_R, REFPT_RANG_MIDDLE_L, REFPT_RANG_MIDDLE_R, REFPT_NOSE,
        NUM_REFPOINTS
    };
    enum { NUM_ANIMS = 145, NUM_ANIM_EVENTS = 36, NUM_DEFAULT_EVENTS = 6 };
    // Event numbers: indices into animEvents.
    enum AnimEvents {
        EVENT_BITE_HEAD_ON = 0, EVENT_BITE_HEAD_OFF = 1, EVENT_RANG_ZU_RIGHT_ON = 5, EVENT_RANG_ZU_LEFT_ON = 7,
        EVENT_LEFT_TOE = 8, EVENT_LEFT_FOOT = 9, EVENT_RIGHT_TOE = 10, EVENT_RIGHT_FOOT = 11, EVENT_TRAIL_ON = 13,
        EVENT_TRAIL_OFF = 14, EVENT_C_TRAIL_ON = 15, EVENT_C_TRAIL_OFF = 16, EVENT_LC_TRAIL_ON = 17,
        EVENT_RC_TRAIL_ON = 18, EVENT_LC_TRAIL_OFF = 19, EVENT_RC_TRAIL_OFF = 20, EVENT_LOOK_AT_ON = 21,
        EVENT_LOOK_AT_OFF = 22, EVENT_FLIES_ON = 23, EVENT_FLIES_OFF = 24, EVENT_BREATH = 34,
        EVENT_BEGIN_MELEE_TRAIL = 35
    };

    Zu();

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The hero's, then this hero in GameGlobals, its collision identity,
    // the last safe position, the medium machine (medium none), the
    // animation scripts and the model indices of its names.
    void LoadDone() override;
    void Deinit() override;
    // The hero's, the effects prop, magnet, flies and the boomerang HUD's
    // kinds.
    void Resolve() override;
    // Back to the level's start: the per-life values, the Death state (its
    // spawn brings the hero in), the collision object and camera set up
    // again.
    void Reset() override;
    void Enable() override;
    // Into Idle, without invincibility or attackability.
    void Disable() override;
    // The frame, in its fixed order (see Zu.cpp).
    void Update() override;
    // The model under the hero's lights, with its boomerangs.
    void Draw() override;
    // Per-id hero work, then (unless the row ends it) the current state's
    // and the hero base's handling.
    void Message(QEMessage* msg) override;
    // Whether the selection-wheel control was pressed this frame.
    bool HandleInput(InputController* controller) override;
    void Hide() override;
    void Show() override;
    // The game's idle input while movement is off.
    PXInput* GetInput() override;
    // Marks under water, then the hero's.
    void SendCameraInfoMessage(HeroDataMessage* message) override;
    float GetCollectBroadcastRadius(bool withMagnet) override;
    void SetLighting() override;
    // An attack request to prop: nothing.
    virtual void SendAttackRequest(QEProp* prop) {}
    virtual void UpdateAttackRequest();

    // Before the hero comes back from a death: idle pose at once, full
    // health, dry.
    void DeathReset();
    // out: the world matrix of node HEAD this frame, its position the
    // node's.
    void GetHeadNodeMatrix(Matrix* out);
    QEVector3 GetRefPos(RefPoints refPoint);
    // The held kind makes the hero see-through (not while running).
    bool IsInvisible();
    bool IsBlocking();
    bool IsClaiming() { return GetState() == STATE_CLAIM; }
    bool IsHurting() { return GetState() == STATE_HURT; }

    float GetCollideRadius() override { return 40.0f; }
    // Raised by the radius and by a shock wave's lift.
    QEVector3 GetCollideCentre() override;
    u32 GetCollisionIgnoreMaterials() override { return 0x220; }
    QECollisionInfo* GetCollisionInfo() override { return &collisionInfo; }
    bool IsAttackable() override;
    bool IsInvincible() override;
    bool IsSpawning() override { return bSpawning != 0; }
    bool IsDieing() override { return bDieing != 0; }
    bool IsRespawning() override { return bRespawning != 0; }
    bool IsWarping() override { return bWarping != 0; }
    bool IsInFirstPerson() override { return GetState() == STATE_FIRST_PERSON; }
    // The mech's answer while riding it, else the air medium.
    bool InAir() override;
    bool IsInWater() override;
    bool IsBiting() override { return GetState() == STATE_BITE; }
    // In the vehicle state, or movement enabled and the hero active.
    bool IsActive() override;
    bool IsOnVehicle() override { return GetState() == STATE_VEHICLE; }
    // The prop of the collision object's latest floor contact.
    QEProp* OnProp() override;
    QEVector3 GetHeadPos() override { return GetNodePos(NODE_HEAD); }
    int GetCollectionType() override { return GetState() == STATE_VEHICLE ? 5 : 0; }

    // False when condition is false, or when id is current and force is
    // false; otherwise the state machine changes to id and true. States
    // chain these, each with its own condition, and stop at the first true.
    bool TryChangeState(bool condition, u32 id, QEMessage* msg, bool force);
    int GetState() const { return stateMachine.GetState(); }
    int GetPreviousState() const { return stateMachine.GetLastState(); }
    // Called by the state machine between one state's Exit and the next
    // one's Enter: the boomerang hand animations, the ability word,
    // gravity, the body turn, the camera overlay and the medium go back to
    // their defaults.
    void OnStateChange(int oldState, int newState);
    // The medium machine to m unless it is there already.
    void SetMedium(u32 m);
    int GetMedium() const { return mediumFSM.GetState(); }
    // Stores t and clamps the vertical velocity into [-t, t] at once.
    void SetTerminalVelocity(float t);
    // The animation of the hero's table at id (null: none in the script).
    QEAnim* GetQEAnim(int id) const;
    // Animation id of the table on the script of node: SetAnim with it;
    // an animation the script lacks is logged once per id.
    void SetAnim(int id, float tween, AnimScriptNode node, u32 flags);
    // Nothing when anim already plays and flags lack RESTART; else the
    // default events, the switch, then the events the switch fired on
    // both scripts. A null anim (a clip the script lacks) leaves the
    // script alone but counts as finished for IsAnimFinished, so no state
    // waits for it for ever.
    void SetAnim(QEAnim* anim, float tween, AnimScriptNode node, u32 flags);
    // Animation id (not null) is the script's current one.
    bool IsCurrentAnim(int id, AnimScriptNode node);
    // Null outside the two scripts.
    QEAnimScript* GetAnimScript(AnimScriptNode node);
    // The script's finished flag, or the last animation asked of it was
    // missing.
    bool IsAnimFinished(AnimScriptNode node);
    // What the hero does for the event, then the current state's handling.
    void ProcessAnimationEvent(int event);
    // One step of both scripts, at most once per game-clock value (a second
    // update at the same game time leaves them), while ability 0x2 is set;
    // the whole-body root motion goes into displacement in world space.
    void UpdateAnimation();
    // The events both scripts fired this step, whole body first, each in
    // event order, then their sounds on the floor's material (0x200 in
    // water); none while riding the mech or in the vehicle.
    void UpdateEvents();
    // A footstep's dust, splash and sound at the toe of one foot; strength
    // null: from the speed.
    void AddFootEffect(bool left, bool soft, float* strength);
    // The rope bridge under the hero pushed down and sideways.
    void BridgeHit(float lateral, float strength);
    // Collision id of the last floor contact, 0 without one.
    u32 GetFloorID();
    // Inside water at the hero's position, with the depth and the water
    // volume types (either may be null).
    bool InWater(float* depth, int* types);

    // Medium handlers (rows of mediumFSMStates).
    void LandMediumEnter();
    void LandMediumExit();
    void LandMediumUpdate();
    void WaterMediumEnter();
    void WaterMediumExit();
    void WaterMediumUpdate();
    void UnderWaterMediumEnter();
    void UnderWaterMediumExit();
    void UnderWaterMediumUpdate();
    void AirMediumEnter();
    void AirMediumExit();
    void AirMediumUpdate();
    // The shared transitions; each is true when it changed the state.
    bool LandToWaterTransition();
    bool LandToAirTransition(bool canJump);
    bool AirToWaterTransition();
    bool AirToLandTransition();
    bool AnyToGrindRailTransition();
    bool AnyToCloseCombatTransition();
    bool LandToClimbTransition();
    bool AirToClimbTransition();
    bool AnyToFirstPersonTransition();
    bool LavaTransition();
    void ResetDrownTimer();

    // Damage.
    bool Hurt(HurtMessage* msg);
    bool DealDamage(float amount, bool giveInvincibility, bool ignoreInvincible, HurtMessage* msg);
    void UpdateBattleHud();
    void UpdateVorrachGlow();
    void TurnBattleHudOn(bool animated);
    void TurnBattleHudOff(bool animated);

    // Boomerang throw control.
    // The manager over the type's kinds, held kind from the game data
    // (LoadDone); a held kind for under water falls back to kind 0.
    void InitBoomerangs();
    void UpdateBoomerangs(bool updateRangProps);
    void CheckForBoomerangThrow();
    bool CanSpinThrow();
    void DoDodgySidewaysThrowCode();
    // The camera's lock-on prop is the boomerang target: *toTarget the unit
    // vector to it from the auto-target's reference.
    bool LockedRangTarget(QEVector3* toTarget);
    // The answers to 78, 79 and 80 (none to the hero's own auto-target),
    // 221 and 1195.
    void AnswerTargetRequest(QEMessage* msg);
    bool CanEnterCloseCombat();
    bool CanDrawLockOnTarget(QEProp* target, const QEVector3& at);
    int GetNextBoomerangType();
    bool CanUseBoomerangSelectionScreen();
    void SwitchToAquaRang();
    void SwitchBackFromAquaRang();
    void EnableRangCollision();
    QEProp* GetRangTargetProp();
    float GetRangTargetRange();
    void SetRangTargetRange(float range);
    float GetRangTargetScope();
    void SetRangTargetScope(float scope);
    float GetMaxTargetHeightDifference();
    void SetMaxTargetHeightDifference(float difference);
    float GetClosestPropsDist() const { return closestPropsDist; }
    void SetClosestPropsDist(float d) { closestPropsDist = d; }

    // Camera data.
    void CheckCameraButtons();

    // Warnings, sonar and net sag.
    void UpdateWarningSound();
    void ResetWarningSound();
    void DetermineClosestInvisibleObject(QEMessage* msg);
    void UpdateSonarBeepSnd();
    void UpdateNet();

    // Movement physics.
    void SetDesiredVelocity(const QEVector3& desired, float maxAccel);
    void SetDesiredVelocityHoriz(const QEVector3& desired, float maxAccel);
    void SetDesiredVelocityVectical(float vy, float maxAccel);
    void SetForce(const QEVector3& force, float maxAccel);
    QEVector3 ApplyPhysics(QEVector3 force);
    QEVector3 ApplySlipperyPhysics(QEVector3 force);
    QEVector3 ApplyEdgePhysics(QEVector3 force);
    // Adds to the displacement the next movement step applies once.
    void SetDeltaPos(const QEVector3& delta);
    void UpdateMovement();
    void UpdateRoll();
    void CheckForEdge();
    QEVector3 ClipVelToEdge(const QEVector3& step);
    u32 GetWallID();
    bool TestFloorID(u32 mask);
    bool TestWallID(u32 mask);
    bool SlipTest();
    bool CanBeHeard();
    bool ShouldFallDive(bool* harmfulWater);
    bool WaterTooCloseBelow();
    QEVector3 InternalGetCollideCentre();
    float GetJoyYaw();
    QEVector3 GetJoyDir() override;
    QEVector3 CalcTurnDir(float turnRate);
    void RotateYawTowards(float yaw, float rate);

    // Platforms, rope bridges, teleports and safe positions.
    void PlatformAttach(QEProp* platform, QECollisionInfo* info);
    void PlatformDetach();
    void PlatformUpdate();
    RopeBridge* OnRopeBridge();
    void Teleport(const QEVector3& pos, int mode);
    void TeleportEffects(const QEVector3& offset, Matrix* oldMatrix);
    void StableReposition(const QEVector3& pos, float yaw, bool resetCamera, bool changeState);
    void UpdateScreenMask();
    void SetLastSafePos(const QEVector3& pos);
    void UpdateLastSafePos();
    QEVector4 GetLastSafePos() const { return lastSafePos; }
    void CheckForKnockBack(ContextInfo& hits, float amount);

    // Effects.
    void UpdateEffects(QEVector3* previousPos);
    void SpawnSplash(QEVector3* previousPos, float depth);
    // The bubbles breathed out under water.
    void UpdateBubbles();
    // The entry splash's size for a vertical velocity: 0 slower than 300
    // downward, capped at 1000.
    static float EntrySplashSize(float velocityY);
    void UpdateShockwavePosition();
    void DisplayGeneralParticles();
    void SetWarpFlowerLaunch();
    void SetWarpFlowerLand();
    void SetPieBonusCollected();
    void UpdateParticleEffects();
    void EmitNoDamage(QEVector3 pos);
    void EmitHit(QEVector3 pos);
    // The effects prop's glow drawn or not (first person hides it).
    void SetGlowVisible(bool bOn);
    // The trail and breath events (13 to 20, 34) on the effects prop.
    void EffectsPropEvent(int event);
    void EnableClothCollision(bool on);
    void UpdateClothCollision();
    // The cloth moved with a hero that jumped from oldMatrix by offset,
    // keeping its shape.
    void TeleportCloth(const QEVector3& offset, Matrix* oldMatrix);
    // The hero's own boomerangs of the held kind, left hand then right, at
    // most max of them; their number.
    int GatherOwnRangs(Boomerang** out, int max);
    void AddUnderwaterDust();
    void SpawnBiteyBiteBiteTrail(const QEVector3& dir);

    // Frame steps: the collision object's push out of what it overlaps
    // and the hero's position taken from it (steps the collision object
    // owns); the movement step by the frame's rule; the warp shield's
    // timers over dt.
    // The six effect props by class name (LoadDone).
    void CreateEffectProps();
    void CollisionPushOut();
    // The hero's own work for msg (rows that do nothing of their own in
    // the Death state test it themselves); true when the row ends the
    // handling there.
    bool HandleOwnMessage(QEMessage* msg);
    void PositionFromCollision();
    void UpdateFrameMovement();
    void UpdateShield(float dt);

    ZuDescriptor* GetDesc() const { return (ZuDescriptor*)pDescriptor; }
    // World position of one of the hero's nodes; the hero's position when
    // the model lacks it.
    QEVector3 GetNodePos(int node);
    QEVector4* GetBodyPosPtr() { return &bodyPos; }
    float GetYaw() const;

    // The values Init and Reset share.
    void ClearData();
    // The collision object made (LoadDone) or taken down and made again
    // (Reset) on the descriptor's settings at the start position.
    void SetUpCollisionObject();
    // The camera data of the hero's own look point, and the camera's
    // set-up after a reset.
    using Hero::UpdateCameraInfo;
    void UpdateCameraInfo();
    void SetupCamera();
    // The hero tinted by the ground below it (amount 1: at once).
    void ColorZuFromGround(float amount);
    void InitClothCollision();
    void ResetClothCollision();
    void DeinitClothCollision();
    // The model indices of the name tables under the type's prefixes
    // (LoadDone); a name the model lacks leaves -1.
    void LookUpNames();
    // Sub-object "Head" shown exactly for HEAD_NORMAL, "BiteHead" exactly
    // for HEAD_BITE.
    void EnableHead(int h);
    // Both scripts from the type's script template on the hero's model,
    // the animation table and the event numbers bound to them (LoadDone).
    // Without a template the scripts stay empty and every animation null.
    void InitAnimScripts();
    // The cloth sphere group's reference point: "r_p", the reference-point
    // prefix less its first character, "Head" (an empty prefix adds
    // nothing).
    static void ClothRefPointName(const char* refPtPrefix, char* out, int size);

    static const ZuStateCreatorTableEntry stateCreators[NUM_STATES];
    static AnimEntry anims[NUM_ANIMS];
    static const char* animEvents[NUM_ANIM_EVENTS + 1];
    // Undo what an interrupted animation switched on; run before every new
    // one.
    static const AnimEvents defaultEvents[NUM_DEFAULT_EVENTS];
    static const char* const pNodeNames[NUM_NODES];
    static const char* const pSubObjNames[NUM_SUBOBJECTS];
    static const char* const pRefPointNames[NUM_REFPOINTS];
    static const char* const pAnimScrNodeNames[NUM_ANIM_SCRIPTS]; // null: the whole model
    static const char* const pClothRefPointNames[1];
    // Medium handlers by medium (ZuMediums.cpp).
    static ImmediateFSM<Zu>::State mediumFSMStates[NUM_MEDIUMS];

    QEWake wake;
    s32 wakeMode = 0;
    // This frame's water test of UpdateEffects, which the draw's light
    // reads (testing again there would burn the hero twice in harmful
    // water).
    u8 bEffectsInWater = 0;
    f32 effectsDepth = 0.0f;
    QEVector4 bodyPos = {};
    f32 lastAnimateTime = -1.0f;
    u8 bClothCollisionInit = 0;
    // The cloth sweep spheres this hero was given (-1: none): 0 keeps the
    // cloth off the head, 1 to 8 off the hero's own boomerangs.
    enum { NUM_CLOTH_SPHERES = 9 };
    s32 clothSphere[NUM_CLOTH_SPHERES] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    ImmediateFSM<Zu> mediumFSM;
    u8 bWasInAir = 0;
    ZuCollisionObject* pCollisionObject = nullptr; // owned
    QECollisionResult groundProbeResult = {};
    BoomerangManager rangManager;
    f32 groundDistance = 0.0f;
    u8 bWaitForStickRest = 0;
    u8 bMovementEnabled = 1;
    s32 nodeIndex[NUM_NODES];
    s32 subObjectIndex[NUM_SUBOBJECTS];
    s32 refPointIndex[NUM_REFPOINTS];
    s32 clothRefPointIndex = -1;
    AnimManager animManager = {};
    QEAnimScript animScript[NUM_ANIM_SCRIPTS];
    s32 animScriptNodeIndex[NUM_ANIM_SCRIPTS];
    // The last animation asked of the script was missing.
    u8 bMissingAnim[NUM_ANIM_SCRIPTS] = {};
    // Ids whose missing animation was logged, one bit each.
    u32 missingAnimLogged[(NUM_ANIMS + 31) / 32] = {};
    ZuStateMachine stateMachine;
    s32 rangTypeBeforeAqua = 0;
    ZuEffectsProp* pEffectsProp = nullptr;
    // The effect props made at LoadDone by class name; the effects area
    // (or its stand-ins) works them through gHeroEffects.
    QEProp* pRainbowEffect = nullptr;
    QEProp* pBubblePS = nullptr;
    QEProp* pSparkPS = nullptr;
    QEProp* pWaterDrop = nullptr;
    QEProp* pMeleeTrails = nullptr;
    s32 bubbleRate = 10;
    s32 bubbleCount = 1;
    f32 bubbleTimer = 0.0f;
    u8 bOnLava = 0;
    ZuOpalMagnet opalMagnet;
    QEProp* pGeneralParticles = nullptr;
    u8 bWarpFlowerLand = 0;
    f32 warpFlowerLandTime = 0.0f;
    u8 bPieBonus = 0;
    f32 pieBonusTime = 0.0f;
    u8 bClaimPending = 0;
    CollectMeMsg collectMeMsg;
    PropHandle pendingClaimItem = {}; // the waiting claim's collectable
    ZuFlies flies;
    QECollisionInfo collisionInfo = {};
    u8 bUseCollisionInfo = 0;
    QEVector4 groundColour = {1.0f, 1.0f, 1.0f, 1.0f};
    f32 alpha = 1.0f;
    QEVector3 groundNormal = QEVector(0.0f, 1.0f, 0.0f);
    QEVector3 velocity = {};
    QEVector3 displacement = {};
    QEVector4 lastSafePos = {};
    f32 shockWaveHeight = 0.0f;
    f32 horizForceDamping = 0.0f;
    f32 gravity = 2700.0f;
    f32 terminalVelocity = 3800.0f;
    u8 bCancelWarpLanding = 0;
    u8 bNearEdge = 0;
    u8 bOverDrop = 0;
    QEVector3 edgeDir = {};
    ZuRotation nodeRotation;
    ZuRotation bodyRotation;
    f32 targetRoll = 0.0f;
    f32 climbWallTime = 0.0f;
    f32 closestPropsDist = 1500.0f;
    u8 bSpawning = 1;
    u8 bDieing = 0;
    u8 bRespawning = 0;
    u8 bWarping = 0;
    PropHandle pPlatform = {};  // checked on every use: its chunk may go
    PropHandle pGrindRail = {}; // a GrindRail
    u8 bReleaseGrindRail = 0;
    Tools_Timer drownTimer = {};
    u32 abilities = ZU_ABILITIES_RESET;
    QEVector4 frameStartPos = {};
    QEVector4 pendingReposPos = {};
    f32 pendingReposYaw = 0.0f;
    f32 frameDeltaY = 0.0f;
    u8 bSlowed = 0;
    u8 bPendingReposChangeState = 0;
    u8 bRepositionPending = 0;
    u8 bFunctionOn = 1;
    u8 bInCutscene = 0;
    u8 bLongMove = 0;
    u8 bWet = 0;
    u8 bLowJump = 0;
    u8 bWaterMedium = 0;
    u8 bCameraLocked = 0;
    u8 bBattleHudOn = 0;
    f32 battleHudTimer = 0.0f;
    f32 vorrachGlowTimer = 0.0f;
    Tools_Timer wetUntil = {};
    Tools_Timer invincibleUntil = {};
    Tools_Timer firstPersonTimer = {};
    f32 firstPersonHoldTime = 0.0f;
    s32 grindData[3] = {};
    f32 netSagVelocity = 0.0f;
    f32 netSagDepth = 0.0f;
    u8 bEnemyCameraOn = 0;
    u8 bRangSelectBlocked = 0;
    u8 bRangSelectPressed = 0;
    ZuSoundPlayer soundPlayer;
    Tools_Timer warningTimer = {};
    u8 bWarningPlaying = 0;
    f32 warningPeriod = 0.0f;
    f32 sonarMaxDistSq = 2250000.0f; // 1500 squared
    f32 sonarBestDistSq = -1.0f;
    QEProp* pSonarTarget = nullptr;
    QEVector3 sonarTargetPos = {};
    Tools_Timer nextBeepTime = {};
    s32 shieldSoundVoice = -1;
    f32 shieldEnergy = 0.0f;
    f32 shieldRechargeDelay = 0.0f;
    f32 shieldHitTime = 0.0f;
    GameLightHint lightHint = {};

    // Added with the hero's body (ZuPhysics.cpp, ZuPlatforms.cpp,
    // ZuDamage.cpp).
    // The frame time, never below 1e-4: what the hero divides by.
    static float SafeDt();
    // The collision object's floor contacts exist; and ground glue is on.
    bool OnFloor();
    bool Glued();
    // Rows 10, 11, 63, 126, 128, 142, 143, 144 and 152 of the message
    // handling; true when the row ends it (the state and the base do not
    // see the message).
    bool BodyMessage(QEMessage* msg);
    // The reposition 63 asks for: at once, or behind the closing mask.
    void RequestReposition(const QEVector3& pos, float yaw, bool changeState, bool masked, bool resetCamera,
                           bool music);
    // Rows 126 and 142.
    void OnPlatformMove(PlatformMoveMsg* msg);
    void OnTeleportMessage(TeleportMsg* msg);
    // Rows of play (ZuMessagePlay.cpp): hurts the hero builds for itself,
    // collecting, warps, health and death, the gauntlet, shadows, the
    // mech; true when the row ends the handling.
    bool PlayMessage(QEMessage* msg);
    // Rows 117, 118, 119 and 133 (ZuMessageCutscene.cpp).
    bool CutsceneMessage(QEMessage* msg);
    // Row 119: attackable again, set down where the hero stands.
    void AfterCutscene();
    // A type-2 hurt of amount 1 from source, sent to the hero itself.
    void HurtSelf(QEProp* source, const QEVector3& knock);
    void FillHealth();
    // The glove shown and the gauntlet item given (or both taken back).
    void ShowGauntlet(bool on);
    void ShowShadows(bool on);
    void OnCollectMe(CollectMeMsg* msg);
    void OnBoardedRadizu(QEMessage* msg);
    // The waiting claim, or null: none waits, or its collectable no longer
    // resolves (the claim is then dropped).
    CollectMeMsg* PendingClaim();
    // The collision ignore mask of the hero's type and its collision
    // object; the type's mask before.
    u32 SetCollisionFilter(u32 filter);
    // The boomerang update with throwing forbidden for the call.
    void UpdateBoomerangsWithoutThrow();
    // The collision object's Deinit and release (Deinit).
    void ReleaseCollisionObject();
    // Hurt's rumble (HurtMessage::Rumble) and its bubbles under water.
    void HurtRumble(int kind);
    void HurtBubbles();
    // The held kind's warp level: 3 or more gives the shield.
    int WarpShieldLevel();
    // The rainbow effect of the 4 s of invincibility.
    void StartRainbow();
    // The draw's lights at the hands: the fire kind's flicker at ready
    // hands, the gauntlet's glow at the left (lights[0] left, [1] right;
    // null where none was made).
    void AddRangLights(GameLight** lights);
    // The warp shield's model on the hero, at warp level 3 while it has
    // energy or was just hit.
    void DrawWarpShield();
};

// Game flow's questions about the player's hero's boomerangs (the kinds in
// all and owned, the held kind's stones) and the boomerang sounds at
// start-up, in gHeroServices.
void ZuBoomerangs_InstallServices();
