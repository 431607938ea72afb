// The bat: a small flier on a three-dimensional waypoint path. A hero seen
// below it is circled from 160 units above for 10 s, then swooped on (its
// own collision off, hurting on contact) before it flies back to its path.
// Hit, it drops and recovers; killed, it spins to the ground and vanishes
// in a ghost. Main thread only.
#pragma once

#include "framework/PXStateMachine.h"
#include "game/enemies/base/Enemy.h"
#include "game/enemies/base/EnemyDescriptor.h"

class BatDescriptor : public EnemyDescriptor {
public:
    // "flapfast" is loaded as the game loads it and never played.
    enum Anim { FLAP, FLAP_FAST, GLIDE, FLINCH, START_DYING, DYING, END_DYING, ANIM_COUNT };
    static const char* const kAnimNames[ANIM_COUNT];

    void Init() override;
    // The enemy's, the fixed clips, radii 28 and 24, no gravity, the head
    // found by its node.
    void LoadDone() override;
    QEAnim* Get(int anim) const { return anims[anim]; }

    QEAnim* anims[ANIM_COUNT];
};

class Bat : public Enemy {
public:
    enum SubState { Attack_Chase, Attack_Melee, NUM_SUB_STATES };
    static const PXStateMachine<Enemy>::State subStates[NUM_SUB_STATES];
    static const float PATROL_ROTSPEED;
    static const float CHASE_ROTSPEED;
    static const float ALERTTARGET_ROTSPEED;
    static const float CIRCLE_TIME;   // circling before the swoop, s
    static const float SWOOP_TIME;    // the longest swoop, s
    static const float DYING_TIME;    // the longest fall once dead, s

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    // The head sphere and one body sphere of the type's radius and offset.
    void SetupCollisionSphere() override;
    // Nothing: the base's post-update is not run.
    void EnemyPostUpdate() override {}
    void PatrolEnter() override;
    void PatrolUpdate() override;
    void PatrolExit() override;
    void FlinchEnter() override;
    void FlinchUpdate() override;
    void FlinchExit() override;
    void DeathEnter() override;
    // Its own fall and spin; the base's death update (and with it the
    // "OnDeath" list) is not run, as the game has it.
    void DeathUpdate() override;
    void DeathExit() override;
    void AttackEnter() override;
    void AttackUpdate() override;
    void AttackExit() override;
    BatDescriptor* GetDescriptor() const { return (BatDescriptor*)pDescriptor; }

    // A point of the circle of radius 160 about centre, 40 above it.
    static QEVector3 GetAlertTargetPos(const QEVector3& centre, float angle);

    void Attack_ChaseEnter();
    void Attack_ChaseUpdate();
    void Attack_ChaseExit();
    void Attack_MeleeEnter();
    void Attack_MeleeUpdate();
    void Attack_MeleeExit();

    f32 directionTimer;
    QEVector3 swoopTarget;
    QEVector3 circlePoint;
    f32 circleAngle;

private:
    void PlayAnim(int anim) { SetAnim(GetDescriptor()->Get(anim), 0.15f, 1.0f, true); }
    bool IsAnim(int anim) const { return GetCurrentAnim() && GetCurrentAnim() == GetDescriptor()->Get(anim); }
    void Clear();
    // Speed and pitch settle while it drops under its own weight.
    void Drop();
};

QEPropDescriptor* Bat_CreateDescriptor();
QEProp* Bat_Create(QEPropDescriptor* descriptor);
