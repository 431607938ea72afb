#include "game/standins/StandInMech.h"

#include "game/flow/services/GameServices.h"
#include "game/standins/StandIns.h"
#include "platform/os.h"

namespace {

// The mech bays until they land: the current bay's id is kept (0 none)
// but no bay is ever loaded, so none is current and the mech is never
// moved; a move asked for anyway is logged.
int currentBayID = 0;
void Bay_SetCurrentID(int bayID) { currentBayID = bayID; }
QEProp* Bay_GetCurrent() { return nullptr; }
void Bay_MoveRadizuToHere(QEProp* bay, bool bActivating) {
    OSReport("mech bay %d: the mech would come here (%s)\n", bay ? bay->id : currentBayID,
             bActivating ? "activation" : "respawn");
}

} // namespace

void StandInMech_Install() {
    gMechServices.SetCurrentBayID = Bay_SetCurrentID;
    gMechServices.GetCurrentBay = Bay_GetCurrent;
    gMechServices.MoveRadizuToHere = Bay_MoveRadizuToHere;
}
