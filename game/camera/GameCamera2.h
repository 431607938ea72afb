// The camera that follows the player in play: a PXCamera driven by the
// game's own state table (the chase state as master, the cutscene state)
// and the message storage table, with seventeen named distance sets that
// the data fills ("deltaStageType <name>" blocks) and messages select.
// The hero makes one per player ("GameCamera2" through the scene manager);
// the first becomes the game's camera. Main thread only.
#pragma once

#include "game/camera/GameCamera2Messages.h"
#include "game/camera/GameCameraEmuStates.h"
#include "game/camera/PXCamera.h"
#include "game/flow/level/PropHandle.h"

class LockOnTargetBase;

class GameCamera2Descriptor : public PXCameraDescriptor {
public:
    enum { DISTANCE_SET_COUNT = 17 };
    struct DistanceSet {
        const char* name;
        s32 selectId;
    };
    static const DistanceSet distanceSets[DISTANCE_SET_COUNT];

    // The base's, the seventeen sets (all 0), the video group masks 256
    // and 8.
    void Init() override;
    // The base's keys, the camera's own, then the distance-set blocks.
    bool LoadLine(QEIniLine* line) override;
    // The base's; the state-row count becomes the table's and "Default"
    // the default distance set.
    void LoadDone() override;
    void Deinit() override;

    // Offers the line to each set's block reader in table order.
    bool LoadDeltaStages(QEIniLine* line);
    // The set selected by that message id, or null.
    const PXCameraDeltaStages* GetDeltaStages(int id) const;
    const PXCameraDeltaStages* GetDeltaStagesAt(int index) const;

    s32 firstPersonSafePointTries = 2;
    f32 firstPersonZoomMinSpeedScale = 0.2f;
    f32 firstPersonCartYOffset = 30.0f;
    f32 climbTreeZDelta = 500.0f;
    f32 splineDelayWhenAdjusting = 5.0f;
    u32 lockOnPropSearchMask = 0;
    s32 lockOnPropDeadListMax = 128;
    s32 trackedShakePropMax = 32;
    f32 raradarFOV = 1.5707964f;
    // Without keys.
    f32 playerAdjustReferenceDistance = 1600.0f;
    f32 nearHeroRadius = 1.0f;
    s32 lockOnExtraPropMax = 128;
    f32 wallSlideCloseToHeroDistance = 150.0f;
    u32 wallSlidePositionFlags = 0x1404;

private:
    PXCameraDeltaStages* pSets[DISTANCE_SET_COUNT] = {};
};

// The game's bits of the per-state user flags (above the framework's).
enum {
    GC2USER_ADJUST_PITCH_WITH_FLOOR = 0x200,
    GC2USER_WALL_SLIDE = 0x400,
    GC2USER_ALLOW_STATE_EMU = 0x800,
    GC2USER_ALPHA_HERO = 0x1000,
    GC2USER_LOCK_ON_PROP_UPDATE = 0x2000,
    GC2USER_LOCK_ON_PROP_SET_YAW_OFFSET = 0x4000,
    GC2USER_FIRST_PERSON = 0x8000,
};

// Bits of GameCamera2::statusBits and statusBits2.
enum {
    GC2STATUS_FLOOR_PITCH_ALLOWED = 0x80, // this frame's floor-pitch permission
    GC2STATUS_HERO_FALLING = 0x40,
    GC2STATUS_FALL_MODE = 0x20,
};
enum {
    GC2STATUS2_WALL_SLIDE_PERMITTED = 0x80,
    GC2STATUS2_STICK_MOVED_CAMERA = 0x40,
    GC2STATUS2_WALL_SLIDE_CUSTOM_DELTA = 0x20,
};
// Snap requests (messages 1135 to 1142), run in bit order.
enum {
    GC2SNAP_IDEAL_SPLINE = 1,
    GC2SNAP_BEHIND = 2,
    GC2SNAP_FORCE_BEHIND = 4,
    GC2SNAP_IN_FRONT = 8,
    GC2SNAP_FORCE_IN_FRONT = 16,
    GC2SNAP_FORCE_BEHIND_IF_BLOCKED = 32,
    GC2SNAP_ABOVE_WATER = 64,
    GC2SNAP_UNDER_WATER = 128,
};
// The main states' ids.
enum {
    GC2STATE_CHASE = 0,
    GC2STATE_CLOSE_COMBAT = 1,
    GC2STATE_STATIC_POS = 2,
    GC2STATE_FIRST_PERSON = 3,
    GC2STATE_FIRST_PERSON_CART = 4,
    GC2STATE_CUTSCENE = 5,
    GC2STATE_CREDITS = 6,
    GC2STATE_DEBUG_CAMERA = 7,
    GC2STATE_VIDEO_CAMERA = 8,
    GC2STATE_COUNT = 9,
};

