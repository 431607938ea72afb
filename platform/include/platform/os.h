// OS library stand-in: clock, arena and OS heap, threads and the idle
// function, the interrupt lock, caches and the fatal-error screen.
//
// Threads: the main thread runs the game and holds the "console CPU" (the
// scheduler baton) except while it waits inside a platform call (retrace,
// draw done, semaphore, yield). Only then does the idle function run, one
// pass at a time, as on the console.
#pragma once

#include "platform/types.h"

// ---------------------------------------------------------------- clock
// One clock drives ticks, retraces and audio frames. Headless runs use a
// virtual clock that only moves when a retrace is waited for, so runs are
// reproducible; the window uses the real clock.

#define OS_BUS_CLOCK 162000000u
#define OS_TIMER_CLOCK (OS_BUS_CLOCK / 4) // 40.5 MHz tick rate

typedef s64 OSTime; // ticks since 2000-01-01 00:00:00
typedef u32 OSTick; // low 32 bits of OSTime; wraps

OSTick OSGetTick();
OSTime OSGetTime();

#define OSSecondsToTicks(s) ((OSTime)(s) * OS_TIMER_CLOCK)
#define OSMillisecondsToTicks(ms) ((OSTime)(ms) * (OS_TIMER_CLOCK / 1000))

struct OSCalendarTime {
    int sec;  // 0-59
    int min;  // 0-59
    int hour; // 0-23
    int mday; // 1-31
    int mon;  // 0-11
    int year; // e.g. 2026
    int wday; // 0-6, Sunday 0
    int yday; // 0-365
    int msec; // 0-999
    int usec; // 0-999
};

// Splits a time (ticks since 2000-01-01) into calendar fields; month from 0.
void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td);

// ------------------------------------------------------ arena and OS heap
// One arena is reserved at start-up (Platform_Init). The OS heap lives in it,
// and so does every engine heap. Blocks are 32-byte aligned.

typedef int OSHeapHandle;

void* OSGetArenaLo();
void* OSGetArenaHi();
void OSSetArenaLo(void* lo);
void OSSetArenaHi(void* hi);

// Bounds of the whole reserved arena, for pointer validation and 32-bit
// offsets (Ptr32). They do not move when the arena is handed out.
u8* OSGetArenaBase();
u32 OSGetArenaSize();

// Prepares the allocator over [lo, hi) for up to maxHeaps heaps; returns the
// new arena low (the allocator's own bookkeeping is taken from the bottom).
void* OSInitAlloc(void* lo, void* hi, int maxHeaps);
// Makes a heap of [start, end); returns its handle or -1.
OSHeapHandle OSCreateHeap(void* start, void* end);
void OSDestroyHeap(OSHeapHandle heap);
OSHeapHandle OSSetCurrentHeap(OSHeapHandle heap); // returns the previous one
OSHeapHandle OSGetCurrentHeap();

// First fit, 32-byte aligned; null when nothing fits.
void* OSAllocFromHeap(OSHeapHandle heap, u32 size);
// Frees a block of that heap. A pointer that is not a live block of the heap
// is reported and ignored (the console would corrupt its heap).
void OSFreeToHeap(OSHeapHandle heap, void* ptr);
// The largest request that OSAllocFromHeap would grant now, or -1 for a bad
// handle.
long OSCheckHeap(OSHeapHandle heap);

// For a memory checker running the program (valgrind's memcheck; nothing
// happens without one). An allocator marks a block it hands out undefined,
// so that reading what nobody wrote there is reported, and a block it takes
// back inaccessible until it hands it out again.
void OSMarkUndefined(const void* p, u32 size);
void OSMarkNoAccess(const void* p, u32 size);

#define OSAlloc(size) OSAllocFromHeap(OSGetCurrentHeap(), (size))
#define OSFree(ptr) OSFreeToHeap(OSGetCurrentHeap(), (ptr))

u32 OSGetPhysicalMemSize();
u32 OSGetConsoleSimulatedMemSize();

// ---------------------------------------------------------------- output

void OSReport(const char* format, ...) __attribute__((format(printf, 1, 2)));

struct OSColor {
    u8 r, g, b, a;
};

