// The developer command line: switches that are present, forced on
// ("name+"), forced off ("name-") or carry a value ("name=value"). Parsed once
// at start-up, read-only afterwards.
#pragma once

#include "platform/types.h"

class QECommandLine {
public:
    enum { MAX_ARGUMENTS = 16 };

    struct Argument {
        const char* name;  // null while the slot is free
        const char* value; // into the line, or the static "+" or "-"
    };

    // Clears the object and parses the line in place: terminators are written
    // into it and the slots point into it, so the line must live as long as
    // the program. Everything from a "//" on is a comment, but only the first
    // '/' of the line is looked at. Arguments are separated by single blanks
    // (two blanks make an empty argument); those beyond the 16th are dropped.
    void InitFromString(char* line);
    // Stores one argument in the first free slot (dropped when none is free).
    void ParseArgument(char* arg);
    // Null when the switch is off ("name-") or, unless bDefault, absent;
    // "+" when it is bare, forced on or absent with bDefault; else its value.
    const char* GetParameter(const char* name, bool bDefault) const;

    s32 count;
    Argument arguments[MAX_ARGUMENTS];
};

extern QECommandLine cmdLine;

// The same on the global command line. The line is parsed in place and must
// outlive the program (main's static buffer).
void System_InitCommandLineArgs(char* line);
const char* System_GetCommandLineParameter(const char* name, bool bDefault);
