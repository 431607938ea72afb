/*
 * Keeps the playing effects packed at the front of vibrationEffect and mixes them into one output
 * per channel. QERumble_Play appends an effect; each QERumble_Update weighs it with Envelope, sums
 * strength and pulse by device, removes it when its time is up, and sends changed results through
 * Input_Vibrate. ves remembers what was last sent, so code that stops a motor directly must clear
 * its record too.
 */
#include "engine/core/QERumble.h"

#include <cmath>

#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"

bool QERumble_bEnabled = true;
int effectsPlaying = 0;
QERumbleEffect vibrationEffect[QERUMBLE_MAX_EFFECTS];
QERumbleChannel ves[QERUMBLE_CHANNELS];

namespace {

void StopChannels() {
    for (int d = 0; d < QERUMBLE_CHANNELS; d++) {
        ves[d] = QERumbleChannel{0, 0, 0.0f};
        Input_Vibrate((InputDevices)d, 0, false);
    }
}

float Envelope(const QERumbleEffect& e) {
    float k = 1.0f;
    if (e.flags & QERUMBLE_FADE_OUT) {
        k = 1.0f - e.time;
    } else if (e.flags & QERUMBLE_FADE_IN) {
        k = e.time;
    }
    if (e.flags & QERUMBLE_SQUARED) {
        k = k * k;
    }
    float phase = e.time * e.frequency;
    // The wave bits are compared together: a value with two of them set, such as 0x30, matches no
    // case and leaves k unchanged.
    switch (e.flags & 0xF0) {
    case QERUMBLE_WAVE_COSINE: k *= _table_sinf(phase + (float)M_PI_2); break;
    // Phase 0 gives 1, 0.25 gives 0.5 and 0.5 gives 0, before the wave climbs again.
    case QERUMBLE_WAVE_TRIANGLE: k *= fabsf(2.0f * fmodf(phase, 1.0f) - 1.0f); break;
    case QERUMBLE_WAVE_SQUARE:
        if (fmodf(phase, 1.0f) > 0.5f) {
            k = 0.0f;
        }
        break;
    default: break;
    }
    return k;
}

} // namespace

bool QERumble_Enable(bool bOn) {
    bool previous = QERumble_bEnabled;
    QERumble_bEnabled = bOn;
    if (previous && !bOn) {
        StopChannels();
    }
    return previous;
}

void QERumble_Reset() {
    if (!QERumble_bEnabled) {
        return;
    }
    StopChannels();
    effectsPlaying = 0;
    for (QERumbleEffect& e : vibrationEffect) {
        e = QERumbleEffect{0.0f, 1.0f, 1.0f, 0.0f, 0, INPUT_PAD0, 0.0f};
    }
}

void QERumble_Play(InputDevices device, float strength, float pulse, float duration, char flags, float rate) {
    // A device outside the channel records would write beside them.
    if (!QERumble_bEnabled || effectsPlaying >= QERUMBLE_MAX_EFFECTS || device < 0 ||
        (int)device >= (int)QERUMBLE_CHANNELS) {
        return;
    }
    QERumbleEffect& e = vibrationEffect[effectsPlaying++];
    e.duration = duration;
    e.pulse = pulse;
    e.strength = strength;
    e.frequency = duration * rate;
    e.flags = (s8)flags;
    e.device = device;
    e.time = 0.0f;
    ves[device].accumulator = 0.0f;
}

void QERumble_Stop(InputDevices device) {
    if (!QERumble_bEnabled) {
        return;
    }
    for (int i = 0; i < effectsPlaying;) {
        if (vibrationEffect[i].device == device) {
            // The last effect fills the gap and i stays put, so the moved effect is tested as
            // well.
            vibrationEffect[i] = vibrationEffect[--effectsPlaying];
        } else {
            i++;
        }
    }
}

void QERumble_Update() {
    if (!QERumble_bEnabled) {
        return;
    }
    float level[QERUMBLE_CHANNELS] = {};
    float pulse[QERUMBLE_CHANNELS] = {};
    for (int i = 0; i < effectsPlaying;) {
        QERumbleEffect& e = vibrationEffect[i];
        // Weighed before the time advances, so an effect with duration 0 still counts for one
        // update.
        float k = Envelope(e);
        e.time += gUpdateTimeDelta;
        pulse[e.device] += k * e.pulse;
        level[e.device] += k * e.strength;
        if (e.time >= e.duration) {
            vibrationEffect[i] = vibrationEffect[--effectsPlaying];
        } else {
            i++;
        }
    }
    for (int d = 0; d < QERUMBLE_CHANNELS; d++) {
        float l = level[d] > 1.0f ? 1.0f : level[d];
        float p = pulse[d] > 1.0f ? 1.0f : pulse[d];
        QERumbleChannel& c = ves[d];
        // From 0, a p of 0.25 pulses at once and leaves -0.75; it takes four more updates to
        // exceed zero again, so one update in four pulses.
        c.accumulator += p;
        u8 bit = 0;
        if (c.accumulator > 0.0f) {
            bit = 1;
            c.accumulator -= 1.0f;
        }
        // A negative sum (a fade-out past its first second) would otherwise
        // become a nonzero level and switch the motor on.
        u32 out = l > 0.0f ? (u32)(255.0f * l) : 0;
        // When a channel loses its last effect its sums fall to 0 and differ from the record once,
        // which sends the stop.
        if (bit != c.pulse || out != c.level) {
            Input_Vibrate((InputDevices)d, (int)out, bit != 0);
            c.level = out;
            c.pulse = bit;
        }
    }
}
