// Streamed music: one stereo DSP-ADPCM track at a time, read from
// "<name>.mus" in 64 KB blocks into two main-memory blocks, copied into a
// ring in auxiliary RAM (left 0x700000, right 0x710000, two 32 KB halves
// each) that two looping voices play while the stream refills the half they
// left. Stepped by Sound_Update on the main thread.
//
// A track whose loop start, loop length or size do not fit its bytes (or
// are not whole 64 KB blocks) is refused when its header is read: the
// failure is reported and the music stays idle.
#pragma once

#include "platform/types.h"

enum {
    MUSIC_STATE_IDLE = 0,
    MUSIC_STATE_HEADER = 1,
    MUSIC_STATE_FILLING = 2,
    MUSIC_STATE_PLAYING = 3,
    MUSIC_STATE_PAUSED = 4,
    MUSIC_STATE_STOPPING = 5,
    MUSIC_HEADER_SIZE = 128,
    MUSIC_BLOCK_SIZE = 0x10000,
    MUSIC_HALF_SIZE = 0x8000,
    MUSIC_RING_LEFT = 0x700000,
    MUSIC_RING_RIGHT = 0x710000,
    MUSIC_NAME_LENGTH = 128,
};

// False when "<name>.mus" does not exist; otherwise stops a playing track
// and requests this one.
bool Sound_MusicPlay(const char* name, bool loop);
void Sound_MusicStop();
void Sound_MusicPause(bool bPause);
// Playing or paused.
bool Sound_MusicIsPlaying();
// A track asked for by Sound_MusicPlay that the stream is still opening or
// filling (not playing yet); false once it plays or has been refused.
bool Sound_MusicIsStarting();
void Sound_MusicSetVolume(u8 volume);
u8 Sound_MusicGetVolume();
void Sound_MusicDuckVolume();

void StreamingMusic_Update();
void StreamingBuffer_Update();
void StreamingBuffer_Start(int handle, bool loop);
void StreamingBuffer_Stop();
bool StreamingBuffer_IsActive();