// The close-combat framing: distance behind, height, target raise.
const float GC_CLOSE_COMBAT_Z_DELTA = 270.0f;
const float GC_CLOSE_COMBAT_Y_DELTA = 50.0f;
const float GC_CLOSE_COMBAT_TARGET_OFFSET = 50.0f;

// A critically damped spring toward goal (omega w): returns the new value
// and updates *velocity.
float Tools_SmoothCD(float current, float goal, float* velocity, float w, float dt);
QEVector3 Tools_SmoothCD(const QEVector3& current, const QEVector3& goal, QEVector3* velocity, float w, float dt);

class GameCamera2 : public PXCamera {
public:
    // ------------------------------------------------ lock-on data
    // (GameCameraLockOn.cpp)
    // A prop on one of the lock-on's lists. The lists outlive the chunks
    // their props come from, so each is a handle checked on every use.
    struct LockOnPropPtr {
        PropHandle prop;
    };
    // What the camera locks on to and the lists that steer the choice.
    struct LockOnPropData {
        enum { REQUEST_ENTER = 0x80, REQUEST_EXIT = 0x40 };

        PtrListDL<LockOnPropPtr> deadList = {};  // "GameCamera LockOnProp dead list": never chosen
        PtrListDL<LockOnPropPtr> extraList = {}; // "GameCamera LockOnProp extra prop list": chosen besides enemies
        QEVector3 refPointPos = {};              // the current target's "r_LockOn" in the world
        s32 refPointIndex = -1;                  // -1: its model has none
        u8 bActive = 0;
        f32 activationRange = 1000.0f;
        f32 deactivationRange = 1300.0f;
        u8 requests = 0;                    // REQUEST_*
        QEProp* pSetTarget = nullptr;       // from 1102; forgotten after every update
        QEVector3 setTargetPos = {};
        QEProp* pCurrent = nullptr;         // the target, or null
        PropHandle previous = {};           // the target before it
        QEProp* pMarker = nullptr;          // the "LockOnTarget" prop
        u8 bUseLockOnTarget = 1;            // the marker is shown on a target
        // The current prop as a handle too (its chunk may go while it is the
        // target); where the states look at it this frame (each update's);
        // the point the marker follows, which the update keeps up to date so
        // that the marker never reads the prop itself.
        PropHandle currentHandle = {};
        QEVector3 targetPos = {};
        QEVector3 markerBase = {};

