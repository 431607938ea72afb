// The movie playback wrapper: one movie at a time from "video/<name>.thp",
// played by the platform's movie player, its frames shown through a movie
// material (three Y, U and V textures) drawn as a quad, its sound through
// the player at the sound module's movie volume.
//
// States: inactive; active (playing); finished (the player reports
// THP_STATE_PLAYED: Video_Update stops and closes it and gives its work
// memory back); destroyed. A movie that cannot start (no such file, no
// room for its work memory) gives null and the caller shows nothing.
//
// Main thread only (Video_DeinitModule also from the reset path).
#pragma once

#include "platform/thp.h"
#include "platform/types.h"

class Material;

struct Video {
    u8 bActive;
    void* buffer; // the player's work memory
    THPVideoInfo videoInfo;
    THPAudioInfo audioInfo;
    u8 bOwnsBuffer;
    s32 audioTrack;
    Material* material;
    u8 bOwnsMaterial;
};

// The sound module's movie state: who owns the audio output.
enum sound_state {
    SOUND_STATE_NORMAL = 0,
    SOUND_STATE_MOVIE = 1,
};

extern Video currentVideo;
extern u8 videoVolume;

void Video_InitModule();
// Starts "video/<name>.thp" ("_50" falls back to "_60" when only that one
// exists). Without a material, a movie material named after the movie is
// made (and owned); with one, its texture gets the frames. buffer: the
// player's work memory, or null for a temporary block of the main heap.
// The third and last arguments are not used.
Video* Video_CreateStreaming(const char* name, Material* material, bool, int audioTrack, void* buffer, int);
// True while the movie runs: keeps the material on the frame on display and
// the volume on the sound module's movie volume.
bool Video_Update(Video* video);
// The movie as a quad from (x0, y0) to (x1, y1) in ortho space at depth z.
void Video_Draw(Video* video, float x0, float y0, float x1, float y1, float z);
// Seconds left; 0 on the last frame, once finished, or without a record.
float Video_GetRemainingTime(Video* video);
// Stops and releases the movie; a second call does nothing.
void Video_Destroy(Video* video);
// Stops, closes and shuts the player down (the restart path).
void Video_DeinitModule();
// The textures of the frame on display: -1 when no movie is open or the
// player is stopped, 0 when no frame is on display yet, else the frame's
// number counted from 1 (so that the first frame is told apart from none).
int Video_GetYUVData(void** y, void** u, void** v);
void Video_SwitchSoundState(int state);
// True while a movie is running: the frame loop then leaves the draw-done
// marker to the player and drops the 30-frames lock.
bool Video_IsMovieActive();
