// The demo's sound: the sound layer started over with the demo's common
// bank, which the game's own start-up leaves out.
#pragma once

// Once, at start-up (before any game state pushes a heap mark).
void Demo_StartSound();
