// The gameplay camera's first-person view: the eye above the hero, pushed
// out of what it touches; the main stick looks round within the limits the
// hero's 1067 gave, the second stick zooms once 1156 allows it.
#include "game/camera/GameCamera2.h"

#include <cmath>

#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "engine/render/View.h"
#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "game/camera/GameCameraTools.h"
#include "game/flow/records/CameraData.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/Tools.h"

namespace {

// A push-out that moves the eye this far has left the hero's head.
const float kDodgyPushOutDistance = 100.0f;
const float kLookDistance = 10.0f;
// 1.40625 degrees short of straight up or down: the view keeps a bearing.
const float kPitchMargin = 0.024543693f;
// A stick pushed to its rim counts half as much again.
const float kStickRim = 0.99f;
const float kStickRimBoost = 1.5f;
const float kStickSmoothRate = 2.0f;
// A released stick lets the turn run down at this rate, then stop.
const float kTurnEaseRate = 12.5f;
const float kTurnCut = 0.001f;
const float kLookAtLockOnRate = 5.0f;

float StickValue(float v) { return v > kStickRim || v < -kStickRim ? v * kStickRimBoost : v; }

// A turn speed eased toward 0 as an angle. The eased angle is brought into
// (-pi, pi] for both axes, so the cut to 0 stops a turn either way (a yaw
// turn left at 2 pi minus a hair would never be cut and would creep on).
float EaseTurnSpeed(float speed, float dt) {
    float s = PXMath_SmoothToAngle(speed, 0.0f, kTurnEaseRate, dt);
    if (s > QE_PI) {
        s -= QE_TWO_PI;
    }
    return s > -kTurnCut && s < kTurnCut ? 0.0f : s;
}

void SetMainViewProjection(float fov) {
    if (View* view = gb.pView) {
        view->SetProjection(fov, view->nearPlane, view->farPlane);
    }
}

} // namespace

// ------------------------------------------------------------ eye and view

QEVector3 GameCamera2::GetFirstPersonSource(const QEVector3& heroPos, float eyeHeight, int collisionFlags,
                                            bool* valid) {
    const QEVector3 eye = heroPos + QEVector(0.0f, eyeHeight, 0.0f);
    *valid = true;
    if (!firstPerson.bPushEyeOut || !HasScene()) {
        return eye;
    }
    const GameCamera2Descriptor* d = GetDescriptor();
    QEVector3 pushed = eye;
    SetCameraCollisionInfoItems(true);
    const bool bFree = PXCollisionObject::CalcPushOutPos(eye, &pushed, d->firstPersonSafePointTries,
                                                         GetCollisionRadius(), d->collisionMode, collisionFlags,
                                                         nullptr);
    SetCameraCollisionInfoItems(false);
    // A push-out that gave up may have wandered as far as one that
    // succeeded: neither far place is used.
    if ((pushed - eye).MagSquared() >= kDodgyPushOutDistance * kDodgyPushOutDistance) {
        if (bFree) {
            PXCameraDebug::LogWarning("Dodgy pos returned by PXCollisionObject::CalcPushOutPos");
        }
        *valid = false;
        return eye;
    }
    *valid = bFree;
    return pushed;
}

void GameCamera2::FirstPersonPlaceEye() {
    if (firstPerson.bSourceValid) {
        bool bValid = true;
        SetSource(GetFirstPersonSource(pHeroData->GetPos(), firstPerson.eyeHeight, firstPerson.collisionFlags,
                                       &bValid));
        firstPerson.bSourceValid = bValid ? 1 : 0;
    }
}

QEVector3 GameCamera2::GetFirstPersonTarget(const QEVector3& eye, float pitch, float yaw) {
    const QEVector3 d = PXMath_GetDirection(yaw);
    const float c = kLookDistance * cosf(pitch);
    return eye + QEVector(d.x * c, -kLookDistance * sinf(pitch), d.z * c);
}

float GameCamera2::GetFOVFromZoomLevel(float zoom, float fov0) {
    return 2.0f * atanf(tanf(0.5f * fov0) * exp2f(-zoom));
}

