#include "game/demo/DemoGame.h"

#include "framework/sound/PXSound.h"

// The demo's events play from the common bank, which the game's start-up
// leaves out: the layer starts over with it, once, while no game state's
// heap mark is pushed (a state's release would free the event tables).
void Demo_StartSound() {
    static bool bStarted = false;
    if (!bStarted) {
        bStarted = true;
        PXSound_DeinitModule();
        PXSound_InitModule(true, 0);
    }
}
