/*
 * Runs a follow camera: it loads its tuning, keeps a source point and a target point around the
 * hero, and builds the camera matrix from them. Messages arriving between updates are stored,
 * applied at once or queued as state changes. UpdateCamera then runs the queue, the states and the
 * collision step, and clears what was good for one frame. Distance, height and look-at offset come
 * from pDelta, which the chase placement reads first and advances afterwards. Init must come
 * before LoadDone and ResetCamera, because both use the helper objects it creates.
 */
#include "game/camera/PXCamera.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/View.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "platform/os.h"

namespace {

// How far a changing move yaw turns toward the camera yaw each second.
const float kMoveYawTurnSpeed = 4.712389f;
// A camera yaw farther than this from the move yaw starts a change.
const float kMoveYawChangeAngle = 0.3f;
// The most collision items, stored messages or state rows the data may ask for.
const int kMaxDataCapacity = 1024;

// Clearing the pointer as well lets the null checks in Deinit skip what has already gone.
template <class T>
void DeleteAndClear(T*& p) {
    delete p;
    p = nullptr;
}

} // namespace

// Appends to what out already holds, so callers start with an empty string. Bit i goes with
// names[i], null names are skipped, and "none" is written only if the text is still empty. With
// names A, B, C, flags 5 gives " A C". Count must not exceed 32, the width of the mask.
const char* PXCamera::AppendFlagNames(u32 flags, const char* const* names, int count, char* out, int size) {
    if (size <= 0) {
        return out;
    }
    // Looking at no more than size - 1 characters keeps used inside the buffer even if out has no
    // terminator.
    int used = (int)strnlen(out, (size_t)size - 1);
    for (int i = 0; i < count; i++) {
        if ((flags & (1u << i)) && names[i] && used < size) {
            int n = snprintf(out + used, (size_t)(size - used), " %s", names[i]);
            // snprintf returns the length it wanted, not the length it wrote. After a cut-off name
            // used is therefore at least size, and the check above stops further writes.
            used = n > 0 ? used + n : used;
        }
    }
    if (out[0] == '\0') {
        snprintf(out, (size_t)size, "none");
    }
    return out;
}

// ================================================================ descriptor

void PXCameraDescriptor::Init() {
    // Defaults go in before any line is loaded, so a key missing from the data keeps its value
    // from here.
    QEPropDescriptor::Init();
    maxCameraCollisionInfoItems = 20;
    fieldOfView = 0.8726646f;
    dragTowardCamera = -70.0f;
    dragAwayFromCamera = 100.0f;
    maxHeroJumpHeight = 225.0f;
    jumpTargetAdjustMaxOffset = 160.0f;
    jumpTargetAdjustMinOffset = 100.0f;
    playerRotateDefaultSpeed = 4.0f;
    visibleTargetIgnoreRatio = 1.0f;
    snapToSafetyDistance = 100.0f;
    wallSlideMinDistance = 50.0f;
    wallSlideSpeed = 300.0f;
    maxCameraStates = 4;
    maxStateMessagesStored = 8;
    collisionMode = QECOLLISION_MODE_STATIC;
    noCollideMaterialID = 0;
    fadeMaterialID = 0;
    noVisibleTargetMaterialID = 0;
    videoGroupMasks[0] = videoGroupMasks[1] = 0;

    // The descriptor owns this block and Deinit frees it. It has to exist before LoadLine runs,
    // which writes the radius, mode and ignore flags straight into it.
    PXColObjDescriptor* d = QE_NEW PXColObjDescriptor;
    d->radius = 50.0f;
    d->centreOffset = 0.0f;
    d->mode = QECOLLISION_MODE_STATIC;
    d->defaultResponse = PXCOLOBJ_RESPONSE_SLIDE;
    d->iterations = 5;
    d->ignoreFlags = 0;
    d->floor = {0.8f, -1.0f, PXCOLOBJ_RESPONSE_KEEP};
    d->wall = {0.0f, -1.0f, PXCOLOBJ_RESPONSE_STOP};
    d->ceiling = {-0.8f, -1.0f, PXCOLOBJ_RESPONSE_KEEP};
    d->addSphere = 0;
    pColObjDescriptor = d;
    // Points at this descriptor's own member, so nothing extra is allocated or freed for it.
    pDefaultDeltaStages = &defaultDeltaStage;
}

