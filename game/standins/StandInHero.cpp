// Hero and boomerangs: no hero exists, so gb holds no hero interface, close
// combat is never entered (message 221 goes unanswered, reply false), the
// boomerang manager counts no kinds and the completion has no boomerang
// share.
#include "game/flow/GameServices.h"
#include "game/standins/StandIns.h"

namespace {
void BoomerangSounds_Init() {}
bool HeroExists() { return false; }
int NoRangs() { return 0; }
} // namespace

void StandInHero_Install() {
    gHeroServices.BoomerangSoundsInit = BoomerangSounds_Init;
    gHeroServices.HeroExists = HeroExists;
    gHeroServices.GetTotalRangs = NoRangs;
    gHeroServices.GetNumberOfAvailableRangs = NoRangs;
}
