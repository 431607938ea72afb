// Menus and screens: the language screen asks for the front-end load at
// once (after playing the movie of a "movie=NAME" switch); the front end is
// the demo, started on entry, stepped, drawn and stopped on leaving; the
// memory-card module is the demo's check of slot A; the pause menu shows
// nothing; there is no autosave screen (a request does nothing), and no
// level is loaded straight from the front end.
#include "game/demo/DemoCard.h"
#include "game/demo/DemoGame.h"
#include "game/demo/DemoMovie.h"
#include "game/flow/GameData.h"
#include "game/flow/GameServices.h"
#include "game/flow/GameStateMachine.h"
#include "game/standins/StandIns.h"

namespace {

bool gbMovie = false;

void Language_Init() { gbMovie = DemoMovie_Start(); }

void Language_Update() {
    DemoCard_Update();
    if (gbMovie && DemoMovie_Update()) {
        return;
    }
    gbMovie = false;
    gGMState.SwitchState(GAMESTATE_LOAD_FRONT_END, 0, 0);
}

void Language_Draw() {
    if (gbMovie) {
        DemoMovie_Draw();
    }
}

// A new game's record before the demo starts.
void FrontEnd_Init() {
    GetGameData()->ClearData();
    Demo_Start();
}

void FrontEnd_GotoMainMenu() { gGMState.SwitchState(GAMESTATE_LOAD_FRONT_END, 0, 0); }

void MemoryCard_InitModule() {
    static bool bStarted = false;
    if (!bStarted) {
        bStarted = true;
        DemoCard_Start();
    }
}

void Autosave_Activate() {}
bool LoadingFromFrontEnd() { return false; }

} // namespace

void StandInMenus_Install() {
    gMenuServices.language = {Language_Init, Language_Update, Language_Draw, nullptr};
    gMenuServices.frontEnd = {FrontEnd_Init, Demo_Update, Demo_Draw, Demo_Stop};
    gMenuServices.MemoryCardInitModule = MemoryCard_InitModule;
    gMenuServices.FrontEndGotoMainMenu = FrontEnd_GotoMainMenu;
    gMenuServices.AutosaveActivate = Autosave_Activate;
    gMenuServices.LoadingFromFrontEnd = LoadingFromFrontEnd;
}
