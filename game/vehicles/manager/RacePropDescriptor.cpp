/*
 * Loads the settings block of a race manager from ini lines and hands out racer type names from
 * it. Init sets the defaults and nulls the two heap arrays, and has to run before the first
 * LoadLine, because a list block deletes the old array before building its own. LoadLine offers
 * each line to the base class, then to the plain fields, and last to the two list blocks, whose
 * sub-lines it walks itself. Deinit releases both arrays.
 */
#include "game/vehicles/manager/RacePropDescriptor.h"

#include <cstdio>
#include <cstring>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "game/flow/records/MissionData.h"
#include "platform/os.h"

int RacePropDescriptor::racerPackageCount = 0;

namespace {

// The out buffer must hold NAME_LENGTH characters. A longer name is cut to NAME_LENGTH - 1 and
// still terminated; a null name becomes an empty one.
void CopyName(char* out, const char* in) {
    snprintf(out, QEPropDescriptor::NAME_LENGTH, "%s", in ? in : "");
}

// The sub-lines of a block, at most RacePropDescriptor::MAX_NAMES (a longer
// block is cut with a message).
int CountSubLines(QEIni* ini, QEIniLine* line) {
    int n = 0;
    for (QEIniLine* s = ini->GetSubLine(line); s; s = ini->GetNextLine(s)) {
        n++;
    }
    if (n > RacePropDescriptor::MAX_NAMES) {
        OSReport("race: a block of %d names, the first %d kept\n", n, (int)RacePropDescriptor::MAX_NAMES);
        n = RacePropDescriptor::MAX_NAMES;
    }
    return n;
}

} // namespace

void RacePropDescriptor::Init() {
    QEPropDescriptor::Init();
    // A minimum corner and a size, not two corners: the box runs from -1 to 1 on each of the three
    // axes.
    volume.min = QEVector(-1.0f, -1.0f, -1.0f, 0.0f);
    volume.size = QEVector(2.0f, 2.0f, 2.0f, 0.0f);
    pBoundingVolume = &volume;
    missionID = -1;
    CollectionCount = 6;
    CounterMaterial[0] = 0;
    CollectableName[0] = 0;
    bLevelSelectOnEnd = false;
    resetDescriptors = nullptr;
    resetDescriptorCount = 0;
    propNames = nullptr;
    propNameCount = 0;
}

bool RacePropDescriptor::LoadLine(QEIniLine* line) {
    if (QEPropDescriptor::LoadLine(line)) {
        return true;
    }
    const char* s = nullptr;
    if (MissionData_LoadID(line, "MissionID", &missionID) || line->LoadInt("CollectionCount", &CollectionCount) ||
        line->LoadBool("bLevelSelectOnEnd", &bLevelSelectOnEnd)) {
        return true;
    }
    if (line->LoadString("CounterMaterial", &s)) {
        CopyName(CounterMaterial, s);
        return true;
    }
    if (line->LoadString("CollectableName", &s)) {
        CopyName(CollectableName, s);
        return true;
    }
    QEIni* ini = line->GetIni();
    if (line->IsField("ResetDescriptors") && ini) {
        // A second block replaces the first.
        delete[] resetDescriptors;
        resetDescriptorCount = 0;
        const int n = CountSubLines(ini, line);
        // Room for each sub-line, but the count rises only for those that give a name, so it can
        // end below n. Readers must go by the count.
        resetDescriptors = n > 0 ? QE_NEW char[n][NAME_LENGTH] : nullptr;
        for (QEIniLine* l = ini->GetSubLine(line); l && resetDescriptorCount < n; l = ini->GetNextLine(l)) {
            const char* name = nullptr;
            if (l->LoadString("Descriptor", &name) && name) {
                CopyName(resetDescriptors[resetDescriptorCount++], name);
            }
        }
        return true;
    }
    if (line->IsField("PropNames") && ini) {
        delete[] propNames;
        propNameCount = 0;
        const int n = CountSubLines(ini, line);
        propNames = n > 0 ? QE_NEW char[n][2][NAME_LENGTH] : nullptr;
        for (QEIniLine* l = ini->GetSubLine(line); l && propNameCount < n; l = ini->GetNextLine(l)) {
            const char* name = nullptr;
            if (l->LoadString("PropName", &name) && name) {
                const char* alt = nullptr;
                // alt starts as null, which CopyName turns into an empty string, the mark
                // GetPropName takes as no alternate.
                l->AsString(1, &alt);
                CopyName(propNames[propNameCount][0], name);
                CopyName(propNames[propNameCount][1], alt);
                propNameCount++;
            }
        }
        return true;
    }
    return false;
}

void RacePropDescriptor::Deinit() {
    // The pointers and counts are cleared afterwards, so a second call deletes nothing.
    delete[] resetDescriptors;
    delete[] propNames;
    resetDescriptors = nullptr;
    propNames = nullptr;
    resetDescriptorCount = propNameCount = 0;
    QEPropDescriptor::Deinit();
}

const char* RacePropDescriptor::GetPropName(int i, bool bMission) const {
    if (i < 0 || i >= propNameCount) {
        return nullptr;
    }
    const char* alt = propNames[i][1];
    // The condition groups as (bMission and alt[0]), so a mission race without an alternate falls
    // back to the ordinary name.
    return bMission && alt[0] ? alt : propNames[i][0];
}
