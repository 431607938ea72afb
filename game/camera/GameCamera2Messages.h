// The messages other parts of the game steer the gameplay camera with
// (ids 1055 to 1195; the framework's own are in PXCameraMessages.h): the
// main-state push and pop ids, the overlay ids, the ids handled outside the
// state tables, and the classes of the messages that carry data. Every
// class starts with its id and a cleared second word.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "framework/PXDataMessage.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/CutsceneObject.h" // HoldGivenDirectionMessage (1079)
#include "game/flow/level/ChunkManager.h"
#include "game/flow/messages/GameMessages.h"

enum {
    // Main states (push / pop).
    MSG_GC2_CLOSE_COMBAT_ENTER = 1056,
    MSG_GC2_CLOSE_COMBAT_EXIT = 1057,
    MSG_GC2_STATIC_POS_ENTER = 1058, // StaticCameraPosEnterMessage
    MSG_GC2_STATIC_POS_EXIT = 1059,  // StaticCameraPosExitMessage
    MSG_GC2_KEEP_CUTSCENE_PLACEMENT = 1066,
    MSG_GC2_FIRST_PERSON_ENTER = 1067,
    MSG_GC2_FIRST_PERSON_EXIT = 1068,
    MSG_GC2_FIRST_PERSON_SET_PITCH_YAW = 1069,
    MSG_GC2_FIRST_PERSON_CART_ENTER = 1070,
    MSG_GC2_FIRST_PERSON_CART_EXIT = 1071,
    MSG_GC2_CREDITS_ENTER = 1072,
    MSG_GC2_CREDITS_UPDATE = 1073, // CreditsCameraUpdateDataMessage
    MSG_GC2_CREDITS_EXIT = 1074,
    MSG_GC2_DEBUG_CAMERA_EXIT = 1029,
    MSG_GC2_VIDEO_CAMERA_ENTER = 1030,
    MSG_GC2_VIDEO_CAMERA_EXIT = 1031,

    // Overlay states (activate / deactivate) and their per-frame data.
    MSG_GC2_PLAYER_ADJUST_ON = 1075,
    MSG_GC2_PLAYER_ADJUST_OFF = 1076,
    MSG_GC2_HOLD_CURRENT_DIRECTION_ON = 1077,
    MSG_GC2_HOLD_CURRENT_DIRECTION_OFF = 1078,
    MSG_GC2_HOLD_GIVEN_DIRECTION_ON = 1079, // HoldGivenDirectionMessage
    MSG_GC2_HOLD_GIVEN_DIRECTION_UPDATE = 1080,
    MSG_GC2_HOLD_GIVEN_DIRECTION_OFF = 1081,
    MSG_GC2_SMOOTH_TO_DIRECTION_ON = 1082,
    MSG_GC2_SMOOTH_TO_DIRECTION_UPDATE = 1083, // SmoothCameraToDirectionUpdateDataMessage
    MSG_GC2_SMOOTH_TO_DIRECTION_OFF = 1084,
    MSG_GC2_AUTO_CENTER_ON = 1088,
    MSG_GC2_AUTO_CENTER_OFF = 1089,
    MSG_GC2_GLIDE_ON = 1090,
    MSG_GC2_GLIDE_OFF = 1091,
    MSG_GC2_LAUNCH_ON = 1092,
    MSG_GC2_LAUNCH_OFF = 1093,
    MSG_GC2_SMOOTH_BEHIND_HERO_ON = 1094,
    MSG_GC2_SMOOTH_BEHIND_HERO_OFF = 1095,
    MSG_GC2_CLIMB_ON = 1096,
    MSG_GC2_CLIMB_OFF = 1097,
    MSG_GC2_PITCH_OFFSET_ON = 1098, // CameraPitchOffsetMessage
    MSG_GC2_PITCH_OFFSET_OFF = 1099,
    MSG_GC2_LOCK_ON_NEXT_PROP = 1103, // never stored
    MSG_GC2_HELICOPTER_ON = 1107,
    MSG_GC2_HELICOPTER_OFF = 1108,
    MSG_GC2_JET_RADIZU_ON = 1109,
    MSG_GC2_JET_RADIZU_UPDATE = 1110,
    MSG_GC2_JET_RADIZU_OFF = 1111,
    MSG_GC2_SHADOW_RADIZU_SHOOT_ON = 1112,
    MSG_GC2_SHADOW_RADIZU_SHOOT_UPDATE = 1113,
    MSG_GC2_SHADOW_RADIZU_SHOOT_OFF = 1114,
    MSG_GC2_LAND_VEHICLE_ON = 1115,
    MSG_GC2_LAND_VEHICLE_OFF = 1116,
    MSG_GC2_LAND_VEHICLE_UPDATE = 1117,
    MSG_GC2_AIR_VEHICLE_ON = 1118,
    MSG_GC2_AIR_VEHICLE_OFF = 1119,
    MSG_GC2_AIR_VEHICLE_UPDATE = 1120,
    MSG_GC2_CLIMB_TREE_ON = 1127, // ClimbTreeOverrideMessage
    MSG_GC2_CLIMB_TREE_OFF = 1128,
    MSG_GC2_SPLINE_OVERRIDE_ON = 1129, // SplineOverrideEnterMessage
    MSG_GC2_SPLINE_OVERRIDE_UPDATE = 1130,
    MSG_GC2_SPLINE_OVERRIDE_OFF = 1131, // SplineOverrideExitMessage
    MSG_GC2_VOLUME_OVERRIDE_ON = 1132,
    MSG_GC2_VOLUME_OVERRIDE_UPDATE = 1133,
    MSG_GC2_VOLUME_OVERRIDE_OFF = 1134,

