/*
 * Runs the pause menu: it loads pause.ui into a UI system with its own string table, shows that
 * system's screen stack over the frozen level, and resumes the game when the stack is empty.
 * Opening takes two steps, pausing the game under the menu's ownership and PauseMenu_Reset, which
 * pushes the first screen. PauseMenu_Update then runs each frame until no screen is left and
 * Closed restores input, sounds and music. Briefings, questions and autosave messages come in
 * through their own functions, some of which push onto a menu already open. The game flow reaches
 * all this through the pointers set by PauseMenu_Install.
 */
#include "game/menus/pause/PauseMenu.h"

#include "engine/core/System_GC.h"
#include "engine/render/QEFont.h"
#include "engine/render/View.h"
#include "framework/input/Controls.h"
#include "framework/sound/PXSound.h"
#include "framework/ui/UIControls.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/services/Tools.h"
#include "game/flow/states/InGame.h"
#include "game/flow/states/SplitScreen.h"
#include "engine/core/QEString.h"
#include "game/hud/Map.h"
#include "game/hud/UIGroups.h"
#include "game/hud/UITools.h"
#include "game/menus/frontend/LevelSelect.h"
#include "game/menus/pause/OptionsScreens.h"
#include "game/menus/pause/PauseMap.h"
#include "game/menus/pause/ControlOptions.h"
#include "game/menus/pause/PausePages.h"
#include "game/menus/pause/PauseScreens.h"
#include "game/menus/pause/StoneScreens.h"
#include "game/menus/pause/CallSheet.h"
#include "game/menus/pause/GameTotals.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/hero/boomerang/BoomerangManager.h"
#include "platform/os.h"

namespace {

// The UI start command: counted pressed once its value reaches 16/255.
const int kStartControl = 8;
const int kSoundClose = 123;
const int kStringCapacity = 4096;

View pauseView;
UIStringTable pauseMenuStrings;
NoisySystem* pPauseMenuSystem = nullptr;
// These pointers are borrowed from the loaded system, which owns the objects, so PauseMenu_Deinit
// only clears them.
UIObject* pBackGround = nullptr;
UIObject* pForeGround = nullptr;
UIScreen* pBriefingScreen = nullptr;
UIScreen* pCreditsScreen = nullptr;
QEFont* pWizbangFont = nullptr;
// Lasts for one opening: PauseMenu_Reset sets it back to true. The race flag below has no such
// reset and keeps its value until it is set again.
bool bAllowStartToQuit = true;
bool bAllowLeaveRace = true;
bool bStopSoundsAfterPauseMenu = false;
// An autosave message asked for while another owner (the shop) held the
// pause: shown as soon as the menu may show it.
const char* pPendingAutosaveScreen = nullptr;

// Null both when the stack is empty and when there is no menu system at all.
UIScreen* Top() { return pPauseMenuSystem ? pPauseMenuSystem->GetCurrentScreen() : nullptr; }

bool CutscenePlaying() {
    CutsceneSystemBase* cs = gCutsceneServices.GetMainSystem ? gCutsceneServices.GetMainSystem() : nullptr;
    return cs && cs->IsPlaying();
}

bool StartPressed() { return UIInput(-1)->WasPressed(kStartControl); }

bool MessageBoxShowing() {
    return gHudServices.ControlTextBoxIsActive && gHudServices.ControlTextBoxIsActive();
}

// Only takes the pause; the caller still has to put up a screen with PauseMenu_Reset, or the next
// update finds none and resumes the game.
void Pause() { gb.SetGamePaused(true, PauseMenu_Update, PauseMenu_Draw, PAUSE_OWNER_PAUSE_MENU); }

// Undoes the opening once the last screen is gone: the pause first, then input, sounds and music.
void Closed() {
    gb.SetGamePaused(false, PauseMenu_Update, PauseMenu_Draw, PAUSE_OWNER_PAUSE_MENU);
    if (PXInput* input = gb.inputs.pGlobalInput) {
        // Clears the input so the press that closed the menu does not also act in the game.
        input->Reset();
    }
    // A one-time request: the sounds are stopped instead of resumed, and the flag is cleared so
    // the next closing behaves normally.
    if (bStopSoundsAfterPauseMenu) {
        PXSound_StopAll();
        bStopSoundsAfterPauseMenu = false;
    } else if (!MessageBoxShowing()) {
        PXSound_PauseAll(false); // the box keeps them paused while it shows
    }
    PXSound_PauseMusic(false, CutscenePlaying());
    OSReport("pause menu: resumed at update %u\n", gFrameCounter);
}

} // namespace

