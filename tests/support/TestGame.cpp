#include "support/TestGame.h"

#include "engine/core/Game.h"
#include "engine/core/System_GC.h"

TestGameRecord gTestGame;
void (*gTestGameUpdateHook)() = nullptr;
const u8* gpLogoImage = nullptr;

// Sets what the engine's start-up and frame loop read of the game's
// settings, with the game's values.
void Game_InitSystem() {
    gTestGame.initSystemCalls++;
    gQEDefaults.bLockTo30Fps = 1;
    gQEDefaults.tempBlockCount = 768;
    gbGoldMaster = 1;
}

void Game_Init() { gTestGame.initCalls++; }

void Game_Update() {
    gTestGame.updateCalls++;
    gTestGame.lastUpdateDelta = gUpdateTimeDelta;
    if (gTestGameUpdateHook) {
        gTestGameUpdateHook();
    }
}

void Game_Draw() { gTestGame.drawCalls++; }
