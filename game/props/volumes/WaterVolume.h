// The game's water boxes: the framework's water volume with the kinds
// "water", "lava" and "ocean", the prop-flag switches (a volume switched
// off by "Disable" is left out of every water test), and, when its type
// has a model, that model's "C_Collide" mesh as an item only the cameras
// are told of (1036 as it resolves, 1037 as it goes).
//
// Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "framework/PXWaterVolume.h"

class Model;

class WaterVolumeDescriptor : public PXWaterVolumeDescriptor {
public:
    // The base's, the kinds' names and the water-volume type mask.
    void Init() override;

    static const PXWaterVolumeTypeName typeNames[];
};

class WaterVolume : public PXWaterVolume {
public:
    // Switched on (updating, visible, collidable); the record names it.
    void Init() override;
    // The engine's keys, then the prop-flag keys.
    bool LoadLine(QEIniLine* line) override;
    // The box; the type's model placed on it, its "C_Collide" registered.
    void LoadDone() override;
    // The cameras told of the collision record.
    void Resolve() override;
    // "Enable" and "Disable" switch the flags that IsEnabled reads.
    void Message(QEMessage* message) override;
    // The cameras told to forget the record; the model taken down.
    void Deinit() override;
    bool IsEnabled() override;

    QECollisionInfo collisionInfo;
    Model* pCollideModel = nullptr;
    QECollisionHandle collideHandle = nullptr;
    int collideSubObject = -1;
};
