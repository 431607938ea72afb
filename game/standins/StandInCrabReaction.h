// The crab submersible's touch until the real vehicle lands: on
// "FunctionOn" it tells its target prop (placement key "targetID") that it
// was touched where the stand-in stands (CSReactionMSG, 4097), as the
// vehicle does when it bumps into a prop.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"

class StandInCrabReaction : public QEProp {
public:
    enum { MSG_FUNCTION_ON = 268 };
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Message(QEMessage* message) override;

    int targetID = 0;
    Matrix matrix;
};

QEProp* StandInCrabReaction_Create(QEPropDescriptor* d);