QEVector3 GameCamera2::FirstPersonGetLookAtTargetDir(const QEVector3& target) const {
    return target - (pHeroData->GetPos() + QEVector(0.0f, firstPerson.eyeHeight, 0.0f));
}

namespace {

// The lock-on target first person may look at: only while there is one.
bool LockOnTargetPos(GameCamera2* camera, QEVector3* pos) {
    if (!camera->GetCurrentLockOnProp()) {
        return false;
    }
    *pos = camera->LockOnPropGetCurrentTargetPos();
    return true;
}

// The prop whose collision holds the eye above the hero, or null.
QEProp* FindPropUnderEye(GameCamera2* camera) {
    const GameCamera2::FirstPersonData& fp = camera->firstPerson;
    const QEVector3 eye = camera->GetHeroData()->GetPos() + QEVector(0.0f, fp.eyeHeight, 0.0f);
    QECollisionResult result;
    result.Init();
    if (camera->SphereCollide(eye, camera->GetCollisionRadius(), &result, 1, camera->GetDescriptor()->collisionMode,
                              (u32)fp.collisionFlags, true) <= 0) {
        return nullptr;
    }
    return result.GetProp();
}

} // namespace

// ------------------------------------------------------------ the state

void GameCamera2::FirstPersonEnter() {
    FirstPersonData& fp = firstPerson;
    const FirstPersonEnterMessage* stored = pMessageStorage->Get<FirstPersonEnterMessage>(MSG_GC2_FIRST_PERSON_ENTER);
    // Entered with no message kept (storing was off): the message's defaults.
    const FirstPersonEnterMessage defaults;
    const FirstPersonEnterMessage& m = stored ? *stored : defaults;

    fp.yawRange = m.yawRange;
    fp.pitchRange = m.pitchRange;
    fp.turnSpeed = m.turnSpeed;
    fp.eyeHeight = m.eyeHeight;
    fp.zoomLimit = m.zoomLimit;
    fp.zoomSpeed = m.zoomSpeed;
    fp.collisionFlags = m.collisionFlags;
    fp.flags = (u8)((fp.flags & FirstPersonData::ZOOM_ENABLED) | (m.bSmoothInput ? FirstPersonData::SMOOTH_INPUT : 0) |
                    (m.bUseSettings ? FirstPersonData::USE_SETTINGS : 0) |
                    (m.bLookAtLockOnTarget ? FirstPersonData::LOOK_AT_LOCK_ON : 0));
    fp.bPushEyeOut = m.bPushEyeOut;
    fp.yawSpeed = fp.pitchSpeed = 0.0f;
    fp.stickX = fp.stickY = 0.0f;

    QEVector3 lockOnPos;
    if ((fp.flags & FirstPersonData::LOOK_AT_LOCK_ON) && LockOnTargetPos(this, &lockOnPos)) {
        const QEVector3 dir = FirstPersonGetLookAtTargetDir(lockOnPos);
        fp.yawCentre = PXMath_GetYaw(dir);
        fp.pitchCentre = PXMath_GetPitch(dir);
    } else {
        fp.yawCentre = m.yaw;
        fp.pitchCentre = m.pitch;
    }

    // A new eye, whatever became of the last one.
    fp.bSourceValid = 1;
    FirstPersonPlaceEye();
    SetTarget(GetFirstPersonTarget(GetPosition(), fp.pitchCentre, fp.yawCentre));

    // The turn speed is scaled by this field of view: one that is no angle
    // (a sender's 0, or worse) is the camera's.
    fp.defaultFieldOfView = GameCamera_IsUsableFieldOfView(m.fieldOfView) ? m.fieldOfView : defaultFieldOfView;
    fp.zoom = m.zoomLevel;
    currentFieldOfView = GetFOVFromZoomLevel(fp.zoom, fp.defaultFieldOfView);
    SetMainViewProjection(GetFieldOfView());

    const PXInput* input = GetInput();
    const bool bOffCentre = input && (input->leftStickX != 0.0f || input->leftStickY != 0.0f);
    if (m.bWaitForCentredStick && bOffCentre) {
        fp.flags &= (u8)~FirstPersonData::STICK_RELEASED;
    } else {
        fp.flags |= FirstPersonData::STICK_RELEASED;
    }
    lockOn.UseLockOnTarget(false);
}

