/*
 * Turns message names into ids and back through one table, where a name's place plus
 * MESSAGEMAP_FIRST_ID is its id; both look-ups share that rule.
 */
#include "game/flow/MessageMap.h"

#include "engine/core/QEString.h"

namespace {

// The order fixes the ids: "Trigger" at place 3 is 258, and inserting a name shifts the ids after
// it.
constexpr const char* kNames[] = {
    "Null",     "Start",      "Stop",       "Trigger",   "Reset",       "Open",       "UpdateOff", "UpdateOn",
    "DrawOff",  "DrawOn",     "CollideOff", "CollideOn", "FunctionOff", "FunctionOn", "Activate",  "Deactivate",
    "Hit",      "Use",        "Spawn",      "Kill",      "Show",        "Hide",       "Enable",    "Disable",
};
constexpr int kCount = (int)(sizeof(kNames) / sizeof(kNames[0]));

} // namespace

const MessageMap gMessageMap;

int MessageMap::GetIdFromString(const char* name) const {
    for (int i = 0; name && i < kCount; i++) {
        if (Str_CompareIgnoreCase(kNames[i], name) == 0) {
            return MESSAGEMAP_FIRST_ID + i;
        }
    }
    return 0;
}

const char* MessageMap::GetString(int id) const {
    const int i = id - MESSAGEMAP_FIRST_ID;
    return i >= 0 && i < kCount ? kNames[i] : nullptr;
}
