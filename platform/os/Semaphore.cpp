// Counting semaphores shared by the main thread and the workers.
#include <condition_variable>
#include <mutex>

#include "platform/os/Internal.h"

struct OSSemaphoreState {
    std::mutex mx;
    std::condition_variable cv;
    s32 count = 0;
    // Waiters are woken by handing a count to them directly, so that a
    // worker that was woken counts as running from the signal on.
    int workerWaiters = 0;
    int otherWaiters = 0;
    int workerHandoffs = 0;
    int otherHandoffs = 0;
};

void OSInitSemaphore(OSSemaphore* sem, s32 count) {
    sem->state = new OSSemaphoreState;
    sem->state->count = count;
}

void OSDestroySemaphore(OSSemaphore* sem) {
    delete sem->state;
    sem->state = nullptr;
}

s32 OSWaitSemaphore(OSSemaphore* sem) {
    OSSemaphoreState* s = sem->state;
    plat::WaitScope wait;
    std::unique_lock<std::mutex> lock(s->mx);
    s32 before = s->count;
    if (s->count > 0) {
        s->count--;
        return before;
    }
    if (plat::Thread_IsWorker()) {
        s->workerWaiters++;
        plat::Worker_Block();
        s->cv.wait(lock, [s] { return s->workerHandoffs > 0; });
        s->workerHandoffs--;
    } else {
        s->otherWaiters++;
        s->cv.wait(lock, [s] { return s->otherHandoffs > 0; });
        s->otherHandoffs--;
    }
    return before;
}

s32 OSTryWaitSemaphore(OSSemaphore* sem) {
    OSSemaphoreState* s = sem->state;
    std::lock_guard<std::mutex> lock(s->mx);
    s32 before = s->count;
    if (s->count > 0) {
        s->count--;
    }
    return before;
}

s32 OSSignalSemaphore(OSSemaphore* sem) {
    OSSemaphoreState* s = sem->state;
    std::unique_lock<std::mutex> lock(s->mx);
    s32 before = s->count;
    if (s->workerWaiters > 0) {
        s->workerWaiters--;
        s->workerHandoffs++;
        plat::Worker_Handoff(1);
        s->cv.notify_all();
    } else if (s->otherWaiters > 0) {
        s->otherWaiters--;
        s->otherHandoffs++;
        s->cv.notify_all();
    } else {
        s->count++;
    }
    lock.unlock();
    // A worker is more urgent than the main (or idle) thread: on the virtual
    // clock the workers run until each waits again before the signalling
    // thread goes on, as on the console, so runs stay reproducible. That
    // holds for a worker this signal woke and as well for one still on its
    // way to its wait (a thread just started, or one busy with the previous
    // job), which takes the count when it gets there.
    plat::Workers_SettleForCpu();
    return before;
}

s32 OSGetSemaphoreCount(OSSemaphore* sem) {
    std::lock_guard<std::mutex> lock(sem->state->mx);
    return sem->state->count;
}
