// Hero and boomerangs: no hero exists, so gb holds no hero interface and
// close combat is never entered (message 221 goes unanswered, reply false).
#include "game/flow/GameServices.h"
#include "game/standins/StandIns.h"

namespace {
void BoomerangSounds_Init() {}
} // namespace

void StandInHero_Install() { gHeroServices.BoomerangSoundsInit = BoomerangSounds_Init; }
