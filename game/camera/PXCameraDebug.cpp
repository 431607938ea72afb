/*
 * Sets the camera debug switches to their start values, offers some of them in the debug menu and
 * keeps the list that ties each live camera to its debug object. InitModule has to run before
 * cameras join, because it makes the list; a camera that joins earlier gets its debug object set
 * up but is not listed. Init and Deinit then pair up for each camera, and the list becoming
 * occupied or empty drives the menu options. The three logs share one hook, which is told the kind
 * of each text.
 */
#include "game/camera/PXCameraDebug.h"

#include "engine/core/Game.h"
#include "engine/core/QECommandLine.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/QEString.h"
#include "engine/render/QEFont.h"
#include "game/camera/PXCamera.h"
#include "platform/os.h"

s32 PXCameraDebug::gameUpdateMode = 0;
s32 PXCameraDebug::debugCameraMode = 0;
bool PXCameraDebug::bEnableVideoCamera = false;
bool PXCameraDebug::bDisplayState = false;
bool PXCameraDebug::bDisplayDebugPointer = false;
bool PXCameraDebug::bEnableDebugPointerDuringDebugCamera = true;
bool PXCameraDebug::bDisplayOmniLight = false;
bool PXCameraDebug::bSingleStepGameAndCamera = false;
bool PXCameraDebug::bEnableCollision = true;
bool PXCameraDebug::bDrawCollisionDebug = false;
f32 PXCameraDebug::fieldOfViewDegrees = 60.0f;
bool PXCameraDebug::bTargetCurrentZeveviNode = false;
bool PXCameraDebug::bEnableDeltaDrag = true;
bool PXCameraDebug::bShowLogging = false;
bool PXCameraDebug::bShowWarnings = false;
bool PXCameraDebug::bEnableCameraEffects = true;
bool PXCameraDebug::bDrawCameraOverrides = false;
bool PXCameraDebug::bEnableCameraOverrides = true;
s32 PXCameraDebug::trackPropMode = 0;

PtrListDL<PXCameraDebug::Entry> PXCameraDebug::cameraList;
PXCameraDebug* PXCameraDebug::pCurrent = nullptr;
PXCameraDebug::DrawTextFn PXCameraDebug::pDrawText = PXCameraDebug::DefaultDrawText;

// ---------------------------------------------------------------- debug pointer

void PXCameraPropDebugPointer::Clear() {
    start = {};
    direction = {};
    result.Init();
    pLastProp = nullptr;
    bShown = 0;
}

void PXCameraPropDebugPointer::Update(const QEVector3& pos, const QEVector3& dir, bool frozen) {
    // While frozen, the last ray, its result and the prop it found all stay as they were.
    if (frozen) {
        return;
    }
    start = pos;
    direction = dir;
    result.Init();
    // The length of dir is the ray's reach: from the origin, (0, 0, 50) looks 50 ahead. A miss
    // sets the prop to null, so an earlier prop is not kept.
    pLastProp = QECollision_RayCollide(pos, pos + dir, &result, QECOLLISION_MODE_ALL, 0) ? result.GetProp() : nullptr;
}

// ---------------------------------------------------------------- module

void PXCameraDebug::InitModule() {
    // The start values are set again here so that a second start of the module does not keep
    // changes made during the last run. They must match the initial values above.
    gameUpdateMode = 0;
    debugCameraMode = 0;
    bEnableVideoCamera = false;
    // Only the parameter's presence counts, not its value.
    bDisplayState = System_GetCommandLineParameter("cameraDebug", false) != nullptr;
    bDisplayDebugPointer = false;
    bEnableDebugPointerDuringDebugCamera = true;
    bDisplayOmniLight = false;
    bSingleStepGameAndCamera = false;
    bEnableCollision = true;
    bDrawCollisionDebug = false;
    fieldOfViewDegrees = 60.0f;
    bTargetCurrentZeveviNode = false;
    bEnableDeltaDrag = true;
    bShowLogging = false;
    bShowWarnings = false;
    bEnableCameraEffects = true;
    bDrawCameraOverrides = false;
    bEnableCameraOverrides = true;
    trackPropMode = 0;
    pCurrent = nullptr;
    // A list that already exists is kept, along with the cameras in it.
    if (cameraList.pFirst == nullptr) {
        cameraList.Init("PXCameraDebug", MAX_CAMERAS);
    }
    CreateMenuAndOptions();
}

void PXCameraDebug::DeinitModule() {
    cameraList.Deinit();
    pCurrent = nullptr;
}

