/*
 * Drives on-screen counters through a slide-in, count, hold and slide-out cycle, and builds their
 * text and icon children in code. Update runs the state machine once a frame, and its state
 * changes go through SetState, which does the entry work and then repositions the item. Subclasses
 * plug in through IsDisplayUpToDate and UpdateDisplay: a difference between shown and wanted value
 * is what brings a hidden item in. Numbers are printed into buffers inside the counter objects,
 * which their text children keep using, so Deinit detaches the texts before the container goes
 * down. CurrentOfTotalCounter shares only the child helpers and the buffer scheme, not the states.
 */
#include "game/hud/HudItem.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "engine/core/System_GC.h"
#include "game/hud/Hud.h"
#include "game/hud/UITools.h"

UI_DEFINE_DESCRIPTOR(HudItem, "HudItem", &UIContainer::descriptor);
UI_DEFINE_DESCRIPTOR(HudCounter, "HudCounter", &HudItem::descriptor);
UI_DEFINE_DESCRIPTOR(ImageCounter, "ImageCounter", &HudCounter::descriptor);
UI_DEFINE_DESCRIPTOR(CurrentOfTotalCounter, "CurrentOfTotalCounter", &UIContainer::descriptor);

namespace {

const f32 kSlideTime = 0.5f; // seconds of a full slide in or out
const f32 kStepTime = 0.1f;  // the counting pause and step
const f32 kHoldTime = 2.0f;
const f32 kSlideDistance = 100.0f;
const f32 kRestTop = 38.4f;
const f32 kRestBottom = 473.6f;
const f32 kRestLeft = 48.0f;
const f32 kRestRight = 592.0f;
// The font of every HUD number (a literal: the string table does not own it).
const char* const kHudFont = "font_arial";

} // namespace

// The child comes back unattached: the caller must Add it to a container.
UIObject* HudItem_CreateChild(UIObjectDescriptor* type, u16 flags, float x, float y, float width, float height,
                              int alignment) {
    UIObject* o = type->CreateInstance();
    Attributes& a = o->attributes;
    a.flags = flags;
    a.position = {x, y, 0.0f, 1.0f};
    a.width = width;
    a.height = height;
    a.alignment = alignment;
    return o;
}

// The buffer is handed over once; later changes are printed straight into it with no further
// UseText call. It must therefore stay valid until UseText(nullptr).
DSText* HudItem_CreateText(char* buffer, u16 flags, float x, float y, float width, float height, float scale,
                           int alignment) {
    DSText* t = (DSText*)HudItem_CreateChild(&DSText::descriptor, flags, x, y, width, height, alignment);
    t->fontName = kHudFont;
    t->UseText(buffer);
    t->attributes.scale = scale;
    return t;
}

// ---------------------------------------------------------------- item

void HudItem::Init() {
    UIContainer::Init();
    transition = 1.0f;
    stateTimer = 0.0f;
    screenMode = HUDMODE_NORMAL;
    state = HUDSTATE_OFF;
    bVisible = 0;
}

// Entering and leaving keep the current transition, so an item turned round halfway slides back
// from where it is: at 0.4 on the way out it needs 0.2 s to return.
void HudItem::SetState(HudCounterState s) {
    switch (s) {
    case HUDSTATE_OFF:
        transition = 1.0f;
        bVisible = 0;
        break;
    case HUDSTATE_ENTERING:
        bVisible = 1;
        break;
    case HUDSTATE_COUNTING:
        transition = 0.0f;
        stateTimer = kStepTime;
        break;
    case HUDSTATE_ON:
        transition = 0.0f;
        stateTimer = kHoldTime;
        // Tests the state being left, which is why state is assigned only after the switch. Coming
        // straight from off is the jump without a slide, where nothing has made the item visible
        // yet.
        if (state == HUDSTATE_OFF) {
            bVisible = 1;
        }
        break;
    case HUDSTATE_LEAVING:
        break;
    }
    state = s;
    UpdateTransition();
}

