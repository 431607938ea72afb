// The crab: alternates two melee clips, may lie hidden under the ground
// until its first alert (it rises with "Arise"), re-alerts after every
// melee, and is woken by "FunctionOn". Main thread only.
#pragma once

#include "game/enemies/land/LandEnemy.h"

class VorrCrabDescriptor : public LandEnemyDescriptor {
public:
    void Init() override;
    // The ground enemy's, then "Attack01", "Attack02" and "Arise" by name.
    void LoadDone() override;

    QEAnim* attack01;
    QEAnim* attack02;
    QEAnim* arise;
};

class VorrCrab : public LandEnemy {
public:
    enum RiseStage { RISE_HIDDEN, RISE_RISING, RISE_SHOWN };
    static const PXStateMachine<LandEnemy>::State crabSubStates[NUM_SUB_STATES];
    static const float kTurnRotSpeed; // 5 radians a second

    void Init() override;
    // The enemy's placement keys, then bRiseFromGround.
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    // Not drawn while hidden.
    void Draw() override;
    // "FunctionOn" alerts it; the rest is the ground enemy's.
    void Message(QEMessage* message) override;
    // Tilts to the last floor contact.
    void EnemyPostUpdate() override;
    void AlertEnter() override;
    void AlertUpdate() override;
    void AlertExit() override;
    void InitSubFSM() override;
    VorrCrabDescriptor* GetDescriptor() const { return (VorrCrabDescriptor*)pDescriptor; }
    bool IsShown() const { return riseStage != RISE_HIDDEN; }

    void Attack_MeleeEnter();
    void Attack_MeleeUpdate();
    void Attack_TurnToTargetUpdate();

    bool bNextAttackFirst;
    bool bRiseFromGround;
    s32 riseStage;
    // Not in the game's list: the melee clip asked for (null when the
    // script lacks it).
    QEAnim* pMeleeClip;
};

QEPropDescriptor* VorrCrab_CreateDescriptor();
QEProp* VorrCrab_Create(QEPropDescriptor* descriptor);
