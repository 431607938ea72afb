// Until the new-game screens exist, "New Game" on the demo's main menu
// pushes this screen, which starts the demo level in the start chunk at
// once, as the new-game flow does when its screens are skipped.
#pragma once

#include "framework/UIScreen.h"

class DemoNewGameScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();
    void OnEnter() override;
};

// Adds the screen to the UI type list (at start-up).
void DemoNewGameScreen_Register();
