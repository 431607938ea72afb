// 3D articulation: sounds whose voice gains and pitch follow a chain of
// articulators, serviced once per audio frame (AXARTServiceSounds, called
// by the engine from the audio-frame callback).
//
// Units: levels in tenths of a decibel shifted left by 16 (-960 << 16 is
// silence); pitch in cents shifted left by 16; angles in radians relative to
// the listener (horizontal: positive to the right; vertical: positive up);
// distance in the engine's units; closing speed in units per second
// (positive: coming closer).
//
// The laws, all in AXARTEvaluate3D and AXARTEnvelopeStep (Art.cpp):
//   distance: with S = the distance scale (1000), no attenuation up to S,
//     then -96/17 dB per S beyond it, silent at 18 S (the engine's largest
//     distance, 18000). Monotonic in distance / S.
//   pan: 64 + 63 * sin(horizontal angle), rounded; a sound behind the
//     listener pans like its mirror image in front. The vertical angle does
//     not change the output (two speakers).
//   Doppler: pitch x c / (c - D * v) with c = 343 * S units per second and
//     D the Doppler scale; the factor is held within [0.5, 2].
//   envelopes: each frame the current value moves toward the target by at
//     most the rate (same units), and stops on it.
//   pitch: the voice's ratio is multiplied by 2^(cents / 1200).
//   gains: the volume envelope's level plus the distance attenuation, panned
//     with the mixer's law (mix.h).
// The 3D articulator is evaluated when its update flag is set (then cleared).
#pragma once

#include "platform/ax.h"
#include "platform/types.h"

enum {
    AXART_TYPE_3D = 1,
    AXART_TYPE_VOLUME = 2,
    AXART_TYPE_PITCH = 3,
};

struct AXART_ART {
    AXART_ART* next;
    u32 type;
};

struct AXART_3D {
    AXART_ART art;
    f32 hAngle;
    f32 vAngle;
    f32 dist;
    f32 closingSpeed;
    u32 update;
    // Results of the last evaluation.
    u8 pan;
    s32 attenuation; // tenths of dB << 16
    f32 pitchFactor;
};

struct AXART_VOLUME {
    AXART_ART art;
    s32 delta;  // rate per frame
    s32 target;
    s32 volume; // current
};

struct AXART_PITCH {
    AXART_ART art;
    s32 delta;
    s32 target;
    s32 cents; // current
};

struct AXART_SOUND {
    AXART_SOUND* next;
    AXART_SOUND* prev;
    AXVPB* axvpb;
    f32 sampleRate;
    AXART_ART* articulators;
};

void AXARTInit();
void AXARTQuit();
void AXARTServiceSounds();
void AXARTAddSound(AXART_SOUND* sound);
void AXARTRemoveSound(AXART_SOUND* sound);
void AXARTAddArticulator(AXART_SOUND* sound, AXART_ART* articulator);
void AXARTInitArt3D(AXART_3D* articulator);
void AXARTInitArtVolumeEnv(AXART_VOLUME* articulator);
void AXARTInitArtPitchEnv(AXART_PITCH* articulator);
void AXARTSet3DDopplerScale(f32 scale);
void AXARTSet3DDistanceScale(f32 scale);
f32 AXARTGet3DDopplerScale();
f32 AXARTGet3DDistanceScale();

// The laws above, for tests.
s32 AXARTDistanceAttenuation(f32 dist); // tenths of dB << 16
u8 AXARTPanFromAngle(f32 hAngle);
f32 AXARTDopplerFactor(f32 closingSpeed);
s32 AXARTEnvelopeStep(s32 current, s32 target, s32 rate);
int AXARTTest_GetSoundCount();