        // The new target (null: none); the old one becomes the previous one
        // when both exist. The marker starts on it (no zoom), or shrinks out.
        void SetCurrent(QEProp* prop);
        // Where to look at prop: the set-target position, its "r_LockOn"
        // (index -1 finds it by name), or its position (its own answer to
        // 205 when it gives one) raised by 0.67 x 0.67 of its bounding box's
        // height.
        QEVector3 GetTargetPos(QEProp* prop, int index);
        // GetTargetPos of the current prop through its reference point;
        // targetPos without one that can be read.
        QEVector3 GetCurrentTargetPos();
        // The marker on the current prop, unless it is not shown or the prop
        // refuses it (1195); true when started.
        bool StartUsingLockOnTarget(bool snap);
        // Hidden at once.
        void StopUsingLockOnTarget();
        // Whether the marker is shown on a target (close combat hides it).
        void UseLockOnTarget(bool show);
        // The marker as the class it is (the name "LockOnTarget" makes only
        // LockOnTargetBase classes), or null without one.
        LockOnTargetBase* GetMarker() const;
        // The current prop, or null when there is none or it went with its
        // chunk.
        QEProp* GetLiveCurrent() const;
        bool IsOnDeadList(const QEProp* prop);
        // Unless listed already; a full list ignores it (logged in developer
        // builds). Entries whose props went are dropped first.
        void AddToList(PtrListDL<LockOnPropPtr>* list, QEProp* prop, const char* name);
        void RemoveFromList(PtrListDL<LockOnPropPtr>* list, const QEProp* prop);
        // Where the marker of the current prop goes (base and the offset
        // above it); false when it has no place to read.
        bool GetMarkerPlace(QEVector3* base, QEVector3* offset);
    };
    struct TrackedShakeProp {
        struct Data {
            PropHandle prop; // checked on every use: its chunk may stream out
            f32 rangeSq;
            f32 strength;
            u8 bAlways;    // shakes every update, not only after a 1172
            u8 bTriggered; // for the next update only
            f32 rumble;
        };
    };

    // Installs the main state table, the overlay table and the message
    // storage table (once) for every camera to come; called once at
    // start-up.
    static void InitModule();
    // GameCamera2MainStates.cpp: the nine rows.
    static const PXCameraStateDescriptor* GetMainStateTable(int* rowCount);
    // GameCameraEmuStates.cpp: the 19 rows.
    static const GameCameraEmuStateDescriptor* GetEmuStateTable(int* rowCount);
    // GameCamera2Messages.cpp.
    static const PXMessageStorageDescriptor* GetMessageStorageTable();
    static const GameCameraEmuStateDescriptor* pEmuStateDescriptors;

    // ------------------------------------------------ prop and camera
    // The base's; the overlay machine, the lock-on and tracked-shake lists,
    // the default field of view.
    void Init() override;
    // The base's; the game's camera when gb holds none yet; the lock-on
    // marker ("LockOnTarget") made through the scene manager.
    void LoadDone() override;
    // The lists and the machine freed, out of split screen, the base's, and
    // no longer the game's camera.
    void Deinit() override;
    // The hero's controller as the assigned input (unless one is set), the
    // second controller as the alternate.
    void Resolve() override;
    // Ignored unless alive; 1103 is never stored. The base's, then the
    // overlay ids, the hero's helper ids and the lock-on ids.
    void Message(QEMessage* msg) override;
    // The base's, then the hero's position as the last teleport position.
    void ResetCamera() override;
    // The base's, every overlay state deactivated, every block reset.
    void ClearData() override;
    // The base's in the unscaled frame time (real time in slow motion).
    void UpdateCamera() override;
    float GetFieldOfView() override;
    // PXWaterVolume::IsWithin at the camera's position.
    bool IsUnderwater() override;
    // The lock-on target (GameCameraLockOn.cpp): null without one, or when
    // a 1103 told the lock-on to move on past it this frame.
    QEProp* GetCurrentLockOnProp() override;
    // The hero within the near-hero radius of the last stick use, or the
    // player rotated latch.
    bool PlayerRotatedCamera() override;
    // The distance by stick or triggers, then the base's step, which reads
    // the same input through GetDeltaJoyY: the time moves by both.
    void DeltaUpdate() override;
    // This frame's distance input; 0 while the ideal stages clamp the time.
    float GetDeltaJoyY() override;
    // The saved settings' spline time.
    float GetDefaultDeltaTime() override;
    const char* GetUserStateFlagsName(u32 flags, char* out, int size) override;
    // The base's; snaps, overlays, the lock-on hook and the floor pitch.
    void PreCameraUpdate() override;
    // The delta time into the saved settings, the hero fade, the base's.
    void PostCameraUpdate() override;
    // 1144 this frame: a teleport to where the camera is.
    void PostStateUpdate() override;
    // The stack's, 2048 counted as handled, else the overlay machine's.
    bool ProcessCameraStateRequest(int id) override;
    // The base's with water volumes left out of the camera's collision.
    void VisibleTargetUpdate() override;
    // Under water: mode 0; otherwise the base's.
    void SnapToSafetySetNextMode() override;
    // Slides along a wall only when the player turned the camera into it.
    void WallSlideUpdate(const QEVector3& desired) override;
    // The base's, then the game's ids (GameCamera2Messages.h).
    void MiscMessage(QEMessage* msg) override;
    // The overlay machine's active state names.
    const char* GetGameStateName() override;
    bool IsVolumeOverrideActive() override {
        return pEmuStates && pEmuStates->IsStateActive(GC2EMU_VOLUME_OVERRIDE, false);
    }

