// The sound layer's music: one looping track at a time with fade-out and
// fade-in switching, fading stops, pause with delayed requests, delayed
// starts and ducking, all timed by one fader; and the master volumes with
// their scales.
#include <stdio.h>
#include <string.h>

#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "framework/sound/PXSoundInternal.h"

// Turns music requests into a state and a run of the one fader, both kept in kdsData.
// PXS_UpdateMusicFading, called once a frame, steps the fader and makes its level the music scale,
// which PushVolumes multiplies with the master volume for the engine. Switches and fading stops
// share MUSIC_SWITCHING: at level 0 the stream stops, and pPendingTrack decides whether another
// starts. Requests made during a pause are parked as delayed music and come back through
// PXS_UpdateDelayedMusic. PXS_InitMusic has to run before the rest.
bool bMusicDucked = false;

namespace {

PXSoundData& D() { return kdsData; }

// Null becomes "" and names are cut to 31 characters. memmove is needed because name may be the
// target buffer itself, as when a caller passes back the result of
// PXSound_GetCurrentMusicTrackName.
void CopyName(char* to, const char* name) {
    if (!name) {
        name = "";
    }
    size_t n = strlen(name);
    if (n > PXSOUND_TRACK_LENGTH - 1) {
        n = PXSOUND_TRACK_LENGTH - 1;
    }
    memmove(to, name, n);
    to[n] = 0;
}

bool SameName(const char* a, const char* b) { return Str_CompareIgnoreCase(a, b) == 0; }

// Without the second test, repeating a request just after the start, before the stream is reached,
// would restart the track.
bool MusicPlaying() { return gPXSoundEngine.MusicIsPlaying() || gPXSoundEngine.MusicIsStarting(); }

void PushVolumes() {
    const f32 sound = D().masterSoundVolume * D().soundScale;
    const f32 music = D().masterMusicVolume * D().musicScale;
    // The engine re-applies every voice on a change, so only changes go.
    if (sound != D().pushedSound || music != D().pushedMusic) {
        D().pushedSound = sound;
        D().pushedMusic = music;
        gPXSoundEngine.SetMasterVolume(sound, music);
    }
}

void StartTrack(const char* name) {
    gPXSoundEngine.MusicStop();
    gPXSoundEngine.MusicPlay(name, true);
}

// The music scale while ducked, for a fader level: from the ducked share
// of the master music volume (level 0) up to 1 (level 1).
f32 DuckScale(f32 level) {
    // With master 0.75 and duck volume 0.3, r is 0.4; level 0.5 gives scale 0.7, heard as 0.525. A
    // master of 0 gives 1 and avoids the division.
    f32 r = D().masterMusicVolume > 0.0f ? D().duckVolume / D().masterMusicVolume : 1.0f;
    // The master may have been set below the duck volume since; ducking must not make the music
    // louder.
    if (r > 1.0f) {
        r = 1.0f;
    }
    return r + (1.0f - r) * level;
}

// For plain fades the fader level is the music scale itself; ducking maps it through DuckScale
// instead.
void CommonStep() {
    D().musicFader.Update();
    PXSound_ScaleMasterVolume(D().musicFader.GetFadePercentage(), 2);
}

bool FaderMoving() {
    const int s = D().musicFader.state;
    return s == PXFaderObject::STATE_FADE_IN || s == PXFaderObject::STATE_FADE_OUT;
}

const char* TrackOfType(PXMusicType type) {
    switch (type) {
    case PXMUSIC_LEVEL:
        return Str_Printf("music_%s", D().levelId);
    case PXMUSIC_MINIGAME:
        return Str_Printf("music_%s_mg", D().levelId);
    case PXMUSIC_BOSS:
        return Str_Printf("music_%s_mb", D().levelId);
    case PXMUSIC_MAINMENU:
        return "music_mainmenu";
    case PXMUSIC_CREDITS:
        return "music_credits";
    }
    return "";
}

} // namespace

// PushVolumes at the end works on kdsData, so d has to be that object.
void PXS_InitMusic(PXSoundData* d) {
    d->masterSoundVolume = 1.0f;
    d->masterMusicVolume = 0.75f;
    d->soundScale = d->musicScale = 1.0f;
    d->duckVolume = 1.0f;
    d->duckFadeTime = 0.0f;
    d->musicState = MUSIC_IDLE;
    d->musicFader.Reset();
    d->pPendingTrack = nullptr;
    d->currentTrack[0] = d->lastRequestedTrack[0] = d->delayedTrack[0] = 0;
    d->bMusicNotInterrupt = d->bMusicPaused = d->bDelayedMusic = d->bDelayedCheck = 0;
    d->delayTimer = d->delayTime = d->delayedFadeIn = d->delayedFadeOut = 0.0f;
    bMusicDucked = false;
    // Nothing has reached the engine yet: the first push always goes.
    d->pushedSound = d->pushedMusic = -1.0f;
    PushVolumes();
}

