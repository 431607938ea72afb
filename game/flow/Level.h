// The level's drawing through the chunk scene manager: the visibility pass,
// then terrain groups and prop layers interleaved with the water pass so
// that what lies below the water surface is drawn before it and what lies
// above after it (the two halves swap while the camera is under water).
//
// Main thread only.
#pragma once

#include "engine/core/QEVector.h"

class Model;

class Level {
public:
    // Sets the scene manager's prop distance scale from the level; each
    // frame before drawing.
    static void ApplyViewParameters();
    // Draws every ready chunk through the current view; after the solid
    // layer, the shadows of the casters it drew.
    static void Draw();

    // Shadow casters: models the solid layer draws this frame cast shadow
    // volumes from shadowLight (props add themselves as they draw; calls at
    // any other time are ignored). Beyond MAX_SHADOW_CASTERS a frame's
    // casters are left out.
    enum { MAX_SHADOW_CASTERS = 64 };
    static void AddShadowCaster(Model* model);
    static bool bShadows;
    static QEVector3 shadowLight;
    static float shadowLength; // how far volumes reach beyond their casters

    // The level's prop distance scale.
    static float propDistanceScale;
    // The camera's under-water test. There are no water volumes yet, so
    // nothing sets it and the camera is always above water.
    static bool bCameraUnderWater;
};
