// Start-up of the platform layer and its options.
//
// Options are command-line arguments with a double dash, consumed before the
// rest become the game's command line:
//   --tv ntsc|pal|mpal   TV format (default ntsc)
//   --frames N           end the process after N presented frames
//   --screenshot FILE    write the last presented frame as a PNG at the end
//   --headless           no window (the default; the only back-end so far)
//   --clock virtual|real virtual: time moves one field per retrace wait, so
//                        runs are reproducible (default); real: wall time
//   --arena MB           size of the memory arena (default 96)
//   --help               list the options
#pragma once

#include "platform/types.h"

struct PlatformOptions {
    int tvFormat = 0; // VI_NTSC, VI_PAL, VI_MPAL (other values reach GPInit as they are)
    int frames = -1;  // -1: run until the process is ended
    const char* screenshot = nullptr;
    bool bHeadless = true;
    bool bVirtualClock = true;
    u32 arenaSize = 96u << 20;
    u32 tickStart = 0; // value of OSGetTick at start-up (tests cross the wrap)
};

// Parses and removes the platform options from argv (argv[0] stays), then
// starts the platform. Returns false when the program should end at once:
// after --help (exitCode 0) or a bad option (exitCode 2, message printed).
bool Platform_Init(int* argc, char** argv, int* exitCode);

// Starts the platform with the given options: reserves the arena, starts the
// clock. Calling it again restarts the clock and the arena (tests).
void Platform_Start(const PlatformOptions& options);
const PlatformOptions& Platform_GetOptions();

// Called once, on the main thread, just before the platform ends the process
// after the last frame that --frames asked for.
typedef void (*PlatformExitCallback)();
void Platform_SetExitCallback(PlatformExitCallback callback);

// Number of frames copied to the displayed frame buffer so far.
u32 Platform_GetPresentedFrames();

// Writes the displayed frame buffer (the 512-pixel pan window, display
// height) to a PNG file. Returns false when there is nothing to write or the
// file cannot be written.
bool Platform_WriteScreenshot(const char* path);

// ------------------------------------------------------- tests and tools
// Moves the clock on by a number of ticks (virtual clock only).
void PlatformTest_AdvanceClock(s64 ticks);
