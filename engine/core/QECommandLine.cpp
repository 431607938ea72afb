/*
 * Cuts the command line in place into name and value pairs held by one global object, and answers
 * look-ups by scanning them without regard to case. Parsing has to come first: until then every
 * slot is free and each switch reads as absent.
 */
#include "engine/core/QECommandLine.h"

#include <cstring>

#include "engine/core/QEString.h"

QECommandLine cmdLine;

namespace {

const char kOn[] = "+";
const char kOff[] = "-";

} // namespace

void QECommandLine::InitFromString(char* line) {
    memset(this, 0, sizeof(*this));

    char* slash = strchr(line, '/');
    if (slash && slash[1] == '/') {
        *slash = '\0';
    }

    char* p = line;
    while (*p) {
        char* arg = p;
        while (*p && *p != ' ') {
            p++;
        }
        if (*p) {
            *p++ = '\0';
        }
        ParseArgument(arg);
    }
}

void QECommandLine::ParseArgument(char* arg) {
    // The first mark splits the argument: "speed=3" gives "speed" and "3". A sign counts as on or
    // off only at the very end, so "a-b" becomes "a" with the value "b".
    char* mark = strpbrk(arg, "-+= ");

    Argument* slot = nullptr;
    for (int i = 0; i < MAX_ARGUMENTS; i++) {
        if (!arguments[i].name) {
            slot = &arguments[i];
            break;
        }
    }
    if (!slot) {
        return;
    }

    const char* value;
    if (!mark) {
        value = arg;
    } else if (strcmp(mark, "+") == 0) {
        value = kOn;
    } else if (strcmp(mark, "-") == 0) {
        value = kOff;
    } else {
        value = mark + 1;
    }
    if (mark) {
        *mark = '\0';
    }
    slot->name = arg;
    slot->value = value;
    count++;
}

const char* QECommandLine::GetParameter(const char* name, bool bDefault) const {
    for (int i = 0; i < MAX_ARGUMENTS; i++) {
        const Argument& arg = arguments[i];
        if (!arg.name || Str_CompareIgnoreCase(arg.name, name) != 0) {
            continue;
        }
        if (Str_CompareIgnoreCase(arg.value, kOff) == 0) {
            return nullptr;
        }
        // A bare switch was stored with its own name as the value, which is how it is told apart
        // here.
        if (Str_CompareIgnoreCase(arg.value, arg.name) == 0) {
            return kOn;
        }
        return arg.value;
    }
    return bDefault ? kOn : nullptr;
}

void System_InitCommandLineArgs(char* line) { cmdLine.InitFromString(line); }

const char* System_GetCommandLineParameter(const char* name, bool bDefault) {
    return cmdLine.GetParameter(name, bDefault);
}
