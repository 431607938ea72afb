// What the world tells a camera, and what the camera keeps of it: the
// message ids the framework camera knows, the hero's per-frame data
// (HeroDataMessage, kept in PXCameraHeroData), and PXMessageStorage, which
// holds the latest message of each listed id until the end of the camera
// update so that the state needing it can read it whenever it arrived.
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/PXDataMessage.h"
#include "platform/types.h"

struct QECollisionInfo;

enum {
    MSG_CAMERA_CHASE = 1025,           // enters the master chase state (sent to itself at reset)
    MSG_CAMERA_CUTSCENE_ENTER = 1026,
    MSG_CAMERA_CUTSCENE_EXIT = 1027,
    MSG_CAMERA_DEBUG_ENTER = 1028,     // also clears the stack to the master state first
    MSG_CAMERA_DEBUG_FOLLOW = 1032,    // PXDataMessage<QEProp*>: follow this prop instead of the hero
    MSG_CAMERA_DEBUG_UNFOLLOW = 1033,
    MSG_CAMERA_HERO_DATA = 1034,       // HeroDataMessage
    MSG_CAMERA_YAW_DELTA = 1035,       // PXDataMessage<float>
    MSG_CAMERA_ADD_COLLISION_ITEM = 1036,    // AddCameraCollisionItemMessage
    MSG_CAMERA_REMOVE_COLLISION_ITEM = 1037, // PXDataMessage<QECollisionInfo*>
    MSG_CAMERA_SNAP_TO_SAFETY_ON = 1038,
    MSG_CAMERA_SNAP_TO_SAFETY_OFF = 1039,
    MSG_CAMERA_VISIBLE_TARGET_ON = 1040,
    MSG_CAMERA_VISIBLE_TARGET_OFF = 1041,
    MSG_CAMERA_JUMP_OFFSET_SUSPEND = 1042,
    MSG_CAMERA_JUMP_OFFSET_RESUME = 1043,
    MSG_CAMERA_USE_ASSIGNED_INPUT = 1044,
    MSG_CAMERA_USE_ALTERNATE_INPUT = 1045,
    MSG_CAMERA_SHAKE = 1046,           // ShakeCameraMessage
    MSG_CAMERA_VIEW_OFFSET = 1047,     // PXDataMessage<QEVector3>: for one frame
    MSG_CAMERA_EFFECTS_DISABLE = 1048,
    MSG_CAMERA_EFFECTS_ENABLE = 1049,
    MSG_CAMERA_DRAG_ENABLE = 1050,
    MSG_CAMERA_DRAG_DISABLE = 1051,
    MSG_CAMERA_DRAG_DISABLE_SMOOTH = 1052,
    MSG_CAMERA_FADE_PROP = 1053,       // sent to a prop between camera and hero
    MSG_CAMERA_UPDATED = 1054,         // sent to the hero prop after every camera update
};

typedef PXDataMessage<QEProp*, MSG_CAMERA_DEBUG_FOLLOW> CameraDebugFollowMessage;
typedef PXDataMessage<float, MSG_CAMERA_YAW_DELTA> CameraYawDeltaMessage;
typedef PXDataMessage<QECollisionInfo*, MSG_CAMERA_REMOVE_COLLISION_ITEM> RemoveCameraCollisionItemMessage;
typedef PXDataMessage<QEVector3, MSG_CAMERA_VIEW_OFFSET> CameraViewOffsetMessage;

struct ShakeCameraMessage : QESimpleMessage {
    QEVector3 shake;
    u8 bPositiveOnly;

    ShakeCameraMessage() { data = 0; }
    void Init(const QEVector3& vector, bool positiveOnly) {
        id = MSG_CAMERA_SHAKE;
        shake = vector;
        bPositiveOnly = positiveOnly;
    }
};

struct AddCameraCollisionItemMessage : QESimpleMessage {
    QECollisionInfo* pInfo;
    u8 bCollideWithCamera;

    AddCameraCollisionItemMessage() { data = 0; }
    void Init(QECollisionInfo* info, bool collideWithCamera) {
        id = MSG_CAMERA_ADD_COLLISION_ITEM;
        pInfo = info;
        bCollideWithCamera = collideWithCamera;
    }
};

// The hero's state, sent to its camera every frame.
struct HeroDataMessage : QESimpleMessage {
    Matrix matrix;               // rotation and position
    QEVector3 collisionCentre;
    QEVector3 targetOffset;      // added to the position to make the camera target
    QEVector3 headPosition;      // the point the camera must see
    QEVector3 up;
    f32 value;                   // read by the derived camera
    u8 bInAir;
    u8 bFlag;                    // set while the hero is under water
    f32 collideRadius;
    u32 collisionIgnoreMaterials;
    u32 collisionMode;
    QECollisionInfo* pCollisionInfo;
    QEProp* pHeroProp;           // receives MSG_CAMERA_UPDATED
    f32 values[2];               // the fade's far and near distances (0: no fade)

