// Sound voices and 3D sound: playing the sounds of the sound table on 64
// voice slots, in 2D (side volumes turned into pan and fader) or 3D
// (position relative to the listener, near/far distance curve). Volumes are
// 0 to 255; a voice handle is the slot index in the low 8 bits with a
// running counter above it, so a handle whose slot was reused does nothing;
// 0 means the sound did not start.
//
// The audio-frame and dropped-voice callbacks run under the interrupt lock;
// Sound_SysPauseVoices / Sound_SysResumeVoices run on the idle thread while
// the main thread is suspended; the rest is main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "platform/types.h"

struct Matrix;

enum {
    SOUND_MAX_VOICES = 64,
    SOUND_PAUSE_LIST_EMPTY = 255,
};

struct _3DSoundInfo {
    f32 farDist;
    f32 nearDist;
    QEVector3 position;
    f32 distance; // recomputed by the voice
};

int Sound_Play(int id);
int Sound_PlayV(int id, u8 left, u8 right);
int Sound_Play3d(int id, u8 volume, QEVector3* pos, f32 farDist, f32 nearDist);
void Sound_Stop(int handle);
void Sound_Stop3d(int handle);
void Sound_StopAll();
// Running, or stopped while paused.
bool Sound_IsVoicePlaying(int handle);
void Sound_SetVolume(int handle, u8 left, u8 right);
void Sound_GetVolume(int handle, u8* left, u8* right);
// Moves a 3D voice (pos not null) and/or sets its volume (volume >= 0).
void Sound_Update3d(int handle, int volume, QEVector3* pos);
void Sound_SetPitch(int handle, f32 pitch);
void Sound_SetPitch3d(int handle, f32 pitch);
// Listener from a camera matrix: translation row and Z-axis row.
void Sound_SetListener(Matrix* m);
void Sound_SetMasterVolume(f32 sfx, f32 music);
void Sound_PauseAll(bool bPause);
void Sound_SysPauseVoices();
void Sound_SysResumeVoices();
// Volume for movie audio, 0 to 127.
int GetVideoVolume();

// 0 (left) to 127 (right), 64 in the middle.
int CalculatePan_FromLR(int left, int right);
int ScaleVolume(int volume, f32 multiplier);
