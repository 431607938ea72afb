// The framework camera's two debugging states, the free debug camera and
// the video camera, with the debug module's menu actions and the single
// step of the game. The game's own state table does not list these states
// and nothing in play turns their switches on; they are reached only
// through PXCameraDebug's switches and a table that names them.
//
// Controls (slots of PXInput; the raw pad slots 16 to 31 are filled for
// every input, mapped or not, so both cameras read those):
//   free flight: second stick turns, main stick moves along the view (Y)
//     and sideways (X), d-pad up (16) / down (17) raise / lower, L (24) or
//     R (25) held makes every move three times as fast;
//   debug camera single step: slot 10 (the game's "extra2" command);
//   video camera, on the second controller: d-pad left (18) / right (19)
//     roll, X (23) / Y (20) zoom in / out, A (21) picks the nearest prop of
//     the first video group mask, B (22) of the second, Z (27) follows the
//     prop, Start (28) drops it.
#include <cmath>
#include <cstdlib>

#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "framework/input/PXInput.h"
#include "game/camera/PXCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/level/Level.h"

namespace {

// Rates are per unit of control per 1/60 s.
const float kTurnRate = -0.0341477f;
const float kFullDeflectionTurnScale = 1.5f;
// A shaped stick stops at magnitude 1; allow for rounding in its normalising.
const float kFullDeflection = 0.999f;
const float kPitchMargin = 0.0245437f;
const float kMoveRate = 10.0f;
const float kFastMoveScale = 3.0f;
const float kTargetAhead = 10.0f;

const int kStepControl = 10;
const int kStepRepeatAfter = 10;
const int kStepRepeatEvery = 10;

enum {
    RAW_DPAD_UP = 16,
    RAW_DPAD_DOWN = 17,
    RAW_DPAD_LEFT = 18,
    RAW_DPAD_RIGHT = 19,
    RAW_Y = 20,
    RAW_A = 21,
    RAW_B = 22,
    RAW_X = 23,
    RAW_L = 24,
    RAW_R = 25,
    RAW_Z = 27,
    RAW_START = 28,
};

const float kVideoRollRate = 0.0174533f; // a degree
const float kVideoZoomRate = 0.0174533f;
// Zoom stays within a usable projection.
const float kVideoMinFOV = 0.0872665f; // 5 degrees
const float kVideoMaxFOV = 2.0943951f; // 120 degrees
const float kVideoSearchRange = 10000.0f;
const int kVideoMaxProps = 64;
const float kVideoTargetRaise = 0.67f;

const int kMsgDebugEnter = 1028;
const int kMsgDebugExit = 1029;
const int kMsgVideoEnter = 1030;
const int kMsgVideoExit = 1031;

float Steps() { return gUpdateTimeDelta * 60.0f; }

// (sin yaw cos pitch, -sin pitch, -cos yaw cos pitch): the camera's view for
// that yaw and pitch (a positive pitch looks down).
QEVector3 ViewDir(float yaw, float pitch) {
    const float cp = std::cos(pitch);
    return QEVector3{std::sin(yaw) * cp, -std::sin(pitch), -std::cos(yaw) * cp, 0.0f};
}

QEVector3 RightOf(float yaw) { return QEVector3{std::cos(yaw), 0.0f, std::sin(yaw), 0.0f}; }

float MoveScale(const PXInput* in) {
    const bool fast = in->controls[RAW_L] >= PXINPUT_PRESS_THRESHOLD || in->controls[RAW_R] >= PXINPUT_PRESS_THRESHOLD;
    return kMoveRate * Steps() * (fast ? kFastMoveScale : 1.0f);
}

// The main stick along forward and sideways, the d-pad up and down.
QEVector3 Movement(const PXInput* in, const QEVector3& forward, float yaw) {
    const float scale = MoveScale(in);
    const float up = in->controls[RAW_DPAD_UP] - in->controls[RAW_DPAD_DOWN];
    return forward * (in->leftStickY * scale) + RightOf(yaw) * (in->leftStickX * scale) +
           QEVector3{0.0f, up * scale, 0.0f, 0.0f};
}

int SceneProps(QEProp** out, int max, const QEVector3& pos, float range, u32 mask) {
    QESceneManager* scene = QESceneManager::GetInstance();
    return scene ? scene->GetPropsInRange(out, max, pos, range, (int)mask, false) : 0;
}

// The prop's position raised by 0.67 of its height (its own bounding volume,
// else its descriptor's).
QEVector3 VideoPropTarget(const QEProp* prop) {
    const BoundingVolume* bv = prop->pBoundingVolume;
    if (bv == nullptr && prop->pDescriptor) {
        bv = prop->pDescriptor->pBoundingVolume;
    }
    const float height = bv && !bv->IsUnbounded() ? bv->size.y : 0.0f;
    return prop->GetPos() + QEVector3{0.0f, kVideoTargetRaise * height, 0.0f, 0.0f};
}

void SendToCameras(int id) {
    if (PXCameraDebug::cameraList.pFirst == nullptr) {
        return;
    }
    for (PXCameraDebug::Entry** p = PXCameraDebug::cameraList.Begin(); *p; p++) {
        if (PXCamera* camera = (*p)->pCamera) {
            QESimpleMessage m;
            m.id = id;
            m.data = 0;
            camera->Message(&m);
        }
    }
}

} // namespace

