// The framework props' settings as the game's props run with them (ground
// rays ignore mask 512, the camera fade down to 0.3), set for one
// benchmark run before its descriptors are made; the settings there were
// are given back when the run ends.
#pragma once

#include "framework/PXProp.h"

class BenchPropSettings {
public:
    BenchPropSettings() : saved(PXProp_GetModuleInfo()) {
        static const f32 minAlpha = 0.3f;
        const PXPropModuleInfo info = {512, &minAlpha, nullptr, 1, 1};
        PXProp_InitModule(&info);
    }
    BenchPropSettings(const BenchPropSettings&) = delete;
    BenchPropSettings& operator=(const BenchPropSettings&) = delete;
    ~BenchPropSettings() { PXProp_InitModule(&saved); }

private:
    PXPropModuleInfo saved;
};
