// Threads, the scheduler baton and the interrupt lock.
//
// The console runs one CPU: the idle function only ever runs while the main
// thread waits inside the SDK. Here the main thread holds a baton while it
// runs and lets go of it inside every platform wait; the idle thread takes
// it for one pass at a time. With the virtual clock each wait of the main
// thread gives the idle function exactly one pass, so runs stay
// reproducible; with the real clock the idle function runs pass after pass
// (a millisecond apart) for as long as the main thread waits.
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

#include "platform/os/Internal.h"

struct OSThread {
    std::thread::id id;
    int suspendCount = 0;
    // Worker threads (OSCreateThread) only:
    bool bWorker = false;
    bool bStarted = false;
    bool bDetached = false;
    OSThreadFunction function = nullptr;
    void* param = nullptr;
    s32 priority = 16;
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

thread_local bool tIdle = false; // the idle thread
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
    tIdle = true;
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

// Workers: never destroyed, as above.
std::mutex& gWorkerMx = *new std::mutex;
std::condition_variable& gWorkerCv = *new std::condition_variable;
int gRunningWorkers = 0;
thread_local OSThread* tWorker = nullptr;

void WorkerMain(OSThread* self);
void* WorkerEntry(void* self) {
    WorkerMain((OSThread*)self);
    return nullptr;
}

void WorkerMain(OSThread* self) {
    self->id = std::this_thread::get_id();
    tWorker = self;
    self->function(self->param);
    tWorker = nullptr;
    {
        std::lock_guard<std::mutex> lock(gWorkerMx);
        gRunningWorkers--;
        gWorkerCv.notify_all();
    }
    if (self->bDetached) {
        // Not through the global delete, which looks at the arena that the
        // main thread may be setting up again by now.
        self->~OSThread();
        free(self);
    }
}

void Workers_Settle() {
    std::unique_lock<std::mutex> lock(gWorkerMx);
    gWorkerCv.wait(lock, [] { return gRunningWorkers <= 0; });
}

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

bool Thread_IsMainOrIdle() { return tIdle || Thread_IsMain(); }

bool Thread_IsWorker() { return tWorker != nullptr; }

void Worker_Block() {
    if (!tWorker) {
        return;
    }
    std::lock_guard<std::mutex> lock(gWorkerMx);
    gRunningWorkers--;
    gWorkerCv.notify_all();
}

void Worker_Handoff(int workers) {
    if (workers <= 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(gWorkerMx);
    gRunningWorkers += workers;
}

void Workers_SettleForCpu() {
    if (Clock_IsVirtual() && Thread_IsMainOrIdle()) {
        Workers_Settle();
    }
}

void Wait_Begin() {
    if (!Thread_IsMain()) {
        return;
    }
    // Work handed to the workers happens "before" any time passes.
    if (Clock_IsVirtual()) {
        Workers_Settle();
    }
    std::unique_lock<std::mutex> lock(gMx);
    gOwner = OWNER_NONE;
    gMainWaiting = true;
    gWaitSerial++;
    gCv.notify_all();
    if (gIdleInstalled && Clock_IsVirtual()) {
        gCv.wait(lock, [] { return !gIdleInstalled || (gPassSerial >= gWaitSerial && gOwner == OWNER_NONE); });
    }
    lock.unlock();
    TestHook_Call(PLATFORM_HOOK_MAIN_WAIT_BEGUN);
}

void Wait_End() {
    if (!Thread_IsMain()) {
        return;
    }
    {
        std::unique_lock<std::mutex> lock(gMx);
        gCv.wait(lock, [] { return gOwner == OWNER_NONE && gMainThread.suspendCount == 0; });
        gOwner = OWNER_MAIN;
        gMainWaiting = false;
    }
    // Workers woken while the main thread waited by a thread that does not
    // wait for them (a test's own) finish their part first, as after a
    // signal of the main thread.
    if (Clock_IsVirtual()) {
        Workers_Settle();
    }
}

} // namespace plat

OSThread* OSGetCurrentThread() {
    if (plat::Thread_IsMain()) {
        return &gMainThread;
    }
    if (tWorker) {
        return tWorker;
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
    plat::TestHook_Call(PLATFORM_HOOK_IDLE_YIELDED);
    if (!plat::Clock_IsVirtual()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    IdleAcquire();
}

s32 OSSuspendThread(OSThread* thread) {
    if (!thread) {
        return -1;
    }
    if (thread->bWorker) {
        std::lock_guard<std::mutex> lock(gWorkerMx);
        return thread->suspendCount++;
    }
    std::lock_guard<std::mutex> lock(gMx);
    return thread->suspendCount++;
}

s32 OSResumeThread(OSThread* thread) {
    if (!thread) {
        return -1;
    }
    if (thread->bWorker) {
        s32 prev;
        bool bStarting = false;
        {
            std::lock_guard<std::mutex> lock(gWorkerMx);
            prev = thread->suspendCount;
            if (thread->suspendCount > 0) {
                thread->suspendCount--;
            }
            if (thread->suspendCount == 0 && !thread->bStarted) {
                thread->bStarted = true;
                bStarting = true;
                gRunningWorkers++;
                // A plain POSIX thread: std::thread frees its state through
                // the global delete, which reads the arena bounds.
                pthread_attr_t attr;
                pthread_attr_init(&attr);
                pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
                pthread_t handle;
                if (pthread_create(&handle, &attr, WorkerEntry, thread) != 0) {
                    OSPanic(__FILE__, __LINE__, "OSResumeThread: no thread could be made\n");
                }
                pthread_attr_destroy(&attr);
            }
        }
        // As after a semaphore signal: on the virtual clock a worker that
        // starts runs up to its first wait before the main thread goes on.
        if (bStarting) {
            plat::Workers_SettleForCpu();
        }
        return prev;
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
    if (thread && thread->bWorker) {
        std::lock_guard<std::mutex> lock(gWorkerMx);
        return thread->suspendCount > 0;
    }
    std::lock_guard<std::mutex> lock(gMx);
    return thread && thread->suspendCount > 0;
}

void OSYieldThread() {
    if (tWorker) {
        std::this_thread::yield();
        return;
    }
    plat::WaitScope wait;
}

OSThread* OSCreateThread(OSThreadFunction function, void* param, u32, s32 priority, BOOL bDetached) {
    if (!function) {
        return nullptr;
    }
    OSThread* t = new (malloc(sizeof(OSThread))) OSThread;
    t->bWorker = true;
    t->suspendCount = 1;
    t->function = function;
    t->param = param;
    t->priority = priority;
    // Threads are always detached on the host; an undetached record simply
    // stays allocated after the thread ends.
    t->bDetached = bDetached != 0;
    return t;
}

s32 OSGetThreadPriority(OSThread* thread) { return thread ? thread->priority : -1; }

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
