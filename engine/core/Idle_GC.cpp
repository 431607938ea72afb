#include "engine/core/Idle_GC.h"

#include "platform/os.h"

u32 gQELastIdleTime = 0;

void System_IdleFunction(void*) {
    for (;;) {
        gQELastIdleTime = OSGetTick();
        OSIdleYield();
    }
}

void System_InitDriveProbe() {}

void XFONTInit(u32, u32) {}
void XFONTSetFrameBuffer(void*) {}
void XFONTSetFgColor(u32) {}