    // The hero's requests, turned into other camera messages.
    MSG_GC2_HELPER_SMOOTH_TO_DIRECTION_ON = 1085,
    MSG_GC2_HELPER_SMOOTH_TO_POINT = 1086, // PXDataMessage<QEVector3, 1086>
    MSG_GC2_HELPER_SMOOTH_TO_DIRECTION_OFF = 1087,
    MSG_GC2_HELPER_AUTO_CENTER_ON = 1121,
    MSG_GC2_HELPER_AUTO_CENTER_OFF = 1122,
    MSG_GC2_HELPER_SMOOTH_BEHIND_ON = 1123,
    MSG_GC2_HELPER_SMOOTH_BEHIND_OFF = 1124,
    MSG_GC2_HELPER_DOOMERANG_ON = 1125,
    MSG_GC2_HELPER_DOOMERANG_OFF = 1126,

    // Handled outside the state tables (GameCamera2::MiscMessage).
    MSG_GC2_SNAP_IDEAL_SPLINE = 1135,
    MSG_GC2_SNAP_BEHIND = 1136,
    MSG_GC2_FORCE_BEHIND = 1137,
    MSG_GC2_SNAP_IN_FRONT = 1138,
    MSG_GC2_FORCE_IN_FRONT = 1139,
    MSG_GC2_FORCE_BEHIND_IF_BLOCKED = 1140,
    MSG_GC2_SNAP_ABOVE_WATER = 1141,
    MSG_GC2_SNAP_UNDER_WATER = 1142,
    MSG_GC2_TELEPORT_BY_OFFSET = 1143, // TeleportCameraByOffsetMessage
    MSG_GC2_TELEPORT_TO_OWN_POSITION = 1144,
    MSG_GC2_JUMP_WITH_HERO_FOLLOW = 1145,
    MSG_GC2_JUMP_WITH_HERO_HOLD = 1146,
    MSG_GC2_JUMP_WITH_HERO_OFF = 1147,
    MSG_GC2_CLAMP_MIN_DELTA_TIME = 1148, // ClampMinCameraDeltaTimeMessage
    MSG_GC2_CLAMP_MAX_DELTA_TIME = 1149, // ClampMaxCameraDeltaTimeMessage
    MSG_GC2_DISTANCE_HOLD_ENABLE = 1150,
    MSG_GC2_DISTANCE_HOLD_DISABLE = 1151,
    MSG_GC2_DISTANCE_HOLD_PUSH = 1152,
    MSG_GC2_DISTANCE_HOLD_POP = 1153,
    MSG_GC2_HERO_FALLING = 1154,
    MSG_GC2_HERO_STOPPED_FALLING = 1155,
    MSG_GC2_FIRST_PERSON_ZOOM_ON = 1156,
    MSG_GC2_FIRST_PERSON_ZOOM_OFF = 1157,
    MSG_GC2_DELTA_TIME_ADJUST_ALL = 1158,
    MSG_GC2_DELTA_TIME_ADJUST_OFF = 1159,
    MSG_GC2_DELTA_TIME_ADJUST_TRIGGERS = 1160,
    MSG_GC2_DELTA_TIME_ADJUST_OFF2 = 1161,
    MSG_GC2_CONTROL_AXIS_X_ON = 1162,
    MSG_GC2_CONTROL_AXIS_X_OFF = 1163,
    MSG_GC2_CONTROL_AXIS_Y_ON = 1164,
    MSG_GC2_CONTROL_AXIS_Y_OFF = 1165,
    MSG_GC2_STEEP_PITCH_ON = 1166,
    MSG_GC2_STEEP_PITCH_OFF = 1167,
    MSG_GC2_WALL_SLIDE_ON = 1168,
    MSG_GC2_WALL_SLIDE_OFF = 1169,
    MSG_GC2_SET_FIELD_OF_VIEW = 1175, // PXDataMessage<float, 1175>
    MSG_GC2_DEFAULT_FIELD_OF_VIEW = 1176,
    MSG_GC2_RADAR_FIELD_OF_VIEW = 1177,
    MSG_GC2_DISTANCE_SET_FIRST = 1178, // 1178 to 1194: one distance set each
    MSG_GC2_DISTANCE_SET_DEFAULT = 1178,
    MSG_GC2_DISTANCE_SET_JEEP = 1183,   // the land vehicles' (the crab submersible's)
    MSG_GC2_DISTANCE_SET_CLOSE_CART = 1184,
    MSG_GC2_DISTANCE_SET_DADADA = 1190, // the fighter planes'
    MSG_GC2_DISTANCE_SET_DOOMERANG = 1192,
    MSG_GC2_DISTANCE_SET_LAST = 1194,

