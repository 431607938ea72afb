// The framework camera: a prop that places a view in the world every
// frame from two points, the source (where it is) and the target (what it
// looks at). The current state of its state stack decides where it goes;
// the camera supplies the machinery every state uses: the delta (distance
// and height from the target), the hero data and the camera messages,
// collision as a sphere that slides along geometry and snaps back to a
// safe place when stuck, the jump target offset and shakes. A derived
// camera (GameCamera2) installs the state table and the message storage
// table (pStateDescriptors, pMessageStorageDescriptors) before any camera
// is made.
//
// Other code steers a camera only by messages (PXCameraMessages.h); state
// ids queue and take effect at the start of the next UpdateCamera. Main
// thread only. Without a scene manager there is no collision: queries
// report no hit and the collision object is not used.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/core/PtrList.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"
#include "framework/physics/PXCollisionObject.h"
#include "game/camera/PXCameraDebug.h"
#include "game/camera/PXCameraDelta.h"
#include "game/camera/PXCameraMessages.h"
#include "game/camera/PXCameraStates.h"
#include "game/flow/services/GameCamera.h"
#include "platform/types.h"

class PXInput;
class QECollisionManager;

// Process bits of a frame (for the debug display).
enum {
    PXCAMPROC_VIS_TARGET = 1,
    PXCAMPROC_SNAP_TO_SAFETY = 2,
    PXCAMPROC_WALL_SLIDE = 4,
    PXCAMPROC_ADJUST_FOR_FLOOR = 8,
    PXCAMPROC_FALL = 16,
};

class PXCameraDescriptor : public QEPropDescriptor {
public:
    // The base's, the defaults below, the collision-object descriptor made.
    void Init() override;
    // The base's keys, then the camera's (a table); a key with a missing
    // or unreadable value keeps its value.
    bool LoadLine(QEIniLine* line) override;
    // The jump offset's maximum becomes "maxHeroJumpHeight".
    void LoadDone() override;
    // Frees the collision-object descriptor, then the base's.
    void Deinit() override;

    // "collisionRadius" lives in pColObjDescriptor->radius, "collisionMode"
    // in its mode and "noCollideMaterialID" in its ignore mask too.
    s32 maxCameraCollisionInfoItems = 20;
    f32 fieldOfView = 0.8726646f; // 50 degrees
    f32 dragTowardCamera = -70.0f;
    f32 dragAwayFromCamera = 100.0f;
    f32 maxHeroJumpHeight = 225.0f;
    f32 jumpTargetAdjustMaxOffset = 160.0f;
    f32 jumpTargetAdjustMinOffset = 100.0f;
    f32 playerRotateDefaultSpeed = 4.0f;
    f32 visibleTargetIgnoreRatio = 1.0f;
    f32 snapToSafetyDistance = 100.0f;
    f32 wallSlideMinDistance = 50.0f;
    f32 wallSlideSpeed = 300.0f;
    s32 maxCameraStates = 4;
    s32 maxStateMessagesStored = 8;
    QECollisionMode collisionMode = QECOLLISION_MODE_STATIC;
    u32 noCollideMaterialID = 0;
    u32 fadeMaterialID = 0;
    u32 noVisibleTargetMaterialID = 0;
    u32 videoGroupMasks[2] = {0, 0};
    PXColObjDescriptor* pColObjDescriptor = nullptr;
    const PXCameraDeltaStages* pDefaultDeltaStages = &defaultDeltaStage;
};

// One point of the camera (source or target) and where it was last seen
// from the other.
struct PXCameraPoint {
    QEVector3 pos = {};
    QEVector3 lastVisible = {};

    void Init(const QEVector3& p) { pos = lastVisible = p; }
    void Reset(const QEVector3& p) { pos = lastVisible = p; }
    void SetPos(const QEVector3& p) { pos = p; }
    void SetLastVisiblePoint(const QEVector3& p) { lastVisible = p; }
};

// The yaw the hero's stick is read against (0 none, 1 normal, 2 changing).
struct PXCameraHeroMoveYaw {
    s32 state = 0;
    f32 yaw = 0.0f;
};

