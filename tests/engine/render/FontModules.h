// The graphics state and the engine modules that text stands on, started in
// start-up order (with buffers for maxChars characters) for the font tests
// and the fuzz target, and stopped again.
#pragma once

#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEFont.h"
#include "engine/render/material/Texture.h"
#include "platform/gx.h"

inline void FontModules_Start(u32 maxChars) {
    GXInit(nullptr, 0);
    System_SetFixedGraphicsState();
    QE_InvalidateVDMode();
    gQEDefaults.maxDrawStringChars = maxChars;
    Texture::InitModule();
    Material::InitModule();
    QEFont::InitModule();
}

inline void FontModules_Stop() {
    QEFont::DeinitModule();
    Material::DeinitModule();
    Texture::DeinitModule();
}
