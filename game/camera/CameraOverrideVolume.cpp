/*
 * Turns the hero's place in the control box into a place for the gameplay camera. Update asks the
 * control volume whether he crossed its border and passes the answer to the prop itself as
 * FunctionOn or FunctionOff. The base's message handling leads from there to OnHeroEnter and
 * OnHeroExit, whose messages bracket the places sent in between. LoadDone has to run before the
 * first Update, since it derives the corner and matrix that the mapping uses.
 */
#include "game/camera/CameraOverrideVolume.h"

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QEMatrix.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/PropFlags.h"
#include "game/camera/GameCamera2.h"
#include "game/flow/messages/GameMessages.h"

namespace {

const QEVector3 kZero = {0.0f, 0.0f, 0.0f, 0.0f};

// The fraction of the way from lo to lo + size; the middle when there is no
// way to go.
float Fraction(float p, float lo, float size) { return size != 0.0f ? (p - lo) / size : 0.5f; }

} // namespace

void CameraOverrideVolume::Init() {
    CameraOverride::Init();
    cameraBoxMin = kZero;
    cameraBoxScale = kZero;
    cameraBoxPos = kZero;
    cameraBoxRot = kZero;
    cameraBoxMatrix.SetIdentity();
    smoothSpeed = 0.5f;
    bSnapToInitialPos = 0;
    bSnapOutOfOverride = 0;
    bDontSnapToSafety = 0;
    bDisablePlayerCameraControl = 0;
    controlVolume.Init();
}

void CameraOverrideVolume::Deinit() {
    // Inside, the exit gives the hero his camera control back itself.
    const bool bWasInside = bHeroInside;
    // The base ends a running override here, so bHeroInside has to be read before this call;
    // afterwards it no longer tells whether the exit ran.
    CameraOverride::Deinit();
    if (!bWasInside && bDisablePlayerCameraControl) {
        SendHero(MSG_HERO_CAMERA_UNLOCK);
    }
    controlVolume.Deinit();
}

bool CameraOverrideVolume::LoadLine(QEIniLine* line) {
    if (CameraOverride::LoadLine(line) || line->LoadFloat("SmoothSpeed", &smoothSpeed) ||
        LoadFlag(line, "bSnapToInitialPos", &bSnapToInitialPos) ||
        LoadFlag(line, "bSnapOutOfOverride", &bSnapOutOfOverride) ||
        LoadFlag(line, "bDontSnapToSafety", &bDontSnapToSafety) ||
        LoadFlag(line, "bDisablePlayerCameraControl", &bDisablePlayerCameraControl) ||
        controlVolume.LoadLine("ControlVolume", line)) {
        return true;
    }
    if (!line->IsField("CameraVolume")) {
        return false;
    }
    QEIni* ini = line->GetIni();
    // Without an ini there are no sub-lines and the box keeps its zeros. Unknown keys in the block
    // are skipped, and the block still counts as read.
    for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub; sub = ini->GetNextLine(sub)) {
        if (sub->IsField("pos")) {
            cameraBoxPos = sub->GetVector3(0);
        } else if (sub->IsField("rot")) {
            cameraBoxRot = sub->GetVector3(0);
        } else if (sub->IsField("scale")) {
            cameraBoxScale = sub->GetVector3(0);
        }
    }
    return true;
}

void CameraOverrideVolume::LoadDone() {
    CameraOverride::LoadDone();
    controlVolume.LoadDone();
    // Half the size, negated, so cameraBoxPos is the box's centre: a scale of 400 along x gives a
    // corner at -200.
    cameraBoxMin = cameraBoxScale / -2.0f;
    cameraBoxMatrix.SetIdentity();
    cameraBoxMatrix.SetRotationPYR(cameraBoxRot);
    cameraBoxMatrix.SetTranslation(cameraBoxPos);
}

void CameraOverrideVolume::Resolve() {
    QEProp::Resolve();
    controlVolume.Resolve();
}

void CameraOverrideVolume::Reset() {
    CameraOverride::Reset();
    controlVolume.Reset();
}