PXCamera::VideoCamera::FindPropsFn PXCamera::VideoCamera::pFindProps = SceneProps;

// ================================================================ single step

bool PXCameraSingleStep::Step(const PXInput* input) {
    if (input == nullptr || input->controls[kStepControl] < PXINPUT_PRESS_THRESHOLD) {
        heldFrames = 0;
        return false;
    }
    // Held from before this state saw it: wait for a fresh press.
    if (heldFrames == 0 && !input->WasPressed(kStepControl)) {
        return false;
    }
    heldFrames++;
    return heldFrames == 1 || (heldFrames > kStepRepeatAfter && (heldFrames - 1) % kStepRepeatEvery == 0);
}

// ================================================================ debug module actions

void PXCameraDebug::SetDebugModeCamera(int mode) {
    debugCameraMode = mode;
    SendToCameras(mode != 0 ? kMsgDebugEnter : kMsgDebugExit);
}

void PXCameraDebug::EnableVideoCamera(bool on) {
    bEnableVideoCamera = on;
    SendToCameras(on ? kMsgVideoEnter : kMsgVideoExit);
}

void PXCameraDebug::EnableOmniLight(bool on) { bDisplayOmniLight = on; }

void PXCameraDebug::SetTrackPropMode(int mode) { trackPropMode = mode; }

void PXCameraDebug::SingleStepGame(const PXInput* input) {
    if (gameStep.Step(input)) {
        UpdateGameLevel();
    }
}

void PXCameraDebug::UpdateGameUpdateMode(const PXInput* input) {
    switch (gameUpdateMode) {
    case 1:
        SingleStepGame(input);
        break;
    case 2:
        UpdateGameLevel();
        break;
    default:
        break;
    }
}

void PXCameraDebug::UpdateGameLevel() {
    gb.gameTime += gUpdateTimeDelta;
    Level::Update();
}

bool PXCamera::SingleStepPXCamera() {
    if (!PXCameraDebug::bSingleStepGameAndCamera) {
        return true;
    }
    if (pDebug == nullptr || !pDebug->cameraStep.Step(GetInput())) {
        return false;
    }
    // One level step per let-through frame, however many cameras there are.
    if (gb.pCamera == this) {
        PXCameraDebug::UpdateGameLevel();
    }
    return true;
}

// ================================================================ debug camera

void PXCamera::DebugCameraEnter() {
    if (PXCameraDebug::bEnableDebugPointerDuringDebugCamera) {
        PXCameraDebug::bDisplayDebugPointer = true;
        if (pDebug) {
            pDebug->pointer.bShown = 1;
        }
    }
    viewOffset = {};
    oneFrameOffset = {};
    shake = {};
}

void PXCamera::DebugCameraExit() {
    if (PXCameraDebug::bEnableDebugPointerDuringDebugCamera) {
        PXCameraDebug::bDisplayDebugPointer = false;
        if (pDebug) {
            pDebug->pointer.bShown = 0;
        }
    }
}

void PXCamera::DebugCameraUpdate() {
    switch (PXCameraDebug::debugCameraMode) {
    case 1:
        if (pAssignedInput) {
            DebugCameraFly(pAssignedInput, true);
        }
        break;
    case 3:
        SetTarget(GetUpdatedTarget());
        break;
    default:
        break;
    }
    PXCameraDebug::UpdateGameUpdateMode(pAssignedInput);
}

void PXCamera::DebugCameraFly(const PXInput* in, bool bTurn) {
    float yaw = GetYaw();
    float pitch = GetPitch();
    if (bTurn) {
        const float scale = in->rightStickMagnitude >= kFullDeflection ? kFullDeflectionTurnScale : 1.0f;
        const float turn = kTurnRate * scale * Steps();
        yaw += turn * in->rightStickX;
        pitch = GetSafePitch(pitch + turn * in->rightStickY, kPitchMargin);
    }
    const QEVector3 dir = ViewDir(yaw, pitch);
    const QEVector3 pos = GetPosition() + Movement(in, dir, yaw);
    // Both points first, then the matrix once: the source alone could
    // briefly stand above the old target.
    pSource->SetPos(pos);
    pTarget->SetPos(pos + dir * kTargetAhead);
    UpdateLTW();
}

