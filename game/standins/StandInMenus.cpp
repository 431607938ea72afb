// Menus and screens not yet built: the memory-card module is the demo's
// check of slot A; the pause menu freezes the level's picture until START
// is pressed again; there is no autosave screen (a request does nothing),
// and no level is loaded straight from the front end.
#include "game/demo/DemoCard.h"
#include "game/demo/DemoGame.h"
#include "engine/core/System_GC.h"
#include "framework/PXInput.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/InGame.h"
#include "game/flow/states/SplitScreen.h"
#include "game/standins/StandIns.h"
#include "platform/os.h"

namespace {

bool StartPressed() {
    PXInput* input = gb.inputs.pGlobalInput;
    return input && input->WasPressed(ZU_START);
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
    gMenuServices.PauseMenuUpdate = PauseMenu_Update;
    gMenuServices.PauseMenuDraw = PauseMenu_Draw;
    gMenuServices.PauseMenuReset = PauseMenu_Reset;
    gMenuServices.MemoryCardInitModule = MemoryCard_InitModule;
    gMenuServices.AutosaveActivate = Autosave_Activate;
    gMenuServices.LoadingFromFrontEnd = LoadingFromFrontEnd;
}