void PXS_DeinitMusic() {
    gPXSoundEngine.MusicStop();
    D().pPendingTrack = nullptr;
    // A switch left in this state would go on driving the fader for a stream that has been
    // stopped.
    if (D().musicState == MUSIC_SWITCHING) {
        D().musicState = MUSIC_IDLE;
    }
}

// ---------------------------------------------------------------- tracks

void PXSound_PlayMusic(const char* name, float fadeIn, float fadeOut) {
    PXSoundData& d = D();
    // A delay of 0 still waits, since PXS_UpdateDelayedMusic starts nothing while paused. The
    // check is on, so after the resume the request gives way to audible music.
    if (d.bMusicPaused) {
        PXSound_PlayDelayedMusic(0.0f, name, fadeIn, fadeOut, true);
        return;
    }
    // Noted before the tests below, so the last requested track may be one that was refused and
    // never became the current one.
    CopyName(d.lastRequestedTrack, name);
    if (SameName(d.lastRequestedTrack, d.currentTrack) && MusicPlaying()) {
        return;
    }
    if (d.bMusicNotInterrupt) {
        return;
    }
    // The new name counts as current while the old track is still fading out, so asking for it
    // again during the fade changes nothing.
    CopyName(d.currentTrack, name);
    d.pPendingTrack = nullptr;
    d.duckVolume = 1.0f;
    if (fadeOut > 0.0f) {
        // Points into currentTrack and owns nothing; a further switch during the fade rewrites
        // that buffer and thereby the pending name.
        d.pPendingTrack = d.currentTrack;
        d.musicState = MUSIC_SWITCHING;
        d.musicFader.Fade(PXFaderObject::MODE_OUT_IN, fadeIn, fadeOut, 0.0f, true);
        return;
    }
    d.musicState = MUSIC_PLAYING;
    if (fadeIn > 0.0f) {
        d.musicFader.Fade(PXFaderObject::MODE_IN, fadeIn, fadeOut, 0.0f, true);
    } else {
        // An earlier fade may have left the scale low, and without a fade-in nothing else would
        // raise it.
        PXSound_ScaleMasterVolume(1.0f, 2);
    }
    StartTrack(d.currentTrack);
}

void PXSound_PlayMusic(PXMusicType type, float fadeIn, float fadeOut, int) {
    char name[PXSOUND_TRACK_LENGTH];
    CopyName(name, TrackOfType(type));
    PXSound_PlayMusic(name, fadeIn, fadeOut);
}

void PXSound_PlayDelayedMusic(float delay, const char* name, float fadeIn, float fadeOut, bool bCheck) {
    PXSoundData& d = D();
    if (d.bMusicNotInterrupt) {
        return;
    }
    // The current track stops now, not when the delay has run out. There is one slot, so a newer
    // request replaces a waiting one.
    gPXSoundEngine.MusicStop();
    d.delayTimer = 0.0f;
    CopyName(d.delayedTrack, name);
    d.delayTime = delay;
    d.delayedFadeIn = fadeIn;
    d.delayedFadeOut = fadeOut;
    d.bDelayedCheck = bCheck;
    d.bDelayedMusic = 1;
}

void PXSound_StopMusic(float fadeOut) {
    PXSoundData& d = D();
    if (d.bMusicNotInterrupt) {
        return;
    }
    if (fadeOut > 0.0f) {
        // A stop is a stop: a switch waiting for this fade is dropped.
        d.pPendingTrack = nullptr;
        // With no pending track, the frame update stops the stream at level 0 and goes idle.
        d.musicState = MUSIC_SWITCHING;
        d.musicFader.Fade(PXFaderObject::MODE_OUT, 0.0f, fadeOut, 0.0f, true);
        return;
    }
    d.musicState = MUSIC_IDLE;
    // A duck volume below 1 would make the next PXSound_DuckMusic return early, so the duck ends
    // with the track.
    d.duckVolume = 1.0f;
    bMusicDucked = false;
    gPXSoundEngine.MusicStop();
}

