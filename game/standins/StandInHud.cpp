// Heads-up display: the message box only logs the string ids it would show,
// and no collection screen is ever open.
#include "game/flow/MissionData.h"
#include "game/flow/ProgressServices.h"
#include "game/standins/StandIns.h"
#include "platform/os.h"

namespace {

void ControlTextBoxShow(ControlTextParameters* params, QEProp*) {
    OSReport("hud: text box %d %d %d (%s)\n", (int)params->stringIds[0], (int)params->stringIds[1],
             (int)params->stringIds[2], params->avatar[0] ? params->avatar : "no avatar");
}

bool CollectionScreenActive() { return false; }

} // namespace

void StandInHud_InstallProgress() {
    gProgressServices.ControlTextBoxShow = ControlTextBoxShow;
    gProgressServices.CollectionScreenActive = CollectionScreenActive;
}
