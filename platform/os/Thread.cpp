// Threads, the scheduler baton and the interrupt lock.
//
// The console runs one CPU: the idle function only ever runs while the main
// thread waits inside the SDK. Here the main thread holds a baton while it
// runs and lets go of it inside every platform wait; the idle thread takes
// it for one pass at a time. With the virtual clock each wait of the main
// thread gives the idle function exactly one pass, so runs stay
// reproducible; with the real clock the idle function runs pass after pass
// (a millisecond apart) for as long as the main thread waits.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/os/Internal.h"

struct OSThread {
    std::thread::id id;
    int suspendCount = 0;
};

namespace {

enum Owner { OWNER_MAIN, OWNER_NONE, OWNER_IDLE };

// Never destroyed: the idle thread waits on them until the process ends,
// and destroying a condition variable with a waiter blocks for ever.
std::mutex& gMx = *new std::mutex;
std::condition_variable& gCv = *new std::condition_variable;
Owner gOwner = OWNER_MAIN;
bool gMainWaiting = false;
u64 gWaitSerial = 0; // waits the main thread has begun
u64 gPassSerial = 0; // wait serial of the idle function's latest pass
bool gIdleInstalled = false;
OSThread gMainThread;
OSThread gIdleThread;

OSIdleFunction gIdleFunction = nullptr;
void* gIdleParam = nullptr;

bool IdleMayRun() {
    if (gOwner != OWNER_NONE || !gMainWaiting) {
        return false;
    }
    if (gMainThread.suspendCount > 0 || !plat::Clock_IsVirtual()) {
        return true;
    }
    return gPassSerial < gWaitSerial;
}

void IdleAcquire() {
    std::unique_lock<std::mutex> lock(gMx);
    gCv.wait(lock, IdleMayRun);
    gOwner = OWNER_IDLE;
}

void IdleThreadMain() {
    IdleAcquire();
    gIdleFunction(gIdleParam);
    // An idle function never returns; if one does, keep the CPU free.
    std::lock_guard<std::mutex> lock(gMx);
    gOwner = OWNER_NONE;
    gIdleInstalled = false;
    gCv.notify_all();
}

thread_local bool tInterruptsDisabled = false;
std::mutex gInterruptMx;

} // namespace

namespace plat {

void Thread_Start() {
    std::lock_guard<std::mutex> lock(gMx);
    gMainThread.id = std::this_thread::get_id();
    gMainThread.suspendCount = 0;
    gOwner = OWNER_MAIN;
    gMainWaiting = false;
}

bool Thread_IsMain() { return std::this_thread::get_id() == gMainThread.id; }

void Wait_Begin() {
    if (!Thread_IsMain()) {
        return;
    }
    std::unique_lock<std::mutex> lock(gMx);
    gOwner = OWNER_NONE;
    gMainWaiting = true;
    gWaitSerial++;
    gCv.notify_all();
    if (gIdleInstalled && Clock_IsVirtual()) {
        gCv.wait(lock, [] { return !gIdleInstalled || (gPassSerial >= gWaitSerial && gOwner == OWNER_NONE); });
    }
}

void Wait_End() {
    if (!Thread_IsMain()) {
        return;
    }
    std::unique_lock<std::mutex> lock(gMx);
    gCv.wait(lock, [] { return gOwner == OWNER_NONE && gMainThread.suspendCount == 0; });
    gOwner = OWNER_MAIN;
    gMainWaiting = false;
}

} // namespace plat

OSThread* OSGetCurrentThread() {
    if (plat::Thread_IsMain()) {
        return &gMainThread;
    }
    if (gIdleInstalled && std::this_thread::get_id() == gIdleThread.id) {
        return &gIdleThread;
    }
    return nullptr;
}

OSThread* OSSetIdleFunction(OSIdleFunction idleFunction, void* param, void* stack, u32 stackSize) {
    std::lock_guard<std::mutex> lock(gMx);
    if (gIdleInstalled || !idleFunction) {
        return gIdleInstalled ? &gIdleThread : nullptr;
    }
    gIdleFunction = idleFunction;
    gIdleParam = param;
    gIdleInstalled = true;
    // Mark the passes before this point as done, so the first pass comes
    // with the main thread's next wait.
    gPassSerial = gWaitSerial;
    std::thread t(IdleThreadMain);
    gIdleThread.id = t.get_id();
    t.detach();
    return &gIdleThread;
}

void OSIdleYield() {
    {
        std::lock_guard<std::mutex> lock(gMx);
        if (gOwner != OWNER_IDLE) {
            return;
        }
        gOwner = OWNER_NONE;
        gPassSerial = gWaitSerial;
        gCv.notify_all();
    }
    if (!plat::Clock_IsVirtual()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    IdleAcquire();
}

s32 OSSuspendThread(OSThread* thread) {
    if (!thread) {
        return -1;
    }
    std::lock_guard<std::mutex> lock(gMx);
    return thread->suspendCount++;
}

s32 OSResumeThread(OSThread* thread) {
    if (!thread) {
        return -1;
    }
    std::lock_guard<std::mutex> lock(gMx);
    s32 prev = thread->suspendCount;
    if (thread->suspendCount > 0) {
        thread->suspendCount--;
    }
    gCv.notify_all();
    return prev;
}

BOOL OSIsThreadSuspended(OSThread* thread) {
    std::lock_guard<std::mutex> lock(gMx);
    return thread && thread->suspendCount > 0;
}

void OSYieldThread() { plat::WaitScope wait; }

BOOL OSDisableInterrupts() {
    if (tInterruptsDisabled) {
        return FALSE;
    }
    gInterruptMx.lock();
    tInterruptsDisabled = true;
    return TRUE;
}

BOOL OSEnableInterrupts() {
    if (!tInterruptsDisabled) {
        return TRUE;
    }
    tInterruptsDisabled = false;
    gInterruptMx.unlock();
    return FALSE;
}

BOOL OSRestoreInterrupts(BOOL level) {
    BOOL prev = tInterruptsDisabled ? FALSE : TRUE;
    if (level) {
        OSEnableInterrupts();
    } else {
        OSDisableInterrupts();
    }
    return prev;
}