class PXCamera : public GameCameraBase {
public:
    struct Collision {
        struct CollInfo {
            enum { IN_USE = 0x80, COLLIDES = 0x40, SAVED_ENABLED = 0x20 };
            QECollisionInfo* pInfo;
            u8 flags;
        };
    };
    struct VideoCamera {
        PXInput* pInput = nullptr;
        f32 fieldOfView = 0.0f;
        s32 mode = 0; // 0 none, 1 dolly, 2 follow
        QEProp* pCurrent = nullptr;
        QEProp* pPrevious = nullptr;
        static QEVector3 cameraPos;

        // The current prop becomes the previous one.
        void SetCurrent(QEProp* prop);
        // qsort order of QEProp* entries: nearer cameraPos first.
        static int Compare(const void* a, const void* b);
        // The props of a type mask within range of pos, at most max of them;
        // by default the scene manager's (none without one). Tests replace it.
        typedef int (*FindPropsFn)(QEProp** out, int max, const QEVector3& pos, float range, u32 mask);
        static FindPropsFn pFindProps;
    };

    PXCamera();

    // ------------------------------------------------ prop operations
    void Init() override;
    // QEProp's, ClearData, prop flags 0x4 and 0x8, the listener at the
    // camera position.
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override { QEProp::Resolve(); }
    // Ignored unless alive; then QEProp's, the state queue, the debug ids
    // (1032, 1033), CameraEffectsMessage, MiscMessage.
    void Message(QEMessage* msg) override;

    // ------------------------------------------------ camera operations
    // Behind the hero at the default delta (or the first safe of twenty
    // pitches when that is unsafe), collision placed, the stack reset and
    // the chase state (1025) entered at once.
    virtual void ResetCamera();
    virtual void ClearData();
    void UpdateCamera() override;
    // The state display when on.
    void DrawCamera() override;
    // The matrix plus the effects' view offset to the current view.
    void Use() override;
    float GetFieldOfView() override;
    bool IsUnderwater() override { return false; }
    float GetFirstPersonFOVZoomLevel() override { return 0.0f; }
    float GetVideoCameraFOV() override { return video.fieldOfView; }
    bool IsDebugCameraActive() override;
    virtual QEProp* GetCurrentLockOnProp() { return nullptr; }
    virtual void AddDebugOptions() {}
    // The hero stands within 1 unit of the rotate reference.
    virtual bool PlayerRotatedCamera();
    // The hero's motion in the camera's horizontal frame into the delta,
    // then the jump offset's maximum.
    virtual void DeltaUpdate();
    // The vertical axis of the second stick of the input in use (0 without).
    virtual float GetDeltaJoyY();
    virtual float GetDefaultDeltaTime() { return 0.2f; }
    // The names of the set framework bits, each after a blank, or "none";
    // written into out (size bytes) and returned.
    virtual const char* GetUserStateFlagsName(u32 flags, char* out, int size);
    // Appends " name" to the text in out for every set bit i (below count)
    // that names[i] names; "none" when out is still empty. Returns out.
    static const char* AppendFlagNames(u32 flags, const char* const* names, int count, char* out, int size);
    virtual void PreCameraUpdate();
    virtual void PostCameraUpdate();
    virtual void PreStateEnter();
    virtual void PostStateEnter() {}
    virtual void PreStateExit() {}
    virtual void PostStateExit();
    virtual void PreStateUpdate() {}
    virtual void PostStateUpdate() {}
    // 1028 first clears the stack to the master state; then the stack's
    // HandleStateMessage (its answer).
    virtual bool ProcessCameraStateRequest(int id);
    // Swings the camera round the hero while geometry hides it (first camera
    // process of the frame).
    virtual void VisibleTargetUpdate();
    // 0, 1, 2, 0, ...
    virtual void SnapToSafetySetNextMode();
    // Slides a camera pressed against a wall along it under the second
    // stick (enabled anew by a state every frame).
    virtual void WallSlideUpdate(const QEVector3& desired);
    virtual void CameraEffectsMessage(QEMessage* msg);
    virtual void CameraEffectsUpdate();
    virtual void CameraWasTeleported(bool resetDrag);
    // The hit's material flags meet "noCollideMaterialID".
    virtual bool IgnoreCollision(const QECollisionResult* result);
    virtual void MiscMessage(QEMessage* msg);
    virtual const char* GetGameStateName() { return nullptr; }
    virtual const char* GetMiscDebugString() { return nullptr; }

