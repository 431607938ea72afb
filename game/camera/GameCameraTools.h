// Small helpers that the gameplay camera's source files share; the camera's
// users never need them.
#pragma once

#include <cmath>

#include "engine/core/PtrList.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QETrig.h"
#include "game/flow/records/CameraData.h"
#include "game/flow/records/GameData.h"

// The player's camera settings, in the game data: the camera reads them and
// keeps its distance there.
inline CameraData* GameCamera_Settings() { return GameData::GetInstance()->GetCameraData(); }

inline float GameCamera_Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A field of view the projection can be built from.
inline bool GameCamera_IsUsableFieldOfView(float fov) { return std::isfinite(fov) && fov > 0.0f && fov < QE_PI; }

// The camera's lists of props that may go with their chunks: entries whose
// member prop is a PropHandle.

// The slot of the entry holding prop (by address: the prop is not read), or
// null.
template <class T>
T** GameCamera_FindHolding(PtrListDL<T>* list, const QEProp* prop) {
    for (T** p = list->Begin(); *p; p++) {
        if ((*p)->prop.Holds(prop)) {
            return p;
        }
    }
    return nullptr;
}

// Frees the entries whose props went.
template <class T>
void GameCamera_DropGoneProps(PtrListDL<T>* list) {
    for (T** p = list->Begin(); *p; p++) {
        if (!(*p)->prop.Get()) {
            // The front entry, looked at already, moves into the hole (or
            // the hole was the front, and the list now starts after it).
            list->Destroy(p);
        }
    }
}
