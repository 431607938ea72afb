// The camera debug module: switches the camera reads every frame (only the
// "cameraDebug" command-line switch changes any of them here, turning on
// the state display), the list of live cameras, one debug object per
// camera, and the camera's three logs, which take a text and write
// nothing. Main thread only.
#pragma once

#include "engine/core/PtrList.h"
#include "engine/core/math/QEVector.h"
#include "engine/collision/QECollision.h"
#include "platform/types.h"

class PXCamera;
class PXInput;
class QEProp;

// The single step of a held control: a press steps once; held for more
// than ten frames it steps on every tenth frame.
struct PXCameraSingleStep {
    s32 heldFrames = 0; // frames the control has been held since its press; 0 when not held

    // One frame of input; true when this frame steps. A null input never steps.
    bool Step(const PXInput* input);
};

// A ray from the camera that remembers the prop it points at (never shown).
class PXCameraPropDebugPointer {
public:
    void Clear();
    // Casts from pos along dir (all modes) unless frozen.
    void Update(const QEVector3& pos, const QEVector3& dir, bool frozen);
    void Draw() {}
    QEProp* GetLastProp() const { return pLastProp; }

    QEVector3 start = {};
    QEVector3 direction = {};
    QECollisionResult result = {};
    QEProp* pLastProp = nullptr;
    u8 bShown = 0;
    u32 colour = 0xffffffffu;
};

class PXCameraDebug {
public:
    enum { MAX_CAMERAS = 32 };
    struct Entry {
        PXCamera* pCamera;
        PXCameraDebug* pDebug;
    };
    // One line of the state display, in the 640 x 512 screen; the default
    // draws with the debug font when there is one. Tests replace it.
    typedef void (*DrawTextFn)(const char* text, float x, float y, u32 colour);

    // Start values of every switch, "cameraDebug" read, the list made
    // (once), the menu registered.
    static void InitModule();
    static void DeinitModule();
    // Joins the list (a 33rd camera is refused and logged in developer
    // builds; its debug object still works), the pointer cleared; the
    // first camera offers its debug options.
    void Init(PXCamera* camera);
    // Leaves the list.
    void Deinit();
    static void CreateMenuAndOptions();
    static void DeleteMenu() {}

    static void LogOutput(const char* text);
    static void LogConsole(const char* text);
    static void LogWarning(const char* text);
    // Which log a text went to, for pLogHook.
    enum LogKind { LOG_OUTPUT, LOG_CONSOLE, LOG_WARNING };
    typedef void (*LogFn)(LogKind kind, const char* text);
    // When set, each of the three logs above hands it its text (tests
    // watch the camera's logs through it); null by default.
    inline static LogFn pLogHook = nullptr;

    // The number of cameras in the list.
    static int GetCameraCount();

    // The menu's actions (PXCameraDebugStates.cpp). The camera modes send
    // every listed camera the state's enter id (1028, 1030) or exit id
    // (1029, 1031).
    static void SetDebugModeCamera(int mode);
    static void EnableVideoCamera(bool on);
    static void EnableOmniLight(bool on);
    static void SetTrackPropMode(int mode);
    // gameUpdateMode 1: the level steps once when gameStep lets the frame through.
    static void SingleStepGame(const PXInput* input);
    // The game update mode for one debug-camera frame (1 single step, 2 full).
    static void UpdateGameUpdateMode(const PXInput* input);
    // The game's side of the step: the frame time onto gb.gameTime and one
    // Level::Update.
    static void UpdateGameLevel();
    inline static PXCameraSingleStep gameStep;
    // The camera's own step while bSingleStepGameAndCamera is on.
    PXCameraSingleStep cameraStep;

    PXCameraPropDebugPointer pointer;
    QEProp* pLight = nullptr;
    PXCamera* pCamera = nullptr;

    // Switches, with their start values.
    static s32 gameUpdateMode;   // 0
    static s32 debugCameraMode;  // 0
    static bool bEnableVideoCamera;
    static bool bDisplayState;   // true with "cameraDebug"
    static bool bDisplayDebugPointer;
    static bool bEnableDebugPointerDuringDebugCamera; // true
    static bool bDisplayOmniLight;
    static bool bSingleStepGameAndCamera;
    static bool bEnableCollision;     // true
    static bool bDrawCollisionDebug;
    static f32 fieldOfViewDegrees;    // 60
    static bool bTargetCurrentZeveviNode;
    static bool bEnableDeltaDrag;     // true
    static bool bShowLogging;
    static bool bShowWarnings;
    static bool bEnableCameraEffects; // true
    static bool bDrawCameraOverrides;
    static bool bEnableCameraOverrides; // true
    static s32 trackPropMode;

    static PtrListDL<Entry> cameraList;
    static PXCameraDebug* pCurrent;
    static DrawTextFn pDrawText;
    static void DefaultDrawText(const char* text, float x, float y, u32 colour);
};
