// The three lists of mesh sub-object names a breakable type reads from ini
// blocks: "unshattered" (shown whole), "shattering" (thrown as pieces) and
// "shattered" (left standing), each a block of one name per line. A list
// keeps its first M names (longer ones are reported and skipped) and each
// name its first N - 1 characters.
#pragma once

#include <cstdio>

#include "engine/core/files/QEIni.h"
#include "platform/os.h"
#include "platform/types.h"

enum { SUBOBJECT_LIST_COUNT = 3 };
inline const char* const kSubObjectListFields[SUBOBJECT_LIST_COUNT] = {"unshattered", "shattering", "shattered"};

// True when the line is one of the three blocks (its names are then added
// to that list); who names the reader in the report.
template <int M, int N>
bool SubObjectNameLists_LoadLine(QEIniLine* line, char (&names)[SUBOBJECT_LIST_COUNT][M][N],
                                 s32 (&counts)[SUBOBJECT_LIST_COUNT], const char* who) {
    for (int l = 0; l < SUBOBJECT_LIST_COUNT; l++) {
        if (!line->IsField(kSubObjectListFields[l])) {
            continue;
        }
        QEIni* ini = line->GetIni();
        for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub; sub = ini->GetNextLine(sub)) {
            const char* subName = sub->GetFieldName();
            if (!subName) {
                continue;
            }
            if (counts[l] >= M) {
                OSReport("%s: \"%s\" past %d names in \"%s\" skipped\n", who, subName, M, kSubObjectListFields[l]);
                continue;
            }
            snprintf(names[l][counts[l]], N, "%s", subName);
            counts[l]++;
        }
        return true;
    }
    return false;
}