void PXSound_PauseMusic(bool bPause, bool bKeepDuck) {
    PXSoundData& d = D();
    if (bPause) {
        gPXSoundEngine.MusicPause(true);
        d.bMusicPaused = 1;
        d.musicState = MUSIC_PAUSED;
        return;
    }
    gPXSoundEngine.MusicPause(false);
    d.bMusicPaused = 0;
    // bMusicDucked is cleared once a duck fade has run out, though the music stays low. From then
    // on bKeepDuck is what carries the duck across a pause.
    const bool bDuck = bKeepDuck || bMusicDucked;
    // The state before the pause is not stored; it is worked out from the pending track and the
    // fader.
    if (d.pPendingTrack) {
        d.musicState = MUSIC_SWITCHING;
    } else if (bDuck && FaderMoving()) {
        d.musicState = MUSIC_DUCKING;
    } else {
        d.musicState = MUSIC_PLAYING;
    }
    if (!bDuck) {
        PXSound_ScaleMasterVolume(1.0f, 2);
    } else if (d.duckVolume < 1.0f) {
        // The master volume may have changed during the pause. With master 0.2 and duck volume 0.3
        // there is nothing left to lower, so the duck is given up.
        if (d.masterMusicVolume >= d.duckVolume) {
            PXSound_ScaleMasterVolume(DuckScale(d.musicFader.GetFadePercentage()), 2);
        } else {
            d.duckVolume = 1.0f;
            if (d.musicState == MUSIC_DUCKING) {
                d.musicState = MUSIC_IDLE;
            }
        }
    }
    if (d.duckVolume >= 1.0f) {
        bMusicDucked = false;
    }
}

void PXSound_DuckMusic(float volume, float fadeTime) {
    PXSoundData& d = D();
    if (volume >= d.masterMusicVolume) {
        return;
    }
    if (d.musicState == MUSIC_SWITCHING) {
        // The switch completes at once.
        gPXSoundEngine.MusicStop();
        // A switch starts its new track here without a fade-in; a fading stop has none pending and
        // simply ends.
        if (d.pPendingTrack) {
            gPXSoundEngine.MusicPlay(d.pPendingTrack, true);
        }
        d.pPendingTrack = nullptr;
    }
    // During a duck fade, a new duck is accepted only while the music is rising again; otherwise
    // only when no duck is held.
    if (d.musicState == MUSIC_DUCKING ? d.musicFader.state != PXFaderObject::STATE_FADE_IN : d.duckVolume < 1.0f) {
        return;
    }
    d.duckVolume = volume;
    d.duckFadeTime = fadeTime;
    // The last argument reads musicState, so this call must come before the state is overwritten.
    d.musicFader.Fade(PXFaderObject::MODE_OUT, fadeTime, fadeTime, 0.0f, d.musicState == MUSIC_DUCKING);
    d.musicState = MUSIC_DUCKING;
    bMusicDucked = true;
}

void PXSound_UnDuckMusic(float) {
    PXSoundData& d = D();
    if (d.duckVolume >= 1.0f) {
        return;
    }
    if (d.musicState == MUSIC_SWITCHING) {
        gPXSoundEngine.MusicStop();
        bMusicDucked = false;
        if (d.pPendingTrack) {
            gPXSoundEngine.MusicPlay(d.pPendingTrack, true);
        }
        d.pPendingTrack = nullptr;
    }
    // duckVolume stays as it is during the rise because DuckScale needs it; the frame update sets
    // it to 1 when the fade-in ends.
    d.musicFader.Fade(PXFaderObject::MODE_IN, d.duckFadeTime, d.duckFadeTime, 0.0f, false);
    d.musicState = MUSIC_DUCKING;
}

bool PXSound_IsMusicPlaying() { return MusicPlaying(); }
// While set, play, delayed play and stop requests leave the track alone. Pausing and
// PXS_DeinitMusic still take effect.
void PXSound_SetMusicNotInterrupt(bool b) { D().bMusicNotInterrupt = b; }
const char* PXSound_GetCurrentMusicTrackName() { return D().currentTrack; }
const char* PXSound_GetLastPlayMusicTrack() { return D().lastRequestedTrack; }

// ------------------------------------------------------------ each frame

