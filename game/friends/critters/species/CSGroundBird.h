// Ground birds: they peck and hop about the floor of their field and take
// off when the hero, an obstacle or a thrown weapon disturbs them, to their
// perch on the field's path or up into the sky of the box, and come back
// down to where they last stood once the ground is safe.
#pragma once

#include "framework/PXStateMachine.h"
#include "game/friends/critters/CSCritter.h"
#include "game/friends/critters/CSCritterField.h"

class CSCritterFieldGroundBirdDescriptor : public CSCritterFieldDescriptor {
public:
    enum { IDLE_ANIMS = 3 };
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;

    QEAnim* pIdleAnims[IDLE_ANIMS];
    QEAnim* pFlapAnim;
    QEAnim* pJumpAnim;
    CSCritterMovementSettings movementSettingsJump;
    CSCritterMovementSettings movementSettingsFly;
    CSCritterMovementSettings movementSettingsFlyPanic;
    CSCritterMovementSettings movementSettingsFlyReturn;
};

class CSCritterFieldGroundBird : public CSCritterField {
public:
    void LoadDone() override;
    void Resolve() override;
};

class CSGroundBird : public CSAnimatedCritter {
public:
    enum {
        STATE_IDLE_GROUND,
        STATE_IDLE_PERCH,
        STATE_FLYING_TO_PERCH,
        STATE_FLYING_TO_SKY,
        STATE_FLYING_TO_GROUND,
        STATE_FLYING_SKY,
        STATE_GROUND_JUMP,
    };

    explicit CSGroundBird(CSCritterField* f) : CSAnimatedCritter(f) {}
    void Init() override;
    void Deinit() override;
    void Update() override;
    void SetState(int state) override { fsm.SetState(this, state); }
    int GetState() override { return fsm.GetState(); }

    QEVector3 GenerateGroundPosition() { return GenerateInnerPosition(true); }
    QEVector3 GenerateSkyPosition();
    void Fly();
    // Reacts as the type says: to obstacles when it reacts to other
    // critters, else to the hero (whose test plays the reaction sound).
    bool IsGroundSafe();
    void SetRandomIdleAnim();

    void IdleGroundEnter();
    void IdleGroundUpdate();
    void IdlePerchEnter();
    void IdlePerchUpdate();
    void FlyingToPerchEnter();
    void FlyingToSkyEnter();
    void FlyingToGroundEnter();
    void FlyingToGroundUpdate();
    void FlyingSkyEnter();
    void FlyingSkyUpdate();
    void GroundJumpEnter();
    void GroundJumpUpdate();
    void FlyingToPerchUpdate();
    void FlyingToSkyUpdate();

    QEVector3 perchPosition = {};
    QEVector3 groundPosition = {};
    PXStateMachine<CSGroundBird> fsm;

private:
    CSCritterFieldGroundBirdDescriptor* Desc() const {
        return static_cast<CSCritterFieldGroundBirdDescriptor*>(GetFieldDescriptor());
    }
    void Takeoff(CSCritterMovementSettings* settings, const QEVector3& target);
    void Land();
};

QEPropDescriptor* CSCritterFieldGroundBird_CreateDescriptor();
QEProp* CSCritterFieldGroundBird_Create(QEPropDescriptor* descriptor);