// Returns true once a key is recognised, even if its value could not be read, and false for a key
// that neither the base nor this class knows. The base gets the first look, so its keys win over
// equal names here.
bool PXCameraDescriptor::LoadLine(QEIniLine* line) {
    if (QEPropDescriptor::LoadLine(line)) {
        return true;
    }
    // Each row ties a key to a member, so a new plain setting needs only a new row in the table of
    // its type.
    static const struct {
        const char* key;
        f32 PXCameraDescriptor::*value;
    } kFloats[] = {
        {"fieldOfView", &PXCameraDescriptor::fieldOfView},
        {"dragTowardCamera", &PXCameraDescriptor::dragTowardCamera},
        {"dragAwayFromCamera", &PXCameraDescriptor::dragAwayFromCamera},
        {"maxHeroJumpHeight", &PXCameraDescriptor::maxHeroJumpHeight},
        {"jumpTargetAdjustMaxOffset", &PXCameraDescriptor::jumpTargetAdjustMaxOffset},
        {"jumpTargetAdjustMinOffset", &PXCameraDescriptor::jumpTargetAdjustMinOffset},
        {"playerRotateDefaultSpeed", &PXCameraDescriptor::playerRotateDefaultSpeed},
        {"visibleTargetIgnoreRatio", &PXCameraDescriptor::visibleTargetIgnoreRatio},
        {"snapToSafetyDistance", &PXCameraDescriptor::snapToSafetyDistance},
        {"wallSlideMinDistance", &PXCameraDescriptor::wallSlideMinDistance},
        {"wallSlideSpeed", &PXCameraDescriptor::wallSlideSpeed},
    };
    static const struct {
        const char* key;
        s32 PXCameraDescriptor::*value;
    } kInts[] = {
        {"maxCameraCollisionInfoItems", &PXCameraDescriptor::maxCameraCollisionInfoItems},
        {"maxCameraStates", &PXCameraDescriptor::maxCameraStates},
        {"maxStateMessagesStored", &PXCameraDescriptor::maxStateMessagesStored},
    };
    static const struct {
        const char* key;
        u32 PXCameraDescriptor::*value;
    } kMaterials[] = {
        {"noCollideMaterialID", &PXCameraDescriptor::noCollideMaterialID},
        {"fadeMaterialID", &PXCameraDescriptor::fadeMaterialID},
        {"noVisibleTargetMaterialID", &PXCameraDescriptor::noVisibleTargetMaterialID},
    };

    if (line->IsField("collisionRadius")) {
        line->AsFloat(0, &pColObjDescriptor->radius);
        return true;
    }
    for (const auto& k : kFloats) {
        if (line->IsField(k.key)) {
            line->AsFloat(0, &(this->*k.value));
            return true;
        }
    }
    for (const auto& k : kInts) {
        if (line->IsField(k.key)) {
            int v;
            // An unreadable number leaves the default in place. A readable one is clamped: 5000
            // becomes 1024 and -3 becomes 0.
            if (line->AsInt(0, &v)) {
                // Each is the size of a block the camera takes at Init.
                if (v < 0 || v > kMaxDataCapacity) {
#ifndef NDEBUG
                    OSReport("PXCameraDescriptor: %s %d is outside 0..%d; clamped\n", k.key, v, kMaxDataCapacity);
#endif
                    v = v < 0 ? 0 : kMaxDataCapacity;
                }
                this->*k.value = v;
            }
            return true;
        }
    }
    if (line->IsField("collisionMode")) {
        // The mode is kept twice: the sphere added in PXCamera::Init uses collisionMode, the
        // collision object uses its own descriptor. Both must change together.
        if (QECollision_LoadCollisionMode(line, "collisionMode", &collisionMode)) {
            pColObjDescriptor->mode = collisionMode;
        }
        return true;
    }
    for (const auto& k : kMaterials) {
        if (line->IsField(k.key)) {
            int v = 0;
            if (line->wordCount > 0 && Material::LoadMaterialID(line, k.key, &v)) {
                this->*k.value = (u32)v;
                // This material also has to reach the collision object, which reads its own
                // descriptor. The other two are kept only here.
                if (k.value == &PXCameraDescriptor::noCollideMaterialID) {
                    pColObjDescriptor->ignoreFlags = v;
                }
            }
            return true;
        }
    }
    return false;
}

// Runs after all lines are in, so it overrides a loaded jumpTargetAdjustMaxOffset too. With
// untouched defaults the 160 set in Init becomes 225.
void PXCameraDescriptor::LoadDone() {
    QEPropDescriptor::LoadDone();
    // The maximum jump offset is the jump height, whatever the data said.
    jumpTargetAdjustMaxOffset = maxHeroJumpHeight;
}

void PXCameraDescriptor::Deinit() {
    DeleteAndClear(pColObjDescriptor);
    QEPropDescriptor::Deinit();
}

// ================================================================ statics

const PXCameraStateDescriptor* PXCamera::pStateDescriptors = nullptr;
// Both tables are shared by all cameras, and Init passes them on as they stand at that moment.
const PXMessageStorageDescriptor* PXCamera::pMessageStorageDescriptors = nullptr;
bool PXCamera::bModuleInitialised = false;
QEVector3 PXCamera::VideoCamera::cameraPos = {};

void PXCamera::InitModule() {
    bModuleInitialised = true;
    PXCameraDebug::InitModule();
}

// ================================================================ lifecycle

PXCamera::PXCamera() {
    // A camera that has not been through Init has a valid matrix but is not alive, so Message and
    // UpdateCamera turn back before touching the helpers that do not exist yet.
    cameraMatrix.SetIdentity();
    bAlive = 0;
}

