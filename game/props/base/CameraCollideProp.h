// A prop whose collision model only the cameras collide with: it hands its
// collision info to the game camera as it loads (1036) and takes it back
// from every active camera as its chunk goes (1037); its own collision is
// switched off, so nothing else touches it. Row "CLS_CameraCollideProp".
// Main thread only.
#pragma once

#include "framework/PXProp.h"

class CameraCollideProp : public PXProp {
public:
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
};
