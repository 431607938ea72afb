// The game's widget kit on the framework's UI elements: one-line button
// prompts and the bar that lays them out, drop-shadowed texts and texts
// that carry live values, buttons that throb or fade while selected, and
// progress bars. None of them reads keys of its own: each takes its base's
// screen-file keys and derives the rest in LoadDone, or is set up by the
// code that creates it. Main thread only.
#pragma once

#include "framework/ui/UIElements.h"

// A prompt: a button glyph and a translated text. Its object id picks the
// row of the prompt table ("Back", "Forward", ...); an id of no row makes
// it a plain text.
class PromptText : public UIText {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { PROMPT_ROWS = 7 };

    void Init() override;
    // Shows "<tag> <text>" for this one call; a prompt without a string id
    // shows its tag alone.
    void Draw(const RenderContext& ctx) override;
    void Resolve() override;
    // Reset: width = 20 + the length of what Draw shows, in its font.
    int Message(UIMessage* msg) override;

    // The row's button tag string, or null outside 0 to PROMPT_ROWS - 1.
    static const char* GetButtonString(int index);

    s32 buttonIndex; // -1: a plain text
};

// A row of prompts centred on the group's origin with equal gaps between
// them and at both ends; a row wider than the group shrinks to fit with
// no gaps. Hidden prompts take no room.
class PromptGroup : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();

    // The container's handling (Reset reaches every child first), then on
    // Reset the lay-out. Gives 1 for every message.
    int Message(UIMessage* msg) override;
    // Lays the visible children out across the group's width (a negative
    // width counts as 0).
    void Reset();
};

// A text with a drop shadow 2 units right and down.
class DSText : public UIText {
public:
    UI_DECLARE_DESCRIPTOR();
    void Init() override;
};

// A drop-shadowed text whose "%OPAL_COUNT%" and "%LEVEL_NAME%" (case
// ignored) show the opal count ("$%d") and the current level's title; "%%"
// shows one "%". The expansion is cut at EXPANDED_MAX - 1 characters.
class GameText : public DSText {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { EXPANDED_MAX = 320 };

    void Draw(const RenderContext& ctx) override;

    // The expansion of source into out (EXPANDED_MAX bytes).
    static void Expand(const char* source, char* out);
};

// A button that grows to 1.2 of its resting size while selected, then
// pulses about it. The authored scale is the largest it reaches.
class ThrobButton : public UIButton {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void LoadDone() override;
    void Update() override;
    int Message(UIMessage* msg) override;

    // The colour of the button table for a state.
    static QEVector4 StateColour(bool bEnabled, bool bSelected);

    f32 throbPhase; // radians; 0 while still growing
    f32 baseScale;
};

// A button shown only while selected: it fades in at 5 a second when
// selected and out otherwise, hiding itself once transparent.
class OptionButton : public UIButton {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void LoadDone() override;
    void Update() override;
    int Message(UIMessage* msg) override;

    f32 baseScale;
};

// A horizontal bar filling from the left; the texture is cropped, not
// squeezed.
class ProgressBar : public UIImage {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void LoadDone() override;
    // fraction 0 to 1 of the loaded width.
    void SetProgress(float fraction);

    f32 fullWidth;
};

// A vertical bar showing the lower part of its texture. Created by code
// only.
class ProgressBar2 : public UIImage {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void LoadDone() override;
    void SetProgress(float fraction);

    f32 fullHeight;
};

// The kit's screen-file types, appended in their fixed order to the UI type
// list (each listed once however often this runs): at start-up and again
// by the pause menu.
void UITools_RegisterAll();
// The first direct child that is a PromptGroup, or null.
PromptGroup* FindPrompt(UIContainer* container);
