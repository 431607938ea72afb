// What the hero asks of the boomerang HUD until it lands: it does nothing,
// and the selection wheel never opens.
#include "game/hero/HeroNeighbours.h"
#include "game/standins/StandIns.h"

void BoomerangHud_Resolve(char** names, int count) {}

void BoomerangHud_EnableRangSelectionScreen(bool bOn) {}

void StandInHeroHud_Install() {
    gHeroHud.BoomerangHudResolve = BoomerangHud_Resolve;
    gHeroHud.BoomerangHudEnableRangSelectionScreen = BoomerangHud_EnableRangSelectionScreen;
}
