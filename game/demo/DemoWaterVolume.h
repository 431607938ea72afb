// The demo level's water volumes with kinds, until the game's own exist: a
// PXWaterVolume descriptor whose "volumeType" line names "harmful" (0x1:
// hot water that burns the hero) and "ocean" (0x2).
#pragma once

#include "framework/PXWaterVolume.h"

class DemoWaterVolumeDescriptor : public PXWaterVolumeDescriptor {
public:
    // The base's, and the kinds' names.
    void Init() override;

    static const PXWaterVolumeTypeName typeNames[];
};
