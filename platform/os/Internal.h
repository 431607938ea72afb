// Services the platform libraries share among themselves; not for the engine.
#pragma once

#include "platform/os.h"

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
void Thread_Start(); // makes the calling thread the main thread

// ---- arena
void Arena_Start(u32 size);

// ---- presenting
// Called by the display copy when a frame reaches the displayed buffer.
void Present_Notify(const void* fb);

} // namespace plat
