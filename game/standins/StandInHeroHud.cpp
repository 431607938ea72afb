// The boomerang selection wheel until it lands: opened, it takes the next
// available kind after the requested one at once and closes, so it is never
// seen open. Installed after the HUD, whose own boomerang display keeps the
// wheel shut until then.
#include "game/hero/HeroNeighbours.h"
#include "game/hero/boomerang/BoomerangManager.h"
#include "game/standins/StandIns.h"

namespace {

void EnableRangSelectionScreen(bool bOn) {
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

} // namespace

void StandInHeroHud_Install() { gHeroHud.BoomerangHudEnableRangSelectionScreen = EnableRangSelectionScreen; }
