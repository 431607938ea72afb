// Menus and screens not yet built: no level is loaded straight from the
// front end. The demo's sound layer starts with the memory-card module, in
// game state 0, which holds no heap mark.
#include "game/demo/DemoGame.h"
#include "game/flow/services/GameServices.h"
#include "game/standins/StandIns.h"

namespace {

void (*pMenusCardStart)() = nullptr;

void CardStartAndSound() {
    static bool bSoundStarted = false;
    if (pMenusCardStart) {
        pMenusCardStart();
    }
    if (!bSoundStarted) {
        bSoundStarted = true;
        Demo_StartSound();
    }
}

bool LoadingFromFrontEnd() { return false; }

} // namespace

void StandInMenus_Install() { gMenuServices.LoadingFromFrontEnd = LoadingFromFrontEnd; }

void StandInMenus_AfterMenus() {
    pMenusCardStart = gMenuServices.MemoryCardInitModule;
    gMenuServices.MemoryCardInitModule = CardStartAndSound;
}
