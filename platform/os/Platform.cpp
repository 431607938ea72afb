// Platform start-up and options.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/card/CardInternal.h"
#include "platform/os/Internal.h"
#include "platform/pad.h"
#include "platform/platform.h"
#include "platform/vi.h"

namespace {

PlatformOptions gOptions;
bool gPadScriptLoaded = false;

const char* kHelp =
    "Platform options (given before or among the game's own switches):\n"
    "  --tv ntsc|pal|mpal    TV format (default ntsc)\n"
    "  --frames N            end after N presented frames (default: run until killed)\n"
    "  --screenshot FILE     at the end, write the last presented frame as a PNG\n"
    "  --headless            no window (the default without a display)\n"
    "  --window              show the picture in a window (the default with a display,\n"
    "                        except with --frames); Escape or closing it ends the run\n"
    "  --clock virtual|real  virtual: time moves one field per retrace wait, runs are\n"
    "                        reproducible (default headless); real: wall-clock time\n"
    "                        (default in a window)\n"
    "  --arena MB            size of the memory arena in MiB (default 96)\n"
    "  --disc DIR            the folder that stands for the disc (default: the demo\n"
    "                        disc of the build, " QE_DEFAULT_DISC_DIR ")\n"
    "  --output DIR          a writable folder for output files such as order.txt\n"
    "                        (default none: they do not open, as on the console)\n"
    "  --language L          console language: en de fr es it nl (default en)\n"
    "  --pad-script FILE     pads, reset button and disc drive by field (headless)\n"
    "  --card DIR            memory card in slot A: a host folder (made when missing);\n"
    "                        --card-a DIR the same, --card-b DIR slot B\n"
    "  --card-latency N      polls a memory-card operation takes (default 1)\n"
    "  --wav FILE            write the audio output to a WAV file (32 kHz stereo)\n"
    "  --frame-hashes FILE   write a line per presented frame: its number and a\n"
    "                        64-bit hash of the displayed picture\n"
    "  --help                this list\n";

bool ParseInt(const char* s, long lo, long hi, long* out) {
    if (!s || !*s) {
        return false;
    }
    char* end = nullptr;
    long v = strtol(s, &end, 10);
    if (*end || v < lo || v > hi) {
        return false;
    }
    *out = v;
    return true;
}

} // namespace

