// The hero's five looping sounds: swimming, grinding, an unused one, the
// idle's boomerang twirl and the low-air warning, each faded in and out by
// slot.
#include "engine/core/scene/QEProp.h"
#include "framework/sound/PXSound.h"
#include "game/hero/Zu.h"

namespace {

struct SlotRow {
    s32 soundEvent;
    bool bPositional;
    float fadeIn;
    float fadeOut;
};

const SlotRow kSlots[ZuSoundPlayer::NUM_SLOTS] = {
    {8, true, 0.75f, 0.75f},   // swimming on the surface
    {18, true, 0.75f, 0.1f},   // grinding a rail
    {96, true, 0.75f, 0.1f},   // nothing starts it
    {97, true, 0.75f, 0.1f},   // the idle's twirl
    {142, false, 0.75f, 0.75f}, // the low-air warning
};

bool Valid(int slot) { return slot >= 0 && slot < ZuSoundPlayer::NUM_SLOTS; }

// The pitch for the slot's speed; false: the slot has no pitch rule.
bool PitchFor(int slot, float speed, float* pitch) {
    if (slot == 1) {
        *pitch = 0.5f + 0.5f * (speed < 0.0f ? -speed : speed) / 900.0f;
        return true;
    }
    if (slot == 4) {
        *pitch = 0.8f + 0.5f * speed;
        return true;
    }
    return false;
}

} // namespace

void ZuSoundPlayer::Init() {
    for (int i = 0; i < NUM_SLOTS; i++) {
        Slot& s = slots[i];
        s.fader = PXSoundFader();
        s.fader.Init(0.75f, 0.75f);
        s.fader.fadeInTime = kSlots[i].fadeIn;
        s.fader.fadeOutTime = kSlots[i].fadeOut;
        s.state = SLOT_STOPPED;
        s.soundEvent = kSlots[i].soundEvent;
        s.bPositional = kSlots[i].bPositional;
        s.bSpeedChanged = 0;
        s.speed = 0.0f;
        s.position = QEVector(0.0f, 0.0f, 0.0f);
    }
}

void ZuSoundPlayer::Deinit() {
    for (Slot& s : slots) {
        PXSound_Stop(&s.fader.player.handle);
    }
}

void ZuSoundPlayer::Message(QEMessage* msg) {
    if (msg->id != -4) {
        return;
    }
    for (Slot& s : slots) {
        s.fader.player.Message(msg);
    }
}

void ZuSoundPlayer::Update() {
    for (int i = 0; i < NUM_SLOTS; i++) {
        Slot& s = slots[i];
        if (s.state == SLOT_STOPPED) {
            continue;
        }
        if (s.bSpeedChanged && s.fader.player.handle > 0) {
            float pitch = 1.0f;
            if (PitchFor(i, s.speed, &pitch)) {
                PXSound_SetPitch(s.fader.player.handle, pitch);
            }
            s.bSpeedChanged = 0;
        }
        const bool bPlay = s.state == SLOT_FADING_IN;
        if (s.bPositional) {
            // The owner's position, not the current hero's: in split
            // screen each hero's loops play where that hero is.
            if (pOwner && pOwner->pLocalToWorld) {
                s.position = pOwner->GetPos();
            }
            s.fader.Update(s.soundEvent, true, bPlay, nullptr, &s.position, 0, -1);
        } else {
            s.fader.Update(s.soundEvent, false, bPlay, nullptr, nullptr, 0, -1);
            if (s.fader.fadeOutTime <= 0.0f) {
                s.state = SLOT_STOPPED;
            }
        }
    }
}

void ZuSoundPlayer::FadeIn(int slot) {
    if (Valid(slot)) {
        slots[slot].state = SLOT_FADING_IN;
    }
}

void ZuSoundPlayer::FadeOut(int slot) {
    if (Valid(slot)) {
        slots[slot].state = SLOT_FADING_OUT;
    }
}

void ZuSoundPlayer::SetSpeed(int slot, float speed) {
    if (Valid(slot)) {
        slots[slot].speed = speed;
        slots[slot].bSpeedChanged = 1;
    }
}

bool ZuSoundPlayer::SoundIsFadingIn(int slot) { return Valid(slot) && slots[slot].state == SLOT_FADING_IN; }

bool ZuSoundPlayer::SoundIsFadingOut(int slot) { return Valid(slot) && slots[slot].state == SLOT_FADING_OUT; }

bool ZuSoundPlayer::SoundIsPlaying(int slot) { return SoundIsFadingIn(slot) || SoundIsFadingOut(slot); }
