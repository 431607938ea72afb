/*
 * Answers the framework's questions from one global struct that is read at every call, so a test
 * can change a field between frames without installing again.
 */
#include "framework/support/GameDouble.h"

GameDouble gGameDouble;

namespace {

PXControlInputs* Inputs() { return &gGameDouble.inputs; }
void Settings(PXControlSettings* out) { *out = gGameDouble.settings; }
int State() { return gGameDouble.gameState; }
bool InGameCutscene() {
    return gGameDouble.bCutsceneSystem && gGameDouble.bCutscenePlaying && gGameDouble.cutsceneMode == 0;
}
bool Camera(PXInput* input) {
    // Without a camera the input is not recorded, and cameraInput keeps its earlier value.
    if (!gGameDouble.bCamera) {
        return false;
    }
    gGameDouble.cameraInput = input;
    return true;
}
PXInput* Hero() { return gGameDouble.heroInput; }

} // namespace

void GameDouble_Install() {
    PXControlsGame_Install({
        .GetInputs = Inputs,
        .GetSettings = Settings,
        .GetGameState = State,
        .IsInGameCutscenePlaying = InGameCutscene,
        .SetCameraInput = Camera,
        .GetHeroInput = Hero,
    });
}

void GameDouble_Clear() {
    gGameDouble = GameDouble{};
    PXControlsGame_Install({});
}
