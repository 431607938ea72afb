// The toad: a ground enemy with a close attack and an optional long lash
// from its own reference point, its clips and points named in its type. It
// hops along its path (turning back now and then on a loop), decides
// between alert and attack by the difficulty, and after each attack leaves
// the hero alone for 8 s. Main thread only.
#pragma once

#include "framework/PXStateMachine.h"
#include "game/enemies/base/Enemy.h"
#include "game/enemies/base/EnemyDescriptor.h"

class ToadDescriptor : public EnemyDescriptor {
public:
    enum Anim { WALK, RUN, IDLE, ALERT, MELEE, RANGED, DEATH, FLINCH, ANIM_COUNT };
    enum AnimEvent { EVENT_ATTACK, EVENT_LAND, EVENT_COUNT };
    static const char* const kAnimKeys[ANIM_COUNT];
    static const char* animEvents[EVENT_COUNT + 1];

    void Init() override;
    // The enemy's keys, then the clip and reference-point names.
    bool LoadLine(QEIniLine* line) override;
    // The enemy's, then the named clips and points (unnamed or missing
    // ones stay empty, points -1) and the events.
    void LoadDone() override;
    QEAnim* Get(int anim) const { return anims[anim]; }

    const char* animNames[ANIM_COUNT]; // into the type's ini
    const char* meleeRefName;
    const char* rangedRefName;
    s32 meleeRefIndex;
    s32 rangedRefIndex;
    QEAnim* anims[ANIM_COUNT];
};

class Toad : public Enemy {
public:
    enum SubState { Attack_Chase, Attack_Melee, Attack_Ranged, NUM_SUB_STATES };
    static const PXStateMachine<Enemy>::State subStates[NUM_SUB_STATES];
    static const float PATROL_ROTSPEED;
    static const float CHASE_ROTSPEED;

    void Init() override;
    void LoadDone() override;
    void Reset() override;
    // A foot effect on "Land" (the base's post-update is not run).
    void EnemyPostUpdate() override;
    void IdleEnter() override;
    void IdleUpdate() override;
    void IdleExit() override {}
    void PatrolEnter() override;
    void PatrolUpdate() override;
    void PatrolExit() override;
    void AlertEnter() override;
    void AlertUpdate() override;
    void FlinchEnter() override;
    void FlinchUpdate() override;
    void FlinchExit() override;
    void DeathEnter() override;
    void AttackEnter() override;
    void AttackUpdate() override;
    void AttackExit() override;
    ToadDescriptor* GetDescriptor() const { return (ToadDescriptor*)pDescriptor; }

    void Attack_ChaseEnter();
    void Attack_ChaseUpdate();
    void Attack_MeleeEnter();
    void Attack_MeleeUpdate();
    void Attack_RangedEnter();
    void Attack_RangedUpdate();
    void Attack_Exit();

    f32 directionTimer;

private:
    void PlayAnim(int anim, float blend, float speed = 1.0f) {
        SetAnim(GetDescriptor()->Get(anim), blend, speed, true);
    }
    // Noticing with 3-D (Idle) or flat (Patrol) distance below alertRange.
    bool Notices(bool bFlat);
    void StrikeUpdate(int endState);
};

QEPropDescriptor* Toad_CreateDescriptor();
QEProp* Toad_Create(QEPropDescriptor* descriptor);
