// Hardware voices. 64 voices play sample data straight out of auxiliary RAM
// (ar.h) at any rate: the current address moves on by the source ratio
// (times the 3D pitch, axart.h) per output sample of 32 kHz, with linear
// interpolation between samples.
//
// Formats and address units:
//   AX_PB_FORMAT_PCM8  (25): signed 8-bit samples; addresses in bytes.
//   AX_PB_FORMAT_PCM16 (10): big-endian signed 16-bit; addresses in samples
//                            (byte address / 2).
//   AX_PB_FORMAT_ADPCM  (0): DSP ADPCM in 8-byte frames, one header byte
//                            (coefficient pair in the high nibble, scale in
//                            the low one) and 14 four-bit samples; addresses
//                            in nibbles, so a frame's first sample is at
//                            2 x byte + 2 and nibbles 0 and 1 of a frame are
//                            its header, skipped while playing.
//   sample = clamp16((nibble * 2^scale * 2048 + c1 * h1 + c2 * h2 + 1024) >> 11)
//
// A voice plays from its current address through its end address
// (inclusive). When it has played the end address, or steps past it (an
// ADPCM end address on a frame header counts as passed when the next frame
// begins; a current address already beyond the end ends at once), a looping
// voice goes on at its loop address and a voice that does
// not loop stops (state AX_PB_STATE_STOP). At the loop a normal ADPCM voice
// takes its loop context's histories; a stream voice keeps its running
// histories, because its data goes on without a break. The predictor and
// scale always come from the frame headers. Reads outside ARAM give 0.
//
// A voice is heard only through a mixer channel (mix.h) or a 3D sound
// (axart.h); those set its gains. Calls may come from any thread; they take
// the interrupt lock themselves.
#pragma once

#include "platform/types.h"

enum {
    AX_MAX_VOICES = 64,
    AX_PRIORITY_FREE = 0,
    AX_PRIORITY_MIN = 1,
    AX_PRIORITY_MAX = 31,

    AX_PB_FORMAT_ADPCM = 0,
    AX_PB_FORMAT_PCM16 = 10,
    AX_PB_FORMAT_PCM8 = 25,

    AX_PB_STATE_STOP = 0,
    AX_PB_STATE_RUN = 1,

    AX_PB_TYPE_NORMAL = 0,
    AX_PB_TYPE_STREAM = 1,

    AX_SRC_TYPE_NONE = 0,   // the source ratio is used without interpolation
    AX_SRC_TYPE_LINEAR = 1, // linear interpolation (the default)

    AX_PB_LOOP_OFF = 0,
    AX_PB_LOOP_ON = 1,

    AX_MODE_STEREO = 0,
    AX_MODE_SURROUND = 1,
};

struct AXPBADDR {
    u16 loopFlag;
    u16 format;
    u32 loopAddress;
    u32 endAddress;
    u32 currentAddress;
};

// Decoder parameters: eight coefficient pairs (11-bit fractions), gain (not
// used), predictor/scale and two history samples.
struct AXPBADPCM {
    s16 a[8][2];
    u16 gain;
    u16 pred_scale;
    s16 yn1;
    s16 yn2;
};

struct AXPBADPCMLOOP {
    u16 loop_pred_scale;
    s16 loop_yn1;
    s16 loop_yn2;
};

// A hardware voice. Only the index is for the caller; the rest belongs to
// the platform.
struct AXVPB {
    u32 index;
    u32 priority;
    void* userContext;
};

typedef void (*AXVoiceCallback)(void* voice);
typedef void (*AXUserCallback)();

void AXInit();
void AXQuit();
void AXSetMode(u32 mode);
u32 AXGetMode();
// The audio-frame callback, called every 5 ms under the interrupt lock
// before the voices are mixed. Returns the previous one.
AXUserCallback AXRegisterCallback(AXUserCallback callback);

// A free voice (stopped, zeroed, gains 0). When none is free, the running
// or stopped voice of the lowest priority below the asked one is taken
// from its owner, whose dropped callback gets it first; null when there is
// none.
AXVPB* AXAcquireVoice(u32 priority, AXVoiceCallback dropped, void* userContext);
void AXFreeVoice(AXVPB* voice);
void AXSetVoicePriority(AXVPB* voice, u32 priority);

// Sets the addresses and format; resets the interpolation.
void AXSetVoiceAddr(AXVPB* voice, const AXPBADDR* addr);
// Sets the decoder's coefficients and, at once, its histories.
void AXSetVoiceAdpcm(AXVPB* voice, const AXPBADPCM* adpcm);
void AXSetVoiceAdpcmLoop(AXVPB* voice, const AXPBADPCMLOOP* loop);
// Rate of the sample data / 32000, times the pitch.
void AXSetVoiceSrcRatio(AXVPB* voice, f32 ratio);
void AXSetVoiceSrcType(AXVPB* voice, u32 type);
void AXSetVoiceType(AXVPB* voice, u32 type);
void AXSetVoiceState(AXVPB* voice, u16 state);
void AXSetVoiceCurrentAddr(AXVPB* voice, u32 address);
void AXSetVoiceLoop(AXVPB* voice, u16 loop);
void AXSetVoiceLoopAddr(AXVPB* voice, u32 address);
void AXSetVoiceEndAddr(AXVPB* voice, u32 address);

// The voice's state field: AX_PB_STATE_RUN while running.
u32 AXGetVoiceState(const AXVPB* voice);
// The address of the next sample to play, in the voice's units.
u32 AXGetVoiceCurrentAddr(const AXVPB* voice);
u32 AXGetVoiceEndAddr(const AXVPB* voice);
u32 AXGetVoiceLoop(const AXVPB* voice);
f32 AXGetVoiceSrcRatio(const AXVPB* voice);
// The voice's gains as the mixer or 3D sound set them (linear, 1 = 0 dB).
void AXGetVoiceGains(const AXVPB* voice, f32* left, f32* right);

// ---------------------------------------------------------- tests and tools
// The voice of an index, whether or not it is acquired.
AXVPB* AXTest_GetVoice(int index);
int AXTest_GetAcquiredCount();
