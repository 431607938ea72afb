// Heads-up display: no game UI types, a message box that is never active
// (none is made) and only logs the string ids it would show, no collection
// screen ever open, and an opal count that only adds up rewards.
#include "game/flow/GameServices.h"
#include "game/flow/MissionData.h"
#include "game/standins/StandIns.h"
#include "platform/os.h"

namespace {

int gOpals = 0;

void UITools_RegisterAll() {}

void OpalHud_CollectedMissionReward(int opals, bool) {
    gOpals += opals;
    OSReport("hud: %d opals collected as a reward (%d in all)\n", opals, gOpals);
}

void ControlTextBoxShow(ControlTextParameters* params, QEProp*) {
    OSReport("hud: text box %d %d %d (%s)\n", (int)params->stringIds[0], (int)params->stringIds[1],
             (int)params->stringIds[2], params->avatar[0] ? params->avatar : "no avatar");
}

bool CollectionScreenActive() { return false; }

} // namespace

void StandInHud_Install() {
    gHudServices.UIToolsRegisterAll = UITools_RegisterAll;
    gHudServices.OpalHudCollectedMissionReward = OpalHud_CollectedMissionReward;
    gHudServices.ControlTextBoxShow = ControlTextBoxShow;
    gHudServices.CollectionScreenActive = CollectionScreenActive;
}
