// The engine modules that models stand on, started and stopped in start-up
// order for tests, fuzz targets and benchmarks that run without the frame
// loop.
#pragma once

#include "engine/collision/SoftBody.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/OmniLight.h"
#include "engine/render/grass/QEGrass.h"
#include "engine/render/effects/QEShadow.h"
#include "engine/render/effects/QEShockWave.h"
#include "engine/render/material/Texture.h"

inline void ModelModules_Start() {
    Texture::InitModule();
    Material::InitModule();
    QEShadow_InitModule();
    OmniLight_InitModule();
    SoftBody_Init();
    gDynamicBones.Init();
    gClothManager.Init();
    QEShockWave_Disable();
    Model_InitModule();
    QEGrass_InitModule();
}

inline void ModelModules_Stop() {
    QEGrass_DeinitModule();
    Model_DeinitModule();
    gDynamicBones.Deinit();
    QEShadow_DeinitModule();
    OmniLight_DeinitModule();
    Material::DeinitModule();
    Texture::DeinitModule();
}
