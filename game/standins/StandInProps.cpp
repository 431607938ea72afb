// Gameplay props: no shop exists, so there is no temporary shop memory;
// no prop-group volume exists, so culling them does nothing; the opal
// spawner makes no opals and only logs what it would drop.
#include "game/flow/services/GameServices.h"
#include "game/standins/StandIns.h"
#include "platform/os.h"

namespace {
void ShopProp_FreeAllTempMemory() {}
void PropGroupVolume_CullGroups(const QEVector3&, bool) {}
void CollectableSpawner_Spawn(const QEVector3& pos, int count, float radius, int, QEProp*) {
    OSReport("props: %d opals spawned about (%.0f %.0f %.0f) within %.0f\n", count, pos.x, pos.y, pos.z, radius);
}
} // namespace

void StandInProps_Install() {
    gPropServices.ShopFreeAllTempMemory = ShopProp_FreeAllTempMemory;
    gPropServices.CullPropGroups = PropGroupVolume_CullGroups;
    gPropServices.CollectableSpawn = CollectableSpawner_Spawn;
}
