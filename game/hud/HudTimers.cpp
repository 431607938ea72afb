/*
 * Counts a time down and writes it into a buffer that a text child displays. StartTimer arms the
 * clock, Update spends the delay and then the time, and the virtual UpdateTextBuffer turns the
 * result into text; the countdown overrides that step to get its single number, its changing scale
 * and its beeps. Update does not stop at zero: time runs on below it, where owners can read it.
 */
#include "game/hud/HudTimers.h"

#include <cstdio>

#include "engine/core/System_GC.h"
#include "framework/sound/PXSound.h"
#include "game/hud/Hud.h"
#include "game/hud/HudItem.h"
#include "game/hud/UITools.h"

UI_DEFINE_DESCRIPTOR(HudTimer, "HudTimer", &UIContainer::descriptor);
UI_DEFINE_DESCRIPTOR(RaceCountDownTimer, "RaceCountDownTimer", &HudTimer::descriptor);

namespace {

const u16 kTextFlags = UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SCALE | UIATTR_SIZE | UIATTR_ALIGNMENT; // 59
const f32 kSecondDrawY = 384.0f;

// Seconds as a whole number toward zero, 0 below zero (and for NaN), the
// largest int for times beyond it: an owner's time is any float, and the
// conversion of one out of range is undefined.
int WholeSeconds(float t) {
    if (!(t > 0.0f)) {
        return 0;
    }
    // 2147483520 is the largest float below 2 to the power 31, so whatever is less than it fits an
    // int.
    return t < 2147483520.0f ? (int)t : 2147483647;
}

} // namespace

// ---------------------------------------------------------------- clock

void HudTimer::Init() {
    UIContainer::Init();
    bRunning = 0;
    time = delay = 0.0f;
    buffer[0] = 0;
    text = HudItem_CreateText(buffer, kTextFlags, 0.0f, 0.0f, 106.0f, 26.0f, 1.5f, UIALIGN_CENTRE | UIALIGN_MIDDLE);
    Add(text);
}

void HudTimer::Deinit() {
    if (text) {
        // UpdateTextBuffer writes nothing but buffer, so the text reads it in place; it is
        // detached from that memory before the container is torn down.
        text->UseText(nullptr);
        text = nullptr;
    }
    UIContainer::Deinit();
}

void HudTimer::StartTimer(float startTime, float startDelay) {
    bRunning = 1;
    time = startTime;
    delay = startDelay;
    UpdateTextBuffer();
    SendScriptMessage(UIMSG_ENABLE);
}

void HudTimer::Update() {
    if (bEnabled && bRunning == 1) {
        // The delay's overshoot is not carried over: with 0.01 left and a frame of 0.016, delay
        // ends at -0.006 and time first drops on the next frame.
        if (delay > 0.0f) {
            delay -= gUpdateTimeDelta;
        } else {
            time -= gUpdateTimeDelta;
        }
        UpdateTextBuffer();
    }
    UIContainer::Update();
}

void HudTimer::UpdateTextBuffer() {
    // Below zero the clock stays at 00:00.
    const int s = WholeSeconds(time);
    // At 6000 seconds the minutes stay at 99 while the seconds go on, giving 99:00.
    const unsigned minutes = s / 60 < 99 ? (unsigned)(s / 60) : 99u;
    snprintf(buffer, sizeof buffer, "%02u:%02u", minutes, (unsigned)s % 60u);
}

void HudTimer::Show() { text->SendScriptMessage(UIMSG_SHOW); }

void HudTimer::Hide() { text->SendScriptMessage(UIMSG_HIDE); }

void HudTimer::Draw(const RenderContext& ctx) {
    if (Hud_CollectionScreenActive()) {
        return;
    }
    UIContainer::Draw(ctx);
}

// ---------------------------------------------------------------- countdown

void RaceCountDownTimer::Init() {
    HudTimer::Init();
    baseScale = 0.0f;
    nextBeepSecond = 0;
    beepsPlayed = 0;
    shownNumber = 0;
    bDrawTwice = false;
}

// Leaves time alone; StartTimer still has to set it.
void RaceCountDownTimer::SetCountDownTime(float t) {
    attributes.scale = t;
    nextBeepSecond = WholeSeconds(t);
}

void RaceCountDownTimer::LoadResources() {
    HudTimer::LoadResources();
    baseScale = attributes.scale;
}

void RaceCountDownTimer::SetTextureName(const char* name) {
    if (text) {
        text->fontName = UIStringTable_Add(name);
    }
}

void RaceCountDownTimer::ResetTimer() {
    // The next UpdateTextBuffer then sees 0.999, which is 0 whole seconds, so it hides the number
    // and rearms the beeps.
    time = 0.0f;
    shownNumber = 0;
}

void RaceCountDownTimer::UpdateTextBuffer() {
    // Adding 0.999 rounds up: 2.7 gives 3.699 and shows 3 at full size, while 2.2 gives 3.199,
    // still 3 but at 0.199 of baseScale.
    const int n = WholeSeconds(time + 0.999f);
    shownNumber = n;
    if (n <= 0) {
        shownNumber = 0;
        Hide();
        bVisible = 0;
        nextBeepSecond = WholeSeconds(baseScale);
        beepsPlayed = 0;
        return;
    }
    shownNumber = n % 60;
    // Full size for the first half of each second, then shrinking away.
    const f32 f = (time + 0.999f) - (f32)shownNumber;
    attributes.scale = f > 0.5f ? baseScale : baseScale * f;
    snprintf(buffer, sizeof buffer, "%01d", shownNumber);
    UpdateSound();
}

void RaceCountDownTimer::UpdateSound() {
    if (!bVisible) {
        return;
    }
    // From a count of 3 the beeps come at 3, 2 and 1: each lowers nextBeepSecond by one, so a
    // number beeps once, and the test for above 0 ends the series.
    if (WholeSeconds(time + 0.99f) == nextBeepSecond && nextBeepSecond > 0) {
        PXSound_Play(BEEP_SOUND, 0, -1);
        beepsPlayed++;
        nextBeepSecond = WholeSeconds(baseScale) - beepsPlayed;
    }
}

void RaceCountDownTimer::Draw(const RenderContext& ctx) {
    HudTimer::Draw(ctx);
    if (bDrawTwice) {
        // The move is made on the timer's real placement, so y is put back; otherwise the next
        // frame would draw both copies at kSecondDrawY.
        const f32 y = attributes.position.y;
        attributes.position.y = kSecondDrawY;
        HudTimer::Draw(ctx);
        attributes.position.y = y;
    }
}
