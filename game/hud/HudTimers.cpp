#include "game/hud/HudTimers.h"

#include <cstdio>

#include "engine/core/System_GC.h"
#include "framework/PXSound.h"
#include "game/hud/Hud.h"
#include "game/hud/HudItem.h"
#include "game/hud/UITools.h"

UI_DEFINE_DESCRIPTOR(HudTimer, "HudTimer", &UIContainer::descriptor);
UI_DEFINE_DESCRIPTOR(RaceCountDownTimer, "RaceCountDownTimer", &HudTimer::descriptor);

namespace {

const u16 kTextFlags = UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SCALE | UIATTR_SIZE | UIATTR_ALIGNMENT; // 59
const f32 kSecondDrawY = 384.0f;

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
        text->text = nullptr;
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
    // Truncated toward zero; below zero the clock stays at 00:00.
    int s = (int)time;
    if (s < 0) {
        s = 0;
    }
    const int minutes = s / 60 < 99 ? s / 60 : 99;
    snprintf(buffer, sizeof buffer, "%02d:%02d", minutes, s % 60);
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

void RaceCountDownTimer::SetCountDownTime(float t) {
    attributes.scale = t;
    nextBeepSecond = (int)t;
}

void RaceCountDownTimer::LoadResources() {
    HudTimer::LoadResources();
    baseScale = attributes.scale;
}

void RaceCountDownTimer::ResetTimer() {
    time = 0.0f;
    shownNumber = 0;
}

void RaceCountDownTimer::UpdateTextBuffer() {
    const int n = (int)(time + 0.999f);
    shownNumber = n;
    if (n <= 0) {
        shownNumber = 0;
        Hide();
        bVisible = 0;
        nextBeepSecond = (int)baseScale;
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
    if ((int)(time + 0.99f) == nextBeepSecond && nextBeepSecond > 0) {
        PXSound_Play(BEEP_SOUND, 0, -1);
        beepsPlayed++;
        nextBeepSecond = (int)baseScale - beepsPlayed;
    }
}

void RaceCountDownTimer::Draw(const RenderContext& ctx) {
    HudTimer::Draw(ctx);
    if (bDrawTwice) {
        const f32 y = attributes.position.y;
        attributes.position.y = kSecondDrawY;
        HudTimer::Draw(ctx);
        attributes.position.y = y;
    }
}
