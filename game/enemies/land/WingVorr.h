// The winged enemy: woken by "FunctionOn", and while it waits between
// attacks it tries again on a fixed 3.8 s rhythm whatever its type's
// attack delay. Main thread only.
#pragma once

#include "game/enemies/land/LandEnemy.h"

class WingVorrDescriptor : public LandEnemyDescriptor {};

class WingVorr : public LandEnemy {
public:
    static const PXStateMachine<LandEnemy>::State wingSubStates[NUM_SUB_STATES];
    static const float kRetryTime;    // 3.8 s between attack choices
    static const float kIdleRotSpeed; // 150 radians a second
    static const float kFarSq;        // 800 units, squared

    void Init() override;
    // "FunctionOn" alerts it; the rest is the ground enemy's.
    void Message(QEMessage* message) override;
    void InitSubFSM() override;

    void Attack_IdleUpdate();
};

QEPropDescriptor* WingVorr_CreateDescriptor();
QEProp* WingVorr_Create(QEPropDescriptor* descriptor);