// Only one axis is written, and top or bottom wins over left or right. A top item at transition
// 0.25 sits at y 38.4 - 25 = 13.4; its x stays as the owner set it.
void HudItem::UpdateTransition() {
    Attributes& a = attributes;
    const int v = a.alignment & UIALIGN_VMASK;
    const int h = a.alignment & UIALIGN_HMASK;
    const f32 out = kSlideDistance * transition;
    if (v == UIALIGN_TOP) {
        a.position.y = kRestTop - out;
    } else if (v == UIALIGN_BOTTOM) {
        a.position.y = kRestBottom + out;
    } else if (h == UIALIGN_RIGHT) {
        a.position.x = kRestRight + out;
    } else {
        a.position.x = kRestLeft - out;
    }
    a.flags |= UIATTR_POSITION;
}

// Without animation a running count is left to finish, and Update then holds or dismisses the item
// by the new mode. With animation, going back to normal while the value is still behind starts no
// slide; the item leaves after counting and holding.
void HudItem::SetAlwaysOnScreen(bool bOn, bool bAnimate) {
    screenMode = bOn ? HUDMODE_ALWAYS_ON : HUDMODE_NORMAL;
    if (bAnimate) {
        if (screenMode == HUDMODE_ALWAYS_ON && (state == HUDSTATE_OFF || state == HUDSTATE_LEAVING)) {
            SetState(HUDSTATE_ENTERING);
        } else if (screenMode == HUDMODE_NORMAL && state != HUDSTATE_OFF && IsDisplayUpToDate()) {
            SetState(HUDSTATE_LEAVING);
        }
    } else if (state != HUDSTATE_COUNTING) {
        SetState(screenMode == HUDMODE_ALWAYS_ON ? HUDSTATE_ON : HUDSTATE_OFF);
    }
}

// Switching the mode off only restores normal: the item stays as it is until its value changes or
// it is told to show.
void HudItem::SetAlwaysOffScreen(bool bOff, bool bAnimate) {
    screenMode = bOff ? HUDMODE_ALWAYS_OFF : HUDMODE_NORMAL;
    if (screenMode != HUDMODE_ALWAYS_OFF) {
        return;
    }
    if (!bAnimate) {
        SetState(HUDSTATE_OFF);
    } else if (state != HUDSTATE_OFF) {
        SetState(HUDSTATE_LEAVING);
    }
}

int HudItem::Message(UIMessage* msg) {
    if (msg->id == UIMSG_SHOW) {
        if (state == HUDSTATE_OFF || state == HUDSTATE_LEAVING) {
            SetState(HUDSTATE_ENTERING);
        } else if (state == HUDSTATE_ON) {
            // Re-entering the same state reloads the two-second hold. Entering and counting need
            // nothing, as they lead to a fresh hold anyway.
            SetState(HUDSTATE_ON);
        }
    }
    return UIContainer::Message(msg);
}