void PXCamera::Init() {
    PXCameraDescriptor* desc = GetDescriptor();
    bAlive = 1;
    QEProp::Init();

    pDebug = QE_NEW PXCameraDebug;
    pDebug->Init(this);

    pHeroData = QE_NEW PXCameraHeroData;
    pHeroData->ClearData();

    pDelta = QE_NEW PXCameraDelta;
    // The starting delta time comes from GetDefaultDeltaTime, the same source ClearData uses, so a
    // fresh camera and a reset one begin at the same distance and height.
    pDelta->Init(*desc->pDefaultDeltaStages, GetDefaultDeltaTime());
    pDelta->SetDragValues(desc->dragAwayFromCamera, desc->dragTowardCamera);

    pMessageStorage = QE_NEW PXMessageStorage;
    pMessageStorage->Init(pMessageStorageDescriptors, desc->maxStateMessagesStored);

    // The prop's transform is the camera matrix itself, so whatever moves the camera moves the
    // prop without a copy.
    pLocalToWorld = &cameraMatrix;
    cameraMatrix.SetIdentity();
    pSource = QE_NEW PXCameraPoint;
    // The start point is 100 units to the side of the target at the origin. That gives UpdateLTW a
    // bearing to build its first look-at matrix from; both points and roll must be set before that
    // call.
    pSource->Init(QEVector3{100.0f, 0.0f, 0.0f, 0.0f});
    *cameraMatrix.Translation3() = pSource->pos;
    pTarget = QE_NEW PXCameraPoint;
    pTarget->Init({});
    roll = 0.0f;
    UpdateLTW();

    pAssignedInput = nullptr;
    pAlternateInput = nullptr;
    pHeroMoveYaw = QE_NEW PXCameraHeroMoveYaw;
    pJumpTargetOffset = QE_NEW PXCameraJumpTargetOffset;
    pJumpTargetOffset->Init(desc->maxHeroJumpHeight);

    pStateStack = QE_NEW PXCameraStateStack;
    pStateStack->Init(this, pStateDescriptors, desc->maxCameraStates);
    pStateRequests = QE_NEW PXCameraStateChangeRequest;
    pStateRequests->Init();

    video.pInput = QE_NEW PXInput;
    video.pInput->Init(INPUT_PAD1);

    // Only allocated here. The first ResetCamera with a scene initialises it, when there is a real
    // position to start from, and bCollisionObjectReady records that.
    pCollisionObject = QE_NEW PXCollisionObject;
    bCollisionObjectReady = 0;
    collisionInfo = QECollisionInfo();
    collisionInfo.prop = this;
    collisionInfo.enabled = 0;
    cameraCollisionList.Init("Camera Collision List", desc->maxCameraCollisionInfoItems);
    collisionRadius = desc->pColObjDescriptor->radius;

    // The sphere is given the address of the collision object's position, so that object must be
    // made first. Without a collision manager the camera simply has no sphere.
    if (QECollisionManager* manager = GetCollisionManager()) {
        const PXColObjDescriptor* cd = desc->pColObjDescriptor;
        manager->AddSphere(&pCollisionObject->pos, cd->radius, cd->centreOffset, QEVector4{1.0f, 1.0f, 1.0f, 1.0f},
                           desc->collisionMode, &collisionInfo, 0);
    }
    PXCameraDebug::pCurrent = pDebug;
}

void PXCamera::LoadDone() {
    QEProp::LoadDone();
    // Drops anything that arrived between Init and LoadDone, state requests included.
    ClearData();
    flags |= QEPROP_NOT_UPDATED | QEPROP_NOT_DRAWN;
    // The listener gets an address inside the camera matrix, not a copy made here, which is why
    // Deinit has to take it back.
    PXSound_SetListenerPos(cameraMatrix.Translation3());
}

void PXCamera::Deinit() {
    // Cleared first, so a message or update arriving during the teardown is ignored instead of
    // reaching a freed helper.
    bAlive = 0;
    PXSound_SetListenerPos(nullptr);
    if (pDebug) {
        pDebug->Deinit();
        DeleteAndClear(pDebug);
    }
    DeleteAndClear(pSource);
    DeleteAndClear(pTarget);
    DeleteAndClear(pHeroData);
    if (pDelta) {
        pDelta->Deinit();
        DeleteAndClear(pDelta);
    }
    DeleteAndClear(pHeroMoveYaw);
    DeleteAndClear(pJumpTargetOffset);
    if (pStateStack) {
        pStateStack->Deinit();
        DeleteAndClear(pStateStack);
    }
    DeleteAndClear(pStateRequests);
    if (pMessageStorage) {
        pMessageStorage->Deinit();
        DeleteAndClear(pMessageStorage);
    }
    if (video.pInput) {
        // PXInput has virtual calls but no virtual destructor: this one is
        // exactly a PXInput.
        video.pInput->PXInput::~PXInput();
        ::operator delete(video.pInput);
        video.pInput = nullptr;
    }
    if (pCollisionObject) {
        pCollisionObject->Deinit();
        DeleteAndClear(pCollisionObject);
    }
    bCollisionObjectReady = 0;
    cameraCollisionList.Deinit();
    QEProp::Deinit();
}

// Brings the working values back to their start without touching the two points, the matrix, the
// state stack or the assigned inputs. ResetCamera places the camera and restarts the states after
// it.
void PXCamera::ClearData() {
    PXCameraDescriptor* desc = GetDescriptor();
    roll = 0.0f;
    bUseAssignedInput = 1;
    yawDelta = 0.0f;
    forceDirection = {};
    rotateReference = {};
    pDelta->ClearData(GetDefaultDeltaTime());
    // The drag values are set again after each pDelta->ClearData, here and in ResetCamera. Keep
    // the two calls together.
    pDelta->SetDragValues(desc->dragAwayFromCamera, desc->dragTowardCamera);
    bStoreMessages = 1;
    // No state flag holds until PreStateEnter loads those of the state being entered.
    activeUserFlags = 0;
    pStateRequests->ClearAll();
    pHeroMoveYaw->state = 0;
    pHeroMoveYaw->yaw = 0.0f;
    pJumpTargetOffset->ClearData();
    video.fieldOfView = 0.0f;
    video.mode = 0;
    video.pCurrent = nullptr;
    video.pPrevious = nullptr;
    VideoCamera::cameraPos = {};
    processBits = 0;
    bVisibleTargetActive = 0;
    swingSpeed = 0.0f;
    swingDirection = 1.0f;
    snapMode = 0;
    wallSlideLastPos = {};
    bWallSlideEnabled = 0;
    wallSlideSide = 0.0f;
    wallSlideSideTimer = 0.0f;
    bEffectsDisabled = 0;
    viewOffset = {};
    oneFrameOffset = {};
    shake = {};
    bShakePositiveOnly = 0;
    contactTime = 0.0f;
    viewBlockedTime = 0.0f;
}

// ================================================================ messages

