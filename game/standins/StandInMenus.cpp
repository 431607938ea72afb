// Menus and screens: the language screen asks for the front-end load at
// once (after playing the movie of a "movie=NAME" switch); the front end is
// the demo, started on entry, stepped, drawn and stopped on leaving, and
// START there begins a new game in the start chunk; the memory-card module
// is the demo's check of slot A; the pause menu freezes the level's picture
// until START is pressed again; there is no autosave screen (a request does
// nothing), and no level is loaded straight from the front end.
#include "game/demo/DemoCard.h"
#include "game/demo/DemoGame.h"
#include "game/demo/DemoMovie.h"
#include "engine/core/System_GC.h"
#include "framework/PXInput.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/flow/states/InGame.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/states/SplitScreen.h"
#include "game/standins/StandIns.h"
#include "platform/os.h"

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

bool StartPressed() {
    PXInput* input = gb.inputs.pGlobalInput;
    return input && input->WasPressed(ZU_START);
}

// START begins a new game in the start chunk.
void FrontEnd_Update() {
    Demo_Update();
    if (StartPressed() && gb.pStartChunk && !Level::IsSwitchPending()) {
        OSReport("front end: START: a new game in chunk %s\n", gb.pStartChunk->name);
        GetGameData()->ClearData();
        Level::SwitchTo(gb.pStartChunk, 0);
    }
}

// The press that paused is not the one that resumes.
bool gbPauseFresh = false;

void PauseMenu_Reset(void*, bool) {
    gbPauseFresh = true;
    OSReport("pause menu: paused at update %u\n", gFrameCounter);
}

bool PauseMenu_Update() {
    if (!gbPauseFresh && StartPressed()) {
        gb.SetGamePaused(false, nullptr, nullptr, PAUSE_OWNER_PAUSE_MENU);
        OSReport("pause menu: resumed at update %u\n", gFrameCounter);
    }
    gbPauseFresh = false;
    return true;
}

// The level as it was when the game paused.
void PauseMenu_Draw() {
    SplitScreen::SetRenderArea(gb.pView, 0, 0);
    InGame_DrawLevel(0);
    InGame_DrawOverlays();
}

void FrontEnd_GotoMainMenu() { gGMState.SwitchState(GAMESTATE_LOAD_FRONT_END, 0, 0); }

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
    gMenuServices.language = {Language_Init, Language_Update, Language_Draw, nullptr};
    gMenuServices.frontEnd = {FrontEnd_Init, FrontEnd_Update, Demo_Draw, Demo_Stop};
    gMenuServices.PauseMenuUpdate = PauseMenu_Update;
    gMenuServices.PauseMenuDraw = PauseMenu_Draw;
    gMenuServices.PauseMenuReset = PauseMenu_Reset;
    gMenuServices.MemoryCardInitModule = MemoryCard_InitModule;
    gMenuServices.FrontEndGotoMainMenu = FrontEnd_GotoMainMenu;
    gMenuServices.AutosaveActivate = Autosave_Activate;
    gMenuServices.LoadingFromFrontEnd = LoadingFromFrontEnd;
}
