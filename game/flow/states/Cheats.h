// Cheats and developer options. The cheat table holds button sequences
// that, entered on the hero's pad during play, run a reward; a button
// counts when it is released, and any other button event in between breaks
// the sequence. The developer options in gb are set once at start-up from
// the "zudev" and "allRangs" switches.
#pragma once

#include "platform/types.h"

enum { CHEAT_MAX_BUTTONS = 20, CHEAT_SOUND = 127, CHEAT_COUNT = 2 };

struct Cheat {
    int progress; // buttons entered so far
    int length;
    void (*callback)(void*);
    int buttons[CHEAT_MAX_BUTTONS];
    const char* name;
    bool* flag; // a developer option that mirrors the cheat, or null
    u8 stored;  // *flag when Cheats_CheckValues last ran
};

extern Cheat cheats[CHEAT_COUNT];
extern const int cheatCount;

void Cheats_CheckCommandLineParameters();
// Once per in-game update.
void Cheats_Update();
void Cheats_CheckValues();
void Cheats_UnlockAllRangs(void*);
void Add100KOpals(void*);