    HeroDataMessage() {
        data = 0;
        ClearData();
    }
    // Id 1034, identity, up (0, 1, 0), radius 0.001, mode 7, the rest 0.
    void ClearData();
    // ClearData, the matrix, radius 50, centre = position + (0, 50, 0),
    // head = position + (0, 80, 0).
    void Init(const Matrix& m);
    QEVector3 GetPos() const { return *matrix.Translation3(); }
};

// What the camera knows of the hero.
class PXCameraHeroData {
public:
    void ClearData();
    // Takes the message (or builds one from the debug prop's matrix):
    // a jump of more than 500 units, or another hero prop, counts as no
    // movement; leaving the ground records the take-off height.
    void Copy(const HeroDataMessage* msg);

    QEVector3 GetPos() const { return message.GetPos(); }
    // The hero's forward (the matrix Z axis negated), and its reverse.
    QEVector3 GetDir() const;
    QEVector3 GetInvDir() const;
    QEVector3 GetTargetOffset() const { return message.targetOffset; }
    QEVector3 GetPrevPos() const { return previousPos; }
    // 1 unit or more from the previous position.
    bool IsMoving() const;
    bool IsRising() const;
    bool IsFalling() const;
    bool IsInAir() const { return message.bInAir != 0; }
    const HeroDataMessage& GetMessage() const { return message; }

    u8 bReceived = 0;
    HeroDataMessage message;
    QEProp* pDebugProp = nullptr;
    QEVector3 previousPos = {};
    f32 takeOffHeight = 0.0f;
};

// One storable message: its class name, size in bytes and id. A table
// ends with a row of size 0.
struct PXMessageStorageDescriptor {
    const char* name;
    s32 size;
    s32 id;
};

class PXMessageStorage {
public:
    // The largest message a slot takes; a table's classes are checked
    // against it where the table is written (a larger row is never stored).
    enum { MAX_MESSAGE_SIZE = 128 };

    // Counts the rows, takes slotCount slots of the largest row's size
    // (filled with 0xFC) from the current heap and empties the storage.
    void Init(const PXMessageStorageDescriptor* table, int slotCount);
    void Deinit();
    bool CanMessageBeStored(int id) const { return GetDesc(id) != nullptr; }
    // Overwrites the stored copy of that id, or takes the next slot; with
    // every slot in use a new id is dropped (false, logged in developer
    // builds). Copies the row's size of bytes.
    bool StoreMessage(const QEMessage* msg);
    bool IsMessageStored(int id) const { return GetMessage(id) != nullptr; }
    const QEMessage* GetMessage(int id) const;
    // The stored copy of that id as the message class M its row stores.
    template <class M>
    const M* Get(int id) const {
        return static_cast<const M*>(GetMessage(id));
    }
    const PXMessageStorageDescriptor* GetDesc(int id) const;
    const QEMessage* GetMessageAtIndex(int i) const;
    int GetStoredCount() const { return lastUsed + 1; }
    // Forgets every stored message (the camera does at the end of its update).
    void Empty() { lastUsed = -1; }

private:
    u8** pSlots = nullptr;
    s32 lastUsed = -1;
    s32 slotCount = 0;
    const PXMessageStorageDescriptor* pTable = nullptr;
    s32 rowCount = 0;
    s32 slotSize = 0;
};

// Lowers the camera target while the hero rises in a jump, so that the
// view does not bob, and lets it fade after landing. Flags: 0x80 enabled
// (the derived camera's choice), 0x40 a jump is followed, 0x20 suspended,
// 0x10 the take-off height is recorded (a take-off at height 0 is one too).
class PXCameraJumpTargetOffset {
public:
    enum { FLAG_ENABLED = 0x80, FLAG_ACTIVE = 0x40, FLAG_SUSPENDED = 0x20, FLAG_TAKE_OFF = 0x10 };

    void Init(float maxJumpHeight);
    void ClearData();
    void Update(const PXCameraHeroData* hero);
    void Enter(const PXCameraHeroData* hero);
    void Exit(const PXCameraHeroData* hero);
    float GetTargetYOffset() const { return yOffset; }
    void SetEnabled(bool on);
    void SetSuspended(bool on);
    void SetMaxYOffset(float value) { maxYOffset = value; }
    float GetMaxYOffset() const { return maxYOffset; }

    u8 flags = 0;
    f32 maxJumpHeight = 0.0f;
    f32 yOffset = 0.0f;
    f32 maxYOffset = 100.0f;
    f32 takeOffHeight = 0.0f;
    f32 spare = 0.0f;
};