void HudItem::Update() {
    const f32 dt = gUpdateTimeDelta;
    switch (state) {
    case HUDSTATE_OFF:
        if (screenMode != HUDMODE_ALWAYS_OFF && !IsDisplayUpToDate()) {
            SetState(HUDSTATE_ENTERING);
        }
        break;
    case HUDSTATE_ENTERING:
        transition -= dt / kSlideTime;
        if (transition <= 0.0f) {
            // Goes through counting even when the value is current, which gives a 0.1 s pause
            // before the hold begins.
            SetState(HUDSTATE_COUNTING);
        } else {
            UpdateTransition();
        }
        break;
    case HUDSTATE_COUNTING:
        stateTimer -= dt;
        if (stateTimer <= 0.0f) {
            if (IsDisplayUpToDate()) {
                SetState(HUDSTATE_ON);
            } else {
                // The override has to reload stateTimer, as HudCounter's does; otherwise the
                // display would step every frame.
                UpdateDisplay();
            }
        }
        break;
    case HUDSTATE_ON:
        if (!IsDisplayUpToDate()) {
            SetState(HUDSTATE_COUNTING);
        } else {
            stateTimer -= dt;
            if (screenMode != HUDMODE_ALWAYS_ON && stateTimer <= 0.0f) {
                SetState(HUDSTATE_LEAVING);
            }
        }
        break;
    case HUDSTATE_LEAVING:
        // The mode is tested first so that a value changing during the slide cannot bring an
        // always-off item back.
        if (screenMode == HUDMODE_ALWAYS_OFF || IsDisplayUpToDate()) {
            transition += dt / kSlideTime;
            if (transition >= 1.0f) {
                SetState(HUDSTATE_OFF);
            } else {
                UpdateTransition();
            }
        } else {
            SetState(HUDSTATE_ENTERING); // the value changed while leaving
        }
        break;
    default:
        break;
    }
    // Keeps the hidden number moving to its target, so changes made meanwhile need not slide the
    // item in once the mode is normal again.
    if (screenMode == HUDMODE_ALWAYS_OFF && !IsDisplayUpToDate()) {
        UpdateDisplay();
    }
    UIContainer::Update();
}

// ---------------------------------------------------------------- counters

void HudCounter::Init() {
    HudItem::Init();
    // Fills the buffer before the text child is given it.
    ResetCounter(0);
    text = HudItem_CreateText(textBuffer, UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SCALE | UIATTR_SIZE | UIATTR_ALIGNMENT,
                              144.0f, 0.0f, 70.0f, 32.0f, 1.5f, 0);
    Add(text);
}

void HudCounter::Deinit() {
    if (text) {
        text->UseText(nullptr);
        text = nullptr;
    }
    HudItem::Deinit();
}

// Setting both values leaves the display up to date, so a reset does not make the item appear.
void HudCounter::ResetCounter(int n) {
    displayed = target = n;
    snprintf(textBuffer, sizeof textBuffer, "%d", n);
}

// The step is chosen anew from the remaining gap, so counting slows near the target. From 0 to 235
// it takes one step of 100, twelve of 10 and fifteen of 1: 28 steps, about 2.8 s.
void HudCounter::UpdateDisplay() {
    // In 64 bits: the gap between two ints can exceed an int.
    const long long gap = llabs((long long)target - (long long)displayed);
    long long step = gap <= 20 ? 1 : gap <= 200 ? 10 : gap <= 2000 ? 100 : 1000;
    // Takes effect only for a gap of 0, where the step of 1 would overshoot; every larger gap is
    // at least its step.
    if (step > gap) {
        step = gap;
    }
    displayed = (s32)(target > displayed ? displayed + step : displayed - step);
    snprintf(textBuffer, sizeof textBuffer, "%d", displayed);
    stateTimer = kStepTime;
}

// Needs the text child, so it must follow Init. With the 70-unit text the width is 118, and the
// number's x is 118 for a left item, 59 for a centred one and -68 for a right one. The text is
// middle-aligned, hence the 24-unit shift in y for top and bottom items.
void HudCounter::AlignChildren() {
    Attributes& a = attributes;
    a.width = 48.0f + text->attributes.width;
    a.height = 48.0f;
    a.flags |= UIATTR_SIZE;
    Attributes& t = text->attributes;
    t.alignment = UIALIGN_RIGHT | UIALIGN_MIDDLE;
    const int v = a.alignment & UIALIGN_VMASK;
    const int h = a.alignment & UIALIGN_HMASK;
    t.position.y = v == UIALIGN_TOP ? 0.5f * a.height : v == UIALIGN_BOTTOM ? -0.5f * a.height : 0.0f;
    t.position.x = h == UIALIGN_LEFT ? a.width : h == UIALIGN_RIGHT ? -68.0f : 0.5f * a.width;
}

