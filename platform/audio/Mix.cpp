// The 2D mixer: per-voice levels and pan turned into the voice's gains.
#include <cmath>

#include "platform/audio/AudioInternal.h"
#include "platform/mix.h"
#include "platform/os.h"

namespace {

// Holds the level and pan settings of each voice, in a table that shares the voice's index, and
// turns them into left and right gains. MIXInitChannel applies its settings at once, while the
// later setters only store values until MIXUpdateSettings recomputes the active channels.
// Mix_Gains holds the level and pan law and also serves the 3D articulation. Both write the same
// voice gains, so the last one to run decides what is heard.
struct Channel {
    bool bActive;
    u32 mode;
    int input;
    int auxA;
    int auxB;
    int pan;
    int span;
    int fader;
};

Channel gChannels[AX_MAX_VOICES];
u32 gSoundMode = MIX_SOUND_MODE_STEREO;

Channel* C(AXVPB* voice) { return voice ? &gChannels[voice->index % AX_MAX_VOICES] : nullptr; }

} // namespace

namespace plat {

void Mix_Gains(int dB, int pan, f32* left, f32* right) {
    if (dB <= MIX_MUTE_DB) {
        *left = *right = 0.0f;
        return;
    }
    // The level is in tenths of a decibel, hence 200 and not 20: -60 gives about 0.5.
    f32 g = std::pow(10.0f, (f32)dB / 200.0f);
    if (gSoundMode == MIX_SOUND_MODE_MONO) {
        *left = *right = g * 0.70710678f;
        return;
    }
    int p = pan < 0 ? 0 : pan > 127 ? 127 : pan;
    // Maps pan onto a quarter circle, so the squares of both gains always add up to the same
    // power. Pan 0 is all left, 127 all right, and 64 gives about 0.703 and 0.711.
    f32 a = (f32)p / 127.0f * 1.57079633f;
    *left = g * std::cos(a);
    *right = g * std::sin(a);
}

} // namespace plat

// Clears the settings only; gains already given to voices stay as they are.
void MIXInit() {
    BOOL level = OSDisableInterrupts();
    for (Channel& c : gChannels) {
        c = Channel{};
    }
    gSoundMode = MIX_SOUND_MODE_STEREO;
    OSRestoreInterrupts(level);
}

void MIXQuit() { MIXInit(); }

void MIXSetSoundMode(u32 mode) { gSoundMode = mode; }
u32 MIXGetSoundMode() { return gSoundMode; }

void MIXInitChannel(AXVPB* voice, u32 mode, int input, int auxA, int auxB, int pan, int span, int fader) {
    BOOL level = OSDisableInterrupts();
    if (Channel* c = C(voice)) {
        *c = Channel{true, mode, input, auxA, auxB, pan, span, fader};
        f32 l, r;
        plat::Mix_Gains(input + fader, pan, &l, &r);
        plat::Ax_SetGains(voice, l, r);
    }
    OSRestoreInterrupts(level);
}

void MIXReleaseChannel(AXVPB* voice) {
    BOOL level = OSDisableInterrupts();
    if (Channel* c = C(voice)) {
        // MIXUpdateSettings now passes over this channel and cannot undo the silence set next.
        c->bActive = false;
        plat::Ax_SetGains(voice, 0.0f, 0.0f);
    }
    OSRestoreInterrupts(level);
}

void MIXSetInput(AXVPB* voice, int dB) {
    if (Channel* c = C(voice)) {
        c->input = dB;
    }
}

void MIXSetFader(AXVPB* voice, int dB) {
    if (Channel* c = C(voice)) {
        c->fader = dB;
    }
}

void MIXSetPan(AXVPB* voice, int pan) {
    if (Channel* c = C(voice)) {
        c->pan = pan;
    }
}

// A null voice reads as muted, and its pan as centred.
int MIXGetInput(AXVPB* voice) { return C(voice) ? C(voice)->input : MIX_MUTE_DB; }
int MIXGetFader(AXVPB* voice) { return C(voice) ? C(voice)->fader : MIX_MUTE_DB; }
int MIXGetPan(AXVPB* voice) { return C(voice) ? C(voice)->pan : 64; }

// Also the point where a changed sound mode reaches the channels already playing.
void MIXUpdateSettings() {
    BOOL level = OSDisableInterrupts();
    for (int i = 0; i < AX_MAX_VOICES; i++) {
        Channel& c = gChannels[i];
        if (c.bActive) {
            f32 l, r;
            plat::Mix_Gains(c.input + c.fader, c.pan, &l, &r);
            plat::Ax_SetGains(AXTest_GetVoice(i), l, r);
        }
    }
    OSRestoreInterrupts(level);
}

bool MIXTest_HasChannel(AXVPB* voice) { return C(voice) && C(voice)->bActive; }
void MIXTest_Gains(int dB, int pan, f32* left, f32* right) { plat::Mix_Gains(dB, pan, left, right); }
