/*
 * Props that change how the game camera behaves while the hero is inside them. The on and off
 * messages reach OnHeroEnter and OnHeroExit, where the derived types send the camera their
 * settings and later withdraw them; bHeroInside records which half of that pair is due. The clamp
 * and pitch types act only at those two moments, while the spline types also work every update,
 * turning the hero's place on a path into a camera position. A derived handler calls its base
 * first, so the flag is already right when its own messages go out.
 */
#include "game/camera/CameraOverride.h"

#include "engine/core/files/QEIni.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/PXSpline.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/ToolsSpline.h"
#include "game/camera/GameCamera2.h"
#include "game/camera/PXCameraDebug.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameServices.h"

namespace {

const float kDegreesToRadians = 0.01745329f;
// The hero's time on a path: the whole path, then around the best of it.
const int kFullSearchSamples = 1000;
const int kRefineSamples = 64;
const float kRefineHalfWidth = 0.1f;
// The camera's own time, and the traverse from the hero's.
const int kCameraSearchSamples = 1000;
const int kTraverseSamples = 1000;

} // namespace

// ---------------------------------------------------------------- base

void CameraOverride::Init() {
    QEProp::Init();
    placement.SetIdentity();
    // The prop's matrix is this object's own member, so LoadDone can copy the loaded placement in
    // without touching the pointer.
    pLocalToWorld = &placement;
    missionIDs = {0, 0, 0, 0};
    bHeroInside = 0;
    bEnabled = 1;
}

bool CameraOverride::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line)) {
        return true;
    }
    return MissionData_LoadPropMissionID(line, &missionIDs) || LoadFlag(line, "bEnabled", &bEnabled);
}

void CameraOverride::LoadDone() {
    QEProp::LoadDone();
    placement = loadInfo.matrix;
    bHeroInside = 0;
}

void CameraOverride::Deinit() {
    // Torn down with the hero still inside, the override must withdraw itself here, or the camera
    // would keep settings that nothing is left to remove.
    if (bHeroInside) {
        OnHeroExit();
    }
    QEProp::Deinit();
}

void CameraOverride::Reset() {
    QEProp::Reset();
    // The loaded flag is put back first and the mission status applied after it, so the mission
    // has the last word. Reversed, bEnabled would overwrite what the mission asked for.
    SimpleMessage(bEnabled ? PROPFLAG_MSG_ENABLE : PROPFLAG_MSG_DISABLE);
    MissionData_UpdatePropFromStatus(this, &missionIDs);
}

void CameraOverride::Message(QEMessage* message) {
    QEProp::Message(message);
    switch (message->id) {
    case PROPFLAG_MSG_FUNCTION_ON:
        // With the debug switch off, messages to enter and to leave are both ignored, so neither
        // the flag nor the camera changes.
        if (PXCameraDebug::bEnableCameraOverrides) {
            OnHeroEnter();
        }
        break;
    case PROPFLAG_MSG_FUNCTION_OFF:
        if (PXCameraDebug::bEnableCameraOverrides) {
            OnHeroExit();
        }
        break;
    case PROPFLAG_MSG_ENABLE:
        Enable();
        break;
    case PROPFLAG_MSG_DISABLE:
        Disable();
        break;
    case MSG_RESET:
        Reset();
        break;
    case MSG_MISSION_RESET:
        // An id of 0 means no mission is set, so it must not match a message that also carries 0.
        // The reset goes out as a message and comes back through the case above.
        if (missionIDs.during != 0 && missionIDs.during == static_cast<MissionResetMessage*>(message)->missionId) {
            SimpleMessage(MSG_RESET);
        }
        break;
    case MSG_MISSION_CHANGED:
        if (MissionData_IsPropMission(reinterpret_cast<MissionChangedMessage*>(message)->missionId, missionIDs)) {
            MissionData_UpdatePropFromStatus(this, &missionIDs);
        }
        break;
    default:
        break;
    }
}

void CameraOverride::OnHeroEnter() { bHeroInside = 1; }

void CameraOverride::OnHeroExit() { bHeroInside = 0; }

GameCameraBase* CameraOverride::GetCamera() { return gb.pCamera; }

PXCamera* CameraOverride::GetLiveCamera() { return GameCamera2_FromProp(gb.pCamera); }

bool CameraOverride::GetHeroPos(QEVector3* out) {
    PXCamera* camera = GetLiveCamera();
    if (!camera) {
        return false;
    }
    *out = camera->GetHeroData()->GetPos();
    return true;
}

// Without a camera the message is dropped, so overrides can switch on and off before one exists.
void CameraOverride::SendCamera(QEMessage* message) {
    if (GameCameraBase* camera = GetCamera()) {
        camera->Message(message);
    }
}

void CameraOverride::SendCamera(int id) {
    if (GameCameraBase* camera = GetCamera()) {
        camera->SimpleMessage(id);
    }
}

bool CameraOverride::LoadFlag(QEIniLine* line, const char* key, u8* out) {
    bool b = false;
    // The output is written only when the key matches, so a flag absent from the ini keeps the
    // default from Init.
    if (!line->LoadBool(key, &b)) {
        return false;
    }
    *out = b ? 1 : 0;
    return true;
}