    GameCamera2Descriptor* GetDescriptor() const { return (GameCamera2Descriptor*)pDescriptor; }
    GameCameraEmuStateMachine* GetEmuStates() { return pEmuStates; }
    void SetDefaultFieldOfView(float fov, bool alsoCurrent);
    float GetDefaultFieldOfView() const { return defaultFieldOfView; }
    u32 GetMainUserFlags() const;

    // ------------------------------------------------ main states
    // (GameCamera2MainStates.cpp)
    void CloseCombatEnter();
    void CloseCombatExit();
    void CloseCombatUpdate();
    void StaticPosEnter();
    void StaticPosExit();
    void StaticPosUpdate();
    void FirstPersonCartEnter();
    void FirstPersonCartUpdate();
    void CutSceneEnter();
    void CutSceneExit();
    void CutSceneUpdate();
    void CreditsUpdate();
    // The hero's alpha from its distance to the camera (states with
    // AlphaHero, heroes that give fade distances).
    void HeroFadeUpdate();

    // ------------------------------------------------ overlay states
    // (GameCameraEmuStates.cpp)
    // Queues an overlay id (once a frame) with the stack's ids.
    void EmuStatesMessage(QEMessage* msg);
    // The overlay updates, while the main state allows them.
    void EmuStatesUpdate();
    void PlayerAdjustUpdate();
    void PlayerAdjustExit();
    void AutoCenterEnter();
    void AutoCenterUpdate();
    // The hero within the near-hero radius of the last distance change.
    bool PlayerAdjustedDeltaTime();

    // (GameCameraOverlays.cpp) Directions, framings and the overrides.
    void HoldCurrentDirectionUpdate();
    void HoldGivenDirectionEnter();
    void HoldGivenDirectionUpdate();
    void SmoothToDirectionUpdate();
    void GlideEnter();
    void GlideExit();
    void GlideUpdate();
    // Swings the camera behind the hero while it already looks roughly his
    // way (dot above 0.7).
    void GlideSetYawOffset();
    void LaunchEnter();
    void LaunchExit();
    void LaunchUpdate();
    void SmoothBehindHeroUpdate();
    void ClimbEnter();
    void ClimbExit();
    void ClimbUpdate();
    void PitchOffsetEnter();
    void PitchOffsetExit();
    void PitchOffsetUpdate();
    void ClimbTreeOverrideEnter();
    void ClimbTreeOverrideExit();
    void ClimbTreeOverrideUpdate();
    void SplineOverrideEnter();
    void SplineOverrideExit();
    void SplineOverrideUpdate();
    void VolumeOverrideEnter();
    void VolumeOverrideExit();
    void VolumeOverrideUpdate();
    // A custom delta (time not locked) that puts the camera at pos, its
    // target raise easing toward the ideal; false when refused.
    bool OverrideSetCustomDelta(const QEVector3& pos);

    // ------------------------------------------------ messages
    // (GameCamera2Messages.cpp)
    // The hero's requests 1085-1087 and 1121-1126 as other camera messages.
    void HeroStateHelperMessage(QEMessage* msg);
    void ClampDeltaTime(const ClampCameraDeltaTimeMessage* msg, bool lower);
    void DistanceHold(int id);
    void TeleportByOffset(TeleportCameraByOffsetMessage* msg);