void GameCamera2::FirstPersonUpdate() {
    FirstPersonData& fp = firstPerson;
    const float dt = gUpdateTimeDelta;
    const PXInput* input = GetInput();
    const float rawX = input ? input->leftStickX : 0.0f;
    const float rawY = input ? input->leftStickY : 0.0f;
    float x = (controlAxisBits & 1) ? StickValue(rawX) : 0.0f;
    float y = (controlAxisBits & 2) ? StickValue(rawY) : 0.0f;
    if (!(fp.flags & FirstPersonData::STICK_RELEASED)) {
        x = y = 0.0f;
        if (rawX == 0.0f && rawY == 0.0f) {
            fp.flags |= FirstPersonData::STICK_RELEASED;
        }
    }
    if (fp.flags & FirstPersonData::SMOOTH_INPUT) {
        x = PXMath_Smooth(fp.stickX, x, kStickSmoothRate, dt);
        y = PXMath_Smooth(fp.stickY, y, kStickSmoothRate, dt);
    }

    // An eye that could not be placed stays put until the prop holding it
    // lets it go.
    if (!fp.bSourceValid) {
        if (QEProp* holder = FindPropUnderEye(this)) {
            // Whether the eye may stay in it.
            TestFlagMsg test(MSG_EYE_TEST);
            holder->Message(&test);
            fp.bSourceValid = test.bFlag ? 1 : 0;
        }
    }

    if (const FirstPersonSetPitchYawMessage* set =
            pMessageStorage->Get<FirstPersonSetPitchYawMessage>(MSG_GC2_FIRST_PERSON_SET_PITCH_YAW)) {
        fp.yawSpeed = fp.pitchSpeed = 0.0f;
        FirstPersonPlaceEye();
        SetTarget(GetFirstPersonTarget(GetPosition(), set->value.x, set->value.y));
        return;
    }
    QEVector3 lockOnPos;
    if ((fp.flags & FirstPersonData::LOOK_AT_LOCK_ON) && x == 0.0f && y == 0.0f && LockOnTargetPos(this, &lockOnPos)) {
        const QEVector3 dir = FirstPersonGetLookAtTargetDir(lockOnPos);
        const float pitch = PXMath_SmoothToAngle(GetPitch(), PXMath_GetPitch(dir), kLookAtLockOnRate, dt);
        const float yaw = PXMath_SmoothToAngle(GetYaw(), PXMath_GetYaw(dir), kLookAtLockOnRate, dt);
        fp.yawSpeed = fp.pitchSpeed = 0.0f;
        FirstPersonPlaceEye();
        SetTarget(GetFirstPersonTarget(GetPosition(), pitch, yaw));
        return;
    }

    // Zoomed in, the view turns slower by the narrowing, down to a floor.
    float scale = GetFieldOfView() / fp.defaultFieldOfView;
    if (scale < GetDescriptor()->firstPersonZoomMinSpeedScale) {
        scale = GetDescriptor()->firstPersonZoomMinSpeedScale;
    }
    const float step = scale * dt * fp.turnSpeed;
    const CameraData* settings = GameCamera_Settings();
    const bool bSettings = (fp.flags & FirstPersonData::USE_SETTINGS) != 0;
    const float yawMultiplier = bSettings ? settings->GetFirstPersonYawMultiplier() : settings->fpYaw;
    const float pitchMultiplier = bSettings ? settings->GetFirstPersonPitchMultiplier() : settings->fpPitch;
    fp.yawSpeed = x == 0.0f ? EaseTurnSpeed(fp.yawSpeed, dt) : yawMultiplier * step * x;
    fp.pitchSpeed = y == 0.0f ? EaseTurnSpeed(fp.pitchSpeed, dt) : pitchMultiplier * step * y;

    // The speeds are this frame's turns: a frame without time turns nothing,
    // and a coasting turn goes on in the next one.
    const bool bTime = dt > 0.0f;
    float yaw = (bTime ? fp.yawSpeed : 0.0f) + GetYaw() + yawDelta;
    if (fp.yawRange != 0.0f) {
        yaw = Tools_GetClampedAngle(yaw, fp.yawCentre, fp.yawRange);
    }
    float pitch = GetSafePitch((bTime ? fp.pitchSpeed : 0.0f) + GetPitch(), kPitchMargin);
    if (fp.pitchRange != 0.0f) {
        // A range reaching past the vertical is held short of it too.
        pitch = GetSafePitch(Tools_GetClampedAngle(pitch, fp.pitchCentre, fp.pitchRange), kPitchMargin);
    }
    FirstPersonPlaceEye();
    SetTarget(GetFirstPersonTarget(GetPosition(), pitch, yaw));

    if (fp.flags & FirstPersonData::ZOOM_ENABLED) {
        float zoom = fp.zoom + fp.zoomSpeed * dt * (input ? input->rightStickY : 0.0f);
        zoom = zoom > fp.zoomLimit ? fp.zoomLimit : zoom;
        fp.zoom = zoom < 0.0f ? 0.0f : zoom;
        currentFieldOfView = GetFOVFromZoomLevel(fp.zoom, fp.defaultFieldOfView);
    }
    fp.stickX = x;
    fp.stickY = y;
}