void PXCamera::Message(QEMessage* msg) {
    if (!bAlive) {
        return;
    }
    QEProp::Message(msg);
    PXCameraStatesMessage(msg);
    DebugMessage(msg);
    CameraEffectsMessage(msg);
    MiscMessage(msg);
}

bool PXCamera::PXCameraStatesMessage(QEMessage* msg) {
    if (!pStateStack->IsStateMessage(msg->id)) {
        return false;
    }
    // Only the id is queued, and nothing changes state here: the switch waits for the next
    // UpdateCameraStateRequests, so a message cannot change the state in the middle of an update.
    pStateRequests->Add(msg->id);
    return true;
}

bool PXCamera::DebugMessage(QEMessage* msg) {
    switch (msg->id) {
    case MSG_CAMERA_DEBUG_FOLLOW:
        pHeroData->pDebugProp = ((CameraDebugFollowMessage*)msg)->value;
        return true;
    case MSG_CAMERA_DEBUG_UNFOLLOW:
        pHeroData->pDebugProp = nullptr;
        return true;
    default:
        return false;
    }
}

// The id alone decides which struct the message is cast to, so a sender must pair each id with its
// own message type.
void PXCamera::MiscMessage(QEMessage* msg) {
    if (bStoreMessages && pMessageStorage->CanMessageBeStored(msg->id)) {
        pMessageStorage->StoreMessage(msg);
    }
    switch (msg->id) {
    case MSG_CAMERA_HERO_DATA:
        pHeroData->Copy((HeroDataMessage*)msg);
        break;
    case MSG_CAMERA_YAW_DELTA:
        // Turns add up until the end of the frame: messages of 0.1 and 0.2 turn the camera by 0.3.
        // PostCameraUpdate sets the sum back to zero.
        yawDelta += ((CameraYawDeltaMessage*)msg)->value;
        break;
    case MSG_CAMERA_ADD_COLLISION_ITEM: {
        AddCameraCollisionItemMessage* m = (AddCameraCollisionItemMessage*)msg;
        AddCameraCollisionItem(m->pInfo, m->bCollideWithCamera != 0);
        break;
    }
    case MSG_CAMERA_REMOVE_COLLISION_ITEM:
        RemoveCameraCollisionItem(((RemoveCameraCollisionItemMessage*)msg)->value);
        break;
    case MSG_CAMERA_SNAP_TO_SAFETY_ON:
    case MSG_CAMERA_SNAP_TO_SAFETY_OFF:
        SnapToSafetyEnable(msg->id == MSG_CAMERA_SNAP_TO_SAFETY_ON);
        break;
    case MSG_CAMERA_VISIBLE_TARGET_ON:
    case MSG_CAMERA_VISIBLE_TARGET_OFF:
        VisibleTargetEnable(msg->id == MSG_CAMERA_VISIBLE_TARGET_ON);
        break;
    case MSG_CAMERA_JUMP_OFFSET_SUSPEND:
    case MSG_CAMERA_JUMP_OFFSET_RESUME:
        pJumpTargetOffset->SetSuspended(msg->id == MSG_CAMERA_JUMP_OFFSET_SUSPEND);
        break;
    case MSG_CAMERA_USE_ASSIGNED_INPUT:
    case MSG_CAMERA_USE_ALTERNATE_INPUT:
        bUseAssignedInput = msg->id == MSG_CAMERA_USE_ASSIGNED_INPUT ? 1 : 0;
        break;
    case MSG_CAMERA_DRAG_ENABLE:
        pDelta->EnableZDrag();
        break;
    case MSG_CAMERA_DRAG_DISABLE:
    case MSG_CAMERA_DRAG_DISABLE_SMOOTH:
        pDelta->DisableZDrag(msg->id == MSG_CAMERA_DRAG_DISABLE_SMOOTH);
        break;
    default:
        break;
    }
}

void PXCamera::CameraEffectsMessage(QEMessage* msg) {
    switch (msg->id) {
    case MSG_CAMERA_SHAKE: {
        ShakeCameraMessage* m = (ShakeCameraMessage*)msg;
        // A new shake replaces the running one; the two are not added.
        shake = m->shake;
        bShakePositiveOnly = m->bPositiveOnly;
        break;
    }
    case MSG_CAMERA_VIEW_OFFSET:
        oneFrameOffset = ((CameraViewOffsetMessage*)msg)->value;
        break;
    case MSG_CAMERA_EFFECTS_DISABLE:
        bEffectsDisabled = 1;
        break;
    case MSG_CAMERA_EFFECTS_ENABLE:
        bEffectsDisabled = 0;
        break;
    default:
        break;
    }
}

// A shake counts frames, not time: each frame it flips and halves until it
// is half a unit long or shorter.
void PXCamera::CameraEffectsUpdate() {
    // Starts from zero each time, so the view returns to the true camera position as soon as
    // nothing asks for an offset.
    viewOffset = {};
    if (bEffectsDisabled) {
        return;
    }
    if (!shake.IsZero()) {
        // A shake 8 units long shows as 4, 2 and 1 units on alternating sides. The next halving
        // gives 0.5, whose square is not above 0.25, and the shake ends.
        shake = shake * -0.5f;
        if (shake.Dot() > 0.25f) {
            viewOffset = shake;
            // Only the shown offset is cut off; shake keeps its sign. An upward 8 on y thus shows
            // 0, 2 and 0, as the flips put every other frame below zero.
            if (bShakePositiveOnly) {
                viewOffset.x = viewOffset.x < 0.0f ? 0.0f : viewOffset.x;
                viewOffset.y = viewOffset.y < 0.0f ? 0.0f : viewOffset.y;
                viewOffset.z = viewOffset.z < 0.0f ? 0.0f : viewOffset.z;
            }
        } else {
            shake = {};
        }
    }
    if (!oneFrameOffset.IsZero()) {
        // Replaces the shake's offset for this frame, while the shake itself goes on fading
        // underneath.
        viewOffset = oneFrameOffset;
        oneFrameOffset = {};
    }
}

