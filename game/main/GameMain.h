// The game's entry functions (installed in gQEGame) and a trace of the
// steps each frame takes, for tests and developer tools.
#pragma once

void Game_InitSystem();
void Game_Init();
void Game_Update();
void Game_Draw();

// Called with the name of each step of Game_Update and Game_Draw, in order,
// when set.
extern void (*gpGameFrameTrace)(const char* step);
