// The demo's camera ("CLS_DemoCamera", one in the global chunk): its eye
// follows the camera's spline path of the grove (prop ID 100) round its
// loop at 5 units a second, looking at the hero while one exists, else
// ahead and down over the level; it waits at the loop's start until the
// path's chunk is ready. In a running level it
// is the first player's camera (split-screen index 0, so gb.pCamera).
#pragma once

#include "engine/core/QEMatrix.h"
#include "game/flow/GameCamera.h"

class PXSplinePathSegment;

class DemoCamera : public GameCameraBase {
public:
    // The demo's camera from now on; joins the split screen when a level
    // runs.
    void LoadDone() override;
    // Leaves the split screen (and gb.pCamera, so that nothing keeps it).
    void Deinit() override;
    // One step along the path by the frame time.
    void UpdateCamera() override;
    // Into the current view.
    void Use() override;
    float GetFieldOfView() override { return 1.2f; }

    QEVector3 eye;

private:
    float f = 0.0f; // along the path, 0..1
    Matrix cache = {};
    int segment = 0;
    float segmentEnd = 0.0f;
};

QEProp* DemoCamera_Create(QEPropDescriptor* descriptor);
// The placed camera, or null.
DemoCamera* DemoCamera_Get();
// Where the camera waits before its path is ready.
QEVector3 DemoCamera_StartEye();
// The camera's path once its chunk is ready and it has a length; else null.
PXSplinePathSegment* DemoCamera_FindPath();
