// The idle function must only run while the main thread waits inside a
// platform call, and a suspended main thread stays in its wait.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/os.h"
#include "platform/vi.h"
#include "support/TestPlatform.h"

namespace {

std::atomic<bool> gMainBusy{false};
std::atomic<int> gPasses{0};
std::atomic<int> gOverlaps{0};
std::atomic<int> gSuspendAt{-1};
std::atomic<int> gResumeAt{-1};
OSThread* gMain = nullptr;

void IdleFunction(void*) {
    for (;;) {
        if (gMainBusy) {
            gOverlaps++;
        }
        int pass = ++gPasses;
        if (pass == gSuspendAt) {
            OSSuspendThread(gMain);
        }
        if (pass == gResumeAt) {
            OSResumeThread(gMain);
        }
        OSIdleYield();
    }
}

} // namespace

TEST(Scheduler, IdleRunsOncePerWaitAndNeverBesideTheMainThread) {
    TestPlatform_Restart(PlatformOptions{});
    gMain = OSGetCurrentThread();
    ASSERT_NE(OSSetIdleFunction(IdleFunction, nullptr, nullptr, 16384), nullptr);
    EXPECT_EQ(gPasses, 0) << "the idle function waits for the first wait";

    for (int i = 0; i < 200; i++) {
        gMainBusy = true;
        volatile int sink = 0;
        for (int k = 0; k < 2000; k++) {
            sink = sink + k;
        }
        gMainBusy = false;
        if (i % 2) {
            VIWaitForRetrace();
        } else {
            OSYieldThread();
        }
    }
    EXPECT_EQ(gPasses, 200) << "one pass per wait with the virtual clock";
    EXPECT_EQ(gOverlaps, 0);

    // Suspended in the 3rd wait from here, resumed by the 6th pass: the main
    // thread's 3rd wait lasts passes 3 to 6 and returns once.
    int base = gPasses;
    gSuspendAt = base + 3;
    gResumeAt = base + 6;
    u32 retraces = VIGetRetraceCount();
    for (int i = 0; i < 3; i++) {
        VIWaitForRetrace();
    }
    EXPECT_EQ(gPasses, base + 6);
    EXPECT_FALSE(OSIsThreadSuspended(gMain));
    EXPECT_EQ(VIGetRetraceCount(), retraces + 3);
    VIWaitForRetrace();
    EXPECT_EQ(gPasses, base + 7);
}

namespace {

// A worker serving jobs from a semaphore; it may be slow to reach its first
// wait (a thread just made) and slow at each job.
struct Server {
    OSSemaphore go, stopped;
    int startMs = 0, jobMs = 0;
    std::atomic<int> done{0};
    std::atomic<bool> bStop{false};
};

void* Serve(void* param) {
    Server* s = (Server*)param;
    usleep(s->startMs * 1000);
    for (;;) {
        OSWaitSemaphore(&s->go);
        if (s->bStop) {
            OSSignalSemaphore(&s->stopped);
            return nullptr;
        }
        usleep(s->jobMs * 1000);
        s->done++;
    }
}

} // namespace

// On the virtual clock a signal of the main thread lets the workers run to
// their next wait before the main thread goes on, whether the worker was
// waiting, is still starting, or is busy with a job something else woke it
// for: what the main thread sees next never depends on host timing.
TEST(Scheduler, WorkersReachTheirNextWaitBeforeTheMainThreadGoesOn) {
    TestPlatform_Restart(PlatformOptions{});
    const struct {
        const char* what;
        int startMs, jobMs;
        bool bWokenElsewhere; // a host thread hands the worker a job first
    } cases[] = {
        {"a worker still on its way to its first wait", 30, 0, false},
        {"a worker busy with a job another thread gave it", 0, 30, true},
    };
    for (const auto& c : cases) {
        static Server s;
        OSInitSemaphore(&s.go, 0);
        OSInitSemaphore(&s.stopped, 0);
        s.startMs = c.startMs;
        s.jobMs = c.jobMs;
        s.done = 0;
        s.bStop = false;
        u32 field = VIGetRetraceCount();
        OSResumeThread(OSCreateThread(Serve, &s, 16384, 15, TRUE));
        int want = 1;
        if (c.bWokenElsewhere) {
            std::thread other([] { OSSignalSemaphore(&s.go); });
            other.join();
            want = 2;
        }
        OSSignalSemaphore(&s.go);
        EXPECT_EQ(s.done.load(), want) << c.what;
        EXPECT_EQ(VIGetRetraceCount(), field) << c.what << ": no time passed";
        s.bStop = true;
        OSSignalSemaphore(&s.go);
        OSWaitSemaphore(&s.stopped);
        OSDestroySemaphore(&s.go);
        OSDestroySemaphore(&s.stopped);
    }
}

TEST(Interrupts, LockNestsAndRestores) {
    EXPECT_TRUE(OSDisableInterrupts()) << "enabled before";
    EXPECT_FALSE(OSDisableInterrupts()) << "already disabled";
    EXPECT_FALSE(OSRestoreInterrupts(FALSE)) << "inner restore keeps them off";
    EXPECT_FALSE(OSRestoreInterrupts(TRUE));
    EXPECT_TRUE(OSDisableInterrupts()) << "enabled again";
    EXPECT_FALSE(OSEnableInterrupts());
}
