// The demo's opal crate: a gameplay prop that, each time it is told
// "FunctionOn" (the trigger sphere on the hero's walk sends it), asks the
// level's opal spawner for "spawnCount" opals (12) thrown "spawnRadius"
// (150) about a point 60 above it. It is no owner of them: the opals live
// in the global chunk and outlast the meadow. A bite takes it but finds
// nothing to hold (bNoGrip).
#pragma once

#include "game/props/base/GameProp.h"

class DemoOpalCrate : public GameProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void Message(QEMessage* message) override;

    s32 spawnCount;
    f32 spawnRadius;
};

QEPropDescriptor* DemoOpalCrate_CreateDescriptor();
QEProp* DemoOpalCrate_Create(QEPropDescriptor* descriptor);
