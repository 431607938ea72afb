// What the engine calls in the game: its entry functions. The game
// defines them.
#pragma once

// Before the heap module and every engine module: may only write static
// data (the engine defaults, the release flag).
void Game_InitSystem();
// Once after engine start-up and before the frame loop.
void Game_Init();
// Once a frame after the material animations, with gUpdateTimeDelta set.
void Game_Update();
// Once a frame after the previous frame is presented, with the default view
// current.
void Game_Draw();
