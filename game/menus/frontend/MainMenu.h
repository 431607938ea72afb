// The front end's main menu: its choices are the buttons of
// "MainMenuButtons", led by the screen file's events; the code adds the
// logo's hand-over from the title, the bars of dots that slide in behind
// the menu, a new game's progress record, the options' reset, START as a
// second way to choose, and forgetting a lost second pad. Main thread only.
#pragma once

#include "framework/ui/UIElements.h"

class Zu3Logo;

// Two bars of a repeated texture growing from the top and bottom edges
// towards the middle, each to 40 % of the image's height in one second.
class LetterboxDotsImage : public UIImage {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { COLUMNS = 14 };

    void Init() override;
    void Update() override;
    void Draw(const RenderContext& ctx) override;
    // Reset: no bars. Show: full bars.
    int Message(UIMessage* msg) override;

    float FullHeight() const { return 0.8f * (attributes.height * 0.5f); }

    f32 barHeight;
};

class MainMenuScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void Update() override;
    void Resolve() override;
    void OnEnter() override;

    LetterboxDotsImage* dots;
    Zu3Logo* logo;
    UIImage* fader;
    UIButtonGroup* buttons;

private:
    void UpdateHandOver();
    void Choose(bool bStart);
};
