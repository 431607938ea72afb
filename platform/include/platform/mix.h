// The 2D mixer: one channel per voice with input and fader levels, pan and
// span. Levels are in tenths of a decibel (0 = unity, -960 = -96.0 dB, which
// is silence; anything at or below it is silent). Pan is 0 (left) to 127
// (right), 64 in the middle; span 127 is the front pair and is the only one
// used (surround mixes down to stereo).
//
// Laws (ours): gain = 10^((input + fader) / 200); stereo and surround pan
// with constant power, left = cos(p * pi/2), right = sin(p * pi/2) with
// p = pan / 127; mono puts the same gain, scaled by cos(pi/4), on both
// sides. MIXUpdateSettings hands the channels' gains to their voices; the
// engine calls it from the audio-frame callback.
#pragma once

#include "platform/ax.h"
#include "platform/types.h"

enum {
    MIX_SOUND_MODE_MONO = 0,
    MIX_SOUND_MODE_STEREO = 1,
    MIX_SOUND_MODE_SURROUND = 2,
    MIX_MUTE_DB = -960,
};

void MIXInit();
void MIXQuit();
void MIXSetSoundMode(u32 mode);
u32 MIXGetSoundMode();

void MIXInitChannel(AXVPB* voice, u32 mode, int input, int auxA, int auxB, int pan, int span, int fader);
void MIXReleaseChannel(AXVPB* voice);
void MIXSetInput(AXVPB* voice, int dB);
void MIXSetFader(AXVPB* voice, int dB);
void MIXSetPan(AXVPB* voice, int pan);
int MIXGetInput(AXVPB* voice);
int MIXGetFader(AXVPB* voice);
int MIXGetPan(AXVPB* voice);
void MIXUpdateSettings();

// Test helpers: whether the voice has a channel; the gains of a level and pan
// under the current sound mode.
bool MIXTest_HasChannel(AXVPB* voice);
void MIXTest_Gains(int dB, int pan, f32* left, f32* right);