void ImageCounter::Init() {
    HudCounter::Init();
    image = (UIImage*)HudItem_CreateChild(&UIImage::descriptor,
                                          UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SIZE | UIATTR_ALIGNMENT, 0.0f,
                                          0.0f, 48.0f, 48.0f, 0);
    Add(image);
}

void ImageCounter::AlignChildren() {
    // Must run first: the centred case below reads the width it sets, giving the icon x -59.
    HudCounter::AlignChildren();
    const int v = attributes.alignment & UIALIGN_VMASK;
    const int h = attributes.alignment & UIALIGN_HMASK;
    Attributes& i = image->attributes;
    // The icon takes the item's own vertical alignment, so unlike the number it needs no y shift.
    i.alignment = v | (h == UIALIGN_RIGHT ? UIALIGN_RIGHT : UIALIGN_LEFT);
    i.position.x = h == UIALIGN_CENTRE ? -0.5f * attributes.width : 0.0f;
}

// ---------------------------------------------------------------- current of total

void CurrentOfTotalCounter::Init() {
    UIContainer::Init();
    SetCurrent(0);
    SetSeparator("/");
    // Printed directly because SetTotal(0) would leave the total blank instead of showing 0.
    snprintf(totalBuffer, sizeof totalBuffer, "%d", 0);
    const u16 textFlags = UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SCALE | UIATTR_SIZE | UIATTR_ALIGNMENT;
    icon = (UIImage*)HudItem_CreateChild(&UIImage::descriptor,
                                         UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SIZE | UIATTR_ALIGNMENT, -58.0f,
                                         0.0f, 48.0f, 48.0f, UIALIGN_RIGHT | UIALIGN_MIDDLE);
    Add(icon);
    // The two numbers are aligned toward the separator at x 0, so extra digits grow outward on
    // both sides.
    currentText = HudItem_CreateText(currentBuffer, textFlags, -10.0f, 0.0f, 96.0f, 48.0f, 1.3f,
                                     UIALIGN_RIGHT | UIALIGN_MIDDLE);
    Add(currentText);
    separatorText = HudItem_CreateText(separatorBuffer, textFlags, 0.0f, 0.0f, 96.0f, 48.0f, 1.3f,
                                       UIALIGN_CENTRE | UIALIGN_MIDDLE);
    Add(separatorText);
    totalText = HudItem_CreateText(totalBuffer, textFlags, 10.0f, 0.0f, 96.0f, 48.0f, 1.3f,
                                   UIALIGN_LEFT | UIALIGN_MIDDLE);
    Add(totalText);
}

void CurrentOfTotalCounter::Deinit() {
    // Walks the addresses of the members so that each pointer is cleared as well as its text
    // detached.
    for (DSText** t : {&currentText, &separatorText, &totalText}) {
        if (*t) {
            (*t)->UseText(nullptr);
            *t = nullptr;
        }
    }
    UIContainer::Deinit();
}

void CurrentOfTotalCounter::Draw(const RenderContext& ctx) {
    // Only drawing is skipped; updates and the Set calls still take effect, so the values are
    // current when it shows again.
    if (Hud_CollectionScreenActive()) {
        return;
    }
    UIContainer::Draw(ctx);
}

// Touches only the buffer and the number, so Init can call it before the texts exist.
void CurrentOfTotalCounter::SetCurrent(int n) {
    snprintf(currentBuffer, sizeof currentBuffer, "%d", n);
    current = n;
}

void CurrentOfTotalCounter::SetTotal(int n) {
    if (n == 0) {
        // The separator stays: a current of 5 then reads "5/" unless SetSeparator is given null or
        // an empty string.
        totalBuffer[0] = 0;
    } else {
        snprintf(totalBuffer, sizeof totalBuffer, "%d", n);
    }
}

// Going through "%s" keeps a percent sign in the separator literal.
void CurrentOfTotalCounter::SetSeparator(const char* s) { snprintf(separatorBuffer, sizeof separatorBuffer, "%s", s ? s : ""); }
