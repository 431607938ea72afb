// The loading screens' screen types. A LoadingScreen fades in from black
// while the loader runs and, once the loader has finished (and an opening
// cutscene loading under it is ready), pops itself and fades out before
// its exit is reported; the load ends when it has left the stack. A
// PausedLoadingScreen waits for a press of control 12 instead, showing a
// turning paw and a progress container while loading and a prompt after.
//
// Main thread only.
#pragma once

#include "framework/ui/UIControls.h"
#include "framework/ui/UIScreen.h"

class LoadingScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { FADE_PER_SECOND = 3 }; // 1/3 s in and out

    void Init() override;
    void Update() override;
    // Over whatever was drawn before it: the depth buffer is cleared first.
    void Draw(const RenderContext& ctx) override;
    // From black, visible, and every sound stopped.
    void OnEnter() override;
    // Only marks the exit: Update fades out first and then reports it.
    void OnExit() override;

    u8 bExiting;
};

class PausedLoadingScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    // "BaseScreen" among the root's children, its "ProgressIndicator" (a
    // container) and that one's "Paw" (any element: the paw's turn is kept
    // here), and this screen's "Prompt", hidden.
    void Resolve() override;
    void Update() override;
    void OnEnter() override;

    // Control 12 was just pressed on the current UI input, or, in the game
    // modes whose low three bits are 1 or 3, on this screen's own pad 0.
    bool WasPromptPressed() const;

    u8 bInputBlocked;
    u8 bWaitForLoad;
    UIObject* pBaseScreen;
    UIObject* pPrompt;
    UIContainer* pProgress;
    UIObject* pPaw;
    // The paw's turn in [0, 1) and the progress container's countdown
    // (active while above 0).
    f32 pawValue;
    f32 progressCountdown;
    UIInputTracker input;
};
