/*
 * Edits a prop's flag word from three sources: settings lines, direct calls and messages. Lines
 * and messages are looked up in constant tables, and the first matching row decides the change.
 * PropFlagsSet and PropFlagsClear also bring QEPROP_NOT_DRAWN into step with PROPFLAG_VISIBLE,
 * which PropFlagsInit and PropFlagsLoadLine do not.
 */
#include "framework/PropFlags.h"

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QEProp.h"

namespace {

struct FlagName {
    u32 bits;
    const char* name;
};

constexpr FlagName flagMap[8] = {
    {PROPFLAG_ENABLED, "bEnabled"},       {PROPFLAG_VISIBLE, "bVisible"},
    {PROPFLAG_UPDATING, "bUpdating"},     {PROPFLAG_FUNCTIONING, "bFunctioning"},
    {PROPFLAG_DISABLED, "bDisabled"},     {PROPFLAG_COLLIDE_ON, "bCollideOn"},
    {PROPFLAG_NO_TRIVIAL_REJECTION, "NoTrivialRejection"}, {0, ""},
};

// id, bits to set, bits to clear.
struct FlagMessage {
    s32 id;
    u32 set;
    u32 clear;
};

constexpr FlagMessage kMessages[] = {
    {PROPFLAG_MSG_UPDATE_OFF, 0, PROPFLAG_UPDATING},
    {PROPFLAG_MSG_UPDATE_ON, PROPFLAG_UPDATING, QEPROP_NOT_UPDATED},
    {PROPFLAG_MSG_DRAW_OFF, 0, PROPFLAG_VISIBLE},
    {PROPFLAG_MSG_DRAW_ON, PROPFLAG_VISIBLE, QEPROP_NOT_DRAWN},
    {PROPFLAG_MSG_COLLIDE_OFF, 0, PROPFLAG_COLLIDE_ON},
    {PROPFLAG_MSG_COLLIDE_ON, PROPFLAG_COLLIDE_ON, 0},
    {PROPFLAG_MSG_FUNCTION_OFF, 0, PROPFLAG_FUNCTIONING},
    {PROPFLAG_MSG_FUNCTION_ON, PROPFLAG_FUNCTIONING, 0},
    {PROPFLAG_MSG_ENABLE, PROPFLAG_ENABLED, QEPROP_NOT_UPDATED | QEPROP_NOT_DRAWN},
    {PROPFLAG_MSG_DISABLE, 0, PROPFLAG_ENABLED},
};

} // namespace

void PropFlagsInit(unsigned int* flags, unsigned int bits) { *flags |= bits; }

bool PropFlagsLoadLine(unsigned int* flags, QEIniLine* line) {
    for (int i = 0; i < 8 && flagMap[i].name[0]; i++) {
        bool value;
        // value is read only after LoadBool succeeds, as it has no initial value. A false setting
        // clears the bit, so a line can turn off a default given through PropFlagsInit.
        if (line->LoadBool(flagMap[i].name, &value)) {
            *flags = value ? (*flags | flagMap[i].bits) : (*flags & ~flagMap[i].bits);
            return true;
        }
    }
    return false;
}

void PropFlagsSet(unsigned int* flags, unsigned int bits) {
    *flags |= bits;
    // Tests the resulting word, not the argument, so setting any bit on a visible prop clears
    // QEPROP_NOT_DRAWN.
    if (*flags & PROPFLAG_VISIBLE) {
        *flags &= ~(u32)QEPROP_NOT_DRAWN;
    }
}

void PropFlagsClear(unsigned int* flags, unsigned int bits) {
    *flags &= ~bits;
    if (!(*flags & PROPFLAG_VISIBLE)) {
        *flags |= QEPROP_NOT_DRAWN;
    }
}

bool PropFlagsMessage(unsigned int* flags, QEMessage* msg) {
    for (const FlagMessage& m : kMessages) {
        // Clearing comes after setting, so a bit in both columns would end up clear. Bits in
        // neither column keep their value: PROPFLAG_MSG_DRAW_OFF drops PROPFLAG_VISIBLE without
        // touching QEPROP_NOT_DRAWN.
        if (m.id == msg->id) {
            *flags = (*flags | m.set) & ~m.clear;
            return true;
        }
    }
    return false;
}
