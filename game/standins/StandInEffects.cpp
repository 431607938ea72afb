// Visual effects: the rope-bridge test stands in until rope bridges land.
#include "game/hero/HeroNeighbours.h"
#include "game/standins/StandIns.h"

namespace {

// No rope bridges yet.
bool RopeBridge_IsDescriptor(QEPropDescriptor*) { return false; }

} // namespace

void StandInEffects_Install() { gHeroBody.RopeBridgeIsDescriptor = RopeBridge_IsDescriptor; }
