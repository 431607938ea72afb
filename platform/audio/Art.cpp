// 3D articulation. Every law of the 3D sound lives in this file (see
// axart.h for their statement).
#include <cmath>

#include "platform/audio/AudioInternal.h"
#include "platform/axart.h"
#include "platform/mix.h"
#include "platform/os.h"

namespace {

// Turns each listed sound's articulators into gains and a pitch factor for its voice.
// AXARTServiceSounds walks the list, adds up the levels, multiplies the pitch factors and hands
// the results to the voice through Mix_Gains, Ax_SetGains and Ax_SetPitchFactor. Levels are tenths
// of a decibel in 16.16 fixed point. The sounds and articulators are the caller's objects, linked
// through their own fields, so they must outlive their place in the lists.
AXART_SOUND* gSounds = nullptr;
f32 gDopplerScale = 1.0f;
f32 gDistanceScale = 1000.0f;

const f32 kSpeedOfSound = 343.0f; // per distance-scale unit, per second
// -96 dB, the level at which a sound is treated as silent.
const s32 kMute = -960 * 65536;

} // namespace

// Full level up to one distance unit, then a straight line in decibels down to mute at 18 units.
// With a scale of 1000, a distance of 9500 is 9.5 units: 8.5 * 960 / 17 gives -480 tenths, or -48
// dB.
s32 AXARTDistanceAttenuation(f32 dist) {
    f32 s = gDistanceScale > 0.0f ? gDistanceScale : 1.0f;
    f32 u = dist / s;
    // Written as a negation so that a NaN distance also gives full level.
    if (!(u > 1.0f)) {
        return 0;
    }
    if (u >= 18.0f) {
        return kMute;
    }
    f32 tenths = -(u - 1.0f) * (960.0f / 17.0f);
    return (s32)(tenths * 65536.0f);
}

// The angle is in radians: 0 gives 64, a quarter turn gives 127 and the opposite quarter turn
// gives 1.
u8 AXARTPanFromAngle(f32 hAngle) {
    f32 p = 64.0f + 63.0f * std::sin(hAngle);
    int v = (int)std::lround(p);
    return (u8)(v < 0 ? 0 : v > 127 ? 127 : v);
}

f32 AXARTDopplerFactor(f32 closingSpeed) {
    f32 c = kSpeedOfSound * gDistanceScale;
    f32 denom = c - gDopplerScale * closingSpeed;
    // At or beyond the speed of sound the quotient would blow up or turn negative, so the upper
    // limit is used. At default scales a closing speed of 34300 gives 343000 / 308700, about 1.11.
    f32 f = denom > 0.0f ? c / denom : 2.0f;
    return f < 0.5f ? 0.5f : f > 2.0f ? 2.0f : f;
}

s32 AXARTEnvelopeStep(s32 current, s32 target, s32 rate) {
    // 64 bits, since the distance between two s32 values can overflow. The last step lands exactly
    // on the target: from 0 to 100 at rate 30 the values are 30, 60, 90, 100. The sign of the rate
    // is ignored, and a rate of 0 never moves.
    s64 d = (s64)target - current;
    s64 r = rate < 0 ? -(s64)rate : rate;
    if (d > r) {
        return (s32)(current + r);
    }
    if (d < -r) {
        return (s32)(current - r);
    }
    return target;
}

void AXARTInit() {
    BOOL level = OSDisableInterrupts();
    gSounds = nullptr;
    gDopplerScale = 1.0f;
    gDistanceScale = 1000.0f;
    OSRestoreInterrupts(level);
}

void AXARTQuit() { AXARTInit(); }

void AXARTSet3DDopplerScale(f32 scale) { gDopplerScale = scale; }
void AXARTSet3DDistanceScale(f32 scale) { gDistanceScale = scale; }
f32 AXARTGet3DDopplerScale() { return gDopplerScale; }
f32 AXARTGet3DDistanceScale() { return gDistanceScale; }

void AXARTInitArt3D(AXART_3D* a) {
    *a = AXART_3D{};
    a->art.type = AXART_TYPE_3D;
    a->pan = 64;
    a->pitchFactor = 1.0f;
}

void AXARTInitArtVolumeEnv(AXART_VOLUME* a) {
    *a = AXART_VOLUME{};
    a->art.type = AXART_TYPE_VOLUME;
}

