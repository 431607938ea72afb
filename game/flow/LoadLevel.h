// The loading states (game states 2 "LoadFrontEnd" and 4 "LoadLevel"),
// which share their functions and tell each other apart by the current
// state's id. For now the front-end load queues the "FrontEnd" package and
// moves to the front end once it is loaded (giving
// the package back as it leaves); a level load has nothing to
// load yet and goes back to the front end.
#pragma once

void LoadLevel_Init();
void LoadLevel_Update();
void LoadLevel_Draw();
void LoadLevel_Deinit();
