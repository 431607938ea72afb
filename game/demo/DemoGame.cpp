#include "game/demo/DemoGame.h"

#include "engine/core/System_GC.h"
#include "framework/PXSound.h"
#include "game/demo/DemoCard.h"
#include "game/demo/DemoFrontEnd.h"
#include "game/demo/DemoText.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/states/InGame.h"

namespace {
bool gbStarted = false;
} // namespace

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

void Demo_Start() {
    if (gbStarted) {
        return;
    }
    gbStarted = true;
    // The level's banks, and the chime and the greeting as events (the
    // level's track starts with the level's scenery).
    PXSound_Init("demo");
    // Heard from where the in-game state last put the listener.
    PXSound_SetListenerPos(&listenerPos);
    PXSound_Play(PXSound_ResolveSound("Chime"));
    PXSound_Play(PXSound_ResolveSound("Greeting"));
    DemoFrontEnd_Start();
}

void Demo_Update() {
    if (!gbStarted) {
        return;
    }
    DemoCard_Update();
    DemoFrontEnd_Update();
}

void Demo_Draw() {
    if (!gbStarted) {
        return;
    }
    GPDrawLogoImage(gpLogoImage);
    DemoText_Draw();
    DemoFrontEnd_Draw();
}

void Demo_Stop() {
    if (!gbStarted) {
        return;
    }
    gbStarted = false;
    DemoFrontEnd_Stop();
    DemoText_Stop();
}
