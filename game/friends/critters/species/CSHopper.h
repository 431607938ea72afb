// Hoppers (frogs and other small hopping animals): they idle and hop in a
// slightly random direction, kick up dust or a splash where they land, and
// hop straight away from an obstacle, the hero or a weapon, though never
// in mid-hop.
#pragma once

#include "framework/PXStateMachine.h"
#include "game/friends/critters/CSCritter.h"
#include "game/friends/critters/CSCritterField.h"

class CSCritterFieldHopperDescriptor : public CSCritterFieldDescriptor {
public:
    enum { IDLE_ANIMS = 3 };
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;

    QEAnim* pJumpAnim;
    QEAnim* pIdleAnims[IDLE_ANIMS];
    CSCritterMovementSettings movementSettingsJump;
};

class CSCritterFieldHopper : public CSCritterField {
public:
    void LoadDone() override;
    void Resolve() override;
};

class CSHopper : public CSAnimatedCritter {
public:
    enum { STATE_IDLE, STATE_JUMP, STATE_JUMP_PANIC };

    explicit CSHopper(CSCritterField* f) : CSAnimatedCritter(f) {}
    void Init() override;
    void Deinit() override;
    void Update() override;
    void SetState(int state) override { fsm.SetState(this, state); }
    int GetState() override { return fsm.GetState(); }

    QEVector3 GeneratePosition() { return GenerateInnerPosition(true); }
    void ChangeToJumpPanic(const QEVector3& target);
    void SetRandomIdleAnim();
    bool IsJumping() const;

    void IdleEnter();
    void IdleUpdate();
    void JumpEnter();
    void JumpPanicEnter();
    void JumpingUpdate();

    CSCritterEffectFootStep footStep;
    PXStateMachine<CSHopper> fsm;

private:
    CSCritterFieldHopperDescriptor* Desc() const {
        return static_cast<CSCritterFieldHopperDescriptor*>(GetFieldDescriptor());
    }
    // A hop along the direction from the cause to the hopper.
    void Escape(const QEVector3& from);
    void Land();
};

QEPropDescriptor* CSCritterFieldHopper_CreateDescriptor();
QEProp* CSCritterFieldHopper_Create(QEPropDescriptor* descriptor);
