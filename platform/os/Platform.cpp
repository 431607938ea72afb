// Platform start-up and options.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/os/Internal.h"
#include "platform/platform.h"
#include "platform/vi.h"

namespace {

PlatformOptions gOptions;

const char* kHelp =
    "Platform options (given before or among the game's own switches):\n"
    "  --tv ntsc|pal|mpal    TV format (default ntsc)\n"
    "  --frames N            end after N presented frames (default: run until killed)\n"
    "  --screenshot FILE     at the end, write the last presented frame as a PNG\n"
    "  --headless            no window (the default)\n"
    "  --clock virtual|real  virtual: time moves one field per retrace wait, runs are\n"
    "                        reproducible (default); real: wall-clock time\n"
    "  --arena MB            size of the memory arena in MiB (default 96)\n"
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
        } else {
            fprintf(stderr, "unknown platform option \"%s\" (or its value is missing); --help lists them\n", a);
            *exitCode = 2;
            return false;
        }
    }
    *argc = out;
    argv[out] = nullptr;
    Platform_Start(opt);
    return true;
}

void Platform_Start(const PlatformOptions& options) {
    gOptions = options;
    plat::Thread_Start();
    plat::Clock_Start(options.bVirtualClock, options.tickStart);
    plat::Arena_Start(options.arenaSize);
}

const PlatformOptions& Platform_GetOptions() { return gOptions; }