    // ------------------------------------------------ lock-on
    // (GameCameraLockOn.cpp)
    // The ids 1100 to 1106, for every message.
    void LockOnPropMessage(QEMessage* msg);
    // The per-frame entry, exit, keep or drop of the target (states with
    // LockOnPropUpdate only), and the yaw toward it (LockOnPropSetYawOffset).
    void LockOnPropUpdate();
    // The nearest target that may be taken other than the previous one,
    // else the previous one; the lock-on is active.
    void LockOnPropEnter();
    void LockOnPropExit();
    // The set target when it may be taken, else the nearest candidate in
    // range (enemies, then the extra list, 128 at most) other than excluded
    // that may be taken; null when none.
    QEProp* LockOnPropSelectNewProp(QEProp* excluded);
    bool LockOnPropCanActivate(QEProp* prop);
    bool LockOnPropShouldDeactivate(QEProp* prop);
    // The extra list's props within range of centre appended to out (count
    // used, max in all); the new count.
    int LockOnPropAddExtraProps(QEProp** out, int count, int max, const QEVector3& centre, float range);
    QEVector3 LockOnPropGetCurrentTargetPos() { return lockOn.GetCurrentTargetPos(); }
    // "LockOnProp: <descriptor name>", or empty without a target.
    const char* GetMiscDebugString() override;

    // ------------------------------------------------ first person
    // (GameCameraFirstPerson.cpp)
    // Reads the stored 1067 (its defaults without one): the limits, the
    // centres (toward the lock-on target when asked and there is one), the
    // eye, the zoom's field of view; the lock-on marker hidden.
    void FirstPersonEnter();
    // Back to the last point that saw the hero, zoom and field of view
    // reset, the marker shown again.
    void FirstPersonExit();
    // The main stick turns the view (1069 sets it for a frame; the lock-on
    // target draws it while the stick rests), the second stick zooms after
    // 1156.
    void FirstPersonUpdate();
    // heroPos raised by eyeHeight and, with the push-out switch, pushed out
    // of collision; *valid false when the eye could not be placed (a place
    // 100 or more away is not used: the unmoved eye comes back).
    QEVector3 GetFirstPersonSource(const QEVector3& heroPos, float eyeHeight, int collisionFlags, bool* valid);
    // A valid eye placed again above the hero, and whether it still is.
    void FirstPersonPlaceEye();
    // 10 units from eye toward yaw and pitch (a positive pitch looks down).
    static QEVector3 GetFirstPersonTarget(const QEVector3& eye, float pitch, float yaw);
    // Each zoom level halves the tangent of the half-angle of fov0.
    static float GetFOVFromZoomLevel(float zoom, float fov0);
    // From the eye above the hero to target.
    QEVector3 FirstPersonGetLookAtTargetDir(const QEVector3& target) const;
    float GetFirstPersonFOVZoomLevel() override { return firstPerson.zoom; }
    // Zoom 0, the current field of view from it, the main view's
    // projection set again.
    void FirstPersonResetZoomAndFOV();
    // 1156 (on) and 1157 (off, zoom and field of view reset).
    void FirstPersonZoomMessage(bool on);
    // 1143 in first person: the turn stopped, the eye moved by the offset
    // with the rest of the camera, the view keeping its direction.
    void FirstPersonTeleportByOffset(TeleportCameraByOffsetMessage* msg);
    // The block as a camera reset leaves it: zoom 0, limit 1, speed 3.5,
    // source valid, the camera's default field of view.
    void FirstPersonClearData();
    // msg cleared, eyeHeight, pitch 0 and the yaw the player's look setting
    // chooses: the hero's (1), the camera's with its pitch unless its delta
    // is on the ideal spline (0), or 0.
    static void FirstPersonInitEnterMessage(FirstPersonEnterMessage* msg, QEProp* hero, PXCamera* camera,
                                            float eyeHeight);

