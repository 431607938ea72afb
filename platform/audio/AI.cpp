// The audio output: 5 ms frames made by the clock (headless), by a test
// (manual mode) or pulled by the window's device; the null sink with its
// optional WAV file.
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/ai.h"
#include "platform/audio/AudioInternal.h"
#include "platform/os.h"
#include "platform/os/Internal.h"
#include "platform/platform.h"

namespace {

const s64 kTicksPerFrame = OS_TIMER_CLOCK / 200; // 5 ms
const u64 kMaxCatchUp = 400;                     // frames (2 s) made at most per call, real clock

u32 gDspRate = AI_SAMPLERATE_32KHZ;
u32 gSoundMode = 1;
u8 gStreamVolL = 0;
u8 gStreamVolR = 0;
u32 gStreamState = AI_STREAM_STOP;
std::atomic<bool> gManual{false};
std::atomic<bool> gPulled{false}; // read by the main thread, set with the window's device
bool gInFrame = false;
u64 gFramesDue = 0; // frames of the clock already made or skipped
u64 gFrameCount = 0;
AIFrameCapture gCapture = nullptr;
plat::AudioExtraSource gExtraSource = nullptr;
void* gExtraUser = nullptr;
void* gCaptureUser = nullptr;
FILE* gWav = nullptr;
std::string gWavPath;
u32 gWavBytes = 0;

// A write to the WAV file failed: it is given up and the run told.
void WavFailed() {
    plat::Output_Failed("--wav", gWavPath.c_str(), errno);
    fclose(gWav);
    gWav = nullptr;
}

void WavHeader() {
    if (!gWav) {
        return;
    }
    u8 h[44];
    auto le32 = [](u8* p, u32 v) {
        p[0] = (u8)v;
        p[1] = (u8)(v >> 8);
        p[2] = (u8)(v >> 16);
        p[3] = (u8)(v >> 24);
    };
    auto le16 = [](u8* p, u16 v) {
        p[0] = (u8)v;
        p[1] = (u8)(v >> 8);
    };
    memcpy(h, "RIFF", 4);
    le32(h + 4, 36 + gWavBytes);
    memcpy(h + 8, "WAVEfmt ", 8);
    le32(h + 16, 16);
    le16(h + 20, 1);
    le16(h + 22, 2);
    le32(h + 24, AI_OUTPUT_RATE);
    le32(h + 28, AI_OUTPUT_RATE * 4);
    le16(h + 32, 4);
    le16(h + 34, 16);
    memcpy(h + 36, "data", 4);
    le32(h + 40, gWavBytes);
    if (fseek(gWav, 0, SEEK_SET) != 0 || fwrite(h, 1, sizeof h, gWav) != sizeof h || fseek(gWav, 0, SEEK_END) != 0) {
        WavFailed();
    }
}

// The header brought up to date and everything handed to the host.
void WavFlush() {
    WavHeader();
    if (gWav && fflush(gWav) != 0) {
        WavFailed();
    }
}

void WavClose() {
    WavHeader();
    if (gWav) {
        plat::Output_Close(gWav, "--wav", gWavPath.c_str());
        gWav = nullptr;
    }
}

void WavWrite(const s16* stereo, int pairs) {
    u8 buf[AI_FRAME_SAMPLES * 4];
    for (int i = 0; i < pairs * 2; i++) {
        buf[2 * i] = (u8)stereo[i];
        buf[2 * i + 1] = (u8)((u16)stereo[i] >> 8);
    }
    if (fwrite(buf, 1, (size_t)pairs * 4, gWav) != (size_t)pairs * 4) {
        WavFailed();
        return;
    }
    gWavBytes += (u32)pairs * 4;
}

void MakeFrames(u64 n) {
    s16 out[AI_FRAME_SAMPLES * 2];
    for (u64 i = 0; i < n; i++) {
        plat::Audio_MakeFrame(out);
    }
    if (gWav && n) {
        WavFlush(); // sizes stay right whenever the process ends
    }
}

u64 ClockFrames() { return (u64)(plat::Clock_Elapsed() / kTicksPerFrame); }

} // namespace

