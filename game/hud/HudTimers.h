// The on-screen clock of timed objectives and races ("mm:ss" counting down
// after an optional delay) and the race's big 3, 2, 1 with a beep per
// number. Neither has an end event: owners read GetCurrentTime. Main
// thread only.
#pragma once

#include "framework/ui/UIElements.h"

class DSText;

class HudTimer : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();
    enum { BUFFER = 8 };
    void Init() override;
    void Deinit() override;
    void Update() override;
    // Nothing while the collection screen shows.
    void Draw(const RenderContext& ctx) override;
    void StartTimer(float startTime, float startDelay);
    virtual void UpdateTextBuffer();
    float GetCurrentTime() const { return time; }
    void Show();
    void Hide();

    s32 bRunning;
    DSText* text;
    char buffer[BUFFER];
    f32 time;
    f32 delay;
};

// The count is the container's scale (SetCountDownTime sets both, and the
// scale at LoadResources is the count every later run starts from), so the
// count must be set before the resources are loaded.
class RaceCountDownTimer : public HudTimer {
public:
    UI_DECLARE_DESCRIPTOR();
    enum { BEEP_SOUND = 140 };
    void Init() override;
    void LoadResources() override;
    void Draw(const RenderContext& ctx) override;
    void UpdateTextBuffer() override;
    void SetCountDownTime(float t);
    // The font its number is drawn in.
    void SetTextureName(const char* name);
    void ResetTimer();
    void UpdateSound();

    f32 baseScale;
    s32 nextBeepSecond;
    s32 beepsPlayed;
    s32 shownNumber;
    bool bDrawTwice;
};