    // Effects (GameCamera2::CameraEffectsMessage): the boss stages, the
    // bite and the tracked shakes. An Enter carries its speed.
    MSG_GC2_BOMB_DROP_ENTER = 1060, // BombDropEnterMessage
    MSG_GC2_BOMB_DROP_EXIT = 1061,
    MSG_GC2_FINAL_STAGE_ENTER = 1062, // FinalStageEnterMessage
    MSG_GC2_FINAL_STAGE_EXIT = 1063,
    MSG_GC2_HOVER_STAGE_ENTER = 1064, // HoverStageEnterMessage
    MSG_GC2_HOVER_STAGE_EXIT = 1065,
    // 1170 and 1171 are game flow's (GameProperties.h), whose
    // AddCameraTrackedShakePropMessage is the class of 1170.
    MSG_GC2_TRACKED_SHAKE_ADD = 1170,
    MSG_GC2_TRACKED_SHAKE_REMOVE = 1171,  // TrackedShakePropRemoveMessage
    MSG_GC2_TRACKED_SHAKE_TRIGGER = 1172, // TrackedShakePropTriggerMessage
    MSG_GC2_BITE_EFFECT_ENTER = 1173,     // BiteEffectEnterMessage
    MSG_GC2_BITE_EFFECT_EXIT = 1174,
};

