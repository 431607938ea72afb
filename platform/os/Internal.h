// Services the platform libraries share among themselves; not for the engine.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/os.h"
#include "platform/platform.h"

namespace plat {

// ---- clock
void Clock_Start(bool bVirtual, u32 tickStart);
bool Clock_IsVirtual();
// Ticks elapsed since the clock started.
s64 Clock_Elapsed();
// Virtual clock: moves time on to elapsed = target (never backwards).
// Real clock: sleeps until then.
void Clock_WaitUntil(s64 elapsedTarget);
void Clock_Advance(s64 ticks);
// Runs the test hook (PlatformTest_SetHook) at one of its points.
void TestHook_Call(int point);

// ---- scheduler baton
// Every blocking platform call on the main thread is bracketed by these:
// the idle function may run in between, and a suspended main thread stays
// inside WaitEnd until resumed. On any other thread they do nothing.
void Wait_Begin();
void Wait_End();

struct WaitScope {
    WaitScope() { Wait_Begin(); }
    ~WaitScope() { Wait_End(); }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;
};

bool Thread_IsMain();
// The threads that stand for the console's CPU besides the workers: the
// main thread and the idle thread. On the virtual clock they let the
// workers they wake run to their next wait before going on.
bool Thread_IsMainOrIdle();
void Thread_Start(); // makes the calling thread the main thread

// ---- worker threads (OSCreateThread)
// Running workers are counted so that the virtual clock only moves once
// every worker waits. A worker about to block in a platform wait calls
// Worker_Block; whoever wakes it calls Worker_Handoff first (counting it as
// running again), so the count never reads 0 while a wake is on its way.
bool Thread_IsWorker();
void Worker_Block();
void Worker_Handoff(int workers);
// On the virtual clock, on the main or the idle thread: waits until no
// worker runs. Nothing elsewhere.
void Workers_SettleForCpu();

// ---- arena
void Arena_Start(u32 size);

// ---- disc: the disc folder and the output folder (null: none)
void Dvd_Start(const char* discRoot, const char* outputRoot);
// The pad script's drive state: applied at once when the state before it
// has been reported by a DVDGetDriveStatus, else held until then.
void Dvd_ScriptDriveState(s32 state);

// ---- presenting
// Called by the display copy when a frame reaches the displayed buffer.
void Present_Notify(const void* fb);

// ---- output files
// Opens a file the run writes (flags: O_TRUNC or O_APPEND) without blocking
// on a pipe that has no reader; -1 with errno on failure.
int Output_OpenFd(const char* path, int flags);
// The same, truncated, as a stdio stream; null with errno on failure.
FILE* Output_Open(const char* path);
// Closes f; a write error met before or by the close is recorded as
// Output_Failed(what, path, ...). False then.
bool Output_Close(FILE* f, const char* what, const char* path);
// A write, flush or close of an output file failed (what names it for the
// user: "--wav", "screenshot", ...). Any thread. The run ends at the next
// presented frame with exit code 1.
void Output_Failed(const char* what, const char* path, int error);
bool Output_AnyFailed();
// Prints a line for each failure to standard error; true when there was one.
bool Output_ReportFailures();

// ---- start-up
// The bytes with everything outside printable ASCII (and the backslash)
// written as \xNN: for messages that echo what a user or a file gave.
std::string Printable(const char* s, size_t n);
// Makes a folder and its missing parents; false with the reason.
bool MakeFolders(const char* path, std::string* why);
// The program's data folder ($XDG_DATA_HOME/qegame, else
// ~/.local/share/qegame); empty when neither is set. Not made here.
std::string DataFolder();
// Starts the program again from start-up with the arguments Platform_Init
// was given (the console's restart in a window). Returns only when that is
// not possible (no arguments known, or exec failed).
bool Program_Restart();
// True when Platform_Init started the platform (the program, not a test).
bool Program_FromCommandLine();

} // namespace plat
