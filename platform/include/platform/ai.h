// Audio interface: the output stage after the mixer. Output is stereo
// signed 16-bit at 32 kHz in audio frames of 5 ms (160 sample pairs).
//
// Where the frames go depends on the back-end:
//   - headless (the default, and always in tests): a null sink. Frames are
//     made when the clock has moved on: AXAcquireVoice, AXSetVoiceState,
//     AXGetVoiceState, AXGetVoiceCurrentAddr and ARGetDMAStatus first mix
//     the frames that are due by the clock (OSGetTick), unless the caller
//     holds the interrupt lock. With the virtual clock every frame is made
//     and runs are reproducible bit for bit; with the real clock at most two
//     seconds are caught up at once. The --wav FILE option writes every
//     frame to a WAV file.
//   - manual mode (tests): frames are made only by AITest_RunFrames.
//   - the window: the SDL audio device pulls frames on its own thread.
// Every frame runs, under the interrupt lock: the transfer queue, the
// callback registered with AXRegisterCallback, then the mix of all running
// voices.
#pragma once

#include "platform/types.h"

enum {
    AI_SAMPLERATE_32KHZ = 0,
    AI_SAMPLERATE_48KHZ = 1,
    AI_STREAM_STOP = 0,
    AI_STREAM_START = 1,
    AI_OUTPUT_RATE = 32000,
    AI_FRAME_SAMPLES = 160, // sample pairs per 5 ms frame
};

void AIInit(u8* stack);
// Stops the output (the WAV file, when one is written, is closed).
void AIReset();
// Only 32 kHz is made; the setting is kept.
void AISetDSPSampleRate(u32 rate);
u32 AIGetDSPSampleRate();
// The disc stream is not used; these keep their settings only.
void AISetStreamVolLeft(u8 volume);
void AISetStreamVolRight(u8 volume);
void AISetStreamPlayState(u32 state);
u8 AIGetStreamVolLeft();
u8 AIGetStreamVolRight();
u32 AIGetStreamPlayState();

// The console's sound setting: 0 mono, 1 stereo (stereo unless a test sets
// it). It belongs with the OS settings; it lives here with its only user.
u32 OSGetSoundMode();
void OSTest_SetSoundMode(u32 mode);

// ---------------------------------------------------------- tests and tools
// Manual mode: frames come only from AITest_RunFrames (the clock is ignored).
void AITest_SetManual(bool bManual);
// Mixes n frames now (under the interrupt lock, as the output would).
void AITest_RunFrames(int n);
// Called with every mixed frame: AI_FRAME_SAMPLES interleaved L/R pairs.
typedef void (*AIFrameCapture)(const s16* stereo, int pairs, void* user);
void AITest_SetCapture(AIFrameCapture capture, void* user);
// Frames mixed since AIInit.
u64 AITest_GetFrameCount();
// Writes a stereo 16-bit 32 kHz WAV file of the frames from now on; null
// closes it. Returns false when the file cannot be opened. (--wav FILE.)
bool AISetWavOutput(const char* path);