void GameCamera2::FirstPersonExit() {
    SetSource(GetLastVisiblePointPos());
    firstPerson.defaultFieldOfView = defaultFieldOfView;
    FirstPersonResetZoomAndFOV();
    lockOn.UseLockOnTarget(true);
}

// ------------------------------------------------------------ zoom and messages

void GameCamera2::FirstPersonResetZoomAndFOV() {
    firstPerson.zoom = 0.0f;
    currentFieldOfView = GetFOVFromZoomLevel(firstPerson.zoom, firstPerson.defaultFieldOfView);
    SetMainViewProjection(GetFieldOfView());
}

void GameCamera2::FirstPersonZoomMessage(bool on) {
    if (on) {
        firstPerson.flags |= FirstPersonData::ZOOM_ENABLED;
        return;
    }
    firstPerson.flags &= (u8)~FirstPersonData::ZOOM_ENABLED;
    // Outside first person the view's own default is the one to go back to
    // (1175 to 1177 may have changed it since the view was left).
    if (!(GetMainUserFlags() & GC2USER_FIRST_PERSON)) {
        firstPerson.defaultFieldOfView = defaultFieldOfView;
    }
    FirstPersonResetZoomAndFOV();
}

void GameCamera2::FirstPersonTeleportByOffset(TeleportCameraByOffsetMessage* msg) {
    const float pitch = GetPitch();
    const float yaw = GetYaw();
    firstPerson.yawSpeed = firstPerson.pitchSpeed = 0.0f;
    FirstPersonPlaceEye();
    SetTarget(GetFirstPersonTarget(GetPosition(), pitch, yaw));
    TeleportByOffset(msg);
    // The move aims the camera at the hero's chase target; the eye keeps
    // looking where it looked.
    SetTarget(GetFirstPersonTarget(GetPosition(), pitch, yaw));
}

void GameCamera2::FirstPersonClearData() {
    firstPerson = FirstPersonData();
    firstPerson.defaultFieldOfView = defaultFieldOfView;
}

void GameCamera2::FirstPersonInitEnterMessage(FirstPersonEnterMessage* msg, QEProp* hero, PXCamera* camera,
                                              float eyeHeight) {
    msg->ClearData();
    msg->eyeHeight = eyeHeight;
    msg->pitch = 0.0f;
    switch (GameCamera_Settings()->GetFirstPersonLookDir()) {
    case CameraData::LOOK_HERO:
        msg->yaw = hero && hero->pLocalToWorld ? PXMath_NormaliseAngle(PXMath_GetYaw(hero->pLocalToWorld)) : 0.0f;
        break;
    case CameraData::LOOK_CAMERA:
        if (camera) {
            msg->yaw = camera->GetYaw();
            if (!camera->GetDelta()->IsUsingIdealSpline()) {
                msg->pitch = camera->GetPitch();
            }
        }
        break;
    default:
        msg->yaw = 0.0f;
        break;
    }
}
