// Gameplay props' neighbours until their areas land: the boomerang kinds'
// chrono and ice abilities read from the boomerang's descriptor, and the
// wood chips and leaves of the real effects. (The ice crystals are the
// traversal area's, game/traversal/ice.)
#include "game/actors/CharacterServices.h"
#include "game/effects/particles/LeafEffect.h"
#include "game/effects/particles/WaterSplash.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/props/base/GameProp.h"
#include "game/props/base/PropEffects.h"
#include "game/standins/StandIns.h"
#include "platform/os.h"

namespace {

// Only boomerangs send a boomerang message naming a boomerang.
bool BoomerangHasAbility(QEProp* boomerang, u32 ability) {
    return boomerang && static_cast<Boomerang*>(boomerang)->GetDescriptor()->HasAbility((int)ability);
}

float BoomerangChronoMultiplier(QEProp* boomerang) {
    return static_cast<Boomerang*>(boomerang)->GetDescriptor()->GetChronoMultiplier();
}

void SpawnWoodChips(QEPropDescriptor* chipsType, const QEVector3& pos) {
    if (chipsType) {
        static_cast<WoodChunksDescriptor*>(chipsType)->Spawn(pos);
    }
}

void SpawnLeaf(QEProp* leafEffect, const QEVector3& pos, bool bScatter, float life) {
    if (leafEffect) {
        static_cast<LeafEffect*>(leafEffect)->Spawn(pos, bScatter, life);
    }
}

} // namespace

void StandInPropIce_Install() {
    if (!gCharacterServices.BoomerangHasAbility) {
        gCharacterServices.BoomerangHasAbility = BoomerangHasAbility;
        gCharacterServices.BoomerangChronoMultiplier = BoomerangChronoMultiplier;
    }
    gPropEffectServices.SpawnWoodChips = SpawnWoodChips;
    gPropEffectServices.SpawnLeaf = SpawnLeaf;
}
