// HUD items: containers that live off screen, slide in when what they show
// changes, count their display toward the new value, hold for two seconds
// and slide away; counters of a number (with an icon beside it), and the
// plain current-of-total counter of level objectives and races. Items are
// created in code through their descriptors and handed to the HUD module
// (Hud_AddItem) or to an owning display. Main thread only.
#pragma once

#include "framework/ui/UIElements.h"

class DSText;

enum HudCounterState {
    HUDSTATE_OFF = 0,      // hidden, transition 1
    HUDSTATE_ENTERING = 1, // visible, sliding in
    HUDSTATE_COUNTING = 2, // on screen; the display steps every stateTimer
    HUDSTATE_ON = 3,       // on screen, up to date, holding
    HUDSTATE_LEAVING = 4,  // sliding out
};

enum HudScreenMode { HUDMODE_NORMAL = 0, HUDMODE_ALWAYS_ON = 1, HUDMODE_ALWAYS_OFF = 2 };

// The base of every slide-in item (a base only: its descriptor is for type
// tests, not registered).
//
// Every state change places the item by its alignment (UpdateTransition):
// top items at y 38.4, bottom ones at 473.6, middle ones at x 48 (592 when
// right-aligned), 100 units further out when off screen, whatever position
// they were given. Owners that place an item themselves do so after
// SetAlwaysOnScreen and after each state change, or see it overwritten.
class HudItem : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();

    // Off screen and hidden, normal mode.
    void Init() override;
    // The state step, then in always-off mode the display steps every
    // frame; then every child.
    void Update() override;
    // Show (2): off or leaving enters, holding starts its hold again.
    int Message(UIMessage* msg) override;

    virtual bool IsDisplayUpToDate() { return true; }
    virtual void UpdateDisplay() {}
    virtual void UpdateTransition();
    // The new state's entry work, then the state, then UpdateTransition.
    virtual void SetState(HudCounterState s);

    void SetAlwaysOnScreen(bool bOn, bool bAnimate);
    void SetAlwaysOffScreen(bool bOff, bool bAnimate);

    f32 transition; // 1 fully off screen, 0 fully on
    f32 stateTimer; // seconds left of the counting step or the hold
    s32 screenMode; // HudScreenMode
    s32 state;      // HudCounterState
};

// An item that shows a number stepping toward target (a base only).
class HudCounter : public HudItem {
public:
    UI_DECLARE_DESCRIPTOR();

    // 16 bytes: "%d" of any int and the opal counter's "$%d" of a negative
    // count (13) fit.
    enum { TEXT_BUFFER = 16 };

    // The number's text child ("font_arial", scale 1.5, 70 x 32 at x 144).
    void Init() override;
    void Deinit() override;
    bool IsDisplayUpToDate() override { return displayed == target; }
    // One step toward target (1, 10, 100 or 1000 by the gap: up to 20,
    // 200, 2000, beyond), the text, the next step in 0.1 s.
    void UpdateDisplay() override;
    void ResetCounter(int n);
    // Lays the text out beside a 48-unit icon space by the counter's own
    // alignment; owners call it after setting that.
    virtual void AlignChildren();

    DSText* text;
    char textBuffer[TEXT_BUFFER];
    s32 displayed;
    s32 target; // owners write it
};

// A counter with an icon (its picture set by the owner) left of the number.
class ImageCounter : public HudCounter {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void AlignChildren() override;

    UIImage* image;
};

// "icon current/total" (a plain container, not a HUD item); draws nothing
// while the HUD's collection screen shows.
class CurrentOfTotalCounter : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();

    // 12 bytes hold "%d" of any int; the separator is cut to 7 characters.
    enum { NUMBER_BUFFER = 12, SEPARATOR_BUFFER = 8 };

    void Init() override;
    void Deinit() override;
    void Draw(const RenderContext& ctx) override;

    void SetCurrent(int n);
    // 0 shows no total.
    void SetTotal(int n);
    void SetSeparator(const char* s);

    s32 current;
    UIImage* icon;
    DSText* currentText;
    DSText* separatorText;
    DSText* totalText;
    char currentBuffer[NUMBER_BUFFER];
    char separatorBuffer[SEPARATOR_BUFFER];
    char totalBuffer[NUMBER_BUFFER];
};

// Helpers for the HUD's items built in code: a child of a descriptor with
// the attribute flags, position, size and alignment given.
UIObject* HudItem_CreateChild(UIObjectDescriptor* type, u16 flags, float x, float y, float width, float height,
                              int alignment);
DSText* HudItem_CreateText(char* buffer, u16 flags, float x, float y, float width, float height, float scale,
                           int alignment);
