// A water volume of its own for tests: a box of the given size about pos,
// made, loaded and listed in its descriptor as a chunk load would, and
// taken down with the object.
#pragma once

#include "framework/PXWaterVolume.h"

class Pond {
public:
    Pond(const QEVector3& pos, float size) {
        desc.name = nullptr;
        desc.Init();
        water.pDescriptor = &desc;
        water.Init();
        QEProp::loadInfo.pos = pos;
        QEProp::loadInfo.scale = QEVector(size, size, size);
        water.LoadDone();
        desc.pFirstInstance = &water;
    }
    ~Pond() {
        desc.pFirstInstance = nullptr;
        water.Deinit();
        desc.Deinit();
    }
    Pond(const Pond&) = delete;
    Pond& operator=(const Pond&) = delete;

    PXWaterVolumeDescriptor desc;
    PXWaterVolume water;
};
