// The loading states (game states 2 "LoadFrontEnd" and 4 "LoadLevel"),
// which share their functions and tell each other apart by the current
// state's id, and the in-game load that shows a loading screen while a
// chunk streams in during play.
#pragma once

struct ChunkInfo;
class QEProp;

// The resident loading screens, once at start-up.
void LoadLevel_LoadResources();
void LoadLevel_Init();
void LoadLevel_Update();
void LoadLevel_Draw();
void LoadLevel_Deinit();

// An in-game load of a chunk; mission >= 1 shows that mission's loading
// screen.
void LoadLevel_Activate(ChunkInfo* chunk, int mission);
void LoadLevel_Deactivate(bool finished);
bool LoadLevel_IsActive();
int LoadLevel_GetState();

// The race results screen: loaded in steps (true when done), freed.
bool LoadLevel_LoadRaceResults();
void LoadLevel_FreeRaceResults();
bool LoadLevel_IsRaceResults_Active();
void LoadLevel_AutoSwitchToRaceResultsScreen(bool b);
// A message sent to the prop when the load ends.
void LoadLevel_CaptureMessage(int id, QEProp* prop);
