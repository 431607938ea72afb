// Minimal neighbours of game flow, one file per neighbouring area (hero,
// menus, enemies, traps), each filling
// its record of game/flow/services/GameServices.h (or the hero's, in
// game/hero/HeroNeighbours.h). Each goes when its area lands. The real
// hero fills its own services (Zu_InstallServices) with them.
#pragma once

#include "game/enemies/base/Enemies.h"
#include "game/cutscene/CutsceneSystem.h"
#include "game/hero/ZuServices.h"

class QEProp;
class QEPropDescriptor;

void StandInMenus_Install();
// After the menus' install: the demo's sound starts with their card module.
void StandInMenus_AfterMenus();
// Ice crystals, boomerang abilities, wood chips and leaves.
void StandInPropIce_Install();
// The boomerangs' neighbours (the name caption).
void StandInBoomerangs_Install();
// The shared element particle systems' creation-table rows.
QEProp* StandInBoomerangs_CreateElementPS(QEPropDescriptor* descriptor);

// The hero's effect props, made by class name (StandInHeroEffects.cpp).
QEProp* StandInZuWaterDrop_Create(QEPropDescriptor* d);
QEProp* StandInOpalMagnetPS_Create(QEPropDescriptor* d);

// The traps' beam, made by class name, and the hero's answers to the
// traps (StandInTraps.cpp).
QEProp* StandInLaser_Create(QEPropDescriptor* d);
// The gunship's targeting beam: the same line, harmless.
QEProp* StandInTargetLaser_Create(QEPropDescriptor* d);
void StandInTraps_Install();

// The air enemies' missile entries (StandInAir.cpp).
void StandInAir_Install();

// Everything above, before Game_Init's first step.
inline void StandIns_Install() {
    Zu_InstallServices();
    StandInBoomerangs_Install();
    StandInMenus_Install();
    CutsceneSystem_Install();
    Enemies_Install();
    StandInPropIce_Install();
    StandInTraps_Install();
    StandInAir_Install();
}