void PauseMenu_RegisterTypes() {
    // The screens of the menu, in their fixed order.
    UIObjectDescriptor* const types[] = {
        &TransitionScreen::descriptor,  &PauseMainScreen::descriptor,   &PauseExitScreen::descriptor,
        &ExitConfirmScreen::descriptor, &RestartRaceScreen::descriptor,  &LevelSelectButtons::descriptor,
        &LevelSelectScreen::descriptor, &RangInfoScreen::descriptor,       &GameTotalsScreen::descriptor,     &CutsceneQuestionScreen::descriptor,
        &CallSheetScreen::descriptor,
        &SaveLaunchScreen::descriptor,  &ScienceFactsScreen::descriptor,  &ZuPauseMap::descriptor,
        &CurrentMap::descriptor,        &StoneSelectScreen::descriptor,
        &SlotSelectScreen::descriptor,  &RangSelectScreen::descriptor,    &BriefingScreen::descriptor,
    };
    for (UIObjectDescriptor* d : types) {
        UIObjectDescriptor::Register(d);
    }
    // The options pages are shared with the front end, which registers them too.
    OptionsScreens_RegisterTypes();
    UITools_RegisterAll();
}

void PauseMenu_Init() {
    pauseView.Init();
    pauseView.SetFogPlanes(0.0f, 0.0f);
    pauseView.SetProjection(1.0471976f, 300.0f, 1000000.0f);
    if (gb.pView) {
        // Applies the stored wide screen setting to the game's view, not to the menu's own.
        Tools_EnableWideScreen(gb.pView, GetGameData()->GetGameSettings()->bWideScreen != 0);
    }
    pauseMenuStrings.Init(kStringCapacity);
    // Makes the menu's table current while the system and font are created, so their strings go
    // there. The previous table is put back at the end, also when the load fails.
    UIStringTable* previous = UIStringTable_SetCurrent(&pauseMenuStrings);
    pPauseMenuSystem = (NoisySystem*)NoisySystem::descriptor.CreateInstance();
    // The types have to be known before the load, which builds the screens by type.
    PauseMenu_RegisterTypes();
    if (pPauseMenuSystem && pPauseMenuSystem->Load("pause.ui", nullptr)) {
        pPauseMenuSystem->Resolve();
        pPauseMenuSystem->LoadResources();
        pBackGround = pPauseMenuSystem->FindChild("default_bg");
        pForeGround = pPauseMenuSystem->FindChild("default_fg");
        pBriefingScreen = ui_cast<UIScreen*>(pPauseMenuSystem->FindChild("Briefing"));
        pCreditsScreen = ui_cast<UIScreen*>(pPauseMenuSystem->FindChild("Scr_Credits"));
    } else {
        OSReport("pause menu: error: pause.ui cannot be loaded; the menu has no screens\n");
    }
    pWizbangFont = QEFont::Create("Font_Wizbang");
    UIStringTable_SetCurrent(previous);
    bAllowStartToQuit = true;
}

void PauseMenu_Deinit() {
    UIStringTable* previous = UIStringTable_SetCurrent(&pauseMenuStrings);
    if (pWizbangFont) {
        pWizbangFont->Destroy();
        pWizbangFont = nullptr;
    }
    // Cleared before the system is destroyed, as these pointers lead into it.
    pBackGround = pForeGround = nullptr;
    pBriefingScreen = pCreditsScreen = nullptr;
    pPendingAutosaveScreen = nullptr;
    if (pPauseMenuSystem) {
        pPauseMenuSystem->FreeResources();
        pPauseMenuSystem->Destroy();
        pPauseMenuSystem = nullptr;
    }
    // The menu may be torn down while open, without passing through Closed, so anything still
    // paused is let go here.
    Tools_UnPauseAll();
    PXSound_PauseMusic(false, false);
    UIStringTable_SetCurrent(previous);
    // The table goes last, after the objects that used its strings and once it is no longer the
    // current one.
    pauseMenuStrings.Deinit();
}

