// Fireflies: camera-facing sprites with an animated material that drift
// from random point to random point of their field's box, wobbling as
// their movement block says. They react to nothing.
#pragma once

#include "framework/PXStateMachine.h"
#include "game/friends/critters/CSCritter.h"
#include "game/friends/critters/CSCritterField.h"

class CSCritterFieldFireflyDescriptor : public CSCritterFieldDescriptor {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;

    CSCritterMovementSettings movementSettingsFly;
};

class CSCritterFieldFirefly : public CSCritterField {
public:
    void LoadDone() override;
    void Resolve() override;
};

class CSFirefly : public CSParticleCritter {
public:
    enum { STATE_FLY = 0 };

    explicit CSFirefly(CSCritterField* f) : CSParticleCritter(f) {}
    void Init() override;
    void Deinit() override;
    void Update() override;
    void SetState(int state) override { fsm.SetState(this, state); }
    int GetState() override { return fsm.GetState(); }

    QEVector3 GeneratePosition();
    void FlyEnter();
    void FlyUpdate();

    PXStateMachine<CSFirefly> fsm;
};

// The creation table's rows.
QEPropDescriptor* CSCritterFieldFirefly_CreateDescriptor();
QEProp* CSCritterFieldFirefly_Create(QEPropDescriptor* descriptor);
