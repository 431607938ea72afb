/*
 * Hands the base water-volume descriptor a null-terminated table of kind names and bit values.
 */
#include "game/demo/DemoWaterVolume.h"

const PXWaterVolumeTypeName DemoWaterVolumeDescriptor::typeNames[] = {
    {"harmful", 0x1},
    {"ocean", 0x2},
    {nullptr, 0},
};

void DemoWaterVolumeDescriptor::Init() {
    PXWaterVolumeDescriptor::Init();
    pTypeNames = typeNames;
}
