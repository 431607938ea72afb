/*
 * Turns the "FunctionOn" message into a call of the menu services' autosave hook, when one is set,
 * and passes every message on to QEProp.
 */
#include "game/demo/DemoAutosavePoint.h"

#include "framework/PropFlags.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameServices.h"
#include "platform/os.h"

void DemoAutosavePoint::Message(QEMessage* message) {
    if (message->id == PROPFLAG_MSG_FUNCTION_ON && gMenuServices.AutosaveActivate) {
        OSReport("demo autosave point: autosave asked\n");
        gMenuServices.AutosaveActivate();
    }
    QEProp::Message(message);
}

QEProp* DemoAutosavePoint_Create(QEPropDescriptor* descriptor) {
    return PropCreatorHelper<DemoAutosavePoint>::Create(descriptor);
}
