// Friendly characters and wildlife: no critters, so the clock is not kept
// and the hero is not told to anyone.
#include "game/flow/services/GameServices.h"
#include "game/hero/HeroNeighbours.h"
#include "game/standins/StandIns.h"

namespace {
void CritterSystem_Init(float*) {}
void CritterSystem_SetHero(QEProp*) {}
} // namespace

void StandInCritters_Install() {
    gCritterServices.CritterSystemInit = CritterSystem_Init;
    gHeroCritters.SetHero = CritterSystem_SetHero;
}