// ================================================================ states

void PXCamera::UpdateCameraStateRequests() {
    // Ids queued while these run are handled in the same pass.
    for (int i = 0; i < pStateRequests->GetCount(); i++) {
        ProcessCameraStateRequest(pStateRequests->GetId(i));
    }
    // Cleared only after the loop, because the index runs over the live list.
    pStateRequests->ClearAll();
}

bool PXCamera::ProcessCameraStateRequest(int id) {
    if (id == MSG_CAMERA_DEBUG_ENTER) {
        // The debug state starts from a bare stack, so no gameplay state is left above the master
        // state when it is entered.
        pStateStack->ClearToMasterState();
    }
    return pStateStack->HandleStateMessage(id);
}

// Overwrites the flags, so changes made while a state runs, such as those of VisibleTargetEnable,
// do not carry over into the next one.
void PXCamera::PreStateEnter() { activeUserFlags = pStateStack->GetUserStateFlag(); }

void PXCamera::PostStateExit() { activeUserFlags = 0; }

const char* PXCamera::GetUserStateFlagsName(u32 bits, char* out, int size) {
    // The order must follow the bits of the user flags. Bits 3 give " UpdateMoveYaw
    // UpdateCollision"; a bit past the seventh name prints nothing.
    static const char* const kNames[] = {"UpdateMoveYaw", "UpdateCollision", "UpdateStoredCollisionData",
                                         "AllowJumpOffset", "DebugState", "VisibleTarget", "FadeOutProps"};
    if (size > 0) {
        out[0] = '\0';
    }
    return AppendFlagNames(bits, kNames, (int)(sizeof(kNames) / sizeof(kNames[0])), out, size);
}

void PXCamera::VisibleTargetEnable(bool on) {
    activeUserFlags = on ? (activeUserFlags | PXCAMUSER_VISIBLE_TARGET) : (activeUserFlags & ~PXCAMUSER_VISIBLE_TARGET);
}

// Ends a swing; the state's "VisibleTarget" flag stays, so the next
// blocked view swings again.
void PXCamera::VisibleTargetDisable() {
    bVisibleTargetActive = 0;
    swingSpeed = 0.0f;
}

// The target moves first because the source is placed around it. The bearing comes from the
// camera's old position, which is what makes it trail behind the hero. A zero forceDirection means
// none, and is passed as null.
void PXCamera::ChaseUpdate() {
    const QEVector3 target = GetUpdatedTarget();
    SetTarget(target);
    const QEVector3 source =
        GetUpdatedSource(GetPosition(), target, forceDirection.IsZero() ? nullptr : &forceDirection, yawDelta);
    SetSource(source);
    // After the placement: this frame's time and drag show in the next.
    DeltaUpdate();
}

// The matrix is taken over whole, bypassing source, target and roll. In a frame without a stored
// matrix the last one stays.
void PXCamera::CutSceneUpdate() {
    const PXT_Message_SetCamera* m = (const PXT_Message_SetCamera*)pMessageStorage->GetMessage(PXT_MSG_SET_CAMERA);
    if (m && m->pMatrix) {
        SetLTW(*m->pMatrix);
    } else {
        PXCameraDebug::LogWarning("No update data set for the CutScene state. Using last camera points");
    }
}

// ================================================================ frame update

void PXCamera::UpdateCamera() {
    PXCameraDebug::pCurrent = pDebug;
    if (!bAlive) {
        return;
    }
    // While the debug module single-steps, only the frames it lets through
    // move the camera.
    if (!SingleStepPXCamera()) {
        // A held frame clears nothing: queued states and yaw turns wait for the next frame that is
        // let through.
        return;
    }
    // No query of the camera may hit the hero.
    QECollisionTempDisableHelper heroCollision(pHeroData->message.pCollisionInfo, false);
    // State changes come first, so the later steps test the flags of the state now active.
    // PostCameraUpdate comes last because it wipes the inputs the others read. The helper above
    // lives to the end of the function and so covers all five steps.
    PreCameraUpdate();
    VisibleTargetUpdate();
    pStateStack->Update();
    CollisionUpdate();
    PostCameraUpdate();
}

void PXCamera::PreCameraUpdate() {
    processBits = 0;
    UpdateCameraStateRequests();
    if (TestUserStateFlag(PXCAMUSER_DEBUG_STATE)) {
        // In the debug state the hero data counts as received even if the hero sent none this
        // frame.
        pHeroData->bReceived = 1;
    }
    if (TestUserStateFlag(PXCAMUSER_ALLOW_JUMP_OFFSET)) {
        pJumpTargetOffset->Update(pHeroData);
    }
}

void PXCamera::PostCameraUpdate() {
    if (PXCameraDebug::bEnableCameraEffects) {
        CameraEffectsUpdate();
    }
    if (PXCameraDebug::bDisplayDebugPointer) {
        const float kPointerLength = 10000.0f;
        pDebug->pointer.Update(GetPosition(), GetDir() * kPointerLength, false);
    }
    pHeroData->bReceived = TestUserStateFlag(PXCAMUSER_DEBUG_STATE) ? 1 : 0;
    // Has to follow the placement, as it compares against the camera's final yaw for this frame.
    HeroMoveYawUpdate();
    pMessageStorage->Empty();
    // These inputs last one frame. A state or sender that wants a turn, a forced direction or wall
    // sliding must ask again every frame.
    yawDelta = 0.0f;
    forceDirection = {};
    bWallSlideEnabled = 0;
    // Told last, after the clearing, so anything the hero sends back from its handler survives and
    // counts for the next frame.
    if (QEProp* hero = pHeroData->message.pHeroProp) {
        QESimpleMessage updated;
        updated.id = MSG_CAMERA_UPDATED;
        updated.data = 0;
        hero->Message(&updated);
    }
}

