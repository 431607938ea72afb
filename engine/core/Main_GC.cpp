// The program's entry point.
#include <cstdio>
#include <cstring>

#include "engine/core/Game.h"
#include "engine/core/Idle_GC.h"
#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "platform/dvd.h"
#include "platform/os.h"
#include "platform/platform.h"
#include "platform/vi.h"

namespace {

// The command line must live as long as the program: the parsed switches
// point into it.
char sCommandLine[256];
// As joined: the parser cuts sCommandLine into its switches.
char sJoinedCommandLine[256];

void PrintRunSummary() {
    int used = 0, temp = 0, free = 0;
    if (QEHeap::Main()) {
        QEHeap::Main()->GetMemoryStatistics(&used, &temp, &free);
    }
    f64 seconds = (f64)(u32)(OSGetTick() - Platform_GetOptions().tickStart) / OS_TIMER_CLOCK;
    printf("qegame: %u frames updated, %u presented, %.3f s of game time at %.0f Hz\n", gFrameCounter,
           Platform_GetPresentedFrames(), seconds, gDisplay.refreshRate);
    printf("qegame: command line \"%s\"\n", sJoinedCommandLine);
    printf("qegame: main heap %d bytes used, %d in temporary blocks, %d free\n", used, temp, free);
}

} // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    if (!Platform_Init(&argc, argv, &exitCode)) {
        return exitCode;
    }
    Platform_SetExitCallback(PrintRunSummary);

    DVDSetAutoFatalMessaging(TRUE);
    GPInit(nullptr);
    OSInitFastCast();
    // The floating-point overflow, underflow and inexact exceptions are
    // masked on this host already.
    System_SetDisplayMode(1, 512, 448, 0, 24);

    GXRenderModeObj* mode = GPGetRenderModeObj();
    XFONTInit(640, ((mode->fbWidth + 15) & ~15u) * mode->xfbHeight * 2);
    XFONTSetFrameBuffer(GPGetCurrentBuffer());
    XFONTSetFgColor(0);

    System_SetFixedGraphicsState();
    System_JoinCommandLine(argc, argv, sCommandLine, sizeof(sCommandLine));
    memcpy(sJoinedCommandLine, sCommandLine, sizeof(sCommandLine));

    System_InitModule(nullptr, sCommandLine);
    System_SetOrthoSize(640, 512);
    if (gQEGame.Init) {
        gQEGame.Init();
    } else {
        OSReport("qegame: no game is linked; the engine runs alone\n");
    }
    System_DoGameLoop();
}
