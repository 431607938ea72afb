// The first screens of the front end: the legal notice that fades in, holds
// and fades out before the publisher's video, and the title, on which the
// logo pops in, its subtitle ripples into place, pairs of eyes blink in the
// dark and "PressStart" blinks until the first pad's START opens the main
// menu (or, after half a minute, the screen fades to an attract video).
// The logo, its rippling subtitle and the eyes are widgets of their own.
// Main thread only.
#pragma once

#include "framework/ui/UIElements.h"

class CopyrightScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { STATE_FADE_IN = 0, STATE_HOLD = 1, STATE_FADE_OUT = 2 };

    void Init() override;
    void Update() override;
    void OnEnter() override;

    s32 state;
    f32 timer; // 0..1 through the current state
};

class WobbleImage : public UIImage {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { BANDS = 16 };

    void Init() override;
    void Update() override;
    void Draw(const RenderContext& ctx) override;
    int Message(UIMessage* msg) override;

    // The sideways shift of band edge j (0..BANDS).
    float Offset(int j) const;

    f32 phase; // radians
    u8 bArrived;
};

// The logo ("Img_ZCZ") and its subtitle ("Img_HUSK", a WobbleImage).
class Zu3Logo : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void Update() override;
    void Resolve() override;
    // Show: complete at once. Reset: the pop-in starts from nothing.
    int Message(UIMessage* msg) override;

    void SetZuLogoMat(const char* texture);
    void SetHUSKMat(const char* texture);
    float GetSineCounter() const;
    void SetSineCounter(float phase);

    UIImage* logoImage;
    WobbleImage* subtitle;
    u8 bPopping;
    u8 bSubtitleWasArrived;
    u8 bSubtitleJustArrived;
};

class BlinkingEyeImage : public UIImage {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { SIBLINGS = 5, MAX_PLACE_TRIES = 64 };

    struct Eyelid {
        f32 speed; // openings per second
        f32 delay; // seconds before the lid moves
        u8 bOpening;
        f32 opening; // the eye's height now, UI units
        f32 maxOpening;
    };

    void Init() override;
    void Update() override;
    void Draw(const RenderContext& ctx) override;
    void Resolve() override;
    // Show moves the pair to a new free place with new lids.
    int Message(UIMessage* msg) override;

    // The own position lies in the logo's middle rectangle, or the own
    // square (or its centre) overlaps another pair's square.
    bool BlinkingEyeIsNear() const;

    Eyelid lids[2]; // left, right
    s32 blinkCount;
    s32 blinksBeforeMove;
    s32 ownIndex;
    UIObject* siblings[SIBLINGS];

private:
    void PickPlace();
};

class TitleScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { EYES = 5 };

    void Init() override;
    void Update() override;
    void Resolve() override;
    void OnEnter() override;
    void OnExit() override;

    f32 idleTimer;
    f32 blinkTimer;
    s32 videoCounter;
    u8 bReady;
    u8 bToVideo;
    UIObject* pressStart;
    Zu3Logo* logo;
    BlinkingEyeImage* eyes[EYES];

private:
    // True when the screen asked to restart or leave.
    bool UpdateIdle();
    void ShowEyes(bool bShow);
};

// An image's context with UIImage::Draw's alignment shift, and its
// material (or none) in use for a primitive of that kind begun in matrix.
RenderContext MenuImage_AlignedContext(const RenderContext& ctx, const UIImage& image);
void MenuImage_Begin(const UIImage& image, int kind, const Matrix& matrix);
// The screen the UI system left when the current one was entered, by id
// (case ignored).
bool UIScreen_CameFrom(UIObject* screen, const char* id);
// The logo's textures for the current language: "Zu3_Logo_Top<code>" and
// "Zu3_Logo_Bot<code>".
void Zu3Logo_SetLanguageTextures(Zu3Logo* logo);
