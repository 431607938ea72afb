// Movie player stand-in over a container of our own under the ".thp" name.
//
// The player works on the calling thread: every player call (state, draw
// done, play) first brings the movie up to the clock, reading the frame
// records it needs from the disc and unpacking the frame due into Y, U and V
// planes. So movies are reproducible under the virtual clock, and nothing
// waits for a thread of the player's own. The audio track chosen at prepare
// time is handed to the audio output (added after the voices in each 5 ms
// audio frame) at the player volume.
//
// Container (all numbers big-endian):
//
//   Header, 64 bytes at offset 0
//     0   4 bytes  magic "QMV1"
//     4   u32      header size, 64
//     8   u16      width in pixels  (16 to 1024, a multiple of 16)
//     10  u16      height in pixels (16 to 1024, a multiple of 16)
//     12  u32      frame rate in frames per 1000 seconds (1000 to 240000)
//     16  u32      frame count (1 to 1048576)
//     20  u32      size of the largest frame record (at most 16 MB)
//     24  u32      offset of the frame table (64 or more, a multiple of 32)
//     28  u32      audio tracks (0 to 8)
//     32  u32      audio channels (1 or 2; 0 without tracks)
//     36  u32      audio sample rate (32000; 0 without tracks)
//     40  24 bytes zero
//   Frame table: frame count entries of {u32 offset, u32 size}; each record
//     starts at a multiple of 32, lies inside the file, past the table, and
//     is at most the largest-record size.
//   Frame record
//     0   u32      video bytes V
//     4   u32      audio samples per channel S (the same for every track;
//                  at most 32000 / frame rate + 2)
//     8   V bytes  the Y plane (width x height), then U and V (half width and
//                  half height each), in rows from the top, run-length
//                  packed as one stream: a control byte c below 0x80 is
//                  followed by c + 1 literal bytes, a control byte of 0x80 or
//                  more by one byte repeated c - 0x80 + 2 times; no run
//                  crosses from one plane to the next, and the three planes
//                  use the V bytes exactly
//     8 + V        per track, S x channels signed 16-bit samples, channels
//                  interleaved
//     The record size is exactly 8 + V + tracks x S x channels x 2.
//
// A file that breaks any of these rules is refused by THPPlayerOpen (or, for
// a frame record, stops the movie in THP_STATE_ERROR) with a message.
//
// Planes handed to the engine are in the I8 texture layout of the graphics
// stand-in (tiles of 8 x 4 bytes), Y at full size, U and V at half width
// and half height, so they are sampled as three I8 textures.
#pragma once

#include "platform/types.h"

enum THPPlayerState {
    THP_STATE_STOP = 0,     // open or not, nothing prepared
    THP_STATE_PREPARED = 1, // frame on display, clock not running
    THP_STATE_PLAY = 2,
    THP_STATE_ERROR = 3, // a damaged frame record stopped the movie
    THP_STATE_PLAYED = 5, // past the last frame (never while looping)
};

enum { THP_PLAY_LOOP = 1, THP_MAX_TRACKS = 8, THP_VOLUME_MAX = 127 };

struct THPVideoInfo {
    u32 xSize, ySize;
    u32 videoType; // 0: the run-length YUV 4:2:0 frames above
};

struct THPAudioInfo {
    u32 sndChannels;   // 0 without audio
    u32 sndFrequency;  // 32000, 0 without audio
    u32 sndNumSamples; // samples per channel in the whole movie
    u32 sndNumTracks;
};

// The frame on display.
struct THPTextureSet {
    u8* ytexture;
    u8* utexture;
    u8* vtexture;
    s32 frameNumber; // frames shown since prepare, from 0; -1 before the first
};

// The player record; the engine reads these fields.
struct THPPlayer {
    u8 open;                       // a file is open
    s32 state;                     // THPPlayerState
    THPTextureSet* dispTextureSet; // null while no frame is on display
    s32 initReadFrame;             // the file frame prepare started from
    u32 numFrames;                 // frames in the file
};

extern THPPlayer ActivePlayer;

// With audio, the player's sound goes to the audio output. Init when already
// initialised does nothing and returns TRUE.
BOOL THPPlayerInit(BOOL audioSystem);
// Closes the movie and takes the player off the audio output.
void THPPlayerQuit();
// Opens "video/..." on the disc and checks its header and frame table.
// onMemory is accepted; movies always stream. FALSE (with a message) when
// the player is not initialised, a file is open, the file is missing or
// damaged.
BOOL THPPlayerOpen(const char* fileName, BOOL onMemory);
BOOL THPPlayerClose();
// Work memory the open movie needs (0 when none is open).
u32 THPPlayerCalcNeedMemory();
// 32-byte aligned work memory of at least THPPlayerCalcNeedMemory bytes,
// kept until close.
BOOL THPPlayerSetBuffer(u8* buffer);
BOOL THPPlayerGetVideoInfo(THPVideoInfo* info);
BOOL THPPlayerGetAudioInfo(THPAudioInfo* info);
// Shows file frame frameNum and readies the audio track (a track the file
// lacks plays silence). playFlag THP_PLAY_LOOP loops at the end.
BOOL THPPlayerPrepare(s32 frameNum, s32 playFlag, s32 audioTrack);
// Starts the clock from the prepared frame.
BOOL THPPlayerPlay();
// Back to THP_STATE_STOP: no frame on display, audio silent.
void THPPlayerStop();
s32 THPPlayerGetState();
// 0 to 127 (clamped); time (in ms) is accepted, the change is immediate.
void THPPlayerSetVolume(s32 volume, s32 time);
s32 THPPlayerGetVolume();
u32 THPPlayerGetTotalFrame();
f32 THPPlayerGetFrameRate();
// The frame loop's notice that a frame's drawing has been submitted: while
// a movie plays the player issues the draw-done marker for it.
void THPPlayerDrawDone();
// The message of the latest refusal or error ("" for none).
const char* THPPlayerGetLastError();
