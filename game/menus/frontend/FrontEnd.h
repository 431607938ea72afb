// The front end (game state 3): one sounding UI system built from
// "frontend.ui", which knows every front-end screen and widget type by
// name; the screens stacked on entry by why it was entered; the frame's
// update and draw; the pulled-pad freeze of the menus; and the three ways a
// level comes back here. Also the menus' turning 3D backdrop and the error
// box the loading screens set up. Main thread only.
#pragma once

#include "framework/ui/UIElements.h"

class NoisySystem;

// Why the front end is entered (FrontEnd_Init consumes it and leaves
// FRONTEND_ENTERED).
enum {
    FRONTEND_POWER_ON = 0,
    FRONTEND_MAIN_MENU = 2,
    FRONTEND_RACE_RESULTS = 3,
    FRONTEND_DADADA_RESULTS = 4,
    FRONTEND_ENTERED = 6,
};

// The slowly turning backdrop: its child "Enviro" (a UIModel) turns about
// the vertical axis, 2 pi in 256 s.
class FEBackground : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void Resolve() override;
    // Animates the children here: the backdrop moves in its draw pass.
    void Draw(const RenderContext& ctx) override;

    UIModel* environment;
};

// A full-screen text over a dark backing.
class ErrorMessage : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;

    UIText* text;
};

extern ErrorMessage errorMessage;

void FrontEnd_Init();
void FrontEnd_Update();
void FrontEnd_Draw();
void FrontEnd_Deinit();
void FrontEnd_GotoMainMenu();
void FrontEnd_GotoRaceResults();
void FrontEnd_GotoDadadaResults();
bool FrontEnd_IsGoingToRaceResults();
void FrontEnd_UpdateAutoLevelSwitch();

// The front end's types, each appended to the UI type list once, in their
// fixed order.
void FrontEnd_RegisterTypes();
// Forgets the lost pad: the current tracker unlocked and every tracker
// reset.
void FrontEnd_ForgetLostController();
// Records the device as lost: every tracker reset, the current one locked.
void FrontEnd_FreezeForLostController(int device);
// The view cleared to black and the system drawn in its 2D projection.
void FrontEnd_DrawSystem(UISystem* system);
// The default view as the menus draw: no fog, a third of pi, 300 to 1e6.
void FrontEnd_SetMenuProjection();

// Fills game flow's menu record: the language and front-end states and
// the ways back to the front end.
void Menus_Install();

NoisySystem* FrontEnd_GetSystem();
int FrontEnd_GetLoadingState();
void FrontEnd_SetLoadingState(int state);