namespace plat {

void Audio_MakeFrame(s16* out) {
    BOOL level = OSDisableInterrupts();
    gInFrame = true;
    Ar_Service();
    Ax_RunUserCallback();
    f32 acc[AI_FRAME_SAMPLES * 2] = {};
    Ax_MixVoices(acc, AI_FRAME_SAMPLES);
    if (gExtraSource) {
        gExtraSource(acc, AI_FRAME_SAMPLES, gExtraUser);
    }
    for (int i = 0; i < AI_FRAME_SAMPLES * 2; i++) {
        f32 v = acc[i];
        out[i] = (s16)(v < -32768.0f ? -32768 : v > 32767.0f ? 32767 : (int)v);
    }
    gFrameCount++;
    if (gCapture) {
        gCapture(out, AI_FRAME_SAMPLES, gCaptureUser);
    }
    if (gWav) {
        WavWrite(out, AI_FRAME_SAMPLES);
    }
    gInFrame = false;
    OSRestoreInterrupts(level);
}

void Audio_SetExtraSource(AudioExtraSource source, void* user) {
    BOOL level = OSDisableInterrupts();
    gExtraSource = source;
    gExtraUser = user;
    OSRestoreInterrupts(level);
}

void Audio_Service() {
    if (gManual || gPulled || gInFrame) {
        return;
    }
    BOOL level = OSDisableInterrupts();
    if (level) { // not while the caller holds the lock: it may be half-way through a voice
        u64 due = ClockFrames();
        if (due > gFramesDue) {
            u64 n = due - gFramesDue;
            gFramesDue = due;
            // The real clock may have jumped (a debugger, a slow load): frames
            // that old are dropped. The virtual clock makes every one.
            if (!plat::Clock_IsVirtual() && n > kMaxCatchUp) {
                n = kMaxCatchUp;
            }
            MakeFrames(n);
        }
    }
    OSRestoreInterrupts(level);
}

void Audio_FlushWav() {
    BOOL level = OSDisableInterrupts();
    if (gWav) {
        WavFlush();
    }
    OSRestoreInterrupts(level);
}

void Audio_CloseWav() {
    BOOL level = OSDisableInterrupts();
    if (gWav) {
        WavClose();
    }
    OSRestoreInterrupts(level);
}

void Audio_SetPulled(bool bPulled) {
    gPulled = bPulled;
    gFramesDue = ClockFrames();
}

} // namespace plat

void AIInit(u8*) {
    gDspRate = AI_SAMPLERATE_32KHZ;
    gFramesDue = ClockFrames();
    gFrameCount = 0;
#if QE_HAVE_SDL2
    // The window plays the frames; headless runs make them by the clock.
    if (!Platform_GetOptions().bHeadless) {
        plat::AudioDevice_Open();
    }
#endif
    const char* wav = Platform_GetOptions().wavFile;
    if (wav && !gWav) {
        if (!AISetWavOutput(wav)) {
            plat::Output_Failed("--wav", wav, errno);
        }
    }
}

void AIReset() {
    gStreamState = AI_STREAM_STOP;
#if QE_HAVE_SDL2
    plat::AudioDevice_Close();
#endif
    if (gWav) {
        WavClose();
    }
}

void AISetDSPSampleRate(u32 rate) { gDspRate = rate; }
u32 AIGetDSPSampleRate() { return gDspRate; }
void AISetStreamVolLeft(u8 volume) { gStreamVolL = volume; }
void AISetStreamVolRight(u8 volume) { gStreamVolR = volume; }
void AISetStreamPlayState(u32 state) { gStreamState = state; }
u8 AIGetStreamVolLeft() { return gStreamVolL; }
u8 AIGetStreamVolRight() { return gStreamVolR; }
u32 AIGetStreamPlayState() { return gStreamState; }

u32 OSGetSoundMode() { return gSoundMode; }
void OSTest_SetSoundMode(u32 mode) { gSoundMode = mode; }

void AITest_SetManual(bool bManual) {
    gManual = bManual;
    gFramesDue = ClockFrames();
}

void AITest_RunFrames(int n) {
    if (n > 0) {
        MakeFrames((u64)n);
    }
}

void AITest_SetCapture(AIFrameCapture capture, void* user) {
    BOOL level = OSDisableInterrupts();
    gCapture = capture;
    gCaptureUser = user;
    OSRestoreInterrupts(level);
}

u64 AITest_GetFrameCount() { return gFrameCount; }

bool AISetWavOutput(const char* path) {
    BOOL level = OSDisableInterrupts();
    if (gWav) {
        WavClose();
    }
    bool ok = true;
    if (path) {
        gWav = plat::Output_Open(path);
        gWavPath = path;
        gWavBytes = 0;
        if (gWav) {
            WavHeader();
        } else {
            ok = false;
        }
    }
    OSRestoreInterrupts(level);
    return ok;
}
