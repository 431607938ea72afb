// The HUD's health display as the hero's body drives it: shown and hidden
// (sliding or at once) with the battle display, and told the life left
// when it is forced off. Only remembered and logged until the HUD lands.
#include "game/hero/HeroNeighbours.h"
#include "game/standins/StandIns.h"
#include "platform/os.h"

namespace {

bool gHealthShown = false;

void Hud_HealthSetOnScreen(bool bOn, bool bAnimated) {
    if (bOn != gHealthShown) {
        OSReport("hud: health %s%s\n", bOn ? "shown" : "hidden", bAnimated ? " (sliding)" : "");
    }
    gHealthShown = bOn;
}

void Hud_HealthForceExit(float life) { OSReport("hud: health forced off at %.2f of its life\n", life); }

} // namespace

bool StandInHeroBodyHud_HealthShown() { return gHealthShown; }

void StandInHeroBodyHud_Install() {
    gHealthShown = false;
    gHeroHud.HealthSetOnScreen = Hud_HealthSetOnScreen;
    gHeroHud.HealthForceExit = Hud_HealthForceExit;
}