void AXARTInitArtPitchEnv(AXART_PITCH* a) {
    *a = AXART_PITCH{};
    a->art.type = AXART_TYPE_PITCH;
}

// Appends, so articulators are applied in the order they were added. With one link each, an
// articulator can belong to only one sound.
void AXARTAddArticulator(AXART_SOUND* sound, AXART_ART* articulator) {
    articulator->next = nullptr;
    AXART_ART** p = &sound->articulators;
    while (*p) {
        p = &(*p)->next;
    }
    *p = articulator;
}

// The sound must not be listed already, since its links would be overwritten and the list broken.
void AXARTAddSound(AXART_SOUND* sound) {
    BOOL level = OSDisableInterrupts();
    sound->prev = nullptr;
    sound->next = gSounds;
    if (gSounds) {
        gSounds->prev = sound;
    }
    gSounds = sound;
    OSRestoreInterrupts(level);
}

void AXARTRemoveSound(AXART_SOUND* sound) {
    BOOL level = OSDisableInterrupts();
    // Searching first makes removal of an unlisted sound harmless: its links and voice are left
    // alone.
    for (AXART_SOUND* s = gSounds; s; s = s->next) {
        if (s == sound) {
            if (s->prev) {
                s->prev->next = s->next;
            } else {
                gSounds = s->next;
            }
            if (s->next) {
                s->next->prev = s->prev;
            }
            s->next = s->prev = nullptr;
            // No later service pass will reach this voice, so it is silenced and its pitch put
            // back to neutral here.
            if (s->axvpb) {
                plat::Ax_SetGains(s->axvpb, 0.0f, 0.0f);
                plat::Ax_SetPitchFactor(s->axvpb, 1.0f);
            }
            break;
        }
    }
    OSRestoreInterrupts(level);
}

// Each call moves every envelope by one step, so their speed depends on how often this is called.
void AXARTServiceSounds() {
    BOOL level = OSDisableInterrupts();
    for (AXART_SOUND* s = gSounds; s; s = s->next) {
        s64 tenths16 = 0;
        u8 pan = 64;
        f32 pitch = 1.0f;
        for (AXART_ART* a = s->articulators; a; a = a->next) {
            if (a->type == AXART_TYPE_3D) {
                AXART_3D* d = (AXART_3D*)a;
                // The results are kept until update is set again, so a new distance or Doppler
                // scale has no effect on this articulator before then.
                if (d->update) {
                    d->attenuation = AXARTDistanceAttenuation(d->dist);
                    d->pan = AXARTPanFromAngle(d->hAngle);
                    d->pitchFactor = AXARTDopplerFactor(d->closingSpeed);
                    d->update = 0;
                }
                tenths16 += d->attenuation;
                // Pan is replaced, not combined: the last 3D articulator decides it.
                pan = d->pan;
                pitch *= d->pitchFactor;
            } else if (a->type == AXART_TYPE_VOLUME) {
                AXART_VOLUME* v = (AXART_VOLUME*)a;
                v->volume = AXARTEnvelopeStep(v->volume, v->target, v->delta);
                tenths16 += v->volume;
            } else if (a->type == AXART_TYPE_PITCH) {
                AXART_PITCH* p = (AXART_PITCH*)a;
                p->cents = AXARTEnvelopeStep(p->cents, p->target, p->delta);
                // Cents are 16.16 as well: 1200 * 65536 is one octave and doubles the pitch.
                pitch *= std::exp2((f32)p->cents / 65536.0f / 1200.0f);
            }
        }
        if (s->axvpb) {
            // Compared in 64 bits, because several levels added together may exceed 32. The
            // division drops the fraction of a tenth.
            int dB = tenths16 <= (s64)kMute ? MIX_MUTE_DB : (int)(tenths16 / 65536);
            f32 l, r;
            plat::Mix_Gains(dB, pan, &l, &r);
            plat::Ax_SetGains(s->axvpb, l, r);
            plat::Ax_SetPitchFactor(s->axvpb, pitch);
        }
    }
    OSRestoreInterrupts(level);
}

int AXARTTest_GetSoundCount() {
    int n = 0;
    for (AXART_SOUND* s = gSounds; s; s = s->next) {
        n++;
    }
    return n;
}