typedef PXDataMessage<QEVector3, MSG_GC2_STATIC_POS_ENTER> StaticCameraPosEnterMessage;
// true: glide back to the chase distance; false: the static distance stays.
typedef PXDataMessage<bool, MSG_GC2_STATIC_POS_EXIT> StaticCameraPosExitMessage;
typedef PXDataMessage<Matrix, MSG_GC2_CREDITS_UPDATE> CreditsCameraUpdateDataMessage;
typedef PXDataMessage<QEVector3, MSG_GC2_SMOOTH_TO_DIRECTION_UPDATE> SmoothCameraToDirectionUpdateDataMessage;
typedef PXDataMessage<QEVector3, MSG_GC2_HELPER_SMOOTH_TO_POINT> SmoothCameraToPointMessage;
typedef PXDataMessage<float, MSG_GC2_PITCH_OFFSET_ON> CameraPitchOffsetMessage;
typedef PXDataMessage<QEVector3, MSG_GC2_CLIMB_TREE_ON> ClimbTreeOverrideMessage;
typedef PXDataMessage<QEVector3, MSG_GC2_SPLINE_OVERRIDE_UPDATE> SplineOverrideUpdateDataMessage;
typedef PXDataMessage<bool, MSG_GC2_SPLINE_OVERRIDE_OFF> SplineOverrideExitMessage;
typedef PXDataMessage<QEVector3, MSG_GC2_VOLUME_OVERRIDE_UPDATE> VolumeOverrideUpdateDataMessage;
typedef PXDataMessage<bool, MSG_GC2_VOLUME_OVERRIDE_OFF> VolumeOverrideExitMessage;
typedef PXDataMessage<float, MSG_GC2_SET_FIELD_OF_VIEW> CameraFieldOfViewMessage;
// x the pitch, y the yaw of the view this frame.
typedef PXDataMessage<QEVector3, MSG_GC2_FIRST_PERSON_SET_PITCH_YAW> FirstPersonSetPitchYawMessage;
// The lock-on moves on past the prop.
typedef PXDataMessage<QEProp*, MSG_GC2_LOCK_ON_NEXT_PROP> LockOnPropNextPropMessage;
// The fixed view direction of the ride.
typedef PXDataMessage<QEVector3, MSG_GC2_HELICOPTER_ON> HelicopterCameraEnterMessage;
// GC2JET_* flags of this frame.
typedef PXDataMessage<u8, MSG_GC2_JET_RADIZU_UPDATE> JetRadizuCameraUpdateDataMessage;
enum { GC2JET_FLIGHT = 0x80, GC2JET_BOMB_DROP = 0x40 };
// The aim direction of this frame.
typedef PXDataMessage<QEVector3, MSG_GC2_SHADOW_RADIZU_SHOOT_UPDATE> ShadowRadizuShootCameraUpdateDataMessage;
// The turn rate of this frame.
typedef PXDataMessage<float, MSG_GC2_AIR_VEHICLE_UPDATE> AirVehicleCameraUpdateDataMessage;
typedef PXDataMessage<float, MSG_GC2_BOMB_DROP_ENTER> BombDropEnterMessage;
typedef PXDataMessage<float, MSG_GC2_FINAL_STAGE_ENTER> FinalStageEnterMessage;
typedef PXDataMessage<float, MSG_GC2_HOVER_STAGE_ENTER> HoverStageEnterMessage;
typedef PXDataMessage<float, MSG_GC2_BITE_EFFECT_ENTER> BiteEffectEnterMessage;
// The prop whose tracked shake ends, or shakes in the next update.
typedef PXDataMessage<QEProp*, MSG_GC2_TRACKED_SHAKE_REMOVE> TrackedShakePropRemoveMessage;
typedef PXDataMessage<QEProp*, MSG_GC2_TRACKED_SHAKE_TRIGGER> TrackedShakePropTriggerMessage;

// The vehicle's waypoint data (not read by the camera) and whether it
// reverses this frame.
struct TAWayPointData;
struct LandVehicleCameraUpdateDataMessage : QESimpleMessage {
    const TAWayPointData* pWayPointData;
    u8 bReversing;

