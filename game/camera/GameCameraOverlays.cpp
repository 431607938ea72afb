// The overlay states that frame the chase camera for a move or a place:
// held and smoothed directions, the glide, launch, climb and pitch-offset
// tilts, the orbit round a climbed tree, and the spline and volume
// overrides that move the camera to a position their prop sends every
// frame.
#include "game/camera/GameCamera2.h"

#include <math.h>

#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "game/camera/GameCameraTools.h"

namespace {

const float kDegrees45 = 0.25f * QE_PI;
// Rates of the turns toward a direction and behind the hero.
const float kSmoothToDirectionRate = 4.0f;
const float kGlideYawRate = 6.0f;
const float kSmoothBehindHeroRate = 7.0f;
const float kClimbTreeYawRate = 6.0f;
// Glide: the wait before it tilts, how closely the camera must already look
// the hero's way to be swung behind him, and the tilt's rate.
const float kGlideWait = 0.2f;
const float kGlideAlignedDot = 0.7f;
const float kGlidePitchRate = 2.0f;
const float kLaunchPitchRate = 10.0f;
const float kPitchOffsetRate = 5.0f;
// The rate the ideal spline comes back at when a state ends.
const float kIdealReturnRate = 5.0f;
// Climb: the hero's climbing speed that tilts the camera by half of pi a
// second.
const float kClimbReferenceSpeed = 300.0f;
// The climbed tree: the return to the saved distance, in time a second.
const float kClimbTreeReturnSpeed = 0.5f;
// The overrides: the spring's constant per unit of the prop's speed, the
// target raise's rate, and how long a blocked view or a contact lasts
// before the camera jumps to the sent position.
const float kOverrideSpringScale = 20.0f;
const float kOverrideTargetOffsetRate = 5.0f;
const float kOverrideViewBlockedTime = 0.3f;
const float kOverrideContactTime = 0.2f;

// The delta is easing back toward its ideal pitch: a dynamic pitch that
// follows the ideal one. A state holding its own pitch takes over again.
bool IsEasingToIdealPitch(PXCameraDelta* delta) {
    return delta->GetDynamicPitch() != 0.0f && delta->IsTrackingIdeal();
}

void OverrideEnter(GameCamera2* camera, GameCamera2::OverrideData* o, int enterId) {
    const OverrideEnterMessage* m = camera->GetMessageStorage()->Get<OverrideEnterMessage>(enterId);
    o->velocity = {};
    o->bSnap = m && m->bSnap ? 1 : 0;
    o->springConstant = kOverrideSpringScale * (m ? m->speed : 0.0f);
}

// UpdateMessage: the override's message of the position this frame.
template <class UpdateMessage>
void OverrideUpdate(GameCamera2* camera, GameCamera2::OverrideData* o, int updateId, bool bSpline) {
    const UpdateMessage* m = camera->GetMessageStorage()->Get<UpdateMessage>(updateId);
    // A snap goes to the first position sent, whatever holds the camera back.
    if (!o->bSnap && (!m || camera->PlayerRotatedCamera() || camera->GetCurrentLockOnProp() ||
                      camera->PlayerAdjustedDeltaTime())) {
        return;
    }
    // Nowhere to go yet: a snap waits for the first position.
    if (!m) {
        return;
    }
    if (bSpline) {
        camera->SimpleMessage(MSG_CAMERA_VISIBLE_TARGET_OFF);
        camera->SimpleMessage(MSG_CAMERA_SNAP_TO_SAFETY_OFF);
    }
    camera->ClearFloorPitchPermission();
    const QEVector3 sent = m->value;
    if (camera->viewBlockedTime > kOverrideViewBlockedTime || camera->contactTime > kOverrideContactTime) {
        // A camera held off by geometry jumps past it when the place is clear.
        QECollisionResult result;
        result.Init();
        if (camera->IsPointSafeAndViewClear(camera->GetTarget(), sent, &result)) {
            o->bSnap = 1;
        }
    }
    QEVector3 pos = sent;
    if (o->bSnap) {
        camera->TryTeleport(sent, true);
    } else {
        pos = Tools_SmoothCD(camera->GetPosition(), sent, &o->velocity, o->springConstant, gUpdateTimeDelta);
    }
    o->bSnap = 0;
    if (camera->OverrideSetCustomDelta(pos)) {
        camera->SetForceDirection(camera->GetHeroData()->GetMessage().collisionCentre - pos);
    }
}

// Returns the camera to the chase distance from where the override left it.
template <class ExitMessage>
void OverrideExit(GameCamera2* camera, int exitId, bool bDisable) {
    const ExitMessage* m = camera->GetMessageStorage()->Get<ExitMessage>(exitId);
    camera->OverrideSetCustomDelta(camera->GetPosition());
    if (bDisable) {
        camera->GetDelta()->DisableCustomDelta(!(m && m->value));
    }
}

} // namespace

// ---------------------------------------------------------------- directions

void GameCamera2::HoldCurrentDirectionUpdate() { SetForceDirection(GetTarget() - GetPosition()); }