// The fatal-error screen: shows the message in fg on bg and stops the
// program; never returns. The process ends with OS_FATAL_EXIT_CODE.
#define OS_FATAL_EXIT_CODE 70
[[noreturn]] void OSFatal(OSColor fg, OSColor bg, const char* message);
[[noreturn]] void OSPanic(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Called with the message before the program stops (tests, the window).
// The hook may end the process itself; when it returns, OSFatal goes on.
typedef void (*OSFatalHook)(const char* message);
void OSSetFatalHook(OSFatalHook hook);

// ---------------------------------------------------------------- threads

struct OSThread; // opaque

OSThread* OSGetCurrentThread();

// The idle function runs on its own thread, only while the main thread waits
// in a platform call. It loops for ever and must call OSIdleYield() at the
// end of each pass: that hands the CPU back until the main thread waits
// again. While it runs, platform waits made on the idle thread itself
// (retrace, drawing) keep the CPU. Returns the idle thread.
typedef void (*OSIdleFunction)(void* param);
OSThread* OSSetIdleFunction(OSIdleFunction idleFunction, void* param, void* stack, u32 stackSize);
void OSIdleYield();

// Suspension takes effect when the thread next leaves a platform wait; the
// main thread then stays inside that wait until resumed. Counts nest;
// both return the previous suspend count.
s32 OSSuspendThread(OSThread* thread);
s32 OSResumeThread(OSThread* thread);
BOOL OSIsThreadSuspended(OSThread* thread);

// A platform wait of no length: lets the idle function have a pass.
void OSYieldThread();

// Worker threads (the file job thread): real host threads that run in
// parallel with the main thread. A thread is created suspended (suspend
// count 1) and starts when OSResumeThread brings the count to 0; later
// suspensions of a worker are counted but have no effect. Priority and stack
// size are recorded only (the host schedules). A detached thread's record is
// freed when its function returns. With the virtual clock, a retrace waited
// for by the main thread arrives only once every worker waits in a platform
// call (a semaphore, a drive that is not ready) or has ended, so work handed
// to a worker before a retrace is done by then and runs stay reproducible.
typedef void* (*OSThreadFunction)(void* param);
OSThread* OSCreateThread(OSThreadFunction function, void* param, u32 stackSize, s32 priority, BOOL bDetached);
s32 OSGetThreadPriority(OSThread* thread);

// ------------------------------------------------------------- semaphores
// A counting semaphore shared by any threads. OSWaitSemaphore is a platform
// wait: on the main thread the idle function may run while it blocks.
struct OSSemaphoreState;
struct OSSemaphore {
    OSSemaphoreState* state; // made by OSInitSemaphore
};

void OSInitSemaphore(OSSemaphore* sem, s32 count);
// Frees what OSInitSemaphore made; no thread may be waiting.
void OSDestroySemaphore(OSSemaphore* sem);
// Takes one count, waiting while there is none; returns the count before.
s32 OSWaitSemaphore(OSSemaphore* sem);
// Takes one count when there is one; returns the count before (0: none taken).
s32 OSTryWaitSemaphore(OSSemaphore* sem);
// Adds one count (waking one waiter); returns the count before. On the
// virtual clock a worker woken by the main thread runs until it waits again
// before this returns (workers are more urgent than the main thread).
s32 OSSignalSemaphore(OSSemaphore* sem);
s32 OSGetSemaphoreCount(OSSemaphore* sem);

// The console's language setting: 0 English, 1 German, 2 French, 3 Spanish,
// 4 Italian, 5 Dutch (the --language option; English by default).
enum {
    OS_LANG_ENGLISH = 0,
    OS_LANG_GERMAN = 1,
    OS_LANG_FRENCH = 2,
    OS_LANG_SPANISH = 3,
    OS_LANG_ITALIAN = 4,
    OS_LANG_DUTCH = 5,
};
u8 OSGetLanguage();

// ------------------------------------------------------------------ reset
// The console's reset button and the two ways of leaving the program.

// TRUE while the reset button is held: the test override when one is set,
// otherwise the pad script's "reset" lines, otherwise the window's reset
// key; up when none of them says.
BOOL OSGetResetButtonState();
// Test override: 1 held, 0 up, -1 back to the script.
void OSTest_SetResetButton(int state);

#define OS_RESET_RESTART 0 // restart the program from the disc
#define OS_RESET_HOTRESET 1 // reset the console

// Exit codes of the process when the program resets itself: a restart of
// the program, a hot reset, a hot reset to the console's menu.
#define OS_RESET_RESTART_EXIT_CODE 80
#define OS_RESET_HOTRESET_EXIT_CODE 81
#define OS_RESET_MENU_EXIT_CODE 82

// Ends the program: never returns. The process ends with the exit code of
// the kind of reset (above) after the reset hook has run.
[[noreturn]] void OSResetSystem(int reset, u32 resetCode, BOOL forceMenu);

// Called with the kind of reset before the process ends (tests record what
// they need here). The hook may end the process itself; when it returns,
// the process ends with the exit code.
typedef void (*OSResetHook)(int reset, BOOL forceMenu);
void OSSetResetHook(OSResetHook hook);

// ------------------------------------------------------------- interrupts
// "Interrupts disabled" is one recursive lock; every callback that the
// console would run in interrupt context runs while holding it.

BOOL OSDisableInterrupts(); // returns the previous state (TRUE = enabled)
BOOL OSEnableInterrupts();
BOOL OSRestoreInterrupts(BOOL level);

// ------------------------------------------------------ caches, processor
// Cache maintenance: zeroing, and telling the graphics stand-in about data
// the CPU wrote.

// Flushing or storing a range tells the graphics stand-in that the CPU
// changed it, so textures decoded from it are read again.
void DCFlushRange(void* addr, u32 nBytes);
void DCStoreRange(void* addr, u32 nBytes);
inline void DCInvalidateRange(void*, u32) {}
void DCZeroRange(void* addr, u32 nBytes);
inline void LCEnable() {}
inline void OSInitFastCast() {} // quantised load/store set-up; no-op here
