// Gameplay props: no shop exists, so there is no temporary shop memory;
// no prop-group volume exists, so culling them does nothing.
#include "game/flow/services/GameServices.h"
#include "game/standins/StandIns.h"

namespace {
void ShopProp_FreeAllTempMemory() {}
void PropGroupVolume_CullGroups(const QEVector3&, bool) {}
} // namespace

void StandInProps_Install() {
    gPropServices.ShopFreeAllTempMemory = ShopProp_FreeAllTempMemory;
    gPropServices.CullPropGroups = PropGroupVolume_CullGroups;
}
