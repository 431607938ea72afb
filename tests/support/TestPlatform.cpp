#include "support/TestPlatform.h"

#include "platform/os.h"

namespace {
bool gStarted = false;
}

void TestPlatform_Start() {
    if (!gStarted) {
        Platform_Start(PlatformOptions{});
        gStarted = true;
    }
}

void TestPlatform_Restart(const PlatformOptions& options) {
    Platform_Start(options);
    gStarted = true;
}

void TestPlatform_StartOsHeap() {
    TestPlatform_Start();
    void* lo = OSInitAlloc(OSGetArenaLo(), OSGetArenaHi(), 1);
    OSSetCurrentHeap(OSCreateHeap(lo, OSGetArenaHi()));
}
