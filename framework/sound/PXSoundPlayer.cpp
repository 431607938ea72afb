// Sound players, the fader object, the sound fader and the cross-fader.
#include "framework/sound/PXSoundPlayer.h"

#include "engine/core/scene/QEProp.h"
#include "engine/core/System_GC.h"
#include "framework/sound/PXSoundInternal.h"

namespace {

// The position a player sounds at: the prop's, else pos.
QEVector3* Where(QEProp* prop, QEVector3* pos) { return prop && prop->pLocalToWorld ? prop->GetPosPtr() : pos; }

// Starts, keeps, moves or stops *handle; play starts a voice (0 when it did
// not start), inRange decides for positioned voices.
template <class Start, class InRange>
void UpdateVoice(s32* handle, bool bUpdatePos, bool bPlay, QEProp* prop, QEVector3* pos, int volume, Start start,
                 InRange inRange) {
    // Split screen drops both position sources, so bPositioned becomes false: no range test is
    // made, no 3D update follows, and a new voice starts through the 2D path.
    if (bSplitScreen) {
        bUpdatePos = false;
        prop = nullptr;
        pos = nullptr;
    }
    const bool bPositioned = prop || pos;
    // A handle of 0 means no voice. A refused start leaves it at 0, so the start is tried again on
    // the next call for as long as bPlay holds.
    if (*handle == 0) {
        if (bPlay && (!bPositioned || inRange(prop, pos))) {
            *handle = start(bPositioned ? Where(prop, pos) : nullptr);
        }
        return;
    }
    // The range test also runs on a live voice, so one whose source has moved out of range is
    // stopped here even while the owner still wants it.
    if (!bPlay || (bPositioned && !inRange(prop, pos))) {
        PXSound_Stop(handle);
        return;
    }
    // A voice that ended by itself only clears the handle; a restart comes with the next call at
    // the earliest. PXSoundProp needs this gap, as it takes the 0 as the end of a play.
    if (!PXSound_IsVoicePlaying(*handle)) {
        *handle = 0;
        return;
    }
    if (bPositioned) {
        // Update3d carries volume and position together, so a given volume also moves the voice
        // when bUpdatePos is false.
        if (bUpdatePos || volume > -1) {
            gPXSoundEngine.Update3d(*handle, volume, Where(prop, pos));
        }
    } else if (volume > -1) {
        // The cast keeps the low eight bits, so callers have to stay within 0 to 255.
        gPXSoundEngine.SetVolume(*handle, (u8)volume, (u8)volume);
    }
}

} // namespace

// ---------------------------------------------------------------- players

void PXSoundPlayer::Update(int id, bool bUpdatePos, bool bPlay, QEProp* prop, QEVector3* pos, unsigned mask,
                           int volume) {
    UpdateVoice(
        &handle, bUpdatePos, bPlay, prop, pos, volume,
        [&](QEVector3* at) {
            // UpdateVoice passes a null position just when the sound has neither prop nor
            // position, which selects 2D here.
            return at ? PXSound_Play3d(id, at, mask, volume, 0.0f, false) : PXSound_Play(id, mask, volume);
        },
        [&](QEProp* p, QEVector3* v) { return PXS_IsSoundInRange(id, p, v); });
}

void PXSoundPlayer::Message(QEMessage* message) {
    if (message->id == QEPROP_MSG_UPDATE_OFF) {
        Stop();
    }
}

void PXSoundPlayer::Stop() { PXSound_Stop(&handle); }

void PXSoundPlayer2::Update(int id, bool bUpdatePos, bool bPlay, QEProp* prop, QEVector3* pos, unsigned mask,
                            int volume, bool bUseEvent) {
    if (bUseEvent) {
        // The event path borrows a temporary PXSoundPlayer. The handle is copied in and back out,
        // and the temporary has no destructor that stops the voice, so it lives on after the
        // return.
        PXSoundPlayer p;
        p.handle = handle;
        p.Update(id, bUpdatePos, bPlay, prop, pos, mask, volume);
        handle = p.handle;
        return;
    }
    // The start volume is clamped: -1 gives 255 and 300 gives 255. UpdateVoice still receives the
    // raw volume, so -1 leaves a running voice's volume alone.
    const u8 v = (u8)(volume < 0 ? 255 : volume > 255 ? 255 : volume);
    UpdateVoice(
        &handle, bUpdatePos, bPlay, prop, pos, volume,
        [&](QEVector3* at) {
            int h = at ? gPXSoundEngine.Play3d(id, v, at, 3000.0f, 0.0f) : gPXSoundEngine.PlayV(id, v, v);
            // UpdateVoice treats each non-zero handle as a live voice, so a negative result has to
            // become 0.
            return h > 0 ? h : 0;
        },
        [](QEProp*, QEVector3*) { return true; });
}

void PXSoundPlayer2::Stop() { PXSound_Stop(&handle); }