// ================================================================ placement

void PXCamera::SetTarget(const QEVector3& pos) {
    pTarget->SetPos(pos);
    UpdateLTW();
}

void PXCamera::SetSource(const QEVector3& pos) {
    pSource->SetPos(pos);
    UpdateLTW();
}

// The source and target points stay as they were, so the next SetSource or SetTarget rebuilds the
// matrix from them and replaces this one.
void PXCamera::SetLTW(const Matrix& m) { cameraMatrix = m; }

void PXCamera::UpdateLTW() {
    const QEVector3& s = pSource->pos;
    const QEVector3& t = pTarget->pos;
    // Straight above or below the target there is no bearing: keep the old one.
    if (s.x == t.x && s.z == t.z) {
        *cameraMatrix.Translation3() = s;
        return;
    }
    cameraMatrix.SetLookAt(s, t);
    if (roll != 0.0f) {
        Matrix rolled;
        rolled.SetIdentity();
        rolled.SetRotationRoll(roll);
        // A copy is needed because the product is written into cameraMatrix, which is also one of
        // the factors.
        const Matrix look = cameraMatrix;
        cameraMatrix.Multiply3x3(&rolled, &look);
    }
}

// Read from the matrix and not from the two points, so it also holds when SetLTW supplied the
// view.
QEVector3 PXCamera::GetDir() const { return *cameraMatrix.ZAxis3(); }

QEVector3 PXCamera::GetXZDir() const { return GetNormalisedXZVector(GetDir()); }

// Drops the height and scales the rest to length one: (3, 5, 4) becomes (0.6, 0, 0.8). A vertical
// or zero vector gives zero instead of a division by zero, so callers must expect a result without
// direction.
QEVector3 PXCamera::GetNormalisedXZVector(const QEVector3& v) {
    const float len = std::sqrt(v.x * v.x + v.z * v.z);
    if (len == 0.0f) {
        return QEVector3{};
    }
    return QEVector3{v.x / len, 0.0f, v.z / len, 0.0f};
}

float PXCamera::GetYaw() const {
    const QEVector3 dir = GetDir();
    if (dir.IsZero()) {
        return 0.0f;
    }
    return PXMath_NormaliseAngle(PXMath_GetYaw(dir));
}

float PXCamera::GetPitch() const { return PXMath_GetPitch(pTarget->pos - GetPosition()); }

float PXCamera::GetMoveYaw() const { return pHeroMoveYaw->yaw + QE_PI; }

// Keeps the pitch short of straight up or down, where the bearing is lost. A margin of 0.1 limits
// it to about 1.47 either way. The margin must stay below a quarter turn, or the limits cross.
float PXCamera::GetSafePitch(float pitch, float margin) {
    const float lo = -0.5f * QE_PI + margin;
    const float hi = 0.5f * QE_PI - margin;
    return pitch < lo ? lo : (pitch > hi ? hi : pitch);
}

float PXCamera::GetSwingVelocity(float from, float to, float velocity, float omega) const {
    // Measured from zero, the goal is a signed turn the short way round: three quarters of a turn
    // one way becomes a quarter turn the other.
    float goal = PXMath_NormaliseAngle(to - from);
    if (goal > QE_PI) {
        goal -= QE_TWO_PI;
    }
    return PXMath_CriticalDamp(0.0f, goal, velocity, omega, gUpdateTimeDelta);
}

// Returns this frame's signed step from a toward b, not the new angle, so the result can be added
// straight to yawDelta. GetSmoothToAngleDelta does the same with the angles as given.
float PXCamera::GetSmoothedAngleOffset(float a, float b, float rate) const {
    a = PXMath_NormaliseAngle(a);
    b = PXMath_NormaliseAngle(b);
    return PXMath_GetSmallestAngle(a, PXMath_SmoothToAngle(a, b, rate, gUpdateTimeDelta));
}

float PXCamera::GetSmoothToAngleDelta(float a, float b, float rate) const {
    return PXMath_GetSmallestAngle(a, PXMath_SmoothToAngle(a, b, rate, gUpdateTimeDelta));
}

// Can be null, as both inputs are until someone assigns them. Callers have to check.
PXInput* PXCamera::GetInput() const { return bUseAssignedInput ? pAssignedInput : pAlternateInput; }

// Leaves out the hero's own target offset and the jump offset, both of which GetUpdatedTarget
// adds.
QEVector3 PXCamera::GetHeroTargetPos() const { return pHeroData->GetPos() + pDelta->GetCurrentTargetOffset(); }

QEVector3 PXCamera::GetUpdatedTarget() const {
    return pHeroData->GetPos() + pHeroData->GetTargetOffset() + pDelta->GetCurrentTargetOffset() +
           QEVector3{0.0f, pJumpTargetOffset->GetTargetYOffset(), 0.0f, 0.0f};
}

// Here dir points from the target to the camera. With target (0, 100, 0), dir (0, 0, -2), distance
// 400 and height 150 the source is (0, 250, -400). A null delta means the current distance and
// height.
QEVector3 PXCamera::GetIdealSource(const QEVector3& target, const QEVector3& dir, const QEVector3* delta) const {
    const QEVector3 d = GetNormalisedXZVector(dir);
    const float z = delta ? delta->z : pDelta->GetCurrentZDelta();
    const float y = delta ? delta->y : pDelta->GetCurrentYDelta();
    return QEVector3{target.x + d.x * z, target.y + y, target.z + d.z * z, 0.0f};
}

