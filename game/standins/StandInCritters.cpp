// Friendly characters and wildlife: no critters, so the clock is not kept.
#include "game/flow/services/GameServices.h"
#include "game/standins/StandIns.h"

namespace {
void CritterSystem_Init(float*) {}
} // namespace

void StandInCritters_Install() { gCritterServices.CritterSystemInit = CritterSystem_Init; }
