// Developer output and the fatal-error screen.
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

#include "platform/os/Internal.h"

namespace {
OSFatalHook gFatalHook = nullptr;
}

void OSReport(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
}

void OSSetFatalHook(OSFatalHook hook) { gFatalHook = hook; }

void OSFatal(OSColor fg, OSColor bg, const char* message) {
    // Headless, the screen is standard error; the message goes out whole
    // before the process ends.
    fflush(stdout);
    // Printed and flushed before the hook runs, so the message is out even if the hook does not
    // return.
    fprintf(stderr, "\n*** fatal error ***\n%s\n", message ? message : "");
    fflush(stderr);
    if (gFatalHook) {
        gFatalHook(message ? message : "");
    }
    // Skips exit handlers and static destructors, and does not flush stdio, hence the explicit
    // flushes above.
    _exit(OS_FATAL_EXIT_CODE);
}

void OSPanic(const char* file, int line, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    int n = snprintf(text, sizeof(text), "%s:%d: ", file, line);
    // A prefix that failed or did not fit is dropped, which keeps the remaining size below
    // positive. Text beyond 1023 characters is cut off.
    if (n < 0 || n >= (int)sizeof(text)) {
        n = 0;
    }
    vsnprintf(text + n, sizeof(text) - n, format, args);
    va_end(args);
    OSFatal(OSColor{255, 255, 255, 255}, OSColor{0, 0, 0, 255}, text);
}