// ================================================================ video camera

void PXCamera::VideoCamera::SetCurrent(QEProp* prop) {
    pPrevious = pCurrent;
    pCurrent = prop;
}

int PXCamera::VideoCamera::Compare(const void* a, const void* b) {
    const QEProp* pa = *(QEProp* const*)a;
    const QEProp* pb = *(QEProp* const*)b;
    const QEVector3 da = pa->GetPos() - cameraPos;
    const QEVector3 db = pb->GetPos() - cameraPos;
    const float sa = da.x * da.x + da.y * da.y + da.z * da.z;
    const float sb = db.x * db.x + db.y * db.y + db.z * db.z;
    return sa < sb ? -1 : (sa > sb ? 1 : 0);
}

void PXCamera::VideoCameraEnter() {
    video.fieldOfView = GetDescriptor()->fieldOfView;
    video.mode = 0;
    video.pCurrent = nullptr;
    video.pPrevious = nullptr;
}

void PXCamera::VideoCameraExit() {
    roll = 0.0f;
    video.fieldOfView = 0.0f;
}

bool PXCamera::VideoCameraSetTarget(u32 groupMask) {
    if (VideoCamera::pFindProps == nullptr) {
        return false;
    }
    QEProp* props[kVideoMaxProps];
    VideoCamera::cameraPos = GetPosition();
    int n = VideoCamera::pFindProps(props, kVideoMaxProps, VideoCamera::cameraPos, kVideoSearchRange, groupMask);
    n = n < 0 ? 0 : (n > kVideoMaxProps ? kVideoMaxProps : n);
    // Compare reads positions: a prop without a matrix cannot be filmed.
    int kept = 0;
    for (int i = 0; i < n; i++) {
        if (props[i] && props[i]->pLocalToWorld) {
            props[kept++] = props[i];
        }
    }
    qsort(props, (size_t)kept, sizeof(props[0]), VideoCamera::Compare);
    for (int i = 0; i < kept; i++) {
        if (props[i] != video.pCurrent) {
            video.SetCurrent(props[i]);
            if (video.mode == 0) {
                video.mode = 1;
            }
            return true;
        }
    }
    return false;
}

void PXCamera::VideoCameraCheckInput() {
    const PXInput* in = pAssignedInput;
    if (in == nullptr) {
        return;
    }
    const float steps = Steps();
    roll += kVideoRollRate * steps * (in->controls[RAW_DPAD_RIGHT] - in->controls[RAW_DPAD_LEFT]);
    float fov = video.fieldOfView + kVideoZoomRate * steps * (in->controls[RAW_Y] - in->controls[RAW_X]);
    video.fieldOfView = fov < kVideoMinFOV ? kVideoMinFOV : (fov > kVideoMaxFOV ? kVideoMaxFOV : fov);

    const PXCameraDescriptor* desc = GetDescriptor();
    if (in->WasPressed(RAW_A)) {
        VideoCameraSetTarget(desc->videoGroupMasks[0]);
    } else if (in->WasPressed(RAW_B)) {
        VideoCameraSetTarget(desc->videoGroupMasks[1]);
    }
    if (in->WasPressed(RAW_Z) && video.pCurrent) {
        video.mode = 2;
    }
    if (in->WasPressed(RAW_START)) {
        video.SetCurrent(nullptr);
        video.mode = 0;
    }
}

void PXCamera::VideoCameraUpdate() {
    if (video.pInput == nullptr) {
        return;
    }
    video.pInput->Update();
    PXInput* const saved = pAssignedInput;
    pAssignedInput = video.pInput;
    VideoCameraCheckInput();
    if (video.pCurrent == nullptr) {
        DebugCameraFly(video.pInput, true);
    } else {
        const QEVector3 target = VideoPropTarget(video.pCurrent);
        QEVector3 source = GetPosition();
        if (video.mode == 2) {
            // Follow: the offset to the target is kept as it moves.
            source = source + (target - pTarget->pos);
        }
        // Dolly along the view to the target.
        const QEVector3 toTarget = target - source;
        const float len = std::sqrt(toTarget.x * toTarget.x + toTarget.y * toTarget.y + toTarget.z * toTarget.z);
        const QEVector3 forward = len > 0.0f ? toTarget * (1.0f / len) : QEVector3{};
        source = source + Movement(video.pInput, forward, GetYaw());
        pSource->SetPos(source);
        pTarget->SetPos(target);
        UpdateLTW();
    }
    pAssignedInput = saved;
}