void CameraOverrideVolume::Message(QEMessage* message) {
    CameraOverride::Message(message);
    controlVolume.Message(message);
    if (message->id == PXT_MSG_PROP_OFFSET_POS) {
        // The control volume has moved with the chunk; a camera box left
        // behind would put the camera where the level no longer is.
        cameraBoxPos = cameraBoxPos + static_cast<PXT_Message_PropOffsetPos*>(message)->offset;
        // Only the translation changes; the corner is relative to the centre and a move does not
        // turn the box.
        cameraBoxMatrix.SetTranslation(cameraBoxPos);
    }
}

void CameraOverrideVolume::Update() {
    // Sent before the trigger runs, so when the hero leaves in this same update the exit's
    // adjust-on comes after this message and wins.
    if (bHeroInside && bDisablePlayerCameraControl) {
        SendCamera(MSG_GC2_PLAYER_ADJUST_OFF);
    }
    QEProp::Update();
    UpdateTrigger();
    // The base's flag decides, not the trigger's answer: FunctionOn may also come from another
    // prop, and the base ignores it while the debug switch forbids overrides.
    if (!bHeroInside) {
        return;
    }
    QEVector3 hero;
    if (!controlVolume.GetTargetPos(&hero)) {
        return; // no hero to map
    }
    const QEVector3 pos = GetCameraPos(hero);
    if (bDontSnapToSafety) {
        // Entering a camera state sets the flags from its row again: every
        // frame.
        if (PXCamera* camera = GetLiveCamera()) {
            camera->SnapToSafetyEnable(false);
            camera->VisibleTargetEnable(false);
        }
    }
    VolumeOverrideUpdateDataMessage m;
    m.Init(pos);
    SendCamera(&m);
}

void CameraOverrideVolume::OnHeroEnter() {
    CameraOverride::OnHeroEnter();
    VolumeOverrideEnterMessage m;
    // This message carries no place, only how to go there; the place comes from Update.
    m.Init(MSG_GC2_VOLUME_OVERRIDE_ON, bSnapToInitialPos != 0, smoothSpeed);
    SendCamera(&m);
    if (bDisablePlayerCameraControl) {
        SendHero(MSG_HERO_CAMERA_LOCK);
    }
}

void CameraOverrideVolume::OnHeroExit() {
    CameraOverride::OnHeroExit();
    VolumeOverrideExitMessage m;
    m.Init(bSnapOutOfOverride != 0);
    SendCamera(&m);
    if (bDisablePlayerCameraControl) {
        // OnHeroEnter has no matching adjust-off because Update repeats it every frame.
        SendCamera(MSG_GC2_PLAYER_ADJUST_ON);
        SendHero(MSG_HERO_CAMERA_UNLOCK);
    }
}

void CameraOverrideVolume::UpdateTrigger() {
    const u32 f = controlVolume.Update();
    // Should both flags be set in one update, the entry wins and no FunctionOff is sent.
    if (f & TriggerObject::FLAG_ENTERED) {
        SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    } else if (f & TriggerObject::FLAG_LEFT) {
        SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    }
}

QEVector3 CameraOverrideVolume::GetCameraPos(const QEVector3& pos) const {
    // The inverse takes the world position into the control box's own axes, so a turned box still
    // gives fractions along its sides.
    const QEVector3 local = ApplyMatrix(pos, &controlVolume.inverse);
    const QEVector3& lo = controlVolume.volume.min;
    const QEVector3& size = controlVolume.volume.size;
    const QEVector3 f = {Fraction(local.x, lo.x, size.x), Fraction(local.y, lo.y, size.y),
                         Fraction(local.z, lo.z, size.z), 0.0f};
    // With a control box from -100 and 200 long, a hero at local 50 gives 0.75; a camera box 400
    // long then gives -200 + 0.75 * 400 = 100, which the matrix takes into the world.
    return ApplyMatrix(cameraBoxMin + f * cameraBoxScale, &cameraBoxMatrix);
}
