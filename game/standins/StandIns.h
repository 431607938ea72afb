// Minimal neighbours of game flow's progress record, one file per
// neighbouring area (hero, HUD, menus, cutscenes), each filling its entries
// of game/flow/ProgressServices.h. Each goes when its area lands.
#pragma once

void StandInHero_InstallProgress();
void StandInHud_InstallProgress();
void StandInMenus_InstallProgress();
void StandInCutscenes_InstallProgress();

// Everything above, before Game_Init runs GameData::ModuleInit.
inline void StandIns_InstallProgress() {
    StandInHero_InstallProgress();
    StandInHud_InstallProgress();
    StandInMenus_InstallProgress();
    StandInCutscenes_InstallProgress();
}
