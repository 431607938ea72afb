// Start-up of the platform layer and its options.
//
// Options are command-line arguments with a double dash ("--opt value" or
// "--opt=value"), consumed before the rest become the game's command line
// (--help prints the full text, with the keys of the window):
//   --tv ntsc|pal|mpal   TV format (default ntsc)
//   --frames N           end the process after N presented frames
//   --screenshot FILE    write the last presented frame as a PNG at the end
//   --headless           no window (the default without a display)
//   --window             show the picture in a window (the default when the
//                        build has SDL2, DISPLAY is set and --frames is not
//                        given); Escape or the close button end the run
//   --clock virtual|real virtual: time moves one field per retrace wait, so
//                        runs are reproducible (default); real: wall time
//   --arena MB           size of the memory arena (default 96)
//   --disc DIR           the folder that stands for the disc (default: the
//                        demo disc the build makes, QE_DEFAULT_DISC_DIR)
//   --output DIR         a writable folder for the engine's output files
//                        ("order.txt", package lists); default none: output
//                        files do not open, as on the console
//   --language L         the console's language setting: en de fr es it nl
//   --pad-script FILE    headless pads, reset button and disc drive by field
//                        (format in platform/pad.h)
//   --card DIR           memory card in slot A: a host folder (created when
//                        missing); --card-a DIR the same, --card-b DIR slot B;
//                        by default card-a and card-b in the data folder
//   --card-latency N     polls a card operation takes (default 1)
//   --wav FILE           headless: write the audio output to a WAV file
//   --frame-hashes FILE  write a line per presented frame: its number (from
//                        1) and the FNV-1a hash (64 bits, 16 hex digits) of
//                        the displayed frame buffer's pan window
//   -h, --help           list the options, the game's switches and the keys
//   --version            the program's version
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
    const char* padScript = nullptr;                 // null: no pad script
    const char* cardFolder[2] = {nullptr, nullptr}; // slots A and B; null: empty
    int cardLatency = 1;
    const char* discRoot = nullptr;   // null: QE_DEFAULT_DISC_DIR
    const char* outputRoot = nullptr; // null: no output folder
    u8 language = 0;                  // OS_LANG_ENGLISH ...
    const char* wavFile = nullptr;    // --wav: the audio output as a WAV file
    const char* frameHashes = nullptr; // --frame-hashes: a hash line per presented frame
    // The window's settings file (size, full screen, vsync, keys): read at
    // start, written when the window changes them. Null: none, the defaults
    // and nothing written. Platform_Init names the user's for a run with a
    // window, and none for a headless one.
    const char* settingsFile = nullptr;
};

// Parses and removes the platform options from argv (argv[0] stays; both
// "--opt value" and "--opt=value"; "--" ends the options), then starts the
// platform. Returns false when the program should end at once: after
// -h/--help or --version (exitCode 0), or a bad option, a value naming a
// file that cannot be written, a folder that is a file or a pad script that
// cannot be read (exitCode 2, message printed). The options given win over
// the settings file (--headless: no window, so no settings; --clock
// virtual: no vsync). Without --card/--card-b the
// slots are folders of the user's data folder, made here; one that cannot
// be made is reported and its slot is empty.
bool Platform_Init(int* argc, char** argv, int* exitCode);
// Text that --help prints after the platform's own: the game's switches.
// The text must outlive Platform_Init.
void Platform_SetGameHelp(const char* text);
// True when the disc folder holds a non-empty file of this name; else
// prints what it looked for and returns false.
bool Platform_CheckDisc(const char* mainArchive);
// Ends the process at once with this code, output flushed: for start-up
// failures, while threads are running that must not see destructors.
[[noreturn]] void Platform_Exit(int code);

// Starts the platform with the given options: reserves the arena, starts the
// clock. Calling it again restarts the clock and the arena (tests).
void Platform_Start(const PlatformOptions& options);
const PlatformOptions& Platform_GetOptions();

// Called once, on the main thread, just before the platform ends the process
// after the last frame that --frames asked for.
typedef void (*PlatformExitCallback)();
void Platform_SetExitCallback(PlatformExitCallback callback);

// Shape of the window's picture: 16:9 or 4:3 (the default).
void Platform_SetWidescreen(bool bWide);

// Number of frames copied to the displayed frame buffer so far.
u32 Platform_GetPresentedFrames();

// FNV-1a (64 bits) of the displayed frame buffer's pan window: its lines of
// YCbCr pairs as they are in memory. 0 when nothing is displayed.
u64 Platform_HashDisplayedFrame();

// Writes the displayed frame buffer (the 512-pixel pan window, display
// height) to a PNG file. Returns false when there is nothing to write or the
// file cannot be written.
bool Platform_WriteScreenshot(const char* path);

// ------------------------------------------------------- tests and tools
// Moves the clock on by a number of ticks (virtual clock only).
void PlatformTest_AdvanceClock(s64 ticks);
// From now on every OSGetTick moves the virtual clock on by this many ticks
// after reading it, so that time passes inside loops that only measure it
// (0 stops it).
void PlatformTest_SetTickStepPerRead(s64 ticks);

// Points inside the platform's waits where a test hook runs, on the thread
// that waits: tests use them to force one interleaving of the main, idle
// and worker threads.
enum PlatformTestHookPoint {
    PLATFORM_HOOK_RETRACE_CALLED = 0,   // VIWaitForRetrace entered (any thread)
    PLATFORM_HOOK_MAIN_WAIT_BEGUN = 1,  // a wait of the main thread has begun: the idle function had its pass
    PLATFORM_HOOK_MAIN_CLOCK_MOVED = 2, // the main thread's retrace wait has moved the clock on
    PLATFORM_HOOK_IDLE_YIELDED = 3,     // the idle function ended a pass and let go of the CPU
};
typedef void (*PlatformTestHook)(int point);
// null: none (the default).
void PlatformTest_SetHook(PlatformTestHook hook);