    // ------------------------------------------------ states
    // Target from the hero, source at the delta's distance and height on
    // the current bearing (turned by the yaw delta, or along the force
    // direction), then DeltaUpdate.
    void ChaseUpdate();
    // The stored 2048's matrix, else the last one (logged).
    void CutSceneUpdate();
    void CutSceneExit() { roll = 0.0f; }
    // The debug camera (PXCameraDebugStates.cpp): by debugCameraMode it
    // holds still (0, 2), flies with the assigned input (1) or looks at the
    // hero from where it stands (3); then the game update mode runs.
    void DebugCameraEnter();
    void DebugCameraUpdate();
    void DebugCameraExit();
    // One frame of the free flight with input: the second stick turns it
    // (when bTurn), the main stick and two controls move it.
    void DebugCameraFly(const PXInput* input, bool bTurn);
    // The video camera films props with the second controller (video.pInput).
    void VideoCameraEnter();
    void VideoCameraUpdate();
    void VideoCameraExit();
    // Roll, zoom, pick, follow and drop from the input in use.
    void VideoCameraCheckInput();
    // The nearest prop of groupMask within 10000 units that is not the
    // current one becomes current; false when there is none.
    bool VideoCameraSetTarget(u32 groupMask);
    // Whether this frame's camera update may run: always, unless
    // bSingleStepGameAndCamera holds it to the single step (which then also
    // steps the level once for the game's camera).
    bool SingleStepPXCamera();

    // ------------------------------------------------ queries and setters
    QEVector3 GetTarget() const { return pTarget->pos; }
    QEVector3 GetSource() const { return pSource->pos; }
    void SetTarget(const QEVector3& pos);
    void SetSource(const QEVector3& pos);
    void SetLTW(const Matrix& m);
    // The Z row of the matrix as SetLookAt builds it (from source to target).
    QEVector3 GetDir() const;
    QEVector3 GetXZDir() const;
    static QEVector3 GetNormalisedXZVector(const QEVector3& v);
    float GetYaw() const;
    float GetPitch() const;
    float GetMoveYaw() const;
    static float GetSafePitch(float pitch, float margin);
    float GetSwingVelocity(float from, float to, float velocity, float omega) const;
    float GetSmoothedAngleOffset(float a, float b, float rate) const;
    float GetSmoothToAngleDelta(float a, float b, float rate) const;
    PXCameraHeroData* GetHeroData() { return pHeroData; }
    PXCameraDebug* GetDebug() { return pDebug; }
    PXCameraDescriptor* GetDescriptor() const { return (PXCameraDescriptor*)pDescriptor; }
    PXCameraDelta* GetDelta() { return pDelta; }
    PXCameraStateStack* GetStateStack() { return pStateStack; }
    PXMessageStorage* GetMessageStorage() { return pMessageStorage; }
    // The input in use (assigned or alternate); may be null.
    PXInput* GetInput() const;
    PXCameraJumpTargetOffset* GetJumpTargetOffset() { return pJumpTargetOffset; }
    QEVector3 GetLastVisiblePointPos() const { return pSource->lastVisible; }
    // The working chunk's collision manager (where the camera's own sphere
    // goes), or null.
    static QECollisionManager* GetCollisionManager();
    // Collision runs at all: a scene manager exists or a collision manager
    // is registered.
    static bool HasScene();
    // Hero position plus the delta's current target offset.
    QEVector3 GetHeroTargetPos() const;
    void SetForceDirection(const QEVector3& dir) { forceDirection = dir; }
    // The active user flags share a bit with bits.
    bool TestUserStateFlag(u32 bits) const { return (activeUserFlags & bits) != 0; }
    void SnapToSafetyEnable(bool on);
    void VisibleTargetEnable(bool on);
    void VisibleTargetDisable();
    void WallSlideEnable(bool on) { bWallSlideEnabled = on; }
    // Whether a wall-slide custom delta may end: the player has walked off
    // (50 from the rotate reference), or the places straight behind and
    // pi/8 to either side, a little beyond the current distance, are all
    // safe and seen from the origin (the camera, or the hero target). The
    // straight place goes to outPos (may be null). Unless fromCamera, only
    // while a custom delta is active and not returning.
    bool WallSlideShouldDisableCustomDelta(bool fromCamera, QEVector3* outPos);
    // -1 when the wall's tangent (-n.z, 0, n.x) leads the camera nearer
    // the hero target, else 1.
    float WallSlideGetAdjustSide(const QEVector3& normal);
    // The adjust side of the latest wall contact; 0 without one.
    float WallSlideGetUpdatedAdjustSide();
    // The horizontal turning input softened while sliding close in.
    float WallSlideGetScaledJoyX(float joyX);

