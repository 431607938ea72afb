// What the controls module asks of the game: where the game keeps its
// inputs, the saved control choices, whether play is running, the camera's
// input and the current hero's input. The framework never names the game's
// classes; the game fills this table once at start-up, before
// Controls_InitModule. An entry left null does what its comment says.
#pragma once

#include "platform/types.h"

class PXInput;

// The inputs the controls module creates; the game keeps this record in its
// global object. Hero inputs exist for devices 0 and 1 only.
struct PXControlInputs {
    PXInput* pGlobalInput;     // the main player's hero input; null for "any pad"
    PXInput* pLockedInput;     // reads nothing until its first Reset
    PXInput* pHeroInputs[4];
    PXInput* pCartInputs[2];
    PXInput* pPlaneInputs[2];
};

// The saved choices of configuration (0 to 3 for A to D).
struct PXControlSettings {
    s32 padConfig;
    s32 cartConfig[2];
    s32 planeConfig[2];
};

enum {
    PXGAMESTATE_INGAME = 5, // the game-state machine's state while play runs
};

struct PXControlsGameInterface {
    // The game's record of the inputs. Null: a record of the framework's own.
    PXControlInputs* (*GetInputs)();
    // Fills the saved choices. Null: configuration A everywhere.
    void (*GetSettings)(PXControlSettings* out);
    // The game-state machine's current state. Null: never in play.
    int (*GetGameState)();
    // True while an in-game cutscene plays (the cutscene system exists, plays
    // and its mode is 0). Null: never.
    bool (*IsInGameCutscenePlaying)();
    // Points the camera at input; false when the game has no camera. Null:
    // there is no camera.
    bool (*SetCameraInput)(PXInput* input);
    // The input the current hero reads, or null. Null: no hero.
    PXInput* (*GetHeroInput)();
};

// The installed table; all null until the game installs one.
extern PXControlsGameInterface gPXControlsGame;

// Copies the table; the last call wins.
void PXControlsGame_Install(const PXControlsGameInterface& game);
