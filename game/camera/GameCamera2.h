// The camera that follows the player in play: a PXCamera driven by the
// game's own state table (the chase state as master, the cutscene state)
// and the message storage table, with seventeen named distance sets that
// the data fills ("deltaStageType <name>" blocks) and messages select.
// The hero makes one per player ("GameCamera2" through the scene manager);
// the first becomes the game's camera. Main thread only.
#pragma once

#include "game/camera/PXCamera.h"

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

class GameCamera2 : public PXCamera {
public:
    // Installs the state and message-storage tables (once) for every
    // camera to come; called once at start-up.
    static void InitModule();
    static const PXCameraStateDescriptor* GetMainStateTable(int* rowCount);
    static const PXMessageStorageDescriptor* GetMessageStorageTable();

    void Init() override;
    // The base's; the game's camera when gb holds none yet.
    void LoadDone() override;
    // Leaves split screen, the base's, and no longer the game's camera.
    void Deinit() override;
    // The hero's controller as the assigned input (unless one is set), the
    // second controller as the alternate.
    void Resolve() override;
    // Ignored unless alive; 1103 is never stored.
    void Message(QEMessage* msg) override;
    // The base's, then the hero's position as the last teleport position.
    void ResetCamera() override;
    void ClearData() override;
    // The base's in the unscaled frame time (real time in slow motion).
    void UpdateCamera() override;
    float GetFieldOfView() override;
    const char* GetUserStateFlagsName(u32 flags, char* out, int size) override;
    // The base's, then whether the jump offset follows the hero.
    void PreCameraUpdate() override;
    // The delta time into the saved camera settings, then the base's.
    void PostCameraUpdate() override;
    // 2048 counts as handled.
    bool ProcessCameraStateRequest(int id) override;

    GameCamera2Descriptor* GetDescriptor() const { return (GameCamera2Descriptor*)pDescriptor; }
    void SetDefaultFieldOfView(float fov, bool alsoCurrent);
    float GetDefaultFieldOfView() const { return defaultFieldOfView; }

    u8 bClearing = 0;
    u8 statusBits = 0;  // 0x80 pitch may follow the floor, 0x40 hero falling, 0x20 fall mode
    u8 statusBits2 = 0; // 0x80 wall slide permitted, 0x40 stick moved the camera, 0x20 slide custom delta
    QEVector3 lastTeleportPos = {};
    f32 defaultFieldOfView = 0.0f;
    f32 currentFieldOfView = 0.0f;
};

// The live camera that prop is (every camera is listed by the debug
// module from Init to Deinit), or null.
PXCamera* GameCamera2_FromProp(QEProp* prop);

QEPropDescriptor* GameCamera2_CreateDescriptor();
QEProp* GameCamera2_Create(QEPropDescriptor* descriptor);
