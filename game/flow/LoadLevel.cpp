#include "game/flow/LoadLevel.h"

#include "engine/core/QEPackage.h"
#include "game/flow/GameStateMachine.h"
#include "platform/os.h"

namespace {
int gPackage = 0;
bool gbAsked = false;
} // namespace

void LoadLevel_Init() {
    gbAsked = false;
    gPackage = 0;
    if (gGMState.currState == GAMESTATE_LOAD_FRONT_END) {
        gPackage = QEPackage_QLoad("FrontEnd", 0);
    }
}

void LoadLevel_Update() {
    if (gbAsked) {
        return;
    }
    // The frame loop advances the package loader.
    if (gPackage) {
        if (!QEPackage_QIsLoaded(gPackage, nullptr, nullptr)) {
            return;
        }
    } else if (gGMState.currState == GAMESTATE_LOAD_LEVEL) {
        OSReport("load level: no level can load yet; back to the front end\n");
    }
    gbAsked = true;
    gGMState.SwitchState(GAMESTATE_FRONT_END, 0, 0);
}

void LoadLevel_Draw() {}

// The package is given back as the load ends: its records live above the
// state's heap mark, which the next load releases. Files it has not
// delivered are read from the disc.
void LoadLevel_Deinit() {
    if (gPackage) {
        QEPackage_QFree(gPackage);
        gPackage = 0;
    }
}

// Placeholders until the loader and its screens are built.
void LoadLevel_LoadResources() {}
void LoadLevel_Activate(ChunkInfo*, int) {}
void LoadLevel_Deactivate(bool) {}
bool LoadLevel_IsActive() { return false; }
int LoadLevel_GetState() { return 0; }
bool LoadLevel_LoadRaceResults() { return true; }
void LoadLevel_FreeRaceResults() {}
bool LoadLevel_IsRaceResults_Active() { return false; }
void LoadLevel_AutoSwitchToRaceResultsScreen(bool) {}
void LoadLevel_CaptureMessage(int, QEProp*) {}
