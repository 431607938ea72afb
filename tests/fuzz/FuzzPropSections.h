// The run that the prop-reading fuzz targets share: the input as an ini,
// the prop module started, a 60 Hz frame from game time 0, then the
// target's reader on each of the first sections (a bounded number, so that
// one input cannot make thousands of props).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/QEIni.h"
#include "engine/core/System_GC.h"
#include "game/flow/services/GameGlobals.h"

template <class Read>
int Fuzz_ReadPropSections(const uint8_t* data, size_t size, const char* name, int most, Read read) {
    std::vector<uint32_t> aligned;
    QEIni ini;
    if (!Fuzz_LoadIni(data, size, name, &aligned, &ini)) {
        return 0;
    }
    Fuzz_StartPropModule();
    gUpdateTimeDelta = 1.0f / 60.0f;
    gb.gameTime = 0.0f;
    int sections = 0;
    for (QEIniLine* l = ini.GetFirstLine(); l && sections < most; l = ini.GetNextLine(l)) {
        if (l->GetSectionName()) {
            sections++;
            read(&ini, l);
        }
    }
    ini.Deinit();
    return 0;
}