bool Platform_Init(int* argc, char** argv, int* exitCode) {
    PlatformOptions opt;
    bool bChosen = false; // --headless or --window given
    bool bClockChosen = false; // --clock given
    int out = 1;
    *exitCode = 0;
    for (int i = 1; i < *argc; i++) {
        const char* a = argv[i];
        if (strncmp(a, "--", 2) != 0) {
            argv[out++] = argv[i];
            continue;
        }
        const char* value = i + 1 < *argc ? argv[i + 1] : nullptr;
        long n = 0;
        if (!strcmp(a, "--help")) {
            fputs(kHelp, stdout);
            return false;
        } else if (!strcmp(a, "--headless")) {
            opt.bHeadless = true;
            bChosen = true;
        } else if (!strcmp(a, "--window")) {
            opt.bHeadless = false;
            bChosen = true;
        } else if (!strcmp(a, "--tv") && value) {
            if (!strcmp(value, "ntsc")) {
                opt.tvFormat = VI_NTSC;
            } else if (!strcmp(value, "pal")) {
                opt.tvFormat = VI_PAL;
            } else if (!strcmp(value, "mpal")) {
                opt.tvFormat = VI_MPAL;
            } else {
                fprintf(stderr, "--tv: expected ntsc, pal or mpal, not \"%s\"\n", value);
                *exitCode = 2;
                return false;
            }
            i++;
        } else if (!strcmp(a, "--frames") && value) {
            if (!ParseInt(value, 1, 100000000, &n)) {
                fprintf(stderr, "--frames: expected a number of frames, not \"%s\"\n", value);
                *exitCode = 2;
                return false;
            }
            opt.frames = (int)n;
            i++;
        } else if (!strcmp(a, "--screenshot") && value) {
            opt.screenshot = value;
            i++;
        } else if (!strcmp(a, "--clock") && value) {
            bClockChosen = true;
            if (!strcmp(value, "virtual")) {
                opt.bVirtualClock = true;
            } else if (!strcmp(value, "real")) {
                opt.bVirtualClock = false;
            } else {
                fprintf(stderr, "--clock: expected virtual or real, not \"%s\"\n", value);
                *exitCode = 2;
                return false;
            }
            i++;
        } else if (!strcmp(a, "--arena") && value) {
            if (!ParseInt(value, 16, 2048, &n)) {
                fprintf(stderr, "--arena: expected a size in MiB from 16 to 2048, not \"%s\"\n", value);
                *exitCode = 2;
                return false;
            }
            opt.arenaSize = (u32)n << 20;
            i++;
        } else if (!strcmp(a, "--disc") && value) {
            opt.discRoot = value;
            i++;
        } else if (!strcmp(a, "--wav") && value) {
            opt.wavFile = value;
            i++;
        } else if (!strcmp(a, "--frame-hashes") && value) {
            opt.frameHashes = value;
            i++;
        } else if (!strcmp(a, "--output") && value) {
            opt.outputRoot = value;
            i++;
        } else if (!strcmp(a, "--language") && value) {
            static const char* const kCodes[] = {"en", "de", "fr", "es", "it", "nl"};
            int found = -1;
            for (int k = 0; k < 6; k++) {
                if (!strcmp(value, kCodes[k])) {
                    found = k;
                }
            }
            if (found < 0) {
                fprintf(stderr, "--language: expected en, de, fr, es, it or nl, not \"%s\"\n", value);
                *exitCode = 2;
                return false;
            }
            opt.language = (u8)found;
            i++;
        } else if (!strcmp(a, "--pad-script") && value) {
            opt.padScript = value;
            i++;
        } else if ((!strcmp(a, "--card") || !strcmp(a, "--card-a") || !strcmp(a, "--card-b")) && value) {
            opt.cardFolder[!strcmp(a, "--card-b") ? 1 : 0] = value;
            i++;
        } else if (!strcmp(a, "--card-latency") && value) {
            if (!ParseInt(value, 0, 1000, &n)) {
                fprintf(stderr, "--card-latency: expected a number of polls from 0 to 1000, not \"%s\"\n", value);
                *exitCode = 2;
                return false;
            }
            opt.cardLatency = (int)n;
            i++;
        } else {
            fprintf(stderr, "unknown platform option \"%s\" (or its value is missing); --help lists them\n", a);
            *exitCode = 2;
            return false;
        }
    }
    *argc = out;
    argv[out] = nullptr;
#ifdef QE_HAVE_SDL2
    // Scripted runs (--frames) stay headless unless --window asks.
    if (!bChosen && opt.frames < 0 && getenv("DISPLAY") && *getenv("DISPLAY")) {
        opt.bHeadless = false;
    }
#else
    (void)bChosen;
#endif
    // A window shows the game at its real pace unless --clock says otherwise.
    if (!opt.bHeadless && !bClockChosen) {
        opt.bVirtualClock = false;
    }
    Platform_Start(opt);
    if (opt.padScript && !gPadScriptLoaded) {
        *exitCode = 2;
        return false;
    }
    return true;
}

void Platform_Start(const PlatformOptions& options) {
    gOptions = options;
    plat::Thread_Start();
    plat::Clock_Start(options.bVirtualClock, options.tickStart);
    plat::Arena_Start(options.arenaSize);
    gPadScriptLoaded = PADLoadScript(options.padScript);
    plat::Card_Start(options.cardFolder[0], options.cardFolder[1], options.cardLatency);
    plat::Dvd_Start(options.discRoot ? options.discRoot : QE_DEFAULT_DISC_DIR, options.outputRoot);
}

u8 OSGetLanguage() { return gOptions.language; }

const PlatformOptions& Platform_GetOptions() { return gOptions; }
