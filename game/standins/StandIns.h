// Minimal neighbours of game flow, one file per neighbouring area (hero,
// props, HUD, menus, effects, cutscenes, critters, the mech), each filling
// its record of game/flow/services/GameServices.h (or the hero's, in
// game/hero/HeroNeighbours.h). Each goes when its area lands.
#pragma once

void StandInHero_Install();
void StandInProps_Install();
void StandInHud_Install();
void StandInMenus_Install();
void StandInEffects_Install();
void StandInCutscenes_Install();
void StandInCritters_Install();
void StandInEnemies_Install();
void StandInPropEffects_Install();
void StandInMech_Install();
void StandInHeroBodyHud_Install();
// Whether the hero's body has the health display shown.
bool StandInHeroBodyHud_HealthShown();

// Everything above, before Game_Init's first step.
inline void StandIns_Install() {
    StandInHero_Install();
    StandInProps_Install();
    StandInHud_Install();
    StandInMenus_Install();
    StandInEffects_Install();
    StandInCutscenes_Install();
    StandInCritters_Install();
    StandInEnemies_Install();
    StandInPropEffects_Install();
    StandInMech_Install();
    StandInHeroBodyHud_Install();
}
