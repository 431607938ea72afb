// The pause menu's screens: the zooming and fading base most of them share
// (TransitionScreen), the main page with its items greyed by the situation,
// the exit page, and the confirmations that quit, leave a level or a
// minigame, or restart a race. Which page follows which is data of
// "pause.ui". Main thread only.
#pragma once

#include "framework/ui/UIElements.h"

class PromptGroup;

// Zooms and fades in 1/8 s when the pause menu changes, pushes or pops
// screens, and out when it leaves one. Only in play (game state 5): in the
// front end and while loading it switches at once.
class TransitionScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    // 0 idle; 1, 2 entering after a change or a push; 3 entering after a
    // pop; 5, 7 leaving by a change or a pop; 6 leaving by a push.
    enum { IDLE = 0, ENTER_CHANGE = 1, ENTER_PUSH = 2, ENTER_POP = 3, LEAVE_OFFSET = 4 };
    static constexpr float ZOOM_SPEED = 8.0f;

    void Init() override;
    void OnEnter() override;
    void OnExit() override;
    void Update() override;
    void Draw(const RenderContext& ctx) override;

    s32 transition;
    // 0 at rest, -1 small and transparent, +1 large and transparent.
    f32 zoom;

private:
    // The screen the system left for this one, when it is a transition
    // screen too (it is animated by this one).
    TransitionScreen* Outgoing() const;
    void FinishExit(float limit);
};

// The radio briefing's page: a briefing cutscene (mode 2) goes on playing
// behind it, drawn with its own camera, while the rest of the game stays
// paused.
class BriefingScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    void Update() override;
    void Draw(const RenderContext& ctx) override;
};

// The in-game items of the main page, in their fixed order.
enum { PAUSE_MAIN_IN_GAME_BUTTONS = 5 };
extern const char* const pInGameButtonName[PAUSE_MAIN_IN_GAME_BUTTONS];

// The main page: every item but "Exit" is greyed and disabled outside the
// main game (mode 4), "Save" during an ordinary cutscene, "Exit" while the
// screen mask closes or is closed, "CallSheet" in a race level. Opening
// the menu selects the first item; coming back from a sub-page keeps it.
class PauseMainScreen : public TransitionScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void Resolve() override;
    void OnEnter() override;

    // Greyed: the label's red, green and blue 0.75; else its own colour.
    void SetButtonState(const char* name, bool bEnabled, const QEVector4& colour);

    UIButtonGroup* buttons;
    QEVector4 labelColour[PAUSE_MAIN_IN_GAME_BUTTONS];
    QEVector4 exitColour;
};

// The exit page: which ways out the situation offers.
class PauseExitScreen : public TransitionScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void Resolve() override;
    void OnEnter() override;

    void Offer(const char* name, bool bOn);

    UIButtonGroup* buttons;
    PromptGroup* promptGroup;
};

// A yes/no page whose second button confirms: by its id "QuitGame" quits
// to the main menu, "ExitLevel" leaves the level for its save level, any
// other leaves the running minigame.
class ExitConfirmScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { KIND_QUIT = 0, KIND_EXIT_LEVEL = 1, KIND_LEAVE_MINIGAME = 2 };

    void Init() override;
    void Resolve() override;
    void OnEnter() override;
    void Update() override;

    // A press of A with the second button selected.
    bool Confirmed() const;

    UIButtonGroup* buttons;
    s32 kind;
};

// Restarts the running race; in the main game it costs 100 opals.
class RestartRaceScreen : public ExitConfirmScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { RESTART_COST = 100 };

    void Init() override;
    void Resolve() override;
    void OnEnter() override;
    void Update() override;

    s32 restartTextId;
};

// The pause screen stack cleared, the menu's system found through the
// screen's root.
void PauseScreens_ClearStack(UIObject* screen);
// Leaves the level for its save level (the exit confirmation's kind 1).
void PauseScreens_LeaveLevel();
// An ordinary cutscene (not a briefing) is in progress.
bool PauseScreens_OrdinaryCutscene();
// The running race, minigame or level objective, or null.
QEProp* PauseScreens_ActiveObjective();
// The restart-race permission (the race manager sets it).
void PauseMenu_RestartRaceOption(bool bAllow);
bool PauseMenu_RestartRaceAllowed();