// ------------------------------------------------------------------ fader

void PXFaderObject::Reset() {
    mode = MODE_IN;
    // With both states idle GetFadePercentage returns 0, whatever the times are.
    state = prevState = STATE_IDLE;
    timer = 0.0f;
    fadeInTime = fadeOutTime = holdTime = -1.0f;
}

float PXFaderObject::Duration(int forState) const {
    switch (forState) {
    case STATE_FADE_IN:
        return fadeInTime;
    case STATE_FADE_OUT:
        return fadeOutTime;
    case STATE_HOLD:
        return holdTime;
    }
    return 0.0f;
}

// Depends on its arguments alone. MODE_OUT_HOLD_IN, for example, runs from idle to fade-out, hold,
// fade-in and back to idle.
int PXFaderObject::GetNextState(int from, int m) {
    switch (from) {
    case STATE_IDLE:
        // The range tests rely on the enumerators' order: 1 to 4 begin with a fade-in, 5 to 8 with
        // a fade-out, and the rest, unknown modes included, with a hold.
        return m >= MODE_IN && m <= MODE_IN_HOLD_OUT ? STATE_FADE_IN
               : m >= MODE_OUT && m <= MODE_OUT_HOLD_IN ? STATE_FADE_OUT
                                                        : STATE_HOLD;
    case STATE_FADE_IN:
        return m == MODE_IN_OUT ? STATE_FADE_OUT : m == MODE_IN_HOLD || m == MODE_IN_HOLD_OUT ? STATE_HOLD : STATE_IDLE;
    case STATE_FADE_OUT:
        return m == MODE_OUT_IN ? STATE_FADE_IN : m == MODE_OUT_HOLD || m == MODE_OUT_HOLD_IN ? STATE_HOLD : STATE_IDLE;
    case STATE_HOLD:
        return m == MODE_OUT_HOLD_IN || m == MODE_HOLD_IN    ? STATE_FADE_IN
               : m == MODE_IN_HOLD_OUT || m == MODE_HOLD_OUT ? STATE_FADE_OUT
                                                             : STATE_IDLE;
    }
    return STATE_IDLE;
}

void PXFaderObject::Update() {
    if (state == STATE_IDLE) {
        return;
    }
    timer -= gUpdateTimeDelta;
    // The time left has to drop below 0, not just reach it. The overshoot is discarded, so the
    // next state starts with its full duration; one with duration 0 still lasts until the next
    // update that has a positive frame time.
    if (timer < 0.0f) {
        timer = 0.0f;
        prevState = state;
        state = GetNextState(state, mode);
        if (state != STATE_IDLE) {
            timer = Duration(state);
        }
    }
}

int PXFaderObject::Fade(int newMode, float fadeIn, float fadeOut, float hold, bool bContinue) {
    const int first = GetNextState(STATE_IDLE, newMode);
    f32 f = 1.0f;
    // Read before the new times are stored, because the running fade has to be measured against
    // its old duration.
    const f32 current = Duration(state);
    if (state != STATE_IDLE && timer > 0.0f && bContinue && current > 0.0f) {
        f = timer / current;
        // The timer holds the time left, so a fade-in's level is 1 - timer / time and a fade-out's
        // is timer / time; reversing needs the complement. A 2 s fade-in with 0.5 s left stands at
        // 0.75: f is 0.25, turned to 0.75, and a 1 s fade-out starts with 0.75 s left, again level
        // 0.75.
        if ((state == STATE_FADE_IN && first == STATE_FADE_OUT) || (state == STATE_FADE_OUT && first == STATE_FADE_IN)) {
            f = 1.0f - f;
        }
    }
    fadeInTime = fadeIn;
    fadeOutTime = fadeOut;
    holdTime = hold;
    mode = newMode;
    prevState = state;
    state = first;
    timer = state == STATE_IDLE ? 0.0f : Duration(state) * f;
    return state;
}

float PXFaderObject::GetFadePercentage() const {
    const bool bIdle = state == STATE_IDLE;
    // Idle keeps the end level of the last fade: the timer is 0 by then, so a timed fade-in reads
    // 1 and a timed fade-out 0.
    if (state == STATE_FADE_IN || (bIdle && prevState == STATE_FADE_IN)) {
        if (fadeInTime > 0.0f) {
            return 1.0f - timer / fadeInTime;
        }
        return bIdle ? 1.0f : 0.0f;
    }
    if (state == STATE_FADE_OUT || (bIdle && prevState == STATE_FADE_OUT)) {
        return fadeOutTime > 0.0f ? timer / fadeOutTime : 1.0f;
    }
    return 0.0f;
}

// ------------------------------------------------------------ sound fader

void PXSoundFader::Init(float fadeIn, float fadeOut) {
    // The handle is cleared without stopping anything, so a voice still playing has to be stopped
    // before Init.
    player.handle = 0;
    fader.Reset();
    fadeInTime = fadeIn;
    fadeOutTime = fadeOut;
}