void CameraOverride::SendHero(int id) {
    if (!gb.pHeroInterface) {
        return;
    }
    QESimpleMessage message;
    message.id = id;
    message.data = 0;
    gb.pHeroInterface->Message(&message);
}

// ---------------------------------------------------------------- clamp

void CameraOverrideClampDistance::Init() {
    CameraOverride::Init();
    // Only a distance above 0 is ever sent, so -1 leaves that side unclamped. A prop may set one
    // limit, both or neither.
    minXZDistance = -1.0f;
    maxXZDistance = -1.0f;
    bChangeDistanceQuickly = 0;
}

bool CameraOverrideClampDistance::LoadLine(QEIniLine* line) {
    return CameraOverride::LoadLine(line) || line->LoadFloat("minXZDistance", &minXZDistance) ||
           line->LoadFloat("maxXZDistance", &maxXZDistance) ||
           LoadFlag(line, "bChangeDistanceQuickly", &bChangeDistanceQuickly);
}

void CameraOverrideClampDistance::OnHeroEnter() {
    CameraOverride::OnHeroEnter();
    if (minXZDistance > 0.0f) {
        ClampMinCameraDeltaTimeMessage m;
        m.InitXZMag(minXZDistance);
        m.bSlow = bChangeDistanceQuickly;
        SendCamera(&m);
    }
    if (maxXZDistance > 0.0f) {
        ClampMaxCameraDeltaTimeMessage m;
        m.InitXZMag(maxXZDistance);
        m.bSlow = bChangeDistanceQuickly;
        SendCamera(&m);
    }
}

void CameraOverrideClampDistance::OnHeroExit() {
    CameraOverride::OnHeroExit();
    // The tests mirror those on entry, so a limit this prop never set is left alone. The messages
    // now carry a time instead of a distance: 0 for the least and 1 for the most.
    if (minXZDistance > 0.0f) {
        ClampMinCameraDeltaTimeMessage m;
        m.InitTime(0.0f);
        SendCamera(&m);
    }
    if (maxXZDistance > 0.0f) {
        ClampMaxCameraDeltaTimeMessage m;
        m.InitTime(1.0f);
        SendCamera(&m);
    }
}

// ---------------------------------------------------------------- pitch

void CameraOverridePitchOffset::Init() {
    CameraOverride::Init();
    pitchOffset = 0.0f;
}

bool CameraOverridePitchOffset::LoadLine(QEIniLine* line) {
    return CameraOverride::LoadLine(line) || line->LoadFloat("pitchOffset", &pitchOffset);
}

void CameraOverridePitchOffset::LoadDone() {
    CameraOverride::LoadDone();
    // The ini gives degrees and the camera message takes radians. The value is converted in place,
    // so 10 becomes about 0.1745; this must happen once per load, or it would be scaled again.
    pitchOffset *= kDegreesToRadians;
}

void CameraOverridePitchOffset::OnHeroEnter() {
    CameraOverride::OnHeroEnter();
    CameraPitchOffsetMessage m;
    m.Init(pitchOffset);
    SendCamera(&m);
}

void CameraOverridePitchOffset::OnHeroExit() {
    CameraOverride::OnHeroExit();
    SendCamera(MSG_GC2_PITCH_OFFSET_OFF);
}

// ---------------------------------------------------------------- spline base

void CameraOverrideSplineBase::Init() {
    CameraOverride::Init();
    smoothSpeed = 0.5f;
    bSnapToInitialPos = 0;
    bSnapOutOfOverride = 0;
    bDisablePlayerAdjust = 0;
}

bool CameraOverrideSplineBase::LoadLine(QEIniLine* line) {
    return CameraOverride::LoadLine(line) || LoadFlag(line, "bSnapToInitialPos", &bSnapToInitialPos) ||
           LoadFlag(line, "bSnapOutOfOverride", &bSnapOutOfOverride) ||
           LoadFlag(line, "bDisablePlayerAdjust", &bDisablePlayerAdjust) ||
           line->LoadFloat("SmoothSpeed", &smoothSpeed);
}

void CameraOverrideSplineBase::Update() {
    if (!bHeroInside) {
        return;
    }
    if (bDisablePlayerAdjust) {
        // Sent again on every update while the hero is inside, ahead of the new position.
        SendCamera(MSG_GC2_PLAYER_ADJUST_OFF);
    }
    OnUpdate();
}

void CameraOverrideSplineBase::OnHeroEnter() {
    // The flag must be set before OnUpdate below: a hero already at the path's end makes that call
    // switch the override off, and setting the flag afterwards would leave it on. The camera also
    // hears that the override has begun before it gets a position.
    CameraOverride::OnHeroEnter();
    SplineOverrideEnterMessage m;
    m.Init(MSG_GC2_SPLINE_OVERRIDE_ON, bSnapToInitialPos != 0, smoothSpeed);
    SendCamera(&m);
    // The first place in the same frame, for the camera's first update.
    OnUpdate();
}