QEVector3 PXCamera::GetUpdatedSource(const QEVector3& source, const QEVector3& target, const QEVector3* forceDir,
                                     float yaw) {
    const float z = pDelta->GetCurrentZDelta();
    // A forced direction is the way the camera should look, so the camera goes to its other side:
    // (0, 0, 1) at distance 300 gives an offset of (0, 0, -300). The other branch already points
    // from target to camera and keeps its sign.
    QEVector3 offset = forceDir ? GetNormalisedXZVector(*forceDir) * -z : GetNormalisedXZVector(source - target) * z;
    if (yaw != 0.0f) {
        offset = PXMath_RotateVectorByYaw(offset, yaw);
    }
    QEVector3 result = {target.x + offset.x, target.y + pDelta->GetCurrentYDelta(), target.z + offset.z, 0.0f};
    // The horizontal place is final here, but the height goes through GetUpdatedSourceY, which
    // also gets the old source and the collision object's position.
    result.y = GetUpdatedSourceY(source, GetCollisionObjectPos(), result.y);
    return result;
}

// ================================================================ reset

void PXCamera::ResetCamera() {
    PXCameraDescriptor* desc = GetDescriptor();
    QEProp::Reset();
    ClearData();

    const QEVector3 behind = pHeroData->GetInvDir();
    // Reads the target anew on each call, because changing the delta time changes the look-at
    // offset as well as the distance.
    auto placeBehindHero = [&]() {
        const QEVector3 target = GetUpdatedTarget();
        pTarget->Reset(target);
        pSource->Reset(GetUpdatedSource(GetIdealSource(target, behind, nullptr), target, nullptr, 0.0f));
        UpdateLTW();
    };
    placeBehindHero();

    const QEVector3 from = pHeroData->GetMessage().collisionCentre;
    QECollisionResult result;
    result.Init();
    if (!IsPointSafeAndViewClear(from, pSource->pos, &result)) {
        pDelta->ClearData(0.2f);
        pDelta->SetDragValues(desc->dragAwayFromCamera, desc->dragTowardCamera);
        placeBehindHero();
        result.Init();
        if (!IsPointSafeAndViewClear(from, pSource->pos, &result)) {
            // Twenty tries over two turns: each of the ten pitches comes up twice.
            for (int i = 0; i < 20; i++) {
                const float pitch = (float)i * QE_PI / 5.0f;
                const QEVector3 delta = pDelta->GetDeltaVectorAtPitch(pitch, false);
                const QEVector3 candidate = GetIdealSource(pTarget->pos, behind, &delta);
                result.Init();
                if (IsPointSafeAndViewClear(from, candidate, &result)) {
                    // The pitch found must go into pDelta too. Otherwise the next chase update
                    // would take distance and height from the old curve and leave the clear spot.
                    pDelta->UseDynamicSpline(true, pitch, 0.0f);
                    pSource->Reset(candidate);
                    UpdateLTW();
                    break;
                }
            }
        }
        PXCameraDebug::LogOutput("Didn't use default delta time because it was unsafe");
    }

    if (HasScene()) {
        // The collision object is initialised once, at the first reset with a scene. Later resets
        // only move it.
        if (!bCollisionObjectReady) {
            pCollisionObject->Init(desc->pColObjDescriptor, GetPosition(), &collisionInfo, nullptr);
            collisionRadius = -1.0f;
            bCollisionObjectReady = 1;
        } else {
            pCollisionObject->Teleport(GetPosition(), 10.0f, 10);
        }
    }
    Teleport(GetPosition(), true);

    pStateStack->Reset();
    QESimpleMessage chase;
    chase.id = MSG_CAMERA_CHASE;
    chase.data = 0;
    // Goes through the normal queue, which is run straight away, so the chase state and its flags
    // are in place before HeroMoveYawUpdate tests them.
    Message(&chase);
    UpdateCameraStateRequests();
    HeroMoveYawUpdate();
}

// ================================================================ hero move yaw, delta

void PXCamera::HeroMoveYawUpdate() {
    if (!TestUserStateFlag(PXCAMUSER_UPDATE_MOVE_YAW)) {
        return;
    }
    const float cameraYaw = GetYaw();
    const PXInput* input = GetInput();
    const bool idle = input == nullptr || (input->leftStickX == 0.0f && input->leftStickY == 0.0f);
    PXCameraHeroMoveYaw& m = *pHeroMoveYaw;
    switch (m.state) {
    case 0:
        // The first pass after ClearData only arms the tracking; yaw keeps its zero until the next
        // one.
        m.state = 1;
        break;
    case 1:
        if (std::fabs(PXMath_GetSmallestAngle(m.yaw, cameraYaw)) > kMoveYawChangeAngle) {
            m.state = 2;
        } else {
            m.yaw = cameraYaw;
        }
        break;
    default: {
        const float left = PXMath_GetSmallestAngle(m.yaw, cameraYaw);
        const float step = kMoveYawTurnSpeed * gUpdateTimeDelta;
        // Taking the camera yaw once the rest fits in one step prevents overshooting and swinging
        // around it.
        if (idle || std::fabs(left) <= step) {
            m.yaw = cameraYaw;
            m.state = 1;
        } else {
            m.yaw = PXMath_NormaliseAngle(m.yaw + (left > 0.0f ? step : -step));
        }
        break;
    }
    }
}

// True while the hero is within one unit of rotateReference; the squared distance is compared,
// which for a limit of one is the same test.
bool PXCamera::PlayerRotatedCamera() { return (pHeroData->GetPos() - rotateReference).Dot() <= 1.0f; }