void PXSoundFader::Reset() {
    player.Stop();
    fader.Reset();
}

void PXSoundFader::Update(int id, bool bUpdatePos, bool bPlay, QEProp* prop, QEVector3* pos, unsigned mask,
                          int volume) {
    const s32 before = player.handle;
    bool bKeep = bPlay;
    if (player.handle != 0) {
        // The state test lets the fade-out start once and not again on each frame. Without a
        // fade-out time bKeep stays false and the player stops the voice in this call.
        if (!bPlay && fader.state != PXFaderObject::STATE_FADE_OUT && fadeOutTime > 0.0f) {
            fader.Fade(PXFaderObject::MODE_OUT, fadeInTime, fadeOutTime, 0.0f, fadeInTime > 0.0f);
            bKeep = true;
        } else if (bPlay && fader.state == PXFaderObject::STATE_FADE_OUT) {
            // The sound is wanted again before it has faded away, so the same voice turns back up
            // from its present level.
            fader.Fade(PXFaderObject::MODE_IN, fadeInTime, fadeOutTime, 0.0f, true);
        }
        if (!fader.IsIdle()) {
            fader.Update();
            // -1 means "leave the volume", which can't be scaled, so a fade works from full volume
            // instead. At level 0.5 that gives 127, and a volume of 200 gives 100.
            if (volume == -1) {
                volume = 255;
            }
            volume = (int)((f32)volume * fader.GetFadePercentage()) & 0xFF;
            // While the fade-out runs, the player is told to keep the voice although bPlay is
            // false. Once it has run out the state is idle, bKeep follows bPlay again, and the
            // voice stops.
            if (fader.state == PXFaderObject::STATE_FADE_OUT) {
                bKeep = true;
            }
        }
    } else {
        volume = 0; // a new voice starts silent
    }
    player.Update(id, bUpdatePos, bKeep, prop, pos, mask, volume);
    // True on the call in which the voice appears or goes. For a new voice the fade-in is armed
    // here, after the player has started it at volume 0; the next call applies the first level.
    if ((before == 0) != (player.handle == 0)) {
        fader.Fade(PXFaderObject::MODE_IN, fadeInTime, fadeOutTime, 0.0f, fadeOutTime > 0.0f);
    }
}

// ------------------------------------------------------------ cross-fader

void PXSoundCrossFader::Init(int id, float fadeIn, float fadeOut, QEProp* prop, bool bUpdatePos) {
    for (CrossPlayer& p : players) {
        p.Init(fadeIn, fadeOut);
        p.soundId = id;
        p.bUpdatePos = bUpdatePos;
        p.prop = prop;
        // Mask 0 stands for no material yet, so the first non-zero mask given to Update counts as
        // a change.
        p.materialMask = 0;
    }
    pCurrent = &players[0];
    pOther = &players[1];
}

void PXSoundCrossFader::Deinit() { Stop(); }

void PXSoundCrossFader::Stop() {
    pCurrent->player.Stop();
    pOther->player.Stop();
}

void PXSoundCrossFader::Message(QEMessage* message) {
    if (message->id == QEPROP_MSG_UPDATE_OFF) {
        Stop();
    }
}

void PXSoundCrossFader::Update(unsigned mask, QEVector3* pos, bool bPlay, int volume) {
    if (!bPlay) {
        // A mask matters only when a voice starts, which bPlay false rules out, so 0 will do.
        for (CrossPlayer& p : players) {
            p.Update(p.soundId, p.bUpdatePos, false, p.prop, pos, 0, -1);
        }
        return;
    }
    if (mask != 0 && mask != pCurrent->materialMask) {
        // There are just two players, so a voice still fading from the material before last is cut
        // off to free its player. With masks 1, 2, 4 in quick succession, the 4 cuts off 1 and
        // lets 2 fade.
        pOther->player.Stop();
        CrossPlayer* t = pCurrent;
        pCurrent = pOther;
        pOther = t;
        pCurrent->materialMask = mask;
    }
    CrossPlayer& c = *pCurrent;
    CrossPlayer& o = *pOther;
    c.Update(c.soundId, c.bUpdatePos, true, c.prop, pos, c.materialMask, volume);
    o.Update(o.soundId, o.bUpdatePos, false, o.prop, pos, o.materialMask, -1);
}

// One call advances the fades by one frame, so the owner has to keep calling until both voices
// have ended.
void PXSoundCrossFader::FadeOut() {
    for (CrossPlayer& p : players) {
        p.Update(p.soundId, true, false, p.prop, nullptr, 0, -1);
    }
}

void PXSoundCrossFader::AdjustPitch(float pitch) {
    // The outgoing voice is pitched too, so both stay matched during a cross-fade.
    PXSound_SetPitch(pCurrent->player.handle, pitch);
    PXSound_SetPitch(pOther->player.handle, pitch);
}
