// What the audio libraries share among themselves; not for the engine.
#pragma once

#include "platform/ax.h"
#include "platform/types.h"

namespace plat {

// ---- ARAM
u8* Ar_Memory();
// Completes every queued transfer; returns how many there were.
int Ar_Service();

// ---- voices
// Adds every running voice's next n output samples (interleaved L/R) to acc.
void Ax_MixVoices(f32* acc, int n);
void Ax_SetGains(AXVPB* voice, f32 left, f32 right);
void Ax_SetPitchFactor(AXVPB* voice, f32 factor);
void Ax_RunUserCallback();

// ---- mixer law, shared with the 3D articulation
void Mix_Gains(int dB, int pan, f32* left, f32* right);

// ---- output
// A source added after the voices in every frame (the movie player): n
// interleaved L/R pairs into acc, under the interrupt lock. Null removes it.
typedef void (*AudioExtraSource)(f32* acc, int n, void* user);
void Audio_SetExtraSource(AudioExtraSource source, void* user);
// Mixes the frames that are due by the clock (headless, not in manual mode,
// not while the caller holds the interrupt lock or a frame is being made).
void Audio_Service();
// Makes one frame of AI_FRAME_SAMPLES pairs into out (under the lock).
void Audio_MakeFrame(s16* out);
// The window's device pulls frames itself: the clock no longer makes them.
void Audio_SetPulled(bool bPulled);
// Brings the WAV file's sizes up to date (after frames made off the clock).
void Audio_FlushWav();
// Ends the WAV file with its sizes; a failed write or close is an output
// failure (Output_Failed).
void Audio_CloseWav();

// ---- the window's audio device (backend/sdl/AudioSdl.cpp, with SDL only)
bool AudioDevice_Open();
void AudioDevice_Close();

} // namespace plat
