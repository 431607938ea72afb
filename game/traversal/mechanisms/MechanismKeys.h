// The mechanisms' number keys: a value that is not finite ("nan", "inf",
// or beyond a float) is consumed and leaves the default, since every one
// of them ends up in a matrix.
#pragma once

#include <math.h>

#include "engine/core/files/QEIni.h"

inline bool Mechanism_LoadFinite(QEIniLine* line, const char* key, float* out) {
    float v = 0.0f;
    if (!line->LoadFloat(key, &v)) {
        return false;
    }
    if (isfinite(v)) {
        *out = v;
    }
    return true;
}