    // ------------------------------------------------ vehicle overlays
    // (GameCameraVehicleOverlays.cpp)
    // The jet mech's bomb-drop pitch, the camera's pitch above the mech's
    // aim, the land vehicle's trail and turn limits, and its turn rate.
    static constexpr float GC_JETRADIZU_DROP_BOMB_PITCH = 1.4835299f;        // 85 degrees
    static constexpr float GC_SHADOW_RADIZU_SHOOT_ADJUST_PITCH = 0.2617994f; // 15 degrees
    static constexpr float GC_LAND_VEHICLE_MAX_YAW_OFFSET = 1.0471976f;      // 60 degrees
    static constexpr float GC_LAND_VEHICLE_MAX_YAW_OFFSET_SPEED = 0.6981317f; // 40 degrees a second
    static constexpr float GC_LAND_VEHICLE_VELOCITY_DAMPEN_FACTOR = 0.3f;
    // The ride's fixed view direction (1107), forced unless a state before
    // it in the table forced its own this frame.
    void HelicopterEnter();
    void HelicopterExit();
    void HelicopterUpdate();
    // The jet mech's flight (1110): after 0.2 s of jet flight in the air it
    // glides behind the hero at 45 degrees; a bomb drop looks down at 85.
    void JetRadizuEnter();
    void JetRadizuExit();
    void JetRadizuUpdate();
    // The aim (1113) turns the camera and sets its pitch.
    void ShadowRadizuShootEnter();
    void ShadowRadizuShootExit();
    void ShadowRadizuShootUpdate();
    // 15 degrees above pitch: on a floor the look-at point rises instead
    // when the camera cannot go that high.
    void ShadowRadizuShootSetPitch(float pitch);
    // Behind the vehicle within 60 degrees, or in front while it reverses.
    void LandVehicleEnter();
    void LandVehicleExit();
    void LandVehicleUpdate();
    // 1117's reversing flag held for 0.3 s and a frame before it counts;
    // back to forward only on forward motion faster than 100 a second.
    bool LandVehicleIsReversing();
    // Behind the aircraft at the turn rate it sends (1120; 1.0 without).
    void AirVehicleEnter();
    // Nothing: the near-hero radius stays 50 until a state or a reset sets it.
    void AirVehicleExit() {}
    void AirVehicleUpdate();

    // ------------------------------------------------ effects
    // (GameCameraEffects.cpp)
    // The base's, then the boss stages, the bite and the tracked shakes.
    void CameraEffectsMessage(QEMessage* msg) override;
    // The final stage, hover stage, bite, bomb drop and tracked shakes, then
    // the base's shake.
    void CameraEffectsUpdate() override;
    // Enter (speed: the share of the way eased a second) and Exit of each
    // distance effect; an Exit while the effect is idle only logs.
    void BombDropEnter(float speed);
    void BombDropExit();
    void BombDropUpdate();
    void FinalStageEnter(float speed);
    void FinalStageExit();
    void FinalStageUpdate();
    void HoverStageEnter(float speed);
    void HoverStageExit();
    void HoverStageUpdate();
    void BiteEffectEnter(float speed);
    void BiteEffectExit();
    void BiteEffectUpdate();
    bool IsBiteEffectActive() const { return biteEffect.mode != EFFECT_IDLE; }
    // A running bite and bomb drop ease on from the camera as it now is:
    // after a cutscene (the bite's field of view back to the default too)
    // and after a snap.
    void EffectsCutSceneEnded();
    void EffectsSnapped();
    // Every distance effect idle at speed 1.
    void EffectsClearData();
    // 1170 (the prop's entry found or a new one), 1171, 1172.
    void TrackedShakePropAdd(QEProp* prop, float range, float strength, bool always, float rumble);
    void TrackedShakePropRemove(QEProp* prop);
    void TrackedShakePropTrigger(QEProp* prop);
    // The near props' shake and rumble, summed and capped.
    void TrackedShakePropUpdate();

