// Gameplay props: no shop exists, so there is no temporary shop memory.
#include "game/flow/GameServices.h"
#include "game/standins/StandIns.h"

namespace {
void ShopProp_FreeAllTempMemory() {}
} // namespace

void StandInProps_Install() { gPropServices.ShopFreeAllTempMemory = ShopProp_FreeAllTempMemory; }
