// Menus and screens not yet built: the memory-card module is the demo's
// check of slot A; there is no autosave screen (a request does nothing),
// and no level is loaded straight from the front end.
#include "game/demo/DemoCard.h"
#include "game/demo/DemoGame.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/standins/StandIns.h"
#include "platform/os.h"

namespace {

// The menus' start-up in game state 0, which holds no heap mark: the
// demo's check of slot A and its sound layer.
void MemoryCard_InitModule() {
    static bool bStarted = false;
    if (!bStarted) {
        bStarted = true;
        DemoCard_Start();
        Demo_StartSound();
    }
}

void Autosave_Activate() {}
bool LoadingFromFrontEnd() { return false; }

} // namespace

void StandInMenus_Install() {
    gMenuServices.MemoryCardInitModule = MemoryCard_InitModule;
    gMenuServices.AutosaveActivate = Autosave_Activate;
    gMenuServices.LoadingFromFrontEnd = LoadingFromFrontEnd;
}
