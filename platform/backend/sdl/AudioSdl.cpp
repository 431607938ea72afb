// The window's audio output: an SDL audio device at 32 kHz stereo that
// pulls the platform's 5 ms frames on its own thread.
#include <SDL.h>

#include <cstring>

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

} // namespace

bool AudioDevice_Open() {
    if (gDevice) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        OSReport("audio: no SDL audio (%s); frames follow the clock\n", SDL_GetError());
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
        OSReport("audio: cannot open an SDL audio device (%s); frames follow the clock\n", SDL_GetError());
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
