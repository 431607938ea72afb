// Fish: they swim from point to point of their field's box. In a shoal
// ("bFlock") the first fish leads and the others keep their places about
// it, copying its steering block; only a fish that swims on its own darts
// away from the hero.
#pragma once

#include "framework/PXStateMachine.h"
#include "game/friends/critters/CSCritter.h"
#include "game/friends/critters/CSCritterField.h"

class CSCritterFieldFishDescriptor : public CSCritterFieldDescriptor {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // Every fish of the type wobbles at one speed drawn here.
    void LoadDone() override;

    QEAnim* pSwimAnim;
    CSCritterMovementSettings movementSettingsSwim;
    CSCritterMovementSettings movementSettingsSwimFast;
};

class CSCritterFieldFish : public CSCritterField {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;

    bool bFlock;
};

class CSFish : public CSAnimatedCritter {
public:
    enum { STATE_LEADER_SWIM, STATE_FOLLOW_SWIM, STATE_LEADER_PANIC };

    explicit CSFish(CSCritterField* f) : CSAnimatedCritter(f) {}
    void Init() override;
    void Deinit() override;
    void Update() override;
    void SetState(int state) override { fsm.SetState(this, state); }
    int GetState() override { return fsm.GetState(); }

    bool IsLeader() const { return field->GetCritter(0) == this; }
    CSFish* GetLeader() const { return static_cast<CSFish*>(field->GetCritter(0)); }
    QEVector3 GeneratePosition();

    void LeaderSwimEnter();
    void LeaderSwimUpdate();
    void FollowSwimEnter();
    void FollowSwimUpdate();
    void LeaderPanicEnter();
    void LeaderPanicUpdate();

    QEVector3 shoalOffset = {};
    PXStateMachine<CSFish> fsm;

private:
    CSCritterFieldFishDescriptor* Desc() const {
        return static_cast<CSCritterFieldFishDescriptor*>(GetFieldDescriptor());
    }
    bool IsFollower() const { return !IsLeader() && static_cast<CSCritterFieldFish*>(field)->bFlock; }
};

QEPropDescriptor* CSCritterFieldFish_CreateDescriptor();
QEProp* CSCritterFieldFish_Create(QEPropDescriptor* descriptor);
