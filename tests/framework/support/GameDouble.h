// A stand-in for what the framework asks of the game (PXControlsGame.h):
// the game's record of the inputs, the saved settings, the game state, the
// cutscene system, the camera and the current hero. Tests set its fields;
// GameDouble_Install puts it in the framework's table, GameDouble_Clear
// takes it out again and clears the fields.
#pragma once

#include "framework/input/PXControlsGame.h"

struct GameDouble {
    PXControlInputs inputs = {};
    PXControlSettings settings = {};
    int gameState = 0;
    bool bCutsceneSystem = false; // the cutscene system exists
    bool bCutscenePlaying = false;
    int cutsceneMode = 0; // 0: an in-game cutscene
    bool bCamera = false;
    PXInput* cameraInput = nullptr;
    PXInput* heroInput = nullptr; // what the current hero's GetInput returns
};

extern GameDouble gGameDouble;

void GameDouble_Install();
void GameDouble_Clear();
