// Small helpers that the gameplay camera's source files share; the camera's
// users never need them.
#pragma once

#include "game/flow/CameraData.h"
#include "game/flow/GameData.h"

// The player's camera settings, in the game data: the camera reads them and
// keeps its distance there.
inline CameraData* GameCamera_Settings() { return GameData::GetInstance()->GetCameraData(); }

inline float GameCamera_Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