void PXS_UpdateDelayedMusic() {
    PXSoundData& d = D();
    if (!d.bDelayedMusic) {
        return;
    }
    // A frame that counts does not also start the track: with delay 1.0 and steps of 0.25, four
    // frames count and the fifth plays.
    if (d.delayTimer < d.delayTime && !d.bMusicPaused) {
        d.delayTimer += gUpdateTimeDelta;
        return;
    }
    if (d.bMusicPaused) {
        return;
    }
    // The request is used up here, even if the check below then drops it.
    d.bDelayedMusic = 0;
    if (d.bDelayedCheck) {
        if ((MusicPlaying() && d.musicScale > 0.0f) || SameName(d.currentTrack, "music_beach")) {
            return;
        }
        // Setting the master to its own value looks idle but puts both scales back to 1, so the
        // track does not start under a leftover fade level.
        PXSound_SetMasterMusicVolume(d.masterMusicVolume);
    }
    // Resolved at the start, not at the request, so the level id of this moment counts.
    if (SameName(d.delayedTrack, "level")) {
        PXSound_PlayMusic(PXMUSIC_LEVEL, d.delayedFadeIn, d.delayedFadeOut, -1);
    } else {
        char name[PXSOUND_TRACK_LENGTH];
        CopyName(name, d.delayedTrack);
        PXSound_PlayMusic(name, d.delayedFadeIn, d.delayedFadeOut);
    }
}

void PXS_UpdateMusicFading() {
    PXSoundData& d = D();
    PXFaderObject& f = d.musicFader;
    switch (d.musicState) {
    case MUSIC_PLAYING:
        if (f.IsIdle()) {
            // Idle means that no fade is running; the track itself plays on.
            d.musicState = MUSIC_IDLE;
        } else {
            CommonStep();
        }
        break;
    case MUSIC_PAUSED:
        if (FaderMoving()) {
            // Idle steps nothing, so a fade caught by the pause is frozen where it stands, and the
            // resume can still see from the fader that it was moving.
            d.musicState = MUSIC_IDLE;
            gPXSoundEngine.MusicPause(true);
        } else {
            CommonStep();
        }
        break;
    case MUSIC_SWITCHING:
        // The fader runs out and in as one fade, and the tracks are exchanged at its turning
        // point, level 0. The state then becomes MUSIC_PLAYING, which carries the fade-in to its
        // end.
        if (f.GetFadePercentage() != 0.0f) {
            CommonStep();
            break;
        }
        gPXSoundEngine.MusicStop();
        if (!d.pPendingTrack) {
            d.musicState = MUSIC_IDLE;
            break;
        }
        d.musicState = MUSIC_PLAYING;
        gPXSoundEngine.MusicPlay(d.pPendingTrack, true);
        d.pPendingTrack = nullptr;
        CommonStep();
        break;
    case MUSIC_DUCKING:
        if (!f.IsIdle()) {
            f.Update();
            PXSound_ScaleMasterVolume(DuckScale(f.GetFadePercentage()), 2);
            break;
        }
        // The fade that just ended tells the two cases apart: after a fade-in the duck is over,
        // after a fade-out duckVolume stays below 1 and the music remains low.
        if (f.prevState == PXFaderObject::STATE_FADE_IN) {
            d.duckVolume = 1.0f;
        }
        d.musicState = MUSIC_IDLE;
        bMusicDucked = false;
        break;
    default:
        break;
    }
}

// --------------------------------------------------------------- volumes

void PXSound_SetMasterVolume(float sound, float music) {
    D().masterSoundVolume = sound;
    D().masterMusicVolume = music;
    // New master volumes are heard in full at once; a fade that is still running sets the music
    // scale again on its next step.
    D().soundScale = D().musicScale = 1.0f;
    PushVolumes();
}

void PXSound_SetMasterSoundVolume(float sound) { PXSound_SetMasterVolume(sound, D().masterMusicVolume); }
void PXSound_SetMasterMusicVolume(float music) { PXSound_SetMasterVolume(D().masterSoundVolume, music); }
float PXSound_GetMasterSoundVolume() { return D().masterSoundVolume; }
float PXSound_GetMasterMusicVolume() { return D().masterMusicVolume; }
float PXSound_GetMasterMusicVolumeScale() { return D().musicScale; }

void PXSound_ScaleMasterVolume(float value, int which) {
    if (which & 1) {
        D().soundScale = value;
    }
    if (which & 2) {
        D().musicScale = value;
    }
    PushVolumes();
}

void PXSound_RefreshDuckingMusicVolume(float music, float factor) {
    D().masterMusicVolume = music;
    // With music 0.6 and factor 0.5 the duck volume is 0.3. The scale is not touched: a music
    // scale already at 0.5 gives the same 0.3.
    D().duckVolume = music * factor;
    PushVolumes();
}
