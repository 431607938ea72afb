// The four game-level switches gameplay props and characters keep in the
// upper bits of the engine prop's flag word (updating, visible, functioning,
// collidable), read from ini lines by name, set and cleared in step with
// the engine's no-update and no-draw bits, and switched by the named flag
// messages of level data. Every call takes the address of a prop's flag word.
#pragma once

#include "platform/types.h"

struct QEIniLine;
struct QEMessage;

enum : u32 {
    PROPFLAG_UPDATING = 0x8000,
    PROPFLAG_VISIBLE = 0x10000,
    PROPFLAG_FUNCTIONING = 0x20000,
    PROPFLAG_COLLIDE_ON = 0x40000,
    PROPFLAG_NO_TRIVIAL_REJECTION = 0x200000,
    PROPFLAG_ENABLED = 0x58000, // visible, updating and collidable
    PROPFLAG_DISABLED = 0,
};

// The message ids of the game's message map that PropFlagsMessage applies.
enum {
    PROPFLAG_MSG_UPDATE_OFF = 261,
    PROPFLAG_MSG_UPDATE_ON = 262,
    PROPFLAG_MSG_DRAW_OFF = 263,
    PROPFLAG_MSG_DRAW_ON = 264,
    PROPFLAG_MSG_COLLIDE_OFF = 265,
    PROPFLAG_MSG_COLLIDE_ON = 266,
    PROPFLAG_MSG_FUNCTION_OFF = 267,
    PROPFLAG_MSG_FUNCTION_ON = 268,
    PROPFLAG_MSG_ENABLE = 277,
    PROPFLAG_MSG_DISABLE = 278,
};

// ORs the bits in; the word is not cleared first.
void PropFlagsInit(unsigned int* flags, unsigned int bits);
// A bool line named "bEnabled", "bVisible", "bUpdating", "bFunctioning",
// "bDisabled", "bCollideOn" or "NoTrivialRejection" sets (true) or clears
// (false) its bits; false for any other line.
bool PropFlagsLoadLine(unsigned int* flags, QEIniLine* line);
// ORs the bits in; a visible prop then loses the engine's no-draw bit.
void PropFlagsSet(unsigned int* flags, unsigned int bits);
// Clears the bits; a prop no longer visible then gets the no-draw bit.
void PropFlagsClear(unsigned int* flags, unsigned int bits);
// Applies a flag message: true for ids 261 to 268, 277 and 278. Switching
// off clears only the game bit; switching on also clears the engine bit.
bool PropFlagsMessage(unsigned int* flags, QEMessage* msg);
