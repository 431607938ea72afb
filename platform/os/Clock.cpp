// The one clock: virtual (moves only when a wait asks it to) or real.
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/os/Internal.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// Ticks since Clock_Start on the virtual clock; atomic because several threads may read and move
// it without a lock.
std::atomic<s64> gVirtualElapsed{0};
std::atomic<s64> gStepPerRead{0};
bool gVirtual = true;
u32 gTickStart = 0;
SteadyClock::time_point gRealStart;
OSTime gCalendarBase = 0; // OSTime at the moment the clock started
std::atomic<PlatformTestHook> gTestHook{nullptr};

// 2026-01-01 00:00:00, the virtual clock's calendar start: fixed, so that
// headless runs are reproducible.
const s64 kVirtualCalendarSeconds = 820540800;
// Seconds from 1970-01-01 to 2000-01-01.
const s64 kEpoch2000 = 946684800;

// The product is taken in 128 bits, as ns * 81 would overflow 64 bits after a few years. Example:
// 1,000,000 ns give 40,500 ticks.
s64 RealElapsed() {
    auto d = SteadyClock::now() - gRealStart;
    s64 ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
    // 40.5 ticks per microsecond: ticks = ns * 81 / 2000
    return (s64)((__int128)ns * 81 / 2000);
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

} // namespace

namespace plat {

void Clock_Start(bool bVirtual, u32 tickStart) {
    gVirtual = bVirtual;
    gTickStart = tickStart;
    gVirtualElapsed = 0;
    gStepPerRead = 0;
    gRealStart = SteadyClock::now();
    if (bVirtual) {
        gCalendarBase = OSSecondsToTicks(kVirtualCalendarSeconds);
    } else {
        gCalendarBase = OSSecondsToTicks((s64)time(nullptr) - kEpoch2000);
    }
}

bool Clock_IsVirtual() { return gVirtual; }

s64 Clock_Elapsed() { return gVirtual ? gVirtualElapsed.load() : RealElapsed(); }

void Clock_WaitUntil(s64 target) {
    if (gVirtual) {
        s64 now = gVirtualElapsed.load();
        // A failed exchange reloads now, so the loop ends as soon as another thread has moved time
        // to target or beyond, and time is never pulled back.
        while (now < target && !gVirtualElapsed.compare_exchange_weak(now, target)) {
        }
    } else {
        s64 now = RealElapsed();
        if (target > now) {
            // The inverse of RealElapsed: 40,500 ticks give 1,000,000 ns.
            s64 ns = (s64)((__int128)(target - now) * 2000 / 81);
            std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
        }
    }
    // The hook runs on the main thread even if target had already passed and nothing moved.
    if (Thread_IsMain()) {
        TestHook_Call(PLATFORM_HOOK_MAIN_CLOCK_MOVED);
    }
}

void Clock_Advance(s64 ticks) {
    // The real clock cannot be pushed, and zero or negative steps are ignored.
    if (gVirtual && ticks > 0) {
        gVirtualElapsed += ticks;
    }
}

void TestHook_Call(int point) {
    PlatformTestHook hook = gTestHook.load();
    if (hook) {
        hook(point);
    }
}

} // namespace plat

OSTick OSGetTick() {
    // Wraps at 32 bits, so compare ticks by unsigned difference. The step is added after the read:
    // the caller gets the time before it, and a loop polling the tick still makes progress on the
    // virtual clock.
    OSTick now = (u32)(gTickStart + (u64)plat::Clock_Elapsed());
    plat::Clock_Advance(gStepPerRead.load());
    return now;
}

OSTime OSGetTime() { return gCalendarBase + plat::Clock_Elapsed(); }

void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td) {
    s64 totalUs = (s64)((__int128)ticks * 1000000 / OS_TIMER_CLOCK);
    // Times before 2000 are shown as its first moment.
    if (totalUs < 0) {
        totalUs = 0;
    }
    s64 secs = totalUs / 1000000;
    // usec holds only the part below a millisecond: 1,234,567 us give sec 1, msec 234, usec 567.
    td->usec = (int)(totalUs % 1000);
    td->msec = (int)((totalUs / 1000) % 1000);
    s64 days = secs / 86400;
    s64 rem = secs % 86400;
    td->hour = (int)(rem / 3600);
    td->min = (int)((rem / 60) % 60);
    td->sec = (int)(rem % 60);
    // Day 0 gives 6, so the week counts from Sunday = 0.
    td->wday = (int)((days + 6) % 7); // 2000-01-01 was a Saturday
    int year = 2000;
    for (;;) {
        int len = IsLeap(year) ? 366 : 365;
        if (days < len) {
            break;
        }
        days -= len;
        year++;
    }
    td->year = year;
    td->yday = (int)days;
    static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int mon = 0;
    // Example: day 60 of 2000 loses 31 for January and 29 for February, leaving 0: mon 2, mday 1,
    // the first of March. December takes whatever is left.
    for (; mon < 11; mon++) {
        int len = kMonthDays[mon] + (mon == 1 && IsLeap(year) ? 1 : 0);
        if (days < len) {
            break;
        }
        days -= len;
    }
    td->mon = mon;
    td->mday = (int)days + 1;
}

void PlatformTest_AdvanceClock(s64 ticks) { plat::Clock_Advance(ticks); }

void PlatformTest_SetTickStepPerRead(s64 ticks) { gStepPerRead = ticks > 0 ? ticks : 0; }

void PlatformTest_SetHook(PlatformTestHook hook) { gTestHook = hook; }
