// A hint line that fades in at the bottom of the screen, stays a set time
// and fades out, without stopping the game (ControlTextObject), and the
// level prop that shows one when switched on ("FunctionOn"); only one
// command prop shows its text at a time, and none advances or draws while
// the message box is open. Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "game/hud/UITools.h"

class ControlTextObject : public DSText {
public:
    enum { STATE_HIDDEN = 0, STATE_FADING_IN = 1, STATE_FADING_OUT = 2, STATE_SHOWN = 3 };
    void Init() override;
    void Deinit() override;
    // "stringID" (int), "stayOnTime" (float).
    bool LoadPropLine(QEIniLine* line);
    // Refused unless 0 -> 1, 1 -> 3, 3 -> 2 or any -> 0.
    void SetState(int s);
    int GetState() const { return state; }
    void Update() override;
    // Ortho, placed for the current screen shape, in a default context.
    void Draw();
    void Draw(const RenderContext& ctx) override { DSText::Draw(ctx); }
    void SetTextWidthHeight(float w, float h);
    void SetTextPosition(QEVector3 pos);
    void SetStringID(int id);

    bool bWideApplied;
    f32 normalWidth, wideWidth, normalX, wideX;
    f32 stayOnTime;
    f32 stayTimer;
    s32 state;
};

class ControlCommandProp : public QEProp {
public:
    enum { MSG_HIDE = 117, MSG_FUNCTION_OFF = 267, MSG_FUNCTION_ON = 268 };
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void Activate() { SetState(ControlTextObject::STATE_FADING_IN); }
    void Deactivate() { SetState(ControlTextObject::STATE_FADING_OUT); }
    void SetState(int s);

    ControlTextObject text;
    // Where it was placed: the chunk updates only props with a matrix.
    alignas(16) Matrix placement;
    // The frame it last drew in: the draw layer and gPropServices'
    // ControlCommandDraw both reach it, and a text drawn twice would show
    // twice as strong.
    u32 drawnFrame;
    static ControlCommandProp* pCurrent;
};

// The message box opening hides the current command prop's text at once.
void ControlCommandProp_HideCurrent();
// gPropServices.ControlCommandDraw: the current prop draws.
void ControlCommandProp_InstallServices();
