// Rumble: up to eight timed vibration effects mixed into per-pad motor
// commands, sent through Input_Vibrate only when a channel's output changes.
#pragma once

#include "engine/core/Input_GC.h"

enum {
    QERUMBLE_MAX_EFFECTS = 8,
    QERUMBLE_CHANNELS = 8, // channels 4 to 7 drive pad 0
};

// Effect flags.
enum {
    QERUMBLE_FADE_OUT = 0x01, // envelope 1 - time
    QERUMBLE_FADE_IN = 0x02,  // envelope time (without QERUMBLE_FADE_OUT)
    QERUMBLE_SQUARED = 0x04,  // envelope squared
    QERUMBLE_WAVE_COSINE = 0x10,   // high nibble as a whole
    QERUMBLE_WAVE_TRIANGLE = 0x20,
    QERUMBLE_WAVE_SQUARE = 0x40,
};

struct QERumbleEffect {
    f32 duration;  // seconds; the effect ends once its time reaches this
    f32 pulse;     // share of the channel's pulse rate (1 = every frame)
    f32 strength;  // share of the channel's motor level (1 = full)
    f32 frequency; // wave rate: duration x the rate given to QERumble_Play
    s8 flags;
    InputDevices device; // channel 0 to 7
    f32 time;            // seconds since the effect started
};

struct QERumbleChannel {
    u32 level;  // last level sent
    u8 pulse;   // last pulse bit sent
    f32 accumulator;
};

extern bool QERumble_bEnabled;
extern int effectsPlaying;
extern QERumbleEffect vibrationEffect[QERUMBLE_MAX_EFFECTS];
extern QERumbleChannel ves[QERUMBLE_CHANNELS];

// Returns the previous setting. Switching off clears every channel and stops
// every motor; the effects stay and resume when switched on again. While
// off, Play, Stop, Reset and Update do nothing.
bool QERumble_Enable(bool bOn);
// Clears the channels (stopping every motor) and every effect.
void QERumble_Reset();
// Starts an effect when fewer than eight play; otherwise, or for a device
// outside 0 to 7, the request is dropped.
void QERumble_Play(InputDevices device, float strength, float pulse, float duration, char flags, float rate);
// Removes every effect of the channel; its motor stops at the next update.
void QERumble_Stop(InputDevices device);
// Once a frame, after the game's update: advances the effects by
// gUpdateTimeDelta and sends the channels' changed outputs.
void QERumble_Update();
