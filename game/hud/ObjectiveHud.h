// The level objectives' HUD items, reached from the props through
// gHudServices. Main thread only.
#pragma once

// Fills gHudServices' objective entries (from Hud_Install).
void ObjectiveHud_InstallServices();
