// The loading states (game states 2 "LoadFrontEnd" and 4 "LoadLevel"),
// which share their functions and tell each other apart by the current
// state's id, and the in-game load that shows a loading screen while a
// chunk streams in during play.
//
// A load is a step machine (loadState 0 to 5) under a loading screen; the
// load ends when the screen has left its UI system's stack. A screen
// system without that screen (its file missing) holds the load until the
// loader reaches step 5 instead, and so does a load with no screen system
// at all (the resident screens not loaded, or screen type 3).
//
// Main thread only.
#pragma once

#include "engine/render/View.h"
#include "framework/ui/UIObject.h"

class ChunkManager;
struct ChunkInfo;
struct LevelInfo;
class QEProp;
class UISystem;

// Screen types: which system the next load shows.
enum {
    LOADSCREEN_RESIDENT = 0,     // "LoadLevel.ui": "LoadLevelScreen"
    LOADSCREEN_RACE_RESULTS = 1, // "RaceResults.ui", while it is loaded
    LOADSCREEN_MISSION = 2,      // "MissionLoading.ui"
    LOADSCREEN_NONE = 3,
    LOADSCREEN_FLYBY = 4,        // "RescueWing.ui"
};

struct LoadLevelGlobals {
    int loadState = 0; // the loader's step, 0 to 5
    int hPackage = -1; // the package being loaded, -1 for none
    int screenType = LOADSCREEN_RESIDENT;
    ChunkInfo* pChunk = nullptr; // the chunk of an in-game load
    int missionNumber = 0;       // the mission the mission loading screen briefs
    bool bActiveInGame = false;
    struct {
        int id = 0;
        QEProp* pProp = nullptr;
    } enableChunkMessage; // sent to the prop as the load ends
    UISystem* pLoadingScreenSystem = nullptr; // null when no screen shows
    UISystem* pResidentLSSystem = nullptr;
    UISystem* pMissionLSSystem = nullptr;
    UISystem* pFlybyLSSystem = nullptr;
    UISystem* pTempLoadingSystem = nullptr; // the race results, only while needed
    View loadingView;
    // Not from the screen files' own steps: the chunk the level loader
    // starts in, whether the chosen system showed a screen, whether the
    // loader gave up (no chunk to load), seconds waited for the package.
    ChunkInfo* pLoadChunk = nullptr;
    bool bScreenShown = false;
    bool bGivenUp = false;
    float packageWait = 0.0f;
};

extern LoadLevelGlobals gLoadLevel;
extern UIStringTable residentLSStrings;
extern UIStringTable tempLoadingStrings;

// The resident loading screens, once at start-up.
void LoadLevel_LoadResources();
// Destroys the resident screen systems and their string table (tests and
// tools that start the game's modules more than once).
void LoadLevel_FreeResources();
void LoadLevel_Init();
void LoadLevel_Update();
void LoadLevel_Draw();
void LoadLevel_Deinit();

// One step of the front-end loader and of the level loader.
void LoadFrontEnd_UpdateLoading();
void LoadLevel_UpdateLoading();

// An in-game load of a chunk; mission >= 1 shows that mission's loading
// screen.
void LoadLevel_Activate(ChunkInfo* chunk, int mission);
void LoadLevel_Deactivate(bool finished);
bool LoadLevel_IsActive();
int LoadLevel_GetState();
// The view loading screens are drawn in (wide screen follows the saved
// settings; the wide-screen switch should reach it too).
View* LoadLevel_GetView();

// The race results screen: loaded in steps (true when done), freed.
bool LoadLevel_LoadRaceResults();
void LoadLevel_FreeRaceResults();
bool LoadLevel_IsRaceResults_Active();
void LoadLevel_AutoSwitchToRaceResultsScreen(bool b);
// A message sent to the prop when the load ends.
void LoadLevel_CaptureMessage(int id, QEProp* prop);
