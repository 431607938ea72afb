// The pause menu: a second UI system built from "pause.ui" for the length of
// a level. While the game is paused by the menu (owner 1) it takes over the
// frame: its update runs instead of the level and its draw goes over the
// frozen scene. It also hosts the full-screen overlays other areas open
// over play (the radio briefing, a cutscene's question, the autosave's
// messages). Free functions over file statics, main thread only; every
// entry point is safe without a built menu.
#pragma once

class NoisySystem;
class View;

void PauseMenu_Init();
void PauseMenu_Deinit();
// Opens the menu on the screen (null: "Main"); sounds pause, and with
// bPauseMusic the music too.
void PauseMenu_Reset(const char* screen, bool bPauseMusic);
// The paused frame: false once the menu has closed and nobody else holds
// the pause.
bool PauseMenu_Update();
void PauseMenu_Draw();
void PauseMenu_Enter();
void PauseMenu_Exit();

void PauseMenu_AllowStartToQuit(bool bAllow);
void PauseMenu_AllowLeaveRace(bool bAllow);
bool PauseMenu_CanLeaveRace();
// The next close stops every sound instead of resuming them (once).
void PauseMenu_StopSoundsOnPauseMenuExit();

void PauseMenu_ShowGameInfoScreen();
// The stone-slot page for the hero's kind in hand, on slot 0 (the caller
// has paused the game).
void PauseMenu_ShowSlotSelectScreen();
void PauseMenu_ShowCartConfigurationScreen(int player);
void PauseMenu_ShowDadadaConfigurationScreen(int player);
void PauseMenu_BriefingStart();
void PauseMenu_BriefingEnd();

// A cutscene's question over play (the caller has paused the game); the
// text stays the caller's. The answer: PauseMenu_CutsceneQuestionResult,
// -1 until given.
void PauseMenu_ShowCutsceneQuestionScreen(const char* question);
int PauseMenu_CutsceneQuestionResult();
// The autosave's messages: shown over play (pausing it), in place of the
// autosave warning or over the menu's page. While another owner (the shop)
// holds the pause the page is held, and shown by the first call of
// PauseMenu_ShowPendingAutosave (each paused frame of the menu, and the
// autosave's frame) when the pause is the menu's or nobody's.
void PauseMenu_ShowAutosaveCardRemovedScreen();
void PauseMenu_ShowAutosaveErrorScreen();
void PauseMenu_ShowPendingAutosave();

NoisySystem* PauseMenu_GetSystem();
View* PauseMenu_GetView();

// The pause menu's types, each appended to the UI type list once.
void PauseMenu_RegisterTypes();
// Fills game flow's pause entries.
void PauseMenu_Install();
