// What the hero asks of the HUD until the HUD lands: the boomerang HUD and
// the map display do nothing, and the selection wheel never opens.
#include "game/hero/HeroNeighbours.h"
#include "game/standins/StandIns.h"

void BoomerangHud_Resolve(char** names, int count) {}

void BoomerangHud_EnableRangSelectionScreen(bool bOn) {}

void Hud_Map_Show() {}

void Hud_Map_Hide() {}

void StandInHeroHud_Install() {
    gHeroHud.BoomerangHudResolve = BoomerangHud_Resolve;
    gHeroHud.BoomerangHudEnableRangSelectionScreen = BoomerangHud_EnableRangSelectionScreen;
    gHeroHud.MapShow = Hud_Map_Show;
    gHeroHud.MapHide = Hud_Map_Hide;
}