    LandVehicleCameraUpdateDataMessage() { data = 0; }
    void Init(const TAWayPointData* wayPoints, bool reversing) {
        id = MSG_GC2_LAND_VEHICLE_UPDATE;
        pWayPointData = wayPoints;
        bReversing = reversing;
    }
};

// The start of the first-person view: its direction and every limit. A
// range of 0 is free; a field of view of 0 is the camera's default.
struct FirstPersonEnterMessage : QESimpleMessage {
    f32 yaw;            // the yaw centre
    f32 pitch;          // the pitch centre
    f32 eyeHeight;      // above the hero's position
    f32 yawRange;       // largest yaw away from the centre
    f32 pitchRange;     // largest pitch away from the centre
    f32 fieldOfView;    // the first-person default
    f32 zoomLevel;      // at the start
    f32 turnSpeed;      // radians a second at full stick
    u8 bSmoothInput;    // ease the stick values
    u8 bUseSettings;    // the player's settings multipliers apply
    f32 zoomLimit;      // the largest zoom level
    f32 zoomSpeed;      // zoom levels a second at full stick
    s32 collisionFlags; // of the eye's push-out
    u8 bWaitForCentredStick;
    u8 bLookAtLockOnTarget;
    u8 bPushEyeOut;

    FirstPersonEnterMessage() {
        data = 0;
        ClearData();
    }
    // Id 1067, turn speed -2.0488648, settings used, zoom limit 2.75 and
    // speed 3.5, wait for a centred stick, push the eye out; the rest 0.
    void ClearData() {
        id = MSG_GC2_FIRST_PERSON_ENTER;
        yaw = pitch = eyeHeight = yawRange = pitchRange = fieldOfView = zoomLevel = 0.0f;
        turnSpeed = -2.0488648f;
        bSmoothInput = 0;
        bUseSettings = 1;
        zoomLimit = 2.75f;
        zoomSpeed = 3.5f;
        collisionFlags = 0;
        bWaitForCentredStick = 1;
        bLookAtLockOnTarget = 0;
        bPushEyeOut = 1;
    }
    void Init(float startYaw, float startPitch, float height) {
        ClearData();
        yaw = startYaw;
        pitch = startPitch;
        eyeHeight = height;
    }
};

// The enter of an override (1129 spline, 1132 volume): snap to the first
// position, and the speed of the spring that follows the sent positions.
struct OverrideEnterMessage : QESimpleMessage {
    u8 bSnap;
    f32 speed;

    OverrideEnterMessage() { data = 0; }
    void Init(int messageId, bool snap, float s) {
        id = messageId;
        bSnap = snap;
        speed = s;
    }
};
typedef OverrideEnterMessage SplineOverrideEnterMessage;
typedef OverrideEnterMessage VolumeOverrideEnterMessage;

// 1148 (lower bound) and 1149 (upper bound) of the delta time, given as a
// time or as a horizontal distance; releasing: time 0 (lower), 1 (upper).
struct ClampCameraDeltaTimeMessage : QESimpleMessage {
    u8 bByTime;
    f32 time;
    f32 xzMag;
    u8 bSlow;

    ClampCameraDeltaTimeMessage() { data = 0; }
    void InitTime(int messageId, float t) {
        id = messageId;
        bByTime = 1;
        time = t;
        xzMag = 0.0f;
        bSlow = 0;
    }
    void InitXZMag(int messageId, float d) {
        id = messageId;
        bByTime = 0;
        time = 0.0f;
        xzMag = d;
        bSlow = 0;
    }
};
struct ClampMinCameraDeltaTimeMessage : ClampCameraDeltaTimeMessage {
    void InitTime(float t) { ClampCameraDeltaTimeMessage::InitTime(MSG_GC2_CLAMP_MIN_DELTA_TIME, t); }
    void InitXZMag(float d) { ClampCameraDeltaTimeMessage::InitXZMag(MSG_GC2_CLAMP_MIN_DELTA_TIME, d); }
};
struct ClampMaxCameraDeltaTimeMessage : ClampCameraDeltaTimeMessage {
    void InitTime(float t) { ClampCameraDeltaTimeMessage::InitTime(MSG_GC2_CLAMP_MAX_DELTA_TIME, t); }
    void InitXZMag(float d) { ClampCameraDeltaTimeMessage::InitXZMag(MSG_GC2_CLAMP_MAX_DELTA_TIME, d); }
};

