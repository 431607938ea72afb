// What the hero asks of the boomerang HUD until it lands: the selection
// wheel, opened, takes the next available kind after the requested one at
// once and closes, so it is never seen open; the collection screen is never
// shown.
#include "game/hero/HeroNeighbours.h"
#include "game/hero/boomerang/BoomerangManager.h"
#include "game/standins/StandIns.h"

void BoomerangHud_Resolve(char** names, int count) {}

void BoomerangHud_EnableRangSelectionScreen(bool bOn) {
    BoomerangManager* m = BoomerangManager::pHeroManager;
    if (!bOn || !m || m->GetTotalRangs() == 0) {
        return;
    }
    const int total = m->GetTotalRangs();
    const int from = (int)m->GetRequestedType();
    for (int step = 1; step < total; step++) {
        const int kind = (from + step) % total;
        if (m->IsAvailable(kind)) {
            m->SetType((u32)kind);
            return;
        }
    }
}

bool BoomerangHud_RangSelectionIsEnabled() { return false; }

void StandInHeroHud_Install() {
    gHeroHud.BoomerangHudResolve = BoomerangHud_Resolve;
    gHeroHud.BoomerangHudEnableRangSelectionScreen = BoomerangHud_EnableRangSelectionScreen;
    gHeroHud.BoomerangHudRangSelectionIsEnabled = BoomerangHud_RangSelectionIsEnabled;
}
