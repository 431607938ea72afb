// Menus: no autosave screen (an autosave request does nothing), and the
// game never loads a level straight from the front end here.
#include "game/flow/ProgressServices.h"
#include "game/standins/StandIns.h"

namespace {

void AutosaveActivate() {}
bool LoadingFromFrontEnd() { return false; }

} // namespace

void StandInMenus_InstallProgress() {
    gProgressServices.AutosaveActivate = AutosaveActivate;
    gProgressServices.LoadingFromFrontEnd = LoadingFromFrontEnd;
}
