// Friendly characters and wildlife: what the area offers the rest of the
// game, installed at start-up.
#pragma once

// Fills flow's critter services and the hero's critter neighbours with the
// critter system's hooks.
void Friends_Install();
