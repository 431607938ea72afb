// Cutscenes: nothing plays, no request is ever held, and a mission
// cutscene only logs its name and number.
#include "game/flow/MissionData.h"
#include "game/flow/ProgressServices.h"
#include "game/standins/StandIns.h"
#include "platform/os.h"

namespace {

bool CutsceneActive() { return false; }
bool CutsceneHoldsRequest() { return false; }
int CutsceneState() { return 0; }

void CutscenePlay(CutsceneObject* cutscene) {
    OSReport("cutscenes: play %s, cutscene %d\n", cutscene->name, (int)cutscene->cutsceneNumber);
}

} // namespace

void StandInCutscenes_InstallProgress() {
    gProgressServices.CutsceneActive = CutsceneActive;
    gProgressServices.CutsceneHoldsRequest = CutsceneHoldsRequest;
    gProgressServices.CutsceneState = CutsceneState;
    gProgressServices.CutscenePlay = CutscenePlay;
}