// Opens the menu at the named screen, or at "Main" for null. It does not pause the game itself.
// The reset message goes out before the push, so the new screen starts from a reset system.
void PauseMenu_Reset(const char* screen, bool bPauseMusic) {
    UIControls_Reset();
    if (pPauseMenuSystem) {
        pPauseMenuSystem->SendMessage(UIMSG_RESET);
        pPauseMenuSystem->PushScreen(screen ? screen : "Main");
    }
    if (gHudServices.BoomerangHudEnableRangSelectionScreen) {
        gHudServices.BoomerangHudEnableRangSelectionScreen(false);
    }
    bAllowStartToQuit = true;
    PXSound_PauseAll(true);
    if (bPauseMusic) {
        PXSound_PauseMusic(true, CutscenePlaying());
    }
    OSReport("pause menu: paused at update %u\n", gFrameCounter);
}

// Returns true while the menu has a screen. After closing, it returns true only if the game is
// still paused under the special owner, so that another pause can take over.
bool PauseMenu_Update() {
    if (!pPauseMenuSystem) {
        return false;
    }
    PauseMenu_ShowPendingAutosave();
    UIScreen* top = Top();
    // The start command closes the whole stack at once, however deep it is. The briefing ignores
    // it, and a screen can block it through PauseMenu_AllowStartToQuit.
    if (top && top != pBriefingScreen && bAllowStartToQuit && StartPressed()) {
        UISound_Play(kSoundClose);
        pPauseMenuSystem->ClearStack(nullptr);
    }
    pPauseMenuSystem->Update();
    // Asked again after the update, because that may have popped the last screen.
    if (Top()) {
        return true;
    }
    Closed();
    return gb.bPaused && gb.pauseOwner == PAUSE_OWNER_SPECIAL;
}

void PauseMenu_Draw() {
    // Play draws nothing while paused: the frozen level first.
    SplitScreen::SetRenderArea(gb.pView, 0, 0);
    InGame_DrawLevel(0);
    InGame_DrawOverlays();
    if (!pPauseMenuSystem) {
        return;
    }
    View* previous = View::GetCurrent();
    pauseView.Use();
    // The menu is laid out in two dimensions, so the view is switched to orthographic for the
    // drawing; its old mode and the view current before are both restored below.
    const bool bWasOrtho = pauseView.SetOrtho(true);
    RenderContext ctx;
    if (pBackGround) {
        pBackGround->Draw(ctx);
    }
    pPauseMenuSystem->Draw(ctx);
    if (pForeGround && Top() != pCreditsScreen) {
        // The pages may have written depth, so it is cleared to keep the foreground on top of
        // them. The credits are shown without that foreground.
        pauseView.ClearZBuffer(true);
        pForeGround->Draw(ctx);
    }
    pauseView.SetOrtho(bWasOrtho);
    if (previous) {
        previous->Use();
    }
}

void PauseMenu_Enter() {
    // Without a current map there is nothing to switch over; the same holds on leaving.
    if (Map::pCurrentMap) {
        Map::pCurrentMap->EnterPauseMap();
    }
}

void PauseMenu_Exit() {
    if (Map::pCurrentMap) {
        Map::pCurrentMap->ExitPauseMap();
    }
}

void PauseMenu_AllowStartToQuit(bool bAllow) { bAllowStartToQuit = bAllow; }
void PauseMenu_AllowLeaveRace(bool bAllow) { bAllowLeaveRace = bAllow; }
bool PauseMenu_CanLeaveRace() { return bAllowLeaveRace; }

