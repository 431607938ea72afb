// Camera override props: placed by level designers where the gameplay
// camera (gb's) should behave differently. Another prop, usually a trigger,
// sends an override "FunctionOn" (268) as the hero comes in and
// "FunctionOff" (267) as he leaves; while the hero is inside, the override
// steers the camera by its messages (GameCamera2Messages.h):
//
// - CameraOverrideClampDistance bounds the camera's horizontal distance
//   (1148 / 1149) and releases the bounds as the hero leaves;
// - CameraOverridePitchOffset tilts the camera by its offset (1098 / 1099);
// - CameraOverrideSpline moves the camera along its path, a traverse
//   distance from the hero's nearest point, on the side of the hero the
//   camera is on (1129, then 1130 every frame, 1131).
//
// Placement keys of every override: "beforeMissionID", "missionID" (during
// and retry), "afterMissionID", "retryMissionID" gate it by mission phase;
// "bEnabled" (true) is its state at a reset. Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "framework/PXPath.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/records/MissionData.h"

class GameCameraBase;
class PXCamera;

class CameraOverride : public QEProp {
public:
    // Enabled, no mission ids, the hero outside; a matrix of its own, since
    // a level chunk updates only props that have one.
    void Init() override;
    // The prop's keys, then the mission ids and "bEnabled".
    bool LoadLine(QEIniLine* line) override;
    // The placement becomes the matrix; the hero counts as outside.
    void LoadDone() override;
    // An override that goes (its chunk streamed out) while the hero is
    // inside ends first, so the camera is not left held by it.
    void Deinit() override;
    // "Enable" or "Disable" to itself by "bEnabled", then the mission ids'
    // verdict.
    void Reset() override;
    // The prop's, then FunctionOn / FunctionOff (while the debug switch
    // allows overrides), Enable, Disable, Reset and the mission messages.
    void Message(QEMessage* message) override;
    virtual void OnHeroEnter();
    virtual void OnHeroExit();

    // The hero's position as the gameplay camera last had it; false while
    // there is no live gameplay camera.
    static bool GetHeroPos(QEVector3* out);
    // The gameplay camera and its live camera object (null when none).
    static GameCameraBase* GetCamera();
    static PXCamera* GetLiveCamera();
    // Any message, and an id-only one, to the gameplay camera; nothing
    // without one.
    static void SendCamera(QEMessage* message);
    static void SendCamera(int id);
    // An id-only message to the current hero; nothing without one.
    static void SendHero(int id);
    // A boolean key into a byte flag (1 or 0); false for any other key.
    static bool LoadFlag(QEIniLine* line, const char* key, u8* out);

    alignas(16) Matrix placement;
    PropMissionID missionIDs;
    u8 bHeroInside;
    u8 bEnabled;
};

// Keys "minXZDistance" and "maxXZDistance" (-1: no bound; only one above 0
// is sent) and "bChangeDistanceQuickly".
class CameraOverrideClampDistance : public CameraOverride {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The bounds by horizontal distance.
    void OnHeroEnter() override;
    // Each bound set on entry released to the full range (time 0 below,
    // time 1 above).
    void OnHeroExit() override;

    f32 minXZDistance;
    f32 maxXZDistance;
    u8 bChangeDistanceQuickly;
};

// Key "pitchOffset", in degrees in the data, radians after LoadDone.
class CameraOverridePitchOffset : public CameraOverride {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void OnHeroEnter() override;
    void OnHeroExit() override;

    f32 pitchOffset;
};

// The overrides that send the camera a place every frame. Keys
// "bSnapToInitialPos", "bSnapOutOfOverride", "bDisablePlayerAdjust" and
// "SmoothSpeed" (0.5).
class CameraOverrideSplineBase : public CameraOverride {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // While the hero is inside: player adjust off (with
    // "bDisablePlayerAdjust"), then OnUpdate.
    void Update() override;
    // The enter message, then the first place at once.
    void OnHeroEnter() override;
    void OnHeroExit() override;
    // Sends this frame's place.
    virtual void OnUpdate() = 0;

    // The time on spline nearest the hero in the XZ plane: a search of 1000
    // samples over the whole spline refined by one of 64 samples within 0.1
    // of it; -1 without a hero position or for a spline of fewer than two
    // nodes. *pAtEnd (may be null) tells whether that is the path's end:
    // the searches never sample their end time, so the hero is at time 1
    // when the refined search over a window ending at 1 settles on its last
    // sample.
    static float GetBestHeroTime(PXUniformSpline* spline, bool* pAtEnd = nullptr);

    f32 smoothSpeed;
    u8 bSnapToInitialPos;
    u8 bSnapOutOfOverride;
    u8 bDisablePlayerAdjust;
};

// The path: its "type" and "waypoints" block ("bForceLoop" before it closes
// it); "targetZDistance" (500) along it from the hero; "bForceAscend" keeps
// the camera ahead of the hero along the path; "OnHeroAtEndOfSpline" an
// event sent, the override ending, when the hero reaches the path's end.
class CameraOverrideSpline : public CameraOverrideSplineBase {
public:
    void Init() override;
    void Deinit() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    // The base's; a chunk move (2055) moves the path with the chunk.
    void Message(QEMessage* message) override;
    void OnUpdate() override;

    PXSplinePathSegment path;
    EventMessage atEndOfSpline;
    f32 targetZDistance;
    u8 bForceAscend;
};
