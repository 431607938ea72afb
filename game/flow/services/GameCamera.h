// The game camera as game flow holds it (gb.pCamera, the split-screen
// list): a prop that places the current view in the world. The camera
// area's cameras derive from it; flow calls only what is declared here.
//
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"
#include "engine/core/math/QEMatrix.h"

class GameCameraBase : public QEProp {
public:
    // One frame of the camera's own movement.
    virtual void UpdateCamera() = 0;
    // Hands the camera's matrix to the current view.
    virtual void Use() = 0;
    // The field of view the game draws with, in radians.
    virtual float GetFieldOfView() = 0;
    // What the camera draws of its own after the level (debug shapes).
    virtual void DrawCamera() {}
    virtual bool IsUnderwater() { return false; }
    // The first-person zoom level (0 outside first person).
    virtual float GetFirstPersonFOVZoomLevel() { return 0.0f; }
    // The video camera's field of view; 0 while it is not in use.
    virtual float GetVideoCameraFOV() { return 0.0f; }
    // The debug camera has taken over (the level holds still).
    virtual bool IsDebugCameraActive() { return false; }
    // A camera-override volume holds the camera (its overlay state).
    virtual bool IsVolumeOverrideActive() { return false; }

    // The camera's local-to-world matrix and its position (translation).
    Matrix cameraMatrix;
    QEVector3 GetPosition() const { return *cameraMatrix.Translation3(); }
};
