// Heads-up display: no game UI types, a message box that is never active
// (none is made), and an opal count that only adds up rewards.
#include "game/flow/GameServices.h"
#include "game/standins/StandIns.h"
#include "platform/os.h"

namespace {

int gOpals = 0;

void UITools_RegisterAll() {}

void OpalHud_CollectedMissionReward(int opals, bool) {
    gOpals += opals;
    OSReport("hud: %d opals collected as a reward (%d in all)\n", opals, gOpals);
}

} // namespace

void StandInHud_Install() {
    gHudServices.UIToolsRegisterAll = UITools_RegisterAll;
    gHudServices.OpalHudCollectedMissionReward = OpalHud_CollectedMissionReward;
}
