/*
 * Keeps a pointer to the sound-event table and finds an event's id by linear search.
 */
#include "framework/PXSound.h"

#include "engine/core/QEString.h"

namespace {
const char* const* sEventNames = nullptr;
int sEventCount = 0;
} // namespace

void PXSound_SetEventTable(const char* const* names, int count) {
    sEventNames = names;
    sEventCount = names && count > 0 ? count : 0;
}

int PXSound_ResolveSound(const char* name) {
    if (!name) {
        return 0;
    }
    // Null entries are skipped; of two equal names the lower id wins.
    for (int i = 1; i < sEventCount; i++) {
        if (sEventNames[i] && Str_CompareIgnoreCase(sEventNames[i], name) == 0) {
            return i;
        }
    }
    return 0;
}
