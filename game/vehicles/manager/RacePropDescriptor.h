// The race manager's type: the mission its race belongs to, the racers'
// vehicle types (with an alternate type for a mission race), the props to
// reset when a race is loaded, and a collection race's counter and dots.
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "engine/render/model/BoundingVolume.h"

class RacePropDescriptor : public QEPropDescriptor {
public:
    enum { MAX_NAMES = 64 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void Deinit() override;

    // Entry i's type name; the alternate one (when there is one) in a
    // mission race. Null past the entries.
    const char* GetPropName(int i, bool bMission) const;

    int missionID;
    int CollectionCount;
    char CounterMaterial[NAME_LENGTH];
    char CollectableName[NAME_LENGTH];
    bool bLevelSelectOnEnd;
    // The block arrays (copies: the ini's strings need not outlive it).
    char (*resetDescriptors)[NAME_LENGTH];
    int resetDescriptorCount;
    char (*propNames)[2][NAME_LENGTH]; // the type and the alternate (empty: none)
    int propNameCount;
    BoundingVolume volume;

    // Only the automatic level-switch mode counts with it.
    static int racerPackageCount;
};