    QEVector3 GetUpdatedTarget() const;
    // dir points from the target toward the camera; delta null: the
    // current Z and Y deltas.
    QEVector3 GetIdealSource(const QEVector3& target, const QEVector3& dir, const QEVector3* delta) const;
    QEVector3 GetUpdatedSource(const QEVector3& source, const QEVector3& target, const QEVector3* forceDir,
                               float yaw);
    virtual float GetUpdatedSourceY(const QEVector3& /*source*/, const QEVector3& /*colObjPos*/, float y) { return y; }
    void UpdateLTW();
    void HeroMoveYawUpdate();
    void UpdateMaxJumpTargetOffset();
    void UpdateCameraStateRequests();
    // The state message queued (when it is one); false otherwise.
    bool PXCameraStatesMessage(QEMessage* msg);
    // 1032 / 1033; true when handled.
    bool DebugMessage(QEMessage* msg);

    // ------------------------------------------------ collision
    // Each true on a hit; cameraItems makes the camera collision list
    // collidable as its entries say for the query.
    bool RayCollide(const QEVector3& from, const QEVector3& to, QECollisionResult* result, QECollisionMode mode,
                    u32 ignoreMaterials, bool cameraItems);
    bool RayCollide(const QEVector3& from, const QEVector3& to, QECollisionResult* result, bool cameraItems);
    bool SweepSphereCollide(const QEVector3& from, const QEVector3& to, float radius, QECollisionResult* result,
                            QECollisionMode mode, u32 ignoreMaterials, bool cameraItems);
    bool SweepSphereCollide(const QEVector3& from, const QEVector3& to, float radius, QECollisionResult* result,
                            bool cameraItems);
    // The number of contacts (0: none).
    int SphereCollide(const QEVector3& centre, float radius, QECollisionResult* results, int maxResults,
                      QECollisionMode mode, u32 ignoreMaterials, bool cameraItems);
    bool TestFloor(const QEVector3& pos, QECollisionResult* result, QECollisionMode mode, u32 ignoreMaterials,
                   float depth);
    bool TestFloor(const QEVector3& pos, QECollisionResult* result, float depth);
    float GetCollisionRadius() const;
    bool IsPointSafe(const QEVector3& p, QECollisionResult* result);
    bool IsPointSafeAndViewClear(const QEVector3& from, const QEVector3& p, QECollisionResult* result);
    bool IsPointSafeAndViewClearSweep(const QEVector3& from, const QEVector3& p, float radius, u32 ignoreMaterials,
                                      QECollisionResult* result);
    bool IsPointSafeAndViewClearSweep(const QEVector3& from, const QEVector3& p, QECollisionResult* result);
    QEVector3 GetSafePosAwayFromCollision(const QEVector3& from, const QEVector3& to, float radius,
                                          u32 ignoreMaterials, float backOff, QECollisionResult* result);
    QEVector3 GetCollisionObjectPos() const;
    QECollisionResult* GetFloorCR();
    QECollisionResult* GetWallCR();
    static float GetXZMag(const QEVector3& a, const QEVector3& b);
    // Entries whose collision info went with an unloaded chunk are dropped
    // first.
    void SetCameraCollisionInfoItems(bool on);
    // 1036 (a full list, or an info already listed, is ignored) and 1037.
    void AddCameraCollisionItem(QECollisionInfo* info, bool collideWithCamera);
    void RemoveCameraCollisionItem(QECollisionInfo* info);
    int GetCameraCollisionItemCount();
    bool TryTeleport(const QEVector3& pos, bool resetDrag);
    bool Teleport(const QEVector3& pos, bool resetDrag) { return TryTeleport(pos, resetDrag); }
    bool TeleportPushOut(const QEVector3& pos);
    void CollisionUpdate();
    void CollisionObjectUpdate(const QEVector3& desired);
    void SnapToSafetyUpdate(const QEVector3& desired);
    bool SnapToDirection(const QEVector3& dir, bool retry);
    bool SnapToDirectionForce(const QEVector3& dir);
    // True when the view from the camera to the hero's head is blocked
    // (up to eight rays; see-through hits are passed and faded).
    bool FadeOutPropsUpdate(const QEVector3& cameraPos, const QEVector3& headPos);
    void UpdateStoredCollisionData(bool viewClear);
    // Queries made since the counter was last zeroed (the benchmark's):
    // each query above, and each move or teleport of the collision object.
    static int queryCount;
    // Whether a listed record went with an unloaded chunk: by default a
    // record in the memory of a chunk that is no longer ready (only while a
    // scene manager exists). Tests replace it.
    static bool (*pIsStaleCollisionInfo)(const QECollisionInfo* info);