    // ------------------------------------------------ floor, walls, snaps
    // (GameCamera2Floor.cpp)
    void UpdateSnaps();
    bool SnapAboveWater();
    bool SnapUnderWater();
    bool TrySnapUnderWater(float pitch, float time);
    void AdjustPitchWithFloorUpdate();
    void AdjustPitchWithFloorUpdateFall();
    bool AdjustPitchWithFloorForPos(const QEVector3& pos);
    void AdjustPitchWithFloorExit();
    bool WallSlideTryEarlyExit();
    bool WallSlideTryReturnToNormalDelta();
    void WallSlideUpdateEnd();
    bool WallSlideIsCloseToHero();
    // Withheld for this frame (states clear it during their update).
    void ClearFloorPitchPermission() { statusBits &= (u8)~GC2STATUS_FLOOR_PITCH_ALLOWED; }

    // ------------------------------------------------ fields, in order
    GameCameraEmuStateMachine* pEmuStates = nullptr;
    u8 bClearing = 0; // while ClearData runs
    // Cart first person.
    QEVector3 cartFloorNormal = {};
    QEVector3 cartFloorNormalRate = {};
    // Cutscene.
    u8 bKeepCutscenePlacement = 0;
    // Close combat.
    f32 closeCombatBlend = 0.0f;
    // The alpha last sent to the hero (1: as it draws unfaded).
    f32 heroFadeAlpha = 1.0f;
    // Player adjust.
    u8 controlAxisBits = 3;     // 1 yaw, 2 pitch or distance
    u8 deltaTimeAdjustBits = 0; // 1 triggers, 2 camera stick
    f32 stickMemory = 0.0f;
    QEVector3 lastStickUsePos = {};
    f32 nearHeroRadius = 1.0f;
    u8 bPlayerRotated = 0;
    u8 bSteepPitch = 0;
    QEVector3 lastDistanceChangePos = {};
    f32 deltaJoyY = 0.0f; // this frame's distance input
    // Auto-centre.
    f32 autoCenterSwingSpeed = 0.0f;
    f32 autoCenterDelay = 0.0f;
    u8 bAutoCenterVisibleTargetLatch = 0;
    u8 bAutoCenterPlayerRotatedLatch = 0;
    // Glide: the wait before it tilts.
    f32 glideTimer = 0.0f;
    // Pitch offset above the ideal pitch (1098).
    f32 pitchOffset = 0.0f;
    // Climb: the hero's height in the previous frame.
    f32 climbPrevHeroHeight = 0.0f;
    // Climb-tree override: the trunk, and what it puts back on exit.
    QEVector3 treeCentre = {};
    f32 treeSavedDeltaTime = 0.0f;
    u8 bTreeSavedAutoCenter = 0;
    // The spline and volume overrides: the spring that follows the sent
    // position, and the snap to it.
    struct OverrideData {
        QEVector3 velocity;
        f32 springConstant;
        u8 bSnap;
    };
    OverrideData splineOverride = {};
    OverrideData volumeOverride = {};
    // Shared status bits (GC2STATUS_*, GC2STATUS2_*).
    u8 statusBits = GC2STATUS_FLOOR_PITCH_ALLOWED;
    u8 statusBits2 = 0;
    f32 floorPitchHoldTimer = 0.0f;
    QEVector3 lastTeleportPos = {}; // zero: unset
    LockOnPropData lockOn;
    PtrListDL<TrackedShakeProp::Data> trackedShakeList = {}; // "GameCamera trackedShakeProp list"
    u8 snapRequests = 0;
    u8 jumpWithHero = 0; // 0 the player's setting, 1 follows jumps, 2 holds its height
    // Delta-time clamps.
    f32 clampRememberedTime = -1.0f;
    u8 bPlayerMovedTime = 0;
    // Distance hold: the counter, and the enable bit.
    enum { DISTANCE_HOLD_ENABLED = 0x80000000u, DISTANCE_HOLD_COUNT = 0x7fffffffu };
    u32 distanceHold = DISTANCE_HOLD_ENABLED;
    f32 distanceHoldRememberedTime = 0.0f;
    // 1125 / 1126.
    u8 bOverrideSuspended = 0;
    f32 helperSavedTime = 0.0f;
    u8 bSplineOverrideActive = 0; // set by the spline override
    f32 defaultFieldOfView = 0.0f;
    f32 currentFieldOfView = 0.0f;
    // First person (GameCameraFirstPerson.cpp): what 1067 gave, the turn
    // under way and the zoom.
    struct FirstPersonData {
        enum {
            SMOOTH_INPUT = 0x80,
            USE_SETTINGS = 0x40,
            STICK_RELEASED = 0x20,
            ZOOM_ENABLED = 0x10,
            LOOK_AT_LOCK_ON = 0x08,
        };
        f32 yawCentre = 0.0f;
        f32 pitchCentre = 0.0f;
        f32 eyeHeight = 0.0f;
        f32 yawRange = 0.0f;   // 0: free
        f32 pitchRange = 0.0f; // 0: free
        f32 turnSpeed = 0.0f;  // radians a second at full stick
        f32 yawSpeed = 0.0f;   // this frame's turns
        f32 pitchSpeed = 0.0f;
        f32 stickX = 0.0f; // the previous frame's (smoothed) stick
        f32 stickY = 0.0f;
        u8 bSourceValid = 1;
        f32 defaultFieldOfView = 0.0f;
        u8 flags = 0;
        f32 zoom = 0.0f;
        f32 zoomLimit = 1.0f;
        f32 zoomSpeed = 3.5f;
        s32 collisionFlags = 0;
        u8 bPushEyeOut = 1;
    };
    FirstPersonData firstPerson;