void CameraOverrideSplineBase::OnHeroExit() {
    CameraOverride::OnHeroExit();
    SplineOverrideExitMessage m;
    m.Init(bSnapOutOfOverride != 0);
    SendCamera(&m);
}

float CameraOverrideSplineBase::GetBestHeroTime(PXUniformSpline* spline, bool* pAtEnd) {
    if (pAtEnd) {
        *pAtEnd = false;
    }
    QEVector3 hero;
    // The spline tools need two nodes.
    if (spline->numNodes < 2 || !GetHeroPos(&hero)) {
        return -1.0f;
    }
    const float t = Tools_GetClosestSplineTimeXZ(spline, hero, kFullSearchSamples);
    // Written as a negated test so that a NaN fails too. The failed value goes back as it is, and
    // the caller's own check for 0 or more turns it away.
    if (!(t > -1.0f)) {
        return t;
    }
    // The window is cut to the path's range: a best time of 0.95 searches 0.85 to 1, and 0.03
    // searches 0 to 0.13.
    const float start = t - kRefineHalfWidth > 0.0f ? t - kRefineHalfWidth : 0.0f;
    const float end = t + kRefineHalfWidth < 1.0f ? t + kRefineHalfWidth : 1.0f;
    const float refined = Tools_GetClosestSplineTimeXZ(spline, hero, kRefineSamples, start, end);
    // If the second search finds nothing, the first result still serves, with the end flag left
    // false.
    if (!(refined > -1.0f)) {
        return t;
    }
    if (pAtEnd) {
        // The last sample lies one step short of the window's end; half a
        // step more keeps the sample before it out whatever the rounding.
        const float step = (end - start) / (float)kRefineSamples;
        *pAtEnd = end >= 1.0f && refined > end - 1.5f * step;
    }
    return refined;
}

// ---------------------------------------------------------------- spline

void CameraOverrideSpline::Init() {
    CameraOverrideSplineBase::Init();
    path.Init();
    atEndOfSpline.Clear();
    targetZDistance = 500.0f;
    bForceAscend = 0;
}

void CameraOverrideSpline::Deinit() {
    CameraOverrideSplineBase::Deinit();
    path.Deinit();
}

bool CameraOverrideSpline::LoadLine(QEIniLine* line) {
    // Keys are tried from the base type down to the path and the event, and the first taker ends
    // the line.
    if (CameraOverrideSplineBase::LoadLine(line) || line->LoadFloat("targetZDistance", &targetZDistance) ||
        LoadFlag(line, "bForceAscend", &bForceAscend)) {
        return true;
    }
    bool loop = false;
    if (line->LoadBool("bForceLoop", &loop)) {
        path.bMakeLoop = loop;
        return true;
    }
    return path.LoadLine(line) || atEndOfSpline.LoadLine(line, "OnHeroAtEndOfSpline");
}

void CameraOverrideSpline::LoadDone() {
    CameraOverrideSplineBase::LoadDone();
    path.LoadDone();
}

void CameraOverrideSpline::Resolve() {
    QEProp::Resolve();
    path.Resolve();
}

void CameraOverrideSpline::Message(QEMessage* message) {
    CameraOverrideSplineBase::Message(message);
    if (message->id == PXT_MSG_PROP_OFFSET_POS) {
        // The chunk's props move together: a path left behind would take
        // the camera to where the level no longer is.
        const QEVector3 by = static_cast<PXT_Message_PropOffsetPos*>(message)->offset;
        // Only node positions move. The shift is the same for all of them, so the path keeps its
        // shape and a time on it still means the same place in the level.
        for (int i = 0; i < path.spline.numNodes; i++) {
            path.spline.nodes[i].position += by;
        }
    }
}

void CameraOverrideSpline::OnUpdate() {
    PXUniformSpline* spline = &path.spline;
    GameCameraBase* camera = GetCamera();
    if (!camera) {
        return;
    }
    bool bAtEnd = false;
    const float h = GetBestHeroTime(spline, &bAtEnd);
    if (!(h >= 0.0f)) {
        return; // no hero, or no path to move along
    }
    // With word0 zero, reaching the end changes nothing and the camera goes on following the path.
    if (atEndOfSpline.word0 != 0 && bAtEnd) {
        // The override is switched off before the event goes out, so whatever the event triggers
        // finds the camera already released. The return then keeps a further position from being
        // sent after the exit.
        SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
        atEndOfSpline.Send(this);
        return;
    }
    float distance = targetZDistance;
    // Behind the hero along the path stays behind him.
    if (!bForceAscend && Tools_GetClosestSplineTimeXZ(spline, camera->GetPosition(), kCameraSearchSamples) < h) {
        distance = -distance;
    }
    // Starts from the hero's time h and goes the signed distance along the path, giving the time
    // at which the camera should sit.
    const float c = Tools_TraverseSplineXZ(spline, distance, h, kTraverseSamples);
    SplineOverrideUpdateDataMessage m;
    m.Init(spline->GetPosition(c));
    SendCamera(&m);
}
