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

class LockOnTarget;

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
    // A prop the lock-on has given up on, or one the game offers it.
    struct LockOnPropPtr {
        QEProp* pProp;
    };
    // What the camera locks on to. The search, the ranges and the lists'
    // use come with the lock-on; until then there is never a target.
    struct LockOnPropData {
        PtrListDL<LockOnPropPtr> deadList;  // "GameCamera LockOnProp dead list"
        PtrListDL<LockOnPropPtr> extraList; // "GameCamera LockOnProp extra prop list"
        QEProp* pCurrent = nullptr;         // the target, or null
        QEVector3 targetPos = {};           // where the target is looked at
        QEProp* pSetTarget = nullptr;       // forgotten after every update
        QEProp* pMarker = nullptr;          // the "LockOnTarget" prop
        f32 activationRange = 1000.0f;
        f32 deactivationRange = 1300.0f;
        u8 bUseLockOnTarget = 1;
        u8 bMarkerShown = 0;

        // Whether the marker is shown on a target (close combat hides it).
        void UseLockOnTarget(bool on);
        // The marker as the class it is (the name "LockOnTarget" makes only
        // LockOnTarget classes), or null without one.
        LockOnTarget* GetMarker() const;
    };
    struct TrackedShakeProp {
        struct Data {
            QEProp* pProp;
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
    QEProp* GetCurrentLockOnProp() override { return lockOn.pCurrent; }
    // The hero within the near-hero radius of the last stick use, or the
    // player rotated latch.
    bool PlayerRotatedCamera() override;
    // The distance by stick or triggers, then the base's step without a
    // stick of its own (the time moves once).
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
    // The lock-on's ids (1100 to 1106) come with the lock-on.
    void LockOnPropMessage(QEMessage* /*msg*/) {}
    // The lock-on's per-frame search comes with the lock-on.
    void LockOnPropUpdate() {}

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
