// The elemental stone pick-up until the traversal area brings its own: a
// collectable of the stone record (6) that keeps its stone type and its
// bit. Row "CLS_RangStone".
#pragma once

#include "game/props/pickups/Collectable.h"

class StandInRangStoneDescriptor : public CollectableDescriptor {
public:
    enum { RECORD = 6 };
    void Init() override;
};

class StandInRangStone : public Collectable {
public:
    void Init() override;
    void SetStoneType(int t) { stoneType = t; }
    int GetStoneType() const { return stoneType; }

    s32 stoneType;
};

// Fills the props' stone-type entries.
void StandInRangStone_Install();
