// The level's drawing through the chunk scene manager: the visibility pass,
// then terrain groups and prop layers interleaved with the water pass so
// that what lies below the water surface is drawn before it and what lies
// above after it (the two halves swap while the camera is under water).
//
// Main thread only.
#pragma once

class Level {
public:
    // Sets the scene manager's prop distance scale from the level; each
    // frame before drawing.
    static void ApplyViewParameters();
    // Draws every ready chunk through the current view.
    static void Draw();

    // The level's prop distance scale.
    static float propDistanceScale;
    // The camera's under-water test. There are no water volumes yet, so
    // nothing sets it and the camera is always above water.
    static bool bCameraUnderWater;
};