    // Vehicle overlays (GameCameraVehicleOverlays.cpp).
    QEVector3 helicopterDirection = {};
    u8 bJetRadizuGlide = 0;
    f32 jetRadizuGlideTimer = -1.0f; // -1: jet flight not started
    u8 bJetRadizuBombing = 0;
    u8 bLandVehicleReversing = 0; // the filtered answer
    u8 bLandVehicleReverseCandidate = 0;
    f32 landVehicleReverseTimer = 0.0f;
    f32 airVehicleTurnRate = 1.0f;

    // Effects (GameCameraEffects.cpp).
    enum { EFFECT_IDLE = 0, EFFECT_GOING_OUT = 1, EFFECT_COMING_BACK = 2 };
    // A distance effect: start eases toward goal (x unused, y the height,
    // z the distance) and the delta holds it as a custom delta; the stages
    // ease the target raise (offset) too.
    struct DistanceEffect {
        u8 mode;
        f32 speed;
        QEVector3 start;
        QEVector3 goal;
        f32 offset;
        f32 goalOffset;
    };
    DistanceEffect bombDrop = {EFFECT_IDLE, 1.0f, {}, {}, 0.0f, 0.0f};
    DistanceEffect finalStage = {EFFECT_IDLE, 1.0f, {}, {}, 0.0f, 0.0f};
    DistanceEffect hoverStage = {EFFECT_IDLE, 1.0f, {}, {}, 0.0f, 0.0f};
    DistanceEffect biteEffect = {EFFECT_IDLE, 1.0f, {}, {}, 0.0f, 0.0f};
    f32 biteFieldOfView = 0.0f;

};

// Leaves the water volumes out of the camera's collision for a scope: each
// entry of the camera collision list whose prop's descriptor is of
// PROP_WaterVolume is taken out of use and its item switched off (its own
// state kept in the entry's SAVED_ENABLED bit), and put back at the end.
// Scopes nest: an inner one finds the water already off and leaves it to
// the outer one.
class DisableWaterVolumesHelper {
public:
    explicit DisableWaterVolumesHelper(PXCamera* camera);
    ~DisableWaterVolumesHelper();
    DisableWaterVolumesHelper(const DisableWaterVolumesHelper&) = delete;
    DisableWaterVolumesHelper& operator=(const DisableWaterVolumesHelper&) = delete;

private:
    PXCamera* pCamera;
    int switchedOff; // the entries this scope took out of use
};

// The live camera that prop is (every camera is listed by the debug
// module from Init to Deinit), or null.
PXCamera* GameCamera2_FromProp(QEProp* prop);

QEPropDescriptor* GameCamera2_CreateDescriptor();
QEProp* GameCamera2_Create(QEPropDescriptor* descriptor);
