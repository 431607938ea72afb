// What the script, mission, objective and spawner props ask of the
// cutscene system: whether a cutscene holds play (gb.pCutsceneSystem, the
// level's main system). Main thread only.
#pragma once

#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

// A cutscene player is loaded and not idle.
inline bool ObjectiveCutsceneInProgress() {
    CutsceneSystemBase* s = gb.pCutsceneSystem;
    return s && s->IsLoaded() && s->GetState() != 0;
}

// The same in the normal mode (0), which stops the level under it.
inline bool ObjectiveNormalCutscenePlaying() { return ObjectiveCutsceneInProgress() && gb.pCutsceneSystem->GetMode() == 0; }