void PauseMenu_StopSoundsOnPauseMenuExit() {
    // The flag takes effect later, in Closed; the call below releases the paused objects right
    // away.
    bStopSoundsAfterPauseMenu = true;
    Tools_UnPauseAll();
}

void PauseMenu_ShowGameInfoScreen() { PauseMenu_Reset("CallSheet", true); }

void PauseMenu_ShowSlotSelectScreen() {
    SlotSelectScreen* screen =
        pPauseMenuSystem ? ui_cast<SlotSelectScreen*>(pPauseMenuSystem->FindChild("SlotSelect")) : nullptr;
    BoomerangManager* rangs = BoomerangManager::pHeroManager;
    BoomerangDescriptor* kind = rangs ? rangs->GetCurrentRangDescriptor() : nullptr;
    if (screen) {
        // The screen is filled before PauseMenu_Reset pushes it, so it has its collection and
        // model on entry. With no boomerang in hand both are null.
        screen->collection = kind ? kind->GetCollection() : nullptr;
        // The kind in hand's own model, not one a boomerang page left.
        screen->model = kind ? kind->pModel : nullptr;
        if (screen->buttons) {
            screen->buttons->SetSelection(0);
        }
    }
    PauseMenu_Reset("SlotSelect", true);
}

namespace {

// The controller page for a player's cart (1, 2) or plane (3, 4), when the
// menu's file has it.
void ShowConfiguration(int selector) {
    Pause();
    // "Main" is pushed first and then exchanged for the controller page. If the file has no such
    // page, the player is left with the ordinary menu instead of an empty one.
    PauseMenu_Reset(nullptr, true);
    ControlConfigScreen* page =
        pPauseMenuSystem ? ui_cast<ControlConfigScreen*>(pPauseMenuSystem->FindChild("ControlConfig")) : nullptr;
    if (page) {
        // Set before the change of screen, so the page knows its cart or plane when it is entered.
        page->configMode = selector;
        pPauseMenuSystem->ChangeScreen(page);
    }
}

} // namespace

// Players count from 0: players 0 and 1 give selectors 1 and 2 for carts, and 3 and 4 for planes.
void PauseMenu_ShowCartConfigurationScreen(int player) { ShowConfiguration(player + 1); }
void PauseMenu_ShowDadadaConfigurationScreen(int player) { ShowConfiguration(player + 3); }

void PauseMenu_BriefingStart() {
    if (!pPauseMenuSystem) {
        return;
    }
    UIScreen* top = Top();
    // The comparison is non-zero for different names, so this branch covers any top screen but the
    // call sheet. From the call sheet, the briefing is pushed on top, and ending it leads back
    // there.
    if (!top || !top->id || Str_CompareIgnoreCase(top->id, "CallSheet")) {
        Pause();
        PauseMenu_Reset("Briefing", false); // music keeps playing
    } else {
        pPauseMenuSystem->PushScreen("Briefing");
    }
}

void PauseMenu_BriefingEnd() {
    if (!pPauseMenuSystem) {
        return;
    }
    // The system will not pop its last screen: the briefing alone closes
    // the menu by a clear.
    if (pPauseMenuSystem->top > 0) {
        // The stack index is 0 with the briefing alone and 1 with it over the call sheet, so this
        // pop returns to the call sheet.
        pPauseMenuSystem->PopScreen();
    } else {
        pPauseMenuSystem->ClearStack(nullptr);
    }
}

void PauseMenu_ShowCutsceneQuestionScreen(const char* question) {
    // Set before the check for a menu system, so an answer to an earlier question is not taken for
    // this one even if nothing can be shown.
    CutsceneQuestionScreen::result = -1; // asked now: no answer yet
    UIControls_Reset();
    if (!pPauseMenuSystem) {
        return;
    }
    pPauseMenuSystem->SendMessage(UIMSG_RESET);
    CutsceneQuestionScreen* screen =
        ui_cast<CutsceneQuestionScreen*>(pPauseMenuSystem->FindChild("CutsceneQuestionScreen"));
    pPauseMenuSystem->PushScreen(screen);
    if (UIText* text = screen ? screen->Question() : nullptr) {
        text->UseText(question); // the caller's: not interned
    }
}

