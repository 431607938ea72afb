// Cloth and wobble bones: the module entry point that start-up calls, and
// through its includes what models need of them. Cloth lives in QECloth.h,
// wobble bones in QEDynamicBones.h.
//
// Main thread only.
#pragma once

#include "engine/collision/QECloth.h"
#include "engine/collision/QEDynamicBones.h"

// Frees every global cloth shape; once at start-up.
void SoftBody_Init();
