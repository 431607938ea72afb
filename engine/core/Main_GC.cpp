// The program's entry point.
#include <cstdio>
#include <cstring>

#include "engine/core/files/FileSys.h"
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
// The time base at start-up, for the summary's game time.
OSTime sTimeStart;

// What --help lists after the platform's options: the switches the engine
// and the game read.
const char* const kGameHelp =
    "Game switches (words without dashes: \"name\" or \"name+\" turns one on, \"name-\" off,\n"
    "\"name=value\" gives it a value):\n"
    "  mainmenu-         the front end starts on the title with the main menu on top\n"
    "                    (no legal notice, movie or wait for the logo)\n"
    "  sound-            level chunks reserve no sound memory and play no sounds\n"
    "  outputOrder       read package files one by one and record the order in which\n"
    "                    files are first read (for order.txt in the --output folder)\n"
    "  outputPackages    record each package's files as they load (for package lists\n"
    "                    in the --output folder)\n"
    "  languageOrder     with outputOrder: rank each language's variant of a text file\n"
    "                    beside the English one\n"
    "  disablePackages   read a package's files one by one instead of from its archive\n"
    "  enginechunks      level chunks load into the engine's heap, not heaps of their own\n"
    "  autolevelswitch   walk every chunk of every level by itself (its cutscenes,\n"
    "                    shops and races), then write the file autoswitch in the\n"
    "                    --output folder; the queue of props waiting to be made is\n"
    "                    doubled, rumble is off\n"
    "  onelevel          with autolevelswitch or makeall: stop once the start level's\n"
    "                    chunks are walked (the level stays loaded)\n"
    "  makeall           the same as autolevelswitch, and fast cutscenes\n"
    "  lang=CODE         the game's text in the language of the code (en, fr, de, ...;\n"
    "                    any case); without it English at 60 Hz, the console's\n"
    "                    language (--language) at 50 Hz (--tv pal)\n"
    "  zudev             the developer options (button, menus, no damage, boomerangs)\n"
    "  allRangs          all boomerangs only\n"
    "  grass             grass off\n"
    "  stateTrace        each frame of play, write the game state and its hash to\n"
    "                    state.txt in the --output folder (replays compare them)\n"
    "  demolog           log the demo level's counters every two seconds\n"
    "  cameraDebug       show the camera's state lines (state, processes, collision,\n"
    "                    points, distances, angles) over the picture\n"
    "  critterdebug      draw each critter field's box (yellow while a thrown\n"
    "                    boomerang is inside), its rim and its critters\n"
    "  level=NAME        skip the front end: a new game in the level's start chunk\n"
    "  chunk=NAME        skip the front end: a new game in the chunk\n"
    "  frontend-         skip the front end: a new game in the start chunk; without a\n"
    "                    start chunk the language screen follows\n";

// Given to Platform_SetExitCallback by main, so it has to cope with a start-up that stopped
// halfway: whatever was not reached yet prints as zero or as an empty command line.
void PrintRunSummary() {
    int used = 0, temp = 0, free = 0;
    // The callback is registered before the engine is initialised, so there may be no main heap
    // yet; the three figures then stay 0.
    if (QEHeap::Main()) {
        QEHeap::Main()->GetMemoryStatistics(&used, &temp, &free);
    }
    f64 seconds = System_SecondsSince(sTimeStart);
    printf("qegame: %u frames updated, %u presented, %.3f s of game time at %.0f Hz\n", gFrameCounter,
           Platform_GetPresentedFrames(), seconds, gDisplay.refreshRate);
    printf("qegame: command line \"%s\"\n", sJoinedCommandLine);
    printf("qegame: main heap %d bytes used, %d in temporary blocks, %d free\n", used, temp, free);
}

} // namespace

// Brings the program up in a fixed order: platform, disc check, graphics, the frame-buffer
// printer, the engine with its command line, then the game, and last the game loop. Later steps
// use what earlier ones set up, so moving one needs care.
int main(int argc, char** argv) {
    int exitCode = 0;
    Platform_SetGameHelp(kGameHelp);
    // Gets the address of argc and can change it, and System_JoinCommandLine further down uses the
    // count as it stands after this call. On false the process ends with exitCode, which is 0
    // unless the call set it.
    if (!Platform_Init(&argc, argv, &exitCode)) {
        return exitCode;
    }
    // Taken before the exit callback is registered, so the summary always has a valid start time.
    sTimeStart = OSGetTime();
    // Without its main archive nothing can start: say so before any frame.
    if (!Platform_CheckDisc("Data_GC.rkv")) {
        Platform_Exit(1);
    }
    // Registered only after the disc check, so leaving because of a missing archive prints no
    // summary of a run that never began.
    Platform_SetExitCallback(PrintRunSummary);

    // Asks the DVD library to put up its own message on a fatal drive error, a case the idle
    // thread's DISCERR_FATAL never covers.
    DVDSetAutoFatalMessaging(TRUE);
    GPInit(nullptr);
    OSInitFastCast();
    // The floating-point overflow, underflow and inexact exceptions are
    // masked on this host already.
    System_SetDisplayMode(1, 512, 448, 0, 24);

    GXRenderModeObj* mode = GPGetRenderModeObj();
    // The buffer size in bytes: the width rounded up to a multiple of 16, times the lines, times
    // two bytes per pixel. A width of 640 stays 640 and 650 becomes 656; 640 by 448 gives 573440.
    // The mode is fetched after System_SetDisplayMode so that the size follows the mode just set.
    XFONTInit(640, ((mode->fbWidth + 15) & ~15u) * mode->xfbHeight * 2);
    XFONTSetFrameBuffer(GPGetCurrentBuffer());
    // Colour 0 is the first row of XFcolor, white.
    XFONTSetFgColor(0);

    System_SetFixedGraphicsState();
    System_JoinCommandLine(argc, argv, sCommandLine, sizeof(sCommandLine));
    // The copy has to be made before System_InitModule, whose parser cuts up sCommandLine;
    // afterwards the summary could no longer print the whole line. Both arrays are 256 bytes, so
    // the one size fits both.
    memcpy(sJoinedCommandLine, sCommandLine, sizeof(sCommandLine));

    System_InitModule(nullptr, sCommandLine);
    // The earlier check looked for the file on the disc; this one asks whether an archive was
    // registered during the engine's initialisation, which can still fail when the file is
    // present.
    if (FileSys_GetArchiveCount() < 1) {
        OSReport("qegame: the disc's Data_GC.rkv did not register (see above); nothing to run\n");
        Platform_Exit(1);
    }
    System_SetOrthoSize(640, 512);
    // Init may be null when no game is linked. That is not an error: a line is reported and the
    // loop runs with the engine alone. When present, it runs once, after the engine is up and
    // before the first pass of the loop.
    if (gQEGame.Init) {
        gQEGame.Init();
    } else {
        OSReport("qegame: no game is linked; the engine runs alone\n");
    }
    System_DoGameLoop();
}
