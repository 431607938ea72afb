// The language state (game state 1): on a 50 Hz console with two or more
// translations on the disc, a list of the languages, each in its own
// words, from which the player picks the game's language; otherwise it
// passes straight on to the front end. The list's screen also works
// inside the front end, where a choice pops it and changes the language in
// place. Main thread only.
#pragma once

#include "framework/ui/UIElements.h"

class NoisySystem;

class LanguageSelectScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { LANGUAGES = 10, ROW_HEIGHT = 36 };

    void Init() override;
    // Builds the list while the screen file is read.
    void LoadDone() override;
    void Update() override;
    // Selects the current language and snaps the marker to it.
    void OnEnter() override;

    UIButtonGroup* languageGroup; // null with fewer than two languages
};

void Language_Init();
void Language_Update();
void Language_Draw();
void Language_Deinit();

// The state's system (null while the state is not running) and the number
// of languages the screen counted.
NoisySystem* Language_GetSystem();
int Language_GetCount();
