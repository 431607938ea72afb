// The game's one modal message box: up to three translated lines, the
// speaker's picture and, for questions, two answer buttons. While it is
// open the level stands still, the cameras take no pad input and every
// sound is paused; the owner that opened it hears the answer (186 first,
// 187 second, 188 closed). Built and released with the level's global
// resources; reached through gHudServices and gb.pControlTextBox. Main
// thread only.
#pragma once

#include "engine/render/View.h"
#include "framework/ui/UIElements.h"
#include "game/flow/records/ControlTextParameters.h"

class DSText;
class NoisyButtonGroup;
class QEProp;

// A UI model stretched apart in x and y (the box's background).
class NonUniformScaleModel : public UIModel {
public:
    UI_DECLARE_DESCRIPTOR();
    void Init() override;
    void Draw(const RenderContext& ctx) override;

    f32 scaleX, scaleY;            // animated by the box
    f32 widthFactor, heightFactor; // the box size over 384
};

class ControlTextBox : public UIContainer {
public:
    // "ControlTextBox": a screen file may hold a box of its own (the mission
    // loading screen's briefing).
    UI_DECLARE_DESCRIPTOR();

    enum {
        STATE_CLOSED = 0,
        STATE_GROW_HEIGHT = 1,
        STATE_GROW_WIDTH = 2,
        STATE_SETTLE = 3,
        STATE_AVATAR_IN = 4,
        STATE_HEADING_IN = 5,
        STATE_BODY_IN = 6,
        STATE_ACTION_IN = 7,
        STATE_WAITING = 8,
        STATE_CLOSING = 9,
    };
    enum {
        MSG_FIRST_ANSWER = 186,
        MSG_SECOND_ANSWER = 187,
        MSG_CLOSED = 188,
        BEEP_SOUND = 939,
        CAMERA_MAIN_BIT = 31,
    };

    // Builds the children; the box is usable from here to Deinit.
    void Init() override;
    void Deinit() override;

    void SetParameters(ControlTextParameters* p);
    void SetBoxSize(float w, float h);
    // An offset from the screen centre.
    void SetContainerPosition(float x, float y);
    // Opens the box for owner (may be null). Ignored while open, without
    // parameters, before Init and in the automatic level-switch mode.
    void Activate(QEProp* owner, void (*callback)(void*), void* arg);
    // Straight to the waiting state, without the opening.
    void SetStateVisible();
    void HideLoadingText();
    // Closes the box: with bFade through the closing fade and its beeps,
    // else at once. Sounds, cameras, the owner and bActionReady come back
    // on every way to state 0; owners call this instead of writing state.
    void Close(bool bFade);
    // The owner goes away: the box forgets it.
    void ReleaseOwner(QEProp* prop);

    void Update() override;
    void Draw();
    void Draw(const RenderContext&) override { Draw(); }
    // The beep sequence, also after the box has closed (the closing beeps
    // outlast it).
    void UpdateBeeps(float dt);
    bool IsOpen() const { return bBuilt && state != STATE_CLOSED; }

    void SetCameraInputs();
    void ResetCameraInputs();

    NonUniformScaleModel* background;
    UIImage* avatarImage;
    NoisyButtonGroup* buttons;
    DSText* lines[ControlTextParameters::LINE_COUNT]; // heading, body, action
    DSText* loadingText;
    f32 openTime;
    s32 state;
    s32 answer;
    ControlTextParameters* params;
    bool bActionReady;
    bool bBlankScreen;
    f32 width, height;
    f32 fadeTimer;
    f32 wobbleTime;
    QEProp* owner;
    View view;
    u32 cameraMask;
    bool bHandleCameraInputs;
    f32 beepInterval, beepTimer;
    bool bBeepRising, bBeepFalling;
    s32 beepCount, beepsPlayed;
    f32 beepPitch;
    void (*callback)(void*);
    void* callbackArg;
    bool bBuilt;

private:
    void Build();
    void StepState(float dt);
    void StepActionLine(float dt);
    void Answer();
    void Finish(bool bBeeps);
    void StartBeeps(bool bRising);
};

extern ControlTextBox controlTextBox;

// The box's entries of gHudServices.
void ControlTextBox_InstallServices();