void GameCamera2::HoldGivenDirectionEnter() {
    const HoldGivenDirectionMessage* m =
        pMessageStorage->Get<HoldGivenDirectionMessage>(MSG_GC2_HOLD_GIVEN_DIRECTION_ON);
    if (m) {
        SetForceDirection(m->direction);
    }
}

void GameCamera2::HoldGivenDirectionUpdate() {
    const HoldGivenDirectionMessage* m =
        pMessageStorage->Get<HoldGivenDirectionMessage>(MSG_GC2_HOLD_GIVEN_DIRECTION_UPDATE);
    if (!m) {
        m = pMessageStorage->Get<HoldGivenDirectionMessage>(MSG_GC2_HOLD_GIVEN_DIRECTION_ON);
    }
    SetForceDirection(m ? m->direction : GetTarget() - GetPosition());
}

void GameCamera2::SmoothToDirectionUpdate() {
    const SmoothCameraToDirectionUpdateDataMessage* m =
        pMessageStorage->Get<SmoothCameraToDirectionUpdateDataMessage>(MSG_GC2_SMOOTH_TO_DIRECTION_UPDATE);
    if (m) {
        yawDelta += GetSmoothToAngleDelta(GetYaw() + QE_PI, PXMath_GetYaw(m->value) + QE_PI, kSmoothToDirectionRate);
    }
}

void GameCamera2::SmoothBehindHeroUpdate() {
    if (!bSplineOverrideActive) {
        yawDelta += GetSmoothedAngleOffset(GetYaw() + QE_PI, PXMath_GetYaw(pHeroData->GetDir()) + QE_PI,
                                           kSmoothBehindHeroRate);
    }
}

// ---------------------------------------------------------------- glide and launch

void GameCamera2::GlideEnter() { glideTimer = kGlideWait; }

void GameCamera2::GlideExit() { pDelta->UseDynamicSpline(true, pDelta->GetIdealPitch(), kGlidePitchRate); }

void GameCamera2::GlideUpdate() {
    ClearFloorPitchPermission();
    if (GetCurrentLockOnProp()) {
        return;
    }
    if (glideTimer > 0.0f) {
        const float dt = gUpdateTimeDelta;
        glideTimer = glideTimer > dt ? glideTimer - dt : 0.0f;
        if (glideTimer > 0.0f) {
            return;
        }
    }
    GlideSetYawOffset();
    pDelta->UseDynamicSpline(true, kDegrees45, kGlidePitchRate);
}

void GameCamera2::GlideSetYawOffset() {
    const QEVector3 heroDir = pHeroData->GetDir();
    if (heroDir.Dot(GetXZDir()) > kGlideAlignedDot) {
        yawDelta += GetSmoothedAngleOffset(GetYaw() + QE_PI, PXMath_GetYaw(heroDir) + QE_PI, kGlideYawRate);
    }
}

void GameCamera2::LaunchEnter() { pDelta->UseDynamicSpline(true, kDegrees45, kLaunchPitchRate); }

void GameCamera2::LaunchExit() { pDelta->UseIdealSpline(kIdealReturnRate); }

void GameCamera2::LaunchUpdate() {
    ClearFloorPitchPermission();
    if (IsEasingToIdealPitch(pDelta)) {
        pDelta->UseDynamicSpline(true, kDegrees45, kLaunchPitchRate);
    }
}

// ---------------------------------------------------------------- climb and pitch offset

void GameCamera2::ClimbEnter() {
    pDelta->DisableZDrag(false);
    climbPrevHeroHeight = pHeroData->GetPos().y;
}

void GameCamera2::ClimbExit() {
    pDelta->EnableZDrag();
    pDelta->UseIdealSpline(kIdealReturnRate);
}

void GameCamera2::ClimbUpdate() {
    ClearFloorPitchPermission();
    const float height = pHeroData->GetPos().y;
    const float rise = height - climbPrevHeroHeight;
    // Kept every frame, so a climb the player held the camera through does
    // not tilt it all at once afterwards.
    climbPrevHeroHeight = height;
    const float dt = gUpdateTimeDelta;
    // The climbing speed needs a frame time.
    if (PlayerRotatedCamera() || !(dt > 0.0f)) {
        return;
    }
    const float turn = -0.5f * rise / (kClimbReferenceSpeed * dt) * QE_PI * dt;
    pDelta->UseDynamicSpline(true, GetSafePitch(GetPitch() + turn, kDegrees45), 0.0f);
}

void GameCamera2::PitchOffsetEnter() {
    const CameraPitchOffsetMessage* m = pMessageStorage->Get<CameraPitchOffsetMessage>(MSG_GC2_PITCH_OFFSET_ON);
    pitchOffset = m ? m->value : 0.0f;
    pDelta->UseDynamicSpline(true, pDelta->GetIdealPitch() + pitchOffset, kPitchOffsetRate);
}

void GameCamera2::PitchOffsetExit() { pDelta->UseIdealSpline(kIdealReturnRate); }