float PXCamera::GetDeltaJoyY() {
    const PXInput* input = GetInput();
    return input ? input->rightStickY : 0.0f;
}

void PXCamera::DeltaUpdate() {
    const QEVector3 motion = pHeroData->GetPos() - pHeroData->GetPrevPos();
    // Turned into the camera's horizontal frame, so pDelta can tell motion along the view from
    // motion across it.
    const QEVector3 local = PXMath_LocaliseVector(GetXZDir(), nullptr, motion);
    pDelta->Update(GetDeltaJoyY(), local);
    // Follows the update because it reads the distance that was just computed.
    UpdateMaxJumpTargetOffset();
}

void PXCamera::UpdateMaxJumpTargetOffset() {
    const PXCameraDescriptor* desc = GetDescriptor();
    const float z = pDelta->GetCurrentZDelta();
    const float z0 = pDelta->GetCurrentSpline().GetZDelta(0.0f);
    const float z1 = pDelta->GetCurrentSpline().GetZDelta(1.0f);
    // The share of the way from the curve's start distance to its end distance, limited to 0..1.
    // Equal ends give 0 and avoid a division by zero. With ends 200 and 600, distance 400 gives
    // 0.5 and, with limits 100 and 225, an offset of 162.5.
    float r = z1 != z0 ? (z - z0) / (z1 - z0) : 0.0f;
    r = r < 0.0f ? 0.0f : (r > 1.0f ? 1.0f : r);
    pJumpTargetOffset->SetMaxYOffset(desc->jumpTargetAdjustMinOffset +
                                     r * (desc->jumpTargetAdjustMaxOffset - desc->jumpTargetAdjustMinOffset));
}

// ================================================================ view

void PXCamera::Use() {
    // The offset goes into a copy, so a shake moves only the picture and never feeds into the next
    // placement.
    Matrix m = cameraMatrix;
    *m.Translation3() = *m.Translation3() + viewOffset;
    if (View* view = View::GetCurrent()) {
        view->SetCameraMatrix(&m);
    }
}

float PXCamera::GetFieldOfView() { return GetDescriptor()->fieldOfView; }

bool PXCamera::IsDebugCameraActive() {
    return TestUserStateFlag(PXCAMUSER_DEBUG_STATE) || PXCameraDebug::bSingleStepGameAndCamera;
}

void PXCamera::DrawCamera() {
    PXCameraDebug::pCurrent = pDebug;
    if (!PXCameraDebug::bDisplayState || !bAlive || PXCameraDebug::pDrawText == nullptr) {
        return;
    }
    // The order must follow the bits of processBits, which PreCameraUpdate clears, so the line
    // shows what ran in the latest update.
    static const char* const kProcesses[] = {"VisTarget", "Snap2Safety", "WallSlide", "Adjust4Floor", "Fall"};
    char processes[96] = "";
    AppendFlagNames(processBits, kProcesses, (int)(sizeof(kProcesses) / sizeof(kProcesses[0])), processes,
             (int)sizeof(processes));
    const char* gameState = GetGameStateName();
    const char* misc = GetMiscDebugString();
    const PXCollisionObject* co = pCollisionObject;
    const QEVector3 s = pSource->pos;
    const QEVector3 t = pTarget->pos;

    char lines[8][160];
    snprintf(lines[0], sizeof(lines[0]), "State:      %s", pStateStack->GetStateName());
    snprintf(lines[1], sizeof(lines[1]), "GameStateName: %s", gameState ? gameState : "none");
    snprintf(lines[2], sizeof(lines[2]), "Processes:  %s", processes);
    snprintf(lines[3], sizeof(lines[3]), "Collision:  Enabled %d Radius %.3f HitTime %.3f F %d W %d R %d",
             TestUserStateFlag(PXCAMUSER_UPDATE_COLLISION) ? 1 : 0, (double)GetCollisionRadius(),
             (double)contactTime, co && co->ground.count > 0 ? 1 : 0, co && co->wall.count > 0 ? 1 : 0,
             co && co->ceiling.count > 0 ? 1 : 0);
    snprintf(lines[4], sizeof(lines[4]), "source %.0f %.0f %.0f target %.0f %.0f %.0f", (double)s.x, (double)s.y,
             (double)s.z, (double)t.x, (double)t.y, (double)t.z);
    snprintf(lines[5], sizeof(lines[5]), "deltaTime %.3f zDelta %.0f, yDelta %.0f, targetOffset %.0f, drag %.0f",
             (double)pDelta->GetTime(), (double)pDelta->GetCurrentZDelta(), (double)pDelta->GetCurrentYDelta(),
             (double)pDelta->GetCurrentTargetOffset().y, (double)pDelta->GetZDrag());
    // The field of view is printed in degrees: the default 0.8726646 shows as 50. Pitch, yaw and
    // roll stay in radians.
    snprintf(lines[6], sizeof(lines[6]), "pitch %.3f, yaw %.3f, roll %.3f fov %.0f", (double)GetPitch(),
             (double)GetYaw(), (double)roll, (double)(57.29578f * GetFieldOfView()));
    snprintf(lines[7], sizeof(lines[7]), "Misc:       %s", misc ? misc : "none");

    const float kX = 30.0f;
    const float kTop = 330.0f;
    const float kLineStep = 20.0f;
    const u32 kColour = 0x80ffffffu;
    for (int i = 0; i < 8; i++) {
        // The lines are local arrays, so the text is valid only during the call. The eighth line
        // lands at 330 + 7 * 20 = 470.
        PXCameraDebug::pDrawText(lines[i], kX, kTop + kLineStep * (float)i, kColour);
    }
}