int PauseMenu_CutsceneQuestionResult() { return CutsceneQuestionScreen::result; }

namespace {

// Chooses by the state of the pause: an unpaused game is paused and the menu opened at the
// message, another owner's pause makes the message wait, and an open menu gets it on its stack.
void ShowAutosaveScreen(const char* id) {
    if (!gb.bPaused) {
        Pause();
        PauseMenu_Reset(id, true);
        return;
    }
    if (!pPauseMenuSystem) {
        return;
    }
    if (gb.pauseOwner != PAUSE_OWNER_PAUSE_MENU) {
        // One message can wait; a later one replaces it. The pointer itself is kept, so the id has
        // to outlive the wait, as the string literals passed below do.
        pPendingAutosaveScreen = id; // the shop's pause: shown after it
        return;
    }
    UIScreen* top = Top();
    if (top && top->id && !Str_CompareIgnoreCase(top->id, "AutosaveWarning")) {
        // The result replaces the warning, so closing the message does not lead back to it.
        pPauseMenuSystem->ChangeScreen(id);
    } else {
        pPauseMenuSystem->PushScreen(id);
    }
}

} // namespace

void PauseMenu_ShowAutosaveCardRemovedScreen() { ShowAutosaveScreen("AutosaveCardRemoved"); }
void PauseMenu_ShowAutosaveErrorScreen() { ShowAutosaveScreen("AutosaveError"); }

void PauseMenu_ShowPendingAutosave() {
    if (!pPendingAutosaveScreen || (gb.bPaused && gb.pauseOwner != PAUSE_OWNER_PAUSE_MENU)) {
        return;
    }
    const char* id = pPendingAutosaveScreen;
    // Cleared before the call, because ShowAutosaveScreen may store a waiting message again and
    // clearing afterwards would lose it.
    pPendingAutosaveScreen = nullptr;
    ShowAutosaveScreen(id);
}

NoisySystem* PauseMenu_GetSystem() { return pPauseMenuSystem; }
View* PauseMenu_GetView() { return &pauseView; }

namespace {

// Adapts the signature: the flow's service passes an untyped pointer, which has to be a screen
// name or null.
void ResetFromFlow(void* screen, bool bPauseMusic) { PauseMenu_Reset((const char*)screen, bPauseMusic); }

} // namespace

// Only fills in the table; nothing is loaded until the flow calls PauseMenuInit. It has to run
// before the flow uses these entries.
void PauseMenu_Install() {
    gMenuServices.PauseMenuInit = PauseMenu_Init;
    gMenuServices.PauseMenuDeinit = PauseMenu_Deinit;
    gMenuServices.PauseMenuUpdate = PauseMenu_Update;
    gMenuServices.PauseMenuDraw = PauseMenu_Draw;
    gMenuServices.PauseMenuReset = ResetFromFlow;
    gMenuServices.PauseMenuEnter = PauseMenu_Enter;
    gMenuServices.PauseMenuExit = PauseMenu_Exit;
    gMenuServices.PauseMenuShowGameInfoScreen = PauseMenu_ShowGameInfoScreen;
    gMenuServices.PauseMenuShowSlotSelectScreen = PauseMenu_ShowSlotSelectScreen;
    gMenuServices.PauseMenuShowCartConfigurationScreen = PauseMenu_ShowCartConfigurationScreen;
    gMenuServices.PauseMenuShowDadadaConfigurationScreen = PauseMenu_ShowDadadaConfigurationScreen;
    gMenuServices.PauseMenuBriefingStart = PauseMenu_BriefingStart;
    gMenuServices.PauseMenuBriefingEnd = PauseMenu_BriefingEnd;
    gMenuServices.PauseMenuShowCutsceneQuestionScreen = PauseMenu_ShowCutsceneQuestionScreen;
    gMenuServices.PauseMenuCutsceneQuestionResult = PauseMenu_CutsceneQuestionResult;
    gMenuServices.GetPauseView = PauseMenu_GetView;
}
