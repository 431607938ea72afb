// A controller prop takes over the per-frame update of up to PropCount
// gameplay props: each whose "ControllerPropID" names it registers at its
// Resolve, is taken out of its chunk's update loop (flag 4) and is updated
// by the controller in registration order. An invisible engine prop with
// a tiny box.
//
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "engine/render/model/BoundingVolume.h"
#include "game/flow/level/PropHandle.h"

class ControllerPropDescriptor : public QEPropDescriptor {
public:
    // The engine's, then the box from (-1, -1, -1) of size (1, 1, 1).
    void LoadDone() override;

    BoundingVolume box;
};

class ControllerProp : public QEProp {
public:
    void Init() override;
    // The engine keys, then "PropCount".
    bool LoadLine(QEIniLine* line) override;
    // Its own matrix at the placement; the array of PropCount handles.
    void LoadDone() override;
    // Clears the controlled bit of every prop it still holds, then frees
    // the array.
    void Deinit() override;
    // Each registered prop's Update, in registration order.
    void Update() override;
    // RegisterMsg (54) stores the prop while there is room, once.
    void Message(QEMessage* message) override;

    // The prop leaves (its Deinit); the later ones move up.
    void Unregister(QEProp* prop);

    Matrix matrix;
    s32 propCount;
    s32 registeredCount;
    PropHandle* pProps;
};
