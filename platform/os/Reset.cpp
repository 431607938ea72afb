// The reset button and leaving the program by a reset.
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "platform/os/Internal.h"
#include "platform/pad/PadInternal.h"

namespace {
std::atomic<int> gOverride{-1};
OSResetHook gResetHook = nullptr;
} // namespace

namespace plat {
std::atomic<bool> gHostResetButton{false};
std::atomic<bool> gHostResetPressed{false};
void Pad_SetHostResetButton(bool down) { gHostResetButton = gHostResetPressed.exchange(false) || down; }
void Pad_NoteHostResetPress() { gHostResetPressed = true; }
} // namespace plat

BOOL OSGetResetButtonState() {
    int o = gOverride.load();
    if (o >= 0) {
        return o ? TRUE : FALSE;
    }
    int s = plat::Pad_ScriptResetButton();
    if (s >= 0) {
        return s ? TRUE : FALSE;
    }
    return plat::gHostResetButton.load() ? TRUE : FALSE;
}

void OSTest_SetResetButton(int state) { gOverride = state < 0 ? -1 : (state ? 1 : 0); }

void OSSetResetHook(OSResetHook hook) { gResetHook = hook; }

void OSResetSystem(int reset, u32, BOOL forceMenu) {
    int code = OS_RESET_RESTART_EXIT_CODE;
    const char* what = "restart";
    if (reset == OS_RESET_HOTRESET) {
        code = forceMenu ? OS_RESET_MENU_EXIT_CODE : OS_RESET_HOTRESET_EXIT_CODE;
        what = forceMenu ? "hot reset to the menu" : "hot reset";
    }
    if (gResetHook) {
        gResetHook(reset, forceMenu);
    }
    // In a window the console starts the game again, from start-up; headless
    // runs and tests see the kind of reset in the exit code.
    if (!Platform_GetOptions().bHeadless) {
        fflush(stdout);
        fprintf(stderr, "reset: %s; starting again\n", what);
        plat::Program_Restart();
    }
    fflush(stdout);
    fprintf(stderr, "reset: %s (exit code %d)\n", what, code);
    fflush(stderr);
    _exit(code);
}
