// Hero and boomerangs: no hero, so the boomerang manager counts no kinds
// and the completion has no boomerang share.
#include "game/flow/ProgressServices.h"
#include "game/standins/StandIns.h"

namespace {

bool HeroExists() { return false; }
int NoRangs() { return 0; }

} // namespace

void StandInHero_InstallProgress() {
    gProgressServices.HeroExists = HeroExists;
    gProgressServices.GetTotalRangs = NoRangs;
    gProgressServices.GetNumberOfAvailableRangs = NoRangs;
}
