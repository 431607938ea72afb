// The idle function must only run while the main thread waits inside a
// platform call, and a suspended main thread stays in its wait.
#include <gtest/gtest.h>

#include <atomic>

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

TEST(Interrupts, LockNestsAndRestores) {
    EXPECT_TRUE(OSDisableInterrupts()) << "enabled before";
    EXPECT_FALSE(OSDisableInterrupts()) << "already disabled";
    EXPECT_FALSE(OSRestoreInterrupts(FALSE)) << "inner restore keeps them off";
    EXPECT_FALSE(OSRestoreInterrupts(TRUE));
    EXPECT_TRUE(OSDisableInterrupts()) << "enabled again";
    EXPECT_FALSE(OSEnableInterrupts());
}