void PXCameraDebug::Init(PXCamera* camera) {
    pCamera = camera;
    pLight = nullptr;
    pointer.Clear();
    if (cameraList.pFirst == nullptr) {
        return;
    }
    // Must be read before Get, which takes an entry and would make the list look occupied even for
    // the first camera.
    const bool bFirst = cameraList.IsEmpty();
    Entry* entry = cameraList.Get();
    if (entry == nullptr) {
#ifndef NDEBUG
        OSReport("PXCameraDebug: %d cameras are listed already; this one is not\n", (int)MAX_CAMERAS);
#endif
        return;
    }
    entry->pCamera = camera;
    entry->pDebug = this;
    if (bFirst && camera) {
        camera->AddDebugOptions();
    }
}

void PXCameraDebug::Deinit() {
    // Done before the list is looked at, so that a camera which was never listed also stops being
    // the current one.
    if (pCurrent == this) {
        pCurrent = nullptr;
    }
    if (cameraList.pFirst == nullptr) {
        return;
    }
    for (Entry** p = cameraList.Begin(); *p; p++) {
        if ((*p)->pDebug == this) {
            cameraList.Destroy(p);
            // The last camera has left, so the module's own options are registered again. The next
            // camera to join counts as the first and adds its options anew.
            if (cameraList.IsEmpty()) {
                CreateMenuAndOptions();
            }
            // Stops here because Destroy has changed the list under p, and Init gives a debug
            // object one entry.
            return;
        }
    }
}

void PXCameraDebug::CreateMenuAndOptions() {
    static const char* const kMenu = "PXCamera Options";
    static const struct {
        const char* label;
        bool* value;
    } kSwitches[] = {
        {"Display State", &bDisplayState},
        {"Display Debug Pointer", &bDisplayDebugPointer},
        {"Debug Pointer In Debug Camera", &bEnableDebugPointerDuringDebugCamera},
        {"Display Omni Light", &bDisplayOmniLight},
        {"Single Step Game And Camera", &bSingleStepGameAndCamera},
        {"Enable Collision", &bEnableCollision},
        {"Draw Collision Debug", &bDrawCollisionDebug},
        {"Enable Delta Drag", &bEnableDeltaDrag},
        {"Show Logging", &bShowLogging},
        {"Show Warnings", &bShowWarnings},
        {"Enable Camera Effects", &bEnableCameraEffects},
        {"Draw Camera Overrides", &bDrawCameraOverrides},
        {"Enable Camera Overrides", &bEnableCameraOverrides},
    };
    QEDebugMenuSystem::ModifyAmount step;
    step.i = 1;
    // The menu gets the address of each switch, so a change made there is seen by the next code
    // that reads it.
    for (const auto& s : kSwitches) {
        QEDebugMenuSystem::AddOption(kMenu, s.label, QEDebugMenuSystem::OPTION_BOOL, s.value, step, nullptr,
                                     nullptr);
    }
    QEDebugMenuSystem::ModifyAmount degrees;
    // This amount is a float, unlike the integer step of the switches: one press moves the field
    // of view by one degree.
    degrees.f = 1.0f;
    QEDebugMenuSystem::AddOption(kMenu, "Field Of View", QEDebugMenuSystem::OPTION_FLOAT, &fieldOfViewDegrees,
                                 degrees, nullptr, nullptr);
}

// The camera's logs keep their call sites (the texts say what happened) but
// this game shows none of them.
void PXCameraDebug::LogOutput(const char* text) {
    // Without a hook the text is dropped. The text pointer is handed on as it is, with no
    // formatting or copy made here.
    if (pLogHook) {
        pLogHook(LOG_OUTPUT, text);
    }
}

void PXCameraDebug::LogConsole(const char* text) {
    if (pLogHook) {
        pLogHook(LOG_CONSOLE, text);
    }
}

void PXCameraDebug::LogWarning(const char* text) {
    if (pLogHook) {
        pLogHook(LOG_WARNING, text);
    }
}

// Gives 0 before the list is made, when GetSize must not be asked.
int PXCameraDebug::GetCameraCount() { return cameraList.pFirst ? cameraList.GetSize() : 0; }

void PXCameraDebug::DefaultDrawText(const char* text, float x, float y, u32 colour) {
    // Draws nothing when there is no debug font, so callers need not check for one.
    if (gpDebugFont) {
        gpDebugFont->DrawText(text, x, y, 1.0f, 1.0f, FONT_JUSTIFY_LEFT, (int)colour);
    }
}
