/*
 * Keeps a type number on each stone, read and set through gPropServices, whose entries cast
 * unchecked and so need a StandInRangStone or null.
 */
#include "game/standins/StandInRangStone.h"

#include "game/flow/services/GameServices.h"
#include "game/standins/StandIns.h"

void StandInRangStoneDescriptor::Init() {
    CollectableDescriptor::Init();
    collectableRecord = RECORD;
    collectableFlags = CF_BOB | CF_ROTATE;
}

void StandInRangStone::Init() {
    Collectable::Init();
    // No type yet; the getter answers the same -1 for a null stone.
    stoneType = -1;
}

void StandInRangStone_Install() {
    gPropServices.RangStoneGetType = [](QEProp* stone) {
        return stone ? static_cast<StandInRangStone*>(stone)->GetStoneType() : -1;
    };
    gPropServices.RangStoneSetType = [](QEProp* stone, int stoneType) {
        if (stone) {
            static_cast<StandInRangStone*>(stone)->SetStoneType(stoneType);
        }
    };
}
