// The heavy ground enemy: a two-part large melee (a success follow-up when
// the first strike lands, a fail follow-up with its own lunge when it
// misses) and a ranged attack that charges an orb at a reference point
// while a sound fades in, then fires it at the target as a projectile. A
// stationary guard (no patrol chance) prefers the orb; its idle goes to
// alert by the dynamic-difficulty roll. Main thread only.
#pragma once

#include "game/enemies/land/LandEnemy.h"

class Projectile;

class Vorrath02Descriptor : public LandEnemyDescriptor {
public:
    static const char* const kOrbName; // the orb's prop type

    void Init() override;
    // The ground enemy's keys, then these.
    bool LoadLine(QEIniLine* line) override;
    // The ground enemy's, then the four animations and the squared range.
    void LoadDone() override;
    // Frames of a follow-up's lunge window, distance over frames (0 for
    // an empty window): units a frame, with no frame-rate factor.
    static float FollowUpSpeed(float distance, int first, int last);

    const char* meleeLargeSucessName;
    const char* meleeLargeFailName;
    const char* rangedAttackMidName;
    const char* rangedAttackEndName;
    QEAnim* meleeLargeSucess;
    QEAnim* meleeLargeFail;
    QEAnim* rangedAttackMidAnim;
    QEAnim* rangedAttackEndAnim;
    f32 largeMoveSucess_Distance;
    s32 largeMoveSucess_FrameStart;
    s32 largeMoveSucess_FrameEnd;
    f32 largeMoveFail_Distance;
    s32 largeMoveFail_FrameStart;
    s32 largeMoveFail_FrameEnd;
    f32 largeAttackRange; // squared after LoadDone
    s32 rangeAttackSound;
};

class Vorrath02 : public LandEnemy {
public:
    static const PXStateMachine<LandEnemy>::State vorrathSubStates[NUM_SUB_STATES];

    void Init() override;
    // The ground enemy's, then the orb asked of the deferred creation.
    void LoadDone() override;
    void Resolve() override;
    void Reset() override;
    void EnemyPostUpdate() override;
    void IdleUpdate() override;
    void AttackEnter() override;
    void InitSubFSM() override;
    Vorrath02Descriptor* GetDescriptor() const { return (Vorrath02Descriptor*)pDescriptor; }
    bool Stationary() const { return GetDescriptor()->patrolChance <= 0; }
    Projectile* GetOrb() const { return (Projectile*)pOrb; }

    void Attack_MeleeLargeEnter();
    void Attack_MeleeLargeUpdate();
    void Attack_RangedEnter();
    void Attack_RangedUpdate();
    void Attack_RangedExit();

    f32 lungeDistance;
    f32 lungeSpeed;
    s32 lungeFirstFrame;
    s32 lungeLastFrame;
    bool bOrbCharging;
    s32 chargeSound;
    f32 chargeVolume;
    QEProp* pOrb;
    // Not in the game's list: the orb's reference point, found in Resolve.
    s32 orbRefPoint;

private:
    void TakeLargeLunge();
    QEVector3 OrbPoint();
    void FireOrb();
    void StopChargeSound();
};

QEPropDescriptor* Vorrath02_CreateDescriptor();
QEProp* Vorrath02_Create(QEPropDescriptor* descriptor);
