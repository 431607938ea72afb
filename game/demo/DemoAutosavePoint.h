// The demo's autosave point: told "FunctionOn" (the meadow's box west of
// the hero's start sends it), it asks for an autosave, as a collected item
// flagged to save does. Without a slot saved or loaded by hand, the request
// clears itself.
#pragma once

#include "engine/core/scene/QEProp.h"

class DemoAutosavePoint : public QEProp {
public:
    void Message(QEMessage* message) override;
};

QEProp* DemoAutosavePoint_Create(QEPropDescriptor* descriptor);
