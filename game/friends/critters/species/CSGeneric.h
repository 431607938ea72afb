// The plain walker of most four-legged ambient animals: it idles, turns
// toward a new point and walks to it, and runs in panic from obstacles,
// the hero and weapons.
#pragma once

#include "framework/PXStateMachine.h"
#include "game/friends/critters/CSCritter.h"
#include "game/friends/critters/CSCritterField.h"

// Holds the animations and movement settings that a CSGeneric reaches through Desc(). They are not
// copied per animal there, so a value changed here changes all the critters that share the
// descriptor.
class CSCritterFieldGenericDescriptor : public CSCritterFieldDescriptor {
public:
    // Sizes pIdleAnims, so its valid indices run from 0 to 2.
    enum { IDLE_ANIMS = 3 };
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;

    QEAnim* pWalkAnim;
    QEAnim* pRunAnim;
    QEAnim* pIdleAnims[IDLE_ANIMS];
    CSCritterMovementSettings movementSettingsWalk;
    CSCritterMovementSettings movementSettingsRun;
    CSCritterMovementSettings movementSettingsTurn;
    CSCritterMovementSettings movementSettingsTurnInstantly;
};

class CSCritterFieldGeneric : public CSCritterField {
public:
    void LoadDone() override;
    void Resolve() override;
};

class CSGeneric : public CSAnimatedCritter {
public:
    // The numbers pass in and out as plain ints through SetState and GetState, so callers depend
    // on their order.
    enum { STATE_IDLE, STATE_WALK, STATE_RUN_PANIC, STATE_TURN };

    explicit CSGeneric(CSCritterField* f) : CSAnimatedCritter(f) {}
    void Init() override;
    void Deinit() override;
    void Update() override;
    void SetState(int state) override { fsm.SetState(this, state); }
    int GetState() override { return fsm.GetState(); }

    QEVector3 GeneratePosition() { return GenerateInnerPosition(true); }
    void TurnToDirection(int next, CSCritterMovementSettings* block, const QEVector3& target);
    void SetRandomIdleAnim();

    void IdleEnter();
    void IdleUpdate();
    void WalkEnter();
    void WalkUpdate();
    void RunPanicEnter();
    void RunPanicUpdate();
    void TurnEnter();
    void TurnUpdate();

    // Starts at 0, which is STATE_IDLE.
    int nextState = 0;
    PXStateMachine<CSGeneric> fsm;

private:
    // The cast is unchecked, so the field must have been created from a
    // CSCritterFieldGenericDescriptor. With another descriptor type, unrelated memory would be
    // read as animations and settings.
    CSCritterFieldGenericDescriptor* Desc() const {
        return static_cast<CSCritterFieldGenericDescriptor*>(GetFieldDescriptor());
    }
    void TurnToNewWalk();
    void Panic(const QEVector3& target);
};

QEPropDescriptor* CSCritterFieldGeneric_CreateDescriptor();
QEProp* CSCritterFieldGeneric_Create(QEPropDescriptor* descriptor);