void GameCamera2::PitchOffsetUpdate() {
    ClearFloorPitchPermission();
    if (IsEasingToIdealPitch(pDelta)) {
        pDelta->UseDynamicSpline(true, pDelta->GetIdealPitch() + pitchOffset, kPitchOffsetRate);
    }
}

// ---------------------------------------------------------------- climbed tree

void GameCamera2::ClimbTreeOverrideEnter() {
    const ClimbTreeOverrideMessage* m = pMessageStorage->Get<ClimbTreeOverrideMessage>(MSG_GC2_CLIMB_TREE_ON);
    if (m) {
        treeCentre = m->value;
    }
    treeSavedDeltaTime = pDelta->GetTime();
    pDelta->SetTime(pDelta->GetTimeAtZDelta(GetDescriptor()->climbTreeZDelta), 0.0f);
    pDelta->LockTime(true);
    const QEVector3 dir = pHeroData->GetPos() - treeCentre;
    const QEVector3 source = GetUpdatedSource(GetPosition(), GetUpdatedTarget(), &dir, 0.0f);
    QECollisionResult result;
    result.Init();
    if (IsPointSafe(source, &result)) {
        TryTeleport(source, true);
    }
    // The stored flag, not the split-screen answer, is what goes back.
    CameraData* settings = GameCamera_Settings();
    bTreeSavedAutoCenter = settings->bAutoCenter;
    settings->SetEnableAutoCenter(false);
}

void GameCamera2::ClimbTreeOverrideExit() {
    pDelta->LockTime(false);
    pDelta->SetTime(treeSavedDeltaTime, kClimbTreeReturnSpeed);
    GameCamera_Settings()->SetEnableAutoCenter(bTreeSavedAutoCenter != 0);
}

void GameCamera2::ClimbTreeOverrideUpdate() {
    const QEVector3 out = pHeroData->GetPos() - treeCentre;
    // A hero straight above the centre gives no bearing: the camera keeps its own.
    if (out.x == 0.0f && out.z == 0.0f) {
        return;
    }
    const float yaw = PXMath_SmoothToAngle(GetYaw(), PXMath_GetYaw(out), kClimbTreeYawRate, gUpdateTimeDelta);
    SetForceDirection(PXMath_GetDirection(yaw));
}

// ---------------------------------------------------------------- overrides

void GameCamera2::SplineOverrideEnter() {
    OverrideEnter(this, &splineOverride, MSG_GC2_SPLINE_OVERRIDE_ON);
    bSplineOverrideActive = 1;
    SimpleMessage(MSG_CAMERA_VISIBLE_TARGET_OFF);
    SimpleMessage(MSG_CAMERA_SNAP_TO_SAFETY_OFF);
}

void GameCamera2::SplineOverrideUpdate() {
    OverrideUpdate<SplineOverrideUpdateDataMessage>(this, &splineOverride, MSG_GC2_SPLINE_OVERRIDE_UPDATE, true);
}

void GameCamera2::SplineOverrideExit() {
    // A reset puts the delta and the flags back itself.
    if (!bClearing) {
        SimpleMessage(MSG_CAMERA_VISIBLE_TARGET_ON);
        SimpleMessage(MSG_CAMERA_SNAP_TO_SAFETY_ON);
        // A wall slide's custom delta stays for the slide to end.
        OverrideExit<SplineOverrideExitMessage>(this, MSG_GC2_SPLINE_OVERRIDE_OFF,
                                                !(statusBits2 & GC2STATUS2_WALL_SLIDE_CUSTOM_DELTA));
    }
    bSplineOverrideActive = 0;
}

void GameCamera2::VolumeOverrideEnter() { OverrideEnter(this, &volumeOverride, MSG_GC2_VOLUME_OVERRIDE_ON); }

void GameCamera2::VolumeOverrideUpdate() {
    OverrideUpdate<VolumeOverrideUpdateDataMessage>(this, &volumeOverride, MSG_GC2_VOLUME_OVERRIDE_UPDATE, false);
}

void GameCamera2::VolumeOverrideExit() {
    if (!bClearing) {
        OverrideExit<VolumeOverrideExitMessage>(this, MSG_GC2_VOLUME_OVERRIDE_OFF, true);
    }
}

bool GameCamera2::OverrideSetCustomDelta(const QEVector3& pos) {
    // The bite effect and the bomb drop hold the delta themselves.
    if (IsBiteEffectActive() || bombDrop.mode != EFFECT_IDLE) {
        return false;
    }
    const QEVector3 centre = pHeroData->GetMessage().collisionCentre;
    const float distance = GetXZMag(centre, pos) - pDelta->GetZDrag();
    const float height = pos.y - (pHeroData->GetPos().y + pDelta->GetCurrentTargetOffset().y) -
                         pJumpTargetOffset->GetTargetYOffset();
    const float offset = PXMath_Smooth(pDelta->GetCurrentTargetOffsetNoAdjustTarget().y,
                                       pDelta->GetIdealTargetOffsetNoAdjustTarget().y, kOverrideTargetOffsetRate,
                                       gUpdateTimeDelta);
    pDelta->EnableCustomDelta(false, distance, height, offset);
    return true;
}
