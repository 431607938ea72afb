// The window's audio output: an SDL audio device at 32 kHz stereo that
// pulls the platform's 5 ms frames on its own thread.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/ai.h"
#include "platform/audio/AudioInternal.h"
#include "platform/os.h"

namespace plat {

namespace {

SDL_AudioDeviceID gDevice = 0;
s16 gFrame[AI_FRAME_SAMPLES * 2];
int gFrameUsed = AI_FRAME_SAMPLES; // pairs of gFrame already handed out

void Pull(void*, Uint8* stream, int len) {
    s16* out = (s16*)stream;
    int pairs = len / 4;
    while (pairs > 0) {
        if (gFrameUsed == AI_FRAME_SAMPLES) {
            Audio_MakeFrame(gFrame);
            gFrameUsed = 0;
        }
        int n = AI_FRAME_SAMPLES - gFrameUsed;
        n = n < pairs ? n : pairs;
        memcpy(out, gFrame + 2 * gFrameUsed, (size_t)n * 4);
        out += 2 * n;
        pairs -= n;
        gFrameUsed += n;
    }
    Audio_FlushWav();
}

// The sound library under SDL on Linux writes lines of its own to standard
// error when it finds no device (eight of them, naming its source files).
// While the device opens they are caught instead, and the failure is told
// in one line with the last of them. The library is loaded as SDL loads it,
// by name; where it is missing, SDL does not use it either.
typedef void (*SoundLibraryHandler)(const char* file, int line, const char* function, int err, const char* fmt, ...);
typedef int (*SetSoundLibraryHandler)(SoundLibraryHandler handler);

std::mutex gCaughtMx; // SDL's device thread may be the one that says it
char gLastCaught[160];

void CatchLine(const char*, int, const char*, int, const char* fmt, ...) {
    std::lock_guard<std::mutex> lock(gCaughtMx);
    va_list args;
    va_start(args, fmt);
    vsnprintf(gLastCaught, sizeof(gLastCaught), fmt, args);
    va_end(args);
}

class CaughtSoundLibraryLines {
public:
    CaughtSoundLibraryLines() {
        gLastCaught[0] = 0;
        library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        set = library ? (SetSoundLibraryHandler)dlsym(library, "snd_lib_error_set_handler") : nullptr;
        if (set) {
            set(CatchLine);
        }
    }
    ~CaughtSoundLibraryLines() {
        if (set) {
            set(nullptr); // its own handler again, for what happens later
        }
        if (library) {
            dlclose(library);
        }
    }
    // "; the sound library said ...", or "".
    std::string Summary() const {
        std::lock_guard<std::mutex> lock(gCaughtMx);
        return gLastCaught[0] ? std::string("; the sound library said \"") + gLastCaught + "\"" : "";
    }
    CaughtSoundLibraryLines(const CaughtSoundLibraryLines&) = delete;
    CaughtSoundLibraryLines& operator=(const CaughtSoundLibraryLines&) = delete;

private:
    void* library = nullptr;
    SetSoundLibraryHandler set = nullptr;
};

} // namespace

bool AudioDevice_Open() {
    if (gDevice) {
        return true;
    }
    CaughtSoundLibraryLines caught;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        OSReport("audio: no SDL audio (%s%s); frames follow the clock\n", SDL_GetError(), caught.Summary().c_str());
        return false;
    }
    SDL_AudioSpec want = {};
    want.freq = AI_OUTPUT_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Pull;
    SDL_AudioSpec have;
    gDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!gDevice) {
        OSReport("audio: cannot open an SDL audio device (%s%s); frames follow the clock\n", SDL_GetError(),
                 caught.Summary().c_str());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    gFrameUsed = AI_FRAME_SAMPLES;
    Audio_SetPulled(true);
    SDL_PauseAudioDevice(gDevice, 0);
    return true;
}

void AudioDevice_Close() {
    if (!gDevice) {
        return;
    }
    SDL_CloseAudioDevice(gDevice);
    gDevice = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    Audio_SetPulled(false);
}

} // namespace plat
