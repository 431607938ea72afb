// The configurable ground enemy: a walking enemy whose attack is assembled
// from its type's data. While the Attack super state is current a machine
// of nine sub-states chases the hero, strikes (melee, large melee or
// ranged, each by its attack pattern), waits between attacks on an idle or
// a taunt, walks to a point beside the hero when it may not attack, turns
// on the spot, and, thrown out by another enemy, flies to a landing point
// and lands. Species (Vorrath02, Vorrith) derive from it.
//
// Calling order as for every enemy. Main thread only.
#pragma once

#include "framework/PXSpline.h"
#include "framework/PXStateMachine.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/LandEnemyDescriptor.h"

// 232: thrown out by another enemy (the magma boss calling reinforcements):
// fly from the start to the landing point.
struct SpawnFromEnemyMessage : QEMessage {
    enum { ID = 232 };
    SpawnFromEnemyMessage() : pSender(nullptr) { Init(QEVector(0.0f, 0.0f, 0.0f), QEVector(0.0f, 0.0f, 0.0f)); }
    void Init(const QEVector3& start, const QEVector3& landing) {
        id = ID;
        startPos = start;
        landPos = landing;
    }
    QEProp* pSender;
    QEVector3 startPos;
    QEVector3 landPos;
};

class LandEnemy : public Enemy {
public:
    enum SubState {
        Attack_Chase,
        Attack_Melee,
        Attack_MeleeLarge,
        Attack_Ranged,
        Attack_Idle,
        Attack_MoveAround,
        Attack_TurnToTarget,
        Attack_SpawnFromEnemy,
        Attack_SpawnEnemyLand,
        NUM_SUB_STATES
    };
    static const PXStateMachine<LandEnemy>::State subStates[NUM_SUB_STATES];
    static const int MSG_INCREASE_SPEED = 365;
    static const int MSG_NORMAL_SPEED = 366;
    static const float kSpawnFlightSpeed; // 600 units a second along the flight
    static const float kIncreasedSpeed;   // 1.8 x chaseMoveSpeed

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    // Flight, ranged cool-down, spawn pending and lunge cleared; the chase
    // speed stays (an "IncreaseSpeed" outlives a reset).
    void Reset() override;
    void Update() override;
    void Draw() override;
    // 75, 232, 365 and 366, then always the enemy's.
    void Message(QEMessage* message) override;
    // No step while a spawn flight places the enemy itself.
    void UpdateMovement() override;
    void AttackEnter() override;
    void AttackUpdate() override;
    void AttackExit() override;

    // Binds the sub-state machine to this class's table; species with a
    // table of their own replace it.
    virtual void InitSubFSM();
    void SetLandSubState(int state, bool force) { subFSM.SetState(this, state, force); }
    int GetLandSubState() const { return subFSM.GetState(); }
    // The attack target's bearing within maxAngle (strictly) of the heading.
    bool FacingTarget(float maxAngle);
    // A turnAnim, an active request, and not facing within pi/10.
    bool ShouldJumpTurn();
    // A species' hook at the start of each melee update.
    void CheckSwingEvents() {}
    LandEnemyDescriptor* GetDescriptor() const { return (LandEnemyDescriptor*)pDescriptor; }

    // The sub-state handlers (LandEnemyAttack.cpp).
    void Attack_ChaseEnter();
    void Attack_ChaseUpdate();
    void Attack_ChaseExit();
    void Attack_MeleeEnter();
    void Attack_MeleeUpdate();
    void Attack_MeleeExit();
    void Attack_MeleeLargeEnter();
    void Attack_MeleeLargeUpdate();
    void Attack_MeleeLargeExit();
    void Attack_RangedEnter();
    void Attack_RangedUpdate();
    void Attack_RangedExit();
    void Attack_IdleEnter();
    void Attack_IdleUpdate();
    void Attack_IdleExit();
    void Attack_MoveAroundEnter();
    void Attack_MoveAroundUpdate();
    void Attack_MoveAroundExit();
    void Attack_TurnToTargetEnter();
    void Attack_TurnToTargetUpdate();
    void Attack_TurnToTargetExit();
    void Attack_SpawnFromEnemyEnter();
    void Attack_SpawnFromEnemyUpdate();
    void Attack_SpawnFromEnemyExit();
    void Attack_SpawnEnemyLandEnter();
    void Attack_SpawnEnemyLandUpdate();
    void Attack_SpawnEnemyLandExit();

    PXStateMachine<LandEnemy> subFSM;
    f32 rangedCooldown;
    f32 chaseSpeed;
    f32 flightParam;
    PXSpline flightCurve;
    f32 flightRate;
    bool bSpawnPending;
    bool bLungeAllowed;
    QEVector3 goalPos;
    // Not in the game's list: the movement step held during a flight.
    bool bMovementSuspended;

protected:
    // Terms shared by the sub-states.
    bool LostTarget();
    bool MayAttack() { return IsMainAttacker() || CanAssistAttack(); }
    bool OnScreen() const { return bDrawn; }
    bool Facing() { return FacingTarget(kFacingAngle); }
    // The melee start range (squared) for the current request.
    bool InMeleeStart() { return attackRequest.flatDistSq < GetDescriptor()->StartMeleeRangeSq(&attackRequest); }
    bool InStartAttackRange() const { return attackRequest.flatDistSq <= GetDescriptor()->startAttackRange; }
    // Notice cooldown, lunge, then a jump turn or the idle.
    void EndAttack();
    // The may-not-attack answer: move around, turn, or idle.
    void StandBy(bool bForceIdle);
    // The large melee or the melee, within the melee start range.
    void ChooseMelee();
    void PlayAnim(QEAnim* anim) { SetAnim(anim, kBlend, 1.0f, true); }
    void PlayLand(int slot) { PlayAnim(GetDescriptor()->anims.Get(slot)); }
    void DampenSpeed();
    // The current clip's frame counted from its own first frame (the
    // patterns' lunge windows are given so); -1 without a clip.
    int AnimFrame() const;
    bool AttackEventActive() const;
    // The lunge and the blow of one pattern's attack update.
    void StrikeUpdate(const LandEnemyAttackPattern& pattern, bool bBlockable);
    void SendAttackIntent();

    static const float kBlend;
    static const float kFacingAngle;
};

QEPropDescriptor* LandEnemy_CreateDescriptor();
QEProp* LandEnemy_Create(QEPropDescriptor* descriptor);
