// The gameplay camera's messages: the storage table, the ids handled
// outside the state tables and the hero's helper ids.
#include "game/camera/GameCamera2.h"

#include <cmath>

#include "engine/core/math/QETrig.h"
#include "game/camera/GameCameraTools.h"

namespace {

// A storage row sized by our own class (the data's sizes are another
// machine's), which must fit a slot.
template <class T>
constexpr PXMessageStorageDescriptor StoredRow(const char* name, int id) {
    // Checked at compile time for each T, so a message class that grows past MAX_MESSAGE_SIZE
    // stops the build.
    static_assert(sizeof(T) <= PXMessageStorage::MAX_MESSAGE_SIZE, "a stored message fits its slot");
    return {name, (s32)sizeof(T), id};
}

// Rows are told apart by id, not by name: "QEMessage" and "HoldGivenDirectionMessage" each stand
// under two ids. GetMessageStorageTable hands out a bare pointer without a count, so the zeroed
// row must stay last to mark the end.
const PXMessageStorageDescriptor kMessageStorage[] = {
    StoredRow<QESimpleMessage>("QEMessage", MSG_GC2_KEEP_CUTSCENE_PLACEMENT),
    StoredRow<StaticCameraPosEnterMessage>("StaticCameraPosEnterMessage", MSG_GC2_STATIC_POS_ENTER),
    StoredRow<StaticCameraPosExitMessage>("StaticCameraPosExitMessage", MSG_GC2_STATIC_POS_EXIT),
    StoredRow<FirstPersonEnterMessage>("FirstPersonEnterMessage", MSG_GC2_FIRST_PERSON_ENTER),
    StoredRow<FirstPersonSetPitchYawMessage>("FirstPersonSetPitchYawMessage", MSG_GC2_FIRST_PERSON_SET_PITCH_YAW),
    StoredRow<PXT_Message_SetCamera>("PXT_Message_SetCamera", PXT_MSG_SET_CAMERA),
    StoredRow<CreditsCameraUpdateDataMessage>("CreditsCameraUpdateDataMessage", MSG_GC2_CREDITS_UPDATE),
    StoredRow<SmoothCameraToDirectionUpdateDataMessage>("SmoothCameraToDirectionUpdateDataMessage",
                                                        MSG_GC2_SMOOTH_TO_DIRECTION_UPDATE),
    StoredRow<HoldGivenDirectionMessage>("HoldGivenDirectionMessage", MSG_GC2_HOLD_GIVEN_DIRECTION_ON),
    StoredRow<HoldGivenDirectionMessage>("HoldGivenDirectionMessage", MSG_GC2_HOLD_GIVEN_DIRECTION_UPDATE),
    StoredRow<CameraPitchOffsetMessage>("CameraPitchOffsetMessage", MSG_GC2_PITCH_OFFSET_ON),
    StoredRow<ClimbTreeOverrideMessage>("ClimbTreeOverrideMessage", MSG_GC2_CLIMB_TREE_ON),
    StoredRow<SplineOverrideEnterMessage>("SplineOverrideEnterMessage", MSG_GC2_SPLINE_OVERRIDE_ON),
    StoredRow<SplineOverrideExitMessage>("SplineOverrideExitMessage", MSG_GC2_SPLINE_OVERRIDE_OFF),
    StoredRow<SplineOverrideUpdateDataMessage>("SplineOverrideUpdateDataMessage", MSG_GC2_SPLINE_OVERRIDE_UPDATE),
    StoredRow<VolumeOverrideEnterMessage>("VolumeOverrideEnterMessage", MSG_GC2_VOLUME_OVERRIDE_ON),
    StoredRow<VolumeOverrideExitMessage>("VolumeOverrideExitMessage", MSG_GC2_VOLUME_OVERRIDE_OFF),
    StoredRow<VolumeOverrideUpdateDataMessage>("VolumeOverrideUpdateDataMessage", MSG_GC2_VOLUME_OVERRIDE_UPDATE),
    StoredRow<LockOnPropNextPropMessage>("LockOnPropNextPropMessage", MSG_GC2_LOCK_ON_NEXT_PROP),
    StoredRow<HelicopterCameraEnterMessage>("HelicopterCameraEnterMessage", MSG_GC2_HELICOPTER_ON),
    StoredRow<JetRadizuCameraUpdateDataMessage>("JetRadizuCameraUpdateDataMessage", MSG_GC2_JET_RADIZU_UPDATE),
    StoredRow<ShadowRadizuShootCameraUpdateDataMessage>("ShadowRadizuShootCameraUpdateDataMessage",
                                                        MSG_GC2_SHADOW_RADIZU_SHOOT_UPDATE),
    StoredRow<LandVehicleCameraUpdateDataMessage>("LandVehicleCameraUpdateDataMessage", MSG_GC2_LAND_VEHICLE_UPDATE),
    StoredRow<AirVehicleCameraUpdateDataMessage>("AirVehicleCameraUpdateDataMessage", MSG_GC2_AIR_VEHICLE_UPDATE),
    StoredRow<QESimpleMessage>("QEMessage", MSG_GC2_TELEPORT_TO_OWN_POSITION),
    {nullptr, 0, 0},
};

// The settings ids: field := (field & ~clear) | set.
struct SettingMessage {
    s32 id;
    // A pointer to member lets one loop write to different fields of the camera. It only fits u8
    // fields, so a wider setting needs its own case in MiscMessage.
    u8 GameCamera2::*field;
    u8 set;
    // With 0 here, set only adds bits and the others survive; with 0xff the whole field is
    // replaced by set.
    u8 clear;
};

// MiscMessage stops at the first row with a matching id, so an id listed twice would only have its
// first row applied.
const SettingMessage kSettingMessages[] = {
    {MSG_GC2_SNAP_IDEAL_SPLINE, &GameCamera2::snapRequests, GC2SNAP_IDEAL_SPLINE, 0},
    {MSG_GC2_SNAP_BEHIND, &GameCamera2::snapRequests, GC2SNAP_BEHIND, 0},
    {MSG_GC2_FORCE_BEHIND, &GameCamera2::snapRequests, GC2SNAP_FORCE_BEHIND, 0},
    {MSG_GC2_SNAP_IN_FRONT, &GameCamera2::snapRequests, GC2SNAP_IN_FRONT, 0},
    {MSG_GC2_FORCE_IN_FRONT, &GameCamera2::snapRequests, GC2SNAP_FORCE_IN_FRONT, 0},
    {MSG_GC2_FORCE_BEHIND_IF_BLOCKED, &GameCamera2::snapRequests, GC2SNAP_FORCE_BEHIND_IF_BLOCKED, 0},
    {MSG_GC2_SNAP_ABOVE_WATER, &GameCamera2::snapRequests, GC2SNAP_ABOVE_WATER, 0},
    {MSG_GC2_SNAP_UNDER_WATER, &GameCamera2::snapRequests, GC2SNAP_UNDER_WATER, 0},
    {MSG_GC2_JUMP_WITH_HERO_FOLLOW, &GameCamera2::jumpWithHero, 1, 0xff},
    {MSG_GC2_JUMP_WITH_HERO_HOLD, &GameCamera2::jumpWithHero, 2, 0xff},
    {MSG_GC2_JUMP_WITH_HERO_OFF, &GameCamera2::jumpWithHero, 0, 0xff},
    {MSG_GC2_HERO_FALLING, &GameCamera2::statusBits, GC2STATUS_HERO_FALLING, 0},
    {MSG_GC2_HERO_STOPPED_FALLING, &GameCamera2::statusBits, 0, GC2STATUS_HERO_FALLING},
    {MSG_GC2_DELTA_TIME_ADJUST_ALL, &GameCamera2::deltaTimeAdjustBits, 3, 0xff},
    {MSG_GC2_DELTA_TIME_ADJUST_OFF, &GameCamera2::deltaTimeAdjustBits, 0, 0xff},
    {MSG_GC2_DELTA_TIME_ADJUST_TRIGGERS, &GameCamera2::deltaTimeAdjustBits, 1, 0xff},
    {MSG_GC2_DELTA_TIME_ADJUST_OFF2, &GameCamera2::deltaTimeAdjustBits, 0, 0xff},
    {MSG_GC2_CONTROL_AXIS_X_ON, &GameCamera2::controlAxisBits, 1, 0},
    {MSG_GC2_CONTROL_AXIS_X_OFF, &GameCamera2::controlAxisBits, 0, 1},
    {MSG_GC2_CONTROL_AXIS_Y_ON, &GameCamera2::controlAxisBits, 2, 0},
    {MSG_GC2_CONTROL_AXIS_Y_OFF, &GameCamera2::controlAxisBits, 0, 2},
    {MSG_GC2_STEEP_PITCH_ON, &GameCamera2::bSteepPitch, 1, 0xff},
    {MSG_GC2_STEEP_PITCH_OFF, &GameCamera2::bSteepPitch, 0, 0xff},
    {MSG_GC2_WALL_SLIDE_ON, &GameCamera2::statusBits2, GC2STATUS2_WALL_SLIDE_PERMITTED, 0},
    {MSG_GC2_WALL_SLIDE_OFF, &GameCamera2::statusBits2, 0, GC2STATUS2_WALL_SLIDE_PERMITTED},
};

bool IsFinite(const QEVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

const PXMessageStorageDescriptor* GameCamera2::GetMessageStorageTable() { return kMessageStorage; }

// Runs after the base class has seen the message. The id is tried against the settings table, then
// the distance set range, then the switch; the first two return as soon as they match, so an id
// they cover never reaches a case below.
void GameCamera2::MiscMessage(QEMessage* msg) {
    PXCamera::MiscMessage(msg);
    const int id = msg->id;
    for (const SettingMessage& s : kSettingMessages) {
        if (s.id == id) {
            // Clearing comes before setting, so a bit in both masks ends up set. With
            // controlAxisBits at 3, MSG_GC2_CONTROL_AXIS_X_OFF gives (3 & ~1) | 0 = 2, and the
            // other axis keeps its bit.
            this->*s.field = (u8)((this->*s.field & ~s.clear) | s.set);
            // The one setting with a side effect outside its own field, which a table row cannot
            // express.
            if (id == MSG_GC2_CONTROL_AXIS_Y_OFF) {
                bPlayerRotated = 0;
            }
            return;
        }
    }
    // Both ends are inclusive, and the ids between them must stay reserved for distance sets: any
    // id in the range is consumed here, even when no set is found for it.
    if (id >= MSG_GC2_DISTANCE_SET_FIRST && id <= MSG_GC2_DISTANCE_SET_LAST) {
        // A set the data never filled still switches: its distances are 0.
        if (const PXCameraDeltaStages* set = GetDescriptor()->GetDeltaStages(id)) {
            pDelta->SetDeltaStages(*set, true);
        }
        return;
    }
    switch (id) {
    case MSG_GC2_TELEPORT_BY_OFFSET:
        // The teleport follows the main state's user flags at the moment the message arrives.
        // Either way the same message object is passed on, so a result can be written back into it
        // for the sender.
        if (GetMainUserFlags() & GC2USER_FIRST_PERSON) {
            FirstPersonTeleportByOffset((TeleportCameraByOffsetMessage*)msg);
        } else {
            TeleportByOffset((TeleportCameraByOffsetMessage*)msg);
        }
        break;
    case MSG_GC2_FIRST_PERSON_ZOOM_ON:
    case MSG_GC2_FIRST_PERSON_ZOOM_OFF:
        FirstPersonZoomMessage(id == MSG_GC2_FIRST_PERSON_ZOOM_ON);
        break;
    case MSG_GC2_CLAMP_MIN_DELTA_TIME:
    case MSG_GC2_CLAMP_MAX_DELTA_TIME:
        ClampDeltaTime((const ClampCameraDeltaTimeMessage*)msg, id == MSG_GC2_CLAMP_MIN_DELTA_TIME);
        break;
    case MSG_GC2_DISTANCE_HOLD_ENABLE:
    case MSG_GC2_DISTANCE_HOLD_DISABLE:
    case MSG_GC2_DISTANCE_HOLD_PUSH:
    case MSG_GC2_DISTANCE_HOLD_POP:
        DistanceHold(id);
        break;
    case MSG_GC2_SET_FIELD_OF_VIEW: {
        // A sender's bad value would leave the view without a projection.
        const float fov = ((const CameraFieldOfViewMessage*)msg)->value;
        if (GameCamera_IsUsableFieldOfView(fov)) {
            SetDefaultFieldOfView(fov, true);
        }
        break;
    }
    case MSG_GC2_DEFAULT_FIELD_OF_VIEW:
        SetDefaultFieldOfView(GetDescriptor()->fieldOfView, true);
        break;
    case MSG_GC2_RADAR_FIELD_OF_VIEW:
        SetDefaultFieldOfView(GetDescriptor()->raradarFOV, true);
        break;
    default:
        break;
    }
}

// Translates the helper ids into the camera's own messages, which it then sends to itself, so one
// helper id can switch several features together. The ON and OFF cases have to undo each other; a
// message added to one usually needs its counterpart in the other.
void GameCamera2::HeroStateHelperMessage(QEMessage* msg) {
    switch (msg->id) {
    case MSG_GC2_HELPER_SMOOTH_TO_DIRECTION_ON:
        SimpleMessage(MSG_GC2_SMOOTH_TO_DIRECTION_ON);
        break;
    case MSG_GC2_HELPER_SMOOTH_TO_POINT: {
        SmoothCameraToDirectionUpdateDataMessage dir;
        // The vector runs from the camera to the point and keeps its length: a point at x = 10
        // seen from x = 4 gives 6 on x.
        dir.Init(((const SmoothCameraToPointMessage*)msg)->value - GetPosition());
        Message(&dir);
        break;
    }
    case MSG_GC2_HELPER_SMOOTH_TO_DIRECTION_OFF:
        SimpleMessage(MSG_GC2_SMOOTH_TO_DIRECTION_OFF);
        break;
    case MSG_GC2_HELPER_AUTO_CENTER_ON:
        SimpleMessage(MSG_GC2_AUTO_CENTER_ON);
        // This is a settings id that sets bit 2 of controlAxisBits. Its OFF counterpart clears
        // that bit and bPlayerRotated with it.
        SimpleMessage(MSG_GC2_CONTROL_AXIS_Y_ON);
        break;
    case MSG_GC2_HELPER_AUTO_CENTER_OFF:
        SimpleMessage(MSG_GC2_AUTO_CENTER_OFF);
        SimpleMessage(MSG_GC2_CONTROL_AXIS_Y_OFF);
        break;
    case MSG_GC2_HELPER_SMOOTH_BEHIND_ON:
    case MSG_GC2_HELPER_SMOOTH_BEHIND_OFF: {
        const bool bOn = msg->id == MSG_GC2_HELPER_SMOOTH_BEHIND_ON;
        ClampMaxCameraDeltaTimeMessage clamp;
        // ClampDeltaTime takes 1 as the release of the upper bound, so OFF lifts the limit of 0.5
        // that ON puts on the time.
        clamp.InitTime(bOn ? 0.5f : 1.0f);
        Message(&clamp);
        SimpleMessage(bOn ? MSG_GC2_SMOOTH_BEHIND_HERO_ON : MSG_GC2_SMOOTH_BEHIND_HERO_OFF);
        break;
    }
    case MSG_GC2_HELPER_DOOMERANG_ON:
        SimpleMessage(MSG_GC2_PLAYER_ADJUST_OFF);
        SimpleMessage(MSG_GC2_DISTANCE_SET_DEFAULT);
        SimpleMessage(MSG_GC2_SMOOTH_BEHIND_HERO_ON);
        // Only an override that is really running is ended here, and one already suspended is not
        // ended twice.
        if (!bOverrideSuspended && bSplineOverrideActive && pEmuStates &&
            pEmuStates->IsStateActive(GC2EMU_SPLINE_OVERRIDE, true)) {
            // The override ends with a smooth return and restarts with 1126.
            SplineOverrideExitMessage exit;
            exit.Init(false);
            Message(&exit);
            // Remembered so that the OFF helper restarts the override only if this one stopped it.
            bOverrideSuspended = 1;
        }
        // Saved before the set is switched and the time forced to 0, otherwise the OFF helper
        // would restore 0. The default set has been requested by now, and the OFF helper requests
        // it again before it puts this time back.
        helperSavedTime = pDelta->GetTime();
        SimpleMessage(MSG_GC2_DISTANCE_SET_DOOMERANG);
        pDelta->SetTime(0.0f, 0.0f);
        break;
    case MSG_GC2_HELPER_DOOMERANG_OFF:
        SimpleMessage(MSG_GC2_PLAYER_ADJUST_ON);
        SimpleMessage(MSG_GC2_SMOOTH_BEHIND_HERO_OFF);
        if (bOverrideSuspended) {
            SplineOverrideEnterMessage enter;
            enter.Init(MSG_GC2_SPLINE_OVERRIDE_ON, false, 0.5f);
            Message(&enter);
            bOverrideSuspended = 0;
        }
        SimpleMessage(MSG_GC2_DISTANCE_SET_DEFAULT);
        pDelta->SetTime(helperSavedTime, 0.0f);
        break;
    default:
        break;
    }
}

// Sets or releases one bound of the delta time. The message gives the limit either as a time or as
// a horizontal distance, which the current delta converts to a time. A limit equal to the end of
// the range, 0 for the lower bound or 1 for the upper, means release.
void GameCamera2::ClampDeltaTime(const ClampCameraDeltaTimeMessage* msg, bool lower) {
    // A sender's non-finite value would carry into the time and the camera.
    if (!(msg->bByTime ? std::isfinite(msg->time) : std::isfinite(msg->xzMag))) {
        return;
    }
    const float t = msg->bByTime ? msg->time : pDelta->GetTimeAtZDelta(msg->xzMag);
    PXCameraDeltaTime& bound = lower ? pDelta->GetMinTime() : pDelta->GetMaxTime();
    const float release = lower ? 0.0f : 1.0f;
    if (t != release) {
        bound.Set(t, msg->bSlow ? 1.5f : 0.5f);
        // The time to return to on release. Both bounds share this value and bPlayerMovedTime, so
        // the latest clamp decides what a release restores.
        clampRememberedTime = pDelta->GetTime();
        bPlayerMovedTime = 0;
        return;
    }
    bound.Set(t, 0.0f);
    // The flag was cleared when the clamp was set. If it has been raised since, the present time
    // is kept instead of being pulled back to the remembered one.
    if (!bPlayerMovedTime) {
        // With no clamp before, -1 eases the time to the lower bound.
        pDelta->SetTime(clampRememberedTime, 0.5f);
    }
}

// Nested holds of the camera distance, with the enabled flag and the push count packed into
// distanceHold. Only the first push and the last pop touch the time: push, push, pop, pop counts
// 1, 2, 1, 0, so the time goes to 0.8 at the first and may return at the fourth.
void GameCamera2::DistanceHold(int id) {
    if (id == MSG_GC2_DISTANCE_HOLD_ENABLE) {
        // Enabling again while enabled must not reset the count, or pops still to come would find
        // no push. Enabling from the disabled state starts the count at 0.
        if (!(distanceHold & DISTANCE_HOLD_ENABLED)) {
            distanceHold = DISTANCE_HOLD_ENABLED;
        }
        return;
    }
    if (id == MSG_GC2_DISTANCE_HOLD_DISABLE) {
        distanceHold &= ~DISTANCE_HOLD_ENABLED;
        return;
    }
    if (!(distanceHold & DISTANCE_HOLD_ENABLED)) {
        return;
    }
    u32 count = distanceHold & DISTANCE_HOLD_COUNT;
    if (id == MSG_GC2_DISTANCE_HOLD_PUSH) {
        // A full counter ignores the push, since one more would no longer fit in the count bits.
        if (count == DISTANCE_HOLD_COUNT) {
            return;
        }
        if (++count == 1) {
            distanceHoldRememberedTime = pDelta->GetTime();
            pDelta->SetTime(0.8f, 0.5f);
        }
    } else {
        // A pop without a push would wrap the counter and hold for good.
        if (count == 0) {
            return;
        }
        // The time is only ever brought down here. Remembered 0.3 and now 0.8: it returns to 0.3.
        // Remembered 0.9 and now 0.8: it stays at 0.8.
        if (--count == 0 && pDelta->GetTime() > distanceHoldRememberedTime) {
            pDelta->SetTime(distanceHoldRememberedTime, 0.5f);
        }
    }
    distanceHold = DISTANCE_HOLD_ENABLED | count;
}

// Moves the camera by the message's offset and reports through bHandled whether a teleport
// succeeded. The plain position is tried first; if it is refused, a position pushed out of
// collision gets the second try, and that result is the one reported.
void GameCamera2::TeleportByOffset(TeleportCameraByOffsetMessage* msg) {
    // A non-finite offset would put the camera nowhere: it stays, and the
    // sender places the hero itself.
    if (!IsFinite(msg->offset)) {
        msg->bHandled = 0;
        return;
    }
    const QEVector3 p = GetPosition() + msg->offset;
    bool bResult = true;
    if (!TryTeleport(p, false)) {
        // Starts as the wanted position, so the second try has a defined place even if the
        // push-out leaves it untouched.
        QEVector3 pushed = p;
        PXCollisionObject::CalcPushOutPos(p, &pushed, GetDescriptor()->pColObjDescriptor, GetCollisionRadius(),
                                          nullptr);
        bResult = TryTeleport(pushed, true);
    }
    msg->bHandled = bResult ? 1 : 0;
    // A jump under way keeps its height above the take-off, which moved too.
    if (pJumpTargetOffset->flags & PXCameraJumpTargetOffset::FLAG_TAKE_OFF) {
        // A take-off height of 100 with an offset of 50 on y becomes 150, so the jump height
        // measured from it does not change by the teleport.
        pJumpTargetOffset->takeOffHeight += msg->offset.y;
    }
    // Comes last so that the target is worked out from the adjusted take-off height.
    SetTarget(GetUpdatedTarget());
}