    // ------------------------------------------------ class fields
    static const PXCameraStateDescriptor* pStateDescriptors;
    static const PXMessageStorageDescriptor* pMessageStorageDescriptors;
    static bool bModuleInitialised;
    static void InitModule();

    // ------------------------------------------------ fields, in order
    u8 bAlive = 0;
    PXCameraHeroData* pHeroData = nullptr;
    PXCameraDelta* pDelta = nullptr;
    PXMessageStorage* pMessageStorage = nullptr;
    u8 bStoreMessages = 1;
    // (the local-to-world matrix is GameCameraBase::cameraMatrix)
    PXCameraPoint* pSource = nullptr;
    PXCameraPoint* pTarget = nullptr;
    f32 roll = 0.0f;
    u8 bUseAssignedInput = 1;
    PXInput* pAssignedInput = nullptr;
    PXInput* pAlternateInput = nullptr;
    f32 yawDelta = 0.0f;
    QEVector3 forceDirection = {};
    PXCameraHeroMoveYaw* pHeroMoveYaw = nullptr;
    PXCameraJumpTargetOffset* pJumpTargetOffset = nullptr;
    QEVector3 rotateReference = {};
    u32 activeUserFlags = 0;
    PXCameraStateStack* pStateStack = nullptr;
    PXCameraStateChangeRequest* pStateRequests = nullptr;
    VideoCamera video;
    u32 processBits = 0;
    f32 swingSpeed = 0.0f;
    f32 swingDirection = 1.0f;
    u8 bVisibleTargetActive = 0;
    s32 snapMode = 0;
    QEVector3 wallSlideLastPos = {};
    u8 bWallSlideEnabled = 0;
    f32 wallSlideSide = 0.0f;
    f32 wallSlideSideTimer = 0.0f;
    u8 bEffectsDisabled = 0;
    QEVector3 viewOffset = {};
    QEVector3 oneFrameOffset = {};
    QEVector3 shake = {};
    u8 bShakePositiveOnly = 0;
    QECollisionInfo collisionInfo;
    PXCollisionObject* pCollisionObject = nullptr;
    u8 bCollisionObjectReady = 0;
    f32 contactTime = 0.0f;
    f32 viewBlockedTime = 0.0f;
    f32 collisionRadius = -1.0f;
    PtrListDL<Collision::CollInfo> cameraCollisionList = {}; // null until Init
    PXCameraDebug* pDebug = nullptr;
};