// 1143 (TeleportCameraByOffsetMessage, the chunk manager's when it moves
// the world): the camera moves by the offset and writes into bHandled
// whether it got there or to the nearest free place.

// The hero's fade: sent to the hero prop with the alpha it is drawn with.
enum { MSG_SET_ALPHA = 163 };
typedef PXDataMessage<float, MSG_SET_ALPHA> SetAlphaMessage;

// ------------------------------------------------ lock-on
// (GameCameraLockOn.cpp; 1103 is LockOnPropNextPropMessage above.)
enum {
    MSG_GC2_LOCK_ON_ENTER = 1100,
    MSG_GC2_LOCK_ON_EXIT = 1101,
    MSG_GC2_LOCK_ON_SET_TARGET_POS = 1102,   // LockOnPropSetTargetPosMessage
    MSG_GC2_LOCK_ON_SET_ON_DEAD_LIST = 1104, // LockOnPropSetOnDeadListMessage
    MSG_GC2_LOCK_ON_SET_ON_LIST = 1105,      // LockOnPropSetOnLockOnListMessage
    MSG_GC2_LOCK_ON_RANGE = 1106,            // LockOnPropRangeMessage
    MSG_GC2_CAN_DRAW_LOCK_ON_TARGET = 1195,  // CanDrawLockOnTargetMessage
};

// This frame's target, wherever it is: kept however far the hero goes and
// looked at at the given position. Forgotten after every camera update,
// so the sender repeats it each frame.
struct LockOnPropSetTargetPosMessage : QESimpleMessage {
    QEVector3 position;
    QEProp* pProp;

    LockOnPropSetTargetPosMessage() { data = 0; }
    void Init(const QEVector3& pos, QEProp* prop) {
        id = MSG_GC2_LOCK_ON_SET_TARGET_POS;
        position = pos;
        pProp = prop;
    }
};

// A prop put on (bAdd) or taken off one of the lock-on's lists.
template <int ID>
struct LockOnPropListMessage : QESimpleMessage {
    QEProp* pProp;
    u8 bAdd;

    LockOnPropListMessage() { data = 0; }
    void Init(QEProp* prop, bool add) {
        id = ID;
        pProp = prop;
        bAdd = add;
    }
};
// bAdd: the prop may not be locked on to; clear: it may again.
typedef LockOnPropListMessage<MSG_GC2_LOCK_ON_SET_ON_DEAD_LIST> LockOnPropSetOnDeadListMessage;
// bAdd: the prop may be chosen besides the enemies; clear: no longer.
typedef LockOnPropListMessage<MSG_GC2_LOCK_ON_SET_ON_LIST> LockOnPropSetOnLockOnListMessage;

// A range r: targets are taken within r - 200 and let go beyond r - 100.
typedef PXDataMessage<float, MSG_GC2_LOCK_ON_RANGE> LockOnPropRangeMessage;

// Asks the target whether the marker may be drawn on it at position; a
// prop that does not want it clears bMayDraw.
struct CanDrawLockOnTargetMessage : QESimpleMessage {
    QEProp* pProp;
    QEVector3 position;
    u8 bMayDraw;

    CanDrawLockOnTargetMessage() { data = 0; }
    void Init(QEProp* prop, const QEVector3& pos) {
        id = MSG_GC2_CAN_DRAW_LOCK_ON_TARGET;
        pProp = prop;
        position = pos;
        bMayDraw = 1;
    }
};

